/*
 * Checks the statistics builders end to end. Each one counts the orders, items or formulas of the
 * request's period in the seeded database and rewrites the workstation table QDEPEUS through DM2's
 * QdePedUS. It then either runs a recorded report or opens a chart panel. The seed helpers build
 * orders with Ped, item and formula SQL. Every case starts a fresh Montagem, calls one builder
 * through amb and reads QDEPEUS back in write order. The tests cover grouping and totals, empty
 * periods, a build that fails midway and range input on a chart.
 */
#include "montagem.h"
#include "statistics/estatisticas.h"

#include <functional>

using namespace testing_support;
namespace e = statistics;

namespace {

// A row standing for an earlier build; a test that still finds "anterior|9" afterwards knows the
// table was left untouched.
const QString kAnterior = QStringLiteral(
    "insert into QDEPEUS (CODIGO, UNIDADEDESAUDE, QDEPEDIDOS) values (1, 'anterior', 9);\n");

/// Seven orders of March in two units, with councils written every way,
/// and three that never count.
QString pedidosPorConselho() {
    // Five orders at Ped's default unit, which the results show as UBS Centro, and two at UBS
    // Norte. Then come an own-production, a cancelled and an April order. Only the first seven
    // count, for a total of 7.
    QString sql;
    const std::pair<const char*, QString> centro[] = {
        {"CRM", {}}, {"crm", {}}, {"CRO", {}}, {nullptr, {}}, {"CRM", {}}};
    int n = 0;
    // Only the council of each pair is used.
    for (const auto& [conselho, _] : centro) {
        Ped p;
        // The numbers run on across all ten orders, so each insert is a separate order.
        p.npedido = ++n;
        p.conselho = conselho ? QString::fromLatin1(conselho) : QString();
        sql += p.sql();
    }
    for (const char* conselho : {"abc", ""}) {
        Ped p;
        p.npedido = ++n;
        p.nome = QStringLiteral("UBS Norte");
        p.conselho = QString::fromLatin1(conselho);
        sql += p.sql();
    }
    Ped proprio;
    proprio.npedido = ++n;
    proprio.tipo = QStringLiteral("Próprio");
    Ped cancelado;
    cancelado.npedido = ++n;
    cancelado.tipo = QStringLiteral("Cancel");
    Ped abril;
    abril.npedido = ++n;
    abril.data = QStringLiteral("2024-04-01");
    return sql + proprio.sql() + cancelado.sql() + abril.sql();
}

} // namespace

TEST(Estatisticas, OrderCountsPerUnitAndPerSpecialty) {
    struct Caso {
        const char* nome;
        std::function<void(Montagem&)> monta;
        QStringList linhas;
        QString titulo;
        QStringList saida; ///< report calls, or the panel and its title
    };
    // Expected groups are UBS Centro 5 and UBS Norte 2. By council, NULL and empty make Não
    // Informado 2, abc becomes ABC 1, CRM and crm make Medicina 3, and CRO gives Odontologia 1,
    // with rows in the order written.
    const Caso casos[] = {
        {"Prepara_QdePedidos_US",
         [](Montagem& t) {
             requests::Ambiente a = t.amb();
             e::Prepara_QdePedidos_US(a, tipo(3), t.ini(), t.fim());
         },
         {QStringLiteral("UBS Centro|5"), QStringLiteral("UBS Norte|2")},
         QStringLiteral("Quantidade de Pedidos por Unid. de Saúde"),
         {QStringLiteral("close rvpj1"), QStringLiteral("run rvpj1 QdePedUS")}},
        {"Grafico_QdePedidos_US, range 5 to 5",
         [](Montagem& t) {
             // A range of 5 to 5 keeps only UBS Centro in what panel 1 shows, yet QDEPEUS itself
             // still holds both rows.
             t.graficos.inferior = t.graficos.superior = QStringLiteral("5");
             requests::Ambiente a = t.amb();
             e::Grafico_QdePedidos_US(a, t.graficos, t.ini(), t.fim());
         },
         {QStringLiteral("UBS Centro|5"), QStringLiteral("UBS Norte|2")},
         QStringLiteral("Quantidade de Pedidos por Unid. de Saúde"),
         {QStringLiteral("1"),
          QStringLiteral("Quantidade de pedidos por unidade de saúde de 01/03/24 a 31/03/24: 007"),
          QStringLiteral("UBS Centro|5")}},
        {"Prepara_QdePedidos_Especialidade",
         [](Montagem& t) {
             requests::Ambiente a = t.amb();
             e::Prepara_QdePedidos_Especialidade(a, tipo(4), t.ini(), t.fim());
         },
         {QStringLiteral("Não Informado|2"), QStringLiteral("ABC|1"), QStringLiteral("Medicina|3"),
          QStringLiteral("Odontologia|1")},
         QStringLiteral("Quantidade de Pedidos por Especialidade"),
         {QStringLiteral("close rvpj1"), QStringLiteral("run rvpj1 QdePedES")}},
        {"Grafico_QdePedidos_Especialidade",
         [](Montagem& t) {
             requests::Ambiente a = t.amb();
             e::Grafico_QdePedidos_Especialidade(a, t.graficos, t.ini(), t.fim());
         },
         {QStringLiteral("Não Informado|2"), QStringLiteral("ABC|1"), QStringLiteral("Medicina|3"),
          QStringLiteral("Odontologia|1")},
         QStringLiteral("Quantidade de Pedidos por Especialidade"),
         {QStringLiteral("2"),
          QStringLiteral("Quantidade de pedidos por especialidade de 01/03/24 a 31/03/24: 007")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh folder per case, so each builder starts from the same orders.
        Montagem t(pedidosPorConselho());
        c.monta(t);
        EXPECT_EQ(s(t.qdePeUS()), s(c.linhas));
        // These columns hold the same value on every row, so distinct gives exactly one line:
        // total 7, the title, the logo text and the period as dd/MM/yy.
        const QStringList comuns =
            t.estacao(QStringLiteral("select distinct QDETOTPEDIDOS, TITULODORELATORIO, LOGOMARCA, "
                                     "DATAINICIAL, DATAFINAL from QDEPEUS"));
        EXPECT_EQ(s(comuns),
                  s({QStringLiteral("7|") + c.titulo +
                     QStringLiteral("|Prefeitura de Olma - Farmácia Olma|01/03/24|31/03/24")}));
        QStringList saida = t.relatorios.chamadas;
        // A nonzero panel means a chart was shown instead of a report. The output compared is then
        // the panel number and title, plus, for panel 1, the rows left in QdePedUS after the
        // range.
        if (t.graficos.painel) {
            saida = QStringList{QString::number(t.graficos.painel)} + t.graficos.titulo;
            // Walks QdePedUS as the panel left it, so only rows inside the range are listed.
            if (t.graficos.painel == 1) // the range 5 to 5
                for (t.DM2->QdePedUS.first(); !t.DM2->QdePedUS.eof(); t.DM2->QdePedUS.next())
                    saida << t.DM2->QdePedUS.asString(QStringLiteral("UNIDADEDESAUDE")) + u'|' +
                                 t.DM2->QdePedUS.asString(QStringLiteral("QDEPEDIDOS"));
        } else {
            // With a report, the recorder must have printed as many rows as were written.
            EXPECT_EQ(t.relatorios.linhasNaImpressao.size(), c.linhas.size())
                << "the report reads the table reopened";
        }
        EXPECT_EQ(s(saida), s(c.saida));
        EXPECT_EQ(t.progresso.legenda, QStringLiteral("Preparando Relatório"));
        // One finish per build.
        EXPECT_EQ(t.progresso.fins, 1);
        EXPECT_TRUE(t.dialogs.warnings.isEmpty());
    }
}

// Every builder, given orders only outside March, warns once with its table's caption. It writes
// nothing, runs no report, opens no panel, leaves the memo as it was and leaves the progress
// maximum at -1.
TEST(Estatisticas, AnEmptyPeriodWarnsWithTheBuildersCaptionAndLeavesTheTableAlone) {
    struct Caso {
        const char* nome;
        QString legenda;
        std::function<void(Montagem&, requests::Ambiente&)> monta;
    };
    const QString us = QStringLiteral("QdePedUS: Qde. Pedidos insuficiente!!!");
    const QString es = QStringLiteral("QdePedES: Qde. Pedidos insuficiente!!!");
    const QString local = QStringLiteral("Todas");
    // Captions follow the table each builder fills: QdePedUS for unit counts, QdePedES for
    // specialty counts, and their own names for the professional and prescriber builders.
    const Caso casos[] = {
        {"Prepara_QdePedidos_US", us,
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdePedidos_US(a, tipo(3), t.ini(), t.fim());
         }},
        {"Grafico_QdePedidos_US", us,
         [](Montagem& t, requests::Ambiente& a) {
             e::Grafico_QdePedidos_US(a, t.graficos, t.ini(), t.fim());
         }},
        {"Prepara_QdePedidos_Especialidade", es,
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdePedidos_Especialidade(a, tipo(4), t.ini(), t.fim());
         }},
        {"Grafico_QdePedidos_Especialidade", es,
         [](Montagem& t, requests::Ambiente& a) {
             e::Grafico_QdePedidos_Especialidade(a, t.graficos, t.ini(), t.fim());
         }},
        {"Prepara_QdeMedicamentos_US", us,
         [&](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeMedicamentos_US(a, tipo(51), t.ini(), t.fim());
         }},
        {"Grafico_QdeMedicamentos_US", us,
         [&](Montagem& t, requests::Ambiente& a) {
             e::Grafico_QdeMedicamentos_US(a, t.graficos, local, t.ini(), t.fim());
         }},
        {"Prepara_QdeMedicamentos_Especialidade", es,
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeMedicamentos_Especialidade(a, tipo(6), t.ini(), t.fim());
         }},
        {"Grafico_QdeMedicamentos_Especialidade", es,
         [](Montagem& t, requests::Ambiente& a) {
             e::Grafico_QdeMedicamentos_Especialidade(a, t.graficos, t.ini(), t.fim());
         }},
        {"Prepara_QdeMedicamentos_Profissional",
         QStringLiteral("QdePedProf: Qde. Pedidos insuficiente!!!"),
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeMedicamentos_Profissional(a, tipo(13), t.ini(), t.fim());
         }},
        {"Prepara_QdeHomeopaticos_US", us,
         [&](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeHomeopaticos_US(a, tipo(101), t.ini(), t.fim());
         }},
        {"Prepara_QdeHomeopaticos_Prescritor",
         QStringLiteral("QdeMedPr: Qde. Pedidos insuficiente!!!"),
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeHomeopaticos_Prescritor(a, tipo(11), t.memo, t.ini(), t.fim());
         }},
    };
    // One folder for all: the orders are in April, the period is March.
    Ped abril;
    abril.data = QStringLiteral("2024-04-02");
    // One April order with an item and a HOM formula gives each kind of builder some data, but
    // only outside the period.
    Montagem t(abril.sql() +
               item(1, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("3")) +
               formula(1, 1, QStringLiteral("HOM")));
    // The earlier row is written through DM2's own connection, into the workstation table the
    // builders would rewrite.
    t.DM2->SQLConnection1.execute(kAnterior);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The folder is shared across cases, so warnings and memo are reset before each builder.
        t.dialogs.warnings.clear();
        t.memo.linhas = QStringList{QStringLiteral("aviso de antes")};
        requests::Ambiente a = t.amb();
        c.monta(t, a);
        ASSERT_EQ(t.dialogs.warnings.size(), 1);
        EXPECT_EQ(t.dialogs.warnings[0].first, c.legenda);
        EXPECT_EQ(t.dialogs.warnings[0].second,
                  QStringLiteral("Qde. de pedidos insuficientes para a montagem do Relatório"));
        EXPECT_EQ(s(t.qdePeUS()), s({QStringLiteral("anterior|9")}));
        EXPECT_TRUE(t.relatorios.chamadas.isEmpty());
        EXPECT_EQ(t.graficos.painel, 0);
        EXPECT_EQ(t.memo.linhas.size(), 1) << "the memo is emptied only when there are rows";
        EXPECT_EQ(t.progresso.maximo, -1);
    }
}

namespace {

/// Item quantities of March in four units. Dr. Homeo is a homeopath; the
/// three José are one prescriber to the database's upper case but two to
/// the program's, which leaves accented letters alone.
QString pedidosComItens() {
    // Two physicians are registered, one of them a homeopath. Orders 1 to 8 spread items over four
    // units, councils and delivery codes. Orders 9 and 10 carry 100 each, so a leaked April or
    // cancelled order would show at once in any total.
    QString sql = medico(1, QStringLiteral("Dr. Homeo"), QStringLiteral("111"),
                         QStringLiteral("Médico homeopata")) +
                  medico(2, QStringLiteral("Dra. Ana"), QStringLiteral("222"),
                         QStringLiteral("Clínica geral"));
    // Appends one order to sql, which is captured by reference; a null council pointer gives a
    // null QString.
    const auto ped = [&](int n, const char* nome, const QString& med, const char* crm,
                         const char* conselho, const char* entrega) {
        Ped p;
        p.npedido = n;
        p.nome = QString::fromUtf8(nome);
        p.medico = med;
        p.crm = QString::fromLatin1(crm);
        p.conselho = conselho ? QString::fromLatin1(conselho) : QString();
        p.entrega = QString::fromLatin1(entrega);
        sql += p.sql();
    };
    ped(1, "UBS Centro", QStringLiteral("Dra. Ana"), "222", "CRM", "US");
    // 2.5 and 3.5 of two medications in one order exercise the rounding the results rely on.
    sql += item(1, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("2.5")) +
           item(1, QStringLiteral("P2"), QStringLiteral("Malva"), QStringLiteral("3.5"));
    ped(2, "UBS Centro", QStringLiteral("Dra. Ana"), "222", "crm", "FA");
    sql += item(2, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"));
    ped(3, "UBS Norte", QStringLiteral("Dr. Homeo"), "111", "CRO", "US");
    sql += item(3, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("5"));
    // Three spellings of one name: the first two differ only in the case of unaccented letters,
    // and the third also in É.
    ped(4, "Posto D'Ávila", QStringLiteral("josé silva"), "333", "", "US");
    sql += item(4, QStringLiteral("P2"), QStringLiteral("Malva"), QStringLiteral("1"));
    ped(5, "Posto D'Ávila", QStringLiteral("JOSé SILVA"), "333", nullptr, "US");
    sql += item(5, QStringLiteral("P2"), QStringLiteral("Malva"), QStringLiteral("2"));
    ped(6, "Posto D'Ávila", QStringLiteral("JOSÉ SILVA"), "333", "abc", "US"); // no items
    ped(7, "UBS Leste", QString(), "", "CRN", "US");
    sql += item(7, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("4"));
    // A name longer than 30 characters; the professional report keeps only its first 30, MARIA
    // APARECIDA DOS SANTOS OLI.
    ped(8, "UBS Centro", QStringLiteral("Maria Aparecida dos Santos Oliveira"), "444", "COREN",
        "US");
    sql += item(8, QStringLiteral("P2"), QStringLiteral("Malva"), QStringLiteral("3"));

    Ped abril;
    abril.npedido = 9;
    abril.data = QStringLiteral("2024-04-01");
    Ped cancelado;
    cancelado.npedido = 10;
    cancelado.tipo = QStringLiteral("Cancel");
    return sql + abril.sql() +
           item(9, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("100")) +
           cancelado.sql() +
           item(10, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("100"));
}

} // namespace

TEST(Estatisticas, ItemQuantitiesPerUnitSpecialtyAndPrescriber) {
    const QString todas = QStringLiteral("Todas");
    const QString nasUnidades = QStringLiteral("nas Unid. de Saude");
    const QString posto = QStringLiteral("Posto D'Ávila");
    struct Caso {
        const char* nome;
        QString unidade;
        QString medicamento;
        std::function<void(Montagem&, requests::Ambiente&)> monta;
        QString colunas;
        QStringList linhas;
        QString total;
        QStringList saida;
    };
    const QString especialidade = QStringLiteral("ESPECIALIDADE, QDEPEDIDOS");
    const QString unidade = QStringLiteral("UNIDADEDESAUDE, QDEPEDIDOS");
    const QStringList rvpj1QdeMedUS{QStringLiteral("close rvpj1"),
                                    QStringLiteral("run rvpj1 QdeMedUS")};
    const Caso casos[] = {
        // 2.5 adds 2 and 3.5 adds 4; the homeopath's 5 at UBS Norte leaves it
        // below 1, without a row.
        {"Prepara_QdeMedicamentos_US, every place",
         kTodasAsUnidades,
         kTodosOsMedicamentos,
         [&](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeMedicamentos_US(a, tipo(51), t.ini(), t.fim());
         },
         unidade,
         {QStringLiteral("Posto D'Ávila|3"), QStringLiteral("UBS Centro|10")},
         QStringLiteral("13"),
         rvpj1QdeMedUS},
        {"Prepara_QdeMedicamentos_US, at the units",
         kTodasAsUnidades,
         kTodosOsMedicamentos,
         [&](Montagem& t, requests::Ambiente& a) {
             // tipo 5 keeps only deliveries at the units, so UBS Centro drops from 10 to 9. It
             // loses the 1 of order 2, the one delivered as FA.
             e::Prepara_QdeMedicamentos_US(a, tipo(5), t.ini(), t.fim());
         },
         QStringLiteral("UNIDADEDESAUDE, QDEPEDIDOS, TITULODORELATORIO"),
         {QStringLiteral("Posto D'Ávila|3|Quant. Medic. p/ Unid. de Saúde - Entregues nas U.S."),
          QStringLiteral("UBS Centro|9|Quant. Medic. p/ Unid. de Saúde - Entregues nas U.S.")},
         QStringLiteral("12"),
         rvpj1QdeMedUS},
        {"Prepara_QdeMedicamentos_US, one unit",
         posto,
         kTodosOsMedicamentos,
         [&](Montagem& t, requests::Ambiente& a) {
             // Choosing one unit keeps only its row, Posto D'Ávila with 1 + 2 = 3, under a shorter
             // title.
             e::Prepara_QdeMedicamentos_US(a, tipo(51), t.ini(), t.fim());
         },
         QStringLiteral("UNIDADEDESAUDE, QDEPEDIDOS, TITULODORELATORIO"),
         {QStringLiteral("Posto D'Ávila|3|Quant. Medicamentos p/ Unid. de Saúde")},
         QStringLiteral("3"),
         rvpj1QdeMedUS},
        {"Grafico_QdeMedicamentos_US counts the homeopath and every unit",
         kTodasAsUnidades,
         kTodosOsMedicamentos,
         [&](Montagem& t, requests::Ambiente& a) {
             // Counted here are Posto D'Ávila 3, UBS Centro 9 without order 2, and the homeopath's
             // 5 at UBS Norte, for a total of 17.
             e::Grafico_QdeMedicamentos_US(a, t.graficos, nasUnidades, t.ini(), t.fim());
         },
         QStringLiteral("UNIDADEDESAUDE, QDEPEDIDOS, TITULODORELATORIO"),
         {QStringLiteral("Posto D'Ávila|3|Quantidade de Medicamentos por Unid. de Saúde"),
          QStringLiteral("UBS Centro|9|Quantidade de Medicamentos por Unid. de Saúde"),
          QStringLiteral("UBS Norte|5|Quantidade de Medicamentos por Unid. de Saúde")},
         QStringLiteral("17"),
         {QStringLiteral("3"), QStringLiteral("Quantidade de medicamentos por unidade de saúde de "
                                              "01/03/24 a 31/03/24: 017")}},
        // crm and CRM are one group, abc is ABC, empty and NULL are "Não Informada".
        {"Prepara_QdeMedicamentos_Especialidade",
         kTodasAsUnidades,
         kTodosOsMedicamentos,
         [](Montagem& t, requests::Ambiente& a) {
             // From the seed, CRN's 4 from order 7 is Nutrição and COREN's 3 from order 8 is
             // Enfermagem. Medicina is 6 + 1 from orders 1 and 2, and Não Informada is 1 + 2. ABC
             // and Odontologia stay at 0, yet their rows are kept, for a total of 17.
             e::Prepara_QdeMedicamentos_Especialidade(a, tipo(6), t.ini(), t.fim());
         },
         especialidade,
         {QStringLiteral("Não Informada|3"), QStringLiteral("ABC|0"),
          QStringLiteral("Enfermagem|3"), QStringLiteral("Medicina|7"),
          QStringLiteral("Nutrição|4"), QStringLiteral("Odontologia|0")},
         QStringLiteral("17"),
         {QStringLiteral("close rvpj1"), QStringLiteral("run rvpj1 QdeMedES")}},
        {"Prepara_QdeMedicamentos_Especialidade, one unit and one medication",
         QStringLiteral("UBS Centro"),
         QStringLiteral("Malva"),
         [](Montagem& t, requests::Ambiente& a) {
             // Only Malva at UBS Centro counts: order 1's 3.5 counts as 4 under Medicina and order
             // 8's 3 under Enfermagem, total 7. Every group still gets a row.
             e::Prepara_QdeMedicamentos_Especialidade(a, tipo(6), t.ini(), t.fim());
         },
         especialidade,
         {QStringLiteral("Não Informada|0"), QStringLiteral("ABC|0"),
          QStringLiteral("Enfermagem|3"), QStringLiteral("Medicina|4"),
          QStringLiteral("Nutrição|0"), QStringLiteral("Odontologia|0")},
         QStringLiteral("7"),
         {QStringLiteral("close rvpj1"), QStringLiteral("run rvpj1 QdeMedES")}},
        {"Grafico_QdeMedicamentos_Especialidade counts the homeopath",
         kTodasAsUnidades,
         kTodosOsMedicamentos,
         [](Montagem& t, requests::Ambiente& a) {
             // Unlike the report, the chart counts the homeopath's 5 under Odontologia, so the
             // total rises from 17 to 22.
             e::Grafico_QdeMedicamentos_Especialidade(a, t.graficos, t.ini(), t.fim());
         },
         especialidade,
         {QStringLiteral("Não Informada|3"), QStringLiteral("ABC|0"),
          QStringLiteral("Enfermagem|3"), QStringLiteral("Medicina|7"),
          QStringLiteral("Nutrição|4"), QStringLiteral("Odontologia|5")},
         QStringLiteral("22"),
         {QStringLiteral("4"), QStringLiteral("Quantidade de medicamentos por especialidade de "
                                              "01/03/24 a 31/03/24: 022")}},
        // José in three spellings: the two that differ only in a to z are one.
        {"Prepara_QdeMedicamentos_Profissional",
         kTodasAsUnidades,
         kTodosOsMedicamentos,
         [](Montagem& t, requests::Ambiente& a) {
             // Names are upper-cased by the program: josé silva and JOSé SILVA both become JOSé
             // SILVA with 3, while JOSÉ SILVA of order 6, which has no items, keeps 0. Dr. Homeo
             // is listed with 0, and UBS Leste's order, which has no physician, has no row.
             e::Prepara_QdeMedicamentos_Profissional(a, tipo(13), t.ini(), t.fim());
         },
         especialidade,
         {QStringLiteral("DR. HOMEO|0"), QStringLiteral("DRA. ANA|7"),
          QStringLiteral("JOSÉ SILVA|0"), QStringLiteral("JOSé SILVA|3"),
          QStringLiteral("MARIA APARECIDA DOS SANTOS OLI|3")},
         QStringLiteral("13"),
         {QStringLiteral("close RvPjPS"), QStringLiteral("run RvPjPS QdeMedES")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Montagem t(pedidosComItens());
        t.pedido.UnidadeSaudeEscolhida = c.unidade;
        t.pedido.MedicamentoEscolhido = c.medicamento;
        requests::Ambiente a = t.amb();
        c.monta(t, a);
        // Rows are read in write order, with each case's own columns.
        EXPECT_EQ(s(t.qdePeUS(c.colunas)), s(c.linhas));
        EXPECT_EQ(s(t.estacao(QStringLiteral("select distinct QDETOTPEDIDOS from QDEPEUS"))),
                  s({c.total}));
        if (t.graficos.painel) {
            EXPECT_EQ(s(QStringList{QString::number(t.graficos.painel)} + t.graficos.titulo),
                      s(c.saida));
        } else {
            EXPECT_EQ(s(t.relatorios.chamadas), s(c.saida));
        }
        // For the reports with a specialty column, the unit and medication choices are copied into
        // every row as text.
        if (c.colunas == especialidade) { // the lists' texts go into every row
            EXPECT_EQ(s(t.estacao(QStringLiteral(
                          "select distinct UNIDADEDESAUDE, MEDICAMENTO from QDEPEUS"))),
                      s({c.unidade + u'|' + c.medicamento}));
        }
        EXPECT_TRUE(t.dialogs.messages.isEmpty());
    }
}

// The table is in write order, but the report receives its rows largest first: DRA. ANA's 7 comes
// first and a 0 last. The unit column holds the chosen unit text.
TEST(Estatisticas, ProfessionalReportReadsTheLargestFirst) {
    Montagem t(pedidosComItens());
    requests::Ambiente a = t.amb();
    e::Prepara_QdeMedicamentos_Profissional(a, tipo(13), t.ini(), t.fim());
    EXPECT_EQ(t.relatorios.linhasNaImpressao.first(),
              QStringLiteral("Todas as Unidades de Saúde|7"));
    EXPECT_EQ(t.relatorios.linhasNaImpressao.last(),
              QStringLiteral("Todas as Unidades de Saúde|0"));
}

TEST(Estatisticas, NoDeliveryCountedSaysSoAndRunsNoReport) {
    Montagem t(pedidosComItens());
    t.DM2->SQLConnection1.execute(kAnterior);
    // UBS Norte has only the homeopath's order, which this builder does not count.
    t.pedido.UnidadeSaudeEscolhida = QStringLiteral("UBS Norte"); // only the homeopath's order
    requests::Ambiente a = t.amb();
    e::Prepara_QdeMedicamentos_US(a, tipo(51), t.ini(), t.fim());
    EXPECT_EQ(s(t.dialogs.messages),
              s({QStringLiteral("Não foram registradas ENTREGAS de fitoterápicos NAS UNIDADES DE "
                                "SAÚDE neste período.")}));
    EXPECT_TRUE(t.relatorios.chamadas.isEmpty());
    // The table is emptied, kAnterior's row included, before the builder finds it has nothing to
    // report.
    EXPECT_TRUE(t.qdePeUS().isEmpty()) << "the build itself ran: the table was emptied";
}

namespace {

/// Homeopathic formulas: two orders of two formulas each, one without a
/// prescriber; an own-production order; a cancelled one.
QString pedidosHomeopaticos() {
    // The formulas are: order 21 at the default unit with two HOM and one ALO, order 22 at UBS
    // Norte delivered as FA with no prescriber, order 23 of own production, order 24 cancelled,
    // and order 25 at UBS Sul.
    Ped h1;
    h1.npedido = 21;
    h1.medico = QStringLiteral("Dr. Homeo");
    Ped h2;
    h2.npedido = 22;
    h2.nome = QStringLiteral("UBS Norte");
    h2.entrega = QStringLiteral("FA");
    h2.medico = QString();
    Ped h3;
    h3.npedido = 23;
    h3.nome = QStringLiteral("UBS Norte");
    h3.medico = QStringLiteral("Dr. Homeo");
    h3.tipo = QStringLiteral("Próprio");
    Ped h4;
    h4.npedido = 24;
    h4.tipo = QStringLiteral("Cancel");
    Ped h5;
    h5.npedido = 25;
    h5.nome = QStringLiteral("UBS Sul");
    const QString hom = QStringLiteral("HOM");
    return h1.sql() + formula(21, 1, hom) + formula(21, 2, hom) +
           formula(21, 3, QStringLiteral("ALO")) + h2.sql() + formula(22, 1, hom) +
           formula(22, 2, hom) + h3.sql() + formula(23, 1, hom) + h4.sql() + formula(24, 1, hom) +
           h5.sql() + formula(25, 1, hom);
}

} // namespace

TEST(Estatisticas, HomeopathicFormulasPerUnitAndPerPrescriber) {
    struct Caso {
        const char* nome;
        std::function<void(Montagem&, requests::Ambiente&)> monta;
        QStringList linhas;
        QString titulo;
        QStringList chamadas;
        QStringList memo;
    };
    // The project run is the one closed first, so its layout is read again.
    const QStringList rvpj2QdeMedUS{QStringLiteral("close RvPj2"),
                                    QStringLiteral("run RvPj2 QdeMedUS")};
    const Caso casos[] = {
        {"Prepara_QdeHomeopaticos_US, every place",
         [](Montagem& t, requests::Ambiente& a) {
             // Every place counts: UBS Centro 2, since ALO is not counted, UBS Norte 2 from order
             // 22, since own production is not counted here, and UBS Sul 1.
             e::Prepara_QdeHomeopaticos_US(a, tipo(101), t.ini(), t.fim());
         },
         {QStringLiteral("UBS Centro|2"), QStringLiteral("UBS Norte|2"),
          QStringLiteral("UBS Sul|1")},
         QStringLiteral("Quant. Medicam. Homeopáticos p/ Unid. de Saúde"),
         rvpj2QdeMedUS,
         {}},
        {"Prepara_QdeHomeopaticos_US, at the units",
         [](Montagem& t, requests::Ambiente& a) {
             // tipo 10 drops UBS Norte, whose counted order 22 was delivered as FA.
             e::Prepara_QdeHomeopaticos_US(a, tipo(10), t.ini(), t.fim());
         },
         {QStringLiteral("UBS Centro|2"), QStringLiteral("UBS Sul|1")},
         QStringLiteral("Quant. Medic. Homeop. p/ Unid. de Saúde - Entregues nas U.S."),
         rvpj2QdeMedUS,
         {}},
        {"Prepara_QdeHomeopaticos_Prescritor counts own production",
         [](Montagem& t, requests::Ambiente& a) {
             // By prescriber, own production counts: Dr. Homeo has 2 + 1 = 3, the nameless order
             // 22 has 2 under an empty name, and order 25 has 1 under Ped's default prescriber.
             // The memo loses its earlier line and gets one notice per formula of order 22.
             e::Prepara_QdeHomeopaticos_Prescritor(a, tipo(11), t.memo, t.ini(), t.fim());
         },
         {QStringLiteral("|2"), QStringLiteral("Dr. Homeo|3"), QStringLiteral("Dra. Ana Lima|1")},
         QStringLiteral("Quantidade de Medicamentos Homeopáticos por Prescritor"),
         {QStringLiteral("close RvPj2"), QStringLiteral("run RvPj2 QdePedUS")},
         {QStringLiteral("O pedido 01.22 está sem o nome do prescritor."),
          QStringLiteral("O pedido 01.22 está sem o nome do prescritor.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Montagem t(pedidosHomeopaticos());
        t.memo.linhas = QStringList{QStringLiteral("aviso de antes")};
        requests::Ambiente a = t.amb();
        c.monta(t, a);
        EXPECT_EQ(s(t.qdePeUS()), s(c.linhas));
        EXPECT_EQ(s(t.estacao(QStringLiteral("select distinct TITULODORELATORIO from QDEPEUS"))),
                  s({c.titulo}));
        EXPECT_EQ(s(t.relatorios.chamadas), s(c.chamadas));
        // The memo is checked only where the case expects one.
        if (!c.memo.isEmpty()) {
            EXPECT_EQ(s(t.memo.linhas), s(c.memo));
            EXPECT_TRUE(t.memo.mostrado);
        }
    }
}

TEST(Estatisticas, AFailedBuildLeavesTheTableAsItWasAndSaysSo) {
    Ped zeta;
    zeta.nome = QStringLiteral("UBS Zeta");
    Ped alfa;
    alfa.npedido = 2;
    alfa.nome = QStringLiteral("UBS Alfa");
    Montagem t(
        zeta.sql() + item(1, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("3")) +
        alfa.sql() + item(2, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1")));
    // The second group's row is refused by the database, after the first was written.
    fixtures::TorvenixFolder::runSql(
        t.folder.stationDatabase(QStringLiteral("01")),
        kAnterior + QStringLiteral("create exception RECUSADA 'linha recusada';\n"
                                   "set term ^ ;\n"
                                   "create trigger QDEPEUS_RECUSA for QDEPEUS before insert as "
                                   "begin if (new.UNIDADEDESAUDE = 'UBS Zeta') then exception "
                                   "RECUSADA; end^\n"
                                   "set term ; ^\n"));
    // Opened beforehand so the test can see that the dataset is shown again after the failure.
    t.DM2->QdePedUS.open();
    requests::Ambiente a = t.amb();
    try {
        e::Grafico_QdeMedicamentos_US(a, t.graficos, QStringLiteral("Todas"), t.ini(), t.fim());
        // Reached only if the builder returned without throwing.
        ADD_FAILURE() << "the build went through";
    } catch (const data::fb::Error& erro) {
        // The builder's own sentence leads the message, with the database's code and text kept
        // after it.
        EXPECT_TRUE(erro.message().startsWith(QStringLiteral("A montagem foi interrompida e a "
                                                             "tabela QDEPEUS ficou como estava.")))
            << erro.what();
        // Firebird's own code and text survive the context.
        EXPECT_EQ(erro.sqlCode(), -836);
        EXPECT_TRUE(erro.message().contains(QStringLiteral("linha recusada"))) << erro.what();
    }
    // The earlier row survives, so the row written before the refusal was undone as well.
    EXPECT_EQ(s(t.qdePeUS()), s({QStringLiteral("anterior|9")}));
    // The dataset is open again on the one surviving row.
    EXPECT_TRUE(t.DM2->QdePedUS.active()) << "what was shown is shown again";
    EXPECT_EQ(t.DM2->QdePedUS.recordCount(), 1);
    EXPECT_EQ(t.graficos.painel, 0);
    // Progress is finished even though the build threw.
    EXPECT_EQ(t.progresso.fins, 1);
}

// An upper bound that is not a number gives a message, yet panel 1 still opens on the whole build,
// with both unit rows.
TEST(Estatisticas, ARefusedRangeOnPanel01StillShowsTheWholeBuild) {
    Montagem t(pedidosPorConselho());
    t.graficos.superior = QStringLiteral("dez");
    requests::Ambiente a = t.amb();
    e::Grafico_QdePedidos_US(a, t.graficos, t.ini(), t.fim());
    EXPECT_EQ(s(t.dialogs.messages),
              s({QStringLiteral("Quantidade final inválida: \"dez\". Digite um número inteiro.")}));
    EXPECT_EQ(t.DM2->QdePedUS.recordCount(), 2);
    EXPECT_EQ(t.graficos.painel, 1);
}

// Grouping is exact: only the two identical UBS Centro orders join, while the lower-case name and
// the name with a trailing space each make their own row.
TEST(Estatisticas, UnitNamesAreComparedExactlyAsStored) {
    QString sql;
    int n = 0;
    for (const char* nome : {"UBS Centro", "ubs centro", "UBS Centro ", "UBS Centro"}) {
        Ped p;
        p.npedido = ++n;
        p.nome = QString::fromLatin1(nome);
        sql += p.sql();
    }
    Montagem t(sql);
    requests::Ambiente a = t.amb();
    e::Prepara_QdePedidos_US(a, tipo(3), t.ini(), t.fim());
    // Rows come out in this order: UBS Centro, then UBS Centro with its trailing space, then the
    // lower-case name.
    EXPECT_EQ(s(t.qdePeUS()), s({QStringLiteral("UBS Centro|2"), QStringLiteral("UBS Centro |1"),
                                 QStringLiteral("ubs centro|1")}));
}
