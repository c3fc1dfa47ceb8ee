// The world map's draw passes on the recording backend, on the test map seen from ahead of province 2:
// the terrain effect's technique per map mode over the same geometry, the border overlay by its render
// flag, the border texture's transparent stand-in, the highlight's quads lifted over the ground, and
// nothing drawn without cells in view.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../map/mapfixture.h"
#include "definitions/settings.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/gfxtexture.h"
#include "gfx/recording/recordingbackend.h"
#include "graphics/scene.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcamera.h"
#include "settings/graphicssettings.h"

namespace {

class TerrainPasses : public CMapTest {
protected:
    void SetUp() override {
        CMapTest::SetUp();
        std::filesystem::create_directories("gfx/FX");
        std::filesystem::copy(std::string(OSTREL_DATA) + "/gfx/FX/terrain_2_0.fx", "gfx/FX/terrain_2_0.fx");
        m_deviceGraphics = std::make_unique<CZAMGraphics>(nullptr, m_graphicsSettings, std::make_shared<CGfxSystem>(m_backend));
        m_map->Init(m_deviceGraphics.get(), m_deviceGraphics.get(), LoadMap());
        m_camera.SetTargetPosition(5.5f, -26.0f);
        m_viewport.SetCamera(m_camera);
        m_viewport.UpdateFrustum();
        m_map->SetViewport(&m_viewport);
        m_map->SetCamera(&m_camera);
        m_map->UpdateProvinceManager(m_camera, m_viewport);
    }
    void TearDown() override {
        SetMapModeRendering(CSettings::GetInstance().GetMapRenderingOptions(), MAP_MODE_TERRAIN);
        // The graphical map goes before the game map and its graphics object.
        m_map.reset();
        m_deviceGraphics.reset();
        CMapTest::TearDown();
    }

    // The techniques of the effect draws of one frame drawn in the mode, with the render flags' bits of
    // hidden masked out.
    std::set<std::string> Techniques(int32_t mode, uint32_t hidden = 0) {
        m_map->ShowMapMode(mode);
        CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
        SetMapModeRendering(options, mode);
        options.SetLayerMask(options.GetLayerMask() & ~hidden);
        m_backend->ClearLog();
        m_deviceGraphics->BeginScene(false);
        m_map->Render(m_camera, m_viewport);
        m_deviceGraphics->EndScene();
        std::set<std::string> techniques;
        for (const SGfxDrawRecord& draw : m_backend->GetDraws())
            if (draw.effectPass) techniques.insert(draw.effectPass->technique);
        return techniques;
    }
    // The index lists of the terrain effect's draws of the last frame.
    std::vector<std::vector<uint32_t>> TerrainIndices(const std::string& technique) const {
        std::vector<std::vector<uint32_t>> lists;
        for (const SGfxDrawRecord& draw : m_backend->GetDraws())
            if (draw.effectPass && draw.effectPass->technique == technique) lists.push_back(draw.indices);
        return lists;
    }

    std::shared_ptr<CRecordingBackend> m_backend = std::make_shared<CRecordingBackend>();
    CGraphicsSettings m_graphicsSettings;
    std::unique_ptr<CZAMGraphics> m_deviceGraphics;
    std::unique_ptr<CGraphicalMap> m_map = std::make_unique<CGraphicalMap>();
    CSettings m_settings;
    CMapCamera m_camera{nullptr, &m_settings};
    CViewport m_viewport{800, 600};
};

// Terrain mode draws the layers' textures, a colour mode the lookup colours: another technique over the
// very same index lists.
TEST_F(TerrainPasses, AMapModeChangesTheTechniqueNotTheGeometry) {
    const std::set<std::string> terrain = Techniques(MAP_MODE_TERRAIN);
    EXPECT_TRUE(terrain.count("TerrainShader_Graphical"));
    EXPECT_FALSE(terrain.count("TerrainShader_General"));
    EXPECT_TRUE(terrain.count("TerrainShader_Border"));
    const auto graphicalIndices = TerrainIndices("TerrainShader_Graphical");
    EXPECT_FALSE(graphicalIndices.empty());
    const std::set<std::string> political = Techniques(MAP_MODE_POLITICAL);
    EXPECT_TRUE(political.count("TerrainShader_General"));
    EXPECT_FALSE(political.count("TerrainShader_Graphical"));
    EXPECT_EQ(TerrainIndices("TerrainShader_General"), graphicalIndices);
}

TEST_F(TerrainPasses, TheBorderOverlayFollowsItsRenderFlag) {
    EXPECT_FALSE(Techniques(MAP_MODE_TERRAIN, 0x2).count("TerrainShader_Border"));
    EXPECT_TRUE(Techniques(MAP_MODE_TERRAIN).count("TerrainShader_Border"));
    EXPECT_TRUE(Techniques(MAP_MODE_TERRAIN, 0x1).count("TerrainShader_Border"));
}

// The highlighted province's quads are drawn once more without an effect, 0.01 above its cell, with the
// additive texture factor.
TEST_F(TerrainPasses, TheHighlightLiftsTheProvincesQuads) {
    const auto fixedDraws = [this] {
        std::vector<const SGfxDrawRecord*> draws;
        for (const SGfxDrawRecord& draw : m_backend->GetDraws())
            if (!draw.effectPass) draws.push_back(&draw);
        return draws;
    };
    Techniques(MAP_MODE_POLITICAL);
    const size_t without = fixedDraws().size();
    m_map->SetHighlightedProvince(2);
    Techniques(MAP_MODE_POLITICAL);
    const std::vector<const SGfxDrawRecord*> with = fixedDraws();
    ASSERT_EQ(with.size(), without + 1);
    const SGfxDrawRecord& highlight = *with.back();
    EXPECT_FLOAT_EQ(highlight.world.m[3][1], 0.01f);
    EXPECT_EQ(highlight.world.m[3][0], 19.5f);
    EXPECT_FALSE(highlight.indices.empty());
    const std::vector<uint32_t> highlightIndices = highlight.indices;
    // A province no cell in view lists draws nothing.
    EXPECT_FALSE(m_map->GetProvinceManager().DrawSelection(999, true));
    EXPECT_TRUE(m_map->GetProvinceManager().DrawSelection(2, false));
    m_map->SetHighlightedProvince(0);
    // The province and its land neighbours, the province first; the device's states stay as they are.
    m_backend->ClearLog();
    m_deviceGraphics->BeginScene(false);
    m_map->HighlightProvinceAndNeighbours(2);
    m_deviceGraphics->EndScene();
    ASSERT_GE(m_backend->GetDraws().size(), 2u);
    EXPECT_EQ(m_backend->GetDraws().front().indices, highlightIndices);
}

// Until the borders are drawn the border texture is one transparent texel, bound wherever the passes
// bind the border texture: "tex7" of the terrain, beach and border passes and the border overlay's
// "tex4", which it reads for the edges to show.
TEST_F(TerrainPasses, TheBorderTextureIsOneTransparentTexel) {
    const std::shared_ptr<CGfxTexture>& texture = m_map->GetProvinceManager().GetNoBorderTexture();
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->GetImage().levels.size(), 1u);
    EXPECT_EQ(texture->GetImage().levels[0].data, std::vector<uint8_t>(4, 0));
    for (int32_t mode : {MAP_MODE_TERRAIN, MAP_MODE_POLITICAL}) {
        Techniques(mode);
        std::set<std::string> bound;
        for (const SGfxDrawRecord& draw : m_backend->GetDraws()) {
            if (!draw.effectPass || draw.effectPass->technique == "PTIShader") continue;
            const bool overlay = draw.effectPass->technique == "TerrainShader_Border";
            for (const char* name : {"tex7", "tex4"}) {
                if (std::string(name) == "tex4" && !overlay) continue;
                const std::vector<uint32_t> unit = draw.effectPass->GetValue(name);
                if (unit.size() != 1 || unit[0] >= draw.textures.size()) continue;
                EXPECT_EQ(draw.textures[unit[0]], texture->GetName()) << draw.effectPass->technique << " " << name;
                bound.insert(draw.effectPass->technique + " " + name);
            }
        }
        EXPECT_TRUE(bound.count("TerrainShader_Border tex4")) << mode;
    }
}

TEST_F(TerrainPasses, NothingInViewDrawsNothing) {
    m_camera.SetTargetPosition(5.5f, 400.0f);
    m_viewport.SetCamera(m_camera);
    m_viewport.UpdateFrustum();
    m_map->UpdateProvinceManager(m_camera, m_viewport);
    EXPECT_EQ(Techniques(MAP_MODE_POLITICAL), std::set<std::string>{});
    EXPECT_FALSE(m_map->GetProvinceManager().DrawSelection(2, true));
}

// The lookup textures are render targets of the default pool, which a device reset requires free: after
// frames in each colour mode and the terrain mode, and a loss in the middle of a frame, the strict
// backend sees none of them alive at the reset (the terrain effect keeps no lookup texture bound).
TEST_F(TerrainPasses, NoLookupTextureOutlivesALostDevice) {
    m_backend->SetStrict(true);
    m_deviceGraphics->SetSleep([](uint32_t) {});
    auto frame = [&](int32_t mode, bool loseDevice) {
        m_map->ShowMapMode(mode);
        m_map->RefreshMapMode();
        SetMapModeRendering(CSettings::GetInstance().GetMapRenderingOptions(), mode);
        m_map->UpdateProvinceManager(m_camera, m_viewport);
        if (!m_deviceGraphics->CheckDevice()) return false;
        m_deviceGraphics->BeginScene(false);
        if (loseDevice) m_deviceGraphics->GetDevice()->SimulateDeviceLoss();
        m_map->Render(m_camera, m_viewport);
        m_deviceGraphics->EndScene();
        m_deviceGraphics->Present();
        return true;
    };
    for (int32_t mode : {MAP_MODE_POLITICAL, MAP_MODE_TERRAIN, MAP_MODE_DIPLOMATIC}) {
        for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(frame(mode, false)) << mode;
        EXPECT_TRUE(frame(mode, true)) << mode;
        EXPECT_FALSE(frame(mode, false)) << mode;  // the loss seen
        EXPECT_FALSE(frame(mode, false)) << mode;  // the reset
        EXPECT_TRUE(frame(mode, false)) << mode;
        EXPECT_EQ(m_backend->GetFailures(), std::vector<std::string>{}) << mode;
    }
    m_backend->SetStrict(false);
}

}  // namespace
