#pragma once

#include "requests/pedido.h"
#include "requests/tiposrelatorio.h"

#include <QDate>
#include <QString>
#include <optional>

namespace requests {

/// Runs the builders for the request panel. What a kind builds, with which
/// text, comes from its row; what is left here is what differs between the
/// window and the command line.
class Construtores {
public:
    virtual ~Construtores() = default;
    /// Runs the kind's builder with its text and the period.
    virtual void constroi(const TipoRelatorio& tipo, const QDateTime& ini,
                          const QDateTime& fim) = 0;
    /// Maximises the main window (a row's maximizaJanela).
    virtual void maximizaJanela() = 0;
    /// Refills the annual production's specialty list (a row's preencheEspecialidades).
    virtual void preencheEspecialidades() = 0;
};

/// Calls the builder of a kind with the period, after what its row asks first.
void Despacha(const TipoRelatorio& tipo, const QDateTime& ini, const QDateTime& fim,
              Construtores& c);

/// A date typed as dd/mm/yy (or dd/mm/yyyy). Two-digit years fall in the
/// hundred years around `hoje`: from 50 years before to 49 after.
std::optional<QDate> converteData(const QString& texto, const QDate& hoje = QDate::currentDate());

/// Fills the request values from an accepted period.
Pedido montaPedido(const QDate& ini, const QDate& fim, const QString& unidade);

} // namespace requests
