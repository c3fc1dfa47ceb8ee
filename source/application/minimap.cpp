// The minimap: clicks into camera targets, and the view rectangle that follows the camera.
#include "application/minimap.h"

#include <cmath>

#include "application/zamgui.h"
#include "graphics/graphicalobject.h"
#include "graphics/graphics.h"
#include "gui/icontype.h"
#include "gui/lineobject.h"
#include "log/logstream.h"
#include "mappresentation/mapcamera.h"
#include "platform/input.h"
#include "platform/inputevent.h"

namespace {
SPoint ScreenSize(const CGraphics& graphics) { return graphics.GetScreenSize(); }
}  // namespace

CZAMMinimap::CZAMMinimap(const CIconType& type, CGraphics& graphics, CZAMGui& gui, C3dScene* scene,
                         CMapCamera* camera, float mapWidth, float mapHeight)
    : CIcon(&type, graphics, gui, type.GetSpriteTypeName(), scene,
            static_cast<float>(type.Has2dPosition() ? type.GetPosition().x : 0),
            static_cast<float>(type.Has2dPosition() ? type.GetPosition().y : 0), 0.0f, true, nullptr, type.GetScale(),
            type.Has2dPosition() ? type.GetOrientation() : ORIENTATION_UPPER_LEFT, ScreenSize(graphics).x,
            ScreenSize(graphics).y),
      m_graphics(graphics),
      m_camera(camera),
      m_mapWidth(mapWidth),
      m_mapHeight(mapHeight) {
    // The picture's frame comes from the type, and the view rectangle is a separate line object
    // obtained from the graphics. It may be null, so each use of it checks first.
    SetFrame(type.GetFrame());
    m_rectangle = graphics.CreateLineObject();
    if (m_rectangle != nullptr) {
        m_rectangle->SetName("minimap_view");
        m_rectangle->SetFloatParameter(1.0f);
        m_rectangle->Show();
    }
}

CZAMMinimap::~CZAMMinimap() {
    // The rectangle was created through the graphics and is given back there, so m_graphics must
    // outlive the minimap.
    if (m_rectangle != nullptr) m_graphics.Destroy2dObject(m_rectangle, false);
}

SGfxVector2 CZAMMinimap::GetScreenPosition() const {
    // Where the picture stands once placed by its orientation; the stored position without one.
    if (const CGraphicalObject* object = GetObject()) {
        const SPoint placed = object->GetPosition();
        return SGfxVector2{static_cast<float>(placed.x), static_cast<float>(placed.y)};
    }
    return SGfxVector2{static_cast<float>(PackedX(GetPosition())), static_cast<float>(PackedY(GetPosition()))};
}

// The size is packed into one integer, width in the low 16 bits and height in the high 16, each
// read as signed: 0x00640100 is 256 wide and 100 high.
int32_t CZAMMinimap::GetWidth() const { return static_cast<int16_t>(GetSize() & 0xFFFF); }

int32_t CZAMMinimap::GetHeight() const { return static_cast<int16_t>(GetSize() >> 16); }

void CZAMMinimap::LogSizeOnce(const char* what) {
    // Clicks and the rectangle share this one flag, so only the first problem of either is logged,
    // not one per frame.
    if (m_sizeLogged) return;
    m_sizeLogged = true;
    LOG(LOG_OSTREL_ERROR) << "Minimap " << GetName() << ": " << what
                          << "; it moves no camera and shows no view rectangle." << std::endl;
}

void CZAMMinimap::HandleEvent(CInputEvent& event, CMouse* mouse) {
    if (event.IsHandled() || !IsMouseOver() || event.IsKey() || event.GetKind() != INPUT_KIND_PRESSED ||
        event.GetButton() != INPUT_BUTTON_LEFT || mouse == nullptr || m_camera == nullptr)
        return;
    const SPoint cursor = mouse->GetCursorPosition();
    const SGfxVector2 position = GetScreenPosition();
    const int32_t dx = cursor.x - static_cast<int32_t>(position.x);
    const int32_t dy = cursor.y - static_cast<int32_t>(position.y);
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    // The border pixels do not count (a minimap of no size has none inside).
    if (!(dx > 0 && dx < w && dy > 0 && dy < h)) return;
    // The negated comparisons also reject NaN, which a plain test for <= 0 would let through.
    if (!(m_mapWidth > 0.0f) || !(m_mapHeight > 0.0f)) {
        LogSizeOnce("the map has no size");
        return;
    }
    // The first inner pixel is 0 on the map: with w = 200 and a map 5000 wide, dx = 1 gives 0 and
    // dx = 101 gives 2500. The y axis is flipped, as screen rows count down and map rows up: with
    // h = 100 and a map 2000 high, dy = 1 gives 2000 and dy = 99 gives 40.
    const float x = static_cast<float>(dx - 1) * (m_mapWidth / static_cast<float>(w));
    const float y = static_cast<float>(h - (dy - 1)) * (m_mapHeight / static_cast<float>(h));
    m_camera->SetTargetPosition(x, y);
    // Only a click that moved the camera is marked handled; the early returns leave the event open
    // to others.
    event.SetHandled();
}

void CZAMMinimap::UpdateHover(CMouse* mouse) {
    CIcon::UpdateHover(mouse);
    UpdateViewRectangle();
}

void CZAMMinimap::UpdateViewRectangle() {
    if (m_camera == nullptr || m_rectangle == nullptr) return;
    const SGfxVector2 position = GetScreenPosition();
    const SGfxVector2 target = m_camera->GetTargetPosition();
    const float height = m_camera->GetHeight();
    // The points are rebuilt only when the target, the camera's height or the picture's place
    // changes. Anything new that should trigger a rebuild has to be compared here and stored
    // below.
    if (m_drawnBefore && target.x == m_lastTarget.x && target.y == m_lastTarget.y &&
        static_cast<double>(height) == static_cast<double>(m_lastHeight) && position.x == m_lastPosition.x &&
        position.y == m_lastPosition.y)
        return;
    // The values are stored before the checks that can give up, so a failed build leaves the
    // rectangle empty and is not tried again until one of them changes.
    m_drawnBefore = true;
    m_lastTarget = target;
    m_lastHeight = height;
    m_lastPosition = position;
    ++m_rectangleBuilds;
    m_rectangle->ClearPoints();
    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    if (!(w > 0.0f) || !(h > 0.0f) || !(m_mapWidth > 0.0f) || !(m_mapHeight > 0.0f)) {
        LogSizeOnce(!(w > 0.0f) || !(h > 0.0f) ? "the picture has no size" : "the map has no size");
        return;
    }
    // The inverse of the click's mapping, again with y flipped: a target y of 500 on a map 2000
    // high, with h = 100 and the picture at 600, lands at 675.
    const float x = target.x / m_mapWidth * w + position.x;
    const float y = (h - target.y / m_mapHeight * h) + position.y;
    // Each half is 0.04 of the visible extent, so a visible width of 1000 gives a rectangle 80
    // pixels wide, whatever the map's size.
    const float halfWidth = 0.4f * (0.1f * static_cast<float>(m_camera->GetVisibleWidth()));
    const float halfHeight = 0.4f * (0.1f * static_cast<float>(m_camera->GetVisibleDepth()));
    const float corners[4] = {x - halfWidth, x + halfWidth, y - halfHeight, y + halfHeight};
    // A corner beyond what a pixel coordinate can hold (a wild target) draws nothing.
    for (float corner : corners)
        if (!std::isfinite(corner) || std::fabs(corner) > 1.0e9f) return;
    // The limit above keeps these casts within int32_t, since converting a float out of range is
    // undefined. They cut toward zero.
    const auto x0 = static_cast<int32_t>(corners[0]), x1 = static_cast<int32_t>(corners[1]);
    const auto y0 = static_cast<int32_t>(corners[2]), y1 = static_cast<int32_t>(corners[3]);
    m_rectangle->AddPoint(x0, y0);
    m_rectangle->AddPoint(x0, y1);
    m_rectangle->AddPoint(x1, y1);
    m_rectangle->AddPoint(x1, y0);
    // The first corner again closes the outline.
    m_rectangle->AddPoint(x0, y0);
}
