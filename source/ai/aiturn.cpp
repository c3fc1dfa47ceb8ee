// The computer players' turn and what it keeps of every country until it closes.
#include "ai/aiturn.h"

#include <vector>

#include "country/country.h"

namespace {

struct SKeptPower {
    const CCountry* country = nullptr;
    CFixedPoint power;
};

// Indices beyond any registry are worked out afresh rather than kept.
constexpr int32_t KeptIndexLimit = 1 << 16;

// The turns open now, and the military powers kept by country index.
int32_t g_openTurns = 0;
std::vector<SKeptPower> g_powers;

}  // namespace

CAITurn::CAITurn() { ++g_openTurns; }

CAITurn::~CAITurn() {
    if (--g_openTurns == 0) g_powers.clear();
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
