#pragma once

#include "tracking/rastreamento.h"

#include <QMap>
#include <QString>
#include <QTextStream>
#include <optional>

namespace data {
class TDM;
}
namespace platform {
class Dialogs;
}

namespace cli {

/// Writes the listing as printed to --pdf and its table to --csv, --csv-br
/// and --xlsx, or its lines to `saida` when none is asked. Interrompido when a message
/// stopped the listing (nothing to write).
int entregaListagem(const std::optional<tracking::Listagem>& listagem,
                    const QMap<QString, QString>& opcoes, QTextStream& saida);

/// recall: the kit of `lote` to --pdf, --xlsx and --csv (the reason from
/// --reason), its counts on `saida`, or unit by unit when no file is asked.
/// Interrompido when nothing carried the lot; Uso, naming the suppliers, when
/// the lot has several and --supplier is missing.
int entregaRecolhimento(data::TDM& dm, const QString& lote,
                        const std::optional<QString>& fornecedor,
                        const QMap<QString, QString>& opcoes, platform::Dialogs& dialogos,
                        QTextStream& saida);

} // namespace cli
