#pragma once

#include "reports/datasource.h"

#include <functional>

namespace data {
class Dataset;
}

namespace reports {

/// A connection over one of the data modules' datasets. A closed dataset is
/// opened for the report (after `prepare`, which may set its command text)
/// and closed again; an open one is read where it stands and stays on its row.
class DatasetSource : public DataSource {
public:
    explicit DatasetSource(data::Dataset& dataset, std::function<void()> prepare = {});

    data::Dataset& dataset() const { return m_ds; }

    void begin() override;
    void finish() override;
    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    int currentRow() const override;

private:
    data::Dataset& m_ds;
    std::function<void()> m_prepare;
    bool m_openedHere = false;
    int m_savedRow = -1;
};

} // namespace reports
