// The math helpers on GLM. GLM is column-major with column vectors: the sixteen floats of a D3D matrix
// read by GLM are its transpose, so a D3D product a × b is GLM's b * a on the same memory.
#include "gfx/gfxmath.h"

#include <cmath>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "gfx/gfxtypes.h"

namespace {
// Nothing is transposed: the first index is a row in SGfxMatrix and a column in GLM, over the same
// sixteen floats.
glm::mat4 ToGlm(const SGfxMatrix& m) { return glm::make_mat4(&m.m[0][0]); }

SGfxMatrix FromGlm(const glm::mat4& g) {
    SGfxMatrix m;
    std::memcpy(&m.m[0][0], glm::value_ptr(g), sizeof m.m);
    return m;
}

glm::vec3 ToGlm(const SGfxVector3& v) { return {v.x, v.y, v.z}; }
SGfxVector3 FromGlm(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// GLM's constructor takes w first while SGfxQuaternion lists it last. Swapping the order would
// still compile and give wrong rotations.
glm::quat ToGlm(const SGfxQuaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
SGfxQuaternion FromGlm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// v / |v| as written, so that results are the same float for float on every machine.
glm::vec3 Unit(const glm::vec3& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector stays zero instead of dividing by zero. A NaN length fails the comparison too
    // and gives zero.
    return length > 0.0f ? glm::vec3(v.x / length, v.y / length, v.z / length) : glm::vec3(0.0f);
}

// Arguments are in D3D's row order, so a translation goes into the last four.
SGfxMatrix Rows(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                float m21, float m22, float m23, float m30, float m31, float m32, float m33) {
    return SGfxMatrix{{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}};
}

// The product of world, view and projection, with nullptr as the identity.
SGfxMatrix Combined(const SGfxMatrix* projection, const SGfxMatrix* view, const SGfxMatrix* world) {
    // Each further matrix is multiplied on the left, so a point passes through world, then view,
    // then projection.
    glm::mat4 product(1.0f);
    if (world != nullptr) product = ToGlm(*world);
    if (view != nullptr) product = ToGlm(*view) * product;
    if (projection != nullptr) product = ToGlm(*projection) * product;
    return FromGlm(product);
}
}  // namespace

SGfxMatrix GfxIdentityMatrix() { return FromGlm(glm::mat4(1.0f)); }

SGfxMatrix* GfxMatrixIdentity(SGfxMatrix* out) {
    *out = GfxIdentityMatrix();
    return out;
}

// The product is complete before out is written, so out may be the same matrix as a or b.
SGfxMatrix* GfxMatrixMultiply(SGfxMatrix* out, const SGfxMatrix* a, const SGfxMatrix* b) {
    *out = FromGlm(ToGlm(*b) * ToGlm(*a));
    return out;
}

SGfxMatrix* GfxMatrixInverse(SGfxMatrix* out, float* determinant, const SGfxMatrix* m) {
    glm::mat4 g = ToGlm(*m);
    float det = glm::determinant(g);
    // Stored before the test, so the caller learns the determinant even when the inverse is
    // refused.
    if (determinant != nullptr) *determinant = det;
    // Only an exact zero or a non-finite determinant is refused, and out is then left untouched. A
    // nearly singular matrix is still inverted.
    if (det == 0.0f || !std::isfinite(det)) return nullptr;
    *out = FromGlm(glm::inverse(g));
    return out;
}

SGfxMatrix* GfxMatrixTranspose(SGfxMatrix* out, const SGfxMatrix* m) {
    *out = FromGlm(glm::transpose(ToGlm(*m)));
    return out;
}

SGfxMatrix* GfxMatrixLookAtLH(SGfxMatrix* out, const SGfxVector3* eye, const SGfxVector3* at, const SGfxVector3* up) {
    glm::vec3 e = ToGlm(*eye);
    // The axes are z towards the target, x across up and z, and y from those two, already of unit
    // length. With the eye at (0, 0, -5), the target at the origin and up (0, 1, 0), the last row
    // is (0, 0, 5, 1), so the target lies at depth 5. If eye and target coincide, or up is
    // parallel to the view direction, Unit yields zero axes.
    glm::vec3 z = Unit(ToGlm(*at) - e);
    glm::vec3 x = Unit(glm::cross(ToGlm(*up), z));
    glm::vec3 y = glm::cross(z, x);
    *out = Rows(x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f, -glm::dot(x, e), -glm::dot(y, e),
                -glm::dot(z, e), 1.0f);
    return out;
}

SGfxMatrix* GfxMatrixPerspectiveFovLH(SGfxMatrix* out, float fovY, float aspect, float zNear, float zFar) {
    // The cotangent of half the angle: a field of 90 degrees gives 1.
    float h = std::cos(fovY / 2.0f) / std::sin(fovY / 2.0f);
    // Maps depth to 0 at zNear and 1 at zFar after the division by w, which is the view z. With
    // planes 1 and 101, q is 1.01: z = 101 gives (102.01 - 1.01) / 101 = 1. The two planes must
    // differ.
    float q = zFar / (zFar - zNear);
    *out = Rows(h / aspect, 0.0f, 0.0f, 0.0f, 0.0f, h, 0.0f, 0.0f, 0.0f, 0.0f, q, 1.0f, 0.0f, 0.0f, -zNear * q, 0.0f);
    return out;
}

SGfxMatrix* GfxMatrixOrthoLH(SGfxMatrix* out, float width, float height, float zNear, float zFar) {
    *out = Rows(2.0f / width, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f / height, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f / (zFar - zNear), 0.0f,
                0.0f, 0.0f, -zNear / (zFar - zNear), 1.0f);
    return out;
}

// The view looks along negative z here, so the depth scale is negative. With planes 1 and 11, z =
// -1 gives 0.1 - 0.1 = 0 and z = -11 gives 1.1 - 0.1 = 1.
SGfxMatrix* GfxMatrixOrthoRH(SGfxMatrix* out, float width, float height, float zNear, float zFar) {
    *out = Rows(2.0f / width, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f / height, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f / (zNear - zFar), 0.0f,
                0.0f, 0.0f, zNear / (zNear - zFar), 1.0f);
    return out;
}

// The last row shifts the box's centre to the origin. Passing a bottom greater than top flips y,
// which CGfxLine uses for pixel coordinates. Opposite sides must differ, or the divisions are by
// zero.
SGfxMatrix* GfxMatrixOrthoOffCenterLH(SGfxMatrix* out, float left, float right, float bottom, float top, float zNear,
                                      float zFar) {
    *out = Rows(2.0f / (right - left), 0.0f, 0.0f, 0.0f, 0.0f, 2.0f / (top - bottom), 0.0f, 0.0f, 0.0f, 0.0f,
                1.0f / (zFar - zNear), 0.0f, (left + right) / (left - right), (top + bottom) / (bottom - top),
                zNear / (zNear - zFar), 1.0f);
    return out;
}

SGfxMatrix* GfxMatrixTranslation(SGfxMatrix* out, float x, float y, float z) {
    *out = GfxIdentityMatrix();
    // Vectors are rows multiplied from the left, so the translation lies in the last row.
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

SGfxMatrix* GfxMatrixScaling(SGfxMatrix* out, float x, float y, float z) {
    *out = Rows(x, 0.0f, 0.0f, 0.0f, 0.0f, y, 0.0f, 0.0f, 0.0f, 0.0f, z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// A positive angle turns y towards z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
SGfxMatrix* GfxMatrixRotationX(SGfxMatrix* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *out = Rows(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// A positive angle turns z towards x, which is why the minus sign sits in the first row here.
SGfxMatrix* GfxMatrixRotationY(SGfxMatrix* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *out = Rows(c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

SGfxMatrix* GfxMatrixRotationZ(SGfxMatrix* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *out = Rows(c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// The quaternion should have unit length; it is not normalised here, and another length would
// distort the matrix.
SGfxMatrix* GfxMatrixRotationQuaternion(SGfxMatrix* out, const SGfxQuaternion* q) {
    *out = FromGlm(glm::mat4_cast(ToGlm(*q)));
    return out;
}

SGfxVector3* GfxVec3TransformCoord(SGfxVector3* out, const SGfxVector3* v, const SGfxMatrix* m) {
    // The w of 1 lets the translation act. The result is then divided by its w, which makes this
    // fit for projections; with w at 0 it stays undivided.
    glm::vec4 r = ToGlm(*m) * glm::vec4(v->x, v->y, v->z, 1.0f);
    *out = r.w != 0.0f ? SGfxVector3{r.x / r.w, r.y / r.w, r.z / r.w} : SGfxVector3{r.x, r.y, r.z};
    return out;
}

SGfxVector3* GfxVec3TransformNormal(SGfxVector3* out, const SGfxVector3* v, const SGfxMatrix* m) {
    // The w of 0 drops the translation. For surface normals under uneven scaling, the caller has
    // to pass the inverse transpose.
    glm::vec4 r = ToGlm(*m) * glm::vec4(v->x, v->y, v->z, 0.0f);
    *out = SGfxVector3{r.x, r.y, r.z};
    return out;
}

SGfxVector4* GfxVec4Transform(SGfxVector4* out, const SGfxVector4* v, const SGfxMatrix* m) {
    glm::vec4 r = ToGlm(*m) * glm::vec4(v->x, v->y, v->z, v->w);
    *out = SGfxVector4{r.x, r.y, r.z, r.w};
    return out;
}

SGfxVector3* GfxVec3Normalize(SGfxVector3* out, const SGfxVector3* v) {
    *out = FromGlm(Unit(ToGlm(*v)));
    return out;
}

float GfxVec3Dot(const SGfxVector3* a, const SGfxVector3* b) { return glm::dot(ToGlm(*a), ToGlm(*b)); }

SGfxVector3* GfxVec3Cross(SGfxVector3* out, const SGfxVector3* a, const SGfxVector3* b) {
    *out = FromGlm(glm::cross(ToGlm(*a), ToGlm(*b)));
    return out;
}

// Maps -1 to 1 onto the viewport with y flipped: at 800 by 600 from (0, 0), the centre goes to
// (400, 300) and clip y = 1 to pixel row 0.
SGfxVector3* GfxVec3Project(SGfxVector3* out, const SGfxVector3* v, const SGfxViewport* viewport,
                            const SGfxMatrix* projection, const SGfxMatrix* view, const SGfxMatrix* world) {
    SGfxMatrix m = Combined(projection, view, world);
    SGfxVector3 clip;
    GfxVec3TransformCoord(&clip, v, &m);
    *out = SGfxVector3{viewport->x + (1.0f + clip.x) * viewport->width / 2.0f,
                       viewport->y + (1.0f - clip.y) * viewport->height / 2.0f,
                       viewport->minZ + clip.z * (viewport->maxZ - viewport->minZ)};
    return out;
}

SGfxVector3* GfxVec3Unproject(SGfxVector3* out, const SGfxVector3* v, const SGfxViewport* viewport,
                              const SGfxMatrix* projection, const SGfxMatrix* view, const SGfxMatrix* world) {
    SGfxMatrix m = Combined(projection, view, world);
    SGfxMatrix inverse;
    // On failure out is not written. The viewport's sizes are divisors below, so zero is refused.
    if (GfxMatrixInverse(&inverse, nullptr, &m) == nullptr || viewport->width == 0 || viewport->height == 0) {
        return nullptr;
    }
    float depth = viewport->maxZ - viewport->minZ;
    // Reverses the mapping of GfxVec3Project, so pixel x = 400 of 800 gives 0. An empty depth
    // range cannot be reversed and takes depth 0.
    SGfxVector3 clip{(v->x - viewport->x) * 2.0f / viewport->width - 1.0f,
                     1.0f - (v->y - viewport->y) * 2.0f / viewport->height,
                     depth != 0.0f ? (v->z - viewport->minZ) / depth : 0.0f};
    return GfxVec3TransformCoord(out, &clip, &inverse);
}

SGfxPlane* GfxPlaneFromPoints(SGfxPlane* out, const SGfxVector3* p1, const SGfxVector3* p2, const SGfxVector3* p3) {
    glm::vec3 a = ToGlm(*p1);
    // The order of the points decides which way the normal faces. For (0, 0, 5), (1, 0, 5) and (0,
    // 1, 5) it is (0, 0, 1) with d = -5, so points on the plane evaluate to 0.
    glm::vec3 normal = Unit(glm::cross(ToGlm(*p2) - a, ToGlm(*p3) - a));
    *out = SGfxPlane{normal.x, normal.y, normal.z, -glm::dot(normal, a)};
    return out;
}

bool GfxIntersectTriangle(const SGfxVector3* p0, const SGfxVector3* p1, const SGfxVector3* p2,
                          const SGfxVector3* rayPosition, const SGfxVector3* rayDirection, float* u, float* v,
                          float* distance) {
    glm::vec3 origin = ToGlm(*rayPosition), direction = ToGlm(*rayDirection);
    glm::vec3 a = ToGlm(*p0);
    glm::vec3 edge1 = ToGlm(*p1) - a, edge2 = ToGlm(*p2) - a;
    // Solves origin + distance * direction = p0 + u * edge1 + v * edge2 by Cramer's rule. Either
    // sign of det is accepted, so both faces of the triangle can be hit.
    glm::vec3 p = glm::cross(direction, edge2);
    float det = glm::dot(edge1, p);
    if (det == 0.0f) return false;  // the ray runs in the triangle's plane
    float inverse = 1.0f / det;
    glm::vec3 t = origin - a;
    // Each test is written to fail on NaN too, so a corner or ray that is not a number meets nothing.
    float hitU = glm::dot(t, p) * inverse;
    if (!(hitU >= 0.0f && hitU <= 1.0f)) return false;
    glm::vec3 q = glm::cross(t, edge1);
    float hitV = glm::dot(direction, q) * inverse;
    // The sum keeps the hit inside the triangle: u = 0.7 and v = 0.6 would lie in the
    // parallelogram of the edges but past the third side.
    if (!(hitV >= 0.0f && hitU + hitV <= 1.0f)) return false;
    float hitDistance = glm::dot(edge2, q) * inverse;
    // Negative means behind the ray's start. The distance counts in lengths of rayDirection, so it
    // is in world units only for a unit direction.
    if (!(hitDistance >= 0.0f)) return false;
    // The outputs are written only on a hit, and each may be null.
    if (u != nullptr) *u = hitU;
    if (v != nullptr) *v = hitV;
    if (distance != nullptr) *distance = hitDistance;
    return true;
}

// The axis is brought to unit length first because angleAxis expects that. It stores half the
// angle: 90 degrees about z gives z and w of about 0.707.
SGfxQuaternion* GfxQuaternionRotationAxis(SGfxQuaternion* out, const SGfxVector3* axis, float angle) {
    *out = FromGlm(glm::angleAxis(angle, Unit(ToGlm(*axis))));
    return out;
}

// GLM takes the shorter way round, negating one input when their dot product is negative. t is not
// clamped here.
SGfxQuaternion* GfxQuaternionSlerp(SGfxQuaternion* out, const SGfxQuaternion* a, const SGfxQuaternion* b, float t) {
    *out = FromGlm(glm::slerp(ToGlm(*a), ToGlm(*b), t));
    return out;
}
