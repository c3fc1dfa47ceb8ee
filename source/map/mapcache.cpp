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
#include <cmath>
#include <cstring>

#include "base/exception.h"
#include "definitions/directorysettings.h"
#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "file/pathresolver.h"
#include "log/logstream.h"
#include "map/provincetemplate.h"
#include "persist/version.h"

namespace {

// Distances beyond this are no distances on any map: a file holding one is stale.
constexpr float MaxNavalDistance = 1.0e7f;

int32_t ReadInt32(const uint8_t* bytes) {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

float ReadFloat32(const uint8_t* bytes) {
    const int32_t bits = ReadInt32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

void AppendFloat32(std::vector<uint8_t>& bytes, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(bytes, bits);
}

// The whole file; false when it cannot be opened or read.
bool ReadCacheFile(const std::string& name, std::vector<uint8_t>& bytes) {
    try {
        CDiscFile file(name, CFile::MODE_BINARY, false, "");
        CMemoryBuffer buffer;
        if (!file.ReadAll(buffer)) return false;
        bytes = buffer.GetBytes();
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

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

// The modification time of a file in nanoseconds; false when it cannot be read.
bool GetModificationTime(const std::string& name, int64_t& time) {
    try {
        struct stat status {};
        if (stat(ResolveWorkingPath(name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
        time = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        return true;
    } catch (const CFileException&) {
        return false;
    }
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

void CMap::WriteCacheStamp() const {
    uint32_t sum = 0;
    for (const std::string& file : GetCacheStampFiles()) sum += CVersion::GetFileByteSum(file);
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, static_cast<int32_t>(sum));
    WriteCacheFile(GetCacheStampFileName(), bytes);
}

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

void CMap::SearchNavalDistances() {
    const auto count = static_cast<size_t>(m_navalCount);
    auto entry = [&](size_t row, size_t column) -> float& { return m_navalDistances[row * count + column]; };
    const COpenSeaBasins basins(*this, m_openSea);
    CList<int32_t> path;
    for (const CProvinceTemplate* from : m_templates) {
        if (from->GetNavalIndex() < 0) continue;
        const auto f = static_cast<size_t>(from->GetNavalIndex());
        for (const CProvinceTemplate* to : m_templates) {
            if (to->GetNavalIndex() < 0) continue;
            const auto h = static_cast<size_t>(to->GetNavalIndex());
            if (entry(h, f) != 0.0f) continue;
            path.RemoveAll();
            float total = 0.0f;
            if (basins.CanReach(from->GetId(), to->GetId()) && FindProvincePath(from->GetId(), to->GetId(), path)) {
                int32_t previous = from->GetId();
                for (int32_t id : path) {
                    total += static_cast<float>(GetDistance(previous, id).GetRaw()) / 1000.0f;
                    previous = id;
                    const int32_t index = GetTemplate(id)->GetNavalIndex();
                    if (index < 0) continue;
                    entry(static_cast<size_t>(index), f) = total;
                    entry(f, static_cast<size_t>(index)) = total;
                }
            }
            entry(h, f) = total;
            entry(f, h) = total;
        }
    }
}

void CMap::WriteNavalDistances() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(m_navalDistances.size() * 4);
    for (float distance : m_navalDistances) AppendFloat32(bytes, distance);
    WriteCacheFile(GetNavalDistanceFileName(), bytes);
}

std::string CProvinceTemplate::GetPathsCacheFile() const {
    return GetDirectorySettings().GetModFolderPath(DATA_FOLDER_MAP) + "\\cache\\" + std::to_string(m_id) + "-paths.bin";
}

bool CProvinceTemplate::ReadPathsCache(const CMap& map) {
    std::vector<uint8_t> bytes;
    if (!ReadCacheFile(GetPathsCacheFile(), bytes)) return false;
    if (!ParsePathsCache(map, bytes)) {
        LOG(LOG_ERROR) << "Map cache " << GetPathsCacheFile() << " is stale and is rebuilt." << std::endl;
        return false;
    }
    return true;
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
    m_pixelPaths = std::move(paths);
    return true;
}

void CProvinceTemplate::WritePathsCache() const {
    std::vector<uint8_t> bytes;
    for (const SPixelPath& path : m_pixelPaths) {
        AppendInt32(bytes, static_cast<int32_t>(path.pixels.size()));
        for (const Point& pixel : path.pixels) {
            AppendInt32(bytes, pixel.x);
            AppendInt32(bytes, pixel.y);
        }
    }
    WriteCacheFile(GetPathsCacheFile(), bytes);
}
