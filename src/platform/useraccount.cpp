#include "platform/useraccount.h"

#include <QFile>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString currentAccountName() {
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

bool isTrustedMarkerFile(const QString& path, const QString& adminAccount) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return false;
    if (st.st_uid == 0)
        return true;
    if (adminAccount.isEmpty())
        return false;
    const passwd* pw = getpwnam(QFile::encodeName(adminAccount).constData());
    return pw && pw->pw_uid == st.st_uid;
}

} // namespace platform
