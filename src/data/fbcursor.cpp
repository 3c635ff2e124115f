/*
 * Turns rows of an open result set into Qt values. The constructor reads the output message layout
 * once into Column records and sizes one buffer. Each next() fetches into that buffer, overwriting
 * the previous row, and value() decodes one column from it by type, scale and charset. Blob
 * columns are read on demand through the statement's transaction, so that transaction must still
 * be live when value() reaches one. The shared statement handle keeps the transaction and
 * attachment alive for as long as the cursor lives.
 */
#include "data/fbcursor.h"

#include "data/decimal.h"
#include "data/fbclient_p.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <ibase.h>

using namespace Firebird;

namespace data::fb {

using detail::guarded;
using detail::kCharsetUtf8;
using detail::StatementHandle;
using detail::Status;
using detail::util;

namespace {

// Reads the whole blob into memory in 32 KiB segments; a text blob becomes a QString decoded as
// UTF-8, and any other blob stays a QByteArray.
QVariant readBlob(const StatementHandle& stmt, const ISC_QUAD& id, bool text) {
    const detail::TransactionHandle& tra = *stmt.transaction;
    Status st;
    // tra.live throws an Error naming the statement's SQL once the transaction has ended.
    Ref<IBlob> blob(tra.attachment->att->openBlob(&st, tra.live(stmt.sql),
                                                  const_cast<ISC_QUAD*>(&id), 0, nullptr));
    QByteArray bytes;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means the segment was larger than the chunk and the rest comes on the
        // next call; any other result ends the loop.
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
            bytes.append(chunk, static_cast<qsizetype>(got));
        else
            break;
    }
    blob->close(&st);
    // After a clean close the engine has freed the blob, so the Ref forgets it instead of
    // cancelling it.
    detail::closed(blob);
    if (text)
        return QString::fromUtf8(bytes);
    return bytes;
}

} // namespace

Cursor::Cursor(std::shared_ptr<StatementHandle> stmt, Ref<IResultSet> rs)
    : m_stmt(std::move(stmt)), m_rs(std::move(rs)) {
    ThrowStatusWrapper st(m_stmt->status.get());
    IMessageMetadata* meta = m_stmt->outMeta.get();
    // One buffer holds the whole row; the column offsets point into it.
    m_buffer.resize(meta->getMessageLength(&st));
    m_names = m_stmt->columnNames();
    m_nullable = m_stmt->nullableColumns();
    const unsigned count = meta->getCount(&st);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        // Clears the low bit, which marks a nullable column, so the switch in value() compares
        // only the bare type.
        c.type = meta->getType(&st, i) & ~1u;
        c.scale = meta->getScale(&st, i);
        c.length = meta->getLength(&st, i);
        c.charset = meta->getCharSet(&st, i);
        c.subType = meta->getSubType(&st, i);
        m_columns.push_back(c);
    }
}

Cursor::~Cursor() = default;

bool Cursor::next() {
    // A stop request raises a cancelled Error before anything is fetched; the function returns
    // false at the end of the data.
    detail::verificaInterrupcao();
    return guarded([&] {
        ThrowStatusWrapper st(m_stmt->status.get());
        return m_rs->fetchNext(&st, m_buffer.data()) == IStatus::RESULT_OK;
    });
}

// Searches linearly and ignores case; the first match wins, and -1 means the name is absent.
int Cursor::indexOf(const QString& name) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Cursor::value(int column) const {
    return guarded([&]() -> QVariant {
        const Column& col = m_columns.at(static_cast<size_t>(column));
        const unsigned char* field = m_buffer.data() + col.offset;
        const short nullFlag = *reinterpret_cast<const short*>(m_buffer.data() + col.nullOffset);
        // A nonzero null indicator gives an invalid QVariant, whatever the field bytes hold.
        if (nullFlag)
            return {};
        const int scale = col.scale;
        // With scale 0 the result is a qint64; a positive scale multiplies, so 12 at scale 2 gives
        // 1200; a negative scale keeps exact digits, so 12345 at scale -2 gives Decimal{12345, 2}.
        auto scaled = [scale](qint64 n) -> QVariant {
            if (scale == 0)
                return QVariant::fromValue(n);
            if (scale > 0)
                return QVariant::fromValue(n * Decimal::pow10(scale));
            return QVariant::fromValue(Decimal{n, -scale});
        };
        switch (col.type) {
        case SQL_TEXT: {
            const unsigned length = col.length;
            const bool utf8 = col.charset == kCharsetUtf8;
            QString s = utf8 ? QString::fromUtf8(reinterpret_cast<const char*>(field), length)
                             : QString::fromLatin1(reinterpret_cast<const char*>(field), length);
            // UTF-8 CHAR(n) arrives padded to 4n bytes; keep the n characters.
            const qsizetype chars = utf8 ? length / 4 : length;
            // For example, a UTF-8 CHAR(3) holding only ASCII arrives as 12 bytes and decodes to
            // 12 characters, and the padding past 3 is cut.
            if (s.size() > chars)
                s.truncate(chars);
            return s;
        }
        case SQL_VARYING: {
            ISC_USHORT len = 0;
            // The first two bytes hold the byte count of the text that follows; memcpy makes no
            // assumption about alignment.
            std::memcpy(&len, field, sizeof len);
            const char* text = reinterpret_cast<const char*>(field + sizeof len);
            if (col.charset == kCharsetUtf8)
                return QString::fromUtf8(text, len);
            return QString::fromLatin1(text, len);
        }
        case SQL_SHORT: {
            ISC_SHORT n;
            std::memcpy(&n, field, sizeof n);
            // SHORT and LONG at scale 0 come back as int, while INT64 always goes through scaled
            // and comes back as qint64 even at scale 0.
            return scale == 0 ? QVariant(static_cast<int>(n)) : scaled(n);
        }
        case SQL_LONG: {
            ISC_LONG n;
            std::memcpy(&n, field, sizeof n);
            return scale == 0 ? QVariant(static_cast<int>(n)) : scaled(n);
        }
        case SQL_INT64: {
            ISC_INT64 n;
            std::memcpy(&n, field, sizeof n);
            return scaled(n);
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, field, sizeof f);
            return static_cast<double>(f);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double d;
            std::memcpy(&d, field, sizeof d);
            return d;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE date;
            std::memcpy(&date, field, sizeof date);
            unsigned y = 0, m = 0, d = 0;
            util()->decodeDate(date, &y, &m, &d);
            return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
        }
        case SQL_TYPE_TIME: {
            ISC_TIME time;
            std::memcpy(&time, field, sizeof time);
            unsigned h = 0, mi = 0, s = 0, frac = 0;
            util()->decodeTime(time, &h, &mi, &s, &frac);
            // Engine time fractions are ten-thousandths of a second; dividing by 10 gives
            // milliseconds, so 12345 becomes 1234 ms.
            return QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                         static_cast<int>(frac / 10));
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, field, sizeof ts);
            unsigned y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, frac = 0;
            util()->decodeDate(ts.timestamp_date, &y, &m, &d);
            util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &frac);
            return QDateTime(QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)),
                             QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                                   static_cast<int>(frac / 10)));
        }
        case SQL_BOOLEAN:
            return *field != 0;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, field, sizeof id);
            // Sub-type 1 marks text; the blob is fetched on each call, so every value() on a blob
            // column reads from the database again.
            return readBlob(*m_stmt, id, col.subType == 1);
        }
        default:
            // Any type not handled above throws an Error naming the column.
            throw Error(QStringLiteral("Tipo de coluna não suportado na coluna %1")
                            .arg(m_names.at(column)));
        }
    });
}

// Decodes every column of the current row in order; one unsupported column makes the whole call
// throw.
QVariantList Cursor::row() const {
    QVariantList values;
    values.reserve(m_names.size());
    for (int i = 0; i < m_names.size(); ++i)
        values.append(value(i));
    return values;
}

} // namespace data::fb
