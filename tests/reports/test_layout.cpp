#include "data/decimal.h"
#include "reports/fonttable.h"
#include "reports/reporterror.h"
#include "reporttesting.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>

using reports::MemorySource;
using reports::RenderedReport;
using reports_testing::project;
using reports_testing::wrapReport;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30));

RenderedReport render(const QString& reportXml, reports::DataSource& main,
                      const QHash<QString, reports::DataSource*>& others = {}) {
    const reports::ReportProject p = project(wrapReport(reportXml));
    const reports::FontTable fonts(p);
    return reports::layoutReport(
        p.reports.first(), fonts,
        [&](const QString& name) -> reports::DataSource* {
            return name == QLatin1String("C") ? &main : others.value(name);
        },
        kNow);
}

MemorySource units(int n) {
    std::vector<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({QStringLiteral("Unidade %1").arg(i, 2, 10, QLatin1Char('0')), i});
    return MemorySource({QStringLiteral("NOME"), QStringLiteral("QDE")}, std::move(rows));
}

// Page header, column header, one line per row, summary, footer with page numbers.
const QString kListing = QStringLiteral(R"(
<Report name="R" connection="C">
  <PageHeader height="20"><Text x="0" y="0" w="180" h="8">Cabeçalho</Text></PageHeader>
  <ColumnHeader height="8"><Text x="0" y="0" w="100" h="8">Coluna</Text></ColumnHeader>
  <Detail height="6"><Text x="0" y="0" w="100" h="6">$F{NOME}</Text>
    <Text x="100" y="0" w="30" h="6" format="000">$F{QDE}</Text></Detail>
  <Summary height="8"><Text x="0" y="0" w="100" h="8">Total: $V{SUM:QDE}</Text></Summary>
  <PageFooter height="8"><Text x="0" y="0" w="180" h="8">Página $V{PAGE} de $V{PAGE_COUNT} ($V{SUM:QDE:page})</Text></PageFooter>
</Report>)");

QStringList rowsOn(const RenderedReport& r, int page) {
    QStringList out;
    for (const QString& t : r.pageText(page))
        if (t.startsWith(QLatin1String("Unidade ")))
            out << t;
    return out;
}

} // namespace

TEST(Layout, SixtyRowsBreakOntoPagesWithHeadersOnEach) {
    MemorySource src = units(60);
    const RenderedReport r = render(kListing, src);
    ASSERT_GE(r.pageCount(), 2);
    QStringList all;
    for (int p = 0; p < r.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const QStringList text = r.pageText(p);
        ASSERT_GE(text.size(), 3);
        EXPECT_EQ(text[0], QStringLiteral("Cabeçalho"));
        EXPECT_EQ(text[1], QStringLiteral("Coluna"));
        int sum = 0;
        for (const QString& row : rowsOn(r, p))
            sum += row.mid(8).toInt();
        EXPECT_EQ(text.last(),
                  QStringLiteral("Página %1 de %2 (%3)").arg(p + 1).arg(r.pageCount()).arg(sum));
        all += rowsOn(r, p);
    }
    ASSERT_EQ(all.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(all[i], QStringLiteral("Unidade %1").arg(i + 1, 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(r.pageText(r.pageCount() - 1).contains(QStringLiteral("Total: 1830")));
    EXPECT_EQ(src.readers(), 0);
}

TEST(Layout, EmptySourceGivesHeadingsAndZeroTotals) {
    MemorySource src = units(0);
    const RenderedReport r = render(kListing, src);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.pageText(0),
              (QStringList{QStringLiteral("Cabeçalho"), QStringLiteral("Coluna"),
                           QStringLiteral("Total: 0"), QStringLiteral("Página 1 de 1 (0)")}));
}

TEST(Layout, GroupsBreakOnKeyWithTheirOwnTotals) {
    MemorySource src({QStringLiteral("UNIDADE"), QStringLiteral("QDE")},
                     {{QStringLiteral("Centro"), QVariant::fromValue(data::Decimal{15, 1})},
                      {QStringLiteral("Centro"), QVariant::fromValue(data::Decimal{225, 2})},
                      {QStringLiteral("Norte"), 4},
                      {QStringLiteral("Centro"), 1}});
    const RenderedReport r = render(QStringLiteral(R"(
<Report name="R" connection="C">
  <Group name="u" key="UNIDADE">
    <GroupHeader height="6"><Text x="0" y="0" w="100" h="6">[$F{UNIDADE}: $V{COUNT:group} linhas, $V{SUM:QDE:group}]</Text></GroupHeader>
    <GroupFooter height="6"><Text x="0" y="0" w="100" h="6" format="0.00">fim $F{UNIDADE} $V{SUM:QDE:group}</Text></GroupFooter>
  </Group>
  <Detail height="6"><Text x="0" y="0" w="100" h="6">$V{ROW:group}/$V{ROW} $F{QDE}</Text></Detail>
  <Summary height="6"><Text x="0" y="0" w="100" h="6" format="0.00">$V{SUM:QDE} de $V{MIN:QDE} a $V{MAX:QDE}</Text></Summary>
</Report>)"),
                                    src);
    // Groups follow the rows as they come: Centro appears twice.
    EXPECT_EQ(
        r.pageText(0),
        (QStringList{QStringLiteral("[Centro: 2 linhas, 3.75]"), QStringLiteral("1/1 1.5"),
                     QStringLiteral("2/2 2.25"), QStringLiteral("fim Centro 3.75"),
                     QStringLiteral("[Norte: 1 linhas, 4]"), QStringLiteral("1/3 4"),
                     QStringLiteral("fim Norte 4.00"), QStringLiteral("[Centro: 1 linhas, 1]"),
                     QStringLiteral("1/4 1"), QStringLiteral("fim Centro 1.00"),
                     QStringLiteral("8.75 de 1.00 a 4.00")}));
}

TEST(Layout, ContinuedGroupRepeatsItsHeaderAndNeverLeavesItAlone) {
    const auto source = [](int a) {
        std::vector<QVariantList> rows;
        for (int i = 0; i < a; ++i)
            rows.push_back({QStringLiteral("A"), i});
        for (int i = 0; i < 3; ++i)
            rows.push_back({QStringLiteral("B"), i});
        return MemorySource({QStringLiteral("G"), QStringLiteral("N")}, std::move(rows));
    };
    const auto layout = [](const char* reprint, const char* newPage) {
        return QStringLiteral(R"(
<Report name="R" connection="C" margin="12">
  <ColumnHeader height="10"><Text x="0" y="0" w="50" h="6">Coluna</Text></ColumnHeader>
  <Group name="g" key="G" reprintHeader="%1" newPage="%2">
    <GroupHeader height="10"><Text x="0" y="0" w="50" h="6">Grupo $F{G}</Text></GroupHeader>
  </Group>
  <Detail height="6.5"><Text x="0" y="0" w="50" h="6">$F{G}$F{N}</Text></Detail>
</Report>)")
            .arg(QLatin1String(reprint), QLatin1String(newPage));
    };
    const QStringList groupB{QStringLiteral("Coluna"), QStringLiteral("Grupo B"),
                             QStringLiteral("B0"), QStringLiteral("B1"), QStringLiteral("B2")};

    MemorySource forty = source(40);
    const RenderedReport reprinted = render(layout("true", "false"), forty);
    ASSERT_EQ(reprinted.pageCount(), 2);
    EXPECT_EQ(
        reprinted.pageText(1).mid(0, 3),
        (QStringList{QStringLiteral("Coluna"), QStringLiteral("Grupo A"), QStringLiteral("A38")}));

    // 37 rows leave room for the header of B but not for its first row.
    MemorySource tight = source(37);
    const RenderedReport kept = render(layout("false", "false"), tight);
    ASSERT_EQ(kept.pageCount(), 2);
    EXPECT_EQ(kept.pageText(0).last(), QStringLiteral("A36"));
    EXPECT_EQ(kept.pageText(1), groupB);

    MemorySource few = source(2);
    const RenderedReport paged = render(layout("false", "true"), few);
    ASSERT_EQ(paged.pageCount(), 2);
    EXPECT_EQ(paged.pageText(1), groupB);
}

TEST(Layout, FormatsAndEmptyValues) {
    struct Case {
        QVariant value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {QDate(2024, 3, 1), "dd/mm/yy", "01/03/24"},
        {7, "000", "007"},
        {1234, "0", "1234"},
        {QVariant::fromValue(data::Decimal{12345, 3}), "0.00", "12.35"},
        {2.5, "0", "3"},
        {QStringLiteral("texto"), "0.00", "texto"},
        {QVariant(), "0", "vazio"},
        {QString(), "", "vazio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        MemorySource src({QStringLiteral("V")}, {{c.value}});
        const RenderedReport r = render(
            QStringLiteral("<Report name=\"R\" connection=\"C\"><Detail height=\"6\"><Text x=\"0\" "
                           "y=\"0\" w=\"50\" h=\"6\" format=\"%1\" ifEmpty=\"vazio\">$F{V}</Text>"
                           "</Detail></Report>")
                .arg(QString::fromUtf8(c.format)),
            src);
        EXPECT_EQ(r.pageText(0), QStringList{QString::fromUtf8(c.expected)});
    }
}

TEST(Layout, SortIsStableAndMayDescend) {
    MemorySource src({QStringLiteral("N"), QStringLiteral("T")},
                     {{10, QStringLiteral("a")},
                      {2, QStringLiteral("b")},
                      {10, QStringLiteral("c")},
                      {QVariant(), QStringLiteral("d")}});
    const auto order = [&](const char* sort) {
        return render(QStringLiteral("<Report name=\"R\" connection=\"C\" sort=\"%1\"><Detail "
                                     "height=\"6\"><Text x=\"0\" y=\"0\" w=\"50\" "
                                     "h=\"6\">$F{T}</Text></Detail></Report>")
                          .arg(QLatin1String(sort)),
                      src)
            .pageText(0)
            .join(QString());
    };
    EXPECT_EQ(order("N"), QStringLiteral("dbac")); // numbers by value, not as text
    EXPECT_EQ(order("-N"), QStringLiteral("acbd"));
}

TEST(Layout, LongTextWrapsAndPushesTheRest) {
    const QString longText = QStringLiteral("Tintura de calêndula 10% ").repeated(12).trimmed();
    MemorySource src({QStringLiteral("T")}, {{longText}, {QStringLiteral("curta")}});
    const RenderedReport r = render(QStringLiteral(R"(
<Report name="R" connection="C">
  <Detail height="6"><Text x="0" y="0" w="60" h="6" wrap="true">$F{T}</Text>
    <Line x1="0" y1="6" x2="60" y2="6" anchor="bottom"/></Detail>
</Report>)"),
                                    src);
    const auto& items = r.pages[0].items;
    ASSERT_EQ(items.size(), 4);
    const reports::PlacedItem& wrapped = items[0];
    EXPECT_GT(wrapped.lines.size(), 3);
    EXPECT_EQ(wrapped.lines.join(u' '), longText) << "no word lost in the wrap";
    EXPECT_NEAR(items[1].line.y1(), wrapped.rect.bottom(), 0.01) << "the rule moved down";
    EXPECT_NEAR(items[2].rect.top(), wrapped.rect.bottom(), 0.01) << "the next row starts below";
}

TEST(Layout, ABandTallerThanThePageIsPlacedOnce) {
    MemorySource src = units(2);
    const RenderedReport r = render(QStringLiteral(R"(
<Report name="R" connection="C"><Detail height="400"><Text x="0" y="0" w="50" h="6">$F{NOME}</Text></Detail></Report>)"),
                                    src);
    EXPECT_EQ(r.pageCount(), 2);
}

TEST(Layout, LookupConnectionsAndMissingFields) {
    MemorySource main = units(1);
    MemorySource company({QStringLiteral("FIRMA"), QStringLiteral("FARMACIA")},
                         {{QStringLiteral("Prefeitura"), QStringLiteral("Farmácia Olma")}});
    const auto layout = [](const char* text) {
        return QStringLiteral("<Report name=\"R\" connection=\"C\"><PageHeader height=\"8\"><Text "
                              "x=\"0\" y=\"0\" w=\"150\" h=\"6\">%1</Text></PageHeader></Report>")
            .arg(QString::fromUtf8(text));
    };
    const RenderedReport ok = render(layout("$F{Empresa.FIRMA} - $F{Empresa.FARMACIA}: $F{NOME}"),
                                     main, {{QStringLiteral("Empresa"), &company}});
    EXPECT_EQ(ok.pageText(0).first(), QStringLiteral("Prefeitura - Farmácia Olma: Unidade 01"));

    struct Case {
        const char* text;
        const char* mentions[2];
    };
    const Case errors[] = {
        {"$F{CRM}", {"CRM", "C"}},
        {"$F{Empresa.CGC}", {"CGC", "Empresa"}},
        {"$F{Outra.X}", {"Outra", "não oferece"}},
        {"$V{SUM:PESO}", {"PESO", "conexão C"}},
    };
    for (const Case& c : errors) {
        SCOPED_TRACE(c.text);
        try {
            render(layout(c.text), main, {{QStringLiteral("Empresa"), &company}});
            ADD_FAILURE() << "accepted";
        } catch (const reports::ReportError& e) {
            for (const char* m : c.mentions)
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(m)))
                    << e.message().toStdString();
        }
        EXPECT_EQ(main.readers(), 0) << "the source was left open";
        EXPECT_EQ(company.readers(), 0);
    }
}

namespace {
QStringList* g_warnings = nullptr;
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg && g_warnings)
        g_warnings->append(text);
}
} // namespace

TEST(Fonts, AMissingFamilyFallsBackVisiblyInTheLog) {
    const reports::ReportProject p =
        project(QStringLiteral("<ReportProject version=\"1\"><Font id=\"default\" family=\"Fonte "
                               "Inexistente\" size=\"10\" bold=\"true\"/></ReportProject>"),
                QStringLiteral("rptTeste.rav"));
    QStringList warnings;
    g_warnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    const reports::FontTable fonts(p);
    qInstallMessageHandler(previous);
    g_warnings = nullptr;

    const QFont& f = fonts.font(fonts.indexOf(QString()));
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(f.bold());
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 10.0);
    ASSERT_EQ(warnings.size(), 1);
    for (const char* part : {"rptTeste.rav", "Fonte Inexistente", "DejaVu Sans"})
        EXPECT_TRUE(warnings.first().contains(QString::fromUtf8(part)))
            << warnings.first().toStdString();
}
