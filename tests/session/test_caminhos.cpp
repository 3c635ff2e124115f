/*
 * Checks how database locations are built as host:path strings, and how a stored location becomes
 * the connection target under the program's settings.
 */
#include "session/caminhos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program folder on drive C, in either letter case, gives host 127.0.0.1. A \\server path gives
// the first name after the two backslashes, and any other folder gives an empty host. The path
// part is always C:\torvenix\<name>\TORVENIX.BD, whatever the folder.
TEST(MontaCaminhoBD, HostComesFromTheProgramFolder) {
    struct Case {
        const char* pasta;
        const char* nome;
        const char* esperado;
    } cases[] = {
        {"C:\\torvenix\\", "Dados", "127.0.0.1:C:\\torvenix\\Dados\\TORVENIX.BD"},
        {"C:\\torvenix\\", "Interfac", "127.0.0.1:C:\\torvenix\\Interfac\\TORVENIX.BD"},
        {"c:\\programas\\rel\\", "Dados", "127.0.0.1:C:\\torvenix\\Dados\\TORVENIX.BD"},
        {"\\\\S\\x\\", "Dados", "S:C:\\torvenix\\Dados\\TORVENIX.BD"},
        {"\\\\SERVIDOR", "Dados", "SERVIDOR:C:\\torvenix\\Dados\\TORVENIX.BD"},
        {"F:\\torvenix\\", "Dados", ":C:\\torvenix\\Dados\\TORVENIX.BD"},
        {"/opt/torvenix/", "Dados", ":C:\\torvenix\\Dados\\TORVENIX.BD"},
        {"", "Dados", ":C:\\torvenix\\Dados\\TORVENIX.BD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(session::Monta_Caminho_BD(QString::fromUtf8(c.pasta), QString::fromUtf8(c.nome)),
                  QString::fromUtf8(c.esperado))
            << c.pasta;
}

// The configured forms use lower-case folder and file names, and an empty suffix leaves plain
// interfac.
TEST(MontaCaminhoBD, ConfiguredPaths) {
    EXPECT_EQ(session::caminhoInterfacConfigurado(QStringLiteral("10.0.0.5"), QStringLiteral("07")),
              QStringLiteral("10.0.0.5:C:\\torvenix\\interfac07\\torvenix.bd"));
    EXPECT_EQ(session::caminhoInterfacConfigurado(QStringLiteral("10.0.0.5"), QString()),
              QStringLiteral("10.0.0.5:C:\\torvenix\\interfac\\torvenix.bd"));
    EXPECT_EQ(session::caminhoDadosConfigurado(QStringLiteral("srv")),
              QStringLiteral("srv:C:\\torvenix\\dados\\torvenix.bd"));
}

// With default settings the host is dropped and the path is mapped under the mapper's folder with
// forward slashes. In Server mode the host is kept and an empty one is filled from the last
// argument. A nonzero port is written as host/port, and serverRoot replaces the C:\torvenix
// prefix.
TEST(AlvoDaConexao, EmbeddedMapsLocallyServerKeepsHost) {
    // A fresh folder serves as the mapper's root, so the expected local paths are known.
    QTemporaryDir dir;
    const platform::PathMapper mapper(dir.path());
    platform::ProgramSettings s;
    const QString caminho = QStringLiteral("127.0.0.1:C:\\torvenix\\Dados\\TORVENIX.BD");

    EXPECT_EQ(session::alvoDaConexao(caminho, s, mapper, QStringLiteral("srv")),
              dir.filePath(QStringLiteral("Dados/TORVENIX.BD")));
    EXPECT_EQ(session::alvoDaConexao(QStringLiteral(":C:\\torvenix\\Dados\\TORVENIX.BD"), s, mapper,
                                     QStringLiteral("srv")),
              dir.filePath(QStringLiteral("Dados/TORVENIX.BD")));

    s.databaseMode = platform::DatabaseMode::Server;
    EXPECT_EQ(session::alvoDaConexao(caminho, s, mapper, QStringLiteral("srv")),
              QStringLiteral("127.0.0.1:C:\\torvenix\\Dados\\TORVENIX.BD"));
    EXPECT_EQ(session::alvoDaConexao(QStringLiteral(":C:\\torvenix\\Dados\\TORVENIX.BD"), s, mapper,
                                     QStringLiteral("srv")),
              QStringLiteral("srv:C:\\torvenix\\Dados\\TORVENIX.BD"));
    s.serverPort = 30500;
    EXPECT_EQ(session::alvoDaConexao(caminho, s, mapper, QStringLiteral("srv")),
              QStringLiteral("127.0.0.1/30500:C:\\torvenix\\Dados\\TORVENIX.BD"));
    s.serverPort = 0;
    s.serverRoot = QStringLiteral("/srv/torvenix");
    EXPECT_EQ(session::alvoDaConexao(caminho, s, mapper, QStringLiteral("srv")),
              QStringLiteral("127.0.0.1:/srv/torvenix/Dados/TORVENIX.BD"));
}
