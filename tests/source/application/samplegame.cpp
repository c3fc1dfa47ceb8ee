// The sample game folder for the tests, with its map caches kept between runs, and the loaded sample world.
#include "samplegame.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "../definitions/definitionstestsupport.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "event/eventmanager.h"
#include "file/memorybuffer.h"
#include "id/id.h"
#include "map/map.h"
#include "mappresentation/zamgraphics.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "text/textdatabase.h"

namespace {

namespace fs = std::filesystem;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Beside the test executable, so that it lasts from run to run of this build.
fs::path GetMapCacheFolder() {
    return fs::canonical("/proc/self/exe").parent_path() / "samplemap-cache";
}

// True when the kept cache's stamp is newer than every file of the sample map folder (a superset of
// the files that decide whether the map's caches are current): a map load then only reads the cache.
bool IsMapCacheCurrent() {
    std::error_code error;
    const fs::file_time_type stamp = fs::last_write_time(GetMapCacheFolder() / "time", error);
    if (error) return false;
    for (const auto& entry : fs::directory_iterator(std::string(OSTREL_DATA) + "/map")) {
        if (entry.is_regular_file() && entry.last_write_time() > stamp) return false;
    }
    return true;
}

// The map folder: a link to every map file, and the kept cache folder.
void LinkMapFolder(const fs::path& source, const fs::path& target, const fs::path& cache) {
    fs::create_directory(target);
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "cache") fs::create_symlink(entry.path(), target / entry.path().filename());
    }
    fs::create_directory_symlink(cache, target / "cache");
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
    const fs::path cache = GetMapCacheFolder();
    fs::create_directories(cache);
    for (const auto& entry : fs::directory_iterator(OSTREL_DATA)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "logs" || Contains(skipped, name)) continue;
        const fs::path target = Join(name);
        if (Contains(copied, name)) fs::copy(entry.path(), target, fs::copy_options::recursive);
        else if (name == "map") LinkMapFolder(entry.path(), target, cache);
        else fs::create_directory_symlink(entry.path(), target);
    }
}

CSampleMapCacheLock::CSampleMapCacheLock() {
    const std::string name = GetMapCacheFolder().string() + ".lock";
    m_file = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_file < 0) return;
    // Loads that only read the cache run side by side; one that calculates it runs alone.
    if (::flock(m_file, LOCK_SH) == 0 && IsMapCacheCurrent()) return;
    if (::flock(m_file, LOCK_EX) != 0) {
        ::close(m_file);
        m_file = -1;
    }
}

CSampleMapCacheLock::~CSampleMapCacheLock() {
    if (m_file >= 0) ::close(m_file);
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
    SetSystemInterface(std::make_unique<CNullSystemInterface>());
}
