/*
 * Checks how converteData reads typed dd/mm/yy dates against a reference day, and the month-first
 * SQL dates that montaPedido builds.
 */
#include "requests/despacho.h"

#include <gtest/gtest.h>

// With the reference day in 2026, year 76 is read as 1976 but 75 as 2075; impossible days or
// months, blanks, empty text and dashes all give no value.
TEST(ConverteData, TwoDigitYearsAndInvalidDates) {
    const QDate hoje(2026, 12, 13);
    const std::pair<const char*, QDate> casos[] = {
        {"01/02/24", QDate(2024, 2, 1)}, {"31/12/76", QDate(1976, 12, 31)},
        {"01/01/75", QDate(2075, 1, 1)}, {"29/02/24", QDate(2024, 2, 29)},
        {"5/3/2001", QDate(2001, 3, 5)}, {"29/02/23", QDate()},
        {"32/01/24", QDate()},           {"01/13/24", QDate()},
        {"  /  /  ", QDate()},           {"", QDate()},
        {"01-02-24", QDate()},
    };
    for (const auto& [texto, esperado] : casos) {
        const auto d = requests::converteData(QString::fromUtf8(texto), hoje);
        if (esperado.isValid()) {
            ASSERT_TRUE(d.has_value()) << texto;
            EXPECT_EQ(*d, esperado) << texto;
        } else {
            EXPECT_FALSE(d.has_value()) << texto;
        }
    }
}

TEST(MontaPedido, SqlDatesAreMonthFirst) {
    const requests::Pedido p =
        requests::montaPedido(QDate(2024, 3, 9), QDate(2024, 1, 2), QStringLiteral("UBS"));
    // SQL dates are MM/dd/yy, so 9 March 2024 becomes "03/09/24"; an end date earlier than the
    // start is not reordered.
    EXPECT_EQ(p.DataInicialSQL, QStringLiteral("03/09/24"));
    EXPECT_EQ(p.DataFinalSQL, QStringLiteral("01/02/24"));
    EXPECT_EQ(p.UnidadeSaudeEscolhida, QStringLiteral("UBS"));
}
