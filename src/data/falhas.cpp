/*
 * Classifies engine errors for the data layer. One function tells whether an open attachment was
 * lost; the other turns a failed attach into a sentence for the user. For a refused login, that
 * sentence lists where credentials come from, after checking the environment and the settings file
 * in the program's folder.
 */
#include "data/falhas.h"

#include "data/firebird.h"
#include "platform/pathmapper.h"
#include "platform/raizfirebird.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <ibase.h>

namespace data {

namespace {

// Both fronts read the settings of the program's folder.
QString origemDasCredenciais() {
    const auto env = QProcessEnvironment::systemEnvironment();
    QStringList origens;
    // Either variable alone is enough to list the environment as a source.
    if (env.contains(QStringLiteral("TORVENIX_DB_USER")) ||
        env.contains(QStringLiteral("TORVENIX_DB_PASSWORD")))
        origens.append(QStringLiteral("TORVENIX_DB_USER e TORVENIX_DB_PASSWORD no ambiente"));
    const QString arquivo =
        QDir(platform::programFolder()).filePath(platform::ProgramSettings::fileName());
    origens.append(QFileInfo::exists(arquivo)
                       ? QStringLiteral("database/user e database/password em %1").arg(arquivo)
                       : QStringLiteral("database/user e database/password em %1 (o arquivo não "
                                        "existe: valem os padrões do sistema)")
                             .arg(arquivo));
    // The environment, when present, comes before the file; the file is always listed, noting when
    // it is absent.
    return origens.join(QStringLiteral(", ou "));
}

} // namespace

bool conexaoPerdida(const fb::Error& e) {
    for (const ISC_STATUS code :
         {isc_shutdown, isc_att_shutdown, isc_network_error, isc_net_read_err, isc_net_write_err,
          isc_lost_db_connection, isc_conn_lost})
        if (e.hasCode(static_cast<int>(code)))
            return true;
    return false;
}

QString causaDaFalhaAoAbrir(const fb::Error& e) {
    if (e.hasCode(static_cast<int>(isc_login)))
        return QStringLiteral("o banco de dados recusou o usuário ou a senha; confira ") +
               origemDasCredenciais() + u'.';
    // This is checked only after the login code, so a refused login takes precedence; the engine's
    // own text is the last resort.
    if (const QString travas = platform::problemaNaPastaDeTravas(); !travas.isEmpty())
        return travas;
    return e.message();
}

} // namespace data
