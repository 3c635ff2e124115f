/*
 * Tests the medication-statistics builders against a seeded database. Each test seeds orders with
 * pedido and their items with item through AmbienteMedicamentos, runs a builder that fills the
 * QDEMEDUS work table, and reads that table back with qdeMedUS. It then checks what the fixture's
 * recorders caught: report calls, chart panels, dialog messages and the progress gauge. The
 * requests::Ambiente from t.amb() bundles the fixture's connection, data modules, current request,
 * progress and report recorders, so successive builds in one test share and replace the same
 * table. The remaining tests cover the annual-average rounding, integer parsing of typed text, the
 * review actions that rewrite QDEMEDUS, and a build that fails on a trigger or is stopped by
 * SIGTERM.
 */
#include "statistics/medicamentos.h"
#include "ambientemedicamentos.h"
#include "program/sinaisbanco.h"

#include <QDate>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace testing_support;
using statistics::Agrupamento;

namespace {

/// The wait panel of a program told to stop while its gauge moves.
class ProgressoInterrompido : public ProgressoGravado {
public:
    // Records the step through the base class first, then raises SIGTERM, so the signal lands
    // while the build is under way; the interrupted-build test expects exactly one recorded step
    // when the cancellation surfaces.
    void step(int p, const QString& texto) override {
        ProgressoGravado::step(p, texto);
        std::raise(SIGTERM);
    }
};

} // namespace

// The fixture's period is March 2024 (the header reads 01/03/24 to 31/03/24), so order 3's 100 is
// left out; the total 14 comes from 2 + 4 + 1 + 7 + 0, while the 50 and 60 of the unnamed items
// count neither as rows nor in the total; the NULL quantity gives Passiflora a row with 0.
TEST(Medicamentos, ExactNamesGroupInDatabaseOrderAndEmptyNamesAreLeftOut) {
    AmbienteMedicamentos t(
        pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2024-03-05")) +
        pedido(2, QStringLiteral("UBS Norte"), QStringLiteral("2024-03-06")) +
        pedido(3, QStringLiteral("UBS Norte"), QStringLiteral("2024-04-01")) +
        // Halves go to the even neighbour item by item: 2.5 -> 2, 3.5 -> 4.
        item(1, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("2.5")) +
        item(2, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("3.5")) +
        item(1, QStringLiteral("P2"), QStringLiteral("guaco xarope"), QStringLiteral("1")) +
        item(2, QStringLiteral("P2"), QStringLiteral("Guaco xarope "), QStringLiteral("7")) +
        item(1, QStringLiteral("P3"), QStringLiteral(""), QStringLiteral("50")) +
        item(2, QStringLiteral("P3"), QString(), QStringLiteral("60")) +
        item(2, QStringLiteral("P4"), QStringLiteral("Passiflora"), QStringLiteral("NULL")) +
        item(3, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("100")));
    requests::Ambiente amb = t.amb();

    // Type 12 ends in the QdeCMedUS report, as the recorded calls below show.
    statistics::Prepara_QdeCadaMedicamento_Periodo(amb, tipo(12), t.graficos, t.ini(), t.fim());

    // Upper case sorts first; a trailing blank makes another name.
    EXPECT_EQ(t.qdeMedUS(QStringLiteral("CODIGO, UNIDADEDESAUDE, MEDICAMENTO, QDEDOMEDICAMENTO, "
                                        "QDETOTMEDICAMENTOS")),
              (Linhas{"1 | Guaco xarope | Guaco xarope | 6 | 14",
                      "2 | Guaco xarope  | Guaco xarope  | 7 | 14",
                      "3 | Passiflora | Passiflora | 0 | 14",
                      "4 | guaco xarope | guaco xarope | 1 | 14"}));
    // Header columns hold the same values on every row, so distinct collapses them to one line;
    // dates print as dd/MM/yy.
    EXPECT_EQ(AmbienteMedicamentos::consulta(
                  t.m.DM2->SQLConnection1,
                  QStringLiteral("select distinct DATAINICIAL, DATAFINAL, TITULORELATORIO, "
                                 "LOGOMARCA, ESPECIALIDADE from QDEMEDUS")),
              (Linhas{"01/03/24 | 31/03/24 | Quantidade de Cada Medicamento por Período | "
                      "Prefeitura Municipal - Farmácia Olma | "}));

    // The report recorder logs the close of rvpj1 before its run with the report name.
    EXPECT_EQ(t.relatorios.chamadas,
              (QStringList{QStringLiteral("close rvpj1"), QStringLiteral("run rvpj1 QdeCMedUS")}));
    // The report's order ties the two spellings; the larger quantity comes first.
    EXPECT_EQ(t.relatorios.linhasNaImpressao,
              (QStringList{QStringLiteral("Guaco xarope "), QStringLiteral("Guaco xarope"),
                           QStringLiteral("Passiflora"), QStringLiteral("guaco xarope")}));
    // The ordering is checked on the query text itself, since the printed order alone would also
    // fit other clauses.
    EXPECT_TRUE(t.m.DM2->QdeMedUS.commandText().endsWith(
        QStringLiteral("order by MEDICAMENTO, QDEDOMEDICAMENTO DESC")));
    // One finish per build: the gauge's caption is set once, and it is closed once.
    EXPECT_EQ(t.progresso.legenda, QStringLiteral("Preparando Relatório"));
    EXPECT_EQ(t.progresso.fins, 1);
}

// Order 2 is "Cancel" and order 3 "Orçam": UnidadeEMedicamento and Decrescente count both (Arnica
// 100 + 1000 = 1100), Periodo and Principais count neither; among the homeopathic names,
// UnidadeEMedicamento and Principais keep all three, Periodo and Decrescente keep only "Sulphur
// 6CH glóbulos".
TEST(Medicamentos, EachBuilderFiltersOrderTypesAndHomeopathicNamesItsOwnWay) {
    const QString semente =
        pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2024-03-05")) +
        pedido(2, QStringLiteral("UBS Centro"), QStringLiteral("2024-03-06"),
               QStringLiteral("Cancel")) +
        pedido(3, QStringLiteral("UBS Centro"), QStringLiteral("2024-03-07"),
               QStringLiteral("Orçam")) +
        item(1, QStringLiteral("H1"), QStringLiteral("Sulph 30CH glóbulos"), QStringLiteral("1")) +
        item(1, QStringLiteral("H2"), QStringLiteral("Sulphur 6CH glóbulos"),
             QStringLiteral("10")) +
        item(1, QStringLiteral("H3"), QStringLiteral("Kali c 30CH glóbulos"), QStringLiteral("5")) +
        item(2, QStringLiteral("F1"), QStringLiteral("Arnica gel"), QStringLiteral("100")) +
        item(3, QStringLiteral("F1"), QStringLiteral("Arnica gel"), QStringLiteral("1000"));

    // Each case pairs a grouping with the rows expected from qdeMedUS's default columns.
    const struct {
        Agrupamento agrupamento;
        Linhas esperado;
    } casos[] = {
        {Agrupamento::UnidadeEMedicamento,
         {"UBS Centro | Arnica gel | 1100", "UBS Centro | Kali c 30CH glóbulos | 5",
          "UBS Centro | Sulph 30CH glóbulos | 1", "UBS Centro | Sulphur 6CH glóbulos | 10"}},
        {Agrupamento::Periodo, {"Sulphur 6CH glóbulos | Sulphur 6CH glóbulos | 10"}},
        {Agrupamento::Principais,
         {"Kali c 30CH glóbulos | Kali c 30CH glóbulos | 5",
          "Sulph 30CH glóbulos | Sulph 30CH glóbulos | 1",
          "Sulphur 6CH glóbulos | Sulphur 6CH glóbulos | 10"}},
        {Agrupamento::Decrescente,
         {"Arnica gel | Arnica gel | 1100", "Sulphur 6CH glóbulos | Sulphur 6CH glóbulos | 10"}},
    };
    // One fixture serves every case: each build replaces the table's rows, so a case sees none of
    // the previous case's.
    AmbienteMedicamentos t(semente);
    for (const auto& caso : casos) {
        // The grouping's integer value names the failing case in the trace.
        SCOPED_TRACE(static_cast<int>(caso.agrupamento));
        requests::Ambiente amb = t.amb();
        statistics::montaQdeMedUS(amb, caso.agrupamento, t.ini(), t.fim());
        EXPECT_EQ(t.qdeMedUS(), caso.esperado);
    }
}

TEST(Medicamentos, PerUnitBuildFollowsTheChosenUnitAndCountsUnnamedUnits) {
    const QString umaUnidade = QStringLiteral("Posto d'Água Limpa");
    AmbienteMedicamentos t(
        pedido(1, umaUnidade, QStringLiteral("2024-03-05")) +
        pedido(2, QStringLiteral("UBS Norte"), QStringLiteral("2024-03-06")) +
        pedido(3, QStringLiteral(""), QStringLiteral("2024-03-07")) +
        item(1, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("4")) +
        item(1, QStringLiteral("P2"), QStringLiteral(""), QStringLiteral("2")) +
        item(2, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("8")) +
        item(3, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("16")));

    // With a unit chosen, the per-unit build reads only that unit's orders: order 1, with its 4
    // and its unnamed 2.
    t.pedidoAtual.UnidadeSaudeEscolhida = umaUnidade;
    requests::Ambiente amb = t.amb();
    statistics::Prepara_QdeCadaMedicamento_US(amb, t.graficos, QStringLiteral("Gráfico"), t.ini(),
                                              t.fim());
    // A named unit keeps its item without a name.
    EXPECT_EQ(t.qdeMedUS(QStringLiteral("UNIDADEDESAUDE, MEDICAMENTO, QDEDOMEDICAMENTO, "
                                        "TITULORELATORIO")),
              (Linhas{"Posto d'Água Limpa |  | 2 | Quantidade de Cada Medicamento por Unid. de "
                      "Saúde",
                      "Posto d'Água Limpa | Guaco xarope | 4 | Quantidade de Cada Medicamento "
                      "por Unid. de Saúde"}));

    // kTodasAsUnidades lifts the restriction; the total then is 4 + 2 + 8 + 16 = 30.
    t.pedidoAtual.UnidadeSaudeEscolhida = kTodasAsUnidades;
    const statistics::MontagemQdeMedUS r =
        statistics::montaQdeMedUS(amb, Agrupamento::UnidadeEMedicamento, t.ini(), t.fim());
    // The unit without a name gets no row, yet its 16 are in the total.
    EXPECT_EQ(r.total, 30);
    EXPECT_EQ(
        t.qdeMedUS(QStringLiteral("UNIDADEDESAUDE, MEDICAMENTO, QDEDOMEDICAMENTO, "
                                  "QDETOTMEDICAMENTOS")),
        (Linhas{"Posto d'Água Limpa |  | 2 | 30", "Posto d'Água Limpa | Guaco xarope | 4 | 30",
                "UBS Norte | Guaco xarope | 8 | 30"}));

    // Panel 05's range action then writes the total of the rows it has.
    statistics::Prepara_QdeCadaMedicamento_US(amb, t.graficos, QStringLiteral("Gráfico"), t.ini(),
                                              t.fim());
    // The second chart goes to panel 5; its title totals the table's rows, 2 + 4 + 8 = 14, not the
    // build's 30.
    ASSERT_EQ(t.graficos.mostrados.size(), 2);
    EXPECT_EQ(t.graficos.mostrados.last().first, 5);
    EXPECT_EQ(t.graficos.mostrados.last().second,
              QStringList{QStringLiteral(
                  "Medicamentos / Unidades de Saúde no período de 01/03/24 a 31/03/24   Qde "
                  "total: 14")});
    // In chart mode the build ends with this advice to pick one medication, and runs no report.
    EXPECT_EQ(t.dialogs.messages.last(),
              QStringLiteral("Selecione um medicamento de cada vez para visualizar o gráfico de "
                             "forma clara."));
    EXPECT_TRUE(t.relatorios.chamadas.isEmpty());
}

TEST(Medicamentos, ChartAndDecreasingReportEndInTheirOutputs) {
    AmbienteMedicamentos t(
        pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2024-03-05")) +
        item(1, QStringLiteral("P1"), QStringLiteral("Alcachofra"), QStringLiteral("3")) +
        item(1, QStringLiteral("P2"), QStringLiteral("Boldo"), QStringLiteral("30")) +
        item(1, QStringLiteral("P3"), QStringLiteral("Camomila"), QStringLiteral("12")));
    requests::Ambiente amb = t.amb();

    // A lower bound of 10 leaves Boldo's 30 and Camomila's 12 on panel 6; the title's 45 is 3 + 30
    // + 12, every row of the build.
    t.graficos.inferior = QStringLiteral("10");
    statistics::Prepara_QdeCadaMedicamento_Periodo(amb, tipo(8), t.graficos, t.ini(), t.fim());
    ASSERT_EQ(t.graficos.mostrados.size(), 1);
    EXPECT_EQ(t.graficos.mostrados[0].first, 6);
    // Panel 06's range shows two rows; its total is the whole table's.
    EXPECT_EQ(t.m.DM2->QdeMedUS.recordCount(), 2);
    EXPECT_EQ(t.graficos.mostrados[0].second,
              QStringList{QStringLiteral(
                  "Medicamentos produzidos no período de 01/03/24 a 31/03/24   Qde total: 45")});
    EXPECT_TRUE(t.relatorios.chamadas.isEmpty());

    // A range that is not a number is refused, and the chart shows the whole build.
    t.graficos.inferior = QStringLiteral("dez");
    statistics::Prepara_QdeCadaMedicamento_Periodo(amb, tipo(8), t.graficos, t.ini(), t.fim());
    EXPECT_EQ(t.dialogs.messages.last(),
              QStringLiteral("Quantidade inicial inválida: \"dez\". Digite um número inteiro."));
    // After the refusal the table keeps all three rows, and a second chart is still shown.
    EXPECT_EQ(t.m.DM2->QdeMedUS.recordCount(), 3);
    EXPECT_EQ(t.graficos.mostrados.size(), 2);

    // The decreasing report prints largest first: 30, 12, 3.
    statistics::Prepara_Medicamentos_Decrescente(amb, tipo(14), t.ini(), t.fim());
    EXPECT_EQ(t.relatorios.chamadas,
              (QStringList{QStringLiteral("close rvpj1"), QStringLiteral("run rvpj1 QdeMedDisp")}));
    EXPECT_EQ(t.relatorios.linhasNaImpressao,
              (QStringList{QStringLiteral("Boldo"), QStringLiteral("Camomila"),
                           QStringLiteral("Alcachofra")}));
}

// From 2022-01-01 to 2024-01-01 is 730 days, so each case works out as soma × 365 / 730. For
// example, 1001 gives 500.5 and rounds to 500, and 1003 gives 501.5 and rounds to 502. Reversed
// dates give the same length, and a same-day period counts as one day: 7 × 365 / 1 = 2555.
TEST(Medicamentos, AnnualAverageRoundsHalvesToEvenAndSurvivesAOneDayPeriod) {
    const struct {
        qint64 soma;
        QDate ini, fim;
        qint64 media;
    } casos[] = {
        {1000, QDate(2022, 1, 1), QDate(2024, 1, 1), 500}, // 730 days
        {1001, QDate(2022, 1, 1), QDate(2024, 1, 1), 500}, // 500.5
        {1003, QDate(2022, 1, 1), QDate(2024, 1, 1), 502}, // 501.5
        {1000, QDate(2024, 1, 1), QDate(2022, 1, 1), 500}, // the length has no sign
        {-1001, QDate(2022, 1, 1), QDate(2024, 1, 1), -500},
        {7, QDate(2024, 5, 2), QDate(2024, 5, 2), 2555}, // one day, not a division by zero
        {0, QDate(2024, 5, 2), QDate(2024, 5, 2), 0},
    };
    // Each case is traced by its sum.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.soma);
        EXPECT_EQ(statistics::mediaAnual(c.soma, c.ini, c.fim), c.media);
    }
}

// Order 2 is cancelled, so the rebuilt table holds only order 1. Over 730 days, Guaco's 1000
// averages 500, and Passiflora's 1001 averages 500.5, which rounds to 500.
TEST(Medicamentos, MainMedicationsAskFirstAndNoReopensTheLastTable) {
    AmbienteMedicamentos t(
        pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2022-06-01")) +
        pedido(2, QStringLiteral("UBS Norte"), QStringLiteral("2023-06-01"),
               QStringLiteral("Cancel")) +
        item(1, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("1000")) +
        item(1, QStringLiteral("P2"), QStringLiteral("Passiflora"), QStringLiteral("1001")) +
        item(2, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("5000")));
    t.periodo(QDate(2022, 1, 1), QDate(2024, 1, 1));
    requests::Ambiente amb = t.amb();
    PrincipaisGravados principais;

    // The answers are consumed in order; true answers Yes to the question checked below.
    t.dialogs.answers = {true};
    statistics::Grafico_PrincipaisMedicamentos(amb, principais, QStringLiteral("Gráfico"), t.ini(),
                                               t.fim());
    ASSERT_EQ(t.dialogs.questions.size(), 1);
    EXPECT_EQ(t.dialogs.questions[0],
              QStringLiteral("Selecione: \r<Sim> para recalcular tudo\r<Não> para apenas reabrir "
                             "o último gráfico"));
    // Each row keeps its annual average where the others keep the total.
    EXPECT_EQ(t.qdeMedUS(QStringLiteral("MEDICAMENTO, QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS")),
              (Linhas{"Guaco xarope | 1000 | 500", "Passiflora | 1001 | 500"}));
    // Each chart shown appends its range; 5000..1000000 is the range a rebuild opens with.
    EXPECT_EQ(principais.faixas, QStringList{QStringLiteral("5000..1000000")});

    // Another build, then No: the chart reopens that build's table untouched.
    statistics::Prepara_Medicamentos_Decrescente(amb, tipo(14), t.ini(), t.fim());
    const Linhas decrescente = t.qdeMedUS(QStringLiteral("MEDICAMENTO, QDETOTMEDICAMENTOS"));
    EXPECT_EQ(decrescente, (Linhas{"Guaco xarope | 7001", "Passiflora | 7001"}));
    // Answering No skips the rebuild; the table read afterwards is the decreasing build's, and the
    // second range entry shows the chart was still displayed.
    t.dialogs.answers = {false};
    statistics::Grafico_PrincipaisMedicamentos(amb, principais, QStringLiteral("Gráfico"), t.ini(),
                                               t.fim());
    EXPECT_EQ(t.qdeMedUS(QStringLiteral("MEDICAMENTO, QDETOTMEDICAMENTOS")), decrescente);
    EXPECT_EQ(principais.faixas.size(), 2);
}

// The Firebird execute block inserts 1002 items into order 1, each with its own name, so the build
// makes 1002 groups of quantity 1.
TEST(Medicamentos, GaugeStartsAgainAfterAThousandGroups) {
    AmbienteMedicamentos t(
        pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2024-03-05")) +
        QStringLiteral("set term ^;\n"
                       "execute block as declare i integer = 0; begin\n"
                       "  while (i < 1002) do begin\n"
                       "    insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE) values "
                       "('01', 1, 'P' || :i, 'Medicamento ' || lpad(:i, 4, '0'), 1);\n"
                       "    i = i + 1;\n"
                       "  end\n"
                       "end^\n"
                       "set term ;^\n"));
    requests::Ambiente amb = t.amb();
    const statistics::MontagemQdeMedUS r =
        statistics::montaQdeMedUS(amb, Agrupamento::Decrescente, t.ini(), t.fim());

    EXPECT_EQ(r.linhas, 1002);
    EXPECT_EQ(r.total, 1002);
    // The gauge's maximum is 1000, yet one position is recorded per group.
    EXPECT_EQ(t.progresso.maximo, 1000);
    ASSERT_EQ(t.progresso.posicoes.size(), 1002);
    EXPECT_EQ(t.progresso.posicoes.first(), 1);
    // Positions run 1 to 1000 over the first thousand groups, then wrap to 0 and 1 for the last
    // two.
    EXPECT_EQ(t.progresso.posicoes[999], 1000);
    EXPECT_EQ(t.progresso.posicoes[1000], 0);
    EXPECT_EQ(t.progresso.posicoes[1001], 1);
}

// A before-insert trigger on QDEMEDUS raises RECUSA for one name, so any build that reaches that
// item fails midway.
TEST(Medicamentos, AFailedBuildKeepsTheTableAndSaysSo) {
    AmbienteMedicamentos t(
        pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2024-03-05")) +
            pedido(2, QStringLiteral("UBS Centro"), QStringLiteral("2024-04-05")) +
            item(1, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("3")) +
            item(2, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("3")) +
            item(2, QStringLiteral("P2"), QStringLiteral("Produto recusado"), QStringLiteral("1")),
        // The workstation's table refuses one name, as a damaged database might.
        QStringLiteral("create exception RECUSA 'linha recusada';\n"
                       "set term ^;\n"
                       "create trigger QDEMEDUS_RECUSA for QDEMEDUS before insert as begin\n"
                       "  if (new.MEDICAMENTO = 'Produto recusado') then exception RECUSA;\n"
                       "end^\n"
                       "set term ;^\n"));
    requests::Ambiente amb = t.amb();
    // The default March period sees only order 1, so this first build succeeds and leaves the
    // baseline table.
    statistics::Prepara_Medicamentos_Decrescente(amb, tipo(14), t.ini(), t.fim());
    const Linhas antes = t.qdeMedUS();
    ASSERT_EQ(antes, Linhas{"Guaco xarope | Guaco xarope | 3"});
    t.relatorios.chamadas.clear();

    // The widened period brings in order 2 and its refused product.
    t.periodo(QDate(2024, 3, 1), QDate(2024, 4, 30));
    try {
        statistics::Prepara_Medicamentos_Decrescente(amb, tipo(14), t.ini(), t.fim());
        FAIL() << "the build went through";
    } catch (const data::fb::Error& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("A montagem foi interrompida e a tabela QDEMEDUS ficou como estava.")))
            << e.what();
        // The trigger's exception keeps its SQL code and text inside the error the build throws.
        EXPECT_EQ(e.sqlCode(), -836);
        EXPECT_TRUE(e.message().contains(QStringLiteral("linha recusada"))) << e.what();
    }
    // The table still holds the first build's row, no report ran, and the gauge was finished for
    // the failed build too.
    EXPECT_EQ(t.qdeMedUS(), antes);
    EXPECT_TRUE(t.relatorios.chamadas.isEmpty());
    EXPECT_EQ(t.progresso.fins, 2);
}

// Told to stop in the middle of a build, after the old rows were deleted,
// the program commits nothing. The signal stays with the process that got
// it, so the build runs in a child of its own.
TEST(Medicamentos, AnInterruptedBuildKeepsTheTable) {
    // The threadsafe style runs the death test in a fresh child, so the signal handlers installed
    // below stay in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Everything, the database fixture included, is built inside the child that receives the
    // signal.
    const auto constroi = [] {
        AmbienteMedicamentos t(
            pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2024-03-05")) +
                item(1, QStringLiteral("P1"), QStringLiteral("Guaco xarope"), QStringLiteral("3")) +
                item(1, QStringLiteral("P2"), QStringLiteral("Arnica"), QStringLiteral("1")),
            QStringLiteral("insert into QDEMEDUS (CODIGO, MEDICAMENTO, QDEDOMEDICAMENTO) "
                           "values (1, 'anterior', 9);\n"));
        // With the program's handlers installed, SIGTERM surfaces as a cancelled data::fb::Error
        // instead of ending the child, as the expected "cancelada" shows.
        program::instalaSinais();
        ProgressoInterrompido progresso;
        // The Ambiente is assembled by hand to put ProgressoInterrompido in place of the fixture's
        // progress recorder.
        requests::Ambiente amb{t.ctx, *t.m.DM, *t.m.DM2, t.pedidoAtual, progresso, t.relatorios};
        try {
            statistics::Prepara_Medicamentos_Decrescente(amb, tipo(14), t.ini(), t.fim());
            std::fputs("the build went through\n", stderr);
        } catch (const data::fb::Error& e) {
            // Read by another program: this one starts nothing after the signal.
            const QString tabela = fixtures::TorvenixFolder::isql(
                t.folder.stationDatabase(QStringLiteral("01")),
                QStringLiteral("select MEDICAMENTO from QDEMEDUS;\n"));
            // Intact means the seeded row is still there and none of the new build's rows are.
            const bool intacta = tabela.contains(QStringLiteral("anterior")) &&
                                 !tabela.contains(QStringLiteral("Guaco"));
            // The single stderr line is what EXPECT_EXIT matches: cancellation, intact table and
            // one step.
            std::fprintf(stderr, "%s, %s, %d passo(s)\n", e.isCancelled() ? "cancelada" : e.what(),
                         intacta ? "intacta" : qPrintable(tabela),
                         static_cast<int>(progresso.posicoes.size()));
        }
        std::fflush(stderr);
        // _Exit ends the child at once with code 0, without running destructors, so only the
        // printed line decides the test.
        std::_Exit(0);
    };
    EXPECT_EXIT(constroi(), testing::ExitedWithCode(0), "cancelada, intacta, 1 passo");
}

TEST(Medicamentos, ReviewActionsBindTheirValues) {
    AmbienteMedicamentos t(
        QString(),
        QStringLiteral(
            "insert into QDEMEDUS (CODIGO, MEDICAMENTO, QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS) "
            "values (1, 'Óleo d''Amazônia', 7000, 3500);\n"
            "insert into QDEMEDUS (CODIGO, MEDICAMENTO, QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS) "
            "values (2, 'Óleo d''Amazônia', 100, 50);\n"
            "insert into QDEMEDUS (CODIGO, MEDICAMENTO, QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS) "
            "values (3, 'Boldo', 6000, 3000);\n"));
    t.periodo(QDate(2023, 1, 1), QDate(2023, 12, 31));
    data::TDM2& dm2 = *t.m.DM2;

    // Range 5000..1000000 keeps the 7000 and 6000 rows, drops the 100 row from the table, and
    // titles the total 13000.
    EXPECT_EQ(statistics::recalculaPrincipais(dm2, t.pedidoAtual, {5000, 1000000}),
              QStringLiteral(
                  "Medicamentos produzidos no período de 01/01/23 a 31/12/23   Qde total: 13000"));
    EXPECT_EQ(dm2.QdeMedUS.recordCount(), 2);
    // A range that holds no row empties the table and totals 0.
    EXPECT_EQ(
        statistics::recalculaPrincipais(dm2, t.pedidoAtual, {1, 2}),
        QStringLiteral("Medicamentos produzidos no período de 01/01/23 a 31/12/23   Qde total: 0"));
    EXPECT_EQ(dm2.QdeMedUS.recordCount(), 0);

    // Every row of the name changes, the quote being part of it.
    statistics::alteraQuantidades(dm2, QStringLiteral("Óleo d'Amazônia"), 9000, 4500);
    EXPECT_EQ(t.qdeMedUS(QStringLiteral("MEDICAMENTO, QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS")),
              (Linhas{"Óleo d'Amazônia | 9000 | 4500", "Óleo d'Amazônia | 9000 | 4500",
                      "Boldo | 6000 | 3000"}));

    // Blanks around the digits are trimmed. Negatives, empty text, a decimal comma, an exponent
    // and a value beyond a 32-bit int are refused.
    const struct {
        QString texto;
        std::optional<int> valor;
    } entradas[] = {{QStringLiteral("42"), 42},
                    {QStringLiteral(" 7 "), 7},
                    {QStringLiteral("0"), 0},
                    {QStringLiteral("-7"), std::nullopt},
                    {QStringLiteral(""), std::nullopt},
                    {QStringLiteral("4,5"), std::nullopt},
                    {QStringLiteral("1e3"), std::nullopt},
                    {QStringLiteral("9999999999"), std::nullopt}};
    for (const auto& e : entradas) {
        SCOPED_TRACE(e.texto.toStdString());
        t.dialogs.messages.clear();
        EXPECT_EQ(statistics::leInteiro(e.texto, t.dialogs), e.valor);
        // A message appears exactly when the text is refused.
        EXPECT_EQ(t.dialogs.messages.isEmpty(), e.valor.has_value());
    }
}
