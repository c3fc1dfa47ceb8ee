// The in-game screen's map input on the sample world: the frame's second event pass as tables of
// event sequences (a click and a drag by the 1.0 map unit, boxes over armies at sea, fleets and armies
// on land, Shift toggling, the right release ordering or opening the menu near the edges, Escape, Home,
// the pause key), and the mouse cursor's rules as table rows. The screen is one without a screen whose
// map answers are the test's: the map point under the mouse is the mouse's point, and what a click
// picks is what the test put there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "application/ingameidler.h"
#include "application/zamapplication.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/unit.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/keys.h"
#include "net/session.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "samplegame.h"
#include "sessionparameters.h"
#include "sound/sound.h"

namespace {

class CTestMouse final : public CSdlMouse {
public:
    CTestMouse() : CSdlMouse(nullptr, SPoint{}, SPoint{1024, 768}) {}
    SPoint screen;

protected:
    SPoint ReadScreenCursor() override { return screen; }
    SPoint ReadClientOrigin() override { return SPoint{}; }
};

// An object that notes the orders it is given.
class CNotingSelectable final : public CSelectable {
public:
    explicit CNotingSelectable(int32_t kind) : m_kind(kind) {}
    int32_t GetSelectableType() const override { return m_kind; }
    bool CanSelect() const override { return true; }
    void GetTooltipText(CTooltipText&) const override {}
    void OnSelected(CSelection&) override {}
    void OnDeselected() override {}
    bool OnTargetProvince(CProvince& province, bool flag) override {
        orders.push_back(std::to_string(province.GetId()) + (flag ? " shift" : ""));
        return true;
    }
    std::string GetName() const override { return "noting"; }
    std::vector<std::string> orders;

private:
    int32_t m_kind;
};

// The screen without a screen, its map's answers given by the test.
class CMapInputScreen final : public CInGameIdler {
public:
    SVector3 MapPointAt(float x, float y) const override { return SVector3{x, 0.0f, y}; }
    CSelectable* PickUnitAt(float x, float y, const CSelection&) override {
        const auto found = picks.find({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        return found != picks.end() ? found->second : nullptr;
    }
    int32_t PickProvinceAt(float x, float y) override {
        const auto found = provinces.find({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        return found != provinces.end() ? found->second : 0;
    }
    bool IsWidgetUnderMouse() const override { return widgetUnderMouse; }
    bool IsShiftHeld() const override { return shift; }
    void GetRightClickMenuEntries(int32_t& width, int32_t& height, int32_t& count) const override {
        width = entryWidth;
        height = entryHeight;
        count = entries;
    }
    void FillRightClickMenu() override { ++menusFilled; }
    void CenterOnProvinceId(int32_t id) override { centred.push_back(id); }

    std::map<std::pair<int32_t, int32_t>, CSelectable*> picks;
    std::map<std::pair<int32_t, int32_t>, int32_t> provinces;
    bool widgetUnderMouse = false;
    bool shift = false;
    int32_t entryWidth = 0, entryHeight = 0, entries = 0;
    int32_t menusFilled = 0;
    std::vector<int32_t> centred;
};

class MapInput : public testing::Test {
public:
    static void SetUpTestSuite() { s_world = std::make_unique<CSampleWorld>(); }
    static void TearDownTestSuite() {
        DestroyCurrentGameState();
        s_world.reset();
    }

protected:
    void SetUp() override {
        ASSERT_NE(GetMap(), nullptr) << "the sample world did not load";
        DestroyCurrentGameState();
        GetCurrentGameState().Init();
        PrepareSeededGame("1453.5.30");
        GetCurrentGameState().SetPlayerTag(Tag("VAL"));
        m_screen = std::make_unique<CMapInputScreen>();
        m_screen->Attach(&m_mouse, &m_keyboard);
        // A land province of Valdoria's and a sea zone.
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
            CProvince* province = GetCurrentGameState().GetProvince(id);
            if (province == nullptr) continue;
            if (m_land == nullptr && province->IsLand() && province->GetOwner() == Tag("VAL")) m_land = province;
            if (m_sea == nullptr && province->IsSeaZone()) m_sea = province;
        }
        if (m_sea != nullptr) m_sea->Discover(Tag("VAL"), GetCurrentGameState().GetCurrentDate(), false, false);
        ASSERT_NE(m_land, nullptr);
        ASSERT_NE(m_sea, nullptr);
    }
    void TearDown() override {
        m_screen->ClearSelection();
        for (CUnit* unit : m_made) Country("VAL").RemoveUnit(*unit);
        m_screen.reset();
    }
    static CCountryTag Tag(const char* code) { return CCountryDatabase::GetInstance().FindTag(code); }
    static CCountry& Country(const char* code) { return *Tag(code).GetCountry(); }
    CUnit& Make(bool army, CProvince& where, const char* owner = "VAL") {
        std::unique_ptr<CUnit> made;
        if (army) made = std::make_unique<CArmy>();
        else made = std::make_unique<CNavy>();
        made->AssignNewId();
        CUnit& unit = Country(owner).AddUnit(std::move(made));
        unit.SetLocation(&where);
        if (std::string(owner) == "VAL") m_made.push_back(&unit);
        return unit;
    }
    static std::pair<int32_t, int32_t> At(const CUnit& unit) {
        return {unit.GetMapPosition().x, unit.GetMapPosition().y};
    }
    void MouseAt(SPoint point) {
        m_mouse.screen = point;
        m_mouse.Update();
    }
    // One frame's events: (message, point); presses and releases of the left and right buttons, keys.
    struct SStep {
        enum EKind { LEFT_DOWN, LEFT_UP, RIGHT_UP, KEY, CHARACTER } kind;
        SPoint at{};
        int32_t key = 0;
    };
    void Run(const std::vector<SStep>& steps) {
        for (const SStep& step : steps) {
            CList<CInputEvent> events;
            CInputEvent event;
            switch (step.kind) {
            case SStep::LEFT_DOWN: event.InitButton(&m_mouse, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT); break;
            case SStep::LEFT_UP: event.InitButton(&m_mouse, INPUT_KIND_RELEASED, INPUT_BUTTON_LEFT); break;
            case SStep::RIGHT_UP: event.InitButton(&m_mouse, INPUT_KIND_RELEASED, INPUT_BUTTON_RIGHT); break;
            case SStep::KEY: event.InitKey(step.key, WINDOW_MESSAGE_KEY_DOWN); break;
            case SStep::CHARACTER: event.InitKey(step.key, WINDOW_MESSAGE_CHAR); break;
            }
            if (step.kind != SStep::KEY && step.kind != SStep::CHARACTER) MouseAt(step.at);
            events.AddTail(event);
            m_screen->HandleMapInput(events);
        }
    }
    std::vector<CSelectable*> Selected() const {
        std::vector<CSelectable*> selected;
        for (auto* node = m_screen->GetSelection().GetHead(); node != nullptr; node = node->next)
            if (!node->removed) selected.push_back(node->value);
        return selected;
    }

    static std::unique_ptr<CSampleWorld> s_world;
    std::unique_ptr<CMapInputScreen> m_screen;
    CTestMouse m_mouse;
    CNullKeyboard m_keyboard;
    CProvince* m_land = nullptr;
    CProvince* m_sea = nullptr;
    std::vector<CUnit*> m_made;
};

std::unique_ptr<CSampleWorld> MapInput::s_world;


TEST_F(MapInput, AClickAndADragAreTellApartByOneMapUnit) {
    CUnit& army = Make(true, *m_land);
    const auto [x, y] = At(army);
    m_screen->picks[{x, y}] = &army;
    // Within the unit: a click, which picks the army under the mouse.
    Run({{SStep::LEFT_DOWN, {x, y}}, {SStep::LEFT_UP, {x, y}}});
    EXPECT_THAT(Selected(), testing::ElementsAre(&army));
    EXPECT_FALSE(m_screen->IsLeftButtonHeld());
    // Released one unit away from the press: a box, here over nothing of Valdoria's but the army's
    // widened edge, which a box 10 units off misses.
    m_screen->ClearSelection();
    Run({{SStep::LEFT_DOWN, {x + 10, y + 10}}, {SStep::LEFT_UP, {x + 11, y + 10}}});
    EXPECT_THAT(Selected(), testing::IsEmpty());
    // A press and the mouse moved: the drag shows before the release.
    Run({{SStep::LEFT_DOWN, {x - 5, y - 5}}});
    MouseAt(SPoint{x + 5, y + 5});
    EXPECT_TRUE(m_screen->IsDragSelecting());
    EXPECT_EQ(m_screen->ChooseCursor(), CURSOR_DRAG_SELECT);
    Run({{SStep::LEFT_UP, {x + 5, y + 5}}});
    EXPECT_THAT(Selected(), testing::Contains(&army));
    EXPECT_FALSE(m_screen->IsDragSelecting());
}

TEST_F(MapInput, ABoxTakesArmiesOnLandFirstAndNeverArmiesAtSea) {
    CUnit& atSea = Make(true, *m_sea);
    CUnit& fleet = Make(false, *m_sea);
    const auto [sx, sy] = At(fleet);
    // Over the army at sea and the fleet: the fleet only.
    Run({{SStep::LEFT_DOWN, {sx - 3, sy - 3}}, {SStep::LEFT_UP, {sx + 3, sy + 3}}});
    EXPECT_THAT(Selected(), testing::ElementsAre(&fleet));
    EXPECT_FALSE(atSea.IsSelected());
    // Over an army on land and the fleet: the army, and no fleet can join a selection of armies.
    CUnit& onLand = Make(true, *m_land);
    const auto [lx, ly] = At(onLand);
    const SPoint low{std::min(lx, sx) - 3, std::min(ly, sy) - 3}, high{std::max(lx, sx) + 3, std::max(ly, sy) + 3};
    Run({{SStep::LEFT_DOWN, low}, {SStep::LEFT_UP, high}});
    EXPECT_THAT(Selected(), testing::ElementsAre(&onLand));
    EXPECT_EQ(m_screen->GetRecalledUnitGroup(), -1);
}

TEST_F(MapInput, ShiftClicksToggleUnitsOfTheSelectionsKind) {
    CUnit& first = Make(true, *m_land);
    CUnit& second = Make(true, *m_sea);
    const SPoint a{1, 1}, b{2, 2}, province{3, 3};
    m_screen->picks[{1, 1}] = &first;
    m_screen->picks[{2, 2}] = &second;
    m_screen->picks[{3, 3}] = m_land;
    Run({{SStep::LEFT_DOWN, a}, {SStep::LEFT_UP, a}});
    m_screen->shift = true;
    struct Case {
        SPoint at;
        std::vector<CSelectable*> after;
    };
    for (const Case& c : {Case{b, {&first, &second}}, Case{province, {&first, &second}}, Case{a, {&second}},
                          Case{a, {&second, &first}}}) {
        Run({{SStep::LEFT_DOWN, c.at}, {SStep::LEFT_UP, c.at}});
        EXPECT_EQ(Selected(), c.after) << c.at.x;
    }
    // Without Shift a click on nothing empties the selection.
    m_screen->shift = false;
    Run({{SStep::LEFT_DOWN, {9, 9}}, {SStep::LEFT_UP, {9, 9}}});
    EXPECT_THAT(Selected(), testing::IsEmpty());
}

TEST_F(MapInput, ARightReleaseOrdersTheSelectionOrOpensTheMenu) {
    CNotingSelectable unit(SELECTABLE_ARMY);
    m_screen->provinces[{40, 50}] = m_land->GetId();
    m_screen->AddToSelection(unit);
    for (const bool shift : {false, true}) {
        m_screen->shift = shift;
        Run({{SStep::RIGHT_UP, {40, 50}}});
        Run({{SStep::RIGHT_UP, {41, 50}}});  // no province there: no order
    }
    EXPECT_THAT(unit.orders, testing::ElementsAre(std::to_string(m_land->GetId()),
                                                  std::to_string(m_land->GetId()) + " shift"));
    EXPECT_EQ(m_screen->menusFilled, 0);
    m_screen->ClearSelection();
    // Nothing selected: the menu opens at the mouse, left of it and above it near the edges.
    m_screen->entryWidth = 120;
    m_screen->entryHeight = 20;
    m_screen->entries = 4;
    struct Case {
        SPoint mouse, place;
    };
    for (const Case& c : {Case{{40, 50}, {40, 50}}, Case{{950, 50}, {950 - 120 - 10, 50}},
                          Case{{40, 700}, {40, 700 - 80 - 10}}, Case{{904, 688}, {904, 688}},
                          Case{{905, 689}, {905 - 130, 689 - 90}}}) {
        Run({{SStep::RIGHT_UP, c.mouse}});
        EXPECT_EQ(m_screen->GetRightClickMenuPlace().x, c.place.x) << c.mouse.x << ", " << c.mouse.y;
        EXPECT_EQ(m_screen->GetRightClickMenuPlace().y, c.place.y) << c.mouse.x << ", " << c.mouse.y;
    }
    EXPECT_EQ(m_screen->menusFilled, 5);
    EXPECT_EQ(m_screen->GetRightClickProvince(), 0);
    Run({{SStep::RIGHT_UP, {40, 50}}});
    EXPECT_EQ(m_screen->GetRightClickProvince(), m_land->GetId());
    // An empty menu counts as entries of no size.
    EXPECT_EQ(PlaceRightClickMenu(SPoint{1023, 767}, SPoint{1024, 768}, 0, 0, 0).x, 1023);
}

TEST_F(MapInput, EscapeClearsHomeCentresOnTheCapitalAndPauseKeyPauses) {
    CUnit& army = Make(true, *m_land);
    m_screen->AddToSelection(army);
    Run({{SStep::KEY, {}, VIRTUAL_KEY_ESCAPE}});
    EXPECT_THAT(Selected(), testing::IsEmpty());
    Run({{SStep::KEY, {}, VIRTUAL_KEY_HOME}, {SStep::CHARACTER, {}, VIRTUAL_KEY_HOME}});
    EXPECT_THAT(m_screen->centred, testing::ElementsAre(Country("VAL").GetCapitalId()));
    // The pause key pauses a single-player game at once; its character message does not.
    const bool paused = m_screen->IsPaused();
    Run({{SStep::KEY, {}, VIRTUAL_KEY_PAUSE}});
    EXPECT_NE(m_screen->IsPaused(), paused);
    Run({{SStep::CHARACTER, {}, VIRTUAL_KEY_PAUSE}});
    EXPECT_NE(m_screen->IsPaused(), paused);
}

// The sounds asked for.
class CNotingSound final : public CNullSound {
public:
    void Play(int id) override { played.push_back(id); }
    std::vector<int> played;
};

// "+" and "-" change the speed (with a click) on the host of a multiplayer game, not on a client.
TEST_F(MapInput, PlusAndMinusChangeTheSpeedOnlyOnTheHost) {
    struct Case {
        int32_t basicType;
        size_t clicks;
    };
    for (const Case c : {Case{SESSION_BASIC_LOCAL, 2}, Case{SESSION_BASIC_CLIENT, 0}}) {
        auto* sound = new CNotingSound;
        SetSound(sound);
        {
            CReader reader(new CTextLexer("interface/sound.sfx"), "UNNAMED_SESSION");
            sound->LoadSoundDefinitions(reader);
        }
        auto session = std::make_unique<CSession>(TestSessionParameters(c.basicType));
        m_screen->SetSession(session.get());
        m_screen->SetMultiplayer(true);
        Run({{SStep::CHARACTER, {}, '+'}, {SStep::CHARACTER, {}, '-'}});
        EXPECT_EQ(sound->played.size(), c.clicks) << c.basicType;
        m_screen->SetSession(nullptr);
        SetSound(nullptr);
    }
}

// The cursor's rules, first match wins; k the kind of the first selected object, the target what a
// click at the mouse picks.
TEST_F(MapInput, TheCursorTellsWhatARightClickWouldDo) {
    CCountry& val = Country("VAL");
    CProvince* foreign = nullptr;
    CProvince* undiscovered = nullptr;
    CProvince* unowned = nullptr;
    CProvince* darkSea = nullptr;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        CProvince* p = GetCurrentGameState().GetProvince(id);
        if (p == nullptr) continue;
        if (p->IsSeaZone() && p != m_sea && darkSea == nullptr) {
            darkSea = p;
            p->ClearDiscoveredBy(Tag("VAL"));
        }
        const bool seen = p->IsDiscoveredBy(Tag("VAL"));
        // Neither Valdoria's nor of a country at war with it or that lets it pass.
        const auto neutral = [&](const CCountryTag& tag) {
            if (!tag.IsValid()) return true;
            const CDiplomacyStatus& status = val.GetRelation(tag);
            return tag != Tag("VAL") && !val.IsAtWarWith(tag) && !status.HasMilitaryAccess() && !status.IsAllied() &&
                   !status.HasTruce() && !status.IsInUnion();
        };
        if (!p->IsLand() || !neutral(p->GetOwner()) || !neutral(p->GetController())) continue;
        if (p->GetOwner().IsValid() && foreign == nullptr) {
            foreign = p;
            p->Discover(Tag("VAL"), GetCurrentGameState().GetCurrentDate(), false, false);
        } else if (!seen && undiscovered == nullptr) {
            undiscovered = p;
        }
        if (seen && !p->GetOwner().IsValid() && unowned == nullptr) unowned = p;
    }
    CUnit& army = Make(true, *m_land);
    CUnit& fleet = Make(false, *m_sea);
    CUnit& other = Make(true, *m_land);
    const SPoint mouse{500, 400};
    MouseAt(mouse);
    struct Row {
        const char* rule;
        CSelectable* selected;  // none: nothing selected
        CSelectable* target;
        int32_t cursor;
        bool widget = false;
    };
    std::vector<Row> rows{
        {"2 nothing selected", nullptr, m_land, CURSOR_NORMAL},
        {"3 a province", m_land, m_sea, CURSOR_NORMAL},
        {"6 no target", &army, nullptr, CURSOR_SELECTED},
        {"5 a widget under the mouse", &army, m_land, CURSOR_SELECTED, true},
        {"7 a unit of the player's", &army, &other, CURSOR_SELECTED},
        {"13 a fleet to a discovered sea", &fleet, m_sea, CURSOR_FRIENDLY_MOVE},
        {"19 an army to its own land", &army, m_land, CURSOR_FRIENDLY_MOVE},
    };
    ASSERT_NE(foreign, nullptr);
    ASSERT_NE(undiscovered, nullptr);
    ASSERT_NE(unowned, nullptr);
    ASSERT_NE(darkSea, nullptr);
    rows.push_back({"14 a fleet to an undiscovered sea", &fleet, darkSea, CURSOR_EXPLORATION});
    rows.push_back({"25 discovered foreign land", &army, foreign, CURSOR_NO_MOVE});
    rows.push_back({"26 discovered land of nobody", &army, unowned, CURSOR_FRIENDLY_MOVE});
    rows.push_back({"27 undiscovered land", &army, undiscovered, CURSOR_EXPLORATION});
    for (const Row& row : rows) {
        m_screen->ClearSelection();
        if (row.selected != nullptr) m_screen->AddToSelection(*row.selected);
        m_screen->picks.clear();
        if (row.target != nullptr) m_screen->picks[{mouse.x, mouse.y}] = row.target;
        m_screen->widgetUnderMouse = row.widget;
        EXPECT_EQ(m_screen->ChooseCursor(), row.cursor) << row.rule;
    }
    // 1 a drag under way, and 2 the left button held before it is one.
    m_screen->ClearSelection();
    m_screen->AddToSelection(army);
    Run({{SStep::LEFT_DOWN, mouse}});
    EXPECT_EQ(m_screen->ChooseCursor(), CURSOR_NORMAL) << "2 the left button held";
    MouseAt(SPoint{mouse.x + 3, mouse.y});
    EXPECT_EQ(m_screen->ChooseCursor(), CURSOR_DRAG_SELECT) << "1 a drag";
}

// Events in orders the mouse never gives on its own: a release with no press before it, a second press
// before the release, a right release in the middle of a drag, keys between press and release. None
// selects a box out of nothing or leaves the left button held.
TEST_F(MapInput, EventsInOddOrdersLeaveTheSelectionSound) {
    CUnit& army = Make(true, *m_land);
    const auto [x, y] = At(army);
    m_screen->picks[{x, y}] = &army;
    m_screen->provinces[{x + 40, y}] = m_land->GetId();
    struct Case {
        const char* name;
        std::vector<SStep> steps;
        bool selected;  // the army selected afterwards
    };
    const std::vector<Case> cases{
        {"a release without a press", {{SStep::LEFT_UP, {x, y}}}, false},
        {"a second press before the release", {{SStep::LEFT_DOWN, {x, y}}, {SStep::LEFT_DOWN, {x, y}},
                                                {SStep::LEFT_UP, {x, y}}}, true},
        {"a second release", {{SStep::LEFT_DOWN, {x, y}}, {SStep::LEFT_UP, {x, y}}, {SStep::LEFT_UP, {x + 40, y}}},
         true},
        {"a right release mid-drag", {{SStep::LEFT_DOWN, {x, y}}, {SStep::RIGHT_UP, {x + 40, y}},
                                      {SStep::LEFT_UP, {x, y}}}, true},
        {"keys mid-press", {{SStep::LEFT_DOWN, {x, y}}, {SStep::KEY, {}, VIRTUAL_KEY_HOME},
                            {SStep::CHARACTER, {}, '7'}, {SStep::LEFT_UP, {x, y}}}, true},
        {"Escape mid-press", {{SStep::LEFT_DOWN, {x, y}}, {SStep::KEY, {}, VIRTUAL_KEY_ESCAPE},
                              {SStep::LEFT_UP, {x, y}}}, true},
    };
    for (const Case& c : cases) {
        m_screen->ClearSelection();
        Run(c.steps);
        EXPECT_EQ(army.IsSelected(), c.selected) << c.name;
        EXPECT_EQ(Selected().size(), c.selected ? 1u : 0u) << c.name;
        EXPECT_FALSE(m_screen->IsLeftButtonHeld()) << c.name;
        EXPECT_FALSE(m_screen->IsDragSelecting()) << c.name;
    }
    // A right release with the right-click menu's province remembered, then a click: the menu's
    // province is let go.
    m_screen->ClearSelection();
    Run({{SStep::RIGHT_UP, {x + 40, y}}});
    EXPECT_EQ(m_screen->GetRightClickProvince(), m_land->GetId());
    Run({{SStep::LEFT_DOWN, {x + 40, y}}, {SStep::LEFT_UP, {x + 40, y}}});
    EXPECT_EQ(m_screen->GetRightClickProvince(), 0);
}

// A selected unit that is deleted, or that passes to another country, in the middle of a drag: the
// selection lets the deleted one go before it is gone (the sanitizer build would catch a later touch),
// and the release and the order that follow touch only what is still there.
TEST_F(MapInput, AUnitDeletedOrHandedOverMidDragIsNotTouchedAfterwards) {
    // The game state tells its screen of deleted units, as a game's screen is told.
    GetCurrentGameState().SetIdler(m_screen.get());
    CUnit& doomed = Make(true, *m_land);
    CUnit& kept = Make(true, *m_land);
    m_screen->AddToSelection(doomed);
    m_screen->AddToSelection(kept);
    const auto [x, y] = At(kept);
    m_screen->provinces[{x + 40, y + 40}] = m_land->GetId();
    Run({{SStep::LEFT_DOWN, {x + 30, y + 30}}});
    m_made.erase(std::find(m_made.begin(), m_made.end(), &doomed));
    GetCurrentGameState().DeleteUnit(doomed);
    EXPECT_THAT(Selected(), testing::ElementsAre(&kept));
    // A right release while the drag is under way orders what is left; then the box ends on nothing.
    Run({{SStep::RIGHT_UP, {x + 40, y + 40}}, {SStep::LEFT_UP, {x + 40, y + 40}}});
    EXPECT_THAT(Selected(), testing::IsEmpty());
    // Handed to another country mid-drag: the box that follows takes only Valdoria's units.
    m_screen->AddToSelection(kept);
    Run({{SStep::LEFT_DOWN, {x - 5, y - 5}}});
    CCountryTag other;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !other.IsValid(); ++id)
        if (const CProvince* p = GetCurrentGameState().GetProvince(id); p != nullptr && p->GetOwner().IsValid() &&
                                                                         p->GetOwner() != Tag("VAL"))
            other = p->GetOwner();
    ASSERT_TRUE(other.IsValid());
    m_made.erase(std::find(m_made.begin(), m_made.end(), &kept));
    std::unique_ptr<CUnit> held = Country("VAL").RemoveUnit(kept);
    ASSERT_NE(held, nullptr);
    held->SetOwner(other);
    CUnit& foreign = other.GetCountry()->AddUnit(std::move(held));
    Run({{SStep::LEFT_UP, {x + 5, y + 5}}});
    EXPECT_FALSE(foreign.IsSelected());
    EXPECT_THAT(Selected(), testing::IsEmpty());
    GetCurrentGameState().DeleteUnit(foreign);
    GetCurrentGameState().SetIdler(nullptr);
}

// The cursor's rules that need a war or a right of passage: Valdoria at war with one neighbour and
// given military access by another.
TEST_F(MapInput, TheCursorReadsWarsAndMilitaryAccess) {
    CCountry& val = Country("VAL");
    CProvince* enemyLand = nullptr;
    CProvince* accessLand = nullptr;
    CProvince* port = nullptr;
    CProvince* noPort = nullptr;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        CProvince* p = GetCurrentGameState().GetProvince(id);
        if (p == nullptr || !p->IsLand()) continue;
        const CCountryTag owner = p->GetOwner();
        if (owner == Tag("VAL") && p->HasPort() && port == nullptr) port = p;
        if (!p->HasPort() && noPort == nullptr) noPort = p;
        if (!owner.IsValid() || owner == Tag("VAL") || p->GetController() != owner) continue;
        if (enemyLand == nullptr) enemyLand = p;
        else if (accessLand == nullptr && owner != enemyLand->GetOwner()) accessLand = p;
    }
    ASSERT_NE(enemyLand, nullptr);
    ASSERT_NE(accessLand, nullptr);
    ASSERT_NE(port, nullptr);
    ASSERT_NE(noPort, nullptr);
    const CCountryTag enemy = enemyLand->GetOwner(), friendly = accessLand->GetOwner();
    const auto war = std::make_shared<CWar>();
    val.GetRelation(enemy).SetWar(war);
    enemy.GetCountry()->GetRelation(Tag("VAL")).SetWar(war);
    val.GetRelation(friendly).SetMilitaryAccess(true);
    ASSERT_TRUE(val.IsAtWarWith(enemy));
    CUnit& army = Make(true, *m_land);
    CUnit& fleet = Make(false, *m_sea);
    CUnit& embarked = Make(true, *m_sea);
    CUnit& enemyArmy = Make(true, *enemyLand, enemy.GetCode().c_str());
    CUnit& enemyFleet = Make(false, *m_sea, enemy.GetCode().c_str());
    CUnit& friendlyArmy = Make(true, *accessLand, friendly.GetCode().c_str());
    const SPoint mouse{500, 400};
    MouseAt(mouse);
    struct Row {
        const char* rule;
        CSelectable* selected;
        CSelectable* target;
        int32_t cursor;
    };
    const std::vector<Row> rows{
        {"8 an army onto an enemy army", &army, &enemyArmy, CURSOR_ATTACK_MOVE},
        {"8 a fleet onto an enemy fleet", &fleet, &enemyFleet, CURSOR_ATTACK_MOVE},
        {"9 a fleet onto an enemy army", &fleet, &enemyArmy, CURSOR_NO_MOVE},
        {"10 an army onto an army of a country that lets it pass", &army, &friendlyArmy, CURSOR_FRIENDLY_MOVE},
        {"11 a fleet onto that army", &fleet, &friendlyArmy, CURSOR_FRIENDLY_MOVE},
        {"17 an army at sea to its own port", &embarked, port, CURSOR_EMBARK},
        {"18 an army at sea to land without a port", &embarked, noPort, CURSOR_NO_MOVE},
        {"20 an army to enemy land", &army, enemyLand, CURSOR_ATTACK_MOVE},
        {"21 an army to land it may pass", &army, accessLand, CURSOR_FRIENDLY_MOVE},
    };
    for (const Row& row : rows) {
        m_screen->ClearSelection();
        m_screen->AddToSelection(*row.selected);
        m_screen->picks.clear();
        m_screen->picks[{mouse.x, mouse.y}] = row.target;
        EXPECT_EQ(m_screen->ChooseCursor(), row.cursor) << row.rule;
    }
    m_screen->ClearSelection();
    for (CUnit* unit : {&enemyArmy, &enemyFleet, &friendlyArmy}) GetCurrentGameState().DeleteUnit(*unit);
    val.GetRelation(enemy).SetWar(nullptr);
    enemy.GetCountry()->GetRelation(Tag("VAL")).SetWar(nullptr);
    val.GetRelation(friendly).SetMilitaryAccess(false);
}

}  // namespace
