#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace reports {

/// A piece of a band text: literal text or one $F{...} / $V{...} token.
struct Token {
    enum class Kind { Literal, Field, Page, PageCount, Row, Now, Sum, Count, Min, Max };
    enum class Scope { Report, Page, Group };

    Kind kind = Kind::Literal;
    QString text;       ///< literal text
    QString connection; ///< Field: a look-up connection; empty for the report's own
    QString field;      ///< Field and aggregates (empty for a plain row count)
    Scope scope = Scope::Report;

    bool isAggregate() const {
        return kind == Kind::Sum || kind == Kind::Count || kind == Kind::Min || kind == Kind::Max;
    }
};

/// Something drawn in a band. Positions are millimetres from the band's
/// top-left corner (inside the page margins).
struct ItemDef {
    enum class Kind { Text, Line, Rect };

    Kind kind = Kind::Text;
    QRectF rect;  ///< Text and Rect
    QLineF line;  ///< Line
    QString font; ///< font id; empty for the project's "default"
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    QString format;  ///< applied to field values and aggregates
    QString ifEmpty; ///< shown for a null or empty value
    QColor color = Qt::black;
    QColor fill; ///< Rect: invalid for none
    double penWidth = 0.2;
    bool anchorBottom = false; ///< moves down with the band when a text grows
    bool stretch = false;      ///< its bottom moves down with the band, its top stays
    QList<Token> tokens;
    int sourceLine = 0;
};

struct BandDef {
    bool present = false;
    double height = 0;
    QColor stripe; ///< Detail: background of every other row
    QList<ItemDef> items;
    int sourceLine = 0;
};

/// Rows with the same key value form a group; groups nest in the order written.
struct GroupDef {
    QString name;
    QString key;
    bool reprintHeader = false; ///< header repeated at the top of a continued page
    bool startNewPage = false;  ///< each group after the first begins a page
    BandDef header;
    BandDef footer;
    int sourceLine = 0;
};

struct SortKey {
    QString field;
    bool descending = false;
};

struct ReportDef {
    QString name;
    QString connection;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 12, 15, 12}; ///< left, top, right, bottom, in mm
    QList<SortKey> sort;
    BandDef reportHeader;
    BandDef pageHeader;
    BandDef columnHeader;
    QList<GroupDef> groups;
    BandDef detail;
    BandDef summary;
    BandDef pageFooter;
    int sourceLine = 0;
};

struct FontDef {
    QString id;
    QString family;
    double size = 9;
    bool bold = false;
    bool italic = false;
    int sourceLine = 0;
};

/// One project file: shared fonts and several named reports.
struct ReportProject {
    static constexpr int kVersion = 1;

    QString fileName;
    int version = kVersion;
    QList<FontDef> fonts;
    QList<ReportDef> reports;

    /// The report of that name (letter case aside), or nullptr.
    const ReportDef* find(const QString& name) const {
        for (const ReportDef& r : reports)
            if (r.name.compare(name, Qt::CaseInsensitive) == 0)
                return &r;
        return nullptr;
    }
};

/// A column of a report's table: its caption in the column header and the
/// field the detail band shows under it.
struct ColunaRelatorio {
    QString titulo;
    QString campo;
};

/// The columns a report shows: each caption of its column header over a
/// detail text that prints one field of the report's own rows, row by row of
/// captions and left to right; in a header of several rows, the rows above
/// the last caption the group headers' fields (innermost first). Row numbers
/// and look-ups are not columns of the rows.
QList<ColunaRelatorio> colunasDoRelatorio(const ReportDef& report);

} // namespace reports
