// The start of a game: a new game sets every country up from history, a loaded one keeps the countries
// as they were saved but takes the luck from the countries people play; both end started.
#include <gtest/gtest.h>

#include <string>

#include "country/country.h"
#include "gamestate/gamestate.h"
#include "gamestatefixture.h"
#include "random/random.h"
#include "randomdraws.h"

namespace {

class GameStart : public CGameStateTest {
protected:
    static CCountry& Country(const std::string& code) { return *Tag(code).GetCountry(); }
    static int32_t StabilityOf(const std::string& code) {
        CFixedPoint stability;
        Country(code).GetStability(stability);
        return stability.GetRaw();
    }
    CRandomState m_random;
};

TEST_F(GameStart, ANewGameIsSetUpFromHistoryAndALoadedOneKeepsItsCountries) {
    struct Case {
        bool loaded;
        int32_t stability;   // of AAA after the start, from 3.000 before
        bool humanLucky;     // AAA, played by a person, lucky before
        bool computerLucky;  // BBB, run by the computer, lucky before
    };
    for (const Case& c : std::initializer_list<Case>{{false, 1000, true, true}, {true, 3000, false, true}}) {
        SetUp();
        CCurrentGameState& game = GetCurrentGameState();
        game.SetCurrentDate(CZAMDate(std::string("1453.5.30")));
        Country("AAA").ChangeStability(CFixedPoint(3));
        game.SetController(Tag("AAA"), CONTROLLER_LOCAL_HUMAN);
        Country("AAA").SetLuck(true);
        Country("BBB").SetLuck(true);
        if (c.loaded) game.MarkLoadedGame();
        ASSERT_FALSE(game.IsGameStarted());
        game.StartGame();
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
        game.StartGame();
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

}  // namespace
