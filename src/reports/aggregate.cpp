/*
 * Compares and sums report field values. asDecimal brings the exact decimal type and integers over
 * without rounding, and doubles through six-place text, so compareValues can order numbers of
 * different kinds by value. Dates are ordered as dates and everything else as text. Accumulator
 * keeps a running sum, count, least and greatest value, using compareValues for the last two.
 */
#include "reports/aggregate.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace reports {

namespace {

std::optional<data::Decimal> asDecimal(const QVariant& v) {
    if (v.metaType().id() == qMetaTypeId<data::Decimal>())
        return v.value<data::Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers become decimals of scale 0.
        return data::Decimal{v.toLongLong(), 0};
    case QMetaType::Double:
    case QMetaType::Float: {
        bool ok = false;
        const data::Decimal d =
            data::Decimal::fromString(QString::number(v.toDouble(), 'f', 6), &ok);
        return ok ? std::optional(d) : std::nullopt;
    }
    default:
        // Anything else (text, dates) is not a number and falls through to the other comparisons.
        return std::nullopt;
    }
}

data::Decimal plus(const data::Decimal& a, const data::Decimal& b) {
    // Both sides are brought to the larger scale before adding: 1.5 (15 at scale 1) plus 2 (2 at
    // scale 0) gives 15 + 20 = 35 at scale 1, i.e. 3.5.
    const int scale = std::max(a.scale, b.scale);
    return {a.rescaled(scale).units + b.rescaled(scale).units, scale};
}

bool isBlank(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

} // namespace

int compareValues(const QVariant& a, const QVariant& b) {
    if (isBlank(a) || isBlank(b))
        return isBlank(a) == isBlank(b) ? 0 : (isBlank(a) ? -1 : 1);
    const auto da = asDecimal(a);
    const auto db = asDecimal(b);
    if (da && db) {
        const int scale = std::max(da->scale, db->scale);
        const qint64 x = da->rescaled(scale).units;
        const qint64 y = db->rescaled(scale).units;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QDate && b.metaType().id() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    // Mixed kinds, such as a date against a number, fall back to a case-sensitive text comparison.
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
}

// With countRow every row is counted, nulls included; without it only non-null values are. For 3,
// null, 5 the count is 3 or 2, and the sum 8, least 3 and greatest 5 are the same either way.
void Accumulator::add(const QVariant& value, bool countRow) {
    if (countRow)
        ++m_count;
    if (isBlank(value))
        return;
    if (!countRow)
        ++m_count;
    // A non-numeric value leaves the sum alone but still takes part in least and greatest.
    if (const auto d = asDecimal(value))
        m_sum = plus(m_sum, *d);
    // The first non-blank value seeds both least and greatest.
    if (isBlank(m_min) || compareValues(value, m_min) < 0)
        m_min = value;
    if (isBlank(m_max) || compareValues(value, m_max) > 0)
        m_max = value;
}

QVariant Accumulator::result(Token::Kind kind) const {
    switch (kind) {
    case Token::Kind::Sum:
        return QVariant::fromValue(m_sum);
    case Token::Kind::Count:
        return m_count;
    case Token::Kind::Min:
        return m_min;
    case Token::Kind::Max:
        return m_max;
    default:
        // Any other token kind has no result and gives an invalid QVariant.
        return {};
    }
}

} // namespace reports
