#pragma once

#include "data/contexto.h"
#include "data/decimal.h"
#include "data/dm.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace statistics {

/// The annual production chart's title: one line, and a second naming the
/// specialty when there is one.
QStringList tituloProducaoAnual(const QString& especialidade);

/// TOTALANO of a yearly sum: the nearest whole number, halves to even.
qint64 totalAnual(const data::Decimal& soma);
/// MEDIAMENSAL of a yearly sum: sum / 12, halves to even; nothing when the
/// sum is not positive.
std::optional<qint64> mediaMensal(const data::Decimal& soma);

/// What a build of PRODANO wrote.
struct ProducaoAnual {
    QStringList titulo;
    int anos = 0;
};

/// Replaces PRODANO with one row per year of the period's dispensed 'REV'
/// items (only prescriptions of `especialidade` when it is not empty), in
/// one transaction that reserves PRODANO; DM.ProdAno is reopened on it.
/// Throws when the build fails; PRODANO and DM.ProdAno then stay as they were.
ProducaoAnual Monta_Producao_Anual(data::TDM& dm, const data::Contexto& ctx,
                                   const QString& especialidade, const QDateTime& ini,
                                   const QDateTime& fim);

} // namespace statistics
