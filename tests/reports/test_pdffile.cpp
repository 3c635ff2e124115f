/*
 * Tests PDF output by writing pages into a temporary directory with PdfFile, writePdf or
 * writePdfWithQt, then reading the files back with pdfinfo, pdftotext and pdffonts. Pages are
 * either built by hand from PlacedItems or laid out from a small project. Checks cover text and
 * where it lands, page size, font embedding and subsetting, and file size against Qt's writer.
 * They also cover fonts without TrueType outlines, characters outside WinAnsi, and writes stopped
 * by their progress callback, which must leave the old file in place.
 */
#include "reports/fonttable.h"
#include "reports/pageoutput.h"
#include "reports/pdffile.h"
#include "reporttesting.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using reports::PlacedItem;
using reports_testing::project;

namespace {

// Unlike reports_testing's run, this records a test failure instead of throwing. It also fails
// when the tool prints anything on stderr, so a file the tools read only with complaints does not
// pass.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30'000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    EXPECT_TRUE(p.readAllStandardError().isEmpty()) << program.toStdString() << " complained";
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One-line text item filling r, vertically centred, with line height equal to the box height. font
// is an index into the project's font table.
PlacedItem text(const QString& s, const QRectF& r, Qt::Alignment align, int font = 0) {
    PlacedItem t;
    t.kind = PlacedItem::Kind::Text;
    t.rect = r;
    t.lines = {s};
    t.align = align | Qt::AlignVCenter;
    t.font = font;
    t.lineHeight = r.height();
    t.color = Qt::black;
    return t;
}

/// Words of a page with their box in millimetres, from pdftotext -bbox.
QHash<QString, QRectF> words(const QString& pdf) {
    // A repeated word keeps only its last box, since QHash::insert replaces an existing key.
    QHash<QString, QRectF> out;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // pdftotext reports points; 25.4/72 converts them to millimetres, the unit of PlacedItem
    // rects.
    const double mm = 25.4 / 72;
    for (auto m = word.globalMatch(
             run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
         m.hasNext();) {
        const auto w = m.next();
        out.insert(w.captured(5),
                   QRectF(QPointF(w.captured(1).toDouble() * mm, w.captured(2).toDouble() * mm),
                          QPointF(w.captured(3).toDouble() * mm, w.captured(4).toDouble() * mm)));
    }
    return out;
}

} // namespace

TEST(PdfFile, TextIsWrittenWholeWhereTheLayoutPutItWithItsFontsEmbedded) {
    const reports::ReportProject p = project(QStringLiteral(
        "<ReportProject version=\"1\"><Font id=\"default\" family=\"DejaVu Sans\" size=\"9\"/>"
        "<Font id=\"bold\" family=\"DejaVu Sans\" size=\"12\" bold=\"true\"/></ReportProject>"));
    const reports::FontTable fonts(p);
    reports::RenderedPage first;
    // The first string holds parentheses, a backslash and a percent sign, characters PDF literal
    // strings treat specially, plus accented letters. "≥" lies outside WinAnsi.
    first.items = {
        text(QStringLiteral("Ação (nº 1) \\ 10% · José"), QRectF(10, 20, 150, 5), Qt::AlignLeft),
        text(QStringLiteral("Direita"), QRectF(10, 30, 100, 5), Qt::AlignRight),
        text(QStringLiteral("Centro"), QRectF(10, 40, 100, 5), Qt::AlignHCenter, 1),
        text(QStringLiteral("Fora: ≥"), QRectF(10, 50, 100, 5), Qt::AlignLeft),
    };
    PlacedItem box;
    box.kind = PlacedItem::Kind::Rect;
    box.rect = QRectF(10, 60, 3, 3);
    box.penWidth = 0.25;
    box.fill = QColor(0xEE, 0xF2, 0xF6);
    first.items.append(box);
    PlacedItem rule;
    rule.kind = PlacedItem::Kind::Line;
    rule.line = QLineF(10, 70, 200, 70);
    rule.penWidth = 0.1;
    first.items.append(rule);
    reports::RenderedPage second;
    second.items = {text(QStringLiteral("Segunda página"), QRectF(10, 20, 100, 5), Qt::AlignLeft)};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("teste.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 297 × 210 mm pages, with the title passed for the document information that pdfinfo shows.
    reports::PdfFile pdf(file, fonts.fonts(), QSizeF(297, 210), QStringLiteral("Título (teste)"));
    pdf.addPage(first);
    pdf.addPage(second);
    pdf.finish();
    file.close();

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QStringLiteral("Título (teste)")));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // 297 mm × 72/25.4 = 841.89 pt and 210 mm × 72/25.4 = 595.276 pt.
    EXPECT_TRUE(info.contains(QStringLiteral("841.89 x 595.276 pts"))) << "A4 landscape";

    const QString pages = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // In the file PdfFile wrote, "≥" reads back as "?". pdftotext starts each later page with a
    // form feed, hence "\f" before "Segunda página".
    for (const char* piece :
         {"Ação (nº 1) \\ 10% · José", "Direita", "Centro", "Fora: ?", "\fSegunda página"})
        EXPECT_TRUE(pages.contains(QString::fromUtf8(piece))) << piece << "\n"
                                                              << pages.toStdString();

    // Each font once, embedded, cut down to the glyphs used, with a map back
    // to the characters for copying and searching.
    const QStringList embedded = run(QStringLiteral("pdffonts"), {path})
                                     .split(u'\n', Qt::SkipEmptyParts)
                                     .filter(QStringLiteral("TrueType"));
    // In pdffonts output the columns after the type are encoding, emb, sub and uni, so each line
    // must read WinAnsi, embedded, subset, with a Unicode map. There are two fonts: the regular 9
    // pt face and the bold 12 pt face.
    ASSERT_EQ(embedded.size(), 2) << embedded.join(u'\n').toStdString();
    for (const QString& f : embedded)
        EXPECT_TRUE(f.contains(QRegularExpression(QStringLiteral("WinAnsi\\s+yes\\s+yes\\s+yes"))))
            << f.toStdString();
    EXPECT_LT(QFile(path).size(), 60'000) << "subsets, not whole fonts";

    // The same pages through Qt's writer take no less room (the text WinAnsi
    // lacks left out, or both would be Qt's).
    struct Pages : reports::PageMaker {
        QList<reports::RenderedPage> pages;
        int pageCount() const override { return static_cast<int>(pages.size()); }
        reports::RenderedPage page(int index) override { return pages.at(index); }
    };
    auto laidOut = std::make_shared<Pages>();
    laidOut->pages = {first, second};
    // Index 3 is the "Fora: ≥" item.
    laidOut->pages[0].items.removeAt(3);
    reports::RenderedReport same(laidOut);
    same.fonts = fonts.fonts();
    same.orientation = QPageLayout::Landscape;
    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    const QString qt = dir.filePath(QStringLiteral("qt.pdf"));
    reports::writePdf(same, ours);
    reports::writePdfWithQt(same, qt);
    EXPECT_LE(QFile(ours).size(), QFile(qt).size());

    const auto at = words(path);
    const double slack = 0.4;
    // Left-aligned text starts at x = 10, and right-aligned text ends at 10 + 100 = 110. Centred
    // text has its middle at 60. Vertically, the 40..45 box centres at 42.5; the looser 1 mm
    // tolerance allows for glyph boxes differing from the line box.
    EXPECT_NEAR(at.value(QStringLiteral("Ação")).left(), 10, slack);
    EXPECT_NEAR(at.value(QStringLiteral("Direita")).right(), 110, slack);
    EXPECT_NEAR(at.value(QStringLiteral("Centro")).center().x(), 60, slack);
    EXPECT_NEAR(at.value(QStringLiteral("Centro")).center().y(), 42.5, 1.0);
}

TEST(PdfFile, AReportInAFontWithoutTrueTypeOutlinesGoesThroughQt) {
    const QFont otf(QStringLiteral("Nimbus Sans"));
    // The test needs a font PdfFile::embeds refuses. It skips when Nimbus Sans is missing or turns
    // out to be embeddable after all.
    if (!QFontDatabase::hasFamily(otf.family()) || reports::PdfFile::embeds(otf))
        GTEST_SKIP() << "no PostScript-flavoured font installed";
    const reports::ReportProject p = project(QStringLiteral(
        "<ReportProject version=\"1\"><Font id=\"default\" family=\"Nimbus Sans\" size=\"9\"/>"
        "<Report name=\"R\" connection=\"C\"><Detail height=\"6\"><Text x=\"0\" y=\"0\" w=\"80\" "
        "h=\"6\">$F{N}</Text></Detail></Report></ReportProject>"));
    const reports::FontTable fonts(p);
    reports::MemorySource src({QStringLiteral("N")}, {{QStringLiteral("Ação nº 1")}});
    // No clock or progress is passed here, and every connection name resolves to src.
    const reports::RenderedReport r =
        reports::layoutReport(p.reports.first(), fonts, [&](const QString&) { return &src; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("otf.pdf"));
    // writePdf must still produce a file whose text can be extracted.
    reports::writePdf(r, path);
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                    .contains(QStringLiteral("Ação nº 1")));
}

TEST(PdfFile, AReportWithACharacterOutsideWinAnsiKeepsIt) {
    // A peer program may keep a name in UTF-8; paper shows it as written.
    const reports::ReportProject p = project(QStringLiteral(
        "<ReportProject version=\"1\"><Font id=\"default\" family=\"DejaVu Sans\" size=\"9\"/>"
        "<Report name=\"R\" connection=\"C\"><Detail height=\"6\"><Text x=\"0\" y=\"0\" w=\"80\" "
        "h=\"6\">$F{N}</Text></Detail></Report></ReportProject>"));
    const reports::FontTable fonts(p);
    reports::MemorySource src({QStringLiteral("N")},
                              {{QStringLiteral("Ação nº 1")}, {QStringLiteral("Maria ✓ Ω?")}});
    const reports::RenderedReport r =
        reports::layoutReport(p.reports.first(), fonts, [&](const QString&) { return &src; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf8.pdf"));
    reports::writePdf(r, path);
    // Both rows, including the one with ✓ and Ω, must read back exactly as written.
    const QString texto = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Ação nº 1"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Maria ✓ Ω?"))) << texto.toStdString();
    // Only the target file remains in the directory; no other file, hidden ones included, is left
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("utf8.pdf")});
}

TEST(PdfFile, AWriteStoppedByItsProgressLeavesThePreviousFile) {
    // "Cancelar" while a long report is written: the file as it was, both writers.
    QList<reports::RenderedPage> pages;
    for (int i = 1; i <= 3; ++i)
        pages.append(
            {{text(QStringLiteral("Página %1").arg(i), QRectF(20, 20, 80, 6), Qt::AlignLeft)}});
    // Three pages kept in memory, one line of text each.
    reports::RenderedReport r(std::make_shared<reports::KeptPages>(pages));
    r.fonts = {QFont(reports::FontTable::fallbackFamily(), 9)};
    using Writer = bool (*)(const reports::RenderedReport&, const QString&, const QString&,
                            const reports::PageProgress&);
    // Each case names a writer and the 1-based page whose progress call returns false. 0 means the
    // write is never stopped.
    const struct {
        const char* writer;
        Writer write;
        int stopAt; ///< 0: never
    } cases[] = {
        {"ours", &reports::writePdf, 1},       {"ours", &reports::writePdf, 3},
        {"ours", &reports::writePdf, 0},       {"Qt's", &reports::writePdfWithQt, 2},
        {"Qt's", &reports::writePdfWithQt, 0},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        // Existing content that a stopped write must leave untouched.
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("anterior");
        before.close();
        QList<int> asked;
        // Progress receives page numbers from 1 and returns false to stop. With stopAt = 1 the
        // write stops after one call, so asked.size() equals stopAt, or 3 when the write
        // completes.
        const bool written = c.write(r, path, {}, [&](int page) {
            asked << page;
            return page != c.stopAt;
        });
        const QString where =
            QStringLiteral("%1 writer stopped at %2").arg(QLatin1String(c.writer)).arg(c.stopAt);
        // A writer returns true only when it has written all pages.
        EXPECT_EQ(written, c.stopAt == 0) << where.toStdString();
        EXPECT_EQ(asked.size(), c.stopAt == 0 ? 3 : c.stopAt) << where.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("r.pdf")})
            << where.toStdString();
        if (c.stopAt == 0) {
            EXPECT_EQ(reports_testing::pdfPages(path), 3) << where.toStdString();
        } else {
            QFile after(path);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), QByteArray("anterior")) << where.toStdString();
        }
    }
}
