/*
 * Runs the recall subcommand against a database seeded with kRecolhimento and checks exit codes,
 * messages and written files. Recall builds on Programa: its constructor seeds the database once
 * per test object, and recall() adds the subcommand, user and password so each test passes only
 * the lot and its options.
 */
#include "../reports/reporttesting.h"
#include "fixtures/leplanilha.h"
#include "fixtures/sementes.h"
#include "programa.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::Programa;
using testing_support::Saida;

namespace {

// Each test builds its own Recall, so each starts from a freshly seeded folder.
struct Recall : Programa {
    Recall() {
        fixtures::TorvenixFolder::runSql(pasta.sharedDatabase(), testing_support::kRecolhimento);
    }

    Saida recall(const QStringList& args) const {
        // The user options go after the caller's arguments, and "abc" goes in the password
        // position.
        return roda(QStringList{u"recall"_s} + args + QStringList{u"--user"_s, u"ana"_s}, {},
                    u"abc"_s);
    }

    QString arquivo(const QString& nome) const { return pasta.root() + u'/' + nome; }
};

} // namespace

TEST(Recall, WritesTheKitsFilesAndTellsItsCounts) {
    Recall p;
    const QString pdf = p.arquivo(u"kit.pdf"_s);
    const QString xlsx = p.arquivo(u"kit.xlsx"_s);
    const QString csv = p.arquivo(u"kit.csv"_s);
    const Saida s = p.recall({u"TM-24"_s, u"--reason"_s, u"Laudo reprovado"_s, u"--pdf"_s, pdf,
                              u"--xlsx"_s, xlsx, u"--csv"_s, csv});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    // One summary line with the patient and unit counts, even when files are written.
    EXPECT_EQ(s.out, u"Lote TM-24: 3 pacientes em 2 unidades\n"_s);

    const QString texto = reports_testing::pdfText(pdf);
    // The PDF has 3 pages and the workbook 3 sheets. The CSV has 5 CRLF line ends.
    EXPECT_EQ(reports_testing::pdfPages(pdf), 3);
    EXPECT_TRUE(texto.contains(u"Motivo do recolhimento: Laudo reprovado"_s));
    EXPECT_EQ(fixtures::lePlanilha(xlsx)[u"folhas"].toArray().size(), 3);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count(u"\r\n"_s), 5);

    // Without a file, the counts unit by unit on standard output.
    const Saida semArquivo = p.recall({u"XG-77"_s});
    ASSERT_EQ(semArquivo.codigo, 0) << semArquivo.err.toStdString();
    // With no output file, each unit gets a tab-separated line with its name and three counts.
    // Counts use a decimal comma, as in 2,5.
    EXPECT_EQ(semArquivo.out, u"Lote XG-77: 2 pacientes em 2 unidades\n"
                              "Posto Rural\t1\t1\t1\n"
                              "UBS Centro\t1\t1\t2,5\n"_s);
}

TEST(Recall, StopsBeforeWritingWhenTheLotIsNotFoundOrItsSupplierIsNotGiven) {
    Recall p;
    const QString pdf = p.arquivo(u"kit.pdf"_s);

    Saida s = p.recall({u"NADA"_s, u"--pdf"_s, pdf});
    // Exit code 1 for a lot that does not exist.
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, u"Lote NADA não encontrado.\n"_s);

    s = p.recall({u"AMB-1"_s, u"--pdf"_s, pdf});
    // A lot with more than one supplier exits with 2 and lists the suppliers, one per line,
    // without writing anything.
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.startsWith(u"O lote AMB-1 tem 2 fornecedores; informe um deles com "
                                 "--supplier:\n"_s))
        << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(u"\nAlfa Química\n"_s) && s.err.contains(u"\nBeta Insumos\n"_s));
    EXPECT_FALSE(QFile::exists(pdf));

    // Naming one supplier narrows the lot to that supplier's patients and writes the PDF.
    s = p.recall({u"AMB-1"_s, u"--supplier"_s, u"Beta Insumos"_s, u"--pdf"_s, pdf});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, u"Lote AMB-1: 1 paciente em 1 unidade\n"_s);
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST(Recall, UsageErrors) {
    Recall p;
    // Each set is a usage error: no lot, an output kind recall does not take, an empty path,
    // --reason with no value, or one path given for two outputs.
    const QStringList casos[] = {
        {u"recall"_s},
        {u"recall"_s, u"TM-24"_s, u"--csv-br"_s, p.arquivo(u"a.csv"_s)},
        {u"recall"_s, u"TM-24"_s, u"--png"_s, p.arquivo(u"a.png"_s)},
        {u"recall"_s, u"TM-24"_s, u"--pdf"_s, QString()},
        {u"recall"_s, u"TM-24"_s, u"--reason"_s},
        {u"recall"_s, u"TM-24"_s, u"--pdf"_s, p.arquivo(u"a"_s), u"--csv"_s, p.arquivo(u"a"_s)},
    };
    for (const QStringList& args : casos) {
        const Saida s = p.roda(args, {}, u"abc"_s);
        EXPECT_EQ(s.codigo, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(s.err.contains(u"uso:"_s)) << s.err.toStdString();
    }
    // None of the paths the cases named (a.csv, a.png, a) may have been created.
    EXPECT_TRUE(QDir(p.pasta.root()).entryList({u"a*"_s}, QDir::Files).isEmpty());
}
