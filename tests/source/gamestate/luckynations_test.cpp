// The lucky nations: the free places of eight filled by the best-scored computer-run countries with
// land, the score from cores, technology group and a draw, and the candidate whose modulus would be 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "country/country.h"
#include "definitions/technology.h"
#include "gamestatefixture.h"
#include "logrecorder.h"
#include "randomdraws.h"

namespace {

class LuckyNations : public CGameStateTest {
protected:
    void SetUp() override {
        CGameStateTest::SetUp();
        for (const char* code : {"DDD", "EEE", "FFF", "GGG", "HHH", "III", "JJJ"})
            CCountryDatabase::GetInstance().AddCountry(code);
        GetCurrentGameState().SetupCountries();
        CTechnologyDatabase::Release();
        CTechnologyDatabase::GetInstance().Read(*database_test::ReaderOver(
            "technology.txt", "groups = { western = 0.040 eastern = 0.085 }\n"));
    }
    void TearDown() override {
        CTechnologyDatabase::Release();
        CGameStateTest::TearDown();
    }
    static CCountry& Country(const std::string& code) { return *Tag(code).GetCountry(); }
    // The country owns one province and holds cores on the given number.
    static void Settle(const std::string& code, int32_t cores) {
        CCountry& country = Country(code);
        country.AddOwnedProvince(1);
        for (int32_t id = 1; id <= cores; ++id) country.AddCoreProvince(id);
    }
    static int32_t LuckyCount() {
        int32_t count = 0;
        for (const CCountry* country : GetCurrentGameState().GetCountries()) count += country && country->HasLuck();
        return count;
    }
    CRandomState m_random;
};

TEST_F(LuckyNations, OnlyTheFreePlacesOfEightAreFilled) {
    const std::vector<std::string> codes = {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "III", "JJJ"};
    struct Case {
        int32_t alreadyLucky;
        int32_t chosen;
    };
    for (const Case& c : std::initializer_list<Case>{{7, 1}, {8, 0}, {0, 8}}) {
        for (int32_t i = 0; i < static_cast<int32_t>(codes.size()); ++i) {
            CCountry& country = Country(codes[static_cast<size_t>(i)]);
            country.SetLuck(i < c.alreadyLucky);
            country.AddOwnedProvince(1);
        }
        GetCurrentGameState().ChooseLuckyNations();
        EXPECT_EQ(LuckyCount(), c.alreadyLucky + c.chosen) << c.alreadyLucky;
    }
}

TEST_F(LuckyNations, NeitherHumansNorCountriesWithoutLandAreChosen) {
    Settle("AAA", 8);  // the best score by far, but a human plays it
    Settle("BBB", 1);
    GetCurrentGameState().SetController(Tag("AAA"), CONTROLLER_LOCAL_HUMAN);
    GetCurrentGameState().ChooseLuckyNations();
    EXPECT_FALSE(Country("AAA").HasLuck());
    EXPECT_TRUE(Country("BBB").HasLuck());
    EXPECT_FALSE(Country("CCC").HasLuck());  // no province
}

TEST_F(LuckyNations, TheScoreIsADrawUpToQPlusAnEighthOfQ) {
    // Seven cores more than provinces and a group of 0.040: h = 70000 + 4000, q = 74.
    Settle("DDD", 8);
    Country("DDD").SetTechnologyGroup(*CTechnologyDatabase::GetInstance().FindGroup("western"));
    // A group of 0.085 and one province without a core: h = -10000 + 8500, q = -1; its drawn part is 0.
    Settle("EEE", 0);
    Country("EEE").SetTechnologyGroup(*CTechnologyDatabase::GetInstance().FindGroup("eastern"));
    for (int32_t start : {0, 17, 4000}) {
        Country("DDD").SetLuck(false);
        Country("EEE").SetLuck(false);
        StartRandomAt(77, start);
        CRandom sequence;
        sequence.SetSeed(GetRandomCurrentSeed());
        const int draw = sequence.Next();
        CLogRecorder log;
        GetCurrentGameState().ChooseLuckyNations();
        EXPECT_EQ(log.Lines(LOG_GAME), (std::vector<std::string>{"DDD is a 'lucky' nation." + std::to_string(draw % 75 + 9) + "\n",
                                                                "EEE is a 'lucky' nation.0\n"}))
            << start;
    }
}

}  // namespace
