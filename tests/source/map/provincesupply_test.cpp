// The supply limit of a province for a country: the factor of the country's standing there, the
// province's and the technology's supply limits, and the breakdown text with the sample world's texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "definitions/modifierdefinition.h"
#include "definitions/technologystatus.h"
#include "diplomacy/relation.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "provinceworld.h"

namespace {

// Raw values count thousandths: Fixed(500) is 0.500 and Fixed(-1'000) is -1.
CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

// Province 2 owned by AAA; the standing of each case is set up on top of that.
class ProvinceSupply : public CProvinceWorld {
protected:
    // The base set-up runs first because it builds the world that Province and Tag look into.
    void SetUp() override {
        CProvinceWorld::SetUp();
        Province(2).SetOwnerAndController(Tag(1), CZAMDate(), false);
    }
    // Writes straight into the province's current modifier, so call it last: a later change of
    // controller or siege rebuilds those values and the number is lost.
    void SetSupplyLimit(int32_t raw) { Province(2).GetModifier().SetValue(MODIFIER_SUPPLY_LIMIT, Fixed(raw)); }
    // Parses the values as a technology level's text and merges the result into the country's
    // status, where it stays for the rest of the test.
    void GiveTechnology(int32_t country, const std::string& values) {
        CTechnology level(0);
        level.Read(*database_test::ReaderOver("level.txt", values));
        Country(country).GetTechnologyStatus().Merge(level);
    }
    // GetSupplyLimit answers through its first parameter; the raw integer is returned so that
    // cases compare exactly.
    int32_t SupplyFor(int32_t country) const {
        CFixedPoint value;
        Province(2).GetSupplyLimit(value, Tag(country));
        return value.GetRaw();
    }
};

}  // namespace

// With a supply limit of 0 the base is 1.000, so the result is the bare factor: x5 gives 5'000, no
// standing gives 1'000. The second case shows that holding one's own province outranks a siege,
// since it still gives 5 and not 2.
TEST_F(ProvinceSupply, TheCountrysStandingGivesTheFirstFactorThatApplies) {
    struct Case {
        const char* what;
        int32_t country, controller;
        bool allied, access, controllerAllied, siege;
        int32_t supply;
    };
    auto siege = std::make_shared<CSiegeCombat>();
    // Each side's standing is set on its own status only.
    for (const Case& c : std::initializer_list<Case>{
             {"owner and controller", 1, 1, false, false, false, false, 5'000},
             {"owner and controller, besieged", 1, 1, false, false, false, true, 5'000},
             {"the owner of an occupied province", 1, 2, false, false, false, false, 1'000},
             {"allied with the controller", 3, 1, true, false, false, false, 4'000},
             {"with the controller's military access", 3, 1, false, true, false, false, 4'000},
             {"the controller, not the owner", 2, 2, false, false, false, false, 3'000},
             {"the controller allies itself with the country", 3, 1, false, false, true, false, 3'000},
             {"a siege, the besieger included", 3, 1, false, false, false, true, 2'000},
             {"no standing", 3, 1, false, false, false, false, 1'000},
         }) {
        CProvince& province = Province(2);
        province.SetController(Tag(c.controller), CZAMDate(), false);
        // Made anew for each case and kept by this local while the supply is read, because a
        // status does not keep its relations alive.
        const auto alliance = std::make_shared<CAlliance>(Tag(c.country), Tag(c.controller), CZAMDate());
        Country(c.country).GetRelation(Tag(c.controller)).SetAlliance(c.allied ? alliance : nullptr);
        Country(c.country).GetRelation(Tag(c.controller)).SetMilitaryAccess(c.access);
        Country(c.controller).GetRelation(Tag(c.country)).SetAlliance(c.controllerAllied ? alliance : nullptr);
        if (c.siege) province.SetSiege(siege);
        else province.ClearSiege();
        SetSupplyLimit(0);  // the changes above rebuilt the province's values
        EXPECT_EQ(SupplyFor(c.country), c.supply) << c.what;
        // Both directions go back to blank before the alliance goes out of scope, so the next case
        // starts with no standing left over.
        Country(c.country).GetRelation(Tag(c.controller)) = CDiplomacyStatus();
        Country(c.controller).GetRelation(Tag(c.country)) = CDiplomacyStatus();
    }
    Province(2).ClearSiege();
}

TEST_F(ProvinceSupply, TheProvinceAndTheTechnologyScaleTheFactor) {
    SetSupplyLimit(500);
    GiveTechnology(1, "supply_limit = 0.200");
    EXPECT_EQ(SupplyFor(1), 9'000);  // 1.500 x 5 = 7.500, x 1.200
    // A limit of -1.000 cancels the base of 1.000, and zero stays zero under the owner's x5 and
    // x1.200 as well as for a country without either.
    SetSupplyLimit(-1'000);
    EXPECT_EQ(SupplyFor(1), 0);
    EXPECT_EQ(SupplyFor(2), 0);
}

TEST_F(ProvinceSupply, TheTextNamesTheFactorThatWasApplied) {
    SetSupplyLimit(500);
    GiveTechnology(1, "supply_limit = 0.200");
    EXPECT_EQ(Province(2).GetSupplyLimitText(Tag(1)), "Base 1.5\nOwn province x5\nFrom technology: x1.20\n");
    auto siege = std::make_shared<CSiegeCombat>();
    Province(2).SetSiege(siege);
    // Needed again because setting the siege rebuilt the modifier; without it the base would not
    // read 1.5.
    SetSupplyLimit(500);
    EXPECT_EQ(Province(2).GetSupplyLimitText(Tag(2)), "Base 1.5\nUnder siege x2\nFrom technology: x1.00\n");
    Province(2).ClearSiege();
    SetSupplyLimit(500);
    // A country without standing gets no factor line at all rather than "x1", while the technology
    // line stays even at x1.00.
    EXPECT_EQ(Province(2).GetSupplyLimitText(Tag(2)), "Base 1.5\nFrom technology: x1.00\n");
}
