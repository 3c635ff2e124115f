/*
 * Prepares Firebird statements and runs them with QVariant parameters. Preparing records each
 * parameter's described type; on each run buildInput picks a message type per value, reuses the
 * handle's last input layout while every value fits it or rebuilds it through layOutInput, then
 * copies the values into the handle's input buffer. execute and open pass that buffer to the
 * engine inside guarded, and explained turns truncation and transliteration errors into messages
 * naming the column. Cursors share the statement's handle, so they outlive the Statement.
 */
#include "data/fbstatement.h"

#include "data/decimal.h"
#include "data/fbclient_p.h"
#include "data/fbcursor.h"
#include "data/fbparametercolumn.h"
#include "data/fbtransaction.h"
#include "platform/cp1252.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <ibase.h>

using namespace Firebird;

namespace data::fb {

using detail::guarded;
using detail::kCharsetUtf8;
using detail::Slot;
using detail::StatementHandle;
using detail::Status;
using detail::util;

namespace {

// Largest length, in bytes, that layOutInput rounds a text's room up to; a longer text keeps its
// own length.
constexpr unsigned kMaxVarchar = 32765;

// The message type a value travels in; Firebird converts it to the column's.
// Texts go as UTF-8 varchars.
Slot slotFor(const QVariant& v) {
    // Null and invalid values leave the type unset; fits and layOutInput treat type 0 as a null.
    Slot s;
    if (v.isNull() || !v.isValid())
        return s;
    const int typeId = v.metaType().id();
    if (typeId == qMetaTypeId<Decimal>()) {
        s.type = SQL_INT64;
        // Decimals go as scaled 64-bit integers: a scale of 2 becomes Firebird scale -2, so units
        // 12345 reads as 123.45.
        s.scale = -v.value<Decimal>().scale;
    } else if (typeId == QMetaType::Int || typeId == QMetaType::LongLong ||
               typeId == QMetaType::UInt || typeId == QMetaType::Short ||
               typeId == QMetaType::Bool) {
        s.type = SQL_INT64;
    } else if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
        s.type = SQL_DOUBLE;
    } else if (typeId == QMetaType::QDate) {
        s.type = SQL_TYPE_DATE;
    } else if (typeId == QMetaType::QTime) {
        s.type = SQL_TYPE_TIME;
    } else if (typeId == QMetaType::QDateTime) {
        s.type = SQL_TIMESTAMP;
    } else {
        s.type = SQL_VARYING; // its length is the text's, known once encoded
    }
    return s;
}

// A null fits any layout, a text needs a UTF-8 varchar at least as long in bytes, and other values
// need the same type and scale, so a Decimal whose scale changed forces a new layout.
bool fits(const Slot& value, const Slot& room) {
    if (value.type == 0)
        return true;
    if (value.type == SQL_VARYING)
        return room.type == SQL_VARYING && room.charset == kCharsetUtf8 &&
               value.length <= room.length;
    return value.type == room.type && value.scale == room.scale;
}

// Byte size of each fixed-size message type; varchars get their length set separately, hence 0 for
// anything else.
unsigned lengthOf(unsigned type) {
    switch (type) {
    case SQL_INT64:
        return sizeof(ISC_INT64);
    case SQL_DOUBLE:
        return sizeof(double);
    case SQL_TYPE_DATE:
        return sizeof(ISC_DATE);
    case SQL_TYPE_TIME:
        return sizeof(ISC_TIME);
    case SQL_TIMESTAMP:
        return sizeof(ISC_TIMESTAMP);
    default:
        return 0;
    }
}

// Builds an input message layout from the statement's input metadata, one field per wanted slot,
// then reads back the types, lengths and offsets of the finished metadata into the handle's slots
// and gives the handle a zeroed input buffer of the message's length.
void layOutInput(StatementHandle& h, std::vector<Slot>& wanted) {
    ThrowStatusWrapper st(h.status.get());
    const Ref<IMetadataBuilder> builder(h.inMeta->getBuilder(&st));
    for (unsigned i = 0; i < wanted.size(); ++i) {
        Slot& w = wanted[i];
        // The previous layout's slot for this parameter, if there is one, so nulls and texts can
        // keep the room they had.
        const Slot* had = i < h.slots.size() ? &h.slots[i] : nullptr;
        if (w.type == 0) {
            // A null keeps the room it had, or takes the column's own type.
            if (had && had->type != 0)
                w = *had;
            else {
                // Adding 1 sets the nullable bit, which the described type has masked off.
                builder->setType(&st, i, h.described[i] + 1);
                continue;
            }
        } else if (w.type == SQL_VARYING) {
            // Texts get room to grow, so the next rows seldom need a new layout.
            // One longer than a varchar can be keeps its length, for the engine to refuse.
            const unsigned before =
                had && had->type == SQL_VARYING && had->charset == kCharsetUtf8 ? had->length : 0;
            // E.g. a 10-byte text where the last layout had 40 keeps 40; one of 50 bytes gets
            // min(32765, max(50, 80, 32)) = 80, the doubling making later relayouts rare.
            if (w.length <= kMaxVarchar)
                w.length = w.length <= before
                               ? before
                               : std::min(kMaxVarchar, std::max({w.length, before * 2, 32u}));
            // A text for a parameter described as a BLOB is refused here, since only varchar
            // transfer is built.
            if (h.described[i] == SQL_BLOB)
                throw Error(
                    QStringLiteral("Gravação de campos BLOB não é suportada: %1").arg(h.sql));
        }
        builder->setType(&st, i, w.type + 1);
        if (w.type == SQL_VARYING) {
            builder->setCharSet(&st, i, kCharsetUtf8);
            builder->setLength(&st, i, w.length);
        } else {
            builder->setLength(&st, i, lengthOf(w.type));
            // Scale is set only for the numeric types; for a Decimal it is the negated scale from
            // slotFor.
            if (w.type == SQL_INT64 || w.type == SQL_DOUBLE)
                builder->setScale(&st, i, w.scale);
        }
    }
    h.inputLayout.reset(builder->getMetadata(&st));
    IMessageMetadata* m = h.inputLayout.get();
    for (unsigned i = 0; i < wanted.size(); ++i) {
        // Slots take their values from the finished metadata, not from what was asked, and
        // buildInput writes by these offsets.
        wanted[i].type = m->getType(&st, i) & ~1u;
        wanted[i].scale = m->getScale(&st, i);
        wanted[i].length = m->getLength(&st, i);
        wanted[i].charset = m->getCharSet(&st, i);
        wanted[i].offset = m->getOffset(&st, i);
        wanted[i].nullOffset = m->getNullOffset(&st, i);
    }
    h.slots = std::move(wanted);
    h.input.assign(m->getMessageLength(&st), 0);
}

/// Fills the handle's input for `params`, laying the message out again only
/// when a value no longer fits the last layout; returns that layout (null
/// without parameters).
IMessageMetadata* buildInput(StatementHandle& h, const QVariantList& params) {
    // The count is the one described at prepare, so a list of the wrong size is refused before any
    // layout work.
    const auto count = static_cast<qsizetype>(h.described.size());
    if (params.size() != count)
        throw Error(QStringLiteral("O comando espera %1 parâmetros e recebeu %2: %3")
                        .arg(count)
                        .arg(params.size())
                        .arg(h.sql));
    if (count == 0)
        return nullptr;

    std::vector<QByteArray> texts(static_cast<size_t>(count));
    std::vector<Slot> wanted(static_cast<size_t>(count));
    // Reuse starts true only when a layout exists, and any one value that does not fit turns it
    // off for the whole message.
    bool reuse = h.inputLayout != nullptr;
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant& v = params.at(i);
        const auto k = static_cast<size_t>(i);
        wanted[k] = slotFor(v);
        if (wanted[k].type == SQL_VARYING) {
            texts[k] = v.toString().toUtf8();
            // An empty text asks for a length of 1, so its room is never zero bytes.
            wanted[k].length = static_cast<unsigned>(std::max<qsizetype>(texts[k].size(), 1));
        }
        if (reuse && !fits(wanted[k], h.slots[k]))
            reuse = false;
    }
    if (!reuse)
        layOutInput(h, wanted);

    unsigned char* buffer = h.input.data();
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant& v = params.at(i);
        const Slot& slot = h.slots[static_cast<size_t>(i)];
        unsigned char* field = buffer + slot.offset;
        // Null flags are 16-bit shorts in Firebird messages: -1 marks null, 0 not null.
        auto* nullFlag = reinterpret_cast<short*>(buffer + slot.nullOffset);
        if (v.isNull() || !v.isValid()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        switch (slot.type) {
        case SQL_INT64: {
            ISC_INT64 n = 0;
            // A Decimal's units already match the slot's scale, since fits demanded the same scale
            // for reuse.
            if (v.metaType().id() == qMetaTypeId<Decimal>())
                n = v.value<Decimal>().units;
            else
                n = v.toLongLong();
            std::memcpy(field, &n, sizeof n);
            break;
        }
        case SQL_DOUBLE: {
            const double d = v.toDouble();
            std::memcpy(field, &d, sizeof d);
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate d = v.toDate();
            const ISC_DATE date = util()->encodeDate(static_cast<unsigned>(d.year()),
                                                     static_cast<unsigned>(d.month()),
                                                     static_cast<unsigned>(d.day()));
            std::memcpy(field, &date, sizeof date);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = v.toTime();
            const ISC_TIME time = util()->encodeTime(
                static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10);
            std::memcpy(field, &time, sizeof time);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = util()->encodeDate(static_cast<unsigned>(dt.date().year()),
                                                   static_cast<unsigned>(dt.date().month()),
                                                   static_cast<unsigned>(dt.date().day()));
            ts.timestamp_time = util()->encodeTime(static_cast<unsigned>(dt.time().hour()),
                                                   static_cast<unsigned>(dt.time().minute()),
                                                   static_cast<unsigned>(dt.time().second()),
                                                   static_cast<unsigned>(dt.time().msec()) * 10);
            std::memcpy(field, &ts, sizeof ts);
            break;
        }
        case SQL_VARYING: {
            const QByteArray& bytes = texts[static_cast<size_t>(i)];
            const auto len = static_cast<ISC_USHORT>(bytes.size());
            // A varchar is a 16-bit length followed by its bytes; fits or layOutInput made the
            // slot's length at least this size.
            std::memcpy(field, &len, sizeof len);
            std::memcpy(field + sizeof len, bytes.constData(), static_cast<size_t>(bytes.size()));
            break;
        }
        default:
            break;
        }
    }
    return h.inputLayout.get();
}

/// `error`, a value error, told in the user's words when one of `params` is
/// the text at fault: which column, and what it cannot hold.
Error explainValueError(const StatementHandle& h, const Error& error, const QVariantList& params) {
    Status st;
    // Transliteration failures are explained only by a character outside WIN1252 and truncations
    // only by length; text parameters are tried in order and the first that explains the error
    // wins.
    const bool transliteration = error.hasCode(isc_transliteration_failed);
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.isNull() || v.metaType().id() != QMetaType::QString)
            continue;
        const auto p = static_cast<unsigned>(i);
        // Types and lengths come from the described input metadata, not the layout sent, so the
        // limit is the column's own.
        const unsigned type = h.inMeta->getType(&st, p) & ~1u;
        if (type != SQL_TEXT && type != SQL_VARYING)
            continue;
        const QString column = parameterColumn(h.sql, static_cast<int>(i));
        const QString value = v.toString();
        const QString which = column.isEmpty()
                                  ? QStringLiteral("O valor \"%1\"").arg(value.left(40))
                                  : QStringLiteral("O valor do campo %1").arg(column);
        // Lengths come in bytes of the connection's character set, UTF-8 here.
        const unsigned charset = h.inMeta->getCharSet(&st, p);
        // Byte lengths are divided by bytes per character; e.g. a UTF-8 parameter 400 bytes long
        // holds 100 characters.
        const unsigned bytesPerChar = charset == kCharsetUtf8 ? 4 : (charset == 3 ? 3 : 1);
        const auto limit = static_cast<qsizetype>(h.inMeta->getLength(&st, p) / bytesPerChar);
        // Firebird drops trailing blanks that do not fit without complaint.
        QString used = value;
        // E.g. "abc   " against a limit of 3 counts as 3 and is not blamed.
        while (used.endsWith(u' '))
            used.chop(1);
        // toUcs4 counts code points, so a character outside the BMP counts once, not twice.
        const qsizetype length = used.toUcs4().size();
        if (!transliteration && length > limit)
            return error.withMessage(
                QStringLiteral("%1 é longo demais: tem %2 caracteres e o campo aceita %3.")
                    .arg(which)
                    .arg(length)
                    .arg(limit));
        const QString outside = platform::firstOutsideCp1252(value);
        if (transliteration && !outside.isEmpty())
            return error.withMessage(
                QStringLiteral("%1 tem o caractere \"%2\", que o banco de dados não aceita "
                               "(fora do WIN1252).")
                    .arg(which, outside));
    }
    return error;
}

template <typename F>
auto explained(const StatementHandle& h, const QVariantList& params, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Error& e) {
        if (!e.isValueError())
            throw;
        throw explainValueError(h, e, params);
    }
}

} // namespace

QStringList StatementHandle::columnNames() {
    return guarded([&] {
        ThrowStatusWrapper st(status.get());
        QStringList names;
        const unsigned count = outMeta->getCount(&st);
        for (unsigned i = 0; i < count; ++i)
            names.append(QString::fromUtf8(outMeta->getAlias(&st, i)));
        return names;
    });
}

std::vector<bool> StatementHandle::nullableColumns() {
    return guarded([&] {
        ThrowStatusWrapper st(status.get());
        std::vector<bool> nullable;
        const unsigned count = outMeta->getCount(&st);
        for (unsigned i = 0; i < count; ++i)
            nullable.push_back(outMeta->isNullable(&st, i));
        return nullable;
    });
}

Statement::Statement(Transaction& tra, const QString& sql)
    : m_handle(std::make_shared<StatementHandle>()) {
    StatementHandle& h = *m_handle;
    // Sharing the transaction's handle keeps it and its attachment alive while the statement
    // lives; live() then reports a finished transaction.
    h.transaction = tra.m_handle;
    h.sql = sql;
    h.status.reset(detail::master()->getStatus());
    detail::verificaInterrupcao();
    guarded([&] {
        ThrowStatusWrapper st(h.status.get());
        // Length 0 tells the engine the text is null-terminated; 3 is the SQL dialect.
        h.stmt.reset(h.transaction->attachment->att->prepare(
            &st, h.transaction->tra.get(), 0, sql.toUtf8().constData(), 3,
            IStatement::PREPARE_PREFETCH_METADATA));
        h.inMeta.reset(h.stmt->getInputMetadata(&st));
        h.outMeta.reset(h.stmt->getOutputMetadata(&st));
        const unsigned count = h.inMeta->getCount(&st);
        for (unsigned i = 0; i < count; ++i)
            h.described.push_back(h.inMeta->getType(&st, i) & ~1u);
        // An output buffer exists only for statements that return columns; execute passes null
        // output metadata otherwise.
        if (h.outMeta->getCount(&st) > 0)
            h.output.resize(h.outMeta->getMessageLength(&st));
    });
}

Statement::~Statement() = default;

int Statement::parameterCount() const {
    return static_cast<int>(m_handle->described.size());
}

QStringList Statement::columnNames() const {
    return m_handle->columnNames();
}

std::vector<bool> Statement::nullableColumns() const {
    return m_handle->nullableColumns();
}

const QString& Statement::sql() const {
    return m_handle->sql;
}

qint64 Statement::execute(const QVariantList& params) {
    detail::verificaInterrupcao();
    StatementHandle& h = *m_handle;
    return explained(h, params, [&] {
        return guarded([&]() -> qint64 {
            ITransaction* tra = h.transaction->live(h.sql);
            IMessageMetadata* layout = buildInput(h, params);
            ThrowStatusWrapper st(h.status.get());
            // Any single output row lands in h.output; execute returns only the affected-record
            // count.
            h.stmt->execute(&st, tra, layout, layout ? h.input.data() : nullptr,
                            h.output.empty() ? nullptr : h.outMeta.get(),
                            h.output.empty() ? nullptr : h.output.data());
            return static_cast<qint64>(h.stmt->getAffectedRecords(&st));
        });
    });
}

std::unique_ptr<Cursor> Statement::open(const QVariantList& params) {
    detail::verificaInterrupcao();
    StatementHandle& h = *m_handle;
    return explained(h, params, [&] {
        return guarded([&] {
            ITransaction* tra = h.transaction->live(h.sql);
            IMessageMetadata* layout = buildInput(h, params);
            ThrowStatusWrapper st(h.status.get());
            Ref<IResultSet> rs(h.stmt->openCursor(
                &st, tra, layout, layout ? h.input.data() : nullptr, h.outMeta.get(), 0));
            // The cursor takes its own share of the handle, so the statement's metadata and status
            // live on with it after this Statement is gone.
            return std::unique_ptr<Cursor>(new Cursor(m_handle, std::move(rs)));
        });
    });
}

qint64 execute(Transaction& tra, const QString& sql, const QVariantList& params) {
    // Prepares anew on each call; a Statement kept across calls reuses its preparation and input
    // layout.
    Statement stmt(tra, sql);
    return stmt.execute(params);
}

} // namespace data::fb
