/*
 * Turns a screen point into a view-space ray by undoing the viewport and projection scaling, then
 * passes it with the camera's view matrix to the object's hit test.
 */
#include "graphics/picking.h"

#include <algorithm>

#include "graphics/scene.h"

SGfxVector3 GetPickingRay(SFloatPoint point, const CViewport& viewport) {
    SGfxViewport rectangle;
    viewport.GetD3DViewport(rectangle);
    const CMatrix& projection = *viewport.GetCamera().GetProjectionMatrix();
    const float width = static_cast<float>(std::max<uint32_t>(rectangle.width, 1));
    const float height = static_cast<float>(std::max<uint32_t>(rectangle.height, 1));
    const float x = point.x - static_cast<float>(rectangle.x);
    const float y = point.y - static_cast<float>(rectangle.y);
    // In a 200 by 100 viewport at (0, 0), the point (150, 25) gives 0.5 / p11 and 0.5 / p22; y
    // changes sign because it grows downward on screen.
    return SGfxVector3{(2.0f * x / width - 1.0f) / projection.m[0][0], -((2.0f * y / height - 1.0f) / projection.m[1][1]),
                       1.0f};
}

float HitTestAtScreenPoint(CGraphicalObject& object, SFloatPoint point, const CViewport& viewport) {
    const CCamera& camera = viewport.GetCamera();
    return object.HitTest(point.x, point.y, *camera.GetViewMatrix(), GetPickingRay(point, viewport), nullptr,
                          viewport.IsOrthographic());
}
