#pragma once

#include "tracking/rastreamento.h"

#include <QMap>
#include <QString>
#include <QTextStream>
#include <optional>

namespace cli {

/// What is wrong with a listing command's --pdf or --csv: a file name that
/// is empty or missing (the next option taken for it). Empty when all is well.
QString erroArquivosListagem(const QMap<QString, QString>& opcoes);

/// Writes the listing as printed to --pdf and its table to --csv, or its
/// lines to `saida` when neither is asked. Interrompido when a message
/// stopped the listing (nothing to write).
int entregaListagem(const std::optional<tracking::Listagem>& listagem,
                    const QMap<QString, QString>& opcoes, QTextStream& saida);

} // namespace cli
