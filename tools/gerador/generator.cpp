#include "generator.h"

#include "batchwriter.h"
#include "catalog.h"
#include "random.h"

#include "data/decimal.h"
#include "data/firebird.h"
#include "platform/cp1252.h"
#include "platform/pathmapper.h"
#include "platform/settings.h"
#include "session/codificasenha.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <array>
#include <utility>

namespace gerador {

namespace fb = data::fb;

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QVariant dec(qint64 units, int scale) {
    return QVariant::fromValue(data::Decimal{units, scale});
}

QVariant textOrNull(const QString& text) {
    return text.isNull() ? QVariant() : QVariant(text);
}

// The login upper-cases only a to z; the stored names must match that.
QString upperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return out;
}

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

QString cnpjDigits(Random& random) {
    QList<int> d;
    for (int i = 0; i < 8; ++i)
        d << random.below(10);
    d << 0 << 0 << 0 << 1;
    const auto check = [&d](const std::vector<int>& weights) {
        int sum = 0;
        for (size_t i = 0; i < weights.size(); ++i)
            sum += d[static_cast<qsizetype>(i)] * weights[i];
        const int rest = sum % 11;
        return rest < 2 ? 0 : 11 - rest;
    };
    d << check({5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    d << check({6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    QString out;
    for (const int digit : d)
        out += QChar(u'0' + digit);
    return out;
}

QString formattedCnpj(const QString& d) {
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' +
           d.mid(12, 2);
}

enum Category {
    Phyto,
    Homeo,
    Compounded,
    HomeoWithoutPrescriber,
    HomeoOwnStock,
    Production,
    Cancelled,
    Quote,
    PhytoCustomer,
    CategoryCount
};

// Cases the program must meet even in a small database: each is forced at the
// first chance after its turn comes, and drawn at its rate afterwards.
enum Trait {
    OneLetterPatient,
    EmptyPatient,
    ShortAddress,
    NullPrescriber,
    EmptyPrescriber,
    UpperCasePrescriber,
    UnknownPrescriber,
    SulphItem,
    SulphurItem,
    LowerCaseItem,
    EmptyItem,
    HalfQuantity,
    ThreeAndAHalfQuantity,
    PredefinedFormula,
    FloralFormula,
    TinctureFormula,
    PowderFormula,
    CreamFormula,
    EmptyPhone,
    TraitCount
};

enum Scale { CH, D, LM, FC };

struct Prescriber {
    QString name;
    QString crm;
    QString uf;
    QString council;
    QString specialty;
};

struct Unit {
    int code = 0;
    QString name;
};

struct ComponentRow {
    QString name;
    QString group;
    QString unitDigited;
    QString stockUnit;
    QString code;
    QString lot;
    QString supplier;
    QDate lotValidity;
    QString predefined;
    double quantityDigited = 0;
    double quantity = 0;
};

struct FormulaRow {
    QString form;
    QString posology;
    QString labelSize;
    QString validity;
    QString unit;
    QString use;
    QString name;
    int labels = 1;
    int volume = 0;
    int priceCents = 0;
    std::vector<ComponentRow> components;
};

struct ItemRow {
    int product = 0;
    QString description;
    qint64 tenths = 10; ///< quantity times ten
};

struct PredefinedPart {
    const char* component;
    int potency; ///< 0 for florals
    const char* unitDigited;
};

struct Predefined {
    const char* name;
    const char* form;
    int volume;
    const char* unit;
    const char* vehicle;
    const char* posology;
    std::vector<PredefinedPart> parts;
};

const std::vector<Predefined>& predefinedFormulas() {
    static const std::vector<Predefined> list = {
        {"Fórmula calmante infantil",
         "Glóbulos",
         20,
         "g",
         "Glóbulos inertes",
         "Tomar 3 glóbulos 3 vezes ao dia",
         {{"Chamomilla", 12, "CH"}, {"Coffea cruda", 6, "CH"}, {"Passiflora incarnata", 6, "CH"}}},
        {"Complexo gripal",
         "Sol Alc 30%",
         30,
         "ml",
         "Álcool 30%",
         "Tomar 5 gotas 4 vezes ao dia",
         {{"Aconitum napellus", 6, "CH"},
          {"Belladonna", 6, "CH"},
          {"Ferrum phosphoricum", 6, "CH"},
          {"Gelsemium sempervirens", 6, "CH"}}},
        {"Fórmula para contusões",
         "Glóbulos",
         20,
         "g",
         "Glóbulos inertes",
         "Tomar 5 glóbulos 3 vezes ao dia",
         {{"Arnica montana", 6, "CH"},
          {"Hypericum perforatum", 6, "CH"},
          {"Ruta graveolens", 6, "CH"},
          {"Symphytum officinale", 6, "CH"}}},
        {"Fórmula digestiva",
         "Gotas 30%",
         30,
         "ml",
         "Álcool 30%",
         "Tomar 5 gotas antes das refeições",
         {{"Nux vomica", 6, "CH"},
          {"Lycopodium clavatum", 6, "CH"},
          {"China officinalis", 6, "CH"}}},
        {"Florais para ansiedade",
         "Gotas",
         30,
         "ml",
         "Solução de conhaque 30%",
         "Tomar 4 gotas 4 vezes ao dia",
         {{"Mimulus", 0, "gt"},
          {"Aspen", 0, "gt"},
          {"White Chestnut", 0, "gt"},
          {"Rescue", 0, "gt"}}},
    };
    return list;
}

struct HomeoForm {
    const char* form;
    int volume;
    const char* unit;
    const char* vehicle;
    const char* posology;
    const char* use;
    int weight;
};

const std::vector<HomeoForm>& patientForms() {
    static const std::vector<HomeoForm> list = {
        {"Glóbulos", 20, "g", "Glóbulos inertes", "Tomar 5 glóbulos 3 vezes ao dia", "Oral", 45},
        {"Sol Alc 30%", 30, "ml", "Álcool 30%", "Tomar 5 gotas 3 vezes ao dia", "Oral", 20},
        {"Gotas 80%", 30, "ml", "Álcool 80%", "Tomar 3 gotas em meio copo de água", "Oral", 12},
        {"Sol Alc 80%", 30, "ml", "Álcool 80%", "Tomar 3 gotas 2 vezes ao dia", "Oral", 6},
        {"Tabletes", 20, "g", "Tabletes inertes", "Dissolver 1 tablete sob a língua 2 vezes ao dia",
         "Sublingual", 10},
        {"Gotas 30%", 30, "ml", "Álcool 30%", "Tomar 5 gotas 3 vezes ao dia", "Oral", 7},
    };
    return list;
}

// Stock dilutions the pharmacy prepares for itself.
const std::vector<HomeoForm>& stockForms() {
    static const std::vector<HomeoForm> list = {
        {"Sol Alc 80%", 100, "ml", "Álcool 80%", "Estoque de matriz", "Interno", 60},
        {"Gotas 80%", 30, "ml", "Álcool 80%", "Estoque de matriz", "Interno", 25},
        {"Glóbulos", 100, "g", "Glóbulos inertes", "Estoque de matriz", "Interno", 15},
    };
    return list;
}

const char* const kScaleUnits[4] = {"CH", "DH", "LM", "FC"};

} // namespace

class Generator::Impl {
public:
    Impl(Options options, Progress progress)
        : m_options(std::move(options)), m_progress(std::move(progress)), m_random(m_options.seed) {
    }

    Summary run();

private:
    void validate();
    void openDatabase();
    void clearOrRefuse();
    void buildCatalog();
    void buildPurchases();
    void buildPotencies();
    void buildPeople();
    void buildCalendar();
    void writeCatalog();
    void writeOrders();
    void writeOrder(const QDate& day);

    bool trait(Trait t, int perMille);
    Category chooseCategory();
    QString patientName();
    QString personName(bool female);
    QString phone(bool mobile);
    int componentIndex(const QString& name) const;
    /// The lot a component was used from on a day: mostly the latest delivery,
    /// sometimes the one before, still in stock.
    const Purchase& lotOn(int component, const QDate& day);
    ComponentRow componentRow(int component, const QDate& day, double quantityDigited,
                              const QString& unitDigited, double quantity);
    void addVehicle(FormulaRow& f, const char* vehicle, const QDate& day);
    int pickMatrix(bool needsPotency);
    void addMatrix(FormulaRow& f, int matrix, const QDate& day);
    FormulaRow homeoFormula(const QDate& day);
    FormulaRow stockFormula(const QDate& day, bool patientForm);
    FormulaRow compoundedFormula(const QDate& day);
    FormulaRow productionFormula(int product, const QDate& day, int* units);
    std::vector<ItemRow> phytoItems(int count);
    void report(qint64 done);

    Options m_options;
    Progress m_progress;
    Random m_random;
    platform::ProgramSettings m_settings;
    QString m_database;
    std::unique_ptr<fb::Attachment> m_attachment;
    std::unique_ptr<BatchWriter> m_writer;

    QString m_cnpj;
    std::vector<Supplier> m_suppliers;
    std::vector<Component> m_components;
    std::vector<Recipe> m_recipes;
    QHash<QString, int> m_componentByName;
    std::vector<int> m_products; ///< indexes of REV components
    Weights m_productWeights;
    std::vector<int> m_ownProducts; ///< products made here, in recipe order
    std::vector<int> m_matrices;
    std::vector<int> m_florals;
    QHash<int, QString> m_ownLot; ///< product -> formula code of its current batch

    std::vector<Unit> m_units;
    Weights m_unitWeights;
    std::vector<Unit> m_customers;
    Unit m_production;
    std::vector<Prescriber> m_prescribers;
    Weights m_prescriberWeights;
    std::vector<int> m_homeopaths;
    QStringList m_female;
    QStringList m_male;
    QStringList m_surnames;
    QStringList m_streets;
    QStringList m_neighbourhoods;
    QStringList m_stationUsers;

    QDate m_firstDay;
    QDate m_lastDay;
    std::vector<QDate> m_days;
    std::vector<double> m_cumulative;
    Weights m_stationWeights;
    std::vector<int> m_orderNumbers;

    Weights m_categoryWeights;
    std::array<bool, CategoryCount> m_categorySeen{};
    std::array<bool, TraitCount> m_traitSeen{};
    qint64 m_index = 0;
    int m_lastPercent = -1;
    QElapsedTimer m_clock;

    int tPedidos = 0, tItens = 0, tPediform = 0, tCompedid = 0;
};

Generator::Generator(Options options, Progress progress)
    : m_impl(std::make_unique<Impl>(std::move(options), std::move(progress))) {}

Generator::~Generator() = default;

Summary Generator::run() {
    return m_impl->run();
}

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
    m_writer.reset();
    m_attachment.reset();
    s.seconds = static_cast<double>(m_clock.elapsed()) / 1000.0;
    return s;
}

void Generator::Impl::validate() {
    if (m_options.orders < 0)
        throw std::invalid_argument("the number of orders cannot be negative");
    const QString user = upperAscii(m_options.user);
    // Encodings double the length and USUARIO holds 30 letters, SENHA 12.
    if (user.isEmpty() || user.size() > 15)
        throw std::invalid_argument("the user name must have 1 to 15 characters");
    if (m_options.password.isEmpty() || m_options.password.size() > 6)
        throw std::invalid_argument("the password must have 1 to 6 characters");
    for (const QString& text : {user, m_options.password}) {
        if (platform::fromCp1252(platform::toCp1252(text)) != text)
            throw std::invalid_argument("user name and password must be Windows-1252 text");
    }
    m_lastDay = m_options.lastDay.isValid() ? m_options.lastDay : QDate::currentDate();
    m_firstDay = m_lastDay.addYears(-3).addDays(1);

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
    for (const QString& s : std::as_const(m_options.stations)) {
        if (!code.match(s).hasMatch())
            throw std::invalid_argument("station codes have two letters or digits");
    }
}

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

void Generator::Impl::buildCatalog() {
    m_suppliers = suppliers();
    m_components = components();
    m_recipes = recipes();
    for (size_t i = 0; i < m_components.size(); ++i) {
        const Component& c = m_components[i];
        m_componentByName.insert(c.name, static_cast<int>(i));
        if (c.group == u"REV") {
            m_products.push_back(static_cast<int>(i));
            m_productWeights.add(c.weight);
        } else if (c.group == u"HOM") {
            m_matrices.push_back(static_cast<int>(i));
        } else if (c.group == u"FLO") {
            m_florals.push_back(static_cast<int>(i));
        }
    }
    for (const Recipe& r : m_recipes)
        m_ownProducts.push_back(componentIndex(r.product));

    m_cnpj = cnpjDigits(m_random);
}

int Generator::Impl::componentIndex(const QString& name) const {
    const auto it = m_componentByName.constFind(name);
    Q_ASSERT(it != m_componentByName.constEnd());
    return it.value();
}

void Generator::Impl::buildPurchases() {
    struct Pending {
        QDate date;
        int component;
        int supplier;
    };
    std::vector<Pending> pending;
    const int firstYear = m_firstDay.year() - 1;
    for (size_t i = 0; i < m_components.size(); ++i) {
        const Component& c = m_components[i];
        if (c.supplier < 0)
            continue;
        const bool tender = m_suppliers[static_cast<size_t>(c.supplier)].tender;
        // Vehicles come first in the year, so the tender suppliers' lot 001 is always a
        // vehicle, used all over the formulas: one lot number, several suppliers.
        const auto january = [&](int y) {
            return QDate(y, 1, 1).addDays(c.group == u"VEI" ? m_random.between(2, 8)
                                                            : m_random.between(9, 40));
        };
        int year = firstYear;
        int supplier = c.supplier;
        QDate date = january(year);
        while (date <= m_lastDay) {
            pending.push_back({date, static_cast<int>(i), supplier});
            QDate next = date.addDays(m_random.between(c.intervalMin, c.intervalMax));
            if (next.year() != year) {
                year = next.year();
                // A new tender brings a first delivery in January, sometimes from the rival.
                if (tender)
                    next = january(year);
                supplier =
                    (c.otherSupplier >= 0 && m_random.chance(250)) ? c.otherSupplier : c.supplier;
            } else if (!tender && c.otherSupplier >= 0) {
                supplier = m_random.chance(150) ? c.otherSupplier : c.supplier;
            }
            date = next;
        }
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a, const Pending& b) { return a.date < b.date; });

    // Lot numbers follow each supplier's own numbering, in delivery order.
    std::vector<int> counter(m_suppliers.size());
    for (size_t s = 0; s < m_suppliers.size(); ++s)
        counter[s] = m_random.between(100, 700);
    QHash<QString, int> perKey;
    int invoice = 4100 + m_random.below(3000);
    for (const Pending& p : pending) {
        const Supplier& s = m_suppliers[static_cast<size_t>(p.supplier)];
        const QString yy = twoDigits(p.date.year() % 100);
        const QString mm = twoDigits(p.date.month());
        QString lot;
        switch (s.format) {
        case LotFormat::MonthSequence:
            lot = QStringLiteral("L") + yy + mm + u'-' +
                  QString::number(++counter[static_cast<size_t>(p.supplier)] % 1000)
                      .rightJustified(3, u'0');
            break;
        case LotFormat::YearSequence: {
            const QString key = QString::number(p.supplier) + u'/' + yy;
            lot = QString::number(++perKey[key]).rightJustified(3, u'0') + u'/' + yy;
            break;
        }
        case LotFormat::YearMonthDigits: {
            const QString key = QString::number(p.supplier) + u'/' + yy + mm;
            lot = yy + mm + QString::number(++perKey[key]).rightJustified(3, u'0');
            break;
        }
        case LotFormat::Prefixed:
            lot =
                s.prefix + QString::number(++counter[static_cast<size_t>(p.supplier)] * 7 % 100000)
                               .rightJustified(5, u'0');
            break;
        case LotFormat::PrefixedYear: {
            const QString key = QString::number(p.supplier) + u'/' + yy;
            lot = s.prefix + yy + QString::number(++perKey[key]).rightJustified(3, u'0');
            break;
        }
        }
        Component& c = m_components[static_cast<size_t>(p.component)];
        Purchase purchase;
        purchase.date = p.date;
        purchase.lot = lot;
        purchase.supplier = p.supplier;
        purchase.quantity = c.group == u"HOM" ? 30 : m_random.between(2, 20) * 50;
        purchase.invoice =
            QString::number(invoice += m_random.between(1, 40)).rightJustified(9, u'0');
        c.purchases.push_back(std::move(purchase));
    }
}

void Generator::Impl::buildPotencies() {
    static const int kExtraCh[] = {5, 9, 15, 100, 200, 1000};
    for (size_t n = 0; n < m_matrices.size(); ++n) {
        Component& m = m_components[static_cast<size_t>(m_matrices[n])];
        // One box of eight matrices; the oldest boxes still carry long labels.
        const int box = static_cast<int>(n) / 8 + 1;
        m.box = (box >= 9 ? QStringLiteral("Caixa ") : QStringLiteral("CX ")) + twoDigits(box);
        if (m.name == u"Avena sativa")
            continue; // only the mother tincture
        m.potencies[CH] = {6, 12, 30};
        for (const int p : kExtraCh) {
            if (m_random.chance(300))
                m.potencies[CH].push_back(p);
        }
        if (m.name == u"Sulphur")
            m.potencies[CH].push_back(10000);
        if (m_random.chance(350) || m.name == u"Calendula officinalis") {
            for (const int p : {1, 2, 3, 4, 6, 12, 30}) {
                if (m_random.chance(500))
                    m.potencies[D].push_back(p);
            }
            if (m.potencies[D].empty())
                m.potencies[D].push_back(6);
        }
        if (m_random.chance(200)) {
            const int top = m_random.between(1, 6);
            for (int p = 1; p <= top; ++p)
                m.potencies[LM].push_back(p);
        }
        if (m_random.chance(120)) {
            for (const int p : {200, 1000, 10000, 50000}) {
                if (m_random.chance(550))
                    m.potencies[FC].push_back(p);
            }
            if (m.potencies[FC].empty())
                m.potencies[FC].push_back(1000);
        }
        for (auto& list : m.potencies)
            std::sort(list.begin(), list.end());
    }
}

QString Generator::Impl::personName(bool female) {
    QString name = m_random.pick(female ? m_female : m_male) + u' ';
    if (m_random.chance(250))
        name += (female ? QStringLiteral("Aparecida ") : QStringLiteral("Carlos "));
    name += m_random.pick(m_surnames);
    if (m_random.chance(600))
        name += u' ' + m_random.pick(m_surnames);
    return name.left(40).trimmed();
}

void Generator::Impl::buildPeople() {
    m_female = words::femaleNames();
    m_male = words::maleNames();
    m_surnames = words::surnames();
    m_streets = words::streets();
    m_neighbourhoods = words::neighbourhoods();

    const qint64 n = m_options.orders;
    const int unitCount = static_cast<int>(std::clamp<qint64>(20 + n / 25000, 20, 60));
    QStringList names = words::fixedHealthUnits();
    QSet<QString> taken(names.begin(), names.end());
    const QStringList prefixes = words::healthUnitPrefixes();
    while (names.size() < unitCount) {
        const QString name = m_random.pick(prefixes) + m_random.pick(m_neighbourhoods);
        if (name.size() <= 40 && !taken.contains(name)) {
            taken.insert(name);
            names << name;
        }
    }
    // A few units send most prescriptions.
    for (int i = 0; i < names.size(); ++i) {
        m_units.push_back({i + 1, names.at(i)});
        m_unitWeights.add(1000 / (i + 2) + m_random.below(40));
    }
    int code = static_cast<int>(m_units.size());
    for (const QString& name : words::otherCustomers())
        m_customers.push_back({++code, name});
    m_production = {++code, u8("Farmácia Olma - Produção")};

    struct Council {
        const char* code;
        int weight;
    };
    static const Council kCouncils[] = {{"CRM", 62},    {"CRO", 8},  {"CRF", 4},
                                        {"COREN", 12},  {"CRMV", 2}, {"CRN", 4},
                                        {"CREFITO", 2}, {"", 3},     {"crm", 3}};
    Weights councilWeights;
    for (const Council& c : kCouncils)
        councilWeights.add(c.weight);
    struct Specialty {
        const char* name;
        int weight;
    };
    static const Specialty kMedical[] = {
        {"Clínica Geral", 30}, {"Medicina de Família", 20}, {"Pediatria", 14},
        {"Ginecologia", 10},   {"Médico homeopata", 12},    {"Geriatria", 4},
        {"Psiquiatria", 5},    {"Dermatologia", 3},         {"", 2}};
    Weights medicalWeights;
    for (const Specialty& s : kMedical)
        medicalWeights.add(s.weight);
    static const char* const kUfs[] = {"MG", "SP", "RJ", "BA", "ES", "GO", ""};
    const Weights ufWeights({85, 4, 3, 3, 2, 1, 2});

    const int count = static_cast<int>(std::clamp<qint64>(50 + n / 4000, 50, 300));
    QSet<QString> usedNames;
    while (static_cast<int>(m_prescribers.size()) < count) {
        const int i = static_cast<int>(m_prescribers.size());
        Prescriber p;
        p.name = personName(m_random.chance(550));
        if (usedNames.contains(p.name))
            continue;
        usedNames.insert(p.name);
        // The first few guarantee the council and state variants the statistics group by.
        int council = councilWeights.pick(m_random);
        if (i < 2)
            council = 0;
        else if (i == 2)
            council = 7;
        else if (i == 3)
            council = 8;
        p.council = u8(kCouncils[council].code);
        const QString upper = p.council.toUpper();
        if (upper == u"CRM")
            p.specialty = u8(kMedical[i < 2 ? 4 : medicalWeights.pick(m_random)].name);
        else if (upper == u"CRO")
            p.specialty = QStringLiteral("Odontologia");
        else if (upper == u"CRF")
            p.specialty = u8("Farmácia");
        else if (upper == u"COREN")
            p.specialty = QStringLiteral("Enfermagem");
        else if (upper == u"CRMV")
            p.specialty = u8("Medicina Veterinária");
        else if (upper == u"CRN")
            p.specialty = u8("Nutrição");
        else if (upper == u"CREFITO")
            p.specialty = QStringLiteral("Fisioterapia");
        p.uf = u8(kUfs[i == 4 ? 6 : ufWeights.pick(m_random)]);
        p.crm = QString::number(m_random.between(upper == u"CRM" ? 12000 : 1000, 89999));
        if (p.specialty == u"Médico homeopata")
            m_homeopaths.push_back(i);
        m_prescribers.push_back(std::move(p));
        m_prescriberWeights.add(600 / (i % 40 + 3) + m_random.below(30));
    }

    const Weights categories({570, 235, 25, 12, 15, 6, 40, 55, 20});
    m_categoryWeights = categories;
}

void Generator::Impl::buildCalendar() {
    // Working days only; winter brings coughs (guaco), the service grows a little each year.
    static const int kHolidays[][2] = {{1, 1},   {4, 21}, {5, 1},   {9, 7},
                                       {10, 12}, {11, 2}, {11, 15}, {12, 25}};
    double total = 0;
    const double span = static_cast<double>(m_firstDay.daysTo(m_lastDay) + 1);
    for (QDate d = m_firstDay; d <= m_lastDay; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        bool holiday = false;
        for (const auto& h : kHolidays)
            holiday = holiday || (d.month() == h[0] && d.day() == h[1]);
        if (holiday)
            continue;
        double w = 0.7 + 0.6 * m_random.unit();
        if (d.month() >= 5 && d.month() <= 8)
            w *= 1.2;
        if (d.month() == 12 && d.day() > 20)
            w *= 0.5;
        w *= 1.0 + 0.2 * static_cast<double>(m_firstDay.daysTo(d)) / span;
        total += w;
        m_days.push_back(d);
        m_cumulative.push_back(total);
    }

    m_stationWeights = Weights();
    for (qsizetype s = 0; s < m_options.stations.size(); ++s)
        m_stationWeights.add(
            s == 0 ? 60 : std::max(1, 40 / static_cast<int>(m_options.stations.size() - 1)));
    m_orderNumbers.assign(static_cast<size_t>(m_options.stations.size()), 0);
}

QString Generator::Impl::phone(bool mobile) {
    const QString ddd = m_random.chance(900) ? QStringLiteral("33") : QStringLiteral("31");
    if (mobile)
        return u'(' + ddd + QStringLiteral(") 9") + QString::number(m_random.between(8000, 9999)) +
               u'-' + QString::number(m_random.between(1000, 9999));
    return u'(' + ddd + QStringLiteral(") 35") + QString::number(m_random.between(10, 99)) + u'-' +
           QString::number(m_random.between(1000, 9999));
}

void Generator::Impl::writeCatalog() {
    BatchWriter& w = *m_writer;
    const QDateTime stamp(m_lastDay, QTime(18, 0));

    const int dadosger =
        w.table(QStringLiteral("DADOSGER"), {QStringLiteral("CODIGOLIVRO"),
                                             QStringLiteral("CODIGOLIVROSC"),
                                             QStringLiteral("NUMEROINICIAL"),
                                             QStringLiteral("NUMEROINICIALSC"),
                                             QStringLiteral("QDEFOLHAS"),
                                             QStringLiteral("REGISTRO"),
                                             QStringLiteral("FIRMA"),
                                             QStringLiteral("FARMACIA"),
                                             QStringLiteral("FARMACEUTICO"),
                                             QStringLiteral("ENDERECO"),
                                             QStringLiteral("NUMERO"),
                                             QStringLiteral("CIDADE"),
                                             QStringLiteral("ESTADO"),
                                             QStringLiteral("INSCRICAOEST"),
                                             QStringLiteral("CGC"),
                                             QStringLiteral("TELEFONE"),
                                             QStringLiteral("CRF_Q"),
                                             QStringLiteral("REGIAO"),
                                             QStringLiteral("CNPJ"),
                                             QStringLiteral("NLICENCA_FUNC"),
                                             QStringLiteral("SECRETARIA_SAUDE"),
                                             QStringLiteral("AUTORIDADE_SANITARIA"),
                                             QStringLiteral("CEP"),
                                             QStringLiteral("BAIRRO"),
                                             QStringLiteral("COMPLEMENTO")});
    const QString firma = u8("Secretaria Municipal de Saúde");
    w.insert(dadosger, {QStringLiteral("3"),
                        QStringLiteral("4"),
                        1200,
                        1,
                        200,
                        u8("Livro de Receituário nº 3"),
                        firma,
                        u8("Farmácia Olma"),
                        u8("Helena Maria Guimarães"),
                        QStringLiteral("Rua Padre Anchieta"),
                        QStringLiteral("215"),
                        u8("São Bento do Olma"),
                        QStringLiteral("MG"),
                        QStringLiteral("ISENTO"),
                        m_cnpj,
                        phone(false),
                        QStringLiteral("CRF-MG 18.342"),
                        QStringLiteral("Nordeste de Minas"),
                        formattedCnpj(m_cnpj),
                        QStringLiteral("LF 0457/2019"),
                        u8("Secretaria Municipal de Saúde de São Bento"),
                        u8("Vigilância Sanitária Municipal"),
                        QStringLiteral("39850-000"),
                        QStringLiteral("Centro"),
                        QStringLiteral("Anexo ao Centro de Saúde")});
    // A second company in the same database: everything must be looked up by CNPJ.
    QString other = cnpjDigits(m_random);
    w.insert(dadosger, {QStringLiteral("1"),
                        QStringLiteral("2"),
                        1,
                        1,
                        100,
                        u8("Livro de Receituário nº 1"),
                        firma,
                        u8("Farmácia Olma - Distrito de Sant'Ana"),
                        u8("Rogério Magalhães Peixoto"),
                        u8("Praça da Matriz"),
                        QStringLiteral("12"),
                        u8("São Bento do Olma"),
                        QStringLiteral("MG"),
                        QStringLiteral("ISENTO"),
                        other,
                        phone(false),
                        QStringLiteral("CRF-MG 21.907"),
                        QStringLiteral("Nordeste de Minas"),
                        formattedCnpj(other),
                        QStringLiteral("LF 0458/2019"),
                        u8("Secretaria Municipal de Saúde de São Bento"),
                        u8("Vigilância Sanitária Municipal"),
                        QStringLiteral("39852-000"),
                        u8("Distrito de Sant'Ana"),
                        QString()});

    // Users: the demo user, a colleague per further station, and the cases the login refuses.
    const int usuarios =
        w.table(QStringLiteral("USUARIOS"),
                {QStringLiteral("USUARIO"), QStringLiteral("CODIGO"), QStringLiteral("SENHA"),
                 QStringLiteral("ACESSO"), QStringLiteral("LOGADO"), QStringLiteral("ESTACAO")});
    const QString table = m_settings.encodingTable;
    const auto access = [this](const QString& name, bool admitted) {
        const auto first = static_cast<unsigned char>(platform::toCp1252(name.left(1)).at(0));
        const unsigned char mark =
            admitted ? static_cast<unsigned char>(first + m_settings.accessOffset) : 'N';
        return QStringLiteral("SNSSN") +
               platform::fromCp1252(QByteArray(1, static_cast<char>(mark))) +
               QStringLiteral("SSNNSSNSNNSSSN");
    };
    struct User {
        QString name;
        QString password;
        QString station;
        bool admitted;
        bool shortAccess;
    };
    std::vector<User> users;
    const QString demo = upperAscii(m_options.user);
    users.push_back({demo, m_options.password, m_options.stations.first(), true, false});
    m_stationUsers << demo;
    for (qsizetype s = 1; s < m_options.stations.size(); ++s) {
        const QString code = m_options.stations.at(s);
        const QString name = s == 1 ? QStringLiteral("MARIA") : QStringLiteral("ATEND") + code;
        users.push_back({name, s == 1 ? QStringLiteral("maria1") : QStringLiteral("at") + code,
                         code, true, false});
        m_stationUsers << name;
    }
    users.push_back({QStringLiteral("CARLOS"), QStringLiteral("carl99"), QString(), true, false});
    users.push_back({QStringLiteral("JOAO"), QStringLiteral("joao22"), QString(), false, false});
    users.push_back({QStringLiteral("ESTAGIO"), QStringLiteral("est1"), QString(), true, true});
    QSet<QString> seen;
    int userCode = 0;
    for (const User& u : users) {
        if (seen.contains(u.name))
            continue;
        seen.insert(u.name);
        w.insert(usuarios, {Codifica_Senha(u.name, table), QString::number(++userCode),
                            Codifica_Senha(upperAscii(u.password), table),
                            u.shortAccess ? QStringLiteral("SSS") : access(u.name, u.admitted),
                            QStringLiteral("N"), textOrNull(u.station)});
    }

    const int estacoes =
        w.table(QStringLiteral("ESTACOES"),
                {QStringLiteral("ESTACAO"), QStringLiteral("DATBASNAM"), QStringLiteral("TIPO"),
                 QStringLiteral("ATCAIXA"), QStringLiteral("ESVAZIAR"), QStringLiteral("EMUSO"),
                 QStringLiteral("CAMINHOREQUISICAO"), QStringLiteral("ROTULO1"),
                 QStringLiteral("USUARIO"), QStringLiteral("CNPJ")});
    for (qsizetype s = 0; s < m_options.stations.size(); ++s) {
        const QString code = m_options.stations.at(s);
        // Stored as typed by the administration; the login compares without case.
        QString user = m_stationUsers.at(s);
        if (s == 1)
            user = QStringLiteral("Maria");
        w.insert(estacoes,
                 {code,
                  QStringLiteral("C:\\torvenix\\interfac") + code + QStringLiteral("\\torvenix.bd"),
                  s == 0 ? u8("Balcão") : u8("Manipulação"), QString(), QStringLiteral("N"),
                  QStringLiteral("N"), QStringLiteral("C:\\torvenix\\Requisicoes\\"),
                  u8("Farmácia Olma"), user, m_cnpj});
    }

    const int clientes = w.table(
        QStringLiteral("CLIENTES"),
        {QStringLiteral("ESTACAO"), QStringLiteral("CODIGO"), QStringLiteral("NOME"),
         QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"), QStringLiteral("ESTADO"),
         QStringLiteral("CEP"), QStringLiteral("FONE"), QStringLiteral("STATUS"),
         QStringLiteral("DATAULTIMALTERACAO"), QStringLiteral("CONTATO"), QStringLiteral("TIPO")});
    const QString station = m_options.stations.first();
    const auto customer = [&](const Unit& u, int tipo) {
        w.insert(clientes, {station, u.code, u.name,
                            m_random.pick(m_streets) + QStringLiteral(", ") +
                                QString::number(m_random.between(10, 1999)),
                            u8("São Bento do Olma"), QStringLiteral("MG"),
                            QStringLiteral("39850-000"), phone(false), QStringLiteral("A"), stamp,
                            personName(m_random.chance(700)).left(35).trimmed(), tipo});
    };
    for (const Unit& u : m_units)
        customer(u, 5);
    for (const Unit& u : m_customers)
        customer(u, 1);
    customer(m_production, 3);

    const int medicos =
        w.table(QStringLiteral("MEDICOS"),
                {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CRM"),
                 QStringLiteral("UF"), QStringLiteral("CONSELHO"), QStringLiteral("ESPECIALIDADE"),
                 QStringLiteral("CIDADE"), QStringLiteral("FONE"), QStringLiteral("ATIVO"),
                 QStringLiteral("DATACADASTRO")});
    for (size_t i = 0; i < m_prescribers.size(); ++i) {
        const Prescriber& p = m_prescribers[i];
        w.insert(medicos, {static_cast<int>(i) + 1, p.name, p.crm, p.uf, p.council, p.specialty,
                           u8("São Bento do Olma"), phone(true), QStringLiteral("S"),
                           m_firstDay.addDays(-m_random.between(30, 3000))});
    }

    const int componen = w.table(
        QStringLiteral("COMPONEN"),
        {QStringLiteral("CODIGO"), QStringLiteral("COMPONENTE"), QStringLiteral("GRUPO"),
         QStringLiteral("UNID"), QStringLiteral("CONTROLADA"), QStringLiteral("ATIVO"),
         QStringLiteral("CUSTOUNITR"), QStringLiteral("PRECOR"), QStringLiteral("QDEESTOQUE"),
         QStringLiteral("ESTOQUECRITICO"), QStringLiteral("FORNECEDOR"), QStringLiteral("LOTE"),
         QStringLiteral("EXCIPIENTE4"), QStringLiteral("CLASSE"), QStringLiteral("NOMECIENTIFICO"),
         QStringLiteral("UNID_VENDA"), QStringLiteral("DATAULTALTERACAO")});
    const int compras = w.table(
        QStringLiteral("COMPRAS"),
        {QStringLiteral("ESTACAO"), QStringLiteral("CODCOMPRA"), QStringLiteral("DATA"),
         QStringLiteral("NOTAFISCAL"), QStringLiteral("FORNECEDOR"), QStringLiteral("COMPONENTE"),
         QStringLiteral("LOTE"), QStringLiteral("QUANTIDADE"), QStringLiteral("UNIDADE"),
         QStringLiteral("PRECOUNITR"), QStringLiteral("FABRICACAO"), QStringLiteral("VALIDADE"),
         QStringLiteral("USADO"), QStringLiteral("SALDO"), QStringLiteral("RESPONSAVEL"),
         QStringLiteral("CODIGO"), QStringLiteral("SITUACAO"), QStringLiteral("FABRICANTE"),
         QStringLiteral("CODIGOFORNECEDOR")});
    int purchaseCode = 0;
    for (const Component& c : m_components) {
        QString lot;
        QString supplier;
        if (c.recipe >= 0) {
            supplier = u8("Farmácia Olma");
        } else if (!c.purchases.empty()) {
            const Purchase& last = c.purchases.back();
            lot = last.lot;
            supplier = m_suppliers[static_cast<size_t>(last.supplier)].name;
        }
        const bool matrix = c.group == u"HOM";
        w.insert(componen,
                 {c.code, c.name, c.group, c.unit, QStringLiteral("N"), QStringLiteral("S"),
                  dec(c.priceCents, 2), dec(c.priceCents * 2, 2),
                  dec(matrix ? 30 : m_random.between(5, 400) * 10, 0), dec(matrix ? 5 : 50, 0),
                  textOrNull(supplier), textOrNull(lot), textOrNull(c.abbreviation),
                  textOrNull(c.box), textOrNull(c.scientific), textOrNull(c.saleUnit), stamp});
        for (const Purchase& p : c.purchases) {
            const Supplier& s = m_suppliers[static_cast<size_t>(p.supplier)];
            w.insert(compras,
                     {station, ++purchaseCode, p.date, p.invoice, s.name, c.name, p.lot,
                      dec(p.quantity, 0), c.group == u"REV" ? c.saleUnit.left(3) : c.unit,
                      dec(c.priceCents, 2), p.date.addDays(-m_random.between(10, 90)),
                      p.date.addYears(2), QStringLiteral("S"), dec(0, 0), m_stationUsers.first(),
                      c.code, QStringLiteral("Aprovado"), s.name, p.supplier + 1});
        }
    }

    const char* const kScaleTables[4] = {"HCH", "HDH", "HLM", "HFC"};
    for (int scale = 0; scale < 4; ++scale) {
        const int t = w.table(u8(kScaleTables[scale]),
                              {QStringLiteral("CODIGO"), QStringLiteral("DINAMIZACAO")});
        for (const int m : m_matrices) {
            const Component& c = m_components[static_cast<size_t>(m)];
            for (const int p : c.potencies[scale])
                w.insert(t, {c.code, p});
        }
    }

    const int formulas = w.table(
        QStringLiteral("FORMULAS"),
        {QStringLiteral("CODIGOFORM"), QStringLiteral("FORMULA"), QStringLiteral("USO"),
         QStringLiteral("PRECO"), QStringLiteral("POSOLOGIA"), QStringLiteral("VOLUMETOTAL"),
         QStringLiteral("UNIDADE"), QStringLiteral("VALIDADE"), QStringLiteral("CODIGO"),
         QStringLiteral("GRUPO"), QStringLiteral("FORMAFARMA"), QStringLiteral("DATAHORA")});
    int formulaCode = 0;
    for (const Predefined& p : predefinedFormulas()) {
        ++formulaCode;
        w.insert(formulas,
                 {formulaCode, u8(p.name), QStringLiteral("Oral"), dec(1500, 2), u8(p.posology),
                  dec(p.volume, 0), u8(p.unit), u8("6 meses"),
                  QStringLiteral("F") + QString::number(formulaCode).rightJustified(3, u'0'),
                  QStringLiteral("HOM"), u8(p.form), stamp});
    }
    for (const Recipe& r : m_recipes) {
        ++formulaCode;
        w.insert(formulas,
                 {formulaCode, r.formulaName, QStringLiteral("Oral"), dec(0, 2),
                  QStringLiteral("Produção em lote"), dec(r.volumePerUnit, 0), r.volumeUnit,
                  QStringLiteral("1 ano"),
                  QStringLiteral("F") + QString::number(formulaCode).rightJustified(3, u'0'),
                  QStringLiteral("ALO"), r.form, stamp});
    }
    w.commit();

    tPedidos = w.table(QStringLiteral("PEDIDOS"),
                       {QStringLiteral("ESTACAO"),       QStringLiteral("NPEDIDO"),
                        QStringLiteral("NOME"),          QStringLiteral("ENDER1"),
                        QStringLiteral("ENDER2"),        QStringLiteral("FONE"),
                        QStringLiteral("MEDICO"),        QStringLiteral("ESTACAOCLIENTE"),
                        QStringLiteral("CODIGOCLIENTE"), QStringLiteral("DATAPEDIDO"),
                        QStringLiteral("HORAPEDIDO"),    QStringLiteral("RECEBIDOPOR"),
                        QStringLiteral("ENTREGUEPOR"),   QStringLiteral("DATAENTREGA"),
                        QStringLiteral("TIPOPEDIDO"),    QStringLiteral("QDEFORMULAS"),
                        QStringLiteral("PRECOFINAL"),    QStringLiteral("PRECOTOTAL"),
                        QStringLiteral("CRM"),           QStringLiteral("PRONTO"),
                        QStringLiteral("ENTREGUE"),      QStringLiteral("CODENTREGA"),
                        QStringLiteral("VENDEDOR"),      QStringLiteral("CONSELHOPROFISSIONAL"),
                        QStringLiteral("UFCONSELHO"),    QStringLiteral("PACIENTE"),
                        QStringLiteral("FONEPACIENTE"),  QStringLiteral("OBS1")});
    tItens =
        w.table(QStringLiteral("ITENS"),
                {QStringLiteral("ESTACAO"), QStringLiteral("NPEDIDO"), QStringLiteral("CODPROD"),
                 QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"),
                 QStringLiteral("VALUNIT"), QStringLiteral("QDE"), QStringLiteral("VALTOT"),
                 QStringLiteral("VALFINAL"), QStringLiteral("ORDEM"), QStringLiteral("USO"),
                 QStringLiteral("NUMLOTEMEDICAM"), QStringLiteral("FABRICANTE")});
    tPediform = w.table(
        QStringLiteral("PEDIFORM"),
        {QStringLiteral("ESTACAO"), QStringLiteral("NPEDIDO"), QStringLiteral("NFORMULA"),
         QStringLiteral("FORMAFARMA"), QStringLiteral("POSOLOGIA"), QStringLiteral("PRECOFORMULA"),
         QStringLiteral("QDEROTULOS"), QStringLiteral("TAMROTULO"), QStringLiteral("VALIDADE"),
         QStringLiteral("VOLUMETOTAL"), QStringLiteral("UNIDADE"), QStringLiteral("USO"),
         QStringLiteral("PRONTO"), QStringLiteral("ENTREGUE"), QStringLiteral("CONFERIDO"),
         QStringLiteral("NOMEFORMULA"), QStringLiteral("GRUPOF")});
    tCompedid = w.table(
        QStringLiteral("COMPEDID"),
        {QStringLiteral("ESTACAO"), QStringLiteral("NPEDIDO"), QStringLiteral("NFORMULA"),
         QStringLiteral("COMPONENTE"), QStringLiteral("QDE"), QStringLiteral("UNID"),
         QStringLiteral("COMPONENTEDIG"), QStringLiteral("QDEDIG"), QStringLiteral("UNIDDIG"),
         QStringLiteral("GRUPO"), QStringLiteral("ORDEM"), QStringLiteral("FORMULAPREDEFINIDA"),
         QStringLiteral("CODIGO"), QStringLiteral("LOTE"), QStringLiteral("FORNECEDOR"),
         QStringLiteral("VALIDADELOTE")});
}

bool Generator::Impl::trait(Trait t, int perMille) {
    const bool due = !m_traitSeen[t] && m_index >= 40 + 3 * static_cast<qint64>(t);
    const bool yes = m_random.chance(perMille) || due;
    if (yes)
        m_traitSeen[t] = true;
    return yes;
}

Category Generator::Impl::chooseCategory() {
    for (const int product : m_ownProducts) {
        if (!m_ownLot.contains(product))
            return Production; // the own products need a first batch before they are dispensed
    }
    auto c = static_cast<Category>(m_categoryWeights.pick(m_random));
    for (int k = 0; k < CategoryCount; ++k) {
        if (!m_categorySeen[k] && m_index >= 10 + 3 * k) {
            c = static_cast<Category>(k);
            break;
        }
    }
    return c;
}

QString Generator::Impl::patientName() {
    if (trait(OneLetterPatient, 15))
        return QString(QChar(u'A' + m_random.below(26)));
    if (trait(EmptyPatient, 5))
        return QString();
    return personName(m_random.chance(600));
}

const Purchase& Generator::Impl::lotOn(int component, const QDate& day) {
    const std::vector<Purchase>& list = m_components[static_cast<size_t>(component)].purchases;
    Q_ASSERT(!list.empty());
    auto it = std::upper_bound(list.begin(), list.end(), day,
                               [](const QDate& d, const Purchase& p) { return d < p.date; });
    size_t i = it == list.begin() ? 0 : static_cast<size_t>(it - list.begin()) - 1;
    if (i > 0 && m_random.chance(100))
        --i;
    return list[i];
}

ComponentRow Generator::Impl::componentRow(int component, const QDate& day, double quantityDigited,
                                           const QString& unitDigited, double quantity) {
    const Component& c = m_components[static_cast<size_t>(component)];
    ComponentRow r;
    r.name = c.name.left(40);
    r.group = c.group;
    r.unitDigited = unitDigited;
    r.stockUnit = c.unit;
    r.code = c.code;
    r.quantityDigited = quantityDigited;
    r.quantity = quantity;
    if (!c.purchases.empty()) {
        const Purchase& p = lotOn(component, day);
        r.lot = p.lot;
        r.supplier = m_suppliers[static_cast<size_t>(p.supplier)].name;
        r.lotValidity = p.date.addYears(2);
    }
    return r;
}

void Generator::Impl::addVehicle(FormulaRow& f, const char* vehicle, const QDate& day) {
    f.components.push_back(
        componentRow(componentIndex(u8(vehicle)), day, f.volume, QStringLiteral("QSP"), f.volume));
}

int Generator::Impl::pickMatrix(bool needsPotency) {
    for (;;) {
        const int m = m_random.pick(m_matrices);
        if (!needsPotency || !m_components[static_cast<size_t>(m)].potencies[CH].empty())
            return m;
    }
}

void Generator::Impl::addMatrix(FormulaRow& f, int matrix, const QDate& day) {
    const Component& c = m_components[static_cast<size_t>(matrix)];
    const int roll = m_random.below(100);
    Scale scale = roll < 80 ? CH : roll < 88 ? D : roll < 95 ? LM : FC;
    if (c.potencies[scale].empty())
        scale = CH;
    const int potency = m_random.pick(c.potencies[scale]);
    f.components.push_back(
        componentRow(matrix, day, potency, u8(kScaleUnits[scale]), f.unit == u"ml" ? 1.0 : 0.5));
}

FormulaRow Generator::Impl::stockFormula(const QDate& day, bool patientForm) {
    // Matrices dynamised for the pharmacy's own stock, or dispensed without a prescriber.
    const std::vector<HomeoForm>& forms = stockForms();
    Weights weights;
    for (const HomeoForm& h : forms)
        weights.add(h.weight);
    const HomeoForm& h = forms[static_cast<size_t>(weights.pick(m_random))];
    FormulaRow f;
    f.form = u8(h.form);
    f.volume = patientForm ? 30 : h.volume;
    f.unit = u8(h.unit);
    f.posology = patientForm ? u8("Tomar 3 gotas 2 vezes ao dia") : u8(h.posology);
    f.use = patientForm ? QStringLiteral("Oral") : u8(h.use);
    f.labelSize = QStringLiteral("HOM");
    f.validity = QStringLiteral("1 ano");
    f.priceCents = 900 + m_random.below(900);
    addMatrix(f, pickMatrix(true), day);
    addVehicle(f, h.vehicle, day);
    return f;
}

FormulaRow Generator::Impl::homeoFormula(const QDate& day) {
    FormulaRow f;
    f.labelSize = QStringLiteral("HOM");
    f.validity = m_random.chance(700) ? QStringLiteral("6 meses") : QStringLiteral("1 ano");
    f.labels = m_random.chance(850) ? 1 : m_random.chance(800) ? 2 : 3;
    f.priceCents = 800 + m_random.below(1500);

    if (trait(PredefinedFormula, 60)) {
        const auto& list = predefinedFormulas();
        const Predefined& p =
            list[static_cast<size_t>(m_random.below(static_cast<int>(list.size())))];
        f.name = u8(p.name);
        f.form = u8(p.form);
        f.volume = p.volume;
        f.unit = u8(p.unit);
        f.posology = u8(p.posology);
        f.use = QStringLiteral("Oral");
        for (const PredefinedPart& part : p.parts) {
            const int c = componentIndex(u8(part.component));
            const bool floral = part.potency == 0;
            ComponentRow r = componentRow(c, day, floral ? 2 : part.potency, u8(part.unitDigited),
                                          floral ? 0.1 : 1.0);
            r.predefined = QStringLiteral("S");
            f.components.push_back(std::move(r));
        }
        // The vehicle is sometimes typed by hand after the predefined formula was chosen.
        addVehicle(f, p.vehicle, day);
        if (m_random.chance(600))
            f.components.back().predefined = QStringLiteral("S");
        if (m_random.chance(200) && f.components.front().group != u"FLO") {
            const int rescue = componentIndex(QStringLiteral("Rescue"));
            f.components.insert(f.components.end() - 1,
                                componentRow(rescue, day, 2, QStringLiteral("gt"), 0.1));
        }
        return f;
    }
    if (trait(FloralFormula, 90)) {
        f.form = QStringLiteral("Gotas");
        f.volume = 30;
        f.unit = QStringLiteral("ml");
        f.posology = u8("Tomar 4 gotas 4 vezes ao dia");
        f.use = QStringLiteral("Oral");
        std::vector<int> chosen;
        const int count = m_random.between(2, 5);
        while (static_cast<int>(chosen.size()) < count) {
            const int c = m_random.pick(m_florals);
            if (std::find(chosen.begin(), chosen.end(), c) == chosen.end())
                chosen.push_back(c);
        }
        for (const int c : chosen)
            f.components.push_back(componentRow(c, day, 2, QStringLiteral("gt"), 0.1));
        addVehicle(f, "Solução de conhaque 30%", day);
        return f;
    }
    if (trait(TinctureFormula, 50)) {
        static const char* const kTinctures[] = {"Calendula officinalis", "Hamamelis virginiana",
                                                 "Echinacea angustifolia", "Passiflora incarnata",
                                                 "Avena sativa"};
        const bool ointment = m_random.chance(500);
        f.form = ointment ? QStringLiteral("Pomada") : QStringLiteral("Gotas 30%");
        f.volume = 30;
        f.unit = ointment ? QStringLiteral("g") : QStringLiteral("ml");
        f.posology = ointment ? u8("Aplicar na região afetada 2 vezes ao dia")
                              : u8("Tomar 10 gotas 3 vezes ao dia");
        f.use = ointment ? QStringLiteral("Externo") : QStringLiteral("Oral");
        const int tincture = componentIndex(u8(kTinctures[m_random.below(5)]));
        // A mother tincture is typed with a C unit and no potency.
        f.components.push_back(componentRow(tincture, day, 0, QStringLiteral("CH"), 3.0));
        if (m_random.chance(500)) {
            const int other = pickMatrix(true);
            if (other != tincture)
                addMatrix(f, other, day);
        }
        addVehicle(f, ointment ? "Pomada base" : "Álcool 30%", day);
        return f;
    }
    if (trait(PowderFormula, 50)) {
        f.form = u8("Papéis");
        f.volume = 10;
        f.unit = QStringLiteral("un");
        f.posology = u8("Dissolver 1 papel na boca em jejum");
        f.use = QStringLiteral("Oral");
        addMatrix(f, pickMatrix(true), day);
        f.components.push_back(componentRow(componentIndex(QStringLiteral("Lactose")), day, 5,
                                            QStringLiteral("g"), 5));
        return f;
    }
    if (trait(CreamFormula, 50)) {
        static const char* const kMatrices[] = {"Arnica montana", "Calendula officinalis",
                                                "Hamamelis virginiana"};
        f.form = QStringLiteral("Creme");
        f.volume = 50;
        f.unit = QStringLiteral("g");
        f.posology = u8("Aplicar na região afetada 3 vezes ao dia");
        f.use = QStringLiteral("Externo");
        addMatrix(f, componentIndex(u8(kMatrices[m_random.below(3)])), day);
        f.components.push_back(componentRow(componentIndex(u8("Extrato glicólico de calêndula")),
                                            day, 5, QStringLiteral("ml"), 5));
        f.components.push_back(
            componentRow(componentIndex(u8("Óxido de zinco")), day, 5, QStringLiteral("g"), 5));
        f.components.push_back(componentRow(componentIndex(QStringLiteral("Propilenoglicol")), day,
                                            2, QStringLiteral("ml"), 2));
        addVehicle(f, "Creme base não iônico", day);
        return f;
    }

    const std::vector<HomeoForm>& forms = patientForms();
    Weights weights;
    for (const HomeoForm& h : forms)
        weights.add(h.weight);
    const HomeoForm& h = forms[static_cast<size_t>(weights.pick(m_random))];
    f.form = u8(h.form);
    f.volume = h.volume;
    f.unit = u8(h.unit);
    f.posology = u8(h.posology);
    f.use = u8(h.use);
    const int count = m_random.chance(620) ? 1 : m_random.between(2, 4);
    std::vector<int> chosen;
    while (static_cast<int>(chosen.size()) < count) {
        const int m = pickMatrix(true);
        if (std::find(chosen.begin(), chosen.end(), m) == chosen.end())
            chosen.push_back(m);
    }
    for (const int m : chosen)
        addMatrix(f, m, day);
    addVehicle(f, h.vehicle, day);
    if (m_random.chance(400)) {
        const char* bottle = f.unit == u"ml" ? "Frasco conta-gotas 30 ml" : "Pote 20 g";
        f.components.push_back(
            componentRow(componentIndex(u8(bottle)), day, 1, QStringLiteral("un"), 1));
    }
    return f;
}

FormulaRow Generator::Impl::compoundedFormula(const QDate& day) {
    FormulaRow f;
    f.labelSize = QStringLiteral("ALO");
    f.validity = QStringLiteral("3 meses");
    f.priceCents = 1500 + m_random.below(2500);
    f.use = QStringLiteral("Externo");
    f.unit = QStringLiteral("g");
    switch (m_random.below(3)) {
    case 0:
        f.form = QStringLiteral("Creme");
        f.volume = 60;
        f.posology = u8("Aplicar nas áreas ressecadas à noite");
        f.components.push_back(
            componentRow(componentIndex(QStringLiteral("Ureia")), day, 10, QStringLiteral("%"), 6));
        addVehicle(f, "Creme base não iônico", day);
        break;
    case 1:
        f.form = QStringLiteral("Pomada");
        f.volume = 30;
        f.posology = u8("Aplicar a cada troca de fralda");
        f.components.push_back(
            componentRow(componentIndex(u8("Óxido de zinco")), day, 10, QStringLiteral("%"), 3));
        f.components.push_back(componentRow(componentIndex(QStringLiteral("Tintura de calêndula")),
                                            day, 5, QStringLiteral("%"), 1.5));
        addVehicle(f, "Pomada base", day);
        break;
    default:
        f.form = QStringLiteral("Xarope");
        f.volume = 120;
        f.unit = QStringLiteral("ml");
        f.use = QStringLiteral("Oral");
        f.posology = u8("Tomar 5 ml 3 vezes ao dia");
        f.components.push_back(componentRow(componentIndex(QStringLiteral("Tintura de guaco")), day,
                                            20, QStringLiteral("%"), 24));
        f.components.push_back(componentRow(componentIndex(u8("Extrato seco de passiflora")), day,
                                            1, QStringLiteral("g"), 1));
        addVehicle(f, "Xarope simples", day);
        break;
    }
    return f;
}

FormulaRow Generator::Impl::productionFormula(int product, const QDate& day, int* units) {
    const Recipe& r =
        m_recipes[static_cast<size_t>(m_components[static_cast<size_t>(product)].recipe)];
    *units = m_random.between(r.unitsMin, r.unitsMax);
    FormulaRow f;
    f.labelSize = QStringLiteral("ALO");
    f.validity = QStringLiteral("1 ano");
    f.name = r.formulaName;
    f.form = r.form;
    f.volume = *units * r.volumePerUnit;
    f.unit = r.volumeUnit;
    f.labels = *units;
    f.use = QStringLiteral("Interno");
    f.posology = u8("Produção em lote");
    for (const RecipeLine& line : r.lines) {
        const int c = componentIndex(line.material);
        const double amount = line.qsp ? f.volume : line.perUnit * *units;
        f.components.push_back(componentRow(c, day, amount, line.unit, amount));
    }
    return f;
}

std::vector<ItemRow> Generator::Impl::phytoItems(int count) {
    std::vector<int> chosen;
    const auto add = [&chosen](int product) {
        if (std::find(chosen.begin(), chosen.end(), product) == chosen.end())
            chosen.push_back(product);
    };
    while (static_cast<int>(chosen.size()) < count)
        add(m_products[static_cast<size_t>(m_productWeights.pick(m_random))]);
    if (trait(SulphItem, 3))
        add(componentIndex(u8("Sulph 30CH glóbulos 20 g")));
    if (trait(SulphurItem, 3))
        add(componentIndex(u8("Sulphur 6CH glóbulos 20 g")));
    const int guaco = m_products.front();
    const bool lowerCase = trait(LowerCaseItem, 3);
    if (lowerCase)
        add(guaco);

    static const int kTenths[] = {10, 20, 30, 40, 60, 15, 25, 35, 100};
    static const Weights kQuantityWeights({400, 300, 120, 60, 30, 20, 30, 25, 15});
    std::vector<ItemRow> items;
    for (const int product : chosen) {
        ItemRow item;
        item.product = product;
        item.description = m_components[static_cast<size_t>(product)].name;
        if (lowerCase && product == guaco)
            item.description = item.description.toLower();
        item.tenths = kTenths[kQuantityWeights.pick(m_random)];
        items.push_back(std::move(item));
    }
    if (trait(HalfQuantity, 5))
        items.front().tenths = 25;
    if (trait(ThreeAndAHalfQuantity, 5))
        items.back().tenths = 35;
    if (trait(EmptyItem, 1))
        items.back().description = QStringLiteral("");
    return items;
}

void Generator::Impl::writeOrders() {
    const qint64 n = m_options.orders;
    size_t day = 0;
    const double total = m_cumulative.empty() ? 0 : m_cumulative.back();
    for (m_index = 0; m_index < n; ++m_index) {
        // Orders are numbered in time: spread them over the days by weight.
        const double target = (static_cast<double>(m_index) + 0.5) / static_cast<double>(n) * total;
        while (day + 1 < m_cumulative.size() && m_cumulative[day] < target)
            ++day;
        writeOrder(m_days.empty() ? m_lastDay : m_days[day]);
        if (m_writer->commitIfFull())
            report(m_index + 1);
        else if (n >= 10 && (m_index + 1) * 10 / n != m_index * 10 / n)
            report(m_index + 1);
    }
}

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

void Generator::Impl::writeOrder(const QDate& day) {
    const Category category = chooseCategory();
    m_categorySeen[category] = true;

    const int stationIndex = m_stationWeights.pick(m_random);
    const QString station = m_options.stations.at(stationIndex);
    const int number = ++m_orderNumbers[static_cast<size_t>(stationIndex)];
    const QString clerk = m_stationUsers.at(stationIndex);

    // Who ordered.
    Unit customer;
    bool forPatient = true;
    switch (category) {
    case Production:
    case HomeoOwnStock:
        customer = m_production;
        forPatient = false;
        break;
    case PhytoCustomer:
        customer = m_random.pick(m_customers);
        break;
    case Quote:
        customer = m_random.chance(500)
                       ? m_random.pick(m_customers)
                       : m_units[static_cast<size_t>(m_unitWeights.pick(m_random))];
        break;
    default:
        customer = m_units[static_cast<size_t>(m_unitWeights.pick(m_random))];
        break;
    }

    // Who prescribed.
    QVariant medico, crm, council, uf;
    const auto prescribe = [&](const Prescriber& p) {
        medico = p.name;
        crm = p.crm;
        council = p.council;
        uf = p.uf;
    };
    const bool homeopathic = category == Homeo || (category == Cancelled && m_random.chance(300));
    switch (category) {
    case Production:
    case HomeoOwnStock:
        if (m_random.chance(300))
            medico = QStringLiteral("Producao propria");
        else if (m_random.chance(300))
            medico = QStringLiteral("");
        break;
    case HomeoWithoutPrescriber:
        medico = m_random.chance(500) ? QVariant() : QVariant(QStringLiteral(""));
        break;
    case Quote:
        if (m_random.chance(600))
            prescribe(m_prescribers[static_cast<size_t>(m_prescriberWeights.pick(m_random))]);
        break;
    default:
        if (category == Phyto && trait(NullPrescriber, 8))
            break;
        if (category == Phyto && trait(EmptyPrescriber, 4)) {
            medico = QStringLiteral("");
            break;
        }
        if (homeopathic && !m_homeopaths.empty() && m_random.chance(700))
            prescribe(m_prescribers[static_cast<size_t>(m_random.pick(m_homeopaths))]);
        else
            prescribe(m_prescribers[static_cast<size_t>(m_prescriberWeights.pick(m_random))]);
        // Typed by hand: in capitals, or someone not registered.
        if (trait(UpperCasePrescriber, 8))
            medico = medico.toString().toUpper();
        else if (trait(UnknownPrescriber, 5))
            medico = personName(m_random.chance(500));
        break;
    }

    // Contents.
    std::vector<ItemRow> items;
    std::vector<FormulaRow> formulas;
    int producedUnits = 0;
    int producedProduct = -1;
    switch (category) {
    case Phyto:
    case PhytoCustomer:
    case Quote: {
        const int roll = m_random.below(100);
        items = phytoItems(roll < 55 ? 1 : roll < 85 ? 2 : roll < 97 ? 3 : 4);
        break;
    }
    case Cancelled:
        if (homeopathic)
            formulas.push_back(homeoFormula(day));
        else
            items = phytoItems(m_random.between(1, 2));
        break;
    case Homeo: {
        const int roll = m_random.below(100);
        const int count = roll < 70 ? 1 : roll < 92 ? 2 : 3;
        for (int k = 0; k < count; ++k)
            formulas.push_back(homeoFormula(day));
        if (m_random.chance(150))
            items = phytoItems(1);
        break;
    }
    case Compounded:
        formulas.push_back(compoundedFormula(day));
        break;
    case HomeoWithoutPrescriber:
        formulas.push_back(stockFormula(day, true));
        break;
    case HomeoOwnStock:
        formulas.push_back(stockFormula(day, false));
        if (m_random.chance(300))
            formulas.push_back(stockFormula(day, false));
        break;
    case Production: {
        producedProduct = -1;
        for (const int product : m_ownProducts) {
            if (!m_ownLot.contains(product)) {
                producedProduct = product;
                break;
            }
        }
        if (producedProduct < 0) {
            Weights w;
            for (const int product : m_ownProducts)
                w.add(m_components[static_cast<size_t>(product)].weight);
            producedProduct = m_ownProducts[static_cast<size_t>(w.pick(m_random))];
        }
        formulas.push_back(productionFormula(producedProduct, day, &producedUnits));
        break;
    }
    default:
        break;
    }

    const QString type = category == Production || category == HomeoOwnStock ? u8("Próprio")
                         : category == Cancelled ? QStringLiteral("Cancel")
                         : category == Quote     ? u8("Orçam")
                                                 : QStringLiteral("Pedido");
    const bool pickUp = !forPatient || category == PhytoCustomer || m_random.chance(320);
    const QString place = pickUp ? QStringLiteral("FA") : QStringLiteral("US");
    const bool delivered = category != Cancelled && category != Quote;
    QDate deliveryDay = day.addDays(m_random.between(0, 5));
    if (deliveryDay > m_lastDay)
        deliveryDay = m_lastDay;

    QVariant patient, ender1, ender2, patientPhone;
    if (forPatient) {
        patient = patientName();
        ender1 = m_random.pick(m_streets) + QStringLiteral(", ") +
                 QString::number(m_random.between(1, 2500));
        ender2 = m_random.pick(m_neighbourhoods);
        if (trait(ShortAddress, 20))
            ender2 = QStringLiteral("-");
        patientPhone = trait(EmptyPhone, 250) ? QStringLiteral("") : phone(true);
    } else {
        patient = QStringLiteral("");
        ender1 = QStringLiteral("Rua Padre Anchieta, 215");
        ender2 = QStringLiteral("Centro");
    }

    qint64 priceCents = 0;
    for (const ItemRow& it : items)
        priceCents += m_components[static_cast<size_t>(it.product)].priceCents * it.tenths / 10;
    for (const FormulaRow& f : formulas)
        priceCents += f.priceCents;

    BatchWriter& w = *m_writer;
    w.insert(tPedidos,
             {station,
              number,
              customer.name,
              ender1,
              ender2,
              QVariant(),
              medico,
              m_options.stations.first(),
              customer.code,
              day,
              QTime(7, 0).addSecs(m_random.below(9 * 3600 + 1800)),
              clerk,
              delivered ? QVariant(clerk) : QVariant(),
              delivered ? QVariant(deliveryDay) : QVariant(),
              type,
              static_cast<int>(formulas.size()),
              dec(priceCents, 2),
              dec(priceCents, 2),
              crm,
              QStringLiteral("S"),
              delivered ? QStringLiteral("S") : QStringLiteral("N"),
              place,
              clerk,
              council,
              uf,
              patient,
              patientPhone,
              category == Cancelled ? QVariant(u8("Cancelado a pedido da unidade")) : QVariant()});

    int order = 0;
    for (const ItemRow& it : items) {
        const Component& c = m_components[static_cast<size_t>(it.product)];
        QString lot;
        QString maker;
        if (c.recipe >= 0) {
            lot = m_ownLot.value(it.product);
            maker = u8("Farmácia Olma");
        } else {
            const Purchase& p = lotOn(it.product, day);
            lot = p.lot;
            maker = m_suppliers[static_cast<size_t>(p.supplier)].name;
        }
        w.insert(tItens, {station, number, c.code, c.group, it.description, c.saleUnit,
                          dec(c.priceCents, 2), dec(it.tenths, 1),
                          dec(static_cast<qint64>(c.priceCents) * it.tenths, 3),
                          dec(static_cast<qint64>(c.priceCents) * it.tenths, 3), ++order, c.use,
                          lot, maker});
    }

    int nformula = 0;
    for (const FormulaRow& f : formulas) {
        ++nformula;
        w.insert(tPediform,
                 {station, number, nformula, f.form, f.posology, dec(f.priceCents, 2), f.labels,
                  f.labelSize, f.validity, dec(f.volume, 0), f.unit, f.use, QStringLiteral("S"),
                  delivered ? QStringLiteral("S") : QStringLiteral("N"), QStringLiteral("S"),
                  textOrNull(f.name), f.labelSize});
        int position = 0;
        for (const ComponentRow& c : f.components) {
            w.insert(tCompedid,
                     {station, number, nformula, c.name, c.quantity, c.stockUnit, c.name,
                      c.quantityDigited, c.unitDigited, c.group, ++position,
                      textOrNull(c.predefined), c.code, textOrNull(c.lot), textOrNull(c.supplier),
                      c.lotValidity.isValid() ? QVariant(c.lotValidity) : QVariant()});
        }
    }

    // Bottles of this batch are dispensed under its formula code from now on.
    if (producedProduct >= 0)
        m_ownLot.insert(producedProduct,
                        station + u'.' + QString::number(number) + QStringLiteral(".1"));
}

} // namespace gerador
