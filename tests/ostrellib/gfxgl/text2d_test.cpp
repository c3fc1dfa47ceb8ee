// Text, lines and render-to-surface on the GL device, exact pixels: a text rendered into a target inside
// an open effect pass of the frame, lines of one and three pixels, and a managed texture rendered through
// render-to-surface, read by LockRect and converted to DXT1 and saved as DDS.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/gfxfont.h"
#include "gfx/gfxline.h"
#include "gfx/gfxrendertosurface.h"
#include "gfx/gfxtexturefile.h"
#include "gfx/image/dds.h"
#include "gfx/image/imagefile.h"
#include "gltestsupport.h"
#include "testsupport.h"

namespace {
constexpr uint32_t Black = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;
constexpr uint32_t Red = 0xFFFF0000u;
constexpr uint32_t Green = 0xFF00FF00u;
constexpr uint32_t Blue = 0xFF0000FFu;
constexpr uint32_t TextBackground = 0x00FFFF99u;

// Draws its Color whatever the vertices' colour, so that a pixel tells whether a draw ran in the pass.
const char* const kFlatEffect =
    "#pragma ostrel technique up\n"
    "#pragma ostrel pass FlatVertex FlatPixel\n"
    "uniform mat4 Projection;\n"
    "uniform vec4 Color = vec4(0.0, 1.0, 0.0, 1.0);\n"
    "#ifdef OSTREL_VERTEX\n"
    "vec4 FlatVertex() { return Projection * inPosition; }\n"
    "#else\n"
    "vec4 FlatPixel() { return Color; }\n"
    "#endif\n";
}  // namespace

using GlText2dTest = GlDeviceTest;

// The engine renders a button's text into a 64 x 16 target on its first draw, in the middle of the
// object list's button-effect pass.
TEST_F(GlText2dTest, TextIntoATargetInsideAnOpenPassShowsItsGlyphsAndThePassRunsOn) {
    std::shared_ptr<CGfxEffect> effect;
    std::string errors;
    ASSERT_EQ(GfxCreateEffect(device, kFlatEffect, "flat.fx", nullptr, effect, errors), EGfxResult::Ok) << errors;
    effects.push_back(effect);
    SGfxFontDesc desc;
    desc.height = 12;
    desc.weight = 500;
    desc.charSet = 204;
    desc.faceName = "Arial";
    std::shared_ptr<CGfxFont> font;
    ASSERT_EQ(GfxCreateFont(device, desc, font), EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> surface;
    auto target = MakeTarget(64, 16, surface);

    ClearTarget(Black);
    SetProjection(*effect);
    ASSERT_EQ(effect->Begin(nullptr, 0), EGfxResult::Ok);
    ASSERT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    const SGfxRect rect{8, 2, 56, 14};
    RenderTextIntoTarget(surface, *font, "Ok", rect, 0x115, White, TextBackground);
    // The next draw of the frame: red vertices, drawn green by the pass.
    const std::vector<SColorVertex> quad = RectFan(0.0f, 0.0f, 8.0f, 8.0f, Red);
    device->SetFVF(ColorVertexFvf);
    device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, quad.data(), sizeof(SColorVertex));
    effect->EndPass();
    effect->End();

    const SGfxPixels text = ReadTarget(surface);
    // Glyph pixels: white blended over the background by coverage, so red and green stay full and blue
    // rises; outside the text rectangle the clear colour is untouched.
    int glyphPixels = 0, outside = 0, notWhiteText = 0;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) {
            const uint32_t argb = text.At(x, y);
            const bool in = x >= rect.x1 && x < rect.x2 && y >= rect.y1 && y < rect.y2;
            if (argb == TextBackground) continue;
            if (!in) ++outside;
            ++glyphPixels;
            if ((argb & 0xFFFF00) != 0xFFFF00 || (argb & 0xFF) <= 0x99) ++notWhiteText;
        }
    EXPECT_GT(glyphPixels, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(notWhiteText, 0);
    EXPECT_EQ(CountMismatches(Screenshot(), 0, 0, 8, 8, Green, Black), 0);
    surface.reset();
}

TEST_F(GlText2dTest, LinesFillTheRowsOfTheirWidth) {
    struct Case {
        float width;
        int x1, y1, x2, y2;  // the pixels filled
    };
    std::shared_ptr<CGfxLine> line;
    ASSERT_EQ(GfxCreateLine(device, line), EGfxResult::Ok);
    const SGfxVector2 points[] = {{2.0f, 3.0f}, {10.0f, 3.0f}};
    for (const Case& c : std::initializer_list<Case>{{1.0f, 2, 3, 10, 4}, {3.0f, 2, 2, 10, 5}}) {
        ClearTarget(Black);
        ASSERT_EQ(line->SetWidth(c.width), EGfxResult::Ok);
        ASSERT_EQ(line->Begin(), EGfxResult::Ok);
        ASSERT_EQ(line->Draw(points, 2, White), EGfxResult::Ok);
        ASSERT_EQ(line->End(), EGfxResult::Ok);
        EXPECT_EQ(CountMismatches(Screenshot(), c.x1, c.y1, c.x2, c.y2, White, Black), 0) << c.width;
    }
}

TEST_F(GlText2dTest, RenderToSurfaceFillsAManagedTextureThatConvertsToDxt1) {
    CTempFolder folder;
    folder.Enter();
    std::shared_ptr<CGfxTexture> atlas, compressed;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, atlas), EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> surface;
    atlas->GetSurfaceLevel(0, surface);
    std::shared_ptr<CGfxRenderToSurface> renderToSurface;
    ASSERT_EQ(GfxCreateRenderToSurface(device, 64, 64, EGfxFormat::A8R8G8B8, false, EGfxFormat::Unknown,
                                       renderToSurface),
              EGfxResult::Ok);
    ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), EGfxResult::Ok);
    device->Clear(0, nullptr, GfxClearTarget, White, 1.0f, 0);
    FillRect(0.0f, 0.0f, 32.0f, 64.0f, Red);
    FillRect(32.0f, 32.0f, 64.0f, 64.0f, Blue);
    FillRect(8.0f, 8.0f, 16.0f, 16.0f, Green);
    ASSERT_EQ(renderToSurface->EndScene(EGfxImageFilter::None), EGfxResult::Ok);

    SGfxPixels expected{64, 64, 1, std::vector<uint32_t>(64 * 64, White)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (x < 32) expected.At(x, y) = Red;
            if (x >= 32 && y >= 32) expected.At(x, y) = Blue;
            if (x >= 8 && x < 16 && y >= 8 && y < 16) expected.At(x, y) = Green;
        }
    SGfxLockedRect locked;
    ASSERT_EQ(atlas->LockRect(0, locked, nullptr, GfxLockReadOnly), EGfxResult::Ok);
    int mismatches = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch);
            if (row[x] != expected.At(x, y)) ++mismatches;
        }
    atlas->UnlockRect(0);
    EXPECT_EQ(mismatches, 0);

    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, EGfxFormat::DXT1, EGfxPool::Managed, compressed), EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> to;
    compressed->GetSurfaceLevel(0, to);
    ASSERT_EQ(GfxLoadSurfaceFromSurface(*to, nullptr, *surface, nullptr, EGfxImageFilter::Default, 0), EGfxResult::Ok);
    ASSERT_EQ(GfxSaveTextureToFile("flagfiles.dds", EGfxImageFileFormat::Dds, *compressed), EGfxResult::Ok);
    const std::string file = ReadTestFile(folder.Join("flagfiles.dds"));
    SGfxImage read;
    ASSERT_EQ(GfxReadDds(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), read), EGfxResult::Ok);
    ASSERT_EQ(read.format, EGfxFormat::DXT1);
    ASSERT_EQ(read.levels.size(), 1u);
    EXPECT_EQ(read.levels[0].data, GfxEncodeLevel(expected, EGfxFormat::DXT1).data);
    EXPECT_EQ(GfxDecodeLevel(read.levels[0], EGfxFormat::DXT1).argb, expected.argb);
    surface.reset();
    to.reset();
}
