/*
 * Writes a run's outputs from one table of formats, each row tying a command-line option, a file
 * ending and a save-dialog filter to a kind of content and its writer. The lookups by option,
 * ending and filter all scan that table in its order, and gravaSaidas calls the writer of each row
 * the caller's options name, provided its part of Conteudo is set. The dataset helpers build both
 * table forms with lambdas that read the dataset row by row when written, so it must stay open
 * until writing ends.
 */
#include "reports/formatos.h"

#include "data/dataset.h"
#include "platform/saidainteira.h"
#include "reports/pageoutput.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace reports {

namespace {

/// The CSV text in pieces of about `porPedaco` bytes, each handed to `escreve`.
template <typename Escreve>
void produzCsv(const TabelaPlanilha& tabela, qsizetype porPedaco, Escreve&& escreve) {
    // The header goes into the first piece, so a table of zero rows still yields a header line.
    QByteArray texto = linhaCsv(tabela.colunas, u',');
    for (int r = 0; r < tabela.linhas; ++r) {
        QStringList valores;
        for (int c = 0; c < tabela.colunas.size(); ++c)
            valores << tabela.valor(r, c).toString();
        texto += linhaCsv(valores, u',');
        // A piece is handed over once it reaches porPedaco, so it can exceed that by up to one
        // row. With 65536 and 100-byte rows, it goes after the row that crosses 65536.
        if (texto.size() >= porPedaco) {
            escreve(texto);
            texto.clear();
        }
    }
    // The remainder, possibly empty, is always handed over last. With textoCsv's maximum size,
    // this is the only call.
    escreve(texto);
}

void gravaCsv(const Conteudo& c, const QString& arquivo) {
    // Written as it is made: a list of any length takes the same memory.
    platform::SaidaInteira saida(arquivo);
    // Pieces of 65536 bytes, from the work form: column names and display text.
    produzCsv(c.tabela->trabalho, 1 << 16,
              [&saida](const QByteArray& pedaco) { saida.escreve(pedaco); });
    // Reached only after the last piece, so an exception while producing skips the commit.
    saida.commit();
}

void gravaCsvBrasil(const Conteudo& c, const QString& arquivo) {
    // The report form: captions and typed values.
    gravaCsvBr(c.tabela->relatorio, arquivo);
}

void gravaPlanilha(const Conteudo& c, const QString& arquivo) {
    gravaXlsx(c.tabela->relatorio, arquivo);
}

void gravaDocumento(const Conteudo& c, const QString& arquivo) {
    writePdf(*c.documento, arquivo, c.titulo, c.progresso);
}

void gravaTexto(const Conteudo& c, const QString& arquivo) {
    QByteArray texto;
    for (const QString& l : *c.linhas)
        texto += l.toUtf8() + '\n';
    platform::gravaArquivoInteiro(arquivo, texto);
}

using T = Formato::Tipo;

// In the order a run writes them.
constexpr Formato kFormatos[] = {
    {"--pdf", "pdf", "PDF (*.pdf)", T::Relatorio, true, &gravaDocumento},
    {"--png", "png", "Imagem PNG (*.png)", T::Imagem, false, nullptr},
    {"--csv", "csv", "CSV para programas (*.csv)", T::Tabela, false, &gravaCsv},
    {"--csv-br", "csv", "CSV para planilhas (*.csv)", T::Tabela, true, &gravaCsvBrasil},
    {"--xlsx", "xlsx", "Planilha (*.xlsx)", T::Tabela, true, &gravaPlanilha},
    {nullptr, "txt", "Texto (*.txt)", T::Texto, true, &gravaTexto},
};

bool entre(const Formato& f, std::initializer_list<Formato::Tipo> tipos) {
    return std::find(tipos.begin(), tipos.end(), f.tipo) != tipos.end();
}

/// Whether `c` holds what the format writes.
bool temParte(const Formato& f, const Conteudo& c) {
    // Imagem falls through to false; its row also has no writer.
    switch (f.tipo) {
    case T::Relatorio:
        return c.documento != nullptr;
    case T::Tabela:
        return c.tabela != nullptr;
    case T::Texto:
        return c.linhas != nullptr;
    case T::Imagem:
        break;
    }
    return false;
}

} // namespace

std::span<const Formato> formatos() {
    return kFormatos;
}

const Formato* formatoDaOpcao(const QString& opcao) {
    for (const Formato& f : kFormatos)
        if (f.opcao && opcao == QLatin1String(f.opcao))
            return &f;
    return nullptr;
}

const Formato* formatoDoArquivo(const QString& arquivo,
                                std::initializer_list<Formato::Tipo> tipos) {
    // Lowercased, so "LISTA.CSV" matches "csv".
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    // Of two with one ending, the one a window offers: a .csv chosen there is
    // for a spreadsheet.
    const Formato* achado = nullptr;
    for (const Formato& f : kFormatos) {
        if (!entre(f, tipos) || sufixo != QLatin1String(f.extensao))
            continue;
        // A row the window offers replaces an earlier one it does not. For ".csv" with Tabela,
        // "--csv" is found first and "--csv-br" then replaces it.
        if (!achado || (f.naJanela && !achado->naJanela))
            achado = &f;
    }
    return achado;
}

QString filtrosDaJanela(std::initializer_list<Formato::Tipo> tipos) {
    QStringList filtros;
    for (const Formato& f : kFormatos)
        if (f.naJanela && entre(f, tipos))
            filtros << QString::fromUtf8(f.filtro);
    // ";;" is the separator Qt's file dialogs expect between filters.
    return filtros.join(QStringLiteral(";;"));
}

const Formato* formatoDoFiltro(const QString& filtro) {
    for (const Formato& f : kFormatos)
        if (filtro == QString::fromUtf8(f.filtro))
            return &f;
    return nullptr;
}

const Formato* formatoEscolhido(QString& arquivo, const QString& filtro,
                                std::initializer_list<Formato::Tipo> tipos) {
    // The ending wins over the filter.
    if (const Formato* f = formatoDoArquivo(arquivo, tipos))
        return f;
    const Formato* f = formatoDoFiltro(filtro);
    if (!f || !entre(*f, tipos))
        return nullptr;
    // Only a name with no ending gets the filter's. "lista.dat" saved with the PDF filter keeps
    // its ending.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += u'.' + QLatin1String(f->extensao);
    return f;
}

void gravaSaidas(const Conteudo& c, const QMap<QString, QString>& opcoes) {
    for (const Formato& f : kFormatos) {
        // Skips the text row (no option), the picture row (no writer) and rows whose part `c`
        // lacks. Writing follows the table's order, not the order of `opcoes`.
        if (!f.opcao || !f.grava || !temParte(f, c))
            continue;
        const QString opcao = QLatin1String(f.opcao);
        if (opcoes.contains(opcao))
            f.grava(c, opcoes.value(opcao));
    }
}

void gravaTabelas(const TabelaExportada& tabela, const QMap<QString, QString>& opcoes) {
    // Only the table is set, so only table formats write.
    Conteudo c;
    c.tabela = &tabela;
    gravaSaidas(c, opcoes);
}

QList<ColunaPlanilha> colunasDaPlanilha(const QList<ColunaRelatorio>& colunas) {
    QList<ColunaPlanilha> r;
    for (const ColunaRelatorio& c : colunas)
        r.append({c.titulo, c.campo, {}});
    return r;
}

TabelaExportada exportacaoDoDataset(data::Dataset& ds, const QString& titulo,
                                    const QString& periodo, const QList<ColunaPlanilha>& colunas) {
    TabelaPlanilha trabalho{
        titulo,           periodo,
        ds.name(),        ds.fieldNames(),
        ds.recordCount(), [&ds](int r, int c) { return QVariant(ds.displayText(r, c)); }};
    TabelaPlanilha relatorio = planilhaDoDataset(ds, titulo, periodo);
    QStringList titulos;
    QList<int> indices;
    QList<std::function<QVariant(const QVariant&)>> partes;
    for (const ColunaPlanilha& c : colunas) {
        // The field is upper-cased before the lookup, so it matches only a dataset name spelled
        // that way.
        const int i = static_cast<int>(ds.fieldNames().indexOf(c.campo.toUpper()));
        if (i < 0)
            continue;
        titulos << c.titulo;
        indices << i;
        partes << c.parte;
    }
    // With no column found, or none given, the report form keeps planilhaDoDataset's sheet.
    if (!indices.isEmpty()) {
        relatorio.folha = titulo;
        relatorio.colunas = titulos;
        // `indices` and `partes` are copied into the lambda, but the dataset is held by reference.
        relatorio.valor = [&ds, indices, partes](int r, int c) {
            const QVariant v = ds.value(r, indices.at(c));
            return partes.at(c) ? partes.at(c)(v) : v;
        };
    }
    return {std::move(trabalho), std::move(relatorio)};
}

void gravaDataset(data::Dataset& ds, const QString& titulo, const QString& periodo,
                  const QMap<QString, QString>& opcoes, const QList<ColunaPlanilha>& colunas) {
    // Writing happens inside the call, while the dataset the lambdas read is open.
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
