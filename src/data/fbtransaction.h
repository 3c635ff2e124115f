#pragma once

#include "data/fbref.h"

#include <QStringList>
#include <memory>

namespace data::fb {

class Attachment;

struct TransactionOptions {
    bool readOnly = false;
    /// Tables reserved for protected write: other writers wait for our commit.
    QStringList reserveForWrite;
    /// Seconds to wait on a lock; 0 waits without limit.
    int lockTimeout = 0;
};

/// Read committed, record version, wait: what the program's connections ask
/// for. It keeps its attachment alive; a statement used after the
/// transaction ended fails with an error.
class Transaction {
public:
    Transaction(Attachment& att, const TransactionOptions& options = {});
    ~Transaction(); ///< rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool active() const;

private:
    friend class Statement;
    std::shared_ptr<detail::TransactionHandle> m_handle;
};

} // namespace data::fb
