#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace data {
class Dataset;
} // namespace data

namespace cli {

/// Writes every row of a dataset as CSV (header of field names, UTF-8,
/// RFC 4180 quoting), values as the dataset shows them. An open dataset is
/// read from its first row and keeps its position; a closed one is opened
/// and closed again.
void escreveCsv(data::Dataset& ds, const QString& arquivo);

/// A header and rows as CSV text, in the same form.
QByteArray textoCsv(const QStringList& cabecalho, const QList<QStringList>& linhas);

/// Writes a header and rows as CSV, whole or not at all.
void escreveCsv(const QStringList& cabecalho, const QList<QStringList>& linhas,
                const QString& arquivo);

/// The options that write a table, in the order they are written.
const QStringList& opcoesDeTabela();

/// Writes the dataset to each of --csv, --csv-br and --xlsx that `opcoes`
/// holds, in turn; the spreadsheets get `titulo` and `periodo` (see
/// reports::TabelaPlanilha). The dataset is left as escreveCsv() leaves it.
void exportaDataset(data::Dataset& ds, const QMap<QString, QString>& opcoes, const QString& titulo,
                    const QString& periodo);

} // namespace cli
