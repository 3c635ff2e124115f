#pragma once

#include <QString>

namespace platform {

/// Points the embedded engine at the program's own Firebird root (the folder
/// `firebird` beside the executable, or in `pastaDoExecutavel` when given), whose configuration
/// lets several processes open the same database files. Must run before the first database call. A
/// FIREBIRD already set in the environment is kept. Returns the root in use, empty when there is
/// none (the engine then uses the system's).
QString usaRaizFirebird(const QString& pastaDoExecutavel = QString());

} // namespace platform
