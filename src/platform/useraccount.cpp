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
    const passwd* admin =
        adminAccount.isEmpty() ? nullptr : getpwnam(QFile::encodeName(adminAccount).constData());
    const bool doAdministrador = admin && admin->pw_uid == st.st_uid;
    const gid_t grupoAdmin = admin ? admin->pw_gid : 0;
    // In a folder others may write, they could have renamed any file of root's
    // into the marker: refused unless only root's or the administrator's group may.
    struct stat pasta {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &pasta) != 0 ||
        (pasta.st_mode & S_IWOTH) ||
        ((pasta.st_mode & S_IWGRP) && pasta.st_gid != 0 && pasta.st_gid != grupoAdmin))
        return false;
    return st.st_uid == 0 || doAdministrador;
}

} // namespace platform
