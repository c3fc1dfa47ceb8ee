// The minimap: the icon "minimap_pic" in a corner of the in-game screen, a small picture of the whole
// map. A left click inside it (its border pixels excluded) moves the map camera's target to the place
// clicked; a rectangle of five points drawn over it (a line object) shows where the camera looks, built
// again only in frames in which the camera's target or height or the minimap's place changed.
//
// Map positions are the camera's target: x from 0 at the left edge to the map width, y from 0 at the
// bottom edge to the map height; the minimap's rows run downwards, so y is mirrored. A minimap or map
// of no size gives no target and no rectangle (logged once).
#pragma once

#include <cstdint>

#include "gfx/gfxmath.h"
#include "gui/icon.h"

class CGraphics;
class CIconType;
class CLineObject;
class CMapCamera;
class CZAMGui;

class CZAMMinimap : public CIcon {
public:
    // The icon of the type (a 2D one; a 3D position is taken as 2D) at the screen's size in the scene;
    // the camera it moves and follows (none: clicks do nothing, no rectangle); the map's size in map
    // units. The view rectangle is made by the graphics, width 1, shown.
    CZAMMinimap(const CIconType& type, CGraphics& graphics, CZAMGui& gui, C3dScene* scene, CMapCamera* camera,
                float mapWidth, float mapHeight);
    // The rectangle destroyed through the graphics, then the icon.
    ~CZAMMinimap() override;

    // A left press over the minimap, not handled yet, inside its border: the camera's target moves
    // there and the event is handled.
    void HandleEvent(CInputEvent& event, CMouse* mouse) override;
    // The icon's hover, then the rectangle brought up to date.
    void UpdateHover(CMouse* mouse) override;

    // The rectangle follows the camera (what UpdateHover runs after the icon's own work).
    void UpdateViewRectangle();
    // The minimap's top-left corner on the screen in pixels, and its size.
    SGfxVector2 GetScreenPosition() const;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    CLineObject* GetViewRectangle() const { return m_rectangle; }
    // How often the rectangle was built (the update's early return keeps it from every frame).
    int32_t GetRectangleBuilds() const { return m_rectangleBuilds; }

private:
    void LogSizeOnce(const char* what);

    CGraphics& m_graphics;
    CMapCamera* m_camera;
    float m_mapWidth;
    float m_mapHeight;
    CLineObject* m_rectangle = nullptr;
    bool m_drawnBefore = false;
    SGfxVector2 m_lastTarget{};
    float m_lastHeight = 0.0f;
    SGfxVector2 m_lastPosition{};
    int32_t m_rectangleBuilds = 0;
    bool m_sizeLogged = false;
};
