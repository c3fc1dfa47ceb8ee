// The computer players' turn and what it keeps of every country until it closes.
#include "ai/aiturn.h"

#include <vector>

#include "country/country.h"
#include "diplomacy/allianceaction.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/trademanagement.h"

namespace {

struct SKeptPower {
    const CCountry* country = nullptr;
    CFixedPoint power;
};

// A count kept of a country carries the number of the turn that worked it out: one of an earlier turn
// is stale (so closing a turn forgets it without a pass over the table).
struct SKeptCount {
    uint32_t turn = 0;
    int32_t count = 0;
};

// Indices beyond any registry are worked out afresh rather than kept.
constexpr int32_t KeptIndexLimit = 1 << 16;

// The turns open now, and the military powers kept by country index.
int32_t g_openTurns = 0;
std::vector<SKeptPower> g_powers;
// The centres of trade, and whether they are kept for the open turn.
std::vector<SAITradeCentre> g_tradeCentres;
bool g_tradeCentresKept = false;
// The number of the turn open now (counted from 1), and the loose allies by country index.
uint32_t g_turnNumber = 0;
std::vector<SKeptCount> g_looseAllies;

bool Keeps(int32_t index) { return AIIsTurnOpen() && index >= 0 && index < KeptIndexLimit; }

template <class T>
T& Entry(std::vector<T>& table, int32_t index) {
    if (static_cast<size_t>(index) >= table.size()) table.resize(static_cast<size_t>(index) + 1);
    return table[static_cast<size_t>(index)];
}

}  // namespace

CAITurn::CAITurn() {
    if (g_openTurns++ > 0) return;
    // When the number comes round, the counts kept under the numbers that come again are forgotten
    // (and it is never 0, the number of no turn, which the tables' new entries carry).
    if (++g_turnNumber == 0) {
        g_turnNumber = 1;
        g_looseAllies.clear();
    }
}

CAITurn::~CAITurn() {
    if (--g_openTurns > 0) return;
    g_powers.clear();
    g_tradeCentres.clear();
    g_tradeCentresKept = false;
}

bool AIIsTurnOpen() { return g_openTurns > 0; }

CFixedPoint AIMilitaryPower(const CCountry& country) {
    const int32_t index = country.GetTag().GetIndex();
    CFixedPoint power;
    if (!AIIsTurnOpen() || index < 0 || index >= KeptIndexLimit) {
        country.GetMilitaryPower(power);
        return power;
    }
    if (static_cast<size_t>(index) >= g_powers.size()) g_powers.resize(static_cast<size_t>(index) + 1);
    SKeptPower& kept = g_powers[static_cast<size_t>(index)];
    if (kept.country != &country) {
        country.GetMilitaryPower(kept.power);
        kept.country = &country;
    }
    return kept.power;
}

int32_t AILooseAllies(const CCountry& country) {
    const int32_t index = country.GetTag().GetIndex();
    if (!Keeps(index)) return CAllianceAction::CountLooseAllies(country);
    SKeptCount& kept = Entry(g_looseAllies, index);
    if (kept.turn != g_turnNumber) {
        kept.count = CAllianceAction::CountLooseAllies(country);
        kept.turn = g_turnNumber;
    }
    return kept.count;
}

const std::vector<SAITradeCentre>& AITradeCentres() {
    if (g_tradeCentresKept && AIIsTurnOpen()) return g_tradeCentres;
    g_tradeCentres.clear();
    g_tradeCentresKept = AIIsTurnOpen();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return g_tradeCentres;
    const float places = static_cast<float>(CCenterOfTrade::GetPlaceCount());
    for (auto* node = state->GetTradeManagement().GetCentersOfTrade().GetHead(); node; node = node->next) {
        const CCenterOfTrade* centre = node->removed ? nullptr : node->value.get();
        if (!centre || !centre->IsValid() || !centre->GetLocation()) continue;
        g_tradeCentres.push_back({centre->GetLocation(), centre, places - static_cast<float>(centre->GetLevel()) > 1.0f});
    }
    return g_tradeCentres;
}
