// A camera looking at a point of the map and an 800 x 600 viewport through it, both handed to the
// graphical map, which points at them while the view lives.
#pragma once

#include "definitions/settings.h"
#include "graphics/scene.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcamera.h"

struct SMapView {
    SMapView(CGraphicalMap& map, CSettings& settings, float x, float y) : camera(nullptr, &settings) {
        camera.SetTargetPosition(x, y);
        viewport.SetCamera(camera);
        viewport.UpdateFrustum();
        map.SetViewport(&viewport);
        map.SetCamera(&camera);
    }
    SMapView(const SMapView&) = delete;
    SMapView& operator=(const SMapView&) = delete;

    CMapCamera camera;
    CViewport viewport{800, 600};
};
