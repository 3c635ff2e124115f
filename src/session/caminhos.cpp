/*
 * Builds and rewrites Firebird database paths of the form HOST:C:\torvenix\X\TORVENIX.BD.
 * Monta_Caminho_BD and the two configured builders produce such paths. alvoDaConexao then splits
 * off the host and turns the path into the local file, for the embedded engine, or into
 * host[/port]:server-path.
 */
#include "session/caminhos.h"

namespace session {

namespace {

// Splits "host:C:\path" into host and path; a path that starts with a drive
// letter has no host.
void separaHost(const QString& caminho, QString& host, QString& local) {
    // A drive letter followed by a colon, such as "C:", at position `at`.
    const auto isDrive = [](const QString& s, qsizetype at) {
        return s.size() >= at + 2 && s.at(at).isLetter() && s.at(at + 1) == QLatin1Char(':');
    };
    // This check runs first so "C:\x" is not split at its drive colon into host "C" and path "\x".
    if (isDrive(caminho, 0) || caminho.startsWith(QLatin1Char('/'))) {
        host.clear();
        local = caminho;
        return;
    }
    // The first colon ends the host: "SRV:C:\a" gives host "SRV" and path "C:\a", while ":C:\a"
    // gives an empty host.
    const qsizetype colon = caminho.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        host.clear();
        local = caminho;
        return;
    }
    host = caminho.left(colon);
    local = caminho.mid(colon + 1);
}

} // namespace

QString Monta_Caminho_BD(const QString& pasta, const QString& nome) {
    const QString sufixo =
        QStringLiteral(":C:\\torvenix\\") + nome + QStringLiteral("\\TORVENIX.BD");
    if (pasta.left(3).toUpper() == QLatin1String("C:\\"))
        return QStringLiteral("127.0.0.1") + sufixo;
    QString host;
    if (pasta.startsWith(QLatin1String("\\\\"))) {
        // For "\\SRV\share" the host is "SRV". For "\\SRV", which has no further backslash, it is
        // everything after the two slashes.
        const qsizetype fim = pasta.indexOf(QLatin1Char('\\'), 2);
        host = fim < 0 ? pasta.mid(2) : pasta.mid(2, fim - 2);
    }
    // Any other folder, such as "D:\x", leaves the host empty, giving ":C:\torvenix\...".
    // alvoDaConexao later replaces that empty host with the central server.
    return host + sufixo;
}

QString caminhoInterfacConfigurado(const QString& ipServidorCentral, const QString& estacao) {
    return ipServidorCentral + QStringLiteral(":C:\\torvenix\\interfac") + estacao +
           QStringLiteral("\\torvenix.bd");
}

QString caminhoDadosConfigurado(const QString& ipServidorCentral) {
    return ipServidorCentral + QStringLiteral(":C:\\torvenix\\dados\\torvenix.bd");
}

QString alvoDaConexao(const QString& caminho, const platform::ProgramSettings& settings,
                      const platform::PathMapper& mapper, const QString& ipServidorCentral) {
    QString host;
    QString local;
    separaHost(caminho, host, local);
    // In embedded mode the host is dropped and only the path is mapped.
    if (settings.databaseMode == platform::DatabaseMode::Embedded)
        return mapper.toLocal(local);
    if (host.isEmpty())
        host = ipServidorCentral;
    // A port of 3050 turns host "SRV" into "SRV/3050". A port of zero or below adds nothing.
    if (settings.serverPort > 0)
        host += QLatin1Char('/') + QString::number(settings.serverPort);
    QString remoto = local;
    // With a server root set, the path is mapped under that root; otherwise it is sent as written.
    if (!settings.serverRoot.isEmpty())
        remoto = platform::PathMapper(settings.serverRoot).toLocal(local);
    return host + QLatin1Char(':') + remoto;
}

} // namespace session
