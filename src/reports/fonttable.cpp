/*
 * Measures report text in millimetres. FontTable builds one QFont per font the project defines,
 * substituting an installed family with a warning, and always adds a "default" font. All fonts are
 * measured at 1200 dpi on a 1×1 image, so widths do not depend on the screen. Fonts are addressed
 * by the index indexOf returns. textWidth caches widths per font, wrap breaks text with
 * QTextLayout, and lineCount and elide build on these.
 */
#include "reports/fonttable.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QtDebug>

namespace reports {

namespace {

constexpr double kMeasureDpi = 1200.0;

// Measuring at printer resolution keeps hinting from changing the widths.
const QImage& measuringDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // 1200 dots per inch is about 47244 dots per metre.
        const int dpm = qRound(kMeasureDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

QFont makeFont(const QString& family, double size, bool bold, bool italic) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: "fi" stays two letters when the PDF is searched or copied.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QString installedFamily(const QString& wanted, const QString& source) {
    if (QFontDatabase::hasFamily(wanted))
        return wanted;
    QString replacement = FontTable::fallbackFamily();
    if (!QFontDatabase::hasFamily(replacement))
        replacement = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    qWarning().noquote() << QStringLiteral("%1: font \"%2\" is not installed; using \"%3\"")
                                .arg(source, wanted, replacement);
    return replacement;
}

} // namespace

double FontTable::unitsPerMm() {
    // 1200 / 25.4 is about 47.24 device units per millimetre; widths and heights are divided by
    // this to give millimetres.
    return kMeasureDpi / 25.4;
}

FontTable::FontTable(const ReportProject& project) {
    // Each family is looked up once, so a missing one is warned about once per project.
    QHash<QString, QString> checked;
    for (const FontDef& def : project.fonts) {
        if (!checked.contains(def.family))
            checked.insert(def.family, installedFamily(def.family, project.fileName));
        // If an id repeats, the later definition replaces it in the index and the earlier font
        // stays in the list unreached.
        m_index.insert(def.id, static_cast<int>(m_fonts.size()));
        m_fonts.append(makeFont(checked.value(def.family), def.size, def.bold, def.italic));
    }
    // A "default" font always exists, so indexOf's fallback is a valid index.
    if (!m_index.contains(QStringLiteral("default"))) {
        m_index.insert(QStringLiteral("default"), static_cast<int>(m_fonts.size()));
        m_fonts.append(
            makeFont(installedFamily(fallbackFamily(), project.fileName), 9, false, false));
    }
    for (const QFont& f : std::as_const(m_fonts)) {
        m_metrics.append(QFontMetricsF(f, &measuringDevice()));
        // Line heights are stored in millimetres, one per font in index order.
        m_lineHeights.append(m_metrics.last().lineSpacing() / unitsPerMm());
    }
    // One width cache per font, sized once the font list is final.
    m_widths.resize(m_fonts.size());
}

int FontTable::indexOf(const QString& id) const {
    // An empty or unknown id falls back to "default".
    return m_index.value(id.isEmpty() ? QStringLiteral("default") : id,
                         m_index.value(QStringLiteral("default")));
}

double FontTable::lineHeight(int font) const {
    return m_lineHeights.at(font);
}

double FontTable::textWidth(int font, const QString& text) const {
    constexpr qsizetype kMaxWidths = 8192;
    QHash<QString, double>& widths = m_widths[font];
    // Widths are cached by exact text, so repeated cells are measured once.
    if (const auto known = widths.constFind(text); known != widths.cend())
        return known.value();
    // At 8192 entries the font's whole cache is emptied rather than trimmed, which keeps memory
    // bounded.
    if (widths.size() >= kMaxWidths)
        widths.clear();
    const double w = m_metrics.at(font).horizontalAdvance(text) / unitsPerMm();
    widths.insert(text, w);
    return w;
}

bool FontTable::fitsOnOneLine(int font, const QString& text, double width) const {
    // Any line break in the text forces the wrapping path even when the text is narrow.
    return !text.contains(u'\n') && !text.contains(QChar::LineSeparator) &&
           textWidth(font, text) <= width;
}

int FontTable::lineCount(int font, const QString& text, double width) const {
    return fitsOnOneLine(font, text, width) ? 1 : static_cast<int>(wrap(font, text, width).size());
}

QStringList FontTable::wrap(int font, const QString& text, double width) const {
    // Most texts fit: measuring them is much cheaper than breaking them.
    if (fitsOnOneLine(font, text, width))
        return {text.trimmed()};
    QString prepared = text;
    // Newlines become line separators so that QTextLayout breaks the line there.
    prepared.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(prepared, m_fonts.at(font), &measuringDevice());
    QTextOption option;
    // Lines break at word boundaries, and a word longer than the width is broken anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width is given in millimetres and converted to device units for the layout.
        line.setLineWidth(width * unitsPerMm());
        QString piece = prepared.mid(line.textStart(), line.textLength());
        // The separator that ended a line is dropped, and each piece is trimmed like the one-line
        // case.
        if (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        lines.append(piece.trimmed());
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

QString FontTable::elide(int font, const QString& text, double width) const {
    // The width is converted to device units, and a cut text ends with an ellipsis at the right.
    return m_metrics.at(font).elidedText(text, Qt::ElideRight, width * unitsPerMm());
}

} // namespace reports
