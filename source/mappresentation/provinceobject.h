// The 3D object of a province on the map: the parent of all its models, tested against the camera's
// view and hit by the mouse. A land province's object (CProvinceObject) carries a pick surface that
// follows the terrain, one pixel wider into the water along its coasts so that a click on the water next
// to the shore picks the land; a sea zone's (CProvinceWaterObject) is drawn as its type's flat quad.
// Their object types are the .gfx keywords "provinceType" and "provinceWaterType".
//
// The pick surface is a triangle list of our own (32-bit, so any province fits) with its bounding
// sphere; the ray test is the layer's two-sided nearest hit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "definitions/mappoint.h"
#include "gfx/gfxmath.h"
#include "graphics/graphicalobject.h"
#include "graphics/objecttype.h"

class CGfxIndexBuffer;
class CGfxVertexBuffer;
class CMapCache;

class CProvinceCollisionObject : public C3dVisibleObject {
public:
    CProvinceCollisionObject(C3dObjectType* type, CGraphics* graphics, Point position, int32_t provinceId);

    // Draws the object's own geometry (the highlight of a sea zone); nothing here.
    virtual void DrawSurface() {}
    virtual bool IsLand() const = 0;
    // The province's map position in pixels.
    const Point& GetMapPosition() const { return m_mapPosition; }
    int32_t GetProvinceId() const { return m_provinceId; }
    CGraphics* GetGraphics() const { return m_graphics; }
    // Set by the view test of the last frame; clear at creation.
    bool GetInViewFlag() const { return m_inView; }
    void SetInViewFlag(bool inView) { m_inView = inView; }

protected:
    CGraphics* m_graphics;
    Point m_mapPosition;
    int32_t m_provinceId;
    bool m_inView = false;
};

class CProvinceObject : public CProvinceCollisionObject {
public:
    // The outline points are the province's pixels as offsets from the position; the heights come from
    // the map cache's vertex grid. The object stands at (column, 0, row).
    CProvinceObject(C3dObjectType* type, CGraphics* graphics, const std::vector<Point>& outline, Point position,
                    const CMapCache& cache, int32_t provinceId);

    bool IsLand() const override { return true; }
    // In view unless the bounding sphere, moved by the world matrix, lies behind one of the viewport's
    // frustum planes; the answer is kept for HitTest.
    bool UpdateInView(const CViewport& viewport);
    bool IsInView(const CViewport& viewport) const override;
    // The distance from the camera to the pick surface along the view-space direction; -1 out of view
    // or without a hit.
    float HitTest(float x, float y, const CMatrix& view, SGfxVector3 direction, SGfxVector3* pointer,
                  bool orthographic) override;
    // The nearest hit of the ray (object space) on the surface; -1 without one. A ray that misses the
    // surface's bounding sphere is answered without a look at the triangles.
    float IntersectRay(const SGfxVector3& origin, const SGfxVector3& direction) const;

    // Two triangles (six vertices) per surface pixel, object space.
    const std::vector<SGfxVector3>& GetSurface() const { return m_surface; }
    const SGfxVector3& GetSphereCentre() const { return m_sphereCentre; }
    float GetSphereRadius() const { return m_sphereRadius; }

private:
    void BuildPickSurface(const std::vector<Point>& outline, Point position, const CMapCache& cache);

    std::vector<SGfxVector3> m_surface;
    SGfxVector3 m_sphereCentre;
    float m_sphereRadius = 0.0f;
};

class CProvinceWaterObject : public CProvinceCollisionObject {
public:
    // Stands at (column, 0.3, row).
    CProvinceWaterObject(C3dObjectType* type, CGraphics* graphics, Point position, int32_t provinceId);

    bool IsLand() const override { return false; }
    // The stored in-view flag, unchanged.
    bool IsInView(const CViewport&) const override { return m_inView; }
    void DrawSurface() override;
};

// "provinceType": makes the land provinces' objects; no resources of its own.
class CProvinceType : public C3dObjectType {
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    std::unique_ptr<CProvinceObject> CreateProvinceObject(CGraphics* graphics, const std::vector<Point>& outline,
                                                          Point position, const CMapCache& cache, int32_t provinceId);
};

// "provinceWaterType": makes the sea zones' objects and holds the quad they are highlighted with.
class CProvinceWaterType : public C3dObjectType {
public:
    // The quad's corners, (-10, 0.35, -10) to (10, 0.35, 10), and its two triangles.
    static const std::vector<SGfxVector3>& GetQuadVertices();
    static const std::vector<uint16_t>& GetQuadIndices();

    // Creates the quad's buffers on the graphics object's device (none without one); Unload releases them.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // Draws the quad as an indexed triangle list; nothing while it is not loaded.
    void Draw(CGraphics& graphics);
    std::unique_ptr<CProvinceWaterObject> CreateWaterObject(CGraphics* graphics, Point position, int32_t provinceId);

private:
    std::shared_ptr<CGfxVertexBuffer> m_vertices;
    std::shared_ptr<CGfxIndexBuffer> m_indices;
};
