/*
 * Tests the report layout engine. Each test renders a small XML report over in-memory rows and
 * checks each page's text lines or placed items. A test builds a MemorySource, lays it out through
 * render (or through layoutReport directly when it needs a progress callback), then reads pages
 * back with pageText or page. Pages may be asked for in any order, because a RenderedReport lays a
 * page out again when it is painted. Several tests check that this gives the same text as reading
 * in order, and that the source stays open only while the report lives. Font fallback and errors
 * in lookup connections have their own cases.
 */
#include "data/decimal.h"
#include "reports/fonttable.h"
#include "reports/reporterror.h"
#include "reporttesting.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <malloc.h>
#include <gtest/gtest.h>

#include <optional>

using reports::MemorySource;
using reports::RenderedReport;
using reports_testing::project;
using reports_testing::wrapReport;

namespace {

// Fixed moment passed to layoutReport in place of the clock, so no page can vary with when the
// test runs.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30));

// Wraps the report in a project with the default and bold fonts and lays out its first report. The
// connection callback answers "C" with main and any other name from others. A name found in
// neither gets the null pointer that QHash::value returns for a missing key.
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

// Rows run from "Unidade 01" to "Unidade n", with QDE = i and the number zero-padded to two
// digits. For n = 60 the QDE total is 60·61/2 = 1830, the figure the summary is expected to print.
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

// Keeps only the detail lines of a page. In kListing only these start with "Unidade "; the header,
// column header, summary and footer are dropped.
QStringList rowsOn(const RenderedReport& r, int page) {
    QStringList out;
    for (const QString& t : r.pageText(page))
        if (t.startsWith(QLatin1String("Unidade ")))
            out << t;
    return out;
}

} // namespace

// Lays 60 rows over several pages and checks each page's fixed headings and its own total in the
// footer. It also checks that every row appears exactly once and in order, and that the source is
// held open exactly as long as the report exists.
TEST(Layout, SixtyRowsBreakOntoPagesWithHeadersOnEach) {
    MemorySource src = units(60);
    // Held in an optional so the report can be destroyed mid-test and the source's reader count
    // checked afterwards.
    auto report = std::make_optional(render(kListing, src));
    const RenderedReport& r = *report;
    ASSERT_GE(r.pageCount(), 2);
    QStringList all;
    for (int p = 0; p < r.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const QStringList text = r.pageText(p);
        // Page header and column header come first and the footer comes last, so every page needs
        // at least three lines.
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
    EXPECT_EQ(src.readers(), 1) << "pages are laid out from the rows when painted";
    report.reset();
    // Destroying the report releases the one reader it kept on the source.
    EXPECT_EQ(src.readers(), 0);
}

TEST(Layout, APageLaidOutAloneIsTheSameAsInTurn) {
    // Groups with totals in their headers, reprinted headers, wrapped rows and
    // page totals: everything a page carries over from the pages before it.
    std::vector<QVariantList> rows;
    // 400 rows. U changes every 90 rows: U0..U3 hold 90 each and U4 holds rows 360–399, i.e. 40. P
    // changes every 3 rows, from P0 to P133, and P133 holds row 399 alone. Every 11th row carries
    // text long enough to wrap. QDE is the row index.
    for (int i = 0; i < 400; ++i)
        rows.push_back(
            {QStringLiteral("U%1").arg(i / 90), QStringLiteral("P%1").arg(i / 3),
             i % 11 == 0 ? QStringLiteral("texto longo ").repeated(30) : QStringLiteral("curto"),
             i});
    MemorySource src(
        {QStringLiteral("U"), QStringLiteral("P"), QStringLiteral("T"), QStringLiteral("QDE")},
        std::move(rows));
    const RenderedReport r = render(QStringLiteral(R"(
<Report name="R" connection="C">
  <ColumnHeader height="6"><Text x="0" y="0" w="50" h="6">Coluna</Text></ColumnHeader>
  <Group name="u" key="U" reprintHeader="true">
    <GroupHeader height="6"><Text x="0" y="0" w="80" h="6">$F{U}: $V{COUNT:group} linhas</Text></GroupHeader>
    <GroupFooter height="6"><Text x="0" y="0" w="80" h="6">fim $F{U}</Text></GroupFooter>
  </Group>
  <Group name="p" key="P" reprintHeader="true">
    <GroupHeader height="5"><Text x="0" y="0" w="80" h="5">$F{P} ($V{SUM:QDE:group})</Text></GroupHeader>
  </Group>
  <Detail height="5"><Text x="0" y="0" w="20" h="5">$V{ROW:group}/$V{ROW}</Text>
    <Text x="20" y="0" w="60" h="5" wrap="true">$F{T}</Text></Detail>
  <Summary height="6"><Text x="0" y="0" w="80" h="6">Total: $V{SUM:QDE}</Text></Summary>
  <PageFooter height="6"><Text x="0" y="0" w="180" h="6">Página $V{PAGE} de $V{PAGE_COUNT} ($V{SUM:QDE:page})</Text></PageFooter>
</Report>)"),
                                    src);
    const int pages = r.pageCount();
    ASSERT_GE(pages, 10);
    QList<QStringList> inTurn;
    for (int p = 0; p < pages; ++p)
        inTurn << r.pageText(p);
    // Pages are asked out of order, with pages/2 twice, and must match the in-order text. This
    // shows a page laid out alone comes out the same as one laid out in sequence.
    for (int p : {pages - 1, pages / 2, 0, 1, pages - 2, pages / 2})
        EXPECT_EQ(r.pageText(p), inTurn[p]) << "page " << p + 1;

    // Each page on its own still knows the groups it continues: their totals
    // and where their row numbers stand.
    int total = 0;
    int row = 0;
    static const QRegularExpression unitHeader(QStringLiteral("^U(\\d): (\\d+) linhas$"));
    static const QRegularExpression orderHeader(QStringLiteral("^P(\\d+) \\((\\d+)\\)$"));
    static const QRegularExpression rowNumbers(QStringLiteral("^(\\d)/(\\d+)$"));
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(inTurn[p].first(), QStringLiteral("Coluna"));
        EXPECT_TRUE(unitHeader.match(inTurn[p][1]).hasMatch()) << "the unit's header, reprinted";
        for (const QString& t : inTurn[p]) {
            if (const auto m = unitHeader.match(t); m.hasMatch()) {
                // A unit header's count is the whole group's size, even on a page the group
                // entered from an earlier one: 90, or 40 for U4.
                EXPECT_EQ(m.captured(2).toInt(), m.captured(1) == u'4' ? 40 : 90)
                    << t.toStdString();
            }
            if (const auto m = orderHeader.match(t); m.hasMatch()) {
                const int k = m.captured(1).toInt();
                // P k holds rows 3k, 3k+1 and 3k+2, so its QDE total is 9k+3; e.g. P2 → 6+7+8 =
                // 21. P133 holds only row 399.
                EXPECT_EQ(m.captured(2).toInt(), k == 133 ? 399 : 9 * k + 3) << t.toStdString();
            }
            // Detail lines read ROW:group/ROW. The overall number must rise by one across all
            // pages, and the group number must run 1, 2, 3 within each P group of three rows.
            if (const auto m = rowNumbers.match(t); m.hasMatch()) {
                EXPECT_EQ(m.captured(2).toInt(), ++row);
                EXPECT_EQ(m.captured(1).toInt(), (row - 1) % 3 + 1);
            }
        }
        // The footer "Página p de N (sum)" splits into 5 words. The last word, "(sum)", loses its
        // parentheses before being added.
        const QStringList footer = inTurn[p].last().split(u' ');
        ASSERT_EQ(footer.size(), 5);
        EXPECT_EQ(footer[1], QString::number(p + 1));
        EXPECT_EQ(footer[3], QString::number(pages));
        total += footer[4].mid(1).chopped(1).toInt();
    }
    EXPECT_EQ(row, 400) << "every row once";
    // QDE runs from 0 to 399, so the page totals together must give 399·400/2 = 79800, the figure
    // the summary prints.
    EXPECT_EQ(total, 399 * 400 / 2) << "page totals add up to the report's";
    EXPECT_TRUE(inTurn.last().contains(QStringLiteral("Total: 79800")));
    EXPECT_TRUE(inTurn.first().contains(QStringLiteral("U0: 90 linhas")));
}

TEST(Layout, ALongReportKeepsPageBreaksNotPages) {
    // What the report holds, past the rows themselves, must stay a few bytes a
    // row: pages are laid out again when painted. Keeping them cost kilobytes.
    const auto heldFor = [](int n) {
        // Lays out n rows and returns how many more heap bytes are in use while the report is
        // alive than just before layout. The rows were already moved into src, so they are not
        // counted.
        std::vector<QVariantList> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back(
                {QStringLiteral("Unidade %1").arg(i / 40), i,
                 QStringLiteral("Guaco xarope 100 ml    Qde: 2 FR    Lote: G%1").arg(i)});
        MemorySource src({QStringLiteral("NOME"), QStringLiteral("QDE"), QStringLiteral("T")},
                         std::move(rows));
        const auto heap = [] {
            // glibc's mallinfo2: uordblks counts bytes in use in the main arena and hblkhd bytes
            // in mmap-ed blocks. Their sum is what the process holds through malloc.
            const struct mallinfo2 m = mallinfo2();
            return m.uordblks + m.hblkhd;
        };
        const size_t before = heap();
        const RenderedReport r = render(QStringLiteral(R"(
<Report name="R" connection="C">
  <Group name="g" key="NOME" reprintHeader="true">
    <GroupHeader height="6"><Text x="0" y="0" w="80" h="6">$F{NOME}</Text></GroupHeader>
  </Group>
  <Detail height="5"><Text x="0" y="0" w="100" h="5" wrap="true">$F{T}</Text></Detail>
  <PageFooter height="6"><Text x="0" y="0" w="180" h="6">Página $V{PAGE} de $V{PAGE_COUNT}</Text></PageFooter>
</Report>)"),
                                        src);
        // Confirms the layout really ran over many pages, so the heap figure reflects a long
        // report.
        EXPECT_GT(r.pageCount(), n / 60);
        return static_cast<double>(heap()) - static_cast<double>(before);
    };
    // Taking the difference between 20000 and 2000 rows cancels the fixed costs. Dividing by the
    // 18000 extra rows leaves the cost per row.
    const double perRow = (heldFor(20000) - heldFor(2000)) / 18000;
    EXPECT_LT(perRow, 100) << "bytes held per row";
}

// No rows still gives a single page with the headings, the summary and the footer, every total
// printing 0.
TEST(Layout, EmptySourceGivesHeadingsAndZeroTotals) {
    MemorySource src = units(0);
    const RenderedReport r = render(kListing, src);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.pageText(0),
              (QStringList{QStringLiteral("Cabeçalho"), QStringLiteral("Coluna"),
                           QStringLiteral("Total: 0"), QStringLiteral("Página 1 de 1 (0)")}));
}

// Decimal{15,1} and Decimal{225,2} print as 1.5 and 2.25. They are mixed with the plain ints 4 and
// 1, so sums, minimum and maximum must work across value types.
TEST(Layout, GroupsBreakOnKeyWithTheirOwnTotals) {
    MemorySource src({QStringLiteral("UNIDADE"), QStringLiteral("QDE")},
                     {{QStringLiteral("Centro"), QVariant::fromValue(data::Decimal{15, 1})},
                      {QStringLiteral("Centro"), QVariant::fromValue(data::Decimal{225, 2})},
                      {QStringLiteral("Norte"), 4},
                      {QStringLiteral("Centro"), 1}});
    // Group headers show the group's count and sum before its rows print; Centro's first group
    // gives 1.5 + 2.25 = 3.75. ROW:group restarts in each group while ROW keeps counting. Format
    // 0.00 is set only on the footer and summary, so Norte's header prints 4 and its footer 4.00.
    // The summary is 1.5 + 2.25 + 4 + 1 = 8.75, from 1.00 to 4.00.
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

TEST(Layout, GroupTotalsAreRightForShortAndLongGroupsAtEveryLevel) {
    // Long groups have their totals found before the walk, short ones are
    // summed when they open; an inner key that stays the same across an
    // outer break still starts a new inner group.
    std::vector<QVariantList> rows;
    QStringList expected;
    int n = 0;
    // Outer group sizes, mixing short and long groups. n counts rows across all groups.
    for (int size : {1, 255, 256, 700, 3, 257}) {
        // Each outer group is named after the row where it starts: U0, U1, U256, U512, U1212,
        // U1215. So every outer key is distinct.
        const QString u = QStringLiteral("U%1").arg(rows.size());
        int sum = 0;
        QStringList inner;
        QString p;
        int count = 0;
        for (int i = 0; i < size; ++i, ++n) {
            // The inner key changes every 300 rows across the whole source, not per outer group.
            // U512 spans n = 512 to 1211, so it splits into P1 88, P2 300, P3 300 and P4 12. U0
            // and U1 both fall in P0, the case where the inner key survives an outer break.
            const QString key = QStringLiteral("P%1").arg(n / 300);
            // Closes the running inner group when the key changes; the last inner group is closed
            // after the loop. Expected lines follow print order: "U size sum", then one "U/P
            // count" per inner group, then "fim U size".
            if (key != p && count > 0) {
                inner << QStringLiteral("%1/%2 %3").arg(u, p).arg(count);
                count = 0;
            }
            p = key;
            ++count;
            sum += n % 7;
            rows.push_back({u, key, n % 7, n});
        }
        inner << QStringLiteral("%1/%2 %3").arg(u, p).arg(count);
        expected << QStringLiteral("%1 %2 %3").arg(u).arg(size).arg(sum);
        for (const QString& line : inner)
            expected << line;
        expected << QStringLiteral("fim %1 %2").arg(u).arg(size);
    }
    MemorySource src(
        {QStringLiteral("U"), QStringLiteral("P"), QStringLiteral("QDE"), QStringLiteral("N")},
        std::move(rows));
    const RenderedReport r = render(QStringLiteral(R"(
<Report name="R" connection="C">
  <Group name="u" key="U">
    <GroupHeader height="5"><Text x="0" y="0" w="100" h="5">$F{U} $V{COUNT:group} $V{SUM:QDE:group}</Text></GroupHeader>
    <GroupFooter height="5"><Text x="0" y="0" w="100" h="5">fim $F{U} $V{COUNT:group}</Text></GroupFooter>
  </Group>
  <Group name="p" key="P">
    <GroupHeader height="5"><Text x="0" y="0" w="100" h="5">$F{U}/$F{P} $V{COUNT:group}</Text></GroupHeader>
  </Group>
  <Detail height="5"><Text x="0" y="0" w="100" h="5">linha $F{N}</Text></Detail>
</Report>)"),
                                    src);
    QStringList totals;
    // Backwards: a page laid out alone opens its groups from where it starts.
    for (int page = r.pageCount() - 1; page >= 0; --page) {
        QStringList onPage;
        // Only group headers and footers start with U or "fim"; detail lines start with "linha".
        for (const QString& t : r.pageText(page))
            if (t.startsWith(QLatin1Char('U')) || t.startsWith(QLatin1String("fim")))
                onPage << t;
        // Prepending keeps the collected lines in report order while pages are visited from last
        // to first.
        totals = onPage + totals;
    }
    EXPECT_EQ(totals, expected);
}

TEST(Layout, ContinuedGroupRepeatsItsHeaderAndNeverLeavesItAlone) {
    // a rows in group A followed by three rows in group B, with N counting from 0 within each
    // group.
    const auto source = [](int a) {
        std::vector<QVariantList> rows;
        for (int i = 0; i < a; ++i)
            rows.push_back({QStringLiteral("A"), i});
        for (int i = 0; i < 3; ++i)
            rows.push_back({QStringLiteral("B"), i});
        return MemorySource({QStringLiteral("G"), QStringLiteral("N")}, std::move(rows));
    };
    // A report with margin 12 whose single group's reprintHeader and newPage attributes are filled
    // in as text.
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
    // With reprinting, 40 rows put A0..A37 on page 1. Page 2 then opens with the column header,
    // the repeated header of A, then A38.
    EXPECT_EQ(
        reprinted.pageText(1).mid(0, 3),
        (QStringList{QStringLiteral("Coluna"), QStringLiteral("Grupo A"), QStringLiteral("A38")}));

    // 37 rows leave room for the header of B but not for its first row.
    MemorySource tight = source(37);
    const RenderedReport kept = render(layout("false", "false"), tight);
    ASSERT_EQ(kept.pageCount(), 2);
    // The header of B moves to page 2 together with its rows instead of ending page 1 alone under
    // A36.
    EXPECT_EQ(kept.pageText(0).last(), QStringLiteral("A36"));
    EXPECT_EQ(kept.pageText(1), groupB);

    MemorySource few = source(2);
    // newPage puts group B on a page of its own, even with only two rows of A before it.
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
    // mm is the month here: "01/03/24" for 1 March. 12.345 with 0.00 rounds to 12.35, and 2.5 with
    // 0 rounds to 3. A text value ignores the numeric format. A null QVariant and a null QString
    // both print the ifEmpty text.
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
        // One row and one column per case, so page 0 holds exactly one line.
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
    // Renders with the given sort attribute and joins page 0's T letters into a string that shows
    // the row order.
    const auto order = [&](const char* sort) {
        return render(QStringLiteral("<Report name=\"R\" connection=\"C\" sort=\"%1\"><Detail "
                                     "height=\"6\"><Text x=\"0\" y=\"0\" w=\"50\" "
                                     "h=\"6\">$F{T}</Text></Detail></Report>")
                          .arg(QLatin1String(sort)),
                      src)
            .pageText(0)
            .join(QString());
    };
    // Ascending puts the null N first, then 2, then the two 10s in input order, a then c. Compared
    // as text, "10" would come before "2".
    EXPECT_EQ(order("N"), QStringLiteral("dbac")); // numbers by value, not as text
    // Descending keeps equal keys in input order (a before c) and puts the null last.
    EXPECT_EQ(order("-N"), QStringLiteral("acbd"));
}

TEST(Layout, LongTextWrapsAndPushesTheRest) {
    // Long enough to wrap over more than three lines in a 60 mm wide box.
    const QString longText = QStringLiteral("Tintura de calêndula 10% ").repeated(12).trimmed();
    MemorySource src({QStringLiteral("T")}, {{longText}, {QStringLiteral("curta")}});
    const RenderedReport r = render(QStringLiteral(R"(
<Report name="R" connection="C">
  <Detail height="6"><Rect x="0" y="1" w="60" h="4" fill="#EEEEEE" border="0" anchor="stretch"/>
    <Text x="0" y="0" w="60" h="6" wrap="true">$F{T}</Text>
    <Line x1="0" y1="6" x2="60" y2="6" anchor="bottom"/></Detail>
</Report>)"),
                                    src);
    // Each row places three items in XML order: shading, text, rule. Two rows give six: items 0–2
    // belong to the long row and 3–5 to "curta".
    const QList<reports::PlacedItem> items = r.page(0).items;
    ASSERT_EQ(items.size(), 6);
    const reports::PlacedItem& shading = items[0];
    const reports::PlacedItem& wrapped = items[1];
    EXPECT_GT(wrapped.lines.size(), 3);
    EXPECT_EQ(wrapped.lines.join(u' '), longText) << "no word lost in the wrap";
    // anchor="bottom" keeps the rule on the band's bottom edge, which grew down to the bottom of
    // the wrapped text.
    EXPECT_NEAR(items[2].line.y1(), wrapped.rect.bottom(), 0.01) << "the rule moved down";
    // anchor="stretch" keeps the 1 mm gaps of the 1..5 rectangle inside the 6 mm band: top at band
    // top + 1, bottom at band bottom − 1.
    EXPECT_NEAR(shading.rect.top(), wrapped.rect.top() + 1, 0.01) << "the shading keeps its top";
    EXPECT_NEAR(shading.rect.bottom(), wrapped.rect.bottom() - 1, 0.01)
        << "the shading grew with the band, under every line";
    EXPECT_NEAR(items[3].rect.height(), 4, 0.01) << "a short row's shading keeps its height";
    EXPECT_NEAR(items[4].rect.top(), wrapped.rect.bottom(), 0.01) << "the next row starts below";
}

TEST(Layout, ABandTallerThanThePageIsPlacedOnce) {
    MemorySource src = units(2);
    const RenderedReport r = render(QStringLiteral(R"(
<Report name="R" connection="C"><Detail height="400"><Text x="0" y="0" w="50" h="6">$F{NOME}</Text></Detail></Report>)"),
                                    src);
    // A 400 mm detail cannot fit any page, so each of the two rows is placed once on a page of its
    // own, giving exactly two pages.
    EXPECT_EQ(r.pageCount(), 2);
}

TEST(Layout, LookupConnectionsAndMissingFields) {
    MemorySource main = units(1);
    // Lookup connection, bound under the name Empresa, with one row of two fields.
    MemorySource company({QStringLiteral("FIRMA"), QStringLiteral("FARMACIA")},
                         {{QStringLiteral("Prefeitura"), QStringLiteral("Farmácia Olma")}});
    const auto layout = [](const char* text) {
        return QStringLiteral("<Report name=\"R\" connection=\"C\"><PageHeader height=\"8\"><Text "
                              "x=\"0\" y=\"0\" w=\"150\" h=\"6\">%1</Text></PageHeader></Report>")
            .arg(QString::fromUtf8(text));
    };
    {
        // Dotted names read a field from the named lookup; plain $F{NOME} comes from the main
        // connection C.
        const RenderedReport ok =
            render(layout("$F{Empresa.FIRMA} - $F{Empresa.FARMACIA}: $F{NOME}"), main,
                   {{QStringLiteral("Empresa"), &company}});
        EXPECT_EQ(company.readers(), 0) << "a look-up is read once, when bound";
        EXPECT_EQ(ok.pageText(0).first(), QStringLiteral("Prefeitura - Farmácia Olma: Unidade 01"));
    }

    struct Case {
        const char* text;
        const char* mentions[2];
    };
    // Each bad reference must throw a ReportError whose message names both what is missing and
    // where it was looked for. The four cases: an unknown field of C, an unknown field of Empresa,
    // an unknown connection, and a total over a field C lacks.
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
            // Reached only if render did not throw.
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
// Qt message handlers are plain function pointers and cannot capture, so the warning list is
// reached through this global. While it is null, recordWarning drops everything.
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
    // The handler is installed only while the FontTable is built and restored right after, so only
    // the font lookup's warnings are recorded.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    const reports::FontTable fonts(p);
    qInstallMessageHandler(previous);
    g_warnings = nullptr;

    const QFont& f = fonts.font(fonts.indexOf(QString()));
    // The missing family falls back to DejaVu Sans and keeps bold and size 10. Exactly one warning
    // must name the project file, the missing family and the fallback.
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(f.bold());
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 10.0);
    ASSERT_EQ(warnings.size(), 1);
    for (const char* part : {"rptTeste.rav", "Fonte Inexistente", "DejaVu Sans"})
        EXPECT_TRUE(warnings.first().contains(QString::fromUtf8(part)))
            << warnings.first().toStdString();
}

TEST(Layout, ALongFirstPassTellsHowFarItHasReadAndCanBeStopped) {
    // The window shows a long report's first pass in its wait panel, whose
    // "Cancelar" stops it by throwing from the progress.
    const struct {
        // Rows in the source.
        int rows;
        int stopAt; ///< 0: never
        // Whether progress is expected at all: not for 500 rows, yes for 9000.
        bool told;
    } cases[] = {{500, 0, false}, {9000, 0, true}, {9000, 4000, true}};
    for (const auto& c : cases) {
        MemorySource src = units(c.rows);
        const reports::ReportProject p = project(wrapReport(kListing));
        const reports::FontTable fonts(p);
        QList<int> read;
        int total = -1;
        const auto lay = [&] {
            // Calls layoutReport directly to pass a progress callback receiving the row reached
            // and the total rows. Throwing ReportError from it is how a cancel ends the first
            // pass.
            return reports::layoutReport(
                p.reports.first(), fonts, [&](const QString&) { return &src; }, kNow,
                [&](int row, int rows) {
                    read << row;
                    total = rows;
                    if (c.stopAt && row >= c.stopAt)
                        throw reports::ReportError(QStringLiteral("cancelado"));
                });
        };
        if (c.stopAt) {
            EXPECT_THROW(lay(), reports::ReportError) << c.rows;
            // The last row reported before the throw is short of the full count, so the pass ended
            // early.
            EXPECT_LT(read.last(), c.rows);
            continue;
        }
        const RenderedReport r = lay();
        EXPECT_EQ(!read.isEmpty(), c.told) << c.rows;
        if (c.told) {
            EXPECT_EQ(total, c.rows);
            // Reported rows only grow, they arrive in at least three calls, and the total matches
            // the source.
            EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
            EXPECT_GT(read.size(), 2);
        }
        // Pages laid out again tell nothing.
        const int before = static_cast<int>(read.size());
        // Laying the last page out again must not call the callback.
        r.page(r.pageCount() - 1);
        EXPECT_EQ(read.size(), before);
    }
}
