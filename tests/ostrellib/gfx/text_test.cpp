// Text on the recording backend: the DrawText layout as a table (text, rectangle, format → lines and
// rectangle) on fixed advances, and fonts on the system's DejaVu faces: face look-up, GDI cell heights,
// Windows-1252 glyphs, exact advances, one draw per text from the atlas, clipping, the text drawn into a
// target inside an open effect pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "gfx/effect.h"
#include "gfx/gfxfont.h"
#include "gfx/gfxsprite.h"
#include "gfx/gfxtextlayout.h"
#include "gfx/gfxtexture.h"
#include "gfxtestsupport.h"

namespace {

// Letters 6 pixels, a blank 3, "W" 10, controls 0; lines 10 high.
SGfxTextMetrics FixedMetrics() {
    SGfxTextMetrics metrics;
    // The order matters: every byte first gets 6, then the exceptions overwrite it. A line break
    // counts as a control and has no width, which is why "a\nb" kept on a single line measures 12.
    metrics.advances.fill(6);
    for (int byte = 0; byte < 0x20; ++byte) metrics.advances[byte] = 0;
    metrics.advances[' '] = 3;
    metrics.advances['W'] = 10;
    metrics.lineHeight = 10;
    return metrics;
}

TEST(GfxTextLayout, LaysOutTextsByFormat) {
    struct Case {
        const char* name;
        std::string text;
        SGfxRect rect;
        uint32_t format;
        // Each expected line is its text, left edge, top edge and width: {"Hello", 10, 20, 30}
        // starts at the rectangle's corner and is five letters of 6 wide.
        std::vector<SGfxTextLine> lines;
        // The measured rectangle starts at the corner of the given one whatever the alignment:
        // "abc" centred in 100 pixels is placed at 41 but measured as 0 to 18.
        SGfxRect calcRect;
        // This is the distance from the rectangle's top to the bottom of the text, not always the
        // text's own height. Two lines centred in 100 start at 40 and end at 60, so it is 60;
        // three lines centred in 10 start at -10 and give 20.
        int32_t height;
    };
    const SGfxRect wide{0, 0, 100, 100};
    // In the wrapping row "aaa bbb" takes 18 + 3 + 18 = 39 of 45 pixels, and a further blank and
    // word would need 60, so "ccc" moves down. In the rows at the ends of the int range the sums
    // need more than 32 bits: the middle between INT_MIN and INT_MAX for a width of 18 comes to
    // -10, and 18 pixels left of INT_MIN stays at INT_MIN.
    for (const Case& c : std::vector<Case>{
             {"one word measured", "Hello", {10, 20, 200, 100}, 0x400, {{"Hello", 10, 20, 30}}, {10, 20, 40, 30}, 10},
             {"empty text measured", "", {10, 20, 200, 100}, 0x400, {}, {10, 20, 10, 20}, 0},
             {"wrapped at whole words", "aaa bbb ccc", {0, 0, 45, 100}, 0x10,
              {{"aaa bbb", 0, 0, 39}, {"ccc", 0, 10, 18}}, {0, 0, 39, 20}, 20},
             {"a long word kept whole", "ab cdefghijkl mn", {0, 0, 30, 100}, 0x410,
              {{"ab", 0, 0, 12}, {"cdefghijkl", 0, 10, 60}, {"mn", 0, 20, 12}}, {0, 0, 60, 30}, 30},
             {"no wrap without WORDBREAK", "aaa bbb ccc", {0, 0, 45, 100}, 0x0, {{"aaa bbb ccc", 0, 0, 60}},
              {0, 0, 60, 10}, 10},
             {"centred", "abc", wide, 0x1, {{"abc", 41, 0, 18}}, {0, 0, 18, 10}, 10},
             {"right", "abc", wide, 0x2, {{"abc", 82, 0, 18}}, {0, 0, 18, 10}, 10},
             {"trailing blanks left out of the width", "ab  ", wide, 0x2, {{"ab", 88, 0, 12}}, {0, 0, 12, 10}, 10},
             {"block of two lines centred", "aaa\nbb", wide, 0x115,
              {{"aaa", 41, 40, 18}, {"bb", 44, 50, 12}}, {0, 0, 18, 20}, 60},
             {"block at the bottom", "a", {0, 0, 50, 50}, 0x8, {{"a", 0, 40, 6}}, {0, 0, 6, 10}, 50},
             {"taller than its rectangle, centred above it", "a\nb\nc", {0, 0, 50, 10}, 0x4,
              {{"a", 0, -10, 6}, {"b", 0, 0, 6}, {"c", 0, 10, 6}}, {0, 0, 6, 30}, 20},
             {"empty rectangle: a word a line from its corner", "ab cd", {0, 0, 0, 0}, 0x110,
              {{"ab", 0, 0, 12}, {"cd", 0, 10, 12}}, {0, 0, 12, 20}, 20},
             {"CR, LF and CR LF; a break at the end adds no line", "a\r\nb\rc\n", wide, 0x0,
              {{"a", 0, 0, 6}, {"b", 0, 10, 6}, {"c", 0, 20, 6}}, {0, 0, 6, 30}, 30},
             {"an empty line between breaks", "a\n\nb", wide, 0x0, {{"a", 0, 0, 6}, {"", 0, 10, 0}, {"b", 0, 20, 6}},
              {0, 0, 6, 30}, 30},
             {"single line keeps its breaks", "a\nb", wide, 0x30, {{"a\nb", 0, 0, 12}}, {0, 0, 12, 10}, 10},
             {"centred across the whole int range", "abc", {INT_MIN, 0, INT_MAX, 10}, 0x1, {{"abc", -10, 0, 18}},
              {INT_MIN, 0, INT_MIN + 18, 10}, 10},
             {"right of INT_MIN saturates", "abc", {INT_MIN, 0, INT_MIN, 10}, 0x2, {{"abc", INT_MIN, 0, 18}},
              {INT_MIN, 0, INT_MIN + 18, 10}, 10},
         }) {
        SGfxTextLayout layout = GfxLayoutText(c.text, c.rect, c.format, FixedMetrics());
        EXPECT_EQ(layout.lines, c.lines) << c.name << ": " << layout.Describe();
        EXPECT_EQ(layout.calcRect, c.calcRect) << c.name;
        EXPECT_EQ(layout.height, c.height) << c.name;
    }
}

TEST(GfxTextLayout, ClipsUnlessNoClip) {
    const SGfxRect rect{5, 6, 50, 60};
    // The formats 0x10 and 0x110 differ only in the bit 0x100, and the two formats holding that
    // bit are the unclipped ones. The clip rectangle is handed on unchanged in either case.
    for (auto [format, clipped] : {std::pair{0x10u, true}, std::pair{0x110u, false}, std::pair{0x115u, false},
                                   std::pair{0x0u, true}}) {
        SGfxTextLayout layout = GfxLayoutText("abc", rect, format, FixedMetrics());
        EXPECT_EQ(layout.clipped, clipped) << format;
        EXPECT_EQ(layout.clipRect, rect) << format;
    }
}

class GfxFontTest : public GfxDeviceTest {
protected:
    std::shared_ptr<CGfxFont> Font(const std::string& face, int32_t height, uint32_t weight = 500) {
        SGfxFontDesc desc;
        desc.height = height;
        desc.weight = weight;
        desc.charSet = 204;
        desc.outputPrecision = 7;
        desc.quality = 4;
        desc.faceName = face;
        std::shared_ptr<CGfxFont> font;
        EXPECT_EQ(GfxCreateFont(device, desc, font), EGfxResult::Ok);
        return font;
    }
    // The width a CALCRECT measure gives, as the engine's GetWidth measures.
    int32_t Measure(CGfxFont& font, const std::string& text) {
        // The measure overwrites this rectangle. Its 10 pixels do not limit the result, because no
        // word break is asked for and the text therefore stays on one line however wide it is.
        SGfxRect rect{0, 0, 10, 10};
        font.DrawText(nullptr, text.c_str(), -1, &rect, GfxTextCalcRect, 0xFFFFFFFF);
        return rect.x2 - rect.x1;
    }
};

TEST_F(GfxFontTest, FindsFacesByFamilyElseDejaVuSans) {
    struct Case {
        const char* face;
        uint32_t weight;
        const char* family;
        const char* file;
    };
    // Names match without regard to case, and a weight of 700 selects the bold file of the family.
    // An unknown name, an empty one and one shaped like a path all end at DejaVu Sans, so the face
    // name serves as a key to look up and never as a file to open.
    for (const Case& c : std::initializer_list<Case>{{"DejaVu Serif", 500, "dejavu serif", "DejaVuSerif.ttf"},
                                                      {"dejavu sans mono", 500, "dejavu sans mono", "DejaVuSansMono.ttf"},
                                                      {"DejaVu Sans", 700, "dejavu sans", "DejaVuSans-Bold.ttf"},
                                                      {"Arial", 500, "dejavu sans", "DejaVuSans.ttf"},
                                                      {"", 500, "dejavu sans", "DejaVuSans.ttf"},
                                                      {"../../etc/passwd", 500, "dejavu sans", "DejaVuSans.ttf"}}) {
        auto font = Font(c.face, 16, c.weight);
        EXPECT_EQ(font->GetFamilyName(), c.family) << c.face;
        // Only the end of the path is compared, since the font directory depends on the system.
        // The slash in front makes the whole file name count.
        EXPECT_TRUE(font->GetFacePath().ends_with(std::string("/") + c.file)) << c.face << ": " << font->GetFacePath();
    }
}

TEST_F(GfxFontTest, HeightsAreGdiCells) {
    // DejaVu Sans: Windows ascent 1901 and descent 483 of 2048 units.
    struct Case {
        int32_t height;
        int32_t lineHeight;
        int32_t ascent;
    };
    // A positive height is the whole cell: 16 * 1901 / 2384 gives an ascent of 13. A negative one
    // is the em alone: for -16 the line is 16 * 2384 / 2048, rounded to 19. Zero gives the same as
    // 16. Both extremes are held to 1024, as a cell for INT_MAX and as an em for INT_MIN, whose
    // absolute value does not even fit in an int32.
    for (const Case& c : std::initializer_list<Case>{
             {16, 16, 13}, {14, 14, 11}, {-16, 19, 15}, {0, 16, 13}, {INT_MAX, 1024, 817}, {INT_MIN, 1192, 951}}) {
        auto font = Font("DejaVu Sans", c.height);
        EXPECT_EQ(font->GetMetrics().lineHeight, c.lineHeight) << c.height;
        EXPECT_EQ(font->GetAscent(), c.ascent) << c.height;
        EXPECT_EQ(font->GetDesc().charSet, 204);
    }
}

TEST_F(GfxFontTest, Windows1252BytesMapToTheirGlyphs) {
    auto font = Font("DejaVu Sans", 16);
    // é, € and Œ have glyphs of their own; the five undefined bytes and controls have none.
    for (uint8_t byte : {0xE9, 0x80, 0x8C, 0xFF}) {
        // Glyph 0 is the font's missing glyph, so any other number means the byte was found in the
        // face.
        EXPECT_NE(font->GetGlyphIndex(byte), 0u) << int(byte);
        EXPECT_GT(font->GetMetrics().advances[byte], 0) << int(byte);
    }
    // The accented letter and the euro sign must have their own glyphs, not fall back to similar
    // plain letters.
    EXPECT_NE(font->GetGlyphIndex(0xE9), font->GetGlyphIndex('e'));
    EXPECT_NE(font->GetGlyphIndex(0x80), font->GetGlyphIndex('E'));
    for (uint8_t byte : {0x00, 0x09, 0x0A, 0x81, 0x8D, 0x9D}) {
        EXPECT_EQ(font->GetGlyphIndex(byte), 0u) << int(byte);
        // Bytes without a glyph also take no room, so a stray control does not shift the text
        // after it.
        EXPECT_EQ(font->GetMetrics().advances[byte], 0) << int(byte);
    }
}

TEST_F(GfxFontTest, WidthsAddUpExactly) {
    auto font = Font("DejaVu Sans", 16);
    const auto& advances = font->GetMetrics().advances;
    // Pairs such as "Wa" and "Te" would move closer together under kerning. The plain sum of the
    // advances must match all the same, so no kerning may enter the measure.
    for (std::string text : {"a", "a ", "Wavy Tea", "caf\xE9 \x80"}) {
        int32_t sum = 0;
        // A plain char may be signed, and 0xE9 would then be a negative index; the cast keeps it
        // at 233.
        for (char c : text) sum += advances[static_cast<uint8_t>(c)];
        // The engine measures text + "d" minus "d", so that trailing blanks count.
        EXPECT_EQ(Measure(*font, text + "d") - Measure(*font, "d"), sum) << text;
    }
    EXPECT_GT(Measure(*font, "a d"), Measure(*font, "ad"));
    SGfxRect rect{0, 0, 10, 10};
    // An empty text has height 0 and shrinks the rectangle to its own corner. Like the other
    // measures in this test, it leaves no draw and no text in the backend's log.
    EXPECT_EQ(font->DrawText(nullptr, "", -1, &rect, GfxTextCalcRect, 0xFFFFFFFF), 0);
    EXPECT_EQ(rect, (SGfxRect{0, 0, 0, 0}));
    EXPECT_TRUE(backend->GetDraws().empty());
    EXPECT_TRUE(backend->GetTexts().empty());
}

TEST_F(GfxFontTest, DrawsATextAsOneDrawFromTheAtlas) {
    auto font = Font("DejaVu Sans", 16);
    const SGfxStateTables before(device->GetState());
    device->BeginScene();
    backend->ClearLog();
    SGfxRect rect{10, 20, 110, 60};
    // One line of 16 centred in a height of 40 leaves 12 above it, so it starts at y = 20 + 12 =
    // 32. The result is measured from the rectangle's top to the bottom of the line: 12 + 16 = 28.
    EXPECT_EQ(font->DrawText(nullptr, "H\xE9 ho", -1, &rect, 0x115, 0xFF102030), 28);

    ASSERT_EQ(backend->GetTexts().size(), 1u);
    const SGfxTextRecord& text = backend->GetTexts()[0];
    EXPECT_EQ(text.font, "dejavu sans 16");
    EXPECT_EQ(text.format, 0x115u);
    EXPECT_EQ(text.color, 0xFF102030u);
    ASSERT_EQ(text.layout.lines.size(), 1u);
    EXPECT_EQ(text.layout.lines[0].text, "H\xE9 ho");
    EXPECT_EQ(text.layout.lines[0].y, 32);

    // Four glyphs (the blank draws nothing), one draw, from the atlas, in the rectangle.
    ASSERT_EQ(backend->GetDraws().size(), 1u);
    const SGfxDrawRecord& draw = backend->GetDraws()[0];
    // Each glyph is a quad of two triangles, so the four visible ones make 8 primitives.
    EXPECT_EQ(draw.primitiveCount, 8u);
    EXPECT_EQ(draw.fvf, 0x142u);
    ASSERT_TRUE(font->GetAtlas());
    EXPECT_EQ(draw.textures[0], font->GetAtlas()->GetName());
    EXPECT_EQ(font->GetAtlas()->GetDesc().format, EGfxFormat::A8L8);
    for (const SGfxDecodedVertex& vertex : draw.vertices) EXPECT_EQ(vertex.diffuse, 0xFF102030u);
    SGfxRect drawn = draw.DrawnRect();
    EXPECT_GE(drawn.x1, text.layout.lines[0].x);
    // One pixel more than the measured width is allowed, as the image of a glyph can reach
    // slightly past its advance.
    EXPECT_LE(drawn.x2, text.layout.lines[0].x + text.layout.lines[0].width + 1);
    EXPECT_GE(drawn.y1, 32);
    EXPECT_LE(drawn.y2, 32 + 16);
    // The atlas holds the glyphs' coverage as the alpha of white texels.
    const SGfxPixels* atlas = backend->GetTexels(font->GetAtlas()->GetDesc().id, 0);
    ASSERT_NE(atlas, nullptr);
    // Alpha is the top byte, and at least one texel must be more than half covered, which shows
    // that glyph images really reached the texture. The check after it wants white even in empty
    // texels, so the colour on screen comes from the vertices alone.
    EXPECT_TRUE(std::any_of(atlas->argb.begin(), atlas->argb.end(), [](uint32_t argb) { return (argb >> 24) > 0x80; }));
    EXPECT_TRUE(std::all_of(atlas->argb.begin(), atlas->argb.end(),
                            [](uint32_t argb) { return (argb & 0xFFFFFF) == 0xFFFFFF; }));
    device->EndScene();
    EXPECT_TRUE(before == SGfxStateTables(device->GetState()));
}

TEST_F(GfxFontTest, ClipsToTheRectangleUnlessNoClip) {
    auto font = Font("DejaVu Sans", 16);
    device->BeginScene();
    // inside says whether the drawing must stay within the right and bottom edges. The line is 16
    // high in a rectangle of 8, so without clipping it has to pass the bottom one, and the
    // comparison proves both directions.
    for (auto [format, inside] : {std::pair{0x10u, true}, std::pair{0x110u, false}}) {
        backend->ClearLog();
        SGfxRect rect{0, 0, 20, 8};  // the text passes its right and bottom edges
        font->DrawText(nullptr, "WWWW", -1, &rect, format, 0xFFFFFFFF);
        ASSERT_EQ(backend->GetDraws().size(), 1u) << format;
        SGfxRect drawn = backend->GetDraws()[0].DrawnRect();
        EXPECT_EQ(drawn.x2 <= 20 && drawn.y2 <= 8, inside) << format;
        EXPECT_GE(drawn.x1, 0);
    }
    device->EndScene();
}

// Rectangles from outside input may be inverted or reach the ends of the int32 range: a clipped text
// draws only inside its rectangle, from inside the atlas, and nothing when the rectangle is empty.
TEST_F(GfxFontTest, ClipsToHostileRectangles) {
    auto font = Font("DejaVu Sans", 16);
    struct Case {
        SGfxRect rect;
        uint32_t format;
        bool draws;
    };
    device->BeginScene();
    // The first five rectangles have their right edge left of the left one or their bottom above
    // the top, so no pixel lies inside and not even an empty draw may be issued. The sixth cuts
    // the text on its sides, and the last spans the whole range, where a width computed in 32 bits
    // would overflow.
    for (const Case& c : std::initializer_list<Case>{{{0, 0, INT_MIN, 100}, 0x0, false},
                                                      {{0, 0, INT_MIN, 100}, 0x2, false},
                                                      {{INT_MAX, 0, INT_MIN, 100}, 0x1, false},
                                                      {{0, 0, 100, INT_MIN}, 0x8, false},
                                                      {{0, INT_MAX, 100, INT_MIN}, 0x4, false},
                                                      {{-3, -5, 5, 9}, 0x0, true},
                                                      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0x5, true}}) {
        backend->ClearLog();
        SGfxRect rect = c.rect;
        font->DrawText(nullptr, "WAW", -1, &rect, c.format, 0xFFFFFFFF);
        const auto& draws = backend->GetDraws();
        ASSERT_EQ(draws.size(), c.draws ? 1u : 0u) << c.rect.x1 << "," << c.rect.y1 << " " << c.format;
        for (const SGfxDrawRecord& draw : draws) {
            for (const SGfxDecodedVertex& vertex : draw.vertices) {
                // Cutting a quad at an edge has to move its texture coordinates by the same share.
                // If it did not, or if it cut too far, they could leave the 0 to 1 range of the
                // atlas.
                EXPECT_GE(vertex.texCoords[0].x, 0.0f);
                EXPECT_LE(vertex.texCoords[0].x, 1.0f);
                EXPECT_GE(vertex.texCoords[0].y, 0.0f);
                EXPECT_LE(vertex.texCoords[0].y, 1.0f);
                // Vertices lie half a pixel up and left of the pixels they cover, so 0.5 is added
                // back first. The comparison uses double because a float cannot hold INT_MAX
                // exactly.
                EXPECT_GE(static_cast<double>(vertex.position.x) + 0.5, static_cast<double>(c.rect.x1));
                EXPECT_LE(static_cast<double>(vertex.position.x) + 0.5, static_cast<double>(c.rect.x2));
            }
        }
    }
    device->EndScene();
}

TEST_F(GfxFontTest, DrawsIntoABegunSpriteAtItsEnd) {
    auto font = Font("DejaVu Sans", 16);
    std::shared_ptr<CGfxSprite> sprite;
    ASSERT_EQ(GfxCreateSprite(device, sprite), EGfxResult::Ok);
    device->BeginScene();
    backend->ClearLog();
    sprite->Begin(GfxSpriteAlphaBlend | GfxSpriteSortTexture);
    SGfxRect first{0, 0, 100, 20}, second{0, 20, 100, 40};
    font->DrawText(sprite.get(), "ab", -1, &first, 0x110, 0xFFFFFFFF);
    // A count of 1 takes only the first byte, whereas -1 elsewhere takes the text up to its end.
    font->DrawText(sprite.get(), "cd", 1, &second, 0x110, 0xFFFFFFFF);  // "c" only
    // Given a sprite, the font only adds its glyphs to the open batch. Both texts then share one
    // draw at End, since they use the same atlas: three glyphs, 6 triangles. The text records are
    // still kept one for each call.
    EXPECT_TRUE(backend->GetDraws().empty());
    sprite->End();
    ASSERT_EQ(backend->GetDraws().size(), 1u);
    EXPECT_EQ(backend->GetDraws()[0].primitiveCount, 6u);
    ASSERT_EQ(backend->GetTexts().size(), 2u);
    EXPECT_EQ(backend->GetTexts()[1].layout.lines[0].text, "c");
    device->EndScene();
}

// The engine renders a text into a target on its first draw, inside the open button-effect pass: the
// nested scene suspends the pass, and the pass runs again after its end.
TEST_F(GfxFontTest, DrawsIntoATargetInsideAnOpenEffectPass) {
    auto font = Font("DejaVu Sans", 12);
    std::shared_ptr<CGfxEffect> effect;
    std::string errors;
    ASSERT_EQ(GfxCreateEffect(device, "#pragma ostrel technique up\n#pragma ostrel pass V F\nuniform float vXOffset;\n",
                              "button.fx", nullptr, effect, errors),
              EGfxResult::Ok);
    std::shared_ptr<CGfxTexture> texture;
    ASSERT_EQ(device->CreateTexture(64, 16, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8, EGfxPool::Default, texture),
              EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> surface, previous;
    texture->GetSurfaceLevel(0, surface);
    device->BeginScene();
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    backend->ClearLog();

    // The current target is kept so that it can be set again after the nested scene; the second
    // text depends on it to land in the back buffer.
    device->GetRenderTarget(0, previous);
    device->SetRenderTarget(0, surface);
    device->SetDepthStencilSurface(nullptr);
    // This scene opens inside one that is already open and must be accepted. The draw within it is
    // then recorded at depth 2.
    ASSERT_EQ(device->BeginScene(), EGfxResult::Ok);
    device->Clear(0, nullptr, GfxClearTarget, 0x00FFFF99, 1.0f, 0);
    SGfxRect rect{2, 2, 62, 14};
    font->DrawText(nullptr, "Ok", -1, &rect, 0x115, 0xFFFFFFFF);
    device->EndScene();
    device->SetRenderTarget(0, previous);
    // No call begins the pass again. Ending the nested scene has to bring it back by itself, which
    // is why this draw is expected to carry technique "up" while the one inside the scene carries
    // no pass.
    font->DrawText(nullptr, "Ok", -1, &rect, 0x110, 0xFFFFFFFF);

    ASSERT_EQ(backend->GetDraws().size(), 2u);
    EXPECT_EQ(backend->GetDraws()[0].renderTarget, "rt 64x16 level 0");
    EXPECT_EQ(backend->GetDraws()[0].sceneDepth, 2);
    EXPECT_FALSE(backend->GetDraws()[0].effectPass.has_value());
    EXPECT_EQ(backend->GetDraws()[1].renderTarget, "back buffer");
    ASSERT_TRUE(backend->GetDraws()[1].effectPass.has_value());
    EXPECT_EQ(backend->GetDraws()[1].effectPass->technique, "up");
    effect->EndPass();
    effect->End();
    device->EndScene();
    surface.reset();
    previous.reset();
}

}  // namespace
