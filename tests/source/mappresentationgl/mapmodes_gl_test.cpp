// The test map (16 x 8) drawn on OpenGL (Mesa's llvmpipe) through a real graphics object, with the
// sample terrain textures and effect read from the disk: the political mode paints the unowned provinces
// grey from the lookup textures, the terrain mode the layers' textures over the same pixels. Without
// its textures the terrain mode reads opaque black from every sampler, so a black terrain frame is a
// missing texture, not a wrong state.
#include <memory>

#include "mapglwindow.h"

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

}  // namespace
