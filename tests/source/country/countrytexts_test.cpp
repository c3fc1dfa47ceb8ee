// What a country says about itself: lists of countries joined with the text of "AND", the reputation
// digit by the badboy ratio, the prestige bands at their exclusive bounds, armies numbered with the
// ordinal endings, regnal numbers after earlier rulers, monarch names that cannot be drawn, the
// conversion reasons and the diplomatic overview with its colour codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "../map/provinceworld.h"
#include "country/countrydatabase.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/monarch.h"
#include "id/id.h"
#include "military/unit.h"
#include "randomdraws.h"
#include "relations.h"

namespace {

std::string Text(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

// The province world with its three countries read from a countries list, so that they carry the
// sample world's names: Valdoria, Merrow and Holmgard.
class CountryTexts : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        InitIdRegistry(0, 0);
        CCountryDatabase& database = CCountryDatabase::GetInstance();
        database.Load(*database_test::ReaderOver("countries.txt", "VAL = { }\nMER = { }\nHOL = { }\n"));
        m_tags = {database.FindTag("VAL"), database.FindTag("MER"), database.FindTag("HOL")};
    }
    void TearDown() override {
        CDefines::Release();
        CProvinceWorld::TearDown();
        ShutdownIdRegistry();
    }

    CRandomState m_randomState;
};

TEST_F(CountryTexts, ListsJoinTheirLastNameWithAnd) {
    const std::string andText = Text("AND");
    ASSERT_FALSE(andText.empty());
    struct Case {
        std::vector<int32_t> countries;
        std::string text;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{1}, "Valdoria"},
             {{1, 2}, "Valdoria " + andText + "Merrow"},
             {{1, 2, 3}, "Valdoria, Merrow " + andText + "Holmgard"}}) {
        std::vector<CCountryTag> tags;
        for (int32_t index : c.countries) tags.push_back(Tag(index));
        // No blank follows the text of "AND": the text holds its own.
        EXPECT_EQ(FormatCountryList(tags), c.text) << c.countries.size();
    }
    EXPECT_EQ(FormatCountryList({Tag(1), Tag(2)}, {Tag(2)}), "Valdoria " + andText + "Merrow*");
    EXPECT_EQ(FormatCountryFlagList({Tag(1), Tag(2)}), "Valdoria (@VAL) " + andText + "Merrow (@MER)");
    EXPECT_EQ(FormatCountryList({}), "");
}

TEST_F(CountryTexts, TheReputationDigitFollowsTheBadboyRatio) {
    definitions_test::ReadFromText(CDefines::GetInstance(), "country = { 0 0 0 0 0 30.000 }");
    struct Case {
        int32_t badboy;  // raw, against a limit of 30.000
        const char* key;
    };
    for (const Case& c : std::initializer_list<Case>{{0, "BADBOYOTHER0"},
                                                     {299, "BADBOYOTHER0"},  // ratio 0.009
                                                     {300, "BADBOYOTHER1"},
                                                     {29'999, "BADBOYOTHER6"},
                                                     {30'000, "BADBOYOTHER7"},  // ratio exactly 1.000
                                                     {42'000, "BADBOYOTHER9"}}) {
        CCountry& country = Country(1);
        CFixedPoint badboy;
        country.GetBadboy(badboy);
        country.ChangeBadboy(CFixedPoint::FromRaw(c.badboy) - badboy);
        EXPECT_EQ(country.GetReputationText(), Text(c.key)) << c.badboy;
    }
    GetCurrentGameState().SetPlayerTag(Tag(1));
    EXPECT_EQ(Country(1).GetReputationText(), Text("BADBOY9"));
}

TEST_F(CountryTexts, PrestigeBandsExcludeTheirBounds) {
    struct Case {
        int32_t prestige;
        const char* key;
    };
    for (const Case& c : std::initializer_list<Case>{{1000, "bg_prestige_11"},
                                                     {901, "bg_prestige_11"},
                                                     {900, "bg_prestige_10"},
                                                     {100, "bg_prestige_6"},
                                                     {-799, "bg_prestige_2"},
                                                     {-800, "bg_prestige_1"},
                                                     {-1000, "bg_prestige_1"}}) {
        CCountry& country = Country(1);
        country.ChangePrestige(CFixedPoint::FromRaw(c.prestige) - country.GetPrestige());
        EXPECT_EQ(country.GetPrestigeBackground(), Text(c.key)) << c.prestige;
    }
}

TEST_F(CountryTexts, OnlyElevenToThirteenThemselvesTakeTh) {
    // Every army named in turn, so that the n-th name is the first one free.
    std::vector<std::string> names;
    for (int32_t n = 1; n <= 112; ++n) {
        names.push_back(Country(1).MakeUnitName(false));
        auto army = std::make_unique<CArmy>();
        army->SetName(names.back());
        Country(1).AddUnit(std::move(army));
    }
    const std::string army = " Army";
    EXPECT_EQ(names[10], "11" + Text("TH") + army);
    EXPECT_EQ(names[11], "12" + Text("TH") + army);
    EXPECT_EQ(names[12], "13" + Text("TH") + army);
    EXPECT_EQ(names[21], "22" + Text("ND") + army);
    EXPECT_EQ(names[110], "111" + Text("ST") + army);
    EXPECT_EQ(names[111], "112" + Text("ND") + army);
}

TEST_F(CountryTexts, RegnalNumbersFollowTheHighestEarlierRuler) {
    struct Case {
        const char* entry;
        std::vector<const char*> earlier;
        const char* name;
        bool woman;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"\"Aldric #1\" = 10", {"Aldric IX"}, "Aldric X", false},
             {"\"Aldric #1\" = 10", {}, "Aldric II", false},
             {"\"Aldric #3\" = 10", {"Aldric I", "Bertram VII"}, "Aldric IV", false},
             {"\"Karl Otto #1\" = 10", {"Karl Otto XL", "Karl IX"}, "Karl Otto XLI", false},
             {"\"Ysolde #2\" = -10", {}, "Ysolde III", true},
             {"\"Aldric the Elder\" = 10", {"Aldric the Elder"}, "Aldric the Elder", false}}) {
        CCountry country(Tag(1));  // a fresh name table for each case
        definitions_test::ReadFromText(country, std::string("monarch_names = { ") + c.entry + " }");
        std::vector<std::unique_ptr<CMonarch>> earlier;
        for (const char* name : c.earlier) {
            earlier.push_back(std::make_unique<CMonarch>());
            earlier.back()->SetMonarchName(name);
            country.AddPreviousMonarch(earlier.back().get());
        }
        CMonarch successor;
        EXPECT_EQ(country.MakeRegnalName(successor), c.name) << c.entry;
        EXPECT_EQ(successor.IsFemale(), c.woman) << c.entry;
        EXPECT_EQ(country.GetPreviousMonarchs().size(), c.earlier.size()) << c.entry;
    }
}

TEST_F(CountryTexts, OnlyWomensNamesGiveNoManWithoutADraw) {
    definitions_test::ReadFromText(Country(1), "monarch_names = { \"Ysolde #2\" = -35 \"Matilde #1\" = -40 }");
    const int32_t before = GetRandomCallCount();
    EXPECT_EQ(Country(1).PickMonarchName(false), "");
    EXPECT_EQ(GetRandomCallCount(), before);
    // With women allowed a name comes out, its "#" word left out.
    const std::string name = Country(1).PickMonarchName(true);
    EXPECT_TRUE(name == "Ysolde " || name == "Matilde ") << name;
    // An empty table draws nothing either.
    EXPECT_EQ(Country(2).PickMonarchName(true), "");
    CMonarch successor;
    EXPECT_EQ(Country(2).MakeRegnalName(successor), "");
}

TEST_F(CountryTexts, ConversionReasonsComeInTheirOrder) {
    CCountry& country = Country(1);
    country.SetReligion(Religion("solar"));
    EXPECT_EQ(country.GetConversionBlockReason(Religion("solar")), Text("CONVREL_SAME"));
    // The state religion allows no conversion: the text names both.
    const std::string refused = country.GetConversionBlockReason(Religion("moon"));
    EXPECT_NE(refused.find(Religion("moon").GetLocalizedName()), std::string::npos) << refused;
    EXPECT_NE(refused.find(Religion("solar").GetLocalizedName()), std::string::npos) << refused;
    country.SetConvert();
    EXPECT_EQ(country.GetConversionBlockReason(Religion("moon")), Text("CONVREL_KINGFORCED"));
}

TEST_F(CountryTexts, TheOverviewNamesEachGroupOnAColouredLine) {
    for (int32_t index = 1; index <= 3; ++index) Country(index).AddOwnedProvince(index);
    Country(1).GetRelation(Tag(2)).SetTradeRefusal(true);
    Country(1).GetRelation(Tag(3)).SetTradeRefusal(true);
    Country(2).GetRelation(Tag(1)).SetMilitaryAccess(true);
    AddRelation(KEYWORD_OPEN_MARKET, Tag(1), Tag(3));
    const std::vector<std::string> lines = Country(1).GetDiplomaticOverview();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Holmgard"), std::string::npos) << lines[0];  // the open market
    EXPECT_NE(lines[1].find("Merrow"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Holmgard"), std::string::npos) << lines[1];  // both embargoed
    EXPECT_NE(lines[2].find("Merrow"), std::string::npos) << lines[2];    // access given to Merrow
    std::string text;
    Country(1).GetDiplomaticOverviewText(text);
    EXPECT_EQ(text, "\xA7W" + lines[0] + "\n\xA7Y" + lines[1] + "\n\xA7W" + lines[2] + "\n");
    // Seen from Merrow: it has access in Valdoria and is embargoed by it.
    EXPECT_EQ(Country(2).GetDiplomaticOverview().size(), 2u);
    // Countries without land are left out.
    Country(3).RemoveOwnedProvince(3);
    EXPECT_EQ(Country(1).GetDiplomaticOverview().size(), 2u);
}

}  // namespace
