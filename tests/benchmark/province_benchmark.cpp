// Measures the monthly rebuild of every province's combined modifier, and the monthly trade step, on
// a generated map of about 2,000 provinces, with owners, occupiers, cores, population, natives,
// buildings and timed modifiers spread over it. The rebuild reuses each province's scaled slots: the counter "allocations" shows
// what one rebuild of every province still asks of the heap.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/tradegoods.h"
#include "gamestate/gamestate.h"
#include "largemap.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/trademanagement.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

namespace {

std::atomic<int64_t> g_allocations{0};

}  // namespace

// Every heap allocation of the process is counted; the benchmark reads the count around its loop.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

void ReadFile(const std::string& name, const std::string& text, void (*read)(CReader&)) {
    std::ofstream(name) << text;
    CReader reader(new CTextLexer(name), "UNNAMED_SESSION");
    read(reader);
}

// The definitions the rebuild reads, written into the working folder and read as start-up does.
void LoadDefinitions() {
    CModifierDefinition::CreateDefinitions();
    ReadFile("cultures.txt", "westfolk = { valdorian kestrish }\neastfolk = { oskari }\n",
             [](CReader& reader) { CCultureDatabase::GetInstance().Load(reader); });
    ReadFile("religion.txt",
             "solarian = { solar = { color = { 1 2 3 } province = { local_tax_modifier = 0.100 } } "
             "moon = { color = { 3 2 1 } } }\nstellar = { star = { color = { 9 9 9 } } }\n",
             [](CReader& reader) { CReligionDatabase::GetInstance().Load(reader); });
    ReadFile("buildings.txt",
             "fort = { fort_level = 1.000 }\ntemple = { local_revolt_risk = -1.000 }\n"
             "palace = { capital = yes local_tax_modifier = 0.200 }\nweavery = { onmap = yes manufactory = { wool } }\n",
             [](CReader& reader) { CBuildingDatabase::GetInstance().Read(reader); });
    ReadFile("tradegoods.txt", "grain = { base_price = 2.000 }\nwool = { base_price = 2.500 }\n",
             [](CReader& reader) { CTradeGoodsDatabase::GetInstance().Load(reader); });
    std::string statics;
    for (int32_t which = 0; which < STATIC_BUILTIN_COUNT; ++which)
        statics += std::string(GetStaticModifierName(static_cast<EStaticModifier>(which))) +
                   " = { local_tax_modifier = 0.010 local_revolt_risk = 0.100 supply_limit = 0.500 }\n";
    ReadFile("static_modifiers.txt", statics,
             [](CReader& reader) { CStaticModifierDatabase::GetInstance().Read(reader); });
}

// The map and its people: one country per 20 land provinces, each owning a run of them with its
// capital first; every fifth province occupied by the next country, every seventh taken recently.
struct SPeopledMap {
    SPeopledMap() : run("province"), facts(run.facts) {
        LoadDefinitions();
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1500.1.1")));
        CMap& map = *CreateMap(nullptr);
        const int32_t countryCount = facts.landCount / 20 + 2;
        std::vector<CCountryTag> tags;
        for (int32_t index = 0; index < countryCount; ++index) {
            tags.push_back(CCountryDatabase::GetInstance().AddCountry(LargeWorldTag(index)));
            CCountry& country = *tags.back().GetCountry();
            country.SetPrimaryCulture(*CCultureDatabase::GetInstance().FindCulture("valdorian"));
            country.SetReligion(*CReligionDatabase::GetInstance().FindReligion(index % 2 ? "solar" : "moon"));
        }
        const char* cultures[] = {"valdorian", "kestrish", "oskari"};
        const char* religions[] = {"solar", "moon", "star"};
        for (int32_t id = 1; id <= facts.landCount; ++id) {
            CProvince& province = *map.GetProvince(id);
            const CCountryTag& owner = tags[static_cast<size_t>(id / 20)];
            province.SetOwnerAndController(owner, CZAMDate(std::string("1400.1.1")), true);
            if (id % 20 == 1) owner.GetCountry()->SetCapitalId(id);
            if (id % 7 == 0) province.SetOwnerAndController(owner, CZAMDate(std::string("1490.1.1")), true);
            if (id % 5 == 0) province.SetController(tags[static_cast<size_t>(id / 20 + 1)], CZAMDate(), false);
            if (id % 3 == 0) province.AddCore(owner, false);
            province.SetCulture(*CCultureDatabase::GetInstance().FindCulture(cultures[id % 3]), false);
            province.SetReligion(*CReligionDatabase::GetInstance().FindReligion(religions[id % 3]), false);
            province.SetBaseTax(CFixedPoint::FromRaw(1'000 + id % 9 * 1'000), false);
            province.SetManpower(CFixedPoint::FromRaw(id % 4 * 1'000), false);
            province.SetRevoltRisk(CFixedPoint::FromRaw(id % 3 * 1'000), false);
            province.SetCitySize(CFixedPoint::FromRaw(id % 11 == 0 ? 400'000 : 2'000'000 + id * 1'000), false, false);
            province.SetNativeSize(CFixedPoint::FromRaw(id % 13 == 0 ? 2'000 : 0), false);
            province.AddBuilding(*CBuildingDatabase::GetInstance().FindBuilding("fort"), false);
            if (id % 2 == 0) province.AddBuilding(*CBuildingDatabase::GetInstance().FindBuilding("temple"), false);
            // Timed modifiers far in the future: every rebuild keeps them.
            if (id % 4 == 0) province.GetTimedModifiers().Add("war", 36500, GetCurrentGameState().GetCurrentDate());
        }
    }
    ~SPeopledMap() { DestroyMap(); }

    SLargeMapFolder run;
    SLargeMapFacts facts;
};

SPeopledMap& GetPeopledMap() {
    static SPeopledMap map;
    return map;
}

// The monthly step's first work: every province's combined modifier rebuilt.
void BM_MonthlyModifierRebuild(benchmark::State& state) {
    const SLargeMapFacts facts = GetPeopledMap().facts;
    CMap& map = *GetMap();
    const int32_t count = map.GetProvinceCount();
    // A first rebuild settles every slot, as the screen's start-up does.
    for (int32_t id = 1; id < count; ++id) map.GetProvince(id)->RecalculateModifier();
    const int64_t before = g_allocations.load();
    for (auto _ : state) {
        for (int32_t id = 1; id < count; ++id) map.GetProvince(id)->RecalculateModifier();
    }
    const auto rebuilds = static_cast<double>(state.iterations());
    state.counters["provinces"] = facts.landCount + facts.seaCount;
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before) / rebuilds;
    state.SetItemsProcessed(static_cast<int64_t>(count - 1) * state.iterations());
}
BENCHMARK(BM_MonthlyModifierRebuild)->Unit(benchmark::kNanosecond);

}  // namespace

// The monthly trade step: every owned province attached to its best centre, every centre's income
// shared and its stagnation grown, on the peopled map with as many centres as the define allows (one
// per 35 owned provinces) and merchants of three countries in each.
void BM_MonthlyTradeStep(benchmark::State& state) {
    GetPeopledMap();
    CMap& map = *GetMap();
    CTradeManagement& trade = GetCurrentGameState().GetTradeManagement();
    trade.Clear();
    const char* goods[] = {"grain", "wool"};
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        map.GetProvince(id)->SetTradeGoods(*CTradeGoodsDatabase::GetInstance().FindTradeGoods(goods[id % 2]), false);
    trade.RebuildCandidates();
    while (trade.GetCentersOfTrade().GetCount() < trade.GetMaxCentersOfTrade() && !trade.GetCandidates().IsEmpty())
        trade.CreateBestCandidate();
    const int32_t countries = CCountryDatabase::GetInstance().GetCount();
    int32_t index = 0;
    for (const auto& centre : trade.GetCentersOfTrade()) {
        for (int32_t k = 0; k < 3; ++k) centre->GetMerchant(1 + (index + 7 * k) % (countries - 1))->SetLevel(2 + k);
        ++index;
    }
    for (auto _ : state) {
        // Kept from stagnating, so that every month does the same work.
        for (const auto& centre : trade.GetCentersOfTrade()) centre->SetStagnation(CFixedPoint());
        trade.MonthlyUpdate();
    }
    state.counters["centres"] = trade.GetCentersOfTrade().GetCount();
    state.counters["provinces"] = map.GetProvinceCount() - 1;
    state.SetItemsProcessed(static_cast<int64_t>(map.GetProvinceCount() - 1) * state.iterations());
}
BENCHMARK(BM_MonthlyTradeStep)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
