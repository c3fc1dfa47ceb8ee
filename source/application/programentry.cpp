// The program entry: installs the platform object, makes the log files, sets up the id registry,
// the settings and the localised texts, runs the application (or, with "-headless", plays the game
// without window and sound) and tears down in reverse.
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
#include "platform/application.h"
#include "platform/posixsystem.h"
#include "settings/sdlgraphicsprobe.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SCommandLine {
    int frameLimit = 0;  // "-frames N": quit after N frames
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
        if (std::strcmp(argv[i], "-frames") == 0 && i + 1 < argc) {
            const char* text = argv[++i];
            int frames = 0;
            const auto [end, error] = std::from_chars(text, text + std::strlen(text), frames);
            if (error == std::errc() && *end == '\0' && frames > 0) options.frameLimit = frames;
        }
    }
    return options;
}

// Every ".csv" table of the localisation folder, each read whole, one after the other: the game's
// tables first, then the mod's (which replace the game's tables of the same name, or all of them).
CMemoryBuffer ReadLocalisationTables() {
    const CDirectorySettings& directories = GetDirectorySettings();
    std::vector<std::string> paths = directories.GetDataFileSet(DATA_FOLDER_LOCALISATION, "", ".csv");
    if (directories.GetFolderMode(DATA_FOLDER_LOCALISATION) == FOLDER_MODE_EXTEND) {
        const std::string modFolder = directories.GetModFolderPath(DATA_FOLDER_LOCALISATION);
        std::stable_partition(paths.begin(), paths.end(),
                              [&modFolder](const std::string& path) { return path.rfind(modFolder, 0) != 0; });
    }
    CMemoryBuffer buffer;
    for (const std::string& path : paths) {
        CDiscFile file(path, CFile::MODE_BINARY, false, "");
        CMemoryBuffer table;
        file.ReadAll(table);
        buffer.Append(table);
    }
    return buffer;
}

// Reads the localised texts; false when there are none (the program is not in its game folder).
bool InitLocalisedTexts() {
    CMemoryBuffer buffer;
    try {
        buffer = ReadLocalisationTables();
    } catch (const CFileException& exception) {
        LOG(LOG_OSTREL_ERROR) << exception.GetText() << std::endl;
    }
    LOG(LOG_KERNEL_RELEASE) << "Init Text Database" << std::endl;
    InitTextDatabase(buffer, CSettings::GetInstance().GetGuiSettings().GetLanguage());
    LOG(LOG_KERNEL_RELEASE) << "Text Database Done" << std::endl;
    return !buffer.IsEmpty();
}

// The intro movies need an external movie player, which this platform does not have: they are
// skipped.
void PlayIntroMovies() {}

// How a run of the application ended.
enum class ERunEnd { Ran, Failed, NoGraphicsDevice };

// Initialises the application and runs it; a file exception (a data file that cannot be read) ends
// the run with a message box. A graphics device that cannot be made has shown its own message box.
ERunEnd RunApplication(CZAMApplication& application) {
    try {
        application.Init();
        application.Run();
        return ERunEnd::Ran;
    } catch (const CFileException& exception) {
        LOG(LOG_OSTREL_ERROR) << "File exception: " << exception.GetText() << std::endl;
        ShowMessageBox("File exception: " + exception.GetText(), "Error!");
        return ERunEnd::Failed;
    } catch (const CGraphicsDeviceException& exception) {
        LOG(LOG_OSTREL_ERROR) << exception.GetText() << std::endl;
        return ERunEnd::NoGraphicsDevice;
    }
}

// The reverse of the start-up, after the application is gone: commands, ids, platform, logs.
void TearDownFoundation() {
    ClearCommandPrototypes();
    SetGraphicsProbe(nullptr);
    ShutdownIdRegistry();
    DestroySystemInterface();
    DestroyLogOutputs();
    // Whatever SDL keeps beyond the subsystems that the objects started and stopped.
    SDL_Quit();
}

}  // namespace

int RunProgram(int argc, char** argv) {
    const SCommandLine options = ParseCommandLine(argc, argv);
    PlayIntroMovies();
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    GetTime();
    CreateLogOutputs();
    InitIdRegistry(0, 1);
    RegisterCommandPrototypes();
    InitAngleTables();
    // The settings check themselves against what the graphics hardware offers while they load; the
    // headless game keeps the null probe. Without any graphics device the probe has told the user, and
    // the program ends without writing the settings.
    if (!options.headless) SetGraphicsProbe(std::make_unique<CSdlGraphicsProbe>());
    CSettings& settings = CSettings::GetInstance();
    try {
        settings.Load();
    } catch (const CGraphicsDeviceException& exception) {
        LOG(LOG_OSTREL_ERROR) << exception.GetText() << std::endl;
        TearDownFoundation();
        return 1;
    }
    const std::string& modName = GetDirectorySettings().GetModName();
    if (!modName.empty()) settings.SetModName(modName);
    if (!InitLocalisedTexts()) {
        ShowMessageBox("The working directory doesn't seem to be correct.", "Error");
        TearDownFoundation();
        return 1;
    }

    if (options.headless) {
        int code = 2;
        if (options.headlessError.empty()) code = RunHeadlessGame(options.headlessOptions);
        else {
            LOG(LOG_ERROR) << "Headless: " << options.headlessError << std::endl;
            std::fprintf(stderr, "zamgame -headless: %s\n", options.headlessError.c_str());
        }
        TearDownFoundation();
        return code;
    }

    auto application = std::make_unique<CZAMApplication>(GetSystemInterface(), &settings);
    application->SetFrameLimit(options.frameLimit);
    const ERunEnd end = RunApplication(*application);
    // A settings file that cannot be written (the reason is logged by Save) does not stop the shutdown.
    // Without a graphics device the settings are left as they were.
    if (end != ERunEnd::NoGraphicsDevice && !settings.Save()) LOG(LOG_KERNEL_RELEASE) << "Settings not saved" << std::endl;
    application.reset();
    // Sound and music close the mixer before the platform goes.
    SetSound(nullptr);
    SetMusic(nullptr);
    TearDownFoundation();
    return end == ERunEnd::Ran ? 0 : 1;
}
