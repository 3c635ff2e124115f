#pragma once

#include "data/firebird.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace gerador {

/// Prepared inserts into a few tables, committed every `rowsPerCommit` rows.
/// A statement belongs to its transaction, so the statements are prepared
/// again after each commit: a handful of prepares per 50,000 rows.
class BatchWriter {
public:
    BatchWriter(data::fb::Attachment& attachment, int rowsPerCommit);
    ~BatchWriter();

    /// Registers `insert into table (columns) values (?, ...)`; returns its handle.
    int table(const QString& name, const QStringList& columns);
    void insert(int table, const QVariantList& values);
    /// Commits when the batch is full; called between orders so an order is
    /// never split across two transactions.
    bool commitIfFull();
    void commit();

    qint64 rows(int table) const;
    const QString& name(int table) const;
    int tableCount() const { return static_cast<int>(m_tables.size()); }
    qint64 totalRows() const;

private:
    struct Table {
        QString name;
        QString sql;
        qint64 rows = 0;
        std::unique_ptr<data::fb::Statement> statement;
    };

    data::fb::Transaction& transaction();

    data::fb::Attachment& m_attachment;
    int m_rowsPerCommit;
    int m_pending = 0;
    std::unique_ptr<data::fb::Transaction> m_transaction;
    std::vector<Table> m_tables;
};

} // namespace gerador
