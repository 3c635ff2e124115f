/*
 * Turns a report's laid-out pages, kept in millimetres from the paper's corner, into drawing on
 * any paint device. Page size and layout are A4 in the report's orientation with no margins;
 * page() asks the PageMaker for a page each time, and paint() scales each item by the device's
 * logical DPI.
 */
#include "reports/renderedreport.h"

#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace reports {

QSizeF RenderedReport::pageSize() const {
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? a4.transposed() : a4;
}

QPageLayout RenderedReport::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

RenderedPage RenderedReport::page(int index) const {
    // Out of range, including a report with no maker, whose pageCount() is 0, gives an empty page
    // without touching the maker.
    if (index < 0 || index >= pageCount())
        return {};
    return m_maker->page(index);
}

void RenderedReport::paint(QPainter& painter, const RenderedPage& page) const {
    QPaintDevice* device = painter.device();
    // 25.4 mm to the inch: at 96 dpi, kx is about 3.78 pixels per millimetre.
    const double kx = device->logicalDpiX() / 25.4;
    const double ky = device->logicalDpiY() / 25.4;
    const auto toDevice = [&](const QRectF& r) {
        return QRectF(r.x() * kx, r.y() * ky, r.width() * kx, r.height() * ky);
    };
    const auto pen = [&](const QColor& color, double widthMm) {
        QPen p(color);
        // At least one device pixel, so a 0.2 mm line (0.76 px at 96 dpi) still shows; the width
        // is scaled by kx alone.
        p.setWidthF(std::max(widthMm * kx, 1.0));
        p.setCapStyle(Qt::FlatCap);
        return p;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PlacedItem& item : page.items) {
        switch (item.kind) {
        case PlacedItem::Kind::Line:
            painter.setPen(pen(item.color, item.penWidth));
            painter.drawLine(QLineF(item.line.x1() * kx, item.line.y1() * ky, item.line.x2() * kx,
                                    item.line.y2() * ky));
            break;
        case PlacedItem::Kind::Rect:
            // A border of zero width draws none.
            painter.setPen(item.penWidth > 0 ? pen(item.color, item.penWidth) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(toDevice(item.rect));
            // Resets the brush so a fill does not carry over to later drawing.
            painter.setBrush(Qt::NoBrush);
            break;
        case PlacedItem::Kind::Text: {
            // item.font is an index into this report's fonts list.
            painter.setFont(fonts.at(item.font));
            painter.setPen(item.color);
            // Vertical alignment is settled once by firstLineTop(); each line is then centred in
            // its own lineHeight strip.
            double top = item.firstLineTop();
            const Qt::Alignment h = item.align & Qt::AlignHorizontal_Mask;
            // Not clipped: the device may measure a hair wider than the layout did.
            const int flags = static_cast<int>(h | Qt::AlignVCenter) | Qt::TextDontClip;
            for (const QString& line : item.lines) {
                const QRectF r(item.rect.left(), top, item.rect.width(), item.lineHeight);
                painter.drawText(toDevice(r), flags, line);
                top += item.lineHeight;
            }
            break;
        }
        }
    }
    painter.restore();
}

QStringList RenderedReport::pageText(int index) const {
    QStringList out;
    // Each call lays the page out again.
    for (const PlacedItem& item : page(index).items)
        if (item.kind == PlacedItem::Kind::Text)
            out.append(item.lines.join(u'\n'));
    return out;
}

} // namespace reports
