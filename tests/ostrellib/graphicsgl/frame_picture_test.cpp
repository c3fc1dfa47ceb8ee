// A whole frame of the graphics object on OpenGL at 320 x 240, compared within the golden tolerance
// with frame_picture.png beside this file: a lit 3D scene through two viewports (the left half seen
// head on, the right half from the side), a 2D tree of coloured quads over it (a hidden container with
// two children) and a quad of the top layer over those.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the picture from the one drawn; the test command never sets it. A
// failed comparison writes frame_picture_actual.png and frame_picture_difference.png next to the test
// executable.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxsurface.h"
#include "gfx/image/image.h"
#include "goldenpicture.h"
#include "graphics/graphics.h"
#include "graphicsglwindow.h"
#include "graphics/light.h"
#include "graphics/meshsubset.h"
#include "graphics/objecttype.h"
#include "graphics/scene.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"

namespace {
constexpr int Width = 320;
constexpr int Height = 240;

struct SColorVertex {
    float x, y, z;
    uint32_t color;
};

// A quad of its size from its bottom-left corner, in one colour, drawn with the frame's world transform.
class CQuad final : public C2dObject {
public:
    CQuad(float width, float height, uint32_t color) : C2dObject(PackPoint(Width, Height)), m_width(width), m_height(height), m_color(color) {}
    void Draw(CGraphics&, CGfxDevice& device, const CMatrix&, float, uint16_t, int32_t) override {
        // The 2D world puts objects at z = -1; the quad's z of 1 brings it to depth 0 of the screen
        // projection (near 0, far 1), inside the clip volume.
        const SColorVertex quad[4] = {{0, 0, 1, m_color}, {m_width, 0, 1, m_color}, {0, m_height, 1, m_color},
                                      {m_width, m_height, 1, m_color}};
        device.SetFVF(GfxFvfXyz | GfxFvfDiffuse);
        device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleStrip, 2, quad, sizeof(SColorVertex));
    }

private:
    float m_width, m_height;
    uint32_t m_color;
};

// A 3D type of one subset: a grey unit square in the x-y plane facing -z, with normals.
class CSquareType final : public C3dObjectType {
public:
    explicit CSquareType(CGfxDevice& device) {
        struct SVertex {
            float x, y, z, nx, ny, nz;
            uint32_t color;
        };
        const SVertex square[6] = {{-1, -1, 0, 0, 0, -1, 0xFFC0C0C0}, {-1, 1, 0, 0, 0, -1, 0xFFC0C0C0},
                                   {1, -1, 0, 0, 0, -1, 0xFFC0C0C0},  {1, -1, 0, 0, 0, -1, 0xFFC0C0C0},
                                   {-1, 1, 0, 0, 0, -1, 0xFFC0C0C0},  {1, 1, 0, 0, 0, -1, 0xFFC0C0C0}};
        CVertexBuffer& geometry = m_subset.GetGeometry();
        EXPECT_EQ(geometry.Create(device, 6, sizeof(SVertex), GfxFvfXyz | GfxFvfNormal | GfxFvfDiffuse, false, false),
                  EGfxResult::Ok);
        std::memcpy(geometry.Lock(), square, sizeof square);
        geometry.Unlock();
        m_subsets.push_back(&m_subset);
    }
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    const std::vector<CMeshSubset*>* GetSubsets() const override { return &m_subsets; }

private:
    CMeshSubset m_subset;
    std::vector<CMeshSubset*> m_subsets;
};

class FramePicture : public CGraphicsGlWindowTest {
protected:
    FramePicture() : CGraphicsGlWindowTest(Width, Height) {}
};
}  // namespace

TEST_F(FramePicture, DrawsViewportsAndBothLayers) {
    auto graphics = MakeGraphics();
    ASSERT_EQ(graphics->GetScreenSize(), (SPoint{Width, Height}));
    CGfxDevice& device = *graphics->GetDevice();

    // The scene: two squares side by side, lit by a white directional light from the viewer's side.
    auto type = std::make_unique<CSquareType>(device);
    C3dScene scene;
    const float xs[2] = {-1.2f, 1.2f};
    for (float x : xs) {
        auto* square = new C3dVisibleObject(type.get());
        const SGfxVector3 at{x, 0, 0};
        square->Translate(&at);
        square->Show();
        scene.AddObject(square);
    }
    CLight light;
    light.SetType(static_cast<int32_t>(EGfxLightType::Directional));
    light.SetDirection(0.3f, -0.3f, 1.0f);
    light.SetDiffuse(1, 1, 1, 1);
    light.Show();
    scene.AddLight(&light);
    scene.Update();
    scene.MakeAllVisible();
    const SGfxVector3 front{0, 0, -6}, side{-5, 2, -3}, target{}, up{0, 1, 0};
    CViewport left(PackPoint(0, 0), PackPoint(Width / 2, Height), &front, &target, &up, false, 0.7853982f,
                   (Width / 2.0f) / Height, 0.1f, 100.0f, true);
    CViewport right(PackPoint(Width / 2, 0), PackPoint(Width / 2, Height), &side, &target, &up, false, 0.7853982f,
                    (Width / 2.0f) / Height, 0.1f, 100.0f, true);

    // The 2D tree: a hidden container with a red and a green quad, and a blue quad on the top layer.
    CQuad container(1, 1, 0xFFFFFFFF), red(60, 40, 0xFFFF0000), green(40, 60, 0xFF00FF00), blue(50, 50, 0xFF0000FF);
    container.AttachTo(&graphics->GetRoot2d());
    red.AttachTo(&container);
    green.AttachTo(&container);
    blue.AttachTo(&graphics->GetTopRoot2d());
    container.SetPosition(SPoint{20, 20});
    red.SetPosition(SPoint{Width / 2, Height / 2});
    green.SetPosition(SPoint{Width / 2 + 40, Height / 2 + 20});
    blue.SetPosition(SPoint{Width / 2 + 70, Height / 2 + 60});
    for (CQuad* quad : {&red, &green, &blue}) quad->Show();

    ASSERT_TRUE(graphics->CheckDevice());
    graphics->BeginScene(false);
    graphics->Clear();
    graphics->RenderViewport(left, scene, false);
    graphics->RenderViewport(right, scene, false);
    graphics->Render3d(false);
    graphics->Render2d(false);
    graphics->EndScene();
    ASSERT_EQ(graphics->Present(), EGfxResult::Ok);

    EXPECT_EQ(CompareWithGolden(device, "frame_picture"), "");
    for (CQuad* quad : {&container, &red, &green, &blue}) quad->Detach();
    scene.DestroyAll();
    type.reset();
    graphics.reset();
}
