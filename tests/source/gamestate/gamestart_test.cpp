// The start of a game: a new game sets every country up from history, a loaded one keeps the countries
// as they were saved but takes the luck from the countries people play; both end started. The start
// preparation on the test map: a new game's winter by the start month, the religions of its start date,
// the rebels' hold dated from the start and the capitals known under terra incognita; what a loaded game
// keeps and what it still changes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../country/countryworld.h"
#include "application/headlessgame.h"
#include "country/country.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "diplomacy/war.h"
#include "history/provincehistory.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "persist/keywordids.h"
#include "gamestate/gamestate.h"
#include "gamestatefixture.h"
#include "random/random.h"
#include "randomdraws.h"
#include "relations.h"

namespace {

class GameStart : public CGameStateTest {
protected:
    static CCountry& Country(const std::string& code) { return *Tag(code).GetCountry(); }
    static int32_t StabilityOf(const std::string& code) {
        CFixedPoint stability;
        Country(code).GetStability(stability);
        return stability.GetRaw();
    }
    // The game entered as the headless mode enters it: both shares of the start preparation.
    static void StartGame() {
        CSession session(GetLocalSessionParameters());
        CHeadlessIdler screen(session);
        screen.Init();
    }
    CRandomState m_random;
};

TEST_F(GameStart, ANewGameIsSetUpFromHistoryAndALoadedOneKeepsItsCountries) {
    struct Case {
        bool loaded;
        int32_t stability;   // of AAA after the start (and a new game's first monthly pass), from 3.000 before
        bool humanLucky;     // AAA, played by a person, lucky before
        bool computerLucky;  // BBB, run by the computer, lucky before
    };
    for (const Case& c : std::initializer_list<Case>{{false, 2000, true, true}, {true, 3000, false, true}}) {
        SetUp();
        CCurrentGameState& game = GetCurrentGameState();
        game.SetCurrentDate(CZAMDate(std::string("1453.5.30")));
        Country("AAA").ChangeStability(CFixedPoint(3));
        game.SetController(Tag("AAA"), CONTROLLER_LOCAL_HUMAN);
        Country("AAA").SetLuck(true);
        Country("BBB").SetLuck(true);
        if (c.loaded) game.MarkLoadedGame();
        ASSERT_FALSE(game.IsGameStarted());
        StartGame();
        EXPECT_TRUE(game.IsGameStarted()) << c.loaded;
        EXPECT_EQ(StabilityOf("AAA"), c.stability) << c.loaded;
        EXPECT_EQ(Country("AAA").HasLuck(), c.humanLucky) << c.loaded;
        EXPECT_EQ(Country("BBB").HasLuck(), c.computerLucky) << c.loaded;
        TearDown();
    }
}

// A new game sets the synchronised generator up from its seed with count 0 before it draws (no session:
// this machine decides); a loaded game draws on from the state its save gave.
TEST_F(GameStart, ANewGameSetsTheGeneratorUpAndALoadedOneKeepsIt) {
    for (const bool loaded : {false, true}) {
        SetUp();
        CCurrentGameState& game = GetCurrentGameState();
        game.SetCurrentDate(CZAMDate(std::string("1453.5.30")));
        SetRandomBaseSeed(5);
        SetRandomCallCount(3);
        RestoreRandomState();
        game.SetNewGameSeed(77);
        if (loaded) game.MarkLoadedGame();
        StartGame();
        const int32_t seed = loaded ? 5 : 77;
        EXPECT_EQ(GetRandomBaseSeed(), seed) << loaded;
        // The game state's copy, which the next day checks, comes from the set-up (from the save's
        // reading otherwise).
        if (!loaded) EXPECT_EQ(game.GetRandomStartSeed(), seed);
        // Whatever the start drew, it drew from that seed.
        EXPECT_EQ(GetRandomCurrentSeed(), StepRandomSeed(seed, static_cast<uint32_t>(GetRandomCallCount()))) << loaded;
        EXPECT_GE(GetRandomCallCount(), loaded ? 3 : 0) << loaded;
        TearDown();
    }
}

// The start preparation's two shares on the test map, as the headless mode runs them.
class StartPreparation : public CCountryWorld {
protected:
    static CZAMDate Date(const char* text) { return CZAMDate(std::string(text)); }
    std::string Religions() const override {
        return CCountryWorld::Religions() + "later = { onthestart = { color = { 4 4 4 } date = 1453.5.30 }\n"
                                            "          dayafter = { color = { 5 5 5 } date = 1453.5.31 } }\n";
    }
    static void Enter() {
        CSession session(GetLocalSessionParameters());
        CHeadlessIdler screen(session);
        screen.Init();
    }
};

TEST_F(StartPreparation, ANewGameStartsWithTheWinterOfItsMonth) {
    struct Case { const char* start; int32_t levels[3]; };
    for (const Case& c : std::initializer_list<Case>{{"1453.1.15", {1, 2, 3}},
                                                     {"1453.2.28", {0, 1, 2}},
                                                     {"1453.3.1", {0, 0, 1}},
                                                     {"1453.4.1", {0, 0, 0}},
                                                     {"1453.10.31", {0, 0, 0}},
                                                     {"1453.11.30", {0, 0, 1}},
                                                     {"1453.12.31", {0, 1, 2}}}) {
        SetToday(c.start);
        for (int32_t severity = 1; severity <= 3; ++severity) {
            CProvince& province = Province(severity);
            province.GetTemplate().SetWinter(severity);
            while (province.IsWinter()) province.DecreaseWinter();
        }
        GetCurrentGameState().PrepareStartAtInit();
        for (int32_t severity = 1; severity <= 3; ++severity)
            EXPECT_EQ(Province(severity).GetWinterLevel(), c.levels[severity - 1]) << c.start << " severity " << severity;
    }
}

// A loaded game keeps its winter, religions and war dates; the natives of a city still go, those of a
// province that is no city stay.
TEST_F(StartPreparation, ALoadedGameKeepsItsWinterReligionsAndWarsButNotTheNativesOfCities) {
    SetToday("1453.5.30");
    Province(1).GetTemplate().SetWinter(3);
    const CZAMDate before(std::string("1450.1.1"));
    CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
    war.AddAttacker(Tag(1));
    war.AddDefender(Tag(2));
    war.SetLastEventDate(before);
    for (const bool loaded : {true, false}) {
        SetToday("1453.1.10");
        Province(1).SetCitySize(CFixedPoint(2000), false, true);
        Province(1).SetNativeSize(CFixedPoint(3), false);
        Province(2).SetCitySize(CFixedPoint(), false, false);
        Province(2).SetNativeSize(CFixedPoint(3), false);
        while (Province(1).IsWinter()) Province(1).DecreaseWinter();
        CReligionDatabase::GetInstance().FindReligion("onthestart")->Disable();
        war.SetLastEventDate(before);
        if (loaded) GetCurrentGameState().MarkLoadedGame();
        else GetCurrentGameState().ClearLoadedGame();
        Enter();
        EXPECT_EQ(Province(1).GetWinterLevel(), loaded ? 0 : 3) << loaded;
        EXPECT_FALSE(Province(1).HasNatives()) << loaded;
        EXPECT_TRUE(Province(2).HasNatives()) << loaded;
        EXPECT_EQ(war.GetLastEventDate().GetTime(), loaded ? before.GetTime() : CZAMDate(std::string("1453.1.10")).GetTime())
            << loaded;
        EXPECT_FALSE(Religion("onthestart").IsEnabled()) << loaded << ": its date lies after this start";
    }
}

TEST_F(StartPreparation, AReligionIsEnabledOnItsStartDate) {
    SetToday("1453.5.30");
    Enter();
    EXPECT_TRUE(Religion("onthestart").IsEnabled());
    EXPECT_FALSE(Religion("dayafter").IsEnabled());
}

// The rebels' hold of a province counts from the start: the controller entry that names them, and its
// group, take the start date; another group keeps its date.
TEST_F(StartPreparation, TheRebelsControllerEntryTakesTheStartDate) {
    CCountryDatabase::GetInstance().AddCountry("REB");
    GetCurrentGameState().SetupCountries();
    const CCountryTag rebels = CCountryDatabase::GetInstance().FindTag("REB");
    CProvince& province = Province(1);
    province.SetOwnerAndController(Tag(1), Date("1440.1.1"), true);
    SetToday("1450.6.1");
    province.SetController(rebels, Date("1450.6.1"), true);
    SetToday("1453.5.30");
    Enter();
    std::vector<std::pair<int32_t, std::string>> dated;
    for (const auto& group : province.GetHistory().GetEntries())
        for (const auto& entry : group->GetEntries())
            dated.emplace_back(entry->GetType(), group->GetDate().ToString() + " " + entry->GetDate().ToString());
    const auto controlled = std::find_if(dated.begin(), dated.end(), [](const auto& entry) {
        return entry.first == KEYWORD_CONTROLLER && entry.second == "1453.5.30 1453.5.30";
    });
    EXPECT_NE(controlled, dated.end());
    EXPECT_EQ(province.GetController(), rebels);
}

// The junior partner of a personal union is ruled by the leader's monarch, whom it refers to: the
// leader keeps him. A country outside the union keeps its own ruler.
TEST_F(StartPreparation, AUnionPartnerRefersToTheLeadersMonarch) {
    SetToday("1453.5.30");
    for (int32_t index : {1, 2, 3}) Country(index).SetMonarch(std::make_unique<CMonarch>());
    CMonarch* leaders = &Country(1).GetMonarch();
    CMonarch* outsiders = &Country(3).GetMonarch();
    AddRelation(KEYWORD_UNION, Tag(1), Tag(2));
    for (int32_t index : {1, 2, 3}) Country(index).UpdateProvinceStatistics();
    ASSERT_EQ(Country(1).GetNumUnions(), 1);
    Enter();
    EXPECT_EQ(&Country(1).GetMonarch(), leaders);
    EXPECT_EQ(&Country(2).GetMonarch(), leaders);
    EXPECT_EQ(&Country(3).GetMonarch(), outsiders);
    // The partner lets go of the reference; the leader's own monarch stays his (the sanitizers watch).
    Country(2).SetMonarch(std::make_unique<CMonarch>());
    EXPECT_EQ(&Country(1).GetMonarch(), leaders);
    RemoveAllRelations();
}

// Unions that chain or circle (a partner leading a union of its own, in any registry order): every
// country of a chain ends ruled by the monarch at its head, and no partner is left referring to a ruler
// that was let go (the sanitizers watch). A circle keeps the ruler of the first leader met.
TEST_F(StartPreparation, ChainedOrCircularUnionsShareOneLivingMonarch) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> unions;  // leader, partner
        int32_t ruler;                                    // whose monarch all three end with
    };
    const Case cases[] = {
        {{{1, 2}, {3, 1}}, 3},          // the inner leader comes first in the registry
        {{{1, 2}, {2, 3}}, 1},          // the outer leader comes first
        {{{1, 2}, {2, 3}, {3, 1}}, 1},  // a circle
    };
    for (const Case& c : cases) {
        SetToday("1453.5.30");
        for (int32_t index : {1, 2, 3}) Country(index).SetMonarch(std::make_unique<CMonarch>());
        CMonarch* ruler = &Country(c.ruler).GetMonarch();
        for (const auto& [leader, partner] : c.unions) AddRelation(KEYWORD_UNION, Tag(leader), Tag(partner));
        for (int32_t index : {1, 2, 3}) Country(index).UpdateProvinceStatistics();
        Enter();
        for (int32_t index : {1, 2, 3}) {
            EXPECT_EQ(&Country(index).GetMonarch(), ruler) << c.ruler << " " << index;
            EXPECT_GE(Country(index).GetMonarch().GetADM(), 0) << index;
        }
        RemoveAllRelations();
        for (int32_t index : {1, 2, 3}) Country(index).SetMonarch(std::make_unique<CMonarch>());
    }
}

TEST_F(StartPreparation, UnderTerraIncognitaACountryLearnsTheCapitalsOfTheProvincesItKnows) {
    for (const bool incognita : {true, false}) {
        SetToday("1453.5.30");
        GetCurrentGameState().SetTerraIncognita(incognita);
        Province(1).SetOwnerAndController(Tag(2), Date("1440.1.1"), false);
        Province(2).SetOwnerAndController(Tag(2), Date("1440.1.1"), false);
        Country(2).SetCapitalId(2);
        Province(1).Discover(Tag(1), Date("1440.1.1"), false, false);
        Province(2).ClearDiscoveredBy(Tag(1));
        Enter();
        EXPECT_EQ(Province(2).IsDiscoveredBy(Tag(1)), incognita) << incognita;
    }
}

}  // namespace
