// TrueType fonts on the recording backend with DejaVu Sans: widths with trailing blanks and the cut,
// fitting with "...", measuring, the sizes and copies of texts rendered into textures inside an open
// effect pass, the anchors of DrawText, and fitting by advances against measuring every prefix.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/effect.h"
#include "gfx/gfxfont.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxtexture.h"
#include "graphics/truetypefont.h"
#include "graphicstestsupport.h"

namespace {
class TrueTypeFont : public EngineGraphicsTest {
protected:
    void SetUp() override {
        EngineGraphicsTest::SetUp();
        ASSERT_TRUE(ReadText(*graphics, R"(fonts = { font = { name = "fps" fontName = "DejaVu Sans" height = 14 } })"));
        font = dynamic_cast<CTrueTypeFont*>(graphics->GetFont("fps"));
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->GetGfxFont(), nullptr);
        ASSERT_FALSE(font->GetGfxFont()->GetFacePath().empty()) << "DejaVu Sans is not installed";
        backend->ClearLog();
    }
    // The texts drawn since the log was cleared (measuring draws nothing).
    std::vector<SGfxTextRecord> Drawn() const {
        std::vector<SGfxTextRecord> drawn;
        for (const SGfxTextRecord& text : backend->GetTexts()) {
            if ((text.format & GfxTextCalcRect) == 0) drawn.push_back(text);
        }
        return drawn;
    }
    int32_t Advance(char c) const { return font->GetGfxFont()->GetMetrics().advances[static_cast<uint8_t>(c)]; }

    CTrueTypeFont* font = nullptr;
};
}  // namespace

TEST_F(TrueTypeFont, ReadsItsBlock) {
    EXPECT_EQ(font->GetLineHeight(), 14);
    EXPECT_EQ(font->GetGfxFont()->GetDesc().weight, 500u);
    EXPECT_EQ(font->GetGfxFont()->GetDesc().charSet, 204);
    EXPECT_EQ(font->GetGfxFont()->GetDesc().quality, 4);
    EXPECT_EQ(font->GetPackedColor(), 0xFFFFFFFFu);
    // The first font made the shared sprite; a later one draws with it and holds none.
    EXPECT_NE(font->GetOwnSprite(), nullptr);
    ASSERT_TRUE(ReadText(*graphics, R"(fonts = { font = { name = "later" height = 9 color = 0xFF102030 } })"));
    auto* later = dynamic_cast<CTrueTypeFont*>(graphics->GetFont("later"));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetOwnSprite(), nullptr);
    EXPECT_EQ(later->GetSharedSprite(), font->GetOwnSprite());
    EXPECT_EQ(later->GetPackedColor(), 0xFF102030u);
    EXPECT_THAT(log.GetLines(), testing::IsEmpty());
    // Without a height: a line, and 16.
    ASSERT_TRUE(ReadText(*graphics, R"(fonts = { font = { name = "flat" } })"));
    EXPECT_EQ(graphics->GetFont("flat")->GetLineHeight(), 16);
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u);
}

// Heights past the largest are held to it with a line, a missing or zero height takes 16 with a line,
// also in a block with an error (which is not finished by PostRead).
TEST_F(TrueTypeFont, HoldsHeightsWithinRange) {
    struct Case {
        const char* keys;
        int32_t height;
        ptrdiff_t lines;
    };
    int made = 0;
    for (const Case& c : std::initializer_list<Case>{{"height = 20", 20, 0},
                                                     {"height = 4000000000", 256, 1},
                                                     {"height = 0", 16, 1},
                                                     {"fontName = \"DejaVu Sans\"", 16, 1},
                                                     {"height = 300 unknown = 1", 256, 1},
                                                     {"unknown = 1", 16, 0}}) {
        const std::string name = "tall" + std::to_string(made++);
        log.Clear();
        ReadText(*graphics, "fonts = { font = { name = \"" + name + "\" " + c.keys + " } }");
        ASSERT_NE(graphics->GetFont(name), nullptr) << c.keys;
        EXPECT_EQ(graphics->GetFont(name)->GetLineHeight(), c.height) << c.keys;
        const std::vector<std::string> lines = log.Lines(LOG_OSTREL_ERROR);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find("Font " + name + " ") != std::string::npos; }),
                  c.lines)
            << c.keys;
    }
}

// The colour in decimal, hexadecimal or octal, as its low 32 bits; a value without a number or a block
// leaves opaque white.
TEST_F(TrueTypeFont, ReadsColoursInEveryNotation) {
    struct Case {
        const char* value;
        uint32_t color;
    };
    int made = 0;
    for (const Case& c : std::initializer_list<Case>{{"0xFF102030", 0xFF102030u},
                                                     {"4278190080", 0xFF000000u},
                                                     {"017", 15u},
                                                     {"-1", 0xFFFFFFFFu},
                                                     {"0x1FF000000", 0xFF000000u},
                                                     {"\"\"", 0xFFFFFFFFu},
                                                     {"\"   \"", 0xFFFFFFFFu},
                                                     {"{ 3 }", 0xFFFFFFFFu}}) {
        const std::string name = "coloured" + std::to_string(made++);
        // A block reports a malformed value; the font is made all the same.
        ReadText(*graphics, "fonts = { font = { name = \"" + name + "\" height = 9 color = " + c.value + " } }");
        auto* read = dynamic_cast<CTrueTypeFont*>(graphics->GetFont(name));
        ASSERT_NE(read, nullptr) << c.value;
        EXPECT_EQ(read->GetPackedColor(), c.color) << c.value;
        EXPECT_EQ(read->GetColor().ToARGB(), c.color) << c.value;
    }
}

TEST_F(TrueTypeFont, MeasuresWidthsWithTrailingBlanksUpToTheCut) {
    struct Case {
        std::string text;
        int32_t width;
    };
    const int32_t m = Advance('m');
    for (const Case& c : std::vector<Case>{{"", 0},
                                           {"a", Advance('a')},
                                           {"a ", Advance('a') + Advance(' ')},
                                           {" a", Advance(' ') + Advance('a')},
                                           {std::string(4094, 'm'), 4094 * m},
                                           {std::string(4095, 'm'), 4095 * m},
                                           {std::string(5000, 'm'), 4095 * m}}) {
        EXPECT_EQ(font->GetWidth(c.text), c.width) << c.text.size();
    }
    EXPECT_GT(font->GetWidth("a "), font->GetWidth("a"));
    EXPECT_EQ(font->GetReserveWidth(), Advance('O'));
    EXPECT_EQ(font->GetTextHeight(""), 0);
    EXPECT_EQ(font->GetTextHeight("one\ntwo"), 28);
}

// The result is written only when the text had to be shortened, and keeps at least two characters.
TEST_F(TrueTypeFont, FitsTextsWithAnEllipsis) {
    struct Case {
        const char* text;
        int32_t width, height;
        const char* result;
    };
    for (const Case& c : std::initializer_list<Case>{{"Fits well", 300, 20, "unchanged"},
                                                     {"", 10, 10, "unchanged"},
                                                     {"ab cd ef gh", 30, 16, "ab..."},
                                                     {"Nothing fits here", 300, 5, "unchanged"}}) {
        std::string result = "unchanged";
        font->FitText(c.text, result, c.width, c.height, SPoint{0, 0});
        EXPECT_EQ(result, c.result) << c.text;
    }
    std::string result;
    const std::string text = "The quick brown fox jumps over the lazy dog";
    font->FitText(text, result, 200, 16, SPoint{0, 0});
    ASSERT_GE(result.size(), 5u);
    EXPECT_EQ(result.substr(result.size() - 3), "...");
    EXPECT_EQ(text.substr(0, result.size() - 3), result.substr(0, result.size() - 3));
    SPoint size;
    font->MeasureText(result, 200, 16, SPoint{0, 0}, size);
    EXPECT_EQ(size.y, 14);
}

TEST_F(TrueTypeFont, MeasuresWrappedTexts) {
    SPoint size{-1, -1};
    font->MeasureText("", 200, 50, SPoint{4, 2}, size);
    EXPECT_EQ(size, (SPoint{-1, -1}));
    font->MeasureText("Hello world", 200, 50, SPoint{4, 2}, size);
    EXPECT_EQ(size, (SPoint{font->GetWidth("Hello world"), 14}));
    font->MeasureText("Hello world", 4 + font->GetWidth("Hello") + 8, 50, SPoint{2, 2}, size);
    EXPECT_EQ(size, (SPoint{font->GetWidth("world"), 28}));
}

// Width and height 0: no wrapping, the box the text and its borders, the texture the powers of two
// around it. A cornered background with three frames: the texture holds three boxes, the text is drawn
// one given width apart, each copy over a nine-slice of its own frame of the background (the frames one
// given width apart in it too). Inside an open effect pass and with a
// viewport of its own, the target, depth surface and viewport come back.
TEST_F(TrueTypeFont, RendersTextsIntoTextures) {
    CGfxDevice& device = *graphics->GetDevice();
    std::shared_ptr<CGfxEffect> effect = graphics->GetEffectHandler().GetEffect(
        graphics->GetEffectHandler().LoadEffect("gfx/FX/buttonstate.fx", "ButtonEffect", graphics->GetDevice()));
    ASSERT_NE(effect, nullptr);
    std::shared_ptr<CGfxTexture> background;
    ASSERT_EQ(device.CreateTexture(64, 32, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, background), EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> target, depth;
    device.GetRenderTarget(0, target);
    device.GetDepthStencilSurface(depth);
    const SGfxViewport viewport{10, 20, 300, 200, 0.0f, 1.0f};
    device.SetViewport(viewport);

    graphics->BeginScene(true);
    uint32_t passes = 0;
    effect->SetTechnique("up");
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    backend->ClearLog();

    SPoint textureSize, box{64, 32};
    std::shared_ptr<CGfxTexture> plain =
        font->RenderTextToTexture(nullptr, textureSize, box, "Hello", nullptr, 0, 0, SPoint{4, 2}, 0, false, 1, false);
    ASSERT_NE(plain, nullptr);
    const int32_t hello = font->GetWidth("Hello");
    EXPECT_EQ(box, (SPoint{4 + hello + 8, 2 + 14 + 4}));
    EXPECT_EQ(textureSize, (SPoint{static_cast<int32_t>(NextPowerOfTwo(box.x)), 32}));
    SGfxSurfaceDesc desc;
    ASSERT_EQ(plain->GetLevelDesc(0, desc), EGfxResult::Ok);
    EXPECT_EQ(desc.usage, GfxUsageRenderTarget);
    EXPECT_EQ(desc.pool, EGfxPool::Default);
    EXPECT_EQ(desc.format, EGfxFormat::A8R8G8B8);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0].sceneDepth, 2);
    // The same size again reuses the texture.
    EXPECT_EQ(font->RenderTextToTexture(plain, textureSize, box, "Hello", nullptr, 0, 0, SPoint{4, 2}, 0, false, 1,
                                        false),
              plain);

    backend->ClearLog();
    box = SPoint{64, 32};
    std::shared_ptr<CGfxTexture> cornered =
        font->RenderTextToTexture(nullptr, textureSize, box, "OK", background, 40, 0, SPoint{4, 2}, 0, false, 3, true);
    ASSERT_NE(cornered, nullptr);
    EXPECT_EQ(textureSize.x, static_cast<int32_t>(NextPowerOfTwo(3 * std::max(box.x, 40))));
    const std::vector<SGfxTextRecord> copies = Drawn();
    ASSERT_EQ(copies.size(), 3u);
    for (int copy = 0; copy < 3; ++copy) {
        ASSERT_FALSE(copies[copy].layout.lines.empty());
        EXPECT_EQ(copies[copy].layout.lines[0].x, 4 + 40 * copy) << copy;
    }
    // A nine-slice per frame, its left edge and its texels one frame further each, then one draw per
    // copy of the text.
    ASSERT_EQ(backend->GetDraws().size(), 6u);
    for (int frame = 0; frame < 3; ++frame) {
        const auto& slice = backend->GetDraws()[frame];
        EXPECT_EQ(slice.primitiveCount, 18u) << frame;
        EXPECT_EQ(slice.vertices[0].position.x, -textureSize.x / 2.0f + 40.0f * frame - 0.5f) << frame;
        EXPECT_EQ(slice.vertices[0].position.y, textureSize.y / 2.0f - 0.5f) << frame;
        EXPECT_FLOAT_EQ(slice.vertices[0].texCoords[0].x, 40.0f * frame / 64.0f) << frame;
    }

    std::shared_ptr<CGfxSurface> after;
    device.GetRenderTarget(0, after);
    EXPECT_EQ(after, target);
    device.GetDepthStencilSurface(after);
    EXPECT_EQ(after, depth);
    SGfxViewport afterViewport;
    device.GetViewport(afterViewport);
    EXPECT_EQ(afterViewport, viewport);
    EXPECT_TRUE(effect->IsInPass());
    effect->EndPass();
    effect->End();
    graphics->EndScene();
}

// Sizes, borders, image sizes and frames at the ends of their range, from careless callers: nothing
// overflows, and the texture stays within its largest side.
TEST_F(TrueTypeFont, HoldsExtremeBoxesWithinTheTexture) {
    std::shared_ptr<CGfxTexture> background;
    ASSERT_EQ(graphics->GetDevice()->CreateTexture(64, 32, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, background),
              EGfxResult::Ok);
    struct Case {
        int32_t width, height;
        SPoint border, image;
        int32_t frames;
    };
    constexpr int32_t most = INT32_MAX, least = INT32_MIN;
    for (const Case& c : std::initializer_list<Case>{{0, 0, {most, most}, {64, 32}, 1},
                                                     {most, most, {least, least}, {most, least}, most},
                                                     {least, least, {most, least}, {least, most}, least},
                                                     {most, 0, {least, most}, {0, 0}, 64},
                                                     {-5, -7, {-100, -100}, {-1, -1}, 3}}) {
        for (const bool cornered : {false, true}) {
            SPoint textureSize, box = c.image;
            std::shared_ptr<CGfxTexture> texture = font->RenderTextToTexture(
                nullptr, textureSize, box, "Hello world", background, c.width, c.height, c.border, 2, false, c.frames,
                cornered);
            EXPECT_NE(texture, nullptr) << c.width << " " << c.height;
            EXPECT_THAT(textureSize.x, testing::AllOf(testing::Ge(1), testing::Le(4096))) << c.width;
            EXPECT_THAT(textureSize.y, testing::AllOf(testing::Ge(1), testing::Le(4096))) << c.height;
            box = c.image;
            EXPECT_NE(font->RenderTextToTexture(nullptr, textureSize, box, "Hello", nullptr, c.width, c.height,
                                                c.border, 0, cornered, c.frames, cornered),
                      nullptr);
        }
        std::string fitted;
        font->FitText("Hello world", fitted, c.width, c.height, c.border);
        SPoint size;
        font->MeasureText("Hello world", c.width, c.height, c.border, size);
    }
}

// The box by anchor from the position and the area, the format by alignment; any other anchor draws
// into the empty rectangle.
TEST_F(TrueTypeFont, DrawsTextsByAnchor) {
    struct Case {
        int32_t anchor, alignment;
        int32_t x, y;  // the first line's place
        uint32_t format;
    };
    graphics->BeginScene(false);
    for (const Case& c : std::initializer_list<Case>{{0, 0, 12, 23, 0x110},
                                                     {2, 0, 12, 123, 0x110},
                                                     {4, 0, 112, 73, 0x110},
                                                     {0, 1, -1, 23, 0x112},
                                                     {4, 2, -1, -1, 0x115},
                                                     {0, 2, -1, 23, 0x111},
                                                     {1, 0, 0, 0, 0x110},
                                                     {3, 0, 0, 0, 0x110}}) {
        backend->ClearLog();
        SPoint area{200, 100};
        SFontDrawText text{"Hi", c.alignment, c.anchor, 10, 20, 100, 50, 2, 3, &area};
        font->DrawText(text);
        const std::vector<SGfxTextRecord> drawn = Drawn();
        ASSERT_EQ(drawn.size(), 1u);
        const SGfxTextRecord& record = drawn[0];
        EXPECT_EQ(record.format, c.format) << c.anchor << " " << c.alignment;
        EXPECT_EQ(record.color, 0xFFFFFFFFu);
        ASSERT_EQ(record.layout.lines.size(), 1u);
        if (c.x >= 0) EXPECT_EQ(record.layout.lines[0].x, c.x) << c.anchor << " " << c.alignment;
        if (c.y >= 0) EXPECT_EQ(record.layout.lines[0].y, c.y) << c.anchor << " " << c.alignment;
    }
    // An empty area takes the screen's size.
    SPoint area{0, 0};
    SFontDrawText text{"Hi", 0, 0, 0, 0, 10, 10, 0, 0, &area};
    font->DrawText(text);
    graphics->EndScene();
    EXPECT_EQ(area, graphics->GetScreenSize());
}

// Adding advances finds the same prefix as measuring every prefix.
TEST_F(TrueTypeFont, FitsByAdvancesAsByMeasuring) {
    const std::string cut(4200, 'x');
    for (const std::string& text : std::vector<std::string>{"", "a", "hello world", "trailing  ",
                                                            "The quick brown fox jumps over the lazy dog",
                                                            "line one\nline two is longer", "tab\tand \xE9\xE8 bytes"}) {
        for (int32_t limit : {-5, 0, 1, 10, 57, 200, 100000}) {
            EXPECT_EQ(font->CountFittingCharacters(text, limit), font->CFont::CountFittingCharacters(text, limit))
                << text << " " << limit;
        }
    }
    for (int32_t limit : {300, 100000}) {
        EXPECT_EQ(font->CountFittingCharacters(cut, limit), font->CFont::CountFittingCharacters(cut, limit)) << limit;
    }
}
