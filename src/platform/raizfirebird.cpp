#include "platform/raizfirebird.h"

#include "platform/buscaicu.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString usaRaizFirebird(const QString& pastaDoExecutavel) {
    encurtaBuscaIcu();
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return qEnvironmentVariable("FIREBIRD");
    // Before QCoreApplication exists: the executable's folder from /proc.
    const QString pasta =
        pastaDoExecutavel.isEmpty()
            ? QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2)
            : pastaDoExecutavel;
    const QString raiz = QDir(pasta).filePath(QStringLiteral("firebird"));
    if (!QFileInfo::exists(raiz + QStringLiteral("/firebird.conf")))
        return {};
    qputenv("FIREBIRD", QFile::encodeName(raiz));
    return raiz;
}

} // namespace platform
