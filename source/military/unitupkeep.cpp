// How units are kept up and judge the land around them: monthly reinforcement and repair, morale
// recovery, the attrition value, the province to retreat to, siege readiness, looting and access.
#include <algorithm>
#include <string>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/staticmodifier.h"
#include "definitions/technologystatus.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/pathfind.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "mappresentation/zamgraphics.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/leader.h"
#include "military/unit.h"
#include "random/random.h"

namespace {

// The military defines of one month's reinforcement of a regiment and repair of a ship.
constexpr int32_t DefineArmyReinforcement = 28;
constexpr int32_t DefineNavyRepair = 29;
// The income category of taxes, which the loot is booked under.
constexpr int32_t IncomeTax = 0;
// The object type whose text shows the loot above the province.
constexpr const char* LootTextType = "ProvinceTaxText";
// The least total strength that holds a siege (thousandths).
constexpr int32_t LeastSiegeStrength = 1;
// Retreat scores, in thousandths.
constexpr int32_t ScoreSeaZone = 3000;
// With enemies present the score is 1000 / count, but no lower than this: 4 give 250, while 30
// give 33, raised to 50.
constexpr int32_t ScoreLeastAmongEnemies = 50;
// Above ScoreLeastChosen, so unowned land stays a last resort rather than being ruled out.
constexpr int32_t ScoreNoOwner = 20;
constexpr int32_t ScoreOwnedAndHeld = 16000;
constexpr int32_t ScoreHeld = 14000;
constexpr int32_t ScoreHeldByAlly = 12000;
constexpr int32_t ScoreOwned = 8000;
constexpr int32_t ScoreOwnedByAlly = 6000;
constexpr int32_t ScoreOther = 2000;
// A score must be greater than this to be chosen, which drops the zero of a forbidden or strongly
// garrisoned province.
constexpr int32_t ScoreLeastChosen = 10;

CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// Holds an oversized 64-bit result at the 32-bit limits instead of letting it wrap to the other
// sign.
CFixedPoint Clamped(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

// a x (1.000 + the country's total of the modifier type).
CFixedPoint Raised(CFixedPoint value, const CCountry& country, int32_t modifier) {
    // Multiplies in 64 bits before dividing, so neither overflow nor early rounding spoils the
    // result: 2.000 with a modifier of 0.250 is 2000 * 1250 / 1000 = 2500, or 2.500.
    return Clamped(int64_t{value.GetRaw()} * (1000 + int64_t{country.GetModifier().GetValue(modifier).GetRaw()}) / 1000);
}

// Two empty tags do not match, so an ownerless unit never counts as being at home in an ownerless
// province.
bool SameCountry(const CCountryTag& a, const CCountryTag& b) {
    return a.GetIndex() != 0 && a.GetIndex() == b.GetIndex();
}

bool HasRealOwner(const CProvince& province) {
    return province.GetOwner().GetIndex() != 0 && !province.GetOwner().IsNoCountry();
}

// An army's reinforcement: the manpower it draws (capped by the whole pool without applying). An
// army that lacks nothing (its kept sums tell without a walk over the regiments) takes nothing.
CFixedPoint ReinforceArmy(const CArmy& army, bool apply) {
    CCountry* country = CountryOf(army.GetOwner());
    if (!country || army.GetMissingStrength().GetRaw() == 0) return {};
    const CFixedPoint rate = army.GetReinforceRate();
    int64_t drawn = 0;
    for (const auto& regiment : army.GetSubUnits()) {
        const CFixedPoint strength = regiment->GetStrength();
        // A regiment is never filled past 1.000: at strength 0.950 and a rate of 0.080 it gets
        // 0.050. A full one yields zero and is skipped.
        CFixedPoint add = std::min(rate, CFixedPoint(1) - strength);
        if (add.GetRaw() <= 0) continue;
        // Mercenaries are filled without touching the manpower pool, and what they gain is left
        // out of the returned sum.
        if (!regiment->IsMercenary()) {
            CFixedPoint manpower;
            // Read anew for each regiment, because an applied draw shrinks the pool for the next.
            // With 0.100 in the pool and two regiments wanting 0.080 each, applying draws 0.080
            // and 0.020, whereas the estimate reports 0.160. A negative pool counts as empty.
            country->GetManpower(manpower);
            add = std::min(add, std::max(manpower, CFixedPoint()));
            if (add.GetRaw() <= 0) continue;
            drawn += add.GetRaw();
            if (apply) country->AddManpower(-add);
        }
        if (apply) regiment->SetStrength(strength + add);
    }
    return Clamped(drawn);
}

}  // namespace

// Strength each regiment may regain in one pass: maintenance times the define, doubled on land the
// country owns, whoever controls it, then raised by the speed modifier. With maintenance 0.500, a
// define of 0.100 and a modifier of 0.200, that is 0.050, at home 0.100, finally 0.120.
CFixedPoint CArmy::GetReinforceRate() const {
    const CCountry* country = CountryOf(GetOwner());
    if (!country) return {};
    CFixedPoint maintenance;
    country->GetLandMaintenance(maintenance);
    CFixedPoint rate;
    maintenance.Multiply(CDefines::GetInstance().GetMilitary(DefineArmyReinforcement), rate);
    if (GetLocation() && SameCountry(GetLocation()->GetOwner(), GetOwner())) rate = Clamped(int64_t{rate.GetRaw()} * 2);
    return Raised(rate, *country, MODIFIER_REINFORCE_SPEED);
}

// The result, also put in out, is the manpower drawn. Ships draw none, so a fleet yields zero even
// when it is repaired, which happens only in a province with a port.
CFixedPoint CUnit::Reinforce(CFixedPoint& out, bool apply) {
    if (const CArmy* army = AsArmy()) return out = ReinforceArmy(*army, apply);
    out = CFixedPoint();
    const CCountry* country = CountryOf(m_owner);
    if (!country || !m_location || !m_location->HasPort()) return out;
    CFixedPoint maintenance;
    country->GetNavalMaintenance(maintenance);
    CFixedPoint rate;
    maintenance.Multiply(CDefines::GetInstance().GetMilitary(DefineNavyRepair), rate);
    for (const auto& ship : m_subUnits) ship->SetStrength(ship->GetStrength() + rate);
    return out;
}

// The estimate for display or planning: the same walk as Reinforce, but with nothing applied.
// Fleets give zero.
CFixedPoint CUnit::GetReinforcement() const {
    const CArmy* army = IsArmy() ? static_cast<const CArmy*>(this) : nullptr;
    return army ? ReinforceArmy(*army, false) : CFixedPoint();
}

void CUnit::RecoverMorale() {
    const CCountry* country = CountryOf(m_owner);
    if (!country) return;
    if (IsNavy()) {
        CFixedPoint naval;
        country->GetNavalMorale(naval);
        // All ships share one maximum, so the same value is passed for regular and hired
        // sub-units.
        if (HasMoraleOf(naval, naval)) return;
        for (const auto& ship : m_subUnits) ship->RecoverMorale(naval);
        return;
    }
    CFixedPoint land;
    country->GetLandMorale(land);
    // Mercenaries aim for a maximum of their own: the technology's land morale plus the built-in
    // maintenance modifier, if that exists, rather than the country's land morale.
    CFixedPoint hired = country->GetTechnologyStatus().GetLandMorale();
    if (const CStaticModifier* upkeep = CStaticModifierDatabase::GetInstance().GetBuiltin(STATIC_LAND_MAINTENANCE))
        hired += upkeep->GetValue(MODIFIER_LAND_MORALE);
    // A unit whose sub-units all stand at their maximum already (the kept facts tell without a walk)
    // recovers nothing.
    if (HasMoraleOf(land, hired)) return;
    for (const auto& regiment : m_subUnits) regiment->RecoverMorale(regiment->IsMercenary() ? hired : land);
}

// out is zeroed first, so each early return means no attrition. Fleets are charged for time at
// sea, armies for crowding beyond the supply limit.
void CUnit::GetAttritionPercent(CFixedPoint& out) const {
    out = CFixedPoint();
    const CCountry* country = CountryOf(m_owner);
    if (!country || !m_location) return;
    const int32_t maneuver = HasLeader() ? GetLeader().GetManeuver() : 0;
    if (IsNavy()) {
        // Fleets of computer-controlled countries suffer none, nor does a fleet in a land province
        // or in a sea zone bordering its owner's control.
        if (GetCurrentGameState().IsAIControlled(m_owner)) return;
        if (m_location->IsLand() || m_location->BordersController(m_owner)) return;
        const int32_t months = static_cast<const CNavy*>(this)->GetMonthsAtSea();
        // Three months give 3 * 2000 + 1000 = 7000. Outside a sea-display zone 5000 is added, and
        // a leader with maneuver 2 takes off 2000, leaving 10.000 before the country's modifier. A
        // skilled leader can push the value below zero, hence the floor.
        int64_t value = int64_t{months} * 2000 + 1000;
        if (!m_location->GetTemplate().IsSeaDisplay()) value += 5000;
        value -= int64_t{maneuver} * 1000;
        out = std::max(Raised(Clamped(value), *country, MODIFIER_NAVAL_ATTRITION), CFixedPoint());
        return;
    }
    // Every army in the province counts, whoever owns it, since all share the same supply.
    int64_t troops = 0;
    for (const CUnit* unit : m_location->GetUnits())
        if (unit->IsArmy()) troops += unit->GetTotalStrength().GetRaw();
    troops -= int64_t{maneuver} * 1000;
    CFixedPoint local;
    m_location->GetAttrition(local, m_owner);
    // Only the excess over the limit hurts. Troops of 12.000, less 2.000 for maneuver 2, plus
    // 1.000 local attrition make 11.000; with no modifier and a supply limit of 8, the result is
    // 3.000, unless the province's maximum is lower.
    const CFixedPoint n = Raised(Clamped(troops + local.GetRaw()), *country, MODIFIER_LAND_ATTRITION);
    CFixedPoint supply;
    m_location->GetSupplyLimit(supply, m_owner);
    const CFixedPoint limit(supply.ToInt());
    if (n > limit) out = std::min(n - limit, CFixedPoint(m_location->GetMaxAttrition()));
}

// Rates one neighbour as a refuge. Zero means the unit cannot go there: no such province, no right
// to enter, a blocked crossing or too strong a garrison.
CFixedPoint CUnit::GetRetreatScore(const SAdjacency& adjacency) const {
    CProvince* neighbour = FindMapProvince(adjacency.neighbour);
    const CCountry* country = CountryOf(m_owner);
    if (!neighbour || !country || !m_location || !CanEnter(*neighbour) || IsCrossingBlocked(*this, adjacency)) return {};
    if (neighbour->IsSeaZone()) return CFixedPoint::FromRaw(ScoreSeaZone);
    // From the sea, a unit can withdraw only to a province whose port opens onto this very sea
    // zone.
    if (m_location->IsSeaZone()) {
        const CPort* port = neighbour->GetPort();
        if (!port || port->GetSeaZone() != m_location->GetId()) return {};
    }
    const CCountryTag& owner = neighbour->GetOwner();
    const CCountryTag& controller = neighbour->GetController();
    // The order of the tests decides: enemy troops come first, so even an owned and held province
    // scores at most 1.000 with enemies in it. Control is then weighed before ownership, because
    // an ally's occupation shelters better than owned land in foreign hands.
    int32_t score = 0;
    if (const int32_t enemies = neighbour->GetUnits().CountSubUnitsMatching(m_owner); enemies > 0)
        score = std::max(1000 / enemies, ScoreLeastAmongEnemies);
    else if (owner.GetIndex() == 0) score = ScoreNoOwner;
    else if (SameCountry(controller, m_owner)) score = SameCountry(owner, m_owner) ? ScoreOwnedAndHeld : ScoreHeld;
    else if (controller.GetIndex() != 0 && country->GetRelation(controller).IsAllied()) score = ScoreHeldByAlly;
    else if (SameCountry(owner, m_owner)) score = ScoreOwned;
    else if (country->GetRelation(owner).IsAllied()) score = ScoreOwnedByAlly;
    else score = ScoreOther;
    // A stronger hostile garrison holds the province (a garrison of 1000 men counts 1.000).
    if (country->IsAtWarWith(controller) && !neighbour->GetSiege() &&
        neighbour->GetGarrison().GetRaw() / 1000 > GetTotalStrength().GetRaw())
        score = 0;
    // A garrison of 3000 men counts as 3.000 and so rules the province out for a unit of strength
    // 2.500. If the province is already under siege, the garrison is disregarded.
    return CFixedPoint::FromRaw(score);
}

// Units of these three tags have no retreat province, nor has a unit without a location. Callers
// must also expect nullptr when no neighbour scores high enough.
CProvince* CUnit::FindRetreatProvince() const {
    const std::string code = m_owner.GetCode();
    if (code == "REB" || code == "NAT" || code == "PIR" || !m_location) return nullptr;
    CProvince* best = nullptr;
    CFixedPoint bestScore;
    for (const SAdjacency& adjacency : m_location->GetTemplate().GetAdjacencies()) {
        const CFixedPoint score = GetRetreatScore(adjacency);
        // An equal score does not replace the best so far, so the first of several equals in
        // adjacency order wins and the choice is repeatable.
        if (score.GetRaw() <= ScoreLeastChosen || (best && score <= bestScore)) continue;
        best = FindMapProvince(adjacency.neighbour);
        bestScore = score;
    }
    return best;
}

bool CUnit::CanSiege() const {
    if (IsMoving() || m_retreating) return false;
    const CFixedPoint strength = GetTotalStrength();
    // Strictly greater: a unit with exactly 0.001 left cannot hold a siege.
    if (strength.GetRaw() > LeastSiegeStrength) return true;
    if (IsRandomLogging())
        LOG(LOG_RANDOM) << "GetTotalStrength() " << strength << " < CFixedPoint(0.001f) "
                        << CFixedPoint::FromRaw(LeastSiegeStrength) << std::endl;
    return false;
}

bool CUnit::CanLoot() const {
    const CArmy* army = IsArmy() ? static_cast<const CArmy*>(this) : nullptr;
    const CCountry* country = CountryOf(m_owner);
    if (!army || army->IsTransported() || !country || !m_location || !m_location->IsLand() || m_location->IsLooted())
        return false;
    const CCountryTag& owner = m_location->GetOwner();
    // War with the owner is what counts, not with the controller, so enemy land occupied by
    // someone else can still be looted.
    return owner.GetIndex() != 0 && !SameCountry(owner, m_owner) && country->IsAtWarWith(owner);
}

// Does not repeat the tests of CanLoot, so ask that first; otherwise a province could be looted
// twice or without a war.
void CUnit::LootProvince() {
    CCountry* country = CountryOf(m_owner);
    if (!country || !m_location) return;
    // Read before Loot changes the province, so the income booked and the text shown are the same
    // amount.
    const CFixedPoint tax = m_location->GetBaseTax();
    country->AddIncome(IncomeTax, tax);
    m_location->Loot();
    // The money and the looted state are settled by now; what follows is only display, for the
    // player's own units and when a map is there.
    if (m_owner != GetCurrentGameState().GetPlayerTag()) return;
    if (CZAMGraphics* graphics = GetMap() ? GetMap()->GetGraphics() : nullptr)
        graphics->ShowProvinceText(m_location->GetId(), LootTextType,
                                   "+" + FloatToString(static_cast<float>(tax.GetRaw()) / 1000.0f, 2));
}

// Tells whether the unit stands on, or right next to, owned land whose controller is not at war
// with its country. A unit that must leave gets false whatever lies around it.
bool CUnit::HasNonHostileGround() const {
    const CCountry* country = CountryOf(m_owner);
    if (m_mustLeave || !m_location || !HasRealOwner(*m_location) || !country) return false;
    if (!country->IsAtWarWith(m_location->GetController())) return true;
    // A neighbour has to meet one more condition than the current province: the country must also
    // have access to it.
    for (const SAdjacency& adjacency : m_location->GetTemplate().GetAdjacencies()) {
        const CProvince* neighbour = FindMapProvince(adjacency.neighbour);
        if (neighbour && HasRealOwner(*neighbour) && !country->IsAtWarWith(neighbour->GetController()) &&
            country->HasAccessToProvince(*neighbour))
            return true;
    }
    return false;
}

// Access to the owner's country is enough in itself. Failing that, the country must be at war with
// the owner and have access to this particular province.
bool CUnit::IsAccessible(const CProvince& province) const {
    const CCountry* country = CountryOf(m_owner);
    if (!country) return false;
    if (country->HasAccessToCountry(province.GetOwner())) return true;
    return country->IsAtWarWith(province.GetOwner()) && country->HasAccessToProvince(province);
}
