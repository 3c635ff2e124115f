/*
 * Drives one generation run through a private Impl, to which Generator forwards construction and
 * run(). Impl::run checks the options, opens the shared database, and refuses to proceed or
 * empties the tables that already hold data. It then builds the catalog, purchases, potencies,
 * people and calendar in memory before writing the catalog and the orders through one BatchWriter.
 * Afterwards it reads the committed data back to suggest lots worth tracing, and report() turns
 * order counts into progress lines.
 */
#include "generatorimpl.h"

#include "platform/cp1252.h"
#include "platform/pathmapper.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <utility>

namespace gerador {

Generator::Generator(Options options, Progress progress)
    : m_impl(std::make_unique<Impl>(std::move(options), std::move(progress))) {}

Generator::~Generator() = default;

Summary Generator::run() {
    return m_impl->run();
}

// The order is fixed: the writer needs the attachment, buildPotencies needs buildCatalog's matrix
// list, and every write comes after the builds. The final commit flushes the orders before the
// summary reads the writer's row counts.
Summary Generator::Impl::run() {
    m_clock.start();
    validate();
    openDatabase();
    clearOrRefuse();
    m_writer = std::make_unique<BatchWriter>(*m_attachment, m_options.rowsPerCommit);
    buildCatalog();
    buildPurchases();
    buildPotencies();
    buildPeople();
    buildCalendar();
    writeCatalog();
    writeOrders();
    m_writer->commit();

    Summary s;
    for (int t = 0; t < m_writer->tableCount(); ++t)
        s.tables.push_back({m_writer->name(t), m_writer->rows(t)});
    s.totalRows = m_writer->totalRows();
    s.database = m_database;
    s.cnpj = m_cnpj;
    s.stations = m_options.stations;
    s.firstDay = m_firstDay;
    s.lastDay = m_lastDay;
    // The writer is dropped but the attachment is kept, so the lot queries read the written data;
    // the elapsed seconds include them.
    m_writer.reset();
    findLotsWorthTracing(s);
    m_attachment.reset();
    s.seconds = static_cast<double>(m_clock.elapsed()) / 1000.0;
    return s;
}

void Generator::Impl::findLotsWorthTracing(Summary& s) {
    // Only a hint for whoever tries the traces: a failure here loses nothing.
    try {
        // All three queries share one read-only transaction; any exception empties all three
        // results, so no partial suggestions survive, and the reason goes to m_progress when it is
        // set.
        fb::TransactionOptions soLeitura;
        soLeitura.readOnly = true;
        fb::Transaction tra(*m_attachment, soLeitura);
        // Whole chains: every formula that used the lot is named and its code is
        // on items (only delivered ones name a lot). The formulas so dispensed are
        // few, so their codes are taken apart to reach their components by key,
        // rather than joining every component on a built text. Lots one supplier
        // numbered come first: they trace without --supplier.
        fb::Statement raw(
            tra,
            QStringLiteral(
                "with CODIGOS as (select distinct NUMLOTEMEDICAM as CODIGO from ITENS "
                "where NUMLOTEMEDICAM like '__.%'), "
                "DISPENSADAS as (select substring(CODIGO from 1 for 2) as ESTACAO, "
                "cast(substring(CODIGO from 4 for position('.', CODIGO, 4) - 4) as integer) "
                "as NPEDIDO, "
                "cast(substring(CODIGO from position('.', CODIGO, 4) + 1) as integer) as NFORMULA "
                "from CODIGOS), "
                "USADOS as (select c.LOTE, c.FORNECEDOR, count(*) as N from DISPENSADAS d "
                "join COMPEDID c on c.ESTACAO = d.ESTACAO and c.NPEDIDO = d.NPEDIDO and "
                "c.NFORMULA = d.NFORMULA where c.LOTE is not null group by 1, 2), "
                "TODOS as (select c.LOTE, c.FORNECEDOR, count(*) as N, "
                "count(nullif(b.NOMEFORMULA, '')) as NOMEADAS from COMPEDID c join PEDIFORM b "
                "on b.ESTACAO = c.ESTACAO and b.NPEDIDO = c.NPEDIDO and b.NFORMULA = c.NFORMULA "
                "where c.LOTE is not null group by 1, 2), "
                "FORNECEDORES as (select LOTE, count(distinct FORNECEDOR) as N from COMPRAS "
                "group by LOTE) "
                "select first 3 t.LOTE, t.FORNECEDOR from TODOS t "
                "join USADOS u on u.LOTE = t.LOTE and u.FORNECEDOR = t.FORNECEDOR "
                "join FORNECEDORES f on f.LOTE = t.LOTE "
                "where u.N = t.N and t.NOMEADAS = t.N order by f.N, t.N desc, 1"));
        // Item lot codes look like "01.1234.2": the first two characters are the station, the
        // digits up to the next dot are the order number and the rest is the formula number. A lot
        // qualifies when each of its uses is in such a formula and each has a name; ties go to the
        // most used lot, then to text order.
        for (auto c = raw.open(); c->next();)
            s.rawMaterialLots.append(
                {c->value(0).toString().trimmed(), c->value(1).toString().trimmed()});
        // Gives the three item lot codes used on the most lines, with ties in text order.
        fb::Statement med(
            tra, QStringLiteral(
                     "select first 3 NUMLOTEMEDICAM from ITENS where NUMLOTEMEDICAM like '__.%' "
                     "group by NUMLOTEMEDICAM order by count(*) desc, 1"));
        for (auto c = med.open(); c->next();)
            s.medicationLots.append(c->value(0).toString().trimmed());
        // The last half year's patients' formulas only: the index on the date
        // keeps this cheap at a million orders. A lot of a few dozen formulas
        // gives a kit one can read through.
        fb::Statement recall(
            tra, QStringLiteral(
                     "with RECENTES as (select ESTACAO, NPEDIDO, NOME from PEDIDOS where "
                     "DATAPEDIDO > ? and TIPOPEDIDO = 'Pedido'), "
                     "USO as (select c.LOTE, c.FORNECEDOR, count(distinct r.NOME) as UNIDADES, "
                     "count(*) as N from RECENTES r join COMPEDID c on c.ESTACAO = r.ESTACAO and "
                     "c.NPEDIDO = r.NPEDIDO where c.LOTE is not null group by 1, 2), "
                     "FORNECEDORES as (select LOTE, count(distinct FORNECEDOR) as N from COMPRAS "
                     "group by LOTE) "
                     "select first 1 u.LOTE, u.FORNECEDOR from USO u join FORNECEDORES f on "
                     "f.LOTE = u.LOTE where f.N = 1 and u.N between 10 and 80 "
                     "order by u.UNIDADES desc, u.N desc, 1"));
        // Takes patients' orders after the day 182 days before the last day, and lots from a
        // single supplier that were used on 10 to 80 lines, ranked by distinct NOME values; only
        // one row is asked for.
        for (auto c = recall.open({s.lastDay.addDays(-182)}); c->next();)
            s.recallLot = {c->value(0).toString().trimmed(), c->value(1).toString().trimmed()};
    } catch (const std::exception& e) {
        s.rawMaterialLots.clear();
        s.medicationLots.clear();
        s.recallLot = {};
        if (m_progress)
            m_progress(QStringLiteral("no lots to suggest for tracing: ") +
                       QString::fromUtf8(e.what()));
    }
}

// Checks the options and fills in the derived ones: the limits and encoding of the user name and
// password, the three-year period and the station codes.
void Generator::Impl::validate() {
    if (m_options.orders < 0)
        throw std::invalid_argument("the number of orders cannot be negative");
    const QString user = upperAscii(m_options.user);
    // Encodings double the length and USUARIO holds 30 letters, SENHA 12.
    if (user.isEmpty() || user.size() > 15)
        throw std::invalid_argument("the user name must have 1 to 15 characters");
    if (m_options.password.isEmpty() || m_options.password.size() > 6)
        throw std::invalid_argument("the password must have 1 to 6 characters");
    // A text survives the round trip through Windows-1252 only if each of its characters has a
    // code there.
    for (const QString& text : {user, m_options.password}) {
        if (platform::fromCp1252(platform::toCp1252(text)) != text)
            throw std::invalid_argument("user name and password must be Windows-1252 text");
    }
    m_lastDay = m_options.lastDay.isValid() ? m_options.lastDay : QDate::currentDate();
    // Three years ending on the last day, both ends included: the first day is one day after the
    // same date three years earlier.
    m_firstDay = m_lastDay.addYears(-3).addDays(1);

    // With no stations given, each subfolder named interfac plus two letters or digits, in any
    // case, adds its code in upper case, in name order; if none is found, the single station is
    // 01.
    if (m_options.stations.isEmpty()) {
        const QStringList folders =
            QDir(m_options.folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        static const QRegularExpression station(QStringLiteral("^interfac([0-9A-Za-z]{2})$"),
                                                QRegularExpression::CaseInsensitiveOption);
        for (const QString& folder : folders) {
            const auto match = station.match(folder);
            if (match.hasMatch())
                m_options.stations << match.captured(1).toUpper();
        }
        if (m_options.stations.isEmpty())
            m_options.stations << QStringLiteral("01");
    }
    static const QRegularExpression code(QStringLiteral("^[0-9A-Za-z]{2}$"));
    // Codes given on the command line are checked as well as the ones found in folders.
    for (const QString& s : std::as_const(m_options.stations)) {
        if (!code.match(s).hasMatch())
            throw std::invalid_argument("station codes have two letters or digits");
    }
}

// The database path is a fixed Windows path that PathMapper maps under the chosen folder; the
// credentials come from the program settings.
void Generator::Impl::openDatabase() {
    m_settings = platform::ProgramSettings::load(platform::programFolder());
    const platform::PathMapper mapper(QDir(m_options.folder).absolutePath());
    m_database = mapper.toLocal(QStringLiteral("C:\\torvenix\\Dados\\TORVENIX.BD"));
    if (!QFileInfo::exists(m_database))
        throw std::runtime_error(
            (QStringLiteral("no shared database ") + m_database +
             QStringLiteral(" (create the folder with tools/create-torvenix-folder first)"))
                .toStdString());
    m_attachment = std::make_unique<fb::Attachment>(
        fb::AttachParams{m_database, m_settings.databaseUser, m_settings.databasePassword, {}, 3});
}

// Probes every table in kFilled for a first row; if all are empty the run goes on, otherwise it
// stops with Refused unless --replace is set. Replacing deletes from every listed table, not only
// the ones holding data, in one transaction and in list order.
void Generator::Impl::clearOrRefuse() {
    // What the generator writes, children first, and the work tables built from it.
    static const char* const kFilled[] = {
        "COMPEDID", "PEDIFORM", "ITENS",    "ENTREGAR", "PEDIDOS", "COMPRAS",  "HCH",
        "HDH",      "HLM",      "HFC",      "COMPONEN", "MEDICOS", "CLIENTES", "FORMULAS",
        "ESTACOES", "USUARIOS", "DADOSGER", "RELENTR",  "LIVROSC", "PRODANO",  "RASTREAMED"};
    QStringList holding;
    {
        fb::Transaction tra(*m_attachment, {true, {}, 0});
        for (const char* table : kFilled) {
            fb::Statement probe(tra, QStringLiteral("select first 1 1 from ") + u8(table));
            if (probe.open()->next())
                holding << u8(table);
        }
        tra.commit();
    }
    if (holding.isEmpty())
        return;
    if (!m_options.replace)
        throw Refused((QStringLiteral("the database ") + m_database +
                       QStringLiteral(" already holds data (") +
                       holding.join(QStringLiteral(", ")) +
                       QStringLiteral("); use --replace to replace it"))
                          .toStdString());
    if (m_progress)
        m_progress(QStringLiteral("emptying ") + holding.join(QStringLiteral(", ")));
    fb::Transaction tra(*m_attachment);
    for (const char* table : kFilled)
        fb::execute(tra, QStringLiteral("delete from ") + u8(table));
    tra.commit();
}

void Generator::Impl::writeCatalog() {
    // Catalog rows are stamped at 18:00 on the last day, and the catalog is committed before
    // openOrderTables.
    const QDateTime stamp(m_lastDay, QTime(18, 0));
    writeCompanies();
    writeUsers();
    writeStations();
    writeCustomers(stamp);
    writePrescribers();
    writeComponents(stamp);
    writePotencies();
    writeFormulas(stamp);
    m_writer->commit();
    openOrderTables();
}

// Reports at most once per whole percent: 250 of 1000 orders is 25%, and later calls stay quiet
// until 26%. The max with 1 keeps zero orders from dividing by zero.
void Generator::Impl::report(qint64 done) {
    if (!m_progress)
        return;
    const int percent = static_cast<int>(done * 100 / std::max<qint64>(1, m_options.orders));
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    m_progress(QStringLiteral("%1%: %2/%3 orders, %4 rows, %5 s")
                   .arg(percent)
                   .arg(done)
                   .arg(m_options.orders)
                   .arg(m_writer->totalRows())
                   .arg(static_cast<double>(m_clock.elapsed()) / 1000.0, 0, 'f', 1));
}

} // namespace gerador
