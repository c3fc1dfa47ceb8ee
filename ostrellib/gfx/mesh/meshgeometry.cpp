// Ray tests and bounding volumes.
#include "gfx/mesh/meshgeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/mesh/gfxmesh.h"

namespace {

// Copies the bytes out instead of casting, as a caller's stride need not keep floats aligned. The
// offset is computed in 64 bits: index 200,000,000 at stride 32 is byte 6,400,000,000, past what
// 32 bits hold.
SGfxVector3 PositionAt(const void* first, uint32_t index, uint32_t stride) {
    SGfxVector3 position;
    std::memcpy(&position, static_cast<const uint8_t*>(first) + uint64_t{index} * stride, sizeof position);
    return position;
}

// Both bounding volumes need at least one position: the box starts from position 0 and the
// centroid divides by count.
bool PositionsGiven(const void* first, uint32_t count, uint32_t stride) {
    return first != nullptr && count > 0 && stride >= sizeof(SGfxVector3);
}

}  // namespace

EGfxResult GfxIntersect(const CGfxMesh& mesh, const SGfxVector3* rayPosition, const SGfxVector3* rayDirection,
                        bool* hit, uint32_t* face, float* u, float* v, float* distance) {
    if (rayPosition == nullptr || rayDirection == nullptr || hit == nullptr) {
        return mesh.Refuse("GfxIntersect: no ray or no hit flag");
    }
    *hit = false;
    float nearest = 0.0f, nearestU = 0.0f, nearestV = 0.0f;
    uint32_t nearestFace = 0;
    for (uint32_t f = 0; f < mesh.GetNumFaces(); ++f) {
        const uint32_t a = mesh.GetIndex(f, 0), b = mesh.GetIndex(f, 1), c = mesh.GetIndex(f, 2);
        const uint32_t vertices = mesh.GetNumVertices();
        if (a >= vertices || b >= vertices || c >= vertices) continue;
        const SGfxVector3 p0 = mesh.GetPosition(a), p1 = mesh.GetPosition(b), p2 = mesh.GetPosition(c);
        float hitU, hitV, hitDistance;
        if (!GfxIntersectTriangle(&p0, &p1, &p2, rayPosition, rayDirection, &hitU, &hitV, &hitDistance)) continue;
        // Strictly nearer replaces, so with faces 3 and 7 both hit at 2.5, face 3 stays. Written
        // as a negation, the test also passes over a NaN distance once there is a hit.
        if (*hit && !(hitDistance < nearest)) continue;
        *hit = true;
        nearest = hitDistance;
        nearestU = hitU;
        nearestV = hitV;
        nearestFace = f;
    }
    // Without a hit the running values are still their initial zeros, so the outputs that were
    // given are all 0 and only hit tells this from a real hit on face 0.
    if (face != nullptr) *face = *hit ? nearestFace : 0;
    if (u != nullptr) *u = nearestU;
    if (v != nullptr) *v = nearestV;
    if (distance != nullptr) *distance = nearest;
    return EGfxResult::Ok;
}

EGfxResult GfxComputeBoundingBox(const void* firstPosition, uint32_t count, uint32_t stride, SGfxVector3* min,
                                 SGfxVector3* max) {
    if (!PositionsGiven(firstPosition, count, stride) || min == nullptr || max == nullptr) {
        return EGfxResult::InvalidCall;
    }
    *min = *max = PositionAt(firstPosition, 0, stride);
    // Position 0 already is the box, so a single position gives min equal to max.
    for (uint32_t i = 1; i < count; ++i) {
        const SGfxVector3 p = PositionAt(firstPosition, i, stride);
        *min = {std::min(min->x, p.x), std::min(min->y, p.y), std::min(min->z, p.z)};
        *max = {std::max(max->x, p.x), std::max(max->y, p.y), std::max(max->z, p.z)};
    }
    return EGfxResult::Ok;
}

// Takes two passes, as distances can be measured only once the centroid is known. The sphere
// encloses the positions but need not be the smallest: x values 0, 0 and 6 give centre 2 and
// radius 4, where centre 3 and radius 3 would do.
EGfxResult GfxComputeBoundingSphere(const void* firstPosition, uint32_t count, uint32_t stride, SGfxVector3* centre,
                                    float* radius) {
    if (!PositionsGiven(firstPosition, count, stride) || centre == nullptr || radius == nullptr) {
        return EGfxResult::InvalidCall;
    }
    // Summed in double, as a float sum over many vertices would drop the low digits of each one
    // added.
    double sum[3] = {0.0, 0.0, 0.0};
    for (uint32_t i = 0; i < count; ++i) {
        const SGfxVector3 p = PositionAt(firstPosition, i, stride);
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
    }
    *centre = {float(sum[0] / count), float(sum[1] / count), float(sum[2] / count)};
    // Holds the squared distance, which orders the same as the distance, so one square root at the
    // end is enough.
    double farthest = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        const SGfxVector3 p = PositionAt(firstPosition, i, stride);
        const double dx = p.x - centre->x, dy = p.y - centre->y, dz = p.z - centre->z;
        farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
    }
    *radius = float(std::sqrt(farthest));
    return EGfxResult::Ok;
}
