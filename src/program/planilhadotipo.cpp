/*
 * Turns a report kind's work table into exported sheets: it picks the columns people see, names
 * the sheet with the kind's caption and period, and writes each table format the options ask for.
 * gravaTabelasDoTipo is the entry point. It bails out unless temTabela finds a table format among
 * the options, then takes its columns from colunasDoTipo and does all its reading inside the
 * comDatasetAberto callback. Columns come from the report layout's captions or the chart's
 * columns. For delivery lists, the printed item column is replaced by the lambdas of
 * colunasDoItem, which split each cell's text with itemDaLista when the cell is read.
 */
#include "program/planilhadotipo.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dm2.h"
#include "platform/localidade.h"
#include "reports/planilha.h"
#include "reports/reporterror.h"
#include "reports/rm.h"
#include "statistics/colunasgrafico.h"

#include <algorithm>

namespace program {

namespace {

// How a delivery list's line prints an item: "XAROPE DE GUACO    Qde: 2 FR
// Lote: 01.1.1", a homeopathic formula "...   Qde: 3 un".
const QString kQde = QStringLiteral("Qde: ");
// The separator includes its four leading spaces, so only "Lote: " preceded by them splits the lot
// off an item's text.
const QString kLote = QStringLiteral("    Lote: ");
// The delivery list field holding an item's printed text; colunasDoTipo matches it letter case
// aside.
const QString kItem = QStringLiteral("PRESCRICOES");

/// The columns an item's text becomes; a homeopathic formula has no lot.
QList<reports::ColunaPlanilha> colunasDoItem(requests::Familia familia) {
    // Wraps a getter into a cell converter that parses the cell's text anew, so each row's item
    // text is parsed once per column, three or four times.
    const auto parte = [](auto campo) {
        return [campo](const QVariant& v) -> QVariant { return campo(itemDaLista(v.toString())); };
    };
    QList<reports::ColunaPlanilha> r{
        {QStringLiteral("Medicamento ou fórmula"), kItem,
         parte([](const ItemDaLista& i) { return QVariant(i.descricao); })},
        {QStringLiteral("Quantidade"), kItem, parte([](const ItemDaLista& i) {
             // A text that did not parse has no quantity and leaves the cell empty rather than
             // showing 0.
             return i.quantidade ? QVariant(*i.quantidade) : QVariant();
         })},
        {QStringLiteral("Unidade"), kItem,
         parte([](const ItemDaLista& i) { return QVariant(i.unidade); })},
    };
    // Homeopathic lists get three item columns, the other families four.
    if (familia != requests::Familia::Homeopatia)
        r.append({QStringLiteral("Lote"), kItem,
                  parte([](const ItemDaLista& i) { return QVariant(i.lote); })});
    return r;
}

/// What a delivery list prints once above its lines, the same on every line:
/// "Relação de Entregas" or "Para: " and the unit, and where it is delivered.
QStringList cabecalhoDaLista(data::Dataset& ds) {
    QStringList notas;
    // Nothing to read on an empty table: value(0, …) below needs a first row.
    if (ds.recordCount() == 0)
        return notas;
    // Only the first row is read, as the header is the same on all rows; a field the table lacks
    // is skipped.
    for (const char* campo : {"ENDERECO", "LOTE"}) {
        const int i = static_cast<int>(ds.fieldNames().indexOf(QString::fromLatin1(campo)));
        if (i >= 0)
            notas << ds.value(0, i).toString().trimmed();
    }
    // Fields that were empty after trimming are dropped, so no blank note rows are written.
    notas.removeAll(QString());
    return notas;
}

// True when any option key names a table format; keys formatoDaOpcao does not know (null) are
// ignored.
bool temTabela(const QMap<QString, QString>& opcoes) {
    return std::any_of(opcoes.keyBegin(), opcoes.keyEnd(), [](const QString& o) {
        const reports::Formato* f = reports::formatoDaOpcao(o);
        return f && f->tipo == reports::Formato::Tipo::Tabela;
    });
}

} // namespace

// Worked example: "XAROPE DE GUACO    Qde: 2 FR    Lote: 01.1.1" gives antes "XAROPE DE GUACO
// Qde: 2 FR" and quantidade "2 FR". From these come n = 2, unit "FR", description "XAROPE DE
// GUACO" and lot "01.1.1". For "...   Qde: 3 un" the lot stays empty.
ItemDaLista itemDaLista(const QString& prescricoes) {
    // The whole text starts as the description, so each early return keeps the item readable as
    // text alone.
    ItemDaLista item{prescricoes, std::nullopt, {}, {}};
    // The last marker is taken, so a description that happens to contain the marker earlier still
    // splits at the real one.
    const qsizetype lote = prescricoes.lastIndexOf(kLote);
    const QString antes = lote < 0 ? prescricoes : prescricoes.left(lote);
    const qsizetype qde = antes.lastIndexOf(kQde);
    if (qde < 0)
        return item;
    const QString quantidade = antes.mid(qde + kQde.size());
    const qsizetype espaco = quantidade.indexOf(u' ');
    bool ok = false;
    // With no space after the number ("Qde: 3") all of the rest is the number and the unit stays
    // empty. A non-integer such as "2,5" fails toLongLong and leaves the text as description.
    const qint64 n = quantidade.left(espaco < 0 ? quantidade.size() : espaco).toLongLong(&ok);
    if (!ok)
        return item;
    item.descricao = antes.left(qde).trimmed();
    item.quantidade = n;
    item.unidade = espaco < 0 ? QString() : quantidade.mid(espaco + 1).trimmed();
    if (lote >= 0)
        item.lote = prescricoes.mid(lote + kLote.size());
    return item;
}

QList<reports::ColunaPlanilha> colunasDoTipo(const requests::TipoRelatorio& tipo,
                                             data::Contexto& ctx, Modulos& m) {
    QList<reports::ColunaPlanilha> colunas;
    // Chart kinds take their panel's columns: caption from UTF-8, field from Latin-1, with no cell
    // converter.
    if (tipo.grafico()) {
        for (const statistics::ColunaGrafico& c : statistics::colunasDoGrafico(tipo.painel))
            colunas.append({QString::fromUtf8(c.titulo), QString::fromLatin1(c.campo), {}});
        return colunas;
    }
    // Without both a project and a report name there is no layout to read, so the empty list
    // leaves the work table's columns.
    if (!tipo.relatorio || !tipo.projeto)
        return colunas;
    // Reads layouts through both data modules; criaModulos must have filled m.DM and m.DM2 before
    // this is called.
    reports::TRM leitor(ctx, *m.DM, *m.DM2);
    try {
        colunas = reports::colunasDaPlanilha(
            leitor.columns(QString::fromUtf8(tipo.projeto), QString::fromUtf8(tipo.relatorio)));
    } catch (const reports::ReportError&) {
        // Without its layout the sheet keeps the work table's columns.
        return {};
    }
    // Only delivery lists (RelEntr) have their item column split up.
    if (tipo.tabela != requests::TabelaTrabalho::RelEntr)
        return colunas;
    QList<reports::ColunaPlanilha> r;
    for (const reports::ColunaPlanilha& c : colunas) {
        // The item column is replaced where it stands, so the report's column order is kept.
        if (c.campo.compare(kItem, Qt::CaseInsensitive) == 0)
            r += colunasDoItem(tipo.familia);
        else
            r.append(c);
    }
    return r;
}

QString tituloDoTipo(const requests::TipoRelatorio& tipo, const requests::Pedido& pedido) {
    const QString legenda = QString::fromUtf8(tipo.legenda);
    // Both dates must be valid for a period; with either missing only the caption is returned.
    if (!pedido.DataInicialRel.isValid() || !pedido.DataFinalRel.isValid())
        return legenda;
    const QString formato = platform::formatoDataCurta();
    return legenda + QStringLiteral(" - ") + pedido.DataInicialRel.toString(formato) +
           QStringLiteral(" a ") + pedido.DataFinalRel.toString(formato);
}

void gravaTabelasDoTipo(const requests::TipoRelatorio& tipo, data::Contexto& ctx, Modulos& m,
                        const requests::Pedido& pedido, const QMap<QString, QString>& opcoes) {
    // Without a table option neither the layout nor the work table is touched.
    if (!temTabela(opcoes))
        return;
    const QList<reports::ColunaPlanilha> colunas = colunasDoTipo(tipo, ctx, m);
    data::Dataset& ds = requests::tabelaDeTrabalho(tipo.tabela, *m.DM, *m.DM2);
    // Uses the same both-dates rule as tituloDoTipo, so the title and the period agree on whether
    // a period is shown.
    const QString periodo =
        pedido.DataInicialRel.isValid() && pedido.DataFinalRel.isValid()
            ? reports::textoPeriodo(pedido.DataInicialRel.date(), pedido.DataFinalRel.date())
            : QString();
    // The export and cabecalhoDaLista read the dataset, so both run inside the callback handed to
    // comDatasetAberto.
    reports::comDatasetAberto(ds, [&] {
        reports::TabelaExportada t =
            reports::exportacaoDoDataset(ds, QString::fromUtf8(tipo.legenda), periodo, colunas);
        if (tipo.tabela == requests::TabelaTrabalho::RelEntr)
            t.relatorio.notas = cabecalhoDaLista(ds);
        reports::gravaTabelas(t, opcoes);
    });
}

} // namespace program
