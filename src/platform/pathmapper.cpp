/*
 * Turns the program's Windows paths into local paths under a root folder, and local folders back
 * into Windows form. toLocal strips the C:\torvenix or \\HOST\torvenix prefix with relativeToRoot
 * and refuses paths outside the root or climbing with "..". It then walks the remaining names with
 * resolveCaseInsensitive, so each existing entry is found whatever its case. The free functions
 * find the program's folder and a writable state folder from environment variables, with
 * fallbacks.
 */
#include "platform/pathmapper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace platform {

namespace {

// Lowercase, but every comparison against it ignores case; its length is the prefix relativeToRoot
// cuts off.
const QString kDriveRoot = QStringLiteral("c:\\torvenix");

// Returns the rest of the path after `C:\torvenix` or `\\HOST\torvenix`, or a
// null string when the path is neither.
QString relativeToRoot(const QString& path) {
    if (isTorvenixDrivePath(path))
        return path.mid(kDriveRoot.size());
    // UNC form: the host lies between the leading two backslashes and the next one, so
    // \\SRV\torvenix\Dados gives the rest \Dados; a share named torvenix2 fails the separator
    // check.
    if (path.startsWith(QLatin1String("\\\\"))) {
        const qsizetype hostEnd = path.indexOf(QLatin1Char('\\'), 2);
        if (hostEnd < 0)
            return {};
        const QString share = QStringLiteral("\\torvenix");
        const QString rest = path.mid(hostEnd);
        if (rest.startsWith(share, Qt::CaseInsensitive) &&
            (rest.size() == share.size() || rest.at(share.size()) == QLatin1Char('\\')))
            return rest.mid(share.size());
    }
    return {};
}

// Follows each name of `parts` below `base`, choosing an existing entry that
// differs only in case; names not found are kept as written.
QString resolveCaseInsensitive(const QString& base, const QStringList& parts) {
    QString current = base;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        QString next = current + QLatin1Char('/') + part;
        // Only a missing name costs a directory listing. The first entry matching without case
        // wins; with no match the name is kept, so a file about to be created takes the case as
        // written.
        if (!QFileInfo::exists(next)) {
            const QDir dir(current);
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current + QLatin1Char('/') + entry;
                    break;
                }
            }
        }
        current = next;
    }
    return current;
}

} // namespace

bool isTorvenixDrivePath(const QString& path) {
    return path.startsWith(kDriveRoot, Qt::CaseInsensitive) &&
           (path.size() == kDriveRoot.size() || path.at(kDriveRoot.size()) == QLatin1Char('\\'));
}

PathMapper::PathMapper(QString root) : m_root(QDir::cleanPath(std::move(root))) {}

PathMapper PathMapper::fromEnvironment() {
    return PathMapper(QProcessEnvironment::systemEnvironment().value(
        QStringLiteral("TORVENIX_ROOT"), QStringLiteral("/torvenix")));
}

QString PathMapper::toLocal(const QString& windowsPath) const {
    if (windowsPath.startsWith(QLatin1Char('/')))
        return windowsPath;
    const QString rest = relativeToRoot(windowsPath);
    const QStringList parts = rest.split(QLatin1Char('\\'));
    // Splitting \Dados\x.bd gives an empty first part, which resolveCaseInsensitive skips; a ".."
    // part is refused before any file is looked at.
    if (rest.isNull() || parts.contains(QStringLiteral("..")))
        throw PathError(
            QStringLiteral("Caminho fora da pasta TORVENIX: %1").arg(windowsPath).toStdString());
    return resolveCaseInsensitive(m_root, parts);
}

QString PathMapper::toWindowsFolder(const QString& localFolder) const {
    const QString folder = QDir::cleanPath(QFileInfo(localFolder).absoluteFilePath());
    const QString root = QDir::cleanPath(QFileInfo(m_root).absoluteFilePath());
    // cleanPath drops trailing slashes, so with root /torvenix the folder /torvenix/rel/ becomes
    // /torvenix/rel and maps to C:\torvenix\rel\.
    if (folder == root)
        return QStringLiteral("C:\\torvenix\\");
    // The added '/' keeps /torvenix2 from counting as inside /torvenix.
    if (folder.startsWith(root + QLatin1Char('/'))) {
        QString rest = folder.mid(root.size());
        rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return QStringLiteral("C:\\torvenix") + rest + QLatin1Char('\\');
    }
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString pastaDeEstado(const QString& pastaPrograma) {
    if (QFileInfo(pastaPrograma).isWritable())
        return pastaPrograma;
    QString estado = qEnvironmentVariable("XDG_STATE_HOME");
    if (estado.isEmpty())
        estado = QDir::homePath() + QStringLiteral("/.local/state");
    const QString pasta = estado + QStringLiteral("/torvenix-relatorios");
    QDir().mkpath(pasta);
    return pasta;
}

QString programFolder() {
    // The variable wins over the executable's location; before QCoreApplication exists,
    // /proc/self/exe resolving to /opt/t/bin/prog gives /opt/t/bin.
    const QString fromEnv =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("TORVENIX_PROGRAM_DIR"));
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QFileInfo(fromEnv).absoluteFilePath());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

} // namespace platform
