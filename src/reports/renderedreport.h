#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

namespace reports {

/// One thing on a laid-out page, in millimetres from the paper's top-left corner.
struct PlacedItem {
    enum class Kind { Text, Line, Rect };

    Kind kind = Kind::Text;
    QRectF rect;
    QLineF line;
    int font = 0;
    Qt::Alignment align;
    QStringList lines;
    double lineHeight = 0;
    QColor color;
    QColor fill;
    double penWidth = 0;

    /// Text: where its first line starts, once the block of lines is aligned in `rect`.
    double firstLineTop() const {
        const double block = lineHeight * static_cast<double>(lines.size());
        if (align & Qt::AlignVCenter)
            return rect.top() + (rect.height() - block) / 2;
        if (align & Qt::AlignBottom)
            return rect.top() + rect.height() - block;
        return rect.top();
    }
};

struct RenderedPage {
    QList<PlacedItem> items;
};

/// Lays out one page when asked: pages are kept as page breaks, not as items.
class PageMaker {
public:
    virtual ~PageMaker() = default;
    virtual int pageCount() const = 0;
    virtual RenderedPage page(int index) = 0;
};

/// Pages laid out at once and kept: for documents of a few pages, drawn by hand.
class KeptPages : public PageMaker {
public:
    explicit KeptPages(QList<RenderedPage> pages) : m_pages(std::move(pages)) {}
    int pageCount() const override { return static_cast<int>(m_pages.size()); }
    RenderedPage page(int index) override { return m_pages.value(index); }

private:
    QList<RenderedPage> m_pages;
};

/// A paginated report, ready to paint on any device: the preview, a printer
/// or a PDF file all go through page() and paint(). A page is laid out each
/// time it is asked for, so a long report holds one page at a time; the
/// report reads its data sources until its last copy is gone.
class RenderedReport {
public:
    RenderedReport() = default;
    explicit RenderedReport(std::shared_ptr<PageMaker> maker) : m_maker(std::move(maker)) {}

    QString name;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<QFont> fonts;

    int pageCount() const { return m_maker ? m_maker->pageCount() : 0; }
    /// A4 in this report's orientation, in millimetres.
    QSizeF pageSize() const;
    /// A4 in this report's orientation, no margins: items carry their own.
    QPageLayout pageLayout() const;

    /// Page `index` laid out; empty outside the report.
    RenderedPage page(int index) const;
    /// Paints a page on a painter whose origin is the paper's corner.
    void paint(QPainter& painter, const RenderedPage& page) const;
    void paintPage(QPainter& painter, int index) const { paint(painter, page(index)); }

    /// All the text of a page, top to bottom (logs and tests).
    QStringList pageText(int index) const;

private:
    std::shared_ptr<PageMaker> m_maker;
};

} // namespace reports
