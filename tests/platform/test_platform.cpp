/*
 * Exercises the platform layer through GoogleTest cases, each test working in its own
 * QTemporaryDir. The areas covered are mapping Windows-style paths onto a local root, loading
 * settings, CP1252 conversion, whole-file outputs, the marker-file checks, the Brazilian
 * Portuguese locale setup and the narrowed ICU library lookup. Settings are read from built-in
 * defaults, then a file, then environment variables. A whole-file output replaces its target only
 * when committed, alone or as part of a batch. The marker-file tests check the file's owner and
 * the permissions on it and its folder. The settings tests unset the environment variables they
 * set, so later loads see only what the next test chooses.
 */
#include "platform/buscaicu.h"
#include "platform/cp1252.h"
#include "platform/localidade.h"
#include "platform/pathmapper.h"
#include "platform/saidainteira.h"
#include "platform/settings.h"
#include "platform/sinais.h"
#include "platform/useraccount.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <pwd.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::PathMapper;

namespace {

// Creates an empty file, making any missing parent folders first; the file is closed when f leaves
// scope. ASSERT_TRUE in a void helper only returns from the helper, so the calling test goes on
// after a failure.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

// Two files whose folders differ only in case must be found whatever case the Windows path uses.
// Both the drive form "C:\torvenix" and the share form "\\SERVIDOR\Torvenix" stand for the root.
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
    };
    // Each Windows path is converted from UTF-8; the streamed text names the case that failed.
    for (const Case& c : cases)
        EXPECT_EQ(m.toLocal(QString::fromUtf8(c.windows)), c.local) << c.windows;
    // A path already in POSIX form comes back unchanged.
    EXPECT_EQ(m.toLocal(QStringLiteral("/etc/hosts")), QStringLiteral("/etc/hosts"));
}

// Each path must throw PathError: a share other than the root's, ".." climbing above the root,
// another drive, a folder that merely starts with the root's name, and a relative path.
TEST(PathMapper, RefusesPathsThatLeaveTheRoot) {
    QTemporaryDir dir;
    const PathMapper m(dir.path());
    // A server address such as "tmp\x\evil" in TORVENIX.INI makes the first one.
    for (const char* windows :
         {"\\\\tmp\\x\\evil\\torvenix\\rpt\\rptRadezAvu.rav", "\\\\SERVIDOR\\outra\\rpt\\a.rav",
          "C:\\torvenix\\..\\..\\etc\\passwd", "\\\\SERVIDOR\\torvenix\\rpt\\..\\..\\x",
          "D:\\outra\\pasta", "C:\\torvenixOutro\\x", "rpt\\a.rav"})
        EXPECT_THROW(m.toLocal(QString::fromUtf8(windows)), platform::PathError) << windows;
}

// Folder results always end in a separator.
TEST(PathMapper, ProgramFolderInWindowsForm) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Prog/Sub"));
    const PathMapper m(dir.path());
    // The root itself maps to the drive form with a trailing backslash; a subfolder adds its parts
    // joined by backslashes.
    EXPECT_EQ(m.toWindowsFolder(dir.path()), QStringLiteral("C:\\torvenix\\"));
    EXPECT_EQ(m.toWindowsFolder(dir.filePath(QStringLiteral("Prog/Sub"))),
              QStringLiteral("C:\\torvenix\\Prog\\Sub\\"));
    // A folder outside the root comes back as written, with "/" appended.
    EXPECT_EQ(m.toWindowsFolder(QStringLiteral("/usr/lib")), QStringLiteral("/usr/lib/"));
}

// Shows the precedence: built-in defaults, then the settings file over them, then environment
// variables over the file.
TEST(ProgramSettings, DefaultsFileAndEnvironment) {
    QTemporaryDir dir;
    // Unset first so the defaults step does not depend on the caller's environment.
    qunsetenv("TORVENIX_DB_PASSWORD");
    qunsetenv("TORVENIX_DB_MODE");
    auto s = platform::ProgramSettings::load(dir.path());
    EXPECT_EQ(s.databaseUser, QStringLiteral("SYSDBA"));
    EXPECT_EQ(s.databasePassword, QStringLiteral("plovnduxe"));
    EXPECT_EQ(s.encodingTable, QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(s.accessOffset, 5);
    EXPECT_EQ(s.databaseMode, platform::DatabaseMode::Embedded);

    // The file is written after the first load, so the second load shows that each call reads the
    // file again.
    QFile f(dir.filePath(platform::ProgramSettings::fileName()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[database]\npassword=fromfile\nmode=server\n[login]\nencoding_table=PONMLKJIHGFEDCBA\n");
    f.close();
    s = platform::ProgramSettings::load(dir.path());
    EXPECT_EQ(s.databasePassword, QStringLiteral("fromfile"));
    EXPECT_EQ(s.databaseMode, platform::DatabaseMode::Server);
    EXPECT_EQ(s.encodingTable, QStringLiteral("PONMLKJIHGFEDCBA"));

    // The environment now overrides the password and mode the file set.
    qputenv("TORVENIX_DB_PASSWORD", "fromenv");
    qputenv("TORVENIX_DB_MODE", "embedded");
    s = platform::ProgramSettings::load(dir.path());
    EXPECT_EQ(s.databasePassword, QStringLiteral("fromenv"));
    EXPECT_EQ(s.databaseMode, platform::DatabaseMode::Embedded);
    qunsetenv("TORVENIX_DB_PASSWORD");
    qunsetenv("TORVENIX_DB_MODE");
}

// Each bad value must throw SettingsError: a three-letter table, a table with 'A' twice, a
// non-numeric offset and an unknown mode.
TEST(ProgramSettings, RefusesMalformedValues) {
    QTemporaryDir dir;
    for (const char* bad :
         {"TORVENIX_ENCODING_TABLE=ABC", "TORVENIX_ENCODING_TABLE=AACDEFGHIJKLMNOP",
          "TORVENIX_ACCESS_OFFSET=x", "TORVENIX_DB_MODE=cloud"}) {
        // The text is split at its first '=' into the variable name and its value.
        const QByteArray kv(bad);
        const QByteArray name = kv.left(kv.indexOf('='));
        qputenv(name.constData(), kv.mid(kv.indexOf('=') + 1));
        EXPECT_THROW(platform::ProgramSettings::load(dir.path()), platform::SettingsError) << bad;
        // Unset before the next iteration, so each load sees only one bad variable.
        qunsetenv(name.constData());
    }
}

namespace {

// Truncate makes each case replace the previous file's text completely.
void writeSettings(const QTemporaryDir& dir, const QByteArray& text) {
    QFile f(dir.filePath(platform::ProgramSettings::fileName()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

// Passwords are typed by administrators: a ';', '#' or ',' inside one, and
// the documented comment after a value, must all read as meant.
TEST(ProgramSettings, ReadsValuesAsWritten) {
    QTemporaryDir dir;
    qunsetenv("TORVENIX_DB_PASSWORD");
    qunsetenv("TORVENIX_SERVER_ROOT");
    // The cases cover the following. ';' and '#' inside an unquoted value are kept. A ';' after
    // blanks starts a trailing comment, and blanks around the value are dropped. A quoted value
    // keeps inner spaces and unescapes "\\" and "\"". A comma and plain backslashes stay literal.
    // A trailing CR is removed. Key names ignore case. An empty value gives an empty string.
    const struct {
        const char* line;
        const char* password;
    } cases[] = {
        {"password=Olma;26#x", "Olma;26#x"},
        {"password = Olma;26#x   ; the password set on the server", "Olma;26#x"},
        {"password=\"Olma;26#x\"", "Olma;26#x"},
        {"password=\" spaces \\\\ \\\"quoted\\\" \" # comment", " spaces \\ \"quoted\" "},
        {"password=a,b", "a,b"},
        {"password=C:\\t\\n", "C:\\t\\n"},
        {"password=Olma\r", "Olma"},
        {"PASSWORD=maiusculas", "maiusculas"},
        {"password=", ""},
    };
    for (const auto& c : cases) {
        // A comment line and the section header come first, so the case's line is read inside
        // [database].
        writeSettings(dir, QByteArray("; settings\n[database]\n") + c.line + "\n");
        EXPECT_EQ(platform::ProgramSettings::load(dir.path()).databasePassword,
                  QString::fromUtf8(c.password))
            << c.line;
    }
}

// A file the program cannot read is never taken as "no settings": that would
// open the server's files directly in embedded mode.
TEST(ProgramSettings, AFileItCannotReadStopsNamingTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(platform::ProgramSettings::fileName());
    // The message is "Não foi possível ler", the file's full path, ": " and a reason. Where a line
    // is at fault, the reason carries its 1-based number. A key outside any section shows as
    // "/key", and a misspelt key as "section/key".
    const struct {
        QByteArray text;
        const char* why;
    } cases[] = {
        {"[database]\nmode server\n", "linha 2: esperava chave=valor"},
        {"[database\nmode=server\n", "linha 1: falta o ] da seção"},
        {"mode=server\n", "linha 1: chave desconhecida /mode"},
        {"[database]\npasword=x\n", "linha 2: chave desconhecida database/pasword"},
        {"[database]\npassword=\"x\n", "linha 2: falta fechar as aspas"},
        {"[database]\npassword=\"x\" y\n", "linha 2: texto depois das aspas"},
        {"[database]\npassword=Ol\xe1\n", "o arquivo não está em UTF-8"},
    };
    for (const auto& c : cases) {
        writeSettings(dir, c.text);
        try {
            platform::ProgramSettings::load(dir.path());
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << "read: " << c.text.constData();
        } catch (const platform::SettingsError& e) {
            EXPECT_EQ(std::string(e.what()),
                      (QStringLiteral("Não foi possível ler ") + path).toStdString() + ": " +
                          c.why);
        }
    }

    QFile::remove(path);
    // A dangling symbolic link, and below it a folder, in place of the file must also throw rather
    // than count as absent.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere.ini")), path));
    EXPECT_THROW(platform::ProgramSettings::load(dir.path()), platform::SettingsError);
    QFile::remove(path);
    ASSERT_TRUE(QDir(dir.path()).mkdir(platform::ProgramSettings::fileName()));
    EXPECT_THROW(platform::ProgramSettings::load(dir.path()), platform::SettingsError);
    ASSERT_TRUE(QDir(dir.path()).rmdir(platform::ProgramSettings::fileName()));

    // Root reads any file: the unreadable one is tried as an ordinary account
    // by tests/packaging.
    if (geteuid() != 0) {
        writeSettings(dir, "[database]\nmode=server\n");
        // Mode 0 makes the file unreadable for a non-root account; the reason must then be the
        // permission text alone.
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
        try {
            platform::ProgramSettings::load(dir.path());
            ADD_FAILURE() << "read an unreadable file";
        } catch (const platform::SettingsError& e) {
            EXPECT_EQ(std::string(e.what()),
                      (QStringLiteral("Não foi possível ler ") + path).toStdString() +
                          ": permissão negada");
        }
    }
}

// 'á' must become the single byte 0xE1 at index 4, after "Farm", and '€' the byte 0x80 at the end.
// The curly quotes and dash must survive the round trip. A character outside CP1252 becomes "?".
TEST(Cp1252, RoundTripsPortugueseAndSpecials) {
    const QString text = QStringLiteral("Farmácia Olma – “Próprio” €");
    const QByteArray bytes = platform::toCp1252(text);
    EXPECT_EQ(bytes.at(4), static_cast<char>(0xE1));
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x80);
    EXPECT_EQ(platform::fromCp1252(bytes), text);
    EXPECT_EQ(platform::toCp1252(QStringLiteral("ж")), QByteArray("?"));
}

namespace {

QByteArray conteudo(const QString& path) {
    QFile f(path);
    // A missing file gives a marker text, so it compares unequal to any expected content, empty
    // content included.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

QStringList nomes(const QString& pasta) {
    // Hidden and system entries are listed too, so a leftover temporary file would show up in the
    // comparisons.
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot);
}

} // namespace

TEST(SaidaInteira, ReplacesARegularFileOrWritesANewOne) {
    QTemporaryDir dir;
    const QString alvo = dir.filePath(QStringLiteral("lista.csv"));
    // The first call creates the file, and the second replaces it. Afterwards the folder holds
    // only the target.
    platform::gravaArquivoInteiro(alvo, "novo\n");
    EXPECT_EQ(conteudo(alvo), "novo\n");
    platform::gravaArquivoInteiro(alvo, "segundo\n");
    EXPECT_EQ(conteudo(alvo), "segundo\n");
    EXPECT_EQ(nomes(dir.path()), QStringList{QStringLiteral("lista.csv")});
}

// A SaidaInteira destroyed without commit discards what it wrote. The old content stays, and no
// extra entry is left in the folder.
TEST(SaidaInteira, WithoutCommitNothingAppearsAndTheOldFileStays) {
    QTemporaryDir dir;
    const QString alvo = dir.filePath(QStringLiteral("lista.csv"));
    platform::gravaArquivoInteiro(alvo, "anterior");
    {
        platform::SaidaInteira saida(alvo);
        saida.escreve("metade");
    }
    EXPECT_EQ(conteudo(alvo), "anterior");
    EXPECT_EQ(nomes(dir.path()), QStringList{QStringLiteral("lista.csv")});
}

TEST(LoteDeSaidas, AllTargetsReplacedAtTheCommitOrNone) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.csv"));
    const QString b = dir.filePath(QStringLiteral("b.pdf"));
    platform::gravaArquivoInteiro(a, "a anterior");
    {
        // While this LoteDeSaidas exists, each gravaArquivoInteiro call joins it. Targets keep
        // their old content, and new ones do not exist until the commit.
        platform::LoteDeSaidas lote;
        platform::gravaArquivoInteiro(a, "a novo");
        platform::gravaArquivoInteiro(b, "b novo");
        EXPECT_EQ(conteudo(a), "a anterior") << "replaced before the commit";
        EXPECT_FALSE(QFileInfo::exists(b));
        // A later output that fails: the run ends here, without its commit.
        EXPECT_THROW(platform::gravaArquivoInteiro(dir.filePath(QStringLiteral("sem/c.xlsx")), "c"),
                     platform::FileError);
    }
    // Leaving the scope without a commit, after the failed write, discarded the pending outputs
    // for both a and b.
    EXPECT_EQ(conteudo(a), "a anterior");
    EXPECT_EQ(nomes(dir.path()), QStringList{QStringLiteral("a.csv")});

    platform::LoteDeSaidas lote;
    platform::gravaArquivoInteiro(a, "a novo");
    platform::gravaArquivoInteiro(b, "b novo");
    // The commit replaces both targets. Only then do a's new text and the new file b appear.
    lote.commit();
    EXPECT_EQ(conteudo(a), "a novo");
    EXPECT_EQ(conteudo(b), "b novo");
    EXPECT_EQ(nomes(dir.path()), (QStringList{QStringLiteral("a.csv"), QStringLiteral("b.pdf")}));
}

TEST(LoteDeSaidas, OneFileByTwoPathsIsRefused) {
    QTemporaryDir dir;
    // "self" links back to the folder, so "self/a.csv" reaches the same file as "a.csv".
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("self"))));
    const QString a = dir.filePath(QStringLiteral("a.csv"));
    EXPECT_EQ(platform::identidadeDoDestino(a),
              platform::identidadeDoDestino(dir.filePath(QStringLiteral("self/a.csv"))));
    EXPECT_NE(platform::identidadeDoDestino(a),
              platform::identidadeDoDestino(dir.filePath(QStringLiteral("self/b.csv"))));
    platform::LoteDeSaidas lote;
    platform::gravaArquivoInteiro(a, "um");
    // Within one batch, a second write to a file already written through another path throws
    // FileError.
    EXPECT_THROW(platform::gravaArquivoInteiro(dir.filePath(QStringLiteral("self/a.csv")), "dois"),
                 platform::FileError);
}

// EXPECT_EXIT runs the block in a child process. After the handlers are installed, raising SIGTERM
// marks the signal as received, and commit must then throw FileError. Exit code 0 reports that
// refusal. std::_Exit ends the child without running atexit handlers or static destructors.
TEST(LoteDeSaidasDeathTest, ASignalBeforeTheCommitLeavesEveryTargetAsItWas) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.csv"));
    platform::gravaArquivoInteiro(a, "a anterior");
    // In a child: the signal stays received for the rest of the process.
    EXPECT_EXIT(
        {
            platform::sinais::instala();
            bool recusado = false;
            {
                platform::LoteDeSaidas lote;
                platform::gravaArquivoInteiro(a, "a novo");
                platform::gravaArquivoInteiro(dir.filePath(QStringLiteral("b.pdf")), "b novo");
                std::raise(SIGTERM);
                try {
                    lote.commit();
                } catch (const platform::FileError&) {
                    recusado = true;
                }
            }
            std::_Exit(recusado ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Back in the parent, a keeps its old text and b never appeared.
    EXPECT_EQ(conteudo(a), "a anterior");
    EXPECT_EQ(nomes(dir.path()), QStringList{QStringLiteral("a.csv")});
}

// Every one of these targets must throw FileError: a link to a regular file, a dangling link, a
// folder, a FIFO, the /dev/full device, an empty path and a path in a missing folder.
TEST(SaidaInteira, RefusesTargetsThatAreNotRegularFiles) {
    QTemporaryDir dir;
    const QString segredo = dir.filePath(QStringLiteral("segredo"));
    platform::gravaArquivoInteiro(segredo, "intocado");
    ASSERT_TRUE(QFile::link(segredo, dir.filePath(QStringLiteral("link"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nada")),
                            dir.filePath(QStringLiteral("link-solto"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600),
              0);
    for (const char* nome : {"link", "link-solto", "pasta", "fifo"})
        EXPECT_THROW(platform::gravaArquivoInteiro(dir.filePath(QString::fromLatin1(nome)), "x"),
                     platform::FileError)
            << nome;
    EXPECT_THROW(platform::gravaArquivoInteiro(QStringLiteral("/dev/full"), "x"),
                 platform::FileError);
    EXPECT_THROW(platform::gravaArquivoInteiro(QString(), "x"), platform::FileError);
    EXPECT_THROW(platform::gravaArquivoInteiro(dir.filePath(QStringLiteral("sem/pasta.csv")), "x"),
                 platform::FileError);
    // The linked file is untouched, the dangling link's target was not created, and the folder
    // holds only the five entries the test made.
    EXPECT_EQ(conteudo(segredo), "intocado");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nada"))));
    EXPECT_EQ(nomes(dir.path()).size(), 5); // no temporary file left behind
}

// Here the marker is accepted when it is a regular file of the given account with mode 0644, in a
// folder that is not world-writable. A link to it, a group-writable marker and a world-writable
// folder are refused.
TEST(MarkerFile, OnlyARegularFileOfTheAdministratorInAClosedFolder) {
    QTemporaryDir dir;
    // The current account owns every file this process creates, so it serves as the administrator.
    const QString admin = platform::currentAccountName();
    const QString pasta = dir.filePath(QStringLiteral("torvenix"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    // Owner rwx and others r-x give the folder mode 0705.
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
    const QString marcador = pasta + QStringLiteral("/SaltaLiv.db");
    platform::gravaArquivoInteiro(marcador, QByteArray());
    ::chmod(QFile::encodeName(marcador).constData(), 0644);
    EXPECT_TRUE(platform::isTrustedMarkerFile(marcador, admin));

    // A link, even to a file the administrator owns, is not the marker.
    const QString link = pasta + QStringLiteral("/link.db");
    ASSERT_TRUE(QFile::link(marcador, link));
    EXPECT_FALSE(platform::isTrustedMarkerFile(link, admin));

    ::chmod(QFile::encodeName(marcador).constData(), 0664);
    EXPECT_FALSE(platform::isTrustedMarkerFile(marcador, admin));
    ::chmod(QFile::encodeName(marcador).constData(), 0644);

    ::chmod(QFile::encodeName(pasta).constData(), 0777);
    // Restoring the folder to 0755 makes the marker accepted again, so only the 0777 folder caused
    // this refusal.
    EXPECT_FALSE(platform::isTrustedMarkerFile(marcador, admin));
    ::chmod(QFile::encodeName(pasta).constData(), 0755);
    EXPECT_TRUE(platform::isTrustedMarkerFile(marcador, admin));
}

TEST(MarkerFile, AFolderOnlyRootsOrTheAdministratorsGroupMayWrite) {
    // Any member of a group that may write the folder could rename a file of
    // root's into the marker.
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("torvenix"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString marcador = pasta + QStringLiteral("/SaltaLiv.db");
    platform::gravaArquivoInteiro(marcador, QByteArray());
    ::chmod(QFile::encodeName(marcador).constData(), 0644);
    const QByteArray p = QFile::encodeName(pasta);
    const QString admin = platform::currentAccountName();
    const passwd* eu = getpwnam(admin.toLocal8Bit().constData());
    ASSERT_TRUE(eu);
    // A group that is neither root's nor the administrator's.
    gid_t outro = 0;
    // Picks the lowest group id that is neither 0 nor the account's primary group.
    while (outro == 0 || outro == eu->pw_gid)
        ++outro;
    const struct {
        gid_t grupo;
        mode_t modo;
        bool aceito;
    } casos[] = {
        {outro, 0775, false},
        {outro, 0755, true},
        {0, 0775, true},
        {eu->pw_gid, 0775, true},
    };
    // Cases: a folder writable by that other group is refused, while the same group without group
    // write is accepted. Group 0 and the account's own group may write.
    for (const auto& c : casos) {
        // Changing to a group the process is not in fails without root. GTEST_SKIP then ends the
        // whole test.
        if (::chown(p.constData(), static_cast<uid_t>(-1), c.grupo) != 0)
            GTEST_SKIP() << "cannot give the folder another group (not root)";
        ::chmod(p.constData(), c.modo);
        EXPECT_EQ(platform::isTrustedMarkerFile(marcador, admin), c.aceito)
            << "group " << c.grupo << " mode " << std::oct << c.modo;
    }
}

TEST(Localidade, BrazilianWhateverTheSessionSays) {
    // The pharmacy's machines speak Brazilian Portuguese even under LANG=C.
    int argc = 1;
    char nome[] = "test_platform";
    char* argv[] = {nome, nullptr};
    // LC_ALL says C.UTF-8 before preparaPortuguesDoBrasil runs and before the QCoreApplication
    // exists. The checks then expect Brazilian output anyway, while the variable itself stays
    // unchanged.
    qputenv("LC_ALL", "C.UTF-8");
    platform::preparaPortuguesDoBrasil();
    QCoreApplication app(argc, argv);
    ASSERT_TRUE(platform::usaPortuguesDoBrasil(app)) << "qt6-translations-l10n missing";
    // The file dialogs' dates follow the system's locale; the session keeps its own.
    EXPECT_EQ(QLocale::system().monthName(12, QLocale::ShortFormat), QStringLiteral("dez."));
    EXPECT_EQ(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
    EXPECT_EQ(
        QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
        QStringLiteral("Pasta"));
    // The default locale uses '.' for thousands and ',' for decimals. The short date format gives
    // day/month/two-digit year.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(QDate(2025, 8, 1).toString(platform::formatoDataCurta()), QStringLiteral("01/08/25"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sim"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
}

namespace {

/// The path of the ICU common library this process has loaded (through Qt).
std::string icuCarregada() {
    std::string caminho;
    // dl_iterate_phdr visits each loaded object. The callback copies the first name containing
    // "/libicuuc.so." into caminho and returns 1 to stop the walk, so caminho stays empty when
    // none is loaded.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* dado) {
            const std::string nome = info->dlpi_name ? info->dlpi_name : "";
            if (nome.find("/libicuuc.so.") == std::string::npos)
                return 0;
            *static_cast<std::string*>(dado) = nome;
            return 1;
        },
        &caminho);
    return caminho;
}

} // namespace

// The engine asks for ICU by bare versioned names; they must resolve as before
// (the loaded version found, others missing) while every other name is left
// to the loader, and a library with a RUNPATH or RPATH of its own keeps its
// own search, ICU names included.
TEST(BuscaIcu, BareIcuNamesResolveInTheLoadedIcusFolderAndOthersAreUntouched) {
    // Called first, so every dlopen below goes through the narrowed search.
    platform::encurtaBuscaIcu();
    const std::string carregada = icuCarregada();
    ASSERT_FALSE(carregada.empty()) << "Qt should have loaded ICU";
    // Keeps the trailing '/': "/lib/libicuuc.so.A.B" gives "/lib/".
    const std::string pasta = carregada.substr(0, carregada.rfind('/') + 1);
    // The name the engine's search ends on: libicuuc.so.<major>.
    std::string versao = carregada.substr(carregada.find("libicuuc.so."));
    // Cuts at the first '.' after the "libicuuc.so." prefix, so the example above leaves
    // "libicuuc.so.A".
    versao = versao.substr(0, versao.find('.', std::string("libicuuc.so.").size()));

    using Abre = void* (*)(const char*);
    // Opens a helper library and returns its pedebusca_abre, so the case's name can be opened from
    // inside a library with its own RUNPATH or RPATH. Gives null if either step fails.
    const auto chamadaPor = [](const char* biblioteca) -> Abre {
        void* h = dlopen(biblioteca, RTLD_NOW);
        return h ? reinterpret_cast<Abre>(dlsym(h, "pedebusca_abre")) : nullptr;
    };
    const Abre comRunpath = chamadaPor(PEDEBUSCA_RUNPATH);
    const Abre comRpath = chamadaPor(PEDEBUSCA_RPATH);
    ASSERT_TRUE(comRunpath && comRpath) << dlerror();

    struct Caso {
        const char* nome;
        std::string arquivo;
        bool abre;
        Abre quemPede = nullptr; ///< the program itself when null
    } casos[] = {
        {"o programa", "", true},
        {"uma biblioteca do sistema", "libm.so.6", true},
        {"a ICU carregada, pelo nome", versao, true},
        {"uma versão que não existe", "libicuuc.so.4_19", false},
        {"a parte i18n de uma versão que não existe", "libicui18n.so.419", false},
        {"uma ICU só da pasta de outra biblioteca, pedida pelo programa", "libicuuc.so.9999",
         false},
        {"uma biblioteca da pasta do RUNPATH de quem pede", "libalvo.so", true, comRunpath},
        {"uma ICU da pasta do RUNPATH de quem pede", "libicuuc.so.9999", true, comRunpath},
        {"uma biblioteca da pasta do RPATH de quem pede", "libalvo.so", true, comRpath},
        {"uma ICU da pasta do RPATH de quem pede", "libicuuc.so.9999", true, comRpath},
    };
    for (const Caso& c : casos) {
#ifdef __SANITIZE_ADDRESS__
        // The address sanitizer's own dlopen wrapper makes every call come
        // from its library, so no caller's RUNPATH is searched there at all.
        if (c.quemPede != nullptr)
            continue;
#endif
        // Clears any earlier message, so erro belongs to this call alone.
        dlerror();
        const char* arquivo = c.arquivo.empty() ? nullptr : c.arquivo.c_str();
        void* h = c.quemPede ? c.quemPede(arquivo) : dlopen(arquivo, RTLD_NOW);
        const char* erro = dlerror();
        EXPECT_EQ(h != nullptr, c.abre) << c.nome << ": " << (erro ? erro : "");
        // A refused ICU name must show in the loader's message as pasta plus the file name,
        // proving it was looked for in the loaded ICU's folder.
        if (!c.abre && erro != nullptr) {
            EXPECT_NE(std::string(erro).find(pasta + c.arquivo), std::string::npos)
                << c.nome << ": looked for outside " << pasta << ": " << erro;
        }
        if (h != nullptr)
            dlclose(h);
    }
    dlerror(); // frees the last message, which the loader keeps until asked again
}
