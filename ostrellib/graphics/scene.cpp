// Cameras, viewports with their frustum, and scenes with their lights.
#include "graphics/scene.h"

#include <algorithm>
#include <cmath>

#include "gfx/gfxdevice.h"
#include "graphics/light.h"

// ---- CCamera

CCamera::CCamera(bool orthographic, float fieldOfView, float aspect, float nearPlane, float farPlane)
    : m_fieldOfView(fieldOfView),
      m_aspect(aspect),
      m_nearPlane(nearPlane),
      m_farPlane(farPlane),
      m_orthographic(orthographic) {
    BuildProjection();
    const SGfxVector3 none{};
    // A move by zero copies the base eye and target into the current ones and builds the first
    // view matrix.
    CCamera::Translate(&none);
}

void CCamera::BuildProjection() {
    SGfxMatrix projection;
    // In orthographic mode m_fieldOfView and m_aspect hold the width and height of the view
    // volume, not an angle and a ratio.
    if (m_orthographic) GfxMatrixOrthoLH(&projection, m_fieldOfView, m_aspect, m_nearPlane, m_farPlane);
    else GfxMatrixPerspectiveFovLH(&projection, m_fieldOfView, m_aspect, m_nearPlane, m_farPlane);
    m_projection = FromGfx(projection);
}

// Moves count from the base eye and target and do not add up: 5 followed by 2 leaves the camera 2
// from its base. The effect of an earlier Zoom or Look is dropped as well.
void CCamera::Translate(const SGfxVector3* vector) {
    m_eye = SGfxVector3{m_baseEye.x + vector->x, m_baseEye.y + vector->y, m_baseEye.z + vector->z};
    m_target = SGfxVector3{m_baseTarget.x + vector->x, m_baseTarget.y + vector->y, m_baseTarget.z + vector->z};
    UpdateView();
}

// The width and height serve this one matrix and are not stored. The field of view and aspect keep
// their values, and a later call with false builds the perspective from them.
void CCamera::SetProjectionMode(bool orthographic, float width, float height) {
    m_orthographic = orthographic;
    SGfxMatrix projection;
    if (orthographic) GfxMatrixOrthoLH(&projection, width, height, 40.0f, -40.0f);
    else GfxMatrixPerspectiveFovLH(&projection, m_fieldOfView, m_aspect, m_nearPlane, m_farPlane);
    m_projection = FromGfx(projection);
}

// Moves the base eye too, so later calls of Translate, Zoom and Look start from the new point.
void CCamera::SetEye(const SGfxVector3* eye) {
    m_baseEye = m_eye = *eye;
    UpdateView();
}

// The base target set here is also the point Zoom moves the eye towards.
void CCamera::SetTarget(const SGfxVector3* target) {
    m_baseTarget = m_target = *target;
    UpdateView();
}

void CCamera::SetUp(const SGfxVector3* up) {
    m_up = *up;
    UpdateView();
}

void CCamera::SetAspect(float aspect) {
    m_aspect = aspect;
    UpdateView();
}

// Puts the eye on the line between the base target and the base eye: with the target at z = 0 and
// the eye at z = -10, a t of 0.5 gives z = -5 and a t of 1 the base eye. Repeated calls do not
// compound, as the base points stay unchanged.
void CCamera::Zoom(float t) {
    m_eye = SGfxVector3{m_baseTarget.x - (m_baseTarget.x - m_baseEye.x) * t,
                        m_baseTarget.y - (m_baseTarget.y - m_baseEye.y) * t,
                        m_baseTarget.z - (m_baseTarget.z - m_baseEye.z) * t};
    UpdateView();
}

// Takes two angles, the yaw first and the pitch second. The base viewing direction is turned and
// added to the current eye, so the eye stays in place and the angles count from the base
// direction, not from the previous Look.
void CCamera::Look(const float* angles) {
    const SGfxVector3 d{m_baseTarget.x - m_baseEye.x, m_baseTarget.y - m_baseEye.y, m_baseTarget.z - m_baseEye.z};
    SGfxMatrix pitch, yaw, turn;
    GfxMatrixRotationX(&pitch, angles[1]);
    GfxMatrixRotationY(&yaw, angles[0]);
    // Pitch is applied before yaw, so the yaw turns about the upright y axis whatever the pitch.
    GfxMatrixMultiply(&turn, &pitch, &yaw);
    SGfxVector3 turned;
    GfxVec3TransformCoord(&turned, &d, &turn);
    m_target = SGfxVector3{m_eye.x + turned.x, m_eye.y + turned.y, m_eye.z + turned.z};
    UpdateView();
}

// Eye and target go through m_world before the view is built, while m_up is used as it is. Code
// that changes any of these must call this afterwards, or m_view stays old.
void CCamera::UpdateView() {
    const SGfxMatrix world = ToGfx(m_world);
    SGfxVector3 eye, target;
    GfxVec3TransformCoord(&eye, &m_eye, &world);
    GfxVec3TransformCoord(&target, &m_target, &world);
    SGfxMatrix view;
    GfxMatrixLookAtLH(&view, &eye, &target, &m_up);
    m_view = FromGfx(view);
}

void CCamera::CopyFrom(const CCamera& other) {
    m_eye = other.m_eye;
    m_target = other.m_target;
    m_up = other.m_up;
    m_baseEye = other.m_baseEye;
    m_baseTarget = other.m_baseTarget;
    m_fieldOfView = other.m_fieldOfView;
    m_aspect = other.m_aspect;
    m_nearPlane = other.m_nearPlane;
    m_farPlane = other.m_farPlane;
    m_orthographic = other.m_orthographic;
    m_projection = other.m_projection;
    m_view = other.m_view;
    SetLocalMatrix(&other.m_local);
    m_world = other.m_world;
    // Comes last because it reads the points and the world matrix copied above; its result
    // replaces the copied view.
    UpdateView();
}

// ---- CViewport

CViewport::CViewport(uint32_t position, uint32_t size, const SGfxVector3* eye, const SGfxVector3* target,
                     const SGfxVector3* up, bool orthographic, float fieldOfViewOrWidth, float aspectOrHeight,
                     float nearPlane, float farPlane, bool flag)
    : m_x(static_cast<uint16_t>(position & 0xFFFF)),
      m_y(static_cast<uint16_t>(position >> 16)),
      m_width(static_cast<uint16_t>(size & 0xFFFF)),
      m_height(static_cast<uint16_t>(size >> 16)),
      m_flag(flag),
      m_camera(orthographic, fieldOfViewOrWidth, aspectOrHeight, nearPlane, farPlane),
      m_orthographic(orthographic) {
    // Position and size each pack two 16-bit numbers, with x or the width in the low half:
    // 0x00640032 is x = 50, y = 100.
    m_camera.SetTarget(target);
    m_camera.SetEye(eye);
    m_camera.SetUp(up);
    // The planes are stored, not derived on demand, so they are computed only once the camera has
    // its final eye, target and up.
    UpdateFrustum();
}

CViewport::CViewport(uint32_t width, uint32_t height)
    : m_width(width), m_height(height), m_camera(false, 0.7853982f, 1.0f, 0.1f, 1000.0f) {
    UpdateFrustum();
}

SGfxViewport& CViewport::GetD3DViewport(SGfxViewport& out) const {
    out = SGfxViewport{m_x, m_y, m_width, m_height, m_minZ, m_maxZ};
    return out;
}

// Carries the corners of the clip box back to world space through the inverse of view times
// projection, then lays a plane through three corners of each face. It must run again after a
// camera change, or IsSphereInFrustum tests against the old planes.
void CViewport::UpdateFrustum() {
    CMatrix viewProjection;
    m_camera.GetViewMatrix()->Multiply(viewProjection, *m_camera.GetProjectionMatrix());
    const SGfxMatrix forward = ToGfx(viewProjection);
    SGfxMatrix inverse;
    // A collapsed camera keeps the planes it had.
    if (GfxMatrixInverse(&inverse, nullptr, &forward) == nullptr) return;
    // Bit 0 of a corner's index means right, bit 1 top and bit 2 far: corner 6 is left, top, far.
    static constexpr SGfxVector3 Box[8] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                                           {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    SGfxVector3 c[8];
    for (int i = 0; i < 8; ++i) GfxVec3TransformCoord(&c[i], &Box[i], &inverse);
    // The order of the three corners decides which way a plane faces. All six normals point
    // inward, as the sphere test takes a negative distance as outside; swapping two corners would
    // turn a plane round.
    GfxPlaneFromPoints(&m_planes[0], &c[0], &c[1], &c[2]);  // near
    GfxPlaneFromPoints(&m_planes[1], &c[6], &c[7], &c[5]);  // far
    GfxPlaneFromPoints(&m_planes[2], &c[2], &c[6], &c[4]);  // left
    GfxPlaneFromPoints(&m_planes[3], &c[7], &c[3], &c[5]);  // right
    GfxPlaneFromPoints(&m_planes[4], &c[2], &c[3], &c[6]);  // top
    GfxPlaneFromPoints(&m_planes[5], &c[1], &c[0], &c[4]);  // bottom
}

// With a radius of 2, a centre 1.5 outside a plane still passes and one 2.5 outside fails. A
// sphere near an edge can pass all six planes without touching the frustum, so true means only
// that it may be visible.
bool CViewport::IsSphereInFrustum(const SGfxVector3& centre, float radius) const {
    for (const SGfxPlane& plane : m_planes) {
        if (plane.a * centre.x + plane.b * centre.y + plane.c * centre.z + plane.d < -radius) return false;
    }
    return true;
}

// ---- C3dScene

C3dScene::C3dScene() = default;

C3dScene::~C3dScene() { C3dScene::DestroyAll(); }

// The scene owns the objects in its list and deletes them here, so they must come from new and not
// be deleted elsewhere while listed.
void C3dScene::DestroyAll() {
    // Taken out first, so that a destructor that removes itself finds nothing.
    std::vector<CGraphicalObject*> objects;
    objects.swap(m_objects);
    m_visibleObjects.clear();
    for (CGraphicalObject* object : objects) {
        object->Detach();
        delete object;
    }
}

// Unlike DestroyAll, this neither deletes nor detaches: the objects stay under m_root, where
// Update still reaches them, and deleting them is left to the caller.
void C3dScene::RemoveAll() {
    m_objects.clear();
    m_visibleObjects.clear();
}

void C3dScene::Update() {
    const CMatrix& local = m_root.GetLocal();
    for (int r = 0; r < 4 && !m_dirty; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (local.m[r][c] != m_savedRootMatrix.m[r][c]) m_dirty = true;
        }
    }
    struct SWalk {
        // Siblings are taken by the loop and children by recursion. A node's world matrix is its
        // local one times its parent's, so it must be ready before its children are visited: a
        // local x of 3 under a parent moved by 10 ends at 13.
        static void Chain(CGraphicalObject* first, const CMatrix& parent) {
            for (CGraphicalObject* node = first; node != nullptr; node = node->GetNext()) {
                CMatrix world;
                node->GetLocal().Multiply(world, parent);
                node->SetWorld(world);
                Chain(node->GetFirstChild(), world);
            }
        }
    };
    SWalk::Chain(&m_root, CMatrix::Identity());
    m_savedRootMatrix = local;
    m_dirty = false;
}

// Hands the object to the scene. An object added twice is listed once; two entries would make
// DestroyAll delete it twice.
void C3dScene::AddObject(CGraphicalObject* object) {
    m_dirty = true;
    // An object of the scene already hangs under the root.
    if (std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end()) return;
    object->AttachTo(&m_root);
    if (auto* object3d = dynamic_cast<C3dObject*>(object)) object3d->SetLayer(this);
    m_objects.push_back(object);
}

// Gives the object back undeleted. Its layer is cleared only if it is this scene, so a layer set
// by another scene is kept.
void C3dScene::RemoveObject(CGraphicalObject* object) {
    object->Detach();
    auto* object3d = dynamic_cast<C3dObject*>(object);
    if (object3d && object3d->GetLayer() == this) object3d->SetLayer(nullptr);
    std::erase(m_objects, object);
    std::erase(m_visibleObjects, object);
}

// Packs the visible lights into device slots from 0 and answers their number: with the second of
// three hidden, the first and third take slots 0 and 1 and the answer is 2.
int32_t C3dScene::SetupLights(CGfxDevice& device) {
    uint32_t index = 0;
    for (CLight* light : m_lights) {
        if (light->IsVisible()) {
            SGfxLight record;
            device.SetLight(index, light->GetD3DLight(record));
            device.LightEnable(index, true);
            ++index;
        } else {
            device.LightEnable(index, false);
        }
    }
    // Slots up to 7 that an earlier call enabled would otherwise stay lit when fewer lights are
    // visible now.
    for (uint32_t rest = index; rest < 8; ++rest) device.LightEnable(rest, false);
    return static_cast<int32_t>(index);
}

// Fills the visible list without any frustum test. It is a copy, so an object added later is
// missing from it until the next call.
void C3dScene::MakeAllVisible() {
    m_visibleObjects.assign(m_objects.begin(), m_objects.end());
}
