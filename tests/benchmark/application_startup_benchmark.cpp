// Measures the start-up of the game folder on the sample world and on the generated large world,
// headless (the recording backend): the folder loaded as the headless mode loads it (the defines, the
// ".gfx" files, the sound effects, the databases with the map, the events, the game state and the world
// build; the sound effects decoded by the game's sound system, as the application's are) against the
// game's application doing the same (CZAMApplication::Init on the recording backend, then the world
// build of the front end's first start), which adds the window, cursors and sound, the ".gui" files and
// the data checksum; the stages the application adds alone (".gfx", ".gui", checksum); and the data
// checksum against reading the very files it sums. Each world's benchmarks run in this order, and the
// later ones report the mean processor time of their thread against the earlier one's of the same run:
// "vs_folder" (the application's aim: the added stages at most 0.15 of the folder's load, so the whole
// at most 1.15) and "vs_reading" (the checksum's aim: at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <time.h>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "application/checksum.h"
#include "application/headlessgame.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "base/exception.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "definitions/settings.h"
#include "gamestate/commandprototypes.h"
#include "id/id.h"
#include "largemap.h"
#include "log/logstream.h"
#include "map/map.h"
#include "mappresentation/zamgraphics.h"
#include "persist/version.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "sound/zamsound.h"
#include "text/textdatabase.h"

namespace {

namespace fs = std::filesystem;

enum EStartupWorld { StartupSample = 0, StartupLarge = 1 };

// The game folder of the world, entered, with the process's foundation and the texts; made once per
// world, the other world's folder removed first.
class CStartupFolder {
public:
    static CStartupFolder& Enter(EStartupWorld kind) {
        static std::unique_ptr<CStartupFolder> current;
        if (!current || current->m_kind != kind) {
            current.reset();
            current.reset(new CStartupFolder(kind));
        }
        fs::current_path(current->m_folder);
        return *current;
    }
    ~CStartupFolder() {
        ReleaseDefinitionDatabases();
        SetTextDatabase(nullptr);
        fs::current_path(fs::temp_directory_path());
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The files that the checksum sums in a folder without a mod.
    std::vector<std::string> ChecksumFiles() const {
        std::vector<std::string> files;
        for (const char* folder : {"common", "common/countries", "common/technologies", "common/units", "events",
                                   "history/advisors", "history/countries", "history/diplomacy", "history/provinces",
                                   "history/wars"}) {
            std::error_code missing;
            for (const auto& entry : fs::directory_iterator(m_folder / folder, missing))
                if (entry.path().extension() == ".txt") files.push_back(fs::relative(entry.path(), m_folder).string());
        }
        files.push_back("map/default.map");
        return files;
    }

private:
    explicit CStartupFolder(EStartupWorld kind) : m_kind(kind) {
        static const bool foundation = [] {
            SetSystemInterface(std::make_unique<CPosixSystemInterface>());
            SetLogOutput(new CNullLogOutput);
            InitIdRegistry(0, 1);
            RegisterCommandPrototypes();
            return true;
        }();
        (void)foundation;
        m_folder = fs::temp_directory_path() /
                   ("ostrel-bench-startup-" + std::to_string(kind) + "-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        fs::current_path(m_folder);
        if (kind == StartupSample) LinkSampleGame(m_folder, OSTREL_DATA);
        else WriteLargeWorld(".", OSTREL_DATA);
        GetDirectorySettings().LoadMod("");
        InitTexts(m_folder);
    }

    EStartupWorld m_kind;
    fs::path m_folder;
};

// The mean processor seconds of an iteration of each measured stage, by stage and world, for the ratios.
enum EStage { StageFolder, StageApplication, StageAdded, StageReading, StageChecksum };
std::map<std::pair<EStage, int64_t>, double>& MeanSeconds() {
    static std::map<std::pair<EStage, int64_t>, double> means;
    return means;
}

// The seconds of processor time the calling thread has used, its system calls included: the start-up
// runs on the main thread, and unlike the clock this time does not grow while other processes of a
// busy machine run.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times each iteration of the body (the reported time is the clock's) and keeps the mean processor
// time of the stage's thread; with a base stage, reports that mean against the base's as the counter.
template <class Body>
void Measure(benchmark::State& state, EStage stage, Body body, EStage base = StageFolder, const char* counter = nullptr) {
    double total = 0.0;
    int64_t iterations = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startThread = ThreadSeconds();
        if (!body()) return;
        total += ThreadSeconds() - startThread;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        ++iterations;
    }
    if (iterations == 0) return;
    const int64_t world = state.range(0);
    MeanSeconds()[{stage, world}] = total / static_cast<double>(iterations);
    if (counter == nullptr) return;
    const auto found = MeanSeconds().find({base, world});
    if (found != MeanSeconds().end() && found->second > 0.0)
        state.counters[counter] = MeanSeconds()[{stage, world}] / found->second;
}

// SDL's dummy video and audio drivers while it lives, so that the application's window and sound show
// and play nothing; the drivers set before come back afterwards (the graphics start-up's processes
// need theirs).
class CQuietPlatform {
public:
    CQuietPlatform() {
        for (Saved& saved : m_saved) {
            const char* value = std::getenv(saved.name);
            saved.had = value != nullptr;
            if (value) saved.value = value;
            setenv(saved.name, "dummy", 1);
        }
    }
    ~CQuietPlatform() {
        for (const Saved& saved : m_saved) {
            if (saved.had) setenv(saved.name, saved.value.c_str(), 1);
            else unsetenv(saved.name);
        }
    }
    CQuietPlatform(const CQuietPlatform&) = delete;
    CQuietPlatform& operator=(const CQuietPlatform&) = delete;

private:
    struct Saved {
        const char* name;
        bool had = false;
        std::string value;
    };
    Saved m_saved[2] = {{"SDL_VIDEODRIVER", false, {}}, {"SDL_AUDIODRIVER", false, {}}};
};

// The sound system of a stage while it lives: with gameSound the game's, on the dummy driver that
// CQuietPlatform selects (the silent one when even that fails); without, none is made here (the
// application makes its own). None is left installed afterwards, so that no stage finds the sound
// system of the one before.
class CStageSound {
public:
    explicit CStageSound(bool gameSound) {
        if (!gameSound) return;
        try {
            SetSound(new CZAMDirectSound);
        } catch (const CSoundException&) {
            SetSound(nullptr);
        }
    }
    ~CStageSound() {
        SetSound(nullptr);
        SetMusic(nullptr);
    }
    CStageSound(const CStageSound&) = delete;
    CStageSound& operator=(const CStageSound&) = delete;
};

// Each iteration releases the world before (as the application's destructor does in its own) and
// loads the folder on a new graphics object; the world built on a graphics object goes before it. The
// sound effects go into the sound system that the application makes, so that both stages decode the
// same sounds (the headless mode's silent one would leave that work to the application alone).
void BM_StartupGameFolder(benchmark::State& state) {
    CStartupFolder::Enter(static_cast<EStartupWorld>(state.range(0)));
    const CQuietPlatform quiet;
    const CStageSound sound(true);
    std::unique_ptr<CZAMGraphics> graphics;
    // A load before the measured ones calculates and stamps the map's caches, which every later start
    // (the application's too) reuses.
    ReleaseDefinitionDatabases();
    try {
        CZAMGraphics warmUp;
        LoadHeadlessGameFolder(warmUp);
        ReleaseDefinitionDatabases();
    } catch (const CFileException& exception) {
        state.SkipWithError(("the world did not load: " + exception.GetText()).c_str());
        return;
    }
    Measure(state, StageFolder, [&state, &graphics] {
        ReleaseDefinitionDatabases();
        graphics.reset();
        graphics = std::make_unique<CZAMGraphics>();
        try {
            LoadHeadlessGameFolder(*graphics);
        } catch (const CFileException& exception) {
            state.SkipWithError(("the world did not load: " + exception.GetText()).c_str());
            return false;
        }
        return true;
    });
    ReleaseDefinitionDatabases();
}

// The game's application on the recording backend: its start-up, then the front end's world build.
// Its destructor releases the databases, as the program's does.
void BM_StartupApplication(benchmark::State& state) {
    CStartupFolder::Enter(static_cast<EStartupWorld>(state.range(0)));
    Measure(
        state, StageApplication,
        [&state] {
            ReleaseDefinitionDatabases();
            const CQuietPlatform quiet;
            const CStageSound sound(false);
            try {
                CZAMApplication application(GetSystemInterface(), &CSettings::GetInstance());
                application.SetGraphicsSystem(CreateHeadlessGraphicsSystem());
                application.Init();
                application.InitGraphicalMap();
                if (application.GetGraphicalMap() == nullptr) {
                    state.SkipWithError("the application built no world");
                    return false;
                }
            } catch (const CException& exception) {
                state.SkipWithError(("the application did not start: " + exception.GetText()).c_str());
                return false;
            }
            return true;
        },
        StageFolder, "vs_folder");
}

// The ".gfx" files on a new graphics object, the ".gui" files into the game's GUI and the data
// checksum: what the application adds to the folder's load besides its window, cursors and sound.
void BM_StartupAddedStages(benchmark::State& state) {
    CStartupFolder::Enter(static_cast<EStartupWorld>(state.range(0)));
    Measure(
        state, StageAdded,
        [] {
            CZAMGraphics graphics;
            graphics.ReadGraphicsDefinitions();
            CZAMGui gui(graphics, nullptr);
            ReadGuiDefinitions(gui);
            CVersion version("ZAM v2.2");
            AddDataChecksum(version, {0, 0, 0, 0}, GetProgramFilePath());
            benchmark::DoNotOptimize(version.GetData());
            return true;
        },
        StageFolder, "vs_folder");
}

void BM_StartupReadChecksumFiles(benchmark::State& state) {
    const CStartupFolder& folder = CStartupFolder::Enter(static_cast<EStartupWorld>(state.range(0)));
    std::vector<std::string> files = folder.ChecksumFiles();
    files.push_back(GetProgramFilePath());
    Measure(state, StageReading, [&files] {
        int64_t bytes = 0;
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<char> content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += static_cast<int64_t>(content.size());
        }
        benchmark::DoNotOptimize(bytes);
        return true;
    });
}

void BM_StartupChecksum(benchmark::State& state) {
    CStartupFolder::Enter(static_cast<EStartupWorld>(state.range(0)));
    Measure(
        state, StageChecksum,
        [] {
            CVersion version("ZAM v2.2");
            AddDataChecksum(version, {0, 0, 0, 0}, GetProgramFilePath());
            benchmark::DoNotOptimize(version.GetData());
            return true;
        },
        StageReading, "vs_reading");
}

}  // namespace

BENCHMARK(BM_StartupGameFolder)->Arg(StartupSample)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_StartupApplication)->Arg(StartupSample)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_StartupAddedStages)->Arg(StartupSample)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_StartupReadChecksumFiles)->Arg(StartupSample)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StartupChecksum)->Arg(StartupSample)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StartupGameFolder)->Arg(StartupLarge)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_StartupApplication)->Arg(StartupLarge)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_StartupAddedStages)->Arg(StartupLarge)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_StartupReadChecksumFiles)->Arg(StartupLarge)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StartupChecksum)->Arg(StartupLarge)->Unit(benchmark::kMillisecond)->UseManualTime();
