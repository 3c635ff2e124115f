/*
 * Runs a forward-only read in its own read-only transaction, holding statement and cursor until
 * close. open fetches the first row at once, so eof() is meaningful right away. next advances and
 * counts rows in m_position, and first() uses that count to decide whether to reopen. close
 * releases cursor, statement and transaction in that order, which also drops the connection's Use.
 */
#include "data/sqlquery.h"

namespace data {

SqlQuery::SqlQuery(SqlConnection& connection, QString name, QString sql)
    : m_connection(connection), m_name(std::move(name)), m_sql(std::move(sql)) {
    m_connection.registerQuery(this);
}

SqlQuery::~SqlQuery() {
    close();
    m_connection.unregisterQuery(this);
}

void SqlQuery::setSql(const QString& sql, const QVariantList& params) {
    close();
    m_sql = sql;
    m_params = params;
}

void SqlQuery::open() {
    if (active())
        return;
    fb::TransactionOptions options;
    options.readOnly = true;
    // Everything is built in locals and moved into members only at the end, so a throw part-way
    // leaves the query closed and releases what was made.
    auto tra = std::make_unique<SqlConnection::Transaction>(m_connection, options);
    auto stmt = std::make_unique<fb::Statement>(tra->tra(), m_sql);
    auto cursor = stmt->open(m_params);
    m_eof = !cursor->next();
    m_tra = std::move(tra);
    m_stmt = std::move(stmt);
    m_cursor = std::move(cursor);
    m_position = 0;
}

void SqlQuery::close() {
    m_cursor.reset();
    m_stmt.reset();
    if (m_tra) {
        try {
            m_tra->commit();
        } catch (const fb::Error&) {
            // A read-only transaction has nothing to lose.
        }
        m_tra.reset();
    }
    m_eof = true;
}

void SqlQuery::first() {
    if (active() && m_position == 0)
        return;
    close();
    open();
}

void SqlQuery::next() {
    if (!m_cursor || m_eof)
        return;
    m_eof = !m_cursor->next();
    if (!m_eof)
        ++m_position;
}

QVariant SqlQuery::fieldByName(const QString& field) const {
    if (!m_cursor)
        throw fb::Error(QStringLiteral("%1: a consulta está fechada").arg(m_name));
    const int index = m_cursor->indexOf(field);
    if (index < 0)
        throw fb::Error(QStringLiteral("%1: campo '%2' não encontrado").arg(m_name, field));
    // At eof the name is still checked, but the value reads as null.
    return m_eof ? QVariant() : m_cursor->value(index);
}

QVariant SqlQuery::field(int index) const {
    if (!m_cursor || m_eof)
        return {};
    return m_cursor->value(index);
}

QStringList SqlQuery::fieldNames() const {
    return m_cursor ? m_cursor->columnNames() : QStringList();
}

} // namespace data
