// The controller's decisions on units, leaders and provinces: enemy colonies, leaders, a centre of
// trade, preferred unit types, three kinds of disbanding and the capital.
#include <algorithm>
#include <memory>
#include <vector>

#include "ai/aiweights.h"
#include "ai/countryai.h"
#include "country/country.h"
#include "country/ledger.h"
#include "definitions/culture.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/colonycommands.h"
#include "gamestate/countrycommands.h"
#include "gamestate/economiccommands.h"
#include "gamestate/courtcommands.h"
#include "gamestate/gamestate.h"
#include "gamestate/reorganisecommands.h"
#include "gamestate/unitcommands.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"

namespace {

// An invalid tag matches nothing, not even an equally invalid own tag, so a province without a
// valid owner or controller never counts as the country's.
bool IsOwn(const CCountryTag& tag, const CCountryTag& own) { return tag.IsValid() && tag.GetIndex() == own.GetIndex(); }

// A type of the country's group, or of no real group.
bool IsCountrysType(const CCountry& country, const CSubUnitDefinition& type) {
    return !type.GetTechnologyGroup().IsValid() || type.IsOfGroup(country.GetTechnologyGroup());
}

// The sum of the six combat values, in 64 bits: a unit file may give each the least value there is.
int64_t CombatValues(const CSubUnitDefinition& type) {
    // Widening the first operand is enough: + groups from the left, so each later addition is done
    // in 64 bits too. Six values of -2147483648 add up to -12884901888, which 32 bits cannot hold.
    return int64_t{type.GetOffensiveMorale()} + type.GetDefensiveMorale() + type.GetOffensiveFire() +
           type.GetDefensiveFire() + type.GetOffensiveShock() + type.GetDefensiveShock();
}

// At peace and without war targets.
bool IsAtRest(const CCountry& country, const CAIKing& king) { return !country.IsAtWar() && !king.HasWarTargets(); }

}  // namespace

// (Out of line: a level is looked up seldom, and the loops that may look one up stay small.)
[[gnu::noinline]] int32_t CCountryAI::GetUnitTypeLevel(const CSubUnitDefinition* type) {
    return CTechnologyDatabase::GetInstance().GetUnitTypeLevel(type);
}

// The result is null without a game state, so callers test it before use. RunsInOrderInstead() is
// asked only about an id outside 0 to GetProvinceCount() - 1, since && stops at an id in range.
const CProvince* CCountryAI::ProvinceOfDecision(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return nullptr;
    if ((id < 0 || id >= state->GetProvinceCount()) && RunsInOrderInstead()) return nullptr;
    return state->GetProvince(id);
}

// Works in two steps: the walk over the units sorts the occupied enemy provinces into two lists,
// then each listed province gets one order, given through a unit standing there. Burn orders are
// posted before seize orders.
void CCountryAI::ManageColonies() {
    const CCountry* country = AICountry(m_tag);
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return;
    std::vector<CProvince*> seize;
    std::vector<CProvince*> burn;
    for (const auto& unit : country->GetUnits()) {
        CProvince* province = unit->GetLocation();
        if (unit->IsInCombat() || !province) continue;
        const CCountry* owner = province->GetOwner().IsValid() ? province->GetOwner().GetCountry() : nullptr;
        // A province that is no colony goes on only if its owner's religion has the annex right; a
        // colony goes on under any religion.
        if (!owner || (!province->IsColony() && !owner->GetReligion().HasAnnex())) continue;
        if (owner->GetCapitalId() == province->GetId() || !owner->IsAtWarWith(m_tag)) continue;
        // Standing in the province is not enough: the country must already control it.
        if (!IsOwn(province->GetController(), m_tag)) continue;
        // Several units may stand in one province; without this test each of them would add it
        // again and a second order would follow.
        if (std::find(seize.begin(), seize.end(), province) != seize.end() ||
            std::find(burn.begin(), burn.end(), province) != burn.end())
            continue;
        // One of the three reasons is enough. Culture groups are compared by address, so both
        // cultures must refer to the same group object. For a country under AI control keep is
        // true every time, so its burn list stays empty. A province that is no colony is seized
        // whatever keep says.
        const bool keep = province->BordersCountry(m_tag) ||
                          &province->GetCulture().GetGroup() == &country->GetPrimaryCulture().GetGroup() ||
                          state->IsAIControlled(m_tag);
        (keep || !province->IsColony() ? seize : burn).push_back(province);
    }
    // Gives the first match in the order of the country's unit list, or null, in which case no
    // order is posted. The country still owns the unit.
    const auto firstUnitIn = [country](const CProvince* province) -> const CUnit* {
        for (const auto& unit : country->GetUnits())
            if (unit->GetLocation() == province) return unit.get();
        return nullptr;
    };
    for (const CProvince* province : burn)
        if (const CUnit* unit = firstUnitIn(province)) PostOrder(std::make_unique<CBurnColonyCommand>(unit));
    for (const CProvince* province : seize)
        if (const CUnit* unit = firstUnitIn(province)) PostOrder(std::make_unique<CSeizeColonyCommand>(unit));
}

// Pairs leaders with units greedily: every allowed pair is scored, the pairs are sorted from the
// best down, and a pair is taken when both its leader and its unit are still free. A leader or
// unit thus serves in one pair at most.
void CCountryAI::AssignLeaders() {
    const CCountry* country = AICountry(m_tag);
    if (!country || country->GetLeaders().empty() || country->GetUnits().empty()) return;
    std::vector<const CUnit*> freeUnits;
    for (const auto& unit : country->GetUnits())
        if (!unit->IsInCombat()) freeUnits.push_back(unit.get());
    struct SCandidate {
        const CLeader* leader;
        const CUnit* unit;
        float score;
    };
    std::vector<const CLeader*> freeLeaders;
    std::vector<SCandidate> candidates;
    // (The navies of an exploration plan, which the king keeps with the admiral, come with the navy.)
    for (const CLeader* leader : country->GetLeaders()) {
        if (!leader) continue;
        const CUnit* commanded = leader->GetUnit();
        // A leader in battle stays where he is, and conquistadors and explorers are left out of
        // the pairing altogether.
        if ((commanded && commanded->IsInCombat()) || leader->GetType() == CLeader::Conquistador ||
            leader->GetType() == CLeader::Explorer)
            continue;
        freeLeaders.push_back(leader);
        for (const CUnit* unit : freeUnits) {
            if (unit->IsArmy() != leader->IsLandLeader()) continue;
            // With shock 3 and fire 2, a leader scores 50 for a unit of strength 10, and 60 if he
            // commands it already. A unit of strength 11 scores 55 and does not draw him away; one
            // of strength 13 scores 65 and does, if it is still free. The bonus keeps leaders from
            // changing units over small differences in strength.
            float score = AIFloat(unit->GetTotalStrength()) * static_cast<float>(leader->GetShock() + leader->GetFire());
            if (commanded == unit) score *= 1.2f;
            // A unit without strength, or a leader whose shock and fire add up to 0, forms no
            // pair.
            if (score > 0.0f) candidates.push_back({leader, unit, score});
        }
    }
    // Pairs of equal score keep the order in which they were added, by leader and then by unit, so
    // the same lists give the same orders. A plain sort would not promise that.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.score > b.score; });
    for (const SCandidate& candidate : candidates) {
        if (freeLeaders.empty() || freeUnits.empty()) break;
        const auto leader = std::find(freeLeaders.begin(), freeLeaders.end(), candidate.leader);
        const auto unit = std::find(freeUnits.begin(), freeUnits.end(), candidate.unit);
        if (leader == freeLeaders.end() || unit == freeUnits.end()) continue;
        // A leader who already commands the unit needs no order, but the pair still leaves both
        // lists below. Otherwise a lower pair could take the unit from him or send him elsewhere.
        if (candidate.leader->GetUnit() != candidate.unit)
            PostOrder(std::make_unique<CAssignLeaderCommand>(candidate.unit, *candidate.leader));
        freeLeaders.erase(leader);
        freeUnits.erase(unit);
    }
}

void CCountryAI::FoundCenterOfTrade() {
    const CCountry* country = AICountry(m_tag);
    // War alone does not stop the founding; it does so only for a country whose religion has the
    // annex right.
    if (!country || (country->IsAtWar() && country->GetReligion().HasAnnex())) return;
    // (A treasury short of the cost allows no province: none is read.)
    if (!country->CanAffordCenterOfTrade()) return;
    const CProvince* best = nullptr;
    float bestScore = 0.0f;
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* province = ProvinceOfDecision(id);
        if (!province || !country->CanCreateCenterOfTrade(*province)) continue;
        float score = AIFloat(province->GetBaseTax());
        // A core weighs 25 times its base tax: a core of base tax 1 scores 25 and beats a province
        // of base tax 24 that is no core.
        if (province->IsCore(m_tag)) score *= 25.0f;
        // The score must exceed 0 at the start, so a province without base tax is never chosen.
        // Between equal scores the first in the owned list stays.
        if (score > bestScore) {
            bestScore = score;
            best = province;
        }
    }
    if (best) PostOrder(std::make_unique<CCreateCoTCommand>(m_tag, best->GetId()));
}

// Two stores save the lookup. The caller's known holds levels for one pass, and
// m_preferredTypeLevels holds them between passes for as long as the category's preferred type is
// the same object.
int32_t CCountryAI::GetPreferredTypeLevel(const CCountry& country, int32_t category, SCategoryLevels& known) {
    // A category outside the arrays has no slot in either store, so its level is looked up on each
    // call.
    if (category < 0 || category >= SubUnitCategoryCount)
        return GetUnitTypeLevel(&country.GetPreferredSubUnit(category));
    // A reference, so that the assignment below fills the caller's slot and the next call for this
    // category returns at once.
    int32_t& level = known[static_cast<size_t>(category)];
    if (level == UnknownLevel) {
        const CSubUnitDefinition* type = &country.GetPreferredSubUnit(category);
        SUnitTypeLevel& kept = m_preferredTypeLevels[static_cast<size_t>(category)];
        if (kept.type != type) kept = {type, GetUnitTypeLevel(type)};
        level = kept.level;
    }
    return level;
}

// The levels of the enabled types and the latest level per category are rebuilt only when the type
// list or the technology group has changed. A check per category then decides whether the types
// need a walk at all, and that walk posts the orders.
void CCountryAI::SetPreferredUnits() {
    const CCountry* country = AICountry(m_tag);
    if (!country || country->IsAtWar()) return;
    const std::vector<const CSubUnitDefinition*>& types = country->GetTechnologyStatus().GetEnabledUnitTypes();
    // The list grows only when a level is reached: the levels of its types are kept with a copy of it,
    // and the latest level of each category among the types the country may prefer with the group.
    const CTechnologyGroup* group = &country->GetTechnologyGroup();
    if (types != m_enabledTypes || group != m_enabledTypesGroup) {
        if (types != m_enabledTypes) {
            // A copy, since types refers to the country's own list: a kept reference would change
            // along with it and the comparison above could not notice.
            m_enabledTypes = types;
            m_enabledTypeLevels.clear();
            // Null entries get a level as well, so that m_enabledTypeLevels[index] belongs to
            // types[index] in both loops below.
            for (const CSubUnitDefinition* type : types) m_enabledTypeLevels.push_back(GetUnitTypeLevel(type));
        }
        m_enabledTypesGroup = group;
        // A change of group alone comes here too: the levels stay valid, but IsCountrysType() may
        // now admit other types.
        m_latestCategoryLevels.fill(UnknownLevel);
        m_enabledCategoriesKnown = true;
        for (size_t index = 0; index < types.size(); ++index) {
            const CSubUnitDefinition* type = types[index];
            if (!type || !type->IsReal() || !IsCountrysType(*country, *type)) continue;
            const int32_t category = type->GetCategory();
            if (category < 0 || category >= SubUnitCategoryCount) {
                // Such a type has no slot among the latest levels, so the shortcut could miss it.
                // Clearing the flag makes each pass walk the types until the next rebuild.
                m_enabledCategoriesKnown = false;
                continue;
            }
            int32_t& latest = m_latestCategoryLevels[static_cast<size_t>(category)];
            latest = std::max(latest, m_enabledTypeLevels[index]);
        }
    }
    SCategoryLevels preferred;
    preferred.fill(UnknownLevel);
    // A type is preferred when its level is later than its category's preferred type's: with no
    // category whose latest type is, none is, and the types are not walked.
    if (m_enabledCategoriesKnown) {
        bool later = false;
        // Stops at the first category with a later type, as one is enough to need the walk. Levels
        // looked up here stay in preferred and serve the walk too.
        for (int32_t category = 0; category < SubUnitCategoryCount && !later; ++category) {
            const int32_t latest = m_latestCategoryLevels[static_cast<size_t>(category)];
            later = latest != UnknownLevel && GetPreferredTypeLevel(*country, category, preferred) < latest;
        }
        if (!later) return;
    }
    for (size_t index = 0; index < types.size(); ++index) {
        const CSubUnitDefinition* type = types[index];
        if (!type || !type->IsReal() || !IsCountrysType(*country, *type)) continue;
        // An equal level posts nothing: with a preferred type of level 5, a type of level 5 is
        // passed over and one of level 6 gets an order. Orders posted during the walk do not alter
        // the levels held in preferred.
        if (GetPreferredTypeLevel(*country, type->GetCategory(), preferred) < m_enabledTypeLevels[index])
            PostOrder(std::make_unique<CChangePreferedUnit>(m_tag, type));
    }
}

// Posts at most one order per call, for the first ship found whose type is of an earlier level
// than the preferred type of its category. A fleet is thus renewed ship by ship over many calls.
void CCountryAI::DisbandOutdatedShips() {
    const CCountry* country = AICountry(m_tag);
    if (!country || !IsAtRest(*country, *m_king)) return;
    SCategoryLevels preferred;
    preferred.fill(UnknownLevel);
    // Most ships of a fleet are of the type of the ship before.
    const CSubUnitDefinition* lastType = nullptr;
    int32_t lastLevel = UnknownLevel;
    for (const auto& unit : country->GetUnits()) {
        const CNavy* navy = unit->IsNavy() ? unit->AsNavy() : nullptr;
        // Navies in battle or with armies aboard are passed over, so no transport is disbanded
        // under its load.
        if (!navy || navy->IsInCombat() || navy->IsCarryingArmies()) continue;
        for (const auto& ship : navy->GetSubUnits()) {
            const CSubUnitDefinition* type = ship->GetDefinition();
            if (!type) continue;
            // lastType starts as null and null types are skipped above, so the first ship always
            // sets lastLevel before it is compared.
            if (type != lastType) {
                lastType = type;
                lastLevel = GetUnitTypeLevel(type);
            }
            if (lastLevel < GetPreferredTypeLevel(*country, type->GetCategory(), preferred)) {
                PostOrder(std::make_unique<CDisbandRegimentCommand>(ship.get()));
                return;
            }
        }
    }
}

// Unlike the other two kinds of disbanding, this one posts an order for every match: all mercenary
// regiments of armies outside battle go in one call.
void CCountryAI::DisbandMercenaries() {
    const CCountry* country = AICountry(m_tag);
    if (!country || !IsAtRest(*country, *m_king)) return;
    for (const auto& unit : country->GetUnits()) {
        if (!unit->IsArmy() || unit->IsInCombat()) continue;
        for (const auto& regiment : unit->GetSubUnits())
            if (regiment->IsMercenary()) PostOrder(std::make_unique<CDisbandRegimentCommand>(regiment.get()));
    }
}

// Disbands one regiment per call, the one with the lowest combat values, when costs reach nine
// tenths of income and the army carries a fair share of them.
void CCountryAI::DisbandForUpkeep() {
    const CCountry* country = AICountry(m_tag);
    if (!country || !IsAtRest(*country, *m_king)) return;
    const float land = AIFloat(country->GetLandMaintenanceCost(CFixedPoint(1)));
    const float naval = AIFloat(country->GetNavalMaintenanceCost(CFixedPoint(1)));
    const auto& expense = country->GetLedger().GetThisYearExpense();
    // The size is tested first because the ledger may hold fewer entries; the cost then counts as
    // 0.
    const float interest = expense.size() > 15 ? AIFloat(expense[15]) : 0.0f;
    CFixedPoint income;
    country->GetEstimatedMonthlyIncome(income);
    const float costs = land + naval + interest;
    // Without income any cost is too much.
    const float ratio = AIFloat(income) > 0.0f ? costs / AIFloat(income) : (costs > 0.0f ? AIMaxWeight : 0.0f);
    // Costs of 8 against an income of 10 give 0.8 and nothing is disbanded; costs of 12 give 1.2
    // and the check goes on.
    if (ratio < 0.9f) return;
    // When the land cost is small beside the rest, losing a regiment would help little: land 3
    // against 10 gives 0.3 and ends here. The first test avoids a division by 0 when there are no
    // other costs.
    if (interest + naval > 0.0f && land / (interest + naval) < 0.33f) return;
    const CSubUnit* weakest = nullptr;
    int64_t least = 99999;
    for (const auto& unit : country->GetUnits()) {
        if (!unit->IsArmy() || unit->IsInCombat()) continue;
        const CProvince* location = unit->GetLocation();
        // Armies in an area where the king has a front keep all their regiments.
        if (m_king->HasFrontInArea(location ? location->GetOwnerArea() : nullptr)) continue;
        for (const auto& regiment : unit->GetSubUnits()) {
            const CSubUnitDefinition* type = regiment->GetDefinition();
            // A regiment without a definition counts as 0, so it goes before any whose values add
            // up to more. The strict comparison below keeps the first of equals.
            const int64_t values = type ? CombatValues(*type) : 0;
            if (values < least) {
                least = values;
                weakest = regiment.get();
            }
        }
    }
    if (weakest) PostOrder(std::make_unique<CDisbandRegimentCommand>(weakest));
}

// Looks for a capital in a much larger area when the present one lies in a small one. Having no
// capital counts as an area of size 0, so the search then runs as well.
void CCountryAI::MoveCapital() {
    const CCountry* country = AICountry(m_tag);
    if (!country || country->IsAtWar() || country->GetOwnerAreas().size() == 1) return;
    const CProvince* capital = country->GetCapitalProvince();
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    const int32_t capitalSize = capitalArea ? static_cast<int32_t>(capitalArea->GetProvinces().size()) : 0;
    const int32_t owned = static_cast<int32_t>(country->GetOwnedProvinces().size());
    // The division drops the remainder: with 20 provinces the limit is 2, so a capital area of 3
    // keeps the capital and one of 2 lets the search go on. An area of 5 or more keeps it however
    // large the country is.
    if (capitalSize > owned / 8 || capitalSize > 4) return;
    // One walk both checks that every province is its own, free of sieges and battles (else nothing
    // moves) and scores the candidates: the scoring posts nothing, so a walk cut short leaves nothing.
    const CCulture* culture = &country->GetPrimaryCulture();
    const CReligion* religion = &country->GetReligion();
    const CProvince* best = nullptr;
    float bestScore = 0.0f;
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* province = ProvinceOfDecision(id);
        if (!province) continue;
        if (!IsOwn(province->GetController(), m_tag) || province->HasSiege() || province->HasCombat()) return;
        const COwnerArea* area = province->GetOwnerArea();
        // Culture and religion are compared by address: the province must share the very objects
        // of the country, and a culture of the same group is not enough.
        if (!area || &province->GetCulture() != culture || &province->GetReligion() != religion) continue;
        const int32_t size = static_cast<int32_t>(area->GetProvinces().size());
        // The new area must be more than four times as large: for a capital area of 2 it needs at
        // least 9 provinces.
        if (size <= 4 * capitalSize || !province->IsCore(m_tag) || province->GetFortLevel() <= 0) continue;
        // Base tax 5, manpower 3 and fort level 1 in an area of 10 provinces give 90. A port makes
        // it 180, and one neighbour under another owner halves that to 90 again.
        float score = (AIFloat(province->GetBaseTax()) + AIFloat(province->GetManpower()) +
                       static_cast<float>(province->GetFortLevel())) *
                      static_cast<float>(size);
        if (province->HasPort()) score *= 2.0f;
        const CProvinceTemplate& place = province->GetTemplate();
        // Each neighbour owned by another country halves the score, so three of them leave an
        // eighth. Unowned neighbours cost nothing.
        for (int32_t index = 0; index < place.GetNeighbourCount(); ++index)
            if (const CProvince* neighbour = ProvinceOfDecision(place.GetNeighbour(index));
                neighbour && neighbour->GetOwner().IsValid() && !IsOwn(neighbour->GetOwner(), m_tag))
                score *= 0.5f;
        if (province == capital) score *= 2.0f;
        if (score > bestScore) {
            bestScore = score;
            best = province;
        }
    }
    if (!best || best == capital || (capitalArea && best->GetOwnerArea() == capitalArea)) return;
    PostOrder(std::make_unique<CMoveCapitalCommand>(m_tag, best->GetId()));
}
