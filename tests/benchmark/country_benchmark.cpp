// Measures what a pass over every country reads alike, on a generated map of about 2,000 provinces
// with one country per 10 provinces in two technology groups and five technology tables: the rebuild
// of every country's combined modifier with the neighbour bonus gathered once for the pass, against
// every rebuild asking for it on its own; and the three ratings and the prestige rank of every country from
// one table of scores, against scores taken again for every question. Both forms give the same values.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countrystatistics.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "largemap.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

namespace {

constexpr int32_t TableCount = 5;

struct SCountryWorld {
    SCountryWorld() : run("country") {
        const SLargeMapFacts& facts = run.facts;
        CModifierDefinition::CreateDefinitions();
        {
            std::ofstream technology("technology.txt");
            technology << "tables = {";
            for (int32_t table = 0; table < TableCount; ++table) {
                technology << " t" << table << " = {";
                for (int32_t level = 0; level < 12; ++level) technology << " technology = { }";
                technology << " }";
            }
            technology << " }\ngroups = { western = 1.000 eastern = 0.500 }\n";
        }
        CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
        {
            CReader reader(new CTextLexer("technology.txt"), "UNNAMED_SESSION");
            technology.Read(reader);
        }
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1500.1.1")));
        CMap& map = *CreateMap(nullptr);
        const int32_t countryCount = facts.landCount / 10 + 1;
        std::vector<CCountryTag> tags;
        for (int32_t index = 0; index < countryCount; ++index) {
            tags.push_back(CCountryDatabase::GetInstance().AddCountry(LargeWorldTag(index)));
            CCountry& country = *tags.back().GetCountry();
            country.SetTechnologyGroup(*technology.FindGroup(index % 3 == 0 ? "eastern" : "western"));
            for (int32_t table = 0; table < TableCount; ++table)
                country.GetTechnologyStatus().SetLevel(technology.GetTable(table), (index * 7 + table * 3) % 11, false);
            country.ChangePrestige(CFixedPoint(index % 17));
        }
        for (int32_t id = 1; id <= facts.landCount; ++id) {
            CProvince& province = *map.GetProvince(id);
            province.SetOwnerAndController(tags[static_cast<size_t>(id / 10)], CZAMDate(std::string("1400.1.1")), false);
            province.SetBaseTax(CFixedPoint::FromRaw(1'000 + id % 9 * 1'000), false);
        }
        GetCurrentGameState().SetupCountries();
        GetCurrentGameState().UpdateCountryStatistics();
    }
    ~SCountryWorld() { DestroyMap(); }

    SLargeMapFolder run;
};

const std::vector<CCountry*>& Countries() {
    static SCountryWorld world;
    return GetCurrentGameState().GetCountries();
}

void BM_CountryModifiersInOnePass(benchmark::State& state) {
    const auto& countries = Countries();
    for (auto _ : state) GetCurrentGameState().RecalculateCountryModifiers();
    state.counters["countries"] = static_cast<double>(countries.size());
}
BENCHMARK(BM_CountryModifiersInOnePass)->Unit(benchmark::kMillisecond);

// Every rebuild asks for the table on its own: the kept one, once its levels are checked.
void BM_CountryModifiersOneByOne(benchmark::State& state) {
    const auto& countries = Countries();
    for (auto _ : state)
        for (CCountry* country : countries)
            if (country) country->RecalculateModifier();
    state.counters["countries"] = static_cast<double>(countries.size());
}
BENCHMARK(BM_CountryModifiersOneByOne)->Unit(benchmark::kMillisecond);

void BM_RatingsFromOneTable(benchmark::State& state) {
    const auto& countries = Countries();
    for (auto _ : state) {
        const CCountryRatings ratings;
        for (CCountry* country : countries) {
            if (!country) continue;
            benchmark::DoNotOptimize(ratings.GetEconomyRating(*country) + ratings.GetDiplomacyRating(*country) +
                                     ratings.GetMilitaryRating(*country) + ratings.GetPrestigeRank(*country));
        }
    }
    state.counters["countries"] = static_cast<double>(countries.size());
}
BENCHMARK(BM_RatingsFromOneTable)->Unit(benchmark::kMillisecond);

// Every question scores all countries again.
void BM_RatingsOneByOne(benchmark::State& state) {
    const auto& countries = Countries();
    for (auto _ : state) {
        for (CCountry* country : countries) {
            if (!country) continue;
            benchmark::DoNotOptimize(country->GetEconomyRating() + country->GetDiplomacyRating() +
                                     country->GetMilitaryRating() + country->GetPrestigeRank());
        }
    }
    state.counters["countries"] = static_cast<double>(countries.size());
}
BENCHMARK(BM_RatingsOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
