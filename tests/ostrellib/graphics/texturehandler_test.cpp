// The texture table on a recording device, in a working folder of the fixture images: counted loads
// without file access, the DDS twin of a TGA name, volumes, missing and broken files, exact keys,
// round-robin entries, a full table and the report byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gfx/gfxtexture.h"
#include "graphics/texturehandler.h"
#include "graphicstestsupport.h"

using testing::ElementsAre;

namespace {
class TextureHandler : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        for (const char* name : {"x.tga", "x.dds", "clouds-VOLUME.dds", "broken.tga"}) {
            Put(std::string("gfx/") + name, Fixture(std::string("graphics/") + name));
        }
        handler.SetDevice(device);
    }
    void TearDown() override {
        handler.ReleaseAll();
        handler.SetDevice(nullptr);
        RecordingDeviceTest::TearDown();
    }
    // The textures the device made from files since the test began.
    int FilesRead() const { return backend->Count(EGfxCall::CreateResource); }

    CTextureHandler handler;
};
}  // namespace

TEST_F(TextureHandler, CountsANameLoadedTwice) {
    const int32_t index = handler.Load("gfx/x.dds", true);
    EXPECT_EQ(handler.Load("gfx/x.dds", true), index);
    EXPECT_EQ(FilesRead(), 1);
    EXPECT_EQ(handler.GetRefCount(index), 2);
    EXPECT_EQ(handler.GetCount(), 1);
    handler.Release(index);
    EXPECT_NE(handler.GetTexture(index), nullptr);
    EXPECT_EQ(handler.GetIndex("gfx/x.dds"), index);
    handler.Release("gfx/x.dds");
    EXPECT_EQ(handler.GetTexture(index), nullptr);
    EXPECT_EQ(handler.GetIndex("gfx/x.dds"), -1);
    EXPECT_EQ(handler.GetCount(), 0);
    EXPECT_EQ(handler.GetMemory(), 0);
    EXPECT_TRUE(log.GetLines().empty());
    // Giving back more than was loaded is refused with a line and changes nothing.
    handler.Release(index);
    handler.Release("gfx/x.dds");
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 2u);
    EXPECT_EQ(handler.GetCount(), 0);
}

// A TGA name reads its DDS twin when there is one, and is listed under its own name with the DDS size.
// The key stays exact: another spelling of the name is another entry, though it opens the same files;
// only ".tga" in lower case looks for a twin.
TEST_F(TextureHandler, PrefersTheDdsTwinAndKeepsNamesExact) {
    struct Case { const char* name; int32_t width, height; };
    for (const Case& c : std::initializer_list<Case>{{"gfx/x.tga", 4, 2}, {"gfx\\x.tga", 4, 2}, {"GFX/x.TGA", 2, 2}}) {
        const int32_t index = handler.Load(c.name, true);
        EXPECT_EQ(handler.GetSize(index), std::make_pair(c.width, c.height)) << c.name;
        EXPECT_NE(handler.GetTexture(c.name), nullptr) << c.name;
    }
    EXPECT_EQ(handler.GetCount(), 3);
    EXPECT_EQ(handler.GetMemory(), (4 * 2 + 4 * 2 + 2 * 2) * 4);
    EXPECT_EQ(handler.GetReport(),
              "Texture manager info:\n--------------------\n\nNumber of textures: 3\n\nTextures:\n"
              "gfx/x.tga (1)  [4x2]\ngfx\\x.tga (1)  [4x2]\nGFX/x.TGA (1)  [2x2]\n"
              "\nMemory (not very accurate): 80\n");
}

TEST_F(TextureHandler, LoadsVolumesByName) {
    const int32_t volume = handler.Load("gfx/clouds-VOLUME.dds", true);
    EXPECT_NE(std::dynamic_pointer_cast<CGfxVolumeTexture>(handler.GetTexture(volume)), nullptr);
    EXPECT_EQ(handler.GetSize(volume), std::make_pair(2, 2));
    const int32_t flat = handler.Load("gfx/x.dds", true);
    EXPECT_NE(std::dynamic_pointer_cast<CGfxTexture>(handler.GetTexture(flat)), nullptr);
}

// A missing or broken file still takes an entry, without a texture, and is reported.
TEST_F(TextureHandler, ReportsMissingAndBrokenFiles) {
    struct Case { const char* name; bool report; std::vector<std::string> errors, debug; };
    for (const Case& c : std::vector<Case>{
             {"gfx/none.tga", true, {"Couldn't find texture file: gfx/none.tga.\n"}, {"Couldn't find texture: gfx/none.tga\n"}},
             {"gfx/quiet.tga", false, {}, {}},
             {"gfx/broken.tga", false,
              {"D3DXCreateTextureFromFileEx failed for file: gfx/broken.tga with error: InvalidData\n"},
              {"Failed to load texture: gfx/broken.tga\n"}}}) {
        log.Clear();
        const int32_t index = handler.Load(c.name, c.report);
        EXPECT_GE(index, 0);
        EXPECT_EQ(handler.GetTexture(index), nullptr) << c.name;
        EXPECT_EQ(handler.GetSize(index), std::make_pair(0, 0));
        // The handler's lines come last (the graphics layer may log why it refused the file before them).
        const std::vector<std::string> errors = log.Lines(LOG_OSTREL_ERROR);
        ASSERT_GE(errors.size(), c.errors.size()) << c.name;
        EXPECT_EQ(std::vector<std::string>(errors.end() - c.errors.size(), errors.end()), c.errors) << c.name;
        EXPECT_EQ(errors.empty(), c.errors.empty()) << c.name;
        EXPECT_EQ(log.Lines(LOG_APPLICATION_DEBUG), c.debug) << c.name;
        // Loaded again, the name is only counted.
        log.Clear();
        EXPECT_EQ(handler.Load(c.name, true), index);
        EXPECT_TRUE(log.GetLines().empty());
    }
    EXPECT_EQ(handler.GetReport(),
              "Texture manager info:\n--------------------\n\nNumber of textures: 3\n\nTextures:\n"
              " *** ERROR *** gfx/none.tga (2)  This texture wasn't loaded!\n"
              " *** ERROR *** gfx/quiet.tga (2)  This texture wasn't loaded!\n"
              " *** ERROR *** gfx/broken.tga (2)  This texture wasn't loaded!\n"
              "\nMemory (not very accurate): 0\n");
}

// Free entries are handed out round-robin; a full table refuses a new name with -1.
TEST_F(TextureHandler, HandsOutEntriesRoundRobin) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(handler.Load("gfx/" + std::to_string(i) + ".tga", false), i);
    handler.Release(2);
    EXPECT_EQ(handler.Load("gfx/next.tga", false), 5);
    for (int i = 6; i < CTextureHandler::EntryCount; ++i) handler.Load("gfx/" + std::to_string(i) + ".tga", false);
    EXPECT_EQ(handler.Load("gfx/past.tga", false), 2);  // the search wraps to the entry given back
    EXPECT_EQ(handler.GetCount(), CTextureHandler::EntryCount);
    EXPECT_EQ(handler.Load("gfx/full.tga", true), -1);
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR),
                ElementsAre("The texture table is full (1000 textures): gfx/full.tga is not loaded.\n"));
    EXPECT_EQ(handler.GetIndex("gfx/full.tga"), -1);
    handler.Release(700);
    EXPECT_EQ(handler.Load("gfx/full.tga", false), 700);
    for (int32_t index : {-1, CTextureHandler::EntryCount, INT32_MIN}) {
        EXPECT_EQ(handler.GetTexture(index), nullptr) << index;
        EXPECT_EQ(handler.GetSize(index), std::make_pair(0, 0)) << index;
    }
}

TEST_F(TextureHandler, ReportsAnEmptyTable) {
    EXPECT_EQ(handler.GetReport(),
              "Texture manager info:\n--------------------\n\nNumber of textures: 0\n\nTextures:\n"
              "\nMemory (not very accurate): 0\n");
    handler.WriteReport();
    EXPECT_THAT(log.Lines(LOG_APPLICATION_DEBUG), ElementsAre(handler.GetReport()));
}

// At shutdown the textures go; the names and counts stay for nothing but the report already written.
TEST_F(TextureHandler, ReleasesEveryTexture) {
    const int32_t index = handler.Load("gfx/x.dds", true);
    handler.ReleaseAll();
    EXPECT_EQ(handler.GetTexture(index), nullptr);
    EXPECT_EQ(handler.GetCount(), 0);
    EXPECT_EQ(handler.GetRefCount(index), 1);
    EXPECT_EQ(backend->Count(EGfxCall::DestroyResource), 1);
}
