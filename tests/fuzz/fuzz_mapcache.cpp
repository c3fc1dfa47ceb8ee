// Fuzzes the readers of the map's cache files against the sample map of data/map: the naval distance
// matrix and the pixel-path file of a province; and the map presentation's "map.bin" against a 4 x 3
// map (its file is small enough for mutations to keep its layout). The first byte picks the kind (255:
// the naval distances; 254: map.bin; any other value: the paths of the province of that number, modulo
// the province count), the rest is the file's content. The map is loaded once, from a copy of data/map in a temporary
// folder, so the caches it writes while loading never land in data/.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "map/map.h"
#include "map/provincetemplate.h"
#include "mappresentation/mapcache.h"

namespace {
CMap* g_map = nullptr;
CMapCache* g_mapBin = nullptr;
}  // namespace

// Loads the map in a temporary folder of its own and returns to the folder the fuzzer was started in
// (its corpus and artifact paths may be relative to it); the copy goes once the map is in memory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path started = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrelfuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) abort();
    std::filesystem::copy(std::string(OSTREL_DATA) + "/map", "map", std::filesystem::copy_options::recursive);
    g_map = CreateMap(nullptr);
    std::filesystem::current_path(started);
    std::filesystem::remove_all(pattern);
    // Built without a file: nothing is written.
    SMapCacheSource source = SMapCacheSource::Empty(4, 3, 2);
    source.rivers[source.Index(1, 2)] = 0;
    g_mapBin = new CMapCache(source, "", {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || g_map == nullptr || g_map->GetTemplateCount() == 0) return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] == 254) {
        if (g_mapBin->ReadMapCache(bytes) && g_mapBin->Serialise() != bytes) abort();
    } else if (data[0] == 255) {
        g_map->ParseNavalDistances(bytes);
    } else {
        g_map->GetTemplate(data[0] % g_map->GetTemplateCount())->ParsePathsCache(*g_map, bytes);
    }
    return 0;
}
