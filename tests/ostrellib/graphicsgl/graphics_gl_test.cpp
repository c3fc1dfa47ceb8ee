// The graphics object on OpenGL (Mesa's llvmpipe under SDL's offscreen driver): the probe of the real
// program on the platform's system, then the graphics object on a hidden 64 x 64 window, whose first
// frame reads back opaque black.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsurface.h"
#include "gfx/image/image.h"
#include "graphics/graphics.h"
#include "graphicsglwindow.h"
#include "logrecorder.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"

namespace {
class GraphicsOnOpenGl : public CGraphicsGlWindowTest {
protected:
    GraphicsOnOpenGl() : CGraphicsGlWindowTest(64, 64) {}
};
}  // namespace

TEST_F(GraphicsOnOpenGl, ShowsAnOpaqueBlackFirstFrame) {
    CLogRecorder log;
    CGraphicsSettings settings;
    settings.SetFullScreen(false);
    SetGraphicsProbe(std::make_unique<CSdlGraphicsProbe>());
    settings.Probe();
    EXPECT_EQ(settings.GetVertexProcessing(), GfxCreateHardwareVertexProcessing);
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "llvmpipe")) << "the GL suites run on llvmpipe only";

    auto graphics = std::make_unique<CGraphics>(window, settings);
    EXPECT_EQ(GetGraphics(), graphics.get());
    const std::shared_ptr<CGfxDevice>& device = graphics->GetDevice();
    ASSERT_NE(device, nullptr);
    const SGfxPresentParameters& parameters = graphics->GetPresentParameters();
    EXPECT_EQ(parameters.backBufferWidth, 64u);
    EXPECT_EQ(parameters.backBufferHeight, 64u);
    std::shared_ptr<CGfxSurface> surface;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 64, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface), EGfxResult::Ok);
    ASSERT_EQ(device->GetFrontBufferData(0, surface), EGfxResult::Ok);
    const SGfxPixels pixels = GfxDecodeLevel(*surface->GetTexels(), EGfxFormat::A8R8G8B8);
    ASSERT_EQ(pixels.argb.size(), 64u * 64u);
    int notBlack = 0;
    for (uint32_t pixel : pixels.argb) notBlack += pixel != 0xFF000000u;
    EXPECT_EQ(notBlack, 0);
    surface.reset();
    graphics.reset();
    EXPECT_EQ(GetGraphics(), nullptr);
}
