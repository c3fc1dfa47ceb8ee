// What the map asks of the screen that shows it in 3D, to find the map pixel under the mouse: the
// line under a screen point and the camera's target on the map. A screen with a 3D map view derives
// from this beside its idler base; the map finds it through the current idler.
#pragma once

#include "definitions/mappoint.h"

class TMapView {
public:
    virtual ~TMapView() = default;

    // The points at depth 0 and 1 under the screen point, unprojected with the view, projection and
    // viewport of the 3D scene, relative to the camera target (the ground is y = 0); false when the
    // screen shows no 3D view.
    virtual bool UnprojectScreenPoint(float x, float y, SVector3& nearPoint, SVector3& farPoint) const = 0;
    // The map camera's target as (map x, map y).
    virtual CMapPoint GetCameraTarget() const = 0;
};
