// A statistics build reads the orders of its period and what hangs from them,
// not the history: counted by the engine's own record statistics, on a
// database whose index statistics are 0 (its indexes were made before its
// data, as in any generated or loaded pharmacy).

#include "ambientemedicamentos.h"
#include "program/construtoresprograma.h"
#include "program/tiposrelatorio.h"
#include "statistics/producaoanual.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

constexpr int kHistoria = 400;

/// Two years of orders before the period, each with two items (one of them
/// a resale product) and a homeopathic formula, then three orders of March.
QString historiaEMarco() {
    return componente(QStringLiteral("R1"), QStringLiteral("Guaco xarope")) +
           medico(1, QStringLiteral("Dra. Ana Lima"), QStringLiteral("1234"),
                  QStringLiteral("Clínica Geral")) +
           QStringLiteral(
               "set term ^;\n"
               "execute block as declare n integer = 100; begin\n"
               "  while (n < %1) do begin\n"
               "    insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, CODENTREGA, MEDICO, "
               "CONSELHOPROFISSIONAL, CRM, TIPOPEDIDO) values ('01', :n, 'UBS Centro', "
               "dateadd(-mod(:n, 700) day to date '2023-12-31'), 'US', 'Dra. Ana Lima', 'CRM', "
               "'1234', 'Pedido');\n"
               "    insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE) values ('01', "
               ":n, "
               "'R1', 'Guaco xarope', 2);\n"
               "    insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE) values ('01', "
               ":n, "
               "'M1', 'Passiflora', 1);\n"
               "    insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', :n, "
               "1, 'HOM');\n"
               "    n = n + 1;\n"
               "  end\n"
               "end^\n"
               "set term ;^\n")
               .arg(100 + kHistoria) +
           pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2024-03-05")) +
           pedido(2, QStringLiteral("UBS Norte"), QStringLiteral("2024-03-12")) +
           pedido(3, QStringLiteral("UBS Norte"), QStringLiteral("2024-03-20")) +
           item(1, QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("3")) +
           item(2, QStringLiteral("M1"), QStringLiteral("Passiflora"), QStringLiteral("1")) +
           item(3, QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("5")) +
           formula(2, 1, QStringLiteral("HOM"));
}

} // namespace

TEST(Leituras, EveryStatisticsBuildReadsOnlyItsPeriod) {
    AmbienteMedicamentos t(historiaEMarco());
    GraficosGravados graficos;
    MemoGravado memo;
    statistics::PrincipaisSemJanela principais(*t.m.DM2, t.dialogs, t.pedidoAtual);
    program::ConstrutoresPrograma construtores(t.ctx, t.m, t.pedidoAtual, t.progresso,
                                               &t.relatorios);
    construtores.saidas.graficos = &graficos;
    construtores.saidas.memo = &memo;
    construtores.saidas.principais = &principais;
    construtores.saidas.producaoAnual = [&t](const QString& e, const QDateTime& i,
                                             const QDateTime& f) {
        statistics::Monta_Producao_Anual(*t.m.DM, t.ctx, e, i, f);
    };

    // What the builds' attachment read of each table, index or natural reads.
    data::fb::Attachment monitor(data::fb::AttachParams{
        t.folder.sharedDatabase(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}, 3});
    const auto lidos = [&monitor](const char* tabela) {
        data::fb::Transaction tra(monitor);
        data::fb::Statement st(
            tra, QStringLiteral(
                     "select coalesce(sum(r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS), 0) "
                     "from MON$ATTACHMENTS a join MON$TABLE_STATS s on s.MON$STAT_ID = "
                     "a.MON$STAT_ID join MON$RECORD_STATS r on r.MON$STAT_ID = "
                     "s.MON$RECORD_STAT_ID where a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                     "and s.MON$TABLE_NAME = ?"));
        auto c = st.open({QString::fromLatin1(tabela)});
        return c->next() ? c->value(0).toLongLong() : -1;
    };

    for (const requests::TipoRelatorio& tipo : program::tiposRelatorio()) {
        if (tipo.tabela == requests::TabelaTrabalho::RelEntr)
            continue;
        SCOPED_TRACE(tipo.tipo);
        t.dialogs.answers = {true};
        const qint64 pedidos = lidos("PEDIDOS");
        const qint64 itens = lidos("ITENS");
        const qint64 formulas = lidos("PEDIFORM");
        construtores.constroi(tipo, t.ini(), t.fim());
        // March has 3 orders, 3 items and a formula; the history 400 of each.
        EXPECT_LE(lidos("PEDIDOS") - pedidos, 10);
        EXPECT_LE(lidos("ITENS") - itens, 10);
        EXPECT_LE(lidos("PEDIFORM") - formulas, 10);
    }
    // The history is there to be read by a wrong plan.
    t.periodo(QDate(2022, 1, 1), QDate(2024, 12, 31));
    const qint64 itens = lidos("ITENS");
    construtores.constroi(*program::tipoRelatorio(12), t.ini(), t.fim());
    EXPECT_GE(lidos("ITENS") - itens, 2 * kHistoria);
}
