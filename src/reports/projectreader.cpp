/*
 * Parses an XML report-project layout into a ReportProject by walking a QXmlStreamReader downward:
 * read() checks the <ReportProject> root and its version, then hands each <Font> and <Report> to
 * its reader, which reads bands, groups and items in turn. Each element's attributes go through
 * Attributes, which records every name asked for so that done() can refuse any other. Every error
 * is thrown as ReportError carrying the source name and a line. Font ids are checked only once the
 * whole file is read, since fonts and reports may come in any order. colunasDoRelatorio separately
 * pairs column-header captions with field texts to list a report's columns.
 */
#include "reports/projectreader.h"

#include "reports/reporterror.h"
#include "reports/texttemplate.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <tuple>
#include <cmath>
#include <stdexcept>

namespace reports {

namespace {

// One parse of one device: it owns the stream reader and the name used in messages, and read()
// consumes the stream, so a Reader is used once.
class Reader {
public:
    Reader(QIODevice& device, QString source) : m_xml(&device), m_source(std::move(source)) {}

    ReportProject read() {
        ReportProject project;
        project.fileName = m_source;
        // False both for a document with no element and for a stream error, so both end here.
        if (!m_xml.readNextStartElement())
            failXml(QStringLiteral("arquivo vazio ou sem elemento raiz"));
        if (m_xml.name() != QLatin1String("ReportProject"))
            fail(QStringLiteral("o elemento raiz deve ser <ReportProject>, não <%1>")
                     .arg(m_xml.name()));
        Attributes a(*this);
        // Defaults to -1 when absent, so the check below catches a missing version as well as zero
        // or a negative one.
        project.version = a.integer(u"version", -1);
        a.done();
        if (project.version < 1)
            fail(QStringLiteral("<ReportProject> precisa de version=\"%1\"")
                     .arg(ReportProject::kVersion));
        if (project.version > ReportProject::kVersion)
            fail(QStringLiteral("versão %1 do formato não suportada (este programa lê a %2)")
                     .arg(project.version)
                     .arg(ReportProject::kVersion));

        // Fonts and reports may interleave in any order; the loop ends at </ReportProject> or on a
        // stream error, which the check after it tells apart.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("Font"))
                project.fonts.append(readFont(project));
            else if (m_xml.name() == QLatin1String("Report"))
                project.reports.append(readReport(project));
            else
                unexpected();
        }
        if (m_xml.hasError())
            failXml(m_xml.errorString());
        checkFontReferences(project);
        return project;
    }

private:
    /// Attribute access that refuses names it was not asked for, so a typo
    /// in a layout is reported instead of silently ignored.
    class Attributes {
    public:
        // Snapshots the current element's attributes, so it must be built while the stream still
        // stands on that start element.
        explicit Attributes(Reader& r) : m_r(r), m_attrs(r.m_xml.attributes()) {}

        // Records the name even when the attribute is absent; done() only looks at attributes
        // actually present, so asking for an optional one is enough.
        bool has(QStringView name) {
            m_known.insert(name.toString());
            return m_attrs.hasAttribute(name.toString());
        }
        QString text(QStringView name, const QString& fallback = {}) {
            return has(name) ? m_attrs.value(name.toString()).toString() : fallback;
        }
        // fail() throws, so text() below always finds the attribute and never returns its
        // fallback.
        QString required(QStringView name) {
            if (!has(name))
                m_r.fail(QStringLiteral("<%1> precisa do atributo %2")
                             .arg(m_r.m_xml.name(), name.toString()));
            return text(name);
        }
        double number(QStringView name, double fallback) {
            if (!has(name))
                return fallback;
            return parseNumber(name, text(name));
        }
        double requiredNumber(QStringView name) { return parseNumber(name, required(name)); }
        int integer(QStringView name, int fallback) {
            if (!has(name))
                return fallback;
            bool ok = false;
            // Trimmed first, so " 2 " reads as 2, while "2.0" or "2x" is refused.
            const int v = text(name).trimmed().toInt(&ok);
            if (!ok)
                m_r.fail(QStringLiteral("%1=\"%2\" não é um número inteiro")
                             .arg(name.toString(), text(name)));
            return v;
        }
        bool flag(QStringView name, bool fallback) {
            if (!has(name))
                return fallback;
            // Case and surrounding blanks are ignored: "TRUE" and " 1 " give true, "yes" is
            // refused.
            const QString v = text(name).trimmed().toLower();
            if (v == QLatin1String("true") || v == QLatin1String("1"))
                return true;
            if (v == QLatin1String("false") || v == QLatin1String("0"))
                return false;
            m_r.fail(
                QStringLiteral("%1=\"%2\": use true ou false").arg(name.toString(), text(name)));
        }
        QColor color(QStringView name, const QColor& fallback) {
            if (!has(name))
                return fallback;
            // A value QColor cannot parse, such as an empty one, gives an invalid colour and is
            // refused; absence instead yields the caller's fallback, which may itself be invalid.
            const QColor c = QColor::fromString(text(name).trimmed());
            if (!c.isValid())
                m_r.fail(QStringLiteral("%1=\"%2\" não é uma cor (use #RRGGBB ou um nome)")
                             .arg(name.toString(), text(name)));
            return c;
        }
        // Must run after every read and before the stream moves, because the message names the
        // current element; an attribute never asked for, such as widht="3", fails here.
        void done() {
            for (const QXmlStreamAttribute& attr : std::as_const(m_attrs)) {
                if (!m_known.contains(attr.name().toString()))
                    m_r.fail(QStringLiteral("atributo desconhecido %1 em <%2>")
                                 .arg(attr.name(), m_r.m_xml.name()));
            }
        }

    private:
        double parseNumber(QStringView name, const QString& value) {
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            if (!ok)
                m_r.fail(QStringLiteral("%1=\"%2\" não é um número (use ponto decimal)")
                             .arg(name.toString(), value));
            return v;
        }

        Reader& m_r;
        QXmlStreamAttributes m_attrs;
        QSet<QString> m_known;
    };

    // The message reads "source, linha N: why"; failAt takes an explicit line so a line noted
    // earlier can be reported after the stream has moved on.
    [[noreturn]] void fail(const QString& why) { failAt(m_xml.lineNumber(), why); }
    [[noreturn]] void failAt(qint64 line, const QString& why) {
        throw ReportError(QStringLiteral("%1, linha %2: %3").arg(m_source).arg(line).arg(why));
    }
    [[noreturn]] void failXml(const QString& why) {
        failAt(m_xml.lineNumber(), QStringLiteral("XML inválido: ") + why);
    }
    [[noreturn]] void unexpected() {
        // A stream error takes precedence over the unexpected-element message, so malformed XML is
        // reported as such.
        if (m_xml.hasError())
            failXml(m_xml.errorString());
        fail(QStringLiteral("elemento <%1> não esperado aqui").arg(m_xml.name()));
    }
    int line() const { return static_cast<int>(m_xml.lineNumber()); }

    /// The end of an element that holds nothing: a child element or a text
    /// inside it would be ignored, so it is refused with its line.
    void semConteudo() {
        // Kept now because m_xml.name() changes as readNext() advances.
        const QString nome = m_xml.name().toString();
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            // Returning on the end tag leaves the stream where the caller's readNextStartElement()
            // expects to continue with the next sibling.
            case QXmlStreamReader::EndElement:
                return;
            case QXmlStreamReader::StartElement:
                fail(QStringLiteral("elemento <%1> não esperado dentro de <%2>")
                         .arg(m_xml.name(), nome));
            case QXmlStreamReader::Characters:
                // Whitespace is allowed, so an indented empty element passes.
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("texto não esperado dentro de <%1>").arg(nome));
                break;
            default:
                break;
            }
        }
        // The document ended before this element closed, which the stream reports as an error.
        failXml(m_xml.errorString());
    }

    FontDef readFont(const ReportProject& project) {
        FontDef f;
        f.sourceLine = line();
        Attributes a(*this);
        f.id = a.required(u"id");
        f.family = a.required(u"family");
        // Size defaults to 9; a zero or negative size is refused after done().
        f.size = a.number(u"size", 9);
        f.bold = a.flag(u"bold", false);
        f.italic = a.flag(u"italic", false);
        a.done();
        if (f.size <= 0)
            fail(QStringLiteral("tamanho de fonte inválido"));
        // Only fonts read earlier are compared, so the error points at the second definition.
        for (const FontDef& other : project.fonts)
            if (other.id == f.id)
                fail(QStringLiteral("fonte \"%1\" definida duas vezes").arg(f.id));
        // Consumes the element's end; without it the next readNextStartElement() would start
        // inside <Font>.
        semConteudo();
        return f;
    }

    ReportDef readReport(const ReportProject& project) {
        ReportDef r;
        r.sourceLine = line();
        Attributes a(*this);
        r.name = a.required(u"name");
        r.connection = a.required(u"connection");
        const QString orientation = a.text(u"orientation", QStringLiteral("portrait"));
        if (orientation == QLatin1String("landscape"))
            r.orientation = QPageLayout::Landscape;
        else if (orientation != QLatin1String("portrait"))
            fail(QStringLiteral("orientation=\"%1\": use portrait ou landscape").arg(orientation));
        // -1 stands for absent. When margin is given it sets all four sides, and each side
        // attribute then overrides its own: margin="10" marginLeft="15" gives left 15 and 10
        // elsewhere; without either, ReportDef's own margins stay.
        const double margin = a.number(u"margin", -1);
        if (margin >= 0)
            r.margins = {margin, margin, margin, margin};
        r.margins.setLeft(a.number(u"marginLeft", r.margins.left()));
        r.margins.setTop(a.number(u"marginTop", r.margins.top()));
        r.margins.setRight(a.number(u"marginRight", r.margins.right()));
        r.margins.setBottom(a.number(u"marginBottom", r.margins.bottom()));
        // "-total, nome" gives total descending then nome ascending; empty pieces from ",," are
        // dropped, but a piece that trims to nothing, like " " or "-", is refused.
        const QStringList sort = a.text(u"sort").split(u',', Qt::SkipEmptyParts);
        for (QString key : sort) {
            key = key.trimmed();
            SortKey k;
            if (key.startsWith(u'-')) {
                k.descending = true;
                key.remove(0, 1);
            }
            k.field = key.trimmed();
            if (k.field.isEmpty())
                fail(QStringLiteral("sort=\"%1\" tem um campo vazio").arg(sort.join(u',')));
            r.sort.append(k);
        }
        // Called before the children are read, while the stream still names <Report> in any
        // message.
        a.done();
        // Only reports read earlier are searched, so the second of two same-named reports fails.
        if (project.find(r.name))
            fail(QStringLiteral("relatório \"%1\" definido duas vezes").arg(r.name));

        // Each band may appear once (readBand refuses a repeat); groups may repeat and keep their
        // file order, which colunasDoRelatorio relies on to find the innermost.
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("ReportHeader"))
                readBand(r.reportHeader);
            else if (name == QLatin1String("PageHeader"))
                readBand(r.pageHeader);
            else if (name == QLatin1String("ColumnHeader"))
                readBand(r.columnHeader);
            else if (name == QLatin1String("Group"))
                r.groups.append(readGroup(r));
            else if (name == QLatin1String("Detail"))
                readBand(r.detail, true);
            else if (name == QLatin1String("Summary"))
                readBand(r.summary);
            else if (name == QLatin1String("PageFooter"))
                readBand(r.pageFooter);
            else
                unexpected();
        }
        if (m_xml.hasError())
            failXml(m_xml.errorString());
        return r;
    }

    GroupDef readGroup(const ReportDef& report) {
        GroupDef g;
        g.sourceLine = line();
        Attributes a(*this);
        g.name = a.required(u"name");
        // The key is trimmed, so blanks around it do not take part; duplicate names are checked
        // only within this report.
        g.key = a.required(u"key").trimmed();
        g.reprintHeader = a.flag(u"reprintHeader", false);
        g.startNewPage = a.flag(u"newPage", false);
        a.done();
        for (const GroupDef& other : report.groups)
            if (other.name == g.name)
                fail(QStringLiteral("grupo \"%1\" definido duas vezes").arg(g.name));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("GroupHeader"))
                readBand(g.header);
            else if (m_xml.name() == QLatin1String("GroupFooter"))
                readBand(g.footer);
            else
                unexpected();
        }
        return g;
    }

    void readBand(BandDef& band, bool detail = false) {
        // present marks a band already read, so a second <Detail> in one report fails here.
        if (band.present)
            fail(QStringLiteral("<%1> aparece duas vezes").arg(m_xml.name()));
        band.present = true;
        band.sourceLine = line();
        Attributes a(*this);
        band.height = a.requiredNumber(u"height");
        // stripe is only asked for on the detail band, so a stripe on any other band is unknown
        // and refused by done().
        if (detail)
            band.stripe = a.color(u"stripe", QColor());
        a.done();
        // Zero height is allowed; only a negative one fails.
        if (band.height < 0)
            fail(QStringLiteral("altura negativa"));
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("Text"))
                band.items.append(readText());
            else if (name == QLatin1String("Line"))
                band.items.append(readLine());
            else if (name == QLatin1String("Rect"))
                band.items.append(readRect());
            else
                unexpected();
        }
    }

    // Called before done(), so color and anchor count as known attributes; anchor takes exactly
    // one of top, bottom or stretch, top leaving both flags unset.
    void readCommon(Attributes& a, ItemDef& item) {
        item.color = a.color(u"color", Qt::black);
        const QString anchor = a.text(u"anchor", QStringLiteral("top"));
        if (anchor == QLatin1String("bottom"))
            item.anchorBottom = true;
        else if (anchor == QLatin1String("stretch"))
            item.stretch = true;
        else if (anchor != QLatin1String("top"))
            fail(QStringLiteral("anchor=\"%1\": use top, bottom ou stretch").arg(anchor));
    }

    ItemDef readText() {
        ItemDef item;
        item.kind = ItemDef::Kind::Text;
        item.sourceLine = line();
        Attributes a(*this);
        item.rect = {a.requiredNumber(u"x"), a.requiredNumber(u"y"), a.requiredNumber(u"w"),
                     a.requiredNumber(u"h")};
        item.font = a.text(u"font");
        Qt::Alignment h = Qt::AlignLeft;
        const QString align = a.text(u"align", QStringLiteral("left"));
        if (align == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            h = Qt::AlignRight;
        else if (align != QLatin1String("left"))
            fail(QStringLiteral("align=\"%1\": use left, center ou right").arg(align));
        Qt::Alignment v = Qt::AlignVCenter;
        const QString valign = a.text(u"valign", QStringLiteral("middle"));
        if (valign == QLatin1String("top"))
            v = Qt::AlignTop;
        else if (valign == QLatin1String("bottom"))
            v = Qt::AlignBottom;
        else if (valign != QLatin1String("middle"))
            fail(QStringLiteral("valign=\"%1\": use top, middle ou bottom").arg(valign));
        // align="right" valign="top" gives AlignRight | AlignTop; with neither given, left and
        // vertically centred.
        item.align = h | v;
        item.wrap = a.flag(u"wrap", false);
        item.format = a.text(u"format");
        item.ifEmpty = a.text(u"ifEmpty");
        readCommon(a, item);
        a.done();
        // Taken before the text is read, since readElementText() moves the stream to the end tag;
        // template errors are reported at this line.
        const qint64 at = m_xml.lineNumber();
        // A child element inside <Text> becomes a stream error, caught by the check below instead
        // of being silently skipped.
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            failXml(m_xml.errorString());
        try {
            // parseTemplate() signals a bad template with std::invalid_argument, turned here into
            // a ReportError with the file and line.
            item.tokens = parseTemplate(content.trimmed());
        } catch (const std::invalid_argument& e) {
            failAt(at, QString::fromUtf8(e.what()));
        }
        return item;
    }

    ItemDef readLine() {
        ItemDef item;
        item.kind = ItemDef::Kind::Line;
        item.sourceLine = line();
        Attributes a(*this);
        item.line = {a.requiredNumber(u"x1"), a.requiredNumber(u"y1"), a.requiredNumber(u"x2"),
                     a.requiredNumber(u"y2")};
        // A line is 0.2 wide unless width says otherwise.
        item.penWidth = a.number(u"width", 0.2);
        readCommon(a, item);
        a.done();
        semConteudo();
        return item;
    }

    ItemDef readRect() {
        ItemDef item;
        item.kind = ItemDef::Kind::Rect;
        item.sourceLine = line();
        Attributes a(*this);
        item.rect = {a.requiredNumber(u"x"), a.requiredNumber(u"y"), a.requiredNumber(u"w"),
                     a.requiredNumber(u"h")};
        item.penWidth = a.number(u"border", 0.2);
        // With no fill attribute the colour is invalid.
        item.fill = a.color(u"fill", QColor());
        readCommon(a, item);
        a.done();
        semConteudo();
        return item;
    }

    // Runs after the whole file, because a <Font> may come after the report that uses it; items
    // with an empty font are not checked.
    void checkFontReferences(const ReportProject& project) {
        QSet<QString> ids;
        for (const FontDef& f : project.fonts)
            ids.insert(f.id);
        const auto check = [&](const BandDef& band) {
            for (const ItemDef& item : band.items)
                if (!item.font.isEmpty() && !ids.contains(item.font))
                    failAt(
                        item.sourceLine,
                        QStringLiteral("fonte \"%1\" não definida por um <Font>").arg(item.font));
        };
        for (const ReportDef& r : project.reports) {
            // Bands absent from the file have no items, so checking them costs nothing and never
            // fails.
            for (const BandDef* b : {&r.reportHeader, &r.pageHeader, &r.columnHeader, &r.detail,
                                     &r.summary, &r.pageFooter})
                check(*b);
            for (const GroupDef& g : r.groups) {
                check(g.header);
                check(g.footer);
            }
        }
    }

    QXmlStreamReader m_xml;
    QString m_source;
};

} // namespace

ReportProject readProject(QIODevice& device, const QString& sourceName) {
    // A layout is a few tens of kilobytes; a file far larger is not one, and
    // reading it would take the machine's memory for nothing.
    if (!device.isSequential() && device.size() > kMaxProjectBytes)
        throw ReportError(
            QStringLiteral("O arquivo de relatórios %1 tem %2 MB; um arquivo de relatórios tem "
                           "no máximo %3 MB.")
                .arg(sourceName)
                .arg(static_cast<double>(device.size()) / (1024 * 1024), 0, 'f', 1)
                .arg(kMaxProjectBytes / (1024 * 1024)));
    return Reader(device, sourceName).read();
}

ReportProject readProjectFile(const QString& path) {
    QFile file(path);
    // Checked apart from open() so a missing file gets its own message rather than the open error
    // text.
    if (!file.exists())
        throw ReportError(QStringLiteral("Arquivo de relatórios não encontrado: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível ler o arquivo de relatórios %1: %2")
                              .arg(path, file.errorString()));
    return readProject(file, path);
}

} // namespace reports

namespace reports {

// Finds a report's columns by geometry: each caption in the column header whose left edge lines up
// with a single-field text in the detail or a group header becomes a column pairing that caption
// with the field.
QList<ColunaRelatorio> colunasDoRelatorio(const ReportDef& report) {
    // Captions and fields line up by their left edge, give or take a millimetre.
    constexpr double kFolga = 1.0;
    struct Legenda {
        double topo;
        double esquerda;
        QString texto;
    };
    QList<Legenda> legendas;
    // Only Text items made wholly of literal tokens are captions; their pieces are joined and the
    // blanks collapsed.
    for (const ItemDef& titulo : report.columnHeader.items) {
        if (titulo.kind != ItemDef::Kind::Text ||
            !std::all_of(titulo.tokens.begin(), titulo.tokens.end(),
                         [](const Token& t) { return t.kind == Token::Kind::Literal; }))
            continue;
        QString texto;
        for (const Token& t : titulo.tokens)
            texto += t.text;
        legendas.append({titulo.rect.top(), titulo.rect.left(), texto.simplified()});
    }
    // A header of several rows of captions: the last row names the detail's
    // fields, the rows above it those of the group headers, innermost first
    // (an order's line above its items).
    QList<double> topos;
    // Tops within kFolga of a top already kept join its row: 20.0, 20.6 and 27.0 give rows at 20.0
    // and 27.0. Each new top is compared with the first top of a row, not with all its members.
    for (const Legenda& l : legendas)
        if (std::none_of(topos.begin(), topos.end(),
                         [&l](double t) { return std::abs(t - l.topo) <= kFolga; }))
            topos.append(l.topo);
    std::sort(topos.begin(), topos.end());
    // Every caption's top was clustered above, so a row is always found; the zero fallback is not
    // reached in that case.
    const auto faixaDaLegenda = [&topos](const Legenda& l) {
        for (qsizetype i = 0; i < topos.size(); ++i)
            if (std::abs(topos.at(i) - l.topo) <= kFolga)
                return i;
        return qsizetype(0);
    };
    // The bottom row maps to the detail, each row above to the next outer group: with 3 rows and 2
    // groups, row 2 is the detail, row 1 groups[1] and row 0 groups[0]. Rows beyond groups + 1 get
    // a negative index and nullptr, and their captions are skipped.
    const auto bandaDaFaixa = [&](qsizetype faixa) -> const BandDef* {
        const qsizetype acima = topos.size() - 1 - faixa;
        if (acima == 0)
            return &report.detail;
        const qsizetype grupo = report.groups.size() - acima;
        return grupo >= 0 ? &report.groups.at(grupo).header : nullptr;
    };

    QList<std::tuple<qsizetype, double, ColunaRelatorio>> colunas;
    for (const Legenda& l : legendas) {
        const qsizetype faixa = faixaDaLegenda(l);
        const BandDef* banda = bandaDaFaixa(faixa);
        if (!banda)
            continue;
        for (const ItemDef& valor : banda->items) {
            // A value is a text of one field token without a connection, its left edge within
            // kFolga of the caption; the first such item in the band wins.
            if (valor.kind != ItemDef::Kind::Text || valor.tokens.size() != 1 ||
                valor.tokens.first().kind != Token::Kind::Field ||
                !valor.tokens.first().connection.isEmpty() ||
                std::abs(valor.rect.left() - l.esquerda) > kFolga)
                continue;
            colunas.append({faixa, l.esquerda, {l.texto, valor.tokens.first().field}});
            break;
        }
    }
    // Read as the page is: row by row, left to right.
    std::stable_sort(colunas.begin(), colunas.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    QList<ColunaRelatorio> r;
    for (const auto& c : colunas)
        r.append(std::get<2>(c));
    return r;
}

} // namespace reports
