#pragma once

#include "data/decimal.h"
#include "reports/reportdefinition.h"

#include <QVariant>

namespace reports {

/// Orders two field values: numbers (integers and exact decimals) by value,
/// dates by date, anything else as text; a null sorts first.
int compareValues(const QVariant& a, const QVariant& b);

/// Running sum, count, least and greatest of one field's values. The sum is
/// exact: integers and database decimals are added without doubles.
class Accumulator {
public:
    /// Counts the row; the value counts towards the rest when it is not null.
    void add(const QVariant& value, bool countRow);
    QVariant result(Token::Kind kind) const;

private:
    data::Decimal m_sum;
    qint64 m_count = 0;
    QVariant m_min;
    QVariant m_max;
};

} // namespace reports
