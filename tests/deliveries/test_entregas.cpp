/*
 * Tests the delivery-list build from seeding to printing. Each case seeds the shared database with
 * orders, items, formulas and general data as SQL, then starts the program on it through the
 * Entregas fixture. It runs Prepara_Entregas_FB for one report type and period through monta and
 * reads RELENTR back. The fixture's recorders capture the progress gauge, the report calls and the
 * dialogs, so a test can check what was written, what was printed and what the user was told.
 * confereConjuntoDoRelatorio then compares the open report dataset with a fresh read of its own
 * query.
 */
#include "program/startup.h"
#include "program/tiposrelatorio.h"
#include "data/displayformat.h"
#include "data/listascampos.h"
#include "data/testcontext.h"
#include "deliveries/entregas.h"
#include "fixtures/gravadores.h"
#include "fixtures/sementes.h"

#include <QDate>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::componenteDaFormula;
using testing_support::dadosGer;
using testing_support::formula;
using testing_support::item;
using testing_support::kCnpj;
using testing_support::kTodasAsUnidades;
using testing_support::lit;
using testing_support::Ped;
using testing_support::ProgressoGravado;
using testing_support::RelatoriosGravados;
using testing_support::TestContext;

namespace {

// Rows seeded for this second company show that a build for kCnpj neither lists nor replaces
// another company's lines.
const QString kOutraLoja = QStringLiteral("99888777000166");

/// A company's general data with its book code and first number (SQL as written).
QString livro(const QString& cgc, const QString& codigo, const QString& numero) {
    return dadosGer(cgc, QStringLiteral("Prefeitura"), codigo, numero);
}

// One RELENTR line of an earlier list for the given company, always in book A7 and marked by its
// client name. A test can then tell whether the old list survived or was replaced.
QString linhaAntiga(const QString& loja, int numero) {
    return QStringLiteral("insert into RELENTR (LOJA, CODLIVRO, NUMERO, NOMECLIENTE) values (%1, "
                          "'A7', %2, 'lista anterior');\n")
        .arg(lit(loja), QString::number(numero));
}

/// A started program on a seeded shared database, logged in for kCnpj.
struct Entregas : TestContext {
    program::Modulos m;
    requests::Pedido pedido;
    // Recorders for the progress gauge and the report calls; tests read what they captured after
    // monta.
    ProgressoGravado progresso;
    RelatoriosGravados relatorios;

    // The seed runs before criaModulos so the program opens a database that already holds the
    // test's rows. The session is workstation 01 of kCnpj with every health unit chosen. Tests
    // override UnidadeSaudeEscolhida or the config before calling monta.
    explicit Entregas(const QString& semente) {
        fixtures::TorvenixFolder::runSql(folder.sharedDatabase(), semente);
        EXPECT_TRUE(program::criaModulos(ctx, m));
        program::configuraConexoes(ctx, m);
        atribuiListasCampos();
        ctx.sessao.EstacaoAtual = QStringLiteral("01");
        ctx.sessao.CnpjEstacao = kCnpj;
        pedido.UnidadeSaudeEscolhida = kTodasAsUnidades;
        // Points the report recorder at the RelEntr dataset and its NUMERO column, which is what
        // the tests' linhasNaImpressao counts come from.
        relatorios.tabela = &m.DM->RelEntr;
        relatorios.colunas = {QStringLiteral("NUMERO")};
    }

    // Runs one build for a report type over whole days, March 2024 by default. The type must be
    // one tipoRelatorio knows, since its result is dereferenced. A fresh Ambiente is made on each
    // call from the fixture's members, so repeated calls on one fixture share the recorders and
    // the database.
    void monta(int tipo, const QDate& ini = QDate(2024, 3, 1),
               const QDate& fim = QDate(2024, 3, 31)) {
        requests::Ambiente amb{ctx, *m.DM, *m.DM2, pedido, progresso, relatorios};
        deliveries::Prepara_Entregas_FB(amb, *program::tipoRelatorio(tipo), QDateTime(ini, QTime()),
                                        QDateTime(fim, QTime()));
    }

    /// Rows of a query, each as its values formatted and joined by " | ".
    std::vector<std::string> consulta(const QString& sql, const QVariantList& valores = {}) {
        // Each query runs in its own read-only transaction, so it sees only what a build
        // committed. Values pass through formatValue, which is why dates read as 02/03/24 in the
        // expectations.
        data::fb::TransactionOptions opcoes;
        opcoes.readOnly = true;
        data::SqlConnection::Transaction tra(m.DM->sqlcon1, opcoes);
        data::fb::Statement st(tra, sql);
        auto c = st.open(valores);
        std::vector<std::string> linhas;
        while (c->next()) {
            QStringList valoresLinha;
            for (int i = 0; i < c->columnCount(); ++i)
                valoresLinha << data::formatValue(c->value(i));
            linhas.push_back(valoresLinha.join(QStringLiteral(" | ")).toStdString());
        }
        return linhas;
    }

    /// Every RELENTR line of every company.
    std::vector<std::string> relEntr() {
        // Reads every company, ordered by company then number, so a test also sees that another
        // company's lines were left alone.
        return consulta(QStringLiteral("select ") + listas::RelEntr +
                        QStringLiteral(" from RELENTR order by LOJA, NUMERO"));
    }

    /// The report's dataset holds what reading this company's lines back
    /// gives: the same columns, rows, values and value types.
    void confereConjuntoDoRelatorio() {
        // The dataset must be open, so this check only applies after a build that reached
        // printing.
        const data::Dataset& ds = m.DM->RelEntr;
        ASSERT_TRUE(ds.active());
        data::fb::TransactionOptions opcoes;
        opcoes.readOnly = true;
        data::SqlConnection::Transaction tra(m.DM->sqlcon1, opcoes);
        // Re-runs the dataset's own SQL with kCnpj as its parameter. Both sides come from the same
        // query, so any difference lies in how the dataset kept the values.
        data::fb::Statement st(tra, ds.commandText());
        auto c = st.open({kCnpj});
        EXPECT_EQ(ds.fieldNames(), c->columnNames());
        int linha = 0;
        for (; c->next(); ++linha) {
            // Stops before indexing past the dataset's rows if the fresh read has more; the count
            // check after the loop catches the opposite case.
            ASSERT_LT(linha, ds.recordCount());
            for (int i = 0; i < c->columnCount(); ++i) {
                const QVariant lido = c->value(i);
                const QVariant guardado = ds.value(linha, i);
                const std::string onde =
                    "line " + std::to_string(linha) + ", " + c->columnNames().at(i).toStdString();
                EXPECT_EQ(guardado, lido) << onde;
                // Type and nullness are checked on their own, so a value kept as another type, or
                // a null kept as an empty value, is caught even where the values compare equal.
                EXPECT_EQ(guardado.metaType(), lido.metaType()) << onde;
                EXPECT_EQ(guardado.isNull(), lido.isNull()) << onde;
            }
        }
        EXPECT_EQ(linha, ds.recordCount());
    }

    /// One column of this company's lines, in the order of NUMERO.
    std::vector<std::string> coluna(const char* nome) {
        // The name is pasted into the SQL, so callers pass expressions such as NPEDIDO || ' ' ||
        // LOTE to read several columns as one string. Only kCnpj's lines are read.
        return consulta(QStringLiteral("select ") + QString::fromLatin1(nome) +
                            QStringLiteral(" from RELENTR where LOJA = ? order by NUMERO"),
                        {kCnpj});
    }
};

using Linhas = std::vector<std::string>;

} // namespace

// Six orders are seeded: two in the period with a doctor, one in April, one with an empty doctor,
// one with a null doctor and one of type Próprio. Only the first two reach the list, so the gauge
// counts two and the other four's items never appear.
TEST(Entregas, PhytotherapyWritesOneLinePerItemInDateOrderAndPrintsIt) {
    Ped cedo;
    cedo.npedido = 3;
    cedo.nome = QStringLiteral("UBS Norte");
    cedo.data = QStringLiteral("2024-03-02");
    cedo.paciente = QStringLiteral("João Neto");
    cedo.medico = QStringLiteral("Dr. Bento");
    cedo.crm = QStringLiteral("999");
    cedo.uf = QStringLiteral("SP");
    Ped tarde; // number 1, later in the month
    // A pharmacy delivery is still listed under type 1, which takes every place of delivery.
    tarde.entrega = QStringLiteral("FA");
    Ped foraDoPeriodo;
    foraDoPeriodo.npedido = 4;
    foraDoPeriodo.data = QStringLiteral("2024-04-01");
    Ped semMedico;
    semMedico.npedido = 5;
    semMedico.medico = QStringLiteral("");
    Ped medicoNulo;
    medicoNulo.npedido = 6;
    medicoNulo.medico = QString();
    Ped proprio;
    proprio.npedido = 8;
    proprio.tipo = QStringLiteral("Próprio");

    Entregas t(livro(kCnpj, QStringLiteral("A7"), QStringLiteral("100")) + cedo.sql() +
               tarde.sql() + foraDoPeriodo.sql() + semMedico.sql() + medicoNulo.sql() +
               proprio.sql() +
               // Stored out of key order: the list keeps the order they were stored in.
               item(1, QStringLiteral("P2"), QStringLiteral("Guaco xarope"), QStringLiteral("2.5"),
                    QStringLiteral("fr"), QStringLiteral("L-77")) +
               item(1, QStringLiteral("P1"), QStringLiteral("Passiflora cápsulas"),
                    QStringLiteral("30"), QStringLiteral("cp"), QStringLiteral("L-12")) +
               item(3, QStringLiteral("P1"), QStringLiteral("Espinheira santa"),
                    QStringLiteral("3.5"), QStringLiteral("fr"), QString()) +
               [] {
                   QString s;
                   for (int n : {4, 5, 6, 8})
                       s += item(n, QStringLiteral("P1"), QStringLiteral("Nunca listado"),
                                 QStringLiteral("1"), QStringLiteral("fr"), QStringLiteral("X"));
                   return s;
               }());
    t.monta(1);

    // Halves go to the even whole number: 3.5 prints as 4 and 2.5 as 2. A null lot leaves "Lote: "
    // empty. The order number 01.0003 joins workstation 01 with the number padded to four digits.
    EXPECT_EQ(
        t.relEntr(),
        (Linhas{"11222333000144 | A7 | 101 | 02/03/24 | João Neto | Relação de Entregas | "
                "3333-0000 | Espinheira santa    Qde: 4 fr    Lote:  | Dr. Bento (CRM: "
                "999/SP) | 999 / SP | 01.0003 | S |   | (Locais de entrega: Todos)",
                "11222333000144 | A7 | 102 | 05/03/24 | Maria Souza | Relação de Entregas | "
                "3333-0000 | Guaco xarope    Qde: 2 fr    Lote: L-77 | Dra. Ana Lima (CRM: "
                "1234/MG) | 1234 / MG | 01.0001 | S |   | (Locais de entrega: Todos)",
                "11222333000144 | A7 | 103 | 05/03/24 | Maria Souza | Relação de Entregas | "
                "3333-0000 | Passiflora cápsulas    Qde: 30 cp    Lote: L-12 | Dra. Ana Lima "
                "(CRM: 1234/MG) | 1234 / MG | 01.0001 | S |   | (Locais de entrega: Todos)"}));

    EXPECT_EQ(t.progresso.legenda, QStringLiteral("Preparando relatório"));
    // The gauge's maximum and positions follow the two listed orders, not the six seeded.
    EXPECT_EQ(t.progresso.maximo, 2);
    EXPECT_EQ(t.progresso.posicoes, (QList<int>{1, 2}));
    EXPECT_EQ(t.progresso.fins, 1);
    // The printer is closed, pointed at the report file, given the period and run, in that order.
    EXPECT_EQ(
        t.relatorios.chamadas,
        (QStringList{QStringLiteral("close rvpj1"),
                     QStringLiteral("file rvpj1 \\\\127.0.0.1\\Torvenix\\rpt\\rptRadezAvu.rav"),
                     // The period asked for, not that of the orders found.
                     QStringLiteral("period 2024-03-01 2024-03-31"),
                     QStringLiteral("run rvpj1 rpt_EntregasPorUS")}));
    EXPECT_EQ(t.relatorios.linhasNaImpressao.size(), 3) << "the report reads the reopened lines";
    EXPECT_TRUE(t.dialogs.messages.isEmpty()) << t.dialogs.messages.join(u'\n').toStdString();
    // The orders dataset is closed once the build ends.
    EXPECT_FALSE(t.m.DM->cdsPedidos.active());
    t.confereConjuntoDoRelatorio();
}

// Choosing one unit by name keeps only that unit's orders and puts its name in ENDERECO after
// "Para: ". The apostrophe in the name shows the filter copes with a quote inside the value.
TEST(Entregas, OneUnitListsOnlyItsOrdersUnderItsName) {
    Ped posto;
    posto.nome = QStringLiteral("Posto D'Ajuda");
    Ped outra;
    outra.npedido = 2;
    Entregas t(posto.sql() + outra.sql() +
               item(1, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"),
                    QStringLiteral("fr"), QStringLiteral("L")) +
               item(2, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"),
                    QStringLiteral("fr"), QStringLiteral("L")));
    t.pedido.UnidadeSaudeEscolhida = QStringLiteral("Posto D'Ajuda");
    // Type 29 keeps unit deliveries only; the other order is dropped by the unit choice, not by
    // its place of delivery.
    t.monta(29);
    EXPECT_EQ(t.coluna("NPEDIDO || ' ' || ENDERECO"), (Linhas{"01.0001 Para: Posto D'Ajuda"}));
    EXPECT_TRUE(t.dialogs.messages.isEmpty()) << t.dialogs.messages.join(u'\n').toStdString();
}

TEST(Entregas, PlaceOfDeliveryFiltersAndNamesTheList) {
    Ped naUnidade;
    Ped naFarmacia;
    naFarmacia.npedido = 2;
    naFarmacia.entrega = QStringLiteral("FA");
    // Each order gets both an item and a homeopathic formula, so each of the six types below has
    // something to list for either order.
    QString semente = naUnidade.sql() + naFarmacia.sql();
    for (int n : {1, 2})
        semente += item(n, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"),
                        QStringLiteral("fr"), QStringLiteral("L")) +
                   formula(n, 1, QStringLiteral("HOM")) +
                   componenteDaFormula(n, 1, QStringLiteral("HOM"), QStringLiteral("Arnica"),
                                       QStringLiteral("6"), QStringLiteral("CH"));
    Entregas t(semente);

    struct Caso {
        int tipo;
        Linhas esperado;
    };
    // LOTE carries the place-of-delivery label in these lines. Types 1 and 2 take every place, 29
    // and 31 only unit deliveries, and 30 and 32 only pharmacy deliveries. One fixture serves
    // every case, so each build replaces the previous build's lines.
    const Caso casos[] = {
        {1, {"01.0001 (Locais de entrega: Todos)", "01.0002 (Locais de entrega: Todos)"}},
        {29, {"01.0001 (Entregar nas Unid. de Saude)"}},
        {30, {"01.0002 (Entregar na Farmacia)"}},
        {2, {"01.0001 (Locais de entrega: Todos)", "01.0002 (Locais de entrega: Todos)"}},
        {31, {"01.0001 (Entregar nas Unid. de Saude)"}},
        {32, {"01.0002 (Entregar na Farmacia)"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        t.monta(c.tipo);
        EXPECT_EQ(t.coluna("NPEDIDO || ' ' || LOTE"), c.esperado);
    }
    EXPECT_TRUE(t.dialogs.messages.isEmpty()) << t.dialogs.messages.join(u'\n').toStdString();
}

// "Sim" and "sim" both drop orders with an incomplete address: here a one-letter second line and a
// null first line. "Nao" and an empty value keep all three orders.
TEST(Entregas, AddressFilterFollowsSoEnderCompleto) {
    Ped completo;
    Ped ender2Curto;
    ender2Curto.npedido = 2;
    ender2Curto.ender2 = QStringLiteral("X");
    Ped ender1Nulo;
    ender1Nulo.npedido = 3;
    ender1Nulo.ender1 = QString();
    QString semente = completo.sql() + ender2Curto.sql() + ender1Nulo.sql();
    for (int n : {1, 2, 3})
        semente += item(n, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"),
                        QStringLiteral("fr"), QStringLiteral("L"));
    Entregas t(semente);

    const std::pair<const char*, Linhas> casos[] = {
        {"Sim", {"01.0001"}},
        {"sim", {"01.0001"}},
        {"Nao", {"01.0001", "01.0002", "01.0003"}},
        {"", {"01.0001", "01.0002", "01.0003"}},
    };
    for (const auto& [valor, esperado] : casos) {
        SCOPED_TRACE(valor);
        t.ctx.cfg.SoEnderCompleto = QString::fromUtf8(valor);
        t.monta(1);
        EXPECT_EQ(t.coluna("NPEDIDO"), esperado);
        // Orders dropped for their address still advance the gauge, so there are three positions
        // in every case. The positions are cleared because the recorder adds up across builds.
        EXPECT_EQ(t.progresso.posicoes.size(), 3) << "every order advances the gauge";
        t.progresso.posicoes.clear();
    }
}

// Order 1 has two homeopathic formulas and an allopathic one. Order 2 has only an allopathic
// formula and gets no line. Order 3 has a homeopathic formula with no components and a one-letter
// patient, who is left out of NOMECLIENTE. Numbering starts at 2 because no general-data row
// exists.
TEST(Entregas, HomeopathyDescribesEachHomFormulaInStoredOrder) {
    Ped comFormulas;
    Ped soAlopatica;
    soAlopatica.npedido = 2;
    Ped pacienteCurto;
    pacienteCurto.npedido = 3;
    pacienteCurto.paciente = QStringLiteral("J");
    Entregas t(comFormulas.sql() + soAlopatica.sql() + pacienteCurto.sql() +
               formula(1, 1, QStringLiteral("HOM"), 2) +
               componenteDaFormula(1, 1, QStringLiteral("VEI"), QStringLiteral("Agua"),
                                   QStringLiteral("10"), QStringLiteral("ml")) +
               componenteDaFormula(1, 1, QStringLiteral("HOM"), QStringLiteral("Nux vomica"),
                                   QStringLiteral("30"), QStringLiteral("CH")) +
               componenteDaFormula(1, 1, QStringLiteral("HOM"), QStringLiteral("Arnica montana"),
                                   QStringLiteral("6"), QStringLiteral("CH")) +
               componenteDaFormula(1, 1, QStringLiteral("VEI"), QStringLiteral("Alcool 70%"),
                                   QStringLiteral("0"), QStringLiteral("QSP")) +
               formula(1, 2, QStringLiteral("ALO")) +
               componenteDaFormula(1, 2, QStringLiteral("MP"), QStringLiteral("Guaco"),
                                   QStringLiteral("5"), QStringLiteral("g")) +
               formula(1, 3, QStringLiteral("HOM"), 1, QStringLiteral("Calmante")) +
               componenteDaFormula(1, 3, QStringLiteral("HOM"), QStringLiteral("Passiflora"),
                                   QStringLiteral("6"), QStringLiteral("CH")) +
               componenteDaFormula(1, 3, QStringLiteral("FLO"), QStringLiteral("Rescue"),
                                   QStringLiteral("4"), QStringLiteral("gt")) +
               formula(2, 1, QStringLiteral("ALO")) +
               componenteDaFormula(2, 1, QStringLiteral("MP"), QStringLiteral("Guaco"),
                                   QStringLiteral("5"), QStringLiteral("g")) +
               formula(3, 1, QStringLiteral("HOM")));
    // The switches of TORVENIX.INI reach the description (IncluiExcVei is "SIM" there).
    t.ctx.cfg.NomePreDef = QStringLiteral("Sim");
    // Each line's quantity is its formula's count: 2 for formula 1 and 1 for the others.
    t.monta(2);
    EXPECT_EQ(t.coluna("NUMERO || ' ' || NPEDIDO || ' ' || NOMECLIENTE || ' | ' || PRESCRICOES"),
              (Linhas{"2 01.0001 UBS Centro.  Paciente: Maria Souza | , Agua, Nux vomica 30CH, "
                      "Arnica montana 6CH, Alcool 70% QSP 30ml, Gotas 30 ml   Qde: 2 un",
                      "3 01.0001 UBS Centro.  Paciente: Maria Souza | Calmante, Rescue 4gt, Gotas "
                      "30 ml   Qde: 1 un",
                      "4 01.0003 UBS Centro | , Gotas 30 ml   Qde: 1 un"}));
    // Every order advances the gauge, including order 2, which yields no line.
    EXPECT_EQ(t.progresso.posicoes, (QList<int>{1, 2, 3}));
    t.confereConjuntoDoRelatorio();
}

// NPEDIDO joins the workstation and the order number, padded to four digits but never cut, as
// 01.12345 shows. NOMECLIENTE falls back to the unit when the patient is null or one letter long.
// MEDICO prints the council state as stored, even when it is empty or a single letter.
TEST(Entregas, OrderNumberPatientAndCouncilColumns) {
    Ped curto;
    curto.npedido = 42;
    curto.paciente = QStringLiteral("J");
    curto.uf = QStringLiteral("");
    Ped longo;
    longo.npedido = 12345;
    longo.paciente = QString();
    longo.uf = QStringLiteral("M");
    Ped duasLetras;
    duasLetras.npedido = 7;
    duasLetras.estacao = QStringLiteral("AB");
    duasLetras.paciente = QStringLiteral("Jo");
    duasLetras.crm = QStringLiteral("12345678");
    QString semente = curto.sql() + longo.sql() + duasLetras.sql();
    for (int n : {42, 12345})
        semente += item(n, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"),
                        QStringLiteral("fr"), QStringLiteral("L"));
    // Order 7 belongs to workstation AB, so its item is seeded for that station too.
    semente += item(7, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"),
                    QStringLiteral("fr"), QStringLiteral("L"), QStringLiteral("AB"));
    Entregas t(semente);
    t.monta(1);
    EXPECT_EQ(t.coluna("NPEDIDO || ' | ' || NOMECLIENTE || ' | ' || CRM || ' | ' || MEDICO"),
              (Linhas{"01.0042 | UBS Centro | 1234 | Dra. Ana Lima (CRM: 1234/)",
                      "01.12345 | UBS Centro | 1234 | Dra. Ana Lima (CRM: 1234/M)",
                      "AB.0007 | Jo | 12345678 / | Dra. Ana Lima (CRM: 12345678/MG)"}));
    t.confereConjuntoDoRelatorio();
}

// The book code and first number come only from a general-data row of kCnpj. With no row, with
// only another company's row, or with an empty code and zero, the code is 1 and the lines are
// numbered from 2.
TEST(Entregas, BookCodeAndFirstNumberComeFromThisCompanysGeneralData) {
    struct Caso {
        const char* nome;
        QString semente;
        Linhas esperado;
    };
    const Caso casos[] = {
        {"own row",
         livro(kCnpj, QStringLiteral("A7"), QStringLiteral("100")),
         {"A7 101", "A7 102"}},
        {"no row", QString(), {"1 2", "1 3"}},
        {"only another company's row",
         livro(kOutraLoja, QStringLiteral("B9"), QStringLiteral("50")),
         {"1 2", "1 3"}},
        {"empty code and zero", livro(kCnpj, QString(), QStringLiteral("0")), {"1 2", "1 3"}},
    };
    Ped p;
    const QString pedidos = p.sql() +
                            item(1, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("1"),
                                 QStringLiteral("fr"), QStringLiteral("L")) +
                            item(1, QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("1"),
                                 QStringLiteral("fr"), QStringLiteral("L"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh fixture for each case, since each case seeds a different general-data row.
        Entregas t(c.semente + pedidos);
        t.monta(1);
        EXPECT_EQ(t.coluna("CODLIVRO || ' ' || NUMERO"), c.esperado);
    }
}

// The one order has an empty doctor, so it is excluded and the period has nothing to list. The
// build must then leave every RELENTR line, including the old list, as it was.
TEST(Entregas, EmptyPeriodWarnsAndKeepsTheListAsItWas) {
    Ped semMedico;
    semMedico.medico = QStringLiteral("");
    Entregas t(semMedico.sql() + linhaAntiga(kCnpj, 5) + linhaAntiga(kOutraLoja, 1));
    const Linhas antes = t.relEntr();
    t.monta(1);
    ASSERT_EQ(t.dialogs.warnings.size(), 1);
    EXPECT_EQ(t.dialogs.warnings[0].first,
              QStringLiteral("RadezAvu: Não há pedidos neste período!!!"));
    EXPECT_EQ(
        t.dialogs.warnings[0].second,
        QStringLiteral("(2) Não há pedidos neste período para a Unidade de Saúde especificada"));
    EXPECT_EQ(t.relEntr(), antes);
    EXPECT_TRUE(t.relatorios.chamadas.isEmpty());
    EXPECT_EQ(t.progresso.maximo, -1) << "no wait panel without orders";
}

TEST(Entregas, OnlyThisCompanysLinesAreReplaced) {
    Ped p;
    Entregas t(p.sql() +
               item(1, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"),
                    QStringLiteral("fr"), QStringLiteral("L")) +
               linhaAntiga(kCnpj, 7) + linhaAntiga(kCnpj, 8) + linhaAntiga(kOutraLoja, 1));
    t.monta(1);
    EXPECT_EQ(t.consulta(QStringLiteral("select LOJA, NUMERO, NOMECLIENTE from RELENTR order by "
                                        "LOJA, NUMERO")),
              (Linhas{"11222333000144 | 2 | Maria Souza", "99888777000166 | 1 | lista anterior"}));
    EXPECT_EQ(t.relatorios.linhasNaImpressao.size(), 1);
}

// The build fails after its first line is written. Both companies' old lines must come back
// intact, and the single message must name the constraint and say the old list was kept. Nothing
// is printed, and the gauge is still closed once.
TEST(Entregas, FailureHalfWayKeepsTheListAsItWasAndSaysSo) {
    // The database refuses the second line of the build.
    const QString recusa = QStringLiteral(
        "alter table RELENTR add constraint CK_RECUSA check (NPEDIDO <> '01.0002');\n");
    QString pedidos;
    for (int n : {1, 2, 3}) {
        Ped p;
        p.npedido = n;
        pedidos += p.sql() +
                   item(n, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"),
                        QStringLiteral("fr"), QStringLiteral("L")) +
                   formula(n, 1, QStringLiteral("HOM"));
    }
    // Each type expects its own numbered message prefix.
    const std::pair<int, const char*> casos[] = {
        {1, "(1) Erro tentando salvar registro na tabela RelEntr."},
        {2, "(2) Erro tentando salvar registro na tabela RelEntr."},
    };
    for (const auto& [tipo, mensagem] : casos) {
        SCOPED_TRACE(tipo);
        // A fresh database for each case, since the constraint and the old lines are part of the
        // seed.
        Entregas t(recusa + pedidos + linhaAntiga(kCnpj, 1) + linhaAntiga(kOutraLoja, 1));
        const Linhas antes = t.relEntr();
        t.monta(tipo);
        EXPECT_EQ(t.relEntr(), antes);
        ASSERT_EQ(t.dialogs.messages.size(), 1);
        const QString texto = t.dialogs.messages[0];
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(mensagem))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("anterior foi mantida"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("CK_RECUSA"))) << texto.toStdString();
        EXPECT_TRUE(t.relatorios.chamadas.isEmpty()) << "a half list is never printed";
        EXPECT_EQ(t.progresso.fins, 1);
        EXPECT_EQ(t.errors.size(), 1);
    }
}

// Another connection holds a transaction that reserves RELENTR for writing, as a second
// workstation's build would. With a one-second lock wait, the build gives up, tells the user and
// leaves the list unchanged. The reservation ends when the block closes, after monta returns.
TEST(Entregas, AnotherWorkstationBuildingMakesThisOneWaitThenGiveUp) {
    Ped p;
    Entregas t(p.sql() +
               item(1, QStringLiteral("P1"), QStringLiteral("Guaco"), QStringLiteral("1"),
                    QStringLiteral("fr"), QStringLiteral("L")) +
               linhaAntiga(kCnpj, 1));
    const Linhas antes = t.relEntr();
    t.ctx.settings.lockTimeoutSeconds = 1;
    {
        // resolve() reaches the same database the program builds in, so the reservation competes
        // with the build.
        data::fb::Attachment outra(t.m.DM->sqlcon1.resolve());
        data::fb::TransactionOptions reserva;
        reserva.reserveForWrite = {QStringLiteral("RELENTR")};
        data::fb::Transaction montando(outra, reserva);
        t.monta(1);
    }
    ASSERT_EQ(t.dialogs.messages.size(), 1);
    EXPECT_TRUE(t.dialogs.messages[0].startsWith(
        QStringLiteral("A lista de entregas está sendo montada em outra estação.")))
        << t.dialogs.messages[0].toStdString();
    EXPECT_TRUE(t.relatorios.chamadas.isEmpty());
    EXPECT_EQ(t.relEntr(), antes);
}
