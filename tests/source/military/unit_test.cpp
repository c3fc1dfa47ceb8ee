// Units and sub-units as reference objects: fresh ids from the one game-wide counter, found by id while
// they live and gone with them; sub-units follow their unit's owner.
#include "military/unit.h"

#include <gtest/gtest.h>

#include <memory>

#include "id/id.h"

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

}  // namespace
