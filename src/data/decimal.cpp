/*
 * Parses, prints and rescales exact fixed-point numbers kept as an integer count of units plus a
 * count of digits after the point. Both rounding modes go through one rescale helper, and equality
 * compares values rather than representations.
 */
#include "data/decimal.h"

#include <cmath>
#include <limits>

namespace data {

namespace {

enum class Halves { ToEven, AwayFromZero };

// Raising the scale multiplies exactly. Lowering it divides by 10^k and compares twice the dropped
// remainder with 10^k. Example: 1.25 (125, scale 2) to scale 1 gives q 12 and twice 10, equal to
// p. Half to even keeps 1.2 and half away gives 1.3. For -125 the step follows the sign, giving
// -13.
Decimal rescale(const Decimal& d, int newScale, Halves halves) {
    if (newScale >= d.scale)
        return {d.units * Decimal::pow10(newScale - d.scale), newScale};
    const qint64 p = Decimal::pow10(d.scale - newScale);
    qint64 q = d.units / p;
    const qint64 twice = std::llabs(d.units % p) * 2;
    const bool up = halves == Halves::ToEven ? twice > p || (twice == p && q % 2 != 0) : twice >= p;
    if (up)
        q += d.units < 0 ? -1 : 1;
    return {q, newScale};
}

} // namespace

qint64 Decimal::pow10(int n) {
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Accepts an optional sign, digits, and one '.' or ',' as the point, so "-1,50" gives units -150
// at scale 2. Any other character, a second point, no digits, or more digits than qint64 holds
// gives false and a zero value.
Decimal Decimal::fromString(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    Decimal d;
    bool good = !t.isEmpty();
    bool negative = false;
    bool afterPoint = false;
    int digits = 0;
    qsizetype i = 0;
    if (good && (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+'))) {
        negative = t.at(0) == QLatin1Char('-');
        ++i;
    }
    for (; good && i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            good = !afterPoint;
            afterPoint = true;
        } else if (c.isDigit()) {
            if (d.units > (std::numeric_limits<qint64>::max() - 9) / 10) {
                good = false;
                break;
            }
            d.units = d.units * 10 + c.digitValue();
            ++digits;
            if (afterPoint)
                ++d.scale;
        } else {
            good = false;
        }
    }
    good = good && digits > 0;
    if (negative)
        d.units = -d.units;
    if (ok)
        *ok = good;
    return good ? d : Decimal{};
}

QString Decimal::toString() const {
    if (scale <= 0)
        return QString::number(units * pow10(-scale));
    const qint64 p = pow10(scale);
    const qint64 whole = units / p;
    const qint64 frac = std::llabs(units % p);
    // The sign is added apart from the whole part because -0.05 has whole part 0: units -5 give
    // "-0", then ".05".
    QString s = QString::number(std::llabs(whole));
    if (units < 0)
        s.prepend(QLatin1Char('-'));
    return s + QLatin1Char('.') + QStringLiteral("%1").arg(frac, scale, 10, QLatin1Char('0'));
}

double Decimal::toDouble() const {
    return static_cast<double>(units) / std::pow(10.0, scale);
}

Decimal Decimal::rescaled(int newScale) const {
    return rescale(*this, newScale, Halves::ToEven);
}

Decimal Decimal::rescaledHalfAway(int newScale) const {
    return rescale(*this, newScale, Halves::AwayFromZero);
}

// Both sides are raised to the larger scale, which only multiplies, so 1.5 and 1.50 compare equal.
bool operator==(const Decimal& a, const Decimal& b) {
    const int s = std::max(a.scale, b.scale);
    return a.rescaled(s).units == b.rescaled(s).units;
}

} // namespace data
