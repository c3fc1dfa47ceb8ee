// The camera the world map is seen through. It never travels: it stays at the origin and changes only
// its height, while the map is moved under it by minus its target (a position in map pixels, wrapped
// around the map's width; its z counts the rows from the map's south edge, so that the camera looks
// north and up on the screen is north), so its eye and look-at points are fixed offsets of the height
// alone. The
// screens that show the map move it every frame from the keyboard and mouse (Update) and copy it into
// the camera of the viewport the map is drawn through.
#pragma once

#include <cstdint>

#include "base/list.h"
#include "gfx/gfxmath.h"
#include "graphics/scene.h"

class CGraphics;
class CInputEvent;
class CKeyboard;
class CMouse;
class CSystemSettings;

class CMapCamera : public CCamera {
public:
    static constexpr float FieldOfView = 0.785f;
    static constexpr float NearPlane = 8.0f;
    static constexpr float FarPlane = 250.0f;
    // The band inside the screen area's edges, in pixels, where the mouse scrolls the map.
    static constexpr int64_t EdgeMargin = 6;

    // graphics gives the back buffer's size (none: 800 × 600); settings the scroll and zoom speeds
    // (none: the game's settings).
    explicit CMapCamera(CGraphics* graphics, const CSystemSettings* settings = nullptr);

    // One frame: the key-state events of the frame and the mouse at the screen's edges move the target
    // (unless the input is locked), a wheel event for the map zooms; dt in seconds.
    void Update(CKeyboard& keyboard, CMouse& mouse, int32_t mapWidth, CList<CInputEvent>& events, float dt);
    // A mouse-wheel event that the interface left unhandled: the next Update zooms (unless frozen).
    void RequestRefresh();
    void SetFrozen(bool frozen);
    bool IsFrozen() const { return m_frozen; }
    void SetInputLocked(bool locked) { m_inputLocked = locked; }
    bool IsInputLocked() const { return m_inputLocked; }

    // A point that is not a number, or not finite, is refused: the target stays.
    void SetTargetPosition(float x, float z);
    SGfxVector2 GetTargetPosition() const { return m_target; }
    // Puts the point (in the target's terms: y counts rows from the south edge) a little ahead of the
    // target, where the view's centre meets the map.
    void CenterOn(SGfxVector2 point);
    // Within minHeight .. maxHeight; a height that is not finite is refused.
    void SetHeight(float height);
    float GetHeight() const { return m_height; }
    int32_t GetMinHeight() const { return m_minHeight; }
    int32_t GetMaxHeight() const { return m_maxHeight; }
    // The zoom buttons: a fifth of the height down or up, within the limits.
    void ZoomIn();
    void ZoomOut();
    // The width and depth, in map pixels, of the band of the map in view.
    int32_t GetVisibleWidth() const;
    int32_t GetVisibleDepth() const;
    // The edges of the area whose borders scroll the map; any values (the edge bands are reckoned in 64
    // bits).
    void SetScreenArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
    float GetCameraAspect() const { return m_cameraAspect; }

private:
    // The eye (0, height, 0) and look-at point handed to the engine camera.
    void ApplyHeight();
    // r of the visible sizes: height / (maxHeight - minHeight) in single precision.
    float HeightRatio() const;

    SGfxVector3 m_eyeOffset;
    SGfxVector3 m_lookAtOffset{0.0f, -8.0f, 30.0f};
    const CSystemSettings* m_settings;
    float m_maxX = 500000.0f;
    float m_maxZ = 700.0f;
    float m_minX = -500000.0f;
    float m_minZ = 0.0f;
    int32_t m_screenLeft = 0;
    int32_t m_screenTop = 0;
    int32_t m_screenRight;
    int32_t m_screenBottom;
    SGfxVector2 m_target{400.0f, 200.0f};
    float m_height = 110.0f;
    int32_t m_minHeight = 20;
    int32_t m_maxHeight = 200;
    bool m_wheelPending = false;
    bool m_frozen = false;
    bool m_inputLocked = false;
    float m_cameraAspect;
};
