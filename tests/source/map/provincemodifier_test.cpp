// The rebuild of a province's combined modifier: its sources in their fixed order, the situations that
// depend on the controller and the owner, timed modifiers on their last day, capital-only buildings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "country/country.h"
#include "definitions/modifierdefinition.h"
#include "history/provincehistory.h"
#include "map/provincetemplate.h"
#include "modifiersources.h"
#include "provinceworld.h"

using definitions_test::ReadFromText;

namespace {

class ModifierRebuild : public CProvinceWorld {
protected:
    // The sources of the province's total, each by its data name (a building, a static modifier, the
    // religion whose province modifier it is).
    static std::vector<std::string> Sources(const CProvince& province) {
        std::vector<std::string> names;
        for (const CModifier* source : province.GetModifier().GetSources()) {
            if (const auto* building = dynamic_cast<const CBuilding*>(source)) names.push_back(building->GetTag());
            else if (const auto* named = dynamic_cast<const CStaticModifier*>(source)) names.push_back(named->GetTag());
            else names.push_back("?");
        }
        return names;
    }

    // The buildings the province holds, in the database's order, and the buildings among the sources
    // of its total, in their order: after a rebuild they are the same.
    static std::vector<std::string> HeldBuildings(const CProvince& province) {
        const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
        std::vector<std::string> held;
        for (int32_t index = 0; index < buildings.GetCount(); ++index) {
            const CBuilding& building = buildings.GetBuilding(index);
            if (province.HasBuilding(building)) held.push_back(building.GetTag());
        }
        return held;
    }
    static std::vector<std::string> NamedBuildings(const CProvince& province) {
        std::vector<std::string> named;
        for (const std::string& source : Sources(province))
            if (CBuildingDatabase::GetInstance().FindBuilding(source)) named.push_back(source);
        return named;
    }

    static bool HasSource(const CProvince& province, const std::string& name) {
        const std::vector<std::string> names = Sources(province);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Province 2, owned by AAA (its capital, with a core of CCC, taken from CCC in 1440) and occupied by
    // BBB, whose capital lies on the other continent in another owner area.
    void SetUpOccupiedProvince() {
        CProvince& province = Province(2);
        Country(1).SetCapitalId(2);
        Country(2).SetCapitalId(4);
        Country(2).SetPrimaryCulture(Culture("valdorian"));
        Country(2).SetReligion(Religion("moon"));
        Country(2).SetTolerance(Religion("solar"), CFixedPoint::FromRaw(2'000));
        Province(4).SetOwnerArea(OwnerArea(1));
        province.SetOwnerArea(OwnerArea(0));
        province.SetOwner(Tag(3), CZAMDate(std::string("1420.1.1")), true, false);
        province.SetOwnerAndController(Tag(1), CZAMDate(std::string("1440.6.1")), true);
        province.SetController(Tag(2), CZAMDate(std::string("1450.1.1")), true);
        province.AddCore(Tag(3), false);
        province.SetCulture(Culture("kestrish"), false);
        province.SetReligion(Religion("solar"), false);
        province.AddBuilding(Building("fort"), false);
        province.AddBuilding(Building("palace"), false);
        province.SetBaseTax(CFixedPoint::FromRaw(5'000), false);
        province.SetManpower(CFixedPoint::FromRaw(2'000), false);
        province.SetRevoltRisk(CFixedPoint::FromRaw(3'000), false);
        province.SetCitySize(CFixedPoint::FromRaw(5'000'000), false, false);
        province.SetNativeSize(CFixedPoint::FromRaw(2'000), false);
        province.SetNativeHostileness(3, false);
        ReadFromText(province, "winter = 2");
        province.GetTimedModifiers().Add("extra_tax", 10, GetCurrentGameState().GetCurrentDate());
    }
};

}  // namespace

TEST_F(ModifierRebuild, AddsItsSourcesInTheirOrder) {
    SetUpOccupiedProvince();
    CProvince& province = Province(2);
    ASSERT_NE(Province(2).GetContinent(), Province(4).GetContinent());
    province.RecalculateModifier();
    EXPECT_EQ(Sources(province),
              (std::vector<std::string>{"solar", "fort", "palace", "same_culture_group", "same_religion_group",
                                        "overseas", "coastal", "no_adjacent_controlled", "occupied",
                                        "normal_winter", "land_province", "tolerance", "revolt_risk",
                                        "provincial_tax_income", "manpower", "city", "city_population",
                                        "native_aggressiveness", "nationalism", "extra_tax"}));
    ASSERT_NE(province.GetWinterModifier(), nullptr);
    EXPECT_EQ(province.GetWinterModifier()->GetTag(), "normal_winter");

    // Scaled copies: tolerance x 2, revolt risk x 4 (3 base, +1 culture, +1 religion, -1 tolerance), tax
    // x 5, manpower x 2, population x 5 (thousands), natives x 3, nationalism x 20 (taken in 1440).
    const CModifier& total = province.GetModifier();
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME), CFixedPoint::FromRaw(5'000));
    EXPECT_EQ(total.GetValue(MODIFIER_LOCAL_MANPOWER), CFixedPoint::FromRaw(500));
    EXPECT_EQ(total.GetValue(MODIFIER_SUPPLY_LIMIT), CFixedPoint::FromRaw(5'005));
    EXPECT_EQ(total.GetValue(MODIFIER_ATTRITION), CFixedPoint::FromRaw(3'300));
    // 1 + 1 - 1 (tolerance) + 4 (nationalism)
    EXPECT_EQ(total.GetValue(MODIFIER_LOCAL_REVOLT_RISK), CFixedPoint::FromRaw(5'000));
    // 0.100 solar + 0.200 palace - 0.250 overseas - 0.750 occupied - 0.200 revolt risk + 0.300 timed
    EXPECT_EQ(total.GetValue(MODIFIER_LOCAL_TAX_MODIFIER), CFixedPoint::FromRaw(-600));
    EXPECT_EQ(total.GetValue(MODIFIER_LOCAL_MANPOWER_MODIFIER), CFixedPoint::FromRaw(100));

    // A second rebuild gives the same total from the same slots.
    const std::vector<std::string> first = Sources(province);
    const CFixedPoint tax = total.GetValue(MODIFIER_LOCAL_TAX_MODIFIER);
    province.RecalculateModifier();
    EXPECT_EQ(Sources(province), first);
    EXPECT_EQ(total.GetValue(MODIFIER_LOCAL_TAX_MODIFIER), tax);
    EXPECT_EQ(total.GetValue(MODIFIER_LOCAL_REVOLT_RISK), CFixedPoint::FromRaw(5'000));
}

TEST_F(ModifierRebuild, SituationsFollowTheControllerAndTheOwner) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* present;  // a source the change brings, or none
        const char* absent;   // a source the change takes away, or none
    };
    const std::vector<Case> cases{
        {"the controller's primary culture",
         [this] { Province(2).SetCulture(Culture("valdorian"), false); }, nullptr,
         "same_culture_group"},
        {"an accepted culture", [this] { Country(2).AddAcceptedCulture(Culture("kestrish")); },
         nullptr, "same_culture_group"},
        {"a culture of another group",
         [this] { Province(2).SetCulture(Culture("oskari"), false); }, "non_accepted_culture",
         "same_culture_group"},
        {"the state religion", [this] { Country(2).SetReligion(Religion("solar")); }, nullptr,
         "same_religion_group"},
        {"an idea without religion penalty",
         [this] { Country(2).AddIdea(*CIdeaDatabase::GetInstance().FindIdea("open_faith")); },
         nullptr, "same_religion_group"},
        {"a religion of another group",
         [this] { Province(2).SetReligion(Religion("star"), false); }, "different_religion",
         "same_religion_group"},
        {"the controller's capital in the same owner area",
         [this] { Province(4).SetOwnerArea(OwnerArea(0)); }, nullptr, "overseas"},
        {"the controller's capital on the same continent",
         [this] { Country(2).SetCapitalId(3); }, nullptr, "overseas"},
        {"a core of the owner", [this] { Province(2).AddCore(Tag(1), false); }, "core",
         "nationalism"},
        {"a core of the controller", [this] { Province(2).AddCore(Tag(2), false); }, "nationalism",
         "core"},
        {"a neighbour held by the controller",
         [this] { Province(3).SetOwnerAndController(Tag(2), CZAMDate(), false); }, nullptr,
         "no_adjacent_controlled"},
        // An index beyond the range of the map's entry facts: the provinces are asked.
        {"a controller beyond the map's entries, no neighbour held by it",
         [this] { Province(2).SetController(CCountryTag("QQQ", INT16_MAX + 1), CZAMDate(), false); },
         "no_adjacent_controlled", nullptr},
        // A careless map: neighbours before the first id and past the last, which the map's entry
        // facts do not hold (the map answers for them, and logs).
        {"neighbours outside the map, none held by the controller",
         [this] {
             Province(2).GetTemplate().AddAdjacency({ADJACENCY_BORDER, -1, 0});
             Province(2).GetTemplate().AddAdjacency({ADJACENCY_BORDER, INT32_MAX, 0});
         },
         "no_adjacent_controlled", nullptr},
        {"a neighbour held by a controller beyond the map's entries",
         [this] {
             Province(2).SetController(CCountryTag("QQQ", INT16_MAX + 1), CZAMDate(), false);
             Province(3).SetController(CCountryTag("QQQ", INT16_MAX + 1), CZAMDate(), false);
         },
         nullptr, "no_adjacent_controlled"},
        {"the owner back in control",
         [this] { Province(2).SetController(Tag(1), CZAMDate(), false); }, nullptr, "occupied"},
        {"no winter", [this] { ReadFromText(Province(2), "winter = 0"); }, nullptr,
         "normal_winter"},
        {"a colony", [this] { Province(2).SetCitySize(CFixedPoint::FromRaw(350'000), false, false); },
         "colony_level", "city"},
        {"no natives", [this] { Province(2).SetNativeSize(CFixedPoint(), false); }, nullptr,
         "native_aggressiveness"},
        {"no base tax nor manpower",
         [this] {
             Province(2).SetBaseTax(CFixedPoint(), false);
             Province(2).SetManpower(CFixedPoint(), false);
         },
         nullptr, "provincial_tax_income"},
        {"no revolt risk",
         [this] {
             Province(2).SetRevoltRisk(CFixedPoint(), false);
             Country(2).GetModifier().SetValue(MODIFIER_GLOBAL_REVOLT_RISK, CFixedPoint::FromRaw(-5'000));
         },
         nullptr, "revolt_risk"},
    };
    for (const Case& c : cases) {
        // A fresh world per case.
        TearDown();
        std::filesystem::remove_all("map");
        SetUp();
        SetUpOccupiedProvince();
        c.change();
        Province(2).RecalculateModifier();
        if (c.present) EXPECT_TRUE(HasSource(Province(2), c.present)) << c.what;
        if (c.absent) EXPECT_FALSE(HasSource(Province(2), c.absent)) << c.what;
    }
}

TEST_F(ModifierRebuild, GeographyOfTheTemplate) {
    // 4 is tropical and on the other continent; its owner's capital is not tropical.
    Country(1).SetCapitalId(1);
    Province(1).SetOwnerAndController(Tag(1), CZAMDate(), false);
    Province(4).SetOwnerAndController(Tag(1), CZAMDate(), false);
    Province(4).RecalculateModifier();
    EXPECT_TRUE(HasSource(Province(4), "tropical"));
    // A tropical capital takes the tropical penalty away.
    Country(1).SetCapitalId(4);
    Province(4).RecalculateModifier();
    EXPECT_FALSE(HasSource(Province(4), "tropical"));
    // A sea zone without controller.
    Province(5).RecalculateModifier();
    EXPECT_TRUE(HasSource(Province(5), "sea_zone"));
    EXPECT_FALSE(HasSource(Province(5), "land_province"));
    EXPECT_FALSE(HasSource(Province(5), "occupied"));
}

TEST_F(ModifierRebuild, ATimedModifierCountsOnItsLastDay) {
    CProvince& province = Province(3);
    province.GetTimedModifiers().Add("extra_tax", 10, GetCurrentGameState().GetCurrentDate());
    SetToday("1450.3.14");
    province.RecalculateModifier();
    EXPECT_TRUE(HasSource(province, "extra_tax"));
    EXPECT_EQ(province.GetModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER), CFixedPoint::FromRaw(300));
    SetToday("1450.3.15");
    province.RecalculateModifier();
    EXPECT_FALSE(HasSource(province, "extra_tax"));
    EXPECT_EQ(province.GetTimedModifiers().GetCount(), 0);
    EXPECT_EQ(province.GetModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER), CFixedPoint());
}

// After each way the game changes which sets the province has or the factors of its scaled ones,
// rebuilt twice, the total is the sum of its sources value by value and what a rebuild afresh gives.
TEST_F(ModifierRebuild, TheSourcesKeptBetweenRebuildsFollowEveryChange) {
    SetUpOccupiedProvince();
    CProvince& province = Province(2);
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    province.RecalculateModifier();
    struct Case { const char* change; std::function<void()> apply; };
    const Case cases[] = {
        {"nothing", [] {}},
        {"a building pulled down", [&] { province.RemoveBuilding(Building("fort"), false); }},
        {"a building raised", [&] { province.AddBuilding(Building("fort"), false); }},
        {"the winter", [&] { ReadFromText(province, "winter = 3"); }},
        {"the base tax", [&] { province.SetBaseTax(CFixedPoint::FromRaw(7'000), false); }},
        {"the city grown", [&] { province.SetCitySize(CFixedPoint::FromRaw(6'500'000), false, false); }},
        {"the controller's tolerance", [&] { Country(2).SetTolerance(Religion("solar"), CFixedPoint::FromRaw(500)); }},
        {"the base revolt risk", [&] { province.SetRevoltRisk(CFixedPoint::FromRaw(1'000), false); }},
        {"the revolt risk gone", [&] {
             province.SetRevoltRisk(CFixedPoint(), false);
             Country(2).SetTolerance(Religion("solar"), CFixedPoint::FromRaw(6'000));
         }},
        {"the total written", [&] { province.GetModifier().SetValue(MODIFIER_TAX_INCOME, CFixedPoint::FromRaw(1)); }},
        {"the timed modifier lapsed", [&] { SetToday("1460.1.1"); }},
        {"a core of the owner", [&] { province.AddCore(Tag(1), false); }},
        {"the owner's core lost", [&] { province.RemoveCore(Tag(1), false); }},
        {"the occupier gone", [&] { province.SetController(Tag(1), today, false); }},
        {"the religion", [&] { province.SetReligion(Religion("moon"), false); }},
        {"the capital moved", [&] { Country(1).SetCapitalId(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        for (const int32_t pass : {1, 2}) {
            SCOPED_TRACE(pass);
            province.RecalculateModifier();
            const CModifier& total = province.GetModifier();
            ASSERT_EQ(FirstTypeApartFromItsSources(total), -1);
        }
        ExpectAsRebuiltAfresh(province);
    }
    EXPECT_FALSE(HasSource(province, "palace"));
    EXPECT_TRUE(HasSource(province, "fort"));
    EXPECT_FALSE(HasSource(province, "extra_tax"));
}

// The revolt risk that scales its slot is the one of the sources before it, whatever the total held
// after the rebuild before: the sources after it (nationalism) and a change of the ones before count
// as a rebuild afresh counts them.
TEST_F(ModifierRebuild, TheRevoltRiskScalesByTheSourcesBeforeIt) {
    SetUpOccupiedProvince();
    CProvince& province = Province(2);
    // Base 3, +1 culture, +1 religion, -0.5 x tolerance; the tax modifier of the slot is -0.050 a point.
    struct Case { int32_t toleranceRaw; int32_t slotTaxRaw; };
    for (const Case c : {Case{2'000, -200}, Case{4'000, -150}, Case{0, -250}, Case{2'000, -200}}) {
        SCOPED_TRACE(c.toleranceRaw);
        Country(2).SetTolerance(Religion("solar"), CFixedPoint::FromRaw(c.toleranceRaw));
        for (const int32_t pass : {1, 2}) {
            SCOPED_TRACE(pass);
            province.RecalculateModifier();
            const CModifier* slot = nullptr;
            for (const CModifier* source : province.GetModifier().GetSources())
                if (const auto* named = dynamic_cast<const CStaticModifier*>(source); named && named->GetTag() == "revolt_risk")
                    slot = source;
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->GetValue(MODIFIER_LOCAL_TAX_MODIFIER), CFixedPoint::FromRaw(c.slotTaxRaw));
        }
    }
}

// The rebuild asks only the slots marked as built: after each way a slot is filled or emptied (built,
// pulled down, read from a saved block, the province reset) it names the buildings the slots hold, in
// slot order, as a rebuild afresh does.
TEST_F(ModifierRebuild, NamesTheBuildingsOfItsSlotsAfterEveryChangeOfThem) {
    CProvince& province = Province(2);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    Country(1).SetCapitalId(2);
    struct Case { const char* change; std::function<void()> apply; };
    const Case cases[] = {
        {"none built", [] {}},
        {"one built", [&] { province.AddBuilding(Building("weavery"), false); }},
        {"one built before it", [&] { province.AddBuilding(Building("fort"), true); }},
        {"one read as built", [&] { ReadFromText(province, "palace = yes"); }},
        {"one read as not built", [&] { ReadFromText(province, "fort = no"); }},
        {"one pulled down", [&] { province.RemoveBuilding(Building("weavery"), false); }},
        {"the province reset", [&] { province.Reset(); }},
        {"one built after the reset", [&] { province.AddBuilding(Building("fort"), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        province.RecalculateModifier();
        EXPECT_EQ(NamedBuildings(province), HeldBuildings(province));
        ExpectAsRebuiltAfresh(province);
    }
}

namespace {

// A building database of 150 entries after the null one, so that the slots span three words of
// marks: b000 holds slot 1, b149 slot 150; every building whose number ends in 3 is capital-only.
class ManyBuildingsRebuild : public ModifierRebuild {
protected:
    std::string Buildings() const override {
        std::string text;
        for (int32_t n = 0; n < 150; ++n) {
            const std::string name = "b" + std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n);
            text += name + (n % 10 == 3 ? " = { capital = yes local_tax_modifier = 0.001 }\n"
                                        : " = { local_tax_modifier = 0.001 }\n");
        }
        return text;
    }
};

}  // namespace

// Slots in the second and third word of marks, at the words' edges, are named as a rebuild afresh
// names them, and the capital-only buildings of the later words (b063 the first slot of the second)
// go when the capital moves.
TEST_F(ManyBuildingsRebuild, NamesTheBuildingsOfSlotsInEveryWord) {
    CProvince& province = Province(2);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    Country(1).SetCapitalId(2);
    ASSERT_EQ(Building("b063").GetIndex(), 64);
    struct Case { const char* change; std::function<void()> apply; std::vector<std::string> held; };
    const Case cases[] = {
        {"built at the words' edges", [&] {
             for (const char* name : {"b062", "b063", "b126", "b127", "b149"}) province.AddBuilding(Building(name), false);
         }, {"b062", "b063", "b126", "b127", "b149"}},
        {"capital-only ones in the second and third word", [&] {
             province.AddBuilding(Building("b073"), false);
             province.AddBuilding(Building("b143"), false);
         }, {"b062", "b063", "b073", "b126", "b127", "b143", "b149"}},
        {"one read as built and one as not built", [&] { ReadFromText(province, "b000 = yes\nb127 = no"); },
         {"b000", "b062", "b063", "b073", "b126", "b143", "b149"}},
        {"the capital moved", [&] { Country(1).SetCapitalId(3); }, {"b000", "b062", "b126", "b149"}},
        {"the second word emptied", [&] { province.RemoveBuilding(Building("b126"), true); },
         {"b000", "b062", "b149"}},
        {"the province reset", [&] { province.Reset(); }, {}},
        {"one built in the last word after the reset", [&] { province.AddBuilding(Building("b148"), false); },
         {"b148"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        province.RecalculateModifier();
        EXPECT_EQ(HeldBuildings(province), c.held);
        EXPECT_EQ(NamedBuildings(province), c.held);
        ExpectAsRebuiltAfresh(province);
    }
}

TEST_F(ModifierRebuild, ACapitalOnlyBuildingGoesOutsideTheCapital) {
    CProvince& province = Province(2);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    province.AddBuilding(Building("fort"), false);
    province.AddBuilding(Building("palace"), false);
    Country(1).SetCapitalId(2);
    province.RecalculateModifier();
    EXPECT_TRUE(province.HasBuilding(Building("palace")));
    EXPECT_TRUE(province.GetHistory().GetEntries().empty());

    // The capital moves: the palace goes at the next rebuild, with history, and adds nothing.
    Country(1).SetCapitalId(3);
    province.RecalculateModifier();
    EXPECT_FALSE(province.HasBuilding(Building("palace")));
    EXPECT_TRUE(province.HasBuilding(Building("fort")));
    EXPECT_EQ(Sources(province), (std::vector<std::string>{"noreligion", "fort", "coastal", "no_adjacent_controlled",
                                                           "land_province", "tolerance"}));
    ASSERT_EQ(province.GetHistory().GetEntries().size(), 1u);
    const auto& entry = *province.GetHistory().GetEntries().front();
    EXPECT_EQ(entry.GetDate(), GetCurrentGameState().GetCurrentDate());
    ASSERT_EQ(entry.GetEntries().size(), 1u);
    const auto* change = dynamic_cast<const CBuildingChange*>(entry.GetEntries().front().get());
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(&change->GetBuilding(), &Building("palace"));
    EXPECT_FALSE(change->IsBuilt());
}

namespace {

// The country's total is the sum of its sources, value by value (sums wrap), and its controlled
// provinces' totals are among the sources in the order of its controlled list: what adding every
// source one by one gives, whatever the rebuild kept from the one before.
void ExpectTheSumOfItsSources(const CCountry& country, const std::vector<const CProvince*>& provinces) {
    const CModifier& total = country.GetModifier();
    std::vector<const CModifier*> provinceSources;
    EXPECT_EQ(FirstTypeApartFromItsSources(total), -1) << country.GetTag().GetCode();
    for (const CModifier* source : total.GetSources())
        for (const CProvince* province : provinces)
            if (source == &province->GetModifier()) provinceSources.push_back(source);
    std::vector<const CModifier*> controlled;
    for (const int32_t id : country.GetControlledProvinces()) {
        const auto held = std::find_if(provinces.begin(), provinces.end(),
                                       [id](const CProvince* province) { return province->GetId() == id; });
        if (held != provinces.end()) controlled.push_back(&(*held)->GetModifier());
    }
    EXPECT_EQ(provinceSources, controlled) << country.GetTag().GetCode();
}

}  // namespace

// A country's rebuild keeps the sum of its provinces' totals while they and its list are unchanged:
// after each way the game changes a province's total (or a test writes it), rebuilt twice, every
// country holds what adding its sources one by one gives.
TEST_F(ModifierRebuild, ACountryAddsItsProvincesAsAfterEveryChangeOfThem) {
    // The built-ins that every country scales, without values: a country that lacks one scales its
    // own member again at every rebuild and so never keeps its total.
    CStaticModifierDatabase::GetInstance().Read(*database_test::ReaderOver(
        "static_modifiers.txt", "stability = { }\ninflation = { }\nbank_loan = { }\ncancelled_loan = { }\n"
                                "trade_efficiency = { }\nproduction_efficiency = { }\n"));
    SetUpOccupiedProvince();
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    Province(1).SetOwnerAndController(Tag(1), today, false);
    Province(1).SetBaseTax(CFixedPoint::FromRaw(3'000), false);
    Province(3).SetOwnerAndController(Tag(3), today, false);
    Province(3).SetBaseTax(CFixedPoint::FromRaw(4'000), false);
    Province(4).SetOwnerAndController(Tag(2), today, false);
    std::vector<const CProvince*> provinces;
    for (int32_t id = 1; id <= 4; ++id) provinces.push_back(&Province(id));
    const auto rebuildProvinces = [this] {
        for (int32_t id = 1; id <= 4; ++id) Province(id).RecalculateModifier();
    };
    rebuildProvinces();
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const std::vector<Case> cases{
        {"nothing", [] {}},
        {"a building raised", [this] {
             Province(3).AddBuilding(Building("fort"), true);
             Province(3).RecalculateModifier();
         }},
        {"a timed modifier", [this] { Province(1).AddTimedModifier("extra_tax", 30); }},
        {"an owner change", [this, today] { Province(3).SetOwnerAndController(Tag(1), today, true); }},
        {"a controller change", [this, today] {
             Province(2).SetController(Tag(1), today, true);
             Province(2).RecalculateModifier();
         }},
        {"a total written", [this] { Province(1).GetModifier().SetValue(MODIFIER_TAX_INCOME, CFixedPoint::FromRaw(7)); }},
        {"every province rebuilt", rebuildProvinces},
        {"a base tax moved", [this] {
             Province(1).SetBaseTax(CFixedPoint::FromRaw(6'000), false);
             Province(1).RecalculateModifier();
         }},
        {"a base tax moved twice between the countries' rebuilds", [this] {
             Province(1).SetBaseTax(CFixedPoint::FromRaw(2'000), false);
             Province(1).RecalculateModifier();
             Province(1).SetBaseTax(CFixedPoint::FromRaw(3'000), false);
             Province(1).RecalculateModifier();
         }},
        {"a base tax moved and the total written", [this] {
             Province(3).SetBaseTax(CFixedPoint::FromRaw(9'000), false);
             Province(3).RecalculateModifier();
             Province(3).GetModifier().SetValue(MODIFIER_PRESTIGE, CFixedPoint::FromRaw(1));
         }},
        {"a base tax moved back", [this] {
             Province(3).SetBaseTax(CFixedPoint::FromRaw(4'000), false);
             Province(3).RecalculateModifier();
         }},
        {"the timed modifier lapsed", [this] {
             SetToday("1450.5.1");
             Province(1).RecalculateModifier();
         }},
        {"a province lost", [this, today] { Province(4).SetOwnerAndController(Tag(3), today, true); }},
        // As a saved game may list them: the null province and ids outside the map add nothing.
        {"ids outside the map listed", [this] {
             for (const int32_t id : {0, -1, GetCurrentGameState().GetProvinceCount(), 1'000'000})
                 Country(1).AddControlledProvince(id);
         }},
        {"ids outside the map taken out", [this] {
             for (const int32_t id : {0, -1, GetCurrentGameState().GetProvinceCount(), 1'000'000})
                 Country(1).RemoveControlledProvince(id);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        for (const int32_t pass : {1, 2}) {
            SCOPED_TRACE(pass);
            for (int32_t index = 1; index <= 3; ++index) {
                Country(index).RecalculateModifier();
                ExpectTheSumOfItsSources(Country(index), provinces);
            }
        }
    }
    // The changes reached the countries: AAA holds provinces 1, 2 and 3 with their taxes (the total
    // written was rebuilt since).
    EXPECT_EQ(Country(1).GetControlledProvinces().size(), 3u);
    EXPECT_EQ(Country(1).GetModifier().GetValue(MODIFIER_TAX_INCOME), CFixedPoint::FromRaw(12'000));
    EXPECT_EQ(Country(2).GetModifier().GetValue(MODIFIER_TAX_INCOME), CFixedPoint());
}
