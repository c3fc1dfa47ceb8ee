// The in-game screen in its least form: it starts the game (new or loaded) when it opens, shows the
// province it is asked to show, and keeps the provinces it was asked to show so far, and the dialogs it
// is handed; it keeps a selection and the province the map is turned to, and offers the game clock its
// day, month and year hooks. The screen's frame, interface and map come with the in-game interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "application/screeninterface.h"
#include "application/zamidler.h"
#include "country/countrytag.h"
#include "gui/updateable.h"
#include "map/selectable.h"
#include "platform/clock.h"

class CDiplomacyDialog;
class CEvent;
class CEventScope;
class CMultiplayerHandler;
class CProvince;
class CZAMDate;

class CInGameIdler : public CZAMIdler {
public:
    CInGameIdler();
    // The frame: every diplomatic action pending for the local player's country is handed to its
    // NotifyRecipient, then the list is emptied.
    void Update() override;
    // Lets go of the game state when it is still the state's screen.
    ~CInGameIdler() override;
    // The screen's set-up: it becomes the game state's screen and starts the game
    // (CCurrentGameState::StartGame, which for a new game also starts the advisor pools); a loaded
    // game's event windows of the local player open again.
    void Init() override;
    // Lets go of the multiplayer handler.
    void Exit() override;

    // The handler of a multiplayer game (application/multiplayerhandler.h): it observes the screen's
    // session from now until the exit. A second call replaces it.
    void CreateMultiplayerHandler() override;
    CMultiplayerHandler* GetMultiplayerHandler() const { return m_multiplayerHandler.get(); }

    // Turns the map to the province and opens its view.
    virtual void ShowProvince(const CProvince& province);
    // The ids of the provinces shown so far, oldest first.
    const std::vector<int32_t>& GetShownProvinces() const { return m_shownProvinces; }

    // The game clock's hooks: inside the daily pass, after the monthly pass and after the yearly
    // pass. Nothing yet; the autosave check joins the month's hook with saved games.
    virtual void OnNewDay() {}
    virtual void OnNewMonth() {}
    virtual void OnNewYear() {}

    // A dialog of the interface type with its title and description texts, handed to the screen. Until
    // the screen draws dialogs, each is kept as it was asked for, oldest first.
    struct SInfoDialog {
        std::string type;
        std::string title;
        std::string description;
    };
    virtual void ShowInfoDialog(const std::string& type, const std::string& title, const std::string& description) {
        m_infoDialogs.push_back({type, title, description});
    }
    const std::vector<SInfoDialog>& GetInfoDialogs() const { return m_infoDialogs; }
    // A proposal dialog for the local player, queued beside the info dialogs until the diplomacy views
    // draw it; without a local player it is destroyed.
    virtual void QueueDiplomacyDialog(std::unique_ptr<CDiplomacyDialog> dialog);
    const std::vector<std::unique_ptr<CDiplomacyDialog>>& GetDiplomacyDialogs() const { return m_diplomacyDialogs; }
    // Closes every queued proposal dialog unanswered.
    void ClearDiplomacyDialogs();

    // An event fired for the local player on the date: its window (event/eventwindow.h) opens among the
    // screen's updateables and registers itself as open for the event (CZAMIdler::HasEventWindow). The
    // screen also keeps each request as the event's id and the scope's seed, province and
    // from-country, oldest first.
    struct SEventWindowRequest {
        int32_t eventId = 0;
        int32_t seed = 0;
        int32_t provinceId = 0;
        CCountryTag fromCountry;
    };
    virtual void ShowEventWindow(const CEvent& event, const CEventScope& scope, const CZAMDate& fired);
    const std::vector<SEventWindowRequest>& GetEventWindowRequests() const { return m_eventWindowRequests; }

    // The screen's windows and their layout (application/screeninterface.h).
    CScreenInterface& GetInterface() { return m_interface; }
    const CScreenInterface& GetInterface() const { return m_interface; }
    // The helpers updated once a frame, first thing in Update; the screen owns them.
    void AddUpdateable(CUpdateable* updateable) { m_updateables.AddUpdateable(updateable); }
    // The screen's clock in seconds: a steady clock started with the screen, or the clock handed in
    // (not owned; none goes back to the screen's own).
    double GetClockTime() const;
    void SetClock(CClock* clock) { m_externalClock = clock; }

    // The selection and the view.
    void ClearSelection() { SelectionClear(m_selection); }
    void TurnMapTo(const CProvince& province);
    // Adds the object when the selection may take it.
    void Select(CSelectable& object);
    CSelection& GetSelection() { return m_selection; }
    // The province the map was last turned to; 0 before.
    int32_t GetMapProvince() const { return m_mapProvince; }
    // The map mode the player chose; a mode outside 0..5 is kept as it is (it shows nothing special).
    int32_t GetMapMode() const override { return m_mapMode; }
    void SetMapMode(int32_t mode) { m_mapMode = mode; }
    // Asks for the selection's display to be redrawn; until the interface draws it, the requests are
    // counted.
    virtual void RefreshSelectionDisplay() { ++m_selectionRefreshes; }
    int32_t GetSelectionRefreshCount() const { return m_selectionRefreshes; }
    // Asks the country view to redraw its tab and the ledger to refresh; until the views exist, the
    // requests are counted.
    virtual void RefreshCountryView() { ++m_countryViewRefreshes; }
    virtual void RefreshLedger() { ++m_ledgerRefreshes; }
    int32_t GetCountryViewRefreshCount() const { return m_countryViewRefreshes; }
    int32_t GetLedgerRefreshCount() const { return m_ledgerRefreshes; }

private:
    std::unique_ptr<CMultiplayerHandler> m_multiplayerHandler;
    std::vector<int32_t> m_shownProvinces;
    std::vector<SInfoDialog> m_infoDialogs;
    std::vector<std::unique_ptr<CDiplomacyDialog>> m_diplomacyDialogs;
    std::vector<SEventWindowRequest> m_eventWindowRequests;
    CScreenInterface m_interface;
    CUpdateableList m_updateables;
    std::unique_ptr<CClock> m_clock;
    CClock* m_externalClock = nullptr;
    CSelection m_selection;
    int32_t m_mapProvince = 0;
    int32_t m_mapMode = MAP_MODE_TERRAIN;
    int32_t m_selectionRefreshes = 0;
    int32_t m_countryViewRefreshes = 0;
    int32_t m_ledgerRefreshes = 0;
};
