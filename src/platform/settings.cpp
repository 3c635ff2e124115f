/*
 * Reads the program's settings from a UTF-8 INI-style file, then from the environment, so a
 * variable overrides the file. readFile turns the file into a table keyed "section/key", refusing
 * unknown keys and malformed lines, with parseValue reading each value. load copies the keys it
 * finds over the defaults, applies the environment, then settles the database mode and checks the
 * encoding table. Every problem surfaces as a SettingsError before the settings are used.
 */
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringDecoder>

namespace platform {

namespace {

[[noreturn]] void fail(const QString& text) {
    throw SettingsError(text.toStdString());
}

// Trims blanks, then accepts only a non-negative whole number: " 30 " gives 30, while "-1", "" or
// "3.5" throw, with `where` naming the key.
int parseInt(const QString& text, const QString& where) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0)
        fail(QStringLiteral("Valor inválido em %1: deve ser um número inteiro").arg(where));
    return value;
}

// Counts distinct letters A to Z up to the first other character; both the length and that count
// must be 16, so 16 capitals with one repeated (15 distinct) fail, as does a table holding a
// lowercase letter.
void validateTable(const QString& table) {
    QSet<QChar> seen;
    for (const QChar c : table) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        seen.insert(c);
    }
    if (table.size() != 16 || seen.size() != 16)
        fail(QStringLiteral("Tabela de codificação inválida: são precisas 16 letras maiúsculas "
                            "diferentes"));
}

// The only keys readFile accepts, in lowercased "section/key" form, so a misspelt key fails the
// load instead of being ignored.
const QSet<QString>& knownKeys() {
    static const QSet<QString> keys{
        QStringLiteral("database/user"),        QStringLiteral("database/password"),
        QStringLiteral("database/mode"),        QStringLiteral("database/server_root"),
        QStringLiteral("database/server_port"), QStringLiteral("database/lock_timeout"),
        QStringLiteral("login/encoding_table"), QStringLiteral("login/access_offset"),
        QStringLiteral("login/administrator")};
    return keys;
}

// A value as written after '='. A ';' or '#' starts a comment only after a
// blank, so a password such as Olma;26#x is read whole; a value between
// double quotes is taken as it stands (\" and \\ inside it).
QString parseValue(const QString& raw, const QString& where) {
    const QString text = raw.trimmed();
    if (!text.startsWith(u'"')) {
        // Unquoted, the value ends at the first ';' or '#' preceded by a blank, so "abc ;note"
        // gives "abc"; the scan starts at 1 because index 0 has no character before it.
        qsizetype end = text.size();
        for (qsizetype i = 1; i < text.size(); ++i) {
            if ((text[i] == u';' || text[i] == u'#') && text[i - 1].isSpace()) {
                end = i;
                break;
            }
        }
        if (!text.isEmpty() && (text[0] == u';' || text[0] == u'#'))
            end = 0;
        return text.left(end).trimmed();
    }
    QString value;
    qsizetype i = 1;
    // A backslash escapes only a quote or another backslash: a\"b yields a"b, while a\x keeps its
    // backslash.
    for (; i < text.size() && text[i] != u'"'; ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() &&
            (text[i + 1] == u'"' || text[i + 1] == u'\\'))
            ++i;
        value.append(text[i]);
    }
    if (i >= text.size())
        fail(QStringLiteral("%1: falta fechar as aspas").arg(where));
    const QString rest = text.mid(i + 1).trimmed();
    // After the closing quote only blanks or a comment may follow.
    if (!rest.isEmpty() && rest[0] != u';' && rest[0] != u'#')
        fail(QStringLiteral("%1: texto depois das aspas").arg(where));
    return value;
}

// key ("section/key") -> value. Throws on anything it cannot read.
QHash<QString, QString> readFile(const QString& path) {
    const QString cannot = QStringLiteral("Não foi possível ler %1: ").arg(path);
    if (QFileInfo(path).isDir())
        fail(cannot + QStringLiteral("é uma pasta, não um arquivo"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(cannot +
             (QFileInfo(path).isReadable() ? f.errorString() : QStringLiteral("permissão negada")));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        fail(cannot + f.errorString());
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        fail(cannot + QStringLiteral("o arquivo não está em UTF-8"));

    QHash<QString, QString> values;
    QString section;
    // Splitting on '\n' alone also handles CRLF files, since trimmed() drops the '\r'.
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        const QString where = cannot + QStringLiteral("linha %1").arg(n + 1);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0)
                fail(where + QStringLiteral(": falta o ] da seção"));
            // The section is lowercased and text after ']' is ignored; keys before any section get
            // "/key", which knownKeys never contains.
            section = line.mid(1, close - 1).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Refuses a line without '=' and one starting with '=' (an empty key).
        if (eq <= 0)
            fail(where + QStringLiteral(": esperava chave=valor"));
        const QString key = section + u'/' + line.left(eq).trimmed().toLower();
        if (!knownKeys().contains(key))
            fail(where + QStringLiteral(": chave desconhecida %1").arg(key));
        // A key given twice keeps its later value, since insert replaces.
        values.insert(key, parseValue(line.mid(eq + 1), where));
    }
    return values;
}

} // namespace

// Starts from the struct's defaults and overwrites only what the file or the environment names.
ProgramSettings ProgramSettings::load(const QString& folder) {
    ProgramSettings s;
    const QString path = QDir(folder).filePath(fileName());
    QString mode;
    // A link that leads nowhere is a file the administrator meant to be read.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        // A link that leads nowhere reaches readFile and fails there when the file cannot be
        // opened, instead of counting as no file.
        const QHash<QString, QString> ini = readFile(path);
        const QString in = QStringLiteral(" (%1)").arg(path);
        auto text = [&ini](const char* key, QString& target) {
            const auto it = ini.find(QString::fromLatin1(key));
            if (it != ini.end())
                target = *it;
        };
        auto number = [&ini, &in](const char* key, int& target) {
            const auto it = ini.find(QString::fromLatin1(key));
            if (it != ini.end())
                target = parseInt(*it, QString::fromLatin1(key) + in);
        };
        text("database/user", s.databaseUser);
        text("database/password", s.databasePassword);
        text("database/mode", mode);
        text("database/server_root", s.serverRoot);
        number("database/server_port", s.serverPort);
        number("database/lock_timeout", s.lockTimeoutSeconds);
        text("login/encoding_table", s.encodingTable);
        text("login/administrator", s.administratorAccount);
        number("login/access_offset", s.accessOffset);
    }

    // A variable that is set but empty still counts: it blanks a text setting and makes parseInt
    // fail for a number.
    const auto env = QProcessEnvironment::systemEnvironment();
    auto take = [&env](const char* name, QString& target) {
        const QString key = QString::fromLatin1(name);
        if (env.contains(key))
            target = env.value(key);
    };
    auto takeInt = [&env](const char* name, int& target) {
        const QString key = QString::fromLatin1(name);
        if (env.contains(key))
            target = parseInt(env.value(key), key);
    };
    take("TORVENIX_DB_USER", s.databaseUser);
    take("TORVENIX_DB_PASSWORD", s.databasePassword);
    take("TORVENIX_DB_MODE", mode);
    take("TORVENIX_SERVER_ROOT", s.serverRoot);
    take("TORVENIX_ENCODING_TABLE", s.encodingTable);
    take("TORVENIX_ADMINISTRATOR", s.administratorAccount);
    takeInt("TORVENIX_ACCESS_OFFSET", s.accessOffset);
    takeInt("TORVENIX_SERVER_PORT", s.serverPort);
    takeInt("TORVENIX_LOCK_TIMEOUT", s.lockTimeoutSeconds);

    // Compared case-insensitively; an empty mode, from neither source or from an empty variable,
    // means embedded.
    if (mode.isEmpty() || mode.compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0)
        s.databaseMode = DatabaseMode::Embedded;
    else if (mode.compare(QLatin1String("server"), Qt::CaseInsensitive) == 0)
        s.databaseMode = DatabaseMode::Server;
    else
        fail(QStringLiteral("Modo de banco de dados inválido: use embedded ou server"));
    // Checked after the environment is applied, so a bad table from either source fails here.
    validateTable(s.encodingTable);
    return s;
}

} // namespace platform
