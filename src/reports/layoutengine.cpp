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
#include <utility>
#include <vector>

namespace reports {

namespace {

const QString kNowFormat = QStringLiteral("dd/mm/yyyy hh:nn");

struct AggregateDef {
    Token::Kind kind;
    int column; ///< -1: COUNT of rows
    Token::Scope scope;
    int level;    ///< group level of a group-scope aggregate
    int slot = 0; ///< index among the aggregates of its scope (and level)

    bool same(const AggregateDef& o) const {
        return kind == o.kind && column == o.column && scope == o.scope && level == o.level;
    }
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
    /// Known only once every page is counted (page count, page totals).
    bool deferred = false;
};

struct BoundBand {
    const BandDef* def = nullptr;
    int level = -1;
    QList<BoundItem> items;
    /// Has wrapping text: its height depends on the row.
    bool grows = false;
    /// A wrapping text shows the page number: its height is not kept per row.
    bool pageDependent = false;
    /// Height per row (index: ordinal + 1), -1 until measured.
    std::vector<float> heights;
    explicit operator bool() const { return def != nullptr; }
};

/// What a band is printed for: a row (or none) and its group.
struct Context {
    int ordinal = -1; ///< position in the sorted rows
    int level = -1;
};

/// Where the walk over the rows stands: the band about to be placed.
struct Cursor {
    enum class Step { Row, Footers, Opening, Headers, Detail, EndFooters, Summary, Finish, Done };
    Step step = Step::Row;
    int row = 0;
    int level = 0;
    int changed = 0; ///< first group level that breaks at `row`
};

/// What laying a page out again needs: where the walk stood when it began.
struct PageStart {
    Cursor cursor;
    int first = -1; ///< the row the page headers are printed for
    int openLevels = 0;
    std::vector<int> groupStart;
    std::vector<std::vector<Accumulator>> groupAcc;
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

/// Finishes a source however the report ends.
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

/// Two passes over the same walk: the first measures bands and keeps only
/// where each page begins (and the page totals); the second lays one page
/// out from there when it is painted. Both take every decision through
/// height(), so they break pages at the same places.
class Layout : public PageMaker {
public:
    Layout(const ReportDef& report, const FontTable& fonts, const ConnectionLookup& connections,
           const QDateTime& now, const LayoutProgress& progress)
        : m_report(report), m_fonts(fonts), m_now(now), m_progress(progress) {
        m_main = source(connections, m_report.connection);
        m_readings.push_back(std::make_unique<Reading>(*m_main));
        openLookups(connections);

        bindAll();
        // Look-ups are read once, when bound; only the report's own rows stay open.
        while (m_readings.size() > 1)
            m_readings.pop_back();
        sortRows();
        scanRows();
        paginate();
        m_progress = nullptr;
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    int pageCount() const override { return static_cast<int>(m_starts.size()); }

    RenderedPage page(int index) override {
        const PageStart& s = m_starts.at(static_cast<size_t>(index));
        m_rendering = true;
        m_stop = false;
        m_page = index;
        m_cur = s.cursor;
        m_openLevels = s.openLevels;
        m_groupStart = s.groupStart;
        m_groupAcc = s.groupAcc;
        m_current = RenderedPage();
        startPage(s.first);
        walk();
        return std::exchange(m_current, RenderedPage());
    }

private:
    // ---- connections and binding

    DataSource* source(const ConnectionLookup& connections, const QString& name) const {
        DataSource* s = connections ? connections(name) : nullptr;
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

    void openLookups(const ConnectionLookup& connections) {
        forEachBand([&](const BandDef& band) {
            for (const ItemDef& item : band.items)
                for (const Token& t : item.tokens) {
                    if (t.kind != Token::Kind::Field || t.connection.isEmpty() ||
                        m_lookups.contains(t.connection.toLower()))
                        continue;
                    DataSource* s = source(connections, t.connection);
                    if (s != m_main)
                        m_readings.push_back(std::make_unique<Reading>(*s));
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
            if (m_aggregates[static_cast<size_t>(i)].same(wanted))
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
            if (item.kind == ItemDef::Kind::Text && item.wrap && !bi.deferred) {
                out.grows = true;
                for (const BoundToken& t : std::as_const(bi.tokens))
                    out.pageDependent = out.pageDependent || t.kind == Token::Kind::Page;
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

        // Each scope keeps only its own accumulators.
        m_groupAggs.assign(static_cast<size_t>(levels), {});
        for (size_t i = 0; i < m_aggregates.size(); ++i) {
            AggregateDef& a = m_aggregates[i];
            std::vector<int>& list = a.scope == Token::Scope::Report ? m_reportAggs
                                     : a.scope == Token::Scope::Page
                                         ? m_pageAggs
                                         : m_groupAggs[static_cast<size_t>(a.level)];
            a.slot = static_cast<int>(list.size());
            list.push_back(static_cast<int>(i));
        }
    }

    void sortRows() {
        m_order.resize(static_cast<size_t>(m_main->rowCount()));
        std::iota(m_order.begin(), m_order.end(), 0);
        if (m_sortColumns.empty())
            return;
        const auto antes = [this](int a, int b) {
            for (const auto& [col, desc] : m_sortColumns) {
                const int c = compareValues(m_main->value(a, col), m_main->value(b, col));
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        };
        // Rows that come in order (a list numbered as written) are read once,
        // in order, instead of hopping between the halves of a merge.
        if (!std::is_sorted(m_order.begin(), m_order.end(), antes))
            std::stable_sort(m_order.begin(), m_order.end(), antes);
    }

    // ---- values

    int rowOf(int ordinal) const {
        return ordinal < 0 ? -1 : m_order.at(static_cast<size_t>(ordinal));
    }
    int rows() const { return static_cast<int>(m_order.size()); }
    int levels() const { return static_cast<int>(m_report.groups.size()); }

    QVariant field(int ordinal, int col) const {
        return ordinal < 0 ? QVariant() : m_main->value(rowOf(ordinal), col);
    }

    QString key(int ordinal, int level) const {
        return data::formatValue(field(ordinal, m_groupKeys.at(static_cast<size_t>(level))));
    }

    void accumulate(std::vector<Accumulator>& accs, const std::vector<int>& which,
                    int ordinal) const {
        for (size_t k = 0; k < which.size(); ++k) {
            const AggregateDef& a = m_aggregates[static_cast<size_t>(which[k])];
            accs[k].add(a.column < 0 ? QVariant() : field(ordinal, a.column), a.column < 0);
        }
    }

    /// One pass over the sorted rows before the walk: where each row breaks
    /// its groups, the report's totals and the totals of every long group,
    /// so neither pass reads ahead to the end of a long group when it opens
    /// (a one-year list is one group of hundreds of thousands of rows). A
    /// short group is summed again when it opens: keeping every group's
    /// totals would cost memory per group.
    void scanRows() {
        const auto n = static_cast<size_t>(levels());
        m_reportAcc.assign(m_reportAggs.size(), {});
        m_breaks.assign(levels() > 0 ? static_cast<size_t>(rows()) : 0, 0);
        m_groupTotals.assign(n, {});
        if (m_reportAggs.empty() && n == 0)
            return;
        const auto keepIfLong = [this](size_t l, int end) {
            auto& totals = m_groupTotals[l];
            if (!totals.empty() && end - totals.back().first < kGroupRowsKept)
                totals.pop_back();
        };
        std::vector<QString> keys(n), previous(n);
        for (int i = 0; i < rows(); ++i) {
            int changed = levels();
            for (size_t l = 0; l < n; ++l) {
                keys[l] = key(i, static_cast<int>(l));
                if (changed == levels() && (i == 0 || keys[l] != previous[l]))
                    changed = static_cast<int>(l);
            }
            std::swap(keys, previous);
            if (n > 0)
                m_breaks[static_cast<size_t>(i)] = changed;
            accumulate(m_reportAcc, m_reportAggs, i);
            for (size_t l = 0; l < n; ++l) {
                if (m_groupAggs[l].empty())
                    continue;
                if (static_cast<int>(l) >= changed) {
                    keepIfLong(l, i);
                    m_groupTotals[l].push_back(
                        {i, std::vector<Accumulator>(m_groupAggs[l].size())});
                }
                accumulate(m_groupTotals[l].back().second, m_groupAggs[l], i);
            }
        }
        for (size_t l = 0; l < n; ++l)
            keepIfLong(l, rows());
    }

    /// Opens group `level` at row `ordinal`: remembers its start and its totals.
    void openGroup(int level, int ordinal) {
        const auto l = static_cast<size_t>(level);
        m_groupStart[l] = ordinal;
        const auto& totals = m_groupTotals[l];
        const auto at = std::lower_bound(totals.begin(), totals.end(), ordinal,
                                         [](const auto& g, int o) { return g.first < o; });
        if (at != totals.end() && at->first == ordinal) {
            m_groupAcc[l] = at->second;
            return;
        }
        m_groupAcc[l].assign(m_groupAggs[l].size(), {});
        if (m_groupAggs[l].empty())
            return;
        for (int i = ordinal; i < rows() && (i == ordinal || breakLevel(i) > level); ++i)
            accumulate(m_groupAcc[l], m_groupAggs[l], i);
    }

    /// The first group level that row `ordinal` starts anew; levels() when none.
    int breakLevel(int ordinal) const { return m_breaks[static_cast<size_t>(ordinal)]; }

    /// The text of an item. Page totals and the page count are known only
    /// when a page is laid out for painting; until then they read empty,
    /// which is harmless as such texts never wrap.
    QString evaluate(const BoundItem& item, const Context& ctx) const {
        QString text;
        for (const BoundToken& t : item.tokens) {
            switch (t.kind) {
            case Token::Kind::Literal:
                text += t.text;
                break;
            case Token::Kind::Field:
                text += show(t.lookup ? t.constant : field(ctx.ordinal, t.column), *item.def);
                break;
            case Token::Kind::Page:
                text += QString::number(m_page + 1);
                break;
            case Token::Kind::PageCount:
                if (m_rendering)
                    text += QString::number(m_starts.size());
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
            case Token::Kind::Max:
                if (const Accumulator* acc = accumulatorOf(t, ctx))
                    text += aggregateText(*acc, t.aggregate, *item.def);
                break;
            }
        }
        return text;
    }

    const Accumulator* accumulatorOf(const BoundToken& t, const Context& ctx) const {
        const auto slot = static_cast<size_t>(m_aggregates[static_cast<size_t>(t.aggregate)].slot);
        switch (t.scope) {
        case Token::Scope::Report:
            return &m_reportAcc[slot];
        case Token::Scope::Group:
            return &m_groupAcc[static_cast<size_t>(ctx.level)][slot];
        case Token::Scope::Page:
            return m_rendering ? &m_pageTotals[static_cast<size_t>(m_page)][slot] : nullptr;
        }
        return nullptr;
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

    /// Height of a band for a row, wrapping its texts without laying them
    /// out; kept per row, so each row is measured once.
    double height(BoundBand& band, const Context& ctx) {
        if (!band)
            return 0;
        if (!band.grows)
            return band.def->height;
        float* kept = nullptr;
        if (!band.pageDependent) {
            if (band.heights.empty())
                band.heights.assign(static_cast<size_t>(rows()) + 1, -1.0F);
            kept = &band.heights[static_cast<size_t>(ctx.ordinal + 1)];
            if (*kept >= 0)
                return *kept;
        }
        double growth = 0;
        for (const BoundItem& bi : std::as_const(band.items)) {
            const ItemDef& item = *bi.def;
            if (item.kind != ItemDef::Kind::Text || !item.wrap || bi.deferred)
                continue;
            const int lines = m_fonts.lineCount(bi.font, evaluate(bi, ctx), item.rect.width());
            growth = std::max(growth, m_fonts.lineHeight(bi.font) * lines - item.rect.height());
        }
        // Kept as float either way, so a kept height and a new one never differ.
        const auto h = static_cast<float>(band.def->height + growth);
        if (kept)
            *kept = h;
        return h;
    }

    QList<PlacedItem> items(const BoundBand& band, const Context& ctx, double height) const {
        QList<PlacedItem> out;
        const BandDef& def = *band.def;
        const double growth = height - def.height;
        if (def.stripe.isValid() && ctx.ordinal % 2 == 1) {
            PlacedItem s;
            s.kind = PlacedItem::Kind::Rect;
            s.rect = QRectF(0, 0, contentWidth(), height);
            s.fill = def.stripe;
            out.append(s);
        }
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
                const QString text = evaluate(bi, ctx);
                if (bi.deferred) {
                    p.lines = {text};
                } else if (item.wrap) {
                    p.lines = m_fonts.wrap(bi.font, text, item.rect.width());
                    p.rect.setHeight(std::max(item.rect.height(),
                                              p.lineHeight * static_cast<double>(p.lines.size())));
                } else {
                    p.lines = {m_fonts.elide(bi.font, text, item.rect.width())};
                }
                break;
            }
            }
            if (item.anchorBottom) {
                p.rect.translate(0, growth);
                p.line.translate(0, growth);
            } else if (item.stretch) {
                // A shading behind a row covers every line of it.
                p.rect.setBottom(p.rect.bottom() + growth);
                if (p.line.y2() >= p.line.y1())
                    p.line.setP2(p.line.p2() + QPointF(0, growth));
                else
                    p.line.setP1(p.line.p1() + QPointF(0, growth));
            }
            out.append(p);
        }
        return out;
    }

    /// Puts a band at `at` on the page being laid out for painting.
    void put(const BoundBand& band, const Context& ctx, double height, double at) {
        if (!m_rendering)
            return;
        const QPointF offset(m_report.margins.left(), at);
        for (PlacedItem& p : items(band, ctx, height)) {
            p.rect.translate(offset);
            p.line.translate(offset);
            m_current.items.append(std::move(p));
        }
    }

    double bottom() const {
        return m_pageSize.height() - m_report.margins.bottom() -
               (m_pageFooter ? m_pageFooter.def->height : 0);
    }

    void startPage(int ordinal) {
        if (!m_rendering) {
            PageStart s;
            s.cursor = m_cur;
            s.first = ordinal;
            s.openLevels = m_openLevels;
            s.groupStart = m_groupStart;
            s.groupAcc = m_groupAcc;
            m_starts.push_back(std::move(s));
            m_page = static_cast<int>(m_starts.size()) - 1;
            m_pageTotals.emplace_back(m_pageAggs.size());
        }
        m_y = m_report.margins.top();
        const Context ctx{ordinal, -1};
        const auto header = [&](BoundBand& band, const Context& c) {
            if (!band)
                return;
            const double h = height(band, c);
            put(band, c, h, m_y);
            m_y += h;
        };
        header(m_pageHeader, ctx);
        if (m_page == 0)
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
        const Context ctx{m_lastOnPage, -1};
        put(m_pageFooter, ctx, height(m_pageFooter, ctx), bottom());
    }

    /// Starts a new page when `height` does not fit; a band taller than an
    /// empty page is placed anyway, overflowing, rather than never.
    bool makeRoom(double height, int nextOrdinal) {
        if (m_y + height <= bottom() + 1e-6 || m_fresh)
            return false;
        newPage(nextOrdinal);
        return true;
    }

    /// Ends the page; when painting one page, that is the end of the walk.
    void newPage(int nextOrdinal) {
        finishPage();
        if (m_rendering)
            m_stop = true;
        else
            startPage(nextOrdinal);
    }

    void place(BoundBand& band, const Context& ctx) {
        if (!band)
            return;
        const double h = height(band, ctx);
        if (makeRoom(h, ctx.ordinal) && m_stop)
            return;
        put(band, ctx, h, m_y);
        m_y += h;
        m_fresh = false;
        if (ctx.ordinal >= 0)
            m_lastOnPage = ctx.ordinal;
    }

    // ---- the walk

    void paginate() {
        m_pageSize = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        if (m_report.orientation == QPageLayout::Landscape)
            m_pageSize.transpose();
        m_groupStart.assign(static_cast<size_t>(levels()), 0);
        m_groupAcc.assign(static_cast<size_t>(levels()), {});

        m_cur = rows() > 0 ? Cursor{Cursor::Step::Row, 0, 0, 0}
                           : Cursor{Cursor::Step::EndFooters, 0, -1, 0};
        startPage(rows() > 0 ? 0 : -1);
        walk();
    }

    void walk() {
        while (m_cur.step != Cursor::Step::Done && !m_stop) {
            step();
            // The first pass of a long report reads for seconds.
            if (m_progress && m_cur.row >= m_nextProgress) {
                m_nextProgress = m_cur.row + kRowsPerProgress;
                m_progress(m_cur.row, rows());
            }
        }
    }

    /// One band of the walk (or the choice before a row's group headers).
    void step() {
        using Step = Cursor::Step;
        Cursor& c = m_cur;
        const int i = c.row;
        switch (c.step) {
        case Step::Row:
            c.changed = levels() > 0 ? breakLevel(i) : 0;
            c.level = m_openLevels - 1;
            c.step = Step::Footers;
            break;
        case Step::Footers:
            if (c.level < c.changed) {
                c.step = Step::Opening;
                break;
            }
            place(m_groupFooters[static_cast<size_t>(c.level)], {i - 1, c.level});
            m_openLevels = c.level--;
            break;
        case Step::Opening: {
            c.step = Step::Detail;
            if (c.changed >= levels())
                break;
            bool newPageWanted = false;
            double block = height(m_detail, {i, levels() - 1});
            for (int l = c.changed; l < levels(); ++l) {
                openGroup(l, i);
                block += height(m_groupHeaders[static_cast<size_t>(l)], {i, l});
                newPageWanted = newPageWanted || (i > 0 && m_report.groups.at(l).startNewPage);
            }
            c.step = Step::Headers;
            c.level = c.changed;
            // A group header never stays alone at the foot of a page.
            if (newPageWanted && !m_fresh)
                newPage(i);
            else
                makeRoom(block, i);
            break;
        }
        case Step::Headers:
            if (c.level >= levels()) {
                c.step = Step::Detail;
                break;
            }
            place(m_groupHeaders[static_cast<size_t>(c.level)], {i, c.level});
            m_openLevels = ++c.level;
            break;
        case Step::Detail:
            place(m_detail, {i, levels() - 1});
            if (!m_rendering)
                accumulate(m_pageTotals.back(), m_pageAggs, i);
            if (i + 1 < rows()) {
                c = {Step::Row, i + 1, 0, 0};
            } else {
                c.step = Step::EndFooters;
                c.level = m_openLevels - 1;
            }
            break;
        case Step::EndFooters:
            if (c.level < 0) {
                c.step = Step::Summary;
                break;
            }
            place(m_groupFooters[static_cast<size_t>(c.level)], {rows() - 1, c.level});
            m_openLevels = c.level--;
            break;
        case Step::Summary:
            place(m_summary, {rows() - 1, -1});
            c.step = Step::Finish;
            break;
        case Step::Finish:
            finishPage();
            c.step = Step::Done;
            break;
        case Step::Done:
            break;
        }
    }

    const ReportDef m_report;
    const FontTable m_fonts;
    const QDateTime m_now;
    /// The first pass's only: a page laid out again reports nothing.
    LayoutProgress m_progress;
    static constexpr int kRowsPerProgress = 2000;
    /// A group of this many rows or more has its totals kept by the scan.
    static constexpr int kGroupRowsKept = 256;
    int m_nextProgress = kRowsPerProgress;

    Readings m_readings;
    DataSource* m_main = nullptr;
    QHash<QString, DataSource*> m_lookups;
    std::vector<AggregateDef> m_aggregates;
    std::vector<int> m_reportAggs, m_pageAggs;
    std::vector<std::vector<int>> m_groupAggs;

    BoundBand m_reportHeader, m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter;
    std::vector<BoundBand> m_groupHeaders, m_groupFooters;
    std::vector<int> m_groupKeys;
    std::vector<std::pair<int, bool>> m_sortColumns;
    std::vector<int> m_order;

    std::vector<Accumulator> m_reportAcc;
    /// Per row, breakLevel(); per group level with totals, each long group's first row and totals.
    std::vector<int> m_breaks;
    std::vector<std::vector<std::pair<int, std::vector<Accumulator>>>> m_groupTotals;
    std::vector<std::vector<Accumulator>> m_groupAcc;
    std::vector<int> m_groupStart;

    // What the first pass keeps: where each page begins, and its totals.
    std::vector<PageStart> m_starts;
    std::vector<std::vector<Accumulator>> m_pageTotals;

    QSizeF m_pageSize;
    Cursor m_cur;
    bool m_rendering = false; ///< laying one page out for painting
    bool m_stop = false;      ///< that page is done
    RenderedPage m_current;
    int m_page = 0;
    double m_y = 0;
    bool m_fresh = true;
    int m_openLevels = 0;
    int m_lastOnPage = -1;
};

} // namespace

RenderedReport layoutReport(const ReportDef& report, const FontTable& fonts,
                            const ConnectionLookup& connections, const QDateTime& now,
                            const LayoutProgress& progress) {
    RenderedReport out(std::make_shared<Layout>(report, fonts, connections, now, progress));
    out.name = report.name;
    out.orientation = report.orientation;
    out.fonts = fonts.fonts();
    return out;
}

} // namespace reports
