#pragma once

#include "reports/reportdefinition.h"

#include <QList>
#include <QString>

namespace reports {

/// Splits a band text into literal pieces and tokens:
///   $F{FIELD}  $F{CONNECTION.FIELD}
///   $V{PAGE}  $V{PAGE_COUNT}  $V{NOW}  $V{ROW}  $V{ROW:group}
///   $V{SUM:FIELD[:scope]}  $V{MIN:FIELD[:scope]}  $V{MAX:FIELD[:scope]}
///   $V{COUNT[:FIELD][:scope]}          scope: report (default), page, group
/// Throws std::invalid_argument with the reason on a malformed token.
QList<Token> parseTemplate(const QString& text);

} // namespace reports
