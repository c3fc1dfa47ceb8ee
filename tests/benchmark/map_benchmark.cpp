// Measures the map's heaviest start-up work, the cache build, and the province path searches on a
// generated map of about 2,000 provinces; and the world's build: "map.bin" built and read on that map,
// and CreateWorld on the sample world with its "map.bin" present.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "largemap.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/pathfind.h"
#include "map/provincetemplate.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcache.h"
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
