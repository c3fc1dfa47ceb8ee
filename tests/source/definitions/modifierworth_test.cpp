// The computer player's valuations of modifier sets: worth in a province (with the fort worth that
// every set carries), a country's preference and worth, the land interest of a country without
// cities; a building's cached worth; a religion's worth for a country by its share of the provinces;
// each valuation by country alike against the country measured once, a value come back to 0
// counted as none, and a slider position liked by the types its definition lists as by its values.
#include <gtest/gtest.h>

#include <vector>

#include "../map/provinceworld.h"
#include "definitionstestsupport.h"
#include "definitions/modifierdefinition.h"
#include "definitions/policy.h"
#include "gamestate/gamestate.h"

namespace {

CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

class ModifierWorth : public CProvinceWorld {
protected:
    // BBB owns 4 (not its capital); AAA owns its land neighbours 1 and 3 (across the strait).
    void SetUp() override {
        CProvinceWorld::SetUp();
        Province(4).SetOwnerAndController(Tag(2), CZAMDate(), false);
        for (int32_t id : {1, 3}) Province(id).SetOwnerAndController(Tag(1), CZAMDate(), false);
    }

    static CModifier Set(std::initializer_list<std::pair<int32_t, int32_t>> values) {
        CModifier modifier;
        for (const auto& [type, raw] : values) modifier.SetValue(type, Fixed(raw));
        return modifier;
    }
    // The first set with the second added and taken away again: its values are the first's, with 0s
    // where the second had values.
    static CModifier AddedAndTakenAway(const CModifier& kept, const CModifier& passing) {
        CModifier modifier;
        modifier.Add(kept);
        modifier.Add(passing);
        modifier.Subtract(passing);
        return modifier;
    }
};

}  // namespace

TEST_F(ModifierWorth, ValuesOfTheTables) {
    ASSERT_EQ(Province(4).GetFortWorth(), 3);
    struct Case {
        const char* what;
        CModifier set;
        int32_t provinceWorth;
        int32_t preference;
        int32_t countryWorth;
    };
    for (const Case& c : std::vector<Case>{
             {"tax_income 1.0", Set({{MODIFIER_TAX_INCOME, 1'000}}), 53'000, 1'000, 1'000},
             {"badboy 2.0", Set({{MODIFIER_BADBOY, 2'000}}), 3'002, -1'000, -1'000},
             {"range 0.1, a percent type above index 89", Set({{MODIFIER_RANGE, 100}}), 3'100, 500,
              -2'000},
             {"army_tradition 0.5 and prestige 1.0 without cities: (-0.001 + 0.5) / 2",
              Set({{MODIFIER_ARMY_TRADITION, 500}, {MODIFIER_PRESTIGE, 1'000}}), 103'001, 249, 499'850},
             {"nothing: only the fort worth", CModifier(), 3'000, 0, 0},
             {"tax_income 1.0 with badboy and range come and gone: tax_income alone",
              AddedAndTakenAway(Set({{MODIFIER_TAX_INCOME, 1'000}}), Set({{MODIFIER_BADBOY, 2'000}, {MODIFIER_RANGE, 100}})),
              53'000, 1'000, 1'000},
         }) {
        EXPECT_EQ(c.set.GetProvinceWorth(Province(4)), Fixed(c.provinceWorth)) << c.what;
        EXPECT_EQ(c.set.GetCountryPreference(Tag(2)), Fixed(c.preference)) << c.what;
        EXPECT_EQ(c.set.GetCountryWorth(Tag(2)), Fixed(c.countryWorth)) << c.what;
        // Against the country measured once, the same.
        const CModifierCountryMeasure measure(Tag(2));
        EXPECT_EQ(c.set.GetCountryPreference(measure), Fixed(c.preference)) << c.what;
        EXPECT_EQ(c.set.GetCountryWorth(measure), Fixed(c.countryWorth)) << c.what;
        // A tag without a country reads zeros either way.
        EXPECT_EQ(c.set.GetCountryWorth(CModifierCountryMeasure(CCountryTag())), c.set.GetCountryWorth(CCountryTag()))
            << c.what;
    }
}

TEST_F(ModifierWorth, LandInterestOfACountryWithoutCitiesIsMinusOneThousandth) {
    EXPECT_EQ(Country(2).GetLandInterest(), Fixed(-1));
    Country(2).SetNumCities(2);
    EXPECT_EQ(Country(2).GetLandInterest(), CFixedPoint()) << "no manpower";
    // The land rows use the measure as it is: army_tradition is worth v x 300 x L.
    Country(2).SetNumCities(0);
    EXPECT_EQ(Set({{MODIFIER_ARMY_TRADITION, 1'000}}).GetCountryWorth(Tag(2)), Fixed(-300));
}

TEST_F(ModifierWorth, ABuildingIsWorthItsValueInThePlayersCapital) {
    CBuilding& fort = const_cast<CBuilding&>(Building("fort"));
    fort.UpdateWorth();
    EXPECT_EQ(fort.GetWorth(), 0.0f) << "no player country";
    GetCurrentGameState().SetPlayerTag(Tag(2));
    Country(2).SetCapitalId(4);
    fort.UpdateWorth();
    // fort_level 1.000 is weighed as the capital's fort worth, 6 + 2 foreign land neighbours.
    EXPECT_FLOAT_EQ(fort.GetWorth(), 8.0f);
}

TEST_F(ModifierWorth, AReligionIsWorthItsShareOfTheProvinces) {
    CReligionDatabase::GetInstance().Load(*database_test::ReaderOver(
        "religion.txt", "solarian = { solar = { country = { tax_income = 1.000 } } moon = { } }\n"));
    const CReligion& solar = Religion("solar");
    ASSERT_EQ(solar.GetCountryModifier().GetCountryWorth(Tag(1)), Fixed(1'000));
    EXPECT_EQ(solar.GetCountryWorth(Tag(3)), Fixed(49)) << "CCC owns no province of it: 0.050 - 0.001";
    EXPECT_EQ(solar.GetCountryWorth(Tag(3), CModifierCountryMeasure(Tag(3))), Fixed(49)) << "measured once";

    // AAA owns 1 to 4 with its capital 1 the only solar one.
    for (int32_t id : {1, 2, 3, 4}) {
        Province(id).SetOwnerAndController(Tag(1), CZAMDate(), false);
        Province(id).SetReligion(Religion(id == 1 ? "solar" : "moon"), false);
    }
    Country(1).SetCapitalId(1);
    // The provinces of each religion are counted by the country's statistics.
    Country(1).UpdateProvinceStatistics();
    EXPECT_EQ(solar.GetCountryWorth(Tag(1)), Fixed(600)) << "(0.050 + 1/4) x 2 for the capital";
    EXPECT_EQ(solar.GetCountryWorth(Tag(1), CModifierCountryMeasure(Tag(1))), Fixed(600)) << "measured once";
    Country(1).SetCapitalId(2);
    EXPECT_EQ(solar.GetCountryWorth(Tag(1)), Fixed(300)) << "the capital holds another faith";
    EXPECT_EQ(Country(1).GetNumCardinals(), 0);
}

// The liking reads of a value its type and, for badboy, its sign: a position's liking from the types
// its definition lists is the liking of a slider's values there, and positions share a class where
// their types and signs agree.
TEST_F(ModifierWorth, ASliderPositionIsLikedByTheTypesItsDefinitionListsAsByItsValues) {
    // Left of the middle: badboy below 0 (weighed by BBB's badboy), tax income and prestige; right of
    // it: badboy above 0 (weighed -1) and tax income below 0; the middle: nothing.
    CPolicyDatabase::GetInstance().Read(*database_test::ReaderOver(
        "policies.txt", "mixed = { badboy = 0.100 tax_income = -0.010 left_specific = { prestige = 0.020 } }\n"));
    const CPolicyDefinition& mixed = *CPolicyDatabase::GetInstance().FindPolicy("mixed");
    const CPolicyDefinition::SPositionTypes& types = mixed.GetPositionTypes();
    for (const char* badboy : {"0.000", "12.000"}) {
        SCOPED_TRACE(badboy);
        definitions_test::ReadFromText(Country(2), std::string("badboy = ") + badboy + "\n");
        const CModifierCountryMeasure measure(Tag(2));
        CPolicy slider(mixed);
        for (int32_t position = -5; position <= 5; ++position) {
            SCOPED_TRACE(position);
            slider.SetValue(position);
            EXPECT_EQ(measure.GetPreferenceOfTypes(types.TypesAt(position)), slider.GetCountryPreference(measure));
            const int32_t side = position < 0 ? -1 : position > 0 ? 1 : 0;
            for (int32_t other = -5; other <= 5; ++other) {
                const int32_t otherSide = other < 0 ? -1 : other > 0 ? 1 : 0;
                EXPECT_EQ(types.ClassAt(position) == types.ClassAt(other), side == otherSide) << other;
            }
        }
    }
    EXPECT_TRUE(types.TypesAt(0).empty());
    EXPECT_EQ(CModifierCountryMeasure(Tag(2)).GetPreferenceOfTypes({}), CFixedPoint());
    CPolicyDatabase::Release();
}
