#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>
#include <QSettings>

namespace platform {

namespace {

int parseInt(const QString& text, const char* what) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0)
        throw SettingsError(std::string("Invalid value for ") + what + ": expected a whole number");
    return value;
}

void validateTable(const QString& table) {
    QSet<QChar> seen;
    for (const QChar c : table) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        seen.insert(c);
    }
    if (table.size() != 16 || seen.size() != 16)
        throw SettingsError("Invalid encoding table: expected 16 distinct capital letters");
}

} // namespace

ProgramSettings ProgramSettings::load(const QString& folder) {
    ProgramSettings s;
    const QString file = QDir(folder).filePath(fileName());
    QString mode;
    if (QFileInfo::exists(file)) {
        QSettings ini(file, QSettings::IniFormat);
        s.databaseUser = ini.value(QStringLiteral("database/user"), s.databaseUser).toString();
        s.databasePassword =
            ini.value(QStringLiteral("database/password"), s.databasePassword).toString();
        mode = ini.value(QStringLiteral("database/mode")).toString();
        s.serverRoot = ini.value(QStringLiteral("database/server_root")).toString();
        if (ini.contains(QStringLiteral("database/server_port")))
            s.serverPort = parseInt(ini.value(QStringLiteral("database/server_port")).toString(),
                                    "database/server_port");
        if (ini.contains(QStringLiteral("database/lock_timeout")))
            s.lockTimeoutSeconds =
                parseInt(ini.value(QStringLiteral("database/lock_timeout")).toString(),
                         "database/lock_timeout");
        s.encodingTable =
            ini.value(QStringLiteral("login/encoding_table"), s.encodingTable).toString();
        s.administratorAccount = ini.value(QStringLiteral("login/administrator")).toString();
        if (ini.contains(QStringLiteral("login/access_offset")))
            s.accessOffset = parseInt(ini.value(QStringLiteral("login/access_offset")).toString(),
                                      "login/access_offset");
    }

    const auto env = QProcessEnvironment::systemEnvironment();
    auto take = [&env](const char* name, QString& target) {
        const QString key = QString::fromLatin1(name);
        if (env.contains(key))
            target = env.value(key);
    };
    take("TORVENIX_DB_USER", s.databaseUser);
    take("TORVENIX_DB_PASSWORD", s.databasePassword);
    take("TORVENIX_DB_MODE", mode);
    take("TORVENIX_SERVER_ROOT", s.serverRoot);
    take("TORVENIX_ENCODING_TABLE", s.encodingTable);
    take("TORVENIX_ADMINISTRATOR", s.administratorAccount);
    if (env.contains(QStringLiteral("TORVENIX_ACCESS_OFFSET")))
        s.accessOffset =
            parseInt(env.value(QStringLiteral("TORVENIX_ACCESS_OFFSET")), "TORVENIX_ACCESS_OFFSET");
    if (env.contains(QStringLiteral("TORVENIX_SERVER_PORT")))
        s.serverPort =
            parseInt(env.value(QStringLiteral("TORVENIX_SERVER_PORT")), "TORVENIX_SERVER_PORT");
    if (env.contains(QStringLiteral("TORVENIX_LOCK_TIMEOUT")))
        s.lockTimeoutSeconds =
            parseInt(env.value(QStringLiteral("TORVENIX_LOCK_TIMEOUT")), "TORVENIX_LOCK_TIMEOUT");

    if (mode.isEmpty() || mode.compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0)
        s.databaseMode = DatabaseMode::Embedded;
    else if (mode.compare(QLatin1String("server"), Qt::CaseInsensitive) == 0)
        s.databaseMode = DatabaseMode::Server;
    else
        throw SettingsError("Invalid database mode: expected embedded or server");
    validateTable(s.encodingTable);
    return s;
}

} // namespace platform
