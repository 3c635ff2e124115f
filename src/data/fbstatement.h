#pragma once

#include "data/fbref.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace data::fb {

class Cursor;
class Transaction;

/// A prepared statement with typed '?' parameters. It keeps its transaction's
/// handle; its cursors keep its own.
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
    /// Runs a query; the cursor lives until destroyed, even past the statement.
    std::unique_ptr<Cursor> open(const QVariantList& params = {});
    const QString& sql() const;

private:
    std::shared_ptr<detail::StatementHandle> m_handle;
};

/// Runs `sql` once in `tra`; convenience for single statements.
qint64 execute(Transaction& tra, const QString& sql, const QVariantList& params = {});

} // namespace data::fb
