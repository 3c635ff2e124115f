/*
 * Exercises the command-line program end to end by running it as a subprocess. Programa supplies a
 * throw-away folder where ANA (password abc) works on workstation 01, with one June 2024 order for
 * a unit whose name holds quotes and a comma. Each test runs the program with Programa::roda and
 * checks the exit code, stdout and stderr, and sometimes files the program writes into that
 * folder. Together the tests cover listing the kinds, login, usage and date errors, missing files,
 * CSV export, the order-type correction with and without --dry-run, and the medication listings.
 */
#include "../app/janela.h"
#include "programa.h"
#include "../reports/programfixture.h"
#include "../reports/reporttesting.h"
#include "fixtures/sementes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testing_support::kRelatorio;
using testing_support::Programa;
using testing_support::Saida;

TEST(LinhaDeComando, ListNamesEveryKind) {
    Programa p;
    const Saida s = p.roda({QStringLiteral("list")});
    EXPECT_EQ(s.codigo, 0);
    EXPECT_TRUE(
        s.out.contains(QStringLiteral("29\tFitoterapia - Entregas nas Unidades de Saúde\n")));
    EXPECT_TRUE(s.out.contains(QStringLiteral("16\tProdução anual\n")));
    // The whole output is exactly 25 newline-terminated lines.
    EXPECT_EQ(s.out.count(u'\n'), 25);
}

TEST(LinhaDeComando, LoginThroughEnvironmentOrStandardInput) {
    Programa p;
    Saida s = p.roda(kRelatorio, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();

    // No password argument means roda removes TORVENIX_PASSWORD, so the password has to come from
    // standard input.
    s = p.roda(kRelatorio, "abc\n");
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();

    s = p.roda(kRelatorio, {}, QStringLiteral("segredo9"));
    EXPECT_EQ(s.codigo, 3);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Senha incorreta. Tente novamente.")));
    // The wrong password must not be echoed back on either stream.
    EXPECT_FALSE(s.err.contains(QStringLiteral("segredo9")) ||
                 s.out.contains(QStringLiteral("segredo9")));
    EXPECT_FALSE(s.err.contains(QStringLiteral("plovnduxe")));

    // The first six arguments stop before "--user ana", which leaves the login with no user name.
    QStringList semUsuario = kRelatorio.mid(0, 6);
    s = p.roda(semUsuario, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 3);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Não foi informado o Nome do Usuário.")));
}

TEST(LinhaDeComando, UsageDatesAndMissingFiles) {
    Programa p;
    // An unknown command is a usage error and gives code 2, as does the unknown kind 999 below.
    EXPECT_EQ(p.roda({QStringLiteral("relatorio")}).codigo, 2);
    EXPECT_EQ(
        p.roda({QStringLiteral("report"), QStringLiteral("999"), QStringLiteral("--from"),
                QStringLiteral("01/01/24"), QStringLiteral("--to"), QStringLiteral("01/01/24")},
               {}, QStringLiteral("abc"))
            .codigo,
        2);
    QStringList dataRuim = kRelatorio;
    // Index 3 is the value of --from; 31 February does not exist, so the run stops with code 1 and
    // names the initial date.
    dataRuim[3] = QStringLiteral("31/02/24");
    Saida s = p.roda(dataRuim, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(
        s.err.contains(QStringLiteral("Data Inicial incorreta. Corrija e tente novamente.")));

    // With the INI file gone, the run gives code 4 instead of a usage or login error.
    QFile::remove(p.pasta.iniPath());
    s = p.roda(kRelatorio, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 4);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Arquivo TORVENIX.INI não encontrado.")));
}

TEST(LinhaDeComando, CsvHoldsTheWorkTableAsTheReportReadsIt) {
    Programa p;
    const QString csv = p.pasta.root() + QStringLiteral("/saida.csv");
    QStringList args = kRelatorio;
    args << QStringLiteral("--csv") << csv;
    const Saida s = p.roda(args, {}, QStringLiteral("abc"));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(linhas.at(0).startsWith(QStringLiteral("CODIGO,UNIDADEDESAUDE,QDEPEDIDOS,")));
    // The unit name 'UBS "Centro", Sul' is written with its quotes doubled and is wrapped in
    // quotes because of its comma; the period columns follow as the command gave them, 01/01/24
    // and 31/12/24.
    EXPECT_TRUE(linhas.at(1).startsWith(
        QStringLiteral("1,\"UBS \"\"Centro\"\", Sul\",1,,01/01/24,31/12/24,1,")))
        << linhas.at(1).toStdString();
}

TEST(LinhaDeComando, AnEmptyPeriodStopsWithTheBuildersWarning) {
    Programa p;
    QStringList args = kRelatorio;
    // Indexes 3 and 5 are the dates; 2020 holds no order (the only one is dated 2024-06-01), so
    // the build stops with code 1.
    args[3] = QStringLiteral("01/01/20");
    args[5] = QStringLiteral("31/12/20");
    const Saida s = p.roda(args, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
}

TEST(LinhaDeComando, MissingDatabaseIsNamed) {
    Programa p;
    QFile::remove(p.pasta.sharedDatabase());
    const Saida s = p.roda(kRelatorio, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 4);
    EXPECT_TRUE(s.err.contains(QStringLiteral("TORVENIX.BD"))) << s.err.toStdString();
    EXPECT_FALSE(s.err.contains(QStringLiteral("plovnduxe")));
}

TEST(LinhaDeComando, CorrectionsCountListAndChangeNothingOnDryRun) {
    Programa p;
    // Gives order 01.1 a formula; with it, the correction finds that order to change, as the table
    // below shows.
    fixtures::TorvenixFolder::runSql(
        p.pasta.sharedDatabase(),
        QStringLiteral("insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO, FORMAFARMA) "
                       "values ('01', 1, 1, 'HOM', 'Gotas 80%');\n"));
    const QStringList corrige = {QStringLiteral("fix-order-type"), QStringLiteral("--user"),
                                 QStringLiteral("ana")};
    const QStringList simula = corrige + QStringList{QStringLiteral("--dry-run")};
    const QString tabela =
        QStringLiteral("PEDIDO       CAMPO        VALOR ANTERIOR       VALOR NOVO\n"
                       "------------ ------------ -------------------- --------------------\n"
                       "01.1         MEDICO       (nulo)               Producao propria\n"
                       "01.1         TIPOPEDIDO   Pedido               Próprio\n");
    // Each real correction leaves a correcao-*.csv journal in the folder root; this counts them.
    const auto diarios = [&p] {
        return QDir(p.pasta.root()).entryList({QStringLiteral("correcao-*.csv")});
    };

    // Twice: the first dry run changed nothing.
    for (int vez = 0; vez < 2; ++vez) {
        // Running the dry run twice shows it changed nothing: had the first one written, the
        // second would report 0.
        const Saida s = p.roda(simula, {}, QStringLiteral("abc"));
        ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
        EXPECT_EQ(s.out, QStringLiteral("Pedidos a corrigir: 1\n") + tabela);
        EXPECT_TRUE(s.err.isEmpty()) << s.err.toStdString();
    }
    // A dry run writes no journal.
    EXPECT_TRUE(diarios().isEmpty());

    Saida s = p.roda(corrige, {}, QStringLiteral("abc"));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("Pedidos corrigidos: 1\n") + tabela);
    ASSERT_EQ(diarios().size(), 1);
    // The real run names its journal's full path on stderr, and only that.
    EXPECT_EQ(s.err,
              QStringLiteral("Diário da correção: %1/%2\n").arg(p.pasta.root(), diarios().at(0)));

    // After the correction the same order no longer qualifies, so the count is 0 and stderr says
    // nothing was altered.
    s = p.roda(simula, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 0);
    EXPECT_EQ(s.out, QStringLiteral("Pedidos a corrigir: 0\n"));
    EXPECT_EQ(s.err, QStringLiteral("Nenhum pedido a corrigir: nada foi alterado.\n"));

    // --dry-run belongs to the corrections only.
    s = p.roda(kRelatorio + QStringList{QStringLiteral("--dry-run")});
    // This run gives no password, yet the misplaced option is still reported as a usage error with
    // code 2.
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.startsWith(QStringLiteral("--dry-run não se aplica a report")));
}

TEST(LinhaDeComando, ListingsGoToPdfAndCsvOrStandardOutput) {
    Programa p;
    // Seeds the medication deliveries and the matrices that the listings below read.
    fixtures::TorvenixFolder::runSql(p.pasta.sharedDatabase(),
                                     testing_support::kMedicamento + testing_support::kMatrizes);
    const QString pdf = p.pasta.root() + QStringLiteral("/lote.pdf");
    const QString csv = p.pasta.root() + QStringLiteral("/lote.csv");
    const QStringList lote = {QStringLiteral("trace-medication"), QStringLiteral("01.12.1"),
                              QStringLiteral("--user"), QStringLiteral("ana")};
    Saida s = p.roda(lote + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--csv"), csv},
                     {}, QStringLiteral("abc"));
    // When both files are named, nothing goes to stdout.
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty());

    // The listing the window shows, as printed.
    const QStringList listagem = testing_support::listagemEsperada("lote_medicamento.txt");
    // Trims lines and drops blank ones, because the extracted PDF text is matched line by line in
    // order.
    QStringList comTexto;
    for (const QString& l : listagem)
        if (!l.trimmed().isEmpty())
            comTexto << l.trimmed();
    reports_testing::expectInOrder(reports_testing::pdfText(pdf), comTexto);

    // What a recall needs: a header, then one row per delivery line.
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Rows come newest first (02/05/24, 10/03/24, 31/12/23). The long unit and patient names, the
    // order number 2147483647 (the largest 32-bit int) and the quantity 1234567 all pass through
    // whole.
    EXPECT_EQ(
        QString::fromUtf8(f.readAll()),
        QStringLiteral("NOME,PACIENTE,DATAPEDIDO,ESTACAO,NPEDIDO,MEDICAMENTO,LOTE,QUANTIDADE\r\n"
                       "UBS Centro,João Souza,02/05/24,01,30002,Xarope de guaco,01.12.1,3\r\n"
                       "UBS Centro,Maria da Silva,10/03/24,01,30001,Xarope de guaco,01.12.1,3\r\n"
                       "Unidade Básica de Saúde Jardim América,Maria Aparecida dos Santos "
                       "Oliveira,31/12/23,02,2147483647,Xarope de guaco,01.12.1,1234567\r\n"));

    // Without a file, the listing goes to standard output, as the window shows it.
    s = p.roda(lote, {}, QStringLiteral("abc"));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    // Without --pdf or --csv, stdout holds the listing's lines exactly, each ending in a newline.
    EXPECT_EQ(s.out, listagem.join(u'\n') + u'\n');

    const QString matrizes = p.pasta.root() + QStringLiteral("/matrizes.csv");
    s = p.roda({QStringLiteral("matrices"), QStringLiteral("--user"), QStringLiteral("ana"),
                QStringLiteral("--csv"), matrizes},
               {}, QStringLiteral("abc"));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    QFile m(matrizes);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(m.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 5) << "a header, three matrices and the last line's end";
    EXPECT_TRUE(linhas.at(0).startsWith(QStringLiteral("CODIGO,COMPONENTE,EXCIPIENTE4,CLASSE,")));
    // The first matrix row gives the seeded matrix's fields comma-separated and unquoted.
    EXPECT_EQ(linhas.at(1), QStringLiteral("ARN01,Arnica montana,Arn.,C1,6,30,3,12,1,6,100,1000"));
}

TEST(LinhaDeComando, ListingFilesNeedAName) {
    Programa p;
    const QString lote = QStringLiteral("01.12.1");
    // Each case leaves a file option without a usable name: an empty argument, no argument at all,
    // or another option in the name's place.
    const QStringList casos[] = {
        {QStringLiteral("trace-medication"), lote, QStringLiteral("--pdf"), QString()},
        {QStringLiteral("trace-lot"), lote, QStringLiteral("--csv"), QString()},
        {QStringLiteral("trace-medication"), lote, QStringLiteral("--csv")},
        // The next option is no file name.
        {QStringLiteral("matrices"), QStringLiteral("--pdf"), QStringLiteral("--csv"),
         p.pasta.root() + QStringLiteral("/m.csv")},
    };
    for (const QStringList& args : casos) {
        const Saida s = p.roda(args, {}, QStringLiteral("abc"));
        EXPECT_EQ(s.codigo, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(s.err.contains(QStringLiteral("uso:"))) << s.err.toStdString();
    }
    // The last case's --csv value is never reached, because --pdf fails first, so m.csv must not
    // exist.
    EXPECT_FALSE(QFile::exists(p.pasta.root() + QStringLiteral("/m.csv")));
}
