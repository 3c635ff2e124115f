#include "platform/raizfirebird.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString usaRaizFirebird(const QString& pastaDoExecutavel) {
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return qEnvironmentVariable("FIREBIRD");
    const QString raiz = QDir(pastaDoExecutavel).filePath(QStringLiteral("firebird"));
    if (!QFileInfo::exists(raiz + QStringLiteral("/firebird.conf")))
        return {};
    qputenv("FIREBIRD", QFile::encodeName(raiz));
    return raiz;
}

} // namespace platform
