#pragma once

#include <QString>

namespace platform {

/// Points the embedded engine at the program's own Firebird root (the folder
/// `firebird` beside the executable, or in `pastaDoExecutavel` when given), whose configuration
/// lets several processes open the same database files. Must run before the first database call. A
/// FIREBIRD already set in the environment is kept. Returns the root in use, empty when there is
/// none (the engine then uses the system's).
QString usaRaizFirebird(const QString& pastaDoExecutavel = QString());

/// The embedded engine's lock folder: FIREBIRD_LOCK, else /tmp/firebird.
QString pastaDeTravas();

/// Why this account cannot use the engine's lock folder, in words for the
/// user (accounts share it through the `firebird` group); empty when it can
/// or the folder does not exist yet.
QString problemaNaPastaDeTravas();

} // namespace platform
