#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace data {
class Dataset;
} // namespace data

/// Tables as spreadsheets: a real .xlsx, and CSV in the form Brazilian
/// spreadsheets open directly.
namespace reports {

/// A table read a cell at a time, so a large one is never copied. Values are
/// typed: QDate or QDateTime, integers, doubles or data::Decimal, texts; an
/// invalid or null value is an empty cell.
struct TabelaPlanilha {
    QString titulo;  ///< the report or listing, in the sheet's first row and properties
    QString periodo; ///< "01/01/2024 a 31/01/2024"; empty when the table has none
    QString folha;   ///< the sheet's name
    QStringList colunas;
    int linhas = 0;
    std::function<QVariant(int linha, int coluna)> valor;
    /// What is the same on every row ("Relação de Entregas"): lines under
    /// the period, and the file's comments.
    QStringList notas = {};
};

/// Rows held in memory as a table named `titulo`, without a period; the
/// table reads `linhas`, which must outlive it.
TabelaPlanilha planilhaDeLinhas(const QString& titulo, const QStringList& colunas,
                                const QList<QVariantList>& linhas);

/// Writes the table as an .xlsx, whole or not at all (platform::SaidaInteira):
/// the title and period on top, a bold header row kept in view, dates shown
/// dd/mm/yyyy, numbers as numbers, columns as wide as their texts. Rows are
/// streamed to disk, so memory does not grow with the table. Throws
/// platform::FileError.
void gravaXlsx(const TabelaPlanilha& tabela, const QString& arquivo);

/// The same with a sheet per table, in that order, each named by its
/// `folha` (made unique: Excel refuses two sheets of one name); the first
/// table's title and period go to the file's properties.
void gravaXlsx(const QList<TabelaPlanilha>& tabelas, const QString& arquivo);

/// Runs `f` with the dataset open: an open one is read where it stands and
/// keeps its row, a closed one is opened and closed again, also when `f` throws.
void comDatasetAberto(data::Dataset& ds, const std::function<void()>& f);

/// The rows of an open dataset as a table titled `titulo`, the sheet named
/// after the dataset; it reads the dataset, which must stay open meanwhile.
TabelaPlanilha planilhaDoDataset(data::Dataset& ds, const QString& titulo, const QString& periodo);

/// Writes the dataset's rows as an .xlsx (see above), the dataset left as
/// comDatasetAberto() leaves it.
void gravaXlsx(data::Dataset& ds, const QString& titulo, const QString& periodo,
               const QString& arquivo);

/// The table as CSV for Brazilian spreadsheets: UTF-8 with a BOM, ';'
/// between fields, decimal comma, dates dd/mm/yyyy, header of column names.
QByteArray textoCsvBr(const TabelaPlanilha& tabela);

/// Writes textoCsvBr() whole or not at all.
void gravaCsvBr(const TabelaPlanilha& tabela, const QString& arquivo);

/// One CSV line in UTF-8, ending in CR LF: a field holding the separator, a
/// quote or a line break is quoted as RFC 4180 says.
QByteArray linhaCsv(const QStringList& valores, QChar separador);

/// "dd/MM/yyyy a dd/MM/yyyy".
QString textoPeriodo(const QDate& inicio, const QDate& fim);

} // namespace reports
