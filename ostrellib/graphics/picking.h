// Picking a 3D object under a screen point: the view-space ray through the point from the viewport
// camera's projection, and the object's own hit test along it. Needs no graphics object, so a map
// without a device picks as one with.
#pragma once

#include "gfx/gfxmath.h"
#include "graphics/graphicalobject.h"

class CViewport;

// The ray through the back-buffer point in the viewport camera's view space: x = (2 px / width - 1) / p11,
// y = -(2 py / height - 1) / p22, z = 1 (px, py relative to the viewport; a viewport without size
// counts 1 pixel).
SGfxVector3 GetPickingRay(SFloatPoint point, const CViewport& viewport);
// The object's hit distance along the picking ray with the camera's view matrix; above 0 is a hit.
float HitTestAtScreenPoint(CGraphicalObject& object, SFloatPoint point, const CViewport& viewport);
