// The map's binary caches in "map\cache": one pixel-path file per province, the naval distance
// matrix, and the stamp whose modification time tells whether the map files changed since the caches
// were made.
//
// A cache file is trusted only when it has exactly the size its province (or the naval count) calls
// for and every value in it is sound; anything else counts as stale and is rebuilt. A cache that
// cannot be written (a read-only installation) is logged, and the results stay in memory.
#include "map/map.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_set>

#include "base/exception.h"
#include "definitions/directorysettings.h"
#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "file/pathresolver.h"
#include "log/logstream.h"
#include "map/cachefile.h"
#include "map/pathfind.h"
#include "map/pixelpath.h"
#include "map/provincetemplate.h"
#include "persist/version.h"
#include "platform/systeminterface.h"
#include "platform/thread.h"

namespace {

// Distances beyond this are no distances on any map: a file holding one is stale. It also keeps every
// distance read inside the range of the fixed-point values the distances are handed out as.
constexpr float MaxNavalDistance = 2.0e6f;

// Creates or truncates the file and writes the bytes; a failure is logged and changes nothing else.
void WriteCacheFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    try {
        CDiscFile file(name, CFile::MODE_BINARY, true, "");
        // A map without ports has an empty naval distance matrix: the file is made empty.
        if (!bytes.empty()) file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    } catch (const CFileException& exception) {
        LOG(LOG_ERROR) << "File exception:\n" << exception.GetDescription() << std::endl;
        LOG(LOG_ERROR) << "Map cache " << name << " not written; its data is kept in memory only." << std::endl;
    }
}

// The whole file at a path resolved beforehand; false when it cannot be opened or read, or holds more
// than a whole read of the engine's files takes. It touches nothing shared, so the workers of the
// cache build may call it at once.
bool ReadResolvedFile(const std::string& path, std::vector<uint8_t>& bytes) {
    if (path.empty() || IsSpecialFile(path)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t count;
    bool read = true;
    while (read && (count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        read = bytes.size() + count <= static_cast<size_t>(CFile::LARGEST_WHOLE_READ);
        if (read) bytes.insert(bytes.end(), chunk, chunk + count);
    }
    read = read && !std::ferror(file);
    std::fclose(file);
    return read;
}

// Creates or truncates the file at a path resolved beforehand and writes the bytes; false when it
// cannot. Safe in any worker, as ReadResolvedFile.
bool WriteResolvedFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty() || IsSpecialFile(path)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    return std::fclose(file) == 0 && written;
}

// Makes every folder on the way to the file at the resolved path; those that cannot be made are left
// to the writes, which then fail and say so.
void MakeFoldersFor(const std::string& path) {
    for (size_t p = 1; p < path.size(); ++p)
        if (path[p] == '/' && path[p - 1] != '/') ::mkdir(path.substr(0, p).c_str(), 0755);
}

// The platform thread's task of one worker of the cache build.
class CCacheWorker final : public CThreadTask {
public:
    CCacheWorker(const std::function<void(int32_t)>& work, int32_t worker) : m_work(work), m_worker(worker) {}
    void Execute() override { m_work(m_worker); }

private:
    const std::function<void(int32_t)>& m_work;
    int32_t m_worker;
};

// How many workers the cache build runs: one per core, but no more than the items call for.
int32_t WorkerCountFor(size_t items, size_t itemsPerWorker) {
    const auto cores = static_cast<size_t>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int32_t>(std::clamp<size_t>(items / itemsPerWorker, 1, cores));
}

// Runs work(0) on this thread and work(1) .. work(workers - 1) on platform threads, and returns when
// all have ended. Each worker takes its items from a counter of the caller's, so what one worker does
// not take another does: without platform threads (the null platform) this thread does everything.
// The results may not depend on which worker takes an item.
void RunWorkers(int32_t workers, const std::function<void(int32_t)>& work) {
    std::vector<std::unique_ptr<CCacheWorker>> tasks;
    std::vector<std::unique_ptr<CThread>> threads;
    for (int32_t worker = 1; worker < workers; ++worker) {
        std::unique_ptr<CThread> thread = GetSystemInterface()->CreateThread();
        if (!thread) break;
        tasks.push_back(std::make_unique<CCacheWorker>(work, worker));
        thread->SetTask(tasks.back().get());
        thread->SetPriority(1);
        try {
            thread->Start();
        } catch (const CThreadException&) {
            break;
        }
        threads.push_back(std::move(thread));
    }
    work(0);
    for (const auto& thread : threads) thread->Wait();
}

// Which provinces an open-sea search can join. The search from one province to another walks only
// over open sea (or steps straight into the goal), so it fails exactly when the two are no passable
// neighbours and touch no common basin of open sea; such pairs need no search at all, which spares the
// naval distances a full sweep of a basin for every pair of ports on two unconnected waters.
class COpenSeaBasins {
public:
    COpenSeaBasins(const CMap& map, const std::vector<uint8_t>& openSea) : m_map(map), m_root(openSea.size()) {
        for (size_t id = 0; id < m_root.size(); ++id) m_root[id] = static_cast<int32_t>(id);
        for (int32_t id = 0; id < map.GetTemplateCount(); ++id) {
            if (!openSea[static_cast<size_t>(id)]) continue;
            for (const SAdjacency& adjacency : map.GetTemplate(id)->GetAdjacencies()) {
                if (adjacency.type != ADJACENCY_IMPASSABLE && IsOpenSea(openSea, adjacency.neighbour))
                    m_root[static_cast<size_t>(Find(id))] = Find(adjacency.neighbour);
            }
        }
        m_basins.resize(openSea.size());
        for (int32_t id = 0; id < map.GetTemplateCount(); ++id) {
            std::vector<int32_t>& basins = m_basins[static_cast<size_t>(id)];
            if (openSea[static_cast<size_t>(id)]) basins.push_back(Find(id));
            for (const SAdjacency& adjacency : map.GetTemplate(id)->GetAdjacencies()) {
                if (adjacency.type != ADJACENCY_IMPASSABLE && IsOpenSea(openSea, adjacency.neighbour))
                    basins.push_back(Find(adjacency.neighbour));
            }
            std::sort(basins.begin(), basins.end());
            basins.erase(std::unique(basins.begin(), basins.end()), basins.end());
        }
    }

    // Whether the open-sea search from one province can reach the other.
    bool CanReach(int32_t from, int32_t to) const {
        if (from == to || m_map.GetTemplate(from)->HasPassableAdjacencyTo(to)) return true;
        const std::vector<int32_t>& a = m_basins[static_cast<size_t>(from)];
        const std::vector<int32_t>& b = m_basins[static_cast<size_t>(to)];
        for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
            if (a[i] == b[j]) return true;
            if (a[i] < b[j]) ++i;
            else ++j;
        }
        return false;
    }

private:
    static bool IsOpenSea(const std::vector<uint8_t>& openSea, int32_t id) {
        return id >= 0 && static_cast<size_t>(id) < openSea.size() && openSea[static_cast<size_t>(id)];
    }
    int32_t Find(int32_t id) {
        while (m_root[static_cast<size_t>(id)] != id) {
            m_root[static_cast<size_t>(id)] = m_root[static_cast<size_t>(m_root[static_cast<size_t>(id)])];
            id = m_root[static_cast<size_t>(id)];
        }
        return id;
    }

    const CMap& m_map;
    std::vector<int32_t> m_root;
    std::vector<std::vector<int32_t>> m_basins;
};

// One row of the naval distance search: the searches from one naval template to every other, in id
// order, each skipped when its entry is already set; what it writes into the matrix is the last value
// it gives each entry [u, f] (and [f, u]) of a naval index u.
struct SNavalRow {
    std::vector<float> last;
    std::vector<uint8_t> written;
};

// The row of the template naval[row], when the rows before it left set exactly the entries toward it
// for which setBefore(earlier) is true. No row writes an entry of this one but the row of its other
// template, so that is all a row takes from those before it.
void SearchNavalRow(const CMap& map, const std::vector<const CProvinceTemplate*>& naval, size_t row,
                    const std::function<bool(size_t)>& setBefore, const COpenSeaBasins& basins, SNavalRow& result) {
    const auto count = static_cast<size_t>(map.GetNavalCount());
    const CProvinceTemplate& from = *naval[row];
    std::vector<uint8_t> set(count, 0);
    for (size_t earlier = 0; earlier < row; ++earlier)
        set[static_cast<size_t>(naval[earlier]->GetNavalIndex())] = setBefore(earlier);
    result.last.assign(count, 0.0f);
    result.written.assign(count, 0);
    const auto write = [&](size_t index, float value) {
        result.last[index] = value;
        result.written[index] = 1;
        set[index] = value != 0.0f;
    };
    CList<int32_t> path;
    for (const CProvinceTemplate* to : naval) {
        const auto h = static_cast<size_t>(to->GetNavalIndex());
        if (set[h]) continue;
        path.RemoveAll();
        float total = 0.0f;
        if (basins.CanReach(from.GetId(), to->GetId()) && map.FindProvincePath(from.GetId(), to->GetId(), path)) {
            int32_t previous = from.GetId();
            for (int32_t id : path) {
                total += static_cast<float>(map.GetDistance(previous, id).GetRaw()) / 1000.0f;
                previous = id;
                const int32_t index = map.GetTemplate(id)->GetNavalIndex();
                if (index >= 0) write(static_cast<size_t>(index), total);
            }
        }
        write(h, total);
    }
}

}  // namespace

std::vector<std::string> CMap::GetCacheSourceFiles() const {
    // The continent file decides the lakes, and so the naval indices and routes.
    return {GetMapFileName(),   m_positionsFile,   m_terrainDefinitionFile, m_provincesBitmapFile,
            m_terrainBitmapFile, m_definitionsFile, m_adjacenciesFile,       m_topologyBitmapFile,
            m_continentFile};
}

std::vector<std::string> CMap::GetCacheStampFiles() const {
    return {m_positionsFile,   m_provincesBitmapFile,   m_terrainBitmapFile, m_definitionsFile,
            m_adjacenciesFile, m_terrainDefinitionFile, m_riversBitmapFile,  m_continentFile};
}

bool CMap::IsCacheOutdated() const {
    int64_t stamp = 0;
    if (!GetModificationTime(GetCacheStampFileName(), stamp)) return true;
    for (const std::string& file : GetCacheSourceFiles()) {
        int64_t modified = 0;
        if (!GetModificationTime(file, modified) || modified > stamp) return true;
    }
    return false;
}

std::vector<uint8_t> CMap::GetCacheStampBytes() const {
    uint32_t sum = 0;
    for (const std::string& file : GetCacheStampFiles()) sum += CVersion::GetFileByteSum(file);
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, static_cast<int32_t>(sum));
    return bytes;
}

void CMap::WriteCacheStamp() const { WriteCacheFile(GetCacheStampFileName(), GetCacheStampBytes()); }

bool CMap::ReadNavalDistances() {
    std::vector<uint8_t> bytes;
    if (!ReadCacheFile(GetNavalDistanceFileName(), bytes)) {
        LOG(LOG_ERROR) << "File exception:\n" << "Could not read file: " << GetNavalDistanceFileName() << std::endl;
        return false;
    }
    const bool sound = ParseNavalDistances(bytes);
    if (!sound) LOG(LOG_ERROR) << "Map cache " << GetNavalDistanceFileName() << " is stale and is rebuilt." << std::endl;
    return sound;
}

bool CMap::ParseNavalDistances(const std::vector<uint8_t>& bytes) {
    bool sound = bytes.size() == m_navalDistances.size() * 4;
    for (size_t i = 0; sound && i < m_navalDistances.size(); ++i) {
        const float distance = ReadFloat32(&bytes[i * 4]);
        sound = std::isfinite(distance) && distance >= 0 && distance <= MaxNavalDistance;
        m_navalDistances[i] = distance;
    }
    return sound;
}

void CMap::CalcNavalDistances() {
    const auto count = static_cast<size_t>(m_navalCount);
    m_navalDistances.assign(count * count, 0.0f);
    if (!m_cachesOutdated && ReadNavalDistances()) return;
    std::fill(m_navalDistances.begin(), m_navalDistances.end(), 0.0f);
    SearchNavalDistances();
    WriteNavalDistances();
}

// The rows are searched at once on a guess of what the rows before each leave set, and checked in id
// order afterwards: a row whose guess was wrong is searched again with what they actually left. That
// gives exactly the matrix of the searches made one after the other, on as many cores as there are.
void CMap::SearchNavalDistances() {
    const auto count = static_cast<size_t>(m_navalCount);
    std::vector<const CProvinceTemplate*> naval;
    for (const CProvinceTemplate* provinceTemplate : m_templates)
        if (provinceTemplate->GetNavalIndex() >= 0) naval.push_back(provinceTemplate);
    const COpenSeaBasins basins(*this, m_openSea);
    std::vector<SNavalRow> rows(naval.size());
    // The guess: an earlier row leaves the entry toward this row's template set when an open-sea
    // search joins the two.
    const auto guess = [&](size_t row) {
        return [&, row](size_t earlier) { return basins.CanReach(naval[earlier]->GetId(), naval[row]->GetId()); };
    };
    std::atomic<size_t> next{0};
    RunWorkers(WorkerCountFor(naval.size(), 8), [&](int32_t) {
        for (size_t row; (row = next++) < naval.size();) SearchNavalRow(*this, naval, row, guess(row), basins, rows[row]);
    });
    // In id order, a row whose guess differs from what the rows before it actually left is searched
    // again with that.
    for (size_t row = 0; row < naval.size(); ++row) {
        const auto f = static_cast<size_t>(naval[row]->GetNavalIndex());
        const auto actual = [&](size_t earlier) { return rows[earlier].written[f] && rows[earlier].last[f] != 0.0f; };
        const auto guessed = guess(row);
        bool right = true;
        for (size_t earlier = 0; right && earlier < row; ++earlier) right = actual(earlier) == guessed(earlier);
        if (!right) SearchNavalRow(*this, naval, row, actual, basins, rows[row]);
    }
    for (size_t row = 0; row < naval.size(); ++row) {
        const auto f = static_cast<size_t>(naval[row]->GetNavalIndex());
        for (size_t index = 0; index < count; ++index) {
            if (!rows[row].written[index]) continue;
            m_navalDistances[index * count + f] = rows[row].last[index];
            m_navalDistances[f * count + index] = rows[row].last[index];
        }
    }
}

void CMap::WriteNavalDistances() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(m_navalDistances.size() * 4);
    for (float distance : m_navalDistances) AppendFloat32(bytes, distance);
    WriteCacheFile(GetNavalDistanceFileName(), bytes);
}

namespace {

// The folder of the pixel-path files, named as the data name it.
std::string PathsCacheFolder() {
    return GetDirectorySettings().GetModFolderPath(DATA_FOLDER_MAP) + "\\cache";
}

std::string PathsCacheFileName(int32_t id) {
    return std::to_string(id) + "-paths.bin";
}

// The names in a folder (none when it cannot be listed).
std::unordered_set<std::string> ListFolder(const std::string& folder) {
    std::unordered_set<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.insert(entry->path().filename().string());
    return names;
}

}  // namespace

std::string CProvinceTemplate::GetPathsCacheFile() const {
    return PathsCacheFolder() + "\\" + PathsCacheFileName(m_id);
}

void CMap::CalcAllPaths() {
    // The files' names are resolved here: the workers only open what they are given. The folder is
    // resolved once, and a file found in it under its exact name is that folder's file, as the
    // resolver would find it; any other name is resolved on its own.
    const size_t count = m_templates.size();
    std::vector<std::string> files(count);
    std::string folder;
    std::unordered_set<std::string> present;
    try {
        folder = ResolveWorkingPath(PathsCacheFolder(), true);
        present = ListFolder(folder);
    } catch (const CFileException&) {
        // Every file is resolved on its own below, which logs the refusal.
    }
    for (size_t id = 1; id < count; ++id) {
        const std::string name = PathsCacheFileName(static_cast<int32_t>(id));
        if (present.contains(name)) {
            files[id] = folder + "/" + name;
            continue;
        }
        try {
            files[id] = ResolveWorkingPath(m_templates[id]->GetPathsCacheFile(), true);
        } catch (const CFileException& exception) {
            LOG(LOG_ERROR) << "File exception:\n" << exception.GetDescription() << std::endl;
        }
    }
    if (count > 1) MakeFoldersFor(files[1]);
    std::vector<std::string> problems(count);
    const int32_t workers = WorkerCountFor(count, 8);
    std::vector<std::unique_ptr<CPixelPathSearch>> searches;
    searches.push_back(std::make_unique<CPixelPathSearch>(*this));
    for (int32_t worker = 1; worker < workers; ++worker) searches.push_back(std::make_unique<CPixelPathSearch>(*searches[0]));
    std::atomic<size_t> next{1};
    RunWorkers(workers, [&](int32_t worker) {
        CPixelPathSearch& search = *searches[static_cast<size_t>(worker)];
        for (size_t id; (id = next++) < count;) {
            m_templates[id]->CalcPaths(*this, m_cachesOutdated, search, files[id], problems[id]);
            m_templates[id]->CalcCrossingCosts(*this);
        }
    });
    // What went wrong, in the order of the provinces.
    for (const std::string& text : problems) {
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            LOG(LOG_ERROR) << text.substr(start, end - start) << std::endl;
        }
    }
    m_searchGraph = std::make_unique<SProvinceSearchGraph>(m_templates);
}

void CProvinceTemplate::CalcPaths(const CMap& map, bool cachesOutdated, CPixelPathSearch& search,
                                  const std::string& cacheFile, std::string& problems) {
    NoteAdjacencyChange();
    m_pixelPaths.clear();
    if (!cachesOutdated) {
        std::vector<uint8_t> bytes;
        if (ReadResolvedFile(cacheFile, bytes)) {
            if (ParsePathsCache(map, bytes)) return;
            problems += "Map cache " + GetPathsCacheFile() + " is stale and is rebuilt.\n";
        }
    }
    m_pixelPaths.resize(m_adjacencies.size());
    for (size_t i = 0; i < m_adjacencies.size(); ++i) {
        const CProvinceTemplate* neighbour = map.GetTemplate(m_adjacencies[i].neighbour);
        if (!neighbour) continue;
        Point start = m_unitPosition;
        if (IsLand() && neighbour->IsSeaZone()) start = m_portPosition.GetPoint();
        Point goal = neighbour->GetUnitPosition();
        if (neighbour->IsLand() && IsSeaZone()) goal = neighbour->GetPortPosition().GetPoint();
        search.FindPath(*this, *neighbour, start, goal, m_pixelPaths[i].pixels);
    }
    problems += search.TakeProblems();
    std::vector<uint8_t> bytes;
    for (const SPixelPath& path : m_pixelPaths) {
        AppendInt32(bytes, static_cast<int32_t>(path.pixels.size()));
        for (const Point& pixel : path.pixels) {
            AppendInt32(bytes, pixel.x);
            AppendInt32(bytes, pixel.y);
        }
    }
    if (!WriteResolvedFile(cacheFile, bytes)) {
        problems += "File exception:\nCould not open file: " + GetPathsCacheFile() + "\n";
        problems += "Map cache " + GetPathsCacheFile() + " not written; its data is kept in memory only.\n";
    }
}

bool CProvinceTemplate::ParsePathsCache(const CMap& map, const std::vector<uint8_t>& bytes) {
    std::vector<SPixelPath> paths(m_adjacencies.size());
    size_t offset = 0;
    for (SPixelPath& path : paths) {
        if (bytes.size() - offset < 4) return false;
        const int32_t count = ReadInt32(&bytes[offset]);
        offset += 4;
        if (count < 0 || static_cast<size_t>(count) > (bytes.size() - offset) / 8) return false;
        path.pixels.resize(static_cast<size_t>(count));
        for (Point& pixel : path.pixels) {
            pixel = {ReadInt32(&bytes[offset]), ReadInt32(&bytes[offset + 4])};
            offset += 8;
            if (!map.IsInside(pixel.x, pixel.y)) return false;
        }
    }
    if (offset != bytes.size()) return false;
    NoteAdjacencyChange();
    m_pixelPaths = std::move(paths);
    return true;
}
