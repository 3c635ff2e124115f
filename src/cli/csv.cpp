#include "cli/csv.h"

#include "data/dataset.h"
#include "platform/saidainteira.h"
#include "reports/planilha.h"

#include <QStringList>

namespace cli {

namespace {

/// Runs `f` on the dataset open; an open one keeps its position, a closed
/// one is closed again.
template <typename F> void comDatasetAberto(data::Dataset& ds, F f) {
    const bool aberto = ds.active();
    const int linha = ds.recNo();
    if (!aberto)
        ds.open();
    const auto devolve = [&] {
        if (aberto) {
            if (linha >= 0)
                ds.moveTo(linha);
        } else {
            ds.close();
        }
    };
    try {
        f();
    } catch (...) {
        devolve();
        throw;
    }
    devolve();
}

} // namespace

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
    QByteArray texto;
    comDatasetAberto(ds, [&] {
        QList<QStringList> linhas;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList valores;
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

namespace {

reports::TabelaPlanilha planilhaDe(data::Dataset& ds, const QString& titulo,
                                   const QString& periodo) {
    return {titulo,          periodo,          ds.name(),
            ds.fieldNames(), ds.recordCount(), [&ds](int r, int c) { return ds.value(r, c); }};
}

} // namespace

void gravaXlsx(data::Dataset& ds, const QString& titulo, const QString& periodo,
               const QString& arquivo) {
    comDatasetAberto(ds, [&] { reports::gravaXlsx(planilhaDe(ds, titulo, periodo), arquivo); });
}

void exportaDataset(data::Dataset& ds, const QMap<QString, QString>& opcoes, const QString& titulo,
                    const QString& periodo) {
    const QString& kCsv = opcoesDeTabela().at(0);
    const QString& kCsvBr = opcoesDeTabela().at(1);
    const QString& kXlsx = opcoesDeTabela().at(2);
    if (opcoes.contains(kCsv))
        escreveCsv(ds, opcoes.value(kCsv));
    if (opcoes.contains(kCsvBr))
        comDatasetAberto(ds, [&] {
            reports::gravaCsvBr(planilhaDe(ds, titulo, periodo), opcoes.value(kCsvBr));
        });
    if (opcoes.contains(kXlsx))
        gravaXlsx(ds, titulo, periodo, opcoes.value(kXlsx));
}

} // namespace cli
