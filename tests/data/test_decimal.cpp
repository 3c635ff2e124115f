/*
 * Checks Decimal rescaling, where {25, 1} means 2.5. rescaled() rounds ties to even and
 * rescaledHalfAway() rounds them away from zero: 2.5 becomes 2 or 3, and 1.245 at two places
 * becomes 1.24 or 1.25. Raising the scale just multiplies, so 1.2 at scale 3 is 1200, and -0.4
 * rounds to 0 either way.
 */
#include "data/decimal.h"

#include <gtest/gtest.h>

using data::Decimal;

TEST(Decimal, RescalingRoundsHalvesEachWay) {
    struct Case {
        Decimal value;
        int scale;
        qint64 halfEven;
        qint64 halfAway;
    };
    const Case cases[] = {
        {{25, 1}, 0, 2, 3},          {{35, 1}, 0, 4, 4},       {{-25, 1}, 0, -2, -3},
        {{-35, 1}, 0, -4, -4},       {{1245, 3}, 2, 124, 125}, {{1244, 3}, 2, 124, 124},
        {{-1246, 3}, 2, -125, -125}, {{12, 1}, 3, 1200, 1200}, {{5, 0}, 0, 5, 5},
        {{-4, 1}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " to " + std::to_string(c.scale));
        EXPECT_EQ(c.value.rescaled(c.scale), (Decimal{c.halfEven, c.scale}));
        EXPECT_EQ(c.value.rescaledHalfAway(c.scale), (Decimal{c.halfAway, c.scale}));
        EXPECT_EQ(c.value.rescaledHalfAway(c.scale).scale, c.scale);
    }
}
