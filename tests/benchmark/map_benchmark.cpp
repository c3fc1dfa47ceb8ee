// Measures the map's heaviest start-up work, the cache build, and the province path searches on a
// generated map of about 2,000 provinces; and the world's build: "map.bin" built and read on that map,
// and CreateWorld on the sample world with its "map.bin" present; the map's frame on the large map,
// headless on the recording backend with its log off: the per-frame update with the camera moving and
// standing still, a map-mode switch, and the province pick over a grid of screen points.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "country/countrydatabase.h"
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

// The large map's world built once on the headless graphics object, with a camera and viewport of
// 1024 x 768 over its middle.
struct SMapFrame {
    SMapFrame() : map(*CreateMap(&graphics)), camera(&graphics, &settings), viewport(1024, 768) {
        graphicalMap.Init(&graphics, &graphics, map);
        camera.SetTargetPosition(1000.0f, 450.0f);
        camera.SetHeight(60.0f);
        viewport.SetCamera(camera);
        viewport.UpdateFrustum();
        graphicalMap.SetViewport(&viewport);
        graphicalMap.SetCamera(&camera);
        graphicalMap.UpdateProvinceManager(camera, viewport);
    }
    ~SMapFrame() {
        graphicalMap.SetCamera(nullptr);
        DestroyMap();
    }
    CZAMGraphics graphics;
    CMap& map;
    CSettings settings;
    CGraphicalMap graphicalMap;
    CMapCamera camera;
    CViewport viewport;
};

SMapFrame& GetMapFrame() {
    GetLargeMap();
    static SMapFrame frame;
    return frame;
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

// The province under each point of a 16 x 12 grid over the viewport (the map's pick, its cache
// included), and the manager's pick alone for comparison.
void BM_PickProvince(benchmark::State& state) {
    SMapFrame& frame = GetMapFrame();
    const bool cached = state.range(0) != 0;
    int64_t found = 0;
    for (auto _ : state) {
        for (int32_t row = 0; row < 12; ++row) {
            for (int32_t column = 0; column < 16; ++column) {
                const float x = 32.0f + 64.0f * static_cast<float>(column);
                const float y = 32.0f + 64.0f * static_cast<float>(row);
                bool out = false;
                const SProvinceGraphics* record =
                    cached ? frame.graphicalMap.PickProvince(x, y, frame.viewport)
                           : frame.graphicalMap.GetProvinceManager().PickProvince(x, y, frame.viewport, out);
                found += record != nullptr;
            }
        }
    }
    state.counters["points"] = 192;
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PickProvince)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Army paths between land provinces far apart (pairs without a connection count too: they search
// their whole landmass).
void BM_ArmyPathSearch(benchmark::State& state) {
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

BENCHMARK_MAIN();
