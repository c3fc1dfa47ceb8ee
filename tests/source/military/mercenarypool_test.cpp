// The mercenary pool in the unit world (groups "western" 1 and "eastern" 2): the growth step's scores
// and draws, full groups and groups without an eligible province, the tutorial, hires through the
// recruitment command (the pirates' and natives' using none, a hire refused once the list is empty),
// pending hires, the changed flag, the reset, and the saved block with its bad entries. Draws are
// positioned with randomdraws.h.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../gamestate/unitworld.h"
#include "definitions/technology.h"
#include "gamestate/courtcommands.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "map/province.h"
#include "military/mercenarypool.h"
#include "randomdraws.h"
#include "random/random.h"

namespace {

class MercenaryPool : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        definitions_test::ReadFromText(m_westernFoot, "type = infantry technology_group = western");
        definitions_test::ReadFromText(m_easternFoot, "type = infantry technology_group = eastern");
        Country(1).SetTechnologyGroup(Group("western"));
        Country(2).SetTechnologyGroup(Group("western"));
        Country(3).SetTechnologyGroup(Group("eastern"));
        Country(1).SetPreferredUnit(0, m_westernFoot);
        Country(2).SetPreferredUnit(0, m_westernFoot);
        Country(3).SetPreferredUnit(0, m_easternFoot);
        // AAA holds 1 and 2, BBB 3, CCC 4; each at base tax 2.000 and manpower 1.000 (d = 51).
        for (const auto& [id, owner] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}, {3, 2}, {4, 3}}) {
            Own(id, owner, 2000);
            Province(id).SetManpower(CFixedPoint(1), false);
        }
        Pool().Clear();
    }
    void TearDown() override {
        Pool().Clear();
        GetCurrentGameState().SetTutorial(false);
        CUnitWorld::TearDown();
    }

    static CMercenaryPool& Pool() { return CMercenaryPool::GetInstance(); }
    static std::vector<int32_t> Listed(const char* group) { return Pool().GetProvinceIds(Group(group)); }
    // One growth step on the four draws of provinces 1 to 4 (modulo 51: every province's d is 51) that
    // pass the test.
    static void GrowWhere(const std::function<bool(int, int, int, int)>& test) {
        const int32_t count = FindRandomCallCountWhere(
            3, 4, [&test](const std::vector<int>& w) { return test(w[0] % 51, w[1] % 51, w[2] % 51, w[3] % 51); });
        ASSERT_GE(count, 0);
        StartRandomAt(3, count);
        Pool().Rebuild();
        EXPECT_EQ(GetRandomCallCount(), count + 4);
    }
    // One growth step in which the western group's best draw is that of the province (1 to 3), alone.
    static void GrowWestern(int32_t province) {
        GrowWhere([province](int a, int b, int c, int) {
            const int best = province == 1 ? a : province == 2 ? b : c;
            return (province == 1 || best > a) && (province == 2 || best > b) && (province == 3 || best > c);
        });
    }

    CSubUnitDefinition m_westernFoot{"pool_western_foot", 0};
    CSubUnitDefinition m_easternFoot{"pool_eastern_foot", 0};
};

// Base tax 2.000 and manpower 1.000 give d = 51 and a score of the die modulo 51 plus 12: each group
// draws once per eligible province in map order (western 1, 2, 3; eastern 4) and takes the best, the
// earlier province on equal scores.
TEST_F(MercenaryPool, EachGroupTakesItsBestDrawEarlierOnTies) {
    struct Case {
        const char* what;
        std::function<bool(int, int, int, int)> draws;
        int32_t western;
    };
    const std::vector<Case> cases{
        {"three equal", [](int a, int b, int c, int) { return a == b && b == c; }, 1},
        {"the second above", [](int a, int b, int c, int) { return b == a + 1 && c < b; }, 2},
        {"the third above", [](int a, int b, int c, int) { return c > a && c > b; }, 3},
        {"the first and third equal", [](int a, int b, int c, int) { return a == c && b < a; }, 1},
        {"the second and third equal", [](int a, int b, int c, int) { return b == c && a < b; }, 2},
        {"the eastern die at 0", [](int a, int b, int c, int d) { return a > b && a > c && d == 0; }, 1},
    };
    for (const Case& c : cases) {
        Pool().Clear();
        GrowWhere(c.draws);
        EXPECT_EQ(Listed("western"), std::vector<int32_t>{c.western}) << c.what;
        EXPECT_EQ(Listed("eastern"), std::vector<int32_t>{4}) << c.what << ": a score of at least 12";
    }
    // Manpower 0.050 of base tax 2.000: d = 3.500, the die modulo 3, the score the die (0.875 cut);
    // the western countries' foreign infantry leaves the eastern draw alone.
    Province(4).SetManpower(CFixedPoint::FromRaw(50), false);
    for (int32_t index : {1, 2}) Country(index).SetPreferredUnit(0, m_easternFoot);
    for (const auto& [die, listed] : std::vector<std::pair<int, size_t>>{{2, 1}, {1, 1}, {0, 0}}) {
        Pool().Clear();
        const int32_t count = FindRandomCallCount(3, {die}, 3);
        ASSERT_GE(count, 0);
        StartRandomAt(3, count);
        Pool().Rebuild();
        EXPECT_EQ(GetRandomCallCount(), count + 1);
        EXPECT_EQ(Listed("eastern").size(), listed) << "die " << die << ": a score of 0 is never best";
        EXPECT_TRUE(Listed("western").empty());
    }
}

// A province without owner or base tax, or whose owner's preferred infantry is of another group, offers
// nothing and draws nothing; a group without one gets nothing.
TEST_F(MercenaryPool, OnlyEligibleProvincesDraw) {
    struct Case {
        const char* what;
        std::function<void()> change;
        int32_t draws;
        size_t eastern;
    };
    const std::vector<Case> cases{
        {"all eligible", [] {}, 4, 1},
        {"base tax 0.001", [this] { Province(4).SetBaseTax(CFixedPoint::FromRaw(1), false); }, 3, 0},
        {"foreign infantry", [this] { Country(3).SetPreferredUnit(0, m_westernFoot); }, 3, 0},
        {"no owner", [this] { Province(4).SetOwner(CCountryTag(), Today(), false, false); }, 3, 0},
    };
    for (const Case& c : cases) {
        Pool().Clear();
        c.change();
        const int32_t before = GetRandomCallCount();
        Pool().Rebuild();
        EXPECT_EQ(GetRandomCallCount() - before, c.draws) << c.what;
        EXPECT_EQ(Listed("eastern").size(), c.eastern) << c.what;
        Own(4, 3, 2000);
        Country(3).SetPreferredUnit(0, m_easternFoot);
    }
}

// A group at 12 provinces draws nothing and keeps its list; a hire frees a place that the next step
// fills again; a province may be listed more than once.
TEST_F(MercenaryPool, AFullGroupDrawsNothingUntilAHire) {
    for (int32_t step = 0; step < CMercenaryPool::Limit; ++step) Pool().Rebuild();
    EXPECT_EQ(Pool().GetCount(Group("western")), CMercenaryPool::Limit);
    EXPECT_EQ(Pool().GetCount(Group("eastern")), CMercenaryPool::Limit);
    EXPECT_EQ(Listed("eastern"), std::vector<int32_t>(CMercenaryPool::Limit, 4));
    const int32_t before = GetRandomCallCount();
    Pool().Rebuild();
    EXPECT_EQ(GetRandomCallCount(), before);
    const std::vector<int32_t> western = Listed("western");
    Pool().OnMercenariesHired(Tag(2));
    EXPECT_EQ(Listed("western"), std::vector<int32_t>(western.begin() + 1, western.end()));
    Pool().Rebuild();
    EXPECT_EQ(GetRandomCallCount(), before + 3);
    EXPECT_EQ(Pool().GetCount(Group("western")), CMercenaryPool::Limit);
}

// In a tutorial nothing grows and nothing is drawn, but the changed flag is set.
TEST_F(MercenaryPool, ATutorialGrowsNothingButMarksTheChange) {
    GetCurrentGameState().SetTutorial(true);
    Pool().TakeChanged();
    const int32_t before = GetRandomCallCount();
    Pool().Rebuild();
    EXPECT_EQ(GetRandomCallCount(), before);
    EXPECT_EQ(Pool().GetCount(Group("western")), 0);
    EXPECT_TRUE(Pool().TakeChanged());
    EXPECT_FALSE(Pool().TakeChanged());
}

// The first listed province offers its owner's preferred units; an empty group offers none.
TEST_F(MercenaryPool, TheFirstProvinceOffersItsOwnersUnits) {
    EXPECT_EQ(Pool().GetFirst(Group("western")), nullptr);
    EXPECT_EQ(Pool().GetUnitType(Group("western"), 0), nullptr);
    GrowWestern(3);
    EXPECT_EQ(Pool().GetFirst(Group("western")), &Province(3));
    EXPECT_EQ(Pool().GetUnitType(Group("western"), 0), &m_westernFoot);
    EXPECT_EQ(Pool().GetUnitType(Group("eastern"), 0), &m_easternFoot);
}

// A hire through the recruitment command uses up the group's first province whatever it named, and
// clears the pending hire; the pirates' and natives' hires use none; once the list is empty a hire is
// refused.
TEST_F(MercenaryPool, HiresUseUpTheFirstProvinceAndEmptyListsRefuse) {
    for (int32_t index : {1, 2}) Country(index).SetTreasury(CFixedPoint(1000));
    GrowWestern(2);
    GrowWestern(3);
    ASSERT_EQ(Listed("western"), (std::vector<int32_t>{2, 3}));
    Pool().AddPending(Tag(1));
    Pool().AddPending(Tag(1));
    EXPECT_TRUE(Pool().IsPending(Tag(1).GetIndex()));
    const auto hire = [this](int32_t country, int32_t province, int32_t named) {
        CConstructUnitCommand command(Tag(country), &m_westernFoot, province, named, CreateUnitObjectId(),
                                      CreateUnitObjectId());
        return command_test::RunIfValid(command);
    };
    // BBB names its own province 3, AAA province 2: each time the first listed province goes.
    EXPECT_TRUE(hire(1, 1, 3));
    EXPECT_EQ(Listed("western"), std::vector<int32_t>{3});
    EXPECT_FALSE(Pool().IsPending(Tag(1).GetIndex()));
    EXPECT_TRUE(hire(2, 3, 3));
    EXPECT_TRUE(Listed("western").empty());
    EXPECT_FALSE(hire(1, 1, 2)) << "no company left";
    // The pirates' and natives' hires.
    GrowWestern(1);
    for (const char* code : {"PIR", "NAT"}) {
        Pool().OnMercenariesHired(CCountryTag(code, 0));
        EXPECT_EQ(Listed("western").size(), 1u) << code;
    }
}

// A reset of the game state empties the pool and the pending hires; the saved block reads back alike.
TEST_F(MercenaryPool, AResetEmptiesItAndTheSavedBlockReadsBack) {
    GrowWestern(2);
    GrowWestern(3);
    Pool().AddPending(Tag(3));
    const std::string text = definitions_test::WriteMembers(Pool());
    EXPECT_EQ(text, "technology_group=\"western\"\nprovince=2\nprovince=3\n"
                    "technology_group=\"eastern\"\nprovince=4\nprovince=4\n");
    GetCurrentGameState().Reset();
    EXPECT_EQ(Pool().GetCount(Group("western")), 0);
    EXPECT_FALSE(Pool().IsPending(Tag(3).GetIndex()));
    definitions_test::ReadFromText(Pool(), text);
    EXPECT_EQ(definitions_test::WriteMembers(Pool()), text);
}

// The game state empties the pool when it goes, which at the program's exit happens after the statics
// made since the game state's holder: the pool is still there.
TEST_F(MercenaryPool, AGameDestroyedAtExitStillFindsThePool) {
    GrowWestern(2);
    ASSERT_EQ(Listed("western").size(), 1u);
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

// A saved block's unknown group (once for it and its provinces), the null group, a province before
// any group, provinces outside the map and provinces beyond the twelfth are skipped and logged; the
// rest reads.
TEST_F(MercenaryPool, BadSavedEntriesAreSkipped) {
    std::string many = "technology_group=\"eastern\"\n";
    for (int32_t i = 0; i < 14; ++i) many += "province=4\n";
    struct Case {
        const char* what;
        std::string saved;
        std::vector<int32_t> western;
        size_t eastern;
        size_t errors;
    };
    const std::vector<Case> cases{
        {"an unknown group", "technology_group=\"southern\"\nprovince=1\ntechnology_group=\"western\"\nprovince=2\n", {2}, 0, 1},
        {"the null group", "technology_group=\"notechgroup\"\nprovince=1\n", {}, 0, 1},
        {"provinces off the map", "technology_group=\"western\"\nprovince=0\nprovince=9999\nprovince=-4\nprovince=3\n", {3}, 0, 3},
        {"a province before any group", "province=2\ntechnology_group=\"western\"\nprovince=3\n", {3}, 0, 1},
        {"more than twelve", many, {}, 12, 2},
    };
    for (const Case& c : cases) {
        Pool().Clear();
        CLogRecorder log;
        definitions_test::ReadFromText(Pool(), c.saved);
        EXPECT_EQ(Listed("western"), c.western) << c.what;
        EXPECT_EQ(Listed("eastern").size(), c.eastern) << c.what;
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), c.errors) << c.what;
    }
}

}  // namespace
