#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

/// Windows-1252, the code page of the pharmacy's files and databases.
/// Characters it lacks become '?'.
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

} // namespace platform
