// The units' shields of a province: anchors over the ground, the groups by what units do, the fan of
// seven places, closing up, moving between groups, and the units that show no shield.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "mapfixture.h"
#include "mappresentation/shield3dobject.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"

namespace {

// Province 3 of the test map is land with a port, sea zone 6 open sea with its units at its centre; every unit belongs to AAA
// unless said otherwise.
class UnitShields : public CMapTest {
protected:
    void SetUp() override {
        CMapTest::SetUp();
        for (const char* code : {"AAA", "BBB"}) CCountryDatabase::GetInstance().AddCountry(code);
        m_map = &LoadMap();
        for (int32_t id : {3, 6}) m_map->GetTemplate(id)->UpdateAnchorPositions(*m_map);
    }

    CProvince& Province(int32_t id) const { return *m_map->GetProvince(id); }
    CProvinceTemplate& Template(int32_t id) const { return *m_map->GetTemplate(id); }
    // A unit standing in the province.
    template <class Unit>
    CUnit& Arrive(int32_t province, const char* owner = "AAA") {
        m_units.push_back(std::make_unique<Unit>());
        CUnit& unit = *m_units.back();
        unit.SetOwner(CCountryDatabase::GetInstance().FindTag(owner));
        unit.SetLocation(&Province(province));
        Province(province).AddUnit(&unit);
        return unit;
    }
    // The units in the places of a group, in place order (none for an empty place).
    std::vector<const CUnit*> Places(int32_t province, int32_t group) const {
        std::vector<const CUnit*> units;
        for (int32_t place = 0; place < SHIELD_PLACE_COUNT; ++place)
            units.push_back(Template(province).GetShieldUnit(group, place));
        return units;
    }
    // Where a shield of the group's place stands, for an army (4.5 up) or a navy (2.5 up).
    SVector3 PlacePosition(int32_t province, int32_t group, const SVector3& offset, float height) const {
        const SVector3 anchor = Template(province).GetAnchor(group);
        return {anchor.x + offset.x, anchor.y + offset.y + height, anchor.z + offset.z};
    }

    CMap* m_map = nullptr;
    std::vector<std::unique_ptr<CUnit>> m_units;
};

void ExpectNear(const SVector3& actual, const SVector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

}  // namespace

// Province 3's unit position moved one pixel down from its centre (8, 3): the anchor of the fighting
// first side rounds to the black pixel (7, 3), which lies higher than the province around it.
TEST_F(UnitShields, AnchorsStandOnTheGroundOfLandAndAtSeaLevel) {
    CProvinceTemplate& land = Template(3);
    ASSERT_EQ(land.GetCentre(), (Point{8, 3}));
    land.SetUnitPosition({8, 4});
    land.UpdateAnchorPositions(*m_map);
    struct Case {
        int32_t group;
        SVector3 anchor;
        Point ground;
    };
    for (const Case& c : std::initializer_list<Case>{{0, {1.2f, 0, -0.2f}, {9, 3}},
                                                     {1, {0, 0, 1.0f}, {8, 4}},
                                                     {2, {-0.8f, 0, 0.2f}, {7, 3}},
                                                     {3, {0.8f, 0, 1.8f}, {9, 5}}}) {
        ExpectNear(land.GetAnchor(c.group), {c.anchor.x, m_map->GetHeight(c.ground.x, c.ground.y), c.anchor.z});
    }
    EXPECT_GT(land.GetAnchor(2).y, land.GetAnchor(1).y);

    CProvinceTemplate& sea = Template(6);
    ExpectNear(sea.GetAnchor(0), {1.2f, 0, -1.2f});
    ExpectNear(sea.GetAnchor(1), {0, 0, 0});
    ExpectNear(sea.GetAnchor(2), {-0.8f, 0, -0.8f});
    ExpectNear(sea.GetAnchor(3), {0.8f, 0, 0.8f});
    ExpectNear(sea.GetAnchor(4), {0, 0, 0});
}

TEST_F(UnitShields, SevenStandingArmiesFanOutAndAnEighthGetsNone) {
    std::vector<CUnit*> armies;
    for (int i = 0; i < 8; ++i) armies.push_back(&Arrive<CArmy>(3));
    EXPECT_EQ(Template(3).GetUnitShield(*armies[7]), nullptr);
    EXPECT_EQ(Template(3).GetShieldGroup(*armies[7]), SHIELD_GROUP_STANDING);
    ASSERT_EQ(m_graphics.GetShields().size(), 7u);
    for (const CShield3dObject* shield : m_graphics.GetShields()) {
        EXPECT_TRUE(shield->IsVisible());
        EXPECT_EQ(shield->GetFlag(), "AAA");
        EXPECT_EQ(shield->GetProvinceId(), 3);
        EXPECT_EQ(shield->GetLook(), SHIELD_LOOK_NORMAL);
    }
    const std::vector<SVector3> offsets{{0, 0, 1.0f},     {0.3f, -0.1f, 1.0f}, {-0.3f, -0.2f, 1.0f},
                                        {0.6f, -0.3f, 1.0f}, {-0.6f, -0.4f, 1.0f}, {0.9f, -0.5f, 1.0f},
                                        {-0.9f, -0.5f, 1.0f}};
    for (size_t place = 0; place < offsets.size(); ++place) {
        EXPECT_EQ(Template(3).GetShieldUnit(SHIELD_GROUP_STANDING, static_cast<int32_t>(place)), armies[place]);
        ExpectNear(Template(3).GetUnitShield(*armies[place])->GetPosition(),
                   PlacePosition(3, SHIELD_GROUP_STANDING, offsets[place], 4.5f));
    }

    // One leaves: its place stays empty until the group is arranged, then the others close up from
    // the left; the last place keeps its shield, and the eighth army still has none.
    Province(3).RemoveUnit(armies[2]);
    EXPECT_EQ(m_graphics.GetShields().size(), 6u);
    EXPECT_EQ(Template(3).GetShieldGroup(*armies[2]), -1);
    EXPECT_EQ(Places(3, SHIELD_GROUP_STANDING),
              (std::vector<const CUnit*>{armies[0], armies[1], nullptr, armies[3], armies[4], armies[5], armies[6]}));
    Template(3).ArrangeShields(SHIELD_GROUP_STANDING);
    EXPECT_EQ(Places(3, SHIELD_GROUP_STANDING),
              (std::vector<const CUnit*>{armies[0], armies[1], armies[3], armies[4], armies[5], nullptr, armies[6]}));
    ExpectNear(Template(3).GetUnitShield(*armies[3])->GetPosition(),
               PlacePosition(3, SHIELD_GROUP_STANDING, offsets[2], 4.5f));
    EXPECT_EQ(Template(3).GetUnitShield(*armies[7]), nullptr);
}

TEST_F(UnitShields, AUnitChangingWhatItDoesChangesGroupAndBothAreArranged) {
    CUnit& first = Arrive<CArmy>(3);
    CUnit& second = Arrive<CArmy>(3);
    CUnit& third = Arrive<CArmy>(3);

    first.SetPath({4, 2});
    EXPECT_EQ(Template(3).GetShieldGroup(first), SHIELD_GROUP_MOVING);
    EXPECT_EQ(Places(3, SHIELD_GROUP_MOVING)[0], &first);
    ExpectNear(Template(3).GetUnitShield(first)->GetPosition(), PlacePosition(3, SHIELD_GROUP_MOVING, {0, 0, 1.0f}, 4.5f));
    EXPECT_EQ(Places(3, SHIELD_GROUP_STANDING),
              (std::vector<const CUnit*>{&second, &third, nullptr, nullptr, nullptr, nullptr, nullptr}));

    // Stopping brings it back behind the others.
    first.SetPath({});
    EXPECT_EQ(Places(3, SHIELD_GROUP_STANDING),
              (std::vector<const CUnit*>{&second, &third, &first, nullptr, nullptr, nullptr, nullptr}));

    // A battle: the first side's units, the other side's, and a retreat shown by the look.
    CUnit& enemy = Arrive<CArmy>(3, "BBB");
    auto battle = std::make_shared<CLandCombat>();
    battle->GetAttackers().AddTail(&second);
    battle->GetDefenders().AddTail(&enemy);
    second.SetCombat(battle);
    enemy.SetCombat(battle);
    EXPECT_EQ(Template(3).GetShieldGroup(second), SHIELD_GROUP_FIRST_SIDE);
    EXPECT_EQ(Template(3).GetShieldGroup(enemy), SHIELD_GROUP_OTHER_SIDE);
    ExpectNear(Template(3).GetUnitShield(enemy)->GetPosition(), PlacePosition(3, SHIELD_GROUP_OTHER_SIDE, {0, 0, 1.0f}, 4.5f));
    enemy.SetRetreating(true);
    EXPECT_EQ(Template(3).GetUnitShield(enemy)->GetLook(), SHIELD_LOOK_RETREAT);
    EXPECT_EQ(Template(3).GetUnitShield(enemy)->GetFlag(), "BBB");
}

TEST_F(UnitShields, AShieldMovingIntoAFullGroupIsDestroyed) {
    for (int i = 0; i < SHIELD_PLACE_COUNT; ++i) Arrive<CArmy>(3).SetPath({4});
    CUnit& last = Arrive<CArmy>(3);
    ASSERT_NE(Template(3).GetUnitShield(last), nullptr);
    last.SetPath({2});
    EXPECT_EQ(Template(3).GetShieldGroup(last), SHIELD_GROUP_MOVING);
    EXPECT_EQ(Template(3).GetUnitShield(last), nullptr);
    EXPECT_EQ(m_graphics.GetShields().size(), 7u);
    EXPECT_EQ(Places(3, SHIELD_GROUP_STANDING), std::vector<const CUnit*>(SHIELD_PLACE_COUNT, nullptr));
}

TEST_F(UnitShields, NaviesShowAtSeaOnlyAndUnknownUnitsChangeNothing) {
    CUnit& inPort = Arrive<CNavy>(3);
    EXPECT_EQ(Template(3).GetShieldGroup(inPort), -1);
    inPort.SetPath({6});
    Province(3).RemoveUnit(&inPort);
    EXPECT_TRUE(m_graphics.GetShields().empty());

    CUnit& atSea = Arrive<CNavy>(6);
    ExpectNear(Template(6).GetUnitShield(atSea)->GetPosition(), PlacePosition(6, SHIELD_GROUP_STANDING, {0, 0, 1.0f}, 2.5f));

    // A unit the template never saw.
    CArmy stranger;
    Template(3).UpdateUnitShield(stranger);
    Template(3).RemoveUnitShield(stranger);
    EXPECT_EQ(Template(3).GetShieldGroup(stranger), -1);
    EXPECT_EQ(m_graphics.GetShields().size(), 1u);

    // A unit added twice keeps one shield.
    Province(6).AddUnit(&atSea);
    EXPECT_EQ(m_graphics.GetShields().size(), 1u);
}

TEST_F(UnitShields, NoShieldsBeforeTheAnchorsAndNoneAfterAReset) {
    CUnit& early = Arrive<CArmy>(2);
    EXPECT_EQ(Template(2).GetShieldGroup(early), SHIELD_GROUP_STANDING);
    EXPECT_EQ(Template(2).GetUnitShield(early), nullptr);

    Arrive<CArmy>(3);
    Arrive<CNavy>(6);
    ASSERT_EQ(m_graphics.GetShields().size(), 2u);
    Province(3).Reset();
    EXPECT_EQ(m_graphics.GetShields().size(), 1u);
    EXPECT_EQ(Places(3, SHIELD_GROUP_STANDING), std::vector<const CUnit*>(SHIELD_PLACE_COUNT, nullptr));
}
