#include "mappresentation/zamgraphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "graphics/font.h"
#include "graphics/lighttype.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "mappresentation/provinceobject.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "testsupport.h"

namespace {

// Reads the text into the graphics object as a whole .gfx file.
void ReadGfx(CZAMGraphics& graphics, const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(graphics, reader);
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The files of a working folder of the test's own, listed by the platform's system object.
class ZamGraphicsFolder : public testing::Test {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_folder.Enter();
    }
    void TearDown() override { DestroySystemInterface(); }

    CTempFolder m_folder;
};

// The game's factory makes the province types by keyword; any other keyword is the engine's to make or
// to report, and a reported entry is not listed.
TEST(ZamGraphics, FactoryMakesTheProvinceTypes) {
    struct Case {
        const char* entry;
        bool land;
        bool water;
        size_t errors;
    };
    for (const Case& c : std::initializer_list<Case>{
             {R"(provinceType = { name = "T" })", true, false, 0},
             {R"(provinceWaterType = { name = "T" })", false, true, 0},
             {R"(flagType = { name = "T" })", false, false, 1},
             {R"(provinceBorderType = { name = "T" })", false, false, 1},
         }) {
        CZAMGraphics graphics;
        CLogRecorder log;
        ReadGfx(graphics, std::string("objectTypes = { ") + c.entry + " }");
        CObjectType* type = graphics.GetObjectType("T");
        EXPECT_EQ(dynamic_cast<CProvinceType*>(type) != nullptr, c.land) << c.entry;
        EXPECT_EQ(dynamic_cast<CProvinceWaterType*>(type) != nullptr, c.water) << c.entry;
        EXPECT_EQ(type != nullptr, c.land || c.water) << c.entry;
        EXPECT_EQ(log.GetLines().size(), c.errors) << c.entry;
    }
}

// The sample interface folder reads without a log line: the map's types, light and loading font come
// from "map.gfx" beside the engine's files.
TEST_F(ZamGraphicsFolder, ReadsTheSampleInterfaceFolder) {
    std::filesystem::copy(std::string(OSTREL_DATA) + "/interface", "interface");
    std::filesystem::copy(std::string(OSTREL_DATA) + "/gfx", "gfx", std::filesystem::copy_options::recursive);
    CZAMGraphics graphics;
    CLogRecorder log;
    graphics.ReadGraphicsDefinitions();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{});
    EXPECT_NE(dynamic_cast<CProvinceType*>(graphics.GetObjectType("Provinces")), nullptr);
    EXPECT_NE(dynamic_cast<CProvinceWaterType*>(graphics.GetObjectType("ProvinceWater")), nullptr);
    EXPECT_NE(graphics.GetFont("Loading_Font"), nullptr);
    EXPECT_NE(graphics.GetFont("fps"), nullptr);
    ASSERT_EQ(graphics.GetLightTypes().size(), 1u);
    const auto* light = dynamic_cast<const CLightType*>(graphics.GetLightTypes()[0].object.get());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(graphics.GetLightTypes()[0].name, "MapSetLight");
    EXPECT_EQ(light->GetLightKind(), "DirectionalLight");
}

// The files are read in ascending order of their lower-cased names ("a", "m", "Z"; the first of a name
// is found), once per graphics object; a file cut short is logged with its name and its entry keeps no
// name, so that no lookup finds it.
TEST_F(ZamGraphicsFolder, ReadsTheFilesByLowerCasedNameOnce) {
    std::filesystem::create_directory("interface");
    WriteFile("interface/Z.gfx", R"(objectTypes = { provinceWaterType = { name = "first" } })");
    WriteFile("interface/a.gfx", R"(objectTypes = { provinceType = { name = "first" } })");
    WriteFile("interface/m.gfx", R"(objectTypes = { provinceType = { name = )");
    WriteFile("interface/notes.txt", R"(objectTypes = { provinceType = { name = "notes" } })");
    CZAMGraphics graphics;
    CLogRecorder log;
    graphics.ReadGraphicsDefinitions();
    const auto names = [&graphics] {
        std::vector<std::string> found;
        for (const SNameListEntry<CObjectType>& entry : graphics.GetObjectTypes()) found.push_back(entry.name);
        return found;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "", "first"}));
    EXPECT_NE(dynamic_cast<CProvinceType*>(graphics.GetObjectType("first")), nullptr);
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_NE(log.GetLines()[0].text.find("interface\\m.gfx"), std::string::npos) << log.GetLines()[0].text;
    graphics.ReadGraphicsDefinitions();
    EXPECT_EQ(names().size(), 3u);
}

}  // namespace
