#pragma once

#include <QString>
#include <QVariant>

namespace data {

/// Formats a value with the display formats the program's layouts use:
/// dates as "dd/mm/yy" or "dd/mm/yyyy" (mm is the month), numbers as "0",
/// "000" (zero-padded) or "0.00" (fixed decimals, rounded half away from zero,
/// point as separator). Without a format: dates dd/mm/yy, decimals as stored.
QString formatValue(const QVariant& value, const QString& format = {});

} // namespace data
