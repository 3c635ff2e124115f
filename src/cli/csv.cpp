/*
 * Writes tables as comma-separated CSV and sends one dataset to each table option a command asked
 * for. textoCsv puts the header line first, then one line per row, each made by reports::linhaCsv
 * with a comma. Both escreveCsv overloads build the whole text in memory before one call to
 * platform::gravaArquivoInteiro. exportaDataset finds the three option names by position in
 * opcoesDeTabela and writes each one that is present, in that order.
 */
#include "cli/csv.h"

#include "data/dataset.h"
#include "platform/saidainteira.h"
#include "reports/planilha.h"

#include <QStringList>

namespace cli {

QByteArray textoCsv(const QStringList& cabecalho, const QList<QStringList>& linhas) {
    QByteArray texto = reports::linhaCsv(cabecalho, u',');
    for (const QStringList& l : linhas)
        texto += reports::linhaCsv(l, u',');
    return texto;
}

void escreveCsv(const QStringList& cabecalho, const QList<QStringList>& linhas,
                const QString& arquivo) {
    platform::gravaArquivoInteiro(arquivo, textoCsv(cabecalho, linhas));
}

void escreveCsv(data::Dataset& ds, const QString& arquivo) {
    // The text is built inside the callback but written after comDatasetAberto returns, so the
    // file is written outside whatever opening and closing that helper does.
    QByteArray texto;
    reports::comDatasetAberto(ds, [&] {
        QList<QStringList> linhas;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList valores;
            // Every row gets one value per field name, in field order, so each line has as many
            // cells as the header.
            for (int c = 0; c < ds.fieldNames().size(); ++c)
                valores << ds.displayText(r, c);
            linhas << valores;
        }
        texto = textoCsv(ds.fieldNames(), linhas);
    });
    platform::gravaArquivoInteiro(arquivo, texto);
}

const QStringList& opcoesDeTabela() {
    // Literals: other files' constants are built from this at start-up.
    static const QStringList opcoes = {QStringLiteral("--csv"), QStringLiteral("--csv-br"),
                                       QStringLiteral("--xlsx")};
    return opcoes;
}

void exportaDataset(data::Dataset& ds, const QMap<QString, QString>& opcoes, const QString& titulo,
                    const QString& periodo) {
    // The names are looked up by index, so the order of opcoesDeTabela decides both which key is
    // which and the order of writing: CSV, then CSV-BR, then XLSX.
    const QString& kCsv = opcoesDeTabela().at(0);
    const QString& kCsvBr = opcoesDeTabela().at(1);
    const QString& kXlsx = opcoesDeTabela().at(2);
    if (opcoes.contains(kCsv))
        escreveCsv(ds, opcoes.value(kCsv));
    if (opcoes.contains(kCsvBr))
        reports::comDatasetAberto(ds, [&] {
            reports::gravaCsvBr(reports::planilhaDoDataset(ds, titulo, periodo),
                                opcoes.value(kCsvBr));
        });
    if (opcoes.contains(kXlsx))
        reports::gravaXlsx(ds, titulo, periodo, opcoes.value(kXlsx));
}

} // namespace cli
