#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

/// Windows-1252, the code page of the pharmacy's files and databases.
/// Characters it lacks become '?'.
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);
/// The first character of `text` Windows-1252 lacks (a whole character, even
/// beyond the BMP); empty when it has them all.
QString firstOutsideCp1252(const QString& text);

} // namespace platform
