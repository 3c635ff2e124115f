/*
 * Writes generated rows through prepared insert statements grouped into transactions. table()
 * registers a table's insert SQL and returns its index as the handle. insert() opens a transaction
 * and prepares that table's statement only on first use, then counts the row. commit() drops every
 * statement before committing, because a statement belongs to its transaction, and the next insert
 * starts a new one. Per-table row counts survive commits.
 */
#include "batchwriter.h"

namespace gerador {

namespace fb = data::fb;

BatchWriter::BatchWriter(fb::Attachment& attachment, int rowsPerCommit)
    : m_attachment(attachment), m_rowsPerCommit(rowsPerCommit) {}

BatchWriter::~BatchWriter() {
    // Statements go before the transaction they were prepared in.
    for (Table& t : m_tables)
        t.statement.reset();
}

int BatchWriter::table(const QString& name, const QStringList& columns) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Table t;
    t.name = name;
    t.sql = QStringLiteral("insert into ") + name + QStringLiteral(" (") +
            columns.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
            marks.join(QStringLiteral(", ")) + u')';
    m_tables.push_back(std::move(t));
    return static_cast<int>(m_tables.size()) - 1;
}

fb::Transaction& BatchWriter::transaction() {
    if (!m_transaction)
        m_transaction = std::make_unique<fb::Transaction>(m_attachment);
    return *m_transaction;
}

void BatchWriter::insert(int table, const QVariantList& values) {
    Table& t = m_tables[static_cast<size_t>(table)];
    // The statement is null after construction and after each commit, so the first insert into a
    // table in each transaction prepares it again.
    if (!t.statement)
        t.statement = std::make_unique<fb::Statement>(transaction(), t.sql);
    t.statement->execute(values);
    ++t.rows;
    ++m_pending;
}

bool BatchWriter::commitIfFull() {
    if (m_pending < m_rowsPerCommit)
        return false;
    commit();
    return true;
}

void BatchWriter::commit() {
    for (Table& t : m_tables)
        t.statement.reset();
    if (m_transaction)
        m_transaction->commit();
    m_transaction.reset();
    // Only the batch counter restarts; the per-table counts behind rows() and totalRows() keep
    // growing.
    m_pending = 0;
}

qint64 BatchWriter::rows(int table) const {
    return m_tables[static_cast<size_t>(table)].rows;
}

const QString& BatchWriter::name(int table) const {
    return m_tables[static_cast<size_t>(table)].name;
}

qint64 BatchWriter::totalRows() const {
    qint64 total = 0;
    for (const Table& t : m_tables)
        total += t.rows;
    return total;
}

} // namespace gerador
