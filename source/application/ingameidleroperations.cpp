// The in-game idler's operations: the accessors, the selection with its deselect queue and the unit
// groups, the camera, the views it opens and closes, the proposals, the event-window register, the
// tutorial, the requests, the handlers of its buttons and the helpers of the in-game screen.
#include <algorithm>

#include "application/ingameidler.h"
#include "application/multiplayerhandler.h"
#include "application/zamapplication.h"
#include "country/country.h"
#include "countryview/countryview.h"
#include "diplomacy/diplomacydialog.h"
#include "diplomacyview/diplomaticmessagerow.h"
#include "diplomacyview/unitpanels.h"
#include "diplomacyview/worldviews.h"
#include "event/event.h"
#include "event/eventscope.h"
#include "event/eventwindow.h"
#include "frontend/gotobox.h"
#include "frontend/ingamesettingsscreen.h"
#include "frontend/tutorial.h"
#include "gamestate/controlcommands.h"
#include "gamestate/gamestate.h"
#include "gamestate/reorganisecommands.h"
#include "gui/fixedwindow.h"
#include "gui/textbutton.h"
#include "interfaceframe/outliner.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/unit.h"
#include "net/session.h"
#include "provinceview/provinceview.h"

// ---- Accessors

CGraphicalMap* CInGameIdler::GetGraphicalMap() const {
    // Without an application there is no map to hand out, so callers have to accept null.
    return m_application != nullptr ? m_application->GetGraphicalMap() : nullptr;
}

// The application's session wins; the session kept by the base class counts only while no
// application is set. SetSession makes the same choice, so a session that was set is read back
// from the same place.
CSession* CInGameIdler::GetSession() const {
    return m_application != nullptr ? m_application->GetSession() : CZAMIdler::GetSession();
}

void CInGameIdler::SetSession(CSession* session) {
    if (m_application != nullptr) m_application->SetSession(session);
    else CZAMIdler::SetSession(session);
}

// An external clock takes precedence over the idler's own; GetClockTime repeats this choice and
// must stay in step with it.
CClock* CInGameIdler::GetClock() { return m_externalClock != nullptr ? m_externalClock : m_clock.get(); }

double CInGameIdler::GetClockTime() const {
    CClock* clock = m_externalClock != nullptr ? m_externalClock : m_clock.get();
    return clock != nullptr ? clock->GetTime() : 0.0;
}

CCountryTag CInGameIdler::GetPlayerTag() const {
    // With no current game state the result is a default-constructed tag, not an error.
    const CCurrentGameState* state = PeekCurrentGameState();
    return state ? state->GetPlayerTag() : CCountryTag();
}

// --- The screenshot ---
void CInGameIdler::TakeScreenshot() {
    m_screenshot.TakeScreenshot(m_graphics ? m_graphics->GetDevice().get() : nullptr);
}

// ---- Provinces and the camera

void CInGameIdler::HideProvinceView() {
    if (m_provinceView) m_provinceView->Hide();
}

void CInGameIdler::CloseProvinceView() { HideProvinceView(); }

void CInGameIdler::CenterOnProvinceId(int32_t provinceId) {
    const CCurrentGameState* state = PeekCurrentGameState();
    // A missing state or a null province leaves the camera where it is.
    if (const CProvince* province = state ? state->GetProvince(provinceId) : nullptr) CenterOnProvince(*province);
}

void CInGameIdler::CenterOnProvince(const CProvince& province) {
    // The camera aims at the template's unit position, converted from integer to float map
    // coordinates.
    const Point& position = province.GetTemplate().GetUnitPosition();
    m_mapCamera.CenterOn(SGfxVector2{static_cast<float>(position.x), static_cast<float>(position.y)});
}

// ---- The selection

void CInGameIdler::AddToSelection(CSelectable& object) {
    // A selection holds objects of one kind, each once.
    if (SelectionCanAdd(m_selection, object)) SelectionAdd(m_selection, object);
}

// Only queues: nothing leaves the selection here. A null object stands for the whole selection,
// whose live nodes are queued one by one.
void CInGameIdler::QueueDeselect(CSelectable* object) {
    if (object != nullptr) {
        m_deselectQueue.AddTail(object);
        return;
    }
    for (auto* node = m_selection.GetHead(); node != nullptr; node = node->next)
        if (!node->removed) m_deselectQueue.AddTail(node->value);
}

// Takes effect at once, unlike QueueDeselect. Null empties the selection by calling this method
// again for each live node, so every object goes through SelectionRemove.
void CInGameIdler::RemoveFromSelection(CSelectable* object) {
    if (object != nullptr) {
        // An object that is not selected is still told that it is not.
        SelectionRemove(m_selection, *object);
        return;
    }
    for (auto* node = m_selection.GetHead(); node != nullptr;) {
        // The successor is read first because removing the object may change or free the node
        // being visited.
        auto* next = node->next;
        if (!node->removed) RemoveFromSelection(node->value);
        node = next;
    }
}

void CInGameIdler::ClearSelection() { SelectionClear(m_selection); }

// Searches the groups in ascending order and compares object ids, not addresses. A unit listed in
// several groups therefore reports the lowest one, and a unit in none gives -1.
int32_t CInGameIdler::GetUnitGroup(const CUnit& unit) const {
    const SObjectId& id = unit.GetObjectId();
    for (int32_t group = 0; group < UnitGroupCount; ++group) {
        for (auto* node = m_unitGroups[static_cast<size_t>(group)].GetHead(); node != nullptr; node = node->next)
            if (!node->removed && node->value == id) return group;
    }
    return -1;
}

// ---- Views

void CInGameIdler::ClosePapacyView() {
    if (m_papacyView) m_papacyView->Close();
}

void CInGameIdler::TogglePapacyView() {
    if (!m_papacyView) return;
    if (m_papacyView->IsOpen()) m_papacyView->Close();
    else m_papacyView->Open();
}

void CInGameIdler::ToggleEmpireView() {
    if (!m_empireView) return;
    if (m_empireView->IsOpen()) m_empireView->Close();
    else m_empireView->Open();
}

void CInGameIdler::OpenPeaceView() {
    // The peace view takes its country from the province on display, so it opens only while the
    // province view is open.
    if (!m_provinceView || !m_provinceView->IsOpen() || !m_peaceView) return;
    // The owner is read before the province view is hidden below, while its province is still the
    // one on display.
    if (const CProvince* province = m_provinceView->GetProvince()) m_peaceView->SetCountry(province->GetOwner());
    ClearSelection();
    HideProvinceView();
    m_peaceView->Show();
}

void CInGameIdler::ClosePeaceView() {
    if (m_peaceView) m_peaceView->Close();
}

// Works on exactly two selected objects, one for each side of the panel; any other count is
// ignored. The objects are set before the entries are built, and the panel is shown last.
void CInGameIdler::OpenReorganisationView() {
    if (!m_reorgPanel || m_selection.GetCount() != 2) return;
    m_reorgPanel->SetObjects(m_selection.GetHead()->value, m_selection.GetHead()->next->value);
    m_reorgPanel->BuildEntries();
    m_reorgPanel->Show();
}

void CInGameIdler::CloseReorganisationView() {
    if (!m_reorgPanel) return;
    // The panel is hidden first but closed last, because the loop between still asks it for its
    // two objects.
    m_reorgPanel->Hide();
    CSession* session = GetSession();
    for (CSelectable* object : {m_reorgPanel->GetFirst(), m_reorgPanel->GetSecond()}) {
        // The cast gives null for an empty side or for an object that is not a unit, and both are
        // skipped.
        const auto* unit = dynamic_cast<const CUnit*>(object);
        if (unit && unit->GetSubUnits().IsEmpty() && session)
            session->PostCommand(std::make_unique<CDisbandCommand>(unit));
    }
    m_reorgPanel->Close();
}

void CInGameIdler::RefreshDomesticView() {
    // A hidden panel is not refreshed; ShowDomesticTab calls this again when the panel opens.
    if (!m_domesticPanel || !m_domesticPanel->IsVisible()) return;
    // The sign is tested before the cast, since a negative tab would turn into a huge unsigned
    // index.
    if (m_currentTab >= 0 && static_cast<size_t>(m_currentTab) < m_domesticViews.size())
        m_domesticViews[static_cast<size_t>(m_currentTab)]->Refresh();
}

void CInGameIdler::GetDomesticTooltip(CTooltipText& tooltip, const CGuiObject& element) {
    // Cleared first, so a tab outside the list leaves an empty tooltip instead of the previous
    // text.
    tooltip = CTooltipText();
    if (m_currentTab >= 0 && static_cast<size_t>(m_currentTab) < m_domesticViews.size())
        m_domesticViews[static_cast<size_t>(m_currentTab)]->GetTooltip(tooltip, element);
}

void CInGameIdler::RequestLedgerClose(int32_t page) {
    // Only records the wish and the page; nothing is closed in this call.
    m_ledgerCloseRequest = true;
    m_ledgerPage = page;
}

// ---- Proposals, event windows, the tutorial and the requests

void CInGameIdler::AddDiplomaticMessage(std::unique_ptr<CDiplomacyDialog> dialog, int32_t iconKind,
                                        const CCountryTag& sender) {
    CCurrentGameState* state = PeekCurrentGameState();
    // Proposals reach the row only when the local player is the primary local one. On any early
    // return the dialog is destroyed with the parameter, as this method has taken ownership of it.
    if (!dialog || !m_diplomaticMessageRow || !state || !state->GetLocalPlayer().primaryLocal) return;
    m_diplomaticMessageRow->AddProposal(std::move(dialog), iconKind, sender);
}

bool CInGameIdler::HasEventWindow(int32_t eventId) const {
    return std::find(m_eventWindows.begin(), m_eventWindows.end(), eventId) != m_eventWindows.end();
}

// Duplicates are not filtered: an id added twice needs two calls of RemoveEventWindow before
// HasEventWindow returns false.
void CInGameIdler::AddEventWindow(int32_t eventId) { m_eventWindows.push_back(eventId); }

void CInGameIdler::RemoveEventWindow(int32_t eventId) {
    const auto at = std::find(m_eventWindows.begin(), m_eventWindows.end(), eventId);
    // Erases the first match only; an unknown id changes nothing.
    if (at != m_eventWindows.end()) m_eventWindows.erase(at);
}

void CInGameIdler::ShowEventWindow(const CEvent& event, const CEventScope& scope, const CZAMDate& fired) {
    m_eventWindowRequests.push_back({event.GetId(), scope.GetSeed(), scope.GetProvinceId(), scope.GetFromCountryTag()});
    AddUpdateable(new CEventWindow(*this, event, scope, fired));
}

void CInGameIdler::StartTutorial(bool start, int32_t step) {
    // A running tutorial is ended before it is destroyed, whether the call starts a new one or
    // merely stops.
    if (m_tutorial) {
        m_tutorial->End();
        m_tutorial.reset();
    }
    if (!start) return;
    m_tutorial = std::make_unique<CTutorial>();
    // Callers count steps from 1 and the tutorial from 0: step 3 starts at 2, while 1, 0 and
    // negative values all start at 0.
    m_tutorial->Start(step < 1 ? 0 : step - 1);
}

void CInGameIdler::SetAutosaveRequest(bool start) {
    m_autosaveRequest = start;
    // Withdrawing the request also clears the saving flag; making one leaves that flag alone.
    if (!start) m_saving = false;
}

void CInGameIdler::CreateMultiplayerHandler() {
    // The old handler is destroyed before the new one is built. With the assignment alone, both
    // would exist for a moment, as the new one is constructed first.
    m_multiplayerHandler.reset();
    m_multiplayerHandler = std::make_unique<CMultiplayerHandler>(*this);
}

void CInGameIdler::OnPauseCommand(bool hold, const std::string& playerName) {
    // The player, time and grace are recorded only when the game is running, so later commands
    // during a pause do not change who paused it.
    if (!m_paused) {
        m_pausingPlayer = playerName;
        m_pauseTime = GetClockTime();
        m_pauseGrace = PauseGraceSeconds;
    }
    // A plain command toggles the pause. If A pauses, A may resume at once, but B is ignored until
    // the grace reaches 0. Starting a pause passes the check, since the caller has just become the
    // pausing player.
    if (!hold) {
        // Another player waits for the grace to run out; a held pause is lifted only by a hold.
        if (m_held || (m_pauseGrace != 0 && playerName != m_pausingPlayer)) return;
        m_paused = !m_paused;
        return;
    }
    // Held and paused: let go; otherwise paused and held (again).
    const bool release = m_held && m_paused;
    // A hold ignores the grace and the player's name. Running becomes paused and held, a plain
    // pause becomes held, and a held pause ends with both flags cleared.
    m_paused = m_held = !release;
}

// ---- Button handlers

void CInGameIdler::ToggleMessageLog() {
    if (m_messageLogToggleGuard || m_menuBar == nullptr) return;
    m_messageLogToggleGuard = true;
    CFixedWindow* log = m_menuBar->GetSubWindow("messagelog_window");
    if (log == nullptr) return;
    // The new state comes from the window's real visibility, not from the stored flag.
    m_messageLogOpen = !log->IsVisible();
    if (m_messageLogOpen) log->Show();
    else log->Hide();
    // The open button is the counterpart of the log: it shows only while the log is hidden.
    if (CGuiObject* open = m_menuBar->GetButton("OPENbutton")) {
        if (m_messageLogOpen) open->Hide();
        else open->Show();
    }
}

void CInGameIdler::ToggleDomesticPanel() {
    if (m_domesticPanel == nullptr) return;
    m_domesticPanelOpen = !m_domesticPanel->IsVisible();
    if (m_domesticPanelOpen) m_domesticPanel->Show();
    else m_domesticPanel->Hide();
    // Run on closing too: with the open flag cleared, it hides every view, and the current tab is
    // kept for the next opening.
    ShowDomesticTab(m_currentTab);
}

void CInGameIdler::ShowDomesticTab(int32_t tab) {
    // The tab is stored unchecked. One outside the list hides all views, and the refresh then does
    // nothing.
    m_currentTab = tab;
    for (size_t index = 0; index < m_domesticViews.size(); ++index) {
        if (m_domesticPanelOpen && static_cast<int32_t>(index) == tab) m_domesticViews[index]->Show();
        else m_domesticViews[index]->Hide();
    }
    RefreshDomesticView();
}

void CInGameIdler::SetMapMode(int32_t mode) {
    m_mapMode = mode;
    if (m_menuBar != nullptr) {
        for (int32_t button = 0; button < 6; ++button) {
            // Modes count from 0 and button names from 1, so mode 2 puts mapmode_3 on frame 2 and
            // the other five on frame 1.
            if (auto* found = dynamic_cast<CTextButton*>(m_menuBar->GetButton("mapmode_" + std::to_string(button + 1))))
                found->SetSecondFrame(button == mode ? 2 : 1);
        }
    }
    // Requested even without a menu bar, because the mode has changed either way.
    RequestRefresh(REFRESH_MAP_MODE, 0);
}

void CInGameIdler::OpenGameMenu() {
    if (m_gameMenu == nullptr) return;
    m_gameMenu->Show();
    ShowGameMenuPage("menu_panel");
}

void CInGameIdler::CloseGameMenu() {
    if (m_gameMenu != nullptr) m_gameMenu->Hide();
}

void CInGameIdler::ShowGameMenuPage(const char* page) {
    if (m_gameMenu == nullptr) return;
    for (const char* name : {"menu_panel", "menu_save", "menu_message_settings"}) {
        CFixedWindow* window = m_gameMenu->GetSubWindow(name);
        if (window == nullptr) continue;
        // Compares the text, not the pointers, so a name matching no page hides all three.
        if (std::string_view(name) == page) window->Show();
        else window->Hide();
    }
}

void CInGameIdler::OpenOptions() {
    // The empty name hides every page while the game menu itself stays as it is.
    ShowGameMenuPage("");
    if (m_settingsScreen) m_settingsScreen->Show();
}

void CInGameIdler::OpenChatWindow() {
    CFixedWindow* chat = m_menuBar != nullptr ? m_menuBar->GetSubWindow("chat_window") : nullptr;
    if (chat == nullptr) return;
    chat->Show();
    chat->BringToFront();
}

void CInGameIdler::CloseChatWindow() {
    if (CFixedWindow* chat = m_menuBar != nullptr ? m_menuBar->GetSubWindow("chat_window") : nullptr) chat->Hide();
}

void CInGameIdler::ToggleOutliner() {
    if (!m_outliner) return;
    if (m_outliner->IsOpen()) m_outliner->Close();
    else m_outliner->Open();
}

void CInGameIdler::ToggleGotoBox() {
    if (!m_gotoBox) return;
    if (m_gotoBox->IsOpen()) m_gotoBox->Close();
    else m_gotoBox->Open();
}

// ---- Helpers

SValueRange InitValueRange(int32_t minimum, int32_t maximum, int32_t step) {
    SValueRange range{minimum, maximum, step, 1};
    // Counts both ends: 0 to 10 in steps of 3 gives 10000 / 3 = 3333, then 3, plus 1, so 4
    // positions (0, 3, 6, 9). A step of 0 keeps the single position and avoids the division.
    if (step != 0) range.positions = static_cast<int32_t>(int64_t{maximum - minimum} * 1000 / step / 1000) + 1;
    return range;
}

bool PointDiffers(const SGfxVector2& stored, const SGfxVector2& point) {
    // Exact comparison without tolerance: the smallest change in either coordinate counts.
    return point.x != stored.x || point.y != stored.y;
}

// Values up to 3 give frame 0, 5 gives 2, and 9 or more stay at 6.
int32_t SkillIconFrame(int32_t value) { return std::clamp(value - 3, 0, 6); }
