// Measures the start-up's stages of the game folder on the sample world and on the generated large
// world, headless (the recording backend): the folder loaded as the headless mode loads it (the
// defines, the ".gfx" files, the databases with the map, the events, the game state and the world
// build) against the stages the application adds around it (the ".gfx" files on a new graphics
// object, the ".gui" files into the game's GUI and the data checksum), and the data checksum against
// reading the very files it sums. The application's own figures: the added stages at most 15 % of the
// folder's load; the checksum at most 1.2 times the reading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "application/checksum.h"
#include "application/headlessgame.h"
#include "application/zamgui.h"
#include "base/exception.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "gamestate/commandprototypes.h"
#include "id/id.h"
#include "largemap.h"
#include "log/logstream.h"
#include "map/map.h"
#include "mappresentation/zamgraphics.h"
#include "persist/version.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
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

void BM_StartupGameFolder(benchmark::State& state) {
    CStartupFolder::Enter(static_cast<EStartupWorld>(state.range(0)));
    for (auto _ : state) {
        ReleaseDefinitionDatabases();
        CZAMGraphics graphics;
        try {
            LoadHeadlessGameFolder(graphics);
        } catch (const CFileException& exception) {
            state.SkipWithError(("the world did not load: " + exception.GetText()).c_str());
            return;
        }
    }
    ReleaseDefinitionDatabases();
}

void BM_StartupAddedStages(benchmark::State& state) {
    CStartupFolder::Enter(static_cast<EStartupWorld>(state.range(0)));
    for (auto _ : state) {
        CZAMGraphics graphics;
        graphics.ReadGraphicsDefinitions();
        CZAMGui gui(graphics, nullptr);
        ReadGuiDefinitions(gui);
        CVersion version("ZAM v2.2");
        AddDataChecksum(version, {0, 0, 0, 0}, GetProgramFilePath());
        benchmark::DoNotOptimize(version.GetData());
    }
}

void BM_StartupChecksum(benchmark::State& state) {
    CStartupFolder::Enter(static_cast<EStartupWorld>(state.range(0)));
    for (auto _ : state) {
        CVersion version("ZAM v2.2");
        AddDataChecksum(version, {0, 0, 0, 0}, GetProgramFilePath());
        benchmark::DoNotOptimize(version.GetData());
    }
}

void BM_StartupReadChecksumFiles(benchmark::State& state) {
    const CStartupFolder& folder = CStartupFolder::Enter(static_cast<EStartupWorld>(state.range(0)));
    std::vector<std::string> files = folder.ChecksumFiles();
    files.push_back(GetProgramFilePath());
    for (auto _ : state) {
        int64_t bytes = 0;
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<char> content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += static_cast<int64_t>(content.size());
        }
        benchmark::DoNotOptimize(bytes);
    }
}

}  // namespace

BENCHMARK(BM_StartupGameFolder)->Arg(StartupSample)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupAddedStages)->Arg(StartupSample)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupChecksum)->Arg(StartupSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupReadChecksumFiles)->Arg(StartupSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupGameFolder)->Arg(StartupLarge)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StartupAddedStages)->Arg(StartupLarge)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StartupChecksum)->Arg(StartupLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupReadChecksumFiles)->Arg(StartupLarge)->Unit(benchmark::kMillisecond);
