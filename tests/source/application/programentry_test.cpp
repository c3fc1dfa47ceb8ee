// The whole program, headless: a few frames in the sample game folder load the databases and the
// map, stamp the map caches for the next start and end with exit code 0; a folder without
// localisation ends with exit code 1 and the working-directory message, and so does a machine without
// any graphics device, with the probe's message.
#include "application/programentry.h"

#include "application/zamapplication.h"

#include "base/exception.h"
#include "log/logstream.h"
#include "samplegame.h"
#include "settings/graphicssettings.h"
#include "testsupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int RunIn(const std::string& path, const char* frames, const char* videoDriver = "offscreen") {
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(path.c_str()) != 0) return 99;
    const char* arguments[] = {"zamgame", "-frames", frames, nullptr};
    return RunProgram(3, const_cast<char**>(arguments));
}

// The game's application that, as it goes, writes the texts its loading screen showed to
// "loading_texts.txt", a line each: the child process's record for the test to read.
class CLoadingTextsApplication final : public CZAMApplication {
public:
    using CZAMApplication::CZAMApplication;
    ~CLoadingTextsApplication() override {
        if (!GetGraphics()) return;
        std::string texts;
        for (const std::string& text : GetGraphics()->GetLoadingScreenTexts()) texts += text + "\n";
        WriteTestFile("loading_texts.txt", texts);
    }
};

// The lines of the text.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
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
    SetApplicationMaker([](CSystemInterface* system, CSettings* settings) -> std::unique_ptr<CZAMApplication> {
        return std::make_unique<CLoadingTextsApplication>(system, settings);
    });
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "3")), testing::ExitedWithCode(0), "");
    SetApplicationMaker(nullptr);
    // The loading screen stage by stage (the table has no texts: each shows its key), the world built
    // by the front end's first start last; the calculation of the map's paths only when its caches
    // were not current.
    std::vector<std::string> texts = SplitLines(ReadTestFile(folder.Join("loading_texts.txt")));
    std::erase(texts, "CALC_PATHS");
    EXPECT_EQ(texts, (std::vector<std::string>{"LOADING_MAP_SPRITES", "LOADING_GUI_DEF", "LOADING_DATABASES",
                                               "INIT_MAP_LOGIC", "LOADING_HISTORY", "LOAD_EVENTS", "LOADING_SOUNDS",
                                               "CREATING_CHKSUM", "LOAD_GFX", "CREATING_PROVINCE", "CREATING_THE_WORLD",
                                               "CREATING_TEXTS", "CREATING_TREES", "CREATING_BORDERS",
                                               "CREATING_RIVERS", "MAP_PROPERLY_INIT"}));
    const std::string systemLog = ReadTestFile(folder.Join("logs/system.log"));
    // The start-up's lines in their order.
    size_t at = 0;
    for (const char* line : {"Zam Version ", "Collecting files (GAME_REPLACE)", "Blobing files", "Init Text Database",
                             "Text Database Done", "Creating application...", "Init Application...",
                             "Initialise Defines", "App Init", "Cursors Defines", "Sound...", "Initialise Graphics...",
                             "Graphics Done", "Run Application...",
                             "Playing music music\\conquistador_maintheme.mp3", "Frame limit of 3 reached"}) {
        const size_t found = systemLog.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << systemLog;
        if (found != std::string::npos) at = found;
    }
    EXPECT_TRUE(std::regex_search(systemLog, std::regex("Zam Version [A-Z][a-z]{2} [ 0-9]\\d \\d{4} : \\d\\d:\\d\\d:\\d\\d")))
        << systemLog;
    const std::string setupLog = ReadTestFile(folder.Join("logs/setup.log"));
    for (const char* line : {"CultureDatabase Initialized", "TechnologyDatabase Phase #2 Initialized", "Map Initialized",
                             "History Initialized", "Loaded GUI Definition File: interface\\dialog.gui"})
        EXPECT_NE(setupLog.find(line), std::string::npos) << line;
    EXPECT_TRUE(std::regex_search(setupLog, std::regex("Checksum is ZAM v2\\.2 \\([A-Z]{4}\\)    -?\\d+"))) << setupLog;
    // Eleven log files, and no other. The seven without a category routed to them stay empty; of the
    // four with one, the clean run has written to all but the engine's error log.
    std::vector<std::string> logFiles;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Join("logs"))) {
        logFiles.push_back(entry.path().filename().string());
        EXPECT_TRUE(entry.is_regular_file()) << logFiles.back();
    }
    std::sort(logFiles.begin(), logFiles.end());
    EXPECT_EQ(logFiles, (std::vector<std::string>{"ai.log", "error.log", "game.log", "memory.log", "message.log",
                                                  "random.log", "setup.log", "system.log", "system_error.log",
                                                  "text.log", "time.log"}));
    std::vector<std::string> emptyFiles;
    for (const std::string& file : logFiles)
        if (std::filesystem::is_empty(folder.Join("logs/" + file))) emptyFiles.push_back(file);
    EXPECT_EQ(emptyFiles, (std::vector<std::string>{"ai.log", "error.log", "memory.log", "message.log", "random.log",
                                                    "system_error.log", "text.log", "time.log"}))
        << ReadTestFile(folder.Join("logs/system_error.log"));
    // The SDL2 / OpenGL probe was asked: it lists the platform's renderer, not the null probe's machine.
    EXPECT_NE(systemLog.find("Graphic Adapters: "), std::string::npos) << systemLog;
    EXPECT_EQ(systemLog.find("\t0: OpenGL 3.3"), std::string::npos) << systemLog;
    EXPECT_NE(systemLog.find("Succeeded to create a device"), std::string::npos) << systemLog;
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
    // The memory note comes first, as soon as the logs are open (the debug output, not a file).
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "3")), testing::ExitedWithCode(1),
                "Not compiled with _DEBUG\\. Memory usage info will be limited\\..*"
                "The working directory doesn't seem to be correct.");
    // The box may be gone with the window system's message: the log keeps why the program ended.
    EXPECT_NE(ReadTestFile(folder.Join("logs/system_error.log")).find("the working directory doesn't seem to be correct."),
              std::string::npos);
}

// A frame limit that is no number of 0 or more is refused before anything is read: a run that meant to
// stop would otherwise go on for ever.
TEST(ProgramEntryDeathTest, AFrameLimitThatIsNoNumberIsRefused) {
    testing::FLAGS_gtest_death_test_style = "fast";
    for (const char* frames : {"abc", "-1", "3x", "", "99999999999"}) {
        CTempFolder folder;
        EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), frames)), testing::ExitedWithCode(2),
                    std::string("-frames needs a number of frames from 0 on, not \"") + frames + "\"")
            << frames;
        EXPECT_NE(ReadTestFile(folder.Join("logs/system_error.log")).find("-frames needs a number"), std::string::npos)
            << frames;
        EXPECT_EQ(ReadTestFile(folder.Join("logs/system.log")).find("Zam Version"), std::string::npos) << frames;
    }
}

// A negative master volume in the settings file is its switch that turns sound off, and so is a volume
// below 0.01: the program runs silent and writes the value back.
TEST(ProgramEntryDeathTest, AMasterVolumeBelowOneHundredthSwitchesSoundOff) {
    testing::FLAGS_gtest_death_test_style = "fast";
    struct Case { const char* volume; bool silent; };
    for (const Case c : {Case{"-1", true}, Case{"0", true}, Case{"0.01", false}}) {
        CSampleGameFolder folder({}, {"localisation"});
        const CSampleMapCacheLock mapCache;
        ASSERT_TRUE(WriteTestFile(folder.Join("localisation/test.csv"), "KEY;ENGLISH;FRENCH;x\nHELLO;Hello;Bonjour;x\n"));
        ASSERT_TRUE(WriteTestFile(folder.Join("settings.txt"), std::string("master_volume=") + c.volume + "\nmusic_volume=250\n"));
        EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "1")), testing::ExitedWithCode(0), "");
        EXPECT_EQ(ReadTestFile(folder.Join("logs/setup.log"))
                      .find("Sound disabled (mastervolume is set to a negative value in settings.txt).") != std::string::npos,
                  c.silent)
            << c.volume;
        const std::string saved = ReadTestFile(folder.Join("settings.txt"));
        EXPECT_NE(saved.find(std::string("master_volume=") + c.volume), std::string::npos) << saved;
        EXPECT_NE(saved.find("music_volume=100"), std::string::npos) << saved;
    }
}

// A definition file that cannot be opened is shown in its box and ends the start-up before the events.
// A definition file that cannot be opened ends the start-up with 1 after the "File exception!" box,
// the databases before it loaded and no events. The native types are read later, when the front end
// first starts inside the main loop: a missing "natives.txt" ends the program with 1 there, after the
// whole start-up, and the half-built world is torn down without a fault.
TEST(ProgramEntryDeathTest, AMissingDefinitionFileEndsTheProgramWithOne) {
    testing::FLAGS_gtest_death_test_style = "fast";
    struct Case {
        const char* file;
        const char* frames;
        const char* message;
        const char* logged;
        const char* notLogged;
    };
    for (const Case& c : {Case{"common/spies.txt", "1", "File exception!.*spies\\.txt", "Triggered Modifiers Initialized",
                               "Events loaded"},
                          Case{"common/natives.txt", "3", "natives\\.txt", "Checksum is ", nullptr}}) {
        CSampleGameFolder folder({"common"}, {"localisation"});
        const CSampleMapCacheLock mapCache;
        ASSERT_TRUE(WriteTestFile(folder.Join("localisation/test.csv"), "KEY;ENGLISH;FRENCH;x\nHELLO;Hello;Bonjour;x\n"));
        ASSERT_TRUE(std::filesystem::remove(folder.Join(c.file)));
        EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), c.frames)), testing::ExitedWithCode(1), c.message) << c.file;
        const std::string setupLog = ReadTestFile(folder.Join("logs/setup.log"));
        EXPECT_NE(setupLog.find(c.logged), std::string::npos) << c.file << "\n" << setupLog;
        if (c.notLogged) EXPECT_EQ(setupLog.find(c.notLogged), std::string::npos) << c.file << "\n" << setupLog;
    }
}

namespace {

// The null probe's machine with a pixel shader of version 1.4.
class CPixelShader14Probe final : public CGraphicsProbe {
public:
    SGraphicsCapabilities Query(int32_t adapter, bool windowed) override {
        SGraphicsCapabilities capabilities = CNullGraphicsProbe().Query(adapter, windowed);
        capabilities.caps.pixelShaderVersion = 0x104;
        return capabilities;
    }
};

}  // namespace

TEST(ProgramEntryDeathTest, APixelShaderBelowTwoEndsTheProgramWithOne) {
    testing::FLAGS_gtest_death_test_style = "fast";
    CSampleGameFolder folder({}, {"localisation"});
    ASSERT_TRUE(WriteTestFile(folder.Join("localisation/test.csv"), "KEY;ENGLISH;FRENCH;x\nHELLO;Hello;Bonjour;x\n"));
    SetGraphicsProbeMaker([]() -> std::unique_ptr<CGraphicsProbe> { return std::make_unique<CPixelShader14Probe>(); });
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "1")), testing::ExitedWithCode(1),
                "This game require PixelShader 2.0 or higher to run.");
    SetGraphicsProbeMaker(nullptr);
    EXPECT_EQ(ReadTestFile(folder.Join("logs/system.log")).find("Init Application..."), std::string::npos);
}

namespace {

// The game's application whose start-up fails with an error that is no engine exception.
class CFailingApplication final : public CZAMApplication {
public:
    using CZAMApplication::CZAMApplication;
    void Init() override { throw std::runtime_error("the start-up broke"); }
};

}  // namespace

// Whatever leaves the start-up ends the program with one: logged, shown, and the main loop never runs.
TEST(ProgramEntryDeathTest, AnErrorThatLeavesTheStartUpEndsTheProgramWithOne) {
    testing::FLAGS_gtest_death_test_style = "fast";
    CSampleGameFolder folder({}, {"localisation"});
    ASSERT_TRUE(WriteTestFile(folder.Join("localisation/test.csv"), "KEY;ENGLISH;FRENCH;x\nHELLO;Hello;Bonjour;x\n"));
    SetApplicationMaker([](CSystemInterface* system, CSettings* settings) -> std::unique_ptr<CZAMApplication> {
        return std::make_unique<CFailingApplication>(system, settings);
    });
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "1")), testing::ExitedWithCode(1),
                "Unexpected error: the start-up broke");
    SetApplicationMaker(nullptr);
    EXPECT_NE(ReadTestFile(folder.Join("logs/system_error.log")).find("Unexpected error: the start-up broke"),
              std::string::npos);
    const std::string systemLog = ReadTestFile(folder.Join("logs/system.log"));
    EXPECT_NE(systemLog.find("Init Application..."), std::string::npos) << systemLog;
    EXPECT_EQ(systemLog.find("Run Application..."), std::string::npos) << systemLog;
}

// Outside the application's start-up too, whatever is thrown ends the program with one, logged under
// "Ostrel Error" with a label of its kind: here the making of the application throws.
TEST(ProgramEntryDeathTest, AnErrorOutsideTheStartUpEndsTheProgramWithOne) {
    testing::FLAGS_gtest_death_test_style = "fast";
    struct Case { TApplicationMaker maker; const char* logged; };
    const Case cases[] = {
        {[](CSystemInterface*, CSettings*) -> std::unique_ptr<CZAMApplication> {
             throw std::runtime_error("no application today");
         },
         "Unexpected error: no application today"},
        {[](CSystemInterface*, CSettings*) -> std::unique_ptr<CZAMApplication> {
             OSTREL_THROW(CSoundException, "the mixer is gone");
         },
         "Sound exception: Exception in: programentry_test.cpp, line: "},
    };
    for (const Case& c : cases) {
        CTempFolder folder;
        ASSERT_TRUE(WriteTestFile(folder.Join("localisation/test.csv"), "KEY;ENGLISH;FRENCH;x\nHELLO;Hello;Bonjour;x\n"));
        SetApplicationMaker(c.maker);
        EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "1")), testing::ExitedWithCode(1),
                    testing::HasSubstr(std::string("Error!: ") + c.logged));
        SetApplicationMaker(nullptr);
        const std::string errors = ReadTestFile(folder.Join("logs/system_error.log"));
        EXPECT_NE(errors.find(c.logged), std::string::npos) << errors;
        const std::string systemLog = ReadTestFile(folder.Join("logs/system.log"));
        EXPECT_NE(systemLog.find("Creating application..."), std::string::npos) << systemLog;
        EXPECT_EQ(systemLog.find("Init Application..."), std::string::npos) << systemLog;
    }
}

TEST(ProgramEntryFailure, ALabelOfItsKind) {
    struct Case { std::exception_ptr failure; const char* text; };
    const Case cases[] = {
        {std::make_exception_ptr(CFileException(7, "disc.cpp", "Could not open file: a.txt")),
         "File exception: Exception in: disc.cpp, line: 7. Description: Could not open file: a.txt"},
        {std::make_exception_ptr(CThreadException(8, "t.cpp", "no thread")),
         "Thread exception: Exception in: t.cpp, line: 8. Description: no thread"},
        {std::make_exception_ptr(CException(9, "e.cpp", "plain")), "Exception: Exception in: e.cpp, line: 9. Description: plain"},
        {std::make_exception_ptr(std::out_of_range("index 12")), "Unexpected error: index 12"},
        {std::make_exception_ptr(42), "Unknown error"},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeFailure(c.failure), c.text);
}

// The intro movies play first, through the player of the game folder, one after the other, each waited
// for; the start goes on afterwards (here to the end for want of texts).
TEST(ProgramEntryDeathTest, TheIntroMoviesPlayThroughThePlayerOfTheGameFolder) {
    testing::FLAGS_gtest_death_test_style = "fast";
    CTempFolder folder;
    ASSERT_TRUE(WriteTestFile(folder.Join("movies/binkplay.exe"), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> played.txt\n"));
    std::filesystem::permissions(folder.Join("movies/binkplay.exe"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    EXPECT_EXIT(std::_Exit(RunIn(folder.GetPath(), "1")), testing::ExitedWithCode(1),
                "The working directory doesn't seem to be correct.");
    EXPECT_EQ(ReadTestFile(folder.Join("played.txt")),
              "movies\\nimbral.bik /C /I2 /R /D508 /B2\nmovies\\game_intro.bik /C /I2 /R /D509 /B2\n");
}

TEST(ProgramEntryGraphicsHardware, VideoMemoryBelowFiftyWarnsAndAPixelShaderBelowTwoStops) {
    struct Case { uint64_t videoMemory; uint32_t pixelShader; bool warns; bool runs; };
    for (const Case c : {Case{49000000, 0x200, true, true}, Case{50000000, 0x200, false, true},
                         Case{128000000, 0x104, false, false}}) {
        struct SProbe final : CGraphicsProbe {
            Case wanted;
            SGraphicsCapabilities Query(int32_t adapter, bool windowed) override {
                SGraphicsCapabilities capabilities = CNullGraphicsProbe().Query(adapter, windowed);
                capabilities.videoMemory = wanted.videoMemory;
                capabilities.caps.pixelShaderVersion = wanted.pixelShader;
                return capabilities;
            }
        };
        auto probe = std::make_unique<SProbe>();
        probe->wanted = c;
        SetGraphicsProbe(std::move(probe));
        CGraphicsSettings graphics;
        graphics.Probe();
        CLogRecorder log;
        EXPECT_EQ(CheckGraphicsHardware(graphics), c.runs) << c.videoMemory;
        EXPECT_EQ(log.Contains(LOG_KERNEL_RELEASE, "ERROR, 128MB of video memory is required, you have 49."), c.warns)
            << c.videoMemory;
        SetGraphicsProbe(nullptr);
    }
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
