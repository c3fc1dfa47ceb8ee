// The test map (16 x 8) drawn on OpenGL (Mesa's llvmpipe) through a real graphics object, with the
// sample terrain textures and effect read from the disk: the political mode paints the unowned provinces
// grey from the lookup textures, the terrain mode the layers' textures over the same pixels. Without
// its textures the terrain mode reads opaque black from every sampler, so a black terrain frame is a
// missing texture, not a wrong state.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "../../ostrellib/graphicsgl/graphicsglwindow.h"
#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/zamgraphics.h"
#include "platform/posixsystem.h"

namespace {

class MapModesOnGl : public CGraphicsGlWindowTest {
protected:
    static constexpr int Width = 320;
    static constexpr int Height = 240;
    static constexpr uint32_t Background = 0xFF0000FF;

    MapModesOnGl() : CGraphicsGlWindowTest(Width, Height) {}

    void SetUp() override {
        CGraphicsGlWindowTest::SetUp();
        // The texture handler asks the platform whether a file exists: the null platform knows none.
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_folder.Enter();
        std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/map", "map");
        std::filesystem::copy(std::string(OSTREL_DATA) + "/map/terrain", "map/terrain");
        std::filesystem::create_directories("gfx/FX");
        std::filesystem::copy(std::string(OSTREL_DATA) + "/gfx/FX/terrain_2_0.fx", "gfx/FX/terrain_2_0.fx");
        CModifierDefinition::CreateDefinitions();
        GetCurrentGameState();
    }
    void TearDown() override {
        SetMapModeRendering(CSettings::GetInstance().GetMapRenderingOptions(), MAP_MODE_TERRAIN);
        DestroyMap();
        DestroyCurrentGameState();
        SetSystemInterface(nullptr);
        CGraphicsGlWindowTest::TearDown();
    }

    // The frame of the mode as the in-game screen draws it: the mode's colours, the lookup textures
    // again, then the map's update and passes over a blue clear.
    SGfxPixels Frame(CGraphics& graphics, CGraphicalMap& map, int32_t mode) {
        map.ShowMapMode(mode);
        map.RefreshMapMode();
        SetMapModeRendering(CSettings::GetInstance().GetMapRenderingOptions(), mode);
        CGfxDevice& device = *graphics.GetDevice();
        EXPECT_TRUE(graphics.CheckDevice());
        graphics.BeginScene(false);
        device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, Background, 1.0f, 0);
        map.UpdateProvinceManager(m_camera, m_viewport);
        map.Render(m_camera, m_viewport);
        graphics.EndScene();
        EXPECT_EQ(graphics.Present(), EGfxResult::Ok);
        std::shared_ptr<CGfxSurface> surface;
        EXPECT_EQ(device.CreateOffscreenPlainSurface(Width, Height, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface),
                  EGfxResult::Ok);
        EXPECT_EQ(device.GetFrontBufferData(0, surface), EGfxResult::Ok);
        return GfxDecodeLevel(*surface->GetTexels(), EGfxFormat::A8R8G8B8);
    }

    CTempFolder m_folder;
    CZAMGraphics m_loadingScreen;
    CSettings m_settings;
    CMapCamera m_camera{nullptr, &m_settings};
    CViewport m_viewport{Width, Height};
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
        map.Init(graphics.get(), &m_loadingScreen, *CreateMap(&m_loadingScreen));
        m_camera.SetTargetPosition(8.0f, -20.0f);
        m_camera.SetHeight(static_cast<float>(m_camera.GetMinHeight()));
        m_viewport.SetCamera(m_camera);
        m_viewport.UpdateFrustum();
        map.SetViewport(&m_viewport);
        map.SetCamera(&m_camera);

        const SFrameCounts political = Count(Frame(*graphics, map, MAP_MODE_POLITICAL), Background);
        const SFrameCounts terrain = Count(Frame(*graphics, map, MAP_MODE_TERRAIN), Background);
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

}  // namespace
