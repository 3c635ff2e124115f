#pragma once

#include "reports/reportdefinition.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace reports {

/// The fonts of a project, checked against the fonts installed, with text
/// measured in millimetres at a fixed high resolution, so that the layout
/// does not depend on the device it is painted on.
class FontTable {
public:
    static QString fallbackFamily() { return QStringLiteral("DejaVu Sans"); }

    /// A missing family falls back to DejaVu Sans (or the system font), with
    /// a warning in the log naming the file, the font and its replacement.
    explicit FontTable(const ReportProject& project);

    /// Font index of an id; the empty id is "default" (or DejaVu Sans 9).
    int indexOf(const QString& id) const;
    const QFont& font(int index) const { return m_fonts.at(index); }
    const QList<QFont>& fonts() const { return m_fonts; }

    double lineHeight(int font) const;
    double textWidth(int font, const QString& text) const;
    /// Lines of `text` broken at word boundaries to fit `width` mm.
    QStringList wrap(int font, const QString& text, double width) const;
    /// How many lines wrap() gives, without breaking a text that fits.
    int lineCount(int font, const QString& text, double width) const;
    /// `text` cut with an ellipsis to fit `width` mm.
    QString elide(int font, const QString& text, double width) const;

    /// Pixels per millimetre of the measuring device.
    static double unitsPerMm();

private:
    bool fitsOnOneLine(int font, const QString& text, double width) const;

    QList<QFont> m_fonts;
    QList<QFontMetricsF> m_metrics;
    QHash<QString, int> m_index;
    QList<double> m_lineHeights;
    /// Widths already measured, per font: a long list repeats its units,
    /// doctors and headings on every page. Emptied when full, so memory
    /// stays bounded whatever the list's length.
    mutable QList<QHash<QString, double>> m_widths;
};

} // namespace reports
