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
};

struct RenderedPage {
    QList<PlacedItem> items;
};

/// A report laid out into pages, ready to paint on any device: the preview,
/// a printer or a PDF file all go through paintPage().
class RenderedReport {
public:
    QString name;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<QFont> fonts;
    QList<RenderedPage> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    /// A4 in this report's orientation, in millimetres.
    QSizeF pageSize() const;
    /// A4 in this report's orientation, no margins: items carry their own.
    QPageLayout pageLayout() const;

    /// Paints page `index` on a painter whose origin is the paper's corner.
    void paintPage(QPainter& painter, int index) const;

    /// All the text of a page, top to bottom (logs and tests).
    QStringList pageText(int index) const;
};

} // namespace reports
