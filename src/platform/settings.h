#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

enum class DatabaseMode { Embedded, Server };

/// Values that used to be built into the program but are secrets or keys
/// shared with the rest of the pharmacy system. They live in
/// `torvenix-relatorios.ini` in the program folder; environment variables
/// override the file. Defaults are the values the pharmacy system ships with.
struct ProgramSettings {
    QString databaseUser = QStringLiteral("SYSDBA");
    QString databasePassword = QStringLiteral("plovnduxe"); ///< never logged or shown
    QString encodingTable = QStringLiteral("ABCDEFGHIJKLMNOP");
    int accessOffset = 5; ///< subtracted from the sixth character of ACESSO to give the initial
    DatabaseMode databaseMode = DatabaseMode::Embedded;
    QString serverRoot; ///< server-side folder standing for C:\torvenix (non-Windows server)
    int serverPort = 0; ///< the server's port; 0 for Firebird's default (3050)
    int lockTimeoutSeconds = 0; ///< 0: wait for locks without limit
    /// Besides root, the account allowed to own the login-skipping marker file.
    QString administratorAccount;

    static QString fileName() { return QStringLiteral("torvenix-relatorios.ini"); }

    /// Reads the settings file of `folder` (when present), then the
    /// environment. Throws SettingsError on a malformed value.
    static ProgramSettings load(const QString& folder);
};

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
