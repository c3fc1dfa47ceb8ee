// Measures the map's heaviest start-up work, the cache build, and the province path searches on a
// generated map of about 2,000 provinces; and the world's build: "map.bin" built and read on that map,
// and CreateWorld on it with its "map.bin" present; the map's frame, headless on the recording backend
// with its log off: on the large map the per-frame update with the camera moving and standing still
// and a map-mode switch; on the large map and the sample world the province pick over a grid of screen
// points (the map's, the manager's and the ground's alone).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "country/countrydatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "graphics/scene.h"
#include "largemap.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/pathfind.h"
#include "map/provincetemplate.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcache.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/zamgraphics.h"
#include "military/unit.h"
#include "persist/records.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"

namespace {

// The map as the game loads it: on the platform's threads.
SLargeMapFolder& GetLargeMap() {
    static SLargeMapFolder map = [] {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        return SLargeMapFolder("map");
    }();
    return map;
}

void BM_CacheBuild(benchmark::State& state) {
    const SLargeMapFacts facts = GetLargeMap().facts;
    for (auto _ : state) {
        std::filesystem::remove_all("map/cache");
        CreateMap(nullptr);
        DestroyMap();
    }
    state.counters["provinces"] = facts.landCount + facts.seaCount;
    state.counters["land"] = facts.landCount;
}
BENCHMARK(BM_CacheBuild)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CacheReuse(benchmark::State& state) {
    GetLargeMap();
    CreateMap(nullptr)->WriteCacheStamp();
    DestroyMap();
    for (auto _ : state) {
        CreateMap(nullptr);
        DestroyMap();
    }
}
BENCHMARK(BM_CacheReuse)->Unit(benchmark::kMillisecond)->Iterations(3);

// "map.bin" built from the bitmaps of the large map (2048 x 1024) and written.
void BM_MapBinBuild(benchmark::State& state) {
    GetLargeMap();
    CMap& map = *CreateMap(nullptr);
    for (auto _ : state) {
        std::filesystem::remove("map/cache/map.bin");
        const float before = GetWorkingSetKB();
        auto cache = LoadOrBuildMapCache(map);
        state.counters["RAM KB"] = GetWorkingSetKB() - before;
        if (cache->WasLoaded()) state.SkipWithError("read instead of built");
    }
    DestroyMap();
}
BENCHMARK(BM_MapBinBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same file read on the next start.
void BM_MapBinRead(benchmark::State& state) {
    GetLargeMap();
    CMap& map = *CreateMap(nullptr);
    LoadOrBuildMapCache(map);
    for (auto _ : state) {
        auto cache = LoadOrBuildMapCache(map);
        if (!cache->WasLoaded()) state.SkipWithError("built instead of read");
    }
    DestroyMap();
}
BENCHMARK(BM_MapBinRead)->Unit(benchmark::kMillisecond)->Iterations(5);

// The per-pixel tables the cache is built from, taken from the loaded map (part of every start).
void BM_MapCacheSource(benchmark::State& state) {
    GetLargeMap();
    CMap& map = *CreateMap(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(SMapCacheSource::FromMap(map));
    DestroyMap();
}
BENCHMARK(BM_MapCacheSource)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole world's build on the large map with its "map.bin" present, headless.
void BM_CreateWorldLargeMap(benchmark::State& state) {
    GetLargeMap();
    CZAMGraphics loadingScreen;
    CMap& map = *CreateMap(&loadingScreen);
    { CGraphicalMap first; first.Init(nullptr, &loadingScreen, map); }
    for (auto _ : state) {
        const float before = GetWorkingSetKB();
        CGraphicalMap graphicalMap;
        graphicalMap.Init(nullptr, &loadingScreen, map);
        state.counters["RAM KB"] = GetWorkingSetKB() - before;
    }
    DestroyMap();
}
BENCHMARK(BM_CreateWorldLargeMap)->Unit(benchmark::kMillisecond)->Iterations(2);

// The world whose map frame a benchmark measures.
enum EFrameWorld : int64_t { LARGE_WORLD = 0, SAMPLE_WORLD = 1 };

// The sample game folder of the repository (beside this file's folder's parent).
std::filesystem::path SampleData() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

// The working folder of a frame: the large map's, or a folder of its own for the sample world, whose
// map files are linked (its caches are built there on the first run); the folder before is restored.
struct SFrameFolder {
    explicit SFrameFolder(EFrameWorld world) {
        namespace fs = std::filesystem;
        GetLargeMap();
        previous = fs::current_path();
        if (world != SAMPLE_WORLD) return;
        own = fs::temp_directory_path() / ("bench_map_sample_" + std::to_string(::getpid()));
        fs::remove_all(own);
        fs::create_directories(own);
        LinkSampleGame(own, SampleData().string());
        fs::current_path(own);
        static const bool definitions = [] {
            CModifierDefinition::CreateDefinitions();
            return true;
        }();
        (void)definitions;
    }
    ~SFrameFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        if (!own.empty()) std::filesystem::remove_all(own, ignored);
    }
    SFrameFolder(const SFrameFolder&) = delete;
    SFrameFolder& operator=(const SFrameFolder&) = delete;

    std::filesystem::path previous;
    std::filesystem::path own;
};

// A world built once on the headless graphics object, with a camera and viewport of 1024 x 768: on the
// large map at height 60 over its middle; on the sample world at the camera's start height over the
// middle of the map, as the game's first view of it.
struct SMapFrame {
    explicit SMapFrame(EFrameWorld world_)
        : world(world_), folder(world_), map(*CreateMap(&graphics)), camera(&graphics, &settings), viewport(1024, 768) {
        GetCurrentGameState();
        graphicalMap.Init(&graphics, &graphics, map);
        if (world == SAMPLE_WORLD) {
            camera.SetTargetPosition(static_cast<float>(map.GetWidth()) / 2.0f, static_cast<float>(map.GetHeight()) / 2.0f - 28.0f);
        } else {
            camera.SetTargetPosition(1000.0f, 450.0f);
            camera.SetHeight(60.0f);
        }
        viewport.SetCamera(camera);
        viewport.UpdateFrustum();
        graphicalMap.SetViewport(&viewport);
        graphicalMap.SetCamera(&camera);
        graphicalMap.UpdateProvinceManager(camera, viewport);
    }
    ~SMapFrame() {
        graphicalMap.SetCamera(nullptr);
        graphicalMap.SetViewport(nullptr);
    }
    SMapFrame(const SMapFrame&) = delete;
    SMapFrame& operator=(const SMapFrame&) = delete;

    // The game map goes after the graphical map built on it, before the graphics object it draws with.
    struct SMapOwner {
        SMapOwner() = default;
        SMapOwner(const SMapOwner&) = delete;
        SMapOwner& operator=(const SMapOwner&) = delete;
        ~SMapOwner() { DestroyMap(); }
    };

    EFrameWorld world;
    SFrameFolder folder;
    CZAMGraphics graphics;
    SMapOwner mapOwner;
    CMap& map;
    CSettings settings;
    CGraphicalMap graphicalMap;
    CMapCamera camera;
    CViewport viewport;
};

// The one frame alive (the game map is one for the whole program): another world's frame goes first.
std::unique_ptr<SMapFrame>& FrameSlot() {
    static std::unique_ptr<SMapFrame> frame;
    return frame;
}

void ReleaseMapFrame() { FrameSlot().reset(); }

SMapFrame& GetMapFrame(EFrameWorld world = LARGE_WORLD) {
    if (FrameSlot() && FrameSlot()->world != world) ReleaseMapFrame();
    if (!FrameSlot()) FrameSlot() = std::make_unique<SMapFrame>(world);
    return *FrameSlot();
}

// The per-frame update while the camera scrolls: the cells walked, every province object placed.
void BM_MapFrameMoving(benchmark::State& state) {
    SMapFrame& frame = GetMapFrame();
    float x = 1000.0f;
    for (auto _ : state) {
        x = x > 1100.0f ? 1000.0f : x + 0.5f;
        frame.camera.SetTargetPosition(x, 450.0f);
        frame.viewport.SetCamera(frame.camera);
        frame.viewport.UpdateFrustum();
        frame.graphicalMap.UpdateProvinceManager(frame.camera, frame.viewport);
    }
    state.counters["cells"] = static_cast<double>(frame.graphicalMap.GetProvinceManager().GetVisibleCells().size());
}
BENCHMARK(BM_MapFrameMoving)->Unit(benchmark::kMicrosecond);

// The same with the camera standing still: the walk and the placement are skipped.
void BM_MapFrameStill(benchmark::State& state) {
    SMapFrame& frame = GetMapFrame();
    frame.graphicalMap.UpdateProvinceManager(frame.camera, frame.viewport);
    for (auto _ : state) frame.graphicalMap.UpdateProvinceManager(frame.camera, frame.viewport);
}
BENCHMARK(BM_MapFrameStill)->Unit(benchmark::kMicrosecond);

// A map-mode button: the mode's colour pass and both colour lookup textures rendered again.
void BM_MapModeSwitch(benchmark::State& state) {
    SMapFrame& frame = GetMapFrame();
    bool political = false;
    for (auto _ : state) {
        political = !political;
        frame.graphicalMap.ShowMapMode(political ? MAP_MODE_POLITICAL : MAP_MODE_RELIGIOUS);
        frame.graphicalMap.RefreshMapMode();
    }
}
BENCHMARK(BM_MapModeSwitch)->Unit(benchmark::kMillisecond);

// The pick measured: the map's (its last province kept while its object is hit), the manager's (the
// province objects in view, then the ground), and the ground's alone, the baseline.
enum EPick : int64_t { MAP_PICK = 0, MANAGER_PICK = 1, GROUND_PICK = 2 };

// The province under each point of a 16 x 12 grid over the viewport; an iteration is the whole grid,
// "per_point" the time of one pick.
void BM_PickProvince(benchmark::State& state) {
    const auto world = static_cast<EFrameWorld>(state.range(0));
    const auto pick = static_cast<EPick>(state.range(1));
    if (world == SAMPLE_WORLD && !std::filesystem::exists(SampleData() / "map" / "default.map")) {
        state.SkipWithError("the sample game folder is missing");
        return;
    }
    SMapFrame& frame = GetMapFrame(world);
    const CProvinceManager& manager = frame.graphicalMap.GetProvinceManager();
    int64_t found = 0;
    int64_t points = 0;
    for (auto _ : state) {
        for (int32_t row = 0; row < 12; ++row) {
            for (int32_t column = 0; column < 16; ++column) {
                const float x = 32.0f + 64.0f * static_cast<float>(column);
                const float y = 32.0f + 64.0f * static_cast<float>(row);
                bool out = false;
                const SProvinceGraphics* record =
                    pick == MAP_PICK       ? frame.graphicalMap.PickProvince(x, y, frame.viewport)
                    : pick == MANAGER_PICK ? manager.PickProvince(x, y, frame.viewport, out)
                                           : manager.PickGround(x, y, frame.viewport, out);
                found += record != nullptr;
                ++points;
            }
        }
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Each world's three in a row: the frame is built once per world.
BENCHMARK(BM_PickProvince)
    ->ArgNames({"world", "pick"})
    ->Args({LARGE_WORLD, MAP_PICK})
    ->Args({LARGE_WORLD, MANAGER_PICK})
    ->Args({LARGE_WORLD, GROUND_PICK})
    ->Args({SAMPLE_WORLD, MAP_PICK})
    ->Args({SAMPLE_WORLD, MANAGER_PICK})
    ->Args({SAMPLE_WORLD, GROUND_PICK})
    ->Unit(benchmark::kMicrosecond);

// Army paths between land provinces far apart (pairs without a connection count too: they search
// their whole landmass).
void BM_ArmyPathSearch(benchmark::State& state) {
    ReleaseMapFrame();
    const SLargeMapFacts facts = GetLargeMap().facts;
    CMap& map = *CreateMap(nullptr);
    CArmy army;
    army.SetOwner(CCountryDatabase::GetInstance().AddCountry("BEN"));
    CPathFind finder;
    int64_t found = 0;
    int64_t searches = 0;
    for (auto _ : state) {
        for (int32_t start = 1; start < facts.landCount; start += facts.landCount / 10) {
            const int32_t goal = facts.landCount - start;
            CList<int32_t> path;
            found += finder.FindPath(army, *map.GetProvince(start), *map.GetProvince(goal), path);
            ++searches;
        }
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    // The time of one search of the set, on average (an iteration runs the whole set).
    state.counters["per_search"] = benchmark::Counter(static_cast<double>(searches),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DestroyMap();
}
BENCHMARK(BM_ArmyPathSearch)->Unit(benchmark::kMicrosecond);

// Open-sea paths across the map, as the naval distances search them.
void BM_OpenSeaPathSearch(benchmark::State& state) {
    ReleaseMapFrame();
    const SLargeMapFacts facts = GetLargeMap().facts;
    CMap& map = *CreateMap(nullptr);
    const int32_t first = facts.landCount + 1, last = facts.landCount + facts.seaCount;
    for (auto _ : state) {
        for (int32_t start = first; start <= last; start += facts.seaCount / 10) {
            CList<int32_t> path;
            benchmark::DoNotOptimize(map.FindProvincePath(start, last + first - start, path));
        }
    }
    DestroyMap();
}
BENCHMARK(BM_OpenSeaPathSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The frame goes while its folders and the platform object are still there.
    ReleaseMapFrame();
    benchmark::Shutdown();
    return 0;
}
