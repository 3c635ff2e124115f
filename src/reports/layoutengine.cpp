// The banded layout in one file: pagination, group breaks, running sums and
// band placement depend on each other's state page by page.

#include "reports/layoutengine.h"

#include "data/displayformat.h"
#include "reports/aggregate.h"
#include "reports/reporterror.h"

#include <QHash>
#include <QPageSize>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace reports {

namespace {

const QString kNowFormat = QStringLiteral("dd/mm/yyyy hh:nn");

struct AggregateDef {
    Token::Kind kind;
    int column; ///< -1: COUNT of rows
    Token::Scope scope;
    int level; ///< group level of a group-scope aggregate

    bool operator==(const AggregateDef&) const = default;
};

struct BoundToken {
    Token::Kind kind = Token::Kind::Literal;
    QString text;
    int column = -1;
    bool lookup = false; ///< field of a look-up connection: `constant` holds its value
    QVariant constant;
    int aggregate = -1;
    Token::Scope scope = Token::Scope::Report;
};

struct BoundItem {
    const ItemDef* def = nullptr;
    int font = 0;
    QList<BoundToken> tokens;
    /// Known only once every page is laid out (page count, page totals).
    bool deferred = false;
};

struct BoundBand {
    const BandDef* def = nullptr;
    int level = -1;
    QList<BoundItem> items;
    explicit operator bool() const { return def != nullptr; }
};

/// What a band is printed for: a row (or none) and its group.
struct Context {
    int ordinal = -1; ///< position in the sorted rows
    int level = -1;
};

struct Segment {
    enum class Kind { Text, PageCount, PageAggregate };
    Kind kind = Kind::Text;
    QString text;
    int aggregate = -1;
};

/// A text waiting for the page count or a page total.
struct Deferred {
    int page = -1;
    int item = -1;
    const ItemDef* def = nullptr;
    QList<Segment> segments;
};

struct BandInstance {
    double height = 0;
    QList<PlacedItem> items;
    QList<Deferred> deferred; ///< item: index in `items`
};

bool blank(const QVariant& v) {
    return !v.isValid() || v.isNull() ||
           (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

QString show(const QVariant& v, const ItemDef& def) {
    if (blank(v))
        return def.ifEmpty;
    return data::formatValue(v, def.format);
}

/// Finishes a source however the layout ends.
class Reading {
public:
    explicit Reading(DataSource& s) : m_s(s) { m_s.begin(); }
    ~Reading() {
        try {
            m_s.finish();
        } catch (...) {
            // The report's own error, if any, matters more than a failed close.
        }
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    DataSource& m_s;
};

/// Sources are finished in the reverse of the order they were begun.
class Readings : public std::vector<std::unique_ptr<Reading>> {
public:
    Readings() = default;
    Readings(const Readings&) = delete;
    Readings& operator=(const Readings&) = delete;
    ~Readings() {
        while (!empty())
            pop_back();
    }
};

class Layout {
public:
    Layout(const ReportDef& report, const FontTable& fonts, const ConnectionLookup& connections,
           const QDateTime& now)
        : m_report(report), m_fonts(fonts), m_connections(connections), m_now(now) {}

    RenderedReport run() {
        m_main = source(m_report.connection);
        Readings readings;
        readings.push_back(std::make_unique<Reading>(*m_main));
        openLookups(readings);

        bindAll();
        sortRows();
        computeReportAggregates();
        paginate();
        fill();

        RenderedReport out;
        out.name = m_report.name;
        out.orientation = m_report.orientation;
        out.fonts = m_fonts.fonts();
        out.pages = std::move(m_pages);
        return out;
    }

private:
    // ---- connections and binding

    DataSource* source(const QString& name) {
        DataSource* s = m_connections ? m_connections(name) : nullptr;
        if (!s)
            throw ReportError(
                QStringLiteral("O relatório \"%1\" usa a conexão %2, que o programa não oferece")
                    .arg(m_report.name, name));
        return s;
    }

    template <typename F> void forEachBand(F&& f) const {
        for (const BandDef* b :
             {&m_report.reportHeader, &m_report.pageHeader, &m_report.columnHeader,
              &m_report.detail, &m_report.summary, &m_report.pageFooter})
            f(*b);
        for (const GroupDef& g : m_report.groups) {
            f(g.header);
            f(g.footer);
        }
    }

    void openLookups(Readings& readings) {
        forEachBand([&](const BandDef& band) {
            for (const ItemDef& item : band.items)
                for (const Token& t : item.tokens) {
                    if (t.kind != Token::Kind::Field || t.connection.isEmpty() ||
                        m_lookups.contains(t.connection.toLower()))
                        continue;
                    DataSource* s = source(t.connection);
                    if (s != m_main)
                        readings.push_back(std::make_unique<Reading>(*s));
                    m_lookups.insert(t.connection.toLower(), s);
                }
        });
    }

    int column(DataSource& s, const QString& connection, const QString& field) const {
        const int c = s.column(field);
        if (c < 0)
            throw ReportError(
                QStringLiteral("O relatório \"%1\" usa o campo %2, que a conexão %3 não tem")
                    .arg(m_report.name, field, connection));
        return c;
    }

    int aggregateIndex(const AggregateDef& wanted) {
        for (int i = 0; i < static_cast<int>(m_aggregates.size()); ++i)
            if (m_aggregates[static_cast<size_t>(i)] == wanted)
                return i;
        m_aggregates.push_back(wanted);
        return static_cast<int>(m_aggregates.size()) - 1;
    }

    BoundBand bind(const BandDef& band, int level) {
        BoundBand out;
        if (!band.present)
            return out;
        out.def = &band;
        out.level = level;
        for (const ItemDef& item : band.items) {
            BoundItem bi;
            bi.def = &item;
            bi.font = m_fonts.indexOf(item.font);
            for (const Token& t : item.tokens) {
                BoundToken bt;
                bt.kind = t.kind;
                bt.text = t.text;
                bt.scope = t.scope;
                if (t.scope == Token::Scope::Group && level < 0)
                    throw ReportError(
                        QStringLiteral("O relatório \"%1\" (linha %2) usa o escopo group fora "
                                       "de um grupo")
                            .arg(m_report.name)
                            .arg(item.sourceLine));
                if (t.kind == Token::Kind::Field) {
                    if (t.connection.isEmpty() ||
                        m_lookups.value(t.connection.toLower()) == m_main) {
                        bt.column = column(*m_main, m_report.connection, t.field);
                    } else {
                        DataSource* s = m_lookups.value(t.connection.toLower());
                        const int c = column(*s, t.connection, t.field);
                        bt.lookup = true;
                        bt.constant = s->rowCount() > 0 ? s->value(s->currentRow(), c) : QVariant();
                    }
                } else if (t.isAggregate()) {
                    const int c =
                        t.field.isEmpty() ? -1 : column(*m_main, m_report.connection, t.field);
                    bt.aggregate = aggregateIndex(
                        {t.kind, c, t.scope, t.scope == Token::Scope::Group ? level : -1});
                }
                if (t.kind == Token::Kind::PageCount ||
                    (t.isAggregate() && t.scope == Token::Scope::Page))
                    bi.deferred = true;
                bi.tokens.append(bt);
            }
            out.items.append(bi);
        }
        return out;
    }

    void bindAll() {
        const int levels = static_cast<int>(m_report.groups.size());
        m_reportHeader = bind(m_report.reportHeader, -1);
        m_pageHeader = bind(m_report.pageHeader, -1);
        m_columnHeader = bind(m_report.columnHeader, -1);
        m_detail = bind(m_report.detail, levels - 1);
        m_summary = bind(m_report.summary, -1);
        m_pageFooter = bind(m_report.pageFooter, -1);
        for (int l = 0; l < levels; ++l) {
            const GroupDef& g = m_report.groups.at(l);
            m_groupKeys.push_back(column(*m_main, m_report.connection, g.key));
            m_groupHeaders.push_back(bind(g.header, l));
            m_groupFooters.push_back(bind(g.footer, l));
        }
        for (const SortKey& k : m_report.sort)
            m_sortColumns.push_back({column(*m_main, m_report.connection, k.field), k.descending});
    }

    void sortRows() {
        m_order.resize(static_cast<size_t>(m_main->rowCount()));
        std::iota(m_order.begin(), m_order.end(), 0);
        if (m_sortColumns.empty())
            return;
        std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
            for (const auto& [col, desc] : m_sortColumns) {
                const int c = compareValues(m_main->value(a, col), m_main->value(b, col));
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }

    // ---- values

    int rowOf(int ordinal) const {
        return ordinal < 0 ? -1 : m_order.at(static_cast<size_t>(ordinal));
    }
    int rows() const { return static_cast<int>(m_order.size()); }

    QVariant field(int ordinal, int col) const {
        return ordinal < 0 ? QVariant() : m_main->value(rowOf(ordinal), col);
    }

    QString key(int ordinal, int level) const {
        return data::formatValue(field(ordinal, m_groupKeys.at(static_cast<size_t>(level))));
    }

    void accumulate(std::vector<Accumulator>& accs, Token::Scope scope, int level,
                    int ordinal) const {
        for (size_t i = 0; i < m_aggregates.size(); ++i) {
            const AggregateDef& a = m_aggregates[i];
            if (a.scope != scope || (scope == Token::Scope::Group && a.level != level))
                continue;
            accs[i].add(a.column < 0 ? QVariant() : field(ordinal, a.column), a.column < 0);
        }
    }

    void computeReportAggregates() {
        m_reportAcc.assign(m_aggregates.size(), {});
        for (int i = 0; i < rows(); ++i)
            accumulate(m_reportAcc, Token::Scope::Report, -1, i);
    }

    /// Opens group `level` at row `ordinal`: remembers its start and sums its rows.
    void openGroup(int level, int ordinal) {
        m_groupStart[static_cast<size_t>(level)] = ordinal;
        auto& accs = m_groupAcc[static_cast<size_t>(level)];
        accs.assign(m_aggregates.size(), {});
        for (int i = ordinal; i < rows() && (i == ordinal || !breaksAt(i, level)); ++i)
            accumulate(accs, Token::Scope::Group, level, i);
    }

    /// True when row `ordinal` starts a new group at `level` or outside it.
    bool breaksAt(int ordinal, int level) const {
        for (int l = 0; l <= level; ++l)
            if (key(ordinal, l) != key(ordinal - 1, l))
                return true;
        return false;
    }

    QString evaluate(const BoundItem& item, const Context& ctx, QList<Segment>* deferred) const {
        QString text;
        const auto flush = [&](Segment s) {
            if (!text.isEmpty())
                deferred->append({Segment::Kind::Text, text, -1});
            text.clear();
            deferred->append(std::move(s));
        };
        for (const BoundToken& t : item.tokens) {
            switch (t.kind) {
            case Token::Kind::Literal:
                text += t.text;
                break;
            case Token::Kind::Field:
                text += show(t.lookup ? t.constant : field(ctx.ordinal, t.column), *item.def);
                break;
            case Token::Kind::Page:
                text += QString::number(m_pages.size());
                break;
            case Token::Kind::PageCount:
                flush({Segment::Kind::PageCount, {}, -1});
                break;
            case Token::Kind::Now:
                text += data::formatValue(m_now, item.def->format.isEmpty() ? kNowFormat
                                                                            : item.def->format);
                break;
            case Token::Kind::Row:
                if (ctx.ordinal >= 0) {
                    const int start = t.scope == Token::Scope::Group
                                          ? m_groupStart[static_cast<size_t>(ctx.level)]
                                          : 0;
                    text += QString::number(ctx.ordinal - start + 1);
                }
                break;
            case Token::Kind::Sum:
            case Token::Kind::Count:
            case Token::Kind::Min:
            case Token::Kind::Max: {
                if (t.scope == Token::Scope::Page) {
                    flush({Segment::Kind::PageAggregate, {}, t.aggregate});
                    break;
                }
                const auto& accs = t.scope == Token::Scope::Report
                                       ? m_reportAcc
                                       : m_groupAcc[static_cast<size_t>(ctx.level)];
                text +=
                    aggregateText(accs[static_cast<size_t>(t.aggregate)], t.aggregate, *item.def);
                break;
            }
            }
        }
        if (item.deferred && !text.isEmpty())
            deferred->append({Segment::Kind::Text, text, -1});
        return text;
    }

    QString aggregateText(const Accumulator& acc, int aggregate, const ItemDef& def) const {
        const Token::Kind kind = m_aggregates[static_cast<size_t>(aggregate)].kind;
        const QVariant v = acc.result(kind);
        return kind == Token::Kind::Count ? QString::number(v.toLongLong()) : show(v, def);
    }

    // ---- bands

    double contentWidth() const {
        return m_pageSize.width() - m_report.margins.left() - m_report.margins.right();
    }

    BandInstance instance(const BoundBand& band, const Context& ctx) const {
        BandInstance out;
        const BandDef& def = *band.def;
        double growth = 0;
        for (const BoundItem& bi : band.items) {
            const ItemDef& item = *bi.def;
            PlacedItem p;
            p.color = item.color;
            p.penWidth = item.penWidth;
            switch (item.kind) {
            case ItemDef::Kind::Line:
                p.kind = PlacedItem::Kind::Line;
                p.line = item.line;
                break;
            case ItemDef::Kind::Rect:
                p.kind = PlacedItem::Kind::Rect;
                p.rect = item.rect;
                p.fill = item.fill;
                break;
            case ItemDef::Kind::Text: {
                p.kind = PlacedItem::Kind::Text;
                p.rect = item.rect;
                p.font = bi.font;
                p.align = item.align;
                p.lineHeight = m_fonts.lineHeight(bi.font);
                QList<Segment> pieces;
                const QString text = evaluate(bi, ctx, &pieces);
                if (bi.deferred) {
                    out.deferred.append({-1, static_cast<int>(out.items.size()), &item, pieces});
                } else if (item.wrap) {
                    p.lines = m_fonts.wrap(bi.font, text, item.rect.width());
                    const double need = p.lineHeight * static_cast<double>(p.lines.size());
                    if (need > item.rect.height()) {
                        p.rect.setHeight(need);
                        growth = std::max(growth, need - item.rect.height());
                    }
                } else {
                    p.lines = {m_fonts.elide(bi.font, text, item.rect.width())};
                }
                break;
            }
            }
            out.items.append(p);
        }
        for (int i = 0; i < out.items.size(); ++i)
            if (band.items.at(i).def->anchorBottom) {
                out.items[i].rect.translate(0, growth);
                out.items[i].line.translate(0, growth);
            }
        out.height = def.height + growth;
        if (def.stripe.isValid() && ctx.ordinal % 2 == 1) {
            PlacedItem s;
            s.kind = PlacedItem::Kind::Rect;
            s.rect = QRectF(0, 0, contentWidth(), out.height);
            s.fill = def.stripe;
            out.items.prepend(s);
            for (Deferred& d : out.deferred)
                ++d.item;
        }
        return out;
    }

    void put(BandInstance inst, double at) {
        RenderedPage& page = m_pages.back();
        const QPointF offset(m_report.margins.left(), at);
        const int base = static_cast<int>(page.items.size());
        for (PlacedItem& p : inst.items) {
            p.rect.translate(offset);
            p.line.translate(offset);
            page.items.append(std::move(p));
        }
        for (Deferred& d : inst.deferred) {
            d.page = static_cast<int>(m_pages.size()) - 1;
            d.item += base;
            m_pending.append(std::move(d));
        }
    }

    double bottom() const {
        return m_pageSize.height() - m_report.margins.bottom() -
               (m_pageFooter ? m_pageFooter.def->height : 0);
    }

    void startPage(int ordinal) {
        m_pages.append(RenderedPage());
        m_pageAcc.emplace_back(m_aggregates.size());
        m_y = m_report.margins.top();
        const Context ctx{ordinal, -1};
        const auto header = [&](const BoundBand& band, const Context& c) {
            if (!band)
                return;
            BandInstance inst = instance(band, c);
            const double h = inst.height;
            put(std::move(inst), m_y);
            m_y += h;
        };
        header(m_pageHeader, ctx);
        if (m_pages.size() == 1)
            header(m_reportHeader, ctx);
        header(m_columnHeader, ctx);
        for (int l = 0; l < m_openLevels; ++l)
            if (m_report.groups.at(l).reprintHeader)
                header(m_groupHeaders[static_cast<size_t>(l)], {ordinal, l});
        m_fresh = true;
        m_lastOnPage = ordinal;
    }

    void finishPage() {
        if (!m_pageFooter)
            return;
        BandInstance inst = instance(m_pageFooter, {m_lastOnPage, -1});
        put(std::move(inst), bottom());
    }

    /// Starts a new page when `height` does not fit; a band taller than an
    /// empty page is placed anyway, overflowing, rather than never.
    bool makeRoom(double height, int nextOrdinal) {
        if (m_y + height <= bottom() + 1e-6 || m_fresh)
            return false;
        newPage(nextOrdinal);
        return true;
    }

    void newPage(int nextOrdinal) {
        finishPage();
        startPage(nextOrdinal);
    }

    void place(const BoundBand& band, const Context& ctx) {
        if (!band)
            return;
        BandInstance inst = instance(band, ctx);
        if (makeRoom(inst.height, ctx.ordinal))
            inst = instance(band, ctx);
        const double h = inst.height;
        put(std::move(inst), m_y);
        m_y += h;
        m_fresh = false;
        if (ctx.ordinal >= 0)
            m_lastOnPage = ctx.ordinal;
    }

    double heightOf(const BoundBand& band, const Context& ctx) const {
        return band ? instance(band, ctx).height : 0;
    }

    void paginate() {
        m_pageSize = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        if (m_report.orientation == QPageLayout::Landscape)
            m_pageSize.transpose();
        const int levels = static_cast<int>(m_report.groups.size());
        m_groupStart.assign(static_cast<size_t>(levels), 0);
        m_groupAcc.assign(static_cast<size_t>(levels), {});

        startPage(rows() > 0 ? 0 : -1);
        for (int i = 0; i < rows(); ++i) {
            int changed = levels;
            for (int l = 0; l < levels; ++l)
                if (i == 0 || key(i, l) != key(i - 1, l)) {
                    changed = l;
                    break;
                }
            for (int l = m_openLevels - 1; l >= changed; --l) {
                place(m_groupFooters[static_cast<size_t>(l)], {i - 1, l});
                m_openLevels = l;
            }
            if (changed < levels) {
                bool newPageWanted = false;
                double block = heightOf(m_detail, {i, levels - 1});
                for (int l = changed; l < levels; ++l) {
                    openGroup(l, i);
                    block += heightOf(m_groupHeaders[static_cast<size_t>(l)], {i, l});
                    newPageWanted = newPageWanted || (i > 0 && m_report.groups.at(l).startNewPage);
                }
                // A group header never stays alone at the foot of a page.
                if (newPageWanted && !m_fresh)
                    newPage(i);
                else
                    makeRoom(block, i);
                for (int l = changed; l < levels; ++l) {
                    place(m_groupHeaders[static_cast<size_t>(l)], {i, l});
                    m_openLevels = l + 1;
                }
            }
            place(m_detail, {i, levels - 1});
            accumulate(m_pageAcc.back(), Token::Scope::Page, -1, i);
        }
        for (int l = m_openLevels - 1; l >= 0; --l) {
            place(m_groupFooters[static_cast<size_t>(l)], {rows() - 1, l});
            m_openLevels = l;
        }
        place(m_summary, {rows() - 1, -1});
        finishPage();
    }

    // ---- second pass

    void fill() {
        const QString count = QString::number(m_pages.size());
        for (const Deferred& p : std::as_const(m_pending)) {
            PlacedItem& item = m_pages[p.page].items[p.item];
            QString text;
            for (const Segment& s : p.segments) {
                switch (s.kind) {
                case Segment::Kind::Text:
                    text += s.text;
                    break;
                case Segment::Kind::PageCount:
                    text += count;
                    break;
                case Segment::Kind::PageAggregate:
                    text += aggregateText(
                        m_pageAcc[static_cast<size_t>(p.page)][static_cast<size_t>(s.aggregate)],
                        s.aggregate, *p.def);
                    break;
                }
            }
            item.lines = {text};
        }
    }

    const ReportDef& m_report;
    const FontTable& m_fonts;
    const ConnectionLookup& m_connections;
    const QDateTime m_now;

    DataSource* m_main = nullptr;
    QHash<QString, DataSource*> m_lookups;
    std::vector<AggregateDef> m_aggregates;

    BoundBand m_reportHeader, m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter;
    std::vector<BoundBand> m_groupHeaders, m_groupFooters;
    std::vector<int> m_groupKeys;
    std::vector<std::pair<int, bool>> m_sortColumns;
    std::vector<int> m_order;

    std::vector<Accumulator> m_reportAcc;
    std::vector<std::vector<Accumulator>> m_groupAcc;
    std::vector<int> m_groupStart;
    std::vector<std::vector<Accumulator>> m_pageAcc;

    QSizeF m_pageSize;
    QList<RenderedPage> m_pages;
    QList<Deferred> m_pending;
    double m_y = 0;
    bool m_fresh = true;
    int m_openLevels = 0;
    int m_lastOnPage = -1;
};

} // namespace

RenderedReport layoutReport(const ReportDef& report, const FontTable& fonts,
                            const ConnectionLookup& connections, const QDateTime& now) {
    return Layout(report, fonts, connections, now).run();
}

} // namespace reports
