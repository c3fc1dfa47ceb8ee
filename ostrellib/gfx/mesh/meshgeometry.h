// Geometry questions about meshes and point sets: the nearest face a ray hits (either side of a face
// counts) and the bounding box and bounding sphere of positions.
#pragma once

#include <cstdint>

#include "gfx/gfxmath.h"
#include "gfx/gfxtypes.h"

class CGfxMesh;

// The ray rayPosition + t · rayDirection (t ≥ 0) against every face: hit tells whether one is hit; face,
// u, v (the hit is corner 0 + u · (corner 1 − corner 0) + v · (corner 2 − corner 0)) and distance (t)
// describe the nearest hit, the first face in face order on equal distances. A face with an index past
// the vertices is skipped. Outputs other than hit may be nullptr.
EGfxResult GfxIntersect(const CGfxMesh& mesh, const SGfxVector3* rayPosition, const SGfxVector3* rayDirection,
                        bool* hit, uint32_t* face, float* u, float* v, float* distance);

// The axis-aligned box of count positions, the first at firstPosition and each stride bytes after the
// one before. Refused: no positions or a stride below 12 bytes.
EGfxResult GfxComputeBoundingBox(const void* firstPosition, uint32_t count, uint32_t stride, SGfxVector3* min,
                                 SGfxVector3* max);
// The sphere around the positions' centroid through the farthest of them.
EGfxResult GfxComputeBoundingSphere(const void* firstPosition, uint32_t count, uint32_t stride, SGfxVector3* centre,
                                    float* radius);
