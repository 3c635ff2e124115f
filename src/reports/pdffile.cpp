/*
 * Writes a PDF 1.4 file straight to a device, one page at a time. The constructor writes the
 * header and reserves the catalog, page tree and info objects. Each addPage call turns a
 * RenderedPage's lines, rectangles and texts into a deflated content stream and a page object.
 * Fonts are made on first use through font(): one PdfFont per family, weight and slant, which
 * records the WinAnsi codes drawn. finish then writes each face's subset, ToUnicode map,
 * descriptor and dictionary, followed by the reserved objects, the cross-reference table and the
 * trailer. Calls must come in the order constructor, any number of addPage, then finish once.
 */
#include "reports/pdffile.h"

#include "platform/cp1252.h"
#include "reports/reporterror.h"

#include <QDateTime>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <hb-subset.h>

namespace reports {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// Big-endian 16-bit read, so bytes 0x01 0x2C give 300. A read past the end gives 0 instead of
// failing, so short tables yield zeros.
quint16 u16(const QByteArray& d, qsizetype at) {
    if (at + 2 > d.size())
        return 0;
    return static_cast<quint16>((static_cast<uchar>(d[at]) << 8) | static_cast<uchar>(d[at + 1]));
}

// The same bits taken as signed: 0xFFEC gives -20.
qint16 s16(const QByteArray& d, qsizetype at) {
    return static_cast<qint16>(u16(d, at));
}

quint32 u32(const QByteArray& d, qsizetype at) {
    return (static_cast<quint32>(u16(d, at)) << 16) | u16(d, at + 2);
}

void put16(QByteArray& d, quint16 v) {
    d.append(static_cast<char>(v >> 8));
    d.append(static_cast<char>(v & 0xFF));
}

void put32(QByteArray& d, quint32 v) {
    put16(d, static_cast<quint16>(v >> 16));
    put16(d, static_cast<quint16>(v & 0xFFFF));
}

/// A number as PDF writes it: at most three decimals, no trailing zeros.
QByteArray num(double v) {
    // Values within 5e-4 of zero print as "0", which also avoids "-0". So 1.250 gives "1.25",
    // 2.000 gives "2", and -0.0002 gives "0".
    QByteArray s = QByteArray::number(std::abs(v) < 5e-4 ? 0.0 : v, 'f', 3);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

// Components are 0..1, so pure red gives "1 0 0".
QByteArray rgb(const QColor& c) {
    return num(c.redF()) + ' ' + num(c.greenF()) + ' ' + num(c.blueF());
}

/// zlib data for FlateDecode: qCompress without its four-byte length.
QByteArray deflated(const QByteArray& data) {
    // qCompress puts a four-byte big-endian length before the zlib stream; dropping it leaves
    // exactly what FlateDecode reads.
    return qCompress(data).mid(4);
}

/// A PDF text string: UTF-16 with its byte-order mark, in hexadecimal.
QByteArray textString(const QString& s) {
    // Each QChar is one UTF-16 unit, so a character beyond the BMP comes out as its surrogate
    // pair; "A" gives <FEFF0041>.
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : s)
        put16(utf16, c.unicode());
    return '<' + utf16.toHex() + '>';
}

// Sums the table as big-endian 32-bit words, the last one padded with zeros, wrapping modulo 2^32.
quint32 checksum(const QByteArray& table) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? static_cast<uchar>(table[i + k]) : 0U);
        sum += word;
    }
    return sum;
}

/// A font file made of `tables`, in tag order as the format asks.
QByteArray sfnt(const std::map<QByteArray, QByteArray>& tables) {
    // searchRange, entrySelector and rangeShift of the sfnt header. For 12 tables the loop ends at
    // power 8 and selector 3, giving 128 and 64.
    const auto n = static_cast<quint16>(tables.size());
    quint16 power = 1;
    quint16 selector = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++selector;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, n);
    put16(out, static_cast<quint16>(power * 16));
    put16(out, selector);
    put16(out, static_cast<quint16>(n * 16 - power * 16));
    // The first table follows the 12-byte header and the 16-byte directory entries. Each table is
    // padded to four bytes so the next offset stays aligned, and std::map yields the tags in
    // ascending byte order.
    auto at = static_cast<quint32>(12 + 16 * n);
    QByteArray body;
    for (const auto& [tag, data] : tables) {
        out += tag;
        put32(out, checksum(data));
        put32(out, at + static_cast<quint32>(body.size()));
        put32(out, static_cast<quint32>(data.size()));
        body += data;
        while (body.size() % 4)
            body.append('\0');
    }
    return out + body;
}

struct HbDeleter {
    void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
    void operator()(hb_face_t* f) const { hb_face_destroy(f); }
    void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};
template <typename T> using Hb = std::unique_ptr<T, HbDeleter>;

/// The font cut down by HarfBuzz to the glyphs of `unicodes` (composite
/// glyphs' parts and the missing glyph kept), without hinting, which no PDF
/// viewer needs.
QByteArray subsetFont(const QByteArray& font, const std::vector<uint>& unicodes,
                      const QString& family) {
    // The blob borrows the bytes of `font` read-only, which stays valid here because the result is
    // copied out before return.
    const Hb<hb_blob_t> blob(hb_blob_create(font.constData(), static_cast<unsigned>(font.size()),
                                            HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const Hb<hb_face_t> face(hb_face_create(blob.get(), 0));
    // When any HarfBuzz step fails, the later handles stay null and control reaches the single
    // ReportError below.
    const Hb<hb_subset_input_t> input(hb_subset_input_create_or_fail());
    if (input) {
        for (const uint u : unicodes)
            hb_set_add(hb_subset_input_unicode_set(input.get()), u);
        hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);
    }
    const Hb<hb_face_t> cut(input ? hb_subset_or_fail(face.get(), input.get()) : nullptr);
    const Hb<hb_blob_t> data(cut ? hb_face_reference_blob(cut.get()) : nullptr);
    unsigned length = 0;
    const char* bytes = data ? hb_blob_get_data(data.get(), &length) : nullptr;
    if (bytes == nullptr || length == 0)
        throw ReportError(
            QStringLiteral("A fonte \"%1\" não pode ser reduzida para o PDF").arg(family));
    return QByteArray(bytes, static_cast<qsizetype>(length));
}

/// The ToUnicode map of a simple font: each code used to its character, so
/// copying and searching give the text back in every viewer.
QByteArray toUnicode(const std::vector<std::pair<int, uint>>& codes) {
    // The CMap header declares one-byte codes 00 to FF, as a simple font uses.
    QByteArray m = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // At most a hundred entries a block.
    for (size_t first = 0; first < codes.size(); first += 100) {
        // Splits the codes into blocks of at most 100 entries; 230 codes give blocks of 100, 100
        // and 30.
        const size_t last = std::min(codes.size(), first + 100);
        m += QByteArray::number(static_cast<qulonglong>(last - first)) + " beginbfchar\n";
        for (size_t i = first; i < last; ++i) {
            QByteArray utf16;
            // The code point becomes UTF-16, so a character beyond the BMP maps to two units.
            for (const QChar c :
                 QString::fromUcs4(reinterpret_cast<const char32_t*>(&codes[i].second), 1))
                put16(utf16, c.unicode());
            // The code is written as two uppercase hex digits, so 0xE9 gives <E9>.
            m += '<' + QByteArray::number(codes[i].first, 16).rightJustified(2, '0').toUpper() +
                 "> <" + utf16.toHex().toUpper() + ">\n";
        }
        m += "endbfchar\n";
    }
    return m + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace

/// One TrueType face of the report, as a simple font in WinAnsi encoding.
class PdfFont {
public:
    // PdfFile allocates the four object ids before construction. Construction reads the tables and
    // measures every WinAnsi code from 32 to 255, and it throws ReportError for a face without
    // TrueType outlines.
    PdfFont(const QFont& font, int number, int dict, int descriptor, int file, int unicodes)
        : resource("/F" + QByteArray::number(number)), dictId(dict), descriptorId(descriptor),
          fileId(file), toUnicodeId(unicodes) {
        const QRawFont raw = QRawFont::fromFont(font);
        // The tables a TrueType subset needs. Any the face lacks come back empty and are dropped
        // in subset().
        for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap", "cvt ",
                                "fpgm", "prep", "OS/2", "post"})
            m_tables[tag] = raw.fontTable(tag);
        const QByteArray& head = m_tables["head"];
        // unitsPerEm at offset 18 and the bounding box at offsets 36 to 43 lie inside a full
        // 54-byte head table. An empty glyf means the face has no TrueType outlines.
        if (!raw.isValid() || head.size() < 54 || m_tables["glyf"].isEmpty())
            throw ReportError(
                QStringLiteral("A fonte \"%1\" não pode ser incluída no PDF").arg(font.family()));
        // Clamped to at least 1 so the divisions below never divide by zero.
        m_unitsPerEm = std::max<int>(u16(head, 18), 1);
        const QByteArray& hhea = m_tables["hhea"];
        ascent = s16(hhea, 4) / double(m_unitsPerEm);
        // The hhea descender is negative, so descent comes out positive: ascender 1900 and
        // descender -500 at 2048 units give 0.928 and 0.244.
        descent = -s16(hhea, 6) / double(m_unitsPerEm);
        // numberOfHMetrics is kept at least 1 so that advance() always has an entry to read.
        m_hMetrics = std::max<int>(u16(hhea, 34), 1);
        m_family = raw.familyName();
        // Spaces are removed from family plus style: "Noto Sans" and "Bold" give "NotoSansBold".
        m_name = QString(raw.familyName() + raw.styleName()).remove(u' ').toLatin1();
        m_italic = font.italic();
        m_bold = font.bold();

        // Builds the text of codes 32 to 255 as cp1252 reads them, so the glyph lookup gives one
        // index per code.
        QString codes;
        for (int c = 32; c < 256; ++c)
            codes += platform::fromCp1252(QByteArray(1, static_cast<char>(c)));
        const QList<quint32> gids = raw.glyphIndexesForString(codes);
        for (int c = 32; c < 256 && c - 32 < gids.size(); ++c) {
            // The advance in thousandths of the em: 1229 units at 2048 per em give 600.
            m_width[c] = advance(gids[c - 32]) * 1000.0 / m_unitsPerEm;
            m_unicode[c] = codes.at(c - 32).unicode();
        }
    }

    const QByteArray resource;
    const int dictId;
    const int descriptorId;
    const int fileId;
    const int toUnicodeId;
    double ascent = 0.8;  ///< of the em
    double descent = 0.2; ///< of the em

    /// The width of a text in this font, in thousandths of the em; marks its glyphs used.
    double use(const QByteArray& text) {
        // Bytes below 32 add width 0. They get marked, but the maps below only look at 32 to 255.
        double w = 0;
        for (const char ch : text) {
            const auto c = static_cast<uchar>(ch);
            w += m_width[c];
            m_used[c] = true;
        }
        return w;
    }

    /// The font dictionary, its descriptor and the embedded subset.
    QByteArray dictionary() const {
        // 224 widths for codes 32 to 255, matching FirstChar and LastChar, with a line break after
        // every sixteenth.
        QByteArray widths;
        for (int c = 32; c < 256; ++c)
            widths += num(m_width[c]) + (c % 16 == 15 ? '\n' : ' ');
        return "<< /Type /Font /Subtype /TrueType /BaseFont /" + subsetName() +
               " /FirstChar 32 /LastChar 255 /Widths [" + widths +
               "] /Encoding /WinAnsiEncoding /FontDescriptor " + QByteArray::number(descriptorId) +
               " 0 R /ToUnicode " + QByteArray::number(toUnicodeId) + " 0 R >>";
    }

    QByteArray descriptor() const {
        const QByteArray& head = m_tables.at("head");
        // Converts font units to thousandths of the em for the descriptor.
        const auto em = [&](int v) { return num(v * 1000.0 / m_unitsPerEm); };
        const QByteArray& os2 = m_tables.at("OS/2");
        // sCapHeight at offset 88 exists only from OS/2 version 2 on; otherwise the hhea ascender
        // stands in.
        const int capHeight =
            os2.size() >= 90 && u16(os2, 0) >= 2 ? s16(os2, 88) : s16(m_tables.at("hhea"), 4);
        const QByteArray& post = m_tables.at("post");
        // italicAngle is 16.16 fixed point at offset 4, so 0xFFF40000 gives -12.0.
        const double italicAngle = post.size() >= 8 ? static_cast<qint32>(u32(post, 4)) / 65536.0
                                                    : (m_italic ? -12.0 : 0.0);
        // Nonsymbolic (32): the viewer maps WinAnsi codes through the font's Unicode cmap.
        return "<< /Type /FontDescriptor /FontName /" + subsetName() + " /Flags " +
               QByteArray::number(32 + (m_italic ? 64 : 0)) + " /FontBBox [" + em(s16(head, 36)) +
               ' ' + em(s16(head, 38)) + ' ' + em(s16(head, 40)) + ' ' + em(s16(head, 42)) +
               "] /ItalicAngle " + num(italicAngle) + " /Ascent " + num(ascent * 1000) +
               " /Descent " + num(-descent * 1000) + " /CapHeight " + em(capHeight) + " /StemV " +
               (m_bold ? "120" : "80") + " /FontFile2 " + QByteArray::number(fileId) + " 0 R >>";
    }

    /// The embedded font: only the glyphs of the characters used.
    QByteArray subset() const {
        // Only tables the face actually has go into the rebuilt font handed to HarfBuzz.
        std::map<QByteArray, QByteArray> tables;
        for (const auto& [tag, data] : m_tables)
            if (!data.isEmpty())
                tables[tag] = data;
        return subsetFont(sfnt(tables), usedUnicodes(), m_family);
    }

    /// The codes written, each with its character.
    QByteArray unicodeMap() const {
        // Uses the same filter as usedUnicodes, so the map covers exactly the characters whose
        // glyphs the subset keeps.
        std::vector<std::pair<int, uint>> codes;
        for (int c = 32; c < 256; ++c)
            if (m_used[c] && m_unicode[c] != 0)
                codes.emplace_back(c, m_unicode[c]);
        return toUnicode(codes);
    }

private:
    // hmtx holds m_hMetrics entries of four bytes (advance, side bearing). Glyphs past the last
    // entry share its advance, hence the clamp: gid 500 with 300 entries reads entry 299 at byte
    // 1196.
    int advance(quint32 gid) const {
        const QByteArray& hmtx = m_tables.at("hmtx");
        const auto g =
            static_cast<int>(std::min<quint32>(gid, static_cast<quint32>(m_hMetrics - 1)));
        return u16(hmtx, 4 * g);
    }

    std::vector<uint> usedUnicodes() const {
        std::vector<uint> u;
        for (int c = 32; c < 256; ++c)
            if (m_used[c] && m_unicode[c] != 0)
                u.push_back(m_unicode[c]);
        return u;
    }

    // Three letters come from dictId in base 26, lowest digit first; dictId 30 gives "TVREBA".
    QByteArray subsetName() const {
        // Six capitals before the name mark an embedded subset.
        QByteArray tag("TVR");
        for (int k = 0, v = dictId; k < 3; ++k, v /= 26)
            tag.append(static_cast<char>('A' + v % 26));
        return tag + '+' + m_name;
    }

    std::map<QByteArray, QByteArray> m_tables;
    int m_unitsPerEm = 1000;
    int m_hMetrics = 1;
    QString m_family;
    QByteArray m_name;
    bool m_italic = false;
    bool m_bold = false;
    std::array<double, 256> m_width{};
    std::array<uint, 256> m_unicode{}; ///< 0 where WinAnsi has no character
    // Set by use(), so it collects the codes drawn on every page up to finish.
    std::array<bool, 256> m_used{};
};

// Only faces with glyf and loca, that is TrueType outlines, can be subset and embedded here.
bool PdfFile::embeds(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && !raw.fontTable("glyf").isEmpty() && !raw.fontTable("loca").isEmpty();
}

// The second line's high bytes mark the file as binary. The three fixed objects must receive the
// ids kCatalog, kPageTree and kInfo, because pages refer to them long before finish writes them.
PdfFile::PdfFile(QIODevice& out, const QList<QFont>& fonts, QSizeF pageMm, const QString& title)
    : m_out(out), m_fonts(fonts), m_pageMm(pageMm), m_title(title) {
    write(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    for (int id : {kCatalog, kPageTree, kInfo})
        if (newObject() != id)
            throw ReportError(QStringLiteral("PDF: objetos iniciais fora de ordem"));
}

PdfFile::~PdfFile() = default;

// Ids are 1-based: the id is the vector size after the push. -1 means the object's offset is not
// yet known.
int PdfFile::newObject() {
    m_offsets.push_back(-1);
    return static_cast<int>(m_offsets.size());
}

// A short write throws. m_written is the running byte offset that beginObject records for the
// cross-reference table.
void PdfFile::write(const QByteArray& bytes) {
    if (m_out.write(bytes) != bytes.size())
        throw ReportError(
            QStringLiteral("Não foi possível gravar o PDF: %1").arg(m_out.errorString()));
    m_written += bytes.size();
}

void PdfFile::beginObject(int id) {
    m_offsets[static_cast<size_t>(id - 1)] = m_written;
    write(QByteArray::number(id) + " 0 obj\n");
}

// /Length is the compressed size. `extra` lands inside the stream dictionary, as /Length1 does for
// font files.
void PdfFile::writeStream(int id, const QByteArray& data, const QByteArray& extra) {
    const QByteArray packed = deflated(data);
    beginObject(id);
    write("<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode" + extra +
          " >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

// Results are cached by font index. The first index met for a family, weight and slant creates the
// PdfFont and four object ids in a row, and its resource name counts faces: /F1, /F2 and so on.
PdfFont& PdfFile::font(int index) {
    if (const auto it = m_byIndex.find(index); it != m_byIndex.end())
        return *it->second;
    const QFont& f = m_fonts.at(index);
    // Sizes of one face share its font object.
    for (int i = 0; i < m_fonts.size(); ++i) {
        const QFont& o = m_fonts.at(i);
        if (m_byIndex.count(i) && o.family() == f.family() && o.bold() == f.bold() &&
            o.italic() == f.italic()) {
            m_byIndex[index] = m_byIndex[i];
            return *m_byIndex[index];
        }
    }
    const int dict = newObject();
    const int descriptor = newObject();
    const int file = newObject();
    const int unicodes = newObject();
    m_faces.push_back(std::make_unique<PdfFont>(f, static_cast<int>(m_faces.size()) + 1, dict,
                                                descriptor, file, unicodes));
    m_byIndex[index] = m_faces.back().get();
    return *m_faces.back();
}

void PdfFile::addPage(const RenderedPage& page) {
    // Page height in points: 297 mm gives 841.89.
    const double height = m_pageMm.height() * kPointsPerMm;
    // Millimetres from the top-left corner, as the layout measures.
    QByteArray c =
        "q " + num(kPointsPerMm) + " 0 0 " + num(-kPointsPerMm) + " 0 " + num(height) + " cm\n";
    QByteArray fill;
    QByteArray stroke;
    QByteArray width;
    // The colour and pen last formatted: most items repeat them.
    std::optional<QColor> fillColour;
    std::optional<QColor> strokeColour;
    std::optional<double> penWidth;
    // Writes nothing when the colour is unchanged, and also when a new colour formats to the same
    // three decimals.
    const auto setFill = [&](const QColor& colour) {
        if (fillColour == colour)
            return;
        fillColour = colour;
        const QByteArray v = rgb(colour);
        if (v != fill)
            c += v + " rg\n";
        fill = v;
    };
    // Colour and width are tracked apart, so a change of one leaves the other unwritten.
    const auto setStroke = [&](const QColor& colour, double w) {
        if (strokeColour != colour) {
            strokeColour = colour;
            const QByteArray v = rgb(colour);
            if (v != stroke)
                c += v + " RG\n";
            stroke = v;
        }
        if (penWidth == w)
            return;
        penWidth = w;
        // Hairlines as thin as Qt's printer pixel.
        const QByteArray wv = num(std::max(w, 0.02));
        if (wv != width)
            c += wv + " w\n";
        width = wv;
    };
    // Keyed by dictId, so each face appears once in the page's resources, in id order.
    std::map<int, PdfFont*> used;
    for (const PlacedItem& item : page.items) {
        switch (item.kind) {
        case PlacedItem::Kind::Line:
            setStroke(item.color, item.penWidth);
            c += num(item.line.x1()) + ' ' + num(item.line.y1()) + " m " + num(item.line.x2()) +
                 ' ' + num(item.line.y2()) + " l S\n";
            break;
        case PlacedItem::Kind::Rect: {
            const QByteArray r = num(item.rect.x()) + ' ' + num(item.rect.y()) + ' ' +
                                 num(item.rect.width()) + ' ' + num(item.rect.height()) + " re ";
            // An invalid fill colour means no fill, and a pen width of 0 means no outline.
            if (item.fill.isValid()) {
                setFill(item.fill);
                c += r + "f\n";
            }
            if (item.penWidth > 0) {
                setStroke(item.color, item.penWidth);
                c += r + "S\n";
            }
            break;
        }
        case PlacedItem::Kind::Text: {
            PdfFont& f = font(item.font);
            used[f.dictId] = &f;
            // Content is measured in millimetres, so 10 pt becomes 3.528 mm.
            const double size = m_fonts.at(item.font).pointSizeF() / kPointsPerMm;
            setFill(item.color);
            double top = item.firstLineTop();
            // As Qt centres a line in its height: the baseline sits the ascent below.
            const double baseline =
                (item.lineHeight - (f.ascent + f.descent) * size) / 2 + f.ascent * size;
            c += "BT " + f.resource + ' ' + num(size) + " Tf\n";
            for (const QString& line : item.lines) {
                const QByteArray text = platform::toCp1252(line);
                // More '?' after encoding than in the line means characters WinAnsi lacks.
                // writePdf then writes the file again through Qt's writer.
                if (text.count('?') != line.count(u'?'))
                    m_lost = true;
                // use() returns thousandths of the em; scaling by size gives millimetres for the
                // alignment below.
                const double w = f.use(text) * size / 1000;
                double x = item.rect.left();
                if (item.align & Qt::AlignRight)
                    x += item.rect.width() - w;
                else if (item.align & Qt::AlignHCenter)
                    x += (item.rect.width() - w) / 2;
                // The -1 flips the glyphs upright again inside the page's flipped coordinates.
                c += "1 0 0 -1 ";
                c += num(x);
                c += ' ';
                c += num(top + baseline);
                c += " Tm (";
                // Parentheses and backslashes must be escaped inside a PDF literal string.
                for (const char ch : text) {
                    if (ch == '(' || ch == ')' || ch == '\\')
                        c += '\\';
                    c += ch;
                }
                c += ") Tj\n";
                top += item.lineHeight;
            }
            c += "ET\n";
            break;
        }
        }
    }
    c += "Q\n";

    // The content stream takes an id before the page object that refers to it.
    const int contents = newObject();
    writeStream(contents, c);
    QByteArray fonts;
    for (const auto& [id, f] : used)
        fonts += f->resource + ' ' + QByteArray::number(id) + " 0 R ";
    const int pageId = newObject();
    beginObject(pageId);
    // The font entries point to dictionaries that finish writes later; PDF allows such forward
    // references.
    write("<< /Type /Page /Parent " + QByteArray::number(kPageTree) + " 0 R /MediaBox [0 0 " +
          num(m_pageMm.width() * kPointsPerMm) + ' ' + num(height) + "] /Resources << /Font << " +
          fonts + ">> >> /Contents " + QByteArray::number(contents) + " 0 R >>\nendobj\n");
    m_pages.push_back(pageId);
}

void PdfFile::finish() {
    // Fonts are written last because the subset and the ToUnicode map need every code used on
    // every page.
    for (const auto& f : m_faces) {
        const QByteArray data = f->subset();
        writeStream(f->fileId, data, " /Length1 " + QByteArray::number(data.size()));
        writeStream(f->toUnicodeId, f->unicodeMap());
        beginObject(f->descriptorId);
        write(f->descriptor() + "\nendobj\n");
        beginObject(f->dictId);
        write(f->dictionary() + "\nendobj\n");
    }
    QByteArray kids;
    for (size_t i = 0; i < m_pages.size(); ++i)
        kids += QByteArray::number(m_pages[i]) + (i % 16 == 15 ? " 0 R\n" : " 0 R ");
    beginObject(kPageTree);
    write("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(m_pages.size()) +
          " >>\nendobj\n");
    beginObject(kCatalog);
    write("<< /Type /Catalog /Pages " + QByteArray::number(kPageTree) + " 0 R >>\nendobj\n");
    const QByteArray name = textString(QStringLiteral("torvenix-relatorios"));
    beginObject(kInfo);
    write("<< /Title " + textString(m_title) + " /Creator " + name + " /Producer " + name +
          " /CreationDate (D:" +
          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
          ") >>\nendobj\n");

    // startxref must give the byte offset where the table begins.
    const qint64 xref = m_written;
    // Entry 0 is the head of the free list. Every entry is 20 bytes, and an object never written
    // (offset -1) is listed at 0.
    QByteArray table =
        "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qint64 at : m_offsets)
        table +=
            QByteArray::number(std::max<qint64>(at, 0)).rightJustified(10, '0') + " 00000 n \n";
    write(table + "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " +
          QByteArray::number(kCatalog) + " 0 R /Info " + QByteArray::number(kInfo) +
          " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
}

} // namespace reports
