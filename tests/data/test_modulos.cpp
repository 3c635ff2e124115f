/*
 * Tests start-up and the data modules against a throw-away database folder. Some tests step
 * through start-up by hand (constructing TDM and TDM2, DataModuleCreate, configuraConexoes,
 * apontaBancoEstacao) and check each connection's DataBase parameter and attached file after every
 * step. The rest use Started, which runs the whole start-up order before the test body. Rows are
 * seeded and read back through isql via the folder fixture, and errors, log lines and dialog
 * messages are read from the lists the context records. Datasets are closed before isql reads a
 * file because the embedded engine holds the file while attached.
 */
#include "program/startup.h"
#include "data/conexoes.h"
#include "data/listascampos.h"
#include "testcontext.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

using testing_support::TestContext;

namespace {

// Sends one query through isql with headings turned off and returns the trimmed output, so it only
// gives a usable value when the query yields a single value, as every caller's does.
QString scalar(const QString& db, const QString& sql) {
    // isql prints a header, a rule and the value; keep the value.
    const QString out =
        fixtures::TorvenixFolder::isql(db, QStringLiteral("set heading off;\n") + sql);
    return out.trimmed();
}

// Two orders on station '01': order 1 has one item and no formula, and order 2 has no item but one
// formula with two components. FollowingTheCurrentOrderAndFormula checks exactly these counts as
// it moves from row to row.
const QString kSeedOrders = QStringLiteral(
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, TIPOPEDIDO) values ('01', 1, 'UBS "
    "Centro', '2024-03-01', 'Pedido');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, TIPOPEDIDO) values ('01', 2, 'UBS "
    "Norte', '2024-03-02', 'Pedido');\n"
    "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE) values ('01', 1, 'P1', 'Guaco "
    "xarope', 2);\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 2, 1, 'HOM');\n"
    "insert into COMPEDID (ESTACAO, NPEDIDO, NFORMULA, COMPONENTE, GRUPO) values ('01', 2, 1, "
    "'Arnica montana', 'HOM');\n"
    "insert into COMPEDID (ESTACAO, NPEDIDO, NFORMULA, COMPONENTE, GRUPO) values ('01', 2, 1, "
    "'Alcool 70%', 'VEI');\n");

// A context with start-up already run in program order: create the modules, point the connections,
// then assign the field lists. criaModulos is checked with EXPECT, so a failure is reported but
// the test body still runs.
struct Started : TestContext {
    program::Modulos m;
    Started() {
        EXPECT_TRUE(program::criaModulos(ctx, m));
        program::configuraConexoes(ctx, m);
        atribuiListasCampos();
    }
};

} // namespace

// Follows the DataBase parameter of both connections through each start-up step, comparing exact
// strings, so the casing of every path is part of what is checked.
TEST(Inicio, EachConnectionIsOnTheRightDatabaseAfterEachStep) {
    TestContext t;
    program::Modulos m;
    m.DM = std::make_unique<data::TDM>(t.ctx);
    ASSERT_TRUE(m.DM->DataModuleCreate());
    EXPECT_EQ(m.DM->sqlcon1.param(QStringLiteral("DataBase")),
              QStringLiteral("127.0.0.1:C:\\torvenix\\dados\\torvenix.bd"));
    // The DM path above is built from this address, which DataModuleCreate reads from the ini.
    EXPECT_EQ(t.ctx.cfg.IpServidorCentral, QStringLiteral("127.0.0.1"));

    // Loading DM2 opens Periodo over the designed path, which holds no
    // period table: expected, not logged, start-up goes on.
    m.DM2 = std::make_unique<data::TDM2>(t.ctx);
    EXPECT_EQ(m.DM2->SQLConnection1.param(QStringLiteral("DataBase")),
              QStringLiteral("\\\\127.0.0.1\\TORVENIX\\Dados\\torvenix.bd"));
    EXPECT_FALSE(m.DM2->Periodo.active());
    EXPECT_TRUE(t.log.isEmpty()) << t.log.join(u'\n').toStdString();
    EXPECT_TRUE(t.errors.isEmpty());

    // DataModuleCreate repoints DM2 at the interfac folder and reopens Periodo there, attaching to
    // the fixture's interface database.
    m.DM2->DataModuleCreate();
    EXPECT_EQ(m.DM2->SQLConnection1.param(QStringLiteral("DataBase")),
              QStringLiteral("127.0.0.1:C:\\torvenix\\interfac\\torvenix.bd"));
    EXPECT_TRUE(m.DM2->Periodo.active());
    EXPECT_EQ(m.DM2->SQLConnection1.attachedDatabase(), t.folder.interfacDatabase());

    // configuraConexoes rewrites both paths again with different casing, and DM's user name is set
    // with them.
    program::configuraConexoes(t.ctx, m);
    EXPECT_EQ(m.DM->sqlcon1.param(QStringLiteral("DataBase")),
              QStringLiteral("127.0.0.1:C:\\torvenix\\Dados\\TORVENIX.BD"));
    EXPECT_EQ(m.DM2->SQLConnection1.param(QStringLiteral("DataBase")),
              QStringLiteral("127.0.0.1:C:\\torvenix\\Interfac\\TORVENIX.BD"));
    EXPECT_EQ(m.DM->sqlcon1.param(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
    // Changing the path closed the connection and its datasets.
    EXPECT_FALSE(m.DM2->SQLConnection1.connected());
    EXPECT_FALSE(m.DM2->Periodo.active());

    // Reopening Periodo reattaches to the same file; the path with different casing still resolves
    // to the interface database.
    m.DM2->Periodo.open();
    EXPECT_EQ(m.DM2->SQLConnection1.attachedDatabase(), t.folder.interfacDatabase());
    m.DM2->Periodo.close();
    // Here manteConexoes is left as TestContext sets it, so closing the only open dataset must
    // also drop the attachment.
    EXPECT_FALSE(m.DM2->SQLConnection1.connected()) << "the connection outlived its last dataset";

    t.ctx.sessao.EstacaoAtual = QStringLiteral("01");
    // The path is built from EstacaoAtual, so station '01' leads to the interfac01 folder and that
    // station's database.
    data::apontaBancoEstacao(*m.DM2);
    EXPECT_EQ(m.DM2->SQLConnection1.param(QStringLiteral("DataBase")),
              QStringLiteral("127.0.0.1:C:\\torvenix\\interfac01\\torvenix.bd"));
    m.DM2->Periodo.open();
    EXPECT_EQ(m.DM2->SQLConnection1.attachedDatabase(),
              t.folder.stationDatabase(QStringLiteral("01")));
}

// With manteConexoes set, a connection stays attached after its datasets close, and only a
// different path makes it reconnect.
TEST(Inicio, KeptConnectionsStayAttachedAndFollowANewPath) {
    TestContext t;
    t.ctx.manteConexoes = true;
    program::Modulos m;
    ASSERT_TRUE(program::criaModulos(t.ctx, m));
    program::configuraConexoes(t.ctx, m);
    data::SqlConnection& c = m.DM2->SQLConnection1;

    m.DM2->Periodo.open();
    m.DM2->Periodo.close();
    // Periodo was the only open dataset, yet the attachment must survive its close.
    EXPECT_EQ(c.attachedDatabase(), t.folder.interfacDatabase()) << "detached after its last use";

    // A new path without a close: the idle attachment is dropped, not reused.
    c.setParam(QStringLiteral("DataBase"),
               QStringLiteral("127.0.0.1:C:\\torvenix\\interfac01\\torvenix.bd"));
    EXPECT_FALSE(c.connected());
    m.DM2->Periodo.open();
    EXPECT_EQ(c.attachedDatabase(), t.folder.stationDatabase(QStringLiteral("01")));
    // The same value again keeps it.
    m.DM2->Periodo.close();
    // Writing back the value it already holds must not reset the connection.
    c.setParam(QStringLiteral("DataBase"),
               QStringLiteral("127.0.0.1:C:\\torvenix\\interfac01\\torvenix.bd"));
    EXPECT_TRUE(c.connected());

    // One attachment per database for the run: the shared database's, first
    // made for DM2's designed Periodo, serves DM as well.
    m.DM->Usuarios.open();
    m.DM->Usuarios.close();
    // Collects the file of every attachment in the context's shared registry, so a duplicate
    // attachment for one database would show up as a count of 2.
    QStringList bancos;
    for (const auto& [chave, anexo] : t.ctx.anexos.porBanco)
        bancos << anexo->database();
    EXPECT_EQ(bancos.count(t.folder.sharedDatabase()), 1) << bancos.join(u' ').toStdString();
    EXPECT_EQ(bancos.count(t.folder.stationDatabase(QStringLiteral("01"))), 1);
}

// Deleting the shared database makes the Periodo load in TDM2's constructor fail with SQLCODE
// -902. That failure must be logged once with its code and never reach the error list.
TEST(Inicio, AnyOtherFailureOfTheLoadingPeriodIsLoggedWithItsSqlcode) {
    TestContext t;
    ASSERT_TRUE(QFile::remove(t.folder.sharedDatabase()));
    const data::TDM2 dm2(t.ctx);
    ASSERT_EQ(t.log.size(), 1);
    EXPECT_TRUE(t.log.first().startsWith(QStringLiteral("SQLCODE -902: ")))
        << t.log.first().toStdString();
    EXPECT_TRUE(t.errors.isEmpty());
}

// Seeds old dates on the existing rows plus one extra row; start-up must reset every row to today,
// not only the current one.
TEST(Inicio, PeriodIsResetToTodayOnEveryRow) {
    TestContext t;
    fixtures::TorvenixFolder::runSql(
        t.folder.interfacDatabase(),
        QStringLiteral(
            "update PERIODO set DATAINICIAL = '2001-01-01', DATAFINAL = '2001-12-31';\n"
            "insert into PERIODO (DATAINICIAL, DATAFINAL) values ('2002-02-02', '2002-02-03');\n"));
    program::Modulos m;
    ASSERT_TRUE(program::criaModulos(t.ctx, m));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_TRUE(m.DM2->Periodo.active());
    EXPECT_EQ(
        m.DM2->Periodo.fieldByName(QStringLiteral("DATAINICIAL")).toDate().toString(Qt::ISODate),
        today);
    // Must run before isql, which cannot read the file while Periodo keeps it attached.
    m.DM2->Periodo.close(); // the embedded engine holds the file while attached
    const QString out = scalar(t.folder.interfacDatabase(),
                               QStringLiteral("select count(*) from PERIODO where DATAINICIAL = "
                                              "current_date and DATAFINAL = current_date;"));
    // Both rows match today's date, so the inserted row was reset along with the updated one.
    EXPECT_EQ(out, QStringLiteral("2"));
}

// Without the ini, criaModulos shows a single message and returns false before DM2 is created. DM
// itself exists but was never connected.
TEST(Inicio, MissingIniEndsTheProgramWithItsMessage) {
    TestContext t;
    QFile::remove(t.folder.iniPath());
    program::Modulos m;
    EXPECT_FALSE(program::criaModulos(t.ctx, m));
    ASSERT_EQ(t.dialogs.messages.size(), 1);
    EXPECT_EQ(t.dialogs.messages.first(),
              QStringLiteral("Arquivo TORVENIX.INI não encontrado. Execute o programa Quillat.exe "
                             "para criá-lo."));
    EXPECT_EQ(m.DM2, nullptr) << "nothing after the configuration may run";
    EXPECT_FALSE(m.DM->sqlcon1.connected());
}

// The colour line comes first, so the unreadable value stops ini reading before the server address
// is reached.
TEST(Inicio, BadColourIsReportedAndStartUpGoesOn) {
    TestContext t;
    t.folder.writeIni(
        QStringLiteral("COR DE FUNDO DAS TELAS.........................: azul\n"
                       "IP DO SERVIDOR CENTRAL.........................: 10.1.1.1\n"));
    program::Modulos m;
    // The bad colour is recorded through registraErro, but criaModulos still succeeds.
    EXPECT_TRUE(program::criaModulos(t.ctx, m));
    ASSERT_FALSE(t.errors.isEmpty());
    EXPECT_TRUE(t.errors.first().contains(QStringLiteral("azul")))
        << t.errors.first().toStdString();
    // Lines after the bad one were not read, and the rest of DM's handler was skipped.
    EXPECT_TRUE(t.ctx.cfg.IpServidorCentral.isEmpty());
    // DM keeps its designed path, with a lower-case drive letter, because the rest of its create
    // handler did not run.
    EXPECT_EQ(m.DM->sqlcon1.param(QStringLiteral("DataBase")),
              QStringLiteral("127.0.0.1:c:\\torvenix\\Dados\\torvenix.bd"));
    ASSERT_NE(m.DM2, nullptr);
    program::configuraConexoes(t.ctx, m);
    // Opening a dataset proves the connections still reach the databases through the program
    // folder.
    m.DM->Estacoes.open(); // the program's folder still leads to the databases
    m.DM->Estacoes.close();
}

// Opening the order master with ListaCamposPedidos drives the detail datasets. Items, formulas and
// deliveries follow each order, and components open only when the order has a formula.
TEST(Modulos, FollowingTheCurrentOrderAndFormula) {
    Started s;
    fixtures::TorvenixFolder::runSql(s.folder.sharedDatabase(), kSeedOrders);
    auto& dm = *s.m.DM;
    dm.cdsPedidos.setCommandText(QStringLiteral("Select ") + ListaCamposPedidos +
                                 QStringLiteral(" from PEDIDOS order by NPEDIDO"));
    dm.cdsPedidos.open();

    // Order 1: one item, no formula.
    EXPECT_EQ(dm.cdsItens.recordCount(), 1);
    EXPECT_EQ(dm.cdsItens.fieldByName(QStringLiteral("DESCRICAO")).toString(),
              QStringLiteral("Guaco xarope"));
    EXPECT_TRUE(dm.cdsPediform.active());
    EXPECT_TRUE(dm.cdsPediform.isEmpty());
    EXPECT_FALSE(dm.cdsCompedid.active());
    EXPECT_TRUE(dm.cdsEntregar.active());

    // Moving to order 2 refreshes every detail: no items, one formula and its two components.
    dm.cdsPedidos.next();
    EXPECT_TRUE(dm.cdsItens.isEmpty());
    EXPECT_EQ(dm.cdsPediform.recordCount(), 1);
    ASSERT_TRUE(dm.cdsCompedid.active());
    EXPECT_EQ(dm.cdsCompedid.recordCount(), 2);

    // Closing the master must close each detail, including the components opened for order 2.
    dm.cdsPedidos.close();
    EXPECT_FALSE(dm.cdsPediform.active());
    EXPECT_FALSE(dm.cdsItens.active());
    EXPECT_FALSE(dm.cdsEntregar.active());
    EXPECT_FALSE(dm.cdsCompedid.active());
}

// A bad column makes the items query fail. Opening the master must not throw, and the formula step
// that follows must still run.
TEST(Modulos, DetailErrorsAreSwallowedOneStepAtATime) {
    Started s;
    fixtures::TorvenixFolder::runSql(s.folder.sharedDatabase(), kSeedOrders);
    auto& dm = *s.m.DM;
    ListaCamposItens = QStringLiteral("COLUNA_QUE_NAO_EXISTE");
    dm.cdsPedidos.setCommandText(QStringLiteral("Select ") + ListaCamposPedidos +
                                 QStringLiteral(" from PEDIDOS where NPEDIDO = 2"));
    EXPECT_NO_THROW(dm.cdsPedidos.open());
    EXPECT_FALSE(dm.cdsItens.active());
    EXPECT_EQ(dm.cdsPediform.recordCount(), 1) << "the step after the failing one still ran";
    // ListaCamposItens is global, so it is restored before later tests use it.
    atribuiListasCampos();
}

// Appending a delivery line fills LOJA from the session's CnpjEstacao, and the line is saved on
// post.
TEST(Modulos, DeliveryLineGetsTheCompanyOfTheWorkstation) {
    Started s;
    s.ctx.sessao.CnpjEstacao = QStringLiteral("12345678000199");
    auto& rel = s.m.DM->RelEntr;
    rel.open();
    rel.append();
    EXPECT_EQ(rel.fieldByName(QStringLiteral("LOJA")).toString(), QStringLiteral("12345678000199"));
    rel.setFieldValue(QStringLiteral("CODLIVRO"), QStringLiteral("A"));
    rel.setFieldValue(QStringLiteral("NUMERO"), 7);
    rel.setFieldValue(QStringLiteral("NOMECLIENTE"), QStringLiteral("Maria D'Ávila"));
    rel.setFieldValue(QStringLiteral("DATA"), QDate(2024, 5, 6));
    rel.post();
    rel.close();
    // Reads back through isql after closing; the apostrophe and accented name must survive the
    // round trip unchanged.
    EXPECT_EQ(scalar(s.folder.sharedDatabase(),
                     QStringLiteral("select LOJA || '|' || NOMECLIENTE from RELENTR;")),
              QStringLiteral("12345678000199|Maria D'Ávila"));

    rel.open();
    // DATA displays as dd/mm/yy both through asString and through the grid model: 6 May 2024
    // becomes "06/05/24".
    EXPECT_EQ(rel.asString(QStringLiteral("DATA")), QStringLiteral("06/05/24"));
    EXPECT_EQ(
        rel.model()->data(rel.model()->index(0, rel.fieldIndex(QStringLiteral("DATA")))).toString(),
        QStringLiteral("06/05/24"));
}

// Posting a second row with the same CODLIVRO and NUMERO must throw an fb::Error that names
// RelEntr and mentions the key constraint.
TEST(Modulos, ARefusedChangeIsReportedAndNotLost) {
    Started s;
    s.ctx.sessao.CnpjEstacao = QStringLiteral("1");
    auto& rel = s.m.DM->RelEntr;
    rel.open();
    for (int i = 0; i < 2; ++i) {
        rel.append();
        rel.setFieldValue(QStringLiteral("CODLIVRO"), QStringLiteral("A"));
        rel.setFieldValue(QStringLiteral("NUMERO"), 1); // same key twice
        if (i == 0) {
            rel.post();
            continue;
        }
        try {
            rel.post();
            FAIL() << "a duplicate key was reported as saved";
        } catch (const data::fb::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("RelEntr")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive) ||
                        e.message().contains(QStringLiteral("unique"), Qt::CaseInsensitive))
                << e.message().toStdString();
        }
    }
    // The refused row stays as one pending change, and both rows remain in the dataset.
    EXPECT_EQ(rel.pendingChanges(), 1);
    EXPECT_EQ(rel.recordCount(), 2);
}

// Posting to Estacoes only changes the dataset in memory; after closing, the database still holds
// NULL in EMUSO.
TEST(Modulos, RowsPostedToDatasetsWithoutSavingStayInMemory) {
    Started s;
    fixtures::TorvenixFolder::runSql(
        s.folder.sharedDatabase(),
        QStringLiteral(
            "insert into ESTACOES (ESTACAO, USUARIO, CNPJ) values ('01', 'ANA', '1');\n"));
    auto& est = s.m.DM->Estacoes;
    est.open();
    est.edit();
    est.setFieldValue(QStringLiteral("EMUSO"), QStringLiteral("S"));
    est.post();
    EXPECT_EQ(est.fieldByName(QStringLiteral("EMUSO")).toString(), QStringLiteral("S"));
    est.close();
    EXPECT_EQ(scalar(s.folder.sharedDatabase(),
                     QStringLiteral("select coalesce(EMUSO, '<null>') from ESTACOES;")),
              QStringLiteral("<null>"));
}

// A ProdAno row posted without CODIGO throws, shows one dialog naming the field, and stays in
// Insert state so the user can finish it.
TEST(Modulos, WorkstationProdAnoPostErrorIsShownAndThePostFails) {
    Started s;
    auto& prod = s.m.DM2->ProdAno;
    prod.setCommandText(
        QStringLiteral("select CODIGO, ANO, ESPECIALIDADE, TOTALANO, MEDIAMENSAL from PRODANO"));
    prod.open();
    prod.append();
    prod.setFieldValue(QStringLiteral("ANO"), QStringLiteral("2024"));
    EXPECT_THROW(prod.post(), data::fb::Error);
    ASSERT_EQ(s.dialogs.messages.size(), 1);
    EXPECT_TRUE(s.dialogs.messages.first().contains(QStringLiteral("CODIGO")));
    EXPECT_EQ(prod.state(), data::Dataset::State::Insert);
}

// The scroll handler calls mostraQuantidades only while painelRevisaoVisivel returns true. For row
// 1 it passes QDEDOMEDICAMENTO and QDETOTMEDICAMENTOS as "30/15".
TEST(Modulos, QdeMedUSScrollFillsTheReviewEditsOnlyWhenShown) {
    Started s;
    s.ctx.sessao.EstacaoAtual = QStringLiteral("01");
    data::apontaBancoEstacao(*s.m.DM2);
    fixtures::TorvenixFolder::runSql(
        s.folder.stationDatabase(QStringLiteral("01")),
        QStringLiteral("insert into QDEMEDUS (CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, "
                       "QDETOTMEDICAMENTOS, PERCENTUALPORUS) values (1, 'A', 30, 15, 12.345);\n"
                       "insert into QDEMEDUS (CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, "
                       "QDETOTMEDICAMENTOS) values (2, 'B', 42, 21);\n"));
    bool visible = false;
    QStringList shown;
    auto& dm2 = *s.m.DM2;
    dm2.painelRevisaoVisivel = [&] { return visible; };
    dm2.mostraQuantidades = [&](const QString& q, const QString& t) { shown << q + u'/' + t; };
    dm2.QdeMedUS.open();
    dm2.QdeMedUS.next();
    EXPECT_TRUE(shown.isEmpty());
    visible = true;
    dm2.QdeMedUS.first();
    EXPECT_EQ(shown, QStringList{QStringLiteral("30/15")});
    // PERCENTUALPORUS is displayed with two decimals, so 12.345 is shown as 12.35.
    EXPECT_EQ(dm2.QdeMedUS.asString(QStringLiteral("PERCENTUALPORUS")), QStringLiteral("12.35"));

    // Editing through the grid's model posts and saves at once.
    auto* model = dm2.QdeMedUS.model();
    // Row 1, column 2 is the second row's QDEDOMEDICAMENTO, as the isql check after closing
    // confirms.
    ASSERT_TRUE(model->setData(model->index(1, 2), 50));
    dm2.QdeMedUS.close();
    EXPECT_EQ(scalar(s.folder.stationDatabase(QStringLiteral("01")),
                     QStringLiteral("select QDEDOMEDICAMENTO from QDEMEDUS where CODIGO = 2;")),
              QStringLiteral("50"));
}
