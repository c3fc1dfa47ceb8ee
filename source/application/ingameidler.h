// The in-game idler: the screen of a running game. The front end constructs it when a game starts; its
// constructor brings the freshly set-up game state into line with the start (the construction share of
// the start preparation, gamestate/gamestart.cpp), makes itself the game state's and the map's idler
// and makes the objects that live as long as it (the alert manager, the go-to box, the war overview,
// the right-click menu). Its Init loads the game's graphics, runs the initialisation share of the start
// preparation, puts the camera on the player's capital, makes the viewport and every window, view and
// panel of the screen (the top bar, the menu bar with the message log and the chat, the game menu, the
// domestic panel with its seven views, the unit panels, the minimap, the diplomatic icons, the end-game
// dialog, the console, the empire, papacy, peace and province views, the lobby of a multiplayer game,
// the outliner), binds the buttons, pauses the game and asks for a redraw of the whole map. Exit and the
// destructor release all of it; the idler owns every view it makes.
//
// Made without graphics, GUI and application, it is a screen without a screen: nothing of the
// construction or of Init is done, and the operations work on its lists and camera alone (the tests of
// game code that need an in-game screen).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "application/minimap.h"
#include "application/screeninterface.h"
#include "application/screenshot.h"
#include "application/zamidler.h"
#include "base/point.h"
#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "definitions/zamdate.h"
#include "graphics/lostdevice.h"
#include "graphics/scene.h"
#include "gui/observerglue.h"
#include "map/selectable.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/mapview.h"
#include "net/sessionconfiguration.h"
#include "persist/records.h"
#include "platform/clock.h"

class CAlertManager;
class CChatBuffer;
class CCombatView;
class CConsole;
class CCountryView;
class CDiplomaticMessageRow;
class CEvent;
class CEventScope;
class CFixedWindow;
class CGfxLine;
class CGotoBox;
class CIcon;
class CIngameLobbyScreen;
class CIngameSettingsScreen;
class CMultiplayerHandler;
class COutLiner;
class CPeaceView;
class CReorgPanel;
class CSiegeView;
class CSingleUnitPanel;
class CTerrainAmbience;
class CTextBox;
class CTutorial;
class CWarOverview;

// The record the front end hands to the in-game idler's constructor: the local player's name, the
// session's configuration and a flag (the front end's launch log prints the server line from it).
struct SSessionSettings {
    std::string name;
    CSessionConfiguration configuration;
    bool flag = false;

    bool IsFlagSet() const { return flag; }
};

class CInGameIdler : public CZAMIdler, public CLostDeviceInterface, public TMapView {
public:
    // The screen of a game (the ten steps of the construction): the game state's start preparation at
    // construction runs, and the game state and the map point at this idler from then on.
    CInGameIdler(CZAMGraphics& graphics, CZAMGui& gui, CZAMApplication& application, bool multiplayer,
                 const SSessionSettings& settings);
    // A screen without a screen (see the file's note); its clock is a steady clock started now.
    CInGameIdler();
    // The settings saved, off the graphics' lost-device list, the line, the go-to box, the war overview
    // and the tutorial released; the game state and the map keep pointing here only until the screen
    // that takes over, made before this one goes, points them to itself.
    ~CInGameIdler() override;

    // The forty-two steps of the initialisation (none on a screen without a screen).
    void Init() override;
    // The frame (ingameupdate.cpp): the sessions, the base update, the panels and views, the end of the
    // game by date, the device recovery, the refresh of the map, the frame's input, the game clock and
    // the computer players, the discoveries, the pause screen, the map input, the top bar, the drawing,
    // the music, the hand-overs (end-of-game screen, front end, quit), the menu bar's buttons and the war
    // overview. On a screen without a screen only the pause grace, the base update and the queued
    // deselections.
    void Update() override;
    // Everything Init made released; the game no longer marked started.
    void Exit() override;

    // --- The screenshot ---
    // Once per frame, before the frame is drawn: a pending request (F11, RequestScreenshot) saves the
    // last presented picture as the next "Screenshots\ZAM_<n>.png", within the program's cool-down.
    void TakeScreenshot();
    void RequestScreenshot() { m_screenshot.Request(); }
    CScreenshotTaker& GetScreenshotTaker() { return m_screenshot; }

    // --- The lost device (CLostDeviceInterface) ---
    void OnLostDevice() override;
    void OnResetDevice() override;

    // --- The accessors ---
    CZAMGui* GetGui() const override { return m_gui; }
    CGraphicalMap* GetGraphicalMap() const override;
    C3dScene* Get3dScene() override { return &m_scene; }
    CZAMGraphics* GetGraphics() const override { return m_graphics; }
    // The application's session; the session handed to the idler on a screen without an application.
    CSession* GetSession() const override;
    // Replaces the application's session and deletes the previous one; without an application the
    // idler only keeps it.
    void SetSession(CSession* session) override;
    void GetHoverTooltip(CTooltipText& tooltip) override { tooltip = CTooltipText(); }
    CClock* GetClock() override;
    CViewport* GetViewport() const override { return m_viewport; }
    CCountryTag GetPlayerTag() const override;
    CMapCamera* GetMapCamera() override { return &m_mapCamera; }
    CZAMApplication* GetApplication() const override { return m_application; }
    void GetElementTooltip(CTooltipText& tooltip, const CGuiObject&) override { tooltip = CTooltipText(); }
    CPapacyView* GetPapacyView() const override { return m_papacyView.get(); }
    CHREView* GetEmpireView() const override { return m_empireView.get(); }
    CProvinceView* GetProvinceView() const override { return m_provinceView.get(); }
    int32_t GetMapMode() const override { return m_mapMode; }
    bool IsPaused() const override { return m_paused; }
    int32_t GetSelectionCount() const override { return m_selection.GetCount(); }
    CUnit* GetUnitUnderMouse() const override { return m_unitUnderMouse; }

    // --- Provinces and the camera ---
    void SelectProvinceById(int32_t provinceId) override;
    // Any open siege view closed first (the diplomatic icons back); then the province shown in the
    // province view, or, held by the player under a siege that stands and no foreign capital, the siege
    // view opened in its place (the domestic panel, empire and papacy views and the game menu closed,
    // the diplomatic icons moved right by its width). The null province (id 0) only closes.
    void SelectProvince(CProvince& province) override;
    // The siege view's frame: a siege that no longer holds (lifted, or its province's siege no longer)
    // closes it and puts the diplomatic icons back.
    void UpdateSiegeView();
    CSiegeView* GetSiegeView() const { return m_siegeView.get(); }
    // A copy of the province ids waiting for a map refresh, oldest first.
    std::vector<int32_t> GetPendingProvinceIds() const;
    void CloseProvinceView() override;
    void HideProvinceView();
    void CenterOnProvinceId(int32_t provinceId) override;
    // The camera's target moves to the province's map position.
    void CenterOnProvince(const CProvince& province) override;

    // --- The selection, the deselect queue and the unit groups ---
    void AddToSelection(CSelectable& object) override;
    void QueueDeselect(CSelectable* object) override;
    void RemoveFromSelection(CSelectable* object) override;
    void ClearSelection() override;
    const CSelection& GetSelection() const { return m_selection; }
    const CList<CSelectable*>& GetDeselectQueue() const { return m_deselectQueue; }
    static constexpr int32_t UnitGroupCount = 10;
    // Group 0 to 9 holds units by id.
    CList<SObjectId>& GetUnitGroupList(int32_t group) { return m_unitGroups[group]; }
    int32_t GetUnitGroup(const CUnit& unit) const override;

    // --- Views ---
    void ClosePapacyView() override;
    void OpenPeaceView() override;
    void ClosePeaceView() override;
    void OpenReorganisationView() override;
    void CloseReorganisationView() override;
    void RefreshLedger() override {}
    void RefreshDomesticView() override;
    void RequestLedgerClose(int32_t page);
    void RequestDomesticRefresh() { m_domesticRefreshRequest = true; }
    bool IsLedgerCloseRequested() const { return m_ledgerCloseRequest; }
    int32_t GetLedgerPage() const { return m_ledgerPage; }
    bool IsDomesticRefreshRequested() const { return m_domesticRefreshRequest; }
    CCombatView* GetCombatView() const { return m_combatView.get(); }
    void GetDomesticTooltip(CTooltipText& tooltip, const CGuiObject& element);

    // --- Proposals, event windows, the tutorial, requests ---
    // With the local player primary for its country the proposal goes to the diplomatic message row;
    // otherwise (and before the row exists) it is deleted unshown.
    void AddDiplomaticMessage(std::unique_ptr<CDiplomacyDialog> dialog, int32_t iconKind,
                              const CCountryTag& sender) override;
    bool HasEventWindow(int32_t eventId) const override;
    void AddEventWindow(int32_t eventId) override;
    void RemoveEventWindow(int32_t eventId) override;
    void StartTutorial(bool start, int32_t step) override;
    bool IsTutorialRunning() const override { return m_tutorial != nullptr; }
    CTutorial* GetTutorial() const { return m_tutorial.get(); }
    void RequestQuit() override { m_quitRequest = true; }
    void SetPlayerDefeated() override { m_defeated = true; }
    bool IsQuitRequested() const { return m_quitRequest; }
    bool IsPlayerDefeated() const { return m_defeated; }
    // The request is the flag; clearing it also disarms the autosave.
    void SetAutosaveRequest(bool start) override;
    bool IsAutosaveRequested() const { return m_autosaveRequest; }
    bool IsAutosaveArmed() const { return m_saving; }
    void ArmAutosave() { m_saving = true; }

    // --- The multiplayer handler (application/multiplayerhandler.h) ---
    // It observes the screen's session from now until the exit; a second call replaces it.
    void CreateMultiplayerHandler() override;
    CMultiplayerHandler* GetMultiplayerHandler() const { return m_multiplayerHandler.get(); }

    // --- The event windows of the local player (event/eventwindow.h) ---
    // An event fired for the local player on the date: its window opens among the screen's updateables
    // and registers itself as open for the event. The screen also keeps each request as the event's
    // id and the scope's seed, province and from-country, oldest first.
    struct SEventWindowRequest {
        int32_t eventId = 0;
        int32_t seed = 0;
        int32_t provinceId = 0;
        CCountryTag fromCountry;
    };
    virtual void ShowEventWindow(const CEvent& event, const CEventScope& scope, const CZAMDate& fired);
    const std::vector<SEventWindowRequest>& GetEventWindowRequests() const { return m_eventWindowRequests; }
    // The windows the event windows draw in (application/screeninterface.h).
    CScreenInterface& GetInterface() { return m_interface; }
    const CScreenInterface& GetInterface() const { return m_interface; }
    // The clock's time in seconds (0 without a clock); a clock handed in (not owned; none goes back to
    // the idler's own) stands for it.
    double GetClockTime() const;
    void SetClock(CClock* clock) { m_externalClock = clock; }

    // --- The windows Init made (none before Init or on a screen without a screen) ---
    CFixedWindow* GetTopBar() const { return m_topBar; }
    CFixedWindow* GetMenuBar() const { return m_menuBar; }
    CFixedWindow* GetGameMenu() const { return m_gameMenu; }
    CFixedWindow* GetDomesticPanel() const { return m_domesticPanel; }
    CFixedWindow* GetUnitPanelWindow() const { return m_unitPanelWindow; }
    CFixedWindow* GetEndGameDialog() const { return m_endGameDialog; }
    CFixedWindow* GetDiplomaticIconsWindow() const { return m_diplomaticIconsWindow; }
    CFixedWindow* GetRightClickMenu() const { return m_rightClickMenu; }
    CTextBox* GetPauseText() const { return m_pauseText; }
    CTextBox* GetSecondPauseText() const { return m_secondPauseText; }
    CIcon* GetPauseBackground() const { return m_pauseBackground; }
    CZAMMinimap* GetMinimap() const { return m_minimap; }
    CIcon* GetMinimapBackground() const { return m_minimapBackground; }
    CConsole* GetConsole() const { return m_console.get(); }
    CIngameSettingsScreen* GetSettingsScreen() const { return m_settingsScreen.get(); }
    CPeaceView* GetPeaceView() const { return m_peaceView.get(); }
    CReorgPanel* GetReorgPanel() const { return m_reorgPanel.get(); }
    CSingleUnitPanel* GetSingleUnitPanel() const { return m_singleUnitPanel.get(); }
    CDiplomaticMessageRow* GetDiplomaticMessageRow() const { return m_diplomaticMessageRow.get(); }
    CIngameLobbyScreen* GetLobby() const { return m_lobby.get(); }
    CChatBuffer* GetChatBuffer() const { return m_chatBuffer.get(); }
    const std::vector<std::unique_ptr<CCountryView>>& GetDomesticViews() const { return m_domesticViews; }
    CAlertManager* GetAlertManager() const { return m_alertManager.get(); }
    CTerrainAmbience& GetTerrainAmbience() const { return *m_terrainAmbience; }
    const SSessionSettings& GetSessionSettings() const { return m_sessionSettings; }
    bool IsMessageLogOpen() const { return m_messageLogOpen; }
    SPoint GetChatListHome() const { return m_chatListHome; }
    bool HasLine() const { return m_line != nullptr; }

    // --- Button handlers ---
    // Opens the message log when it is closed, closes it (showing "OPENbutton") when it is open.
    void ToggleMessageLog();
    void ToggleDomesticPanel();
    void ShowOverviewTab() { ShowDomesticTab(0); }
    void ShowPoliciesTab() { ShowDomesticTab(1); }
    void ShowEconomyTab() { ShowDomesticTab(2); }
    void ShowCourtTab() { ShowDomesticTab(3); }
    void ShowMilitaryTab() { ShowDomesticTab(4); }
    void ShowReligionTab() { ShowDomesticTab(5); }
    void ShowLeadersTab() { ShowDomesticTab(6); }
    void SetTerrainMapMode() { SetMapMode(MAP_MODE_TERRAIN); }
    void SetPoliticalMapMode() { SetMapMode(MAP_MODE_POLITICAL); }
    void SetReligiousMapMode() { SetMapMode(MAP_MODE_RELIGIOUS); }
    void SetEmpireMapMode() { SetMapMode(MAP_MODE_EMPIRE); }
    void SetTradeMapMode() { SetMapMode(MAP_MODE_TRADE); }
    void SetDiplomaticMapMode() { SetMapMode(MAP_MODE_DIPLOMATIC); }
    // The map mode's button shows frame 2, the others frame 1; a mode outside 0..5 is kept as it is.
    void SetMapMode(int32_t mode);
    // A click, then the camera a fifth closer or farther.
    void OnZoomIn();
    void OnZoomOut();
    // The game menu with its panel of buttons; its save page and its message settings instead of the
    // panel, and back.
    void OpenGameMenu();
    void CloseGameMenu();
    void OpenSavePage() { ShowGameMenuPage("menu_save"); }
    void OpenMessageSettings() { ShowGameMenuPage("menu_message_settings"); }
    void CloseMessageSettings() { ShowGameMenuPage("menu_panel"); }
    // The in-game settings screen in place of the game menu's pages.
    void OpenOptions();
    void CloseChatWindow();
    // The speed one up or down through the session, with a click; in a multiplayer game only on the
    // host (a client's clicks do nothing, silently).
    void OnSpeedUp();
    void OnSpeedDown();
    // In a multiplayer game whose lobby has closed, the local player's pause command through the
    // session (the pause comes when it runs); in a multiplayer game before that nothing; else the
    // game paused or resumed at once.
    void TogglePause();
    // A pause command, on every machine. Pausing records the player, the clock's time and a grace of
    // 30 that each second of the pause lowers by one (down to 0, at the frame). Without hold the pause
    // goes on or off unless it is held; while the grace runs only the player who paused lifts it. With
    // hold the game is paused and held, or, held and paused, let go.
    void OnPauseCommand(bool hold, const std::string& playerName) override;
    static constexpr int32_t PauseGraceSeconds = 30;
    bool IsPauseHeld() const { return m_held; }
    int32_t GetPauseGrace() const { return m_pauseGrace; }
    const std::string& GetPausingPlayer() const { return m_pausingPlayer; }
    void OnCapitalButton();
    void ToggleEmpireView();
    void TogglePapacyView() override;
    void ToggleOutliner();
    void ToggleGotoBox();
    // "chat_window" of the menu bar shown and brought to the front.
    void OpenChatWindow();

    // --- The frame's parts (ingameupdate.cpp, ingamerender.cpp, topbar.cpp) ---
    // The top bar's date, country, treasury, manpower, stability, pools and speed, read afresh; a
    // changed whole value blinks its icon (never on the first call).
    void UpdateTopBar();
    // One frame drawn: the map, the screen's scene, the 3D and 2D passes, the debug overlay when its
    // render flag is set, the saving and screenshot notices; the first frame of a lost device pauses
    // the music, switches sound off and locks and freezes the camera.
    void RenderFrame();
    // The clock the frame's drawing times itself with (not owned; none goes back to the screen's own).
    void SetRenderClock(CClock* clock) { m_externalRenderClock = clock; }
    // The device recovery: false from a lost device to its reset; the countdown of the frames without
    // input after a reset (10 down to 0; below 0 while the device is lost). Kept per screen, so that a
    // screen left in the middle of a recovery does not take the next game's first inputs.
    bool IsDeviceUsable() const { return m_deviceUsable; }
    int32_t GetRecoveryCountdown() const { return m_recoveryCountdown; }
    // The frame time of the last update, in seconds.
    double GetFrameTime() const { return m_frameTime; }
    // The debug overlay's text of the last frame that composed it (empty until then), and whether a
    // frame was drawn last.
    const std::string& GetOverlayText() const { return m_overlayText; }
    bool WasFrameDrawn() const { return m_frameDrawn; }
    // The GUI object whose name the overlay prints (none: no such line).
    void SetGuiObjectUnderMouse(const CGuiObject* object) { m_guiObjectUnderMouse = object; }
    // Where the screen handed over to: none yet, the end-of-game screen, the front end, or the quit.
    enum class EHandOver { None, BackEnd, FrontEnd, Quit };
    EHandOver GetHandOver() const { return m_handOver; }
    // The tutorial's end asks for the front end (carried out by the next update).
    void RequestBackToFrontEnd() { m_backToFrontEnd = true; }
    // The number of enemies the war overview was last built for.
    int32_t GetKnownEnemyCount() const { return m_knownEnemyCount; }
    // The chat glues registered (single player: the first update; multiplayer: once the lobby closed).
    bool IsChatConnected() const { return m_chatConnected; }
    // A war overview entry's button: the war overview for that country, when its panel exists.
    void OnWarOverviewItem() {}

    // --- Map input, the cursor and the camera (ingameinput.cpp) ---
    // The frame runs them in this order after the GUI's input pass: HandleMapInput with the frame's
    // events (pause, selection by click and box, right-click menu or orders, the keys, the wheel's
    // refresh, Escape; then the highlighted province cleared and the cursor chosen and set), then
    // UpdateMapCamera with the same events and the frame time (nothing while the ledger is open).
    void HandleMapInput(CList<CInputEvent>& events);
    void UpdateMapCamera(CList<CInputEvent>& events, float frameTime);
    // The cursor a right click's meaning asks for (CURSOR_*; the highlighted province set for a single
    // selected province).
    int32_t ChooseCursor();
    int32_t GetChosenCursor() const { return m_cursor; }
    // The left button held since it went down on the map and the mouse at least 1.0 map unit from there.
    bool IsDragSelecting() const;
    bool IsLeftButtonHeld() const { return m_leftButtonHeld; }
    const SVector3& GetDragStart() const { return m_dragStart; }
    int32_t GetRightClickProvince() const { return m_rightClickProvince; }
    SPoint GetRightClickMenuPlace() const { return m_rightClickMenuPlace; }
    int32_t GetRecalledUnitGroup() const { return m_recalledUnitGroup; }
    void SetLedgerOpen(bool open) { m_ledgerOpen = open; }
    // Still empty, waiting for the right-click menu, the unit groups and the hover tooltips.
    virtual void FillRightClickMenu() {}
    virtual void UseUnitGroup(int32_t /*group*/) {}
    virtual void UpdateHoverTooltip() {}
    // The map view (mappresentation/mapview.h): the viewport's ray under the point, in map rows.
    bool UnprojectScreenPoint(float x, float y, SVector3& nearPoint, SVector3& farPoint) const override;
    CMapPoint GetCameraTarget() const override;
    // What the map input asks of the screen's map (tests give answers of their own): the mouse's
    // client-area position, the map point under a screen point, the unit (else the province) a click
    // picks, the province under the point (0: none), a widget under the mouse, Shift held, and the right
    // click menu's first entry's size and its number of entries.
    SPoint GetMousePoint() const;
    virtual SVector3 MapPointAt(float x, float y) const;
    virtual CSelectable* PickUnitAt(float x, float y, const CSelection& selection);
    virtual int32_t PickProvinceAt(float x, float y);
    virtual bool IsWidgetUnderMouse() const;
    virtual bool IsShiftHeld() const;
    virtual void GetRightClickMenuEntries(int32_t& width, int32_t& height, int32_t& count) const;
    // The unit panel's entries, one per selected unit shown (none until the unit panel is built).
    const std::vector<CUnit*>& GetUnitEntries() const { return m_unitEntries; }
    void ClearUnitEntries() { m_unitEntries.clear(); }

    // --- Button and panel handlers (ingamebuttons.cpp) ---
    // The selected units merged through the session ("mergearmynavy").
    void OnMergeUnits();
    // "court_click", and the seven tab buttons of the domestic panel on frame 1.
    void ResetDomesticTabs();
    // The unit panel's entries placed (none are made until the unit panel's own work).
    void LayoutUnitEntries();
    CUnit* FindUnitOfElement(const CGuiObject& element) const;
    // The dragged box on the map as a white line of width 2, depth off (during the frame's drawing).
    void DrawDragRectangle();

private:
    using CGlue = CButtonObserverGlue<CInGameIdler>;
    // A glue with only its click handler.
    static CGlue Click(CInGameIdler* self, void (CInGameIdler::*handler)());

    // --- Handlers and the siege view (ingamebuttons.cpp) ---
    bool MayChangeSpeed() const;
    // The diplomatic icons above the message log or chat when either shows, else at the bottom at the
    // offset (from the message log's x when the siege view has just opened).
    void PlaceDiplomaticIcons(int32_t offset, bool opened);
    void CloseSiegeView();

    // --- Map input (ingameinput.cpp) ---
    // The selection emptied, the unit entries, the peace view and an open domestic panel closed.
    void ResetMapSelection();
    // The object joins when it can; the recalled unit group is then forgotten.
    void JoinSelection(CSelectable& object);
    void SelectInBox(const SVector3& start, const SVector3& end);
    void OnLeftRelease(bool shift);
    void OnRightRelease(bool shift);
    void OnMapKey(const CInputEvent& event);
    bool m_leftButtonHeld = false;
    bool m_dragSelectActive = false;
    SVector3 m_dragStart{};
    int32_t m_rightClickProvince = 0;
    SPoint m_rightClickMenuPlace{};
    int32_t m_cursor = 0;
    bool m_ledgerOpen = false;
    std::vector<CUnit*> m_unitEntries;

    // The steps of Init in groups.
    void LoadGame();
    void PlaceCamera();
    void MakeViewport();
    void MakePauseWidgets();
    void MakeDomesticPanel();
    void MakeTopBar();
    void MakeMenuBar();
    void MakeGameMenu();
    void MakeUnitPanels();
    void MakeMinimap();
    void BindMessageLogAndChat();
    void MakeDiplomaticIcons();
    void MakeEndGameDialog();
    void MakeViews();
    void MakeProvinceView();
    void MakeLobby();
    void FinishInit();
    void DrawLoadingScreen(const char* key);
    // The glue registered with the button of the name in the window (nothing when either is missing).
    static void Bind(CFixedWindow* window, const std::string& button, CButtonObserver& glue);
    void ShowDomesticTab(int32_t tab);
    // The page of the game menu shown, the other pages hidden.
    void ShowGameMenuPage(const char* page);
    // The views the idler owns, released (Exit and the destructor).
    void ReleaseViews();

    CGlue m_gameMenuGlue = Click(this, &CInGameIdler::OpenGameMenu);
    CGlue m_menuCloseGlue = Click(this, &CInGameIdler::CloseGameMenu);
    CGlue m_savePageGlue = Click(this, &CInGameIdler::OpenSavePage);
    CGlue m_messageSettingsGlue = Click(this, &CInGameIdler::OpenMessageSettings);
    CGlue m_optionsGlue = Click(this, &CInGameIdler::OpenOptions);
    CGlue m_settingsCloseGlue = Click(this, &CInGameIdler::CloseMessageSettings);
    CGlue m_chatCloseGlue = Click(this, &CInGameIdler::CloseChatWindow);
    CGlue m_endGameQuitGlue = Click(this, &CInGameIdler::SetPlayerDefeated);
    SSessionSettings m_sessionSettings;
    std::unique_ptr<CMultiplayerHandler> m_multiplayerHandler;
    CGlue m_messageLogToggleGlue = Click(this, &CInGameIdler::ToggleMessageLog);
    bool m_messageLogToggleGuard = false;
    int32_t m_messageLogLimit = 100;
    // Seconds of the clock: doubles, so that hours of play keep their milliseconds.
    double m_lastFrameTime = -1.0;
    double m_frameTime = 0.0;
    CList<CSelectable*> m_deselectQueue;
    bool m_autosaveRequest = false;
    bool m_saving = false;
    std::unique_ptr<CTerrainAmbience> m_terrainAmbience;
    CGlue m_capitalGlue = Click(this, &CInGameIdler::OnCapitalButton);
    CGlue m_gotoGlue = Click(this, &CInGameIdler::ToggleGotoBox);
    CGlue m_playerShieldGlue = Click(this, &CInGameIdler::ToggleDomesticPanel);
    bool m_domesticPanelOpen = false;
    int32_t m_currentTab = 0;
    std::vector<std::unique_ptr<CCountryView>> m_domesticViews;
    // In this order: overview, court, religion, military, economy, leaders, policies.
    std::array<CGlue, 7> m_tabGlues{
        Click(this, &CInGameIdler::ShowOverviewTab), Click(this, &CInGameIdler::ShowCourtTab),
        Click(this, &CInGameIdler::ShowReligionTab), Click(this, &CInGameIdler::ShowMilitaryTab),
        Click(this, &CInGameIdler::ShowEconomyTab),  Click(this, &CInGameIdler::ShowLeadersTab),
        Click(this, &CInGameIdler::ShowPoliciesTab)};
    CGlue m_speedUpGlue = Click(this, &CInGameIdler::OnSpeedUp);
    CGlue m_speedDownGlue = Click(this, &CInGameIdler::OnSpeedDown);
    CGlue m_pauseGlue = Click(this, &CInGameIdler::TogglePause);
    bool m_domesticRefreshRequest = false;
    int32_t m_mapMode = MAP_MODE_TERRAIN;
    // The six map modes, then zoom in and zoom out.
    std::array<CGlue, 8> m_mapModeGlues{
        Click(this, &CInGameIdler::SetTerrainMapMode), Click(this, &CInGameIdler::SetPoliticalMapMode),
        Click(this, &CInGameIdler::SetReligiousMapMode), Click(this, &CInGameIdler::SetEmpireMapMode),
        Click(this, &CInGameIdler::SetTradeMapMode),     Click(this, &CInGameIdler::SetDiplomaticMapMode),
        Click(this, &CInGameIdler::OnZoomIn),            Click(this, &CInGameIdler::OnZoomOut)};
    bool m_paused = false;
    bool m_held = false;
    CTextBox* m_pauseText = nullptr;
    CTextBox* m_secondPauseText = nullptr;
    CIcon* m_pauseBackground = nullptr;
    int32_t m_recalledUnitGroup = -1;
    std::array<CList<SObjectId>, UnitGroupCount> m_unitGroups;
    CSelection m_selection;
    CUnit* m_unitUnderMouse = nullptr;
    CFixedWindow* m_topBar = nullptr;
    CFixedWindow* m_menuBar = nullptr;
    CFixedWindow* m_domesticPanel = nullptr;
    std::unique_ptr<CReorgPanel> m_reorgPanel;
    std::unique_ptr<CSingleUnitPanel> m_singleUnitPanel;
    std::unique_ptr<CCombatView> m_combatView;
    std::unique_ptr<CSiegeView> m_siegeView;
    CFixedWindow* m_unitPanelWindow = nullptr;
    CGlue m_reorganiseGlue = Click(this, &CInGameIdler::OpenReorganisationView);
    CGlue m_mergeGlue = Click(this, &CInGameIdler::OnMergeUnits);
    CGlue m_empireGlue = Click(this, &CInGameIdler::ToggleEmpireView);
    CGlue m_papacyGlue = Click(this, &CInGameIdler::TogglePapacyView);
    CViewport* m_viewport = nullptr;
    CZAMGraphics* m_graphics = nullptr;
    CZAMApplication* m_application = nullptr;
    CZAMGui* m_gui = nullptr;
    C3dScene m_scene;
    CIcon* m_minimapBackground = nullptr;
    CZAMMinimap* m_minimap = nullptr;
    std::unique_ptr<CClock> m_clock;
    CClock* m_externalClock = nullptr;
    double m_lastGameClockTime = 0.0;
    std::unique_ptr<CClock> m_renderClock;
    CClock* m_externalRenderClock = nullptr;
    CMapCamera m_mapCamera;
    std::unique_ptr<CProvinceView> m_provinceView;
    std::unique_ptr<CConsole> m_console;
    std::unique_ptr<CHREView> m_empireView;
    std::unique_ptr<CPapacyView> m_papacyView;
    std::unique_ptr<CPeaceView> m_peaceView;
    std::shared_ptr<CGfxLine> m_line;
    std::unique_ptr<CIngameLobbyScreen> m_lobby;
    bool m_quitRequest = false;
    bool m_defeated = false;
    bool m_backToFrontEnd = false;
    CFixedWindow* m_gameMenu = nullptr;
    std::unique_ptr<CChatBuffer> m_chatBuffer;
    double m_lastChatStamp = 0.0;
    std::unique_ptr<CAlertManager> m_alertManager;
    std::unique_ptr<CIngameSettingsScreen> m_settingsScreen;
    CFixedWindow* m_endGameDialog = nullptr;
    CFixedWindow* m_diplomaticIconsWindow = nullptr;
    std::unique_ptr<CDiplomaticMessageRow> m_diplomaticMessageRow;
    CGlue m_outlinerGlue = Click(this, &CInGameIdler::ToggleOutliner);
    std::unique_ptr<COutLiner> m_outliner;
    bool m_ledgerCloseRequest = false;
    int32_t m_ledgerPage = 0;
    std::unique_ptr<CGotoBox> m_gotoBox;
    std::unique_ptr<CWarOverview> m_warOverview;
    SPoint m_chatListHome;
    std::unique_ptr<CTutorial> m_tutorial;
    std::string m_pausingPlayer;
    double m_pauseTime = 0.0;
    int32_t m_pauseGrace = 0;
    bool m_deviceUsable = true;
    bool m_messageLogOpen = false;
    // Between Init and Exit.
    bool m_entered = false;
    CFixedWindow* m_rightClickMenu = nullptr;
    std::vector<int32_t> m_eventWindows;
    std::vector<SEventWindowRequest> m_eventWindowRequests;
    CScreenInterface m_interface;

    // --- The frame (ingameupdate.cpp) ---
    // Steps of the update in groups.
    void UpdatePanels(double now);
    void RecoverDevice(CList<CInputEvent>& events);
    void RefreshMap();
    void CollectFrameInput(CList<CInputEvent>& events);
    void FirstEventPass(CList<CInputEvent>& events);
    void AdvanceGameClock();
    void AnnounceDiscoveries();
    void UpdateDomesticOrUnitButtons();
    void ConnectChat();
    void UpdatePauseScreen();
    void UpdateMenuBarButtons();
    void RebuildWarOverview(const std::vector<CCountryTag>& enemies);
    // The hand-overs; a multiplayer session is disconnected and replaced by a local one first.
    void ReplaceMultiplayerSession();
    void HandOverToBackEnd();
    void HandOverToFrontEnd();
    void HandOverToQuit();
    double GetRenderClockTime() const;
    CGlue m_warOverviewItemGlue = Click(this, &CInGameIdler::OnWarOverviewItem);
    bool m_savedCameraInputLock = false;
    int32_t m_recoveryCountdown = 0;
    bool m_chatConnected = false;
    int32_t m_knownEnemyCount = 0;
    EHandOver m_handOver = EHandOver::None;

    // --- The drawing (ingamerender.cpp) ---
    static constexpr int32_t TimingRingSize = 30;
    double m_lastFrameEnd = 0.0;
    // Other, graphical-map update, 3D and 2D times of the frame, and their rings in tenths of a
    // millisecond (entry 0 the newest).
    std::array<double, 4> m_phaseTimes{};
    std::array<std::array<int32_t, TimingRingSize>, 4> m_timingRings{};
    std::string m_overlayText;
    bool m_frameDrawn = false;
    const CGuiObject* m_guiObjectUnderMouse = nullptr;

    // --- The top bar (topbar.cpp) ---
    CZAMDate m_lastShownDate;
    bool m_dateShown = false;
    int32_t m_lastStability = -1;
    std::array<int32_t, 5> m_lastPools{-1, -1, -1, -1, -1};
    bool m_blinkingEnabled = false;
    CScreenshotTaker m_screenshot;
};

// --- Helpers of the in-game screen ---
// The named interface sound started unless it is playing already (the missing name logged).
void PlayInterfaceSound(const char* name);
// The right-click menu's place at the mouse: left of it when the first entry's width would pass the
// screen's right edge, above it when the entries' height would pass the bottom, 10 pixels clear.
SPoint PlaceRightClickMenu(SPoint mouse, SPoint screen, int32_t entryWidth, int32_t entryHeight, int32_t entries);
// A range of fixed-point values (1000 = 1.0) and its number of positions: (maximum - minimum) / step,
// whole, plus 1 (1 for a step of 0).
struct SValueRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 0;
    int32_t positions = 1;
};
SValueRange InitValueRange(int32_t minimum, int32_t maximum, int32_t step);
// Whether the point differs from the stored one in either coordinate (the minimap's update).
bool PointDiffers(const SGfxVector2& stored, const SGfxVector2& point);
// The frame of a skill icon: the value - 3 within 0..6.
int32_t SkillIconFrame(int32_t value);
// The top bar's texts: the colour escape of a pool's whole count ("\xA7g" none, "\xA7W" 1 to 4, "\xA7G"
// 5), and the stability in whole points with "+" before a value of 0 or more.
std::string PoolColourEscape(int32_t count);
std::string FormatTopBarStability(CFixedPoint stability);
