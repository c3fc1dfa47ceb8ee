// Cameras, viewports and scenes: the default camera, the frustum test, zoom, aspect, lights and the
// scene's object list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "graphics/light.h"
#include "graphics/scene.h"

namespace {
// Compares by component within 1e-5, since the camera's vectors are computed floats.
void ExpectVector(const SGfxVector3& actual, const SGfxVector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}
}  // namespace

TEST(Scene, TheShortViewportLooksAtTheOriginWithAQuarterTurnLens) {
    CViewport viewport(640, 480);
    SGfxViewport record;
    EXPECT_EQ(viewport.GetD3DViewport(record), (SGfxViewport{0, 0, 640, 480, 0.0f, 1.0f}));
    EXPECT_TRUE(viewport.GetFlag());
    EXPECT_FALSE(viewport.IsOrthographic());
    const CCamera& camera = viewport.GetCamera();
    ExpectVector(camera.GetEye(), {5, 0, 5}, "eye");
    ExpectVector(camera.GetTarget(), {0, 0, 0}, "target");
    ExpectVector(camera.GetUp(), {0, 1, 0}, "up");
    SGfxMatrix projection, view;
    // 0.7853982 is π/4, a field of view of 45°. The aspect is 1 although the viewport is 640 by
    // 480: this constructor does not derive it from the size.
    GfxMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 0.1f, 1000.0f);
    EXPECT_EQ(ToGfx(*camera.GetProjectionMatrix()), projection);
    const SGfxVector3 eye{5, 0, 5}, target{}, up{0, 1, 0};
    GfxMatrixLookAtLH(&view, &eye, &target, &up);
    EXPECT_EQ(ToGfx(*camera.GetViewMatrix()), view);
}

// A sphere exactly its radius outside a plane is kept; a little further out it is not.
TEST(Scene, TestsSpheresAgainstTheFrustum) {
    const SGfxVector3 eye{0, 0, 0}, target{0, 0, 10}, up{0, 1, 0};
    // The depth range is 1 to 100, so centres at z = 50 are far inside the near and far planes and
    // only a side plane can reject them.
    CViewport viewport(0, PackPoint(100, 100), &eye, &target, &up, true, 20.0f, 20.0f, 1.0f, 100.0f, false);
    // Orthographic 20 × 20 along z: the sides are x = ±10, and a centre at x = ±12 lies 2 outside one.
    for (float x : {12.0f, -12.0f}) {
        const SGfxVector3 centre{x, 0, 50};
        float outside = 0.0f;
        // The planes face inwards, so a negative distance means outside. The minimum picks the
        // plane the centre is furthest beyond: for x = 12 that is 10 - 12 = -2. A centre inside
        // them all would leave 0.
        for (const SGfxPlane& plane : viewport.GetPlanes()) {
            outside = std::min(outside, plane.a * centre.x + plane.b * centre.y + plane.c * centre.z + plane.d);
        }
        EXPECT_NEAR(outside, -2.0f, 1e-4f) << x;
        // The radius is the measured distance, not a literal 2, so that rounding in the planes
        // cannot upset the exact tie. The next check shrinks it to about 1.998, which no longer
        // reaches the plane.
        EXPECT_TRUE(viewport.IsSphereInFrustum(centre, -outside)) << x;
        EXPECT_FALSE(viewport.IsSphereInFrustum(centre, -outside * 0.999f)) << x;
    }
    EXPECT_TRUE(viewport.IsSphereInFrustum(SGfxVector3{0, 0, 50}, 0.0f));
    // The centre is 0.5 before the near plane at z = 1: a radius of 0.25 ends at z = 0.75, one of
    // 0.5 just touches the plane.
    EXPECT_FALSE(viewport.IsSphereInFrustum(SGfxVector3{0, 0, 0.5f}, 0.25f));  // before the near plane
    EXPECT_TRUE(viewport.IsSphereInFrustum(SGfxVector3{0, 0, 0.5f}, 0.5f));
}

TEST(Scene, ZoomsBetweenTheBaseTargetAndTheBaseEye) {
    CViewport viewport(100, 100);
    CCamera& camera = viewport.GetCamera();
    struct Case { float t; SGfxVector3 eye; };
    // The eye is target + t * (base eye - target), so 0.5 gives (2.5, 0, 2.5). That case follows t
    // = 0, where the eye sits on the target: zooming must start from the stored base eye, as the
    // current one has lost the direction.
    for (auto c : std::initializer_list<Case>{{1.0f, {5, 0, 5}}, {0.0f, {0, 0, 0}}, {0.5f, {2.5f, 0, 2.5f}}}) {
        camera.Zoom(c.t);
        ExpectVector(camera.GetEye(), c.eye, "eye");
    }
}

TEST(Scene, SetAspectLeavesTheProjectionUntilItsModeIsSet) {
    CViewport viewport(100, 100);
    CCamera& camera = viewport.GetCamera();
    // A copy, because the getter returns a pointer and comparing through it later would compare
    // the matrix with itself.
    const CMatrix before = *camera.GetProjectionMatrix();
    camera.SetAspect(2.0f);
    EXPECT_EQ(*camera.GetProjectionMatrix(), before);
    // The zero width and height play no part in the perspective mode; the aspect of 2 set above
    // takes effect here.
    camera.SetProjectionMode(false, 0.0f, 0.0f);
    SGfxMatrix projection;
    GfxMatrixPerspectiveFovLH(&projection, 0.7853982f, 2.0f, 0.1f, 1000.0f);
    EXPECT_EQ(ToGfx(*camera.GetProjectionMatrix()), projection);
    camera.SetProjectionMode(true, 8.0f, 6.0f);
    // Near is 40 and far is -40, so depth runs backwards along z: z = 40 gives 0, z = 0 gives 0.5
    // and z = -40 gives 1.
    GfxMatrixOrthoLH(&projection, 8.0f, 6.0f, 40.0f, -40.0f);
    EXPECT_EQ(ToGfx(*camera.GetProjectionMatrix()), projection);
}

// On, off, on: indices 0 and 1 enabled (the switched-off light's index reused), 2 to 7 disabled.
TEST(Scene, SetsUpTheSwitchedOnLights) {
    auto backend = std::make_shared<CRecordingBackend>();
    CGfxSystem system(backend);
    std::shared_ptr<CGfxDevice> device;
    SGfxPresentParameters parameters;
    ASSERT_EQ(system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, parameters, device),
              EGfxResult::Ok);
    // The lights are declared before the scene, which takes plain pointers to them, so they
    // outlive it. The middle one is never shown and so counts as switched off.
    CLight first, off, second;
    first.SetDiffuse(1, 0, 0, 1);
    second.SetDiffuse(0, 0, 1, 1);
    first.Show();
    second.Show();
    C3dScene scene;
    for (CLight* light : {&first, &off, &second}) scene.AddLight(light);
    EXPECT_EQ(scene.SetupLights(*device), 2);
    for (uint32_t index = 0; index < 8; ++index) {
        // Reset for each index, so an index for which the call writes nothing counts as disabled.
        bool enabled = false;
        device->GetLightEnable(index, enabled);
        EXPECT_EQ(enabled, index < 2) << index;
    }
    SGfxLight record;
    // Blue belongs to the third light added, so device indices count the lights switched on and
    // not their places in the scene's list.
    device->GetLight(1, record);
    EXPECT_EQ(record.diffuse, (SGfxColorValue{0, 0, 1, 1}));
    scene.ClearLights();
    EXPECT_EQ(scene.SetupLights(*device), 0);
}

TEST(Scene, KeepsItsObjectsUnderTheRootInTheOrderAdded) {
    C3dScene scene;
    // Made with new because the scene deletes the objects it still holds at its end.
    auto* first = new C3dObject;
    auto* second = new C3dObject;
    scene.AddObject(first);
    scene.AddObject(second);
    scene.AddObject(first);  // once only
    EXPECT_THAT(scene.GetObjects(), testing::ElementsAre(first, second));
    EXPECT_EQ(scene.GetRoot().GetFirstChild(), first);
    // World matrices from the root down.
    const SGfxVector3 up{0, 3, 0};
    // Moving the root alone must reach the children: Update carries its y of 3 into the
    // translation row of their world matrices and clears the dirty state.
    scene.GetRoot().Translate(&up);
    scene.Update();
    EXPECT_FALSE(scene.IsDirty());
    EXPECT_EQ(second->GetWorld().m[3][1], 3.0f);
    scene.MakeAllVisible();
    EXPECT_THAT(scene.GetVisible(), testing::ElementsAre(first, second));
    // A stranger is only detached.
    C3dObject stranger, parent;
    // The parent is outside the scene, so the removal must cut this link while the scene's own two
    // objects stay.
    stranger.AttachTo(&parent);
    scene.RemoveObject(&stranger);
    EXPECT_EQ(parent.GetFirstChild(), nullptr);
    EXPECT_EQ(scene.GetObjects().size(), 2u);
    // Removal also takes the object off the visible list filled above, which would otherwise keep
    // a pointer to it after the delete. From here the test owns the object.
    scene.RemoveObject(first);
    EXPECT_THAT(scene.GetVisible(), testing::ElementsAre(second));
    delete first;
    // The scene destroys what it still holds.
}

// A 3D object added to a scene has it as its layer until it is removed; another scene's removal leaves
// it.
TEST(Scene, IsTheLayerOfItsObjects) {
    C3dScene scene, other;
    C3dObject object;
    // Set before the object is added, to show that joining a scene leaves the kind alone.
    object.SetKind(3);
    EXPECT_EQ(object.GetLayer(), nullptr);
    scene.AddObject(&object);
    EXPECT_EQ(object.GetLayer(), &scene);
    EXPECT_EQ(object.GetKind(), 3);
    other.RemoveObject(&object);
    EXPECT_EQ(object.GetLayer(), &scene);
    // The object is a local, so leaving the scene here also keeps it from being among those the
    // scene destroys.
    scene.RemoveObject(&object);
    EXPECT_EQ(object.GetLayer(), nullptr);
}
