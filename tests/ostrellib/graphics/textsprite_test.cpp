// Text sprite types and text sprites on the recording backend with a TrueType font: the type's keys and
// shared effect, when a text is rendered (shown, hidden, shown again, after a reset), frames of a
// quarter background, the hit rectangle, the state's technique and what a sprite without a font or a text does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../gfx/image_testbytes.h"
#include "gfx/effect.h"
#include "gfx/gfxtexture.h"
#include "graphics/textsprite.h"
#include "graphicstestsupport.h"
#include "gui/textblock.h"

namespace {
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class TextSprites : public EngineGraphicsTest {
protected:
    void SetUp() override {
        EngineGraphicsTest::SetUp();
        Put("gfx/back256.tga", AsText(TgaFile(256, 32, 32, std::vector<uint32_t>(256 * 32, 0xFF404040), true)));
        ASSERT_TRUE(ReadText(*graphics, R"(fonts = { font = { name = "label" fontName = "DejaVu Sans" height = 14 } })"));
        graphics->SetSleep([](uint32_t) {});
    }
    void TearDown() override {
        sprites.clear();
        EngineGraphicsTest::TearDown();
    }
    void ReadTypes(const std::string& text) {
        ASSERT_TRUE(ReadText(*graphics, "spriteTypes = { " + text + " }")) << text;
        graphics->LoadCommonTypes();
    }
    CTextSpriteType& Type(const std::string& name) {
        auto* type = dynamic_cast<CTextSpriteType*>(graphics->GetSpriteType(name));
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }
    // A new text sprite of the type on the main 2D layer at (x, y), not shown.
    CTextSprite& Add(const std::string& typeName, int32_t x = 0, int32_t y = 0) {
        std::unique_ptr<C2dVisibleObject> object = Type(typeName).CreateObject(PackPoint(1024, 768));
        sprites.emplace_back(static_cast<CTextSprite*>(object.release()));
        sprites.back()->AttachTo(&graphics->GetRoot2d());
        sprites.back()->SetPosition(SPoint{x, y});
        return *sprites.back();
    }
    int32_t UsesOf(const std::string& file) const {
        return graphics->GetTextureHandler().GetRefCount(graphics->GetTextureHandler().GetIndex(file));
    }

    std::vector<std::unique_ptr<CTextSprite>> sprites;
};

// A 2D object that keeps the text blocks it is given.
class CBlockObject final : public C2dObject {
public:
    CBlockObject() : C2dObject(PackPoint(1024, 768)) {}
    void SetTextBlocks(CGraphics&, std::vector<CTextBlock> blocks) override { kept = std::move(blocks); }
    std::vector<CTextBlock> kept;
};

// Text blocks as a text box type reads them, with their texts.
std::vector<CTextBlock> Blocks(const std::vector<std::string>& texts) {
    std::vector<CTextBlock> blocks;
    for (const std::string& text : texts) {
        const std::string block = "text = \"" + text + "\" size = { x = 100 y = 20 }";
        CMemoryBuffer buffer(block.data(), block.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        blocks.emplace_back();
        CallRead(blocks.back(), reader);
    }
    return blocks;
}
}  // namespace

TEST_F(TextSprites, ReadTheirKeysAndShareTheButtonEffect) {
    ReadTypes(R"(textSpriteType = { name = "plain" }
                 textSpriteType = { name = "framed" textureFile = "gfx/back256.tga" noOfFrames = 3
                                    defaultAnimationTime = 0.5 effectFile = "gfx/FX/buttonstate.fx"
                                    clicksound = "click" norefcount = yes }
                 textSpriteType = { name = "other" effectFile = "gfx/FX/other.fx" })");
    const CTextSpriteType& plain = Type("plain");
    EXPECT_EQ(plain.GetNoOfFrames(), 1u);
    EXPECT_EQ(plain.GetDefaultAnimationTime(), 1.0f);
    EXPECT_EQ(plain.GetTextureId(), -1);
    EXPECT_EQ(plain.GetEffectHandle(), 0);
    EXPECT_EQ(plain.GetDefaultWidth(), 0);
    CTextSpriteType& framed = Type("framed");
    EXPECT_EQ(framed.GetNoOfFrames(), 3u);
    EXPECT_EQ(framed.GetDefaultAnimationTime(), 0.5f);
    EXPECT_EQ(framed.GetClickSound(), "click");
    EXPECT_GE(framed.GetTextureId(), 0);
    EXPECT_EQ(UsesOf("gfx/back256.tga"), 1);
    // Another effect file still gets the effect first loaded as "ButtonEffect".
    EXPECT_GT(framed.GetEffectHandle(), 0);
    EXPECT_EQ(Type("other").GetEffectHandle(), framed.GetEffectHandle());
    EXPECT_FALSE(framed.IsInside(SPoint16{1, 1}, SPoint16{0, 0}, 1.0f));
    // Unloading twice gives the texture back once.
    framed.Unload(*graphics);
    framed.Unload(*graphics);
    EXPECT_EQ(framed.GetTextureId(), -1);
    EXPECT_EQ(graphics->GetTextureHandler().GetIndex("gfx/back256.tga"), -1);
    // The type made for text objects.
    CTextSpriteType made(*graphics, 120, 200);
    EXPECT_EQ(made.GetDefaultWidth(), 120);
    EXPECT_EQ(made.GetDefaultHeight(), 200);
    EXPECT_THAT(log.GetLines(), testing::IsEmpty());
}

// The text is rendered on SetText while shown, on Show after Hide or after a hidden SetText, and on
// nothing else; a hidden text sprite holds neither texture nor background.
TEST_F(TextSprites, RenderOnlyWhenShownAndChanged) {
    ReadTypes(R"(textSpriteType = { name = "caption" textureFile = "gfx/back256.tga" })");
    CTextSprite& sprite = Add("caption");
    struct Step {
        const char* what;
        std::function<void()> act;
        int32_t renders;
        bool texture;
        int32_t backgroundUses;
    };
    for (const Step& step : std::vector<Step>{
             {"hidden SetText", [&] { sprite.SetText("Hello", "label", "", 0, 0, 2, 2, 0, false); }, 0, false, 0},
             {"first Show", [&] { sprite.Show(); }, 1, true, 1},
             {"Show again", [&] { sprite.Show(); }, 1, true, 1},
             {"drawn", [&] { DrawMainLayer(); }, 1, true, 1},
             {"shown SetText", [&] { sprite.SetText("World", "label", "", 0, 0, 2, 2, 0, false); }, 2, true, 1},
             {"Hide", [&] { sprite.Hide(); }, 2, false, 0},
             {"Show after Hide", [&] { sprite.Show(); }, 3, true, 1},
         }) {
        step.act();
        EXPECT_EQ(sprite.GetRenderCount(), step.renders) << step.what;
        EXPECT_EQ(sprite.GetTexture() != nullptr, step.texture) << step.what;
        EXPECT_EQ(UsesOf("gfx/back256.tga"), step.backgroundUses) << step.what;
    }
    EXPECT_EQ(sprite.GetText(), "World");
    EXPECT_EQ(sprite.GetBackgroundName(), "gfx/back256.tga");
}

// Three frames over a 256-texel background: frames of 64 texels (a quarter of the background), the
// picture 192 wide; the size and the hit rectangle are one frame.
TEST_F(TextSprites, TakeAQuarterOfTheBackgroundPerFrame) {
    ReadTypes(R"(textSpriteType = { name = "button" textureFile = "gfx/back256.tga" noOfFrames = 3 })");
    CTextSprite& sprite = Add("button", 100, 50);
    sprite.Show();
    sprite.SetText("OK", "label", "", 0, 0, 4, 4, 2, false);
    EXPECT_EQ(sprite.GetFrames(), 3);
    EXPECT_EQ(sprite.GetTextureWidth(), 192);
    EXPECT_EQ(sprite.GetTextureHeight(), 32);
    EXPECT_EQ(sprite.GetSize(), (SSize16{64, 32}));
    // The font rendered the three frames side by side: the quad shows one frame of the texture.
    ASSERT_NE(sprite.GetTexture(), nullptr);
    SGfxSurfaceDesc desc;
    sprite.GetTexture()->GetLevelDesc(0, desc);
    EXPECT_EQ(sprite.GetTextureSize(), (SPoint{static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)}));
    EXPECT_FLOAT_EQ(sprite.GetFrameStepU(), 192.0f / static_cast<float>(desc.width) / 3.0f);
    DrawMainLayer();
    // The edges miss, a pixel inside each hits.
    struct Case {
        float x, y;
        float hit;
    };
    for (const Case& c : std::initializer_list<Case>{{100, 60, 0}, {101, 60, 1}, {164, 60, 0}, {163, 60, 1},
                                                     {120, 50, 0}, {120, 51, 1}, {120, 82, 0}, {120, 81, 1}}) {
        EXPECT_EQ(sprite.HitTest(c.x, c.y, CMatrix::Identity(), SGfxVector3{}, nullptr, false), c.hit)
            << c.x << "," << c.y;
    }
}

// The state picks the technique; the picture is drawn untinted, frame 0.
TEST_F(TextSprites, DrawTheStateThroughTheButtonEffect) {
    ReadTypes(R"(textSpriteType = { name = "caption" })");
    CTextSprite& sprite = Add("caption");
    sprite.Show();
    sprite.SetText("Caption", "label", "", 0, 0, 0, 0, 0, false);
    for (const auto& [state, technique] : std::initializer_list<std::pair<uint16_t, const char*>>{
             {1, "up"}, {2, "down"}, {3, "over"}, {4, "disable"}, {0, "up"}}) {
        sprite.SetState(state);
        backend->ClearLog();
        DrawMainLayer();
        ASSERT_FALSE(backend->GetDraws().empty());
        const SGfxDrawRecord& draw = backend->GetDraws().back();
        ASSERT_TRUE(draw.effectPass) << state;
        EXPECT_EQ(draw.effectPass->technique, technique);
        EXPECT_THAT(draw.effectPass->GetFloats("Color"), testing::ElementsAre(1, 1, 1, 1));
        EXPECT_THAT(draw.effectPass->GetFloats("vXOffset"), testing::ElementsAre(0));
        EXPECT_EQ(draw.primitive, EGfxPrimitiveType::TriangleStrip);
    }
    EXPECT_EQ(sprite.GetRenderCount(), 1);
}

// A reset gives the rendered texture up before the device is reset (a strict device fails otherwise)
// and renders the text again before the next draw.
TEST_F(TextSprites, RenderAgainAfterAReset) {
    ReadTypes(R"(textSpriteType = { name = "caption" })");
    CTextSprite& sprite = Add("caption");
    sprite.Show();
    sprite.SetText("Caption", "label", "", 0, 0, 0, 0, 2, false);
    ASSERT_EQ(sprite.GetRenderCount(), 1);
    graphics->GetDevice()->SimulateDeviceLoss(1);
    for (int frame = 0; frame < 5 && !graphics->CheckDevice(); ++frame) {
    }
    ASSERT_TRUE(graphics->WasDeviceReset());
    EXPECT_EQ(sprite.GetRenderCount(), 2);
    EXPECT_NE(sprite.GetTexture(), nullptr);
    backend->ClearLog();
    DrawMainLayer();
    EXPECT_EQ(sprite.GetRenderCount(), 2);
    EXPECT_FALSE(backend->GetDraws().empty());
}

// A font name of no font: nothing rendered or drawn, one line however often it is drawn; a text sprite
// that showed a text in a font before shows nothing either (not the earlier text).
TEST_F(TextSprites, WithoutTheirFontDrawNothing) {
    ReadTypes(R"(textSpriteType = { name = "caption" })");
    for (const char* earlierFont : {"", "label"}) {
        CTextSprite& sprite = Add("caption");
        sprite.Show();
        if (*earlierFont != 0) {
            sprite.SetText("Found", earlierFont, "", 0, 0, 0, 0, 0, false);
            ASSERT_NE(sprite.GetTexture(), nullptr);
        }
        log.Clear();
        sprite.SetText("Lost", "nofont", "", 0, 0, 0, 0, 0, false);
        backend->ClearLog();
        DrawMainLayer();
        DrawMainLayer();
        EXPECT_EQ(sprite.GetTexture(), nullptr) << earlierFont;
        EXPECT_TRUE(backend->GetDraws().empty()) << earlierFont;
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u) << earlierFont;
        sprite.Hide();
    }
}

// A text sprite drawn before it was given any text draws nothing and says nothing; the first text that
// names no font gets its line.
TEST_F(TextSprites, WithoutATextDrawNothingSilently) {
    ReadTypes(R"(textSpriteType = { name = "caption" })");
    CTextSprite& sprite = Add("caption");
    sprite.Show();
    log.Clear();
    backend->ClearLog();
    DrawMainLayer();
    DrawMainLayer();
    EXPECT_EQ(sprite.GetTexture(), nullptr);
    EXPECT_EQ(sprite.GetRenderCount(), 0);
    EXPECT_TRUE(backend->GetDraws().empty());
    EXPECT_TRUE(log.Lines(LOG_OSTREL_ERROR).empty());

    sprite.SetText("Lost", "nofont", "", 0, 0, 0, 0, 0, false);
    DrawMainLayer();
    ASSERT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u);
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR)[0], testing::HasSubstr("names no font \"nofont\""));
}

// Places, sizes and borders at the ends of their range (a careless .gui file): the text sprite renders or
// gives up without overflowing, whether it is placed again for a new size or not.
TEST_F(TextSprites, TakeExtremePlacesAndBorders) {
    ReadTypes(R"(textSpriteType = { name = "caption" textureFile = "gfx/back256.tga" }
                 textSpriteType = { name = "framed" textureFile = "gfx/back256.tga" noOfFrames = 3 })");
    struct Case {
        const char* type;
        int32_t x, y, width, height, border;
        bool cornered;
    };
    for (const Case& c : std::initializer_list<Case>{{"caption", INT32_MAX, INT32_MIN, 0, 0, INT32_MIN, true},
                                                     {"caption", INT32_MIN, INT32_MAX, 0, 0, INT32_MAX, true},
                                                     {"caption", 0, 0, -1, INT32_MIN, INT32_MIN, false},
                                                     {"framed", INT32_MAX, INT32_MAX, 0, 0, INT32_MIN, true}}) {
        CTextSprite& sprite = Add(c.type, c.x, c.y);
        sprite.Show();
        sprite.SetText("Caption", "label", "", c.width, c.height, c.border, c.border, 2, c.cornered);
        DrawMainLayer();
        sprite.HitTest(5.0f, 5.0f, CMatrix::Identity(), SGfxVector3{}, nullptr, false);
        sprite.Hide();
    }
}

// A text box hands its type's text blocks to its text object as a copy: an object that takes them gets
// them in order, and a text sprite, which takes none, keeps its text, its picture and its size.
TEST_F(TextSprites, TakeNothingFromTextBlocks) {
    ReadTypes(R"(textSpriteType = { name = "caption" })");
    CTextSprite& sprite = Add("caption", 100, 50);
    sprite.Show();
    sprite.SetText("OK", "label", "", 0, 0, 2, 2, 0, false);
    const SSize16 size = sprite.GetSize();
    const int32_t renders = sprite.GetRenderCount();
    const std::vector<CTextBlock> blocks = Blocks({"first", "second"});
    CBlockObject taker;
    for (CGraphicalObject* object : {static_cast<CGraphicalObject*>(&taker), static_cast<CGraphicalObject*>(&sprite)})
        object->SetTextBlocks(*graphics, blocks);
    ASSERT_EQ(taker.kept.size(), 2u);
    EXPECT_EQ(taker.kept[0].GetText(), "first");
    EXPECT_EQ(taker.kept[1].GetText(), "second");
    EXPECT_EQ(blocks.size(), 2u);
    EXPECT_EQ(sprite.GetText(), "OK");
    EXPECT_EQ(sprite.GetRenderCount(), renders);
    EXPECT_EQ(sprite.GetSize(), size);
}
