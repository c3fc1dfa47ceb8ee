// Entering a game on the recording backend with the sample world and the sample's interface: the
// in-game idler's construction and initialisation (the windows shown and hidden, the map-mode buttons,
// the message log, the speed buttons of a client, the message handler, the refresh of the whole map),
// its operations (the selection, the unit groups, the reorganisation panel, the proposals, the
// tutorial, the autosave request, the pending actions of the local player), and entering and leaving
// twice, a new game then a loaded one, with nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "application/console.h"
#include "application/headlessgame.h"
#include "application/terrainambience.h"
#include "application/ingameidler.h"
#include "application/zamapplication.h"
#include "application/zamdialog.h"
#include "application/zamgui.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/settings.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/diplomacydialog.h"
#include "diplomacyview/diplomaticmessagerow.h"
#include "diplomacyview/unitpanels.h"
#include "frontend/ingamesettingsscreen.h"
#include "frontend/tutorial.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "logrecorder.h"
#include "map/map.h"
#include "file/pathresolver.h"
#include "gfx/gfxdevice.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "mappresentation/zamgraphics.h"
#include "message/messagehandler.h"
#include "military/unit.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/systeminterface.h"
#include "provinceview/provinceview.h"
#include "samplescreensuite.h"
#include "samplegame.h"
#include "sound/music.h"
#include "sessionparameters.h"
#include "setclock.h"

namespace {

// A pending action of the local player's country that notes how often it was presented.
class CCountingAction final : public CDiplomaticAction {
public:
    explicit CCountingAction(int32_t& presented) : m_presented(presented) {}
    void Execute() override {}
    std::string GetDescription() const override { return {}; }
    std::string GetNewDescription() const override { return {}; }
    bool IsStillValid() const override { return true; }
    int32_t GetType() const override { return 0; }
    std::unique_ptr<CDiplomaticAction> Clone() const override { return std::make_unique<CCountingAction>(m_presented); }
    int32_t GetAcceptanceChance() const override { return 0; }
    bool NeedsAnswer() const override { return true; }
    void NotifyRecipient(CZAMIdler*) override { ++m_presented; }
    std::string GetMessageKey() const override { return {}; }

private:
    int32_t& m_presented;
};

// The silent player that notes how often it was told to resume.
class CResumeCountingMusic final : public CNullMusic {
public:
    bool Resume() override {
        ++resumed;
        return true;
    }
    int32_t resumed = 0;
};

class EnteringAGame : public CSampleScreenSuite {
protected:
    void TearDown() override {
        Leave();
        CSampleScreenSuite::TearDown();
    }

    // A new game at the bookmark from a fresh game state, played by Valdoria.
    static void NewGame(const std::string& bookmark = "1453.5.30") {
        DestroyCurrentGameState();
        GetCurrentGameState().Init();
        PrepareSeededGame(bookmark);
        GetCurrentGameState().SetPlayerTag(CCountryDatabase::GetInstance().FindTag("VAL"));
    }
    // The game as it stands entered by a new screen, made before the one before it goes.
    CInGameIdler& Enter(bool multiplayer = false) {
        const SSessionSettings settings{"Anna", CSessionConfiguration(), false};
        auto next = std::make_unique<CInGameIdler>(Graphics(), *m_gui, *s_application, multiplayer, settings);
        Leave();
        m_idler = std::move(next);
        m_idler->Attach(&m_mouse, &m_keyboard);
        m_idler->Init();
        return *m_idler;
    }
    void Leave() {
        if (!m_idler) return;
        m_idler->Exit();
        InputPass();
        m_idler.reset();
    }
    // The GUI's input pass, which deletes what was marked.
    void InputPass() {
        CList<CInputEvent> events;
        m_gui->HandleInput(&m_mouse, &m_keyboard, events);
    }
    // The device lost and reset, as a frame finds it.
    static void ResetDevice() {
        Graphics().SetSleep([](uint32_t) {});
        Graphics().GetDevice()->SimulateDeviceLoss(1);
        for (int32_t frame = 0; frame < 5 && !Graphics().CheckDevice(); ++frame) {
        }
        EXPECT_TRUE(Graphics().WasDeviceReset());
    }
    // What a click on the button raises: every observer's click (nothing for a missing button).
    CFixedWindow* Window(const char* name) const {
        for (CFixedWindow* window : {m_idler->GetTopBar(), m_idler->GetMenuBar(), m_idler->GetGameMenu(),
                                     m_idler->GetDomesticPanel(), m_idler->GetUnitPanelWindow(),
                                     m_idler->GetEndGameDialog(), m_idler->GetDiplomaticIconsWindow()})
            if (window && window->GetName() == name) return window;
        return m_idler->GetMenuBar()->GetSubWindow(name);
    }

    std::unique_ptr<CInGameIdler> m_idler;
    CNullMouse m_mouse;
    CNullKeyboard m_keyboard;
};


TEST_F(EnteringAGame, AfterInitTheScreenIsPausedWithItsWindowsShownOrHidden) {
    NewGame();
    CLogRecorder log;
    CInGameIdler& idler = Enter();
    EXPECT_TRUE(idler.IsPaused());
    EXPECT_TRUE(GetCurrentGameState().IsGameStarted());
    struct Case { const char* what; const CGuiObject* widget; bool shown; };
    for (const Case& c : std::initializer_list<Case>{
             {"topbar", idler.GetTopBar(), true},
             {"menubar", idler.GetMenuBar(), true},
             {"minimap", idler.GetMinimap(), true},
             {"minimap_bg", idler.GetMinimapBackground(), true},
             {"diplomessageicons_window", idler.GetDiplomaticIconsWindow(), true},
             {"OPENbutton", idler.GetMenuBar()->GetButton("OPENbutton"), true},
             {"messagelog_window", Window("messagelog_window"), false},
             {"chat_window", Window("chat_window"), false},
             {"menu", idler.GetGameMenu(), false},
             {"domesticpanel", idler.GetDomesticPanel(), false},
             {"multi_unitpanel", idler.GetUnitPanelWindow(), false},
             {"endgame_dialog", idler.GetEndGameDialog(), false},
             {"PauseText", idler.GetPauseText(), false},
             {"PauseText_2", idler.GetSecondPauseText(), false},
             {"pause_bg", idler.GetPauseBackground(), false},
             {"rightClickMenu", idler.GetRightClickMenu(), false},
             {"ToolTip", idler.GetTooltipBox(), false},
         }) {
        ASSERT_NE(c.widget, nullptr) << c.what;
        EXPECT_EQ(c.widget->IsVisible(), c.shown) << c.what;
    }
    EXPECT_FALSE(idler.IsMessageLogOpen());
    EXPECT_FALSE(idler.GetProvinceView()->IsOpen());
    EXPECT_FALSE(idler.GetConsole()->IsOpen());
    EXPECT_EQ(idler.GetTooltipBox()->GetTypeName(), "ToolTip");
    ASSERT_NE(idler.GetMinimap()->GetType(), nullptr);
    EXPECT_EQ(idler.GetMinimap()->GetType()->GetName(), "minimap_pic");
    EXPECT_EQ(idler.GetDomesticViews().size(), 7u);
    EXPECT_TRUE(idler.HasLine());
    // The sample's interface names everything the screen looks up (the silent sound knows no sounds).
    for (const std::string& line : log.Lines(LOG_OSTREL_ERROR))
        EXPECT_EQ(line.rfind("Sound ", 0), 0u) << line;
    for (const std::string& line : log.Lines(LOG_KERNEL_DEBUG)) EXPECT_EQ(line.find("subwindow"), std::string::npos) << line;
}

TEST_F(EnteringAGame, TheMapModesStartOnTheTerrainAndTheWholeMapIsRedrawn) {
    NewGame();
    CInGameIdler& idler = Enter();
    for (int32_t mode = 1; mode <= 6; ++mode) {
        const std::string name = "mapmode_" + std::to_string(mode);
        const auto* button = dynamic_cast<const CTextButton*>(idler.GetMenuBar()->GetButton(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->GetSecondFrame(), mode == 1 ? 2 : 1) << name;
    }
    EXPECT_EQ(idler.GetMenuBar()->GetTextBox("mapmode_name")->GetText(), LocalizeKey(OSTREL_TEXT_SOURCE, "MAPMODE_TER"));
    EXPECT_EQ(idler.GetRefreshMask(), 0x17u);
    EXPECT_EQ(std::vector<int32_t>(idler.GetRefreshProvinces().begin(), idler.GetRefreshProvinces().end()),
              std::vector<int32_t>{-1});
    EXPECT_EQ(idler.GetMapMode(), CZAMIdler::MAP_MODE_TERRAIN);
    // The camera stands on the player's capital.
    const CProvince* capital = Country("VAL").GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    EXPECT_EQ(idler.GetMapCamera()->GetTargetPosition().x, static_cast<float>(capital->GetTemplate().GetUnitPosition().x));
    EXPECT_FALSE(idler.GetMapCamera()->IsInputLocked());
}

// The screen looks at the map through a perspective viewport of its own, with its camera shown and its
// scene among the viewport's objects; on leaving the viewport is destroyed.
TEST_F(EnteringAGame, TheViewportLooksThroughTheScreensCamera) {
    NewGame();
    CInGameIdler& idler = Enter();
    CViewport* viewport = idler.GetViewport();
    ASSERT_NE(viewport, nullptr);
    EXPECT_FALSE(viewport->IsOrthographic());
    EXPECT_TRUE(viewport->GetCamera().IsVisible());
    const auto& objects = viewport->GetObjects();
    EXPECT_NE(std::find(objects.begin(), objects.end(), &idler.Get3dScene()->GetRoot()), objects.end());
    const auto& viewports = Graphics().GetViewports();
    const auto listed = [&viewports](const CViewport* wanted) {
        for (const auto* node = viewports.GetHead(); node != nullptr; node = node->next)
            if (!node->removed && node->value == wanted) return true;
        return false;
    };
    EXPECT_TRUE(listed(viewport));
    Leave();
    EXPECT_FALSE(listed(viewport));
}

TEST_F(EnteringAGame, TheMessageHandlerIsEnabledExceptInATutorial) {
    for (const bool tutorial : {false, true}) {
        NewGame();
        GetCurrentGameState().SetTutorial(tutorial);
        CMessageHandler::GetInstance().Disable();
        Enter();
        EXPECT_EQ(CMessageHandler::GetInstance().IsEnabled(), !tutorial) << tutorial;
        GetCurrentGameState().SetTutorial(false);
    }
    CMessageHandler::GetInstance().Enable();
}

// Only a single player or the host sets the speed: a client's speed buttons are disabled and have no
// observer; its pause button still has one.
TEST_F(EnteringAGame, AClientsSpeedButtonsAreDisabledAndUnbound) {
    struct Case { int32_t basicType; bool bound; };
    for (const Case c : {Case{SESSION_BASIC_LOCAL, true}, Case{SESSION_BASIC_CLIENT, false}}) {
        NewGame();
        auto* session = new CSession(TestSessionParameters(c.basicType));
        s_application->SetSession(session);
        CInGameIdler& idler = Enter();
        for (const char* name : {"button_speedup", "button_speeddown"}) {
            auto* button = dynamic_cast<CButton*>(idler.GetTopBar()->GetButton(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->GetObservers().IsEmpty(), !c.bound) << name << " " << c.basicType;
            EXPECT_EQ(button->GetState() == CButton::STATE_DISABLED, !c.bound) << name << " " << c.basicType;
        }
        EXPECT_FALSE(dynamic_cast<CButton*>(idler.GetTopBar()->GetButton("button_pause"))->GetObservers().IsEmpty());
        Leave();
    }
    s_application->SetSession(new CSession(GetLocalSessionParameters()));
}

TEST_F(EnteringAGame, TheMessageLogOpensAndClosesWithItsButtons) {
    NewGame();
    CInGameIdler& idler = Enter();
    idler.Update();
    idler.ToggleMessageLog();
    EXPECT_TRUE(idler.IsMessageLogOpen());
    EXPECT_TRUE(Window("messagelog_window")->IsVisible());
    EXPECT_FALSE(idler.GetMenuBar()->GetButton("OPENbutton")->IsVisible());
    // Both of its buttons in one frame toggle it once.
    idler.ToggleMessageLog();
    EXPECT_TRUE(idler.IsMessageLogOpen());
    idler.Update();
    idler.ToggleMessageLog();
    EXPECT_FALSE(idler.IsMessageLogOpen());
}

// The game menu's buttons open it on its panel, switch between its pages, hand over to the in-game
// settings screen and close it again.
TEST_F(EnteringAGame, TheGameMenuShowsOnePageAtATime) {
    NewGame();
    CInGameIdler& idler = Enter();
    CFixedWindow* menu = idler.GetGameMenu();
    const auto page = [menu](const char* name) { return menu->GetSubWindow(name); };
    struct Case { const char* what; CGuiObject* button; bool menuShown; const char* pageShown; bool options; };
    for (const Case& c : std::initializer_list<Case>{
             {"menu_button", idler.GetMenuBar()->GetButton("menu_button"), true, "menu_panel", false},
             {"menu_save_button", page("menu_panel")->GetButton("menu_save_button"), true, "menu_save", false},
             {"cancel", page("menu_save")->GetButton("cancel"), true, "menu_panel", false},
             {"menu_message_button", page("menu_panel")->GetButton("menu_message_button"), true, "menu_message_settings", false},
             {"close", page("menu_message_settings")->GetButton("close"), true, "menu_panel", false},
             {"menu_options_button", page("menu_panel")->GetButton("menu_options_button"), true, "", true},
         }) {
        Click(c.button);
        EXPECT_EQ(menu->IsVisible(), c.menuShown) << c.what;
        for (const char* name : {"menu_panel", "menu_save", "menu_message_settings"})
            EXPECT_EQ(page(name)->IsVisible(), std::string(name) == c.pageShown) << c.what << ": " << name;
        EXPECT_EQ(idler.GetSettingsScreen()->IsOpen(), c.options) << c.what;
    }
    Click(page("menu_panel")->GetButton("menu_close_button"));
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(EnteringAGame, ThePendingActionsOfThePlayersCountryArePresentedOnce) {
    NewGame();
    CInGameIdler& idler = Enter();
    int32_t presented = 0;
    CCountry& valdoria = Country("VAL");
    valdoria.AddDiplomaticAction(new CCountingAction(presented));
    valdoria.AddDiplomaticAction(new CCountingAction(presented));
    idler.Update();
    EXPECT_EQ(presented, 2);
    EXPECT_TRUE(valdoria.GetDiplomaticActions().empty());
    idler.Update();
    EXPECT_EQ(presented, 2);
}

TEST_F(EnteringAGame, TheSelectionTheUnitGroupsAndTheReorganisationPanel) {
    NewGame();
    CInGameIdler& idler = Enter();
    ASSERT_GE(Country("VAL").GetUnits().size(), 1u);
    CUnit& unit = *Country("VAL").GetUnits().front();
    EXPECT_EQ(idler.GetUnitGroup(unit), -1);
    idler.GetUnitGroupList(5).AddTail(unit.GetObjectId());
    idler.GetUnitGroupList(2).AddTail(unit.GetObjectId());
    EXPECT_EQ(idler.GetUnitGroup(unit), 2);
    EXPECT_EQ(CScreenlessIdler().GetUnitGroup(unit), 0) << "the base answers the first group";
    // Removing an object that is not selected still tells it.
    unit.SetSelected(true);
    idler.RemoveFromSelection(&unit);
    EXPECT_FALSE(unit.IsSelected());
    // The reorganisation panel opens for exactly two selected objects.
    CProvince& first = *GetCurrentGameState().GetProvince(1);
    CProvince& second = *GetCurrentGameState().GetProvince(2);
    CProvince& third = *GetCurrentGameState().GetProvince(3);
    for (const std::vector<CSelectable*>& selected :
         std::vector<std::vector<CSelectable*>>{{&first}, {&first, &second, &third}, {&first, &second}}) {
        idler.ClearSelection();
        for (CSelectable* object : selected) idler.AddToSelection(*object);
        ASSERT_EQ(idler.GetSelectionCount(), static_cast<int32_t>(selected.size()));
        idler.OpenReorganisationView();
        EXPECT_EQ(idler.GetReorgPanel()->IsOpen(), selected.size() == 2) << selected.size();
    }
    // The queued deselections go at the next update.
    idler.QueueDeselect(nullptr);
    EXPECT_EQ(idler.GetSelectionCount(), 2);
    idler.Update();
    EXPECT_EQ(idler.GetSelectionCount(), 0);
    EXPECT_FALSE(first.IsSelected());
}

// A proposal reaches the diplomatic message row only while the local player is its country's primary
// player; otherwise it is deleted unshown (the sanitizers watch).
TEST_F(EnteringAGame, AProposalForANonPrimaryLocalPlayerIsDeleted) {
    NewGame();
    CInGameIdler& idler = Enter();
    CCurrentGameState& game = GetCurrentGameState();
    SPlayerEntry player("Anna", idler.GetSession()->GetMachineId());
    player.country = game.GetPlayerTag();
    game.AddPlayer(player);
    ASSERT_FALSE(game.GetLocalPlayer().primaryLocal);
    idler.AddDiplomaticMessage(std::make_unique<CDiplomacyDialog>(std::make_unique<CAllianceAction>(), 3), 3, CCountryTag());
    EXPECT_TRUE(idler.GetDiplomaticMessageRow()->GetProposals().empty());
    game.GetLocalPlayer().primaryLocal = true;
    idler.AddDiplomaticMessage(std::make_unique<CDiplomacyDialog>(std::make_unique<CAllianceAction>(), 3), 3, CCountryTag());
    EXPECT_EQ(idler.GetDiplomaticMessageRow()->GetProposals().size(), 1u);
    game.ClearPlayers();
}

TEST_F(EnteringAGame, TheAutosaveRequestAndTheTutorial) {
    NewGame();
    CInGameIdler& idler = Enter();
    idler.ArmAutosave();
    idler.SetAutosaveRequest(true);
    EXPECT_TRUE(idler.IsAutosaveRequested());
    EXPECT_TRUE(idler.IsAutosaveArmed()) << "true leaves the armed flag";
    idler.SetAutosaveRequest(false);
    EXPECT_FALSE(idler.IsAutosaveRequested());
    EXPECT_FALSE(idler.IsAutosaveArmed());
    for (const int32_t step : {0, 1}) {
        idler.StartTutorial(true, step);
        ASSERT_TRUE(idler.IsTutorialRunning()) << step;
        EXPECT_EQ(idler.GetTutorial()->GetStep(), 0) << step;
    }
    idler.StartTutorial(true, 4);
    EXPECT_EQ(idler.GetTutorial()->GetStep(), 3);
    idler.StartTutorial(false, 0);
    EXPECT_FALSE(idler.IsTutorialRunning());
}

// An interface that lacks the screen's windows is the data's fault: the GUI logs each missing type and
// the screen enters and leaves without them, paused and started like any other.
TEST_F(EnteringAGame, AnInterfaceWithoutTheScreensWindowsIsLoggedAndSurvived) {
    NewGame();
    m_gui = std::make_unique<CZAMGui>(Graphics(), nullptr);
    CLogRecorder log;
    CInGameIdler& idler = Enter();
    EXPECT_TRUE(idler.IsPaused());
    EXPECT_TRUE(GetCurrentGameState().IsGameStarted());
    EXPECT_EQ(idler.GetTopBar(), nullptr);
    EXPECT_EQ(idler.GetMenuBar(), nullptr);
    EXPECT_FALSE(idler.IsMessageLogOpen());
    EXPECT_FALSE(log.Lines(LOG_OSTREL_ERROR).empty());
    idler.Update();
    idler.ToggleMessageLog();
    idler.OpenGameMenu();
    idler.SetMapMode(CZAMIdler::MAP_MODE_POLITICAL);
    Leave();
    EXPECT_FALSE(GetCurrentGameState().IsGameStarted());
}

// No player country, or one without a capital (the landless curia), leaves the camera where it stands.
TEST_F(EnteringAGame, APlayerWithoutACapitalLeavesTheCamera) {
    const SGfxVector2 standing = CMapCamera(nullptr).GetTargetPosition();
    for (const char* tag : {"---", "PAP"}) {
        NewGame();
        GetCurrentGameState().SetPlayerTag(CCountryDatabase::GetInstance().FindTag(tag));
        CInGameIdler& idler = Enter();
        EXPECT_EQ(idler.GetMapCamera()->GetTargetPosition().x, standing.x) << tag;
        EXPECT_EQ(idler.GetMapCamera()->GetTargetPosition().y, standing.y) << tag;
    }
}

// A loaded game whose player country is unknown to the database, holds no land or is the null country
// enters, plays a frame and leaves like any other, the camera where it stands.
TEST_F(EnteringAGame, ALoadedGameWithAStrangePlayerCountryEntersAndLeaves) {
    const SGfxVector2 standing = CMapCamera(nullptr).GetTargetPosition();
    for (const char* tag : {"ZZZ", "PAP", "---"}) {
        NewGame();
        GetCurrentGameState().SetPlayerTag(CCountryDatabase::GetInstance().FindTag(tag));
        ASSERT_TRUE(GetCurrentGameState().SaveGame(CProgramPath(s_world->GetGame().Join("strange.zam")))) << tag;
        ASSERT_TRUE(LoadHeadlessGame(s_world->GetGame().Join("strange.zam"))) << tag;
        CInGameIdler& idler = Enter();
        EXPECT_TRUE(GetCurrentGameState().IsLoadedGame()) << tag;
        EXPECT_EQ(idler.GetMapCamera()->GetTargetPosition().x, standing.x) << tag;
        idler.Update();
        Leave();
        EXPECT_FALSE(GetCurrentGameState().IsGameStarted()) << tag;
    }
}

// Entering and leaving twice, a new game then a loaded one: the successor is made before its
// predecessor goes and takes the game state and the map over; nothing stays on the graphics'
// lost-device list and nothing leaks (the sanitizers watch).
TEST_F(EnteringAGame, EnteringAndLeavingTwiceLeavesNothingBehind) {
    NewGame("1400.1.1");
    const size_t widgets = m_gui->GetWidgets().GetCount();
    CInGameIdler* first = &Enter();
    EXPECT_EQ(GetCurrentGameState().GetIdler(), first);
    EXPECT_EQ(GetMap()->GetIdler(), first);
    ASSERT_TRUE(GetCurrentGameState().SaveGame(CProgramPath(s_world->GetGame().Join("entered.zam"))));
    ASSERT_TRUE(LoadHeadlessGame(s_world->GetGame().Join("entered.zam")));
    CInGameIdler* second = &Enter();
    EXPECT_TRUE(GetCurrentGameState().IsLoadedGame());
    EXPECT_EQ(GetCurrentGameState().GetIdler(), second);
    EXPECT_EQ(GetMap()->GetIdler(), second);
    EXPECT_EQ(GetCurrentGameState().GetCountry(CCountryDatabase::GetInstance().FindTag("VAL"))->GetIdler(), second);
    Leave();
    EXPECT_FALSE(GetCurrentGameState().IsGameStarted());
    EXPECT_EQ(GetCurrentGameState().GetIdler(), nullptr);
    EXPECT_EQ(GetMap()->GetIdler(), nullptr);
    EXPECT_EQ(m_gui->GetWidgets().GetCount(), widgets) << "every widget of the screen went";
    // A device reset reaches no screen that went.
    ResetDevice();
}

// A screen that goes without its Exit (a pending screen replaced, a frame that threw) still lets go of
// what it made: its widgets leave the GUI at the next input pass, so no button keeps observing the
// screen, its viewport is destroyed, and neither the game state, the map nor the graphics keep it. The
// same screen going after the GUI it drew on was torn down touches none of the GUI's freed widgets,
// its dialogs' windows among them (the sanitizers watch).
TEST_F(EnteringAGame, AScreenDestroyedWithoutExitLetsGoOfWhatItMade) {
    for (const bool guiFirst : {false, true}) {
        NewGame();
        const size_t widgets = m_gui->GetWidgets().GetCount();
        CInGameIdler& idler = Enter();
        ShowInfoDialog(idler, "A notice", "left open");
        CViewport* viewport = idler.GetViewport();
        ASSERT_NE(viewport, nullptr);
        if (guiFirst) m_gui.reset();
        m_idler.reset();
        EXPECT_EQ(GetCurrentGameState().GetIdler(), nullptr) << guiFirst;
        EXPECT_EQ(GetMap()->GetIdler(), nullptr) << guiFirst;
        const auto& viewports = Graphics().GetViewports();
        for (const auto* node = viewports.GetHead(); node != nullptr; node = node->next)
            EXPECT_TRUE(node->removed || node->value != viewport) << guiFirst;
        ResetDevice();
        if (guiFirst) {
            m_gui = std::make_unique<CZAMGui>(Graphics(), nullptr);
            ReadGuiDefinitions(*m_gui);
            continue;
        }
        InputPass();
        EXPECT_EQ(m_gui->GetWidgets().GetCount(), widgets) << "every widget of the screen went";
    }
}

// The application's own end: the screen's Exit at the end of the main loop, the GUI torn down, then
// the screen deleted.
TEST_F(EnteringAGame, AScreenLeftThenDestroyedAfterItsGuiTouchesNothingOfIt) {
    NewGame();
    CInGameIdler& idler = Enter();
    ShowInfoDialog(idler, "A notice", "left open");
    idler.Exit();
    m_gui.reset();
    m_idler.reset();
    EXPECT_EQ(GetCurrentGameState().GetIdler(), nullptr);
}

// The line object, the music and the terrain ambience follow a device reset while the screen is current.
TEST_F(EnteringAGame, TheScreenTakesPartInADeviceReset) {
    NewGame();
    CInGameIdler& idler = Enter();
    idler.GetTerrainAmbience().StopTerrainAmbienceLoops();
    auto* music = new CResumeCountingMusic;
    SetMusic(music);
    ResetDevice();
    EXPECT_EQ(music->resumed, 1);
    EXPECT_TRUE(idler.GetTerrainAmbience().IsPlaying());
    EXPECT_TRUE(idler.HasLine());
    SetMusic(nullptr);
}

// The helpers of the in-game screen: a range's positions, the minimap's point check and the skill icons'
// frames.
TEST(InGameHelpers, ValueRangesPointsAndSkillFrames) {
    struct RangeCase { int32_t minimum, maximum, step, positions; };
    for (const RangeCase& c : {RangeCase{0, 1000, 100, 11}, RangeCase{-500, 500, 250, 5}, RangeCase{0, 1000, 300, 4},
                               RangeCase{0, 1000, 0, 1}, RangeCase{200, 200, 50, 1}}) {
        const SValueRange range = InitValueRange(c.minimum, c.maximum, c.step);
        EXPECT_EQ(range.positions, c.positions) << c.minimum << ".." << c.maximum << " by " << c.step;
        EXPECT_EQ(range.minimum, c.minimum);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_EQ(range.step, c.step);
    }
    const SGfxVector2 stored{3.0f, 4.0f};
    struct PointCase { SGfxVector2 point; bool differs; };
    for (const PointCase& c : {PointCase{{3.0f, 4.0f}, false}, PointCase{{3.5f, 4.0f}, true}, PointCase{{3.0f, -4.0f}, true}})
        EXPECT_EQ(PointDiffers(stored, c.point), c.differs) << c.point.x << "," << c.point.y;
    struct FrameCase { int32_t value, frame; };
    for (const FrameCase& c : {FrameCase{-2, 0}, FrameCase{3, 0}, FrameCase{4, 1}, FrameCase{9, 6}, FrameCase{14, 6}})
        EXPECT_EQ(SkillIconFrame(c.value), c.frame) << c.value;
}


// Pause commands on every machine: the player who paused lifts the pause at once, another player only
// once the grace of 30 seconds has run out (the frames count it down); a held pause ignores the plain
// commands until a hold lets it go.
TEST(InGamePause, TheGraceAndTheHoldDecideWhoLiftsThePause) {
    CInGameIdler idler;
    CSetClock clock;
    idler.SetClock(&clock);
    struct Step { const char* what; bool hold; const char* player; double at; bool paused; bool held; int32_t grace; };
    for (const Step& step : std::initializer_list<Step>{
             {"Anna pauses", false, "Anna", 0.0, true, false, 30},
             {"Bert waits for the grace", false, "Bert", 10.5, true, false, 20},
             {"Anna resumes at once", false, "Anna", 11.0, false, false, 19},
             {"Bert pauses", false, "Bert", 20.0, true, false, 30},
             {"Anna resumes once the grace ran out", false, "Anna", 50.0, false, false, 0},
             {"Anna holds the pause", true, "Anna", 60.0, true, true, 30},
             {"a plain command leaves a held pause", false, "Anna", 61.0, true, true, 29},
             {"another hold lets it go", true, "Bert", 62.0, false, false, 28},
         }) {
        clock.time = step.at;
        idler.Update();
        idler.OnPauseCommand(step.hold, step.player);
        EXPECT_EQ(idler.IsPaused(), step.paused) << step.what;
        EXPECT_EQ(idler.IsPauseHeld(), step.held) << step.what;
        idler.Update();
        EXPECT_EQ(idler.GetPauseGrace(), step.grace) << step.what;
    }
    EXPECT_EQ(idler.GetPausingPlayer(), "Anna");
    idler.SetClock(nullptr);
}

}  // namespace
