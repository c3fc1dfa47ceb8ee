// The game's settings: its keys after the engine's part, the outliner list, the single instance and
// the text parameters. Each Load measures the processor for one second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "definitions/settings.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "testsupport.h"

namespace {
std::vector<int32_t> Values(const CList<int32_t>& list) {
    std::vector<int32_t> values;
    for (const auto* node = list.GetHead(); node; node = node->next) values.push_back(node->value);
    return values;
}

// Runs with the POSIX platform object (which answers FileExists) and no settings file at start.
class GameSettings : public testing::Test {
protected:
    GameSettings() {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        std::remove(CSystemSettings::FileName);
    }
    ~GameSettings() override {
        std::remove(CSystemSettings::FileName);
        DestroySystemInterface();
    }

    static std::string SavedText() {
        std::string text = ReadTestFile(CSystemSettings::FileName);
        std::erase(text, '\r');
        return text;
    }
};
}  // namespace

TEST(GameSettingsInstance, OneObjectWithTheDefaults) {
    CSettings& settings = CSettings::GetInstance();
    EXPECT_EQ(&settings, &CSettings::GetInstance());
    EXPECT_EQ(settings.GetTextParameters(), SGrammar(0, 0, 0, 1));
    settings.GetGuiSettings().SetLanguage(3);
    EXPECT_EQ(CSettings::GetInstance().GetTextParameters(), SGrammar(0, 0, 0, 3));
    settings.GetGuiSettings().SetLanguage(1);
}

TEST_F(GameSettings, MissingFileGivesTheDefaults) {
    CSettings settings;
    settings.Load();
    EXPECT_TRUE(settings.GetMapRenderingOptions().GetRenderTrees());
    EXPECT_TRUE(settings.GetMapRenderingOptions().GetOnMap());
    EXPECT_FALSE(settings.GetMapRenderingOptions().GetSimpleWater());
    EXPECT_EQ(settings.GetLastPlayer(), "");
    EXPECT_EQ(settings.GetServerAddress(), CSettings::DefaultServerAddress);
    EXPECT_TRUE(settings.GetOutliner().IsEmpty());
    EXPECT_EQ(settings.GetMouseSpeed(), 50.0f);
}

TEST_F(GameSettings, SaveWritesTheGameKeysAfterTheEngineKeys) {
    CSettings settings;
    settings.SetLastPlayer("Anna");
    ASSERT_TRUE(settings.Save());
    std::string text = SavedText();
    size_t engineEnd = text.find("ambient_volume=50.000000\n");
    ASSERT_NE(engineEnd, std::string::npos);
    EXPECT_EQ(text.substr(engineEnd),
              "ambient_volume=50.000000\n"
              "mapRenderingOptions={\n"
              "renderTrees=yes\n"
              "onmap=yes\n"
              "simpleWater=no\n"
              "}\n"
              "lastplayer=\"Anna\"\n"
              "lasthost=\"\"\n"
              "serveradress=\"localhost\"\n"
              "autosave=\"\"\n");  // no outliner key for an empty list
    settings.GetOutliner().AddTail(3);
    settings.GetOutliner().AddTail(7);
    ASSERT_TRUE(settings.Save());
    EXPECT_TRUE(SavedText().ends_with("autosave=\"\"\noutliner={3 7 }\n"));
}

TEST_F(GameSettings, ReadsTheFixtureFile) {
    ASSERT_TRUE(WriteTestFile(CSystemSettings::FileName, ReadTestFile(std::string(OSTREL_FIXTURES) + "/settings/settings.txt")));
    CSettings settings;
    settings.Load();
    EXPECT_FALSE(settings.GetMapRenderingOptions().GetRenderTrees());
    EXPECT_TRUE(settings.GetMapRenderingOptions().GetOnMap());
    EXPECT_TRUE(settings.GetMapRenderingOptions().GetSimpleWater());
    EXPECT_EQ(settings.GetLastPlayer(), "Anna");
    EXPECT_EQ(settings.GetLastHost(), "127.0.0.1");
    EXPECT_EQ(settings.GetServerAddress(), "127.0.0.1");
    EXPECT_EQ(settings.GetAutosave(), "yearly");
    EXPECT_EQ(Values(settings.GetOutliner()), (std::vector<int32_t>{3, 7}));
    // the engine's keys reach the engine's part
    EXPECT_EQ(settings.GetTextParameters(), SGrammar(0, 0, 0, 3));
    EXPECT_EQ(settings.GetMouseSpeed(), 70.0f);
    EXPECT_EQ(settings.GetGraphicsSettings().GetShadowSize(), 4096);
}

TEST_F(GameSettings, RoundTrip) {
    CSettings written;
    written.GetMapRenderingOptions().SetRenderTrees(false);
    written.GetMapRenderingOptions().SetOnMap(false);
    written.GetMapRenderingOptions().SetSimpleWater(true);
    written.SetLastPlayer("K\xF6nig Ulrich");  // Windows-1252 stays as it is
    written.SetLastHost("127.0.0.1");
    written.SetServerAddress("127.0.0.2");
    written.SetAutosave("monthly");
    for (int32_t category : {5, 1, 9}) written.GetOutliner().AddTail(category);
    written.GetGuiSettings().SetLanguage(3);
    written.SetZoomSpeed(12.0f);
    ASSERT_TRUE(written.Save());

    CSettings read;
    read.Load();
    EXPECT_FALSE(read.GetMapRenderingOptions().GetRenderTrees());
    EXPECT_FALSE(read.GetMapRenderingOptions().GetOnMap());
    EXPECT_TRUE(read.GetMapRenderingOptions().GetSimpleWater());
    EXPECT_EQ(read.GetLastPlayer(), "K\xF6nig Ulrich");
    EXPECT_EQ(read.GetLastHost(), "127.0.0.1");
    EXPECT_EQ(read.GetServerAddress(), "127.0.0.2");
    EXPECT_EQ(read.GetAutosave(), "monthly");
    EXPECT_EQ(Values(read.GetOutliner()), (std::vector<int32_t>{5, 1, 9}));
    EXPECT_EQ(read.GetTextParameters(), SGrammar(0, 0, 0, 3));
    EXPECT_EQ(read.GetZoomSpeed(), 12.0f);
}

TEST(GameSettingsKeys, BadOutlinerAndOptionValuesAreReported) {
    struct Case { const char* text; std::vector<int32_t> outliner; bool renderTrees; bool ok; };
    for (const auto& c : std::vector<Case>{
             {"outliner={ 4 2 }", {4, 2}, true, true},
             {"outliner={ 4 x 2 }", {4, 2}, true, false},
             {"outliner=4 mapRenderingOptions={ renderTrees=no }", {}, false, false},
             {"mapRenderingOptions={ colour=red renderTrees=no }", {}, false, false},
             {"mapRenderingOptions=no lastplayer=\"B\"", {}, true, false}}) {
        CSettings settings;
        std::string text = c.text;
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, 1)), "UNNAMED_SESSION");
        CallRead(settings, reader);
        EXPECT_EQ(reader.IsOk(), c.ok) << c.text;
        EXPECT_EQ(Values(settings.GetOutliner()), c.outliner) << c.text;
        EXPECT_EQ(settings.GetMapRenderingOptions().GetRenderTrees(), c.renderTrees) << c.text;
    }
}
