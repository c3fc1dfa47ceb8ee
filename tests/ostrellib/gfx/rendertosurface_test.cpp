// Render-to-surface on the recording backend: the scene on a target of its own inside the frame, the
// copy of its pixels into a managed texture's level 0 (zeros here, as recording targets hold none), the
// device's target, depth surface and viewport put back, a render-target surface drawn into directly,
// and the surfaces it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/gfxrendertosurface.h"
#include "gfx/gfxtexture.h"
#include "gfxtestsupport.h"

namespace {

// Drives render-to-surface through a begin, a draw and an end, then compares the device, the
// texture and the backend's log with what they were. The fixture makes textures, fills them with a
// known byte and issues one small draw. Two routes are covered: a managed texture is filled by way
// of a temporary target that is read back when the scene ends, and a render-target texture is
// drawn into with no copy. The log is cleared once setup is done, so the calls counted belong to
// the scene alone.
class GfxRenderToSurfaceTest : public GfxDeviceTest {
protected:
    std::shared_ptr<CGfxTexture> Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                         EGfxFormat format, EGfxPool pool) {
        std::shared_ptr<CGfxTexture> texture;
        EXPECT_EQ(device->CreateTexture(width, height, levels, usage, format, pool, texture), EGfxResult::Ok);
        return texture;
    }
    // Fills every level of a managed texture with one texel value.
    void Fill(CGfxTexture& texture, uint8_t byte) {
        for (uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
            // This is a copy of the level, so the change takes effect only when SetLevelTexels
            // hands it back to the texture.
            SGfxImageLevel texels = texture.GetImage().levels[level];
            std::fill(texels.data.begin(), texels.data.end(), byte);
            ASSERT_EQ(texture.SetLevelTexels(level, texels), EGfxResult::Ok);
        }
    }
    void Draw() {
        // Nine floats are three positions of 12 bytes, the stride passed below, and make one
        // triangle. The callers draw between BeginScene and EndScene.
        const float quad[] = {0, 0, 0, 4, 0, 0, 0, 4, 0};
        device->SetFVF(0x002);
        device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 1, quad, 12);
    }
};

TEST_F(GfxRenderToSurfaceTest, CopiesItsSceneIntoAManagedTexture) {
    auto atlas = Texture(64, 32, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed);
    // The fill must not be zero, because the copy brings zeros and could not be told from an
    // untouched texture otherwise.
    Fill(*atlas, 0x5A);
    std::shared_ptr<CGfxSurface> surface;
    atlas->GetSurfaceLevel(0, surface);
    std::shared_ptr<CGfxRenderToSurface> renderToSurface;
    ASSERT_EQ(GfxCreateRenderToSurface(device, 64, 32, EGfxFormat::A8R8G8B8, false, EGfxFormat::Unknown,
                                       renderToSurface),
              EGfxResult::Ok);
    SGfxViewport viewport;
    device->GetViewport(viewport);
    // The frame's scene is opened first, so the one on the surface nests inside it at depth 2 and
    // must return to 1.
    device->BeginScene();
    backend->ClearLog();
    // Counted after the texture and the helper object exist, so that only what the scene itself
    // creates can change the number.
    const size_t live = backend->GetLiveResourceCount();

    // A null viewport stands for the whole surface, which gives 64 x 32 below. No depth surface
    // was asked for at creation, so none is bound during the scene.
    ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), EGfxResult::Ok);
    EXPECT_EQ(device->GetSceneDepth(), 2);
    EXPECT_EQ(device->GetState().depthStencil, nullptr);
    EXPECT_EQ(device->GetState().viewport, (SGfxViewport{0, 0, 64, 32, 0.0f, 1.0f}));
    device->Clear(0, nullptr, GfxClearTarget, 0xFFFFFFFF, 1.0f, 0);
    Draw();
    ASSERT_EQ(renderToSurface->EndScene(EGfxImageFilter::None), EGfxResult::Ok);

    ASSERT_EQ(backend->GetDraws().size(), 1u);
    EXPECT_EQ(backend->GetDraws()[0].renderTarget, "rt 64x32 level 0");
    EXPECT_EQ(backend->GetDraws()[0].sceneDepth, 2);
    // The target's pixels (zeros on this backend) replace the texture's level 0, which is uploaded.
    EXPECT_EQ(backend->Count(EGfxCall::ReadBack), 1);
    EXPECT_TRUE(std::all_of(atlas->GetImage().levels[0].data.begin(), atlas->GetImage().levels[0].data.end(),
                            [](uint8_t byte) { return byte == 0; }));
    // The image checked above is the texture's own copy. This one is the backend's, and it shows
    // that the new texels were uploaded too.
    const SGfxPixels* uploaded = backend->GetTexels(atlas->GetDesc().id, 0);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(uploaded->At(5, 5), 0u);
    // The frame goes on where it was.
    EXPECT_EQ(device->GetSceneDepth(), 1);
    // The target, the depth surface and the viewport are three separate pieces of state, and the
    // rest of the frame would draw wrongly if one of them were not restored.
    EXPECT_EQ(device->GetState().renderTargets[0]->GetName(), "back buffer");
    EXPECT_NE(device->GetState().depthStencil, nullptr);
    EXPECT_EQ(device->GetState().viewport, viewport);
    // Its own target lived for the scene only.
    EXPECT_EQ(backend->GetLiveResourceCount(), live);
    device->EndScene();
}

TEST_F(GfxRenderToSurfaceTest, RebuildsLowerLevelsByTheMipFilter) {
    // Nothing is drawn, but EndScene still copies zeros into level 0. With Box, level 1 is made
    // again from that level and becomes 0; with None it keeps the old 0x33, although level 0 has
    // changed.
    for (auto [filter, rebuilt] : {std::pair{EGfxImageFilter::None, false}, std::pair{EGfxImageFilter::Box, true}}) {
        // A level count of 0 asks for a mip chain, which provides the level 1 read below.
        auto texture = Texture(8, 8, 0, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed);
        Fill(*texture, 0x33);
        std::shared_ptr<CGfxSurface> surface;
        texture->GetSurfaceLevel(0, surface);
        std::shared_ptr<CGfxRenderToSurface> renderToSurface;
        GfxCreateRenderToSurface(device, 8, 8, EGfxFormat::A8R8G8B8, false, EGfxFormat::Unknown, renderToSurface);
        // No frame scene is open here, so the object also works by itself.
        ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), EGfxResult::Ok);
        renderToSurface->EndScene(filter);
        uint8_t level1 = texture->GetImage().levels[1].data[0];
        EXPECT_EQ(level1, rebuilt ? 0 : 0x33);
    }
}

TEST_F(GfxRenderToSurfaceTest, DrawsIntoARenderTargetDirectly) {
    auto target = Texture(16, 16, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8, EGfxPool::Default);
    std::shared_ptr<CGfxSurface> surface;
    target->GetSurfaceLevel(0, surface);
    std::shared_ptr<CGfxRenderToSurface> renderToSurface;
    GfxCreateRenderToSurface(device, 16, 16, EGfxFormat::A8R8G8B8, true, EGfxFormat::D24X8, renderToSurface);
    // Cleared after the object is created, so the CreateResource count of 0 covers the scene:
    // neither a temporary target nor a depth surface is made for it.
    backend->ClearLog();
    // The viewport spans 4 to 12 on both axes, inside the 16 x 16 surface, and must be set exactly
    // as given.
    SGfxViewport viewport{4, 4, 8, 8, 0.0f, 1.0f};
    ASSERT_EQ(renderToSurface->BeginScene(surface, &viewport), EGfxResult::Ok);
    EXPECT_EQ(device->GetState().viewport, viewport);
    EXPECT_NE(device->GetState().depthStencil, nullptr);  // the device's own, large enough
    Draw();
    renderToSurface->EndScene(EGfxImageFilter::None);
    ASSERT_EQ(backend->GetDraws().size(), 1u);
    EXPECT_EQ(backend->GetDraws()[0].renderTarget, "rt 16x16 level 0");
    EXPECT_EQ(backend->Count(EGfxCall::ReadBack), 0);
    EXPECT_EQ(backend->Count(EGfxCall::CreateResource), 0);
}

TEST_F(GfxRenderToSurfaceTest, RefusesSurfacesItCannotFill) {
    backend->SetStrict(false);
    auto other = Texture(32, 32, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed);
    std::shared_ptr<CGfxSurface> wrongSize;
    other->GetSurfaceLevel(0, wrongSize);
    std::shared_ptr<CGfxSurface> backBuffer;
    device->GetBackBuffer(0, 0, backBuffer);
    std::shared_ptr<CGfxRenderToSurface> renderToSurface;
    GfxCreateRenderToSurface(device, 64, 64, EGfxFormat::A8R8G8B8, false, EGfxFormat::Unknown, renderToSurface);
    EXPECT_EQ(renderToSurface->BeginScene(nullptr, nullptr), EGfxResult::InvalidCall);
    // The texture is 32 x 32 and the object was made for 64 x 64; the sizes have to match.
    EXPECT_EQ(renderToSurface->BeginScene(wrongSize, nullptr), EGfxResult::InvalidCall);
    // Both attempts to begin were refused, so there is no scene to end, and EndScene reports that.
    EXPECT_EQ(renderToSurface->EndScene(EGfxImageFilter::None), EGfxResult::InvalidCall);
    EXPECT_EQ(GfxCreateRenderToSurface(device, 0, 64, EGfxFormat::A8R8G8B8, false, EGfxFormat::Unknown,
                                       renderToSurface),
              EGfxResult::InvalidCall);
    // A viewport outside the surface: the scene is not opened and the device is as it was.
    auto atlas = Texture(64, 64, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed);
    std::shared_ptr<CGfxSurface> surface;
    atlas->GetSurfaceLevel(0, surface);
    // The left edge at 60 plus the width of 8 reaches 68, past the surface's 64.
    SGfxViewport outside{60, 0, 8, 8, 0.0f, 1.0f};
    EXPECT_EQ(renderToSurface->BeginScene(surface, &outside), EGfxResult::InvalidCall);
    // A refusal must come before the scene or the target changes, since the caller has no scene to
    // end and nothing would put them back.
    EXPECT_EQ(device->GetSceneDepth(), 0);
    EXPECT_EQ(device->GetState().renderTargets[0], backBuffer);
}

}  // namespace
