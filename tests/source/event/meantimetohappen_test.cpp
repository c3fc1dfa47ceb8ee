// The mean time to happen and the computer player's weight in the sample world: the keys of the
// block, and chances and weights equal bit for bit to their single-precision results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../trigger/triggerworld.h"
#include "event/meantimetohappen.h"

using trigger_test::CTriggerWorld;

namespace {

class MeanTimeToHappen : public CTriggerWorld {
protected:
    // Reads the block from a file of that name.
    static void Read(CMeanTimeToHappen& mean, const std::string& text, const std::string& fileName = "mtth.txt") {
        auto reader = database_test::ReaderOver(fileName, text);
        mean.Read(*reader);
    }
    // The bits of a float, so that a failure shows which rounding differs.
    static uint32_t Bits(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
};

}  // namespace

TEST_F(MeanTimeToHappen, ChancesAreTheSinglePrecisionResults) {
    // The references are the results of the single-precision steps, worked out apart from the game;
    // each lies next to 1 - 0.5^(n/d).
    struct Case {
        const char* block;
        int32_t days;       // the days read
        int32_t n;          // over how many days
        uint32_t expected;  // the chance's bits
        float near;         // 1 - 0.5^(n/d)
    };
    for (const Case& c : std::initializer_list<Case>{
             {"days = 365", 365, 2, 0x3B787000u, 0.003791f},
             {"days = 365 modifier = { factor = 0.5 tag = VAL }", 365, 2, 0x3BF7F780u, 0.007567f},
             // A modifier whose condition fails changes nothing.
             {"days = 365 modifier = { factor = 0.5 tag = MER }", 365, 2, 0x3B787000u, 0.003791f},
             {"days = 365 modifier = { factor = 0.5 } modifier = { factor = 2.0 }", 365, 2, 0x3B787000u, 0.003791f},
             {"days = 0", 0, 2, 0x3F800000u, 1.0f},
             {"days = -5", -5, 2, 0x3F800000u, 1.0f},
             {"days = 365 modifier = { factor = 0 }", 365, 2, 0x3F800000u, 1.0f},
             {"", 0, 2, 0x3F800000u, 1.0f},
             {"months = 12", 360, 2, 0x3B7BE200u, 0.003843f},
             {"years = 1", 365, 2, 0x3B787000u, 0.003791f},
             // The last of the four keys wins; "factor" sets the days too.
             {"days = 10 months = 2", 60, 2, 0x3CBB1B20u, 0.022840f},
             {"months = 2 factor = 365", 365, 2, 0x3B787000u, 0.003791f},
             // Beyond the int32 range the days are held at the bound: the chance is 0.
             {"years = 9999999", 2147483647, 2, 0x00000000u, 0.0f},
         }) {
        CMeanTimeToHappen mean;
        Read(mean, c.block);
        EXPECT_EQ(mean.GetDays(), c.days) << c.block;
        CEventScope scope(Tag("VAL"), 1);
        const float chance = mean.GetChance(scope, c.n);
        EXPECT_EQ(Bits(chance), c.expected) << c.block << ": " << chance;
        EXPECT_NEAR(chance, c.near, 0.000002f) << c.block;
    }
}

TEST_F(MeanTimeToHappen, AnUnknownKeyIsLoggedAndPassedOverWithItsValue) {
    CLogRecorder log;
    CMeanTimeToHappen mean;
    Read(mean, "foo = { days = 7 } days = 20 modifier = { factor = 3 tag = VAL } bar = 2", "unknown.txt");
    EXPECT_EQ(mean.GetDays(), 20);
    ASSERT_EQ(mean.GetModifierCount(), 1);
    EXPECT_EQ(mean.GetModifier(0).GetFactor().GetRaw(), 3000);
    EXPECT_EQ(mean.GetModifier(0).GetChildCount(), 1);
    EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"unknown command 'foo' for MTTH in file unknown.txt\n",
                                                               "unknown command 'bar' for MTTH in file unknown.txt\n"}));
}

TEST_F(MeanTimeToHappen, TheWeightIsTheChanceTimesTheFactor) {
    struct Case {
        const char* block;
        uint32_t expected;  // the weight's bits
        float near;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"factor = 20", 0x41A00000u, 20.0f},
             // Without days a weight block's chance is 1, whatever its modifiers say.
             {"factor = 20 modifier = { factor = 0.5 tag = VAL }", 0x41A00000u, 20.0f},
             {"factor = 20 days = 10", 0x3FAB6F80u, 1.339340f},
             {"days = 10", 0x3D892600u, 0.066967f},
             // A weight that is no number keeps the factor 1.
             {"factor = nan", 0x3F800000u, 1.0f},
         }) {
        CAIMTTHChance chance;
        Read(chance, c.block);
        CEventScope scope(Tag("VAL"), 1);
        const float weight = chance.GetWeight(scope, 1);
        EXPECT_EQ(Bits(weight), c.expected) << c.block << ": " << weight;
        EXPECT_NEAR(weight, c.near, 0.00002f) << c.block;
    }
}
