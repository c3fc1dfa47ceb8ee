// The sample map's kept caches and their lock.
#include "samplemapcache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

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

}  // namespace

void LinkSampleMapFolder(const std::string& target) {
    const fs::path cache = GetMapCacheFolder();
    fs::create_directories(cache);
    fs::create_directory(target);
    for (const auto& entry : fs::directory_iterator(std::string(OSTREL_DATA) + "/map")) {
        if (entry.path().filename() != "cache") fs::create_symlink(entry.path(), fs::path(target) / entry.path().filename());
    }
    fs::create_directory_symlink(cache, fs::path(target) / "cache");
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
