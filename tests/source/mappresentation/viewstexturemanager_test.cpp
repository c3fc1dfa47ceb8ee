// The lookup textures on the strict recording backend: where each province's texel is drawn, the
// winter levels, and the device's loss.
#include "mappresentation/viewstexturemanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "../map/mapfixture.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/gfxtexture.h"
#include "gfx/recording/recordingbackend.h"
#include "map/mapprovince.h"
#include "mappresentation/graphicalmap.h"

namespace {

class ViewsTextureManager : public CMapTest {
protected:
    void SetUp() override {
        CMapTest::SetUp();
        GetCurrentGameState();
        m_graphicalMap.Init(nullptr, &m_graphics, LoadMap());
        m_backend->SetStrict(true);
        SGfxPresentParameters parameters;
        parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
        ASSERT_EQ(m_system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, parameters,
                                        m_device),
                  EGfxResult::Ok);
        m_views = std::make_unique<CViewsTextureManager>(nullptr, m_device, m_graphicalMap.GetProvinceManager(), 16);
        m_backend->ClearLog();
    }
    void TearDown() override {
        m_views.reset();
        m_device.reset();
        EXPECT_EQ(m_backend->GetFailures(), std::vector<std::string>{});
        CMapTest::TearDown();
    }

    // The texels the draws of the colour cover: (x, y) of each draw's rectangle, which must be one texel.
    std::vector<std::pair<int32_t, int32_t>> TexelsOf(uint32_t colour) const {
        std::vector<std::pair<int32_t, int32_t>> texels;
        for (const SGfxDrawRecord& draw : m_backend->GetDraws()) {
            if (draw.vertices.empty() || draw.vertices[0].diffuse != colour) continue;
            const SGfxRect rect = draw.DrawnRect();
            EXPECT_EQ(rect.x2 - rect.x1, 1);
            EXPECT_EQ(rect.y2 - rect.y1, 1);
            texels.emplace_back(rect.x1, rect.y1);
        }
        return texels;
    }

    CGraphicalMap m_graphicalMap;
    std::shared_ptr<CRecordingBackend> m_backend = std::make_shared<CRecordingBackend>();
    CGfxSystem m_system{m_backend};
    std::shared_ptr<CGfxDevice> m_device;
    std::unique_ptr<CViewsTextureManager> m_views;
};

TEST_F(ViewsTextureManager, EachProvinceHasItsTexel) {
    SProvinceGraphics edge(nullptr, nullptr, 0xFF112233);
    edge.secondaryColour = 0xFF223344;
    SProvinceGraphics second(nullptr, nullptr, 0xFF445566);
    second.secondaryColour = 0xFF778899;
    std::vector<SProvinceGraphics*> records(301, nullptr);
    records[255] = &edge;
    records[300] = &second;
    m_views->SetProvinceColours(records);
    using TTexels = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(TexelsOf(0xFF112233), (TTexels{{255, 0}}));
    EXPECT_EQ(TexelsOf(0xFF223344), (TTexels{{255, 0}}));
    EXPECT_EQ(TexelsOf(0xFF445566), (TTexels{{44, 1}}));
    EXPECT_EQ(TexelsOf(0xFF778899), (TTexels{{44, 1}}));
    // Empty entries are drawn transparent black, once per texture; entry 0 is never drawn.
    EXPECT_EQ(TexelsOf(0).size(), 2u * 298u);
    ASSERT_TRUE(m_views->GetPrimaryTexture());
    SGfxSurfaceDesc desc;
    ASSERT_EQ(m_views->GetPrimaryTexture()->GetLevelDesc(0, desc), EGfxResult::Ok);
    EXPECT_EQ(desc.width, 256u);
    EXPECT_EQ(desc.height, 16u);
}

// Ids past the texture's last row have no texel: nothing is drawn for them.
TEST_F(ViewsTextureManager, IdsPastTheLastRowDrawNothing) {
    SProvinceGraphics last(nullptr, nullptr, 0xFF010203);
    SProvinceGraphics past(nullptr, nullptr, 0xFF040506);
    std::vector<SProvinceGraphics*> records(4200, nullptr);
    records[4095] = &last;
    records[4096] = &past;
    records[4199] = &past;
    m_views->SetProvinceColours(records);
    using TTexels = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(TexelsOf(0xFF010203), (TTexels{{255, 15}}));
    EXPECT_EQ(TexelsOf(0xFF040506), TTexels{});
}

// A device lost in the middle of the game, before the map hears of it: rendering then draws nothing and
// leaves the device as it was (strict mode stays clean); after the loss is handled nothing is drawn
// either.
TEST_F(ViewsTextureManager, RenderingOnALostDeviceDrawsNothing) {
    SProvinceGraphics record(nullptr, nullptr, 0xFF445566);
    m_device->SimulateDeviceLoss();
    m_views->SetProvinceColours({nullptr, &record});
    m_views->RenderWinterTexture();
    EXPECT_EQ(TexelsOf(0xFF445566).size(), 0u);
    m_views->OnLostDevice();
    m_views->SetProvinceColours({nullptr, &record});
    m_views->RenderWinterTexture();
    m_views->Update();
    EXPECT_EQ(TexelsOf(0xFF445566).size(), 0u);
}

// The winter texel holds level x 85 in all four bytes, once the game has started; before, the texture is
// only cleared.
TEST_F(ViewsTextureManager, WinterTexelsOnceTheGameHasStarted) {
    definitions_test::ReadFromText(*GetMap()->GetProvince(2), "winter = 2\n");
    definitions_test::ReadFromText(*GetMap()->GetProvince(3), "winter = 3\n");
    for (bool started : {false, true}) {
        GetCurrentGameState().SetGameStarted(started);
        m_backend->ClearLog();
        m_views->RenderWinterTexture();
        EXPECT_EQ(m_backend->Count(EGfxCall::Clear), 1) << started;
        using TTexels = std::vector<std::pair<int32_t, int32_t>>;
        const TTexels levelTwo = started ? TTexels{{2, 0}} : TTexels{};
        const TTexels levelThree = started ? TTexels{{3, 0}} : TTexels{};
        EXPECT_EQ(TexelsOf(0xAAAAAAAA), levelTwo) << started;
        EXPECT_EQ(TexelsOf(0xFFFFFFFF), levelThree) << started;
        EXPECT_EQ(TexelsOf(0).size(), started ? 5u : 0u) << started;
    }
    GetCurrentGameState().SetGameStarted(false);
}

// After a lost device the textures are made again at once, but drawn only on the fifth update, from the
// province manager's records as they are then: also when no map mode has drawn the colours before (the
// records were made after the lookup manager).
TEST_F(ViewsTextureManager, TexturesComeBackOnTheFifthUpdateAfterAReset) {
    SProvinceGraphics* record = m_graphicalMap.GetProvinceObject(2);
    ASSERT_NE(record, nullptr);
    record->primaryColour = 0xFF135724;
    record->secondaryColour = 0xFF246813;
    m_views->OnLostDevice();
    EXPECT_FALSE(m_views->GetPrimaryTexture());
    EXPECT_FALSE(m_views->GetWinterTexture());
    m_device->SimulateDeviceLoss();
    EXPECT_EQ(m_device->TestCooperativeLevel(), EGfxResult::DeviceLost);
    EXPECT_EQ(m_device->TestCooperativeLevel(), EGfxResult::DeviceNotReset);
    SGfxPresentParameters parameters;
    parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
    ASSERT_EQ(m_device->Reset(parameters), EGfxResult::Ok);
    m_views->OnResetDevice();
    EXPECT_TRUE(m_views->GetPrimaryTexture());
    m_backend->ClearLog();
    using TTexels = std::vector<std::pair<int32_t, int32_t>>;
    for (int32_t update = 1; update <= 6; ++update) {
        m_views->Update();
        const TTexels texels = update >= 5 ? TTexels{{2, 0}} : TTexels{};
        EXPECT_EQ(TexelsOf(0xFF135724), texels) << update;
        EXPECT_EQ(TexelsOf(0xFF246813), texels) << update;
    }
}

}  // namespace
