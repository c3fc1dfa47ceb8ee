// The map caches: written on the first load, read back identical while current, rebuilt when a
// source file changes or a cache file is stale, never fatal when they cannot be written, and built on
// the platform's threads as on one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "definitions/directorysettings.h"
#include "logrecorder.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "mapfixture.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"

namespace {

// Everything the caches decide: every template's pixel paths, crossing costs and adjacency types, and
// the naval distances.
struct SCacheResults {
    std::vector<std::vector<Point>> paths;
    std::vector<int32_t> costs;
    std::vector<int32_t> types;
    std::vector<int32_t> navalDistances;

    bool operator==(const SCacheResults&) const = default;
};

SCacheResults ResultsOf(const CMap& map) {
    SCacheResults results;
    for (int32_t id = 1; id < map.GetTemplateCount(); ++id) {
        const CProvinceTemplate& provinceTemplate = *map.GetTemplate(id);
        for (int32_t i = 0; i < provinceTemplate.GetPathRecordCount(); ++i) {
            results.paths.push_back(provinceTemplate.GetPathRecord(i).pixels);
            results.costs.push_back(provinceTemplate.GetPathRecord(i).crossingCost.GetRaw());
            results.types.push_back(provinceTemplate.GetAdjacency(i).type);
        }
        for (int32_t other = 1; other < map.GetTemplateCount(); ++other)
            results.navalDistances.push_back(map.GetNavalDistance(id, other).GetRaw());
    }
    return results;
}

// Sets the file's modification time the given seconds after the stamp's.
void TouchAfterStamp(const std::string& path, int seconds) {
    const auto stamp = std::filesystem::last_write_time("map/cache/time");
    std::filesystem::last_write_time(path, stamp + std::chrono::seconds(seconds));
}

class CMapCacheTest : public CMapTest {
protected:
    // Loads the map once so that the caches exist, writes the stamp, and keeps the results.
    SCacheResults Prepare() {
        CMap& map = LoadMap();
        map.WriteCacheStamp();
        SCacheResults results = ResultsOf(map);
        DestroyMap();
        // Every source file older than the stamp, as after a real start.
        for (const auto& entry : std::filesystem::directory_iterator("map"))
            if (entry.is_regular_file()) TouchAfterStamp(entry.path().string(), -10);
        return results;
    }
};

// The naval distance file's bytes as the open-sea searches give them one after the other: for each
// naval template in id order, the search to every naval template (in id order) whose entry is still
// 0; every naval template on a path found takes the running length from the start, both ways, and
// the goal the total (0 when there is no path).
std::string NavalDistancesOneByOne(const CMap& map) {
    const auto count = static_cast<size_t>(map.GetNavalCount());
    std::vector<float> matrix(count * count, 0.0f);
    for (int32_t from = 0; from < map.GetTemplateCount(); ++from) {
        const int32_t f = map.GetTemplate(from)->GetNavalIndex();
        if (f < 0) continue;
        for (int32_t to = 0; to < map.GetTemplateCount(); ++to) {
            const int32_t h = map.GetTemplate(to)->GetNavalIndex();
            if (h < 0 || matrix[static_cast<size_t>(h) * count + static_cast<size_t>(f)] != 0.0f) continue;
            CList<int32_t> path;
            float total = 0.0f;
            if (map.FindProvincePath(from, to, path)) {
                int32_t previous = from;
                for (int32_t id : path) {
                    total += static_cast<float>(map.GetDistance(previous, id).GetRaw()) / 1000.0f;
                    previous = id;
                    const int32_t u = map.GetTemplate(id)->GetNavalIndex();
                    if (u < 0) continue;
                    matrix[static_cast<size_t>(u) * count + static_cast<size_t>(f)] = total;
                    matrix[static_cast<size_t>(f) * count + static_cast<size_t>(u)] = total;
                }
            }
            matrix[static_cast<size_t>(h) * count + static_cast<size_t>(f)] = total;
            matrix[static_cast<size_t>(f) * count + static_cast<size_t>(h)] = total;
        }
    }
    std::string bytes(matrix.size() * 4, '\0');
    for (size_t i = 0; i < matrix.size(); ++i) {
        uint32_t bits;
        std::memcpy(&bits, &matrix[i], 4);
        for (size_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<char>(bits >> (8 * b));
    }
    return bytes;
}

// Every cache file of the map folder, by name.
std::vector<std::pair<std::string, std::string>> CacheFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator("map/cache"))
        files.emplace_back(entry.path().filename().string(), ReadTestFile(entry.path().string()));
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST_F(CMapCacheTest, FirstLoadWritesEveryCacheFile) {
    CMap& map = LoadMap();
    EXPECT_TRUE(map.AreCachesOutdated());
    for (int32_t id = 1; id < 8; ++id)
        EXPECT_TRUE(std::filesystem::exists("map/cache/" + std::to_string(id) + "-paths.bin")) << id;
    EXPECT_FALSE(std::filesystem::exists("map/cache/0-paths.bin"));
    EXPECT_EQ(std::filesystem::file_size("map/cache/navaldist.bin"), 6u * 6u * 4u);
    EXPECT_FALSE(std::filesystem::exists("map/cache/time"));
    map.WriteCacheStamp();
    EXPECT_EQ(std::filesystem::file_size("map/cache/time"), 4u);
}

TEST_F(CMapCacheTest, ReusesCurrentCachesWithIdenticalResults) {
    const SCacheResults computed = Prepare();
    const size_t loadingScreens = m_graphics.GetLoadingScreenTexts().size();
    CMap& map = LoadMap();
    EXPECT_FALSE(map.AreCachesOutdated());
    EXPECT_EQ(m_graphics.GetLoadingScreenTexts().size(), loadingScreens);
    EXPECT_EQ(ResultsOf(map), computed);
    // The strait's ports lie 4.123 apart; every other pair of naval templates is joined too.
    EXPECT_EQ(map.GetNavalDistance(3, 4).GetRaw(), 4123);
    EXPECT_EQ(map.GetNavalDistance(2, 7).GetRaw(), 0);  // a lake has no naval index
}

TEST_F(CMapCacheTest, ChangedSourceFilesMakeTheCachesOutdated) {
    struct Case {
        const char* file;
        bool outdated;
    };
    for (const Case& c : std::initializer_list<Case>{{"adjacencies.csv", true},
                                                     {"continent.txt", true},
                                                     {"default.map", true},
                                                     {"rivers.bmp", false},
                                                     {"climate.txt", false}}) {
        Prepare();
        TouchAfterStamp(MapPath(c.file), 10);
        EXPECT_EQ(LoadMap().AreCachesOutdated(), c.outdated) << c.file;
        DestroyMap();
    }
}

TEST_F(CMapCacheTest, RebuildsStaleCacheFiles) {
    const SCacheResults computed = Prepare();
    const std::string paths = ReadTestFile("map/cache/3-paths.bin");
    const std::string naval = ReadTestFile("map/cache/navaldist.bin");
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
    };
    std::string negativeCount = paths;
    negativeCount.replace(0, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    std::string hugeCount = paths;
    hugeCount.replace(0, 4, std::string("\x00\x00\x00\x10", 4));
    std::string outsideMap = paths;
    outsideMap.replace(4, 4, std::string("\x40\x00\x00\x00", 4));
    std::string notANumber = naval;
    notANumber.replace(4, 4, std::string("\x00\x00\xC0\x7F", 4));
    // 5,000,000: beyond any fixed-point value the distance could be handed out as.
    std::string beyondFixedPoint = naval;
    beyondFixedPoint.replace(4, 4, std::string("\x80\x96\x98\x4A", 4));
    for (const Case& c : std::initializer_list<Case>{{"truncated", "3-paths.bin", paths.substr(0, paths.size() - 3)},
                                                     {"longer", "3-paths.bin", paths + "extra"},
                                                     {"negative count", "3-paths.bin", negativeCount},
                                                     {"oversized count", "3-paths.bin", hugeCount},
                                                     {"pixel outside the map", "3-paths.bin", outsideMap},
                                                     {"short naval", "navaldist.bin", naval.substr(0, 8)},
                                                     {"long naval", "navaldist.bin", naval + naval},
                                                     {"NaN distance", "navaldist.bin", notANumber},
                                                     {"distance beyond fixed point", "navaldist.bin", beyondFixedPoint}}) {
        WriteTestFile(std::string("map/cache/") + c.file, c.bytes);
        TouchAfterStamp(std::string("map/cache/") + c.file, -5);
        CLogRecorder log;
        CMap& map = LoadMap();
        EXPECT_FALSE(map.AreCachesOutdated()) << c.name;
        EXPECT_TRUE(log.Contains(LOG_ERROR, "is stale and is rebuilt")) << c.name;
        EXPECT_EQ(ResultsOf(map), computed) << c.name;
        // Rebuilt on disc too.
        const std::string& original = std::string(c.file) == "navaldist.bin" ? naval : paths;
        EXPECT_EQ(ReadTestFile(std::string("map/cache/") + c.file), original) << c.name;
        DestroyMap();
    }
}

// The pixel-path files are found by name in any letter case, as every file of the game: one named in
// capitals is read (a spoilt one is rebuilt in its place) and no second file is made beside it.
TEST_F(CMapCacheTest, FindsPathCacheFilesInAnyLetterCase) {
    const SCacheResults computed = Prepare();
    const std::string paths = ReadTestFile("map/cache/3-paths.bin");
    std::filesystem::rename("map/cache/3-paths.bin", "map/cache/3-PATHS.BIN");
    {
        CLogRecorder log;
        CMap& map = LoadMap();
        EXPECT_FALSE(log.Contains(LOG_ERROR, "is stale and is rebuilt"));
        EXPECT_EQ(ResultsOf(map), computed);
        DestroyMap();
    }
    WriteTestFile("map/cache/3-PATHS.BIN", paths.substr(0, paths.size() - 3));
    TouchAfterStamp("map/cache/3-PATHS.BIN", -5);
    CLogRecorder log;
    CMap& map = LoadMap();
    EXPECT_TRUE(log.Contains(LOG_ERROR, "is stale and is rebuilt"));
    EXPECT_EQ(ResultsOf(map), computed);
    EXPECT_EQ(ReadTestFile("map/cache/3-PATHS.BIN"), paths);
    EXPECT_FALSE(std::filesystem::exists("map/cache/3-paths.bin"));
}

// A cache file too large to read whole (a sparse file of 3 GiB) is refused, not read, and rebuilt.
TEST_F(CMapCacheTest, ACacheFileTooLargeToReadIsRebuilt) {
    const SCacheResults computed = Prepare();
    const std::string naval = ReadTestFile("map/cache/navaldist.bin");
    ASSERT_TRUE(WriteSparseTestFile("map/cache/navaldist.bin", int64_t{3} << 30));
    TouchAfterStamp("map/cache/navaldist.bin", -5);
    CLogRecorder log;
    CMap& map = LoadMap();
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Could not read file: "));
    EXPECT_EQ(ResultsOf(map), computed);
    EXPECT_EQ(ReadTestFile("map/cache/navaldist.bin"), naval);
    DestroyMap();
}

TEST_F(CMapCacheTest, UnwritableCachesStayInMemory) {
    // A file where the cache folder should be: nothing can be written below it, whatever the rights.
    WriteTestFile("map/cache", "not a folder");
    CLogRecorder log;
    CMap& map = LoadMap();
    EXPECT_TRUE(log.Contains(LOG_ERROR, "not written; its data is kept in memory only."));
    EXPECT_FALSE(map.GetTemplate(3)->GetPathRecord(0).pixels.empty());
    EXPECT_EQ(map.GetNavalDistance(3, 4).GetRaw(), 4123);
    map.WriteCacheStamp();
}

TEST_F(CMapCacheTest, ExtendingModKeepsPathsInTheModsMapFolder) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    WriteTestFile("mod/test.mod", "name = \"Test\"\nextend = map\n");
    ASSERT_TRUE(GetDirectorySettings().LoadMod("test"));
    CMap& map = LoadMap();
    EXPECT_EQ(map.GetTemplate(3)->GetPathsCacheFile(), "mod\\test\\map\\cache\\3-paths.bin");
    EXPECT_TRUE(std::filesystem::exists("mod/test/map/cache/3-paths.bin"));
    DestroyMap();
    GetDirectorySettings().LoadMod("");
    DestroySystemInterface();
}

TEST_F(CMapCacheTest, ThreadsBuildWhatOneThreadAndTheSearchesOneAfterTheOtherBuild) {
    // The sample world's map: enough provinces and naval templates for several workers.
    std::filesystem::remove_all("map");
    std::filesystem::create_directory("map");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/map"))
        if (entry.is_regular_file()) std::filesystem::copy(entry.path(), "map");
    const SCacheResults alone = ResultsOf(LoadMap());
    const auto aloneFiles = CacheFiles();
    EXPECT_EQ(ReadTestFile("map/cache/navaldist.bin"), NavalDistancesOneByOne(*GetMap()));
    DestroyMap();
    std::filesystem::remove_all("map/cache");

    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    const SCacheResults threaded = ResultsOf(LoadMap());
    DestroyMap();
    DestroySystemInterface();
    EXPECT_EQ(threaded, alone);
    EXPECT_EQ(CacheFiles(), aloneFiles);
}
