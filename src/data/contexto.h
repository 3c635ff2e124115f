#pragma once

#include "config/configuracao.h"
#include "data/firebird.h"
#include "data/sqlconnection.h"
#include "platform/construcaounica.h"
#include "interfaces/dialogs.h"
#include "platform/pathmapper.h"
#include "platform/settings.h"
#include "session/sessao.h"

#include <exception>
#include <functional>

namespace data {

/// What the modules share for the life of the program: configuration,
/// session values, program settings, path mapping and the user's dialogs.
struct Contexto {
    config::Configuracao cfg;
    session::Sessao sessao;
    platform::ProgramSettings settings;
    platform::PathMapper mapper{QString()};
    platform::Dialogs* dialogs = nullptr;
    /// Where the program keeps its own files: the window's log, the
    /// corrections' journals (see platform::pastaDeEstado).
    QString pastaDeEstado;
    /// The build running, if any: one at a time.
    platform::ConstrucaoUnica construcao;
    /// Errors the program goes on after (shown and written to the log, with
    /// a database error's SQLCODE, by the window).
    std::function<void(const std::exception&)> registraErro;
    /// The caption of the menu entry that opens chart panel `painel`, empty
    /// when none does: the kinds' table lies above the charts, so the fronts
    /// hand it down.
    std::function<QString(int painel)> legendaDoPainel;
    /// Things worth a line in the log but not a dialog.
    std::function<void(const QString&)> registraLog;
    /// The modules' connections stay attached between uses, as a run of the
    /// command line wants, and share one attachment per database: each new
    /// attachment opens the database again, reloads its metadata and looks
    /// for its character sets' libraries again.
    bool manteConexoes = false;
    AnexosCompartilhados anexos;
};

/// A transaction that writes shared tables: it reserves them, so writers on
/// other workstations wait for its commit instead of interleaving, and waits
/// no longer than the site's lock_timeout for them (or for a row, when
/// nothing is reserved).
inline fb::TransactionOptions escritaCompartilhada(const Contexto& ctx, QStringList tabelas = {}) {
    fb::TransactionOptions o;
    o.reserveForWrite = std::move(tabelas);
    o.lockTimeout = ctx.settings.lockTimeoutSeconds;
    return o;
}

} // namespace data
