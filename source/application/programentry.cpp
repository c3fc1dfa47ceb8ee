// The program entry: plays the intro movies, installs the platform object, makes the log files, sets up
// the id registry, the settings and the localised texts, runs the application (or, with "-headless",
// plays the game without window and sound) and tears down in reverse. Whatever is thrown and not
// handled on the way ends the program with exit code 1, logged and shown.
#include "application/programentry.h"

#include "application/headlessgame.h"
#include "application/zamapplication.h"
#include "base/exception.h"
#include "definitions/directorysettings.h"
#include "definitions/settings.h"
#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "graphics/matrix4.h"
#include "gamestate/commandprototypes.h"
#include "id/id.h"
#include "log/logfiles.h"
#include "log/logstream.h"
#include "net/commandregistry.h"
#include "persist/keywords.h"
#include "persist/records.h"
#include "platform/application.h"
#include "platform/largepages.h"
#include "platform/posixsystem.h"
#include "platform/process.h"
#include "settings/sdlgraphicsprobe.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

// The external player of the intro movies, in the game folder.
constexpr const char* INTRO_MOVIE_PLAYER = "movies\\binkplay.exe";

struct SCommandLine {
    int frameLimit = 0;  // "-frames N": quit after N frames
    std::string framesError;  // why the value of "-frames" was refused; empty when it was not
    // "-headless" and the words after it: the game is played without window and sound.
    bool headless = false;
    SHeadlessOptions headlessOptions;
    std::string headlessError;  // why the headless words were refused; empty when they were not
};

SCommandLine ParseCommandLine(int argc, char** argv) {
    SCommandLine options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-headless") == 0) {
            options.headless = true;
            const std::vector<std::string> words(argv + i + 1, argv + argc);
            ParseHeadlessOptions(words, options.headlessOptions, options.headlessError);
            break;
        }
        if (std::strcmp(argv[i], "-frames") == 0) {
            const char* text = i + 1 < argc ? argv[++i] : "";
            int frames = 0;
            const auto [end, error] = std::from_chars(text, text + std::strlen(text), frames);
            if (error == std::errc() && *end == '\0' && frames >= 0) options.frameLimit = frames;
            else options.framesError = std::string("-frames needs a number of frames from 0 on, not \"") + text + "\"";
        }
    }
    return options;
}

// Every ".csv" table of the localisation folder, each read whole, one after the other: the game's
// tables first, then the mod's (which replace the game's tables of the same name, or all of them).
CMemoryBuffer ReadLocalisationTables() {
    const SDataFolderListing listing = ListDataFolder(DATA_FOLDER_LOCALISATION, "", ".csv");
    if (listing.modHadFiles) LOG(LOG_KERNEL_RELEASE) << "Collecting files (GAME_NOTHING)" << std::endl;
    if (listing.gameHadFiles) LOG(LOG_KERNEL_RELEASE) << "Collecting files (GAME_REPLACE)" << std::endl;
    LOG(LOG_KERNEL_RELEASE) << "Blobing files" << std::endl;
    CMemoryBuffer buffer;
    for (const std::string& path : listing.paths) {
        CDiscFile file(path, CFile::MODE_BINARY, false, "");
        CMemoryBuffer table;
        file.ReadAll(table);
        buffer.Append(table);
    }
    return buffer;
}

// Reads the localised texts; false when there are none (the program is not in its game folder).
// A table that cannot be read throws CFileException.
bool InitLocalisedTexts() {
    CMemoryCounter memory;
    memory.GetProcessMemoryCounters();
    const double start = GetTime();
    const CMemoryBuffer buffer = ReadLocalisationTables();
    if (buffer.IsEmpty()) return false;
    LOG(LOG_KERNEL_RELEASE) << "Init Text Database" << std::endl;
    InitTextDatabase(buffer, CSettings::GetInstance().GetGuiSettings().GetLanguage());
    LOG(LOG_KERNEL_RELEASE) << "Text Database Done" << std::endl;
    LOG(LOG_TIMING) << "Loading text.csv took " << GetTime() - start << " seconds..." << std::endl;
    LOG(LOG_MEMORY) << "text.csv takes " << static_cast<uint32_t>(memory.GetWorkingSetGrowthKB()) << "KB memory."
                    << std::endl;
    return true;
}

// Runs one intro movie through the external player and waits for it, asking every 2000 ms; a player
// that cannot be started (the game ships none for this platform) returns at once.
void RunIntroMovie(CSystemInterface& platform, const std::string& commandLine) {
    const std::unique_ptr<CProcess> player = platform.StartProcess(commandLine);
    while (player->IsRunning()) SDL_Delay(2000);
}

// Before anything else, on the platform object that is installed afterwards: its file test finds the
// player, and only a player that is there is started.
void PlayIntroMovies(CSystemInterface& platform) {
    if (!platform.FileExists(INTRO_MOVIE_PLAYER)) return;
    RunIntroMovie(platform, std::string(INTRO_MOVIE_PLAYER) + " movies\\nimbral.bik /C /I2 /R /D508 /B2");
    RunIntroMovie(platform, std::string(INTRO_MOVIE_PLAYER) + " movies\\game_intro.bik /C /I2 /R /D509 /B2");
}

// The mod of the command line, loaded into the directory settings and named in the settings.
void LoadCommandLineMod(const std::string& modName, CSettings& settings) {
    if (modName.empty()) return;
    if (GetDirectorySettings().LoadMod(modName)) {
        LOG(LOG_KERNEL_RELEASE) << "\tMod: " << modName << std::endl;
        settings.SetModName(modName);
    } else {
        LOG(LOG_KERNEL_RELEASE) << "\tFailed to load mod: " << modName << std::endl;
    }
}

TGraphicsProbeMaker g_graphicsProbeMaker = nullptr;
TApplicationMaker g_applicationMaker = nullptr;

}  // namespace

void SetGraphicsProbeMaker(TGraphicsProbeMaker maker) { g_graphicsProbeMaker = maker; }

void SetApplicationMaker(TApplicationMaker maker) { g_applicationMaker = maker; }

bool CheckGraphicsHardware(const CGraphicsSettings& graphics) {
    const uint32_t videoMemory = graphics.GetVideoMemoryMB();
    if (videoMemory < 50) {
        LOG(LOG_KERNEL_RELEASE) << "ERROR, 128MB of video memory is required, you have " << videoMemory << "." << std::endl;
        ShowMessageBox("128MB of video memory is required to run this game!\n However the game will start but this may "
                       "cause instability and reduced graphics preformance.",
                       "Warning");
    }
    if (graphics.GetPixelShaderVersion() < 0x200) {
        LOG(LOG_KERNEL_RELEASE) << "ERROR, this game require PixelShader 2.0 or higher to run." << std::endl;
        ShowMessageBox("This game require PixelShader 2.0 or higher to run.", "Error");
        return false;
    }
    return true;
}

namespace {

// A failure that ends the run: logged, and shown unless a box told it already.
void ReportFailure(const std::string& text, bool shown) {
    LOG(LOG_ERROR) << text << std::endl;
    LOG(LOG_OSTREL_ERROR) << text << std::endl;
    if (!shown) ShowMessageBox(text, "Error!");
}

// How a run of the application ended.
enum class ERunEnd { Ran, Failed, NoGraphicsDevice };

// Initialises the application and runs it. Whatever is thrown out of them ends the run: it is logged
// and shown in a box unless the start-up showed it already (a definition file that failed). A
// graphics device that cannot be made has shown its own message box.
ERunEnd RunApplication(CZAMApplication& application) {
    try {
        LOG(LOG_KERNEL_RELEASE) << "Init Application..." << std::endl;
        application.Init();
        LOG(LOG_KERNEL_RELEASE) << "Run Application..." << std::endl;
        application.Run();
        return ERunEnd::Ran;
    } catch (const CGraphicsDeviceException& exception) {
        LOG(LOG_OSTREL_ERROR) << exception.GetText() << std::endl;
        return ERunEnd::NoGraphicsDevice;
    } catch (...) {
        ReportFailure(DescribeFailure(std::current_exception()), application.HasShownFailure());
    }
    return ERunEnd::Failed;
}

// The reverse of the start-up: the command prototypes, the application (its destructor releases the
// game's single instances), sound and music (they close the mixer before the platform goes), the
// platform object, the logs, the texts, the keyword map, the directory settings and last the id
// registry. Safe at any point of the start-up: what was not made yet is passed over.
void TearDown(std::unique_ptr<CZAMApplication> application = nullptr) {
    ClearCommandPrototypes();
    application.reset();
    SetSound(nullptr);
    SetMusic(nullptr);
    SetGraphicsProbe(nullptr);
    DestroySystemInterface();
    DestroyLogOutputs();
    SetTextDatabase(nullptr);
    ClearKeywords();
    DestroyDirectorySettings();
    ShutdownIdRegistry();
    // Whatever SDL keeps beyond the subsystems that the objects started and stopped.
    SDL_Quit();
}

// The program from the trigonometric tables on; what it throws is caught by RunProgram.
int RunProgramSteps(int argc, char** argv, std::unique_ptr<CSystemInterface> platform, const SLargePageHeap& heap) {
    const SCommandLine options = ParseCommandLine(argc, argv);
    InitAngleTables();
    // Installing the platform object starts the global clock: the program's start time.
    SetSystemInterface(std::move(platform));
    CreateLogOutputs();
    LOG(LOG_MEMORY) << "Not compiled with _DEBUG. Memory usage info will be limited." << std::endl;
    LOG(LOG_MEMORY) << DescribeLargePageHeap(heap) << std::endl;
    // A frame limit that cannot be read would leave a scripted run going for ever: it is refused as
    // the headless words are.
    if (!options.framesError.empty()) {
        LOG(LOG_OSTREL_ERROR) << options.framesError << std::endl;
        std::fprintf(stderr, "zamgame: %s\n", options.framesError.c_str());
        TearDown();
        return 2;
    }
    InitIdRegistry(0, 1);
    RegisterCommandPrototypes();
    // The settings check themselves against what the graphics hardware offers while they load; the
    // headless game keeps the null probe. Without any graphics device the probe has told the user, and
    // the program ends without writing the settings.
    if (!options.headless)
        SetGraphicsProbe(g_graphicsProbeMaker ? g_graphicsProbeMaker() : std::make_unique<CSdlGraphicsProbe>());
    CSettings& settings = CSettings::GetInstance();
    try {
        settings.Load();
    } catch (const CGraphicsDeviceException& exception) {
        LOG(LOG_OSTREL_ERROR) << exception.GetText() << std::endl;
        TearDown();
        return 1;
    }
    const std::string modName = GetModArgument(JoinCommandLine(argc, argv));
    LOG(LOG_KERNEL_RELEASE) << "Zam Version " << __DATE__ << " : " << __TIME__ << std::endl;
    LoadCommandLineMod(modName, settings);
    // A table that cannot be read throws CFileException, which ends the program as every failure does.
    if (!InitLocalisedTexts()) {
        LOG(LOG_OSTREL_ERROR) << "No localisation table with texts: the working directory doesn't seem to be correct."
                              << std::endl;
        ShowMessageBox("The working directory doesn't seem to be correct.", "Error");
        TearDown();
        return 1;
    }

    if (options.headless) {
        int code = 2;
        if (options.headlessError.empty()) code = RunHeadlessGame(options.headlessOptions);
        else {
            LOG(LOG_ERROR) << "Headless: " << options.headlessError << std::endl;
            std::fprintf(stderr, "zamgame -headless: %s\n", options.headlessError.c_str());
        }
        TearDown();
        return code;
    }

    LOG(LOG_KERNEL_RELEASE) << "Creating application..." << std::endl;
    std::unique_ptr<CZAMApplication> application =
        g_applicationMaker ? g_applicationMaker(GetSystemInterface(), &settings)
                           : std::make_unique<CZAMApplication>(GetSystemInterface(), &settings);
    application->SetFrameLimit(options.frameLimit);
    if (!CheckGraphicsHardware(settings.GetGraphicsSettings())) {
        TearDown(std::move(application));
        return 1;
    }
    const ERunEnd end = RunApplication(*application);
    // Without a graphics device the settings are left as they were. A settings file that cannot be
    // written does not stop the shutdown: the reason is logged.
    if (end != ERunEnd::NoGraphicsDevice) {
        try {
            if (!settings.Save()) LOG(LOG_KERNEL_RELEASE) << "Settings not saved" << std::endl;
        } catch (...) {
            LOG(LOG_KERNEL_RELEASE) << "Settings not saved: " << DescribeFailure(std::current_exception()) << std::endl;
        }
    }
    TearDown(std::move(application));
    return end == ERunEnd::Ran ? 0 : 1;
}

}  // namespace

std::string DescribeFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CFileException& exception) {
        return "File exception: " + exception.GetText();
    } catch (const CGraphicsDeviceException& exception) {
        return "Graphics device exception: " + exception.GetText();
    } catch (const CSoundException& exception) {
        return "Sound exception: " + exception.GetText();
    } catch (const CThreadException& exception) {
        return "Thread exception: " + exception.GetText();
    } catch (const CClockException& exception) {
        return "Clock exception: " + exception.GetText();
    } catch (const CComInitException& exception) {
        return "Component start-up exception: " + exception.GetText();
    } catch (const CChoiceException& exception) {
        return "Choice list exception: " + exception.GetText();
    } catch (const CDatabaseException& exception) {
        return "Database exception: " + exception.GetText();
    } catch (const CException& exception) {
        return "Exception: " + exception.GetText();
    } catch (const std::exception& exception) {
        return std::string("Unexpected error: ") + exception.what();
    } catch (...) {
        return "Unknown error";
    }
}

std::string JoinCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        line += argv[i];
    }
    return line;
}

std::string GetModArgument(const std::string& commandLine) {
    const size_t found = commandLine.find("-mod ");
    if (found == std::string::npos) return std::string();
    const char* const blanks = "\n\t ";
    const size_t first = commandLine.find_first_not_of(blanks, found + 4);
    if (first == std::string::npos) return std::string();
    const size_t last = commandLine.find_last_not_of(blanks);
    return commandLine.substr(first, last - first + 1);
}

SLargePageHeap ArrangeGameHeap() { return UseLargePagesForHeap(size_t{1} << 30); }

int RunProgram(int argc, char** argv) {
    try {
        // Before the bulk of the allocations, so that the world's objects lie on the large pages.
        const SLargePageHeap heap = ArrangeGameHeap();
        std::unique_ptr<CSystemInterface> platform = std::make_unique<CPosixSystemInterface>();
        PlayIntroMovies(*platform);
        return RunProgramSteps(argc, argv, std::move(platform), heap);
    } catch (...) {
        // The application, when there was one, is gone with the unwinding; the logs are still open.
        ReportFailure(DescribeFailure(std::current_exception()), false);
    }
    TearDown();
    return 1;
}
