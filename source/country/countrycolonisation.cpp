// What a country's colonists and missionaries ask of it: placement chances, distances, travel time
// and cost, the colonies under way; with the naval morale that the completed constructions use.
#include <algorithm>

#include "country/country.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "map/province.h"

namespace {

// Answers whether a colonist can be sent to a province, at what price, with what chance and how
// long the way takes, and keeps the list of colonies under way. Distance from the capital drives
// both price and travel time. CanSendColonist joins the price with the treasury and the colonist
// pool, but only tests them and takes nothing away. Naval morale and the bounded writing of pools
// stand beside this.
constexpr int32_t DEFINE_COLONIST_COST = 19;
constexpr int32_t DEFINE_COLONIST_DISTANCE = 20;
constexpr int32_t DEFINE_COLONIST_SPEED = 21;
constexpr int32_t DEFINE_COLONIST_CHANCE = 22;
constexpr int32_t OPTION_FREE_COLONISTS = 3;

// Keeps a chance within 0.010 .. 0.990, so modifiers can make a placement neither impossible nor
// certain.
CFixedPoint ClampChance(CFixedPoint chance) {
    return std::clamp(chance, CFixedPoint::FromRaw(10), CFixedPoint::FromRaw(990));
}

}  // namespace

CFixedPoint CCountry::GetColonistPlacementChance(const CProvince& province) const {
    CFixedPoint chance = m_modifier.GetValue(MODIFIER_COLONIST_PLACEMENT_CHANCE) +
                         CDefines::GetInstance().GetEconomy(DEFINE_COLONIST_CHANCE) +
                         province.GetModifier().GetValue(MODIFIER_LOCAL_COLONIST_PLACEMENT_CHANCE);
    const CFixedPoint bonus = CFixedPoint::FromRaw(50);
    if (&province.GetReligion() == &GetReligion()) chance += bonus;
    if (&province.GetCulture() == &GetPrimaryCulture()) chance += bonus;
    // The bonuses add up: a province of the primary culture is also of its group and gets 0.100,
    // or 0.150 with the same religion. A chance of 0.300 then becomes 0.450.
    if (&province.GetCulture().GetGroup() == &GetPrimaryCulture().GetGroup()) chance += bonus;
    return ClampChance(chance);
}

CFixedPoint CCountry::GetMissionaryPlacementChance(const CProvince& province) const {
    return ClampChance(m_modifier.GetValue(MODIFIER_MISSIONARY_PLACEMENT_CHANCE) +
                       province.GetModifier().GetValue(MODIFIER_LOCAL_MISSIONARY_PLACEMENT_CHANCE));
}

int32_t CCountry::GetTravelTime(int32_t provinceId) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    const CProvince* province = state ? state->GetProvince(provinceId) : nullptr;
    // Used when the province is not found, the same value as for a country without a capital.
    CFixedPoint distance(2000);
    if (province) GetDistanceFromCapital(distance, *province);
    CFixedPoint days;
    distance.Multiply(CDefines::GetInstance().GetEconomy(DEFINE_COLONIST_SPEED), days);
    // The extra day keeps the time at 1 or more even at distance 0.
    return days.ToInt() + 1;
}

void CCountry::GetColonistCost(CFixedPoint& out, const CProvince& province) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (state && state->GetGamePlaySettings().GetSetting(OPTION_FREE_COLONISTS) != 0) {
        // Returns before the floor of 5.000 below, so free colonists really cost 0.
        out = CFixedPoint();
        return;
    }
    const CDefines& defines = CDefines::GetInstance();
    const CFixedPoint one(1);
    CFixedPoint cost = defines.GetEconomy(DEFINE_COLONIST_COST);
    cost *= one + m_modifier.GetValue(MODIFIER_COLONIST_COST);
    cost *= one + province.GetModifier().GetValue(MODIFIER_LOCAL_COLONIST_COST);
    CFixedPoint distance;
    GetDistanceFromCapital(distance, province);
    CFixedPoint factor;
    distance.Divide(defines.GetEconomy(DEFINE_COLONIST_DISTANCE).GetRaw(), factor);
    // Distance can raise the price up to threefold but never lowers it. A cost of 22.000 at
    // distance 500.000 with a define of 250.000 doubles to 44.000; at distance 100.000 it stays
    // 22.000.
    cost *= std::clamp(factor, one, CFixedPoint(3));
    out = std::max(cost, CFixedPoint(5));
}

bool CCountry::CanSendColonist(const CProvince& province) const {
    if (!CanColonizeProvince(province)) return false;
    CFixedPoint cost;
    GetColonistCost(cost, province);
    return m_treasury >= cost && GetPool(POOL_COLONISTS) >= CFixedPoint(1);
}

void CCountry::AddColonyConstruction(CConstruction* construction) {
    // A construction already listed is not added twice.
    if (std::find(m_colonyConstructions.begin(), m_colonyConstructions.end(), construction) ==
        m_colonyConstructions.end())
        m_colonyConstructions.push_back(construction);
}

void CCountry::RemoveColonyConstruction(CConstruction* construction) {
    // Takes the pointer off the list without deleting the construction; one that is not listed
    // changes nothing.
    std::erase(m_colonyConstructions, construction);
}

void CCountry::GetNavalMorale(CFixedPoint& out) const {
    // However negative the modifier, morale does not fall below 0.100.
    out = std::max(m_technologyStatus->GetNavalMorale() + m_modifier.GetValue(MODIFIER_NAVAL_MORALE),
                   CFixedPoint::FromRaw(100));
}

// A write to an index outside the pools is dropped silently; a value of 7.500 is stored as 5.000.
void CCountry::SetPool(int32_t pool, CFixedPoint value) {
    // A pool holds 0.000 .. 5.000, whoever writes it.
    if (pool >= 0 && pool < POOL_COUNT)
        m_pools[static_cast<size_t>(pool)] = std::clamp(value, CFixedPoint(), CFixedPoint(5));
}
