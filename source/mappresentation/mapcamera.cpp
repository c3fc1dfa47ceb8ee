// The map camera: its height, the target it keeps in map pixels, scrolling, zoom and the visible band.
#include "mappresentation/mapcamera.h"

#include <algorithm>
#include <cmath>

#include "definitions/settings.h"
#include "graphics/graphics.h"
#include "platform/input.h"
#include "platform/inputevent.h"

namespace {

SPoint BackBufferSize(const CGraphics* graphics) {
    const SPoint size = graphics ? graphics->GetScreenSize() : SPoint{800, 600};
    // At least 1 in each direction, so that a back buffer of size 0 can't make the aspect a
    // division by zero.
    return SPoint{std::max(size.x, 1), std::max(size.y, 1)};
}

float BackBufferAspect(const CGraphics* graphics) {
    const SPoint size = BackBufferSize(graphics);
    return static_cast<float>(size.x) / static_cast<float>(size.y);
}

// The key-state event that the screens add every frame: a keyboard event whose two values are 0.
bool IsKeyStateEvent(const CInputEvent& event) {
    return event.GetClass() == INPUT_CLASS_KEY && event.GetFirst() == 0 && event.GetSecond() == 0;
}

}  // namespace

// The base camera is built before any member, so its aspect is worked out again from graphics and
// not read from m_cameraAspect. The scroll area starts as the whole back buffer.
CMapCamera::CMapCamera(CGraphics* graphics, const CSystemSettings* settings)
    : CCamera(false, FieldOfView, BackBufferAspect(graphics), NearPlane, FarPlane),
      m_settings(settings ? settings : &CSettings::GetInstance()),
      m_screenRight(BackBufferSize(graphics).x),
      m_screenBottom(BackBufferSize(graphics).y),
      m_cameraAspect(BackBufferAspect(graphics)) {
    m_eyeOffset = SGfxVector3{0.0f, m_height, 0.0f};
    const SGfxVector3 up{0.0f, 0.0f, 1.0f};
    SetUp(&up);
    SetTarget(&m_lookAtOffset);
    SetEye(&m_eyeOffset);
}

// Scrolls first, then zooms, then wraps the target; the scroll step therefore uses the height from
// before this frame's zoom.
void CMapCamera::Update(CKeyboard& keyboard, CMouse& mouse, int32_t mapWidth, CList<CInputEvent>& events, float dt) {
    // The speeds come from the settings file: a zoom step that is no finite number is none, and s lies
    // within 0 .. 1 (no number, or below 0, gives 0).
    float zoomStep = m_settings->GetZoomSpeed() / 100.0f * 0.8f;
    if (!std::isfinite(zoomStep)) zoomStep = 0.0f;
    const float scroll = m_settings->GetScrollSpeed() / 100.0f * dt;
    const float s = scroll > 0.0f ? std::min(scroll, 1.0f) : 0.0f;
    // Steps grow with the height, so a high view scrolls over more pixels: speed 50 and dt 0.02
    // give s = 0.01, a step of 0.275 at height 110 and 0.05 at height 20.
    const float step = s * 10.0f * m_height / 40.0f;
    const SGfxVector2 before = m_target;
    const float heightBefore = m_height;

    // The lock stops only scrolling; a pending wheel zoom below still runs.
    if (!m_inputLocked) {
        const SPoint cursor = mouse.GetCursorPosition();
        // In 64 bits: the area's edges may be any int32_t.
        const bool mouseUp = cursor.y < int64_t{m_screenTop} + EdgeMargin;
        const bool mouseDown = cursor.y > int64_t{m_screenBottom} - EdgeMargin;
        const bool mouseLeft = cursor.x < int64_t{m_screenLeft} + EdgeMargin;
        const bool mouseRight = cursor.x > int64_t{m_screenRight} - EdgeMargin;
        // Each key-state event moves the target one step, so held keys do nothing in a frame
        // without one. The event counts as handled even when a limit held the target back.
        for (auto* node = events.GetHead(); node; node = node->next) {
            CInputEvent& event = node->value;
            if (node->removed || !IsKeyStateEvent(event)) continue;
            if (keyboard.IsDown(VIRTUAL_KEY_UP) || mouseUp) {
                if (m_target.y + step < m_maxZ) m_target.y += step;
                event.SetHandled();
            }
            if (keyboard.IsDown(VIRTUAL_KEY_DOWN) || mouseDown) {
                if (m_target.y - step > m_minZ) m_target.y -= step;
                event.SetHandled();
            }
            if (keyboard.IsDown(VIRTUAL_KEY_LEFT) || mouseLeft) {
                if (m_target.x + step > m_minX) m_target.x -= step;
                event.SetHandled();
            }
            if (keyboard.IsDown(VIRTUAL_KEY_RIGHT) || mouseRight) {
                if (m_target.x - step < m_maxX) m_target.x += step;
                event.SetHandled();
            }
        }
        // The mouse adds ten steps once a frame, whether or not an event came.
        if (mouseUp && m_target.y + step < m_maxZ) m_target.y += 10.0f * step;
        if (mouseDown && m_target.y - step > m_minZ) m_target.y -= 10.0f * step;
        if (mouseLeft && m_target.x + step > m_minX) m_target.x -= 10.0f * step;
        if (mouseRight && m_target.x - step < m_maxX) m_target.x += 10.0f * step;
    }

    if (m_wheelPending) {
        if (!m_frozen) {
            // Only the sign counts: at zoom speed 50 a turn changes the height by 0.4 * 20 = 8,
            // however large the delta. A delta of 0 leaves it alone.
            const int32_t wheel = mouse.GetWheelDelta();
            // Within both limits: a negative zoom speed turns the step round.
            const float low = static_cast<float>(m_minHeight);
            const float high = static_cast<float>(m_maxHeight);
            if (wheel > 0) m_height = std::clamp(m_height - zoomStep * 20.0f, low, high);
            else if (wheel < 0) m_height = std::clamp(m_height + zoomStep * 20.0f, low, high);
        }
        // Cleared when frozen too, so a request made before freezing is dropped and not saved up.
        m_wheelPending = false;
    }

    // A map without width has nothing to wrap around.
    if ((m_target.x != before.x || m_target.y != before.y) && mapWidth > 0) {
        // In double and without an integer cast, so that a target far off the map wraps too.
        const double whole = std::trunc(static_cast<double>(m_target.x));
        double column = std::fmod(whole, static_cast<double>(mapWidth));
        if (column < 0.0) column += mapWidth;
        // The fraction is kept apart from the whole column: at width 1000, x = -3.25 gives whole
        // -3, column 997 and the result 996.75.
        m_target.x = static_cast<float>((static_cast<double>(m_target.x) - whole) + column);
    }
    if (m_height != heightBefore) ApplyHeight();
}

void CMapCamera::RequestRefresh() {
    if (!m_frozen) m_wheelPending = true;
}

// Unfreezing makes the next Update read the wheel without a new request.
void CMapCamera::SetFrozen(bool frozen) {
    m_frozen = frozen;
    if (!frozen) m_wheelPending = true;
}

// Neither the scroll limits nor the wrap apply here; Update wraps x only once a scroll has moved
// the target.
void CMapCamera::SetTargetPosition(float x, float z) {
    if (std::isfinite(x) && std::isfinite(z)) m_target = SGfxVector2{x, z};
}

void CMapCamera::CenterOn(SGfxVector2 point) {
    SetTargetPosition(point.x, point.y - 30.0f + 10.0f);
}

void CMapCamera::SetHeight(float height) {
    if (!std::isfinite(height)) return;
    m_height = std::clamp(height, static_cast<float>(m_minHeight), static_cast<float>(m_maxHeight));
    ApplyHeight();
}

// The fifth is taken from the current height, so zooming in and out does not return to the start:
// 110 goes to 88, then to 105.6.
void CMapCamera::ZoomIn() {
    m_height = std::max(m_height - 0.2f * m_height, static_cast<float>(m_minHeight));
    ApplyHeight();
}

void CMapCamera::ZoomOut() {
    m_height = std::min(m_height + 0.2f * m_height, static_cast<float>(m_maxHeight));
    ApplyHeight();
}

// The minimum is not subtracted from the height, so with limits 20 and 200 the ratio runs from
// 0.11 to 1.11, not from 0 to 1.
float CMapCamera::HeightRatio() const {
    const int32_t range = m_maxHeight - m_minHeight;
    return range != 0 ? static_cast<float>(static_cast<double>(m_height) / range) : 0.0f;
}

// Runs linearly from a towards b and passes b above height 180. At aspect 4:3, a = 104 and b =
// 280, which gives 123 at height 20 and 299 at height 200. SViewBand::Of takes this and the depth
// to choose the cells in view.
int32_t CMapCamera::GetVisibleWidth() const {
    const int32_t a = static_cast<int32_t>(m_cameraAspect * 78.5);
    const int32_t b = static_cast<int32_t>(m_cameraAspect * 210.0);
    const double r = HeightRatio();
    return static_cast<int32_t>(a - r * (a - b));
}

// 140 rows at height 20, 230 at height 200.
int32_t CMapCamera::GetVisibleDepth() const {
    return static_cast<int32_t>(static_cast<double>(HeightRatio()) * 90.0 + 130.0);
}

void CMapCamera::SetScreenArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_screenLeft = left;
    m_screenTop = top;
    m_screenRight = right;
    m_screenBottom = bottom;
}

// The look-at point stays put while the eye rises, so the height also sets the tilt: about 43
// degrees below the horizon at height 20, 76 at 110. Every change of m_height must end here, or
// the view keeps the old eye.
void CMapCamera::ApplyHeight() {
    m_eyeOffset = SGfxVector3{0.0f, m_height, 0.0f};
    SetTarget(&m_lookAtOffset);
    SetEye(&m_eyeOffset);
}
