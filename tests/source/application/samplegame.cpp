// The sample game folder for the tests, with its map caches kept between runs, and the loaded sample world.
#include "samplegame.h"

#include <algorithm>
#include <filesystem>

#include "../definitions/definitionstestsupport.h"
#include "application/headlessgame.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "event/eventmanager.h"
#include "file/memorybuffer.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "id/id.h"
#include "map/map.h"
#include "mappresentation/zamgraphics.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

namespace fs = std::filesystem;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every localisation table of the sample game, one after the other.
std::string ReadSampleTexts() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(std::string(OSTREL_DATA) + "/localisation")) {
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::string tables;
    for (const fs::path& file : files) tables += ReadTestFile(file.string());
    return tables;
}

}  // namespace

CSampleGameFolder::CSampleGameFolder(const std::vector<std::string>& copied, const std::vector<std::string>& skipped) {
    for (const auto& entry : fs::directory_iterator(OSTREL_DATA)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "logs" || Contains(skipped, name)) continue;
        const fs::path target = Join(name);
        if (Contains(copied, name)) fs::copy(entry.path(), target, fs::copy_options::recursive);
        else if (name == "map") LinkSampleMapFolder(target.string());
        else fs::create_directory_symlink(entry.path(), target);
    }
}

void InitSampleTexts(int32_t language) {
    const std::string tables = ReadSampleTexts();
    InitTextDatabase(CMemoryBuffer(tables.data(), tables.size()), language);
}

CSampleWorld::CSampleWorld() {
    // As the program: the history's folders are listed through the real file system, and the
    // advisors it reads are entered in the id registry, which deletes them at the release.
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    InitIdRegistry(0, 1);
    m_game = std::make_unique<CSampleGameFolder>();
    m_mapCache = std::make_unique<CSampleMapCacheLock>();
    m_folder = std::make_unique<definitions_test::CWorkingFolder>(m_game->GetPath());
    GetDirectorySettings().LoadMod("");
    InitSampleTexts(1);
    m_graphics = std::make_unique<CZAMGraphics>();
    m_log = std::make_unique<CLogRecorder>();
    // As the application starts: the map presentation would stamp the caches before the natives.
    LoadDefinitionDatabasesWithMap(m_graphics.get());
    if (CMap* map = GetMap()) {
        m_cachesOutdated = map->AreCachesOutdated();
        map->WriteCacheStamp();
        LoadNativeTypes(*map);
        LoadGameEvents(m_graphics.get());
    }
}

CSampleWorld::~CSampleWorld() {
    ReleaseDefinitionDatabases();
    m_log.reset();
    m_graphics.reset();
    SetTextDatabase(nullptr);
    m_folder.reset();
    m_mapCache.reset();
    m_game.reset();
    ShutdownIdRegistry();
    // No platform object and no global clock, as before the program's start: the next user installs
    // the one it needs (a suite's machines over the loopback keep their own time).
    DestroySystemInterface();
}

void PrepareSeededGame(const std::string& bookmark, int32_t seed) {
    // The generator as a fresh process has it (current seed 1, base seed 0, count 0): only the game's
    // set-up seeds it.
    SetRandomBaseSeed(1);
    SetRandomCallCount(0);
    RestoreRandomState();
    SetRandomBaseSeed(0);
    ResetHistoryForNewGame();
    GetCurrentGameState().SetSpeed(CGameState::MaxSpeed);
    MoveHistoryToDate(CZAMDate(bookmark));
    GetCurrentGameState().SetNewGameSeed(seed);
}

std::unique_ptr<CHeadlessIdler> StartSeededGame(CSession& session, const std::string& bookmark, int32_t seed) {
    PrepareSeededGame(bookmark, seed);
    return EnterHeadlessGame(session);
}
