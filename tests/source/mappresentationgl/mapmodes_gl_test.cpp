// The test map (16 x 8) drawn on OpenGL (Mesa's llvmpipe) through a real graphics object, with the
// sample terrain textures and effect read from the disk: the political mode paints the unowned provinces
// grey from the lookup textures, the terrain mode the layers' textures over the same pixels. Without
// its textures the terrain mode reads opaque black from every sampler, so a black terrain frame is a
// missing texture, not a wrong state.
#include <memory>
#include <string>

#include "logrecorder.h"
#include "mapglwindow.h"
#include "mappresentation/viewstexturemanager.h"

namespace {

constexpr uint32_t Background = 0xFF0000FF;

class MapModesOnGl : public CMapGlWindowTest {
protected:
    MapModesOnGl() : CMapGlWindowTest("map") {}
};

struct SFrameCounts {
    int drawn = 0;  // not the background
    int grey = 0;   // red, green and blue alike and above a quarter
    int black = 0;
};

SFrameCounts Count(const SGfxPixels& pixels, uint32_t background) {
    SFrameCounts counts;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const uint32_t pixel = pixels.At(x, y);
            if (pixel == background) continue;
            ++counts.drawn;
            const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (r == g && g == b && r > 0x40) ++counts.grey;
            if ((pixel & 0xFFFFFF) == 0) ++counts.black;
        }
    return counts;
}

TEST_F(MapModesOnGl, PoliticalGreyAndTerrainTexturedOverTheSamePixels) {
    std::unique_ptr<CGraphics> graphics = MakeGraphics();
    {
        CGraphicalMap map;
        BuildMap(map, graphics.get());
        PlaceCamera(map, 8.0f, -20.0f, static_cast<float>(m_camera.GetMinHeight()));

        const SFrameCounts political = Count(Frame(*graphics, map, MAP_MODE_POLITICAL, Background), Background);
        const SFrameCounts terrain = Count(Frame(*graphics, map, MAP_MODE_TERRAIN, Background), Background);
        // The map covers a good part of the frame; no province is owned, so nearly all of it is grey.
        EXPECT_GT(political.drawn, Width * Height / 20);
        EXPECT_GT(political.grey, political.drawn * 9 / 10);
        // A map mode changes no geometry: the terrain covers the very same pixels, in its textures' colours.
        EXPECT_EQ(terrain.drawn, political.drawn);
        EXPECT_EQ(terrain.black, 0);
        EXPECT_LT(terrain.grey, terrain.drawn / 10);
        map.SetCamera(nullptr);
        map.SetViewport(nullptr);
    }
}

// A device lost in the middle of a frame, after the screen's check: the frame's passes and a map mode's
// colours drawn on the lost device do no harm; the graphics object's check gives the lookup textures
// back (the reset logs no default-pool resource alive, what Direct3D refuses a reset for), its next one
// resets the device, and the political mode's grey is missing for the four updates after the reset and
// back on the fifth, as it is after the lookup textures are given back twice and made again by hand.
TEST_F(MapModesOnGl, ADeviceLostInTheMiddleOfAFrameGetsItsColoursBackOnTheFifthUpdate) {
    std::unique_ptr<CGraphics> graphics = MakeGraphics();
    graphics->SetSleep([](uint32_t) {});
    {
        CGraphicalMap map;
        BuildMap(map, graphics.get());
        PlaceCamera(map, 8.0f, -20.0f, static_cast<float>(m_camera.GetMinHeight()));
        CGfxDevice& device = *graphics->GetDevice();
        // One frame as a screen draws it: the update, the device check, the passes; the grey pixels
        // drawn, or -1 when the check let nothing be drawn.
        auto frame = [&](bool loseDevice) {
            map.UpdateProvinceManager(m_camera, m_viewport);
            if (!graphics->CheckDevice()) return -1;
            graphics->BeginScene(false);
            device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, Background, 1.0f, 0);
            if (loseDevice) {
                device.SimulateDeviceLoss();
                map.RefreshProvinceColours();
                map.RefreshMapMode();
                map.GetProvinceManager().GetViewsTextureManager().RenderWinterTexture();
            }
            map.Render(m_camera, m_viewport);
            graphics->EndScene();
            graphics->Present();
            std::shared_ptr<CGfxSurface> surface;
            EXPECT_EQ(device.CreateOffscreenPlainSurface(Width, Height, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface),
                      EGfxResult::Ok);
            EXPECT_EQ(device.GetFrontBufferData(0, surface), EGfxResult::Ok);
            return Count(GfxDecodeLevel(*surface->GetTexels(), EGfxFormat::A8R8G8B8), Background).grey;
        };
        map.ShowMapMode(MAP_MODE_POLITICAL);
        map.RefreshMapMode();
        SetMapModeRendering(CSettings::GetInstance().GetMapRenderingOptions(), MAP_MODE_POLITICAL);
        const int grey = frame(false);
        ASSERT_GT(grey, Width * Height / 20);
        frame(true);
        {
            CLogRecorder log;
            EXPECT_EQ(frame(false), -1);  // the loss seen: the lookup textures given back
            EXPECT_EQ(frame(false), -1);  // the reset: made again, empty
            for (const std::string& line : log.Texts())
                EXPECT_EQ(line.find("alive at a reset"), std::string::npos) << line;
        }
        for (int update = 1; update <= 5; ++update) EXPECT_EQ(frame(false), update < 5 ? 0 : grey) << update;
        CViewsTextureManager& views = map.GetProvinceManager().GetViewsTextureManager();
        views.OnLostDevice();
        views.OnLostDevice();
        views.OnResetDevice();
        for (int update = 1; update <= 5; ++update) EXPECT_EQ(frame(false), update < 5 ? 0 : grey) << update;
        map.SetCamera(nullptr);
        map.SetViewport(nullptr);
    }
}

}  // namespace
