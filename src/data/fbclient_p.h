#pragma once

// What the wrapper's parts share and its users never see: the client's
// entry points, status handling and the handles behind the public classes.

#include "data/fbattachment.h"
#include "data/fberror.h"
#include "data/fbref.h"

#include <QString>
#include <firebird/Interface.h>
#include <memory>
#include <vector>

namespace data::fb::detail {

Firebird::IMaster* master();
Firebird::IProvider* dispatcher();
Firebird::IUtil* util();

constexpr unsigned kCharsetUtf8 = 4;

// One status object per call: Firebird's wrapper throws FbException, which we
// turn into our own Error while the status is still alive.
class Status {
public:
    Status() : m_status(master()->getStatus()), m_wrapper(m_status.get()) {}
    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Ref<Firebird::IStatus> m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

/// Firebird frees a handle that closed cleanly; the Ref must forget it.
template <typename T> void closed(Ref<T>& ref) {
    static_cast<void>(ref.release());
}

[[noreturn]] void rethrow(const Firebird::FbException& e);

template <typename F> auto guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        rethrow(e);
    }
}

Ref<Firebird::IXpbBuilder> xpbBuilder(Status& st, unsigned kind);

/// Throws a cancelled Error once the front said work must stop: after a
/// termination signal nothing more is started and nothing committed.
void verificaInterrupcao();

struct AttachmentHandle {
    explicit AttachmentHandle(const AttachParams& params);
    ~AttachmentHandle(); ///< leaves the cancel registry, then detaches
    AttachmentHandle(const AttachmentHandle&) = delete;
    AttachmentHandle& operator=(const AttachmentHandle&) = delete;

    Ref<Firebird::IAttachment> att;
    QString database;
};

struct TransactionHandle {
    std::shared_ptr<AttachmentHandle> attachment; // first: it outlives the transaction
    Ref<Firebird::ITransaction> tra;

    /// The transaction still running; an Error naming `sql` once it ended.
    Firebird::ITransaction* live(const QString& sql) const;
};

/// One parameter of a statement's input message as last laid out.
struct Slot {
    unsigned type = 0; ///< SQL_* without the null bit; 0 for a null value (fits any)
    int scale = 0;
    unsigned length = 0; ///< for texts, the room the message has (bytes)
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

struct StatementHandle {
    std::shared_ptr<TransactionHandle> transaction; // first: it outlives the statement
    QString sql;
    Ref<Firebird::IStatus> status; ///< reused by every call on this statement
    Ref<Firebird::IStatement> stmt;
    Ref<Firebird::IMessageMetadata> inMeta;
    Ref<Firebird::IMessageMetadata> outMeta;
    std::vector<unsigned> described; ///< input types the statement describes
    Ref<Firebird::IMessageMetadata> inputLayout;
    std::vector<Slot> slots;
    std::vector<unsigned char> input;
    std::vector<unsigned char> output; ///< for statements that return one row

    QStringList columnNames();
    std::vector<bool> nullableColumns();
};

} // namespace data::fb::detail
