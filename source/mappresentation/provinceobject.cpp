/*
 * Gives each province a triangle surface made from its own map pixels and the water pixels around
 * them, and answers how far along a ray that surface is met. The surface and its bounding sphere
 * are computed once, at construction, relative to the province's position. After that only the
 * world matrix changes. UpdateInView has to run after the object is placed and before HitTest,
 * because HitTest reads the in-view value it stores. Water provinces carry no surface here; they
 * draw one quad whose buffers belong to their type and exist only between its Load and Unload.
 */
#include "mappresentation/provinceobject.h"

#include <algorithm>
#include <cstring>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/mesh/meshgeometry.h"
#include "graphics/graphics.h"
#include "graphics/scene.h"
#include "mappresentation/mapcache.h"

CProvinceCollisionObject::CProvinceCollisionObject(C3dObjectType* type, CGraphics* graphics, Point position,
                                                   int32_t provinceId)
    : C3dVisibleObject(type), m_graphics(graphics), m_mapPosition(position), m_provinceId(provinceId) {}

CProvinceObject::CProvinceObject(C3dObjectType* type, CGraphics* graphics, const std::vector<Point>& outline,
                                 Point position, const CMapCache& cache, int32_t provinceId)
    : CProvinceCollisionObject(type, graphics, position, provinceId) {
    BuildPickSurface(outline, position, cache);
    const SGfxVector3 place{static_cast<float>(position.x), 0.0f, static_cast<float>(position.y)};
    SetPosition3d(place);
    // Copied after the position is set, so the world matrix is usable before a frame first places
    // the object.
    m_world = m_local;
}

void CProvinceObject::BuildPickSurface(const std::vector<Point>& outline, Point position, const CMapCache& cache) {
    // A province across the east-west edge reaches past it: its pixels are looked up around the map.
    const int32_t width = std::max(cache.GetSource().width, 1);
    // The remainder of a negative number is negative in C++, hence the second step: with a width
    // of 5000, x = -1 gives -1, then 4999, and x = 5000 gives 0.
    auto wrap = [width](int32_t x) { return ((x % width) + width) % width; };
    // The water beside each pixel is added to the surface (a water pixel once per province pixel that
    // touches it), and the diagonal one where both its sides are water.
    std::vector<Point> extra;
    for (const Point& offset : outline) {
        const int32_t x = position.x + offset.x;
        const int32_t y = position.y + offset.y;
        int32_t sides = 0;
        const Point steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int32_t side = 0; side < 4; ++side) {
            // Only the column is wrapped. A pixel in row 0 asks about row -1 here, so IsWater has
            // to answer for rows off the map.
            if (!cache.IsWater(wrap(x + steps[side].x), y + steps[side].y)) continue;
            extra.push_back(offset + steps[side]);
            // Bits 1, 2, 4 and 8 stand for x + 1, x - 1, y + 1 and y - 1, in the order of the
            // steps.
            sides |= 1 << side;
        }
        // Water at x + 1 and y + 1 gives sides = 5, which adds {1, 1}. The diagonal pixel itself
        // is not looked up; its two neighbours decide.
        if ((sides & 1) && (sides & 4)) extra.push_back(offset + Point{1, 1});
        if ((sides & 2) && (sides & 4)) extra.push_back(offset + Point{-1, 1});
        if ((sides & 1) && (sides & 8)) extra.push_back(offset + Point{1, -1});
        if ((sides & 2) && (sides & 8)) extra.push_back(offset + Point{-1, -1});
    }
    m_surface.clear();
    m_surface.reserve((extra.size() + outline.size()) * 6);
    // Heights are read at the wrapped column, but the vertices keep the unwrapped offset, so a
    // province across the map's edge stays in one piece. Offset (2, 3) becomes a square from x 2
    // to 3 and z -3 to -4, split into two triangles along one diagonal.
    auto addPixel = [&](const Point& offset) {
        const int32_t x = wrap(position.x + offset.x);
        const int32_t y = position.y + offset.y;
        const auto dx = static_cast<float>(offset.x);
        const auto dy = static_cast<float>(offset.y);
        auto h = [&cache](int32_t i, int32_t j) { return cache.GetVertexHeight(i, j); };
        // The rows run north, as the terrain's (z = -row offset).
        m_surface.push_back({dx, h(x, y), -dy});
        m_surface.push_back({dx + 1, h(x + 1, y), -dy});
        m_surface.push_back({dx, h(x, y + 1), -dy - 1});
        m_surface.push_back({dx + 1, h(x + 1, y), -dy});
        m_surface.push_back({dx + 1, h(x + 1, y + 1), -dy - 1});
        m_surface.push_back({dx, h(x, y + 1), -dy - 1});
    };
    for (const Point& offset : extra) addPixel(offset);
    for (const Point& offset : outline) addPixel(offset);
    // Reset first, so that an empty surface leaves a defined sphere of radius 0.
    m_sphereCentre = {};
    m_sphereRadius = 0.0f;
    if (!m_surface.empty())
        GfxComputeBoundingSphere(m_surface.data(), static_cast<uint32_t>(m_surface.size()), sizeof(SGfxVector3),
                                 &m_sphereCentre, &m_sphereRadius);
}

bool CProvinceObject::UpdateInView(const CViewport& viewport) {
    SGfxVector3 centre;
    const SGfxMatrix world = ToGfx(m_world);
    // Only the centre is transformed. The radius is used as it is, which holds as long as the
    // world matrix does not scale.
    GfxVec3TransformCoord(&centre, &m_sphereCentre, &world);
    m_inView = viewport.IsSphereInFrustum(centre, m_sphereRadius);
    return m_inView;
}

// Leaves m_inView untouched, so calling this form does not change what HitTest answers.
bool CProvinceObject::IsInView(const CViewport& viewport) const {
    // The view test of the frame stores its answer; the const form of the base asks the same question.
    SGfxVector3 centre;
    const SGfxMatrix world = ToGfx(m_world);
    GfxVec3TransformCoord(&centre, &m_sphereCentre, &world);
    return viewport.IsSphereInFrustum(centre, m_sphereRadius);
}

// Takes the ray into the surface's own space instead of transforming every triangle. The direction
// is in view space, where the eye is the origin, so the translation row of the inverse is the
// eye's place in surface space. The ray is not normalised afterwards. Returns -1 for a miss, for
// an object out of view and for a matrix without an inverse.
float CProvinceObject::HitTest(float, float, const CMatrix& view, SGfxVector3 direction, SGfxVector3*, bool) {
    if (!m_inView) return -1.0f;
    CMatrix modelView;
    m_world.Multiply(modelView, view);
    const SGfxMatrix forward = ToGfx(modelView);
    SGfxMatrix inverse;
    if (GfxMatrixInverse(&inverse, nullptr, &forward) == nullptr) return -1.0f;
    const SGfxVector3 origin{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
    SGfxVector3 ray;
    GfxVec3TransformNormal(&ray, &direction, &inverse);
    return IntersectRay(origin, ray);
}

namespace {

// Whether the ray from the origin along the direction (distances from 0 on) comes within the sphere.
// The radius is widened a little, so that every point the triangles' test may answer (its own rounding
// included) lies inside. A ray with a part that is not a number meets nothing, as in the triangles' test.
bool RayMeetsSphere(const SGfxVector3& origin, const SGfxVector3& direction, const SGfxVector3& centre, float radius) {
    const double mx = static_cast<double>(origin.x) - centre.x;
    const double my = static_cast<double>(origin.y) - centre.y;
    const double mz = static_cast<double>(origin.z) - centre.z;
    const double dx = direction.x, dy = direction.y, dz = direction.z;
    const double r = static_cast<double>(radius) * (1.0 + 1e-4) + 1e-3;
    const double outside = mx * mx + my * my + mz * mz - r * r;
    // An origin inside the sphere passes whatever the direction; the triangles then decide.
    if (outside <= 0.0) return true;
    // From outside, the ray must run towards the centre and pass it no further than the radius.
    const double towards = mx * dx + my * dy + mz * dz;
    // Written as a negation so that a NaN, for which every comparison is false, ends here as a
    // miss. A zero direction does too.
    if (!(towards < 0.0)) return false;
    // Both terms grow with the square of the direction's length, so it need not be normalised.
    // From (0, 10, 0) straight down at a sphere of radius 1 around 0: 100 - 98.998 is positive, a
    // hit. Started from x = 2 it is 100 - 102.998, a miss.
    return towards * towards - (dx * dx + dy * dy + dz * dz) * outside >= 0.0;
}

}  // namespace

float CProvinceObject::IntersectRay(const SGfxVector3& origin, const SGfxVector3& direction) const {
    // The surface's bounding sphere first: most provinces in view lie away from the ray.
    if (!RayMeetsSphere(origin, direction, m_sphereCentre, m_sphereRadius)) return -1.0f;
    // A negative value means no hit yet, which is why only distances from 0 on are accepted below.
    // Hits at 7, 5 and 6 leave 5.
    float nearest = -1.0f;
    for (size_t i = 0; i + 2 < m_surface.size(); i += 3) {
        float distance = 0.0f;
        if (!GfxIntersectTriangle(&m_surface[i], &m_surface[i + 1], &m_surface[i + 2], &origin, &direction, nullptr,
                                  nullptr, &distance))
            continue;
        if (distance >= 0.0f && (nearest < 0.0f || distance < nearest)) nearest = distance;
    }
    return nearest;
}

CProvinceWaterObject::CProvinceWaterObject(C3dObjectType* type, CGraphics* graphics, Point position, int32_t provinceId)
    : CProvinceCollisionObject(type, graphics, position, provinceId) {
    SetPosition3d({static_cast<float>(position.x), 0.3f, static_cast<float>(position.y)});
    m_world = m_local;
}

void CProvinceWaterObject::DrawSurface() {
    auto* type = dynamic_cast<CProvinceWaterType*>(m_objectType);
    if (type == nullptr || m_graphics == nullptr) return;
    // The quad is drawn with an identity world matrix, so the object's own position has no effect
    // on where it appears.
    if (const auto& device = m_graphics->GetDevice()) device->SetTransform(EGfxTransform::World, ToGfx(CMatrix::Identity()));
    type->Draw(*m_graphics);
}

std::unique_ptr<CProvinceObject> CProvinceType::CreateProvinceObject(CGraphics* graphics, const std::vector<Point>& outline,
                                                                    Point position, const CMapCache& cache,
                                                                    int32_t provinceId) {
    return std::make_unique<CProvinceObject>(this, graphics, outline, position, cache, provinceId);
}

const std::vector<SGfxVector3>& CProvinceWaterType::GetQuadVertices() {
    // A square of 20 by 20 centred on the origin. The order of the corners matters to the index
    // list, which joins them into two triangles sharing the edge from 0 to 2.
    static const std::vector<SGfxVector3> vertices{{-10, 0.35f, -10}, {-10, 0.35f, 10}, {10, 0.35f, 10}, {10, 0.35f, -10}};
    return vertices;
}

const std::vector<uint16_t>& CProvinceWaterType::GetQuadIndices() {
    static const std::vector<uint16_t> indices{0, 1, 2, 2, 3, 0};
    return indices;
}

void CProvinceWaterType::Load(CGraphics& graphics) {
    const std::shared_ptr<CGfxDevice>& device = graphics.GetDevice();
    // Without a device the buffers stay null and Draw does nothing.
    if (!device) return;
    const auto& vertices = GetQuadVertices();
    const auto& indices = GetQuadIndices();
    const auto vertexBytes = static_cast<uint32_t>(vertices.size() * sizeof(SGfxVector3));
    const auto indexBytes = static_cast<uint32_t>(indices.size() * sizeof(uint16_t));
    void* memory = nullptr;
    if (device->CreateVertexBuffer(vertexBytes, GfxUsageWriteOnly, GfxFvfXyz, EGfxPool::Managed, m_vertices) != EGfxResult::Ok ||
        device->CreateIndexBuffer(indexBytes, GfxUsageWriteOnly, EGfxFormat::Index16, EGfxPool::Managed, m_indices) != EGfxResult::Ok) {
        // If either buffer fails, both are released, so no half-loaded pair remains.
        Unload(graphics);
        return;
    }
    if (m_vertices->Lock(0, 0, &memory, 0) == EGfxResult::Ok) {
        std::memcpy(memory, vertices.data(), vertexBytes);
        m_vertices->Unlock();
    }
    if (m_indices->Lock(0, 0, &memory, 0) == EGfxResult::Ok) {
        std::memcpy(memory, indices.data(), indexBytes);
        m_indices->Unlock();
    }
}

void CProvinceWaterType::Unload(CGraphics&) {
    m_vertices.reset();
    m_indices.reset();
}

void CProvinceWaterType::Draw(CGraphics& graphics) {
    const std::shared_ptr<CGfxDevice>& device = graphics.GetDevice();
    if (!device || !m_vertices || !m_indices) return;
    device->SetFVF(GfxFvfXyz);
    device->SetStreamSource(0, m_vertices, 0, sizeof(SGfxVector3));
    device->SetIndices(m_indices);
    // The 4 vertices and 2 triangles have to match the quad's vertex and index lists.
    device->DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, 0, 0, 4, 0, 2);
}

std::unique_ptr<CProvinceWaterObject> CProvinceWaterType::CreateWaterObject(CGraphics* graphics, Point position,
                                                                           int32_t provinceId) {
    // The object keeps a pointer to this type and draws through it, so the type has to outlive it.
    return std::make_unique<CProvinceWaterObject>(this, graphics, position, provinceId);
}
