// The front end: construction, initialisation, the frame, the launch, the quit and the views.
#include "frontend/frontend.h"

#include <cmath>

#include "application/screenshot.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/directorysettings.h"
#include "definitions/modifier.h"
#include "definitions/settings.h"
#include "file/memorybuffer.h"
#include "frontend/frontendstate.h"
#include "frontend/frontendview.h"
#include "frontend/gamesetup.h"
#include "gamestate/gamestate.h"
#include "gfx/gfxmath.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/provincemanager.h"
#include "mappresentation/zamgraphics.h"
#include "message/messagehandler.h"
#include "net/session.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/systeminterface.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

namespace {
// The menu's camera: over the map's north, high, frozen.
constexpr float MenuCameraX = 1000.0f;
constexpr float MenuCameraY = 600.0f;
constexpr float MenuCameraHeight = 187.0f;
// Where the game set-up leaves the camera when it hides.
constexpr float RestoredCameraX = 960.0f;
constexpr float RestoredCameraY = 530.0f;
// The map's layers behind the menus and their mode value.
constexpr int32_t MenuLayerMask = 0xFF9A;
constexpr int32_t MenuModeValue = 2;
// Init unloads section 2 and then loads section 1, so the in-game graphic types are given up
// before the menus' types are loaded.
constexpr int32_t FrontEndTypeSection = 1;
constexpr int32_t InGameTypeSection = 2;
// The buttons of the main menu that Quit disables.
constexpr const char* MenuButtons[] = {"exit_button",  "settings_button", "single_player_button",
                                       "multi_player_button", "credits_button", "tutorial_button"};

// Takes null so that Init can pass on lookups that found nothing, such as a missing tooltip box or
// panel.
void ShowElement(CGuiObject* element, bool shown) {
    if (element == nullptr) return;
    if (shown) element->Show();
    else element->Hide();
}
}  // namespace

// The exit glue is bound to this object and to Quit alone, and the map and the game state get a
// plain pointer to this object. These links have to be cut again before the object goes, which
// Exit and the destructor do between them.
CFrontEnd::CFrontEnd(CZAMGraphics& graphics, CZAMGui& gui, CZAMApplication& application)
    : CZAMIdler(&gui),
      m_exitGlue(this, &CFrontEnd::Quit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_graphics(&graphics),
      m_application(&application),
      m_gui(&gui),
      m_camera(&graphics) {
    m_camera.SetTargetPosition(MenuCameraX, MenuCameraY);
    m_camera.SetHeight(MenuCameraHeight);
    m_camera.SetFrozen(true);
    // The sample world has no "SWE": the lookup gives the null tag, and nothing is preselected.
    m_selectedTag = CCountryDatabase::GetInstance().FindTag("SWE");
    GetCurrentGameState().UpdateCountryStatistics();
    // The load clock starts here and not in Init, so the total load time that Init logs also
    // covers the time between construction and Init.
    m_loadClock = GetSystemInterface()->CreateClock();
    m_loadClock->Start();
    if (CMap* map = GetMap()) map->SetIdler(this);
    GetCurrentGameState().SetIdler(this);
    CMessageHandler::GetInstance().Disable();
}

// Runs Exit only when Init was entered and Exit has not been called yet. The map and the game
// state are cleared only while they still point at this object, so a screen that has registered
// itself in the meantime keeps its place.
CFrontEnd::~CFrontEnd() {
    if (m_entered) Exit();
    // Peeked and checked for null, since the game state may already be gone when the front end is
    // destroyed.
    CCurrentGameState* state = PeekCurrentGameState();
    if (state != nullptr && state->GetIdler() == this) state->SetIdler(nullptr);
    if (CMap* map = GetMap(); map != nullptr && map->GetIdler() == this) map->SetIdler(nullptr);
}

void CFrontEnd::LogTimingWord(const char* word) { LOG(LOG_TIMING) << word << std::endl; }

// Does nothing without a mouse, so callers need no check of their own.
void CFrontEnd::SetCursor(int32_t cursor) {
    if (m_mouse != nullptr) m_mouse->SetCursor(cursor);
}

// The leading :: picks the global function. Without it the name would find this member again and
// the call would recurse without end.
CGraphicalMap* CFrontEnd::GetGraphicalMap() const { return ::GetGraphicalMap(); }

CSession* CFrontEnd::GetSession() const { return m_application->GetSession(); }

void CFrontEnd::SetSession(CSession* session) { m_application->SetSession(session); }

// Builds the screen in a fixed order: graphic types, viewport, map, base idler, panel, views, then
// music and map refresh. The panel comes before the views because each view built on a sub-window
// looks it up in the panel. The map gets raw pointers to the viewport and the camera, which Exit
// takes back.
void CFrontEnd::Init() {
    // Set before anything is built, so that Exit, which returns at once without this flag, also
    // cleans up after an Init that stopped halfway.
    m_entered = true;
    CCurrentGameState& state = GetCurrentGameState();
    state.ClearPlayers();
    state.SetPlayerTag(CCountryTag());
    m_graphics->DrawLoadingScreen(LocalizeKey(OSTREL_TEXT_SOURCE, "LOAD_GFX"), true, true);
    m_graphics->UnloadTypesOfSection(InGameTypeSection);
    m_graphics->LoadTypesOfSection(FrontEndTypeSection);
    // Exit destroys the viewport and sets the pointer to null, so an Init after an Exit makes a
    // new one, while a repeated Init without Exit keeps the one it has.
    if (m_viewport == nullptr) {
        const SPoint screen = m_graphics->GetScreenSize();
        const SGfxVector3 eye = m_camera.GetEye();
        const SGfxVector3 target = m_camera.GetTarget();
        const SGfxVector3 up{0.0f, 0.0f, 1.0f};
        // Both sides are converted before the division, as whole numbers would cut the result:
        // 1280 by 720 gives about 1.78 and not 1. A screen height of 0 gives 1 instead of a
        // division by zero.
        const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f;
        m_viewport = m_graphics->CreateViewport(PackPoint(0, 0), PackPoint(screen.x, screen.y), &eye, &target, &up,
                                                false, CMapCamera::FieldOfView, aspect, CMapCamera::NearPlane,
                                                CMapCamera::FarPlane, false);
        if (m_viewport != nullptr) {
            m_viewport->GetCamera().Show();
            m_viewport->AddObject(&m_scene.GetRoot());
        }
    }
    m_application->InitGraphicalMap();
    LogTimingWord("dispwin");
    // Fetched only after InitGraphicalMap, so that a map set up there is found. It may still be
    // null, and each use below checks for that.
    CGraphicalMap* map = GetGraphicalMap();
    if (map != nullptr) map->SetViewport(m_viewport);
    LogTimingWord("flags");
    m_frameClock = GetSystemInterface()->CreateClock();
    m_frameClock->Start();
    LogTimingWord("restor");
    CZAMIdler::Init();
    LogTimingWord("restor2");
    m_tooltip = GetTooltipBox();
    ShowElement(m_tooltip, false);
    m_panel = m_gui->CreateWindow("country_selection_panel");
    if (m_panel == nullptr) LOG(LOG_ERROR) << "Front end: no window \"country_selection_panel\"" << std::endl;
    // The label is looked up only when the panel exists, and a missing label merely leaves the
    // version text out.
    if (CTextBox* version = m_panel != nullptr ? m_panel->GetTextBox("version_label") : nullptr) {
        std::string text = m_application->GetGameVersion().GetVersionString();
        const CDirectorySettings& directories = GetDirectorySettings();
        if (!directories.GetModName().empty())
            text += "    Mod: " + LocalizeKey(OSTREL_TEXT_SOURCE, directories.GetModTitle());
        version->SetText(text);
    }
    LogTimingWord("restor4x");
    ShowElement(m_panel, true);
    LogTimingWord("restor41");
    // Gives null when the panel itself is missing, so the views below are still built, then with a
    // null window.
    const auto child = [this](const char* name) { return m_panel != nullptr ? m_panel->GetSubWindow(name) : nullptr; };
    // Stores a view in its slot and shows it only if it is the main menu, so one view is visible
    // when building ends. Slot 1 is never filled, which is why GetView(1) gives null.
    const auto built = [this](int32_t index, std::unique_ptr<CFrontEndView> view) {
        m_views[static_cast<size_t>(index)] = std::move(view);
        if (index == FRONT_END_VIEW_MAIN_MENU) m_views[static_cast<size_t>(index)]->Show();
        else m_views[static_cast<size_t>(index)]->Hide();
    };
    // The old views go before the first new one is built, so two sets of views never work on the
    // same windows.
    for (auto& view : m_views) view.reset();
    built(FRONT_END_VIEW_GAME_SETUP, std::make_unique<CGameSetup>(*this, child("lobby")));
    LogTimingWord("restor42");
    built(FRONT_END_VIEW_MULTIPLAYER, std::make_unique<CBackFrontEndView>(*this, child("multiplayer_connect_menu")));
    LogTimingWord("restor43");
    built(FRONT_END_VIEW_MAIN_MENU, std::make_unique<CFrontEndState>(*this, child("mainmenu_panel")));
    built(FRONT_END_VIEW_SETTINGS, std::make_unique<CSettingsFrontEndView>(*this, *this, *m_graphics, *m_gui));
    LogTimingWord("restor44");
    built(FRONT_END_VIEW_METASERVER, std::make_unique<CBackFrontEndView>(*this, child("multiplayer_menu")));
    built(FRONT_END_VIEW_CREDITS, std::make_unique<CCreditsFrontEndView>(*this, *m_gui));
    built(FRONT_END_VIEW_TUTORIAL, std::make_unique<CBackFrontEndView>(*this, child("tutorial_panel")));
    LogTimingWord("restor5");
    m_currentView = FRONT_END_VIEW_MAIN_MENU;
    if (CFixedWindow* menu = child("mainmenu_panel")) {
        // The button now holds a pointer to a member of this object. Exit removes the observer
        // again before it deletes the panel.
        if (auto* exit = dynamic_cast<TButton*>(menu->GetButton("exit_button"))) exit->AddObserver(&m_exitGlue);
    }
    if (map != nullptr) map->SetCamera(&m_camera);
    LogTimingWord("restor22");
    // With the device not usable the theme is not started here. The music check at the end of
    // Update starts it once the device is usable.
    if (m_graphics->IsDeviceUsable()) {
        PlayTheme();
        LogTimingWord("music");
    }
    SetCursor(CURSOR_NORMAL);
    LOG(LOG_TIMING) << "\n\n\nTotal loadtime was " << m_loadClock->GetTime() << " seconds.\n\n\n" << std::endl;
    if (map != nullptr) {
        map->RefreshProvinceColours();
        map->RefreshMapMode();
    }
    CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
    options.SetLayerMask(MenuLayerMask);
    options.SetModeValue(MenuModeValue);
    state.SetGameStarted(false);
    // Only recorded here; the map work for it is done by the first Update that finds the refresh
    // mask set.
    RequestRefresh(REFRESH_OWNER | REFRESH_FOG | REFRESH_DISCOVERY | REFRESH_WINTER | REFRESH_WINTER_LEVEL, -1);
    state.SetTutorialNumber(0);
    if (state.IsTutorial()) {
        if (CFrontEndView* current = GetView(m_currentView)) current->Hide();
        m_currentView = FRONT_END_VIEW_TUTORIAL;
        // The same order as in SwitchView: the old view hidden, the index set, then Enter before
        // Show.
        m_views[FRONT_END_VIEW_TUTORIAL]->Enter();
        m_views[FRONT_END_VIEW_TUTORIAL]->Show();
    }
    if (map != nullptr) map->SetHighlightedProvince(0);
    m_graphics->ReleaseLoadingScreens();
    // The starting value for Render, which acts only on a change of this state. Without it the
    // first frame with a usable device would count as a device that has just come back.
    m_deviceUsable = m_graphics->IsDeviceUsable();
}

// Starts the theme from its beginning, for Init and again for Update when the music has ended,
// which makes it loop. A refused file sets m_themeRefused, and nothing here clears that flag, so
// Update does not try again.
void CFrontEnd::PlayTheme() {
    CMusic* music = GetMusic();
    if (music == nullptr) return;
    music->Stop();
    if (!music->PlayFile(ThemeFile)) {
        // A missing theme, or one that is no MP3, is not asked for again every frame.
        m_themeRefused = true;
        LOG(LOG_ERROR) << "Front end: cannot play " << ThemeFile << "; the menus stay silent" << std::endl;
        return;
    }
    if (music->Resume()) LOG(LOG_KERNEL_RELEASE) << "Playing music " << ThemeFile << std::endl;
}

// Added at the tail to keep the order of arrival. The events wait here until the next Update has
// handled them and empties the list.
void CFrontEnd::PostInputEvent(const CInputEvent& event) { m_frameEvents.AddTail(event); }

// Null stands for an index out of range, for the empty slot 1, and for each slot before Init or
// after Exit, so one null check is enough for callers. The range test comes first because a
// negative index would become a huge one in the cast.
CFrontEndView* CFrontEnd::GetView(int32_t index) const {
    if (index < 0 || index >= FRONT_END_VIEW_COUNT) return nullptr;
    return m_views[static_cast<size_t>(index)].get();
}

// A dynamic_cast of null gives null, so this needs no check for a view that is not built.
CGameSetup* CFrontEnd::GetGameSetup() const { return dynamic_cast<CGameSetup*>(GetView(FRONT_END_VIEW_GAME_SETUP)); }

CFrontEndState* CFrontEnd::GetMainMenu() const { return dynamic_cast<CFrontEndState*>(GetView(FRONT_END_VIEW_MAIN_MENU)); }

// The new view is looked up before the current one is hidden, so a refused switch leaves the
// screen as it was. A switch to the view already shown is not refused: it is hidden, entered and
// shown again.
void CFrontEnd::SwitchView(int32_t index) {
    if (m_launchRequested) {
        // The launch hides the current view and the front end goes: no view is entered any more.
        LOG(LOG_ERROR) << "Front end: a game is being launched; no switch to view " << index << std::endl;
        return;
    }
    CFrontEndView* next = GetView(index);
    if (next == nullptr) {
        LOG(LOG_ERROR) << "Front end: no view " << index << " to switch to" << std::endl;
        return;
    }
    // The game set-up is the one view that lets the player move the camera. RestoreMenuCamera
    // locks the input again.
    if (index == FRONT_END_VIEW_GAME_SETUP) m_camera.SetInputLocked(false);
    if (CFrontEndView* current = GetView(m_currentView)) current->Hide();
    m_currentView = index;
    next->Enter();
    next->Show();
}

void CFrontEnd::ResetView(int32_t index) {
    if (CFrontEndView* view = GetView(index)) view->Reset();
}

void CFrontEnd::HidePanelGraphic() {
    if (m_panel == nullptr) return;
    if (CGuiObject* background = m_panel->GetElement("panel_background")) background->Hide();
}

// The counterpart of HidePanelGraphic. The camera part runs even when there is no panel.
void CFrontEnd::RestoreMenuCamera() {
    if (m_panel != nullptr) {
        if (CGuiObject* background = m_panel->GetElement("panel_background")) background->Show();
    }
    m_camera.SetInputLocked(true);
    m_camera.SetTargetPosition(RestoredCameraX, RestoredCameraY);
}

void CFrontEnd::OnStartDateChanged() {
    if (m_startDateSlider == nullptr) return;
    const auto days = static_cast<int64_t>(m_startDateSlider->GetValue());
    // Negative values are dropped before the cast to unsigned, where -1 would wrap to the largest
    // 64-bit number and give a meaningless date. A value of 0 is allowed and means the epoch
    // itself.
    if (days < 0) return;
    CZAMDate date(static_cast<uint64_t>(days) * CZAMDate::MicrosecondsPerDay);
    CCurrentGameState& state = GetCurrentGameState();
    MoveHistoryToDate(date);
    state.SetCurrentDate(date);
}

void CFrontEnd::OnSelectBookmark(const CBookmark& bookmark) {
    CGameSetup* setup = GetGameSetup();
    if (setup == nullptr) return;
    // The busy cursor is set only for a change of bookmark, though the bookmark is applied in
    // either case. Update sets the normal cursor back after the next refresh it answers.
    if (bookmark.GetName() != setup->GetBookmarkName()) SetCursor(CURSOR_BUSY);
    setup->ApplyBookmark(bookmark);
}

void CFrontEnd::OnClearBookmark() {
    if (CGameSetup* setup = GetGameSetup()) setup->ClearBookmark();
}

void CFrontEnd::OnLoadGame(std::unique_ptr<CMemoryBuffer> game) {
    if (CGameSetup* setup = GetGameSetup()) setup->OnLoadGame(std::move(game));
}

void CFrontEnd::OnLoadGameStart() {
    if (CGameSetup* setup = GetGameSetup()) setup->OnLoadGameStart();
}

// Elements get an empty text here, and an empty text makes ShowHoverTooltip hide the box.
void CFrontEnd::GetElementTooltip(CTooltipText& tooltip, const CGuiObject&) { tooltip = CTooltipText(); }

void CFrontEnd::CenterOnProvince(const CProvince& province) {
    const Point& position = province.GetTemplate().GetUnitPosition();
    // A unit position of (500, 400) puts the target at (500, 380).
    m_camera.SetTargetPosition(static_cast<float>(position.x), static_cast<float>(position.y) - 20.0f);
}

std::string CFrontEnd::GetPlayerLines(const CProvince& province) {
    std::string lines;
    const CCountryTag owner = province.GetOwner();
    if (!owner.IsValid()) return lines;
    for (auto* node = GetCurrentGameState().GetPlayers().GetHead(); node != nullptr; node = node->next) {
        // Nodes marked as removed are still linked in the list and must be skipped. Two players of
        // the same country give two lines, each starting with a line break so that they can be
        // appended to the province's text.
        if (!node->removed && node->value.country == owner) lines += std::string("\n") + ColourYellow + node->value.name + ColourNormal;
    }
    return lines;
}

// Goes from the cursor to the map's graphics record, from there to the province template, and by
// its id to the province in the game's map. Null means that one of these steps found nothing, for
// example with the mouse beside the map.
CProvince* CFrontEnd::PickProvinceUnderMouse() const {
    CGraphicalMap* map = GetGraphicalMap();
    if (map == nullptr || m_viewport == nullptr || m_mouse == nullptr || GetMap() == nullptr) return nullptr;
    const SPoint point = m_mouse->GetCursorPosition();
    SProvinceGraphics* record = map->PickProvince(static_cast<float>(point.x), static_cast<float>(point.y), *m_viewport);
    if (record == nullptr || record->provinceTemplate == nullptr) return nullptr;
    return GetMap()->GetProvince(record->provinceTemplate->GetId());
}

void CFrontEnd::GetHoverTooltip(CTooltipText& tooltip) {
    tooltip = CTooltipText();
    // The interface is asked first and ends the search even when its text is empty, so a province
    // behind a window never shows its tooltip through it.
    if (m_gui != nullptr && m_gui->GetHovered() != nullptr) {
        GetElementTooltip(tooltip, *m_gui->GetHovered());
        return;
    }
    if (m_currentView != FRONT_END_VIEW_GAME_SETUP) return;
    CProvince* province = PickProvinceUnderMouse();
    if (province == nullptr) return;
    province->GetTooltipText(tooltip);
    tooltip.text += GetPlayerLines(*province);
    // Replaces the (10, 10) that ShowHoverTooltip sets before it calls this method, so the order
    // of those two steps matters.
    m_tooltipAnchor = SPoint{320, 700};
}

void CFrontEnd::ShowHoverTooltip() {
    if (m_tooltip == nullptr || !IsGuiAlive()) return;
    m_tooltipAnchor = SPoint{10, 10};
    CTooltipText tooltip;
    GetHoverTooltip(tooltip);
    if (tooltip.text.empty()) {
        m_tooltip->Hide();
        // Forgotten together with the hiding, so that the same text is set anew when the mouse
        // comes back to the same place.
        GetLastTooltipText().clear();
        return;
    }
    // The text is handed to the box only when it differs from the last one, while position and
    // visibility are set every frame.
    if (tooltip.text != GetLastTooltipText()) {
        m_tooltip->SetText(tooltip.text);
        GetLastTooltipText() = tooltip.text;
    }
    m_tooltip->SetPosition(PackPoint(m_tooltipAnchor.x, m_tooltipAnchor.y));
    m_tooltip->Show();
}

// Turns a screen point into the two ends of a ray through the scene. Without a viewport the two
// results are left untouched; when the final check fails they have already been written, so
// callers must look at the return value first.
bool CFrontEnd::UnprojectScreenPoint(float x, float y, SVector3& nearPoint, SVector3& farPoint) const {
    if (m_viewport == nullptr) return false;
    SGfxViewport viewport;
    m_viewport->GetD3DViewport(viewport);
    const CCamera& camera = m_viewport->GetCamera();
    const SGfxMatrix world = GfxIdentityMatrix();
    // The camera's matrices are read in place as SGfxMatrix, so both types must keep the same
    // memory layout.
    const auto* view = reinterpret_cast<const SGfxMatrix*>(camera.GetViewMatrix());
    const auto* projection = reinterpret_cast<const SGfxMatrix*>(camera.GetProjectionMatrix());
    SGfxVector3 points[2];
    for (int i = 0; i < 2; ++i) {
        // The index serves as the depth: 0 gives the point on the near plane and 1 the one on the
        // far plane. The world matrix is the identity, so both come out in world coordinates.
        const SGfxVector3 screen{x, y, static_cast<float>(i)};
        GfxVec3Unproject(&points[i], &screen, &viewport, projection, view, &world);
    }
    nearPoint = SVector3{points[0].x, points[0].y, points[0].z};
    farPoint = SVector3{points[1].x, points[1].y, points[1].z};
    return std::isfinite(nearPoint.x) && std::isfinite(farPoint.x);
}

CMapPoint CFrontEnd::GetCameraTarget() const {
    const SGfxVector2 target = m_camera.GetTargetPosition();
    return CMapPoint(target.x, target.y);
}

// Runs one frame, and the order matters: the interface sees the input first and may mark events as
// handled, then the current view updates, then the camera moves, and the viewport takes over the
// camera before clicks are picked and the picture is drawn. The event list is emptied only after
// its last reader.
void CFrontEnd::Update() {
    CZAMIdler::Update();
    if (CFrontEndState* menu = GetMainMenu()) menu->ShowNudgeButton(false);
    // A screenshot asked for by an earlier frame's F11, of the last presented picture.
    m_screenshot.TakeScreenshot(m_graphics->GetDevice().get());
    const float now = m_frameClock ? static_cast<float>(m_frameClock->GetTime()) : 0.0f;
    // The first frame has no earlier time to compare with and counts as 0 seconds. After that, a
    // previous time of 2.00 and a present one of 2.02 give 0.02.
    const float elapsed = m_previousFrameTime > 0.0f ? now - m_previousFrameTime : 0.0f;
    m_previousFrameTime = now;
    if (GetRefreshMask() != 0) {
        SetCursor(CURSOR_BUSY);
        // Only the lowest five bits concern the map's provinces. A mask of 32 has none of them, so
        // the map is not called and the request is simply cleared below.
        if ((GetRefreshMask() & 31u) != 0) {
            if (CGraphicalMap* map = GetGraphicalMap()) {
                const std::vector<int32_t> ids(GetRefreshProvinces().begin(), GetRefreshProvinces().end());
                map->RefreshProvinces(GetRefreshMask(), ids);
            }
        }
        ClearRefreshRequests();
        SetCursor(CURSOR_NORMAL);
    }
    m_application->UpdateSessions();
    // These go behind the events that PostInputEvent has already queued for this frame.
    for (const CInputEvent& event : TakeInputEvents()) m_frameEvents.AddTail(event);
    if (m_gui != nullptr && IsGuiAlive()) m_gui->HandleInput(m_mouse, m_keyboard, m_frameEvents);
    ShowHoverTooltip();
    UpdateViewOrLaunch();
    if (m_keyboard != nullptr && m_mouse != nullptr) {
        const int32_t mapWidth = GetMap() != nullptr ? GetMap()->GetWidth() : 0;
        m_camera.Update(*m_keyboard, *m_mouse, mapWidth, m_frameEvents, elapsed);
    }
    if (m_viewport != nullptr) m_viewport->SetCamera(m_camera);
    HandleFrameEvents();
    m_frameEvents.RemoveAll();
    Render();
    CMusic* music = GetMusic();
    // Skipped while the device is not usable, as Render has paused the music then, and once a
    // launch is requested, so that the theme does not start up again during the hand-over.
    if (music != nullptr && m_graphics->IsDeviceUsable() && !m_launchRequested && !m_themeRefused) {
        if (!music->IsPlaying() || music->CheckEnded()) PlayTheme();
    }
    UpdateDevices();
    ++m_frameCount;
    // The counter has just been raised, so a limit of 3 asks for the quit at the end of the third
    // frame. A limit of 0 never does.
    if (m_frameLimit > 0 && m_frameCount >= m_frameLimit && !m_quitPosted) {
        LOG(LOG_KERNEL_RELEASE) << "Frame limit of " << m_frameLimit << " reached" << std::endl;
        m_quitRequested = true;
    }
    // Quit posts its message itself and sets the same flag, so the message is posted once
    // whichever way the quit was asked for.
    if (m_quitRequested && !m_quitPosted) {
        PostQuitMessage(0);
        m_quitPosted = true;
    }
}

// Handles what the interface left over. Keys go to the screenshot taker, whose request is answered
// at the start of the next Update; a left click goes to the current view if it hits a province
// with a clickable owner.
void CFrontEnd::HandleFrameEvents() {
    for (auto* node = m_frameEvents.GetHead(); node != nullptr; node = node->next) {
        CInputEvent& event = node->value;
        if (event.IsKey()) {
            m_screenshot.HandleInput(event);
            continue;
        }
        if (event.GetKind() == INPUT_KIND_PRESSED && event.GetButton() == INPUT_BUTTON_LEFT && !event.IsHandled()) {
            CProvince* province = PickProvinceUnderMouse();
            if (province != nullptr && IsClickableOwner(province->GetOwner())) {
                if (CFrontEndView* view = GetView(m_currentView)) view->OnProvinceClicked(*province);
            }
        } else if (event.GetKind() == INPUT_KIND_WHEEL && !event.IsHandled()) {
            m_camera.RequestRefresh();
        }
    }
}

// A launch comes before a nudge request, and both come before the view's own update. Once a launch
// is requested the view is no longer updated, and the check of m_launched keeps later frames from
// launching a second time.
void CFrontEnd::UpdateViewOrLaunch() {
    if (m_launchRequested) {
        if (m_launched == nullptr) Launch();
        return;
    }
    if (m_nudgeRequested) {
        // The nudge mode's idler is still to come: the request is answered once, in the log.
        LOG(LOG_KERNEL_RELEASE) << "Front end: the nudge mode is not available" << std::endl;
        m_nudgeRequested = false;
        return;
    }
    if (CFrontEndView* view = GetView(m_currentView)) view->Update();
}

void CFrontEnd::Launch() {
    SetCursor(CURSOR_BUSY);
    CCurrentGameState& state = GetCurrentGameState();
    const std::string date = state.GetCurrentDate().ToString();
    const std::string country = state.GetPlayerTag().GetCode();
    if (IsMultiplayer()) {
        LOG(LOG_GAME) << "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n"
                      << "\tServer: " << (m_sessionInfo.IsFlagSet() ? "yes" : "no") << "\n"
                      << "\tStart-date: " << date << "\n"
                      << "\tCountry: " << country << "\n\n";
    } else {
        LOG(LOG_GAME) << "\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n"
                      << "\tStart-date: " << date << "\n"
                      << "\tCountry: " << country << "\n\n";
    }
    // Done before the in-game screen is constructed, so that the screen starts from the checked
    // state.
    state.CheckHumanControllers();
    m_launched = new CInGameIdler(*m_graphics, *m_gui, *m_application, IsMultiplayer(), m_sessionInfo);
    // The application takes over the new screen; m_launched stays behind as a plain pointer. The
    // rest of this method and of Update still uses this object, so SetIdler must not destroy it on
    // the spot.
    m_application->SetIdler(m_launched);
    if (CFrontEndView* view = GetView(m_currentView)) view->Hide();
}

// Draws nothing once a launch is requested, even in frames before the in-game screen exists.
void CFrontEnd::Render() {
    if (m_launchRequested) return;
    m_scene.Update();
    const bool usable = m_graphics->IsDeviceUsable();
    // Acts only on the change, so music and sound are switched once when the device is lost and
    // once when it returns. TogglePause in every frame would turn the music on and off in turn.
    if (usable != m_deviceUsable) {
        CMusic* music = GetMusic();
        if (!usable) {
            if (music != nullptr) music->TogglePause();
            GetSound()->SetEnabled(false);
        } else {
            if (music != nullptr) music->Resume();
            GetSound()->SetEnabled(true);
        }
        m_deviceUsable = usable;
    }
    CGraphicalMap* map = GetGraphicalMap();
    if (m_viewport != nullptr) {
        // The frustum is brought up to date first, because the province manager is then given this
        // viewport.
        m_viewport->UpdateFrustum();
        if (map != nullptr) map->UpdateProvinceManager(m_camera, *m_viewport);
    }
    if (m_graphics->CheckDevice()) {
        m_graphics->BeginScene(true);
        if (map != nullptr && m_viewport != nullptr) map->Render(m_camera, *m_viewport);
        if (m_viewport != nullptr) m_graphics->RenderViewport(*m_viewport, m_scene, false);
        m_graphics->Render3d(false);
        m_graphics->Render2d(false);
        // Drawn after the 2D pass, so that the notice lies on top, and before EndScene, which
        // closes the frame to drawing.
        if (m_screenshot.NoticeFrame(m_deviceUsable))
            m_graphics->DrawLoadingScreen(LocalizeKey(OSTREL_TEXT_SOURCE, "SCREENSHOT_TAKEN"), false, false);
        m_graphics->EndScene();
        m_graphics->Present();
    } else {
        // Nothing drawn: no notice frame, and the taken flag ends with the frame.
        m_screenshot.NoticeFrame(false);
    }
}

// Can be called more than once, by the exit button or through RequestQuit: the steps are repeated,
// but the message is posted only the first time. Buttons the menu does not have are passed over.
void CFrontEnd::Quit() {
    if (m_panel != nullptr) {
        if (CFixedWindow* menu = m_panel->GetSubWindow("mainmenu_panel")) {
            for (const char* name : MenuButtons) {
                if (auto* button = dynamic_cast<TButton*>(menu->GetButton(name))) button->Disable();
            }
        }
    }
    if (CMusic* music = GetMusic()) music->Stop();
    m_quitRequested = true;
    SetCursor(CURSOR_BUSY);
    if (!m_quitPosted) {
        // PostQuitMessage only puts the message in the queue and returns, so the running frame
        // still goes on to its end.
        PostQuitMessage(0);
        m_quitPosted = true;
    }
}

void CFrontEnd::Exit() {
    if (!m_entered) return;
    // Cleared first, so that a second call, such as the one the destructor would make, finds
    // nothing left to do.
    m_entered = false;
    // The panel and the tooltip box belong to the interface. If it is already gone, the pointers
    // are only set to null and not used.
    const bool guiAlive = IsGuiAlive();
    if (m_viewport != nullptr) {
        m_viewport->GetCamera().Hide();
        m_graphics->DestroyViewport(m_viewport);
        m_viewport = nullptr;
        if (CGraphicalMap* map = GetGraphicalMap()) {
            map->SetViewport(nullptr);
            // Only this object's own camera is taken away. If another screen has given the map its
            // camera by now, that one stays.
            if (map->GetCamera() == &m_camera) map->SetCamera(nullptr);
        }
    }
    if (guiAlive && m_panel != nullptr) {
        if (CFixedWindow* menu = m_panel->GetSubWindow("mainmenu_panel")) {
            if (auto* exit = dynamic_cast<TButton*>(menu->GetButton("exit_button"))) exit->RemoveObserver(&m_exitGlue);
        }
        m_panel->Hide();
        m_panel->Delete();
    }
    m_panel = nullptr;
    if (guiAlive && m_tooltip != nullptr) m_tooltip->Hide();
    m_tooltip = nullptr;
    for (auto& view : m_views) view.reset();
    // The base class was initialised before the panel and the views were made, so it is shut down
    // after them.
    CZAMIdler::Exit();
}
