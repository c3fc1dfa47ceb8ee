// The game's settings: its keys after the engine's part, the outliner list, the single instance and
// the text parameters. Each Load measures the processor for one second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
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
// Copies the values from head to tail, so that a list can be compared, and printed on failure, as
// a vector. An empty list has no head and gives an empty vector.
std::vector<int32_t> Values(const CList<int32_t>& list) {
    std::vector<int32_t> values;
    for (const auto* node = list.GetHead(); node; node = node->next) values.push_back(node->value);
    return values;
}

// The settings after reading the items, and whether the read was clean.
struct SReadResult {
    // Held by pointer, so returning the result hands over the same settings object without copying
    // it.
    std::unique_ptr<CSettings> settings = std::make_unique<CSettings>();
    bool ok = false;
};

// Feeds the text to the settings straight from memory, so a case needs no file on disk. The buffer
// is declared before the reader and therefore outlives it.
SReadResult ReadSettings(const std::string& text) {
    SReadResult result;
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, 1)), "UNNAMED_SESSION");
    CallRead(*result.settings, reader);
    // Asked only after the read, because bad values are noted on the reader while the items go by.
    result.ok = reader.IsOk();
    return result;
}

// Runs with the POSIX platform object (which answers FileExists) and no settings file at start.
class GameSettings : public testing::Test {
protected:
    GameSettings() {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        // Clears away a file left by an earlier run; if there is none, remove just reports
        // failure, which is of no interest here.
        std::remove(CSystemSettings::FileName);
    }
    // Removes the file again, so that tests run later do not load what this one saved.
    ~GameSettings() override {
        std::remove(CSystemSettings::FileName);
        DestroySystemInterface();
    }

    static std::string SavedText() {
        std::string text = ReadTestFile(CSystemSettings::FileName);
        // Carriage returns are dropped, so the expected texts can be written with plain newlines.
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
    // The instance is shared by the whole process, so the default language is put back for the
    // tests that follow.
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
    EXPECT_EQ(settings.GetAutosave(), AUTOSAVE_YEARLY);
    // Every bit is set although simple water is off, because bit 0x100 stands for simple water
    // being off.
    EXPECT_EQ(settings.GetMapRenderingOptions().GetRenderFlags(), 0xFFFFu);
    EXPECT_TRUE(settings.GetOutliner().IsEmpty());
    EXPECT_EQ(settings.GetMouseSpeed(), 50.0f);
}

TEST_F(GameSettings, SaveWritesTheGameKeysAfterTheEngineKeys) {
    CSettings settings;
    settings.SetLastPlayer("Anna");
    ASSERT_TRUE(settings.Save());
    std::string text = SavedText();
    size_t engineEnd = text.find("ambient_volume=50.000000\n");
    // Fatal, because substr would throw if the key were not found.
    ASSERT_NE(engineEnd, std::string::npos);
    // The comparison runs to the end of the file, so an extra key or a changed order fails too.
    EXPECT_EQ(text.substr(engineEnd),
              "ambient_volume=50.000000\n"
              "mapRenderingOptions={\n"
              "renderTrees=yes\n"
              "onmap=yes\n"
              "simpleWater=no\n"
              "}\n"
              "lastplayer=\"Anna\"\n"
              "lasthost=\"\"\n"
              "serveradress=\"metaserver.zamgame.invalid\"\n"
              "autosave=\"YEARLY\"\n");  // no outliner key for an empty list
    settings.GetOutliner().AddTail(3);
    settings.GetOutliner().AddTail(7);
    ASSERT_TRUE(settings.Save());
    // Each value is followed by a space, hence the one before the closing brace.
    EXPECT_TRUE(SavedText().ends_with("autosave=\"YEARLY\"\noutliner={3 7 }\n"));
}

TEST_F(GameSettings, ReadsTheFixtureFile) {
    // Load takes no path, so the fixture is copied to the name it reads from.
    ASSERT_TRUE(WriteTestFile(CSystemSettings::FileName, ReadTestFile(std::string(OSTREL_FIXTURES) + "/settings/settings.txt")));
    CSettings settings;
    settings.Load();
    EXPECT_FALSE(settings.GetMapRenderingOptions().GetRenderTrees());
    EXPECT_TRUE(settings.GetMapRenderingOptions().GetOnMap());
    EXPECT_TRUE(settings.GetMapRenderingOptions().GetSimpleWater());
    EXPECT_EQ(settings.GetLastPlayer(), "Anna");
    EXPECT_EQ(settings.GetLastHost(), "127.0.0.1");
    EXPECT_EQ(settings.GetServerAddress(), "127.0.0.1");
    EXPECT_EQ(settings.GetAutosave(), AUTOSAVE_YEARLY);  // names are exact: "yearly" is none
    EXPECT_EQ(Values(settings.GetOutliner()), (std::vector<int32_t>{3, 7}));
    // the engine's keys reach the engine's part
    EXPECT_EQ(settings.GetTextParameters(), SGrammar(0, 0, 0, 3));
    EXPECT_EQ(settings.GetMouseSpeed(), 70.0f);
    EXPECT_EQ(settings.GetGraphicsSettings().GetShadowSize(), 4096);
}

// The switches, names, interval and list are all set to something other than their defaults, so a
// key that is not written or not read shows up as a default value.
TEST_F(GameSettings, RoundTrip) {
    CSettings written;
    written.GetMapRenderingOptions().SetRenderTrees(false);
    written.GetMapRenderingOptions().SetOnMap(false);
    written.GetMapRenderingOptions().SetSimpleWater(true);
    written.SetLastPlayer("K\xF6nig Ulrich");  // Windows-1252 stays as it is
    written.SetLastHost("127.0.0.1");
    // The name localhost would not serve here, since reading it leaves the address unchanged.
    written.SetServerAddress("127.0.0.2");
    written.SetAutosave(AUTOSAVE_FIVE_YEAR);
    // Out of numerical order on purpose: the list has to come back as it was filled, not sorted.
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
    EXPECT_EQ(read.GetAutosave(), AUTOSAVE_FIVE_YEAR);
    // All three switches clear their bit: 0xFFFF without 0x1, 0x40 and 0x100 is 0xFEBE.
    EXPECT_EQ(read.GetMapRenderingOptions().GetRenderFlags(), 0xFFFFu & ~0x1u & ~0x40u & ~0x100u);
    EXPECT_EQ(Values(read.GetOutliner()), (std::vector<int32_t>{5, 1, 9}));
    EXPECT_EQ(read.GetTextParameters(), SGrammar(0, 0, 0, 3));
    EXPECT_EQ(read.GetZoomSpeed(), 12.0f);
    // Written again, the file is the same: no key is lost on the way.
    const std::string first = SavedText();
    ASSERT_TRUE(read.Save());
    EXPECT_EQ(SavedText(), first);
}

// A bad value marks the read as not clean but does not stop it. From { 4 x 2 } both numbers are
// kept, and after outliner=4, which is no list, the rendering options are still read.
TEST(GameSettingsKeys, BadOutlinerAndOptionValuesAreReported) {
    struct Case { const char* text; std::vector<int32_t> outliner; bool renderTrees; bool ok; };
    for (const auto& c : std::vector<Case>{
             {"outliner={ 4 2 }", {4, 2}, true, true},
             {"outliner={ 4 x 2 }", {4, 2}, true, false},
             {"outliner=4 mapRenderingOptions={ renderTrees=no }", {}, false, false},
             {"mapRenderingOptions={ colour=red renderTrees=no }", {}, false, false},
             {"mapRenderingOptions=no lastplayer=\"B\"", {}, true, false}}) {
        SReadResult result = ReadSettings(c.text);
        EXPECT_EQ(result.ok, c.ok) << c.text;
        EXPECT_EQ(Values(result.settings->GetOutliner()), c.outliner) << c.text;
        EXPECT_EQ(result.settings->GetMapRenderingOptions().GetRenderTrees(), c.renderTrees) << c.text;
    }
}

TEST(GameSettingsKeys, LocalhostKeepsTheMetaserverAddress) {
    struct Case { const char* text; const char* address; };
    for (auto c : std::initializer_list<Case>{
             {"serveradress=\"localhost\"", CSettings::DefaultServerAddress},
             {"serveradress=\"127.0.0.1\"", "127.0.0.1"},
             {"serveradress=\"127.0.0.1\" serveradress=\"localhost\"", "127.0.0.1"},
             {"serveradress=\"LOCALHOST\"", "LOCALHOST"}}) {
        EXPECT_EQ(ReadSettings(c.text).settings->GetServerAddress(), c.address) << c.text;
    }
}

// An unknown name spoils the read and leaves the interval as it was: NEVER followed by WEEKLY
// stays NEVER. Case counts, so Monthly is unknown as well.
TEST(GameSettingsKeys, ReadsTheAutosaveIntervalByName) {
    struct Case { const char* text; int32_t autosave; bool ok; };
    for (auto c : std::initializer_list<Case>{
             {"autosave=\"NEVER\"", AUTOSAVE_NEVER, true}, {"autosave=\"MONTHLY\"", AUTOSAVE_MONTHLY, true},
             {"autosave=\"HALFYEAR\"", AUTOSAVE_HALFYEAR, true}, {"autosave=\"FIVE_YEAR\"", AUTOSAVE_FIVE_YEAR, true},
             {"autosave=\"\"", AUTOSAVE_YEARLY, true},
             {"autosave=\"MONTHLY\" autosave=\"\"", AUTOSAVE_MONTHLY, true},
             {"autosave=\"Monthly\"", AUTOSAVE_YEARLY, false},
             {"autosave=\"NEVER\" autosave=\"WEEKLY\"", AUTOSAVE_NEVER, false}}) {
        SReadResult result = ReadSettings(c.text);
        EXPECT_EQ(result.settings->GetAutosave(), c.autosave) << c.text;
        EXPECT_EQ(result.ok, c.ok) << c.text;
    }
    struct Name { int32_t autosave; const char* name; };
    for (auto c : std::initializer_list<Name>{
             {0, "NEVER"}, {1, "MONTHLY"}, {2, "HALFYEAR"}, {3, "YEARLY"}, {4, "FIVE_YEAR"}, {5, ""}, {-1, ""}}) {
        EXPECT_EQ(AutosaveToString(c.autosave), c.name) << c.autosave;
        // Only 0 to 4 have a name that can be parsed back; 5 and -1 lie just outside the range.
        if (*c.name != '\0') {
            EXPECT_EQ(ParseAutosave(c.name), c.autosave) << c.name;
        }
    }
}

// Bits 0x1 (trees), 0x40 (on map) and 0x100 (simple water off) follow the switches, on reading and
// through the setters; the renderer sees them through the layer mask.
TEST(GameSettingsKeys, RenderFlagsFollowTheOptions) {
    // In the last case all three bits go: 0x1 + 0x40 + 0x100 = 0x141.
    struct Case { const char* text; uint32_t flags; };
    for (auto c : std::initializer_list<Case>{
             {"mapRenderingOptions={ }", 0xFFFF},
             {"mapRenderingOptions={ simpleWater=yes }", 0xFFFF & ~0x100u},
             {"mapRenderingOptions={ simpleWater=no }", 0xFFFF},
             {"mapRenderingOptions={ renderTrees=no onmap=no simpleWater=yes }", 0xFFFF & ~0x141u}}) {
        EXPECT_EQ(ReadSettings(c.text).settings->GetMapRenderingOptions().GetRenderFlags(), c.flags) << c.text;
    }
    CMapRenderingOptions options;
    options.SetSimpleWater(true);
    options.SetRenderTrees(false);
    // Only trees and simple water have been changed so far, so 0x1 and 0x100 are missing.
    EXPECT_EQ(options.GetRenderFlags(), 0xFFFF & ~0x101u);
    options.SetSimpleWater(false);
    options.SetOnMap(false);
    // Switching simple water off brings 0x100 back, while trees stay off; with the map switch off
    // as well, 0x1 + 0x40 = 0x41 is missing.
    EXPECT_EQ(options.GetRenderFlags(), 0xFFFF & ~0x41u);
    // The mask limits what GetRenderFlags returns and leaves the switches alone. With only 0x40
    // let through, the result is 0x40 once the map switch is on again, and a mask of 0 hides every
    // bit.
    options.SetLayerMask(0x40);
    options.SetOnMap(true);
    EXPECT_EQ(options.GetRenderFlags(), 0x40u);
    options.SetLayerMask(0);
    EXPECT_EQ(options.GetRenderFlags(), 0u);
    options.SetModeValue(5);
    EXPECT_EQ(options.GetModeValue(), 5);
}

// A second outliner key adds to the list instead of replacing it, and negative numbers are
// accepted.
TEST(GameSettingsKeys, OutlinerValuesAreAppended) {
    EXPECT_EQ(Values(ReadSettings("outliner={ 4 } outliner={ 2 -1 }").settings->GetOutliner()),
              (std::vector<int32_t>{4, 2, -1}));
}
