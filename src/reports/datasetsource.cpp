/*
 * Adapts a data::Dataset to DataSource. begin() notes whether the dataset was closed: if so it
 * runs prepare and opens the dataset, otherwise it saves the current row. finish() then closes
 * what begin opened or moves back to the saved row. Rows are read by index in between, without
 * moving the cursor.
 */
#include "reports/datasetsource.h"

#include "data/dataset.h"

namespace reports {

DatasetSource::DatasetSource(data::Dataset& dataset, std::function<void()> prepare)
    : m_ds(dataset), m_prepare(std::move(prepare)) {}

void DatasetSource::begin() {
    m_openedHere = !m_ds.active();
    if (m_openedHere) {
        if (m_prepare)
            m_prepare();
        m_ds.open();
        // -1 marks that there is no row to restore, since the dataset will be closed.
        m_savedRow = -1;
    } else {
        m_savedRow = m_ds.recNo();
    }
}

void DatasetSource::finish() {
    if (m_openedHere) {
        m_ds.close();
        m_openedHere = false;
    } else if (m_savedRow >= 0 && m_ds.active() && m_ds.recNo() != m_savedRow) {
        m_ds.moveTo(m_savedRow);
    }
}

QStringList DatasetSource::fieldNames() const {
    return m_ds.fieldNames();
}

int DatasetSource::rowCount() const {
    return m_ds.recordCount();
}

QVariant DatasetSource::value(int row, int column) const {
    return m_ds.value(row, column);
}

int DatasetSource::currentRow() const {
    // A negative row number is read as row 0.
    return m_ds.recNo() < 0 ? 0 : m_ds.recNo();
}

} // namespace reports
