// The saved form of armies and navies inside their country's block: every unit back with its id,
// name, leader, place, path, progress, retreat and sub-units, a fleet with the armies it carries, and
// careless or hostile blocks that spoil only themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../gamestate/unitworld.h"
#include "logrecorder.h"

namespace {

class UnitBlocks : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        if (!FindSubUnitDefinition("unitblock_pikes")) {
            auto pikes = std::make_unique<CSubUnitDefinition>("unitblock_pikes", 0);
            definitions_test::ReadFromText(*pikes, "type = infantry");
            GetSubUnitDefinitionRegistry().Register(std::move(pikes));
            auto cog = std::make_unique<CSubUnitDefinition>("unitblock_cog", 0);
            definitions_test::ReadFromText(*cog, "type = transport");
            GetSubUnitDefinitionRegistry().Register(std::move(cog));
        }
    }
    static const CSubUnitDefinition* Type(const char* name) { return FindSubUnitDefinition(name); }
    // The units of the country as their blocks.
    static std::vector<std::string> BlocksOf(const CCountry& country) {
        std::vector<std::string> blocks;
        for (const auto& unit : country.GetUnits()) blocks.push_back(definitions_test::WriteMembers(*unit));
        return blocks;
    }
};

TEST_F(UnitBlocks, EveryUnitOfACountryReadsBackAsItWasWritten) {
    CLeader& general = Leader(1, 3, 2);
    CArmy& army = Raise<CArmy>(1, 2, {1000, 400}, false, Type("unitblock_pikes"));
    army.SetLeader(general);
    army.SetPath(std::vector<int32_t>{3, 4});
    army.SetMovementProgress(350);
    army.SetRetreating(true);
    AddSubUnit(army, 700, true, Type("unitblock_pikes")).SetMorale(CFixedPoint::FromRaw(2500));
    army.GetSubUnits().front()->SetHome(&Province(1));
    CNavy& fleet = Raise<CNavy>(1, 5, {1000, 1000}, false, Type("unitblock_cog"));
    CArmy& aboard = Raise<CArmy>(1, 5, {900}, false, Type("unitblock_pikes"));
    fleet.LoadArmy(aboard);
    CCountry& country = Country(1);
    const std::string block = definitions_test::WriteMembers(country);
    // The army aboard is written inside its fleet only: two armies, the second after the fleet's key.
    size_t armies = 0;
    for (size_t at = block.find("army={"); at != std::string::npos; at = block.find("army={", at + 1)) ++armies;
    EXPECT_EQ(armies, 2u) << block;
    EXPECT_GT(block.rfind("army={"), block.find("navy={")) << block;
    const std::vector<std::string> before = BlocksOf(country);
    const SObjectId armyId = army.GetObjectId();

    country.Reset();
    ASSERT_TRUE(country.GetUnits().empty());
    ASSERT_EQ(CReferenceObject::FindById(armyId), nullptr);
    CLogRecorder log;
    definitions_test::ReadFromText(country, block);
    // The fixture's countries come from no definition file, so the read misses their graphics only.
    for (const std::string& line : log.Lines(LOG_ERROR))
        EXPECT_EQ(line.rfind("No gfxculturetype set for", 0), 0u) << line;
    EXPECT_EQ(definitions_test::WriteMembers(country), block);
    ASSERT_EQ(country.GetUnits().size(), 3u);
    // The armies aboard a fleet come before it in the list; the rest keep their order.
    const std::vector<std::string> after = BlocksOf(country);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(after[2], before[1]);
    auto* read = dynamic_cast<CArmy*>(CReferenceObject::FindById(armyId));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(&read->GetLeader(), &general);
    EXPECT_EQ(read->GetLocation(), &Province(2));
    bool listed = false;
    for (const auto* node = Province(2).GetUnits().GetHead(); node; node = node->next) listed |= node->value == read;
    EXPECT_TRUE(listed);
    EXPECT_EQ(read->GetSubUnits().size(), 3u);
    EXPECT_EQ(read->GetSubUnits().front()->GetHome(), &Province(1));
    EXPECT_EQ(read->GetSubUnits().front()->GetUnit(), read);
    EXPECT_EQ(read->GetSubUnits().front()->GetOwner(), Tag(1));
    auto* carried = dynamic_cast<CArmy*>(country.GetUnits()[1].get());
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(carried->GetTransport(), nullptr);
    EXPECT_EQ(carried->GetTransport()->GetCarriedArmies().GetCount(), 1);
}

// A careless or hostile block spoils only itself: a unit that stands nowhere is dropped with all it
// holds, steps and ids of no province read as none, strengths are kept as saved, a sub-unit of the wrong kind or an unknown type
// is logged.
TEST_F(UnitBlocks, CarelessBlocksSpoilOnlyThemselves) {
    struct Case {
        const char* what;
        std::string text;
        size_t units;
        const char* logged;
        std::vector<int32_t> strengths;
    };
    const std::string pikes = "type=\"unitblock_pikes\"";
    const std::vector<Case> cases = {
        {"no location", "army={ id={ id=901 idtype=40 } name=\"A\" regiment={ strength=1 } }", 0, "stands in no province", {}},
        {"a location beyond the map", "army={ name=\"A\" location=99999 }", 0, "stands in no province", {}},
        {"province 0", "army={ name=\"A\" location=0 }", 0, "stands in no province", {}},
        {"a path to nowhere", "army={ name=\"A\" location=2 path={ 3 99999 -4 4 } }", 1, "leads to no province", {}},
        // Saved strengths are kept as read.
        {"strengths beyond their bounds",
         "army={ name=\"A\" location=2 regiment={ " + pikes + " strength=5 } regiment={ " + pikes + " strength=-1 } }", 1,
         nullptr, {5000, -1000}},
        {"a ship in an army", "army={ name=\"A\" location=2 ship={ strength=1 } regiment={ " + pikes + " strength=0.5 } }", 1,
         "A ship in the army", {500}},
        {"an unknown type", "army={ name=\"A\" location=2 regiment={ type=\"no_such\" strength=1 } }", 1, "Unknown unit type", {1000}},
        {"an unknown leader", "army={ name=\"A\" location=2 leader={ id=77777 idtype=38 } }", 1, nullptr, {}},
        {"a number for a block", "army=3\nnavy={ name=\"N\" location=5 ship={ type=\"unitblock_cog\" strength=1 } }", 1,
         nullptr, {1000}},
        // A fleet without a province goes with the army it took on board, in one line.
        {"a fleet nowhere with an army aboard",
         "navy={ name=\"N\" location=0 army={ name=\"A\" location=5 regiment={ " + pikes + " } } }", 0,
         "dropped with all it holds", {}},
        {"a regiment in a navy", "navy={ name=\"N\" location=5 regiment={ strength=1 } }", 1, "A regiment in the navy", {}},
        {"an army in an army", "army={ name=\"A\" location=2 army={ name=\"B\" location=2 } }", 1, "An army in the army", {}},
        {"ids of no province", "army={ name=\"A\" location=2 target=99999 staging_province=-3 previous=0 }", 1, nullptr, {}},
    };
    for (const Case& c : cases) {
        CCountry& country = Country(1);
        country.Reset();
        CLogRecorder log;
        definitions_test::ReadFromText(country, c.text);
        ASSERT_EQ(country.GetUnits().size(), c.units) << c.what;
        if (c.logged) {
            EXPECT_TRUE(log.Contains(LOG_ERROR, c.logged)) << c.what;
        }
        if (c.units == 0) {
            EXPECT_TRUE(Province(5).GetUnits().IsEmpty()) << c.what;
            continue;
        }
        const CUnit& unit = *country.GetUnits().front();
        EXPECT_EQ(unit.GetPreviousProvince(), nullptr) << c.what;
        if (const CArmy* army = const_cast<CUnit&>(unit).AsArmy()) {
            EXPECT_EQ(army->GetTarget(), 0) << c.what;
            EXPECT_EQ(army->GetStagingProvince(), 0) << c.what;
        }
        EXPECT_EQ(Strengths(unit), c.strengths) << c.what;
        EXPECT_FALSE(unit.HasLeader()) << c.what;
        EXPECT_TRUE(unit.IsRegistered()) << c.what;
        for (const auto& subUnit : unit.GetSubUnits()) {
            EXPECT_GE(subUnit->GetMorale().GetRaw(), 0) << c.what;
            EXPECT_NE(subUnit->GetDefinition(), nullptr) << c.what;
        }
        for (const auto* step = const_cast<CUnit&>(unit).GetPath().GetHead(); step; step = step->next)
            EXPECT_TRUE(step->value == 3 || step->value == 4) << c.what << " " << step->value;
    }
}

// The movement progress and the months at sea are read within the bounds that the daily and monthly
// sums can take; a value outside is held at the nearer bound, with a line.
TEST_F(UnitBlocks, ProgressAndMonthsAtSeaAreHeldWithinTheirBounds) {
    struct Case {
        const char* text;
        int32_t progress;
        int32_t monthsAtSea;
        bool logged;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"movement_progress=2.5 at_sea=3", 2500, 3, false},
             {"movement_progress=1000 at_sea=1200", 1000000, 1200, false},
             {"movement_progress=-1 at_sea=0", 0, 0, true},
             {"movement_progress=2000000 at_sea=0", 1000000, 0, true},
             {"movement_progress=0 at_sea=-2", 0, 0, true},
             {"movement_progress=0 at_sea=2147483647", 0, 1200, true},
         }) {
        CCountry& country = Country(1);
        country.Reset();
        CLogRecorder log;
        definitions_test::ReadFromText(country, std::string("navy={ name=\"N\" location=5 ") + c.text + " }");
        ASSERT_EQ(country.GetUnits().size(), 1u) << c.text;
        CNavy* navy = country.GetUnits().front()->AsNavy();
        ASSERT_NE(navy, nullptr) << c.text;
        EXPECT_EQ(navy->GetMovementProgress(), c.progress) << c.text;
        EXPECT_EQ(navy->GetMonthsAtSea(), c.monthsAtSea) << c.text;
        EXPECT_EQ(log.Contains(LOG_ERROR, "; it reads as "), c.logged) << c.text;
    }
}

}  // namespace
