// A mesh from an X file drawn on OpenGL: the one-triangle file under an orthographic camera covers exactly
// the pixels its positions give, so orientation and winding survive from the file to the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/xfile.h"
#include "gltestsupport.h"

namespace {

constexpr uint32_t Black = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;

class GlMeshTest : public GlDeviceTest {};

// one_triangle.x through OrthoLH(2, 2) onto 64 x 64 pixels: corners (16, 48), (32, 16), (48, 48), clockwise
// on screen. Pixel centres sit at whole coordinates; the left edges x = 16 + (48 - y) / 2 hold their
// centres, the right edges x = 48 - (48 - y) / 2 and the bottom row y = 48 do not (the top-left rule), so
// row y (17 to 47) runs from ceil(16 + (48 - y) / 2) to below 48 - (48 - y) / 2.
bool Covered(int x, int y) {
    if (y < 17 || y > 47) return false;
    const float left = 16.0f + (48 - y) / 2.0f, right = 48.0f - (48 - y) / 2.0f;
    return x >= std::ceil(left) && x < right;
}

TEST_F(GlMeshTest, TheOneTriangleFileCoversItsPixelsWithItsFrontFace) {
    const std::string file = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/one_triangle.x");
    std::shared_ptr<CGfxMesh> mesh;
    ASSERT_EQ(GfxLoadMeshFromXInMemory({file.begin(), file.end()}, GfxMeshManaged, device, nullptr, nullptr, mesh),
              EGfxResult::Ok);
    SGfxMatrix projection;
    GfxMatrixOrthoLH(&projection, 2.0f, 2.0f, 0.0f, 1.0f);
    device->SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    device->SetTransform(EGfxTransform::View, GfxIdentityMatrix());
    device->SetTransform(EGfxTransform::Projection, projection);
    device->SetRenderState(EGfxRenderState::Lighting, 0);
    device->SetTexture(0, nullptr);
    struct Case { EGfxCull cull; bool drawn; };
    for (const Case& c : {Case{EGfxCull::CCW, true}, Case{EGfxCull::CW, false}}) {
        SCOPED_TRACE(static_cast<int>(c.cull));
        ClearTarget(Black);
        device->SetRenderState(EGfxRenderState::CullMode, c.cull);
        ASSERT_EQ(mesh->DrawSubset(0), EGfxResult::Ok);
        const SGfxPixels pixels = Screenshot();
        std::string wrong;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                const uint32_t expected = c.drawn && Covered(x, y) ? White : Black;
                if (pixels.At(x, y) != expected) wrong += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        EXPECT_EQ(wrong, "");
    }
}

}  // namespace
