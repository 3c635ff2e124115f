/*
 * Makes a chart panel's export button and carries out its export. The export first checks the
 * build state, the dataset and the chosen file. It then picks the format from the file's ending
 * and gathers the panel's chart columns with their titles. The rows are written through the
 * reports layer, inside data::naBorda and reports::comDatasetAberto.
 */
#include "charts/exportacao.h"

#include "charts/caixas.h"
#include "data/dataset.h"
#include "data/naborda.h"
#include "reports/formatos.h"
#include "reports/planilha.h"
#include "statistics/colunasgrafico.h"

namespace charts {

namespace {

// Blank lines are dropped and the others trimmed: {" Doses ", "", "Jan"} gives "Doses - Jan".
QString tituloDaPlanilha(const QStringList& linhas) {
    QStringList partes;
    for (const QString& l : linhas)
        if (!l.trimmed().isEmpty())
            partes << l.trimmed();
    return partes.join(QStringLiteral(" - "));
}

} // namespace

QPushButton* botaoExportar(QWidget* pai, const char* nome, const QPoint& onde) {
    return botaoDaBarra(pai, nome, QStringLiteral("Exportar planilha"), "navy", 12,
                        QRect(onde, QSize(124, 27)));
}

void exportaGrafico(data::Contexto& ctx, const PerguntaArquivo& pergunta, data::Dataset& ds,
                    int painel, const QStringList& titulo, const requests::Pedido& pedido) {
    // The button is disabled during a build; a click queued before it was not.
    if (ctx.construcao.emCurso() || !pergunta)
        return;
    // A closed table would be read again from the database: not what the
    // chart, empty, shows.
    if (!ds.active()) {
        ctx.dialogs->showMessage(QStringLiteral("O gráfico não tem dados para exportar."));
        return;
    }
    // The proposed file name is the first title line, or the dataset's name when the chart has no
    // title.
    const QString nome = titulo.isEmpty() ? ds.name() : titulo.constFirst().trimmed();
    const QString arquivo = pergunta(nome);
    if (arquivo.isEmpty())
        return;
    const reports::Formato* formato = reports::formatoDoArquivo(arquivo);
    // A file ending that matches no format ends the export without writing anything.
    if (!formato)
        return;
    const QDate inicio = pedido.DataInicialRel.date();
    const QDate fim = pedido.DataFinalRel.date();
    // The period appears in the sheet only when both request dates are valid.
    const QString periodo =
        inicio.isValid() && fim.isValid() ? reports::textoPeriodo(inicio, fim) : QString();
    QList<reports::ColunaPlanilha> colunas;
    for (const statistics::ColunaGrafico& c : statistics::colunasDoGrafico(painel))
        colunas.append({QString::fromUtf8(c.titulo), QString::fromLatin1(c.campo), {}});
    data::naBorda(ctx, [&] {
        reports::comDatasetAberto(ds, [&] {
            reports::TabelaExportada t =
                reports::exportacaoDoDataset(ds, tituloDaPlanilha(titulo), periodo, colunas);
            // The tab is named as the menu names the chart.
            if (const QString legenda =
                    ctx.legendaDoPainel ? ctx.legendaDoPainel(painel) : QString();
                !legenda.isEmpty())
                t.relatorio.folha = legenda;
            // The sheet is written to a single target, keyed by the format's option.
            reports::gravaTabelas(t, {{QString::fromLatin1(formato->opcao), arquivo}});
        });
    });
}

} // namespace charts
