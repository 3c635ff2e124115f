/*
 * Exercises parseTemplate, which splits an item's text into literal, field and variable tokens,
 * and the project reader, which turns a report project's XML into ReportDef records with bands,
 * groups, sort keys and items. A malformed $F{} or $V{} token must throw std::invalid_argument. A
 * layout problem must surface as a ReportError whose message starts with the file name and line
 * and then names the offending element, attribute or value. readProjectFile is also checked on a
 * file over kMaxProjectBytes and on one that does not exist, and both errors must name the path.
 */
#include "reports/reporterror.h"
#include "reports/texttemplate.h"
#include "reporttesting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using reports::Token;
using reports_testing::project;
using reports_testing::wrapReport;

// Eleven tokens come out: literal "Período: " (0), field DATAINICIAL (1), literal " a " (2), field
// FIRMA of rvdsDadosGer (3), literal " " (4), SUM:QDE:page (5), COUNT:group (6), COUNT:CRM (7),
// PAGE (8), literal "/" (9) and PAGE_COUNT (10). Variables written next to each other leave no
// empty literal between them.
TEST(Template, TokensBetweenLiterals) {
    const QList<Token> t = reports::parseTemplate(
        QStringLiteral("Período: $F{DATAINICIAL} a $F{rvdsDadosGer.FIRMA} $V{SUM:QDE:page}"
                       "$V{COUNT:group}$V{COUNT:CRM}$V{PAGE}/$V{PAGE_COUNT}"));
    ASSERT_EQ(t.size(), 11);
    EXPECT_EQ(t[0].text, QStringLiteral("Período: "));
    EXPECT_EQ(t[1].kind, Token::Kind::Field);
    EXPECT_EQ(t[1].field, QStringLiteral("DATAINICIAL"));
    // Without a dot the field carries no connection; with one, the text before the dot becomes the
    // connection and the rest the field, as token 3 shows.
    EXPECT_TRUE(t[1].connection.isEmpty());
    EXPECT_EQ(t[3].connection, QStringLiteral("rvdsDadosGer"));
    EXPECT_EQ(t[3].field, QStringLiteral("FIRMA"));
    EXPECT_EQ(t[5].kind, Token::Kind::Sum);
    EXPECT_EQ(t[5].scope, Token::Scope::Page);
    // COUNT:group counts rows of the group; COUNT:FIELD counts values in the report.
    EXPECT_EQ(t[6].scope, Token::Scope::Group);
    EXPECT_TRUE(t[6].field.isEmpty());
    EXPECT_EQ(t[7].field, QStringLiteral("CRM"));
    // COUNT:CRM names no scope word, so the parser must supply Report itself.
    EXPECT_EQ(t[7].scope, Token::Scope::Report);
    EXPECT_EQ(t[8].kind, Token::Kind::Page);
    EXPECT_EQ(t[10].kind, Token::Kind::PageCount);
}

TEST(Template, MalformedTokensAreRefused) {
    // Each string breaks one rule: an unclosed brace, an empty field, an unknown variable, SUM
    // without a field, an unknown scope word, ROW used as a function, an empty connection before
    // the dot, and PAGE given an argument.
    for (const char* bad : {"$F{QDE", "$F{}", "$V{TOTAL}", "$V{SUM}", "$V{SUM:QDE:week}",
                            "$V{ROW:page}", "$F{.X}", "$V{PAGE:1}"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(reports::parseTemplate(QString::fromUtf8(bad)), std::invalid_argument);
    }
    // A dollar that opens no token is plain text.
    EXPECT_EQ(reports::parseTemplate(QStringLiteral("R$ 5,00 $X{Y}")).size(), 1);
}

// margin sets all four sides and marginTop then overrides the top, giving QMarginsF(10, 20, 10,
// 10) in left, top, right, bottom order. In sort a leading minus marks a descending key and is
// stripped from the field name, so "A, -B" yields A ascending and B descending.
TEST(ProjectReader, ReadsBandsGroupsAndItems) {
    const auto p = project(wrapReport(QStringLiteral(R"(
<Report name="Lista" connection="C" orientation="landscape" margin="10" marginTop="20"
        sort="A, -B">
  <PageHeader height="12"><Text x="0" y="0" w="100" h="6" font="bold" align="center"
      valign="top" wrap="true" format="0.00" ifEmpty="-" color="#336699">  Título  </Text></PageHeader>
  <Group name="g" key="A" reprintHeader="true" newPage="true">
    <GroupHeader height="5"/><GroupFooter height="4"/>
  </Group>
  <Detail height="6" stripe="#EEEEEE"><Line x1="0" y1="6" x2="100" y2="6" anchor="bottom"/>
    <Rect x="1" y="1" w="3" h="3" fill="#FF0000" border="0"/></Detail>
</Report>)")));
    ASSERT_EQ(p.reports.size(), 1);
    const reports::ReportDef& r = p.reports.first();
    // find ignores letter case and returns a pointer into p.reports, so it is compared against the
    // address of the stored report.
    EXPECT_EQ(p.find(QStringLiteral("lista")), &r) << "report names ignore letter case";
    EXPECT_EQ(r.orientation, QPageLayout::Landscape);
    EXPECT_EQ(r.margins, QMarginsF(10, 20, 10, 10));
    ASSERT_EQ(r.sort.size(), 2);
    EXPECT_FALSE(r.sort[0].descending);
    EXPECT_TRUE(r.sort[1].descending);
    EXPECT_EQ(r.sort[1].field, QStringLiteral("B"));
    // The spaces around "Título" are trimmed away from the single literal token, and align and
    // valign combine into one Qt alignment value.
    const reports::ItemDef& title = r.pageHeader.items.first();
    EXPECT_EQ(title.align, Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_TRUE(title.wrap);
    EXPECT_EQ(title.tokens.first().text, QStringLiteral("Título"));
    EXPECT_EQ(title.color, QColor(0x33, 0x66, 0x99));
    ASSERT_EQ(r.groups.size(), 1);
    EXPECT_TRUE(r.groups[0].reprintHeader && r.groups[0].startNewPage);
    // An empty GroupFooter element still marks the footer present; no Summary element is written,
    // so that band is not present.
    EXPECT_TRUE(r.groups[0].footer.present);
    EXPECT_TRUE(r.detail.items[0].anchorBottom);
    EXPECT_EQ(r.detail.items[1].kind, reports::ItemDef::Kind::Rect);
    EXPECT_FALSE(r.summary.present);
}

TEST(ProjectReader, ErrorsNameTheFileAndTheLine) {
    struct Case {
        const char* what;
        QString xml;
        int line;
        const char* mentions;
    };
    const QString head = QStringLiteral("<ReportProject version=\"1\">\n");
    const Case cases[] = {
        {"unclosed element",
         head + QStringLiteral("<Report name=\"a\" connection=\"c\">\n"
                               "<Detail height=\"5\">\n</Report>\n"),
         4, "XML"},
        {"unknown element",
         head + QStringLiteral("<Report name=\"a\" connection=\"c\">\n"
                               "<Detale height=\"5\"/></Report>\n"
                               "</ReportProject>"),
         3, "Detale"},
        {"misspelt attribute",
         head + QStringLiteral("\n<Report name=\"a\" connection=\"c\"><Detail heigth=\"5\"/>"
                               "</Report></ReportProject>"),
         3, "height"},
        {"bad number",
         head + QStringLiteral("<Report name=\"a\" connection=\"c\">"
                               "<Detail height=\"5,5\"/></Report></ReportProject>"),
         2, "5,5"},
        {"undefined font",
         head + QStringLiteral("<Report name=\"a\" connection=\"c\"><Detail height=\"5\">\n\n"
                               "<Text x=\"0\" y=\"0\" w=\"1\" h=\"1\" font=\"big\">x</Text>"
                               "</Detail></Report></ReportProject>"),
         4, "big"},
        {"bad token",
         head + QStringLiteral("<Report name=\"a\" connection=\"c\"><Detail "
                               "height=\"5\">\n<Text x=\"0\" y=\"0\" w=\"1\" "
                               "h=\"1\">$V{SOMA:X}</Text>"
                               "</Detail></Report></ReportProject>"),
         3, "SOMA"},
        {"newer version",
         QStringLiteral("<?xml version=\"1.0\"?>\n<ReportProject "
                        "version=\"2\"></ReportProject>"),
         2, "2"},
        {"report twice",
         head + QStringLiteral("<Report name=\"a\" connection=\"c\"/>\n"
                               "<Report name=\"a\" connection=\"c\"/>"
                               "</ReportProject>"),
         3, "duas vezes"},
        {"wrong root", QStringLiteral("<Reports/>"), 1, "ReportProject"},
        // Nothing inside an element is ignored, at any depth.
        {"element inside a font",
         head + QStringLiteral("<Font id=\"f\" family=\"DejaVu Sans\">\n<Tamanho>9</Tamanho>"
                               "</Font></ReportProject>"),
         3, "Tamanho"},
        {"text inside a font",
         head + QStringLiteral("<Font id=\"f\" family=\"DejaVu Sans\">\nnegrito</Font>"
                               "</ReportProject>"),
         3, "Font"},
        {"element inside a line",
         head + QStringLiteral("<Report name=\"a\" connection=\"c\"><Detail height=\"5\">\n"
                               "<Line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><Cor/></Line>"
                               "</Detail></Report></ReportProject>"),
         3, "Cor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The second argument is the name used in messages, which must therefore begin
            // "/x/rptTeste.rav, linha N:".
            project(c.xml, QStringLiteral("/x/rptTeste.rav"));
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining cases.
            ADD_FAILURE() << "accepted";
        } catch (const reports::ReportError& e) {
            const QString m = e.message();
            EXPECT_TRUE(m.startsWith(QStringLiteral("/x/rptTeste.rav, linha %1:").arg(c.line)))
                << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.mentions))) << m.toStdString();
        }
    }
}

// The error for an oversized file must name its path and quote the limit as 5 MB.
TEST(ProjectReader, AFileFarLargerThanALayoutIsRefusedBeforeReading) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rptGrande.rav"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ReportProject version=\"1\"><Report name=\"a\" connection=\"c\">"
            "<Detail height=\"5\"><Text x=\"0\" y=\"0\" w=\"1\" h=\"1\">");
    // The payload alone is kMaxProjectBytes long, so the markup around it always pushes the file
    // past the limit.
    f.write(QByteArray(reports::kMaxProjectBytes, 'x'));
    f.write("</Text></Detail></Report></ReportProject>");
    f.close();
    try {
        reports::readProjectFile(path);
        FAIL() << "a 5 MB text was read";
    } catch (const reports::ReportError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("no máximo 5 MB")))
            << e.message().toStdString();
    }
}

// QTemporaryDir gives a fresh empty folder, so nada.rav cannot exist there; the error must still
// carry the full path.
TEST(ProjectReader, MissingFileIsNamed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nada.rav"));
    try {
        reports::readProjectFile(path);
        FAIL() << "a missing file was read";
    } catch (const reports::ReportError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}
