// Sub-units: the count of men as the game shows it.
#include <gtest/gtest.h>

#include <cstdint>

#include "military/subunit.h"

// Counts are raw thousandths, and the shown digits come from truncation, not rounding. A raw 1005
// is 1.005, whose nearest float lies just below it, so the part under a thousand cuts to 4 and
// shows as "1,004". The separator starts at 1000 and gives way to whole thousands with a K at
// 100000.
TEST(FormatThousands, CountsMenThroughASinglePrecisionFloat) {
    struct Case {
        int32_t raw;
        const char* shown;
    };
    for (const Case& c : std::initializer_list<Case>{{999, "999"},
                                                     {1000, "1,000"},
                                                     {1005, "1,004"},
                                                     {12050, "12,050"},
                                                     {99999, "99,999"},
                                                     {100000, "100K"},
                                                     {150000, "150K"},
                                                     // Every negative count is below 1000.
                                                     {-1500, "-1500"},
                                                     {0, "0"}}) {
        EXPECT_EQ(FormatThousands(CFixedPoint::FromRaw(c.raw)), c.shown) << c.raw;
    }
}
