// The Firebird wrapper in one file: attachments, transactions, statements,
// cursors and blobs share the status handling and the message layouts.

#include "data/firebird.h"

#include "platform/cp1252.h"
#include "platform/sinais.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <mutex>

using namespace Firebird;

namespace data::fb {

namespace {

// Cached in a function-local static, so the master interface is fetched once, on first use; every
// other Firebird entry point in this file is reached through it.
IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

// The dispatcher is cached the same way; attaching to and creating databases go through it.
IProvider* dispatcher() {
    static IProvider* p = master()->getDispatcher();
    return p;
}

// Unlike the two above, the utility interface is asked for again on each call; it formats errors,
// builds parameter buffers and encodes and decodes dates and times.
IUtil* util() {
    return master()->getUtilInterface();
}

// The UTF-8 character set id, compared with the charset of message fields both when binding texts
// and when reading them; the connection asks for UTF8, so texts normally arrive in it.
constexpr unsigned kCharsetUtf8 = 4;
// The cap on the room that layOutInput grows a text parameter to; a text longer than this keeps
// its own length.
constexpr unsigned kMaxVarchar = 32765;

// One status object per call: Firebird's wrapper throws FbException, which we
// turn into our own Error while the status is still alive.
class Status {
public:
    // The wrapper is built around the status object, so m_status must be initialised first, which
    // its declaration order ensures.
    Status() : m_status(master()->getStatus()), m_wrapper(m_status.get()) {}
    // Overloading & lets call sites write &st wherever an interface method wants a status wrapper
    // pointer, so errors throw FbException for guarded to convert.
    ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Ref<IStatus> m_status;
    ThrowStatusWrapper m_wrapper;
};

// Closes a handle without throwing; a handle that refuses to close is released,
// so at least our reference does not outlive the error.
template <typename T, typename Close> void closeOrRelease(T* handle, Close close) noexcept {
    // A CheckStatusWrapper records errors instead of throwing, which keeps the Closer operators
    // noexcept; only a close that reports errors falls back to release.
    const Ref<IStatus> status(master()->getStatus());
    CheckStatusWrapper st(status.get());
    close(handle, &st);
    if (st.getState() & IStatus::STATE_ERRORS)
        handle->release();
}

// Firebird frees a handle that closed cleanly; the Ref must forget it.
template <typename T> void closed(Ref<T>& ref) {
    // The pointer returned is dropped on purpose, because the engine has already freed the handle;
    // letting the Ref close it again would act on a freed handle.
    static_cast<void>(ref.release());
}

// The Error is built here, while the FbException and its status still exist. The text buffer
// passes one byte less than its size, so the last byte stays zero.
[[noreturn]] void rethrow(const FbException& e) {
    const IStatus* status = e.getStatus();
    char text[2048] = {};
    util()->formatStatus(text, sizeof text - 1, const_cast<IStatus*>(status));
    const intptr_t* vector = status->getErrors();
    const int sqlCode = static_cast<int>(isc_sqlcode(const_cast<intptr_t*>(vector)));
    // The primary code is the first entry only when it is a gds code; otherwise it is 0.
    const int gds = (vector && vector[0] == isc_arg_gds) ? static_cast<int>(vector[1]) : 0;
    // The cause is often not the first code: a parameter too long comes as a
    // dynamic SQL error followed by the string truncation.
    std::vector<int> codes;
    // Each entry is a tag and a value, except a counted string, which carries a length and a
    // pointer, hence the step of 3. For example, [gds, dsql_error, gds, string_truncation, end]
    // gives the codes {dsql_error, string_truncation}, and the primary code dsql_error.
    for (const intptr_t* v = vector; v && *v != isc_arg_end;) {
        if (*v == isc_arg_gds)
            codes.push_back(static_cast<int>(v[1]));
        v += *v == isc_arg_cstring ? 3 : 2;
    }
    throw Error(QString::fromUtf8(text).trimmed(), sqlCode, gds, std::move(codes));
}

// Runs f and turns any FbException into an Error, keeping f's return type; exceptions of other
// kinds, including Error, pass through untouched.
template <typename F> auto guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const FbException& e) {
        rethrow(e);
    }
}

// Reads the whole blob into memory in chunks of up to 32 KiB. RESULT_SEGMENT means the chunk
// filled before the segment ended, so reading goes on; any other result ends the loop. If a call
// throws, the blob's Ref cancels it.
QVariant readBlob(Transaction& tra, const ISC_QUAD& id, bool text) {
    Status st;
    Ref<IBlob> blob(
        tra.attachment().raw()->openBlob(&st, tra.raw(), const_cast<ISC_QUAD*>(&id), 0, nullptr));
    QByteArray bytes;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
            bytes.append(chunk, static_cast<qsizetype>(got));
        else
            break;
    }
    blob->close(&st);
    closed(blob);
    // Text blobs are decoded as UTF-8, the connection character set asked for at attach time;
    // other subtypes come back as raw bytes.
    if (text)
        return QString::fromUtf8(bytes);
    return bytes;
}

// An empty builder of the given kind (DPB or TPB), to be filled tag by tag and read back as a
// buffer.
Ref<IXpbBuilder> xpbBuilder(Status& st, unsigned kind) {
    return Ref<IXpbBuilder>(util()->getXpbBuilder(&st, kind, nullptr, 0));
}

// The attachments alive, for cancelling their running calls from another
// thread. Never destroyed: a signal may come while the program exits.
struct Anexos {
    std::mutex mutex;
    // These are raw pointers that own nothing: each Attachment adds its handle after a successful
    // attach and removes it before detaching.
    std::vector<IAttachment*> lista;
};

Anexos& anexos() {
    static auto* a = new Anexos;
    return *a;
}

// After a termination signal nothing more is started and nothing committed:
// the work in progress rolls back as the error unwinds.
void verificaInterrupcao() {
    // The error carries SQLCODE -901 and isc_cancelled, so isCancelled() treats an interruption
    // like an engine cancel. It is checked before attaching, starting a transaction, preparing,
    // executing, opening, fetching and committing.
    if (const int sinal = platform::sinais::recebido())
        throw Error(QStringLiteral("Operação interrompida pelo sinal %1.")
                        .arg(platform::sinais::nome(sinal)),
                    -901, isc_cancelled);
}

// The engine shuts every connection down on SIGINT or SIGTERM and lets the
// program run on; the program ends itself instead.
int recusaDesligarPorSinal(const int motivo, const int, void*) {
    // Returns 1 only when the shutdown reason is a signal, and 0 for every other reason.
    return motivo == fb_shutrsn_signal ? 1 : 0;
}

// The engine installs its signal handlers at its first attachment; ours go back on top.
void tomaSinaisDoMotor() {
    // Nothing is done unless the program's own handlers were installed first.
    if (!platform::sinais::instalados())
        return;
    // The static's initialiser registers the callback once per process; its result is kept only to
    // run the lambda once.
    static const bool recusado = [] {
        ISC_STATUS_ARRAY status = {};
        return fb_shutdown_callback(status, recusaDesligarPorSinal, fb_shut_confirmation,
                                    nullptr) == 0;
    }();
    static_cast<void>(recusado);
    // Runs on every attachment, failed ones included, putting the program's handlers back on top
    // of whatever the engine installed.
    platform::sinais::reforca();
}

} // namespace

void Closer::operator()(IAttachment* p) const noexcept {
    closeOrRelease(p, [](IAttachment* a, CheckStatusWrapper* st) { a->detach(st); });
}

// A transaction still held when it is destroyed was never committed, so it is rolled back; commit
// and rollback forget the handle first, so this runs only on the error path.
void Closer::operator()(ITransaction* p) const noexcept {
    closeOrRelease(p, [](ITransaction* t, CheckStatusWrapper* st) { t->rollback(st); });
}

void Closer::operator()(IStatement* p) const noexcept {
    closeOrRelease(p, [](IStatement* s, CheckStatusWrapper* st) { s->free(st); });
}

void Closer::operator()(IResultSet* p) const noexcept {
    closeOrRelease(p, [](IResultSet* r, CheckStatusWrapper* st) { r->close(st); });
}

void Closer::operator()(IBlob* p) const noexcept {
    // Only an unfinished read or write gets here: nothing of it is wanted.
    closeOrRelease(p, [](IBlob* b, CheckStatusWrapper* st) { b->cancel(st); });
}

void Closer::operator()(IMessageMetadata* p) const noexcept {
    p->release();
}

void Closer::operator()(IMetadataBuilder* p) const noexcept {
    p->release();
}

void Closer::operator()(IXpbBuilder* p) const noexcept {
    p->dispose();
}

void Closer::operator()(IStatus* p) const noexcept {
    p->dispose();
}

// what() gets the message as UTF-8 via toStdString, which is why textoParaRegistro and
// rethrowWithContext read it back with fromUtf8.
Error::Error(const QString& message, int sqlCode, int gdsCode, std::vector<int> codes)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode), m_codes(std::move(codes)) {}

// Looks at the primary code and at every gds code of the status vector, so a cause that comes
// second in the vector is still found.
bool Error::hasCode(int code) const {
    return m_gdsCode == code || std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

// Only the primary code counts here, unlike isValueError, which searches the whole list.
bool Error::isLockConflict() const {
    return m_gdsCode == isc_lock_conflict || m_gdsCode == isc_deadlock ||
           m_gdsCode == isc_lock_timeout || m_gdsCode == isc_update_conflict;
}

bool Error::isValueError() const {
    return hasCode(isc_string_truncation) || hasCode(isc_transliteration_failed) ||
           hasCode(isc_malformed_string);
}

bool Error::isCancelled() const {
    return m_gdsCode == isc_cancelled;
}

// The context is a prefix of the message; the SQL code and the code list are kept, so callers can
// still classify the error.
Error Error::withContext(const QString& context) const {
    return withMessage(context + m_message);
}

Error Error::withMessage(const QString& message) const {
    return Error(message, m_sqlCode, m_gdsCode, m_codes);
}

namespace {

/// Where each '?' of a statement's text is, quoted texts and names skipped.
QList<qsizetype> parameterMarks(const QString& sql) {
    // A single quote state covers both kinds of quote. A doubled quote inside a text closes the
    // quote and at once reopens it, so in "a = 'x''?' and b = ?" only the last '?' is marked.
    QList<qsizetype> marks;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            marks.append(i);
        }
    }
    return marks;
}

/// The column whose value an INSERT's VALUES list gives at `mark`, when that
/// value is the bare '?'.
QString insertColumn(const QString& sql, qsizetype mark) {
    // Matches the prefix up to "values (", with the column list captured; table names are bare
    // words, with $ allowed. A mark before the prefix's end lies outside the VALUES list, so no
    // column is found.
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*insert\s+into\s+[\w$]+\s*\(([^)]*)\)\s*values\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    if (!m.hasMatch() || mark < m.capturedEnd())
        return {};
    const QStringList columns = m.captured(1).split(u',');
    // Walks from just after "values (" up to the mark, counting top-level commas to find which
    // item holds the mark; depth tracks parentheses of nested calls, and start follows the
    // beginning of the current item.
    int item = 0;
    int depth = 0;
    qsizetype start = m.capturedEnd();
    for (qsizetype i = start; i <= mark; ++i) {
        const QChar c = sql.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            ++item;
            start = i + 1;
        }
    }
    // The item ends at the next comma or closing parenthesis after the mark.
    qsizetype end = mark + 1;
    while (end < sql.size() && sql.at(end) != u',' && sql.at(end) != u')')
        ++end;
    // Only a bare '?' at top level names a column. In "insert into t (a, b) values (1, ?)" the
    // mark is item 1, whose text is "?", giving "b"; in "values (?, upper(?))" the second mark is
    // at depth 1, so no column is returned.
    if (depth != 0 || item >= columns.size() ||
        sql.mid(start, end - start).trimmed() != QLatin1String("?"))
        return {};
    return columns.at(item).trimmed();
}

} // namespace

// Returns an empty text when the index is out of range or no pattern matches. The INSERT form is
// tried first, then a comparison ending just before the mark.
QString parameterColumn(const QString& sql, int index) {
    const QList<qsizetype> marks = parameterMarks(sql);
    if (index < 0 || index >= marks.size())
        return {};
    const qsizetype mark = marks.at(index);
    QString column = insertColumn(sql, mark);
    if (column.isEmpty()) {
        // "A = ?", "p.A <> ?", "upper(A) = ?", "A like ?", "A between ? and ?".
        static const QRegularExpression compared(
            QStringLiteral(R"((?:\w+\s*\(\s*)?([\w$]+(?:\.[\w$]+)?)\s*\)?\s*)"
                           R"((?:=|<>|!=|<=|>=|<|>|\blike|\bstarting\s+with|\bcontaining|)"
                           R"(\bbetween(?:\s+\?\s+and)?)\s*\(?\s*$)"),
            QRegularExpression::CaseInsensitiveOption);
        // The pattern must end right at the mark. For "where p.nome like ?" it captures "p.nome";
        // for the second '?' of "a between ? and ?" the optional "? and" lets it still capture
        // "a".
        const QRegularExpressionMatch m = compared.match(QStringView(sql).left(mark));
        if (m.hasMatch())
            column = m.captured(1);
    }
    // Keeps what follows the last dot and uppercases it, so "p.nome" becomes "NOME".
    return column.section(u'.', -1).toUpper();
}

// The SQLCODE prefix is added only for Firebird errors with a nonzero code; other exceptions are
// logged with their text alone.
QString textoParaRegistro(const std::exception& error) {
    const QString texto = QString::fromUtf8(error.what());
    const auto* fbError = dynamic_cast<const Error*>(&error);
    if (!fbError || fbError->sqlCode() == 0)
        return texto;
    return QStringLiteral("SQLCODE %1: ").arg(fbError->sqlCode()) + texto;
}

// Always throws. A Firebird error keeps its type and codes under the prefixed message; any other
// exception becomes a plain runtime_error, losing its type.
void rethrowWithContext(const std::exception& error, const QString& context) {
    if (const auto* fbError = dynamic_cast<const Error*>(&error))
        throw fbError->withContext(context);
    throw std::runtime_error((context + QString::fromUtf8(error.what())).toStdString());
}

Attachment::Attachment(const AttachParams& params) : m_database(params.database) {
    verificaInterrupcao();
    // Even a failed attempt may have installed the engine's handlers.
    struct Depois {
        // A destructor runs whether the attach succeeds or throws, so the handlers are taken back
        // in both cases.
        ~Depois() { tomaSinaisDoMotor(); }
    } depois;
    guarded([&] {
        Status st;
        const Ref<IXpbBuilder> dpb = xpbBuilder(st, IXpbBuilder::DPB);
        dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
        // Asking for UTF8 as the connection character set is what lets the text paths treat
        // kCharsetUtf8 fields as the normal case.
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
        if (!params.role.isEmpty())
            dpb->insertString(&st, isc_dpb_sql_role_name, params.role.toUtf8().constData());
        m_att.reset(dispatcher()->attachDatabase(&st, params.database.toUtf8().constData(),
                                                 dpb->getBufferLength(&st), dpb->getBuffer(&st)));
    });
    // The handle is registered only after attachDatabase returns; a failed attach throws before
    // this point and is never listed.
    const std::lock_guard trava(anexos().mutex);
    anexos().lista.push_back(m_att.get());
}

Attachment::~Attachment() {
    // Out of the list before the detach, so no cancel reaches a closed handle.
    const std::lock_guard trava(anexos().mutex);
    // The destructor body runs before the members are destroyed, so the handle leaves the list
    // before m_att's Closer detaches it.
    std::erase(anexos().lista, m_att.get());
}

// Holds the mutex while it runs, so no Attachment can leave the list and detach meanwhile. Errors
// are recorded and ignored, one status per attachment; fb_cancel_raise asks each running call to
// fail with a cancel error.
void cancelaOperacoes() noexcept {
    const std::lock_guard trava(anexos().mutex);
    for (IAttachment* a : anexos().lista) {
        const Ref<IStatus> status(master()->getStatus());
        CheckStatusWrapper st(status.get());
        a->cancelOperation(&st, fb_cancel_raise);
    }
}

Transaction::Transaction(Attachment& att, const TransactionOptions& options) : m_att(att) {
    verificaInterrupcao();
    guarded([&] {
        Status st;
        const Ref<IXpbBuilder> tpb = xpbBuilder(st, IXpbBuilder::TPB);
        // Read committed with record versions; the access mode follows options.readOnly.
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, options.readOnly ? isc_tpb_read : isc_tpb_write);
        // Both branches wait on lock conflicts; a positive lockTimeout bounds the wait in seconds,
        // and zero or less waits with no bound.
        if (options.lockTimeout > 0) {
            tpb->insertTag(&st, isc_tpb_wait);
            tpb->insertInt(&st, isc_tpb_lock_timeout, options.lockTimeout);
        } else {
            tpb->insertTag(&st, isc_tpb_wait);
        }
        // Each table listed is reserved for protected writing when the transaction starts.
        for (const QString& table : options.reserveForWrite) {
            tpb->insertString(&st, isc_tpb_lock_write, table.toUtf8().constData());
            tpb->insertTag(&st, isc_tpb_protected);
        }
        m_tra.reset(
            att.raw()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    });
}

Transaction::~Transaction() = default;

void Transaction::commit() {
    // After a signal the commit is refused, m_tra stays set, and destroying the transaction rolls
    // it back.
    verificaInterrupcao();
    guarded([&] {
        Status st;
        m_tra->commit(&st);
    });
    // The handle is forgotten only after a successful commit; a failed commit leaves it for the
    // destructor's rollback.
    closed(m_tra);
}

void Transaction::rollback() {
    // Does nothing after a commit or an earlier rollback, so it may be called on any path; if it
    // throws, the handle is kept and the destructor tries once more.
    if (!m_tra)
        return;
    guarded([&] {
        Status st;
        m_tra->rollback(&st);
    });
    closed(m_tra);
}

// One status object serves every call of this statement and of its cursors. The text is prepared
// in SQL dialect 3, with its metadata fetched up front.
Statement::Statement(Transaction& tra, const QString& sql)
    : m_tra(tra), m_sql(sql), m_status(master()->getStatus()) {
    verificaInterrupcao();
    guarded([&] {
        ThrowStatusWrapper st(m_status.get());
        m_stmt.reset(tra.attachment().raw()->prepare(&st, tra.raw(), 0, sql.toUtf8().constData(), 3,
                                                     IStatement::PREPARE_PREFETCH_METADATA));
        m_inMeta.reset(m_stmt->getInputMetadata(&st));
        m_outMeta.reset(m_stmt->getOutputMetadata(&st));
        const unsigned count = m_inMeta->getCount(&st);
        for (unsigned i = 0; i < count; ++i)
            m_described.push_back(m_inMeta->getType(&st, i) & ~1u);
        // An output buffer exists only when the statement returns columns, and execute hands it to
        // the engine only then.
        if (m_outMeta->getCount(&st) > 0)
            m_output.resize(m_outMeta->getMessageLength(&st));
    });
}

Statement::~Statement() = default;

int Statement::parameterCount() const {
    return static_cast<int>(m_described.size());
}

// Uses the alias of each output column, asking the metadata again on every call.
QStringList Statement::columnNames() const {
    return guarded([&] {
        ThrowStatusWrapper st(m_status.get());
        QStringList names;
        const unsigned count = m_outMeta->getCount(&st);
        for (unsigned i = 0; i < count; ++i)
            names.append(QString::fromUtf8(m_outMeta->getAlias(&st, i)));
        return names;
    });
}

std::vector<bool> Statement::nullableColumns() const {
    return guarded([&] {
        ThrowStatusWrapper st(m_status.get());
        std::vector<bool> nullable;
        const unsigned count = m_outMeta->getCount(&st);
        for (unsigned i = 0; i < count; ++i)
            nullable.push_back(m_outMeta->isNullable(&st, i));
        return nullable;
    });
}

namespace {

// The message type a value travels in; Firebird converts it to the column's.
// Texts go as UTF-8 varchars.
Statement::Slot slotFor(const QVariant& v) {
    // A null or invalid value keeps type 0, meaning no type is required, so any layout fits it.
    Statement::Slot s;
    if (v.isNull() || !v.isValid())
        return s;
    const int typeId = v.metaType().id();
    if (typeId == qMetaTypeId<Decimal>()) {
        s.type = SQL_INT64;
        // Firebird scales are negative powers of ten, so a Decimal of 12345 units with scale 2
        // travels as INT64 with scale -2, meaning 123.45.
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

// Decides whether a value fits the layout already built. A null fits anything; a text needs a
// UTF-8 varchar at least as long as its bytes; anything else needs the same type and scale. For
// example, 70 bytes of text against a varchar of 64 forces a new layout.
bool fits(const Statement::Slot& value, const Statement::Slot& room) {
    if (value.type == 0)
        return true;
    if (value.type == SQL_VARYING)
        return room.type == SQL_VARYING && room.charset == kCharsetUtf8 &&
               value.length <= room.length;
    return value.type == room.type && value.scale == room.scale;
}

// The fixed size of each message type that slotFor produces; varchars return 0 because their
// length is set from the text.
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

} // namespace

// Starts from the statement's own input metadata, so the parameter count matches. Afterwards
// wanted becomes the new m_slots, with offsets read back from the built message.
void Statement::layOutInput(std::vector<Slot>& wanted) {
    ThrowStatusWrapper st(m_status.get());
    const Ref<IMetadataBuilder> builder(m_inMeta->getBuilder(&st));
    for (unsigned i = 0; i < wanted.size(); ++i) {
        Slot& w = wanted[i];
        const Slot* had = i < m_slots.size() ? &m_slots[i] : nullptr;
        if (w.type == 0) {
            // A null keeps the room it had, or takes the column's own type.
            if (had && had->type != 0)
                w = *had;
            else {
                // The described type plus one marks the field nullable; the loop after getMetadata
                // then records that type in the slot, so the next rows are checked against it.
                builder->setType(&st, i, m_described[i] + 1);
                continue;
            }
        } else if (w.type == SQL_VARYING) {
            // Texts get room to grow, so the next rows seldom need a new layout.
            // One longer than a varchar can be keeps its length, for the engine to refuse.
            const unsigned before =
                had && had->type == SQL_VARYING && had->charset == kCharsetUtf8 ? had->length : 0;
            // Growth example: with no earlier text room, 5 bytes get 32; a later 40 bytes against
            // 32 get 64; a later 10 bytes keep 64. Nothing grows past kMaxVarchar.
            if (w.length <= kMaxVarchar)
                w.length = w.length <= before
                               ? before
                               : std::min(kMaxVarchar, std::max({w.length, before * 2, 32u}));
            // A text bound to a BLOB parameter is refused here, with the statement text in the
            // message.
            if (m_described[i] == SQL_BLOB)
                throw Error(
                    QStringLiteral("Gravação de campos BLOB não é suportada: %1").arg(m_sql));
        }
        // Adding 1 to the type marks every parameter nullable, so each one has a null flag in the
        // buffer.
        builder->setType(&st, i, w.type + 1);
        if (w.type == SQL_VARYING) {
            builder->setCharSet(&st, i, kCharsetUtf8);
            builder->setLength(&st, i, w.length);
        } else {
            builder->setLength(&st, i, lengthOf(w.type));
            if (w.type == SQL_INT64 || w.type == SQL_DOUBLE)
                builder->setScale(&st, i, w.scale);
        }
    }
    // getMetadata computes the offsets. Reading every field back keeps m_slots in step with the
    // message actually built, and the buffer is zeroed to the new length.
    m_inputLayout.reset(builder->getMetadata(&st));
    IMessageMetadata* m = m_inputLayout.get();
    for (unsigned i = 0; i < wanted.size(); ++i) {
        wanted[i].type = m->getType(&st, i) & ~1u;
        wanted[i].scale = m->getScale(&st, i);
        wanted[i].length = m->getLength(&st, i);
        wanted[i].charset = m->getCharSet(&st, i);
        wanted[i].offset = m->getOffset(&st, i);
        wanted[i].nullOffset = m->getNullOffset(&st, i);
    }
    m_slots = std::move(wanted);
    m_input.assign(m->getMessageLength(&st), 0);
}

// Throws when the number of values differs from the number of parameters. It returns null for a
// statement without parameters, and then callers pass no input buffer.
IMessageMetadata* Statement::buildInput(const QVariantList& params) {
    const auto count = static_cast<qsizetype>(m_described.size());
    if (params.size() != count)
        throw Error(QStringLiteral("O comando espera %1 parâmetros e recebeu %2: %3")
                        .arg(count)
                        .arg(params.size())
                        .arg(m_sql));
    if (count == 0)
        return nullptr;

    std::vector<QByteArray> texts(static_cast<size_t>(count));
    std::vector<Slot> wanted(static_cast<size_t>(count));
    // The last layout is reused while every value fits it; one value that does not fit rebuilds
    // the layout for all of them.
    bool reuse = m_inputLayout != nullptr;
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant& v = params.at(i);
        const auto k = static_cast<size_t>(i);
        wanted[k] = slotFor(v);
        if (wanted[k].type == SQL_VARYING) {
            // Each text is encoded once, both for its length and for the copy below. The room
            // asked for is at least 1 byte, though an empty text still writes a length of 0.
            texts[k] = v.toString().toUtf8();
            wanted[k].length = static_cast<unsigned>(std::max<qsizetype>(texts[k].size(), 1));
        }
        if (reuse && !fits(wanted[k], m_slots[k]))
            reuse = false;
    }
    if (!reuse)
        layOutInput(wanted);

    unsigned char* buffer = m_input.data();
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant& v = params.at(i);
        const Slot& slot = m_slots[static_cast<size_t>(i)];
        unsigned char* field = buffer + slot.offset;
        // The buffer is reused from call to call, so every field's null flag is written each time:
        // -1 for null, 0 otherwise.
        auto* nullFlag = reinterpret_cast<short*>(buffer + slot.nullOffset);
        if (v.isNull() || !v.isValid()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        // The copy follows the slot's type, not the variant's: a Decimal in an INT64 slot writes
        // its units, and any other value there is converted with toLongLong.
        switch (slot.type) {
        case SQL_INT64: {
            ISC_INT64 n = 0;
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
            // Firebird time fractions are tenths of a millisecond, so 250 ms becomes 2500.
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
        // A varchar field is a two-byte length followed by the bytes; the layout fitted the room
        // to this text, or kept an oversized length for the engine to refuse.
        case SQL_VARYING: {
            const QByteArray& bytes = texts[static_cast<size_t>(i)];
            const auto len = static_cast<ISC_USHORT>(bytes.size());
            std::memcpy(field, &len, sizeof len);
            std::memcpy(field + sizeof len, bytes.constData(), static_cast<size_t>(bytes.size()));
            break;
        }
        default:
            break;
        }
    }
    return m_inputLayout.get();
}

// Looks only at non-null QString values bound to text parameters, and returns a rewritten copy for
// the first one that explains the error; otherwise the error comes back unchanged.
Error Statement::explainValueError(const Error& error, const QVariantList& params) const {
    Status st;
    const bool transliteration = error.hasCode(isc_transliteration_failed);
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.isNull() || v.metaType().id() != QMetaType::QString)
            continue;
        const auto p = static_cast<unsigned>(i);
        const unsigned type = m_inMeta->getType(&st, p) & ~1u;
        if (type != SQL_TEXT && type != SQL_VARYING)
            continue;
        const QString column = parameterColumn(m_sql, static_cast<int>(i));
        const QString value = v.toString();
        const QString which = column.isEmpty()
                                  ? QStringLiteral("O valor \"%1\"").arg(value.left(40))
                                  : QStringLiteral("O valor do campo %1").arg(column);
        // Lengths come in bytes of the connection's character set, UTF-8 here.
        const unsigned charset = m_inMeta->getCharSet(&st, p);
        // The declared length is in bytes: UTF-8 counts 4 bytes per character, charset 3 counts 3,
        // and any other counts 1. So a UTF-8 VARCHAR(100), 400 bytes, gives a limit of 100
        // characters.
        const unsigned bytesPerChar = charset == kCharsetUtf8 ? 4 : (charset == 3 ? 3 : 1);
        const auto limit = static_cast<qsizetype>(m_inMeta->getLength(&st, p) / bytesPerChar);
        // Firebird drops trailing blanks that do not fit without complaint.
        QString used = value;
        while (used.endsWith(u' '))
            used.chop(1);
        // Counted in code points after trailing blanks are dropped, so a character outside the BMP
        // counts once, and padding the engine would drop does not count.
        const qsizetype length = used.toUcs4().size();
        if (!transliteration && length > limit)
            return error.withMessage(
                QStringLiteral("%1 é longo demais: tem %2 caracteres e o campo aceita %3.")
                    .arg(which)
                    .arg(length)
                    .arg(limit));
        // Names the first character outside CP1252, as reported by firstOutsideCp1252, when the
        // engine reported a transliteration failure.
        const QString outside = platform::firstOutsideCp1252(value);
        if (transliteration && !outside.isEmpty())
            return error.withMessage(
                QStringLiteral("%1 tem o caractere \"%2\", que o banco de dados não aceita "
                               "(fora do WIN1252).")
                    .arg(which, outside));
    }
    return error;
}

// Only value errors are rewritten; every other Error is rethrown as it was.
template <typename F>
auto Statement::explained(const QVariantList& params, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Error& e) {
        if (!e.isValueError())
            throw;
        throw explainValueError(e, params);
    }
}

// Returns the engine's count of affected records. Any output values land in m_output, which
// nothing here reads back.
qint64 Statement::execute(const QVariantList& params) {
    verificaInterrupcao();
    return explained(params, [&] {
        return guarded([&]() -> qint64 {
            IMessageMetadata* layout = buildInput(params);
            ThrowStatusWrapper st(m_status.get());
            m_stmt->execute(&st, m_tra.raw(), layout, layout ? m_input.data() : nullptr,
                            m_output.empty() ? nullptr : m_outMeta.get(),
                            m_output.empty() ? nullptr : m_output.data());
            return static_cast<qint64>(m_stmt->getAffectedRecords(&st));
        });
    });
}

// The cursor keeps a reference to this statement, its status and its transaction, so the statement
// must outlive the cursor.
std::unique_ptr<Cursor> Statement::open(const QVariantList& params) {
    verificaInterrupcao();
    return explained(params, [&] {
        return guarded([&] {
            IMessageMetadata* layout = buildInput(params);
            ThrowStatusWrapper st(m_status.get());
            Ref<IResultSet> rs(m_stmt->openCursor(
                &st, m_tra.raw(), layout, layout ? m_input.data() : nullptr, m_outMeta.get(), 0));
            return std::unique_ptr<Cursor>(new Cursor(*this, std::move(rs)));
        });
    });
}

// Each cursor owns its own row buffer and takes a copy of the offsets and types of the output
// columns, read once here rather than on every value.
Cursor::Cursor(Statement& stmt, Ref<IResultSet> rs) : m_stmt(stmt), m_rs(std::move(rs)) {
    ThrowStatusWrapper st(stmt.m_status.get());
    IMessageMetadata* meta = stmt.m_outMeta.get();
    m_buffer.resize(meta->getMessageLength(&st));
    m_names = stmt.columnNames();
    m_nullable = stmt.nullableColumns();
    const unsigned count = meta->getCount(&st);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        c.type = meta->getType(&st, i) & ~1u;
        c.scale = meta->getScale(&st, i);
        c.length = meta->getLength(&st, i);
        c.charset = meta->getCharSet(&st, i);
        c.subType = meta->getSubType(&st, i);
        m_columns.push_back(c);
    }
}

Cursor::~Cursor() = default;

// Fills the row buffer with the next row; false means the engine reported no further row.
bool Cursor::next() {
    verificaInterrupcao();
    return guarded([&] {
        ThrowStatusWrapper st(m_stmt.m_status.get());
        return m_rs->fetchNext(&st, m_buffer.data()) == IStatus::RESULT_OK;
    });
}

// Compares names without regard to case; the first match wins, and -1 means no column has that
// name.
int Cursor::indexOf(const QString& name) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Decodes one column of the row last fetched. at() checks the index, and a set null flag gives an
// invalid QVariant.
QVariant Cursor::value(int column) const {
    return guarded([&]() -> QVariant {
        const Column& col = m_columns.at(static_cast<size_t>(column));
        const unsigned char* field = m_buffer.data() + col.offset;
        const short nullFlag = *reinterpret_cast<const short*>(m_buffer.data() + col.nullOffset);
        if (nullFlag)
            return {};
        const int scale = col.scale;
        // Scale 0 gives a qint64, a positive scale multiplies by the power of ten, and a negative
        // one gives a Decimal. For example, NUMERIC(15,2) holding 12345 with scale -2 becomes
        // Decimal{12345, 2}.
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
            if (s.size() > chars)
                s.truncate(chars);
            return s;
        }
        case SQL_VARYING: {
            ISC_USHORT len = 0;
            std::memcpy(&len, field, sizeof len);
            const char* text = reinterpret_cast<const char*>(field + sizeof len);
            if (col.charset == kCharsetUtf8)
                return QString::fromUtf8(text, len);
            return QString::fromLatin1(text, len);
        }
        case SQL_SHORT: {
            ISC_SHORT n;
            std::memcpy(&n, field, sizeof n);
            // SHORT and LONG without a scale come back as int; INT64 always goes through scaled,
            // giving a qint64 or a Decimal.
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
            // The blob is read in full at once, through the statement's transaction; subtype 1
            // comes back as text, any other subtype as bytes.
            return readBlob(m_stmt.m_tra, id, col.subType == 1);
        }
        default:
            // Any column type not handled above throws, naming the column.
            throw Error(QStringLiteral("Tipo de coluna não suportado na coluna %1")
                            .arg(m_names.at(column)));
        }
    });
}

// Every call decodes every column again, blobs included.
QVariantList Cursor::row() const {
    QVariantList values;
    values.reserve(m_names.size());
    for (int i = 0; i < m_names.size(); ++i)
        values.append(value(i));
    return values;
}

// Prepares the statement, runs it once and frees it on return, so repeated calls prepare again
// each time.
qint64 execute(Transaction& tra, const QString& sql, const QVariantList& params) {
    Statement stmt(tra, sql);
    return stmt.execute(params);
}

// The attachment made by createDatabase is detached at once and the Ref forgets it. Unlike
// Attachment, this path registers nothing for cancelling and checks for no signal before starting.
void createDatabase(const AttachParams& params, const QString& charset) {
    guarded([&] {
        Status st;
        const Ref<IXpbBuilder> dpb = xpbBuilder(st, IXpbBuilder::DPB);
        dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertString(&st, isc_dpb_set_db_charset, charset.toUtf8().constData());
        Ref<IAttachment> att(dispatcher()->createDatabase(&st, params.database.toUtf8().constData(),
                                                          dpb->getBufferLength(&st),
                                                          dpb->getBuffer(&st)));
        att->detach(&st);
        closed(att);
    });
}

} // namespace data::fb
