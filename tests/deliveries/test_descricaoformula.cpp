/*
 * A table-driven test of Monta_Descricao_Formula. Each case gives the two description keys, a
 * formula (form, volume, unit, predefined name) and its components, and compares the built text
 * exactly. The cases cover how each component group is written first or after another, when
 * predefined-formula components are left out, and how quantities are formatted.
 */
#include "deliveries/descricaoformula.h"

#include <gtest/gtest.h>

using deliveries::ChavesDescricao;
using deliveries::ComponenteEntrega;
using deliveries::FormulaEntrega;
using deliveries::Monta_Descricao_Formula;

namespace {

// Builds one component from UTF-8 literals. An empty preDefinida marks a component that is not
// from a predefined formula.
ComponenteEntrega comp(const char* grupo, const char* nome, double qde, const char* unid,
                       const char* preDefinida = "") {
    return {QString::fromUtf8(grupo), QString::fromUtf8(nome), qde, QString::fromUtf8(unid),
            QString::fromUtf8(preDefinida)};
}

// The volume is a Decimal with eight decimal places: 3000000000 / 10^8 = 30, so this is 30 ml of
// drops.
FormulaEntrega gotas30(const char* nome = "") {
    return {QStringLiteral("Gotas"), data::Decimal{3000000000, 8}, QStringLiteral("ml"),
            QString::fromUtf8(nome)};
}

// The cases show that the first key governs the predefined formula's name and the second governs
// the vehicle line. kNomeEmUso differs from kPadrao only in the first key.
const ChavesDescricao kPadrao{QStringLiteral("Nao"), QStringLiteral("SIM")};
const ChavesDescricao kNomeEmUso{QStringLiteral("Sim"), QStringLiteral("SIM")};

struct Caso {
    const char* nome;
    ChavesDescricao chaves;
    FormulaEntrega formula;
    std::vector<ComponenteEntrega> componentes;
    const char* esperado;
};

} // namespace

TEST(DescricaoFormula, EachLineOfTheDecisionTable) {
    // Worked formatting: component quantities use a dot for thousands and at most three decimals,
    // so 1234.5 becomes "1.234,5" and 0.0005 becomes "0,001". The QSP line takes the formula
    // volume with the same rounding, so 1500.12345678 becomes "1.500,123", while the trailing
    // formula volume keeps all eight decimals with no grouping. A NULL volume gives "0ml" in the
    // QSP line and an empty volume slot.
    const Caso casos[] = {
        {"QSP first",
         kPadrao,
         gotas30(),
         {comp("VEI", "Alcool 70%", 0, "QSP")},
         "Alcool 70% QSP 30ml, Gotas 30 ml"},
        {"QSP after another",
         kPadrao,
         gotas30(),
         {comp("HOM", "Arnica", 6, "CH"), comp("VEI", "Alcool", 0, "QSP")},
         "Arnica 6CH, Alcool QSP 30ml, Gotas 30 ml"},
        {"QSP of the predefined formula left out while its name is in use",
         kNomeEmUso,
         gotas30(),
         {comp("HOM", "Arnica", 6, "CH"), comp("VEI", "Alcool", 0, "QSP", "001")},
         "Arnica 6CH, Gotas 30 ml"},
        {"QSP of the predefined formula kept with Nao",
         kPadrao,
         gotas30(),
         {comp("VEI", "Alcool", 0, "QSP", "001")},
         "Alcool QSP 30ml, Gotas 30 ml"},
        {"QSP decides before floral",
         kPadrao,
         gotas30(),
         {comp("FLO", "Rescue", 0, "QSP", "001")},
         "Rescue QSP 30ml, Gotas 30 ml"},
        {"floral first",
         kPadrao,
         gotas30(),
         {comp("FLO", "Rescue", 4, "gt")},
         "Rescue 4gt, Gotas 30 ml"},
        {"floral after another",
         kPadrao,
         gotas30(),
         {comp("HOM", "Arnica", 6, "CH"), comp("FLO", "Rescue", 4, "gt")},
         "Arnica 6CH, Rescue 4gt, Gotas 30 ml"},
        {"floral of a predefined formula always left out",
         kPadrao,
         gotas30(),
         {comp("FLO", "Rescue", 4, "gt", "002")},
         ", Gotas 30 ml"},
        {"mother tincture first keeps the leading comma",
         kPadrao,
         gotas30(),
         {comp("FIT", "Calendula", 0, "CH")},
         ", Calendula TM, Gotas 30 ml"},
        {"mother tincture with a lower-case unit after another",
         kPadrao,
         gotas30(),
         {comp("HOM", "Arnica", 6, "CH"), comp("FIT", "Calendula", 0, "ch")},
         "Arnica 6CH, Calendula TM, Gotas 30 ml"},
        {"mother tincture of the predefined formula left out",
         kNomeEmUso,
         gotas30(),
         {comp("FIT", "Calendula", 0, "CH", "001")},
         ", Gotas 30 ml"},
        {"tincture line decides before the vehicle line",
         {QStringLiteral("Nao"), QStringLiteral("Nao")},
         gotas30(),
         {comp("VEI", "Tintura", 0, "CH")},
         ", Tintura TM, Gotas 30 ml"},
        {"vehicle first: name only, after a comma",
         kPadrao,
         gotas30(),
         {comp("VEI", "Agua", 10, "ml")},
         ", Agua, Gotas 30 ml"},
        {"vehicle first left out unless exactly SIM",
         {QStringLiteral("Nao"), QStringLiteral("Sim")},
         gotas30(),
         {comp("VEI", "Agua", 10, "ml")},
         ", Gotas 30 ml"},
        {"excipient first follows the general line",
         {QStringLiteral("Nao"), QStringLiteral("Nao")},
         gotas30(),
         {comp("EXC", "Lactose", 10, "g")},
         "Lactose 10g, Gotas 30 ml"},
        {"other first",
         kPadrao,
         gotas30(),
         {comp("MP", "Extrato seco", 1.5, "g")},
         "Extrato seco 1,5g, Gotas 30 ml"},
        {"other first from the predefined formula left out",
         kNomeEmUso,
         gotas30(),
         {comp("MP", "Extrato seco", 1.5, "g", "001")},
         ", Gotas 30 ml"},
        {"excipient after another",
         kPadrao,
         gotas30(),
         {comp("HOM", "Arnica", 6, "CH"), comp("EXC", "Lactose", 10, "g")},
         "Arnica 6CH, Lactose 10g, Gotas 30 ml"},
        {"vehicle after another left out without SIM",
         {QStringLiteral("Nao"), QStringLiteral("Nao")},
         gotas30(),
         {comp("HOM", "Arnica", 6, "CH"), comp("VEI", "Agua", 10, "ml")},
         "Arnica 6CH, Gotas 30 ml"},
        {"other after another",
         kPadrao,
         gotas30(),
         {comp("HOM", "Arnica", 6, "CH"), comp("HOM", "Nux vomica", 30, "CH")},
         "Arnica 6CH, Nux vomica 30CH, Gotas 30 ml"},
        {"predefined name, then only QSP and florals not from it",
         kNomeEmUso,
         gotas30("Calmante"),
         {comp("HOM", "Passiflora", 6, "CH", "001"), comp("HOM", "Extra", 5, "CH"),
          comp("FIT", "Calendula", 0, "CH"), comp("EXC", "Lactose", 10, "g"),
          comp("FLO", "Rescue", 4, "gt"), comp("VEI", "Alcool", 0, "QSP"),
          comp("FLO", "Pre", 2, "gt", "001")},
         "Calmante, Rescue 4gt, Alcool QSP 30ml, Gotas 30 ml"},
        {"NomePreDef compared with its case",
         {QStringLiteral("sim"), QStringLiteral("SIM")},
         gotas30("Calmante"),
         {comp("HOM", "Arnica", 6, "CH", "001"), comp("HOM", "Nux", 5, "CH")},
         "Nux 5CH, Gotas 30 ml"},
        {"a group outside the list neither shows nor brings the name",
         kNomeEmUso,
         gotas30("Calmante"),
         {comp("XYZ", "Corante", 1, "g")},
         ", Gotas 30 ml"},
        {"no component", kPadrao, gotas30(), {}, ", Gotas 30 ml"},
        {"quantities with thousands and three decimals",
         kPadrao,
         {QStringLiteral("Creme"), data::Decimal{150012345678, 8}, QStringLiteral("g"), {}},
         {comp("MP", "A", 1234.5, "mg"), comp("MP", "B", 0.0005, "g"), comp("MP", "C", 2.0005, "g"),
          comp("VEI", "Base", 0, "QSP")},
         "A 1.234,5mg, B 0,001g, C 2,001g, Base QSP 1.500,123g, Creme 1500,12345678 g"},
        {"volume NULL",
         kPadrao,
         {QStringLiteral("Gotas"), std::nullopt, QStringLiteral("ml"), {}},
         {comp("VEI", "Alcool", 0, "QSP")},
         "Alcool QSP 0ml, Gotas  ml"},
    };
    // EXPECT rather than ASSERT, so every case is checked even after one fails.
    for (const Caso& c : casos) {
        // Tags any failure with the case's name, so the failing entry in the table can be found.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Monta_Descricao_Formula(c.formula, c.componentes, c.chaves),
                  QString::fromUtf8(c.esperado));
    }
}
