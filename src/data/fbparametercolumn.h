#pragma once

#include <QString>

namespace data::fb {

/// The column a statement's parameter stands for, read from the statement's
/// text: the column of an INSERT's list, or the one a SET or a comparison
/// puts before the '?'. Empty when the text does not tell.
QString parameterColumn(const QString& sql, int index);

} // namespace data::fb
