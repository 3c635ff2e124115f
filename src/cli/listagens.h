#pragma once

#include "tracking/rastreamento.h"

#include <QMap>
#include <QString>
#include <QTextStream>
#include <optional>

namespace cli {

/// Writes the listing as printed to --pdf and its table to --csv, --csv-br
/// and --xlsx, or its lines to `saida` when none is asked. Interrompido when a message
/// stopped the listing (nothing to write).
int entregaListagem(const std::optional<tracking::Listagem>& listagem,
                    const QMap<QString, QString>& opcoes, QTextStream& saida);

} // namespace cli
