#pragma once

#include "program/startup.h"
#include "reports/formatos.h"
#include "requests/pedido.h"
#include "requests/tiposrelatorio.h"

#include <QMap>
#include <QString>
#include <optional>

namespace program {

/// A delivery list's item as its line prints it: the medication or formula,
/// then its quantity, unit and lot.
struct ItemDaLista {
    QString descricao;
    std::optional<qint64> quantidade;
    QString unidade;
    QString lote;
};

/// Reads an item back from the text its line prints; a text in another form
/// (cut short at the column's width) is all description.
ItemDaLista itemDaLista(const QString& prescricoes);

/// The columns a kind's sheet shows people, in its order: those its report
/// prints under their captions (a delivery list's item in its own columns
/// for the medication, quantity, unit and lot), or those its chart shows.
/// Empty when neither is known: the sheet keeps the work table's.
QList<reports::ColunaPlanilha> colunasDoTipo(const requests::TipoRelatorio& tipo,
                                             data::Contexto& ctx, Modulos& m);

/// The caption and period that name what a kind built for `pedido`:
/// "Fitoterapia - Entregas (Todas) - 01/11/26 a 30/11/26"; the caption alone
/// without a period.
QString tituloDoTipo(const requests::TipoRelatorio& tipo, const requests::Pedido& pedido);

/// Writes the work table `tipo` built for `pedido` to each table format
/// `opcoes` names (option to file; see reports::gravaTabelas()): for scripts
/// as the table stands, for people as colunasDoTipo() says, titled with the
/// kind's caption and the period, with what a delivery list prints once above
/// its lines (whom it is for, where it is delivered) in the rows on top.
void gravaTabelasDoTipo(const requests::TipoRelatorio& tipo, data::Contexto& ctx, Modulos& m,
                        const requests::Pedido& pedido, const QMap<QString, QString>& opcoes);

} // namespace program
