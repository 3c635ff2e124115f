#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The fixed part of the pharmacy: suppliers, products, raw materials and
// homeopathic matrices, and the word lists names are made from. Nothing here
// depends on the seed; the generator draws from it.
namespace gerador {

enum class LotFormat {
    MonthSequence,   ///< L2403-117
    YearSequence,    ///< 001/24, restarted each year: the tender suppliers' numbering
    YearMonthDigits, ///< 2403117
    Prefixed,        ///< RC00123
    PrefixedYear,    ///< VV24117
};

struct Supplier {
    QString name;
    LotFormat format;
    QString prefix;
    /// Public tender: a new contract and a first delivery every January.
    bool tender = false;
};

struct Purchase {
    QDate date;
    QString lot;
    int supplier = 0;
    int quantity = 0;
    QString invoice;
};

/// A row of COMPONEN, with the purchases (lots) the generator gives it.
struct Component {
    QString code;
    QString name;
    QString group;    ///< REV, MP, FIT, EXC, VEI, FLO, EMB, HOM
    QString unit;     ///< stock unit (COMPONEN.UNID)
    QString saleUnit; ///< ITENS.UNIDADE for products
    QString scientific;
    QString abbreviation; ///< EXCIPIENTE4 of matrices
    QString box;          ///< CLASSE of matrices
    QString use;          ///< Oral, Tópico...
    int supplier = 0;
    int otherSupplier = -1; ///< wins the tender some years
    int intervalMin = 60;   ///< days between deliveries
    int intervalMax = 120;
    int weight = 0; ///< how often a product is dispensed
    int priceCents = 0;
    int recipe = -1; ///< own production: index into recipes()
    std::vector<Purchase> purchases;
    std::vector<int> potencies[4]; ///< matrices: CH, D, LM, FC held
};

struct RecipeLine {
    QString material;
    double perUnit = 0; ///< amount per dispensed unit, in `unit`
    QString unit;
    bool qsp = false;
};

/// How the pharmacy makes one of its own products in batches.
struct Recipe {
    QString product;
    QString formulaName;
    QString form;
    int unitsMin = 0;
    int unitsMax = 0;
    int volumePerUnit = 0;
    QString volumeUnit;
    std::vector<RecipeLine> lines;
};

std::vector<Supplier> suppliers();
/// Products (REV), raw materials and packaging, then matrices (HOM), with codes.
std::vector<Component> components();
std::vector<Recipe> recipes();

namespace words {
QStringList femaleNames();
QStringList maleNames();
QStringList surnames();
QStringList neighbourhoods();
QStringList streets();
/// Health units every generated pharmacy has, whatever its size.
QStringList fixedHealthUnits();
QStringList healthUnitPrefixes();
QStringList otherCustomers();
} // namespace words

} // namespace gerador
