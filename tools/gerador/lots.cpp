// Deliveries of each component over the years and the lot numbers they
// bring, in each supplier's own numbering.

#include "generatorimpl.h"

#include <algorithm>

namespace gerador {

namespace {

enum Stream : quint64 { Deliveries = 1, Numbering = 2 };

/// Draws of their own for one component's or supplier's year: a year's
/// deliveries and lot numbers do not hang on the years before it, nor on the
/// day the pharmacy is generated, so a lot stays the same from one demo to the next.
Random yearStream(quint64 seed, Stream stream, int index, int year) {
    Random hash(seed ^ (static_cast<quint64>(stream) << 56) ^ (static_cast<quint64>(index) << 32) ^
                static_cast<quint64>(year));
    return Random(hash.next());
}

struct LotNumbering {
    quint64 seed = 0;
    QHash<QString, int> perKey;  ///< per supplier and year, or year and month
    QHash<QString, int> running; ///< per supplier and year, for the running numbers

    QString next(const Supplier& s, int supplier, const QDate& date) {
        const QString yy = twoDigits(date.year() % 100);
        const QString mm = twoDigits(date.month());
        switch (s.format) {
        case LotFormat::MonthSequence:
            return QStringLiteral("L") + yy + mm + u'-' +
                   QString::number(runningNumber(supplier, date.year()) % 1000)
                       .rightJustified(3, u'0');
        case LotFormat::YearSequence: {
            const QString key = QString::number(supplier) + u'/' + yy;
            return QString::number(++perKey[key]).rightJustified(3, u'0') + u'/' + yy;
        }
        case LotFormat::YearMonthDigits: {
            const QString key = QString::number(supplier) + u'/' + yy + mm;
            return yy + mm + QString::number(++perKey[key]).rightJustified(3, u'0');
        }
        case LotFormat::Prefixed:
            return s.prefix + QString::number(runningNumber(supplier, date.year()) * 7 % 100000)
                                  .rightJustified(5, u'0');
        case LotFormat::PrefixedYear: {
            const QString key = QString::number(supplier) + u'/' + yy;
            return s.prefix + yy + QString::number(++perKey[key]).rightJustified(3, u'0');
        }
        }
        return QString();
    }

    /// A supplier's running number, which each year takes up from a point of
    /// its own, apart from the other years' numbers.
    int runningNumber(int supplier, int year) {
        const QString key = QString::number(supplier) + u'/' + QString::number(year);
        auto it = running.find(key);
        if (it == running.end())
            it = running.insert(key,
                                year % 100 * 1000 +
                                    yearStream(seed, Numbering, supplier, year).between(100, 700));
        return ++it.value();
    }
};

} // namespace

void Generator::Impl::buildPurchases() {
    struct Pending {
        QDate date;
        int component;
        int supplier;
        int quantity;
    };
    std::vector<Pending> pending;
    const int firstYear = m_firstDay.year() - 1;
    for (size_t i = 0; i < m_components.size(); ++i) {
        const Component& c = m_components[i];
        if (c.supplier < 0)
            continue;
        const bool tender = m_suppliers[static_cast<size_t>(c.supplier)].tender;
        for (int year = firstYear; year <= m_lastDay.year(); ++year) {
            Random r = yearStream(m_options.seed, Deliveries, static_cast<int>(i), year);
            // A tender brings a new contract and a first delivery every January,
            // sometimes from the rival. Vehicles come first in the year, so the tender
            // suppliers' lot 001 is always a vehicle, used all over the formulas: one lot
            // number, several suppliers.
            const int main = (c.otherSupplier >= 0 && r.chance(250)) ? c.otherSupplier : c.supplier;
            int supplier = main;
            QDate date = QDate(year, 1, 1)
                             .addDays(!tender             ? r.below(c.intervalMin)
                                      : c.group == u"VEI" ? r.between(2, 8)
                                                          : r.between(9, 40));
            while (date.year() == year && date <= m_lastDay) {
                const int quantity = c.group == u"HOM" ? 30 : r.between(2, 20) * 50;
                pending.push_back({date, static_cast<int>(i), supplier, quantity});
                date = date.addDays(r.between(c.intervalMin, c.intervalMax));
                if (!tender && c.otherSupplier >= 0)
                    supplier = r.chance(150) ? c.otherSupplier : main;
            }
        }
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a, const Pending& b) { return a.date < b.date; });

    // Lot numbers follow each supplier's own numbering, in delivery order.
    LotNumbering numbering{m_options.seed, {}, {}};
    int invoice = 4100 + m_random.below(3000);
    for (const Pending& p : pending) {
        Component& c = m_components[static_cast<size_t>(p.component)];
        Purchase purchase;
        purchase.date = p.date;
        purchase.lot =
            numbering.next(m_suppliers[static_cast<size_t>(p.supplier)], p.supplier, p.date);
        purchase.supplier = p.supplier;
        purchase.quantity = p.quantity;
        purchase.invoice =
            QString::number(invoice += m_random.between(1, 40)).rightJustified(9, u'0');
        c.purchases.push_back(std::move(purchase));
    }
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

} // namespace gerador
