// The formulas of the orders: homeopathic ones for patients and for the
// pharmacy's own stock, compounded ones and batches of our own products, with
// the lots their components came from; and the predefined formulas (FORMULAS).

#include "generatorimpl.h"

#include <algorithm>

namespace gerador {

namespace {

// One line of a predefined formula: a catalog component name, the potency typed, and the unit
// typed with it.
struct PredefinedPart {
    const char* component;
    int potency; ///< 0 for florals
    const char* unitDigited;
};

// A predefined formula as fillPredefined copies it into an order and writeFormulas lists it; the
// vehicle and the part names must be catalog names, since componentIndex asserts them.
struct Predefined {
    const char* name;
    const char* form;
    int volume;
    const char* unit;
    const char* vehicle;
    const char* posology;
    std::vector<PredefinedPart> parts;
};

// Built once; the list order fixes the FORMULAS codes, so the first entry is F001.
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

// A dosage form with its fixed volume, vehicle and directions; weight is its share when a form is
// drawn through Weights.
struct HomeoForm {
    const char* form;
    int volume;
    const char* unit;
    const char* vehicle;
    const char* posology;
    const char* use;
    int weight;
};

// The weights here add up to 100.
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

// Indexed by Scale, like kScaleTables in writePotencies; the order must match the potency lists.
const char* const kScaleUnits[4] = {"CH", "DH", "LM", "FC"};

// NOMEFORMULA holds 50 characters.
constexpr int kNameSize = 50;

/// What the pharmacy writes on the label of a formula it compounds: the
/// florals one by one; else the first matrix with its potency, "composto" when
/// others go with it, and the form.
QString labelName(const FormulaRow& f) {
    // Only matrices and florals count as actives, in formula order; vehicles, excipients and
    // bottles are ignored.
    std::vector<const ComponentRow*> actives;
    for (const ComponentRow& c : f.components) {
        if (c.group == u"HOM" || c.group == u"FLO")
            actives.push_back(&c);
    }
    // With no active, the form alone names the formula.
    if (actives.empty())
        return f.form;
    const ComponentRow& main = *actives.front();
    // Florals are listed after "Florais " while the next name still fits in 50 characters; the
    // first that would overflow ends the list, even if a shorter one follows. left() covers a
    // first name too long on its own.
    if (main.group == u"FLO") {
        QString text = QStringLiteral("Florais ") + main.name;
        for (size_t i = 1; i < actives.size(); ++i) {
            const QString more = text + QStringLiteral(", ") + actives[i]->name;
            if (more.size() > kNameSize)
                break;
            text = more;
        }
        return text.left(kNameSize);
    }
    QString name = main.name;
    // A quantity of 0 marks a mother tincture, as "Calendula officinalis TM"; otherwise the
    // potency and its scale follow, as "Arnica montana 6CH".
    QString active = main.quantityDigited == 0
                         ? name + QStringLiteral(" TM")
                         : name + u' ' + QString::number(main.quantityDigited) + main.unitDigited;
    // Several actives are named by the first only, e.g. "Arnica montana 6CH composto".
    if (actives.size() > 1)
        active += QStringLiteral(" composto");
    // Creams and ointments read "Creme de Arnica montana 6CH"; other forms put the form last, as
    // "Arnica montana 6CH - Glóbulos".
    const bool spread = f.form == u"Creme" || f.form == u"Pomada";
    const auto label = [&] {
        return spread ? f.form + QStringLiteral(" de ") + active
                      : active + QStringLiteral(" - ") + f.form;
    };
    QString text = label();
    if (text.size() > kNameSize && name.contains(u'(')) {
        // "Chelidonium majus (celidônia-maior)": the popular name is the first to go.
        const QString shorter = name.left(name.indexOf(u'(')).trimmed();
        // The short name replaces the long one inside active too, so label() rebuilds with both
        // shortened.
        active.replace(name, shorter);
        name = shorter;
        text = label();
    }
    // Still too long: non-spread forms drop the form and keep the active alone; creams and
    // ointments keep their leading form and are cut at 50.
    if (text.size() > kNameSize && !spread)
        text = active;
    return text.left(kNameSize).trimmed();
}

} // namespace

// Builds one formula line from a catalog component, with quantityDigited and unitDigited as typed
// on the order and quantity in the stock unit. The lot in use on day comes from lotOn, with a
// validity two years after that purchase; a component with no purchases gets no lot, supplier or
// validity.
ComponentRow Generator::Impl::componentRow(int component, const QDate& day, double quantityDigited,
                                           const QString& unitDigited, double quantity) {
    const Component& c = m_components[static_cast<size_t>(component)];
    ComponentRow r;
    // Names are cut to 40 characters here, before labelName measures them.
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

// The vehicle is typed QSP with the whole volume as both typed and stock quantity; callers add it
// after the actives, so it is the last line unless something is pushed after it.
void Generator::Impl::addVehicle(FormulaRow& f, const char* vehicle, const QDate& day) {
    f.components.push_back(
        componentRow(componentIndex(u8(vehicle)), day, f.volume, QStringLiteral("QSP"), f.volume));
}

// When a potency is needed, draws until a matrix has CH potencies, so such a matrix must exist or
// the loop never ends; buildPotencies gives CH to every matrix except Avena sativa.
int Generator::Impl::pickMatrix(bool needsPotency) {
    for (;;) {
        const int m = m_random.pick(m_matrices);
        if (!needsPotency || !m_components[static_cast<size_t>(m)].potencies[CH].empty())
            return m;
    }
}

void Generator::Impl::addMatrix(FormulaRow& f, int matrix, const QDate& day) {
    const Component& c = m_components[static_cast<size_t>(matrix)];
    // A roll under 80 takes CH, 80 to 87 D, 88 to 94 LM and the rest FC; e.g. 90 picks LM.
    const int roll = m_random.below(100);
    Scale scale = roll < 80 ? CH : roll < 88 ? D : roll < 95 ? LM : FC;
    // A scale the matrix lacks falls back to CH, so the CH list must not be empty; callers pass
    // pickMatrix(true) or one of fillCream's named matrices.
    if (c.potencies[scale].empty())
        scale = CH;
    const int potency = m_random.pick(c.potencies[scale]);
    // The stock quantity is 1 for forms measured in ml and 0.5 otherwise.
    f.components.push_back(
        componentRow(matrix, day, potency, u8(kScaleUnits[scale]), f.unit == u"ml" ? 1.0 : 0.5));
}

// Draws a stock form by weight and builds one matrix plus its vehicle. With patientForm, the stock
// form and vehicle stay, but volume, posology and use become a patient's: 30, three drops twice a
// day, Oral.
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
    f.name = labelName(f);
    return f;
}

// Picks one kind of homeopathic formula: the first trait that holds, in the order written, picks
// the filler, and fillPatientForm is the default. Only fillPredefined sets a name, so every other
// kind is named by labelName.
FormulaRow Generator::Impl::homeoFormula(const QDate& day) {
    FormulaRow f;
    f.labelSize = QStringLiteral("HOM");
    f.validity = m_random.chance(700) ? QStringLiteral("6 meses") : QStringLiteral("1 ano");
    // One label when the first draw holds, else two or three by a second draw.
    f.labels = m_random.chance(850) ? 1 : m_random.chance(800) ? 2 : 3;
    f.priceCents = 800 + m_random.below(1500);

    if (trait(PredefinedFormula, 60))
        fillPredefined(f, day);
    else if (trait(FloralFormula, 90))
        fillFloral(f, day);
    else if (trait(TinctureFormula, 50))
        fillTincture(f, day);
    else if (trait(PowderFormula, 50))
        fillPowder(f, day);
    else if (trait(CreamFormula, 50))
        fillCream(f, day);
    else
        fillPatientForm(f, day);
    if (f.name.isEmpty())
        f.name = labelName(f);
    return f;
}

void Generator::Impl::fillPredefined(FormulaRow& f, const QDate& day) {
    const auto& list = predefinedFormulas();
    const Predefined& p = list[static_cast<size_t>(m_random.below(static_cast<int>(list.size())))];
    f.name = u8(p.name);
    f.form = u8(p.form);
    f.volume = p.volume;
    f.unit = u8(p.unit);
    f.posology = u8(p.posology);
    f.use = QStringLiteral("Oral");
    // Floral parts have potency 0 and become 2 drops, 0.1 in stock; the others keep their potency
    // with a stock quantity of 1.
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
    // Only the vehicle, then the last line, can get this second mark.
    if (m_random.chance(600))
        f.components.back().predefined = QStringLiteral("S");
    // Rescue goes just before the vehicle, at end() - 1, and never into a formula whose first line
    // is a floral.
    if (m_random.chance(200) && f.components.front().group != u"FLO") {
        const int rescue = componentIndex(QStringLiteral("Rescue"));
        f.components.insert(f.components.end() - 1,
                            componentRow(rescue, day, 2, QStringLiteral("gt"), 0.1));
    }
}

void Generator::Impl::fillFloral(FormulaRow& f, const QDate& day) {
    f.form = QStringLiteral("Gotas");
    f.volume = 30;
    f.unit = QStringLiteral("ml");
    f.posology = u8("Tomar 4 gotas 4 vezes ao dia");
    f.use = QStringLiteral("Oral");
    std::vector<int> chosen;
    // Draws again on a repeat until count distinct florals are chosen, so m_florals must hold at
    // least that many distinct entries.
    const int count = m_random.between(2, 5);
    while (static_cast<int>(chosen.size()) < count) {
        const int c = m_random.pick(m_florals);
        if (std::find(chosen.begin(), chosen.end(), c) == chosen.end())
            chosen.push_back(c);
    }
    for (const int c : chosen)
        f.components.push_back(componentRow(c, day, 2, QStringLiteral("gt"), 0.1));
    addVehicle(f, "Solução de conhaque 30%", day);
}

void Generator::Impl::fillTincture(FormulaRow& f, const QDate& day) {
    static const char* const kTinctures[] = {"Calendula officinalis", "Hamamelis virginiana",
                                             "Echinacea angustifolia", "Passiflora incarnata",
                                             "Avena sativa"};
    // One draw sets form, unit, posology, use and vehicle together: an ointment in g for external
    // use, or drops in ml taken by mouth.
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
        // A second matrix equal to the tincture is dropped, not drawn again.
        if (other != tincture)
            addMatrix(f, other, day);
    }
    addVehicle(f, ointment ? "Pomada base" : "Álcool 30%", day);
}

// Ten papers of one matrix with 5 g of lactose; no QSP vehicle line is added, so lactose is the
// last line.
void Generator::Impl::fillPowder(FormulaRow& f, const QDate& day) {
    f.form = u8("Papéis");
    f.volume = 10;
    f.unit = QStringLiteral("un");
    f.posology = u8("Dissolver 1 papel na boca em jejum");
    f.use = QStringLiteral("Oral");
    addMatrix(f, pickMatrix(true), day);
    f.components.push_back(
        componentRow(componentIndex(QStringLiteral("Lactose")), day, 5, QStringLiteral("g"), 5));
}

void Generator::Impl::fillCream(FormulaRow& f, const QDate& day) {
    static const char* const kMatrices[] = {"Arnica montana", "Calendula officinalis",
                                            "Hamamelis virginiana"};
    f.form = QStringLiteral("Creme");
    f.volume = 50;
    f.unit = QStringLiteral("g");
    f.posology = u8("Aplicar na região afetada 3 vezes ao dia");
    f.use = QStringLiteral("Externo");
    // The matrix is named rather than drawn, so addMatrix's CH fallback needs each of the three to
    // have CH potencies.
    addMatrix(f, componentIndex(u8(kMatrices[m_random.below(3)])), day);
    f.components.push_back(componentRow(componentIndex(u8("Extrato glicólico de calêndula")), day,
                                        5, QStringLiteral("ml"), 5));
    f.components.push_back(
        componentRow(componentIndex(u8("Óxido de zinco")), day, 5, QStringLiteral("g"), 5));
    f.components.push_back(componentRow(componentIndex(QStringLiteral("Propilenoglicol")), day, 2,
                                        QStringLiteral("ml"), 2));
    addVehicle(f, "Creme base não iônico", day);
}

void Generator::Impl::fillPatientForm(FormulaRow& f, const QDate& day) {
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
    // One matrix when the first draw holds, else 2 to 4 distinct ones, drawn again on a repeat.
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
    // The bottle follows the vehicle, so here the vehicle is not always last; ml forms get the
    // dropper bottle and g forms the pot.
    if (m_random.chance(400)) {
        const char* bottle = f.unit == u"ml" ? "Frasco conta-gotas 30 ml" : "Pote 20 g";
        f.components.push_back(
            componentRow(componentIndex(u8(bottle)), day, 1, QStringLiteral("un"), 1));
    }
}

// Three fixed compounded recipes, each named for its label. A line typed in % carries its share of
// the volume as stock quantity: 10% of 60 g of cream is 6, 10% of 30 g is 3, 5% of 30 g is 1.5,
// and 20% of 120 ml of syrup is 24.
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
        f.name = QStringLiteral("Creme de ureia 10%");
        f.volume = 60;
        f.posology = u8("Aplicar nas áreas ressecadas à noite");
        f.components.push_back(
            componentRow(componentIndex(QStringLiteral("Ureia")), day, 10, QStringLiteral("%"), 6));
        addVehicle(f, "Creme base não iônico", day);
        break;
    case 1:
        f.form = QStringLiteral("Pomada");
        f.name = u8("Pomada de óxido de zinco e calêndula");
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
        f.name = QStringLiteral("Xarope de guaco e passiflora");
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

// Builds the batch that makes units of an own product; product must have a recipe, because its
// recipe field indexes m_recipes. The unit count goes out through units and sets both the total
// volume and the number of labels.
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
        // QSP lines take the whole volume; the others scale per unit, e.g. 2.5 per unit for 12
        // units is 30, used as both the typed and the stock quantity.
        const double amount = line.qsp ? f.volume : line.perUnit * *units;
        f.components.push_back(componentRow(c, day, amount, line.unit, amount));
    }
    return f;
}

// Lists the predefined formulas and then one formula per recipe, with codes from 1 in that order
// and CODIGO set to F plus the code padded to three digits: 1 gives F001 and 12 gives F012.
void Generator::Impl::writeFormulas(const QDateTime& stamp) {
    BatchWriter& w = *m_writer;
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
        // Recipes are listed at no price, with the volume of one unit.
        w.insert(formulas,
                 {formulaCode, r.formulaName, QStringLiteral("Oral"), dec(0, 2),
                  QStringLiteral("Produção em lote"), dec(r.volumePerUnit, 0), r.volumeUnit,
                  QStringLiteral("1 ano"),
                  QStringLiteral("F") + QString::number(formulaCode).rightJustified(3, u'0'),
                  QStringLiteral("ALO"), r.form, stamp});
    }
}

} // namespace gerador
