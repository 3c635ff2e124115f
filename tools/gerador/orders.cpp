// The orders over three years (PEDIDOS) with their products (ITENS), their
// formulas (PEDIFORM) and the components of each formula (COMPEDID).

#include "generatorimpl.h"

#include <QTime>

#include <algorithm>

namespace gerador {

// Generates orders in date order: working days get a random weight and a running total,
// writeOrders spreads the orders over that total, and writeOrder picks a category, then station,
// customer, prescriber and contents, writing one PEDIDOS row followed by its ITENS, PEDIFORM and
// COMPEDID rows. openOrderTables must run first, since every insert uses the table ids it stores.
// m_index, the seen flags and m_ownLot carry state from one order to the next: they force each
// category and trait to appear after a threshold and give own products the lot of their production
// order. Here a day weighs 0.7 to 1.3, times 1.2 in May to August, halved after 20 December, and
// scaled up to about 1.2 by the last day.
void Generator::Impl::buildCalendar() {
    // Working days only; winter brings coughs (guaco), the service grows a little each year.
    static const int kHolidays[][2] = {{1, 1},   {4, 21}, {5, 1},   {9, 7},
                                       {10, 12}, {11, 2}, {11, 15}, {12, 25}};
    double total = 0;
    // Number of calendar days counting both ends; the growth factor below divides by it, so the
    // first day gets 1.0 and the last 1 + 0.2 × (span − 1)/span, just under 1.2.
    const double span = static_cast<double>(m_firstDay.daysTo(m_lastDay) + 1);
    for (QDate d = m_firstDay; d <= m_lastDay; d = d.addDays(1)) {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this drops Saturdays and Sundays.
        if (d.dayOfWeek() > 5)
            continue;
        bool holiday = false;
        // Fixed month/day holidays, the same in every year of the range.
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
        // m_cumulative[k] is the sum of weights up to and including m_days[k]; the two vectors
        // stay parallel, and writeOrders searches this running total.
        m_cumulative.push_back(total);
    }

    // The first station gets 60 and the others share 40: with three stations, 60, 20 and 20. With
    // a single station the division is never evaluated, because the ternary takes the s == 0
    // branch.
    m_stationWeights = Weights();
    for (qsizetype s = 0; s < m_options.stations.size(); ++s)
        m_stationWeights.add(
            s == 0 ? 60 : std::max(1, 40 / static_cast<int>(m_options.stations.size() - 1)));
    // One running order number per station, starting at zero; writeOrder pre-increments it, so
    // each station numbers its orders from 1.
    m_orderNumbers.assign(static_cast<size_t>(m_options.stations.size()), 0);

    // Nine weights indexed by Category value, drawn from in chooseCategory.
    m_categoryWeights = Weights({570, 235, 25, 12, 15, 6, 40, 55, 20});
}

void Generator::Impl::openOrderTables() {
    BatchWriter& w = *m_writer;
    // Each insert into these tables passes its values by position in this column order, so adding
    // or moving a column means changing the matching insert in writeOrder, writeItems or
    // writeFormulaRows.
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

void Generator::Impl::writeOrders() {
    const qint64 n = m_options.orders;
    size_t day = 0;
    // An empty calendar gives a total of zero; the loop still runs, and writeOrder then falls back
    // to m_lastDay.
    const double total = m_cumulative.empty() ? 0 : m_cumulative.back();
    // m_index is a member because chooseCategory and trait read it to decide when a missing
    // category or trait is forced.
    for (m_index = 0; m_index < n; ++m_index) {
        // Orders are numbered in time: spread them over the days by weight.
        const double target = (static_cast<double>(m_index) + 0.5) / static_cast<double>(n) * total;
        // The target is the midpoint of order i's share of the total: with 4 orders and a total of
        // 100 the targets are 12.5, 37.5, 62.5 and 87.5. day only moves forward, stopping at the
        // first day whose running total reaches the target or at the last day, so dates never go
        // back and each station's numbers grow with time.
        while (day + 1 < m_cumulative.size() && m_cumulative[day] < target)
            ++day;
        writeOrder(m_days.empty() ? m_lastDay : m_days[day]);
        // Progress is reported after each committed batch and, for 10 or more orders, at every
        // tenth: with n = 100, at orders 10, 20, and so on up to 100.
        if (m_writer->commitIfFull())
            report(m_index + 1);
        else if (n >= 10 && (m_index + 1) * 10 / n != m_index * 10 / n)
            report(m_index + 1);
    }
}

void Generator::Impl::writeOrder(const QDate& day) {
    const Category category = chooseCategory();
    // Marks the category as seen so chooseCategory stops forcing it.
    m_categorySeen[category] = true;

    const int stationIndex = m_stationWeights.pick(m_random);
    const QString station = m_options.stations.at(stationIndex);
    const int number = ++m_orderNumbers[static_cast<size_t>(stationIndex)];
    // m_stationUsers is indexed like m_options.stations, so the clerk belongs to the chosen
    // station.
    const QString clerk = m_stationUsers.at(stationIndex);

    const Unit customer = customerFor(category);
    // Production and own-stock homeopathy orders carry no patient and use the fixed address in
    // addresseeFor.
    const bool forPatient = category != Production && category != HomeoOwnStock;
    // Cancelled orders are homeopathic 30% of the time (chance takes per mille), which gives them
    // one formula instead of items.
    const bool homeopathic = category == Homeo || (category == Cancelled && m_random.chance(300));
    const Prescription prescription = prescriptionFor(category, homeopathic);
    const Contents contents = contentsFor(category, homeopathic, day);

    const QString type = category == Production || category == HomeoOwnStock ? u8("Próprio")
                         : category == Cancelled ? QStringLiteral("Cancel")
                         : category == Quote     ? u8("Orçam")
                                                 : QStringLiteral("Pedido");
    // Own orders, PhytoCustomer orders and 32% of the rest get place FA; all others get US.
    const bool pickUp = !forPatient || category == PhytoCustomer || m_random.chance(320);
    const QString place = pickUp ? QStringLiteral("FA") : QStringLiteral("US");
    // Cancelled orders and quotes are never delivered: their delivery fields stay null, ENTREGUE
    // is N and writeItems drops their lots.
    const bool delivered = category != Cancelled && category != Quote;
    // Delivery falls 0 to 5 days after the order, clamped so it never passes the last day of the
    // range.
    QDate deliveryDay = day.addDays(m_random.between(0, 5));
    if (deliveryDay > m_lastDay)
        deliveryDay = m_lastDay;
    const Addressee to = addresseeFor(forPatient);

    // Items add unit price times quantity in tenths over 10, truncated per item: 1250 cents × 25
    // tenths / 10 = 3125 cents. Formulas add their own price.
    qint64 priceCents = 0;
    for (const ItemRow& it : contents.items)
        priceCents += m_components[static_cast<size_t>(it.product)].priceCents * it.tenths / 10;
    for (const FormulaRow& f : contents.formulas)
        priceCents += f.priceCents;

    BatchWriter& w = *m_writer;
    // FONE is always null and ESTACAOCLIENTE always the first station, where writeCustomers stores
    // every customer. The time is 07:00 plus 0 to 34199 seconds, so 07:00:00 to 16:29:59;
    // PRECOFINAL and PRECOTOTAL carry the same total.
    w.insert(tPedidos,
             {station,
              number,
              customer.name,
              to.ender1,
              to.ender2,
              QVariant(),
              prescription.medico,
              m_options.stations.first(),
              customer.code,
              day,
              QTime(7, 0).addSecs(m_random.below(9 * 3600 + 1800)),
              clerk,
              delivered ? QVariant(clerk) : QVariant(),
              delivered ? QVariant(deliveryDay) : QVariant(),
              type,
              static_cast<int>(contents.formulas.size()),
              dec(priceCents, 2),
              dec(priceCents, 2),
              prescription.crm,
              QStringLiteral("S"),
              delivered ? QStringLiteral("S") : QStringLiteral("N"),
              place,
              clerk,
              prescription.council,
              prescription.uf,
              to.patient,
              to.phone,
              category == Cancelled ? QVariant(u8("Cancelado a pedido da unidade")) : QVariant()});
    // Item and formula rows reuse the order's station and number as their key.
    writeItems(station, number, day, delivered, contents.items);
    writeFormulaRows(station, number, delivered, contents.formulas);

    // Bottles of this batch are dispensed under its formula code from now on.
    if (contents.producedProduct >= 0)
        m_ownLot.insert(contents.producedProduct,
                        station + u'.' + QString::number(number) + QStringLiteral(".1"));
}

// True with a chance of perMille/1000, but once m_index reaches 40 + 3t a trait never yet seen is
// forced: trait 2 is due from order 46. Each call draws one random number whatever the outcome, so
// adding, removing or reordering calls shifts every later value for the same seed.
bool Generator::Impl::trait(Trait t, int perMille) {
    const bool due = !m_traitSeen[t] && m_index >= 40 + 3 * static_cast<qint64>(t);
    const bool yes = m_random.chance(perMille) || due;
    if (yes)
        m_traitSeen[t] = true;
    return yes;
}

// While any own product has no lot, every order is a production order and no random number is
// drawn. After that a weighted draw is overridden by the lowest-numbered unseen category k once
// m_index reaches 10 + 3k (category 3 from order 19); one category is forced per order, so given
// enough orders each appears.
Category Generator::Impl::chooseCategory() {
    for (const int product : m_ownProducts) {
        if (!m_ownLot.contains(product))
            return Production; // the own products need a first batch before they are dispensed
    }
    // The draw is made even when the loop below replaces it.
    auto c = static_cast<Category>(m_categoryWeights.pick(m_random));
    for (int k = 0; k < CategoryCount; ++k) {
        if (!m_categorySeen[k] && m_index >= 10 + 3 * k) {
            c = static_cast<Category>(k);
            break;
        }
    }
    return c;
}

Unit Generator::Impl::customerFor(Category category) {
    // Own orders go to the production customer, PhytoCustomer orders to one of the other
    // customers, quotes half to another customer and half to a weighted health unit, and the rest
    // to a weighted unit.
    switch (category) {
    case Production:
    case HomeoOwnStock:
        return m_production;
    case PhytoCustomer:
        return m_random.pick(m_customers);
    case Quote:
        return m_random.chance(500) ? m_random.pick(m_customers)
                                    : m_units[static_cast<size_t>(m_unitWeights.pick(m_random))];
    default:
        return m_units[static_cast<size_t>(m_unitWeights.pick(m_random))];
    }
}

Prescription Generator::Impl::prescriptionFor(Category category, bool homeopathic) {
    Prescription r;
    const auto prescribe = [&r](const Prescriber& p) {
        r.medico = p.name;
        r.crm = p.crm;
        r.council = p.council;
        r.uf = p.uf;
    };
    switch (category) {
    case Production:
    case HomeoOwnStock:
        // 30% name own production, 21% (30% of the rest) get an empty string, and the rest leave
        // medico as Prescription constructs it.
        if (m_random.chance(300))
            r.medico = QStringLiteral("Producao propria");
        else if (m_random.chance(300))
            r.medico = QStringLiteral("");
        break;
    case HomeoWithoutPrescriber:
        // Half null and half empty string, so both forms of a missing prescriber occur.
        r.medico = m_random.chance(500) ? QVariant() : QVariant(QStringLiteral(""));
        break;
    case Quote:
        // 60% of quotes name a prescriber; the rest leave the fields as constructed.
        if (m_random.chance(600))
            prescribe(m_prescribers[static_cast<size_t>(m_prescriberWeights.pick(m_random))]);
        break;
    default:
        // The && keeps trait, and its random draw, from running for any category but Phyto.
        if (category == Phyto && trait(NullPrescriber, 8))
            break;
        if (category == Phyto && trait(EmptyPrescriber, 4)) {
            r.medico = QStringLiteral("");
            break;
        }
        // Homeopathic orders take a listed homeopath 70% of the time when one exists; otherwise
        // the prescriber is drawn by weight.
        if (homeopathic && !m_homeopaths.empty() && m_random.chance(700))
            prescribe(m_prescribers[static_cast<size_t>(m_random.pick(m_homeopaths))]);
        else
            prescribe(m_prescribers[static_cast<size_t>(m_prescriberWeights.pick(m_random))]);
        // Typed by hand: in capitals, or someone not registered.
        if (trait(UpperCasePrescriber, 8))
            r.medico = r.medico.toString().toUpper();
        else if (trait(UnknownPrescriber, 5))
            r.medico = personName(m_random.chance(500));
        break;
    }
    return r;
}

Contents Generator::Impl::contentsFor(Category category, bool homeopathic, const QDate& day) {
    Contents c;
    switch (category) {
    case Phyto:
    case PhytoCustomer:
    case Quote: {
        // 55% one item, 30% two, 12% three, 3% four.
        const int roll = m_random.below(100);
        c.items = phytoItems(roll < 55 ? 1 : roll < 85 ? 2 : roll < 97 ? 3 : 4);
        break;
    }
    case Cancelled:
        if (homeopathic)
            c.formulas.push_back(homeoFormula(day));
        else
            c.items = phytoItems(m_random.between(1, 2));
        break;
    case Homeo: {
        const int roll = m_random.below(100);
        // 70% one formula, 22% two, 8% three; 15% of these orders also carry one phyto item.
        const int count = roll < 70 ? 1 : roll < 92 ? 2 : 3;
        for (int k = 0; k < count; ++k)
            c.formulas.push_back(homeoFormula(day));
        if (m_random.chance(150))
            c.items = phytoItems(1);
        break;
    }
    case Compounded:
        c.formulas.push_back(compoundedFormula(day));
        break;
    case HomeoWithoutPrescriber:
        c.formulas.push_back(stockFormula(day, true));
        break;
    case HomeoOwnStock:
        c.formulas.push_back(stockFormula(day, false));
        if (m_random.chance(300))
            c.formulas.push_back(stockFormula(day, false));
        break;
    case Production: {
        // The production formula is the order's only formula, so it is number 1 in PEDIFORM,
        // matching the .1 suffix of the lot that writeOrder records.
        c.producedProduct = productToMake();
        int units = 0;
        c.formulas.push_back(productionFormula(c.producedProduct, day, &units));
        break;
    }
    // Any other category gets neither items nor formulas.
    default:
        break;
    }
    return c;
}

// Each own product gets its first batch; later ones follow how much each is used.
int Generator::Impl::productToMake() {
    for (const int product : m_ownProducts) {
        if (!m_ownLot.contains(product))
            return product;
    }
    // Weights are added in the order of m_ownProducts, so the picked index maps straight back into
    // it.
    Weights w;
    for (const int product : m_ownProducts)
        w.add(m_components[static_cast<size_t>(product)].weight);
    return m_ownProducts[static_cast<size_t>(w.pick(m_random))];
}

Addressee Generator::Impl::addresseeFor(bool forPatient) {
    Addressee a;
    // Patient orders get a random street, house number 1 to 2500 and neighbourhood; EmptyPhone
    // blanks the phone a quarter of the time.
    if (forPatient) {
        a.patient = patientName();
        a.ender1 = m_random.pick(m_streets) + QStringLiteral(", ") +
                   QString::number(m_random.between(1, 2500));
        a.ender2 = m_random.pick(m_neighbourhoods);
        if (trait(ShortAddress, 20))
            a.ender2 = QStringLiteral("-");
        a.phone = trait(EmptyPhone, 250) ? QStringLiteral("") : phone(true);
    } else {
        // Own orders use the pharmacy's fixed address and leave the phone as Addressee constructs
        // it.
        a.patient = QStringLiteral("");
        a.ender1 = QStringLiteral("Rua Padre Anchieta, 215");
        a.ender2 = QStringLiteral("Centro");
    }
    return a;
}

std::vector<ItemRow> Generator::Impl::phytoItems(int count) {
    std::vector<int> chosen;
    const auto add = [&chosen](int product) {
        if (std::find(chosen.begin(), chosen.end(), product) == chosen.end())
            chosen.push_back(product);
    };
    // Picks repeat until count distinct products are chosen, so the weighted products must offer
    // at least count distinct entries with nonzero weight (up to four are asked) for this to end.
    while (static_cast<int>(chosen.size()) < count)
        add(m_products[static_cast<size_t>(m_productWeights.pick(m_random))]);
    // These additions can push the list past count; add ignores a product already chosen.
    if (trait(SulphItem, 3))
        add(componentIndex(u8("Sulph 30CH glóbulos 20 g")));
    if (trait(SulphurItem, 3))
        add(componentIndex(u8("Sulphur 6CH glóbulos 20 g")));
    // The first product is the one LowerCaseItem adds and writes in small letters.
    const int guaco = m_products.front();
    const bool lowerCase = trait(LowerCaseItem, 3);
    if (lowerCase)
        add(guaco);

    // Quantities in tenths of a unit, so 10 is 1.0 and 100 is 10.0; the weights line up position
    // by position, making 1.0 the most common.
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
    // Forced quantities of 2.5 and 3.5, and a blank description on the last row, which writeItems
    // then writes without a lot.
    if (trait(HalfQuantity, 5))
        items.front().tenths = 25;
    if (trait(ThreeAndAHalfQuantity, 5))
        items.back().tenths = 35;
    if (trait(EmptyItem, 1))
        items.back().description = QStringLiteral("");
    return items;
}

void Generator::Impl::writeItems(const QString& station, int number, const QDate& day,
                                 bool delivered, const std::vector<ItemRow>& items) {
    BatchWriter& w = *m_writer;
    int order = 0;
    for (const ItemRow& it : items) {
        const Component& c = m_components[static_cast<size_t>(it.product)];
        QString lot;
        QString maker;
        // Own products, those with a recipe, take the lot of their production order, and value
        // gives an empty string if none is recorded; bought products take the purchase lot in use
        // on the order day and its supplier.
        if (c.recipe >= 0) {
            lot = m_ownLot.value(it.product);
            maker = u8("Farmácia Olma");
        } else {
            const Purchase& p = lotOn(it.product, day);
            lot = p.lot;
            maker = m_suppliers[static_cast<size_t>(p.supplier)].name;
        }
        // The lot is taken when the medication leaves: a quote or a cancelled
        // order names none, so tracing a lot finds only those who received it;
        // nor does a line saved without its product.
        if (!delivered || it.description.isEmpty())
            lot.clear();
        // Totals are cents × tenths, hence three decimals: 1250 cents × 25 tenths = 31250, that is
        // 31.250. ORDEM counts from 1 within the order.
        w.insert(tItens, {station, number, c.code, c.group, it.description, c.saleUnit,
                          dec(c.priceCents, 2), dec(it.tenths, 1),
                          dec(static_cast<qint64>(c.priceCents) * it.tenths, 3),
                          dec(static_cast<qint64>(c.priceCents) * it.tenths, 3), ++order, c.use,
                          textOrNull(lot), maker});
    }
}

void Generator::Impl::writeFormulaRows(const QString& station, int number, bool delivered,
                                       const std::vector<FormulaRow>& formulas) {
    BatchWriter& w = *m_writer;
    // Formulas are numbered from 1 within each order; the production lot name in writeOrder
    // depends on this.
    int nformula = 0;
    for (const FormulaRow& f : formulas) {
        ++nformula;
        // GRUPOF repeats the label size; PRONTO and CONFERIDO are always S.
        w.insert(tPediform,
                 {station, number, nformula, f.form, f.posology, dec(f.priceCents, 2), f.labels,
                  f.labelSize, f.validity, dec(f.volume, 0), f.unit, f.use, QStringLiteral("S"),
                  delivered ? QStringLiteral("S") : QStringLiteral("N"), QStringLiteral("S"),
                  textOrNull(f.name), f.labelSize});
        // Component positions restart at 1 for each formula.
        int position = 0;
        for (const ComponentRow& c : f.components) {
            // The name fills both COMPONENTE and COMPONENTEDIG; an invalid lot validity date is
            // written as null.
            w.insert(tCompedid,
                     {station, number, nformula, c.name, c.quantity, c.stockUnit, c.name,
                      c.quantityDigited, c.unitDigited, c.group, ++position,
                      textOrNull(c.predefined), c.code, textOrNull(c.lot), textOrNull(c.supplier),
                      c.lotValidity.isValid() ? QVariant(c.lotValidity) : QVariant()});
        }
    }
}

} // namespace gerador
