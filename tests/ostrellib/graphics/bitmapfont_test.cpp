// Bitmap fonts on the recording backend over the fixture font (A, B, O, ".", a blank and the kerning
// pair A B -2; 16 pixels a line): measuring and fitting with inline codes, the program's colour codes,
// colours, hostile `.fnt` files, the text cache, line placing, world texts and texts in textures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../gfx/image_testbytes.h"
#include "gfx/gfxtexture.h"
#include "graphics/bitmapfont.h"
#include "graphicstestsupport.h"

namespace {
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class BitmapFont : public EngineGraphicsTest {
protected:
    void SetUp() override {
        EngineGraphicsTest::SetUp();
        CBitmapFont::ClearColorCodes();
        Put("gfx/fonts/fixture.tga", AsText(TgaFile(64, 16, 32, std::vector<uint32_t>(64 * 16, 0xFFFFFFFF), true)));
        Put("gfx/fonts/fixture.fnt", Fixture("graphics/fixture.fnt"));
        font = Read("fixture", "fixture");
        ASSERT_NE(font, nullptr);
        log.Clear();
        backend->ClearLog();
    }
    void TearDown() override {
        CBitmapFont::ClearColorCodes();
        EngineGraphicsTest::TearDown();
    }
    static std::string Fixture(const std::string& name) { return ReadTestFile(std::string(OSTREL_FIXTURES) + "/" + name); }
    // Reads a bitmap font of the name on the `.fnt` and texture of fontName, with further keys.
    CBitmapFont* Read(const std::string& name, const std::string& fontName, const std::string& keys = "") {
        ReadText(*graphics, "bitmapfonts = { bitmapfont = { name = \"" + name + "\" fontName = \"" + fontName + "\" " +
                                keys + " } }");
        return dynamic_cast<CBitmapFont*>(graphics->GetFont(name));
    }
    // Draws the text in a box and answers the draws it made.
    std::vector<SGfxDrawRecord> Draw(const std::string& text, int32_t alignment = 0, int32_t anchor = 0, int32_t x = 0,
                                     int32_t y = 0, int32_t width = 400, int32_t height = 100) {
        backend->ClearLog();
        SPoint area;
        SFontDrawText request{text, alignment, anchor, x, y, width, height, 0, 0, &area};
        graphics->BeginScene(false);
        font->DrawText(request);
        graphics->EndScene();
        EXPECT_EQ(area, (SPoint{1024, 768}));
        return backend->GetDraws();
    }
    // The left edges of the glyph quads of a draw (every sixth vertex, the bottom-left corner).
    static std::vector<float> Lefts(const SGfxDrawRecord& draw) {
        std::vector<float> lefts;
        for (size_t i = 0; i < draw.vertices.size(); i += 6) lefts.push_back(draw.vertices[i].position.x);
        return lefts;
    }

    CBitmapFont* font = nullptr;
};
}  // namespace

TEST_F(BitmapFont, ReadsItsDescriptionAndTexture) {
    EXPECT_EQ(font->GetFontLineHeight(), 16);
    EXPECT_EQ(font->GetLineHeight(), 0);
    EXPECT_GE(font->GetTextureIndex(), 0);
    ASSERT_NE(font->GetGlyph('B'), nullptr);
    const SBitmapGlyph& b = *font->GetGlyph('B');
    EXPECT_EQ((std::vector<int32_t>{b.x, b.y, b.width, b.height, b.xOffset, b.yOffset, b.xAdvance}),
              (std::vector<int32_t>{8, 0, 8, 12, 1, 2, 10}));
    EXPECT_EQ(font->GetGlyph('A')->KerningWith('B'), -2);
    EXPECT_EQ(font->GetGlyph('Z'), nullptr);
    EXPECT_EQ(font->GetPackedColor(), 0xFFFFFFFFu);
}

TEST_F(BitmapFont, MeasuresWidthsWithInlineCodes) {
    struct Case {
        std::string text;
        int32_t width;
    };
    for (const Case& c : std::vector<Case>{{"", 0},
                                           {"AB", 17},
                                           {"A ", 13},
                                           {"A\nBB", 20},
                                           {"BB\nA", 20},
                                           {"@SWE", 24},
                                           {"\xA4", 16},
                                           {"\xA7R", 0},
                                           {"\xA7RA", 9},
                                           {"A \nA", 13},
                                           {"AZ", 9}}) {
        EXPECT_EQ(font->GetWidth(c.text), c.width) << c.text;
    }
    EXPECT_EQ(font->GetReserveWidth(), 11);
}

// Every operation steps over a colour code and its letter only: the character after it is measured.
TEST_F(BitmapFont, MeasuresBoxesAndWrapsAt320ByDefault) {
    struct Case {
        std::string text;
        int32_t width;
        SPoint border;
        SPoint size;
    };
    // Nine A and a blank: 85 pixels a word; four words pass 320 at the last blank.
    const std::string words = "AAAAAAAAA AAAAAAAAA AAAAAAAAA AAAAAAAAA ";
    for (const Case& c : std::vector<Case>{{"", 100, {3, 2}, {6, 20}},
                                           {"AB", 100, {0, 0}, {17, 16}},
                                           {"\xA7GB", 100, {0, 0}, {10, 16}},
                                           {"A\rB", 100, {1, 1}, {12, 34}},
                                           {words, 0, {0, 0}, {320, 32}},
                                           {words, 400, {0, 0}, {340, 16}}}) {
        SPoint size{-1, -1};
        font->MeasureText(c.text, c.width, 0, c.border, size);
        EXPECT_EQ(size, c.size) << c.text << " in " << c.width;
    }
}

TEST_F(BitmapFont, FitsTextsWithAnEllipsis) {
    struct Case {
        std::string text;
        int32_t height;
        std::string result;
    };
    for (const Case& c : std::vector<Case>{{"AB\nAB", 32, "AB\nAB"},
                                           {"ABAB\nABAB\nABAB", 32, "ABAB\n ..."},
                                           {"A\nA\nA", 32, " ..."},
                                           {"\xA7GA\n\xA7GA\nA", 32, "\xA7GA ..."}}) {
        std::string result = "unchanged";
        font->FitText(c.text, result, 100, c.height, SPoint{0, 0});
        EXPECT_EQ(result, c.result) << c.text;
    }
}

// The program's table keeps the colour read first; SetColor saves one level.
TEST_F(BitmapFont, TakesColourCodesAndColours) {
    Read("first", "fixture", "colorcodes = { R = { 255 0 0 } G = { 0 255 0 } }");
    Read("second", "fixture", "colorcodes = { R = { 0 0 255 } } color = 0xFF102030");
    EXPECT_EQ(CBitmapFont::GetColorCodeCount(), 3u);
    ASSERT_NE(CBitmapFont::FindColorCode('R'), nullptr);
    EXPECT_EQ(CBitmapFont::FindColorCode('R')->ToARGB(), 0xFFFF0000u);
    EXPECT_EQ(CBitmapFont::FindColorCode('Y'), nullptr);
    auto* second = dynamic_cast<CBitmapFont*>(graphics->GetFont("second"));
    EXPECT_EQ(second->GetPackedColor(), 0xFF102030u);
    second->SetColor(CColor(1, 1, 1, 1));
    second->SetColor(CColor(0, 0, 0, 1));
    second->RestoreColor();
    EXPECT_EQ(second->GetColor().ToARGB(), 0xFFFFFFFFu);
    // A text in two colours: the font's, then red from the code.
    const std::vector<SGfxDrawRecord> draws = Draw("A\xA7RB");
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 12u);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(draws[0].vertices[6].diffuse, 0xFFFF0000u);
    // A table that is full takes no more codes: one line, nothing written past it.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "c" + std::to_string(i) + " = { 1 1 1 } ";
    log.Clear();
    Read("many", "fixture", "colorcodes = { " + many + " }");
    EXPECT_EQ(CBitmapFont::GetColorCodeCount(), CBitmapFont::MAXIMUM_COLOR_CODES);
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u);
}

// Hostile descriptions: each spoils only its own lines, with one line in the log, and the font still
// measures what it has.
TEST_F(BitmapFont, SkipsHostileDescriptions) {
    const std::string head =
        "info face=\"H\" size=16 bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=0 padding=0,0,0,0 "
        "spacing=1,1\ncommon lineHeight=16 base=13 scaleW=64 scaleH=16 pages=1\n";
    const std::string glyphA = "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n";
    std::string manyPairs;
    for (int i = 0; i < 300; ++i) manyPairs += "kerning first=65 second=" + std::to_string(i) + " amount=-1\n";
    struct Case {
        const char* what;
        std::string file;
        int32_t widthOfA;
        size_t kerning;
    };
    int made = 0;
    for (const Case& c : std::vector<Case>{
             {"a code of 300", head + "char id=300 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n" + glyphA, 9, 0},
             {"300 kerning pairs", head + glyphA + manyPairs, 9, 256},
             {"kerning before its glyph", head + "kerning first=65 second=66 amount=-2\n", 0, 0},
             {"cut after common", head, 0, 0},
             {"cut inside a glyph", head + "char id=65 x=0 y=0 width=8", 0, 0},
             {"cut in the head", "info face=\"H\" size=16", 0, 0}}) {
        const std::string name = "hostile" + std::to_string(made++);
        Put("gfx/fonts/" + name + ".tga", AsText(TgaFile(4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFF), true)));
        Put("gfx/fonts/" + name + ".fnt", c.file);
        log.Clear();
        CBitmapFont* hostile = Read(name, name);
        ASSERT_NE(hostile, nullptr) << c.what;
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u) << c.what;
        EXPECT_EQ(hostile->GetWidth("A"), c.widthOfA) << c.what;
        const SBitmapGlyph* a = hostile->GetGlyph('A');
        EXPECT_EQ(a != nullptr ? a->kerning.size() : 0u, c.kerning) << c.what;
        SPoint size;
        hostile->MeasureText("AB AB", 0, 0, SPoint{1, 1}, size);
    }
    // A font name that leaves the fonts folder reads nothing.
    log.Clear();
    CBitmapFont* escaped = Read("escaped", "../fixture");
    ASSERT_NE(escaped, nullptr);
    EXPECT_EQ(escaped->GetTextureIndex(), -1);
    EXPECT_EQ(escaped->GetGlyph('A'), nullptr);
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u);
}

// A static text is laid out once and then drawn from its buffer; the key holds the colour, so a new
// colour draws new vertices.
TEST_F(BitmapFont, DrawsRepeatedTextsFromTheCache) {
    std::vector<SGfxDrawRecord> draws = Draw("AB");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, EGfxDrawKind::PrimitiveUP);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
    EXPECT_EQ(draws[0].fvf, 0x142u);
    draws = Draw("AB");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, EGfxDrawKind::Primitive);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
    EXPECT_FALSE(draws[0].vertexBuffer.empty());
    EXPECT_EQ(font->GetLayoutCount(), 1);
    ASSERT_EQ(draws[0].vertices.size(), 12u);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFFFFFFFFu);
    font->SetColor(CColor(1, 0, 0, 1));
    draws = Draw("AB");
    EXPECT_EQ(font->GetLayoutCount(), 2);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFFFF0000u);
    // Another position is another text.
    Draw("AB", 0, 0, 5);
    EXPECT_EQ(font->GetLayoutCount(), 3);
}

// 41 texts: the first 40 fill the slots in order, the 41st replaces slot 39; a hit moves to slot 0.
TEST_F(BitmapFont, ReplacesTheLastSlotWhenFull) {
    std::vector<std::string> texts;
    for (int i = 0; i < 41; ++i) texts.push_back("A" + std::string(static_cast<size_t>(i % 6) + 1, 'B') + std::string(static_cast<size_t>(i / 6) + 1, 'O'));
    for (const std::string& text : texts) Draw(text);
    EXPECT_EQ(font->GetLayoutCount(), 41);
    EXPECT_EQ(font->GetCachedText(0), texts[0]);
    EXPECT_EQ(font->GetCachedText(38), texts[38]);
    EXPECT_EQ(font->GetCachedText(39), texts[40]);
    Draw(texts[5]);
    EXPECT_EQ(font->GetLayoutCount(), 41);
    EXPECT_EQ(font->GetCachedText(0), texts[5]);
    EXPECT_EQ(font->GetCachedText(5), texts[0]);
    Draw(texts[39]);
    EXPECT_EQ(font->GetLayoutCount(), 42);
}

// Inline icons and texts of a full batch are drawn anew every time; batches of 194 glyphs.
TEST_F(BitmapFont, NeverCachesIconsOrBatchedTexts) {
    struct Case {
        std::string text;
        std::vector<uint32_t> triangles;
    };
    for (const Case& c : std::vector<Case>{{"A@SWEB", {4}}, {"A\xA4" "B", {4}}, {std::string(200, 'A'), {388, 12}}}) {
        const int32_t before = font->GetLayoutCount();
        for (int round = 0; round < 2; ++round) {
            std::vector<uint32_t> triangles;
            for (const SGfxDrawRecord& draw : Draw(c.text, 0, 0, 0, 0, 5000)) triangles.push_back(draw.primitiveCount);
            EXPECT_EQ(triangles, c.triangles) << c.text.size();
        }
        EXPECT_EQ(font->GetLayoutCount(), before + 2) << c.text.size();
    }
    // Blank texts of fewer than three bytes draw nothing.
    EXPECT_TRUE(Draw("  ").empty());
}

// A lost device gives every cached buffer back (a strict device fails a reset otherwise).
TEST_F(BitmapFont, EmptiesTheCacheOnALostDevice) {
    Draw("AB");
    Draw("BA");
    ASSERT_EQ(font->GetCachedText(1), "BA");
    graphics->SetSleep([](uint32_t) {});
    graphics->GetDevice()->SimulateDeviceLoss(1);
    for (int frame = 0; frame < 5 && !graphics->CheckDevice(); ++frame) {
    }
    ASSERT_TRUE(graphics->WasDeviceReset());
    EXPECT_EQ(font->GetCachedText(0), "");
    EXPECT_EQ(font->GetCachedText(1), "");
    Draw("AB");
    EXPECT_EQ(font->GetLayoutCount(), 3);
}

// Box width 0 centres the text on the screen whatever the alignment and anchor.
TEST_F(BitmapFont, CentresTextsOfNoWidthOnTheScreen) {
    std::vector<float> first;
    for (int32_t alignment : {0, 1, 2}) {
        for (int32_t anchor : {0, 2, 4, 7}) {
            const std::vector<SGfxDrawRecord> draws = Draw("AB", alignment, anchor, 300, 200, 0, 0);
            ASSERT_EQ(draws.size(), 1u);
            std::vector<float> xs;
            for (const SGfxDecodedVertex& vertex : draws[0].vertices) xs.push_back(vertex.position.x);
            const auto [low, high] = std::minmax_element(xs.begin(), xs.end());
            EXPECT_NEAR((*low + *high) / 2, 0.5f, 1.0f) << alignment << " " << anchor;
            if (first.empty()) first = xs;
            EXPECT_EQ(xs, first) << alignment << " " << anchor;
        }
    }
}

// Lines of "AB\nA" (17 and 9 wide) in a box at (100, 50), 200 wide, anchor 0: left, right and centred
// line starts; the second line 16 lower.
TEST_F(BitmapFont, PlacesLinesByAlignment) {
    struct Case {
        int32_t alignment;
        std::vector<float> lefts;
    };
    // The line start of the box's left edge is 100 - 512 = -412; every corner half a pixel on.
    for (const Case& c : std::initializer_list<Case>{{0, {-411.5f, -403.5f, -411.5f}},
                                                     {1, {-228.5f, -220.5f, -220.5f}},
                                                     {2, {-320.5f, -313.5f, -316.5f}}}) {
        const std::vector<SGfxDrawRecord> draws = Draw("AB\nA", c.alignment, 0, 100, 50, 200, 100);
        ASSERT_EQ(draws.size(), 1u) << c.alignment;
        std::vector<float> lefts = Lefts(draws[0]);
        ASSERT_EQ(lefts.size(), 3u);
        EXPECT_EQ(lefts[0], c.lefts[0]) << c.alignment;
        EXPECT_EQ(lefts[2], c.lefts[2]) << c.alignment;
        // The second line's glyph lies one line lower.
        EXPECT_FLOAT_EQ(draws[0].vertices[0].position.y - draws[0].vertices[12].position.y, 16.0f);
    }
}

TEST_F(BitmapFont, DrawsWorldTextsOfAtMost99Bytes) {
    backend->ClearLog();
    graphics->BeginScene(false);
    font->DrawText3d(std::string(120, 'A'), 2, 0, SGfxVector3{}, SGfxVector3{0, 1, 0}, SGfxVector3{1, 0, 0}, 1.0f, 0.5f);
    ASSERT_EQ(backend->GetDraws().size(), 1u);
    EXPECT_EQ(backend->GetDraws()[0].primitiveCount, 198u);
    EXPECT_EQ(backend->GetDraws()[0].vertices[0].diffuse, 0x7FFFFFFFu);
    backend->ClearLog();
    font->DrawText3d("", 0, 0, SGfxVector3{}, SGfxVector3{0, 1, 0}, SGfxVector3{1, 0, 0}, 1.0f, 1.0f);
    graphics->EndScene();
    EXPECT_TRUE(backend->GetDraws().empty());
    // The map's own meshes: six vertices a visible glyph, codes not read.
    std::vector<float> vertices;
    EXPECT_EQ(font->BuildTextVertices(vertices, "A B\nAB", SGfxVector3{}, SGfxVector3{0, 1, 0}, SGfxVector3{1, 0, 0}, 1.0f),
              24);
    EXPECT_EQ(vertices.size(), 24u * 5);
}

// An empty text with a background still renders the background; without one nothing is made.
TEST_F(BitmapFont, RendersIntoTextures) {
    CGfxDevice& device = *graphics->GetDevice();
    std::shared_ptr<CGfxTexture> background;
    ASSERT_EQ(device.CreateTexture(64, 32, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, background), EGfxResult::Ok);
    SPoint textureSize, box{64, 32};
    std::shared_ptr<CGfxTexture> texture =
        font->RenderTextToTexture(nullptr, textureSize, box, "  ", background, 60, 30, SPoint{4, 4}, 0, false, 1, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureSize, (SPoint{64, 32}));
    ASSERT_EQ(backend->GetDraws().size(), 1u);
    EXPECT_EQ(backend->GetDraws()[0].primitiveCount, 18u);
    box = SPoint{};
    EXPECT_EQ(font->RenderTextToTexture(texture, textureSize, box, " \n", nullptr, 0, 0, SPoint{}, 0, false, 1, false),
              nullptr);
    texture.reset();
    // A text alone: its box, each glyph a strip of its own.
    backend->ClearLog();
    box = SPoint{};
    texture = font->RenderTextToTexture(nullptr, textureSize, box, "AB\nA", nullptr, 0, 0, SPoint{2, 3}, 0, false, 1, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(box, (SPoint{17 + 4, 32 + 6}));
    EXPECT_EQ(textureSize, (SPoint{32, 64}));
    ASSERT_EQ(backend->GetDraws().size(), 3u);
    EXPECT_EQ(backend->GetDraws()[0].primitive, EGfxPrimitiveType::TriangleStrip);
    // Three frames of 24 texels side by side in a background 96 wide: each box of 24 gets the nine-slice
    // of its own frame and its own copy of the text, one box further right each; the texture holds the
    // three boxes.
    backend->ClearLog();
    std::shared_ptr<CGfxTexture> frames;
    ASSERT_EQ(device.CreateTexture(96, 24, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, frames), EGfxResult::Ok);
    box = SPoint{96, 24};
    texture = font->RenderTextToTexture(nullptr, textureSize, box, "A", frames, 24, 24, SPoint{}, 2, false, 3, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureSize, (SPoint{128, 32}));
    const std::vector<SGfxDrawRecord>& draws = backend->GetDraws();
    ASSERT_EQ(draws.size(), 6u);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(draws[frame].primitiveCount, 18u) << frame;
        EXPECT_EQ(draws[frame].vertices[0].position.x, 24.0f * frame) << frame;
        EXPECT_FLOAT_EQ(draws[frame].vertices[0].texCoords[0].x, 24.0f * frame / 128.0f) << frame;
        EXPECT_EQ(draws[3 + frame].vertices[0].position.x, draws[3].vertices[0].position.x + 24.0f * frame) << frame;
    }
}

// Centred lines in a texture of the widest line's box (border 2): each line centred in it, whichever
// line is the widest, none starting left of the border.
TEST_F(BitmapFont, CentresTheLinesOfARenderedText) {
    struct Case {
        std::string text;
        std::vector<float> lineLefts;  // the left edge of each line's first glyph
    };
    // Widths: "A" 9, "AB" 17, "ABBB" 37.
    for (const Case& c : std::vector<Case>{{"A\nABBB", {16.5f, 2.5f}},
                                           {"ABBB\nA", {2.5f, 16.5f}},
                                           {"ABBB\nAB\nA", {2.5f, 12.5f, 16.5f}}}) {
        backend->ClearLog();
        SPoint textureSize, box;
        std::shared_ptr<CGfxTexture> texture =
            font->RenderTextToTexture(nullptr, textureSize, box, c.text, nullptr, 0, 0, SPoint{2, 3}, 2, false, 1, false);
        ASSERT_NE(texture, nullptr) << c.text;
        EXPECT_EQ(box.x, 37 + 4) << c.text;
        const std::vector<SGfxDrawRecord>& draws = backend->GetDraws();
        std::vector<float> lineLefts;
        size_t draw = 0;
        for (size_t i = 0; i < c.text.size(); ++i) {
            if (i == 0 || c.text[i - 1] == '\n') {
                ASSERT_LT(draw, draws.size()) << c.text;
                lineLefts.push_back(draws[draw].vertices[0].position.x);
            }
            if (c.text[i] != '\n') ++draw;
        }
        EXPECT_EQ(lineLefts, c.lineLefts) << c.text;
    }
}

// The sample data's fonts and text sprite types read without a line: colour codes for the game's
// texts, glyphs for its letters.
TEST_F(BitmapFont, ReadsTheSampleInterface) {
    for (const char* file : {"gfx/fonts/interface.tga", "gfx/fonts/interface.fnt", "gfx/fonts/maptext.tga",
                             "gfx/fonts/maptext.fnt", "gfx/interface/button.tga"}) {
        Put(file, ReadTestFile(std::string(OSTREL_DATA) + "/" + file));
    }
    CBitmapFont::ClearColorCodes();
    log.Clear();
    ASSERT_TRUE(ReadText(*graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gfx")));
    graphics->LoadCommonTypes();
    EXPECT_THAT(log.GetLines(), testing::IsEmpty());
    for (char code : {'W', 'R', 'G', 'Y', 'B'}) EXPECT_NE(CBitmapFont::FindColorCode(static_cast<uint8_t>(code)), nullptr) << code;
    for (const char* name : {"interface", "AnimatedMapText"}) {
        auto* sample = dynamic_cast<CBitmapFont*>(graphics->GetFont(name));
        ASSERT_NE(sample, nullptr) << name;
        EXPECT_GT(sample->GetFontLineHeight(), 0) << name;
        for (int code = 33; code < 127; ++code) EXPECT_NE(sample->GetGlyph(static_cast<uint8_t>(code)), nullptr) << code;
        EXPECT_GT(sample->GetWidth("Zam \xA7GGold"), sample->GetWidth("Zam ")) << name;
    }
    EXPECT_NE(graphics->GetSpriteType("label"), nullptr);
    EXPECT_NE(graphics->GetSpriteType("button_caption"), nullptr);
}
