// The demo pharmacy's catalogue as data: units, medications, formulas and
// suppliers; long because it is a list, not logic.

#include "catalog.h"

namespace gerador {

namespace {

// The source literals are UTF-8 bytes, and decoding them as UTF-8 keeps accented text such as Ipê
// or Tópico intact in the QString.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Builds a new QStringList from literal items in their given order, decoding each one through u8.
QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << u8(item);
    return out;
}

// Enumerator values are positions in the vector that suppliers() returns, and they are stored in
// Component::supplier and otherSupplier. This order must therefore match that list:
// BotanicaMineira is 0 and SerraAzul is 7.
enum SupplierId {
    BotanicaMineira,
    Sinergia,
    QuimicaFina,
    HomeoBrasil,
    IpeAmarelo,
    RaizesCerrado,
    ValeVerde,
    SerraAzul,
};

// One sold product. supplier is a SupplierId or -1, and components() replaces it with -1 whenever
// a recipe names the product. weight becomes Component::weight. priceCents is in cents, so 690 is
// 6.90.
struct ProductDef {
    const char* name;
    const char* saleUnit;
    int weight;
    int supplier;
    const char* use;
    const char* scientific;
    int priceCents;
};

// Phytotherapics of the public health service's list, and a few ready-made
// homeopathics, which the statistics must tell apart by their name prefixes.
const ProductDef kProducts[] = {
    {"Guaco xarope 100 ml", "FR", 120, -1, "Oral", "Mikania glomerata", 690},
    {"Espinheira-santa cápsulas 380 mg", "FR", 90, RaizesCerrado, "Oral", "Maytenus ilicifolia",
     1250},
    {"Babosa gel 100 g", "BG", 60, -1, "Tópico", "Aloe vera", 820},
    {"Calêndula pomada 10% 30 g", "BG", 55, -1, "Tópico", "Calendula officinalis", 740},
    {"Maracujá tintura 100 ml", "FR", 80, -1, "Oral", "Passiflora incarnata", 910},
    {"Alcachofra cápsulas 350 mg", "FR", 35, ValeVerde, "Oral", "Cynara scolymus", 1480},
    {"Hortelã-pimenta cápsulas", "FR", 25, BotanicaMineira, "Oral", "Mentha x piperita", 1130},
    {"Isoflavona de soja cápsulas", "FR", 30, ValeVerde, "Oral", "Glycine max", 1890},
    {"Garra-do-diabo cápsulas 400 mg", "FR", 40, RaizesCerrado, "Oral", "Harpagophytum procumbens",
     2120},
    {"Plantago pó 150 g", "POTE", 20, IpeAmarelo, "Oral", "Plantago ovata", 1660},
    {"Unha-de-gato cápsulas", "FR", 25, RaizesCerrado, "Oral", "Uncaria tomentosa", 1370},
    {"Salgueiro cápsulas", "FR", 15, BotanicaMineira, "Oral", "Salix alba", 1210},
    {"Cáscara-sagrada cápsulas", "FR", 15, ValeVerde, "Oral", "Rhamnus purshiana", 990},
    {"Erva-baleeira creme 30 g", "BG", 35, IpeAmarelo, "Tópico", "Varronia curassavica", 1540},
    {"Arnica gel 30 g", "BG", 30, IpeAmarelo, "Tópico", "Arnica montana", 1080},
    {"Camomila tintura 100 ml", "FR", 40, -1, "Oral", "Matricaria chamomilla", 880},
    {"Melissa tintura 100 ml", "FR", 30, -1, "Oral", "Melissa officinalis", 870},
    {"Valeriana cápsulas 50 mg", "FR", 30, ValeVerde, "Oral", "Valeriana officinalis", 1720},
    {"Hamamélis gel 30 g", "BG", 15, IpeAmarelo, "Tópico", "Hamamelis virginiana", 1190},
    {"Barbatimão pomada 30 g", "BG", 20, RaizesCerrado, "Tópico", "Stryphnodendron adstringens",
     1010},
    {"Aroeira gel vaginal 50 g", "BG", 12, RaizesCerrado, "Vaginal", "Schinus terebinthifolia",
     1350},
    {"Alho cápsulas 250 mg", "FR", 20, BotanicaMineira, "Oral", "Allium sativum", 950},
    {"Cavalinha cápsulas", "FR", 12, BotanicaMineira, "Oral", "Equisetum arvense", 1040},
    {"Boldo tintura 100 ml", "FR", 25, -1, "Oral", "Plectranthus barbatus", 790},
    {"Mulungu tintura 100 ml", "FR", 15, -1, "Oral", "Erythrina verna", 930},
    {"Cúrcuma cápsulas 500 mg", "FR", 20, ValeVerde, "Oral", "Curcuma longa", 1590},
    {"Chá de camomila 30 g", "PCT", 10, IpeAmarelo, "Oral", "Matricaria chamomilla", 450},
    {"Sulph 30CH glóbulos 20 g", "FR", 3, HomeoBrasil, "Oral", "", 600},
    {"Sulphur 6CH glóbulos 20 g", "FR", 3, HomeoBrasil, "Oral", "", 600},
    {"Nat m 12CH glóbulos 20 g", "FR", 2, HomeoBrasil, "Oral", "", 600},
    {"Kali c 30CH glóbulos 20 g", "FR", 2, HomeoBrasil, "Oral", "", 600},
    {"Merc sol 12CH glóbulos 20 g", "FR", 2, HomeoBrasil, "Oral", "", 600},
    {"Ant c 6CH glóbulos 20 g", "FR", 1, HomeoBrasil, "Oral", "", 600},
    {"Aur met 30CH glóbulos 20 g", "FR", 1, HomeoBrasil, "Oral", "", 600},
    {"Am m 6CH glóbulos 20 g", "FR", 1, HomeoBrasil, "Oral", "", 600},
};

// One bought material. supplier and otherSupplier are SupplierId values, with -1 meaning no second
// supplier. intervalMin and intervalMax bound the days between deliveries, so Tintura de guaco
// arrives every 60 to 110 days.
struct MaterialDef {
    const char* name;
    const char* group;
    const char* unit;
    int supplier;
    int otherSupplier;
    int intervalMin;
    int intervalMax;
    int priceCents;
};

// Every material that a line of recipes() names is spelled here exactly, because recipe lines
// refer to materials only by name string; renaming an entry here means renaming it there too.
// Codes are handed out in this order from 201, so inserting in the middle shifts the code of every
// later entry.
const MaterialDef kMaterials[] = {
    {"Tintura de guaco", "FIT", "ml", BotanicaMineira, RaizesCerrado, 60, 110, 9},
    {"Gel de babosa (Aloe vera)", "FIT", "g", RaizesCerrado, -1, 70, 120, 6},
    {"Extrato glicólico de calêndula", "FIT", "ml", Sinergia, -1, 90, 150, 14},
    {"Tintura de calêndula", "FIT", "ml", BotanicaMineira, -1, 100, 160, 11},
    {"Tintura de maracujá", "FIT", "ml", RaizesCerrado, -1, 90, 150, 10},
    {"Extrato seco de passiflora", "FIT", "g", ValeVerde, -1, 120, 200, 35},
    {"Folhas secas de maracujá", "MP", "g", BotanicaMineira, -1, 70, 120, 4},
    {"Flores secas de camomila", "MP", "g", BotanicaMineira, RaizesCerrado, 80, 130, 7},
    {"Folhas secas de melissa", "MP", "g", RaizesCerrado, -1, 80, 140, 6},
    {"Folhas secas de boldo", "MP", "g", RaizesCerrado, -1, 90, 150, 3},
    {"Casca seca de mulungu", "MP", "g", RaizesCerrado, -1, 100, 170, 5},
    {"Ácido bórico", "MP", "g", QuimicaFina, -1, 150, 240, 8},
    {"Óxido de zinco", "MP", "g", QuimicaFina, -1, 150, 240, 6},
    {"Ureia", "MP", "g", QuimicaFina, Sinergia, 120, 200, 5},
    {"Lanolina anidra", "MP", "g", Sinergia, -1, 150, 240, 9},
    {"Metilparabeno", "EXC", "g", QuimicaFina, -1, 150, 240, 12},
    {"Lactose", "EXC", "g", HomeoBrasil, -1, 90, 150, 3},
    {"Sacarose", "EXC", "g", Sinergia, -1, 90, 150, 2},
    {"Propilenoglicol", "EXC", "ml", QuimicaFina, -1, 120, 200, 4},
    {"Xarope simples", "VEI", "ml", Sinergia, -1, 45, 80, 1},
    {"Álcool 70%", "VEI", "ml", QuimicaFina, Sinergia, 45, 80, 1},
    {"Álcool 30%", "VEI", "ml", Sinergia, -1, 50, 90, 1},
    {"Álcool 80%", "VEI", "ml", Sinergia, QuimicaFina, 60, 100, 1},
    {"Água purificada", "VEI", "ml", Sinergia, -1, 40, 70, 1},
    {"Glóbulos inertes", "VEI", "g", HomeoBrasil, -1, 60, 100, 4},
    {"Tabletes inertes", "VEI", "g", HomeoBrasil, -1, 90, 150, 5},
    {"Gel base de carbopol", "VEI", "g", Sinergia, -1, 70, 120, 2},
    {"Pomada base", "VEI", "g", Sinergia, -1, 70, 120, 2},
    {"Creme base não iônico", "VEI", "g", Sinergia, QuimicaFina, 70, 120, 2},
    {"Solução de conhaque 30%", "VEI", "ml", SerraAzul, -1, 90, 150, 2},
    {"Rescue", "FLO", "ml", SerraAzul, -1, 120, 200, 60},
    {"Mimulus", "FLO", "ml", SerraAzul, -1, 150, 240, 55},
    {"Walnut", "FLO", "ml", SerraAzul, -1, 150, 240, 55},
    {"Impatiens", "FLO", "ml", SerraAzul, -1, 150, 240, 55},
    {"Aspen", "FLO", "ml", SerraAzul, -1, 150, 240, 55},
    {"Olive", "FLO", "ml", SerraAzul, -1, 150, 240, 55},
    {"Star of Bethlehem", "FLO", "ml", SerraAzul, -1, 150, 240, 55},
    {"White Chestnut", "FLO", "ml", SerraAzul, -1, 150, 240, 55},
    {"Cherry Plum", "FLO", "ml", SerraAzul, -1, 150, 240, 55},
    {"Larch", "FLO", "ml", SerraAzul, -1, 150, 240, 55},
    {"Frasco âmbar 100 ml", "EMB", "un", IpeAmarelo, -1, 60, 100, 95},
    {"Frasco conta-gotas 30 ml", "EMB", "un", IpeAmarelo, -1, 60, 100, 70},
    {"Bisnaga 30 g", "EMB", "un", IpeAmarelo, -1, 80, 130, 55},
    {"Bisnaga 100 g", "EMB", "un", IpeAmarelo, -1, 80, 130, 80},
    {"Pote 20 g", "EMB", "un", IpeAmarelo, -1, 90, 150, 40},
};

// One homeopathic matrix; its abbreviation is copied into Component::abbreviation.
struct MatrixDef {
    const char* name;
    const char* abbreviation;
};

// Codes run from 1001 in this order, so the first entry gets 1001 and the tenth gets 1010.
// components() gives every matrix the same supplier, delivery interval and price.
const MatrixDef kMatrices[] = {
    {"Aconitum napellus", "Acon."},
    {"Agaricus muscarius", "Agar."},
    {"Allium cepa", "All-c."},
    {"Ammonium muriaticum", "Am-m."},
    {"Antimonium crudum", "Ant-c."},
    {"Apis mellifica", "Apis"},
    {"Arnica montana", "Arn."},
    {"Arsenicum album", "Ars."},
    {"Aurum metallicum", "Aur."},
    {"Avena sativa", "Aven."},
    {"Baryta carbonica", "Bar-c."},
    {"Belladonna", "Bell."},
    {"Bryonia alba", "Bry."},
    {"Calcarea carbonica", "Calc."},
    {"Calcarea phosphorica", "Calc-p."},
    {"Calendula officinalis", "Calen."},
    {"Carbo vegetabilis", "Carb-v."},
    {"Causticum", "Caust."},
    {"Chamomilla", "Cham."},
    {"Chelidonium majus (celidônia-maior)", "Chel."},
    {"China officinalis", "Chin."},
    {"Cimicifuga racemosa", "Cimic."},
    {"Cina", "Cina"},
    {"Cocculus indicus", "Cocc."},
    {"Coffea cruda", "Coff."},
    {"Colocynthis", "Coloc."},
    {"Drosera rotundifolia", "Dros."},
    {"Dulcamara", "Dulc."},
    {"Echinacea angustifolia", "Echi."},
    {"Euphrasia officinalis", "Euphr."},
    {"Ferrum phosphoricum", "Ferr-p."},
    {"Gelsemium sempervirens", "Gels."},
    {"Graphites", "Graph."},
    {"Hamamelis virginiana", "Ham."},
    {"Hepar sulphur", "Hep."},
    {"Histaminum", "Hist."},
    {"Hyoscyamus niger", "Hyos."},
    {"Hypericum perforatum", "Hyper."},
    {"Ignatia amara", "Ign."},
    {"Influenzinum", "Influ."},
    {"Ipecacuanha", "Ip."},
    {"Kali bichromicum", "Kali-bichromicum"},
    {"Kali carbonicum", "Kali-c."},
    {"Lachesis muta", "Lach."},
    {"Ledum palustre", "Led."},
    {"Lycopodium clavatum", "Lyc."},
    {"Magnesia phosphorica", "Mag-p."},
    {"Medorrhinum", "Med."},
    {"Mercurius solubilis", "Merc."},
    {"Mezereum", "Mez."},
    {"Natrum muriaticum", "Nat-m."},
    {"Natrum sulphuricum", "Nat-s."},
    {"Nux vomica", "Nux-v."},
    {"Opium", "Op."},
    {"Passiflora incarnata", "Passi."},
    {"Petroleum", "Petr."},
    {"Phosphorus", "Phos."},
    {"Platina", "Plat."},
    {"Podophyllum", "Podo."},
    {"Psorinum", "Psor."},
    {"Pulsatilla nigricans", "Puls."},
    {"Rhus toxicodendron", "Rhus-t."},
    {"Ruta graveolens", "Ruta"},
    {"Sabadilla", "Sabad."},
    {"Sepia succus", "Sep."},
    {"Silicea", "Sil."},
    {"Spongia tosta", "Spong."},
    {"Staphysagria", "Staph."},
    {"Stramonium", "Stram."},
    {"Sulphur", "Sulph."},
    {"Symphytum officinale", "Symph."},
    {"Tarentula hispanica", "Tarent."},
    {"Thuya occidentalis", "Thuj."},
    {"Tuberculinum", "Tub."},
    {"Veratrum album", "Verat."},
    {"Zincum metallicum", "Zinc."},
};

} // namespace

// Positions match SupplierId. prefix is set only for the Prefixed and PrefixedYear formats and
// stays empty for the others. tender is true for exactly the three YearSequence suppliers.
std::vector<Supplier> suppliers() {
    return {
        {u8("Botânica Mineira Ltda"), LotFormat::MonthSequence, {}, false},
        {u8("Sinergia Insumos Farmacêuticos"), LotFormat::YearSequence, {}, true},
        {u8("Química Fina D'Oliveira Ltda"), LotFormat::YearSequence, {}, true},
        {u8("HomeoBrasil Distribuidora"), LotFormat::YearSequence, {}, true},
        {u8("Distribuidora Ipê Amarelo"), LotFormat::YearMonthDigits, {}, false},
        {u8("Raízes do Cerrado Fitoterápicos"), LotFormat::Prefixed, QStringLiteral("RC"), false},
        {u8("Laboratório Vale Verde"), LotFormat::PrefixedYear, QStringLiteral("VV"), false},
        {u8("Essências Florais Serra Azul"), LotFormat::PrefixedYear, QStringLiteral("SA"), false},
    };
}

// Returns products, then materials, then matrices, each block numbered from its own base: 101, 201
// and 1001. The blocks stay apart only while there are fewer than 100 products and fewer than 800
// materials.
std::vector<Component> components() {
    std::vector<Component> out;
    // Built once here so that each product can be linked to its recipe by index below.
    const std::vector<Recipe> own = recipes();
    int code = 101;
    for (const ProductDef& p : kProducts) {
        // Fields not set below keep the struct defaults, such as otherSupplier -1, and recipe
        // stays -1 until the search finds a match.
        Component c;
        // The post-increment reads before it advances, so the first product gets 101 and the
        // second gets 102.
        c.code = QString::number(code++);
        c.name = u8(p.name);
        c.group = QStringLiteral("REV");
        c.unit = QStringLiteral("UN");
        c.saleUnit = u8(p.saleUnit);
        c.scientific = u8(p.scientific);
        c.use = u8(p.use);
        c.weight = p.weight;
        c.priceCents = p.priceCents;
        // Every product gets the same 45 to 90 day delivery interval, whatever its table entry
        // says.
        c.intervalMin = 45;
        c.intervalMax = 90;
        // Compares full product names exactly, so a recipe whose product text differs by one
        // character leaves recipe at -1. The loop does not stop at a match, so if two recipes
        // named the same product the later index would win.
        for (size_t r = 0; r < own.size(); ++r) {
            if (own[r].product == c.name)
                c.recipe = static_cast<int>(r);
        }
        // Products made here have no supplier: their lots are the batches' formula codes.
        c.supplier = c.recipe >= 0 ? -1 : p.supplier;
        out.push_back(std::move(c));
    }
    code = 201;
    // Materials take group, unit, both suppliers and the interval from their table entry. weight
    // stays 0, and saleUnit, scientific and use stay empty.
    for (const MaterialDef& m : kMaterials) {
        Component c;
        c.code = QString::number(code++);
        c.name = u8(m.name);
        c.group = u8(m.group);
        c.unit = u8(m.unit);
        c.supplier = m.supplier;
        c.otherSupplier = m.otherSupplier;
        c.intervalMin = m.intervalMin;
        c.intervalMax = m.intervalMax;
        c.priceCents = m.priceCents;
        out.push_back(std::move(c));
    }
    code = 1001;
    // Every matrix comes from HomeoBrasil with a 300 to 500 day interval and a price of 240 cents;
    // otherSupplier keeps its default of -1.
    for (const MatrixDef& m : kMatrices) {
        Component c;
        c.code = QString::number(code++);
        c.name = u8(m.name);
        c.group = QStringLiteral("HOM");
        c.unit = QStringLiteral("ml");
        c.abbreviation = u8(m.abbreviation);
        c.supplier = HomeoBrasil;
        c.intervalMin = 300;
        c.intervalMax = 500;
        c.priceCents = 240;
        out.push_back(std::move(c));
    }
    return out;
}

// Each Recipe is brace-initialised in field order: product, formulaName, form, unitsMin, unitsMax,
// volumePerUnit, volumeUnit and lines. product must equal a kProducts name exactly, or
// components() will not link it.
std::vector<Recipe> recipes() {
    // Decodes both text fields through u8. QSP lines carry an amount of 0, the unit text QSP and
    // the qsp flag, so they have no fixed per-unit figure.
    const auto line = [](const char* material, double perUnit, const char* unit, bool qsp) {
        return RecipeLine{u8(material), perUnit, u8(unit), qsp};
    };
    std::vector<Recipe> out;
    // Guaco syrup is made in batches of 80 to 150 bottles of 100 ml. Because perUnit is per
    // dispensed unit, a batch of 100 bottles calls for 100 × 20 = 2,000 ml of Tintura de guaco,
    // 100 × 0.15 = 15 g of Metilparabeno and 100 amber bottles.
    out.push_back(
        {u8("Guaco xarope 100 ml"),
         u8("Xarope de guaco 100 ml"),
         u8("Xarope"),
         80,
         150,
         100,
         QStringLiteral("ml"),
         {line("Tintura de guaco", 20, "ml", false), line("Metilparabeno", 0.15, "g", false),
          line("Xarope simples", 0, "QSP", true), line("Frasco âmbar 100 ml", 1, "un", false)}});
    // 70 g of Gel de babosa goes into each 100 g tube, with the same 0.15 g of Metilparabeno as
    // the syrup. Gel base de carbopol is the QSP line.
    out.push_back(
        {u8("Babosa gel 100 g"),
         u8("Gel de babosa 100 g"),
         u8("Gel"),
         30,
         60,
         100,
         QStringLiteral("g"),
         {line("Gel de babosa (Aloe vera)", 70, "g", false),
          line("Metilparabeno", 0.15, "g", false), line("Gel base de carbopol", 0, "QSP", true),
          line("Bisnaga 100 g", 1, "un", false)}});
    // The only recipe with a 30 g unit instead of 100; its packaging line is the matching Bisnaga
    // 30 g.
    out.push_back({u8("Calêndula pomada 10% 30 g"),
                   u8("Pomada de calêndula 10%"),
                   u8("Pomada"),
                   50,
                   100,
                   30,
                   QStringLiteral("g"),
                   {line("Extrato glicólico de calêndula", 3, "ml", false),
                    line("Lanolina anidra", 3, "g", false), line("Pomada base", 0, "QSP", true),
                    line("Bisnaga 30 g", 1, "un", false)}});
    // The five tinctures from here on share one shape: 20 g of dried plant per 100 ml bottle,
    // Álcool 70% as the QSP line and one amber bottle. Only the plant and the batch range differ.
    out.push_back(
        {u8("Maracujá tintura 100 ml"),
         u8("Tintura de maracujá 100 ml"),
         u8("Tintura"),
         60,
         120,
         100,
         QStringLiteral("ml"),
         {line("Folhas secas de maracujá", 20, "g", false), line("Álcool 70%", 0, "QSP", true),
          line("Frasco âmbar 100 ml", 1, "un", false)}});
    // kProducts also has a bought Chá de camomila; only this exact tincture name is linked to the
    // recipe.
    out.push_back(
        {u8("Camomila tintura 100 ml"),
         u8("Tintura de camomila 100 ml"),
         u8("Tintura"),
         40,
         80,
         100,
         QStringLiteral("ml"),
         {line("Flores secas de camomila", 20, "g", false), line("Álcool 70%", 0, "QSP", true),
          line("Frasco âmbar 100 ml", 1, "un", false)}});
    out.push_back(
        {u8("Melissa tintura 100 ml"),
         u8("Tintura de melissa 100 ml"),
         u8("Tintura"),
         30,
         70,
         100,
         QStringLiteral("ml"),
         {line("Folhas secas de melissa", 20, "g", false), line("Álcool 70%", 0, "QSP", true),
          line("Frasco âmbar 100 ml", 1, "un", false)}});
    out.push_back(
        {u8("Boldo tintura 100 ml"),
         u8("Tintura de boldo 100 ml"),
         u8("Tintura"),
         30,
         60,
         100,
         QStringLiteral("ml"),
         {line("Folhas secas de boldo", 20, "g", false), line("Álcool 70%", 0, "QSP", true),
          line("Frasco âmbar 100 ml", 1, "un", false)}});
    // This is the smallest batch range of all the recipes, 20 to 50 units.
    out.push_back(
        {u8("Mulungu tintura 100 ml"),
         u8("Tintura de mulungu 100 ml"),
         u8("Tintura"),
         20,
         50,
         100,
         QStringLiteral("ml"),
         {line("Casca seca de mulungu", 20, "g", false), line("Álcool 70%", 0, "QSP", true),
          line("Frasco âmbar 100 ml", 1, "un", false)}});
    // The order of this vector is the recipe index stored in Component::recipe, so reordering it
    // changes those indices.
    return out;
}

namespace words {

// Each call builds a new list. The entries include compound names such as Vera Lúcia and names
// with an apostrophe, so code that joins them into full names has to keep spaces and quotes as
// they are.
QStringList femaleNames() {
    return list({"Maria",      "Ana",      "Francisca", "Antônia",    "Adriana",     "Juliana",
                 "Márcia",     "Fernanda", "Patrícia",  "Aline",      "Sandra",      "Camila",
                 "Amanda",     "Bruna",    "Jéssica",   "Letícia",    "Júlia",       "Luciana",
                 "Vanessa",    "Mariana",  "Gabriela",  "Vera Lúcia", "Raimunda",    "Conceição",
                 "Sebastiana", "Luzia",    "Cláudia",   "Simone",     "Débora",      "Tânia",
                 "Rosângela",  "Lúcia",    "Beatriz",   "Ingrid",     "Joana D'Arc", "Maria José",
                 "Ana Clara",  "Heloísa",  "Lívia",     "Valéria"});
}

// Built the same way as femaleNames(), and it also includes compound names such as João Vítor.
QStringList maleNames() {
    return list({"José",       "João",    "Antônio",   "Francisco", "Carlos",     "Paulo",
                 "Pedro",      "Lucas",   "Luiz",      "Marcos",    "Luís",       "Gabriel",
                 "Rafael",     "Daniel",  "Marcelo",   "Bruno",     "Eduardo",    "Felipe",
                 "Raimundo",   "Rodrigo", "Sebastião", "Geraldo",   "Joaquim",    "Vinícius",
                 "Sérgio",     "Fábio",   "Otávio",    "Benedito",  "Júlio",      "César",
                 "João Vítor", "Thiago",  "Caio",      "Renato",    "Wellington", "Cícero",
                 "Anderson",   "Márcio",  "Élcio",     "Gustavo"});
}

// Includes lower-case particles such as de Jesus and dos Reis, and apostrophe forms such as
// D'Ávila.
QStringList surnames() {
    return list({"Silva",     "Santos",   "Oliveira",  "Souza",   "Rodrigues",  "Ferreira",
                 "Alves",     "Pereira",  "Lima",      "Gomes",   "Costa",      "Ribeiro",
                 "Martins",   "Carvalho", "Almeida",   "Lopes",   "Soares",     "Fernandes",
                 "Vieira",    "Barbosa",  "Rocha",     "Dias",    "Nascimento", "Andrade",
                 "Moreira",   "Nunes",    "Marques",   "Machado", "Mendes",     "Freitas",
                 "Cardoso",   "Ramos",    "Gonçalves", "Santana", "Teixeira",   "Araújo",
                 "Conceição", "Assunção", "Magalhães", "Brandão", "Simões",     "Guimarães",
                 "D'Ávila",   "Sant'Ana", "de Jesus",  "da Cruz", "dos Reis",   "Falcão",
                 "Galvão",    "Peixoto"});
}

// Contains Centro, the same neighbourhood the first company's DADOSGER row uses.
QStringList neighbourhoods() {
    return list({"Jardim América",
                 "São Cristóvão",
                 "Bela Vista",
                 "Alto da Boa Vista",
                 "Santa Efigênia",
                 "Nossa Senhora Aparecida",
                 "Cidade Nova",
                 "Vila Operária",
                 "Morro do Cruzeiro",
                 "Vale do Sol",
                 "Barreiro",
                 "Santo Antônio",
                 "Jardim Primavera",
                 "Parque das Águas",
                 "Boa Esperança",
                 "Lagoa Seca",
                 "Córrego Fundo",
                 "São João Batista",
                 "Nova Canaã",
                 "Sagrada Família",
                 "Cachoeirinha",
                 "Vila Rica",
                 "Pedra Branca",
                 "Água Limpa",
                 "Jatobá",
                 "Serra Verde",
                 "Planalto",
                 "Três Barras",
                 "Retiro",
                 "Ipiranga",
                 "Industrial",
                 "Santa Mônica",
                 "Paraíso",
                 "Mangueiras",
                 "Palmeiras",
                 "Eldorado",
                 "Copacabana",
                 "Olhos d'Água",
                 "São Benedito",
                 "Vila Nova",
                 "Centro",
                 "Santa Cruz",
                 "Esplanada",
                 "Novo Horizonte",
                 "Sapucaia",
                 "Bom Jardim",
                 "Campo Alegre",
                 "Cruzeiro do Sul",
                 "Jardim das Flores",
                 "Vila São José",
                 "Mata Grande",
                 "Quilombo"});
}

// Rua Padre Anchieta is also the first company's address in writeCompanies().
QStringList streets() {
    return list({"Rua das Acácias",      "Rua Tiradentes",
                 "Av. Getúlio Vargas",   "Rua São Paulo",
                 "Rua Sete de Setembro", "Rua Dom Pedro II",
                 "Rua das Flores",       "Av. Brasil",
                 "Rua Padre Anchieta",   "Travessa da Matriz",
                 "Rua Santa Rita",       "Rua Goiás",
                 "Rua Minas Gerais",     "Rua José de Alencar",
                 "Rua Castro Alves",     "Beco do Rosário",
                 "Rua Joaquim Nabuco",   "Av. JK",
                 "Rua Amazonas",         "Rua Rio Grande do Norte",
                 "Rua Marechal Deodoro", "Rua Quinze de Novembro",
                 "Rua do Comércio",      "Estrada Velha de Sant'Ana"});
}

QStringList fixedHealthUnits() {
    return list({"UBS Vila Esperança", "Centro de Saúde Santa Luzia", "Policlínica Central",
                 "CAPS Nova Vida", "Posto D'Ajuda", "CAPS AD Caminhar", "Ambulatório da Mulher",
                 "Centro de Referência do Idoso"});
}

// Each prefix ends with a space, so it can go directly in front of a name.
QStringList healthUnitPrefixes() {
    return list({"UBS ", "ESF ", "Centro de Saúde ", "Posto de Saúde ", "Unidade Básica "});
}

// Includes an institution named after São Bento do Olma, the town of both companies in
// writeCompanies().
QStringList otherCustomers() {
    return list({"Hospital Municipal São Vicente", "Asilo Vila Vicentina",
                 "APAE de São Bento do Olma", "Pastoral da Criança", "Saúde do Servidor",
                 "Consultório Odontológico Escolar", "Casa de Apoio Irmã Dulce",
                 "Clínica de Fisioterapia Municipal"});
}

} // namespace words

} // namespace gerador
