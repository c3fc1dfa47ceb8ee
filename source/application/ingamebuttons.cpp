// The in-game screen's button and panel handlers: pause and speed, zoom, merging the selected units,
// the domestic tabs' common reset, the unit panel's entries, the drag rectangle, the terrain ambience's
// event sounds; and the province selection with the siege view, the capital button and the pending
// province ids.
#include <cmath>
#include <cstdlib>

#include "application/ingameidler.h"
#include "application/terrainambience.h"
#include "application/zamgui.h"
#include "country/country.h"
#include "diplomacyview/combatviews.h"
#include "diplomacyview/worldviews.h"
#include "frontend/ingamelobbyscreen.h"
#include "frontend/tutorial.h"
#include "gamestate/controlcommands.h"
#include "gamestate/gamestate.h"
#include "gamestate/reorganisecommands.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxline.h"
#include "graphics/graphics.h"
#include "graphics/matrix4.h"
#include "graphics/scene.h"
#include "gui/fixedwindow.h"
#include "gui/textbutton.h"
#include "map/province.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "net/session.h"
#include "mappresentation/zamgraphics.h"
#include "provinceview/provinceview.h"
#include "sound/sound.h"

namespace {
constexpr uint32_t RENDER_STATE_Z_WRITE = 14;
constexpr uint32_t RENDER_STATE_Z_ENABLE = 7;
}  // namespace

// The lookup's result guards the call: a negative id or a missing sound system plays nothing. A
// sound still running is left to finish and not restarted, so two quick clicks give one sound.
void PlayInterfaceSound(const char* name) {
    CSound* sound = GetSound();
    const int id = FindSoundId(name, true);
    if (sound != nullptr && id >= 0 && !sound->IsPlaying(id)) sound->Play(id);
}

// ---- Pause and speed

void CInGameIdler::TogglePause() {
    // A multiplayer game does not touch m_paused here: the change goes out as a session command.
    // While the lobby is open, or without a lobby or session, the request is dropped. A
    // single-player game flips the flag directly.
    if (IsMultiplayer()) {
        // Once the lobby has closed the pause is every machine's, through the session.
        if (m_lobby && !m_lobby->IsOpen())
            if (CSession* session = GetSession())
                session->PostCommand(std::make_unique<CPauseGame>(m_sessionSettings.name, false, false));
        return;
    }
    m_paused = !m_paused;
}

// Refuses in a multiplayer game without a session too, as no authority can be shown then.
bool CInGameIdler::MayChangeSpeed() const {
    // In a multiplayer game only the host.
    if (!IsMultiplayer()) return true;
    const CSession* session = GetSession();
    return session != nullptr && session->IsAuthoritative();
}

// The speed itself is not changed here; the posted command does that when the session executes it.
// A refused client gets neither the command nor the click sound.
void CInGameIdler::OnSpeedUp() {
    if (!MayChangeSpeed()) return;
    if (CSession* session = GetSession()) session->PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
    PlayInterfaceSound("click");
}

void CInGameIdler::OnSpeedDown() {
    if (!MayChangeSpeed()) return;
    if (CSession* session = GetSession()) session->PostCommand(std::make_unique<CDecreaseGameSpeedCommand>());
    PlayInterfaceSound("click");
}

void CInGameIdler::OnZoomIn() {
    PlayInterfaceSound("click");
    m_mapCamera.ZoomIn();
}

void CInGameIdler::OnZoomOut() {
    PlayInterfaceSound("click");
    m_mapCamera.ZoomOut();
}

// ---- The selected units and the domestic tabs

void CInGameIdler::OnMergeUnits() {
    std::vector<const CUnit*> units;
    for (auto* node = m_selection.GetHead(); node != nullptr; node = node->next) {
        // Removed nodes stay linked in the list, so they have to be stepped over.
        if (node->removed) continue;
        const int32_t kind = node->value->GetSelectableType();
        // The kind is checked before the cast because the selection can hold objects that are not
        // units; static_cast itself would not notice.
        if (kind == SELECTABLE_ARMY || kind == SELECTABLE_NAVY) units.push_back(static_cast<const CUnit*>(node->value));
    }
    // The command is posted whatever was found, so its unit list may be empty.
    if (CSession* session = GetSession()) session->PostCommand(std::make_unique<CMergeCommand>(units));
    PlayInterfaceSound("mergearmynavy");
}

void CInGameIdler::ResetDomesticTabs() {
    PlayInterfaceSound("court_click");
    // The panel belongs to the GUI, so the pointer counts for nothing once the GUI is gone. The
    // sound above plays in either case.
    if (m_domesticPanel == nullptr || !IsGuiAlive()) return;
    // Frame 1 is also what MakeMenuBar gives the map mode buttons that are not current. A name
    // without a text button is passed over.
    for (const char* tab : {"tab_court", "tab_religion", "tab_overview", "tab_policies", "tab_military",
                            "tab_economy", "tab_leaders"})
        if (auto* button = dynamic_cast<CTextButton*>(m_domesticPanel->GetButton(tab))) button->SetSecondFrame(1);
}

void CInGameIdler::LayoutUnitEntries() {
    // No entry is made until the unit panel's own work: nothing to place.
}

// As LayoutUnitEntries makes no entries, no element belongs to a unit and the answer is null for
// all of them.
CUnit* CInGameIdler::FindUnitOfElement(const CGuiObject&) const { return nullptr; }

// ---- The drag rectangle

void CInGameIdler::DrawDragRectangle() {
    if (!m_line || m_viewport == nullptr || m_graphics == nullptr || !m_graphics->GetDevice()) return;
    const SPoint mouse = GetMousePoint();
    // The start corner is kept in map coordinates and the mouse is turned into them on each draw,
    // so the rectangle stays fixed to the ground where the drag began even when the camera moves.
    // The z member of both points holds the map row.
    const SVector3 p = MapPointAt(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    const SVector3& s = m_dragStart;
    // The map moves under the camera by minus its target, and its rows run against the scene's z (as
    // the map view unprojects them): the corners into the scene, then onto the screen.
    const CMapPoint target = GetCameraTarget();
    // With the camera target at (100, 200), the map point x 110, row 190 becomes scene x 10, z 10:
    // a smaller row lies at a larger z.
    const auto scene = [&](float x, float row) { return SGfxVector3{x - target.x, 0.0f, target.y - row}; };
    // Four corners and the first again, because the line is drawn as a strip and would stay open
    // on one side otherwise.
    const SGfxVector3 corners[5] = {scene(s.x, s.z), scene(p.x, s.z), scene(p.x, p.z), scene(s.x, p.z),
                                    scene(s.x, s.z)};
    const SGfxMatrix view = ToGfx(*m_viewport->GetCamera().GetViewMatrix());
    const SGfxMatrix projection = ToGfx(*m_viewport->GetCamera().GetProjectionMatrix());
    SGfxViewport port;
    m_viewport->GetD3DViewport(port);
    SGfxVector2 points[5];
    for (int i = 0; i < 5; ++i) {
        SGfxVector3 screen;
        GfxVec3Project(&screen, &corners[i], &port, &projection, &view, nullptr);
        // The projection divides by depth, so a corner level with the camera can come out infinite
        // or NaN. Leaving here, before Begin and the render states, means there is nothing to
        // undo.
        if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return;
        points[i] = SGfxVector2{screen.x, screen.y};
    }
    CGfxDevice& device = *m_graphics->GetDevice();
    m_line->SetWidth(2.0f);
    m_line->Begin();
    // Depth test and depth write are off for the draw, so terrain cannot hide the outline and the
    // outline leaves no depth behind. Afterwards both are set to 1 and not to their earlier
    // values, so the caller has to expect them on.
    device.SetRenderState(static_cast<EGfxRenderState>(RENDER_STATE_Z_WRITE), 0);
    device.SetRenderState(static_cast<EGfxRenderState>(RENDER_STATE_Z_ENABLE), 0);
    m_line->Draw(points, 5, 0xFFFFFFFFu);
    device.SetRenderState(static_cast<EGfxRenderState>(RENDER_STATE_Z_WRITE), 1);
    device.SetRenderState(static_cast<EGfxRenderState>(RENDER_STATE_Z_ENABLE), 1);
    m_line->End();
}

// ---- Province selection and the siege view

void CInGameIdler::PlaceDiplomaticIcons(int32_t offset, bool opened) {
    if (m_diplomaticIconsWindow == nullptr || !IsGuiAlive()) return;
    CFixedWindow* log = m_menuBar != nullptr ? m_menuBar->GetSubWindow("messagelog_window") : nullptr;
    CFixedWindow* chat = m_menuBar != nullptr ? m_menuBar->GetSubWindow("chat_window") : nullptr;
    const uint32_t logPosition = log != nullptr ? log->GetPosition() : 0;
    // Sizes are packed with the width in the low and the height in the high 16 bits: 0x00280064 is
    // 100 wide and 40 high. The int16_t cast keeps the sign.
    const int32_t height = static_cast<int16_t>(m_diplomaticIconsWindow->GetSize() >> 16);
    const int32_t screenHeight = m_graphics != nullptr ? m_graphics->GetScreenSize().y : 768;
    // While the log or the chat shows, the icons stand directly on top of the log's position: a
    // log at y 600 and icons 40 high give y 560.
    if ((log != nullptr && log->IsVisible()) || (chat != nullptr && chat->IsVisible())) {
        m_diplomaticIconsWindow->SetPositionXY(PackedX(logPosition) + offset, PackedY(logPosition) - height);
        return;
    }
    // With both hidden the icons rest on the bottom edge, at 768 - 40 = 728 on a screen 768 high.
    // The log's x counts only when a view has opened beside them.
    m_diplomaticIconsWindow->SetPositionXY(opened ? PackedX(logPosition) + offset : offset, screenHeight - height);
}

// Without a siege view this does nothing, so it can be called freely and the icons are moved back
// only when a view really closed.
void CInGameIdler::CloseSiegeView() {
    if (!m_siegeView) return;
    m_siegeView->Hide();
    m_siegeView.reset();
    PlaceDiplomaticIcons(0, false);
}

void CInGameIdler::UpdateSiegeView() {
    if (!m_siegeView) return;
    m_siegeView->Update();
    const std::shared_ptr<CSiegeCombat>& siege = m_siegeView->GetSiege();
    const CProvince* province = siege ? siege->GetLocation() : nullptr;
    // The view closes when its siege has no province, when the province now has another siege or
    // none, or when the siege is over. Closing destroys the view that siege was taken from by
    // reference, so it has to stay the last step.
    if (province == nullptr || province->GetSiege() != siege || !siege->IsStillValid()) CloseSiegeView();
}

// An unknown id or a missing game state counts as selecting nothing: the siege view closes, while
// the province view is left as it is.
void CInGameIdler::SelectProvinceById(int32_t provinceId) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (CProvince* province = state ? state->GetProvince(provinceId) : nullptr) SelectProvince(*province);
    else CloseSiegeView();
}

void CInGameIdler::SelectProvince(CProvince& province) {
    CloseSiegeView();
    // Id 0 stands for no province here; the siege view of the previous selection is already closed
    // by then.
    if (province.GetId() == 0) return;
    const CCountryTag player = GetPlayerTag();
    const CCountry* owner = province.GetOwner().GetCountry();
    const bool foreignCapital =
        province.GetOwner() != player && owner != nullptr && owner->GetCapitalId() == province.GetId();
    const std::shared_ptr<CSiegeCombat> siege = province.GetSiege();
    // The siege view is for a running siege in a province the player controls, except another
    // country's capital. The validity check keeps an empty player tag from matching an equally
    // empty controller.
    const bool besieged = siege && siege->IsStillValid() && player.IsValid() && province.GetController() == player &&
                          !foreignCapital;
    // A besieged province passes through the province view too, which is hidden again below once
    // the siege view exists.
    if (m_provinceView) m_provinceView->ShowProvince(province);
    if (!besieged) return;
    m_siegeView = std::make_unique<CSiegeView>(siege, *this);
    HideProvinceView();
    // The check is needed because the call is a toggle: on a closed panel it would open it.
    if (m_domesticPanelOpen) ToggleDomesticPanel();
    if (m_empireView) m_empireView->Close();
    ClosePapacyView();
    CloseGameMenu();
    const CFixedWindow* window = m_siegeView->GetWindow();
    // The window's width, from the low 16 bits, moves the icons to the right of the siege view;
    // CloseSiegeView moves them back with offset 0.
    PlaceDiplomaticIcons(window != nullptr ? static_cast<int16_t>(window->GetSize() & 0xFFFF) : 0, true);
}

void CInGameIdler::OnCapitalButton() {
    const CCountry* country = GetPlayerTag().GetCountry();
    if (country != nullptr) CenterOnProvinceId(country->GetCapitalId());
}

std::vector<int32_t> CInGameIdler::GetPendingProvinceIds() const {
    // The result is a copy, so it stays valid when the requests are cleared. Both calls must refer
    // to the same container, since the two iterators form one range.
    return {GetRefreshProvinces().begin(), GetRefreshProvinces().end()};
}

// ---- The terrain ambience's event sounds

void CTerrainAmbience::PlayEventSound(const std::string& baseName, int32_t volume) {
    CSound* sound = GetSound();
    if (sound == nullptr) return;
    // One event sound runs at a time; a new one waits until the last has ended.
    if (m_lastEventSound >= 0 && sound->IsPlaying(m_lastEventSound)) return;
    // The remainder is taken before abs, so even the lowest integer cannot overflow. The number
    // lies in 1 to 64 and 6 or more stays silent, which leaves 5 chances in 64 for a sound.
    const int32_t number = std::abs(m_random.Next() % 64) + 1;
    if (number >= 6) return;
    m_lastEventSound = FindSoundId(baseName + "_event_" + std::to_string(number), false);
    if (m_lastEventSound < 0) return;
    // The forest level scales the volume: 80 at a level of 0.5 plays at 40.
    const int level = static_cast<int>(static_cast<float>(volume) * m_forestLevel);
    sound->PlaySound(m_lastEventSound, 0, level, 128);
    // The remainder's size is 0 to 19999, so the pan falls between -10000 and 9999.
    sound->SetPan(m_lastEventSound, std::abs(m_random.Next() % 20000) - 10000);
    sound->SetSoundVolume(m_lastEventSound, level);
}
