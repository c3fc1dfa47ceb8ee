// The graphics layer's vectors, matrices, quaternions and planes in D3D's layout, with the helpers the
// graphics engine calls (look-at, projections, inversion, transforms, unprojection, planes, triangle
// hits, slerp).
//
// Matrices are row-major with row vectors: a point p is transformed as p × M, the translation sits in
// row 3, and products read in D3D's order (World × View × Projection). The helpers take and return
// pointers as the D3D helpers do, so a caller's call maps to one call here; GLM does the work inside.
#pragma once

struct SGfxVector2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const SGfxVector2&) const = default;
};

struct SGfxVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const SGfxVector3&) const = default;
};

struct SGfxVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    bool operator==(const SGfxVector4&) const = default;
};

// A rotation (x, y, z) · sin(angle / 2), w = cos(angle / 2).
struct SGfxQuaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    bool operator==(const SGfxQuaternion&) const = default;
};

// The plane a·x + b·y + c·z + d = 0.
struct SGfxPlane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    bool operator==(const SGfxPlane&) const = default;
};

// Sixteen floats stored row by row, m[row][column].
struct SGfxMatrix {
    float m[4][4] = {};
    bool operator==(const SGfxMatrix&) const = default;
};
static_assert(sizeof(SGfxMatrix) == 64 && sizeof(SGfxVector3) == 12 && sizeof(SGfxVector4) == 16);

struct SGfxViewport;

SGfxMatrix GfxIdentityMatrix();

SGfxMatrix* GfxMatrixIdentity(SGfxMatrix* out);
// out = a × b (out may be a or b).
SGfxMatrix* GfxMatrixMultiply(SGfxMatrix* out, const SGfxMatrix* a, const SGfxMatrix* b);
// The inverse; nullptr (out untouched) when m is singular. determinant may be nullptr.
SGfxMatrix* GfxMatrixInverse(SGfxMatrix* out, float* determinant, const SGfxMatrix* m);
SGfxMatrix* GfxMatrixTranspose(SGfxMatrix* out, const SGfxMatrix* m);
// The left-handed view from eye towards at: z = unit(at − eye), x = unit(up × z), y = z × x.
SGfxMatrix* GfxMatrixLookAtLH(SGfxMatrix* out, const SGfxVector3* eye, const SGfxVector3* at, const SGfxVector3* up);
// Vertical field of view in radians; h = cos(fov / 2) / sin(fov / 2), q = far / (far − near).
SGfxMatrix* GfxMatrixPerspectiveFovLH(SGfxMatrix* out, float fovY, float aspect, float zNear, float zFar);
SGfxMatrix* GfxMatrixOrthoLH(SGfxMatrix* out, float width, float height, float zNear, float zFar);
SGfxMatrix* GfxMatrixOrthoRH(SGfxMatrix* out, float width, float height, float zNear, float zFar);
SGfxMatrix* GfxMatrixOrthoOffCenterLH(SGfxMatrix* out, float left, float right, float bottom, float top, float zNear,
                                      float zFar);
SGfxMatrix* GfxMatrixTranslation(SGfxMatrix* out, float x, float y, float z);
SGfxMatrix* GfxMatrixScaling(SGfxMatrix* out, float x, float y, float z);
// Rotations by an angle in radians, clockwise looking along the axis towards the origin.
SGfxMatrix* GfxMatrixRotationX(SGfxMatrix* out, float angle);
SGfxMatrix* GfxMatrixRotationY(SGfxMatrix* out, float angle);
SGfxMatrix* GfxMatrixRotationZ(SGfxMatrix* out, float angle);
SGfxMatrix* GfxMatrixRotationQuaternion(SGfxMatrix* out, const SGfxQuaternion* q);

// (v, 1) × m, divided by the resulting w.
SGfxVector3* GfxVec3TransformCoord(SGfxVector3* out, const SGfxVector3* v, const SGfxMatrix* m);
// (v, 0) × m: directions and normals, no translation.
SGfxVector3* GfxVec3TransformNormal(SGfxVector3* out, const SGfxVector3* v, const SGfxMatrix* m);
SGfxVector4* GfxVec4Transform(SGfxVector4* out, const SGfxVector4* v, const SGfxMatrix* m);
// v / |v|; the zero vector stays zero.
SGfxVector3* GfxVec3Normalize(SGfxVector3* out, const SGfxVector3* v);
float GfxVec3Dot(const SGfxVector3* a, const SGfxVector3* b);
SGfxVector3* GfxVec3Cross(SGfxVector3* out, const SGfxVector3* a, const SGfxVector3* b);
// Object space to screen (x, y in pixels of the viewport, z in its depth range) and back. Any matrix may
// be nullptr (the identity).
SGfxVector3* GfxVec3Project(SGfxVector3* out, const SGfxVector3* v, const SGfxViewport* viewport,
                            const SGfxMatrix* projection, const SGfxMatrix* view, const SGfxMatrix* world);
SGfxVector3* GfxVec3Unproject(SGfxVector3* out, const SGfxVector3* v, const SGfxViewport* viewport,
                              const SGfxMatrix* projection, const SGfxMatrix* view, const SGfxMatrix* world);

// The plane through three points, normal along (p2 − p1) × (p3 − p1) made unit length.
SGfxPlane* GfxPlaneFromPoints(SGfxPlane* out, const SGfxVector3* p1, const SGfxVector3* p2, const SGfxVector3* p3);
// Whether the ray hits the triangle from either side; the hit is p0 + u·(p1 − p0) + v·(p2 − p0) at
// distance × direction from the ray's origin. Outputs may be nullptr.
bool GfxIntersectTriangle(const SGfxVector3* p0, const SGfxVector3* p1, const SGfxVector3* p2,
                          const SGfxVector3* rayPosition, const SGfxVector3* rayDirection, float* u, float* v,
                          float* distance);

SGfxQuaternion* GfxQuaternionRotationAxis(SGfxQuaternion* out, const SGfxVector3* axis, float angle);
// The shortest-arc spherical interpolation from a (t = 0) to b (t = 1).
SGfxQuaternion* GfxQuaternionSlerp(SGfxQuaternion* out, const SGfxQuaternion* a, const SGfxQuaternion* b, float t);
