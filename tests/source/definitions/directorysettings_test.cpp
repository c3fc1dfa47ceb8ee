// Directory settings and mods: the mod file, the folder modes, and data paths resolved through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "definitions/defines.h"
#include "definitions/directorysettings.h"
#include "definitionstestsupport.h"
#include "platform/posixsystem.h"
#include "testsupport.h"

using definitions_test::CLogLines;
using definitions_test::CWorkingFolder;

namespace {
// Each test runs in a game directory of its own, with the real file system.
class DirectorySettings : public testing::Test {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_game.Enter();
    }
    void TearDown() override { SetSystemInterface(std::make_unique<CNullSystemInterface>()); }

    void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(WriteTestFile(m_game.Join(name), text)); }

    CTempFolder m_game;
};

void ExpectNoMod(const CDirectorySettings& settings) {
    EXPECT_EQ(settings.GetModName(), "");
    for (int32_t folder = 0; folder < DATA_FOLDER_COUNT; ++folder) {
        EXPECT_EQ(settings.GetFolderMode(folder), FOLDER_MODE_GAME) << folder;
        EXPECT_EQ(settings.GetModFolderPath(folder), settings.GetFolderName(folder)) << folder;
    }
}
}  // namespace

TEST_F(DirectorySettings, WithoutModEveryFolderIsTheGames) {
    CDirectorySettings settings;
    ExpectNoMod(settings);
    const std::vector<std::string> names = {"common",       "events", "gfx",  "history", "interface",
                                            "localisation", "map",    "sound"};
    for (int32_t folder = 0; folder < DATA_FOLDER_COUNT; ++folder)
        EXPECT_EQ(settings.GetFolderName(folder), names[static_cast<size_t>(folder)]);
    EXPECT_EQ(settings.GetDataFilePath(DATA_FOLDER_COMMON, "\\defines.txt"), "common\\defines.txt");
    EXPECT_EQ(settings.GetDataFilePath(DATA_FOLDER_MAP, "default.map"), "map\\default.map");
}

TEST_F(DirectorySettings, ModReplacesOneFolderAndExtendsAnother) {
    Write("mod/test.mod", "name = \"Test Mod\"\nreplace = map\nextend = Common\nflavour = { sweet }\n");
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("test"));
    EXPECT_EQ(settings.GetModName(), "test");
    EXPECT_EQ(settings.GetModTitle(), "Test Mod");
    EXPECT_EQ(settings.GetFolderMode(DATA_FOLDER_MAP), FOLDER_MODE_REPLACE);
    EXPECT_EQ(settings.GetFolderMode(DATA_FOLDER_COMMON), FOLDER_MODE_EXTEND);
    EXPECT_EQ(settings.GetModFolderPath(DATA_FOLDER_MAP), "mod\\test\\map");
    EXPECT_EQ(settings.GetModFolderPath(DATA_FOLDER_COMMON), "mod\\test\\common");
    for (int32_t folder : {DATA_FOLDER_EVENTS, DATA_FOLDER_GFX, DATA_FOLDER_HISTORY, DATA_FOLDER_INTERFACE,
                           DATA_FOLDER_LOCALISATION, DATA_FOLDER_SOUND}) {
        EXPECT_EQ(settings.GetFolderMode(folder), FOLDER_MODE_GAME) << folder;
        EXPECT_EQ(settings.GetModFolderPath(folder), settings.GetFolderName(folder)) << folder;
    }
}

TEST_F(DirectorySettings, SingleFilesResolveByMode) {
    Write("mod/test.mod", "replace = map\nextend = common\n");
    Write("mod/test/common/defines.txt", "");
    Write("common/defines.txt", "");
    Write("common/buildings.txt", "");
    Write("map/default.map", "");
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("test"));
    struct Case { int32_t folder; const char* file; const char* path; };
    for (auto c : std::initializer_list<Case>{
             // Extend: the mod's file when it exists, else the game's.
             {DATA_FOLDER_COMMON, "\\defines.txt", "mod\\test\\common\\defines.txt"},
             {DATA_FOLDER_COMMON, "buildings.txt", "common\\buildings.txt"},
             // Replace: the mod's, even where only the game has the file.
             {DATA_FOLDER_MAP, "default.map", "mod\\test\\map\\default.map"},
             // Untouched folders: the game's.
             {DATA_FOLDER_SOUND, "beep.wav", "sound\\beep.wav"},
         }) {
        EXPECT_EQ(settings.GetDataFilePath(c.folder, c.file), c.path) << c.file;
    }
    EXPECT_EQ(SelectExistingPath("mod\\test\\common\\", "common\\", "defines.txt"), "mod\\test\\common\\defines.txt");
    EXPECT_EQ(SelectExistingPath("mod\\test\\common", "common", "none.txt"), "common\\none.txt");
}

TEST_F(DirectorySettings, FileSetsResolveByMode) {
    Write("mod/test.mod", "replace = events\nextend = history\n");
    for (const char* name : {"history/provinces/1-aldhaven.txt", "history/provinces/2-merrow.txt",
                             "history/provinces/notes.csv", "events/game.txt",
                             "mod/test/history/provinces/2-Merrow.txt", "mod/test/history/provinces/9-kestrel.txt",
                             "mod/test/events/mod.txt"})
        Write(name, "");
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("test"));
    // Extend: the game's files whose names (any letter case) the mod lacks, then the mod's.
    EXPECT_EQ(settings.ListFolder(DATA_FOLDER_HISTORY, "provinces", ".txt").paths,
              (std::vector<std::string>{"history\\provinces\\1-aldhaven.txt",
                                        "mod\\test\\history\\provinces\\2-Merrow.txt",
                                        "mod\\test\\history\\provinces\\9-kestrel.txt"}));
    // Replace: the mod's files only.
    EXPECT_EQ(settings.ListFolder(DATA_FOLDER_EVENTS, "", ".txt").paths,
              (std::vector<std::string>{"mod\\test\\events\\mod.txt"}));
    // Without the mod: the game's files.
    CDirectorySettings plain;
    EXPECT_EQ(plain.ListFolder(DATA_FOLDER_EVENTS, "", ".txt").paths, (std::vector<std::string>{"events\\game.txt"}));
    EXPECT_TRUE(plain.ListFolder(DATA_FOLDER_GFX, "flags", ".tga").paths.empty());
}

// A named pipe, a folder or a link to nothing with a data file's name is no file to read: a reader that
// opened the pipe would wait for a writer for ever, and one that cannot open a listed file ends the
// start-up. The listing of every data folder leaves it out, logged.
TEST_F(DirectorySettings, AListingLeavesOutWhatIsNoRegularFile) {
    Write("mod/test.mod", "extend = interface\n");
    for (const char* name : {"interface/a.gui", "interface/c.gui", "mod/test/interface/d.gui"}) Write(name, "");
    ASSERT_EQ(::mkfifo(m_game.Join("interface/b.gui").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(m_game.Join("mod/test/interface/e.gui").c_str(), 0600), 0);
    std::filesystem::create_directories(m_game.Join("interface/f.gui"));
    std::filesystem::create_symlink("missing.gui", m_game.Join("interface/g.gui"));
    std::filesystem::create_symlink("h.gui", m_game.Join("interface/h.gui"));
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("test"));
    CLogLines errors(LOG_ERROR);
    EXPECT_EQ(settings.ListFolder(DATA_FOLDER_INTERFACE, "", ".gui").paths,
              (std::vector<std::string>{"interface\\a.gui", "interface\\c.gui", "mod\\test\\interface\\d.gui"}));
    EXPECT_EQ(errors.Get(), (std::vector<std::string>{
                                "Data file mod\\test\\interface\\e.gui is no regular file: not read\n",
                                "Data file interface\\b.gui is no regular file: not read\n",
                                "Data file interface\\g.gui is no regular file: not read\n",
                                "Data file interface\\h.gui is no regular file: not read\n"}));
}

// The data's names come from a system that finds "*.gui" in any letter case: a mod's "Dialog.GUI" is
// read as its "dialog.gui" would be, in the same order.
TEST_F(DirectorySettings, AListingTakesTheExtensionInAnyLetterCase) {
    Write("mod/test.mod", "extend = events\n");
    for (const char* name : {"events/a.txt", "events/B.TXT", "events/c.Txt", "events/d.txtx", "events/e.tx",
                             "events/txt", "mod/test/events/A.TXT"})
        Write(name, "");
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("test"));
    EXPECT_EQ(settings.ListFolder(DATA_FOLDER_EVENTS, "", ".txt").paths,
              (std::vector<std::string>{"events\\B.TXT", "events\\c.Txt", "mod\\test\\events\\A.TXT"}));
}

TEST_F(DirectorySettings, UnknownFolderFailsTheModAndRedirectsNothing) {
    Write("mod/bad.mod", "name = \"Bad\"\nreplace = map\nextend = graphics\n");
    CLogLines errors(LOG_OSTREL_ERROR);
    CDirectorySettings settings;
    EXPECT_FALSE(settings.LoadMod("bad"));
    EXPECT_EQ(errors.Get(), (std::vector<std::string>{"Error in modfile. Token \"graphics\" is not recognised.\n"}));
    EXPECT_EQ(settings.GetModTitle(), "");
    ExpectNoMod(settings);
}

TEST_F(DirectorySettings, MissingModFileFails) {
    CLogLines errors(LOG_OSTREL_ERROR);
    CDirectorySettings settings;
    EXPECT_FALSE(settings.LoadMod("absent"));
    EXPECT_EQ(errors.Get(), (std::vector<std::string>{"Modfile mod\\absent.mod couldn't be opened.\n"}));
    ExpectNoMod(settings);
}

TEST_F(DirectorySettings, ModNameMayOnlyNameAFileInTheModFolder) {
    // Each of these names would reach a real .mod file outside "mod" or below it.
    Write("outside.mod", "replace = map\n");
    Write("mod/sub/inner.mod", "replace = map\n");
    Write("mod/a..b.mod", "replace = map\n");
    for (const char* name : {"../outside", "..\\outside", "sub/inner", "sub\\inner", "a..b", "", "/tmp/x"}) {
        CLogLines errors(LOG_OSTREL_ERROR);
        CDirectorySettings settings;
        EXPECT_FALSE(settings.LoadMod(name)) << name;
        ASSERT_EQ(errors.Get().size(), 1u) << name;
        EXPECT_NE(errors.Get()[0].find("refused"), std::string::npos) << errors.Get()[0];
        ExpectNoMod(settings);
    }
}

TEST_F(DirectorySettings, ReaderErrorSkipsThePathsButTheModLoads) {
    // A text with a line break is malformed: the reader reports it and PostRead does not run.
    Write("mod/broken.mod", "replace = map\nname = \"two\nlines\"\n");
    CLogLines errors(LOG_OSTREL_ERROR);
    CDirectorySettings settings;
    EXPECT_TRUE(settings.LoadMod("broken"));
    EXPECT_EQ(settings.GetFolderMode(DATA_FOLDER_MAP), FOLDER_MODE_REPLACE);
    EXPECT_EQ(settings.GetModFolderPath(DATA_FOLDER_MAP), "map");
    EXPECT_FALSE(errors.Get().empty());
}

TEST_F(DirectorySettings, SampleModOfTheWorld) {
    CWorkingFolder data(OSTREL_DATA);
    ASSERT_TRUE(data.IsEntered());
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("kestrel_rising"));
    EXPECT_EQ(settings.GetModTitle(), "Kestrel Rising");
    EXPECT_EQ(settings.GetFolderMode(DATA_FOLDER_EVENTS), FOLDER_MODE_REPLACE);
    EXPECT_EQ(settings.GetFolderMode(DATA_FOLDER_COMMON), FOLDER_MODE_EXTEND);
    EXPECT_EQ(settings.ListFolder(DATA_FOLDER_EVENTS, "", ".txt").paths,
              (std::vector<std::string>{"mod\\kestrel_rising\\events\\kestrel_rising.txt"}));
    const std::string definesPath = settings.GetDataFilePath(DATA_FOLDER_COMMON, "\\defines.txt");
    EXPECT_EQ(definesPath, "mod\\kestrel_rising\\common\\defines.txt");
    // The mod's defines: cheaper big ships; values it does not list keep the built-in defaults.
    CDefines defines;
    ASSERT_TRUE(defines.Load(definesPath));
    EXPECT_EQ(defines.GetMilitary(16).GetRaw(), 40000);
    EXPECT_EQ(defines.GetMilitary(23).GetRaw(), 300000);
    EXPECT_EQ(defines.GetMilitary(24).GetRaw(), 180000);
    EXPECT_EQ(defines.GetEconomy(5).GetRaw(), 10000);
    EXPECT_EQ(defines.GetCountry(12).GetRaw(), 30);
}

TEST_F(DirectorySettings, InstanceIsOneObject) {
    EXPECT_EQ(&GetDirectorySettings(), &GetDirectorySettings());
}
