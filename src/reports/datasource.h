#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace reports {

/// Rows a report reads through a named data connection. begin() makes them
/// readable and finish() puts the source back as it was; in between the
/// report reads by row and column index, never moving the source.
class DataSource {
public:
    virtual ~DataSource() = default;

    virtual void begin() = 0;
    virtual void finish() = 0;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    /// The row a look-up (a field of this connection in another report) reads.
    virtual int currentRow() const { return 0; }

    /// Column of a field name, letter case aside; -1 when missing.
    int column(const QString& field) const {
        const QStringList names = fieldNames();
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i).compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

/// Rows held in memory: tests and connections without a dataset.
class MemorySource : public DataSource {
public:
    MemorySource() = default;
    MemorySource(QStringList fields, std::vector<QVariantList> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

    void begin() override { ++m_begun; }
    void finish() override { --m_begun; }
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QVariant value(int row, int column) const override {
        return m_rows.at(static_cast<size_t>(row)).value(column);
    }
    /// Readings begun and not finished.
    int readers() const { return m_begun; }

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    int m_begun = 0;
};

} // namespace reports
