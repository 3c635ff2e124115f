#pragma once

#include "config/configuracao.h"
#include "platform/construcaounica.h"
#include "platform/dialogs.h"
#include "platform/pathmapper.h"
#include "platform/settings.h"
#include "session/sessao.h"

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
    /// The build running, if any: one at a time.
    platform::ConstrucaoUnica construcao;
    /// Errors the program goes on after (written to the log by the window).
    std::function<void(const QString&)> registraErro;
    /// Things worth a line in the log but not a dialog.
    std::function<void(const QString&)> registraLog;
};

} // namespace data
