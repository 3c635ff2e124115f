#pragma once

#include "data/sqlconnection.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace data {

/// A one-way query without cache: set its text, open, walk with next()
/// until eof(), close. Holds the connection open while active.
class SqlQuery {
public:
    SqlQuery(SqlConnection& connection, QString name, QString sql = {});
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    const QString& name() const { return m_name; }
    /// Replaces the text; `params` are bound to its '?' marks.
    void setSql(const QString& sql, const QVariantList& params = {});
    const QString& sql() const { return m_sql; }

    void open();
    void close();
    bool active() const { return m_cursor != nullptr; }
    /// The first row; reopens the query when it has already moved on.
    void first();
    void next();
    bool eof() const { return m_eof; }

    QVariant fieldByName(const QString& field) const;
    QVariant field(int index) const;
    QStringList fieldNames() const;

private:
    SqlConnection& m_connection;
    QString m_name;
    QString m_sql;
    QVariantList m_params;
    std::unique_ptr<SqlConnection::Transaction> m_tra;
    std::unique_ptr<fb::Statement> m_stmt;
    std::unique_ptr<fb::Cursor> m_cursor;
    bool m_eof = true;
    int m_position = 0;
};

} // namespace data
