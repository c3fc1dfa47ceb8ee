// The game's idler base, the one interface between the game and its current screen. Every screen (the
// front end, the in-game screen, the end-of-game screen) is a CZAMIdler; the game state, the countries,
// the units and the map keep a pointer to the current one and reach the screen only through its
// operations: they post commands through its session, add messages to its log, ask for map redraws,
// select and centre provinces and open views. A screen that has no use for an operation keeps the
// neutral default of the base; the pure ones each screen supplies.
//
// Besides the operations the base keeps what every screen shares: the GUI, the mouse and keyboard, the
// queue of input events, the multiplayer flag, the refresh requests (a mask of bits and at most
// RefreshProvinceLimit province ids, carried out by the in-game screen's next refresh step), the
// discovered provinces waiting for their message, the tooltip box and the updateables (dialogs and other
// once-a-frame helpers, owned: the base update deletes those that finish, Exit the rest).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "file/memorybuffer.h"
#include "map/selectable.h"
#include "platform/idler.h"
#include "platform/inputevent.h"

class C3dScene;
class CBookmark;
class CClock;
class CCurrentGameState;
class CDiplomacyDialog;
class CGraphicalMap;
class CGuiObject;
class CHREView;
class CMapCamera;
class CMessage;
class CPapacyView;
class CProvince;
class CProvinceView;
class CSession;
class CTextBox;
class CUnit;
class CUpdateable;
class CViewport;
class CZAMApplication;
class CZAMGraphics;
class CZAMGui;
struct SPlayerEntry;

class CZAMIdler : public CIdler {
public:
    // The GUI is not owned (none for a screen without one). No refresh is requested, the multiplayer
    // flag is clear, and the updateables are empty.
    explicit CZAMIdler(CZAMGui* gui = nullptr);
    // Frees the list of updateables (their objects went in Exit) and the refresh requests.
    ~CZAMIdler() override;
    CZAMIdler(const CZAMIdler&) = delete;
    CZAMIdler& operator=(const CZAMIdler&) = delete;

    // --- The frame, as the main loop drives it ---
    // The base update: every updateable once, in list order, those answering false removed and deleted
    // in the same frame; then each diplomatic action waiting for the local player's country is
    // presented to the player (NotifyRecipient) and the country's pending actions are deleted.
    void Update() override;
    // Keeps the application's mouse and keyboard.
    void Attach(CMouse* mouse, CKeyboard* keyboard) override;
    // The tooltip box: the GUI's text box of the type "ToolTip", laid out and hidden.
    void Init() override;
    // The tooltip box hidden and marked for deletion, then every updateable deleted in list order.
    void Exit() override;
    // A copy of the event is queued for the screen's next frame.
    void PostInputEvent(const CInputEvent& event) override;

    // --- Provinces, views and the map ---
    virtual void SelectProvinceById(int32_t /*provinceId*/) {}
    virtual void SelectProvince(CProvince& /*province*/) {}
    virtual void CloseProvinceView() {}
    virtual CZAMGui* GetGui() const = 0;
    virtual CGraphicalMap* GetGraphicalMap() const = 0;
    virtual C3dScene* Get3dScene() = 0;
    virtual CZAMGraphics* GetGraphics() const = 0;
    // The session through which every command is posted; none until there is one. The base keeps the
    // session it was handed (the screens without an application); SetSession does not delete it.
    virtual CSession* GetSession() const { return m_session; }
    virtual void SetSession(CSession* session) { m_session = session; }
    // The tooltip of what lies under the mouse on the map.
    virtual void GetHoverTooltip(CTooltipText& tooltip) = 0;
    virtual CClock* GetClock() = 0;
    virtual CViewport* GetViewport() const = 0;
    // The local player's country; "---" when there is none.
    virtual CCountryTag GetPlayerTag() const = 0;
    // A diplomatic action presents its proposal to the player; the screen takes the dialog. The base
    // shows nothing and deletes it.
    virtual void AddDiplomaticMessage(std::unique_ptr<CDiplomacyDialog> dialog, int32_t iconKind,
                                      const CCountryTag& sender);
    virtual CMapCamera* GetMapCamera() = 0;
    virtual void OnUnitSelected(CUnit& /*unit*/) {}
    virtual void OnUnitDeselected(CUnit& /*unit*/) {}
    virtual void ShowCenterOfTradeView() {}
    // Adds the message to the message log; the screen takes it. The base logs nothing, deletes it and
    // answers true.
    virtual bool AddToMessageLog(std::unique_ptr<CMessage> message);
    virtual CPapacyView* GetPapacyView() const { return nullptr; }

    // --- The selection ---
    virtual void AddToSelection(CSelectable& /*object*/) {}
    // Queued for removal at the next update; none queues every selected object.
    virtual void QueueDeselect(CSelectable* /*object*/) {}
    // None removes every selected object in turn.
    virtual void RemoveFromSelection(CSelectable* /*object*/) {}
    virtual void ClearSelection() {}

    // --- Views ---
    virtual void TogglePapacyView() {}
    virtual void ClosePapacyView() {}
    virtual void OpenPeaceView() {}
    virtual void ClosePeaceView() {}
    virtual void CenterOnProvinceId(int32_t /*provinceId*/) {}
    virtual void CenterOnProvince(const CProvince& /*province*/) {}
    virtual CHREView* GetEmpireView() const { return nullptr; }
    virtual void OpenReorganisationView() {}
    virtual void CloseReorganisationView() {}
    // The number of selected objects; -1 on a screen without a selection.
    virtual int32_t GetSelectionCount() const { return -1; }

    // --- The game clock's hooks: after the monthly and the yearly pass, inside the daily pass ---
    virtual bool OnNewMonth() { return false; }
    virtual bool OnNewYear() { return false; }
    // Recomputes which provinces the local player sees.
    virtual void UpdateProvinceVisibility() {}
    virtual void RefreshLedger() {}

    // --- The event windows open, by event id: the event manager opens no second window for one ---
    virtual bool HasEventWindow(int32_t /*eventId*/) const { return false; }
    virtual void AddEventWindow(int32_t /*eventId*/) {}
    virtual void RemoveEventWindow(int32_t /*eventId*/) {}

    virtual CZAMApplication* GetApplication() const = 0;
    // A multiplayer game starts: the in-game screen makes its multiplayer handler.
    virtual void CreateMultiplayerHandler() {}
    // A player's pause command (hold set: the pause stays until the holder lifts it), on every machine.
    virtual void OnPauseCommand(bool /*hold*/, const std::string& /*playerName*/) {}
    virtual void RequestQuit() {}
    virtual void SetPlayerDefeated() {}
    // Opens the view or selects the object that a clicked message is about; the base answers true.
    virtual bool GotoMessageTarget(const CMessage&) { return true; }
    virtual void OnAlertClicked(const std::string& /*alertName*/) {}
    virtual void HandleWindowCommand(const std::string& /*window*/, int32_t /*action*/, int32_t /*first*/,
                                     int32_t /*second*/) {}
    virtual CProvinceView* GetProvinceView() const { return nullptr; }
    // True only for the front end (whose map is shown while a game is set up).
    virtual bool IsFrontEnd() const { return false; }

    // --- The game set-up of the front end ---
    virtual void OnControllerChanged(const SPlayerEntry& /*player*/) {}
    virtual void ClearGameSetup() {}
    // The front end hands a game that has been loaded to its game set-up.
    virtual void OnGameLoaded(const CCurrentGameState& /*game*/) {}
    virtual void OnSaveTransfer() {}
    // The hooks of the session-control commands (gamestate/controlcommands.h): the game starts; a start
    // bookmark is chosen or cleared; a saved game arrives (the idler owns the buffer) and is to be
    // started.
    virtual void OnStartGame() {}
    virtual void OnSelectBookmark(const CBookmark&) {}
    virtual void OnClearBookmark() {}
    virtual void OnLoadGame(std::unique_ptr<CMemoryBuffer>) {}
    virtual void OnLoadGameStart() {}

    // The map modes of the in-game screen (the buttons "mapmode_1" to "mapmode_6").
    enum : int32_t {
        MAP_MODE_TERRAIN = 0,
        MAP_MODE_POLITICAL = 1,
        MAP_MODE_RELIGIOUS = 2,
        MAP_MODE_EMPIRE = 3,
        MAP_MODE_TRADE = 4,
        MAP_MODE_DIPLOMATIC = 5,
    };
    virtual int32_t GetMapMode() const { return MAP_MODE_TERRAIN; }
    // Ends a running tutorial and, with start, begins a new one at the step (1 the first).
    virtual void StartTutorial(bool /*start*/, int32_t /*step*/) {}
    virtual bool IsTutorialRunning() const { return false; }
    // The unit group 0 to 9 that holds the unit, or -1; the base answers the first group.
    virtual int32_t GetUnitGroup(const CUnit&) const { return 0; }
    // An autosave is due (start set) or was written (cleared).
    virtual void SetAutosaveRequest(bool /*start*/) {}
    virtual void CloseSidePanels() {}
    virtual void RefreshDomesticView() {}
    virtual bool IsPaused() const { return false; }
    virtual CUnit* GetUnitUnderMouse() const { return nullptr; }
    // The tooltip of an interface element.
    virtual void GetElementTooltip(CTooltipText& tooltip, const CGuiObject& element) = 0;

    // --- Refresh requests ---
    // Bits of the mask: 1 owner or controller, 2 a display flag (the fog of war), 4 discovery, 8 winter
    // began or ended, 16 winter level, 32 the name (its label and its object on the map), 256 (with id
    // 0) the map mode's colours.
    enum : uint32_t {
        REFRESH_OWNER = 1,
        REFRESH_FOG = 2,
        REFRESH_DISCOVERY = 4,
        REFRESH_WINTER = 8,
        REFRESH_WINTER_LEVEL = 16,
        REFRESH_NAME = 32,
        REFRESH_MAP_MODE = 256,
    };
    static constexpr size_t RefreshProvinceLimit = 110;
    // Adds the flags to the mask; a province id other than 0 is queued while fewer than
    // RefreshProvinceLimit are (one beyond is dropped, its flags still count). -1 stands for the whole
    // map.
    void RequestRefresh(uint32_t flags, int32_t provinceId);
    uint32_t GetRefreshMask() const { return m_refreshMask; }
    const std::deque<int32_t>& GetRefreshProvinces() const { return m_refreshProvinces; }
    // The mask 0 and the queue empty.
    void ClearRefreshRequests();

    bool IsMultiplayer() const { return m_multiplayer; }
    void SetMultiplayer(bool multiplayer) { m_multiplayer = multiplayer; }
    // The provinces waiting to be announced in one discovery message.
    CList<int32_t>& GetDiscoveredProvinces() { return m_discoveredProvinces; }
    CTextBox* GetTooltipBox() const { return m_tooltipBox; }
    std::string& GetLastTooltipText() { return m_lastTooltipText; }

    // --- Updateables ---
    // Appends the object; the idler owns it from now on (none is ignored).
    void AddUpdateable(CUpdateable* updateable);
    const CList<CUpdateable*>& GetUpdateables() const { return m_updateables; }

protected:
    // The events queued since the last call, oldest first; the queue is empty afterwards.
    std::vector<CInputEvent> TakeInputEvents();
    // The end of a frame: the mouse and the keyboard poll the system (cursor, keys still held) and
    // forget what this frame pressed.
    void UpdateDevices();
    // The updateables once each, the first part of the base update.
    void UpdateUpdateables();
    // The diplomatic actions pending for the local player's country, presented and deleted (after the
    // updateables).
    void PresentPendingDiplomaticActions();
    // The tooltip box's graphic hidden and the box marked for deletion; every updateable deleted.
    void ReleaseTooltipBoxAndUpdateables();
    // Every updateable deleted, in list order (a screen whose updateables reach it deletes them before
    // its own part goes).
    void DeleteUpdateables();
    // Whether the GUI the idler was made on still stands (its widgets with it); false without one.
    bool IsGuiAlive() const { return m_gui != nullptr && !m_guiLifetime.expired(); }

    CMouse* m_mouse = nullptr;
    CKeyboard* m_keyboard = nullptr;

private:
    CList<int32_t> m_discoveredProvinces;
    std::string m_lastTooltipText;
    CTextBox* m_tooltipBox = nullptr;
    CZAMGui* m_gui;
    std::weak_ptr<const bool> m_guiLifetime;
    bool m_multiplayer = false;
    uint32_t m_refreshMask = 0;
    std::deque<int32_t> m_refreshProvinces;
    CList<CUpdateable*> m_updateables;
    CSession* m_session = nullptr;
    std::vector<CInputEvent> m_events;
};

// An idler without a screen (no GUI, graphics, map view or application): the pure operations answer
// none, an empty tooltip and the game state's player country. The headless mode plays through one, and
// the tests of game code that need a current screen take one.
class CScreenlessIdler : public CZAMIdler {
public:
    CScreenlessIdler() = default;

    void Update() override { UpdateUpdateables(); }
    void Init() override {}
    void Exit() override { ReleaseTooltipBoxAndUpdateables(); }
    CZAMGui* GetGui() const override { return nullptr; }
    CGraphicalMap* GetGraphicalMap() const override { return nullptr; }
    C3dScene* Get3dScene() override { return nullptr; }
    CZAMGraphics* GetGraphics() const override { return nullptr; }
    void GetHoverTooltip(CTooltipText& tooltip) override { tooltip = CTooltipText(); }
    CClock* GetClock() override { return nullptr; }
    CViewport* GetViewport() const override { return nullptr; }
    CCountryTag GetPlayerTag() const override;
    CMapCamera* GetMapCamera() override { return nullptr; }
    CZAMApplication* GetApplication() const override { return nullptr; }
    void GetElementTooltip(CTooltipText& tooltip, const CGuiObject&) override { tooltip = CTooltipText(); }
};
