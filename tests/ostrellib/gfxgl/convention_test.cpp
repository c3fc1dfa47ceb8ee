// D3D's conventions on the GL device: pixel centres and the top-left rule, texel-for-texel sprites,
// orientation of targets and screenshots, depth range, culling, the alpha test and the colour mask.
#include <cstdio>

#include "gfx/gfxtexturefile.h"
#include "gfx/image/imagefile.h"
#include "gltestsupport.h"
#include "testsupport.h"

namespace {
// Colours are packed as 0xAARRGGBB, the same layout that Screenshot and ReadTarget results are
// compared in, so a plain integer comparison covers all four channels.
constexpr uint32_t Black = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;
constexpr uint32_t Red = 0xFFFF0000u;
constexpr uint32_t Blue = 0xFF0000FFu;
}  // namespace

using GlConventionTest = GlDeviceTest;

// Pixel centres lie on whole coordinates, and a centre on a left or top edge counts as inside
// while one on a right or bottom edge does not. So 9.3 .. 10.3 holds only centre 10, and 4 .. 6
// holds 4 and 5 but not 6. GL's own centres lie at halves, so a device that left out the
// half-pixel shift would miss some of these cases.
TEST_F(GlConventionTest, RectanglesFillThePixelsWhoseCentresTheyHoldByTheTopLeftRule) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        // The end values are exclusive: 10, 20, 11, 21 stands for the single pixel (10, 20).
        int px1, py1, px2, py2;  // the pixels filled
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a border quad at x - 0.7 .. x + 0.3 fills column x, row y", 9.3f, 19.3f, 10.3f, 20.3f, 10, 20, 11, 21},
             {"a square on [4, 6] fills pixels 4 and 5", 4.0f, 4.0f, 6.0f, 6.0f, 4, 4, 6, 6},
             {"edges just past the centres leave them out", 4.01f, 4.01f, 5.99f, 5.99f, 5, 5, 6, 6},
             {"the whole target", 0.0f, 0.0f, 64.0f, 64.0f, 0, 0, 64, 64},
             {"a sprite's -0.5 offsets fill its texels", 7.5f, 2.5f, 11.5f, 6.5f, 8, 3, 12, 7},
         }) {
        ClearTarget(Black);
        FillRect(c.x1, c.y1, c.x2, c.y2, White);
        // The count takes in the pixels outside the rectangle too, which have to be Black, so a
        // fill that spills over by one row or column fails just as one that falls short does.
        EXPECT_EQ(CountMismatches(Screenshot(), c.px1, c.py1, c.px2, c.py2, White, Black), 0) << c.what;
    }
}

TEST_F(GlConventionTest, AMapLookupQuadOnPixelEdgesFillsTheTexelOfItsProvince) {
    // A 256 x 16 lookup target drawn with y up: province id p's quad spans x .. x + 1, 15 - r .. 16 - r.
    std::shared_ptr<CGfxSurface> surface;
    auto target = MakeTarget(256, 16, surface);
    ASSERT_EQ(device->SetRenderTarget(0, surface), EGfxResult::Ok);
    device->Clear(0, nullptr, GfxClearTarget, Black, 1.0f, 0);
    std::shared_ptr<CGfxEffect> effect = colorEffect();
    device->SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);  // y up turns the quads around
    SGfxMatrix projection;
    GfxMatrixOrthoOffCenterLH(&projection, 0.0f, 256.0f, 0.0f, 16.0f, 0.0f, 1.0f);
    // 300 gives x = 44 and r = 1, so its quad spans y 14 .. 15; with y up in a height of 16 that
    // is row 1 from the top, and pixel (44, 1) must be white. 0 and 4095 take the first and the
    // last texel, where an offset of one pixel would push the quad off the target.
    for (int id : {300, 0, 4095}) {
        const float x = static_cast<float>(id & 255), r = static_cast<float>((id >> 8) & 255);
        const std::vector<SColorVertex> quad = RectFan(x, 15.0f - r, x + 1.0f, 16.0f - r, White);
        effect->Begin(nullptr, 0);
        effect->BeginPass(0);
        effect->SetMatrix("Projection", projection);
        device->SetFVF(ColorVertexFvf);
        device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, quad.data(), sizeof(SColorVertex));
        effect->End();
        const SGfxPixels pixels = ReadTarget(surface);
        const int px = id & 255, py = (id >> 8) & 255;
        EXPECT_EQ(CountMismatches(pixels, px, py, px + 1, py + 1, White, Black), 0) << "id " << id;
        // Each round expects Black everywhere but in its own texel, so the texel just drawn has to
        // go before the next id.
        device->Clear(0, nullptr, GfxClearTarget, Black, 1.0f, 0);
    }
}

TEST_F(GlConventionTest, ASpriteWithHalfTexelOffsetsMapsTexelForTexel) {
    std::shared_ptr<CGfxTexture> texture;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture), EGfxResult::Ok);
    SGfxPixels texels{4, 4, 1, {}};
    // Red alone tells the 16 texels apart, since it steps by 16, so a shifted, mirrored or blended
    // lookup cannot match by chance. Texel 5, for example, is 0xFF50AF3C: red 5 x 16, green 255 -
    // 80, blue 1 x 60.
    for (uint32_t i = 0; i < 16; ++i) texels.argb.push_back(0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i % 4) * 60);
    ASSERT_EQ(texture->SetLevelTexels(0, GfxEncodeLevel(texels, EGfxFormat::A8R8G8B8)), EGfxResult::Ok);
    std::shared_ptr<CGfxEffect> effect = LoadEffect("pointtexture.fx");
    ASSERT_TRUE(effect);
    effect->SetTexture("tex0", texture);
    ClearTarget(Black);
    const float x = 20.0f, y = 30.0f;
    // The quad spans 19.5 .. 23.5, so the centre of pixel 20 gets u = 0.5 / 4 = 0.125, the middle
    // of texel 0. Without the half-pixel offset the centres would fall on the borders between
    // texels.
    const std::vector<STexturedVertex> quad{{x - 0.5f, y - 0.5f, 0.5f, White, 0.0f, 0.0f},
                                            {x + 3.5f, y - 0.5f, 0.5f, White, 1.0f, 0.0f},
                                            {x + 3.5f, y + 3.5f, 0.5f, White, 1.0f, 1.0f},
                                            {x - 0.5f, y + 3.5f, 0.5f, White, 0.0f, 1.0f}};
    DrawUp(*effect, EGfxPrimitiveType::TriangleFan, quad, TexturedVertexFvf);
    const SGfxPixels pixels = Screenshot();
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 4; ++tx) EXPECT_EQ(pixels.At(20 + tx, 30 + ty), texels.At(tx, ty)) << tx << "," << ty;
    // The pixels just left of the first column and just right of the last one show that the quad
    // is no wider than its four texels.
    EXPECT_EQ(pixels.At(19, 30), Black);
    EXPECT_EQ(pixels.At(24, 33), Black);
}

// The upper half is red and the lower one blue, so a vertical flip swaps the two colours. The
// target is checked by itself before it is sampled, and the screenshot before the file, so that a
// failure points at the step that turned the image over.
TEST_F(GlConventionTest, TargetsAndScreenshotsKeepTheirTopRowFirst) {
    std::shared_ptr<CGfxSurface> surface, back;
    auto target = MakeTarget(Size, Size, surface);
    // The back buffer is fetched here so that it can be bound again once the offscreen target has
    // been drawn and read.
    device->GetBackBuffer(0, 0, back);
    ASSERT_EQ(device->SetRenderTarget(0, surface), EGfxResult::Ok);
    ClearTarget(Black);
    FillRect(0.0f, 0.0f, 64.0f, 32.0f, Red);
    FillRect(0.0f, 32.0f, 64.0f, 64.0f, Blue);
    const SGfxPixels drawn = ReadTarget(surface);
    EXPECT_EQ(CountMismatches(drawn, 0, 0, 64, 32, Red, Blue), 0);

    // Sampled into the back buffer and read back as a screenshot, and through a PNG file.
    ASSERT_EQ(device->SetRenderTarget(0, back), EGfxResult::Ok);
    std::shared_ptr<CGfxEffect> effect = LoadEffect("pointtexture.fx");
    effect->SetTexture("tex0", target);
    // v = 0 goes with the top edge, so the texture's first row has to come out as the top row of
    // the back buffer.
    const std::vector<STexturedVertex> quad{{-0.5f, -0.5f, 0.5f, White, 0.0f, 0.0f},
                                            {63.5f, -0.5f, 0.5f, White, 1.0f, 0.0f},
                                            {63.5f, 63.5f, 0.5f, White, 1.0f, 1.0f},
                                            {-0.5f, 63.5f, 0.5f, White, 0.0f, 1.0f}};
    DrawUp(*effect, EGfxPrimitiveType::TriangleFan, quad, TexturedVertexFvf);
    const SGfxPixels screenshot = Screenshot();
    EXPECT_EQ(CountMismatches(screenshot, 0, 0, 64, 32, Red, Blue), 0);

    std::shared_ptr<CGfxSurface> saved;
    device->CreateOffscreenPlainSurface(Size, Size, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, saved);
    ASSERT_EQ(device->GetFrontBufferData(0, saved), EGfxResult::Ok);
    ASSERT_EQ(GfxSaveSurfaceToFile("shot.png", EGfxImageFileFormat::Png, *saved), EGfxResult::Ok);
    const std::string file = ReadTestFile("shot.png");
    SGfxImage image;
    SGfxImageFileDesc desc;
    ASSERT_EQ(GfxReadImageFile({reinterpret_cast<const uint8_t*>(file.data()), file.size()}, image, desc), EGfxResult::Ok);
    // The reader chooses the image's format, so the level is decoded to ARGB by that format before
    // it is compared.
    EXPECT_EQ(CountMismatches(GfxDecodeLevel(image.levels[0], image.format), 0, 0, 64, 32, Red, Blue), 0);
}

TEST_F(GlConventionTest, DepthFromZeroToOneIsDrawnAndJustOutsideIsClipped) {
    struct Case {
        float z;
        bool drawn;
    };
    // Both ends of the range belong to it. -0.001 is the telling case: GL's default clip volume
    // starts at -1 and would still let it through.
    for (const Case& c : std::initializer_list<Case>{{0.0f, true}, {0.5f, true}, {1.0f, true}, {-0.001f, false},
                                                     {1.001f, false}}) {
        ClearTarget(Black);
        FillRect(8.0f, 8.0f, 16.0f, 16.0f, White, c.z);
        EXPECT_EQ(Screenshot().At(10, 10), c.drawn ? White : Black) << "z " << c.z;
    }
}

TEST_F(GlConventionTest, CullingDropsTheFacesOfItsWinding) {
    struct Case {
        EGfxCull cull;
        bool clockwise;
        bool drawn;
    };
    // The cull mode names the winding that is dropped, as seen on the screen with y down. None is
    // tried with the counter-clockwise fan, the one that CCW drops.
    for (const Case& c : std::initializer_list<Case>{{EGfxCull::CCW, true, true},
                                                     {EGfxCull::CCW, false, false},
                                                     {EGfxCull::CW, true, false},
                                                     {EGfxCull::CW, false, true},
                                                     {EGfxCull::None, false, true}}) {
        ClearTarget(Black);
        device->SetRenderState(EGfxRenderState::CullMode, c.cull);
        std::vector<SColorVertex> fan = RectFan(8.0f, 8.0f, 16.0f, 16.0f, White);
        // A fan of a convex quad stays valid from whichever corner it starts, so reversing the
        // list changes the winding and not the area.
        if (!c.clockwise) std::reverse(fan.begin(), fan.end());
        DrawUp(*colorEffect(), EGfxPrimitiveType::TriangleFan, fan, ColorVertexFvf);
        EXPECT_EQ(Screenshot().At(10, 10), c.drawn ? White : Black)
            << "cull " << static_cast<int>(c.cull) << (c.clockwise ? " clockwise" : " counter-clockwise");
    }
}

TEST_F(GlConventionTest, TheAlphaTestComparesAlphaWithTheReference) {
    struct Case {
        EGfxCompare func;
        uint32_t alpha;
        bool kept;
    };
    device->SetRenderState(EGfxRenderState::AlphaTestEnable, 1u);
    device->SetRenderState(EGfxRenderState::AlphaRef, 8u);
    // Alpha 7 and 8 lie on either side of the reference and on it, which tells GreaterEqual from
    // Greater: both drop 7, but only the first keeps 8.
    for (const Case& c : std::initializer_list<Case>{{EGfxCompare::GreaterEqual, 7, false},
                                                     {EGfxCompare::GreaterEqual, 8, true},
                                                     {EGfxCompare::Greater, 8, false},
                                                     {EGfxCompare::Less, 7, true},
                                                     {EGfxCompare::Equal, 8, true}}) {
        ClearTarget(Black);
        device->SetRenderState(EGfxRenderState::AlphaFunc, c.func);
        // The colour is white whatever the alpha. Kept pixels are compared with opaque White
        // although they are drawn with alpha 7 or 8, so the check relies on Screenshot giving
        // alpha as 0xFF.
        FillRect(8.0f, 8.0f, 16.0f, 16.0f, c.alpha << 24 | 0xFFFFFFu);
        EXPECT_EQ(Screenshot().At(10, 10), c.kept ? White : Black)
            << "func " << static_cast<int>(c.func) << " alpha " << c.alpha;
    }
}

TEST_F(GlConventionTest, TheColourMaskKeepsTheChannelsItLeavesOut) {
    // The clear comes before the mask is set, so all four channels start from known values
    // whatever the mask does to clears.
    ClearTarget(0xFF102080u);
    device->SetRenderState(EGfxRenderState::ColorWriteEnable, GfxColorWriteRed | GfxColorWriteGreen | GfxColorWriteAlpha);
    FillRect(8.0f, 8.0f, 16.0f, 16.0f, White);
    const SGfxPixels pixels = Screenshot();
    // Red and green are overwritten with 0xFF while blue, which the mask leaves out, keeps the
    // 0x80 of the clear.
    EXPECT_EQ(pixels.At(10, 10), 0xFFFFFF80u);
    EXPECT_EQ(pixels.At(20, 20), 0xFF102080u);
}
