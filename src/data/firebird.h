#pragma once

#include "data/decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IBlob;
class IMessageMetadata;
class IMetadataBuilder;
class IXpbBuilder;
class IStatus;
} // namespace Firebird

/// A thin RAII layer over Firebird's own C++ interface.
namespace data::fb {

/// Gives a Firebird interface back the way its kind needs. Handles are closed
/// first (detach, rollback, free, close, cancel); when that fails, only our
/// reference is released. Never throws: it runs while an error unwinds.
struct Closer {
    void operator()(Firebird::IAttachment* p) const noexcept;
    void operator()(Firebird::ITransaction* p) const noexcept;
    void operator()(Firebird::IStatement* p) const noexcept;
    void operator()(Firebird::IResultSet* p) const noexcept;
    void operator()(Firebird::IBlob* p) const noexcept;
    void operator()(Firebird::IMessageMetadata* p) const noexcept;
    void operator()(Firebird::IMetadataBuilder* p) const noexcept;
    void operator()(Firebird::IXpbBuilder* p) const noexcept;
    void operator()(Firebird::IStatus* p) const noexcept;
};

/// Owns one Firebird interface.
template <typename T> using Ref = std::unique_ptr<T, Closer>;

/// A database error with Firebird's status text and SQLCODE.
class Error : public std::runtime_error {
public:
    /// `codes` are every GDS code of the status, the first one included.
    Error(const QString& message, int sqlCode = 0, int gdsCode = 0, std::vector<int> codes = {});
    const QString& message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    int gdsCode() const { return m_gdsCode; }
    /// Lock conflict, deadlock or lock timeout.
    bool isLockConflict() const;
    /// A text its column cannot hold: too long, or with a character outside
    /// the column's character set.
    bool isValueError() const;
    /// The operation was cancelled: a termination signal came.
    bool isCancelled() const;
    /// The same error, its text preceded by `context` (SQLCODE and GDS codes kept).
    Error withContext(const QString& context) const;
    /// The same error with another text (SQLCODE and GDS codes kept).
    Error withMessage(const QString& message) const;
    /// One of the status's GDS codes is `code`.
    bool hasCode(int code) const;

private:
    QString m_message;
    int m_sqlCode;
    int m_gdsCode;
    std::vector<int> m_codes;
};

/// The column a statement's parameter stands for, read from the statement's
/// text: the column of an INSERT's list, or the one a SET or a comparison
/// puts before the '?'. Empty when the text does not tell.
QString parameterColumn(const QString& sql, int index);
/// The error's text for the log: a database error's with its SQLCODE first.
QString textoParaRegistro(const std::exception& error);

/// Throws `error` again with `context` before its text. A Firebird error stays
/// one, with its SQLCODE; anything else becomes a std::runtime_error.
[[noreturn]] void rethrowWithContext(const std::exception& error, const QString& context);

struct AttachParams {
    QString database; ///< "host:path" for a server, a plain file path for the embedded engine
    QString user;
    QString password;
    QString role;
    int dialect = 3;
};

class Attachment {
public:
    explicit Attachment(const AttachParams& params);
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    Firebird::IAttachment* raw() const { return m_att.get(); }
    const QString& database() const { return m_database; }

private:
    Ref<Firebird::IAttachment> m_att;
    QString m_database;
};

struct TransactionOptions {
    bool readOnly = false;
    /// Tables reserved for protected write: other writers wait for our commit.
    QStringList reserveForWrite;
    /// Seconds to wait on a lock; 0 waits without limit.
    int lockTimeout = 0;
};

/// Read committed, record version, wait: what the program's connections ask for.
class Transaction {
public:
    Transaction(Attachment& att, const TransactionOptions& options = {});
    ~Transaction(); ///< rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool active() const { return m_tra != nullptr; }
    Firebird::ITransaction* raw() const { return m_tra.get(); }
    Attachment& attachment() const { return m_att; }

private:
    Attachment& m_att;
    Ref<Firebird::ITransaction> m_tra;
};

class Cursor;

/// A prepared statement with typed '?' parameters.
class Statement {
public:
    Statement(Transaction& tra, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int parameterCount() const;
    /// The columns a query returns, named and with their nullability, without running it.
    QStringList columnNames() const;
    std::vector<bool> nullableColumns() const;
    /// Runs a statement without result set; returns the rows affected.
    qint64 execute(const QVariantList& params = {});
    /// Runs a query; the cursor lives until destroyed or the statement is.
    std::unique_ptr<Cursor> open(const QVariantList& params = {});
    const QString& sql() const { return m_sql; }

    /// One parameter of the input message as last laid out.
    struct Slot {
        unsigned type = 0; ///< SQL_* without the null bit; 0 for a null value (fits any)
        int scale = 0;
        unsigned length = 0; ///< for texts, the room the message has (bytes)
        unsigned charset = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };

private:
    friend class Cursor;
    /// Fills m_input for `params`, laying the message out again only when a
    /// value no longer fits the last layout; returns that layout (null
    /// without parameters).
    Firebird::IMessageMetadata* buildInput(const QVariantList& params);
    void layOutInput(std::vector<Slot>& wanted);
    /// `error`, a value error, told in the user's words when one of `params`
    /// is the text at fault: which column, and what it cannot hold.
    Error explainValueError(const Error& error, const QVariantList& params) const;
    template <typename F> auto explained(const QVariantList& params, F&& f) -> decltype(f());

    Transaction& m_tra;
    QString m_sql;
    Ref<Firebird::IStatus> m_status; ///< reused by every call on this statement
    Ref<Firebird::IStatement> m_stmt;
    Ref<Firebird::IMessageMetadata> m_inMeta;
    Ref<Firebird::IMessageMetadata> m_outMeta;
    std::vector<unsigned> m_described; ///< input types the statement describes
    Ref<Firebird::IMessageMetadata> m_inputLayout;
    std::vector<Slot> m_slots;
    std::vector<unsigned char> m_input;
    std::vector<unsigned char> m_output; ///< for statements that return one row
};

class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    /// Moves to the next row; false at the end.
    bool next();
    int columnCount() const { return static_cast<int>(m_names.size()); }
    const QStringList& columnNames() const { return m_names; }
    /// False for columns declared NOT NULL.
    bool nullable(int column) const { return m_nullable.at(static_cast<size_t>(column)); }
    int indexOf(const QString& name) const;
    QVariant value(int column) const;
    QVariantList row() const;

private:
    friend class Statement;
    Cursor(Statement& stmt, Ref<Firebird::IResultSet> rs);

    /// A column's place and type in the row buffer, read once per cursor.
    struct Column {
        unsigned offset = 0;
        unsigned nullOffset = 0;
        unsigned type = 0; ///< SQL_* without the null bit
        int scale = 0;
        unsigned length = 0;
        unsigned charset = 0;
        int subType = 0;
    };

    Statement& m_stmt;
    Ref<Firebird::IResultSet> m_rs;
    std::vector<unsigned char> m_buffer;
    QStringList m_names;
    std::vector<bool> m_nullable;
    std::vector<Column> m_columns;
};

/// Runs `sql` once in `tra`; convenience for single statements.
qint64 execute(Transaction& tra, const QString& sql, const QVariantList& params = {});

/// Cancels the calls running on every attachment; they fail as cancelled.
/// Safe from any thread: for a termination signal while the program's thread
/// waits on the database.
void cancelaOperacoes() noexcept;

/// Creates an empty database (used by tools and tests).
void createDatabase(const AttachParams& params, const QString& charset = QStringLiteral("WIN1252"));

} // namespace data::fb
