// The spy minister.
#include "ai/aispyminister.h"

#include <algorithm>
#include <memory>
#include <span>

#include "ai/aiking.h"
#include "ai/airandom.h"
#include "ai/aiweights.h"
#include "country/country.h"
#include "definitions/religion.h"
#include "definitions/spies.h"
#include "definitions/technology.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "gamestate/spycommands.h"
#include "map/province.h"
#include "military/unit.h"

namespace {

bool HasRegiment(const CCountry& country) {
    for (const auto& unit : country.GetUnits())
        if (unit->IsArmy() && unit->GetSubUnitCount() > 0) return true;
    return false;
}

bool SameContinent(const CProvince* a, const CProvince* b) { return a && b && a->GetContinent() == b->GetContinent(); }

}  // namespace

void CAISpyMinister::Start() {
    CAIMinister::Start();
    SetCountdown(1);
}

bool CAISpyMinister::IsHostile(const CCountry& own, const CCountry& other) {
    const CCountryTag& tag = other.GetTag();
    // The own records first: only a country it is at war with, a war target or a neighbour can be
    // hostile, and most countries are none of these. Then, at war, the other's status toward this
    // country (a record far off in memory), read only for the few left.
    const bool atWarWith = own.IsAtWarWith(tag);
    const CAIKing* king = GetKing();
    const bool warTarget = king && king->IsWarTarget(tag.GetIndex());
    if (!atWarWith && !warTarget && !own.IsNeighbour(tag.GetIndex())) return false;
    if (own.IsAtWar() && !other.HoldsWarWith(own.GetTag())) return false;
    if (atWarWith || warTarget) return true;
    // (The value from the country's table of values, without its status's far lines.)
    return AIIsHumanAboveBadboyLimit(other) || own.GetRelationValue(tag).GetRaw() < -100000;
}

void CAISpyMinister::ListCandidates(const CCountry& own, int32_t count, std::vector<int32_t>& out) {
    out.clear();
    if (own.GetTag().IsEveryonesEnemy()) {
        for (int32_t index = 1; index < count; ++index) out.push_back(index);
        return;
    }
    for (const CCountryTag& tag : own.GetEnemies()) out.push_back(tag.GetIndex());
    if (const CAIKing* king = GetKing()) king->AppendWarTargetIndices(out);
    for (const CCountryTag& tag : own.GetNeighbours()) out.push_back(tag.GetIndex());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CAISpyMinister::Think() {
    SetCountdown(7 + AIRandom() % 7);
    if (!IsStarted()) return;
    const CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    CAIKing* king = GetKing();
    if (!own || !state || !king) return;
    CFixedPoint spies;
    own->GetPoolValue(spies, POOL_SPIES);
    if (spies.GetRaw() < 1000 || (own->IsAtWar() && !HasRegiment(*own))) return;
    const bool worldwide = own->GetTechnologyGroup().GetValue().GetRaw() < 500;
    // The budget, worked out for the first hostile country: most thinks meet none.
    float budget = 0.0f;
    bool budgetKnown = false;
    const CProvince* ownCapital = own->GetCapitalProvince();
    const bool annexing = own->GetReligion().HasAnnex();
    const CSpyActionDatabase& actions = CSpyActionDatabase::GetInstance();
    const CSpyAction* bestAction = nullptr;
    const CProvince* bestProvince = nullptr;
    float best = 0.0f;
    const std::vector<CCountry*>& countries = state->GetCountries();
    // Only a country that can be hostile is weighed, in index order; the others, most of the
    // registry, are passed over unread. The tests read nothing but the countries and draw nothing.
    std::vector<int32_t> candidates;
    ListCandidates(*own, static_cast<int32_t>(countries.size()), candidates);
    for (const int32_t index : candidates) {
        if (index < 1 || static_cast<size_t>(index) >= countries.size()) continue;
        const CCountry* other = countries[static_cast<size_t>(index)];
        if (!other || other == own || other->GetTag().IsEveryonesEnemy()) continue;
        if (!IsHostile(*own, *other) || other->GetOwnedProvinces().empty()) continue;
        const CCountryTag& tag = other->GetTag();
        if (!worldwide && !SameContinent(ownCapital, other->GetCapitalProvince())) continue;
        if (own->GetOverlord().IsValid() && own->GetOverlord().GetIndex() == tag.GetIndex()) continue;
        if (own->GetRelation(tag).IsAllied()) continue;
        CFixedPoint badboy;
        other->GetBadboy(badboy);
        int32_t spite = (badboy.ToInt() + 20) * 5 - own->GetRelationValue(tag).ToInt();
        if (spite < 1) spite = 1;
        if (!budgetKnown) {
            budget = 2.0f * AIFloat(own->GetDirectTaxIncome());
            budgetKnown = true;
        }
        for (int32_t at = 0; at < actions.GetCount(); ++at) {
            const CSpyAction& action = actions.GetSpyAction(at);
            const float cost = static_cast<float>(action.GetCost(GetTag()));
            if (cost > budget || king->GetMoney() < cost) continue;
            // The capital alone, or the provinces the other owns read in place.
            const int32_t capitalId = other->GetCapitalId();
            const std::span<const int32_t> targets =
                action.IsCapitalOnly() ? std::span<const int32_t>(&capitalId, 1) : std::span<const int32_t>(other->GetOwnedProvinces());
            for (const int32_t id : targets) {
                const CProvince* province = state->GetProvince(id);
                if (!province || province->GetController().GetIndex() != tag.GetIndex()) continue;
                if (!province->IsDiscoveredBy(GetTag())) continue;
                if (annexing && !province->GetReligion().HasAnnex()) continue;
                if (!own->CanSendSpy(action, *province) || !action.CheckAIWillDo(GetTag(), *province)) continue;
                const float score = AIFloat(province->GetBaseTax()) + static_cast<float>(AIRandom() % spite) +
                                    static_cast<float>(action.GetSuccessChance(GetTag(), *province));
                if (score > best) {
                    best = score;
                    bestAction = &action;
                    bestProvince = province;
                }
            }
        }
    }
    if (!bestAction) return;
    king->SpendMoney(static_cast<float>(bestAction->GetCost(GetTag())));
    AIPostCommand(GetTag(), std::make_unique<CSpyCommand>(bestAction, GetTag(), bestProvince));
}
