// The in-game screen's drawing: one frame of the map, the screen's own scene and the interface, timed
// phase by phase with the render clock, the debug overlay of those times and the object counts, the
// saving and screenshot notices, and the screen's reaction to the first frame of a lost device.
#include <numeric>
#include <string>

#include "application/ingameidler.h"
#include "definitions/definitiondatabase.h"
#include "definitions/settings.h"
#include "graphics/font.h"
#include "graphics/graphicalobject.h"
#include "gui/guiobject.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/zamgraphics.h"
#include "platform/clock.h"
#include "sound/music.h"
#include "sound/sound.h"

namespace {

// The key of the saving notice: the game's word for saving as its Russian table writes it, in
// Windows-1251 (a UTF-8 literal would never match the table's key).
constexpr const char* SavingNoticeKey = "\xD1\xCE\xD5\xD0\xC0\xCD\xC5\xCD\xC8\xC5";
constexpr const char* ScreenshotNoticeKey = "SCREENSHOT_TAKEN";
// Where the overlay is drawn.
constexpr int32_t OverlayX = 624;
constexpr int32_t OverlayY = 200;

// Seconds as tenths of a millisecond, cut toward zero.
int32_t TenthsOfMilliseconds(double seconds) { return static_cast<int32_t>(seconds * 10000.0); }

}  // namespace

double CInGameIdler::GetRenderClockTime() const {
    CClock* clock = m_externalRenderClock != nullptr ? m_externalRenderClock : m_renderClock.get();
    return clock != nullptr ? clock->GetTime() : GetClockTime();
}

void CInGameIdler::RenderFrame() {
    if (m_graphics == nullptr || m_viewport == nullptr) return;
    enum { Other = 0, MapUpdate = 1, Render3d = 2, Render2d = 3 };
    // (The terrain ambience follows the camera once it has its sounds.)
    double t = GetRenderClockTime();
    m_phaseTimes[Other] = t - m_lastFrameEnd;
    m_viewport->UpdateFrustum();
    m_scene.Update();
    CGraphicalMap* map = GetGraphicalMap();
    t = GetRenderClockTime();
    if (map != nullptr && m_graphics->IsDeviceUsable()) map->UpdateProvinceManager(m_mapCamera, *m_viewport);
    m_phaseTimes[MapUpdate] = GetRenderClockTime() - t;
    t = GetRenderClockTime();
    m_frameDrawn = false;
    if (m_graphics->CheckDevice()) {
        m_graphics->BeginScene(false);
        m_graphics->Clear();
        if (map != nullptr) map->Render(m_mapCamera, *m_viewport);
        if (IsDragSelecting()) DrawDragRectangle();
        m_graphics->RenderViewport(*m_viewport, m_scene, false);
        double now = GetRenderClockTime();
        m_phaseTimes[Render3d] = now - t;
        t = now;
        m_graphics->Render3d(false);
        now = GetRenderClockTime();
        m_phaseTimes[Render2d] = now - t;
        t = now;
        m_graphics->Render2d(false);
        m_phaseTimes[Render2d] += GetRenderClockTime() - t;
        m_frameDrawn = true;
    } else {
        // The first frame of a loss pauses the sound and holds the camera; the recovery gives it back.
        if (m_deviceUsable) {
            GetMusic()->TogglePause();
            GetSound()->SetEnabled(false);
            m_savedCameraInputLock = m_mapCamera.IsInputLocked();
            m_mapCamera.SetInputLocked(true);
            m_mapCamera.SetFrozen(true);
        }
        m_deviceUsable = false;
    }
    if (CSettings::GetInstance().GetMapRenderingOptions().IsDebugOverlayOn()) {
        std::array<int32_t, 4> averages{};
        for (size_t phase = 0; phase < m_timingRings.size(); ++phase) {
            auto& ring = m_timingRings[phase];
            for (size_t entry = ring.size() - 1; entry > 0; --entry) ring[entry] = ring[entry - 1];
            ring[0] = TenthsOfMilliseconds(m_phaseTimes[phase]);
            averages[phase] = std::accumulate(ring.begin() + 1, ring.end(), 0) / (TimingRingSize - 1);
        }
        const auto timing = [&](const char* label, size_t phase) {
            return label + std::to_string(m_timingRings[phase][0]) + "   Average: " + std::to_string(averages[phase]) +
                   "\n";
        };
        const std::string rule(50, '-');
        std::string text = std::string(20, ' ') + "DEBUG INFO\n" + rule + "\n";
        text += timing("  Other Time:                  ", Other);
        text += timing("  GraphicalMapUpdate:  ", MapUpdate);
        text += timing("  3D Render Time:               ", Render3d);
        text += timing("  2D Render Time:               ", Render2d);
        text += "\n";
        // The engine keeps no count of quads: the line shows 0.
        text += "  Quads rendered:      0\n";
        text += "  Rendered Objects:    " + std::to_string(GetRenderedObjects()) + "\n";
        text += "  Rendered 2d Objects: " + std::to_string(GetRendered2dObjects()) + "\n";
        text += "  GFX Objects: " + std::to_string(CGraphicalObject::GetLiveCount()) + "\n";
        text += "  GUI Objects: " + std::to_string(CGuiObject::GetLiveCount()) + "\n";
        if (m_guiObjectUnderMouse != nullptr)
            text += "  GUI Object under mouse: " + m_guiObjectUnderMouse->GetName() + "\n";
        text += rule + "\n";
        m_overlayText = std::move(text);
        if (CFont* font = m_graphics->GetFont("FPS_Font")) {
            SFontDrawText draw;
            draw.text = m_overlayText;
            draw.x = OverlayX;
            draw.y = OverlayY;
            font->DrawText(draw);
        }
    }
    // The screenshot's notice counts drawn frames only; the taken flag ends with the frame either way.
    const bool screenshotNotice = m_screenshot.NoticeFrame(m_frameDrawn);
    if (m_frameDrawn) {
        if (m_saving) m_graphics->DrawLoadingScreen(LocalizeKey(OSTREL_TEXT_SOURCE, SavingNoticeKey), false, false);
        if (screenshotNotice)
            m_graphics->DrawLoadingScreen(LocalizeKey(OSTREL_TEXT_SOURCE, ScreenshotNoticeKey), false, false);
        m_graphics->EndScene();
        m_graphics->Present();
    }
    m_graphics->UpdateTimedObjects();
    m_lastFrameEnd = GetRenderClockTime();
}
