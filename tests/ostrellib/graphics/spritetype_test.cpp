// Sprite types and sprites on the recording backend, in a working folder with the button-state effect
// and small images: frames and techniques as the effect receives them, colours, texture use counts,
// the shared effect, quad rebuilds, and hits against transparent texels of several formats.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "../gfx/image_testbytes.h"
#include "gfx/effect.h"
#include "graphics/progressbar.h"
#include "graphics/spritetype.h"
#include "graphics/tiledsprite.h"
#include "graphics/textsprite.h"
#include "graphicstestsupport.h"

namespace {
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An opaque image of the size with one transparent texel at (1, 1).
std::string TgaWithHole(int width, int height) {
    std::vector<uint32_t> texels(static_cast<size_t>(width * height), 0xFF806040);
    texels[static_cast<size_t>(width + 1)] = 0x00806040;
    return AsText(TgaFile(width, height, 32, texels, true));
}

class Sprites : public EngineGraphicsTest {
protected:
    void SetUp() override {
        EngineGraphicsTest::SetUp();
        Put("gfx/button.tga", AsText(TgaFile(128, 16, 32, std::vector<uint32_t>(128 * 16, 0xFFFFFFFF), true)));
        Put("gfx/hole.tga", TgaWithHole(4, 4));
        // One 4 x 4 block each. DXT1 in its three-colour mode (colour 0 not above colour 1): index 3 is
        // transparent, at texel 5 = (1, 1). DXT5: alpha 0 = 255, alpha 1 = 0, texel 5 takes index 1.
        Put("gfx/hole1.dds", AsText(DdsFile(DdsBlocks("DXT1"), 4, 4, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x0C, 0x00, 0x00})));
        Put("gfx/hole5.dds", AsText(DdsFile(DdsBlocks("DXT5"), 4, 4,
                                            {0xFF, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0x00, 0x00, 0x00, 0x00})));
    }
    void TearDown() override {
        sprites.clear();
        EngineGraphicsTest::TearDown();
    }
    // Reads the sprite types of the text and loads those of every section.
    void ReadTypes(const std::string& text) {
        ASSERT_TRUE(ReadText(*graphics, "spriteTypes = { " + text + " }")) << text;
        graphics->LoadCommonTypes();
    }
    CSpriteType& Type(const std::string& name) {
        auto* type = dynamic_cast<CSpriteType*>(graphics->GetSpriteType(name));
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }
    // A new sprite of the type on the main 2D layer, at (x, y), not shown.
    CSprite& Add(const std::string& typeName, int32_t x = 0, int32_t y = 0) {
        std::unique_ptr<C2dVisibleObject> object = Type(typeName).CreateObject(PackPoint(1024, 768));
        sprites.emplace_back(static_cast<CSprite*>(object.release()));
        sprites.back()->AttachTo(&graphics->GetRoot2d());
        sprites.back()->SetPosition(SPoint{x, y});
        return *sprites.back();
    }
    // A shown sprite of the type "button": four frames over 128 texels.
    CSprite& ShowFourFrameButton() {
        ReadTypes(R"(spriteType = { name = "button" textureFile = "gfx/button.tga" noOfFrames = 4 })");
        CSprite& sprite = Add("button");
        sprite.Show();
        return sprite;
    }
    // Draws the main layer once and answers the effect pass of the last draw.
    SGfxRecordedEffectPass DrawAndTakePass() {
        backend->ClearLog();
        DrawMainLayer();
        if (backend->GetDraws().empty() || !backend->GetDraws().back().effectPass) {
            ADD_FAILURE() << "no draw with an effect pass";
            return {};
        }
        return *backend->GetDraws().back().effectPass;
    }
    int32_t UsesOf(const std::string& file) const {
        return graphics->GetTextureHandler().GetRefCount(graphics->GetTextureHandler().GetIndex(file));
    }

    std::vector<std::unique_ptr<CSprite>> sprites;
};
}  // namespace

// Four frames over 128 texels: the frame is (state - 1) mod 4 unless the object's frame names one
// (0 the first, k the k-th); the state alone picks the technique.
TEST_F(Sprites, ChoosesFramesAndTechniques) {
    CSprite& sprite = ShowFourFrameButton();
    struct Case {
        uint16_t state;
        int16_t objectFrame;
        float offset;
        const char* technique;
    };
    for (const Case& c : std::initializer_list<Case>{{3, -1, 0.5f, "over"},
                                                     {0, -1, 0.75f, "up"},
                                                     {1, -1, 0.0f, "up"},
                                                     {2, -1, 0.25f, "down"},
                                                     {4, -1, 0.75f, "disable"},
                                                     {5, -1, 0.0f, "up"},
                                                     {3, 0, 0.0f, "over"},
                                                     {1, 2, 0.25f, "up"},
                                                     {4, 2, 0.25f, "disable"}}) {
        sprite.SetState(c.state);
        sprite.SetFrame(c.objectFrame);
        const SGfxRecordedEffectPass pass = DrawAndTakePass();
        EXPECT_EQ(pass.technique, c.technique) << c.state << " " << c.objectFrame;
        EXPECT_THAT(pass.GetFloats("vXOffset"), testing::ElementsAre(c.offset)) << c.state << " " << c.objectFrame;
    }
    EXPECT_THAT(log.GetLines(), testing::IsEmpty());
}

// Opaque white takes the sprite's alpha; any other colour (a translucent white too) keeps its own alpha.
TEST_F(Sprites, ColoursWithTheAlphaOnlyWhenWhite) {
    ReadTypes(R"(spriteType = { name = "button" textureFile = "gfx/button.tga" })");
    CSprite& sprite = Add("button");
    sprite.Show();
    struct Case {
        CColor color;
        std::vector<float> expected;
    };
    for (const Case& c : std::initializer_list<Case>{{CColor(1, 1, 1, 1), {1, 1, 1, 0.5f}},
                                                     {CColor(1, 1, 1, 0.25f), {1, 1, 1, 0.25f}},
                                                     {CColor(1, 0, 0, 0.75f), {1, 0, 0, 0.75f}}}) {
        sprite.SetColor(&c.color, true);
        sprite.SetAlpha(0.5f);
        EXPECT_EQ(DrawAndTakePass().GetFloats("Color"), c.expected);
        // The type's alpha is put back after each draw.
        sprite.SetAlpha(1.0f);
    }
}

// Each shown sprite holds one load of the texture; the last one hidden gives it back. A `norefcount`
// type holds it from Load to Unload whatever its sprites do.
TEST_F(Sprites, HoldTheTextureWhileShown) {
    ReadTypes(R"(spriteType = { name = "button" textureFile = "gfx/button.tga" noOfFrames = 4 }
                 spriteType = { name = "held" textureFile = "gfx/hole.tga" norefcount = yes loadType = "INGAME" })");
    CSpriteType& type = Type("button");
    CSprite& first = Add("button");
    CSprite& second = Add("button");
    EXPECT_EQ(UsesOf("gfx/button.tga"), 0);
    first.Show();
    second.Show();
    second.Show();
    EXPECT_EQ(UsesOf("gfx/button.tga"), 2);
    EXPECT_EQ(type.GetUseCount(), 2);
    EXPECT_EQ(first.GetSize(), (SSize16{32, 16}));
    first.Hide();
    EXPECT_EQ(UsesOf("gfx/button.tga"), 1);
    EXPECT_NE(type.GetTextureIndex(), -1);
    second.Hide();
    second.Hide();
    EXPECT_EQ(graphics->GetTextureHandler().GetIndex("gfx/button.tga"), -1);
    EXPECT_EQ(type.GetTextureIndex(), -1);
    EXPECT_EQ(type.GetTextureSize(), (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(first.GetSize(), (SSize16{0, 0}));

    CSpriteType& held = Type("held");
    EXPECT_EQ(UsesOf("gfx/hole.tga"), 0);
    graphics->LoadTypesOfSection(CObjectType::SECTION_INGAME);
    EXPECT_EQ(UsesOf("gfx/hole.tga"), 1);
    CSprite& sprite = Add("held");
    sprite.Show();
    sprite.Hide();
    EXPECT_EQ(UsesOf("gfx/hole.tga"), 1);
    EXPECT_EQ(held.GetTextureSize(), (std::pair<uint32_t, uint32_t>{4, 4}));
    graphics->UnloadTypesOfSection(CObjectType::SECTION_INGAME);
    EXPECT_EQ(graphics->GetTextureHandler().GetIndex("gfx/hole.tga"), -1);
    EXPECT_EQ(held.GetTextureIndex(), -1);
}

// One frame at the sprite's scale, truncated; sizes past 16 bits are held at their ends.
TEST_F(Sprites, MeasureOneFrameAtTheirScale) {
    CSprite& sprite = ShowFourFrameButton();
    struct Case {
        float scale;
        SSize16 size;
    };
    for (const Case& c : std::initializer_list<Case>{{1.0f, {32, 16}},
                                                     {2.5f, {80, 40}},
                                                     {0.1f, {3, 1}},
                                                     {5000.0f, {32767, 32767}},
                                                     {-5000.0f, {-32768, -32768}},
                                                     {1e30f, {32767, 32767}}}) {
        sprite.SetScale(c.scale);
        EXPECT_EQ(sprite.GetSize(), c.size) << c.scale;
    }
}

// An image named outside the working folder (absolute, or climbing out of it) is not read, though the
// file is there: the sprite is empty, and the log says why.
TEST_F(Sprites, ReadNoImageOutsideTheirFolder) {
    const std::string folderName = std::filesystem::path(folder.GetPath()).filename().string();
    for (const std::string& name : {folder.Join("gfx/button.tga"), "../" + folderName + "/gfx/button.tga",
                                    "gfx/../../" + folderName + "/gfx/button.tga"}) {
        log.Clear();
        const std::string typeName = "outside" + std::to_string(sprites.size());
        ReadTypes("spriteType = { name = \"" + typeName + "\" textureFile = \"" + name + "\" }");
        CSprite& sprite = Add(typeName);
        sprite.Show();
        EXPECT_EQ(Type(typeName).GetTextureSize(), (std::pair<uint32_t, uint32_t>{0, 0})) << name;
        EXPECT_EQ(sprite.GetSize(), (SSize16{0, 0})) << name;
        EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Refused file name \"" + name + "\"")) << name;
    }
}

// Every type draws with the first effect loaded as "ButtonEffect", whatever file it names; a type whose
// file gives no effect draws nothing and says so once.
TEST_F(Sprites, ShareTheFirstButtonEffect) {
    Put("gfx/FX/other.fx", "this is no effect");
    ReadTypes(R"(spriteType = { name = "first" textureFile = "gfx/button.tga" }
                 spriteType = { name = "other" textureFile = "gfx/button.tga" effectFile = "gfx/FX/other.fx" })");
    EXPECT_EQ(Type("other").GetEffect(), Type("first").GetEffect());
    ASSERT_NE(Type("other").GetEffect(), nullptr);
    Add("other").Show();
    EXPECT_EQ(DrawAndTakePass().technique, "up");
    EXPECT_THAT(log.GetLines(), testing::IsEmpty());
}

TEST_F(Sprites, WithoutAnEffectDrawNothing) {
    ReadTypes(R"(spriteType = { name = "lost" textureFile = "gfx/button.tga" effectFile = "gfx/FX/missing.fx" })");
    EXPECT_EQ(Type("lost").GetEffect(), nullptr);
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 2u);  // the effect handler's line and the type's
    Add("lost").Show();
    backend->ClearLog();
    DrawMainLayer();
    EXPECT_THAT(backend->GetDraws(), testing::IsEmpty());
}

// The quad: built at the first draw and again only when the scale, the rotation or a crop changes; its
// corners sit half a texel back, the frame is one quarter of the image.
TEST_F(Sprites, RebuildTheQuadOnlyWhenItsShapeChanges) {
    ReadTypes(R"(spriteType = { name = "button" textureFile = "gfx/button.tga" noOfFrames = 4 })");
    CSpriteType& type = Type("button");
    CSprite& sprite = Add("button", 10, 20);
    sprite.Show();
    struct Case {
        const char* change;
        std::function<void()> apply;
        int32_t builds;
    };
    for (const Case& c : std::vector<Case>{{"first draw", [] {}, 1},
                                           {"nothing", [] {}, 1},
                                           {"state", [&] { sprite.SetState(3); }, 1},
                                           {"scale", [&] { sprite.SetScale(2.0f); }, 2},
                                           {"same scale", [] {}, 2},
                                           {"rotation", [&] { sprite.SetDepth(1.0f); }, 3},
                                           {"crop", [&] { sprite.SetCropRightBottom(4, 2); }, 4},
                                           {"same crop", [&] { sprite.SetCropRightBottom(4, 2); }, 4}}) {
        c.apply();
        DrawAndTakePass();
        EXPECT_EQ(type.GetQuadBuilds(), c.builds) << c.change;
    }
    sprite.SetDepth(0.0f);
    sprite.SetCropRightBottom(0, 0);
    sprite.SetScale(1.0f);
    DrawAndTakePass();
    const SGfxDrawRecord& draw = backend->GetDraws().back();
    EXPECT_EQ(draw.primitive, EGfxPrimitiveType::TriangleStrip);
    EXPECT_EQ(draw.fvf, 0x102u);
    ASSERT_EQ(draw.vertices.size(), 4u);
    // Bottom-left, top-left, bottom-right, top-right.
    const float expected[4][4] = {{-0.5f, -0.5f, 0.0f, 1.0f}, {-0.5f, 15.5f, 0.0f, 0.0f},
                                  {31.5f, -0.5f, 0.25f, 1.0f}, {31.5f, 15.5f, 0.25f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(draw.vertices[i].position.x, expected[i][0]) << i;
        EXPECT_EQ(draw.vertices[i].position.y, expected[i][1]) << i;
        EXPECT_EQ(draw.vertices[i].texCoords[0].x, expected[i][2]) << i;
        EXPECT_EQ(draw.vertices[i].texCoords[0].y, expected[i][3]) << i;
    }
}

// Hits against the frame at the sprite's pixel position (both far edges inside) and the alpha of the
// texel there, read from the texture's own format; the far edges read the frame's last texels.
TEST_F(Sprites, HitOpaqueTexelsOnly) {
    ReadTypes(R"(spriteType = { name = "plain" textureFile = "gfx/button.tga" noOfFrames = 4 }
                 spriteType = { name = "never" textureFile = "gfx/button.tga" allwaystransparent = yes }
                 spriteType = { name = "argb" textureFile = "gfx/hole.tga" transparencecheck = yes }
                 spriteType = { name = "dxt1" textureFile = "gfx/hole1.dds" transparencecheck = yes }
                 spriteType = { name = "dxt5" textureFile = "gfx/hole5.dds" transparencecheck = yes })");
    struct Case {
        const char* type;
        float x, y;
        float hit;
    };
    for (const Case& c : std::initializer_list<Case>{{"plain", 132, 66, 1},
                                                     {"plain", 100, 50, 1},
                                                     {"plain", 133, 66, 0},
                                                     {"plain", 132, 67, 0},
                                                     {"plain", 99, 50, 0},
                                                     {"never", 110, 60, 0},
                                                     {"argb", 101, 51, 0},
                                                     {"argb", 102, 51, 1},
                                                     {"argb", 104, 54, 1},
                                                     {"dxt1", 101, 51, 0},
                                                     {"dxt1", 102, 52, 1},
                                                     {"dxt1", 104, 54, 1},
                                                     {"dxt5", 101, 51, 0},
                                                     {"dxt5", 100, 51, 1},
                                                     {"dxt5", 104, 54, 1}}) {
        CSprite& sprite = Add(c.type, 100, 50);
        sprite.Show();
        DrawMainLayer();
        EXPECT_EQ(sprite.HitTest(c.x, c.y, CMatrix::Identity(), SGfxVector3{}, nullptr, false), c.hit)
            << c.type << " " << c.x << "," << c.y;
        sprite.Hide();
        sprite.Detach();
    }
}

// Code asks for the check; a file that gave it either way keeps its choice.
TEST_F(Sprites, KeepTheFilesTransparencyChoice) {
    ReadTypes(R"(spriteType = { name = "free" }
                 spriteType = { name = "no" transparencecheck = no }
                 spriteType = { name = "yes" transparencecheck = yes })");
    struct Case {
        const char* type;
        bool asked;
        bool expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"free", true, true}, {"free", false, false}, {"no", true, false}, {"yes", false, true}}) {
        Add(c.type).SetTransparencyCheck(c.asked);
        EXPECT_EQ(Type(c.type).GetTransparenceCheck(), c.expected) << c.type << " " << c.asked;
    }
}

// The sample world's .gfx files of the engine's own types read into the engine's graphics object
// without a line in the log, and every image they name is in the sample data. "map.gfx" holds the
// game's province types, which only the game's factory makes: the game's suite reads it.
TEST_F(EngineGraphicsTest, ReadsTheSampleInterface) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/gfx/fonts")) {
        Put("gfx/fonts/" + entry.path().filename().string(), ReadTestFile(entry.path().string()));
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/interface")) {
        if (entry.path().extension() != ".gfx" || entry.path().filename() == "map.gfx") continue;
        ++files;
        EXPECT_TRUE(ReadText(*graphics, ReadTestFile(entry.path().string()))) << entry.path();
    }
    EXPECT_GT(files, 0);
    EXPECT_THAT(log.GetLines(), testing::IsEmpty());
    EXPECT_NE(graphics->GetFont("fps"), nullptr);
    for (const SNameListEntry<CObjectType>& entry : graphics->GetSpriteTypes()) {
        const auto* type = dynamic_cast<const CSpriteType*>(entry.object.get());
        const auto* textType = dynamic_cast<const CTextSpriteType*>(entry.object.get());
        const auto* cornered = dynamic_cast<const CCorneredTileSpriteType*>(entry.object.get());
        const auto* resizeable = dynamic_cast<const CResizeableSpriteType*>(entry.object.get());
        // A progress bar draws with its effect alone.
        if (dynamic_cast<const CProgressBarType*>(entry.object.get()) != nullptr) continue;
        ASSERT_TRUE(type != nullptr || textType != nullptr || cornered != nullptr || resizeable != nullptr) << entry.name;
        // A text sprite type may have no background.
        const std::string image = type != nullptr         ? type->GetTextureFile()
                                  : textType != nullptr   ? textType->GetTextureFile()
                                  : cornered != nullptr   ? cornered->GetTextureFile()
                                                          : resizeable->GetTextureFile();
        if (textType != nullptr && image.empty()) continue;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(OSTREL_DATA) + "/" + image)) << entry.name << ": " << image;
    }
}
