// The in-game idler's construction, initialisation, exit and destruction: the start preparation's two
// shares at their places, and every window, view and panel of the screen made, bound and released.
#include "application/ingameidler.h"
#include "application/minimap.h"

#include "application/console.h"
#include "application/multiplayerhandler.h"
#include "application/terrainambience.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/country.h"
#include "countryview/countryview.h"
#include "definitions/definitiondatabase.h"
#include "definitions/settings.h"
#include "diplomacyview/combatviews.h"
#include "diplomacyview/diplomaticmessagerow.h"
#include "diplomacyview/unitpanels.h"
#include "diplomacyview/worldviews.h"
#include "event/eventmanager.h"
#include "frontend/gotobox.h"
#include "frontend/ingamelobbyscreen.h"
#include "frontend/ingamesettingsscreen.h"
#include "frontend/tutorial.h"
#include "gamestate/gamestate.h"
#include "gfx/gfxline.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "gui/textbuffer.h"
#include "interfaceframe/alertmanager.h"
#include "interfaceframe/outliner.h"
#include "interfaceframe/waroverview.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/zamgraphics.h"
#include "message/messagehandler.h"
#include "military/mercenarypool.h"
#include "net/chat.h"
#include "net/session.h"
#include "platform/systeminterface.h"
#include "provinceview/provinceview.h"
#include "random/random.h"
#include "settings/systemsettings.h"
#include "sound/music.h"
#include "sound/sound.h"

namespace {

// The fixed reference id under which the object registry finds the chat buffer.
constexpr SObjectId ChatBufferId{22, 26};

// A null object gives null, as dynamic_cast does, so a failed lookup can be passed straight in and
// tested once at the end.
template <class T>
T* As(CGuiObject* object) {
    return dynamic_cast<T*>(object);
}

// Passes a null window on as null, so that bindings on a missing window come to nothing without a
// check at the call.
CFixedWindow* SubWindow(CFixedWindow* window, const char* name) {
    return window != nullptr ? window->GetSubWindow(name) : nullptr;
}

void ShowElement(CGuiObject* element, bool shown) {
    if (element == nullptr) return;
    if (shown) element->Show();
    else element->Hide();
}

// The widget marked for deletion, while its GUI stands (a GUI that went took it along), and forgotten.
template <class T>
void DeleteWidget(T*& widget, bool guiAlive) {
    // The pointer is taken by reference and cleared in both cases, so a second call on the same
    // member does nothing. ReleaseViews relies on this, as it runs from Exit and again from the
    // destructor.
    if (widget != nullptr && guiAlive) static_cast<CGuiObject*>(widget)->Delete();
    widget = nullptr;
}

// The list box switched to fractional scrolling: its bar from 0 to 1.0 in hundredths, at 0.
void SetFractionalScrolling(CGuiObject* list) {
    // A null list or one of another item type keeps its ordinary scrolling.
    auto* box = dynamic_cast<CScrollingListbox<CStandardlistboxItem>*>(list);
    if (box == nullptr) return;
    box->SetLogMode(true);
    if (CScrollbar* bar = box->GetScrollbar()) {
        bar->SetRange(0, 1000, 10);
        bar->SetValue(0.0f, false);
    }
}

}  // namespace

// Fills the first handler of the glue and leaves the other eight null, so the button it is bound
// to calls the screen for that one event.
CInGameIdler::CGlue CInGameIdler::Click(CInGameIdler* self, void (CInGameIdler::*handler)()) {
    return CGlue(self, handler, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Does what must stand before Init: it registers the screen with the graphics, the map, the game
// state and the map's idler holder, and makes the few widgets that do not wait for Init. Each
// registration made here by pointer is undone in the destructor.
CInGameIdler::CInGameIdler(CZAMGraphics& graphics, CZAMGui& gui, CZAMApplication& application, bool multiplayer,
                           const SSessionSettings& settings)
    : CZAMIdler(&gui),
      m_sessionSettings(settings),
      m_terrainAmbience(std::make_unique<CTerrainAmbience>()),
      m_graphics(&graphics),
      m_application(&application),
      m_gui(&gui),
      m_mapCamera(&graphics) {
    // Nothing the screen makes draws from the synchronised generator.
    m_autosaveRequest = m_saving = false;
    SetRandomScopeFlag(false);
    // From here on the device callbacks can arrive, even before Init has made the line; this is
    // why they check m_line.
    graphics.AddLostDeviceInterface(this);
    SetMultiplayer(multiplayer);
    if (CGraphicalMap* map = application.GetGraphicalMap()) map->SetCamera(&m_mapCamera);
    CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
    options.SetLayerMask(0xFFFF);
    // The terrain mode set here has to agree with MakeMenuBar, which marks the first map mode
    // button and writes the terrain mode's name.
    options.SetModeValue(MAP_MODE_TERRAIN);
    // This makes the screen the idler of the game state and the map, replacing the one before it.
    GetCurrentGameState().PrepareStartAtConstruction(*this);
    m_alertManager = std::make_unique<CAlertManager>(*this, &gui, &graphics);
    // Set again because the start preparation in between may have changed the flag, and more
    // widgets follow.
    SetRandomScopeFlag(false);
    m_gotoBox = std::make_unique<CGotoBox>(&gui, &m_scene);
    m_warOverview = std::make_unique<CWarOverview>(&gui, &m_scene);
    m_rightClickMenu = gui.CreateWindow("rightClickMenu");
    ShowElement(m_rightClickMenu, false);
}

// This screen is given no graphics, GUI or application. Init leaves at once when graphics or GUI
// is null and would make no clock, so the clock is made and started here.
CInGameIdler::CInGameIdler()
    : m_terrainAmbience(std::make_unique<CTerrainAmbience>()),
      m_clock(std::make_unique<CSteadyClock>()),
      m_mapCamera(nullptr) {
    m_clock->Start();
}

CInGameIdler::~CInGameIdler() {
    // A screen that goes without its Exit (replaced, or a frame that threw) leaves as Exit would, so
    // that none of its widgets keeps observing it and its viewport does not outlive its scene.
    if (m_entered) Exit();
    // The event windows among the updateables of a screen that was never left reach it as they go.
    DeleteUpdateables();
    // The settings are written whenever the screen goes, whether or not it was ever entered.
    if (m_application != nullptr) m_application->GetSettings().Save();
    if (m_graphics != nullptr) m_graphics->RemoveLostDeviceInterface(this);
    m_renderClock.reset();
    m_line.reset();
    m_gotoBox.reset();
    m_warOverview.reset();
    m_tutorial.reset();
    // After an Exit the views are already gone and this does nothing; it matters for a screen that
    // was constructed but never entered, whose right-click menu still exists.
    ReleaseViews();
    // The holders that still point here (no screen took over) let go, so that none keeps a dangling idler.
    CCurrentGameState* state = PeekCurrentGameState();
    // The next screen may have been constructed before this one goes and have registered itself
    // already. The comparison keeps this destructor from taking out its successor; the camera
    // below is handled in the same way.
    if (state && state->GetIdler() == this) state->SetIdler(nullptr);
    if (CMap* map = GetMap(); map && map->GetIdler() == this) map->SetIdler(nullptr);
    if (m_application != nullptr) {
        if (CGraphicalMap* graphicalMap = m_application->GetGraphicalMap();
            graphicalMap && graphicalMap->GetCamera() == &m_mapCamera)
            graphicalMap->SetCamera(nullptr);
    }
}

// Runs from both Exit and the destructor, so each step must bear being repeated. The menu is a GUI
// widget and is deleted through the GUI, while the views are owned here.
void CInGameIdler::ReleaseViews() {
    m_empireView.reset();
    m_papacyView.reset();
    m_peaceView.reset();
    m_reorgPanel.reset();
    m_singleUnitPanel.reset();
    m_combatView.reset();
    m_siegeView.reset();
    DeleteWidget(m_rightClickMenu, IsGuiAlive());
}

// ---- Init

void CInGameIdler::DrawLoadingScreen(const char* key) {
    // Uses m_graphics unchecked, so it may run only after Init has made sure of it.
    m_graphics->DrawLoadingScreen(LocalizeKey(OSTREL_TEXT_SOURCE, key), true, false);
}

void CInGameIdler::Bind(CFixedWindow* window, const std::string& button, CButtonObserver& glue) {
    // A missing window, a missing button or one of another type is passed over silently, so a
    // misspelt name shows up only as a button that does nothing. The button keeps the address of
    // the glue, a member of this screen, so the widget has to go before the screen does.
    if (auto* found = As<TButton>(window != nullptr ? window->GetButton(button) : nullptr)) found->AddObserver(&glue);
}

void CInGameIdler::Init() {
    // Leaving here keeps m_entered false, so the destructor does not run Exit for a screen that
    // has nothing to leave.
    if (m_graphics == nullptr || m_gui == nullptr) return;
    // Set before anything is made, so that when a later step throws, the destructor still runs
    // Exit and releases what exists by then.
    m_entered = true;
    std::unique_ptr<CClock> clock = GetSystemInterface()->CreateClock();
    if (m_clock && m_clock != clock) m_clock.reset();
    m_clock = std::move(clock);
    m_clock->Start();
    DrawLoadingScreen("LOAD_GFX");
    m_graphics->UnloadTypesOfSection(1);
    m_graphics->LoadTypesOfSection(2);
    // Sound is off during loading and while the widgets are made. It is switched on briefly for
    // the first start of the ambience loops, and for good near the end of Init, where the loops
    // are started once more.
    GetSound()->SetEnabled(false);
    LoadGame();
    m_line.reset();
    // The line used by DrawDragRectangle. It is tied to the graphics device and therefore takes
    // part in OnLostDevice and OnResetDevice.
    GfxCreateLine(m_graphics->GetDevice(), m_line);
    GetSound()->SetEnabled(true);
    m_terrainAmbience->StartTerrainAmbienceLoops();
    GetSound()->SetEnabled(false);
    MakeViewport();
    CZAMIdler::Init();
    m_lastChatStamp = GetClockTime();
    m_lastGameClockTime = 0.0f;
    // The lobby receives this buffer as a plain pointer in MakeLobby, so the buffer is made before
    // it and Exit releases the lobby first.
    m_chatBuffer = std::make_unique<CChatBuffer>(
        std::make_unique<CTextBuffer>(&m_gui->GetClipboardText(), m_graphics->GetFont("Main_14")), std::string(),
        ChatBufferId);
    m_chatBuffer->SetDisplayLines(10);
    MakePauseWidgets();
    MakeDomesticPanel();
    MakeTopBar();
    // The menu bar has to come before BindMessageLogAndChat and MakeDiplomaticIcons: both look up
    // the message log window inside it, and without it they would bind or place nothing.
    MakeMenuBar();
    MakeGameMenu();
    MakeUnitPanels();
    MakeMinimap();
    BindMessageLogAndChat();
    MakeDiplomaticIcons();
    MakeEndGameDialog();
    ShowElement(m_menuBar ? m_menuBar->GetButton("OPENbutton") : nullptr, false);
    m_console = std::make_unique<CConsole>(m_graphics, m_gui);
    m_console->Close();
    ShowElement(SubWindow(m_menuBar, "chat_window"), false);
    // The log is shown first so that the toggle on the next line starts from a known state.
    ShowElement(SubWindow(m_menuBar, "messagelog_window"), true);
    ToggleMessageLog();
    MakeViews();
    UpdateProvinceVisibility();
    GetCurrentGameState().CheckConsistency();
    MakeProvinceView();
    // The settings screen's Back closes it and returns to the game menu's main page.
    m_settingsScreen = std::make_unique<CIngameSettingsScreen>(*this, *m_graphics, *m_gui, nullptr,
                                                               CSettings::GetInstance(), [this] {
                                                                   // The screen is hidden and not released, because
                                                                   // this function is held by the settings screen
                                                                   // itself and would be destroyed while it runs.
                                                                   m_settingsScreen->Hide();
                                                                   OpenGameMenu();
                                                               });
    m_settingsScreen->Hide();
    GetSound()->SetEnabled(true);
    m_terrainAmbience->StartTerrainAmbienceLoops();
    // Takes the icons window as it is now, so MakeDiplomaticIcons has to have run.
    m_diplomaticMessageRow = std::make_unique<CDiplomaticMessageRow>(m_diplomaticIconsWindow, GetClockTime());
    MakeLobby();
    m_outliner = std::make_unique<COutLiner>();
    if (m_menuBar) SetFractionalScrolling(m_menuBar->GetListbox("chat_list"));
    FinishInit();
}

// The part of the start after the set-up: the game brought into line with its start, paused at the
// player's capital.
void CInGameIdler::LoadGame() {
    DrawLoadingScreen("ADAPTING_HISTORY");
    CCurrentGameState& state = GetCurrentGameState();
    // Has to come first: the event windows, the monthly pass and the camera below all work on the
    // game as this leaves it.
    state.PrepareStartAtInit();
    // A loaded game's events still waiting for the local player's answer open their windows again.
    GetEventManager().ReopenEventWindows();
    m_renderClock = GetSystemInterface()->CreateClock();
    m_renderClock->Start();
    m_paused = true;
    // A new game gets one monthly pass before it counts as started. A loaded game is left out,
    // since an extra pass would change the state its save brought.
    if (!state.IsLoadedGame()) state.MonthlyPass();
    PlaceCamera();
    state.SetGameStarted(true);
    // A loaded game goes on with the pool its save brought.
    if (!state.IsLoadedGame()) CMercenaryPool::GetInstance().Rebuild();
}

void CInGameIdler::PlaceCamera() {
    // A player country without a capital leaves the camera where it stands.
    const CCountry* country = GetPlayerTag().GetCountry();
    // Null both for a player tag without a country and for a country without a capital.
    const CProvince* capital = country != nullptr ? country->GetCapitalProvince() : nullptr;
    if (capital != nullptr) {
        const Point& position = capital->GetTemplate().GetUnitPosition();
        m_mapCamera.SetTargetPosition(static_cast<float>(position.x), static_cast<float>(position.y));
    }
    // Unlocked outside the branch, so the player can move the map even when there was no capital
    // to go to.
    m_mapCamera.SetInputLocked(false);
}

void CInGameIdler::MakeViewport() {
    // An existing viewport is kept, so calling this again does not make a second one.
    if (m_viewport == nullptr) {
        const SPoint screen = m_graphics->GetScreenSize();
        const SGfxVector3 eye = m_mapCamera.GetEye();
        const SGfxVector3 target = m_mapCamera.GetTarget();
        const SGfxVector3 up{0.0f, 0.0f, 1.0f};
        // A screen of 1024 by 768 gives about 1.33. A height of 0 gives 1.0 and avoids the
        // division.
        const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f;
        m_viewport = m_graphics->CreateViewport(PackPoint(0, 0), PackPoint(screen.x, screen.y), &eye, &target, &up,
                                                false, CMapCamera::FieldOfView, aspect, CMapCamera::NearPlane,
                                                CMapCamera::FarPlane, false);
        if (m_viewport != nullptr) {
            m_viewport->GetCamera().Show();
            m_viewport->AddObject(&m_scene.GetRoot());
        }
    }
    // Done for a kept viewport as well as a new one. If none could be made, the map is given null,
    // the value its holders have to check for.
    if (CGraphicalMap* map = GetGraphicalMap()) map->SetViewport(m_viewport);
}

void CInGameIdler::MakePauseWidgets() {
    m_pauseText = m_gui->CreateTextBox("PauseText");
    m_secondPauseText = m_gui->CreateTextBox("PauseText_2");
    ShowElement(m_pauseText, false);
    ShowElement(m_secondPauseText, false);
    if (m_secondPauseText) m_secondPauseText->SetText(std::string());
    m_pauseBackground = m_gui->CreateIcon("pause_bg", &m_scene);
    ShowElement(m_pauseBackground, false);
    // The three widgets move under the graphics' 2D root. Any that could not be made are skipped,
    // as elsewhere on this screen.
    for (CGuiObject* widget : std::initializer_list<CGuiObject*>{m_pauseBackground, m_pauseText, m_secondPauseText})
        if (widget != nullptr) widget->SetParent(&m_graphics->GetRoot2d());
}

void CInGameIdler::MakeDomesticPanel() {
    m_domesticPanel = m_gui->CreateWindow("domesticpanel");
    ShowElement(m_domesticPanel, false);
    // The glues' order: overview, court, religion, military, economy, leaders, policies.
    static constexpr std::pair<const char*, int32_t> tabs[] = {{"tab_court", 1},    {"tab_religion", 2},
                                                               {"tab_overview", 0}, {"tab_policies", 6},
                                                               {"tab_military", 3}, {"tab_economy", 4},
                                                               {"tab_leaders", 5}};
    // The number beside each name is the index into m_tabGlues, not the position in the table:
    // "tab_policies" is fourth in the table but uses glue 6.
    for (const auto& [button, glue] : tabs) Bind(m_domesticPanel, button, m_tabGlues[static_cast<size_t>(glue)]);
    // The views below are not in the order of the glues: court is glue 1 but entry 3 here, and
    // policies is glue 6 but entry 1. An index of one must not be used for the other. The clear
    // keeps a second Init from doubling the list.
    m_domesticViews.clear();
    m_domesticViews.push_back(std::make_unique<COverviewView>("domesticpanel_overview", *this));
    m_domesticViews.push_back(std::make_unique<CPoliciesView>("domesticpanel_policies", *this));
    m_domesticViews.push_back(std::make_unique<CEconomyView>("domesticpanel_economy", *this));
    m_domesticViews.push_back(std::make_unique<CCourtView>("domesticpanel_court", *this));
    m_domesticViews.push_back(std::make_unique<CMilitaryView>("domesticpanel_military", *this));
    m_domesticViews.push_back(std::make_unique<CReligionView>("domesticpanel_religion", *this));
    m_domesticViews.push_back(std::make_unique<CLeadersView>("domesticpanel_leaders", *this));
}

void CInGameIdler::MakeTopBar() {
    m_topBar = m_gui->CreateWindow("topbar");
    ShowElement(m_topBar, true);
    Bind(m_topBar, "player_shield", m_playerShieldGlue);
    Bind(m_topBar, "button_outliner", m_outlinerGlue);
    Bind(m_topBar, "button_pause", m_pauseGlue);
    // Only a single player or the host sets the speed; a client's buttons are disabled and unbound.
    const CSession* session = GetSession();
    // Without any session the buttons are bound too, which suits a single player. In a multiplayer
    // game MayChangeSpeed still refuses the click when the session is missing.
    if (session == nullptr || session->IsAuthoritative()) {
        Bind(m_topBar, "button_speedup", m_speedUpGlue);
        Bind(m_topBar, "button_speeddown", m_speedDownGlue);
        return;
    }
    for (const char* name : {"button_speedup", "button_speeddown"})
        if (auto* button = As<TButton>(m_topBar ? m_topBar->GetButton(name) : nullptr)) button->Disable();
}

void CInGameIdler::MakeMenuBar() {
    m_menuBar = m_gui->CreateWindow("menubar");
    if (m_menuBar == nullptr) return;
    m_menuBar->Show();
    m_menuBar->MoveWindowToTopLayer();
    Bind(m_menuBar, "menu_button", m_gameMenuGlue);
    if (CFixedWindow* log = SubWindow(m_menuBar, "messagelog_window")) {
        auto* list = dynamic_cast<CScrollingListbox<CStandardlistboxItem>*>(log->GetListbox("messagelog"));
        if (CScrollbar* bar = list ? list->GetScrollbar() : nullptr) bar->SetValue(1.0f, true);
    }
    if (CGuiObject* chat = m_menuBar->GetListbox("chat_list")) {
        const uint32_t position = chat->GetPosition();
        // The height is kept relative to the bottom of the screen: y 500 on a screen 768 high is
        // stored as -268, and adding a screen height gives the place back.
        m_chatListHome = SPoint{PackedX(position), PackedY(position) - m_graphics->GetScreenSize().y};
    }
    Bind(m_menuBar, "hre_button", m_empireGlue);
    Bind(m_menuBar, "vatican_button", m_papacyGlue);
    Bind(m_menuBar, "button_home", m_capitalGlue);
    Bind(m_menuBar, "button_goto", m_gotoGlue);
    // Button names count from 1 and the glues from 0, so mode 0 is "mapmode_1" with glue 0. Its
    // button gets frame 2 as the current mode and the others frame 1.
    for (int32_t mode = 0; mode < 6; ++mode) {
        const std::string name = "mapmode_" + std::to_string(mode + 1);
        Bind(m_menuBar, name, m_mapModeGlues[static_cast<size_t>(mode)]);
        if (auto* button = As<CTextButton>(m_menuBar->GetButton(name))) button->SetSecondFrame(mode == 0 ? 2 : 1);
    }
    if (CTextBox* name = m_menuBar->GetTextBox("mapmode_name"))
        name->SetText(LocalizeKey(OSTREL_TEXT_SOURCE, "MAPMODE_TER"));
    // The zoom buttons use the two glues after the six map modes in the same array, so the modes
    // cannot grow past six without moving these.
    Bind(m_menuBar, "zoom_in", m_mapModeGlues[6]);
    Bind(m_menuBar, "zoom_out", m_mapModeGlues[7]);
}

void CInGameIdler::MakeGameMenu() {
    m_gameMenu = m_gui->CreateWindow("menu");
    ShowElement(m_gameMenu, false);
    if (m_gameMenu == nullptr) return;
    // Makes the menu's picture take the mouse input, so that clicks on it do not reach what lies
    // beneath.
    if (CIcon* icon = m_gameMenu->GetIcon("menu")) icon->SetBlockingInput(true);
    CFixedWindow* panel = SubWindow(m_gameMenu, "menu_panel");
    Bind(panel, "menu_close_button", m_menuCloseGlue);
    Bind(panel, "menu_save_button", m_savePageGlue);
    Bind(panel, "menu_message_button", m_messageSettingsGlue);
    Bind(panel, "menu_options_button", m_optionsGlue);
    CFixedWindow* save = SubWindow(m_gameMenu, "menu_save");
    // Cancel shares the glue of the menu bar's "menu_button", so a change to that handler affects
    // both buttons.
    Bind(save, "cancel", m_gameMenuGlue);
    CFixedWindow* settings = SubWindow(m_gameMenu, "menu_message_settings");
    Bind(settings, "close", m_settingsCloseGlue);
}

void CInGameIdler::MakeUnitPanels() {
    // Combat and siege views are not made in advance; a siege view comes from SelectProvince when
    // a besieged province is chosen. Here any old ones are merely dropped.
    m_combatView.reset();
    m_siegeView.reset();
    m_singleUnitPanel = std::make_unique<CSingleUnitPanel>(*this);
    m_reorgPanel = std::make_unique<CReorgPanel>(*this);
    m_unitPanelWindow = m_gui->CreateWindow("multi_unitpanel");
    ShowElement(m_unitPanelWindow, false);
    Bind(m_unitPanelWindow, "reorganizebutton", m_reorganiseGlue);
    Bind(m_unitPanelWindow, "mergebutton", m_mergeGlue);
}

void CInGameIdler::MakeMinimap() {
    m_minimapBackground = m_gui->CreateIcon("minimap_bg", &m_scene);
    ShowElement(m_minimapBackground, true);
    // The minimap moves and follows the screen's camera.
    m_minimap = m_gui->CreateMinimap(&m_scene, &m_mapCamera);
    ShowElement(m_minimap, true);
}

void CInGameIdler::BindMessageLogAndChat() {
    if (m_menuBar == nullptr) return;
    // The log's close button and the "OPENbutton" of the menu bar share one toggle, while the chat
    // has a close handler of its own.
    Bind(SubWindow(m_menuBar, "messagelog_window"), "closebutton", m_messageLogToggleGlue);
    Bind(SubWindow(m_menuBar, "chat_window"), "closebutton", m_chatCloseGlue);
    Bind(m_menuBar, "OPENbutton", m_messageLogToggleGlue);
    m_menuBar->Show();
    // Raised again because the game menu and the unit panel were made after the menu bar was first
    // brought to the top.
    m_menuBar->MoveWindowToTopLayer();
}

void CInGameIdler::MakeDiplomaticIcons() {
    m_diplomaticIconsWindow = m_gui->CreateWindow("diplomessageicons_window");
    if (m_diplomaticIconsWindow == nullptr) return;
    // The same place that PlaceDiplomaticIcons computes with offset 0 while the log is visible.
    // Without a log window the icons stay where their definition puts them.
    if (CFixedWindow* log = SubWindow(m_menuBar, "messagelog_window")) {
        const uint32_t at = log->GetPosition();
        const int32_t height = PackedY(m_diplomaticIconsWindow->GetWindowSize());
        m_diplomaticIconsWindow->SetPositionXY(PackedX(at), PackedY(at) - height);
    }
    m_diplomaticIconsWindow->Show();
}

void CInGameIdler::MakeEndGameDialog() {
    m_endGameDialog = m_gui->CreateWindow("endgame_dialog");
    if (m_endGameDialog == nullptr) return;
    Bind(m_endGameDialog, "quit_button", m_endGameQuitGlue);
    if (CTextBox* box = m_endGameDialog->GetTextBox("headline"))
        box->SetText(LocalizeKey(OSTREL_TEXT_SOURCE, "ENDOFTIME_TITLE"));
    if (CTextBox* box = m_endGameDialog->GetTextBox("bodytext"))
        box->SetText(LocalizeKey(OSTREL_TEXT_SOURCE, "ENDOFTIME_BODY"));
    // The texts are filled in once and the dialog waits hidden.
    m_endGameDialog->Hide();
}

void CInGameIdler::MakeViews() {
    // The three views exist from here on but start closed, so that opening one later needs no
    // construction.
    m_empireView = std::make_unique<CHREView>();
    m_empireView->Close();
    m_papacyView = std::make_unique<CPapacyView>();
    m_papacyView->Hide();
    m_peaceView = std::make_unique<CPeaceView>(*this);
    m_peaceView->Close();
}

void CInGameIdler::MakeProvinceView() {
    DrawLoadingScreen("LOAD_CITY");
    const double before = GetTime();
    // The graphics' city view comes with the map presentation's city view; none is made yet.
    LOG(LOG_TIMING) << "Loading City <" << GetTime() - before << ">" << std::endl;
    m_provinceView = std::make_unique<CProvinceView>(*this, nullptr);
    // Hidden until SelectProvince hands it a province.
    HideProvinceView();
}

void CInGameIdler::MakeLobby() {
    if (IsMultiplayer()) {
        m_lobby = std::make_unique<CIngameLobbyScreen>(m_sessionSettings, m_chatBuffer.get());
        m_lobby->Show();
        // The game stays paused behind the lobby, and TogglePause ignores the player while the
        // lobby is open.
        m_paused = true;
        return;
    }
    m_lobby.reset();
}

void CInGameIdler::FinishInit() {
    // Enabled at the very end, so that the changes made during the set-up do not raise messages; a
    // tutorial leaves them off.
    if (!GetCurrentGameState().IsTutorial()) CMessageHandler::GetInstance().Enable();
    // The requests gathered during the set-up are dropped before the new one is made; in the other
    // order the new one would be lost as well.
    ClearRefreshRequests();
    RequestRefresh(0x17, -1);
}

// ---- Exit and the device

void CInGameIdler::Exit() {
    // Cleared first, so that the destructor does not run Exit a second time.
    m_entered = false;
    const bool guiAlive = IsGuiAlive();
    m_terrainAmbience->StopTerrainAmbienceLoops();
    if (m_viewport != nullptr) {
        m_viewport->GetCamera().Hide();
        // The map lets go of the viewport before it is destroyed, and only if it still holds this
        // one, since a later screen may have set its own.
        if (CGraphicalMap* map = GetGraphicalMap(); map && map->GetViewport() == m_viewport) map->SetViewport(nullptr);
        m_graphics->DestroyViewport(m_viewport);
        m_viewport = nullptr;
    }
    DeleteWidget(m_topBar, guiAlive);
    DeleteWidget(m_menuBar, guiAlive);
    DeleteWidget(m_domesticPanel, guiAlive);
    DeleteWidget(m_minimap, guiAlive);
    DeleteWidget(m_minimapBackground, guiAlive);
    DeleteWidget(m_gameMenu, guiAlive);
    DeleteWidget(m_pauseText, guiAlive);
    DeleteWidget(m_secondPauseText, guiAlive);
    DeleteWidget(m_pauseBackground, guiAlive);
    // The windows the exit of the screen would otherwise leave to the GUI at its end.
    DeleteWidget(m_unitPanelWindow, guiAlive);
    DeleteWidget(m_diplomaticIconsWindow, guiAlive);
    DeleteWidget(m_endGameDialog, guiAlive);
    m_multiplayerHandler.reset();
    // The lobby goes before the chat buffer because it holds a plain pointer to it.
    m_lobby.reset();
    m_chatBuffer.reset();
    m_domesticViews.clear();
    ReleaseTooltipBoxAndUpdateables();
    m_provinceView.reset();
    m_console.reset();
    m_settingsScreen.reset();
    m_diplomaticMessageRow.reset();
    m_outliner.reset();
    ReleaseViews();
    // The state is peeked at and may be null, as the screen can outlast the game state.
    if (CCurrentGameState* state = PeekCurrentGameState()) state->SetGameStarted(false);
}

// Direct3D refuses to reset a device while such resources are held, so the line has to release
// them here and take them up again in OnResetDevice.
void CInGameIdler::OnLostDevice() {
    if (m_line) m_line->OnLostDevice();
}

void CInGameIdler::OnResetDevice() {
    if (m_line) m_line->OnResetDevice();
    GetMusic()->Resume();
    // Sound is enabled before the ambience loops start, the same order that Init keeps at both of
    // its starts.
    GetSound()->SetEnabled(true);
    m_terrainAmbience->StartTerrainAmbienceLoops();
}
