// Units and sub-units as reference objects: fresh ids from the one game-wide counter, found by id while
// they live and gone with them; sub-units follow their unit's owner; sub-units taken out; a leader
// moving between units and outliving his; armies on board a fleet; the leader's skills and rating; the
// planning copy made from spare nodes, also after a unit went while its copy was out; the strength
// sums a unit keeps against a walk over its sub-units after every change.
#include "military/unit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "id/id.h"
#include "military/leader.h"
#include "military/subunitdefinition.h"

using definitions_test::ReadFromText;

namespace {

class Unit : public testing::Test {
protected:
    void SetUp() override { InitIdRegistry(0, 0); }
    void TearDown() override { ShutdownIdRegistry(); }
};

TEST_F(Unit, NewUnitsAndSubUnitsTakeFreshIds) {
    SetUnitObjectIdCounter(41);
    auto army = std::make_unique<CArmy>();
    auto regiment = std::make_unique<CRegiment>();
    auto ship = std::make_unique<CShip>();
    EXPECT_FALSE(army->IsRegistered());
    army->AssignNewId();
    regiment->AssignNewId();
    ship->AssignNewId();
    EXPECT_EQ(army->GetObjectId(), (SObjectId{UNIT_OBJECT_ID_TYPE, 42}));
    EXPECT_EQ(regiment->GetObjectId(), (SObjectId{UNIT_OBJECT_ID_TYPE, 43}));
    EXPECT_EQ(ship->GetObjectId(), (SObjectId{UNIT_OBJECT_ID_TYPE, 44}));
    EXPECT_EQ(GetUnitObjectIdCounter(), 44u);
    EXPECT_EQ(CReferenceObject::FindById(army->GetObjectId()), static_cast<CReferenceObject*>(army.get()));
    EXPECT_EQ(CReferenceObject::FindById(regiment->GetObjectId()), static_cast<CReferenceObject*>(regiment.get()));

    const SObjectId armyId = army->GetObjectId();
    CSubUnit* held = regiment.get();
    army->AddSubUnit(std::move(regiment));
    EXPECT_EQ(held->GetUnit(), army.get());
    army.reset();  // the regiment goes with its army
    EXPECT_EQ(CReferenceObject::FindById(armyId), nullptr);
    EXPECT_EQ(CReferenceObject::FindById(SObjectId{UNIT_OBJECT_ID_TYPE, 43}), nullptr);
}

TEST_F(Unit, SubUnitsFollowTheirUnitsOwner) {
    const CCountryTag first("AAA", 1);
    const CCountryTag second("BBB", 2);
    CNavy navy;
    navy.SetOwner(first);
    navy.AddSubUnit(std::make_unique<CShip>());
    EXPECT_EQ(navy.GetSubUnits().front()->GetOwner(), first);
    navy.SetOwner(second);
    EXPECT_EQ(navy.GetSubUnits().front()->GetOwner(), second);
}

TEST_F(Unit, ASubUnitTakenOutLeavesItsUnit) {
    CArmy army;
    CArmy other;
    army.AddSubUnit(std::make_unique<CRegiment>());
    army.AddSubUnit(std::make_unique<CRegiment>());
    CSubUnit& second = *army.GetSubUnits()[1];
    std::unique_ptr<CSubUnit> taken = army.RemoveSubUnit(second);
    ASSERT_EQ(taken.get(), &second);
    EXPECT_EQ(second.GetUnit(), nullptr);
    EXPECT_EQ(army.GetSubUnitCount(), 1);
    // A sub-unit of another unit, or one taken out already, is not handed out.
    other.AddSubUnit(std::make_unique<CRegiment>());
    EXPECT_EQ(army.RemoveSubUnit(*other.GetSubUnits()[0]), nullptr);
    EXPECT_EQ(army.RemoveSubUnit(second), nullptr);
    EXPECT_EQ(other.GetSubUnitCount(), 1);
}

TEST_F(Unit, ALeaderLeadsOneUnitAndOutlivesIt) {
    CLeader leader;
    auto first = std::make_unique<CArmy>();
    CArmy second;
    first->SetLeader(leader);
    EXPECT_TRUE(first->HasLeader());
    EXPECT_EQ(leader.GetUnit(), first.get());
    // Taking him over leaves his old unit without a leader.
    second.SetLeader(leader);
    EXPECT_FALSE(first->HasLeader());
    EXPECT_EQ(leader.GetUnit(), &second);
    first->SetLeader(leader);
    first.reset();
    EXPECT_EQ(leader.GetUnit(), nullptr);
    EXPECT_FALSE(second.HasLeader());
}

TEST_F(Unit, ArmiesOnBoardFollowTheirFleet) {
    auto fleet = std::make_unique<CNavy>();
    CNavy other;
    auto first = std::make_unique<CArmy>();
    CArmy second;
    fleet->LoadArmy(*first);
    fleet->LoadArmy(second);
    fleet->LoadArmy(second);  // on board already: nothing changes
    EXPECT_EQ(fleet->GetCarriedArmies().GetCount(), 2);
    EXPECT_EQ(second.GetTransport(), fleet.get());
    // Boarding another fleet leaves the first; an army that is gone leaves its fleet.
    other.LoadArmy(second);
    EXPECT_EQ(fleet->GetCarriedArmies().GetCount(), 1);
    first.reset();
    EXPECT_TRUE(fleet->GetCarriedArmies().IsEmpty());
    fleet->LoadArmy(second);
    fleet.reset();
    EXPECT_EQ(second.GetTransport(), nullptr);
}

TEST_F(Unit, ALeadersRatingWeighsHisSkills) {
    struct Case {
        const char* text;
        int32_t rating;
    };
    for (const Case& c : {Case{"fire = 5", 10'000}, Case{"fire = 1 shock = 2 manuever = 3 siege = 1", 13'000},
                          Case{"siege = 2 manuever = 6", 14'000}, Case{"fire = { 3 } shock = x", 0},
                          // A leader an event file defined keeps skills beyond 6; hostile ones are bounded.
                          Case{"fire = 9 shock = -3", 12'000}, Case{"fire = 2147483647 siege = -2147483647", -2'000'000}}) {
        CLeader leader;
        definitions_test::ReadFromText(leader, c.text);
        EXPECT_EQ(leader.GetRating().GetRaw(), c.rating) << c.text;
    }
}

TEST_F(Unit, ALeaderWithGivenSkillsComesBackFromASaveAsPlayHeldHim) {
    struct Case {
        int32_t given;
        int32_t held;
    };
    for (const Case& c : {Case{9, 9}, Case{-3, -3}, Case{0, 0}, Case{INT32_MAX, CLeader::GivenSkillBound},
                          Case{INT32_MIN, -CLeader::GivenSkillBound}}) {
        CLeader defined;
        defined.SetSkillsAsGiven(c.given, 1, 2, c.given);
        EXPECT_EQ(defined.GetFire(), c.held) << c.given;
        CLeader loaded;
        definitions_test::ReadFromText(loaded, definitions_test::WriteMembers(defined));
        EXPECT_EQ((std::vector<int32_t>{loaded.GetFire(), loaded.GetShock(), loaded.GetManeuver(), loaded.GetSiege()}),
                  (std::vector<int32_t>{c.held, 1, 2, c.held}))
            << c.given;
    }
}

// The planning copy made with nodes of a spare list holds what one made afresh holds, whatever the
// spare holds and whatever the copy held before; emptied, it hands its nodes back to the spare.
TEST_F(Unit, APlanningCopyFromSpareNodesEqualsOneMadeAfresh) {
    const auto values = [](const CList<CSubUnit*>& list) { return std::vector<CSubUnit*>(list.begin(), list.end()); };
    CArmy army;
    CArmy other;
    for (int32_t n = 0; n < 3; ++n) army.AddSubUnit(std::make_unique<CRegiment>());
    other.AddSubUnit(std::make_unique<CRegiment>());
    army.SnapshotSubUnits();
    const std::vector<CSubUnit*> afresh = values(army.GetPlannedSubUnits());
    ASSERT_EQ(afresh.size(), 3u);
    for (const int32_t spareNodes : {0, 1, 3, 5}) {
        CList<CSubUnit*> spare;
        for (int32_t n = 0; n < spareNodes; ++n) spare.AddTail(nullptr);
        // A copy left over from an earlier plan, with a sub-unit of another unit moved into it.
        army.SnapshotSubUnits();
        army.AddPlannedSubUnit(*other.GetSubUnits()[0]);
        army.SnapshotSubUnits(spare);
        EXPECT_EQ(values(army.GetPlannedSubUnits()), afresh) << spareNodes;
        EXPECT_EQ(army.GetPlannedSubUnits().GetCount(), 3) << spareNodes;
        // Four nodes held before, three taken again: the spare keeps the rest.
        EXPECT_EQ(spare.GetCount(), spareNodes + 1) << spareNodes;
        army.ClearSubUnitSnapshot(spare);
        EXPECT_TRUE(army.GetPlannedSubUnits().IsEmpty()) << spareNodes;
        EXPECT_EQ(spare.GetCount(), spareNodes + 4) << spareNodes;
        army.SnapshotSubUnits(spare);
        EXPECT_EQ(values(army.GetPlannedSubUnits()), afresh) << spareNodes;
        army.ClearSubUnitSnapshot(spare);
    }
}

// A sub-unit moved between two copies and one unit gone while its copy is out: the spare list keeps
// only the nodes handed back, and a later copy made from them is whole.
TEST_F(Unit, APlanningCopyGoneWithItsUnitLeavesTheSpareWhole) {
    const auto values = [](const CList<CSubUnit*>& list) { return std::vector<CSubUnit*>(list.begin(), list.end()); };
    CList<CSubUnit*> spare;
    for (int32_t n = 0; n < 2; ++n) spare.AddTail(nullptr);
    CArmy kept;
    for (int32_t n = 0; n < 2; ++n) kept.AddSubUnit(std::make_unique<CRegiment>());
    {
        CArmy gone;
        gone.AddSubUnit(std::make_unique<CRegiment>());
        kept.SnapshotSubUnits(spare);
        gone.SnapshotSubUnits(spare);
        EXPECT_EQ(spare.GetCount(), 0);
        CSubUnit& moved = *kept.GetSubUnits()[0];
        kept.RemovePlannedSubUnit(moved);
        gone.AddPlannedSubUnit(moved);
        EXPECT_EQ(values(kept.GetPlannedSubUnits()), std::vector<CSubUnit*>{kept.GetSubUnits()[1].get()});
    }
    kept.ClearSubUnitSnapshot(spare);
    EXPECT_EQ(spare.GetCount(), 1);
    CArmy later;
    for (int32_t n = 0; n < 3; ++n) later.AddSubUnit(std::make_unique<CRegiment>());
    later.SnapshotSubUnits(spare);
    EXPECT_EQ(values(later.GetPlannedSubUnits()),
              (std::vector<CSubUnit*>{later.GetSubUnits()[0].get(), later.GetSubUnits()[1].get(), later.GetSubUnits()[2].get()}));
    EXPECT_TRUE(spare.IsEmpty());
    later.ClearSubUnitSnapshot(spare);
    EXPECT_EQ(spare.GetCount(), 3);
}

TEST_F(Unit, KeptStrengthSumsEqualAWalkOverTheSubUnitsAfterEveryChange) {
    CSubUnitDefinition pikes("pikes", 0), horse("horse", 1), galleon("galleon", 3);
    ReadFromText(pikes, "type = infantry");
    ReadFromText(horse, "type = cavalry");
    ReadFromText(galleon, "type = big_ship");
    CArmy army;
    CArmy other;
    CNavy navy;
    const auto regiment = [&](CSubUnitDefinition* type, int32_t strength, bool mercenary = false) {
        auto subUnit = std::make_unique<CRegiment>(type, mercenary);
        subUnit->SetStrength(CFixedPoint::FromRaw(strength));
        army.AddSubUnit(std::move(subUnit));
    };
    const auto first = [&]() -> CSubUnit& { return *army.GetSubUnits().front(); };
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"none", [] {}},
        {"regiments added", [&] {
             regiment(&pikes, 1'000);
             regiment(&horse, 400);
             regiment(nullptr, 700);
         }},
        {"a strength set", [&] { first().SetStrength(CFixedPoint::FromRaw(250)); }},
        {"losses of a combat day", [&] {
             first().AddPendingLosses(CFixedPoint::FromRaw(100), CFixedPoint());
             army.ApplyPendingLosses();
         }},
        {"a new type", [&] { first().SetDefinition(&horse); }},
        {"a strength read from the saved form", [&] { ReadFromText(first(), "strength = 0.610"); }},
        {"hired", [&] { first().SetMercenary(true); }},
        {"a mercenary added", [&] { regiment(&pikes, 900, true); }},
        {"a mercenary's strength set", [&] { first().SetStrength(CFixedPoint::FromRaw(530)); }},
        {"the mercenaries sent away", [&] { army.RemoveMercenaries(); }},
        {"a regiment moved to another army", [&] { other.AddSubUnit(army.RemoveSubUnit(first())); }},
        {"a regiment emptied", [&] { first().SetStrength(CFixedPoint()); }},
        {"the dead taken out", [&] { army.RemoveDeadSubUnits(false); }},
        {"a ship launched", [&] { navy.AddSubUnit(std::make_unique<CShip>(&galleon)); }},
        {"a ship damaged", [&] { navy.GetSubUnits().front()->SetStrength(CFixedPoint::FromRaw(420)); }},
    };
    // The mercenaries' strength of a category, walked.
    const auto mercenaries = [](const CUnit& unit, int32_t category) {
        CFixedPoint sum;
        for (const auto& subUnit : unit.GetSubUnits())
            if (subUnit->IsMercenary() && subUnit->GetDefinition() && subUnit->GetDefinition()->GetCategory() == category)
                sum += subUnit->GetStrength();
        return sum;
    };
    // Every sub-unit's strength, walked: those without a type count too.
    const auto total = [](const CUnit& unit) {
        int64_t sum = 0;
        for (const auto& subUnit : unit.GetSubUnits()) sum += subUnit->GetStrength().GetRaw();
        return CFixedPoint::FromRaw(static_cast<int32_t>(sum));
    };
    // What an army's regiments (the mercenaries among them or not) lack of full strength, walked; a
    // fleet lacks nothing.
    const auto missing = [](const CUnit& unit, bool mercenariesToo) {
        int64_t sum = 0;
        for (const auto& subUnit : unit.GetSubUnits())
            if (unit.IsArmy() && (mercenariesToo || !subUnit->IsMercenary()))
                sum += std::max(1000 - subUnit->GetStrength().GetRaw(), 0);
        return CFixedPoint::FromRaw(static_cast<int32_t>(sum));
    };
    size_t stepIndex = 0;
    for (const auto& [name, step] : steps) {
        step();
        // Asked twice: worked out, then kept; the mercenaries' sums first on every other step, the
        // total first on every third.
        for (int32_t read = 0; read < 2; ++read)
            for (const CUnit* unit : {static_cast<const CUnit*>(&army), static_cast<const CUnit*>(&other),
                                      static_cast<const CUnit*>(&navy)}) {
                if (read == 0 && stepIndex % 3 == 0) {
                    EXPECT_EQ(unit->GetTotalStrength(), total(*unit)) << name;
                }
                for (int32_t category = 0; category < SubUnitCategoryCount; ++category) {
                    const auto index = static_cast<size_t>(category);
                    if (read == 0 && stepIndex % 2 == 0) {
                        EXPECT_EQ(unit->GetMercenaryStrengthsByCategory()[index], mercenaries(*unit, category))
                            << name << ", category " << category;
                    }
                    EXPECT_EQ(unit->GetStrengthsByCategory()[index], unit->GetStrengthOfCategory(category))
                        << name << ", category " << category;
                    EXPECT_EQ(unit->GetMercenaryStrengthsByCategory()[index], mercenaries(*unit, category))
                        << name << ", category " << category;
                }
                EXPECT_EQ(unit->GetTotalStrength(), total(*unit)) << name;
                EXPECT_EQ(unit->GetMissingStrength(), missing(*unit, true)) << name;
                EXPECT_EQ(unit->GetMissingNonMercenaryStrength(), missing(*unit, false)) << name;
            }
        ++stepIndex;
    }
    EXPECT_EQ(other.GetStrengthsByCategory()[1], CFixedPoint::FromRaw(400));
    EXPECT_EQ(army.GetSubUnitCount(), 0);
    EXPECT_EQ(navy.GetStrengthsByCategory()[3], CFixedPoint::FromRaw(420));
}

}  // namespace
