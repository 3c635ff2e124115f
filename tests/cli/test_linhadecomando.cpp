#include "programa.h"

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
    EXPECT_EQ(s.out.count(u'\n'), 25);
}

TEST(LinhaDeComando, LoginThroughEnvironmentOrStandardInput) {
    Programa p;
    Saida s = p.roda(kRelatorio, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();

    s = p.roda(kRelatorio, "abc\n");
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();

    s = p.roda(kRelatorio, {}, QStringLiteral("segredo9"));
    EXPECT_EQ(s.codigo, 3);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Senha incorreta. Tente novamente.")));
    EXPECT_FALSE(s.err.contains(QStringLiteral("segredo9")) ||
                 s.out.contains(QStringLiteral("segredo9")));
    EXPECT_FALSE(s.err.contains(QStringLiteral("plovnduxe")));

    QStringList semUsuario = kRelatorio.mid(0, 6);
    s = p.roda(semUsuario, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 3);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Não foi informado o Nome do Usuário.")));
}

TEST(LinhaDeComando, UsageDatesAndMissingFiles) {
    Programa p;
    EXPECT_EQ(p.roda({QStringLiteral("relatorio")}).codigo, 2);
    EXPECT_EQ(
        p.roda({QStringLiteral("report"), QStringLiteral("999"), QStringLiteral("--from"),
                QStringLiteral("01/01/24"), QStringLiteral("--to"), QStringLiteral("01/01/24")},
               {}, QStringLiteral("abc"))
            .codigo,
        2);
    QStringList dataRuim = kRelatorio;
    dataRuim[3] = QStringLiteral("31/02/24");
    Saida s = p.roda(dataRuim, {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(
        s.err.contains(QStringLiteral("Data Inicial incorreta. Corrija e tente novamente.")));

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
    EXPECT_TRUE(linhas.at(1).startsWith(
        QStringLiteral("1,\"UBS \"\"Centro\"\", Sul\",1,,01/01/24,31/12/24,1,")))
        << linhas.at(1).toStdString();
}

TEST(LinhaDeComando, AnEmptyPeriodStopsWithTheBuildersWarning) {
    Programa p;
    QStringList args = kRelatorio;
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
