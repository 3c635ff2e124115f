// The health units and other customers (CLIENTES), the prescribers (MEDICOS)
// and the names, addresses and phones of patients.

#include "generatorimpl.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace gerador {

// Builds the customer and prescriber pools that orders draw from and writes them to CLIENTES and
// MEDICOS. The word lists load first, since buildUnits draws neighbourhoods and buildPrescribers
// calls personName. Units and prescribers each get a weight that falls with their position, so a
// few of them account for most orders; customerFor and prescriptionFor pick from these weights.
// Customer codes run through the health units, then the other customers, then the production unit
// last, and MEDICOS codes are the prescriber index plus one.
void Generator::Impl::buildPeople() {
    m_female = words::femaleNames();
    m_male = words::maleNames();
    m_surnames = words::surnames();
    m_streets = words::streets();
    m_neighbourhoods = words::neighbourhoods();

    buildUnits();
    buildPrescribers();
}

void Generator::Impl::buildUnits() {
    const qint64 n = m_options.orders;
    // One more unit per 25000 orders above 20, kept between 20 and 60: 500000 orders give 40.
    const int unitCount = static_cast<int>(std::clamp<qint64>(20 + n / 25000, 20, 60));
    QStringList names = words::fixedHealthUnits();
    QSet<QString> taken(names.begin(), names.end());
    const QStringList prefixes = words::healthUnitPrefixes();
    // Fixed names come first and are all kept even past unitCount; generated names skip duplicates
    // and any over 40 characters, so the prefixes and neighbourhoods must allow enough distinct
    // short names.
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
        // 1000/(i + 2) plus up to 39: the first unit gets 500 to 539, the ninth 100 to 139.
        m_unitWeights.add(1000 / (i + 2) + m_random.below(40));
    }
    // Codes continue after the units, so units are 1 to unitCount, other customers follow and the
    // production unit takes the last code.
    int code = static_cast<int>(m_units.size());
    for (const QString& name : words::otherCustomers())
        m_customers.push_back({++code, name});
    m_production = {++code, u8("Farmácia Olma - Produção")};
}

void Generator::Impl::buildPrescribers() {
    const qint64 n = m_options.orders;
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

    // 50 plus one per 4000 orders, kept between 50 and 300.
    const int count = static_cast<int>(std::clamp<qint64>(50 + n / 4000, 50, 300));
    QSet<QString> usedNames;
    while (static_cast<int>(m_prescribers.size()) < count) {
        const int i = static_cast<int>(m_prescribers.size());
        Prescriber p;
        p.name = personName(m_random.chance(550));
        // A repeated name is dropped without advancing i, so the name lists must yield at least
        // count distinct names.
        if (usedNames.contains(p.name))
            continue;
        usedNames.insert(p.name);
        // The first few guarantee the council and state variants the statistics group
        // by: doctors, a blank and a small-letter council, a dentist and a nutritionist.
        static const int kFirstCouncils[] = {0, 0, 7, 8, -1, 1, 5};
        // kFirstCouncils holds indexes into kCouncils: prescribers 0 and 1 are CRM, 2 blank, 3
        // small-letter crm, 4 drawn by weight, 5 CRO and 6 CRN; later ones are all drawn by
        // weight.
        int council = councilWeights.pick(m_random);
        if (i < static_cast<int>(std::size(kFirstCouncils)) && kFirstCouncils[i] >= 0)
            council = kFirstCouncils[i];
        p.council = u8(kCouncils[council].code);
        const QString upper = p.council.toUpper();
        // The comparison uses the upper-case council, so crm also gets a medical specialty and a
        // CRM-range number, while a blank council gets no specialty.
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
        // Prescriber 4 gets the blank state.
        p.uf = u8(kUfs[i == 4 ? 6 : ufWeights.pick(m_random)]);
        // CRM numbers start at 12000, other councils at 1000.
        p.crm = QString::number(m_random.between(upper == u"CRM" ? 12000 : 1000, 89999));
        // The first two prescribers are CRM homeopaths, so m_homeopaths holds at least 0 and 1.
        if (p.specialty == u"Médico homeopata")
            m_homeopaths.push_back(i);
        m_prescribers.push_back(std::move(p));
        // The weight repeats every 40 prescribers: 600/3 = 200 for index 0, 600/42 = 14 for index
        // 39, then 200 again for index 40, each plus up to 29.
        m_prescriberWeights.add(600 / (i % 40 + 3) + m_random.below(30));
    }
}

QString Generator::Impl::personName(bool female) {
    QString name = m_random.pick(female ? m_female : m_male) + u' ';
    // 25% get a middle name and 60% a second surname; the result is cut to 40 characters and
    // trimmed.
    if (m_random.chance(250))
        name += (female ? QStringLiteral("Aparecida ") : QStringLiteral("Carlos "));
    name += m_random.pick(m_surnames);
    if (m_random.chance(600))
        name += u' ' + m_random.pick(m_surnames);
    return name.left(40).trimmed();
}

QString Generator::Impl::phone(bool mobile) {
    // Area code 33 for 90%, else 31; mobiles read (33) 9xxxx-xxxx and landlines (33) 35xx-xxxx.
    const QString ddd = m_random.chance(900) ? QStringLiteral("33") : QStringLiteral("31");
    if (mobile)
        return u'(' + ddd + QStringLiteral(") 9") + QString::number(m_random.between(8000, 9999)) +
               u'-' + QString::number(m_random.between(1000, 9999));
    return u'(' + ddd + QStringLiteral(") 35") + QString::number(m_random.between(10, 99)) + u'-' +
           QString::number(m_random.between(1000, 9999));
}

QString Generator::Impl::patientName() {
    // A single capital letter or a null string, each forced at least once by its trait.
    if (trait(OneLetterPatient, 15))
        return QString(QChar(u'A' + m_random.below(26)));
    if (trait(EmptyPatient, 5))
        return QString();
    return personName(m_random.chance(600));
}

void Generator::Impl::writeCustomers(const QDateTime& stamp) {
    BatchWriter& w = *m_writer;
    const int clientes = w.table(
        QStringLiteral("CLIENTES"),
        {QStringLiteral("ESTACAO"), QStringLiteral("CODIGO"), QStringLiteral("NOME"),
         QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"), QStringLiteral("ESTADO"),
         QStringLiteral("CEP"), QStringLiteral("FONE"), QStringLiteral("STATUS"),
         QStringLiteral("DATAULTIMALTERACAO"), QStringLiteral("CONTATO"), QStringLiteral("TIPO")});
    const QString station = m_options.stations.first();
    // Every customer is written under the first station and the same town and state, with a
    // contact cut to 35 characters.
    const auto customer = [&](const Unit& u, int tipo) {
        w.insert(clientes, {station, u.code, u.name,
                            m_random.pick(m_streets) + QStringLiteral(", ") +
                                QString::number(m_random.between(10, 1999)),
                            u8("São Bento do Olma"), QStringLiteral("MG"),
                            QStringLiteral("39850-000"), phone(false), QStringLiteral("A"), stamp,
                            personName(m_random.chance(700)).left(35).trimmed(), tipo});
    };
    // Health units are TIPO 5, other customers 1 and the production unit 3.
    for (const Unit& u : m_units)
        customer(u, 5);
    for (const Unit& u : m_customers)
        customer(u, 1);
    customer(m_production, 3);
}

void Generator::Impl::writePrescribers() {
    BatchWriter& w = *m_writer;
    const int medicos =
        w.table(QStringLiteral("MEDICOS"),
                {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CRM"),
                 QStringLiteral("UF"), QStringLiteral("CONSELHO"), QStringLiteral("ESPECIALIDADE"),
                 QStringLiteral("CIDADE"), QStringLiteral("FONE"), QStringLiteral("ATIVO"),
                 QStringLiteral("DATACADASTRO")});
    // CODIGO is the index plus one, which is how orders refer to a prescriber; DATACADASTRO falls
    // 30 to 3000 days before the first day.
    for (size_t i = 0; i < m_prescribers.size(); ++i) {
        const Prescriber& p = m_prescribers[i];
        w.insert(medicos, {static_cast<int>(i) + 1, p.name, p.crm, p.uf, p.council, p.specialty,
                           u8("São Bento do Olma"), phone(true), QStringLiteral("S"),
                           m_firstDay.addDays(-m_random.between(30, 3000))});
    }
}

} // namespace gerador
