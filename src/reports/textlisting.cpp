#include "reports/textlisting.h"

#include "reports/fonttable.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

constexpr double kMargin = 10;          // mm, on every side
constexpr double kFooter = 7;           // mm above the bottom margin, for the page number
constexpr double kLargestSize = 10;     // pt: short listings are not blown up
constexpr double kSmallestPortrait = 8; // pt: below this, landscape paper

FontDef font(const QString& id, const QString& family, double size) {
    FontDef f;
    f.id = id;
    f.family = family;
    f.size = size;
    return f;
}

FontTable fonts(double textSize) {
    ReportProject p;
    p.fileName = QStringLiteral("listagem");
    p.fonts = {font(QStringLiteral("text"), QStringLiteral("DejaVu Sans Mono"), textSize),
               font(QStringLiteral("footer"), FontTable::fallbackFamily(), 8)};
    return FontTable(p);
}

/// Trailing blanks take no room on paper.
QString visible(const QString& line) {
    qsizetype n = line.size();
    while (n > 0 && line.at(n - 1).isSpace())
        --n;
    return line.left(n);
}

} // namespace

RenderedReport layoutTextListing(const QString& name, const QStringList& lines,
                                 const QStringList& heading) {
    // Measured on a report of no pages, then given its pages.
    RenderedReport r;

    // Widths grow with the size in a monospaced unhinted font: measure once.
    double widest = 0;
    {
        const FontTable measure = fonts(kLargestSize);
        for (const QString& line : lines)
            widest = std::max(widest, measure.textWidth(0, visible(line)));
    }
    const auto sizeFor = [&](QPageLayout::Orientation o) {
        r.orientation = o;
        const double room = r.pageSize().width() - 2 * kMargin;
        // A hair under the exact fit: the printer may measure a little wider.
        return widest > 0 ? std::min(kLargestSize, kLargestSize * room / widest * 0.995)
                          : kLargestSize;
    };
    double size = sizeFor(QPageLayout::Portrait);
    if (size < kSmallestPortrait)
        size = sizeFor(QPageLayout::Landscape);
    // Sizes in tenths of a point keep the PDF's fonts few and tidy.
    size = std::floor(size * 10) / 10;

    const FontTable table = fonts(size);
    r.fonts = table.fonts();
    const QSizeF page = r.pageSize();
    const double width = page.width() - 2 * kMargin;
    const double lineHeight = table.lineHeight(0);
    const double room = page.height() - 2 * kMargin - kFooter;
    const qsizetype perPage = std::max<qsizetype>(1, static_cast<qsizetype>(room / lineHeight));

    // A heading that leaves no room for the lines is not repeated.
    const QStringList repeated = heading.size() < perPage ? heading : QStringList();
    QList<RenderedPage> pages;
    for (qsizetype first = 0; first < lines.size() || first == 0;) {
        PlacedItem text;
        text.kind = PlacedItem::Kind::Text;
        const QStringList top = first == 0 ? QStringList() : repeated;
        const qsizetype taken = perPage - top.size();
        text.lines = top + lines.mid(first, taken);
        first += taken;
        text.font = 0;
        text.align = Qt::AlignLeft | Qt::AlignTop;
        text.lineHeight = lineHeight;
        text.color = Qt::black;
        text.rect =
            QRectF(kMargin, kMargin, width, lineHeight * static_cast<double>(text.lines.size()));
        pages.append(RenderedPage{{text}});
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        PlacedItem number;
        number.kind = PlacedItem::Kind::Text;
        number.lines = {QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages.size())};
        number.font = 1;
        number.align = Qt::AlignRight | Qt::AlignBottom;
        number.lineHeight = table.lineHeight(1);
        number.color = Qt::black;
        number.rect = QRectF(kMargin, page.height() - kMargin - kFooter, width, kFooter);
        pages[i].items.append(number);
    }
    RenderedReport listing(std::make_shared<KeptPages>(std::move(pages)));
    listing.name = name;
    listing.orientation = r.orientation;
    listing.fonts = r.fonts;
    return listing;
}

} // namespace reports
