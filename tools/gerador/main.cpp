// torvenix-gerar-dados: fills a TORVENIX folder's shared database with a
// generated public pharmacy, for the demo and for benchmarks.

#include "generator.h"

#include "data/firebird.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Exit codes for the shell: 1 when the database already holds data and --replace was not given, 2
// for any bad command line or option (including those run() rejects with std::invalid_argument), 4
// for a database error or any other std::exception.
enum ExitCode { Done = 0, RefusedCode = 1, Usage = 2, DatabaseError = 4 };

// One stderr stream, made on the first call and shared by usage(), the progress callback and every
// error handler, so their lines come out in the order they are written.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Prints the message, then the synopsis, and returns Usage, so each caller can end with a single
// `return usage(...)`.
int usage(const QString& message) {
    err() << "torvenix-gerar-dados: " << message << Qt::endl
          << "usage: torvenix-gerar-dados FOLDER [--orders N] [--seed S] [--user NAME --password "
             "PASS] [--stations 01,02] [--end YYYY-MM-DD] [--replace]"
          << Qt::endl;
    return Usage;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("torvenix-gerar-dados"));

    // parse() is used instead of process() so that unknown options and missing values reach
    // usage() and exit with 2; because of that, help has to be checked by hand below.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Fills the shared database of an existing TORVENIX folder with a generated public "
        "phytotherapy and homeopathy pharmacy. The same options give the same rows."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("a folder made by tools/create-torvenix-folder"));
    // Options that take a value carry their default as text, so parser.value() returns it when the
    // option is absent; stations and end have no default and are read only after isSet().
    const QCommandLineOption orders(QStringLiteral("orders"),
                                    QStringLiteral("number of orders (default 20000)"),
                                    QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("seed (default 1)"),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("demo user name, up to 15 characters (OLMA)"),
                                  QStringLiteral("NAME"), QStringLiteral("OLMA"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("demo password, up to 6 characters (olma12)"),
                                      QStringLiteral("PASS"), QStringLiteral("olma12"));
    const QCommandLineOption stations(
        QStringLiteral("stations"),
        QStringLiteral("workstation codes (default: the folder's Interfac?? folders)"),
        QStringLiteral("LIST"));
    const QCommandLineOption end(QStringLiteral("end"),
                                 QStringLiteral("day of the last orders (default: today)"),
                                 QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("empty a database that already holds data"));
    parser.addOptions({orders, seed, user, password, stations, end, replace});
    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return Done;
    }
    if (parser.positionalArguments().size() != 1)
        return usage(QStringLiteral("give exactly one folder"));

    gerador::Options options;
    options.folder = parser.positionalArguments().constFirst();
    bool ok = false;
    // Text that is not a number fails toLongLong; a negative count is refused too, while zero
    // orders passes.
    options.orders = parser.value(orders).toLongLong(&ok);
    if (!ok || options.orders < 0)
        return usage(QStringLiteral("--orders wants a whole number"));
    options.seed = parser.value(seed).toULongLong(&ok);
    if (!ok)
        return usage(QStringLiteral("--seed wants a whole number"));
    options.user = parser.value(user);
    options.password = parser.value(password);
    // Empty parts are dropped, so "01,,02" gives 01 and 02, and a value of only commas leaves the
    // list empty, which falls back to the default stations.
    if (parser.isSet(stations))
        options.stations = parser.value(stations).split(u',', Qt::SkipEmptyParts);
    if (parser.isSet(end)) {
        // Only the ISO form is accepted; an impossible day gives an invalid date and a usage
        // error.
        options.lastDay = QDate::fromString(parser.value(end), Qt::ISODate);
        if (!options.lastDay.isValid())
            return usage(QStringLiteral("--end wants a date as YYYY-MM-DD"));
    }
    options.replace = parser.isSet(replace);

    // Progress goes to stderr, which leaves stdout for the summary printed below.
    gerador::Generator generator(options, [](const QString& line) {
        err() << "torvenix-gerar-dados: " << line << Qt::endl;
    });
    try {
        // run() either returns a full summary or throws; nothing is printed to stdout on failure.
        const gerador::Summary s = generator.run();
        QTextStream out(stdout);
        out << "Farmácia Olma in " << s.database << Qt::endl
            << "orders from " << s.firstDay.toString(Qt::ISODate) << " to "
            << s.lastDay.toString(Qt::ISODate) << ", seed " << options.seed << ", stations "
            << s.stations.join(u',') << ", CNPJ " << s.cnpj << Qt::endl;
        for (const auto& t : s.tables)
            out << "  " << t.name.leftJustified(12) << QString::number(t.rows).rightJustified(10)
                << Qt::endl;
        out << "  " << QStringLiteral("total").leftJustified(12)
            << QString::number(s.totalRows).rightJustified(10) << Qt::endl
            << "seconds: " << QString::number(s.seconds, 'f', 1) << Qt::endl
            << "demo login: " << options.user.toUpper() << " / " << options.password << " (station "
            << s.stations.constFirst() << ")" << Qt::endl;
        for (const auto& [lote, fornecedor] : s.rawMaterialLots)
            out << "raw-material lot to trace: " << lote << " (supplier " << fornecedor << ")"
                << Qt::endl;
        for (const QString& lote : s.medicationLots)
            out << "medication lot to trace: " << lote << Qt::endl;
        // The first medication lot listed is also offered as the one for a recall kit.
        if (!s.medicationLots.isEmpty())
            out << "medication lot for a recall kit: " << s.medicationLots.constFirst() << Qt::endl;
        // An empty lot means no lot qualified for the patients' recall kit, so this line is left
        // out.
        if (!s.recallLot.first.isEmpty())
            out << "raw-material lot for a recall kit (patients' formulas): " << s.recallLot.first
                << " (supplier " << s.recallLot.second << ")" << Qt::endl;
        return Done;
    } catch (const gerador::Refused& e) {
        err() << "torvenix-gerar-dados: " << QString::fromUtf8(e.what()) << Qt::endl;
        return RefusedCode;
    } catch (const std::invalid_argument& e) {
        // Option values that run() rejects get the same message and synopsis as parse errors.
        return usage(QString::fromUtf8(e.what()));
    } catch (const data::fb::Error& e) {
        err() << "torvenix-gerar-dados: database error: " << e.message() << Qt::endl;
        return DatabaseError;
    } catch (const std::exception& e) {
        err() << "torvenix-gerar-dados: " << QString::fromUtf8(e.what()) << Qt::endl;
        return DatabaseError;
    }
}
