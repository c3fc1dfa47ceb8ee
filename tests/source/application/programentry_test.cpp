// The whole program, headless: a few frames in a copy of the sample game folder end with exit code
// 0; a folder without localisation ends with exit code 1 and the working-directory message.
#include "application/programentry.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A game folder: the sample game's folders linked in, a localisation table of its own.
void MakeGameFolder(const CTempFolder& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(OSTREL_DATA)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name != "localisation")
            std::filesystem::create_directory_symlink(entry.path(), folder.Join(name));
    }
    ASSERT_TRUE(WriteTestFile(folder.Join("localisation/test.csv"), "KEY;ENGLISH;FRENCH;x\nHELLO;Hello;Bonjour;x\n"));
}

int RunIn(const std::string& path, const char* frames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(path.c_str()) != 0) return 99;
    const char* arguments[] = {"zamgame", "-frames", frames, nullptr};
    return RunProgram(3, const_cast<char**>(arguments));
}

}  // namespace

TEST(ProgramEntryDeathTest, RunsAFewFramesHeadlessAndExitsWithZero) {
    // A forked child runs in the folder made here, which is then read for what the run left.
    testing::FLAGS_gtest_death_test_style = "fast";
    CTempFolder folder;
    MakeGameFolder(folder);
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "3")), testing::ExitedWithCode(0), "");
    const std::string systemLog = ReadTestFile(folder.Join("logs/system.log"));
    for (const char* line : {"Init Text Database", "Text Database Done", "App Init", "Cursors Defines", "Sound...",
                             "Sound Init Done", "Playing sound beep", "Playing music music\\theme.wav",
                             "Frame limit of 3 reached"})
        EXPECT_NE(systemLog.find(line), std::string::npos) << line;
    EXPECT_NE(ReadTestFile(folder.Join("settings.txt")).find("master_volume"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Join("ZAM.lock")));
}

TEST(ProgramEntryDeathTest, EndsWithOneWhereTheLocalisationIsMissing) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    CTempFolder folder;
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "3")), testing::ExitedWithCode(1),
                "The working directory doesn't seem to be correct.");
}
