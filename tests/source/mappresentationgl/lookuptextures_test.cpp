// The map's lookup textures on OpenGL (Mesa's llvmpipe), read back: a province's quad x .. x + 1 lands on
// its texel (id mod 256, id div 256) only through the layer's half-pixel rule, and the winter texel holds
// level x 85 in all four bytes once the game has started.
#include <filesystem>
#include <memory>
#include <vector>

#include "../../ostrellib/gfxgl/gltestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "definitions/modifierdefinition.h"
#include "gamestate/gamestate.h"
#include "gfx/gfxsurface.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/viewstexturemanager.h"
#include "mappresentation/zamgraphics.h"

namespace {

class LookupTexturesOnGl : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        CModifierDefinition::CreateDefinitions();
        m_folder.Enter();
        std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/map", "map");
        GetCurrentGameState();
        m_map = std::make_unique<CGraphicalMap>();
        m_map->Init(nullptr, &m_loadingScreen, *CreateMap(&m_loadingScreen));
        m_views = std::make_unique<CViewsTextureManager>(nullptr, device, m_map->GetProvinceManager(), 16);
    }
    void TearDown() override {
        m_views.reset();
        m_map.reset();
        DestroyMap();
        DestroyCurrentGameState();
        GlDeviceTest::TearDown();
    }

    // The texture's texels as the device holds them (rows: the texture's height).
    SGfxPixels ReadBack(const std::shared_ptr<CGfxTexture>& texture, uint32_t rows = 16) {
        std::shared_ptr<CGfxSurface> level, copy;
        EXPECT_EQ(texture->GetSurfaceLevel(0, level), EGfxResult::Ok);
        EXPECT_EQ(device->CreateOffscreenPlainSurface(CViewsTextureManager::Width, rows, EGfxFormat::A8R8G8B8,
                                                      EGfxPool::SystemMem, copy),
                  EGfxResult::Ok);
        EXPECT_EQ(device->GetRenderTargetData(level, copy), EGfxResult::Ok);
        return GfxDecodeLevel(*copy->GetTexels(), EGfxFormat::A8R8G8B8);
    }
    // The texels of the colour.
    static std::vector<std::pair<int, int>> TexelsOf(const SGfxPixels& pixels, uint32_t colour) {
        std::vector<std::pair<int, int>> texels;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (pixels.At(x, y) == colour) texels.emplace_back(x, y);
        return texels;
    }

    CTempFolder m_folder;
    CZAMGraphics m_loadingScreen;
    std::unique_ptr<CGraphicalMap> m_map;
    std::unique_ptr<CViewsTextureManager> m_views;
};

using TTexels = std::vector<std::pair<int, int>>;

TEST_F(LookupTexturesOnGl, EachProvinceOnItsTexel) {
    SProvinceGraphics edge(nullptr, nullptr, 0xFF112233);
    edge.secondaryColour = 0xFF223344;
    SProvinceGraphics second(nullptr, nullptr, 0xFF445566);
    second.secondaryColour = 0xFF778899;
    std::vector<SProvinceGraphics*> records(301, nullptr);
    records[255] = &edge;
    records[300] = &second;
    m_views->SetProvinceColours(records);
    const SGfxPixels primary = ReadBack(m_views->GetPrimaryTexture());
    EXPECT_EQ(TexelsOf(primary, 0xFF112233), (TTexels{{255, 0}}));
    EXPECT_EQ(TexelsOf(primary, 0xFF445566), (TTexels{{44, 1}}));
    // Every other texel is transparent black.
    EXPECT_EQ(TexelsOf(primary, 0).size(), 256u * 16u - 2u);
    const SGfxPixels secondary = ReadBack(m_views->GetSecondaryTexture());
    EXPECT_EQ(TexelsOf(secondary, 0xFF223344), (TTexels{{255, 0}}));
    EXPECT_EQ(TexelsOf(secondary, 0xFF778899), (TTexels{{44, 1}}));
}

// A map of more than 4096 provinces has a taller texture (one row per 256 ids): its ids past 4095 land
// on their rows, and an id past its last row on none.
TEST_F(LookupTexturesOnGl, ATallerTextureHoldsTheIdsPast4095) {
    CViewsTextureManager tall(nullptr, device, m_map->GetProvinceManager(), 20);
    SProvinceGraphics first(nullptr, nullptr, 0xFF102030);
    SProvinceGraphics last(nullptr, nullptr, 0xFF405060);
    SProvinceGraphics past(nullptr, nullptr, 0xFF708090);
    std::vector<SProvinceGraphics*> records(5200, nullptr);
    records[4500] = &first;
    records[20 * 256 - 1] = &last;
    records[20 * 256] = &past;
    tall.SetProvinceColours(records);
    const SGfxPixels primary = ReadBack(tall.GetPrimaryTexture(), 20);
    EXPECT_EQ(TexelsOf(primary, 0xFF102030), (TTexels{{148, 17}}));
    EXPECT_EQ(TexelsOf(primary, 0xFF405060), (TTexels{{255, 19}}));
    EXPECT_EQ(TexelsOf(primary, 0xFF708090), TTexels{});
    EXPECT_EQ(TexelsOf(primary, 0).size(), 256u * 20u - 2u);
}

TEST_F(LookupTexturesOnGl, WinterLevelsOnceTheGameHasStarted) {
    definitions_test::ReadFromText(*GetMap()->GetProvince(2), "winter = 2\n");
    for (bool started : {false, true}) {
        GetCurrentGameState().SetGameStarted(started);
        m_views->RenderWinterTexture();
        const SGfxPixels winter = ReadBack(m_views->GetWinterTexture());
        EXPECT_EQ(TexelsOf(winter, 0xAAAAAAAA), (started ? TTexels{{2, 0}} : TTexels())) << started;
        EXPECT_EQ(TexelsOf(winter, 0).size(), started ? 256u * 16u - 1u : 256u * 16u) << started;
    }
    GetCurrentGameState().SetGameStarted(false);
}

// A lost device takes the textures; after the reset they are made anew and, on the fifth update, hold
// the records' colours again, read back from the new textures.
TEST_F(LookupTexturesOnGl, ColoursComeBackOnTheFifthUpdateAfterAReset) {
    SProvinceGraphics* record = m_map->GetProvinceObject(2);
    ASSERT_NE(record, nullptr);
    record->primaryColour = 0xFF135724;
    m_views->RenderColourTextures();
    ASSERT_EQ(TexelsOf(ReadBack(m_views->GetPrimaryTexture()), 0xFF135724), (TTexels{{2, 0}}));
    device->EndScene();
    device->SimulateDeviceLoss();
    m_views->OnLostDevice();
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceNotReset);
    SGfxPresentParameters parameters = Parameters(Size, Size, 0);
    ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
    m_views->OnResetDevice();
    ASSERT_TRUE(m_views->GetPrimaryTexture());
    for (int32_t update = 1; update <= 5; ++update) {
        m_views->Update();
        EXPECT_EQ(TexelsOf(ReadBack(m_views->GetPrimaryTexture()), 0xFF135724),
                  (update == 5 ? TTexels{{2, 0}} : TTexels{}))
            << update;
    }
}

}  // namespace
