/*
 * Turns cell values into the text the layouts show. Dates go through Qt's date formats after their
 * month and minute letters are translated. Numbers go through a zero pattern that sets padding
 * width and fixed decimals. Null values show as empty text.
 */
#include "data/displayformat.h"

#include "data/decimal.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace data {

namespace {

// Qt reads "mm" as minutes and "MM" as month, so the layout's month letters are raised.
QString dateFormat(const QString& format) {
    QString qt = format;
    qt.replace(QLatin1String("mm"), QLatin1String("MM"));
    return qt;
}

// Digits before the point set the minimum integer width, and those after it set the decimals:
// "000" shows 7 as "007", and "0.0" shows Decimal 1.25 as "1.3". Doubles are scaled and rounded
// with llround, halves away from zero. Text that is not a number comes back unchanged.
QString numberFormat(const QVariant& value, const QString& format) {
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
    const int width = static_cast<int>(point < 0 ? format.size() : point);
    Decimal d;
    if (value.metaType().id() == qMetaTypeId<Decimal>()) {
        d = value.value<Decimal>();
    } else if (value.metaType().id() == QMetaType::Double) {
        const double x = value.toDouble();
        d = {static_cast<qint64>(std::llround(x * std::pow(10.0, decimals))), decimals};
    } else {
        bool ok = false;
        d = Decimal::fromString(value.toString(), &ok);
        if (!ok)
            return value.toString();
    }
    QString text = d.rescaledHalfAway(decimals).toString();
    // The sign is removed before padding so the zeros go between it and the digits: -7 with "000"
    // gives "-007".
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype intDigits = decimals > 0 ? text.indexOf(QLatin1Char('.')) : text.size();
    if (intDigits < width)
        text.prepend(QString(width - intDigits, QLatin1Char('0')));
    return negative ? QLatin1Char('-') + text : text;
}

} // namespace

QString formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(
            dateFormat(format.isEmpty() ? QStringLiteral("dd/mm/yy") : format));
    case QMetaType::QDateTime:
        // Month letters are raised first, and only then does "nn" become Qt's minute "mm"; done
        // the other way round, the minutes would turn into a month.
        return value.toDateTime().toString(
            dateFormat(format.isEmpty() ? QStringLiteral("dd/mm/yy hh:nn:ss") : format)
                .replace(QLatin1String("nn"), QLatin1String("mm")));
    default:
        break;
    }
    if (value.metaType().id() == qMetaTypeId<Decimal>() && format.isEmpty())
        return value.value<Decimal>().toString();
    if (!format.isEmpty() && format.at(0) == QLatin1Char('0'))
        return numberFormat(value, format);
    return value.toString();
}

} // namespace data
