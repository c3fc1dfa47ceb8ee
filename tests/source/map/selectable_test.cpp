// Selections, provinces and ports as selectable map objects.
#include <gtest/gtest.h>

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "map/mapprovince.h"
#include "map/port.h"
#include "map/provincetemplate.h"
#include "mapfixture.h"
#include "military/unit.h"

namespace {

// Sets up a loaded map and two countries, with AAA as the game state's player; province 3 is the
// port province and starts without navies from this fixture.
class CSelectableTest : public CMapTest {
protected:
    void SetUp() override {
        CMapTest::SetUp();
        m_map = &LoadMap();
        m_player = CCountryDatabase::GetInstance().AddCountry("AAA");
        m_other = CCountryDatabase::GetInstance().AddCountry("BBB");
        GetCurrentGameState().SetPlayerTag(m_player);
    }

    // Puts a new navy into province 3, which gets only a raw pointer. The fixture owns the navy,
    // and since the vector holds unique_ptrs, its growth never moves the navies themselves.
    CNavy& Ship(const CCountryTag& owner, const std::string& name) {
        auto navy = std::make_unique<CNavy>();
        navy->SetOwner(owner);
        navy->SetName(name);
        m_map->GetProvince(3)->AddUnit(navy.get());
        m_navies.push_back(std::move(navy));
        return *m_navies.back();
    }

    CMap* m_map = nullptr;
    CCountryTag m_player;
    CCountryTag m_other;
    std::vector<std::unique_ptr<CNavy>> m_navies;
};

}  // namespace

TEST_F(CSelectableTest, ASelectionHoldsOneKind) {
    CSelection selection;
    CArmy army;
    CProvince& province = *m_map->GetProvince(2);
    EXPECT_TRUE(SelectionCanAdd(selection, province));
    SelectionAdd(selection, army);
    EXPECT_FALSE(SelectionCanAdd(selection, province));
    EXPECT_FALSE(SelectionCanAdd(selection, army));  // already selected
    CArmy second;
    EXPECT_TRUE(SelectionCanAdd(selection, second));
    // Removing the only member also frees the selection from its kind, so the province refused
    // above is accepted again.
    SelectionRemove(selection, army);
    EXPECT_FALSE(army.IsSelected());
    EXPECT_TRUE(SelectionCanAdd(selection, province));
    SelectionAdd(selection, second);
    // Added without asking SelectionCanAdd while an army was just added: clearing must still leave
    // the list empty and the province unmarked.
    SelectionAdd(selection, province);
    SelectionClear(selection);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_FALSE(province.IsSelected());
    EXPECT_EQ(province.GetName(), m_map->GetTemplate(2)->GetName());
}

TEST_F(CSelectableTest, AnEmptyPortCannotBeSelected) {
    CPort& port = *m_map->GetProvince(3)->GetPort();
    EXPECT_FALSE(port.CanSelect());
    CTooltipText tooltip;
    port.GetTooltipText(tooltip);
    EXPECT_EQ(tooltip.text, "PORT");
    EXPECT_EQ(port.GetName(), "port");
}

TEST_F(CSelectableTest, APortSelectsThePlayersNextShip) {
    Ship(m_player, "A");
    Ship(m_player, "B");
    Ship(m_other, "C");
    CPort& port = *m_map->GetProvince(3)->GetPort();
    ASSERT_TRUE(port.CanSelect());
    // Each pass starts with a fresh selection, so the turn between the ships has to outlast it. C,
    // the other country's, never comes up, and the selection receives the navy, not the port.
    for (const char* expected : {"B", "A", "B"}) {
        CSelection selection;
        SelectionAdd(selection, port);
        ASSERT_EQ(selection.GetCount(), 1);
        EXPECT_EQ(selection.GetHead()->value->GetName(), expected);
        EXPECT_FALSE(port.IsSelected());
        SelectionClear(selection);
    }
    // Navies in a land province lie in its port; leaving takes them out again.
    EXPECT_EQ(port.GetCount(), 3);
    // Takes out A, the first one added; the count covers navies of both countries, so 3 becomes 2.
    m_map->GetProvince(3)->RemoveUnit(m_navies[0].get());
    EXPECT_EQ(port.GetCount(), 2);
}
