#pragma once

#include <QString>

namespace platform {

/// The account name of the person running the program.
QString currentAccountName();

/// True when a file that grants something (the login-skipping marker) can
/// only have been put there by an administrator: it is a regular file (not a
/// link), owned by root or by `adminAccount`, neither its group nor others may
/// write it, and others may not write its folder.
bool isTrustedMarkerFile(const QString& path, const QString& adminAccount);

} // namespace platform
