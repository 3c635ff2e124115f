// The products, raw materials and matrices (COMPONEN) with their purchases
// (COMPRAS), and the potencies each matrix is held in (HCH, HDH, HLM, HFC).

#include "generatorimpl.h"

#include <algorithm>

namespace gerador {

// Loads suppliers, components and recipes, indexes each component by name and lists products
// (REV), matrices (HOM) and florals (FLO) in catalog order; components of other groups are reached
// only by name.
void Generator::Impl::buildCatalog() {
    m_suppliers = suppliers();
    m_components = components();
    m_recipes = recipes();
    for (size_t i = 0; i < m_components.size(); ++i) {
        const Component& c = m_components[i];
        m_componentByName.insert(c.name, static_cast<int>(i));
        if (c.group == u"REV") {
            m_products.push_back(static_cast<int>(i));
            // One weight per product, at the same position as its product in m_products.
            m_productWeights.add(c.weight);
        } else if (c.group == u"HOM") {
            m_matrices.push_back(static_cast<int>(i));
        } else if (c.group == u"FLO") {
            m_florals.push_back(static_cast<int>(i));
        }
    }
    // Each recipe's product must be a catalog name, since componentIndex asserts it.
    for (const Recipe& r : m_recipes)
        m_ownProducts.push_back(componentIndex(r.product));

    m_cnpj = cnpjDigits(m_random);
}

// The name must be in the catalog; Q_ASSERT checks this in debug builds only.
int Generator::Impl::componentIndex(const QString& name) const {
    const auto it = m_componentByName.constFind(name);
    Q_ASSERT(it != m_componentByName.constEnd());
    return it.value();
}

// Needs buildCatalog first: walks m_matrices in catalog order to set each box label and the
// potency lists per scale.
void Generator::Impl::buildPotencies() {
    static const int kExtraCh[] = {5, 9, 15, 100, 200, 1000};
    for (size_t n = 0; n < m_matrices.size(); ++n) {
        Component& m = m_components[static_cast<size_t>(m_matrices[n])];
        // One box of eight matrices; the oldest boxes still carry long labels.
        const int box = static_cast<int>(n) / 8 + 1;
        // Eight per box: n 0 to 7 is box 1, and n 70 is box 9, the first labelled "Caixa " rather
        // than "CX ".
        m.box = (box >= 9 ? QStringLiteral("Caixa ") : QStringLiteral("CX ")) + twoDigits(box);
        // Every potency list stays empty here, so pickMatrix(true) never returns this matrix.
        if (m.name == u"Avena sativa")
            continue; // only the mother tincture
        // CH 6, 12 and 30 always; each extra potency then has its own chance(300) draw.
        m.potencies[CH] = {6, 12, 30};
        for (const int p : kExtraCh) {
            if (m_random.chance(300))
                m.potencies[CH].push_back(p);
        }
        if (m.name == u"Sulphur")
            m.potencies[CH].push_back(10000);
        // Calendula officinalis always gets a D list; if no potency won its draw, 6 is added, so a
        // list that is built is never empty.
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
        // Extras are appended after the base ones, so sorting is needed: CH 6, 12, 30 with 5 drawn
        // becomes 5, 6, 12, 30.
        for (auto& list : m.potencies)
            std::sort(list.begin(), list.end());
    }
}

// Writes one COMPONEN row per component and one COMPRAS row per purchase; each insert's values
// follow the column list passed to w.table.
void Generator::Impl::writeComponents(const QDateTime& stamp) {
    BatchWriter& w = *m_writer;
    const QString station = m_options.stations.first();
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
    // Purchase codes run across all components, starting at 1.
    int purchaseCode = 0;
    for (const Component& c : m_components) {
        QString lot;
        QString supplier;
        // Own products name the pharmacy and no lot; bought components take the lot and supplier
        // of their last purchase; the rest leave both empty.
        if (c.recipe >= 0) {
            supplier = u8("Farmácia Olma");
        } else if (!c.purchases.empty()) {
            const Purchase& last = c.purchases.back();
            lot = last.lot;
            supplier = m_suppliers[static_cast<size_t>(last.supplier)].name;
        }
        const bool matrix = c.group == u"HOM";
        // Matrices are stocked at 30 with a critical level of 5; others get a random multiple of
        // 10 with a critical level of 50. The sale price is twice the cost.
        w.insert(componen,
                 {c.code, c.name, c.group, c.unit, QStringLiteral("N"), QStringLiteral("S"),
                  dec(c.priceCents, 2), dec(c.priceCents * 2, 2),
                  dec(matrix ? 30 : m_random.between(5, 400) * 10, 0), dec(matrix ? 5 : 50, 0),
                  textOrNull(supplier), textOrNull(lot), textOrNull(c.abbreviation),
                  textOrNull(c.box), textOrNull(c.scientific), textOrNull(c.saleUnit), stamp});
        for (const Purchase& p : c.purchases) {
            const Supplier& s = m_suppliers[static_cast<size_t>(p.supplier)];
            // Manufacture falls 10 to 90 days before the purchase and validity two years after, as
            // lotValidity in componentRow; the supplier code is its index plus one.
            w.insert(compras,
                     {station, ++purchaseCode, p.date, p.invoice, s.name, c.name, p.lot,
                      dec(p.quantity, 0), c.group == u"REV" ? c.saleUnit.left(3) : c.unit,
                      dec(c.priceCents, 2), p.date.addDays(-m_random.between(10, 90)),
                      p.date.addYears(2), QStringLiteral("S"), dec(0, 0), m_stationUsers.first(),
                      c.code, QStringLiteral("Aprovado"), s.name, p.supplier + 1});
        }
    }
}

// scale indexes c.potencies directly, so the table names must keep the order of those lists; a
// matrix with an empty list gets no row in that table.
void Generator::Impl::writePotencies() {
    BatchWriter& w = *m_writer;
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
}

} // namespace gerador
