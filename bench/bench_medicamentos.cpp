// bench_medicamentos: times the per-medication builders and the annual
// production on a generated pharmacy, each next to the bare aggregate query
// that computes the same groups.
//
//   bench_medicamentos [ORDERS] [FOLDER]
//
// ORDERS defaults to 100000. FOLDER is reused when it already holds a shared
// database, otherwise created and filled; without it a temporary folder is used.

#include "bancada.h"
#include "charts/gravagrafico.h"
#include "program/startup.h"
#include "data/conexoes.h"
#include "data/firebird.h"
#include "data/listascampos.h"
#include "statistics/medicamentos.h"
#include "statistics/producaoanual.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

using namespace bancada;

// One printed row. grupos is whatever the timed work returns, and gravadas at -1 prints "-".
struct Medida {
    double segundos = 0;
    qint64 grupos = 0;
    qint64 gravadas = -1;
};

// The ratio column appears only when a reference with positive time is given: a build of 1.20 s
// against a bare 0.40 s prints 3.00x.
void imprime(const QString& nome, const Medida& m, const Medida* referencia = nullptr) {
    out() << nome.leftJustified(52) << QString::number(m.segundos, 'f', 3).rightJustified(9)
          << QString::number(m.grupos).rightJustified(9)
          << (m.gravadas < 0 ? QStringLiteral("-") : QString::number(m.gravadas)).rightJustified(9)
          << (referencia && referencia->segundos > 0
                  ? QString::number(m.segundos / referencia->segundos, 'f', 2) + u'x'
                  : QStringLiteral("-"))
                 .rightJustified(8)
          << QString::number(picoMemoriaMb()).rightJustified(9) << Qt::endl;
}

// Times the whole call of trabalho, so anything the callable opens and closes, such as a
// transaction, is inside the figure.
Medida cronometra(const std::function<qint64()>& trabalho) {
    QElapsedTimer relogio;
    relogio.start();
    Medida m;
    m.grupos = trabalho();
    m.segundos = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
    return m;
}

/// An aggregate query read to its end; returns the rows read.
Medida consultaNua(data::SqlConnection& con, const QString& sql, const QVariantList& valores) {
    // Opening the read-only transaction and the statement is timed along with the fetch, and the
    // count of rows fetched becomes grupos.
    return cronometra([&] {
        data::fb::TransactionOptions opcoes;
        opcoes.readOnly = true;
        data::SqlConnection::Transaction tra(con, opcoes);
        data::fb::Statement st(tra, sql);
        auto c = st.open(valores);
        qint64 n = 0;
        while (c->next())
            ++n;
        return n;
    });
}

// Appended after the date condition. It drops items whose description begins with any of the seven
// listed prefixes, each compared over its own length.
const QString kExclusao = QStringLiteral(
    " and (substring(b.descricao from 1 for 4)<>'Am m') and (substring(b.descricao from 1 for "
    "4)<>'Aur ') and (substring(b.descricao from 1 for 5)<>'Ant c') and "
    "(substring(b.descricao from 1 for 5)<>'Merc ') and (substring(b.descricao from 1 for "
    "6)<>'Kali c') and (substring(b.descricao from 1 for 5)<>'Nat m') and "
    "(substring(b.descricao from 1 for 6)<>'Sulph ')");
// Leaves out orders whose TIPOPEDIDO is 'Cancel' or 'Orçam'.
const QString kSemCancelados =
    QStringLiteral(" and a.TIPOPEDIDO <> 'Cancel' AND a.TIPOPEDIDO <> 'Orçam'");

// grupo serves as select column, group key and order at once. With grupo "b.descricao" and filtros
// kSemCancelados the result is "select b.descricao, sum(b.qde) from pedidos a, itens b where ...
// between ? and ? and a.TIPOPEDIDO <> 'Cancel' AND ... group by b.descricao order by b.descricao".
// The implicit join drops orders that have no items.
QString agregado(const QString& grupo, const QString& filtros) {
    return QStringLiteral("select ") + grupo +
           QStringLiteral(", sum(b.qde) from pedidos a, itens b where a.estacao=b.estacao and "
                          "a.npedido=b.npedido and a.datapedido between ? and ?") +
           filtros + QStringLiteral(" group by ") + grupo + QStringLiteral(" order by ") + grupo;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Bancada bancada;
    if (const int saida = preparaBancada("bench_medicamentos", bancada))
        return saida;
    const qint64 pedidos = bancada.pedidos;
    const QString& pasta = bancada.pasta;

    // Every yes/no question is answered yes. These dialogs are also handed to PrincipaisSemJanela
    // below.
    DialogosNoTerminal dialogos(true);
    data::Contexto ctx;
    program::Modulos m;
    if (!abreModulos(pasta, dialogos, ctx, m))
        return 4;

    const auto [ini, fim] = primeiraEstacao(ctx, m.DM->sqlcon1);
    // All rows of ITENS, whatever their date; the count is used only in the heading.
    qint64 itens = 0;
    {
        data::SqlConnection::Transaction tra(m.DM->sqlcon1);
        data::fb::Statement contagem(tra, QStringLiteral("select count(*) from ITENS"));
        auto n = contagem.open();
        n->next();
        itens = n->value(0).toLongLong();
    }
    // With no rows in ESTACOES, primeiraEstacao leaves EstacaoAtual empty, so "01" is put there
    // before DM2 is pointed at a workstation database.
    if (ctx.sessao.EstacaoAtual.isEmpty())
        ctx.sessao.EstacaoAtual = QStringLiteral("01");
    data::apontaBancoEstacao(*m.DM2);

    out() << "orders " << pedidos << ", items " << itens << ", period " << ini.toString(Qt::ISODate)
          << " to " << fim.toString(Qt::ISODate) << Qt::endl
          << "(ratio: the build's time over the bare query's just above it; peak MB is the "
             "process's, the embedded engine's page cache included)"
          << Qt::endl
          << QStringLiteral("").leftJustified(52) << "   wall s   groups  written   ratio  peak MB"
          << Qt::endl;

    requests::Pedido pedido;
    pedido.UnidadeSaudeEscolhida = QStringLiteral("Todas as Unidades de Saúde");
    pedido.DataInicialRel = QDateTime(ini, QTime());
    pedido.DataFinalRel = QDateTime(fim, QTime());
    platform::NoProgress progresso;
    SemRelatorio relatorios;
    requests::Ambiente amb{ctx, *m.DM, *m.DM2, pedido, progresso, relatorios};
    // Bound in order to the two ? of every aggregate query: ini, then fim.
    const QVariantList periodo{ini, fim};
    const QDateTime de = pedido.DataInicialRel;
    const QDateTime ate = pedido.DataFinalRel;

    // Pairs each grouping of montaQdeMedUS with the group columns and filters of its bare query.
    // Kinds 8 and 12 share one grouping.
    const struct {
        const char* nome;
        statistics::Agrupamento agrupamento;
        QString grupo;
        QString filtros;
    } montagens[] = {
        {"per unit and medication (kind 27)", statistics::Agrupamento::UnidadeEMedicamento,
         QStringLiteral("a.nome, b.descricao"), QString()},
        {"per medication, period (kinds 8, 12)", statistics::Agrupamento::Periodo,
         QStringLiteral("b.descricao"), kSemCancelados + kExclusao},
        {"main medications (kind 81)", statistics::Agrupamento::Principais,
         QStringLiteral("b.descricao"), kSemCancelados},
        {"decreasing (kind 14)", statistics::Agrupamento::Decrescente,
         QStringLiteral("b.descricao"), kExclusao},
    };
    // One pass over the joins first, so no figure below pays for a cold cache.
    for (const auto& mt : montagens)
        consultaNua(m.DM->sqlcon1, agregado(mt.grupo, mt.filtros), periodo);
    for (const auto& mt : montagens) {
        // Measured right before its build, which prints on the next line with this figure as its
        // ratio reference.
        const Medida nua = consultaNua(m.DM->sqlcon1, agregado(mt.grupo, mt.filtros), periodo);
        imprime(QStringLiteral("bare group by, ") + QString::fromUtf8(mt.nome), nua);
        statistics::MontagemQdeMedUS r;
        Medida montagem = cronometra([&] {
            r = statistics::montaQdeMedUS(amb, mt.agrupamento, de, ate);
            return r.grupos;
        });
        // The build's groups come from r.grupos, and its written column comes from r.linhas.
        montagem.gravadas = r.linhas;
        imprime(QStringLiteral("  build QDEMEDUS"), montagem, &nua);
    }

    // The whole requests, outputs included (panels and reports are stubs).
    // Panels 05 and 06 with their initial range boxes; nothing is drawn.
    charts::GraficoSemJanela paineis(*m.DM, *m.DM2, QString());
    // Handed the yes-answering dialogs and the same request as the builds.
    statistics::PrincipaisSemJanela principais(*m.DM2, dialogos, pedido);
    // Each request is timed whole. Its groups column is the record count of QdeMedUS read
    // afterwards, inside the timing.
    const struct {
        const char* nome;
        std::function<void()> pede;
    } pedidosCompletos[] = {
        {"kind 27 with panel 05's range",
         [&] {
             // Runs in chart mode with panel 05's range boxes, on the windowless panels.
             statistics::Prepara_QdeCadaMedicamento_US(amb, paineis, statistics::kModoGrafico, de,
                                                       ate);
         }},
        {"kind 12 with the report's reopen",
         [&] { statistics::Prepara_QdeCadaMedicamento_Periodo(amb, tipo(12), paineis, de, ate); }},
        {"kind 81 with Recalcular",
         [&] {
             // Runs in chart mode through the windowless principal-medications object, which
             // covers the Recalcular path.
             statistics::Grafico_PrincipaisMedicamentos(amb, principais, statistics::kModoGrafico,
                                                        de, ate);
         }},
        {"kind 14 with the report's reopen",
         [&] { statistics::Prepara_Medicamentos_Decrescente(amb, tipo(14), de, ate); }},
    };
    out() << "whole requests (groups: the rows the chart or report then shows):" << Qt::endl;
    for (const auto& p : pedidosCompletos) {
        imprime(QStringLiteral("  ") + QString::fromUtf8(p.nome), cronometra([&] {
                    p.pede();
                    return static_cast<qint64>(m.DM2->QdeMedUS.recordCount());
                }));
    }
    m.DM2->QdeMedUS.close();

    // Sums item quantities per year of the order date, counting only items whose description
    // matches a component of group 'REV'. The inner joins drop every other item.
    const QString anual = QStringLiteral(
        "select extract(year from b.datapedido), sum(a.qde) from itens a join pedidos b on "
        "a.estacao=b.estacao and a.npedido=b.npedido join componen c on "
        "a.descricao=c.componente where c.grupo='REV' and b.datapedido between ? and ? "
        "group by 1");
    const Medida nua = consultaNua(m.DM->sqlcon1, anual, periodo);
    imprime(QStringLiteral("bare group by, annual production"), nua);
    statistics::ProducaoAnual r;
    Medida producao = cronometra([&] {
        // The number of years both serves as groups and is copied into the written column.
        r = statistics::Monta_Producao_Anual(*m.DM, ctx, QString(), de, ate);
        return static_cast<qint64>(r.anos);
    });
    producao.gravadas = r.anos;
    imprime(QStringLiteral("  build PRODANO (kind 16)"), producao, &nua);
    // ProdAno is left open by the build, and only this line closes it.
    m.DM->ProdAno.close();
    return 0;
}
