#include "platform/useraccount.h"

#include <QFile>
#include <QFileInfo>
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
    // lstat: a link to some root-owned file must not count as the marker.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return false;
    // In a folder anyone may write, anyone could have put it there.
    struct stat pasta {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &pasta) != 0 ||
        (pasta.st_mode & S_IWOTH))
        return false;
    if (st.st_uid == 0)
        return true;
    if (adminAccount.isEmpty())
        return false;
    const passwd* pw = getpwnam(QFile::encodeName(adminAccount).constData());
    return pw && pw->pw_uid == st.st_uid;
}

} // namespace platform
