// The whole program, headless: a few frames in the sample game folder load the databases and the
// map, stamp the map caches for the next start and end with exit code 0; a folder without
// localisation ends with exit code 1 and the working-directory message, and so does a machine without
// any graphics device, with the probe's message.
#include "application/programentry.h"

#include "samplegame.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

int RunIn(const std::string& path, const char* frames, const char* videoDriver = "offscreen") {
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(path.c_str()) != 0) return 99;
    const char* arguments[] = {"zamgame", "-frames", frames, nullptr};
    return RunProgram(3, const_cast<char**>(arguments));
}

}  // namespace

TEST(ProgramEntryDeathTest, RunsAFewFramesHeadlessAndExitsWithZero) {
    // A forked child runs in the folder made here, which is then read for what the run left.
    testing::FLAGS_gtest_death_test_style = "fast";
    // A localisation table of its own: the program runs with any texts.
    CSampleGameFolder folder({}, {"localisation"});
    const CSampleMapCacheLock mapCache;
    ASSERT_TRUE(WriteTestFile(folder.Join("localisation/test.csv"), "KEY;ENGLISH;FRENCH;x\nHELLO;Hello;Bonjour;x\n"));
    const auto start = std::filesystem::file_time_type::clock::now();
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "3")), testing::ExitedWithCode(0), "");
    const std::string systemLog = ReadTestFile(folder.Join("logs/system.log"));
    for (const char* line : {"Init Text Database", "Text Database Done", "App Init", "Cursors Defines", "Sound...",
                             "Sound Init Done", "TechnologyDatabase Phase #2 Initialized", "Map Initialized",
                             " natives done ", "Playing sound beep", "Playing music music\\theme.wav",
                             "Frame limit of 3 reached"})
        EXPECT_NE(systemLog.find(line), std::string::npos) << line;
    // The SDL2 / OpenGL probe was asked: it lists the platform's renderer, not the null probe's machine.
    EXPECT_NE(systemLog.find("Graphic Adapters: "), std::string::npos) << systemLog;
    EXPECT_EQ(systemLog.find("\t0: OpenGL 3.3"), std::string::npos) << systemLog;
    EXPECT_NE(systemLog.find("Succeeded to create a device"), std::string::npos) << systemLog;
    EXPECT_EQ(ReadTestFile(folder.Join("logs/error.log")), "");
    EXPECT_NE(ReadTestFile(folder.Join("logs/setup.log")).find("Events loaded events\\verdania.txt' #2"), std::string::npos);
    // The stamp that makes the next start reuse the map caches.
    std::error_code missing;
    EXPECT_GE(std::filesystem::last_write_time(folder.Join("map/cache/time"), missing), start) << missing.message();
    EXPECT_NE(ReadTestFile(folder.Join("settings.txt")).find("master_volume"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Join("ZAM.lock")));
}

TEST(ProgramEntryDeathTest, EndsWithOneWhereTheLocalisationIsMissing) {
    testing::FLAGS_gtest_death_test_style = "fast";
    CTempFolder folder;
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "3")), testing::ExitedWithCode(1),
                "The working directory doesn't seem to be correct.");
}

// A negative master volume in the settings file is its switch that turns sound off: the program runs
// silent and writes the switch back.
TEST(ProgramEntryDeathTest, ANegativeMasterVolumeSwitchesSoundOffAndStaysInTheFile) {
    testing::FLAGS_gtest_death_test_style = "fast";
    CSampleGameFolder folder({}, {"localisation"});
    const CSampleMapCacheLock mapCache;
    ASSERT_TRUE(WriteTestFile(folder.Join("localisation/test.csv"), "KEY;ENGLISH;FRENCH;x\nHELLO;Hello;Bonjour;x\n"));
    ASSERT_TRUE(WriteTestFile(folder.Join("settings.txt"), "master_volume=-1\nmusic_volume=250\n"));
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "1")), testing::ExitedWithCode(0), "");
    EXPECT_NE(ReadTestFile(folder.Join("logs/setup.log"))
                  .find("Sound disabled (mastervolume is set to a negative value in settings.txt)."),
              std::string::npos);
    const std::string saved = ReadTestFile(folder.Join("settings.txt"));
    EXPECT_NE(saved.find("master_volume=-1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("music_volume=100"), std::string::npos) << saved;
}

// Without any graphics device (SDL's dummy driver has no OpenGL) the probe tells the user and the program
// ends with exit code 1, leaving the settings file as it was.
TEST(ProgramEntryDeathTest, EndsWithOneWithoutAGraphicsDevice) {
    testing::FLAGS_gtest_death_test_style = "fast";
    CTempFolder folder;
    ASSERT_TRUE(WriteTestFile(folder.Join("settings.txt"), "mouse_speed=80\n"));
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "3", "dummy")), testing::ExitedWithCode(1),
                "Error: Failed to create a graphics device.\nExiting.");
    EXPECT_EQ(ReadTestFile(folder.Join("settings.txt")), "mouse_speed=80\n");
}
