#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace data {

/// An exact number as Firebird stores NUMERIC/DECIMAL: an integer and a
/// decimal scale (digits after the point). No doubles between database and report.
struct Decimal {
    qint64 units = 0; ///< the value times 10^scale
    int scale = 0;

    static Decimal fromString(const QString& text, bool* ok = nullptr);
    QString toString() const;
    double toDouble() const;
    /// The value at another scale; fewer digits round half to even.
    Decimal rescaled(int newScale) const;
    /// The value at another scale; fewer digits round half away from zero,
    /// as the report's display formats round.
    Decimal rescaledHalfAway(int newScale) const;
    /// Nearest whole number, halves to even.
    qint64 roundHalfEven() const { return rescaled(0).units; }
    /// 10^n for 0 <= n <= 18.
    static qint64 pow10(int n);

    friend bool operator==(const Decimal& a, const Decimal& b);
};

} // namespace data

Q_DECLARE_METATYPE(data::Decimal)
