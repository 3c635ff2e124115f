/*
 * Runs the pharmacy data generator as a child process against fresh test folders and checks what
 * it stores and prints. runProcess starts a program and collects its merged output. generate adds
 * the folder root, 200 orders and an end day, and program runs the main command line with an
 * environment pointing at the folder. tableDigests hashes every table in kTables read in key
 * order, so runs can be compared row by row, and login repeats the lookups the login makes.
 * GeneratedPharmacy generates one pharmacy with seed 3 per suite; its tests read that database and
 * feed the lots the generator printed back into the program.
 */
#include "data/decimal.h"
#include "data/firebird.h"
#include "fixtures/torvenixfolder.h"
#include "platform/cp1252.h"
#include "platform/settings.h"
#include "session/codificasenha.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace data;
using fixtures::TorvenixFolder;

namespace {

// Fixed, so two runs on either side of midnight still agree.
const QString kLastDay = QStringLiteral("2024-06-30");
// Both workstation codes each TorvenixFolder is built with; the tests expect users at "01" and
// "02".
const QStringList kStations = {QStringLiteral("01"), QStringLiteral("02")};

// Turns UTF-8 literals, including the accented order types and specialities below, into QString;
// the table arrays hold plain char pointers.
QString qs(const char* text) {
    return QString::fromUtf8(text);
}

// exitCode stays -1 when the process failed to start, timed out or crashed, so a test expecting 0,
// 1 or 2 fails in each of those cases.
struct Outcome {
    int exitCode = -1;
    QString output;
};

Outcome
runProcess(const QString& program, const QStringList& args,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    // Merging stderr into stdout puts everything the process printed into output, which the
    // assertions print and the regular expressions search.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // Each wait is bounded, the finish at 120 seconds; on failure the error text takes the place
    // of the process output.
    if (!process.waitForStarted() || !process.waitForFinished(120'000))
        return {-1, process.errorString()};
    Outcome run;
    // After a crash exitCode() carries no meaning, so a crash is reported as -1 like a failed
    // start.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// The extra arguments follow the fixed ones, so generate(folder, {"--seed", "3"}) runs the
// generator with the root, --orders 200, --end kLastDay, then --seed 3.
Outcome generate(const TorvenixFolder& folder, const QStringList& extra,
                 const QString& lastDay = kLastDay) {
    return runProcess(QString::fromUtf8(TORVENIX_GERADOR),
                      QStringList{folder.root(), QStringLiteral("--orders"), QStringLiteral("200"),
                                  QStringLiteral("--end"), lastDay} +
                          extra);
}

/// The program's command line, logged in as the demo user.
Outcome program(const TorvenixFolder& folder, const QStringList& args) {
    // Root and program directory both point at the test folder, so the program finds its database
    // and settings there; the password comes from the environment while the user is appended as
    // --user.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TORVENIX_ROOT"), folder.root());
    env.insert(QStringLiteral("TORVENIX_PROGRAM_DIR"), folder.root());
    env.insert(QStringLiteral("TORVENIX_PASSWORD"), QStringLiteral("olma12"));
    return runProcess(QString::fromUtf8(TORVENIX_PROGRAM),
                      args + QStringList{QStringLiteral("--user"), QStringLiteral("OLMA")}, env);
}

// Attaches to the folder's shared database as SYSDBA.
fb::AttachParams paramsFor(const TorvenixFolder& folder) {
    return {folder.sharedDatabase(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}, 3};
}

// Nulls get a marker of their own, so a null and an empty string hash differently; Decimal is a
// custom metatype, so it goes to text through its own toString.
QString cellText(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.metaType().id() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// Every generated table, read in key order.
const char* const kTables[][2] = {
    {"DADOSGER", "CGC"},
    {"USUARIOS", "USUARIO"},
    {"ESTACOES", "ESTACAO"},
    {"CLIENTES", "ESTACAO, CODIGO"},
    {"MEDICOS", "CODIGO"},
    {"COMPONEN", "CODIGO"},
    {"COMPRAS", "CODCOMPRA"},
    {"HCH", "CODIGO, DINAMIZACAO"},
    {"HFC", "CODIGO, DINAMIZACAO"},
    {"PEDIDOS", "ESTACAO, NPEDIDO"},
    {"ITENS", "ESTACAO, NPEDIDO, CODPROD"},
    {"PEDIFORM", "ESTACAO, NPEDIDO, NFORMULA"},
    {"COMPEDID", "ESTACAO, NPEDIDO, NFORMULA, COMPONENTE"},
};

/// SHA-256 of each table's rows, by table name.
QHash<QString, QByteArray> tableDigests(const TorvenixFolder& folder) {
    // One attachment and transaction serve every table, so all digests come from the same view of
    // the database.
    fb::Attachment att(paramsFor(folder));
    fb::Transaction tra(att, {true, {}, 0});
    QHash<QString, QByteArray> digests;
    // Each table is read ordered by its key columns, so the digest depends on the rows and not on
    // the order the server returns them in.
    for (const auto& [table, key] : kTables) {
        fb::Statement stmt(tra,
                           QStringLiteral("select * from %1 order by %2").arg(qs(table), qs(key)));
        auto cursor = stmt.open();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        while (cursor->next()) {
            for (int c = 0; c < cursor->columnCount(); ++c)
                hash.addData((cellText(cursor->value(c)) + u'\x1f').toUtf8());
            hash.addData("\n");
        }
        // The raw 32-byte result is stored; an empty table gets the SHA-256 of no input.
        digests.insert(qs(table), hash.result());
    }
    return digests;
}

// Concatenates the per-table digests in kTables order into one 416-byte value (13 tables of 32
// bytes), USUARIOS included, so any table that changes changes the whole.
QByteArray digest(const TorvenixFolder& folder) {
    const QHash<QString, QByteArray> digests = tableDigests(folder);
    QByteArray all;
    for (const auto& [table, key] : kTables)
        all += digests.value(qs(table));
    return all;
}

// Returns the first column of the first row as a 64-bit number, or -1 when the query yields no
// row; a count(*) always yields one, so the tests see -1 only if the query shape changes.
qint64 count(fb::Transaction& tra, const QString& sql, const QVariantList& params = {}) {
    fb::Statement stmt(tra, sql);
    auto cursor = stmt.open(params);
    return cursor->next() ? cursor->value(0).toLongLong() : -1;
}

// Only a to z move down by 32 ('a', 97, becomes 'A', 65); accented letters stay as they are,
// unlike QString::toUpper, so "joão" becomes "JOãO".
QString upperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return out;
}

// The checks the login makes, on what the generator stored.
struct Login {
    // A USUARIOS row exists for the encoded name; the other fields keep their defaults when it
    // does not.
    bool found = false;
    bool passwordOk = false;
    // The access code names this user: see the check in login.
    bool admitted = false;
    // Station, database and cnpj stay empty when ESTACOES has no row for the user.
    QString station;
    QString database;
    QString cnpj;
    // Set only when a station row was found.
    bool companyFound = false;
};

// Looks up the user, compares passwords, checks the access code, then reads the user's station and
// checks its company; returns early with found false when no user row matches.
Login login(fb::Transaction& tra, const QString& name, const QString& password) {
    // The generator reads the same settings file as the program, next to it.
    const platform::ProgramSettings settings =
        platform::ProgramSettings::load(QFileInfo(QString::fromUtf8(TORVENIX_GERADOR)).path());
    const QString upper = upperAscii(name);
    Login result;
    fb::Statement users(tra,
                        QStringLiteral("select SENHA, ACESSO from USUARIOS where USUARIO = ?"));
    // USUARIO holds the name encoded, so the upper-cased name is encoded with the same table
    // before the lookup.
    auto user = users.open({session::Codifica_Senha(upper, settings.encodingTable)});
    if (!user->next())
        return result;
    result.found = true;
    // Both sides are upper-cased before encoding, so the password's letter case never matters
    // here.
    result.passwordOk = user->value(0).toString() ==
                        session::Codifica_Senha(upperAscii(password), settings.encodingTable);
    // Only the first 20 characters count, and a code shorter than six characters leaves admitted
    // false.
    const QString access = user->value(1).toString().left(20);
    if (access.size() >= 6) {
        // Both characters are taken as CP1252 bytes, so the comparison is byte against byte.
        const auto sixth = static_cast<unsigned char>(platform::toCp1252(access.mid(5, 1)).at(0));
        const auto first = static_cast<unsigned char>(platform::toCp1252(upper.left(1)).at(0));
        // The sixth byte less the offset, wrapped to a byte, must equal the name's first byte:
        // with an offset of 3, a name starting with A (65) needs a sixth character of code 68, D.
        result.admitted = static_cast<unsigned char>(sixth - settings.accessOffset) == first;
    }
    fb::Statement stations(
        tra,
        QStringLiteral("select ESTACAO, DATBASNAM, CNPJ from ESTACOES where upper(USUARIO) = ?"));
    auto station = stations.open({upper});
    if (station->next()) {
        result.station = station->value(0).toString();
        result.database = station->value(1).toString();
        result.cnpj = station->value(2).toString();
        // The company must be exactly one DADOSGER row with the station's CNPJ, non-empty FIRMA,
        // FARMACIA and CODIGOLIVRO, and a positive NUMEROINICIAL.
        result.companyFound =
            count(tra,
                  QStringLiteral("select count(*) from DADOSGER where CGC = ? and FIRMA > '' "
                                 "and FARMACIA > '' and CODIGOLIVRO > '' and NUMEROINICIAL > 0"),
                  {result.cnpj}) == 1;
    }
    return result;
}

// One generated pharmacy per test process, shared by the read-only tests.
class GeneratedPharmacy : public ::testing::Test {
protected:
    // Runs once before the suite's first test; the generator's printed output is kept because the
    // lot tests parse it.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TorvenixFolder>(kStations);
        const Outcome run = generate(*folder_, {QStringLiteral("--seed"), QStringLiteral("3")});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        output_ = run.output;
    }
    // Releases the shared folder after the suite's last test.
    static void TearDownTestSuite() { folder_.reset(); }

    static std::unique_ptr<TorvenixFolder> folder_;
    static QString output_; ///< what the generator printed
};

// Definitions of the suite's static members.
std::unique_ptr<TorvenixFolder> GeneratedPharmacy::folder_;
QString GeneratedPharmacy::output_;

} // namespace

// Same seed twice gives equal digests; a second run without --replace is refused and leaves data
// alone; a different seed with its own user gives other rows and a login for that user.
TEST(Gerador, SameSeedSameRowsAndExistingDataIsKept) {
    TorvenixFolder first(kStations);
    const QStringList seven = {QStringLiteral("--seed"), QStringLiteral("7")};
    Outcome run = generate(first, seven);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QByteArray original = digest(first);

    run = generate(first, seven);
    // Exit code 1 marks a refusal over existing data, distinct from the 2 RefusesBadOptions
    // expects for bad arguments.
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("--replace"))) << run.output.toStdString();
    EXPECT_EQ(digest(first), original);

    // Replacing with the same seed must rebuild the very same rows.
    run = generate(first, seven + QStringList{QStringLiteral("--replace")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(digest(first), original);

    TorvenixFolder second(kStations);
    run = generate(second,
                   {QStringLiteral("--seed"), QStringLiteral("8"), QStringLiteral("--user"),
                    QStringLiteral("ana"), QStringLiteral("--password"), QStringLiteral("s3nha")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_NE(digest(second), original);

    fb::Attachment att(paramsFor(second));
    fb::Transaction tra(att, {true, {}, 0});
    // Passwords are upper-cased inside login, so the upper-case form stands for the one given to
    // the generator.
    const Login ana = login(tra, QStringLiteral("ANA"), QStringLiteral("S3NHA"));
    EXPECT_TRUE(ana.passwordOk && ana.admitted);
    EXPECT_EQ(ana.station, QStringLiteral("01"));
    // With --user given, the demo user is not created.
    EXPECT_FALSE(login(tra, QStringLiteral("OLMA"), QStringLiteral("olma12")).found);
}

// The lots a supplier delivered keep their numbers whatever the day the pharmacy
// is generated, so the lots the README traces are in a demo made months later.
TEST(Gerador, LotsKeepTheirNumbersFromOneDayToTheNext) {
    // Reads the deliveries of a folder as "date|component|supplier|lot" strings, ordered so two
    // folders can be compared line by line.
    const auto lots = [](const TorvenixFolder& folder) {
        fb::Attachment att(paramsFor(folder));
        fb::Transaction tra(att, {true, {}, 0});
        // The deliveries both hold: from the later one's first year (2021) to the
        // earlier one's last day.
        fb::Statement stmt(tra, QStringLiteral("select DATA, COMPONENTE, FORNECEDOR, LOTE from "
                                               "COMPRAS where DATA between '2021-01-01' and ? "
                                               "order by DATA, COMPONENTE, LOTE"));
        QStringList rows;
        // Both folders are cut at kLastDay, so deliveries the later folder adds after it are not
        // compared.
        for (auto c = stmt.open({QDate::fromString(kLastDay, Qt::ISODate)}); c->next();) {
            rows << c->value(0).toDate().toString(Qt::ISODate) + u'|' + c->value(1).toString() +
                        u'|' + c->value(2).toString() + u'|' + c->value(3).toString();
        }
        return rows;
    };
    const QStringList seed = {QStringLiteral("--seed"), QStringLiteral("4")};
    TorvenixFolder earlier(kStations);
    ASSERT_EQ(generate(earlier, seed).exitCode, 0);
    TorvenixFolder later(kStations);
    // The same seed with a later end day, so only the generation day differs between the folders.
    ASSERT_EQ(generate(later, seed, QStringLiteral("2025-03-20")).exitCode, 0);
    const QStringList held = lots(earlier);
    const QStringList again = lots(later);
    // More than 1000 rows makes sure the comparison is not passing on a near-empty table.
    EXPECT_GT(held.size(), 1000);
    EXPECT_EQ(again.size(), held.size());
    // mismatch stops at the shorter list's end; a difference in length alone is left to the size
    // check above.
    const auto differ = std::mismatch(held.begin(), held.end(), again.begin(), again.end());
    if (differ.first != held.end() && differ.second != again.end())
        ADD_FAILURE() << "first delivery that changed: " << differ.first->toStdString()
                      << " became " << differ.second->toStdString();
}

TEST(Gerador, RefusesBadOptions) {
    TorvenixFolder folder(kStations);
    // A 16-character name, a 7-character password, a single-digit station count and a non-numeric
    // order count, each expected to be refused as a bad option.
    const QStringList cases[] = {
        {QStringLiteral("--user"), QStringLiteral("NOMEDEDEZESSEISX")},
        {QStringLiteral("--password"), QStringLiteral("senha77")},
        {QStringLiteral("--stations"), QStringLiteral("1")},
        {QStringLiteral("--orders"), QStringLiteral("muitos")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        // All cases share one folder, so each run must refuse before writing anything.
        EXPECT_EQ(generate(folder, args).exitCode, 2);
    }
    fb::Attachment att(paramsFor(folder));
    fb::Transaction tra(att, {true, {}, 0});
    // No user rows after all the refusals shows none of them stored data.
    EXPECT_EQ(count(tra, QStringLiteral("select count(*) from USUARIOS")), 0);
}

// Benchmarks compare versions on the rows of one seed, so those rows stay put:
// a change in the order of the draws shows here, table by table. A deliberate
// change to the generated pharmacy updates this list.
TEST_F(GeneratedPharmacy, ASeedGivesTheSameRowsFromOneVersionToTheNext) {
    // USUARIOS is left out: its codes follow the local settings.
    const struct {
        // Table name as in kTables.
        const char* table;
        // First 16 hex digits of the table's SHA-256.
        const char* sha256;
    } pinned[] = {
        {"DADOSGER", "8958156f483f0c76"}, {"ESTACOES", "6a15674f2884c9ca"},
        {"CLIENTES", "2630fd792e17361d"}, {"MEDICOS", "564e30f7bad2b120"},
        {"COMPONEN", "e8a9e15ecf4556b8"}, {"COMPRAS", "bcf2c6c4a9841ec9"},
        {"HCH", "42b6b3768c4f862d"},      {"HFC", "eb5e0cbd7d2dc476"},
        {"PEDIDOS", "d75d54ad17c6bf0a"},  {"ITENS", "89691147923c9052"},
        {"PEDIFORM", "183c8beb0670af86"}, {"COMPEDID", "f4c28ca2e6c724a7"},
    };
    // Reads the suite's shared pharmacy, generated with seed 3.
    const QHash<QString, QByteArray> digests = tableDigests(*folder_);
    for (const auto& p : pinned) {
        SCOPED_TRACE(p.table);
        // A missing table stops the test, since its comparison would mean nothing.
        ASSERT_TRUE(digests.contains(qs(p.table)));
        // Only the first 8 bytes of each digest are compared, as 16 lowercase hex digits.
        EXPECT_EQ(digests.value(qs(p.table)).toHex().left(16).toStdString(), p.sha256);
    }
}

// The demo user must pass every check and have a complete station; the cases then cover each way a
// check can fail.
TEST_F(GeneratedPharmacy, LoginFollowsTheRules) {
    fb::Attachment att(paramsFor(*folder_));
    fb::Transaction tra(att, {true, {}, 0});

    const Login demo = login(tra, QStringLiteral("olma"), QStringLiteral("olma12"));
    EXPECT_TRUE(demo.found && demo.passwordOk && demo.admitted);
    EXPECT_EQ(demo.station, QStringLiteral("01"));
    EXPECT_FALSE(demo.database.isEmpty());
    // The stored CNPJ must have 14 characters.
    EXPECT_EQ(demo.cnpj.size(), 14);
    EXPECT_TRUE(demo.companyFound);

    const struct {
        const char* name;
        const char* password;
        bool passwordOk;
        bool admitted;
        const char* station;
    } cases[] = {
        {"OLMA", "errada", false, true, "01"},
        {"Maria", "maria1", true, true, "02"}, // ESTACOES holds the name in mixed case
        {"CARLOS", "carl99", true, true, ""},  // admitted, but no workstation
        {"JOAO", "joao22", true, false, ""},   // no access to this program
        {"ESTAGIO", "est1", true, false, ""},  // access code shorter than six
    };
    // Every case user must exist, so a missing user cannot pass as a failed check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Login l = login(tra, qs(c.name), qs(c.password));
        EXPECT_TRUE(l.found);
        EXPECT_EQ(l.passwordOk, c.passwordOk);
        EXPECT_EQ(l.admitted, c.admitted);
        EXPECT_EQ(l.station, qs(c.station));
        // Whenever a station was found, its company must be found too.
        EXPECT_TRUE(l.station.isEmpty() || l.companyFound);
    }
}

// Each case must match at least one row, so the generated pharmacy holds every kind of data the
// reports branch on; totals and date span are checked afterwards.
TEST_F(GeneratedPharmacy, CoversWhatTheReportsRead) {
    fb::Attachment att(paramsFor(*folder_));
    fb::Transaction tra(att, {true, {}, 0});

    // The query ends in "and ", so each case appends one condition on the formula f or its
    // component c.
    const QString homFormulas = QStringLiteral(
        "select count(*) from PEDIFORM f join COMPEDID c on c.ESTACAO = f.ESTACAO and "
        "c.NPEDIDO = f.NPEDIDO and c.NFORMULA = f.NFORMULA where f.TAMROTULO = 'HOM' and ");
    struct Case {
        const char* what;
        QString sql;
        // Defaults to no parameters for cases whose SQL has no placeholder.
        QVariantList params = {};
    };
    const Case cases[] = {
        {"prescription orders",
         QStringLiteral("select count(*) from PEDIDOS where TIPOPEDIDO = ?"),
         {QStringLiteral("Pedido")}},
        {"own production",
         QStringLiteral("select count(*) from PEDIDOS where TIPOPEDIDO = ?"),
         {qs("Próprio")}},
        {"cancelled",
         QStringLiteral("select count(*) from PEDIDOS where TIPOPEDIDO = ?"),
         {QStringLiteral("Cancel")}},
        {"quotations",
         QStringLiteral("select count(*) from PEDIDOS where TIPOPEDIDO = ?"),
         {qs("Orçam")}},
        {"delivered at the units",
         QStringLiteral("select count(*) from PEDIDOS where TIPOPEDIDO = 'Pedido' and "
                        "CODENTREGA = 'US' and MEDICO > ''")},
        {"handed out at the pharmacy",
         QStringLiteral("select count(*) from PEDIDOS where TIPOPEDIDO = 'Pedido' and "
                        "CODENTREGA = 'FA' and MEDICO > ''")},
        {"prescribed by a homeopath",
         QStringLiteral("select count(*) from PEDIDOS p join MEDICOS m on m.NOME = p.MEDICO and "
                        "m.CRM = p.CRM where m.ESPECIALIDADE = ?"),
         {qs("Médico homeopata")}},
        {"prescribed by a dentist",
         QStringLiteral("select count(*) from PEDIDOS where CONSELHOPROFISSIONAL = ?"),
         {QStringLiteral("CRO")}},
        {"prescribed by a nutritionist",
         QStringLiteral("select count(*) from PEDIDOS where CONSELHOPROFISSIONAL = ?"),
         {QStringLiteral("CRN")}},
        {"council in small letters",
         QStringLiteral("select count(*) from PEDIDOS where CONSELHOPROFISSIONAL = 'crm'")},
        {"prescriber without council",
         QStringLiteral("select count(*) from PEDIDOS where MEDICO > '' and "
                        "CONSELHOPROFISSIONAL = ''")},
        {"prescriber without state",
         QStringLiteral("select count(*) from PEDIDOS where MEDICO > '' and UFCONSELHO = ''")},
        {"phytotherapy order without prescriber",
         QStringLiteral("select count(*) from PEDIDOS p where TIPOPEDIDO = 'Pedido' and "
                        "(MEDICO is null or MEDICO = '') and exists (select 1 from ITENS i "
                        "where i.ESTACAO = p.ESTACAO and i.NPEDIDO = p.NPEDIDO)")},
        {"prescription the order-type correction rewrites",
         QStringLiteral("select count(*) from PEDIDOS A, PEDIFORM B where A.ESTACAO = B.ESTACAO "
                        "and A.NPEDIDO = B.NPEDIDO and B.TAMROTULO = 'HOM' and A.TIPOPEDIDO = "
                        "'Pedido' and (B.FORMAFARMA = 'Sol Alc 80%' or B.FORMAFARMA = "
                        "'Gotas 80%') and (A.MEDICO is null or A.MEDICO = '')")},
        {"own homeopathic stock without prescriber",
         QStringLiteral("select count(*) from PEDIDOS A, PEDIFORM B where A.ESTACAO = B.ESTACAO "
                        "and A.NPEDIDO = B.NPEDIDO and B.TAMROTULO = 'HOM' and A.TIPOPEDIDO = ? "
                        "and (A.MEDICO is null or A.MEDICO = '')"),
         {qs("Próprio")}},
        {"homeopathic vehicle QSP", homFormulas + QStringLiteral("c.UNIDDIG = 'QSP'")},
        {"homeopathic matrix", homFormulas + QStringLiteral("c.GRUPO = 'HOM' and c.QDEDIG > 0")},
        {"mother tincture",
         homFormulas + QStringLiteral("upper(c.UNIDDIG) starting with 'C' and c.QDEDIG = 0")},
        {"floral", homFormulas + QStringLiteral("c.GRUPO = 'FLO'")},
        {"excipient", homFormulas + QStringLiteral("c.GRUPO = 'EXC'")},
        {"raw material", homFormulas + QStringLiteral("c.GRUPO = 'MP'")},
        {"plant extract", homFormulas + QStringLiteral("c.GRUPO = 'FIT'")},
        {"component the description leaves out",
         homFormulas + QStringLiteral("c.GRUPO not in ('MP', 'FLO', 'EXC', 'VEI', 'HOM', 'FIT')")},
        {"predefined formula",
         homFormulas + QStringLiteral("f.NOMEFORMULA > '' and c.FORMULAPREDEFINIDA > ''")},
        {"order whose formulas are not homeopathic",
         QStringLiteral("select count(*) from PEDIDOS p where TIPOPEDIDO = 'Pedido' and exists "
                        "(select 1 from PEDIFORM f where f.ESTACAO = p.ESTACAO and f.NPEDIDO = "
                        "p.NPEDIDO and f.TAMROTULO = 'ALO')")},
        {"medication lot that is a formula code",
         QStringLiteral("select count(*) from ITENS i join PEDIFORM f on i.NUMLOTEMEDICAM = "
                        "f.ESTACAO || '.' || f.NPEDIDO || '.' || f.NFORMULA")},
        {"raw-material lot from several suppliers",
         QStringLiteral("select count(*) from (select LOTE from COMPEDID group by LOTE having "
                        "count(distinct FORNECEDOR) > 1)")},
        {"item left out by the homeopathic prefixes",
         QStringLiteral("select count(*) from ITENS where DESCRICAO starting with ?"),
         {QStringLiteral("Sulph ")}},
        {"item the prefixes keep",
         QStringLiteral("select count(*) from ITENS where DESCRICAO starting with ?"),
         {QStringLiteral("Sulphur")}},
        {"quantity 2.5", QStringLiteral("select count(*) from ITENS where QDE = 2.5")},
        {"quantity 3.5", QStringLiteral("select count(*) from ITENS where QDE = 3.5")},
        {"one-letter patient",
         QStringLiteral("select count(*) from PEDIDOS where char_length(PACIENTE) = 1")},
        {"incomplete address",
         QStringLiteral("select count(*) from PEDIDOS where char_length(ENDER2) = 1")},
        {"health unit with an apostrophe",
         QStringLiteral("select count(*) from PEDIDOS p join CLIENTES c on c.NOME = p.NOME "
                        "where c.TIPO = 5 and c.NOME containing ?"),
         {QStringLiteral("'")}},
        {"customers that are not health units",
         QStringLiteral("select count(*) from CLIENTES where TIPO <> 5")},
        {"matrix without CH potencies",
         QStringLiteral("select count(*) from COMPONEN c where GRUPO = 'HOM' and not exists "
                        "(select 1 from HCH h where h.CODIGO = c.CODIGO)")},
        {"potency 10000 CH", QStringLiteral("select count(*) from HCH where DINAMIZACAO = 10000")},
        {"matrix abbreviation and box",
         QStringLiteral("select count(*) from COMPONEN where GRUPO = 'HOM' and EXCIPIENTE4 > '' "
                        "and CLASSE > ''")},
    };
    // The trace names the failing case, so one missing kind does not hide the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(count(tra, c.sql, c.params), 0);
    }

    // What the lot traces lean on: every formula carries the name on its label,
    // and only what left the pharmacy names a lot.
    EXPECT_EQ(count(tra, QStringLiteral("select count(*) from PEDIFORM where "
                                        "coalesce(NOMEFORMULA, '') = ''")),
              0);
    // An item carries a medication lot only when its order was delivered.
    EXPECT_EQ(count(tra, QStringLiteral("select count(*) from ITENS i join PEDIDOS p on "
                                        "p.ESTACAO = i.ESTACAO and p.NPEDIDO = i.NPEDIDO where "
                                        "p.ENTREGUE <> 'S' and i.NUMLOTEMEDICAM is not null")),
              0);

    // The matrices listing puts COMPONEN codes into its statements unquoted.
    EXPECT_EQ(count(tra, QStringLiteral("select count(*) from COMPONEN where CODIGO not similar "
                                        "to '[0-9]+'")),
              0);
    // Health units are customers of TIPO 5; between 20 and 60 of them are expected.
    const qint64 units = count(tra, QStringLiteral("select count(*) from CLIENTES where TIPO = 5"));
    EXPECT_GE(units, 20);
    EXPECT_LE(units, 60);

    // Order dates must fall within the three years ending kLastDay, and the newest within the last
    // 14 days of that span.
    fb::Statement span(tra, QStringLiteral("select min(DATAPEDIDO), max(DATAPEDIDO) from PEDIDOS"));
    auto dates = span.open();
    ASSERT_TRUE(dates->next());
    const QDate last = QDate::fromString(kLastDay, Qt::ISODate);
    EXPECT_GE(dates->value(0).toDate(), last.addYears(-3).addDays(1));
    EXPECT_LE(dates->value(1).toDate(), last);
    EXPECT_GE(dates->value(1).toDate(), last.addDays(-14));

    const qint64 orders = count(tra, QStringLiteral("select count(*) from PEDIDOS"));
    const qint64 lines = count(tra, QStringLiteral("select count(*) from ITENS")) +
                         count(tra, QStringLiteral("select count(*) from PEDIFORM"));
    // Exactly the 200 orders generate asks for, with between one and three lines per order in
    // total.
    EXPECT_EQ(orders, 200);
    EXPECT_GE(lines, orders);
    EXPECT_LE(lines, 3 * orders);
}

// The lots the generator offers trace whole chains through the program: each
// formula that used the raw material is named and was sent to customers of
// the pharmacy, and the medication lot names its medication and who got it.
TEST_F(GeneratedPharmacy, TheLotsItOffersTraceToWhoReceivedThem) {
    // The names are read in their own block, so the attachment and transaction end before the
    // program runs against the same database.
    QSet<QString> customers;
    {
        fb::Attachment att(paramsFor(*folder_));
        fb::Transaction tra(att, {true, {}, 0});
        fb::Statement names(tra, QStringLiteral("select NOME from CLIENTES"));
        for (auto c = names.open(); c->next();)
            customers.insert(c->value(0).toString());
    }
    // MultilineOption makes ^ and $ match at each line of the generator's output.
    static const QRegularExpression rawLot(
        QStringLiteral("^raw-material lot to trace: (.+) \\(supplier (.+)\\)$"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression medicationLot(QStringLiteral("^medication lot to trace: (.+)$"),
                                                  QRegularExpression::MultilineOption);
    // "     01.14      CAPS AD Caminhar      ": order code, then the unit.
    static const QRegularExpression sentTo(QStringLiteral("^     [0-9A-Z]{2}\\.[0-9]+ +(.+?) *$"));

    auto raw = rawLot.globalMatch(output_);
    ASSERT_TRUE(raw.hasNext()) << output_.toStdString();
    while (raw.hasNext()) {
        const auto lot = raw.next();
        SCOPED_TRACE(lot.captured(0).toStdString());
        // Traces each raw-material lot with its supplier, as the generator printed them.
        const Outcome trace = program(*folder_, {QStringLiteral("trace-lot"), lot.captured(1),
                                                 QStringLiteral("--supplier"), lot.captured(2)});
        ASSERT_EQ(trace.exitCode, 0) << trace.output.toStdString();
        int formulas = 0;
        int sent = 0;
        int deliveries = 0;
        for (const QString& line : trace.output.split(u'\n')) {
            // A formula line starting with a comma has an empty name before ", lote: ".
            if (line.contains(QStringLiteral(", lote: "))) {
                ++formulas;
                EXPECT_FALSE(line.startsWith(u','))
                    << "a formula without a name: " << line.toStdString();
            } else if (line == QStringLiteral("Foi enviado para:")) {
                ++sent;
            } else if (const auto d = sentTo.match(line); d.hasMatch()) {
                ++deliveries;
                EXPECT_TRUE(customers.contains(d.captured(1))) << line.toStdString();
            }
        }
        EXPECT_GT(formulas, 0);
        // One "Foi enviado para:" header per formula, and at least one delivery line under each.
        EXPECT_EQ(sent, formulas);
        EXPECT_GE(deliveries, formulas);
    }

    auto medication = medicationLot.globalMatch(output_);
    ASSERT_TRUE(medication.hasNext()) << output_.toStdString();
    while (medication.hasNext()) {
        const QString lot = medication.next().captured(1);
        SCOPED_TRACE(lot.toStdString());
        const Outcome trace = program(*folder_, {QStringLiteral("trace-medication"), lot});
        ASSERT_EQ(trace.exitCode, 0) << trace.output.toStdString();
        const QStringList lines = trace.output.split(u'\n');
        ASSERT_GT(lines.size(), 6) << trace.output.toStdString();
        EXPECT_FALSE(lines.at(1).endsWith(QStringLiteral("\"\""))) << lines.at(1).toStdString();
        int items = 0;
        // An item line opens with the unit, cut to 30 and filled with full stops.
        for (const QString& line : lines.mid(5)) {
            if (line.trimmed().isEmpty())
                continue;
            ++items;
            // Takes the 30 unit characters after the first; a 12-character name is followed by 18
            // full stops, which the loop strips.
            QString unit = line.mid(1, 30);
            while (unit.endsWith(u'.'))
                unit.chop(1);
            // The unit may be cut at 30 characters, so it need only begin some customer's name.
            EXPECT_TRUE(std::any_of(customers.begin(), customers.end(), [&](const QString& c) {
                return c.startsWith(unit);
            })) << line.toStdString();
        }
        EXPECT_GT(items, 0);
    }
}

// The lots offered for a recall give kits that reach patients at health units.
TEST_F(GeneratedPharmacy, TheLotsOfferedForARecallReachPatients) {
    // Matches both kinds of recall offer; the supplier group is optional, since only raw-material
    // lots print one.
    static const QRegularExpression offered(
        QStringLiteral("^(?:medication lot|raw-material lot) for a recall kit[^:]*: (\\S+)"
                       "(?: \\(supplier (.+)\\))?$"),
        QRegularExpression::MultilineOption);
    // The kit summary gives patients and units, in singular or plural.
    static const QRegularExpression counted(
        QStringLiteral("^Lote \\S+: ([0-9]+) pacientes? em ([0-9]+) unidades?$"),
        QRegularExpression::MultilineOption);
    auto lots = offered.globalMatch(output_);
    ASSERT_TRUE(lots.hasNext()) << output_.toStdString();
    while (lots.hasNext()) {
        const auto lot = lots.next();
        SCOPED_TRACE(lot.captured(0).toStdString());
        QStringList args{QStringLiteral("recall"), lot.captured(1)};
        // Only lots printed with a supplier get --supplier.
        if (lot.hasCaptured(2))
            args << QStringLiteral("--supplier") << lot.captured(2);
        const Outcome kit = program(*folder_, args);
        ASSERT_EQ(kit.exitCode, 0) << kit.output.toStdString();
        const auto count = counted.match(kit.output);
        ASSERT_TRUE(count.hasMatch()) << kit.output.toStdString();
        // The kit must reach at least one patient in at least one unit.
        EXPECT_GT(count.captured(1).toInt(), 0);
        EXPECT_GT(count.captured(2).toInt(), 0);
    }
}
