#pragma once

#include "data/fbref.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace data::fb {

/// The rows of an open query.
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
    Cursor(std::shared_ptr<detail::StatementHandle> stmt, Ref<Firebird::IResultSet> rs);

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

    // The statement's handle first: the result set closes before it.
    std::shared_ptr<detail::StatementHandle> m_stmt;
    Ref<Firebird::IResultSet> m_rs;
    std::vector<unsigned char> m_buffer;
    QStringList m_names;
    std::vector<bool> m_nullable;
    std::vector<Column> m_columns;
};

} // namespace data::fb
