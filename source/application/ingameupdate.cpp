// The in-game idler's frame: one pass of the main loop while a game runs. The steps run in a fixed
// order; requests that game code raised on the idler (refresh, deselections, discoveries, the quit,
// the defeat, the return to the front end) are carried out at their places here, never inside the
// commands or GUI callbacks that raised them.
#include <algorithm>
#include <string>
#include <vector>

#include "application/console.h"
#include "application/headlessgame.h"
#include "application/ingameidler.h"
#include "application/multiplayerhandler.h"
#include "application/reset.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/country.h"
#include "countryview/countryview.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "diplomacyview/combatviews.h"
#include "diplomacyview/unitpanels.h"
#include "diplomacyview/worldviews.h"
#include "endgame/backendidler.h"
#include "frontend/ingamelobbyscreen.h"
#include "frontend/tutorial.h"
#include "gamestate/gamestate.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "interfaceframe/alertmanager.h"
#include "interfaceframe/outliner.h"
#include "log/logstream.h"
#include "map/province.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/zamgraphics.h"
#include "message/messagehandler.h"
#include "military/mercenarypool.h"
#include "net/session.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/systeminterface.h"
#include "provinceview/provinceview.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "random/random.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {

// The last year the game runs; the first update in the year after shows the end-game dialog.
constexpr int32_t LastYearOfTheGame = 1821;
// The device-recovery frames after a reset, the reset's own included.
constexpr int32_t RecoveryFrames = 10;
// The most provinces one discovery message names.
constexpr size_t DiscoveryListLimit = 20;
// The war overview's list: its place with no entry, and the rise per entry up to four entries.
constexpr int32_t WarOverviewX = -110;
constexpr int32_t WarOverviewBaseY = -164;
constexpr int32_t WarOverviewStep = 44;

template <class T>
T* As(CGuiObject* object) {
    return dynamic_cast<T*>(object);
}

CFixedWindow* SubWindow(CFixedWindow* window, const char* name) {
    return window != nullptr ? window->GetSubWindow(name) : nullptr;
}

bool IsShown(const CGuiObject* element) { return element != nullptr && element->IsVisible(); }

void ShowElement(CGuiObject* element, bool shown) {
    if (element == nullptr) return;
    if (shown) element->Show();
    else element->Hide();
}

void EnableButton(CFixedWindow* window, const char* name, bool enabled) {
    auto* button = As<TButton>(window != nullptr ? window->GetButton(name) : nullptr);
    if (button == nullptr) return;
    if (enabled) button->Enable();
    else button->Disable();
}

}  // namespace

void CInGameIdler::Update() {
    if (m_graphics == nullptr || m_gui == nullptr || !m_entered) {
        // A screen without a screen: the pause grace, the base update and the queued deselections.
        m_unitUnderMouse = nullptr;
        m_messageLogToggleGuard = false;
        if (m_paused && m_pauseGrace > 0) {
            const double since = std::max(0.0, GetClockTime() - m_pauseTime);
            m_pauseGrace = std::max(0, PauseGraceSeconds - static_cast<int32_t>(std::min(since, 3600.0)));
        }
        CZAMIdler::Update();
        CList<CSelectable*> queued(std::move(m_deselectQueue));
        m_deselectQueue.RemoveAll();
        for (auto* node = queued.GetHead(); node != nullptr; node = node->next)
            if (m_selection.Contains(node->value)) RemoveFromSelection(node->value);
        return;
    }
    CCurrentGameState& state = GetCurrentGameState();
    // The sessions, the base update, nothing under the mouse yet.
    if (m_application != nullptr) m_application->UpdateSessions();
    CZAMIdler::Update();
    m_unitUnderMouse = nullptr;
    // The console, the chat window on top, the lobby and the tutorial.
    if (m_console && m_console->IsOpen()) m_console->Update();
    if (CFixedWindow* chat = SubWindow(m_menuBar, "chat_window"); IsShown(chat)) chat->BringToFront();
    if (IsMultiplayer() && m_lobby) m_lobby->Update();
    if (state.IsTutorial() && !IsTutorialRunning()) {
        SetRandomScopeFlag(false);
        StartTutorial(true, state.GetTutorialNumber());
        SetRandomScopeFlag(true);
    }
    if (m_tutorial && m_tutorial->IsEnded()) {
        SetRandomScopeFlag(false);
        StartTutorial(false, 0);
        SetRandomScopeFlag(true);
        m_backToFrontEnd = true;
    }
    // The frame time.
    const double before = GetClockTime();
    m_frameTime = m_lastFrameTime > 0.0 ? std::max(0.0, before - m_lastFrameTime) : 0.0;
    const double now = GetClockTime();
    m_lastFrameTime = now;
    UpdatePanels(now);
    // The end of the game by date.
    if (state.GetCurrentDate().GetYear() > LastYearOfTheGame) {
        if (m_endGameDialog && !m_endGameDialog->IsVisible()) {
            m_endGameDialog->Show();
            m_endGameDialog->MoveWindowToTopLayer();
        }
        m_paused = true;
    }
    // The views that run while open.
    if (m_empireView && m_empireView->IsOpen()) m_empireView->Update();
    // A screenshot asked for by an earlier frame's F11, of the last presented picture.
    TakeScreenshot();
    if (m_peaceView && m_peaceView->IsOpen()) m_peaceView->Update();
    if (m_papacyView && m_papacyView->IsOpen()) m_papacyView->Update();
    if (m_combatView) m_combatView->Update();
    UpdateSiegeView();
    EnableButton(m_unitPanelWindow, "reorganizebutton", GetSelectionCount() == 2);
    // The device recovery, the map refresh, the frame's input and the interface's share of it.
    CList<CInputEvent> events;
    for (const CInputEvent& event : TakeInputEvents()) events.AddTail(event);
    RecoverDevice(events);
    RefreshMap();
    if (m_provinceView) m_provinceView->Update();
    CollectFrameInput(events);
    FirstEventPass(events);
    if (m_deviceUsable && m_recoveryCountdown == 0) m_gui->HandleInput(m_mouse, m_keyboard, events);
    // The game clock, the computer players, deselections, discoveries, alerts.
    AdvanceGameClock();
    state.RunAIQueue();
    CList<CSelectable*> queued(std::move(m_deselectQueue));
    m_deselectQueue.RemoveAll();
    for (auto* node = queued.GetHead(); node != nullptr; node = node->next)
        if (m_selection.Contains(node->value)) RemoveFromSelection(node->value);
    AnnounceDiscoveries();
    if (m_alertManager) m_alertManager->Update();
    // The domestic panel or the unit buttons, the chat, the pause screen.
    UpdateDomesticOrUnitButtons();
    ConnectChat();
    UpdatePauseScreen();
    // The map's input, the hover tooltip, the top bar, the frame's end and its drawing.
    HandleMapInput(events);
    UpdateMapCamera(events, static_cast<float>(m_frameTime));
    UpdateHoverTooltip();
    UpdateTopBar();
    events.RemoveAll();
    if (m_keyboard) m_keyboard->Update();
    RenderFrame();
    // The music goes on through the playlist.
    m_messageLogToggleGuard = false;
    if (CMusic* music = GetMusic(); music->IsPlaying() && music->CheckEnded()) {
        if (music->PlayNext()) music->Resume();
    }
    // The hand-overs.
    const CCountry* country = GetPlayerTag().GetCountry();
    if (country != nullptr && country->GetOwnedProvinces().empty()) m_defeated = true;
    if (m_defeated && m_handOver == EHandOver::None) HandOverToBackEnd();
    if (m_backToFrontEnd) {
        m_backToFrontEnd = false;
        HandOverToFrontEnd();
        return;
    }
    if (m_quitRequest && m_handOver == EHandOver::None) HandOverToQuit();
    // The menu bar's buttons, the province view, the ledger, the war overview.
    UpdateMenuBarButtons();
    bool provinceSelected = false;
    for (const auto* node = m_selection.GetHead(); node != nullptr; node = node->next)
        if (dynamic_cast<CProvince*>(node->value) != nullptr) provinceSelected = true;
    if (!provinceSelected && m_provinceView && m_provinceView->IsOpen()) CloseProvinceView();
    if (m_siegeView && GetSelectionCount() == 0) SelectProvinceById(0);
    // The ledger's close request: there is no ledger yet to destroy.
    m_ledgerCloseRequest = false;
    const std::vector<CCountryTag> enemies = country != nullptr ? country->GetEnemies() : std::vector<CCountryTag>();
    if (static_cast<int32_t>(enemies.size()) != m_knownEnemyCount) RebuildWarOverview(enemies);
    m_knownEnemyCount = static_cast<int32_t>(enemies.size());
}

// The per-frame helpers that exist. The message log's and the chat list's trims wait
// for their windows' own work.
void CInGameIdler::UpdatePanels(double /*now*/) {
    if (m_outliner) m_outliner->Update();
}

// A reset device restores the cursor and starts the ten frames without input; the tenth gives
// the camera its input lock back and unfreezes it. While the device is lost the countdown runs below 0.
void CInGameIdler::RecoverDevice(CList<CInputEvent>& events) {
    if (m_graphics->WasDeviceReset()) {
        if (m_mouse) m_mouse->SetCursor(m_mouse->GetCursor());
        m_graphics->SetDeviceWasReset(false);
        m_deviceUsable = true;
        m_recoveryCountdown = RecoveryFrames;
    }
    if (m_recoveryCountdown <= 0 && m_deviceUsable) return;
    --m_recoveryCountdown;
    m_frameTime = 0.0;
    // A left release dropped here ends the drag it belonged to: no box goes on following a mouse whose
    // button is up.
    for (const auto* node = events.GetHead(); node != nullptr; node = node->next)
        if (!node->removed && !node->value.IsKey() && node->value.GetKind() == INPUT_KIND_RELEASED &&
            node->value.GetButton() == INPUT_BUTTON_LEFT)
            m_leftButtonHeld = m_dragSelectActive = false;
    events.RemoveAll();
    if (m_recoveryCountdown == 0) {
        m_mapCamera.SetInputLocked(m_savedCameraInputLock);
        m_mapCamera.SetFrozen(false);
    }
}

// The refresh requests carried out in one batch.
void CInGameIdler::RefreshMap() {
    const uint32_t mask = GetRefreshMask();
    if (mask == 0) return;
    if ((mask & REFRESH_MAP_MODE) != 0 && m_mapMode != MAP_MODE_TERRAIN) SetMapMode(m_mapMode);
    constexpr uint32_t provinceBits = REFRESH_OWNER | REFRESH_FOG | REFRESH_DISCOVERY | REFRESH_WINTER |
                                      REFRESH_WINTER_LEVEL;
    if ((mask & provinceBits) != 0) {
        if (m_mouse) m_mouse->SetCursor(CURSOR_BUSY);
        const std::deque<int32_t>& queued = GetRefreshProvinces();
        if (CGraphicalMap* map = GetGraphicalMap())
            map->RefreshProvinces(mask, std::vector<int32_t>(queued.begin(), queued.end()));
        if (m_mouse) m_mouse->SetCursor(CURSOR_NORMAL);
    }
    ClearRefreshRequests();
}

// A move of the mouse, a turn of its wheel and one empty key event every frame.
void CInGameIdler::CollectFrameInput(CList<CInputEvent>& events) {
    if (m_mouse != nullptr) {
        CInputEvent event;
        if (m_mouse->Update()) {
            event.InitButton(m_mouse, INPUT_KIND_MOVED, INPUT_BUTTON_LEFT);
            events.AddTail(event);
        }
        if (m_mouse->GetWheelDelta() != 0) {
            event.InitButton(m_mouse, INPUT_KIND_WHEEL, INPUT_BUTTON_LEFT);
            events.AddTail(event);
        }
    }
    CInputEvent key;
    key.InitKey(0, 0);
    events.AddTail(key);
}

// F11 asks for a screenshot; Tab opens or closes the chat while the game menu is hidden and no
// lobby is open.
void CInGameIdler::FirstEventPass(CList<CInputEvent>& events) {
    for (auto* node = events.GetHead(); node != nullptr; node = node->next) {
        CInputEvent& event = node->value;
        if (!event.IsKey()) continue;
        if (m_screenshot.HandleInput(event)) continue;
        if (event.GetKey() == VIRTUAL_KEY_TAB && !IsShown(m_gameMenu) && (!m_lobby || !m_lobby->IsOpen())) {
            if (IsShown(SubWindow(m_menuBar, "chat_window"))) CloseChatWindow();
            else OpenChatWindow();
        }
    }
}

// The game clock takes the time since the last update unless paused; the time is taken in
// either case, so that a pause lets none pile up.
void CInGameIdler::AdvanceGameClock() {
    const double now = GetClockTime();
    if (!m_paused) GetCurrentGameState().AdvanceClock(static_cast<float>(now - m_lastGameClockTime));
    m_lastGameClockTime = now;
}

// One message names the discovered provinces (at most the first twenty), about the first.
void CInGameIdler::AnnounceDiscoveries() {
    CList<int32_t>& discovered = GetDiscoveredProvinces();
    if (discovered.GetCount() == 0) return;
    std::vector<int32_t> ids;
    for (const auto* node = discovered.GetHead(); node != nullptr && ids.size() < DiscoveryListLimit;
         node = node->next)
        ids.push_back(node->value);
    const CCountryTag player = GetPlayerTag();
    CTextParameterList parameters{{"PROV", FormatProvinceIdList(ids)}, {"COUNTRY", player.GetName()}};
    CMessageHandler& handler = CMessageHandler::GetInstance();
    CMessage message(handler.GetMessageType("DISCOVERY_SPREAD"), std::move(parameters), player, ids.front(),
                     CCountryTag(), std::string());
    handler.AddMessage(std::move(message), handler, &CMessageHandler::GoToProvince);
    discovered.RemoveAll();
    UpdateProvinceVisibility();
}

// The domestic panel's tab while it is open; else the unit panel's buttons, which stay
// disabled while the panel has no entries.
void CInGameIdler::UpdateDomesticOrUnitButtons() {
    if (m_domesticPanelOpen) {
        if (m_currentTab >= 0 && static_cast<size_t>(m_currentTab) < m_domesticViews.size()) {
            CCountryView& view = *m_domesticViews[static_cast<size_t>(m_currentTab)];
            view.Update();
            if (m_domesticRefreshRequest) {
                view.Hide();
                view.Refresh();
                view.Show();
            }
        }
        m_domesticRefreshRequest = false;
        return;
    }
    EnableButton(m_unitPanelWindow, "mergebutton", false);
    EnableButton(m_unitPanelWindow, "reorganizebutton", GetSelectionCount() == 2);
}

// A closed lobby's window hidden; the chat connected once no lobby stands in the way.
void CInGameIdler::ConnectChat() {
    if (m_lobby && !m_lobby->IsOpen()) m_lobby->Hide();
    if (m_lobby && m_lobby->IsOpen()) return;
    // The chat's glues come with the chat window's own work; the connection is marked.
    m_chatConnected = true;
}

// The pause screen, with the pausing player and the grace in a multiplayer game.
void CInGameIdler::UpdatePauseScreen() {
    if (!m_paused) {
        ShowElement(m_pauseText, false);
        ShowElement(m_secondPauseText, false);
        ShowElement(m_pauseBackground, false);
        return;
    }
    ShowElement(m_pauseBackground, true);
    if (IsMultiplayer()) {
        const int32_t grace = m_pauseGrace;
        const double since = std::max(0.0, GetClockTime() - m_pauseTime);
        if (m_pauseGrace > 0 && static_cast<int64_t>(std::min(since, 3600.0)) > PauseGraceSeconds - m_pauseGrace)
            m_pauseGrace = std::max(0, m_pauseGrace - 1);
        if (!m_pausingPlayer.empty() && m_secondPauseText != nullptr &&
            (!IsShown(m_pauseText) || grace != m_pauseGrace)) {
            const SGrammar grammar = CSettings::GetInstance().GetTextParameters();
            CLocalizedText name = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "CORE_MP_PAUSED_NAME");
            name.AddStringParameter("PLAYER", m_pausingPlayer);
            CLocalizedText time = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "CORE_MP_PAUSED");
            time.AddIntParameter("TIME", m_pauseGrace);
            m_secondPauseText->SetText(name.Format(grammar) + "\n" + time.Format(grammar));
        }
        ShowElement(m_secondPauseText, true);
    }
    ShowElement(m_pauseText, true);
}

// The papacy's button for a religion with a papacy; the empire's while its emperor's capital is
// known to the player and it has an elector.
void CInGameIdler::UpdateMenuBarButtons() {
    const CCountryTag player = GetPlayerTag();
    const CCountry* country = player.GetCountry();
    EnableButton(m_menuBar, "vatican_button", country != nullptr && country->GetReligion().HasPapacy());
    const CEmpire& empire = GetCurrentGameState().GetEmpire();
    const CCountry* emperor = empire.GetEmperor().GetCountry();
    const CProvince* capital = emperor != nullptr ? emperor->GetCapitalProvince() : nullptr;
    EnableButton(m_menuBar, "hre_button",
                 capital != nullptr && capital->IsDiscoveredBy(player) && !empire.GetElectors().empty());
}

// One entry per enemy that leads its side of the war with the player, growing upwards.
void CInGameIdler::RebuildWarOverview(const std::vector<CCountryTag>& enemies) {
    auto* list = As<CListbox<CStandardlistboxItem>>(m_menuBar ? m_menuBar->GetListbox("WarOverviewButtonList")
                                                               : nullptr);
    if (list == nullptr) return;
    list->Clear();
    const CCountry* country = GetPlayerTag().GetCountry();
    std::vector<CStandardlistboxItem*> items;
    for (const CCountryTag& enemy : enemies) {
        const CWar* war = country != nullptr ? country->GetRelation(enemy).GetWar() : nullptr;
        if (war == nullptr) continue;
        const bool leads = (!war->GetAttackers().empty() && war->GetAttackers().front() == enemy) ||
                           (!war->GetDefenders().empty() && war->GetDefenders().front() == enemy);
        if (!leads) continue;
        auto* item = new CStandardlistboxItem(*m_gui, nullptr, "waroverview_shieldItem");
        if (auto* window = As<CFixedWindow>(item->GetWidget())) {
            if (auto* shield = As<CTextButton>(window->GetButton("waroverview_icon"))) shield->SetCountry(enemy.GetIndex());
            if (auto* button = As<TButton>(window->GetButton("button_war_overview_item"))) {
                button->AddObserver(&m_warOverviewItemGlue);
                button->SetName("waroverview_" + std::to_string(enemy.GetIndex()));
            }
        }
        items.push_back(item);
    }
    list->AddItems(items);
    const int32_t k = std::min<int32_t>(static_cast<int32_t>(items.size()) - 1, 3);
    list->SetPackedPosition(PackPoint(WarOverviewX, WarOverviewBaseY - WarOverviewStep * k));
}

// ---- The hand-overs

void CInGameIdler::ReplaceMultiplayerSession() {
    if (!IsMultiplayer()) return;
    // The handler observes the session that goes: it lets go first.
    m_multiplayerHandler.reset();
    if (CSession* session = GetSession()) {
        session->Disconnect(3000);
        session->Update();
    }
    SetSession(new CSession(GetLocalSessionParameters()));
}

void CInGameIdler::HandOverToBackEnd() {
    ReplaceMultiplayerSession();
    m_alertManager.reset();
    GetMusic()->Stop();
    CMercenaryPool::GetInstance().Clear();
    m_handOver = EHandOver::BackEnd;
    if (m_application != nullptr) m_application->SetIdler(new CBackEndIdler(*m_graphics, *m_gui, *m_application));
}

void CInGameIdler::HandOverToFrontEnd() {
    ReplaceMultiplayerSession();
    m_alertManager.reset();
    GetMusic()->Stop();
    if (m_mouse) m_mouse->SetCursor(CURSOR_BUSY);
    ResetGameState(true);
    if (m_mouse) m_mouse->SetCursor(CURSOR_NORMAL);
    CMercenaryPool::GetInstance().Clear();
    m_handOver = EHandOver::FrontEnd;
    // A screen without graphics (the game code's tests) has no front end to go to.
    if (m_application != nullptr && m_graphics != nullptr && m_gui != nullptr)
        m_application->SetIdler(m_application->MakeFrontEnd(*m_graphics, *m_gui));
}

void CInGameIdler::HandOverToQuit() {
    ReplaceMultiplayerSession();
    CMercenaryPool::GetInstance().Clear();
    GetMusic()->Stop();
    m_handOver = EHandOver::Quit;
    PostQuitMessage(0);
}
