/*
 * Prepares the embedded Firebird engine before its first use. usaRaizFirebird shortens ICU's
 * library search, then points FIREBIRD at a firebird folder beside the executable when it holds
 * firebird.conf. pastaDeTravas names the lock folder, and problemaNaPastaDeTravas explains why
 * this account cannot use it, telling group membership apart from the folder's group permissions.
 */
#include "platform/raizfirebird.h"

#include "platform/buscaicu.h"
#include "platform/useraccount.h"

#include <QDir>
#include <QFileInfo>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

QString usaRaizFirebird(const QString& pastaDoExecutavel) {
    // Runs even when FIREBIRD is already set, so ICU's search is shortened either way.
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
    // Set in the environment for the engine to find; /opt/t/prog gives /opt/t/firebird.
    qputenv("FIREBIRD", QFile::encodeName(raiz));
    return raiz;
}

QString pastaDeTravas() {
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return qEnvironmentVariable("FIREBIRD_LOCK");
    return QStringLiteral("/tmp/firebird");
}

namespace {

bool membroDoGrupo(gid_t grupo) {
    if (getegid() == grupo)
        return true;
    const int n = getgroups(0, nullptr);
    std::vector<gid_t> grupos(static_cast<size_t>(n > 0 ? n : 0));
    // The first call's count sizes the buffer; groups are compared only when the second call fills
    // exactly that many.
    if (n > 0 && getgroups(n, grupos.data()) == n)
        for (const gid_t g : grupos)
            if (g == grupo)
                return true;
    return false;
}

} // namespace

QString problemaNaPastaDeTravas() {
    const QString pasta = pastaDeTravas();
    const QByteArray nome = QFile::encodeName(pasta);
    struct stat st {};
    // A missing folder, or full read, write and search access, both give an empty answer.
    if (::stat(nome.constData(), &st) != 0 || access(nome.constData(), R_OK | W_OK | X_OK) == 0)
        return {};
    const group* firebird = getgrnam("firebird");
    // Missing membership, or a missing group, is reported first: changing the folder's permissions
    // would not help that account.
    if (!firebird || !membroDoGrupo(firebird->gr_gid))
        return QStringLiteral("o usuário %1 não pertence ao grupo firebird, com que as contas "
                              "desta estação compartilham a pasta de travas do Firebird (%2). "
                              "Peça ao administrador: adduser %1 firebird, e entre de novo na "
                              "sessão.")
            .arg(currentAccountName(), pasta);
    return QStringLiteral("a pasta de travas do Firebird (%1) não está aberta ao grupo firebird. "
                          "Peça ao administrador: chgrp -R firebird %1 e chmod -R g+rwX %1, ou "
                          "reinicie a máquina.")
        .arg(pasta);
}

} // namespace platform
