// Measures where a month's new advisors arrive on a generated map of about 2,000 provinces, all of
// one technology group, one country per 20 provinces, base tax 1 to 9: the month's draws from one
// weighted location table per group, against the same draws from a list as long as the total weight
// built again for every draw. Both pick the same provinces; "draws" is the number of new advisors a
// first month asks for (3 per group and 3 per country with land).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/advisorpool.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technology.h"
#include "gamestate/gamestate.h"
#include "largemap.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

namespace {

struct SGroupMap {
    SGroupMap() : run("advisor"), facts(run.facts) {
        CModifierDefinition::CreateDefinitions();
        std::ofstream("technology.txt") << "groups = { western = 1.000 }\n";
        {
            CReader reader(new CTextLexer("technology.txt"), "UNNAMED_SESSION");
            CTechnologyDatabase::GetInstance().Read(reader);
        }
        group = CTechnologyDatabase::GetInstance().FindGroup("western");
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1500.1.1")));
        CMap& map = *CreateMap(nullptr);
        countryCount = facts.landCount / 20 + 1;
        std::vector<CCountryTag> tags;
        for (int32_t index = 0; index < countryCount; ++index) {
            tags.push_back(CCountryDatabase::GetInstance().AddCountry(LargeWorldTag(index)));
            tags.back().GetCountry()->SetTechnologyGroup(*group);
        }
        for (int32_t id = 1; id <= facts.landCount; ++id) {
            CProvince& province = *map.GetProvince(id);
            province.SetOwnerAndController(tags[static_cast<size_t>(id / 20)], CZAMDate(std::string("1400.1.1")), false);
            province.SetBaseTax(CFixedPoint::FromRaw(1'000 + id % 9 * 1'000), false);
        }
    }
    ~SGroupMap() { DestroyMap(); }

    SLargeMapFolder run;
    SLargeMapFacts facts;
    const CTechnologyGroup* group = nullptr;
    int32_t countryCount = 0;
};

SGroupMap& GetGroupMap() {
    static SGroupMap map;
    return map;
}

// The draws of a month: a spread of values of the synchronised generator's range.
std::vector<int32_t> MonthDraws(int32_t count) {
    std::vector<int32_t> draws;
    for (int32_t i = 0; i < count; ++i) draws.push_back(i * 7919 % 32768);
    return draws;
}

void BM_AdvisorLocationsFromOneTable(benchmark::State& state) {
    const SGroupMap& world = GetGroupMap();
    const std::vector<int32_t> draws = MonthDraws(3 + 3 * world.countryCount);
    for (auto _ : state) {
        const CAdvisorLocationTable table(world.group->GetIndex());
        for (int32_t draw : draws) benchmark::DoNotOptimize(table.Pick(draw));
    }
    state.counters["draws"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_AdvisorLocationsFromOneTable)->Unit(benchmark::kMicrosecond);

// The weighted list made again for every draw: every province of the group once, and once more for
// every whole unit of its base tax.
void BM_AdvisorLocationsFromAListPerDraw(benchmark::State& state) {
    const SGroupMap& world = GetGroupMap();
    const std::vector<int32_t> draws = MonthDraws(3 + 3 * world.countryCount);
    const CCurrentGameState& game = GetCurrentGameState();
    for (auto _ : state) {
        for (int32_t draw : draws) {
            std::vector<CProvince*> candidates;
            for (int32_t id = 0; id < game.GetProvinceCount(); ++id) {
                CProvince* province = game.GetProvince(id);
                const CCountry* owner = province->GetOwner().IsValid() ? province->GetOwner().GetCountry() : nullptr;
                if (!owner || owner->GetTechnologyGroup().GetIndex() != world.group->GetIndex()) continue;
                candidates.push_back(province);
                for (int32_t w = province->GetBaseTax().GetRaw() / 1000; w > 0; --w) candidates.push_back(province);
            }
            benchmark::DoNotOptimize(candidates[static_cast<size_t>(draw) % candidates.size()]);
        }
    }
    state.counters["draws"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_AdvisorLocationsFromAListPerDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
