// The in-game screen's handlers on the sample world entered on the recording backend: the pause at
// once in a single-player game, the domestic tabs' reset and the sounds the handlers need; and the
// province selection: the player's besieged province opening the siege view and moving the diplomatic
// icons right by its width, a foreign capital and a province the besieger controls opening the province
// view, the icons at the bottom with the log and chat hidden, the capital button and the pending
// province ids.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "application/ingameidler.h"
#include "application/terrainambience.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/settings.h"
#include "diplomacyview/combatviews.h"
#include "gfx/gfxdevice.h"
#include "gfx/recording/recordingbackend.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "gui/fixedwindow.h"
#include "gui/textbutton.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "net/commandregistry.h"
#include "map/map.h"
#include "map/province.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "platform/input.h"
#include "platform/systeminterface.h"
#include "provinceview/provinceview.h"
#include "samplescreensuite.h"
#include "samplegame.h"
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

// A screen that notes where it was asked to centre.
class CNotingScreen final : public CInGameIdler {
public:
    using CInGameIdler::CInGameIdler;
    void CenterOnProvinceId(int32_t id) override { centred.push_back(id); }
    std::vector<int32_t> centred;
};

// The silent sound that notes what it is asked to play.
class CNotingSound final : public CNullSound {
public:
    void Play(int id) override { played.push_back(id); }
    void PlaySound(int id, int, int level, int pan) override {
        played.push_back(id);
        levels.push_back(level);
        pans.push_back(pan);
    }
    void SetPan(int, int pan) override { setPans.push_back(pan); }
    bool IsPlaying(int id) override { return playing.count(id) != 0; }
    std::vector<int> played, levels, pans, setPans;
    std::set<int> playing;
};

class InGameHandlers : public CSampleScreenSuite {
protected:
    void SetUp() override {
        CSampleScreenSuite::SetUp();
        if (HasFatalFailure()) return;
        DestroyCurrentGameState();
        GetCurrentGameState().Init();
        PrepareSeededGame("1453.5.30");
        GetCurrentGameState().SetPlayerTag(Tag("VAL"));
        const SSessionSettings settings{"Anna", CSessionConfiguration(), false};
        m_idler = std::make_unique<CNotingScreen>(s_world->GetGraphics(), *m_gui, *s_application, false, settings);
        m_idler->Attach(&m_mouse, &m_keyboard);
        m_idler->Init();
    }
    void TearDown() override {
        for (auto& siege : m_sieges) siege->Release();
        m_sieges.clear();
        for (auto& [unit, country] : m_made) Country(country.c_str()).RemoveUnit(*unit);
        m_idler->Exit();
        CList<CInputEvent> events;
        m_gui->HandleInput(&m_mouse, &m_keyboard, events);
        m_idler.reset();
        CSampleScreenSuite::TearDown();
        SetSound(nullptr);
    }
    CArmy& Army(const char* owner, CProvince& where) {
        auto made = std::make_unique<CArmy>();
        made->AssignNewId();
        CUnit& unit = Country(owner).AddUnit(std::move(made));
        unit.SetLocation(&where);
        m_made.emplace_back(&unit, owner);
        return static_cast<CArmy&>(unit);
    }
    // A siege of the province by a rebel army (at war with every country), kept by the test (the
    // province keeps only a weak pointer).
    void Besiege(CProvince& province) {
        auto siege = std::make_shared<CSiegeCombat>();
        siege->SetLocation(province);
        siege->AddAttacker(Army("REB", province));
        province.SetSiege(siege);
        m_sieges.push_back(siege);
    }
    CProvince& OwnLand() const {
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
            CProvince* p = GetCurrentGameState().GetProvince(id);
            if (p != nullptr && p->IsLand() && p->GetOwner() == Tag("VAL") && p->GetController() == Tag("VAL") &&
                p->GetId() != Country("VAL").GetCapitalId())
                return *p;
        }
        return *GetCurrentGameState().GetProvince(Country("VAL").GetCapitalId());
    }
    SPoint IconsAt() const {
        const uint32_t at = m_idler->GetDiplomaticIconsWindow()->GetPosition();
        return SPoint{PackedX(at), PackedY(at)};
    }

    std::unique_ptr<CNotingScreen> m_idler;
    CTestMouse m_mouse;
    CNullKeyboard m_keyboard;
    std::vector<std::pair<CUnit*, std::string>> m_made;
    std::vector<std::shared_ptr<CSiegeCombat>> m_sieges;
};


TEST_F(InGameHandlers, ASinglePlayerGamePausesAtOnce) {
    const bool before = m_idler->IsPaused();
    m_idler->TogglePause();
    EXPECT_NE(m_idler->IsPaused(), before);
    m_idler->TogglePause();
    EXPECT_EQ(m_idler->IsPaused(), before);
}

TEST_F(InGameHandlers, TheTabsResetPlaysTheCourtClickAndMarksEveryTab) {
    auto* sound = new CNotingSound;
    SetSound(sound);
    {
        CReader reader(new CTextLexer("interface/sound.sfx"), "UNNAMED_SESSION");
        sound->LoadSoundDefinitions(reader);
    }
    ASSERT_NE(m_idler->GetDomesticPanel(), nullptr);
    for (const char* tab : {"tab_court", "tab_overview", "tab_leaders"})
        if (auto* button = dynamic_cast<CTextButton*>(m_idler->GetDomesticPanel()->GetButton(tab)))
            button->SetSecondFrame(2);
    m_idler->ResetDomesticTabs();
    for (const char* tab : {"tab_court", "tab_religion", "tab_overview", "tab_policies", "tab_military", "tab_economy",
                            "tab_leaders"}) {
        auto* button = dynamic_cast<CTextButton*>(m_idler->GetDomesticPanel()->GetButton(tab));
        ASSERT_NE(button, nullptr) << tab;
        EXPECT_EQ(button->GetSecondFrame(), 1) << tab;
    }
    EXPECT_THAT(sound->played, testing::ElementsAre(FindSoundId("court_click", false)));
    EXPECT_GE(FindSoundId("court_click", false), 0);
    EXPECT_GE(FindSoundId("mergearmynavy", false), 0);
}

TEST_F(InGameHandlers, ThePlayersBesiegedProvinceOpensTheSiegeView) {
    CProvince& province = OwnLand();
    ASSERT_EQ(province.GetController(), Tag("VAL"));
    const SPoint before = IconsAt();
    Besiege(province);
    m_idler->SelectProvince(province);
    ASSERT_NE(m_idler->GetSiegeView(), nullptr);
    CFixedWindow* window = m_idler->GetSiegeView()->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsVisible());
    const int32_t width = static_cast<int16_t>(window->GetSize() & 0xFFFF);
    EXPECT_EQ(IconsAt().x, before.x + width);
    EXPECT_FALSE(m_idler->GetProvinceView()->IsOpen());
    // Any other selection closes it and brings the icons back to the left edge.
    CProvince& capital = *GetCurrentGameState().GetProvince(Country("VAL").GetCapitalId());
    m_idler->SelectProvince(capital);
    EXPECT_EQ(m_idler->GetSiegeView(), nullptr);
    EXPECT_EQ(IconsAt().x, m_idler->GetMenuBar()->GetSubWindow("messagelog_window")->IsVisible() ? before.x : 0);
    EXPECT_EQ(m_idler->GetProvinceView()->GetProvince(), &capital);
    // The null province only closes.
    Besiege(capital);
    m_idler->SelectProvince(capital);
    ASSERT_NE(m_idler->GetSiegeView(), nullptr);
    m_idler->SelectProvinceById(0);
    EXPECT_EQ(m_idler->GetSiegeView(), nullptr);
    province.SetSiege(nullptr);
    capital.SetSiege(nullptr);
}

// A siege that ends while its view is open: lifted from the province, or no longer valid (the besieger
// now holds the province). The frame closes the view and the icons go back to the left edge; a siege
// that goes on keeps it.
TEST_F(InGameHandlers, ASiegeThatEndsWhileItsViewIsOpenClosesIt) {
    CProvince& province = OwnLand();
    const SPoint before = IconsAt();
    struct Case {
        const char* name;
        void (*end)(CProvince&);
        bool open;
    };
    const std::vector<Case> cases{
        {"going on", [](CProvince&) {}, true},
        {"lifted", [](CProvince& p) { p.SetSiege(nullptr); }, false},
        {"taken by the besieger",
         [](CProvince& p) { p.SetController(Tag("REB"), GetCurrentGameState().GetCurrentDate(), false); },
         false},
    };
    for (const Case& c : cases) {
        Besiege(province);
        m_idler->SelectProvince(province);
        ASSERT_NE(m_idler->GetSiegeView(), nullptr) << c.name;
        c.end(province);
        m_idler->UpdateSiegeView();
        EXPECT_EQ(m_idler->GetSiegeView() != nullptr, c.open) << c.name;
        if (!c.open) {
            EXPECT_EQ(IconsAt().x, m_idler->GetMenuBar()->GetSubWindow("messagelog_window")->IsVisible() ? before.x : 0)
                << c.name;
        }
        m_idler->SelectProvinceById(0);
        province.SetSiege(nullptr);
        province.SetController(Tag("VAL"), GetCurrentGameState().GetCurrentDate(), false);
    }
}

TEST_F(InGameHandlers, AForeignCapitalOrAProvinceTheBesiegerHoldsOpensTheProvinceView) {
    // A foreign capital that Valdoria holds, and a province of Valdoria's that the besieger controls.
    CProvince* foreignCapital = nullptr;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && foreignCapital == nullptr; ++id) {
        CProvince* p = GetCurrentGameState().GetProvince(id);
        const CCountry* owner = p != nullptr ? p->GetOwner().GetCountry() : nullptr;
        if (owner != nullptr && p->GetOwner() != Tag("VAL") && owner->GetCapitalId() == id) foreignCapital = p;
    }
    ASSERT_NE(foreignCapital, nullptr);
    const CCountryTag formerController = foreignCapital->GetController();
    foreignCapital->SetController(Tag("VAL"), GetCurrentGameState().GetCurrentDate(), false);
    CProvince& held = OwnLand();
    held.SetController(Tag("REB"), GetCurrentGameState().GetCurrentDate(), false);
    for (CProvince* province : {foreignCapital, &held}) {
        Besiege(*province);
        m_idler->SelectProvince(*province);
        EXPECT_EQ(m_idler->GetSiegeView(), nullptr) << province->GetId();
        EXPECT_EQ(m_idler->GetProvinceView()->GetProvince(), province);
        province->SetSiege(nullptr);
    }
    foreignCapital->SetController(formerController, GetCurrentGameState().GetCurrentDate(), false);
    held.SetController(Tag("VAL"), GetCurrentGameState().GetCurrentDate(), false);
}

TEST_F(InGameHandlers, WithTheLogAndChatHiddenTheIconsSitAtTheBottom) {
    CFixedWindow* log = m_idler->GetMenuBar()->GetSubWindow("messagelog_window");
    CFixedWindow* chat = m_idler->GetMenuBar()->GetSubWindow("chat_window");
    ASSERT_NE(log, nullptr);
    ASSERT_NE(chat, nullptr);
    log->Hide();
    chat->Hide();
    CProvince& province = OwnLand();
    Besiege(province);
    m_idler->SelectProvince(province);
    ASSERT_NE(m_idler->GetSiegeView(), nullptr);
    const int32_t height = static_cast<int16_t>(m_idler->GetDiplomaticIconsWindow()->GetSize() >> 16);
    EXPECT_EQ(IconsAt().y, s_world->GetGraphics().GetScreenSize().y - height);
    m_idler->SelectProvinceById(0);
    EXPECT_EQ(IconsAt().x, 0);
    EXPECT_EQ(IconsAt().y, s_world->GetGraphics().GetScreenSize().y - height);
    province.SetSiege(nullptr);
}

// A left press on the map and the mouse moved: the drag shows once the map point under the mouse is
// 1.0 away, and the box is drawn as one white strip of four segments.
TEST_F(InGameHandlers, TheDragRectangleIsDrawnOnceTheMouseHasMoved) {
    const auto pressAt = [&](SPoint at) {
        m_mouse.screen = at;
        m_mouse.Update();
        CList<CInputEvent> events;
        CInputEvent event;
        event.InitButton(&m_mouse, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT);
        events.AddTail(event);
        m_idler->HandleMapInput(events);
    };
    pressAt(SPoint{400, 300});
    EXPECT_TRUE(m_idler->IsLeftButtonHeld());
    EXPECT_FALSE(m_idler->IsDragSelecting()) << "not moved";
    m_mouse.screen = SPoint{560, 420};
    m_mouse.Update();
    ASSERT_TRUE(m_idler->IsDragSelecting());
    auto* backend = dynamic_cast<CRecordingBackend*>(&s_world->GetGraphics().GetDevice()->GetBackend());
    ASSERT_NE(backend, nullptr);
    backend->SetLogging(true);
    s_world->GetGraphics().GetDevice()->BeginScene();
    backend->ClearLog();
    m_idler->DrawDragRectangle();
    s_world->GetGraphics().GetDevice()->EndScene();
    const std::vector<SGfxDrawRecord> draws = backend->GetDraws();
    backend->SetLogging(false);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices.size(), 4u * 6u);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFFFFFFFFu);
    // Around the points pressed and reached (the far edge narrower in the perspective).
    const SGfxRect drawn = draws[0].DrawnRect();
    EXPECT_NEAR(drawn.x1, 396, 3);
    EXPECT_NEAR(drawn.y1, 300, 2);
    EXPECT_NEAR(drawn.x2, 560, 3);
    EXPECT_NEAR(drawn.y2, 420, 2);
}

TEST_F(InGameHandlers, TheCapitalButtonAndThePendingProvinces) {
    m_idler->OnCapitalButton();
    EXPECT_THAT(m_idler->centred, testing::ElementsAre(Country("VAL").GetCapitalId()));
    m_idler->ClearRefreshRequests();
    m_idler->RequestRefresh(CZAMIdler::REFRESH_OWNER, 5);
    m_idler->RequestRefresh(CZAMIdler::REFRESH_OWNER, 3);
    EXPECT_THAT(m_idler->GetPendingProvinceIds(), testing::ElementsAre(5, 3));
    EXPECT_EQ(m_idler->GetRefreshProvinces().size(), 2u) << "the queue stays";
}

}  // namespace
