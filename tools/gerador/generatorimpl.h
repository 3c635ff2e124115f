#pragma once

// What the generator keeps while it runs, shared by the files that fill each
// family of tables. Every draw goes through m_random in one fixed order: that
// order is what makes the same seed give the same rows. The deliveries are the
// exception: each component's year draws from its own stream (lots.cpp), so
// their lot numbers do not change with the day the pharmacy is generated.

#include "generator.h"

#include "batchwriter.h"
#include "catalog.h"
#include "random.h"

#include "data/decimal.h"
#include "data/firebird.h"
#include "platform/settings.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

namespace gerador {

namespace fb = data::fb;

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

inline QVariant dec(qint64 units, int scale) {
    return QVariant::fromValue(data::Decimal{units, scale});
}

inline QVariant textOrNull(const QString& text) {
    return text.isNull() ? QVariant() : QVariant(text);
}

inline QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

// The login upper-cases only a to z; the stored names must match that.
inline QString upperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return out;
}

/// Fourteen digits with valid check digits, for a branch 0001.
QString cnpjDigits(Random& random);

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

/// PEDIDOS' prescriber columns; all null when nobody prescribed.
struct Prescription {
    QVariant medico;
    QVariant crm;
    QVariant council;
    QVariant uf;
};

/// Where an order goes: the patient and the address on its label.
struct Addressee {
    QVariant patient;
    QVariant ender1;
    QVariant ender2;
    QVariant phone;
};

/// What an order holds.
struct Contents {
    std::vector<ItemRow> items;
    std::vector<FormulaRow> formulas;
    int producedProduct = -1; ///< a batch of one of our own products
};

class Generator::Impl {
public:
    Impl(Options options, Progress progress)
        : m_options(std::move(options)), m_progress(std::move(progress)), m_random(m_options.seed) {
    }

    Summary run();

private:
    // generator.cpp
    void validate();
    void findLotsWorthTracing(Summary& s);
    void openDatabase();
    void clearOrRefuse();
    void writeCatalog();
    void report(qint64 done);

    // company.cpp: DADOSGER, USUARIOS, ESTACOES
    void writeCompanies();
    void writeUsers();
    void writeStations();

    // people.cpp: health units, customers and prescribers (CLIENTES, MEDICOS)
    void buildPeople();
    void buildUnits();
    void buildPrescribers();
    QString patientName();
    QString personName(bool female);
    QString phone(bool mobile);
    void writeCustomers(const QDateTime& stamp);
    void writePrescribers();

    // components.cpp: COMPONEN with the purchases of each, and the potencies held
    void buildCatalog();
    void buildPotencies();
    int componentIndex(const QString& name) const;
    void writeComponents(const QDateTime& stamp);
    void writePotencies();

    // lots.cpp: deliveries and their lot numbers
    void buildPurchases();
    /// The lot a component was used from on a day: mostly the latest delivery,
    /// sometimes the one before, still in stock.
    const Purchase& lotOn(int component, const QDate& day);

    // formulas.cpp: FORMULAS and the formulas of the orders
    ComponentRow componentRow(int component, const QDate& day, double quantityDigited,
                              const QString& unitDigited, double quantity);
    void addVehicle(FormulaRow& f, const char* vehicle, const QDate& day);
    int pickMatrix(bool needsPotency);
    void addMatrix(FormulaRow& f, int matrix, const QDate& day);
    FormulaRow homeoFormula(const QDate& day);
    void fillPredefined(FormulaRow& f, const QDate& day);
    void fillFloral(FormulaRow& f, const QDate& day);
    void fillTincture(FormulaRow& f, const QDate& day);
    void fillPowder(FormulaRow& f, const QDate& day);
    void fillCream(FormulaRow& f, const QDate& day);
    void fillPatientForm(FormulaRow& f, const QDate& day);
    FormulaRow stockFormula(const QDate& day, bool patientForm);
    FormulaRow compoundedFormula(const QDate& day);
    FormulaRow productionFormula(int product, const QDate& day, int* units);
    void writeFormulas(const QDateTime& stamp);

    // orders.cpp: PEDIDOS, ITENS, PEDIFORM, COMPEDID
    void buildCalendar();
    void openOrderTables();
    void writeOrders();
    void writeOrder(const QDate& day);
    bool trait(Trait t, int perMille);
    Category chooseCategory();
    Unit customerFor(Category category);
    Prescription prescriptionFor(Category category, bool homeopathic);
    Contents contentsFor(Category category, bool homeopathic, const QDate& day);
    int productToMake();
    Addressee addresseeFor(bool forPatient);
    std::vector<ItemRow> phytoItems(int count);
    void writeItems(const QString& station, int number, const QDate& day, bool delivered,
                    const std::vector<ItemRow>& items);
    void writeFormulaRows(const QString& station, int number, bool delivered,
                          const std::vector<FormulaRow>& formulas);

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

} // namespace gerador
