// The map drawn through a real graphics object on the GL window (320 x 240), as the in-game screen draws
// it: a map folder of the fixtures, with the sample terrain textures and terrain effect, in a folder of
// its own; the frame of a map mode read back from the front buffer.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "../../ostrellib/graphicsgl/graphicsglwindow.h"
#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/zamgraphics.h"
#include "platform/posixsystem.h"

class CMapGlWindowTest : public CGraphicsGlWindowTest {
protected:
    static constexpr int Width = 320;
    static constexpr int Height = 240;

    // mapFixture: the folder under the fixtures that becomes "map".
    explicit CMapGlWindowTest(std::string mapFixture)
        : CGraphicsGlWindowTest(Width, Height), m_mapFixture(std::move(mapFixture)) {}

    void SetUp() override {
        CGraphicsGlWindowTest::SetUp();
        // The texture handler asks the platform whether a file exists: the null platform knows none.
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_folder.Enter();
        std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/" + m_mapFixture, "map");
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

    // The frame of the mode: the mode's colours, the lookup textures again, then the map's update and
    // passes over a clear in the background colour.
    SGfxPixels Frame(CGraphics& graphics, CGraphicalMap& map, int32_t mode, uint32_t background) {
        map.ShowMapMode(mode);
        map.RefreshMapMode();
        SetMapModeRendering(CSettings::GetInstance().GetMapRenderingOptions(), mode);
        CGfxDevice& device = *graphics.GetDevice();
        EXPECT_TRUE(graphics.CheckDevice());
        graphics.BeginScene(false);
        device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, background, 1.0f, 0);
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

    // The fixture's map read, and the graphical map built on it through the graphics object.
    CMap& BuildMap(CGraphicalMap& map, CGraphics* graphics) {
        CMap& world = *CreateMap(&m_loadingScreen);
        map.Init(graphics, &m_loadingScreen, world);
        return world;
    }

    // The camera at the target and height, handed to the map with the viewport.
    void PlaceCamera(CGraphicalMap& map, float x, float z, float height) {
        m_camera.SetTargetPosition(x, z);
        m_camera.SetHeight(height);
        m_viewport.SetCamera(m_camera);
        m_viewport.UpdateFrustum();
        map.SetViewport(&m_viewport);
        map.SetCamera(&m_camera);
    }

    CTempFolder m_folder;
    CZAMGraphics m_loadingScreen;
    CSettings m_settings;
    CMapCamera m_camera{nullptr, &m_settings};
    CViewport m_viewport{Width, Height};

private:
    std::string m_mapFixture;
};
