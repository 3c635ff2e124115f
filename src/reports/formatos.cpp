#include "reports/formatos.h"

#include "data/dataset.h"
#include "platform/saidainteira.h"

#include <QFileInfo>
#include <limits>

namespace reports {

namespace {

/// The CSV text in pieces of about `porPedaco` bytes, each handed to `escreve`.
template <typename Escreve>
void produzCsv(const TabelaPlanilha& tabela, qsizetype porPedaco, Escreve&& escreve) {
    QByteArray texto = linhaCsv(tabela.colunas, u',');
    for (int r = 0; r < tabela.linhas; ++r) {
        QStringList valores;
        for (int c = 0; c < tabela.colunas.size(); ++c)
            valores << tabela.valor(r, c).toString();
        texto += linhaCsv(valores, u',');
        if (texto.size() >= porPedaco) {
            escreve(texto);
            texto.clear();
        }
    }
    escreve(texto);
}

void gravaCsv(const TabelaExportada& t, const QString& arquivo) {
    // Written as it is made: a list of any length takes the same memory.
    platform::SaidaInteira saida(arquivo);
    produzCsv(t.trabalho, 1 << 16, [&saida](const QByteArray& pedaco) { saida.escreve(pedaco); });
    saida.commit();
}

void gravaCsvBrasil(const TabelaExportada& t, const QString& arquivo) {
    gravaCsvBr(t.relatorio, arquivo);
}

void gravaPlanilha(const TabelaExportada& t, const QString& arquivo) {
    gravaXlsx(t.relatorio, arquivo);
}

using T = Formato::Tipo;

// The tables in the order a run writes them.
constexpr Formato kFormatos[] = {
    {"--pdf", "pdf", "PDF (*.pdf)", T::Relatorio, nullptr},
    {"--png", "png", "Imagem PNG (*.png)", T::Imagem, nullptr},
    {"--csv", "csv", "CSV para programas (*.csv)", T::Tabela, &gravaCsv},
    {"--csv-br", "csv", "CSV para planilhas (*.csv)", T::Tabela, &gravaCsvBrasil},
    {"--xlsx", "xlsx", "Planilha (*.xlsx)", T::Tabela, &gravaPlanilha},
};

} // namespace

std::span<const Formato> formatos() {
    return kFormatos;
}

const Formato* formatoDaOpcao(const QString& opcao) {
    for (const Formato& f : kFormatos)
        if (opcao == QLatin1String(f.opcao))
            return &f;
    return nullptr;
}

const Formato* formatoDoArquivo(const QString& arquivo) {
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    // A .csv chosen in a window is for a spreadsheet: the Brazilian form.
    if (sufixo == QLatin1String("csv"))
        return formatoDaOpcao(QStringLiteral("--csv-br"));
    for (const Formato& f : kFormatos)
        if (f.tipo == T::Tabela && sufixo == QLatin1String(f.extensao))
            return &f;
    return nullptr;
}

void gravaTabelas(const TabelaExportada& tabela, const QMap<QString, QString>& opcoes) {
    for (const Formato& f : kFormatos) {
        const QString opcao = QLatin1String(f.opcao);
        if (f.grava && opcoes.contains(opcao))
            f.grava(tabela, opcoes.value(opcao));
    }
}

TabelaExportada exportacaoDoDataset(data::Dataset& ds, const QString& titulo,
                                    const QString& periodo, const QList<ColunaRelatorio>& colunas) {
    TabelaPlanilha trabalho{
        titulo,           periodo,
        ds.name(),        ds.fieldNames(),
        ds.recordCount(), [&ds](int r, int c) { return QVariant(ds.displayText(r, c)); }};
    TabelaPlanilha relatorio = planilhaDoDataset(ds, titulo, periodo);
    QStringList titulos;
    QList<int> indices;
    for (const ColunaRelatorio& c : colunas) {
        const int i = static_cast<int>(ds.fieldNames().indexOf(c.campo.toUpper()));
        if (i < 0)
            continue;
        titulos << c.titulo;
        indices << i;
    }
    if (!indices.isEmpty()) {
        relatorio.folha = titulo;
        relatorio.colunas = titulos;
        relatorio.valor = [&ds, indices](int r, int c) { return ds.value(r, indices.at(c)); };
    }
    return {std::move(trabalho), std::move(relatorio)};
}

void gravaDataset(data::Dataset& ds, const QString& titulo, const QString& periodo,
                  const QMap<QString, QString>& opcoes, const QList<ColunaRelatorio>& colunas) {
    comDatasetAberto(
        ds, [&] { gravaTabelas(exportacaoDoDataset(ds, titulo, periodo, colunas), opcoes); });
}

QByteArray textoCsv(const TabelaPlanilha& tabela) {
    QByteArray texto;
    produzCsv(tabela, std::numeric_limits<qsizetype>::max(),
              [&texto](const QByteArray& pedaco) { texto += pedaco; });
    return texto;
}

} // namespace reports
