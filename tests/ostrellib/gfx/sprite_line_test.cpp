// The sprite batch and lines on the recording backend: one draw per texture run when sorting, the
// states set and put back, texel-for-pixel quads; line segments as quads of their width, a one-point
// line, a line across a reset, refused misuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gfx/gfxline.h"
#include "gfx/gfxsprite.h"
#include "gfx/gfxtexture.h"
#include "gfxtestsupport.h"

namespace {

class GfxSpriteTest : public GfxDeviceTest {
protected:
    void SetUp() override {
        // The base class goes first because the sprite and the textures are created on its device.
        GfxDeviceTest::SetUp();
        ASSERT_EQ(GfxCreateSprite(device, sprite), EGfxResult::Ok);
        for (auto& texture : textures) {
            ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture), EGfxResult::Ok);
        }
    }
    void TearDown() override {
        // The fixture's members would otherwise live until its destructor, which runs after
        // TearDown. Dropping them here releases everything made on the device before the base
        // class takes the device down.
        sprite.reset();
        for (auto& texture : textures) texture.reset();
        GfxDeviceTest::TearDown();
    }
    std::shared_ptr<CGfxSprite> sprite;
    std::shared_ptr<CGfxTexture> textures[2];
};

TEST_F(GfxSpriteTest, DrawsOneRunPerTexture) {
    struct Case {
        uint32_t flags;
        std::vector<int> order;  // the texture of each Draw
        // Each pair is a texture's index and the number of quads drawn from it in one draw call.
        std::vector<std::pair<int, uint32_t>> runs;
    };
    // With 48 the quads are gathered by texture, and the runs follow the first use of each: {1, 0,
    // 0, 1, 1} gives three quads of texture 1 and then two of texture 0. With 0x10 the order of
    // the calls is kept, so only neighbours with the same texture join. An empty batch makes no
    // draw at all.
    for (const Case& c : std::vector<Case>{
             {48, {0, 1, 0, 1}, {{0, 2}, {1, 2}}},
             {48, {1, 0, 0, 1, 1}, {{1, 3}, {0, 2}}},
             {0x10, {0, 1, 0, 1}, {{0, 1}, {1, 1}, {0, 1}, {1, 1}}},
             {0x10, {0, 0, 1, 1}, {{0, 2}, {1, 2}}},
             {48, {}, {}},
         }) {
        device->BeginScene();
        backend->ClearLog();
        ASSERT_EQ(sprite->Begin(c.flags), EGfxResult::Ok);
        float x = 0.0f;
        for (int texture : c.order) {
            SGfxVector3 position{x, 0.0f, 0.0f};
            EXPECT_EQ(sprite->Draw(textures[texture], nullptr, nullptr, &position, 0xFFFFFFFF), EGfxResult::Ok);
            x += 4.0f;
        }
        EXPECT_EQ(sprite->End(), EGfxResult::Ok);
        device->EndScene();
        // Both textures are named "texture 4x4": each quad's x tells which Draw, and so which texture, it is.
        std::vector<std::pair<int, uint32_t>> runs;
        for (const SGfxDrawRecord& draw : backend->GetDraws()) {
            std::vector<int> drawnTextures;
            for (size_t v = 0; v < draw.vertices.size(); v += 6) {
                // Each quad is six vertices, and its first one lies half a pixel left of where the
                // sprite was placed. The third Draw was placed at x = 8 and is recorded at 7.5;
                // adding 0.5 and dividing by 4 gives index 2 into order.
                drawnTextures.push_back(c.order[std::lround((draw.vertices[v].position.x + 0.5f) / 4.0f)]);
            }
            EXPECT_EQ(std::count(drawnTextures.begin(), drawnTextures.end(), drawnTextures[0]),
                      static_cast<long>(drawnTextures.size()));
            // Two triangles make one sprite, so half the primitives is the number of quads.
            runs.emplace_back(drawnTextures[0], draw.primitiveCount / 2);
        }
        EXPECT_EQ(runs, c.runs) << c.flags;
    }
}

TEST_F(GfxSpriteTest, SetsItsStatesAndPutsThemBack) {
    // These values differ from what the batch sets, culling and lighting among them, so a state
    // that is not put back shows up in the comparison with the tables taken before Begin.
    device->SetRenderState(EGfxRenderState::CullMode, EGfxCull::CW);
    device->SetRenderState(EGfxRenderState::Lighting, 1u);
    device->SetSamplerState(0, EGfxSamplerState::MinFilter, EGfxTextureFilter::Anisotropic);
    SGfxMatrix world;
    GfxMatrixTranslation(&world, 1.0f, 2.0f, 3.0f);
    device->SetTransform(EGfxTransform::World, world);
    device->SetFVF(0x112);
    device->SetTexture(0, textures[1]);
    const SGfxStateTables before(device->GetState());
    device->BeginScene();
    ASSERT_EQ(sprite->Begin(48), EGfxResult::Ok);
    const SGfxDeviceState& state = device->GetState();
    EXPECT_EQ(state.GetRenderState(EGfxRenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(state.GetRenderState(EGfxRenderState::SrcBlend), static_cast<uint32_t>(EGfxBlend::SrcAlpha));
    EXPECT_EQ(state.GetRenderState(EGfxRenderState::DestBlend), static_cast<uint32_t>(EGfxBlend::InvSrcAlpha));
    EXPECT_EQ(state.GetRenderState(EGfxRenderState::CullMode), static_cast<uint32_t>(EGfxCull::None));
    EXPECT_EQ(state.GetRenderState(EGfxRenderState::Lighting), 0u);
    EXPECT_EQ(state.GetRenderState(EGfxRenderState::ZEnable), 0u);
    SGfxVector3 position{8.0f, 8.0f, 0.0f};
    // This draws from texture 0 while texture 1 is bound to the stage, so End has a binding to put
    // back as well as render states.
    sprite->Draw(textures[0], nullptr, nullptr, &position, 0xFFFFFFFF);
    EXPECT_EQ(sprite->End(), EGfxResult::Ok);
    EXPECT_TRUE(before == SGfxStateTables(device->GetState()));

    // Without saving, the states stay as the batch set them.
    ASSERT_EQ(sprite->Begin(48 | GfxSpriteDoNotSaveState), EGfxResult::Ok);
    sprite->End();
    EXPECT_EQ(device->GetState().GetRenderState(EGfxRenderState::CullMode), static_cast<uint32_t>(EGfxCull::None));
    device->EndScene();
}

TEST_F(GfxSpriteTest, MapsTexelsToPixels) {
    device->BeginScene();
    backend->ClearLog();
    sprite->Begin(48);
    struct Case {
        // The centre is taken away from the position: (8, 8) with centre (2, 1) starts at (6, 7).
        // The source rectangle sets both size and texture coordinates: {2, 2, 4, 3} of a 4x4
        // texture is drawn 2 by 1 pixels, from 2/4 = 0.5 in both directions to 4/4 = 1 across and
        // 3/4 = 0.75 down.
        SGfxVector3 position;
        const SGfxVector3* center;
        const SGfxRect* source;
        SGfxRect drawn;
        float u1, v1, u2, v2;
    };
    const SGfxVector3 center{2.0f, 1.0f, 0.0f};
    const SGfxRect corner{2, 2, 4, 3};
    const std::vector<Case> cases{
        {{8, 8, 0}, nullptr, nullptr, {8, 8, 12, 12}, 0.0f, 0.0f, 1.0f, 1.0f},
        {{8, 8, 0}, &center, nullptr, {6, 7, 10, 11}, 0.0f, 0.0f, 1.0f, 1.0f},
        {{0, 0, 0}, nullptr, &corner, {0, 0, 2, 1}, 0.5f, 0.5f, 1.0f, 0.75f},
    };
    for (const Case& c : cases) {
        // This copy lives only until the end of the round, while the quads are drawn later by
        // Flush, so Draw has to take the position's values at once.
        SGfxVector3 position = c.position;
        sprite->Draw(textures[0], c.source, c.center, &position, 0x80FFFFFF);
    }
    // Flush sends the waiting quads out while the batch stays open. All three use one texture, so
    // they arrive as a single draw.
    sprite->Flush();
    ASSERT_EQ(backend->GetDraws().size(), 1u);
    const SGfxDrawRecord& draw = backend->GetDraws()[0];
    for (size_t i = 0; i < cases.size(); ++i) {
        SGfxDrawRecord quad = draw;
        // The record is copied and cut down to the six vertices of quad i, so that DrawnRect
        // measures this quad and not all three together. Vertex 0 is its top left corner and
        // vertex 2 its bottom right one.
        quad.vertices.assign(draw.vertices.begin() + i * 6, draw.vertices.begin() + i * 6 + 6);
        EXPECT_EQ(quad.DrawnRect(), cases[i].drawn) << i;
        EXPECT_EQ(quad.vertices[0].texCoords[0].x, cases[i].u1) << i;
        EXPECT_EQ(quad.vertices[0].texCoords[0].y, cases[i].v1) << i;
        EXPECT_EQ(quad.vertices[2].texCoords[0].x, cases[i].u2) << i;
        EXPECT_EQ(quad.vertices[2].texCoords[0].y, cases[i].v2) << i;
        EXPECT_EQ(quad.vertices[0].diffuse, 0x80FFFFFFu);
    }
    sprite->End();
    device->EndScene();
}

TEST_F(GfxSpriteTest, RefusesMisuse) {
    backend->SetStrict(false);
    // Left and right are equal, so this source rectangle has no width, and the Draw that uses it
    // below must be refused.
    SGfxRect empty{2, 2, 2, 4};
    EXPECT_EQ(sprite->Draw(textures[0], nullptr, nullptr, nullptr, 0), EGfxResult::InvalidCall);
    EXPECT_EQ(sprite->Flush(), EGfxResult::InvalidCall);
    EXPECT_EQ(sprite->End(), EGfxResult::InvalidCall);
    ASSERT_EQ(sprite->Begin(48), EGfxResult::Ok);
    // A second Begin is refused but must not disturb the batch already open: the End further down
    // still succeeds.
    EXPECT_EQ(sprite->Begin(48), EGfxResult::InvalidCall);
    EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0), EGfxResult::InvalidCall);
    EXPECT_EQ(sprite->Draw(textures[0], &empty, nullptr, nullptr, 0), EGfxResult::InvalidCall);
    EXPECT_EQ(sprite->End(), EGfxResult::Ok);
    EXPECT_TRUE(backend->GetDraws().empty());
}

class GfxLineTest : public GfxDeviceTest {
protected:
    void SetUp() override {
        GfxDeviceTest::SetUp();
        ASSERT_EQ(GfxCreateLine(device, line), EGfxResult::Ok);
    }
    void TearDown() override {
        line.reset();
        GfxDeviceTest::TearDown();
    }
    std::shared_ptr<CGfxLine> line;
};

TEST_F(GfxLineTest, SegmentsAreQuadsOfTheWidth) {
    struct Case {
        float width;
        std::vector<SGfxVector2> points;
        std::vector<SGfxRect> drawn;  // per segment
    };
    // Widths spread around the line's own pixel row: at y = 3 a width of 1 covers 3 to 4 and a
    // width of 3 covers 2 to 5. At y = 1 a width of 2 covers 0 to 2. The doubled point (10, 3)
    // forms a segment without length, which is left out, so four points give two quads. Corners
    // are not joined; neighbouring quads simply overlap.
    for (const Case& c : std::vector<Case>{
             {1.0f, {{2, 3}, {10, 3}}, {{2, 3, 10, 4}}},
             {3.0f, {{2, 3}, {10, 3}}, {{2, 2, 10, 5}}},
             {1.0f, {{5, 2}, {5, 9}}, {{5, 2, 6, 9}}},
             {1.0f, {{2, 3}, {10, 3}, {10, 3}, {10, 8}}, {{2, 3, 10, 4}, {10, 3, 11, 8}}},
             {2.0f, {{1, 1}, {9, 1}, {9, 7}, {1, 7}, {1, 1}}, {{1, 0, 9, 2}, {8, 1, 10, 7}, {1, 6, 9, 8}, {0, 1, 2, 7}}},
         }) {
        ASSERT_EQ(line->SetWidth(c.width), EGfxResult::Ok);
        device->BeginScene();
        backend->ClearLog();
        EXPECT_EQ(line->Begin(), EGfxResult::Ok);
        EXPECT_EQ(line->Draw(c.points.data(), static_cast<uint32_t>(c.points.size()), 0xFF00FF00), EGfxResult::Ok);
        EXPECT_EQ(line->End(), EGfxResult::Ok);
        device->EndScene();
        // All segments of one Draw go out in a single draw call, six vertices apiece and in the
        // order of the points.
        ASSERT_EQ(backend->GetDraws().size(), 1u);
        const SGfxDrawRecord& draw = backend->GetDraws()[0];
        ASSERT_EQ(draw.vertices.size(), c.drawn.size() * 6);
        EXPECT_EQ(draw.fvf, 0x042u);
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            SGfxDrawRecord segment = draw;
            segment.vertices.assign(draw.vertices.begin() + i * 6, draw.vertices.begin() + i * 6 + 6);
            EXPECT_EQ(segment.DrawnRect(), c.drawn[i]) << c.width << " segment " << i;
        }
        EXPECT_EQ(draw.vertices[0].diffuse, 0xFF00FF00u);
    }
}

TEST_F(GfxLineTest, AOnePointLineBeginsAndEndsButDrawsNothing) {
    const SGfxStateTables before(device->GetState());
    const SGfxVector2 point{4, 4};
    const SGfxVector2 nan{std::numeric_limits<float>::quiet_NaN(), 1.0f};
    // The point in the middle belongs to both segments, so neither can be drawn, yet the call
    // still reports Ok.
    const SGfxVector2 broken[] = {{1, 1}, nan, {5, 5}};
    device->BeginScene();
    backend->ClearLog();
    EXPECT_EQ(line->Begin(), EGfxResult::Ok);
    EXPECT_EQ(line->Draw(&point, 1, 0xFFFFFFFF), EGfxResult::Ok);
    EXPECT_EQ(line->Draw(&point, 0, 0xFFFFFFFF), EGfxResult::Ok);
    EXPECT_EQ(line->Draw(broken, 3, 0xFFFFFFFF), EGfxResult::Ok);  // both segments touch the NaN
    EXPECT_EQ(line->End(), EGfxResult::Ok);
    device->EndScene();
    EXPECT_TRUE(backend->GetDraws().empty());
    EXPECT_EQ(backend->Count(EGfxCall::InvalidCall), 0);
    // Begin and End must put the states back even when nothing was drawn between them.
    EXPECT_TRUE(before == SGfxStateTables(device->GetState()));
}

TEST_F(GfxLineTest, DrawsTheSameAfterAReset) {
    const SGfxVector2 points[] = {{2, 3}, {10, 3}};
    line->SetWidth(3.0f);
    SGfxPresentParameters parameters = WindowedParameters();
    ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
    // The line hears of the loss and the reset only after Reset has succeeded, so its mere
    // existence must not hinder the reset. Its width of 3 has to outlast both notices, as the
    // rectangle from y = 2 to 5 shows.
    line->OnLostDevice();
    line->OnResetDevice();
    device->BeginScene();
    backend->ClearLog();
    EXPECT_EQ(line->Draw(points, 2, 0xFFFFFFFF), EGfxResult::Ok);  // begins and ends by itself
    device->EndScene();
    ASSERT_EQ(backend->GetDraws().size(), 1u);
    EXPECT_EQ(backend->GetDraws()[0].DrawnRect(), (SGfxRect{2, 2, 10, 5}));
    EXPECT_EQ(line->GetWidth(), 3.0f);
}

TEST_F(GfxLineTest, RefusesBadWidthsAndMisuse) {
    backend->SetStrict(false);
    line->SetWidth(2.0f);
    // Every comparison with NaN is false and infinity is greater than zero, so a simple test for
    // width <= 0 would let both through. Each refused value must leave the earlier width of 2 in
    // place.
    for (float width : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(line->SetWidth(width), EGfxResult::InvalidCall) << width;
    }
    EXPECT_EQ(line->GetWidth(), 2.0f);
    // A lone End is refused, although Draw may be called without Begin and then opens and closes
    // the line by itself.
    EXPECT_EQ(line->End(), EGfxResult::InvalidCall);
    EXPECT_EQ(line->Draw(nullptr, 2, 0), EGfxResult::InvalidCall);
    ASSERT_EQ(line->Begin(), EGfxResult::Ok);
    EXPECT_EQ(line->Begin(), EGfxResult::InvalidCall);
    EXPECT_EQ(line->End(), EGfxResult::Ok);
}

}  // namespace
