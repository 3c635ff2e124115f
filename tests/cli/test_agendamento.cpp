/*
 * Runs the packaged monthly service the way systemd would, once per case, and checks what it
 * leaves behind. comandoDoServico takes the command from the unit file's ExecStart line and points
 * it at the source tree's packaging folder. The test seeds a throw-away folder with
 * testing_support::semente and passes the month, user, units and export folder as environment
 * variables. It then compares the exit code, a stderr message and the sorted file list against the
 * Caso. When a file is expected, it also opens the PDF and the spreadsheet to check their
 * contents.
 */
#include "../reports/reporttesting.h"
#include "programa.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The packaged monthly service, run once as systemd would run it, on a
// throw-away pharmacy where March 2024 had one delivery at UBS Centro.

namespace {

/// The service's command, taken from the unit file and pointed at this
/// source tree's copy of what the package installs.
QString comandoDoServico() {
    QFile f(QStringLiteral(TORVENIX_SOURCE_DIR
                           "/packaging/systemd/torvenix-relatorios-mensal.service"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // MultilineOption lets ^ and $ match at each line of the unit file; the line matches only when
    // ExecStart holds a single token with no arguments.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^ExecStart=(\\S+)$"),
                                                         QRegularExpression::MultilineOption)
                                          .match(QString::fromUtf8(f.readAll()));
    EXPECT_TRUE(m.hasMatch());
    QString comando = m.captured(1);
    // The unit names the installed tools folder; for example a command under
    // "/usr/share/torvenix-relatorios/tools/" becomes the same file name under TORVENIX_SOURCE_DIR
    // "/packaging/".
    comando.replace(QStringLiteral("/usr/share/torvenix-relatorios/tools/"),
                    QStringLiteral(TORVENIX_SOURCE_DIR "/packaging/"));
    return comando;
}

struct Caso {
    std::string nome;
    QString unidades;
    // Goes to TORVENIX_PASSWORD through ambienteDoPrograma; a wrong one makes the first report's
    // login fail.
    QString senha;
    // The exit code expected from the service command as a whole, not from any single report.
    int codigo;
    QStringList arquivos; ///< what the folder holds after the run
    QString mensagem{};   ///< on stderr, as the journal gets it
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class ServicoMensal : public testing::TestWithParam<Caso> {};

} // namespace

TEST_P(ServicoMensal, WritesTheMonthsFilesAndEndsWithTheProgramsCode) {
    const Caso& caso = GetParam();
    fixtures::TorvenixFolder pasta;
    fixtures::TorvenixFolder::runSql(pasta.sharedDatabase(), testing_support::semente());
    const QString destino = pasta.root() + QStringLiteral("/mensais");

    QProcess p;
    auto env = testing_support::ambienteDoPrograma(pasta.root(), caso.senha);
    env.insert(QStringLiteral("TORVENIX_RELATORIOS_PROGRAMA"), QStringLiteral(TORVENIX_PROGRAM));
    env.insert(QStringLiteral("TORVENIX_USUARIO"), QStringLiteral("ana"));
    // March 2024 holds order 1 with its item, so March has a delivery; April's order has no items.
    env.insert(QStringLiteral("TORVENIX_MES"), QStringLiteral("2024-03"));
    // Units are separated by ';', as in "CAPS Leste;UBS Centro", and each one gets its own
    // delivery list.
    env.insert(QStringLiteral("TORVENIX_UNIDADES"), caso.unidades);
    env.insert(QStringLiteral("TORVENIX_EXPORTAR_EM"), destino);
    p.setProcessEnvironment(env);
    p.start(comandoDoServico(), {});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), caso.codigo) << err.toStdString();
    EXPECT_TRUE(err.contains(caso.mensagem)) << err.toStdString();
    // Hidden entries are listed so that a leftover temporary file fails the comparison. Sorting by
    // name matches the alphabetical order of each case's list. A folder that was never created
    // lists as empty, which is what LoginRefused expects.
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden, QDir::Name), caso.arquivos);

    // Maria is the patient on March's order, so her name shows that the month's delivery reached
    // the PDF.
    if (caso.arquivos.contains(QStringLiteral("entregas-2024-03-UBS-Centro.pdf"))) {
        EXPECT_TRUE(
            reports_testing::pdfText(destino + QStringLiteral("/entregas-2024-03-UBS-Centro.pdf"))
                .contains(QStringLiteral("Maria")));
    }
    if (caso.arquivos.contains(QStringLiteral("estatistica-3-2024-03.xlsx"))) {
        const QJsonObject planilha =
            fixtures::lePlanilha(destino + QStringLiteral("/estatistica-3-2024-03.xlsx"));
        // The spreadsheet's subject spans the whole month chosen by TORVENIX_MES, from its first
        // day to its last.
        EXPECT_EQ(planilha[u"assunto"].toString(), QStringLiteral("01/03/2024 a 31/03/2024"));
    }
}

// The lambda turns each Caso's nome into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Casos, ServicoMensal,
    testing::Values(Caso{"EveryFileWritten",
                         QStringLiteral("UBS Centro"),
                         QStringLiteral("abc"),
                         0,
                         {QStringLiteral("entregas-2024-03-UBS-Centro.pdf"),
                          QStringLiteral("estatistica-3-2024-03.xlsx"),
                          QStringLiteral("estatistica-51-2024-03.xlsx")}},
                    // A unit that received nothing stops its list; the rest is written.
                    Caso{"AUnitWithoutDeliveries",
                         QStringLiteral("CAPS Leste;UBS Centro"),
                         QStringLiteral("abc"),
                         1,
                         {QStringLiteral("entregas-2024-03-UBS-Centro.pdf"),
                          QStringLiteral("estatistica-3-2024-03.xlsx"),
                          QStringLiteral("estatistica-51-2024-03.xlsx")},
                         QStringLiteral("lista de entregas de CAPS Leste: falhou com o código 1")},
                    Caso{"LoginRefused",
                         QStringLiteral("UBS Centro"),
                         QStringLiteral("errada"),
                         3,
                         {},
                         QStringLiteral("estatística 3: falhou com o código 3")}),
    [](const testing::TestParamInfo<Caso>& c) { return c.param.nome; });
