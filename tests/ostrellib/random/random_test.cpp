// The random generators: exact sequences, float rounding, restoring the synchronised state and its log.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "log/logstream.h"
#include "logrecorder.h"
#include "random/random.h"

namespace {
// Puts the synchronised generator at a known base seed and count.
void ResetSynced(int32_t baseSeed, int32_t count) {
    SetRandomBaseSeed(baseSeed);
    SetRandomCallCount(count);
    RestoreRandomState();
}

// The seed whose next step gives the wanted seed (the step is a bijection on 32 bits).
int32_t SeedBefore(uint32_t wanted) {
    uint32_t inverse = 214013u;  // Newton's iteration for the inverse of an odd number modulo 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    return static_cast<int32_t>((wanted - 2531011u) * inverse);
}
}  // namespace

TEST(Random, ExactSequenceFromSeedOne) {
    CRandom random;
    EXPECT_EQ(random.GetSeed(), 1);
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);
    EXPECT_EQ(static_cast<uint32_t>(random.GetSeed()), 0x18BE873Au);
}

TEST(Random, FloatFromSeedOne) {
    CRandom random;
    EXPECT_EQ(random.NextFloat(), std::ldexp(2745024.0f, -31));
    EXPECT_NEAR(CRandom().NextFloat(), 0.00127825f, 1e-8f);
}

TEST(Random, FloatRoundsTheTopValuesToOne) {
    const float belowOne = std::nextafter(1.0f, 0.0f);
    struct Case { uint32_t bits; float expected; };
    for (auto c : std::initializer_list<Case>{{2147483647u, 1.0f},
                                              {2147483584u, 1.0f},
                                              {2147483583u, belowOne},
                                              {0x80000000u, 0.0f},  // bit 31 is not used
                                              {0x80000000u + 2147483584u, 1.0f}}) {
        CRandom random;
        random.SetSeed(SeedBefore(c.bits));
        EXPECT_EQ(random.NextFloat(), c.expected) << c.bits;
        EXPECT_EQ(static_cast<uint32_t>(random.GetSeed()), c.bits);
    }
}

TEST(Random, SetSeedReturnsTheSeedAndSeedFromTimeTakesTheClock) {
    CRandom random;
    EXPECT_EQ(random.SetSeed(-7), -7);
    EXPECT_EQ(random.GetSeed(), -7);
    random.SeedFromTime();
    EXPECT_NE(random.GetSeed(), -7);
}

TEST(SyncedRandom, RestoreReplaysTheCountFromTheBaseSeed) {
    ResetSynced(5, 3);
    EXPECT_EQ(GetRandomCurrentSeed(), 803157710);
    SyncedRandom(1);
    EXPECT_EQ(GetRandomCallCount(), 4);
    ResetSynced(5, 0);
    EXPECT_EQ(GetRandomCurrentSeed(), 5);
}

TEST(SyncedRandom, DrawsFollowTheSameSequenceAndCount) {
    ResetSynced(1, 0);
    EXPECT_EQ(SyncedRandom(0), 41);
    EXPECT_EQ(SyncedRandom(0), 18467);
    EXPECT_EQ(SyncedRandomFloat(0), std::ldexp(static_cast<float>(0x18BE873Au & 0x7FFFFFFFu), -31));
    EXPECT_EQ(GetRandomCallCount(), 3);
    EXPECT_EQ(GetRandomBaseSeed(), 1);
}

TEST(SyncedRandom, RestoreEqualsSingleStepsForLargeAndNegativeCounts) {
    // The restore skips ahead; it must land exactly where single steps do.
    for (int32_t count : {1, 2, 17, 1000, 123457}) {
        int32_t seed = 99;
        for (int32_t i = 0; i < count; ++i) seed = StepRandomSeed(seed);
        ResetSynced(99, count);
        EXPECT_EQ(GetRandomCurrentSeed(), seed) << count;
    }
    // A count of -1 is 2^32 - 1 steps: one step short of the full period of the generator.
    ResetSynced(99, -1);
    EXPECT_EQ(StepRandomSeed(GetRandomCurrentSeed()), 99);
}

TEST(SyncedRandom, IndependentObjectsDoNotCount) {
    ResetSynced(3, 10);
    CRandom random;
    random.Next();
    random.NextFloat();
    EXPECT_EQ(GetRandomCallCount(), 10);
}

TEST(SyncedRandom, LogsEachDrawOnlyWhileTheSwitchIsOn) {
    CLogRecorder log;
    ResetSynced(1, 0);
    EXPECT_FALSE(IsRandomLogging());
    SyncedRandom(7);
    SetRandomLogging(true);
    SyncedRandom(12);
    SyncedRandomFloat(-3);
    SetRandomLogging(false);
    SyncedRandom(8);
    const std::vector<std::string> lines = log.Lines(LOG_RANDOM);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Random called from 12 18467\n");
    EXPECT_EQ(lines[1].rfind("Random called from -3 0.", 0), 0u) << lines[1];
}

TEST(SyncedRandom, ScopeFlagIsKeptAsSet) {
    EXPECT_FALSE(GetRandomScopeFlag());
    SetRandomScopeFlag(true);
    EXPECT_TRUE(GetRandomScopeFlag());
    SetRandomScopeFlag(false);
    EXPECT_FALSE(GetRandomScopeFlag());
}
