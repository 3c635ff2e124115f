// Deliveries of each component over the years and the lot numbers they
// bring, in each supplier's own numbering.

#include "generatorimpl.h"

#include <algorithm>

namespace gerador {

namespace {

struct LotNumbering {
    std::vector<int> counter;   ///< per supplier
    QHash<QString, int> perKey; ///< per supplier and year, or year and month

    QString next(const Supplier& s, int supplier, const QDate& date) {
        const QString yy = twoDigits(date.year() % 100);
        const QString mm = twoDigits(date.month());
        switch (s.format) {
        case LotFormat::MonthSequence:
            return QStringLiteral("L") + yy + mm + u'-' +
                   QString::number(++counter[static_cast<size_t>(supplier)] % 1000)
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
            return s.prefix + QString::number(++counter[static_cast<size_t>(supplier)] * 7 % 100000)
                                  .rightJustified(5, u'0');
        case LotFormat::PrefixedYear: {
            const QString key = QString::number(supplier) + u'/' + yy;
            return s.prefix + yy + QString::number(++perKey[key]).rightJustified(3, u'0');
        }
        }
        return QString();
    }
};

} // namespace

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
    LotNumbering numbering{std::move(counter), {}};
    int invoice = 4100 + m_random.below(3000);
    for (const Pending& p : pending) {
        const QString lot =
            numbering.next(m_suppliers[static_cast<size_t>(p.supplier)], p.supplier, p.date);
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
