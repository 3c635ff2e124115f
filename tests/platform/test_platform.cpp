#include "platform/cp1252.h"
#include "platform/pathmapper.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::PathMapper;

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(PathMapper, MapsDriveAndShareOntoRootMatchingCase) {
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("Dados/TORVENIX.BD")));
    touch(dir.filePath(QStringLiteral("Interfac07/torvenix.bd")));
    const PathMapper m(dir.path());

    struct Case {
        const char* windows;
        QString local;
    } cases[] = {
        {"C:\\torvenix\\Dados\\TORVENIX.BD", dir.filePath(QStringLiteral("Dados/TORVENIX.BD"))},
        {"c:\\TORVENIX\\dados\\torvenix.bd", dir.filePath(QStringLiteral("Dados/TORVENIX.BD"))},
        {"C:\\torvenix\\interfac07\\torvenix.bd",
         dir.filePath(QStringLiteral("Interfac07/torvenix.bd"))},
        {"\\\\SERVIDOR\\Torvenix\\Dados\\torvenix.bd",
         dir.filePath(QStringLiteral("Dados/TORVENIX.BD"))},
        // Names that do not exist are kept as written.
        {"C:\\torvenix\\rpt\\novo.rav", dir.filePath(QStringLiteral("rpt/novo.rav"))},
        {"C:\\torvenix", QDir::cleanPath(dir.path())},
        // Not under the root: only the separators change.
        {"D:\\outra\\pasta", QStringLiteral("D:/outra/pasta")},
        {"C:\\torvenixOutro\\x", QStringLiteral("C:/torvenixOutro/x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.toLocal(QString::fromUtf8(c.windows)), c.local) << c.windows;
    EXPECT_EQ(m.toLocal(QStringLiteral("/etc/hosts")), QStringLiteral("/etc/hosts"));
}

TEST(PathMapper, ProgramFolderInWindowsForm) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Prog/Sub"));
    const PathMapper m(dir.path());
    EXPECT_EQ(m.toWindowsFolder(dir.path()), QStringLiteral("C:\\torvenix\\"));
    EXPECT_EQ(m.toWindowsFolder(dir.filePath(QStringLiteral("Prog/Sub"))),
              QStringLiteral("C:\\torvenix\\Prog\\Sub\\"));
    EXPECT_EQ(m.toWindowsFolder(QStringLiteral("/usr/lib")), QStringLiteral("/usr/lib/"));
}

TEST(ProgramSettings, DefaultsFileAndEnvironment) {
    QTemporaryDir dir;
    qunsetenv("TORVENIX_DB_PASSWORD");
    qunsetenv("TORVENIX_DB_MODE");
    auto s = platform::ProgramSettings::load(dir.path());
    EXPECT_EQ(s.databaseUser, QStringLiteral("SYSDBA"));
    EXPECT_EQ(s.databasePassword, QStringLiteral("plovnduxe"));
    EXPECT_EQ(s.encodingTable, QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(s.accessOffset, 5);
    EXPECT_EQ(s.databaseMode, platform::DatabaseMode::Embedded);

    QFile f(dir.filePath(platform::ProgramSettings::fileName()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[database]\npassword=fromfile\nmode=server\n[login]\nencoding_table=PONMLKJIHGFEDCBA\n");
    f.close();
    s = platform::ProgramSettings::load(dir.path());
    EXPECT_EQ(s.databasePassword, QStringLiteral("fromfile"));
    EXPECT_EQ(s.databaseMode, platform::DatabaseMode::Server);
    EXPECT_EQ(s.encodingTable, QStringLiteral("PONMLKJIHGFEDCBA"));

    qputenv("TORVENIX_DB_PASSWORD", "fromenv");
    qputenv("TORVENIX_DB_MODE", "embedded");
    s = platform::ProgramSettings::load(dir.path());
    EXPECT_EQ(s.databasePassword, QStringLiteral("fromenv"));
    EXPECT_EQ(s.databaseMode, platform::DatabaseMode::Embedded);
    qunsetenv("TORVENIX_DB_PASSWORD");
    qunsetenv("TORVENIX_DB_MODE");
}

TEST(ProgramSettings, RefusesMalformedValues) {
    QTemporaryDir dir;
    for (const char* bad :
         {"TORVENIX_ENCODING_TABLE=ABC", "TORVENIX_ENCODING_TABLE=AACDEFGHIJKLMNOP",
          "TORVENIX_ACCESS_OFFSET=x", "TORVENIX_DB_MODE=cloud"}) {
        const QByteArray kv(bad);
        const QByteArray name = kv.left(kv.indexOf('='));
        qputenv(name.constData(), kv.mid(kv.indexOf('=') + 1));
        EXPECT_THROW(platform::ProgramSettings::load(dir.path()), platform::SettingsError) << bad;
        qunsetenv(name.constData());
    }
}

TEST(Cp1252, RoundTripsPortugueseAndSpecials) {
    const QString text = QStringLiteral("Farmácia Olma – “Próprio” €");
    const QByteArray bytes = platform::toCp1252(text);
    EXPECT_EQ(bytes.at(4), static_cast<char>(0xE1));
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x80);
    EXPECT_EQ(platform::fromCp1252(bytes), text);
    EXPECT_EQ(platform::toCp1252(QStringLiteral("ж")), QByteArray("?"));
}
