/*
 * Converts between QString and Windows-1252 bytes. Code points below 0x80 and from 0xA0 to 0xFF
 * map to equal bytes. Bytes 0x80 to 0x9F go through the 32-entry kHigh table, searched when
 * encoding and indexed when decoding. firstOutsideCp1252 finds characters that encode to '?'.
 */
#include "platform/cp1252.h"

namespace platform {

namespace {

// 0x80..0x9F; 0 marks the five undefined codes, which decode to themselves.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QByteArray toCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(static_cast<char>(c));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            // A zero entry matches only the code point 0x80 plus its index, so the undefined codes
            // encode to the same bytes fromCp1252 decodes them from.
            if (kHigh[i] == c || (kHigh[i] == 0 && c == 0x80 + i)) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

QString firstOutsideCp1252(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character beyond the BMP and is returned whole.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return text.mid(i, 2);
        // A '?' in the text can be encoded; any other character that becomes '?' has no byte.
        if (c != u'?' && toCp1252(QString(c)) == "?")
            return QString(c);
    }
    return {};
}

QString fromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] != 0)
            out.append(QChar(kHigh[u - 0x80]));
        else
            out.append(QChar(char16_t(u)));
    }
    return out;
}

} // namespace platform
