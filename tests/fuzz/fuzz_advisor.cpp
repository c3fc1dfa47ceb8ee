// Fuzzes the saved blocks of advisors and their pools: the first byte picks an advisor's block, the
// "active_advisors" block of the pools (three advisors registered beforehand) or the game state's
// top-level items that hold the advisor id counter and the pools; the rest is a text data file. What
// was read is then used (costs, the death roll, the modifier, the monthly pool steps) and written
// again; every advisor made goes with the id registry's advisors at the end of the input.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/advisortype.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technology.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {

// The modifier types, two technology groups, two advisor types, two countries (one played by a human)
// and the game state with its pools, made once.
CCountryTag SetUpWorld() {
    SetLogOutput(new CSilentLog());
    CModifierDefinition::CreateDefinitions();
    FuzzReadText("groups = { western = 1.000 eastern = 1.000 }\n",
                 [](CReader& r) { CTechnologyDatabase::GetInstance().Read(r); });
    FuzzReadText("trader = { trade_efficiency = 0.010 }\nsoldier = { land_morale = 0.050 }\n",
                 [](CReader& r) { CAdvisorTypeDatabase::GetInstance().Load(r); });
    InitIdRegistry(0, 0);
    CCountryDatabase::GetInstance().AddCountry("MER");
    const CCountryTag human = CCountryDatabase::GetInstance().AddCountry("VAL");
    CCurrentGameState& state = GetCurrentGameState();
    state.SetupCountries();
    state.SetController(human, CONTROLLER_LOCAL_HUMAN);
    state.SetCurrentDate(CZAMDate(std::string("1450.3.4")));
    return human;
}

void UseAdvisor(CAdvisor& advisor, const CCountryTag& country) {
    const CZAMDate& today = GetCurrentGameState().GetCurrentDate();
    // The costs under no advisor_cost and under the largest one a data file can give.
    CModifier& modifier = country.GetCountry()->GetModifier();
    for (int32_t cost : {0, INT32_MAX, INT32_MIN}) {
        modifier.SetValue(MODIFIER_ADVISOR_COST, CFixedPoint::FromRaw(cost));
        (void)advisor.GetSalary(country);
        (void)advisor.GetHiringCost(country, today);
    }
    modifier.SetValue(MODIFIER_ADVISOR_COST, CFixedPoint());
    (void)advisor.CanAfford(country);
    (void)advisor.IsDead(today);
    advisor.UpdateModifier();
    (void)advisor.GetModifier().GetValuesText();
    FuzzWriteBack(advisor);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CCountryTag country = SetUpWorld();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CCurrentGameState& state = GetCurrentGameState();
    CAdvisorManagement& pools = state.GetAdvisorManagement();
    switch (data[0] % 3) {
    case 0: {
        auto* advisor = new CAdvisor;  // the registry's once it has an id
        FuzzReadText(text, [advisor](CReader& r) { advisor->Read(r); });
        if (!advisor->IsRegistered()) advisor->AssignUniqueId();
        UseAdvisor(*advisor, country);
        break;
    }
    case 1:
        for (int i = 0; i < 3; ++i) (new CAdvisor)->AssignUniqueId();
        FuzzReadText(text, [&pools](CReader& r) { pools.Read(r); });
        break;
    default: FuzzReadText(text, [&state](CReader& r) { state.Read(r); }); break;
    }
    pools.CheckDeaths();
    pools.RedistributeUnassigned();
    pools.MonthlyUpdate();
    if (CAdvisorPool* pool = pools.GetPool(country)) {
        for (auto* node = pool->GetHead(); node; node = node->next)
            if (!node->removed) UseAdvisor(*node->value, country);
    }
    FuzzWriteBack(pools);
    // Every input starts from the same game: no pools, statistics or settings of the last one.
    state.Reset();
    state.GetGamePlaySettings().SetValues(std::vector<int32_t>(CGamePlaySettings::Count, 0));
    DeleteRegisteredAdvisors();
    return 0;
}
