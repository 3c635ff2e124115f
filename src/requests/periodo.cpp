/*
 * Keeps the stored request period in the Periodo dataset: it can reset it to today, open it for
 * the request panel, or write the typed dates back.
 */
#include "requests/periodo.h"

#include "data/dm2.h"

namespace requests {

void Inicia_Periodo(data::TDM2& dm2) {
    // The date goes into the SQL text as a month-first literal, so 5 March 2024 is written as
    // '03/05/24'.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("MM/dd/yy"));
    dm2.Periodo.close();
    // Periodo is closed before the update and reopened after it, so the dataset shows the new
    // dates.
    dm2.SQLConnection1.executeRetrying(QStringLiteral("Update PERIODO set DATAINICIAL = '") + hoje +
                                       QStringLiteral("', DATAFINAL = '") + hoje +
                                       QStringLiteral("'"));
    dm2.Periodo.open();
}

void abrePeriodo(data::TDM2& dm2, bool edita) {
    dm2.Periodo.open();
    if (!edita)
        return;
    // An empty table gets a new row; otherwise the existing row is edited.
    if (dm2.Periodo.recordCount() > 0)
        dm2.Periodo.edit();
    else
        dm2.Periodo.append();
}

void gravaPeriodo(data::TDM2& dm2, const QDate& ini, const QDate& fim) {
    try {
        dm2.Periodo.open();
        dm2.Periodo.edit();
        dm2.Periodo.setFieldValue(QStringLiteral("DATAINICIAL"), ini);
        dm2.Periodo.setFieldValue(QStringLiteral("DATAFINAL"), fim);
        dm2.Periodo.post();
    } catch (const std::exception&) {
        // The period is a convenience for the next request; the build does not need it.
        try {
            // Cancelling drops any half-set values; a failure in the cancel itself is swallowed
            // too.
            dm2.Periodo.cancel();
        } catch (const std::exception&) {
        }
    }
}

} // namespace requests
