// A country made playable at the start of a new game: what the history left (ruler, government,
// cultures, provinces, relations) turned into inflation, stability, prestige, war exhaustion,
// tolerance, technology, treasury, relation values, ideas, default units, pools, armies, fleets and
// merchants from the start date; and the capital check and the difficulty rating of any start.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/papacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/centeroftrade.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/trademanagement.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"

namespace {

// The country define of inflation per year since 1453.
constexpr int32_t StartInflationDefine = 6;
// What a regiment made at the start takes from the manpower.
constexpr int32_t RegimentManpowerRaw = 400;

// Province id 0 stands for no province, so a capital id of 0, an id past the end and a missing
// game state all come back as null; callers have to test the result.
CProvince* ProvinceAt(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && id > 0 && id < state->GetProvinceCount() ? state->GetProvince(id) : nullptr;
}

// Takes x by value, so the multiplication changes the local copy and the caller's operand stays as
// it was.
CFixedPoint Times(CFixedPoint x, CFixedPoint y) {
    x *= y;
    return x;
}

// A count of whole months with the day dropped, meant for differences: 1460 month 2 less 1458
// month 11 is 15 months.
int64_t MonthsOf(const CZAMDate& date) {
    return int64_t{date.GetYear()} * 12 + date.GetMonth();
}

}  // namespace

// Thousandths of a year from 1453, negative for earlier starts. With January as 0, February 1453
// gives 0, January 1453 gives -83 and July 1453 (k = 6) gives 5000000 / 12000 = 416.
int32_t CCountry::GetStartOffset(const CZAMDate& start) {
    const int32_t k = start.GetMonth();  // January 0
    const int32_t d = (k - 1) * 1000 * 1000 / 12000;
    return start.GetYear() * 1000 + d - 1453000;
}

// War exhaustion in raw units. At war it climbs by 50 a month up to 4000, reached after 80 months;
// at peace it falls from 3000 to 0 over 60 months. The bounds are applied in 64 bits before the
// cast, so a very long span can't wrap, and a negative span counts as 0 months.
CFixedPoint CCountry::GetStartWarExhaustion(int64_t months, bool atWar) {
    const int64_t m = std::max<int64_t>(0, months);
    if (atWar) return CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(50 * m, 4000)));
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::max<int64_t>(0, 3000 - 50 * m)));
}

// Takes effectiveYear in thousandths of a year but the two level years in whole years. Gives the
// share of the way to the next level as 0 to 1000.
int32_t CCountry::GetStartTechnologyProgress(int32_t effectiveYear, int32_t yearOfLevel, int32_t yearOfNext) {
    // Two levels of one year leave nothing to progress through: progress 0 (never a negative share).
    if (yearOfNext <= yearOfLevel) return 0;
    // For an effective year of 1463000 between levels of 1450 and 1470, span is 20000 and done is
    // 13000, which gives 650. The clamp gives 1000 when the effective year lies past the next
    // level.
    const int64_t span = (int64_t{yearOfNext} - yearOfLevel) * 1000;
    const int64_t done = int64_t{effectiveYear} - int64_t{yearOfLevel} * 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(done * 1000 / span, 0, 1000));
}

// The order of the steps matters: advisors are hired before prestige counts them, war dates are
// set before the relations read them, and technology comes before the ideas, buildings and
// sub-units it allows. Armies come last because their number follows from the manpower and their
// types from the default sub-units.
void CCountry::InitForGameStart() {
    CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate start = state.GetCurrentDate();
    const int32_t n = GetStartOffset(start);
    const CDefines& defines = CDefines::GetInstance();

    // 1. Inflation from the years since 1453.
    m_inflation = CFixedPoint::FromRaw(static_cast<int32_t>(
        int64_t{defines.GetCountry(StartInflationDefine).GetRaw()} * n / 1000));
    if (state.GetGamePlaySettings().GetSetting(6) == 2) m_inflation = CFixedPoint();
    // 2. Stability.
    m_stability = CFixedPoint(1);
    // Revolts cost one point however many there are, so the result lies between 1 and -1: a
    // country with three revolts and a war starts at -1.
    if (m_revolts >= 1) m_stability -= CFixedPoint(1);
    if (m_atWar) m_stability -= CFixedPoint(1);
    // 3. The best advisors of the pool who live in the country's provinces.
    HireStartingAdvisors();
    // 4. Tolerance.
    SetStartingTolerance();
    // 5. Prestige, each term on its own.
    m_prestige = CFixedPoint();
    // The terms are raw amounts that may pass the limits while they add up; the zero change at the
    // end brings the sum back into range. An emperor with two advisors and one accepted culture
    // reaches 200 + 20 + 10 = 230.
    if (state.GetEmpire().GetEmperor() == m_tag) m_prestige += CFixedPoint::FromRaw(200);
    if (HoldsCuria()) m_prestige += CFixedPoint::FromRaw(200);
    m_prestige -= CFixedPoint::FromRaw(50 * m_revolts);
    if (m_isSubject) m_prestige -= CFixedPoint::FromRaw(100);
    m_prestige += CFixedPoint::FromRaw(10 * m_advisors.GetCount());
    m_prestige += CFixedPoint::FromRaw(10 * static_cast<int32_t>(m_acceptedCultures.size()));
    m_prestige += CFixedPoint::FromRaw(20 * GetNumRoyalMarriages());
    m_prestige += CFixedPoint::FromRaw(50 * GetNumCardinals());
    NoteDriftFacts();
    // Within -1..1, as every later change keeps it (a saved game reads it so).
    ChangePrestige(CFixedPoint());
    // 6 and 7. The last wars and the war exhaustion they leave.
    SetStartingWarDates(start);
    // 8. Treasury.
    AddToTreasury(std::max({CFixedPoint(50), Times(GetYearlyTaxIncome(), CFixedPoint(2))}));
    // 9. Technology from the effective year of the group.
    SetStartingTechnology(n);
    // 10. Open markets and relation values.
    SetStartingRelations();
    // 11. The levels re-applied.
    m_technologyStatus->Recalculate();
    // 12. Historical ideas.
    PlaceHistoricalIdeas();
    // 13 to 15. Traditions from war and buildings.
    if (m_atWar) m_armyTradition = m_navyTradition = CFixedPoint::FromRaw(200);
    // The buildings add straight to the two tradition fields, on top of the war value or of what
    // the fields already held at peace, so the setters must come afterwards to receive the
    // finished sums.
    AddStartingBuildings();
    SetArmyTradition(m_armyTradition);
    SetNavyTradition(m_navyTradition);
    // 16 and 17. Default sub-units.
    ChooseDefaultSubUnits();
    // 18. Pools from the yearly values.
    const int32_t poolModifiers[POOL_COUNT] = {MODIFIER_COLONISTS, MODIFIER_MERCHANTS, MODIFIER_MISSIONARIES,
                                               MODIFIER_SPIES, MODIFIER_DIPLOMATS};
    // The position in poolModifiers is the pool number, so the two orders must stay in step when a
    // pool is added or moved.
    for (int32_t pool = 0; pool < POOL_COUNT; ++pool) AddToPool(pool, m_modifier.GetValue(poolModifiers[pool]));
    // 19. Modifier and manpower.
    RecalculateModifier();
    UpdateMaxManpower();
    // Manpower starts full, and CreateStartingArmies derives the number of regiments from it, so
    // it must be set before the armies are made.
    m_manpower = m_maxManpower;
    // 20. Armies, fleets and merchants.
    if (m_ownedProvinces.empty()) return;
    CFixedPoint used = CreateStartingArmies();
    if (IsTechGroupValueHigh()) CreateStartingFleet();
    // A country at war pays more for the same armies: with a war exhaustion of 2 the factor is 1.2
    // + 2 * 0.1 = 1.4, so ten regiments cost 5.6 instead of 4.
    if (m_atWar) used = Times(used, CFixedPoint::FromRaw(1200) + Times(m_warExhaustion, CFixedPoint::FromRaw(100)));
    SetManpower(m_manpower - used);
    PlaceStartingMerchants();
}

// Each round scans the pool afresh for the most skilled advisor living in a province the country
// owns, until it has three or nobody fits. Advisors it already has count towards the three.
void CCountry::HireStartingAdvisors() {
    CAdvisorManagement& management = GetCurrentGameState().GetAdvisorManagement();
    while (m_advisors.GetCount() < 3) {
        CAdvisorPool* pool = management.GetPool(m_tag);
        if (!pool) return;
        CAdvisor* best = nullptr;
        int32_t bestSkill = 0;
        for (auto* node = pool->GetHead(); node; node = node->next) {
            CAdvisor* advisor = node->value;
            // The list keeps entries that are flagged as removed, so a walk has to skip them as
            // well as empty ones.
            if (node->removed || !advisor) continue;
            const CProvince* location = ProvinceAt(advisor->GetLocation());
            if (!location || location->GetOwner() != m_tag) continue;
            // The comparison is strict and starts from 0: an advisor of skill 0 is not hired, and
            // between equals the first in the list wins.
            if (advisor->GetSkill() * 1000 > bestSkill) {
                bestSkill = advisor->GetSkill() * 1000;
                best = advisor;
            }
        }
        if (!best) return;
        // He has to leave the pool before the next round, or the same scan would find him again.
        management.RemoveAdvisor(*best);
        AddAdvisor(*best);
    }
}

// Sets 5 for a religion with at least one counted province and -5 for one with none. These are
// starting values that replace whatever the history left.
void CCountry::SetStartingTolerance() {
    const CReligionDatabase& religions = CReligionDatabase::GetInstance();
    int32_t inGroup = 0;
    for (int32_t index = 0; index < religions.GetReligionCount(); ++index)
        inGroup += m_religion && &religions.GetReligion(index).GetGroup() == &m_religion->GetGroup();
    // The number of groups plus the number of religions in the country's own group decides here;
    // at exactly 2 the tolerance stays untouched. A country without a religion adds 0 to that sum.
    if (religions.GetGroupCount() + inGroup == 2) return;
    // Starts at 1, so the religion at index 0 keeps its tolerance.
    for (int32_t index = 1; index < religions.GetReligionCount(); ++index) {
        const CReligion& religion = religions.GetReligion(index);
        SetTolerance(religion, CFixedPoint(GetProvinceCountOfReligion(religion) > 0 ? 5 : -5));
    }
}

// Brings the last war dates in line with the start date and then derives the war exhaustion from
// them. SetStartingRelations reads the same dates for its truces, so this has to run first.
void CCountry::SetStartingWarDates(const CZAMDate& start) {
    CCurrentGameState& state = GetCurrentGameState();
    // A war that lies after the chosen start has not happened yet, so its date goes back to the
    // unset one.
    for (CDiplomacyStatus& status : m_relations)
        if (status.GetLastWarDate() > start) status.SetLastWarDate(CZAMDate());
    CZAMDate earliest = start;
    for (auto* node = state.GetActiveWars().GetHead(); node; node = node->next) {
        const CWar* war = node->value;
        if (node->removed || !war || !war->IsParticipant(m_tag)) continue;
        const auto& attackers = war->GetAttackers();
        // The country's side decides who its enemies are: an attacker marks the defenders, a
        // defender the attackers. Allies on the same side are not marked.
        const bool attacking = std::find(attackers.begin(), attackers.end(), m_tag) != attackers.end();
        for (const CCountryTag& enemy : attacking ? war->GetDefenders() : war->GetAttackers())
            GetRelation(enemy).SetLastWarDate(start);
        // A war without a start date is left out of the search. If no war began before the start,
        // earliest stays at the start and the exhaustion is 0.
        if (war->GetStartDate() != CZAMDate() && war->GetStartDate() < earliest) earliest = war->GetStartDate();
    }
    if (m_atWar) {
        // The longest running war counts, and several wars don't add up: wars begun 24 and 6
        // months ago give 24 * 50 = 1200 raw.
        m_warExhaustion = GetStartWarExhaustion(MonthsOf(start) - MonthsOf(earliest), true);
        return;
    }
    // At peace the last day seen at war with anyone ends the latest war.
    CZAMDate latest;
    for (const CDiplomacyStatus& status : m_relations)
        if (status.GetLastWarDate() > latest) latest = status.GetLastWarDate();
    // A latest war 20 months back leaves 3000 - 20 * 50 = 2000 raw.
    m_warExhaustion = GetStartWarExhaustion(MonthsOf(start) - MonthsOf(latest), false);
}

// Finds the level whose year the country has passed in each table and puts the rest of the way
// into the investment.
void CCountry::SetStartingTechnology(int32_t n) {
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    // The group's value scales the years since 1453, not the whole date. With a value of 0.5 and n
    // = 40000 the effective year is 1453000 + 20000 = 1473000. For starts before 1453 n is
    // negative, so a smaller value then gives a later effective year.
    const int64_t e = 1453000 + int64_t{GetTechnologyGroup().GetValue().GetRaw()} * n / 1000;
    for (int32_t index = 0; index < technology.GetTableCount(); ++index) {
        const CTechnologyTable& table = technology.GetTable(index);
        const int32_t levels = table.GetLevelCount();
        int32_t found = -1;
        for (int32_t k = 0; k + 1 < levels; ++k) {
            const int64_t year = int64_t{table.GetTechnology(k).GetAverageYear()} * 1000;
            const int64_t next = int64_t{table.GetTechnology(k + 1).GetAverageYear()} * 1000;
            // The pair must enclose e, with the upper end included. The last pair also accepts an
            // e beyond its end, so the level found is at most the last but one, with full
            // progress.
            if (year < e && (next >= e || k + 2 == levels)) {
                found = k;
                break;
            }
        }
        // Nothing is found when e doesn't lie past the year of the first level or the table has
        // fewer than two levels; the table then keeps the level it had.
        if (found < 0) continue;
        const int32_t progress = GetStartTechnologyProgress(static_cast<int32_t>(e), table.GetTechnology(found).GetAverageYear(),
                                                            table.GetTechnology(found + 1).GetAverageYear());
        m_technologyStatus->SetLevel(table, found, true);
        const CFixedPoint cost = m_technologyStatus->GetCost(table);
        // Progress is in thousandths of the cost: 650 with a cost of 20000 raw invests 13000. The
        // level is set before the cost is asked, and the product is taken in 64 bits because it
        // can exceed 32.
        m_technologyStatus->SetInvestment(
            table, CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{progress} * cost.GetRaw() / 1000)));
    }
}

// Adds an open market with, and a starting relation value towards, the countries that own
// provinces. The value is a sum of independent terms, so a vassal who is also an ally gets both.
void CCountry::SetStartingRelations() {
    CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate start = state.GetCurrentDate();
    const CProvince* capital = GetCapitalProvince();
    for (CCountry* other : state.GetCountries()) {
        if (!other || other->m_ownedProvinces.empty()) continue;
        const CCountryTag& tag = other->GetTag();
        const CProvince* theirs = other->GetCapitalProvince();
        // Without terra incognita everyone is known. With it a country is known through its
        // capital, so one without a capital province counts as unknown.
        const bool unknown = state.IsTerraIncognita() && !(theirs && theirs->IsDiscoveredBy(m_tag));
        // All the conditions must hold to withhold the open market: another religion, two capitals
        // on different continents and an unknown country. An unknown country of the same religion
        // still gets one.
        const bool apart = &other->GetReligion() != &GetReligion() && capital && theirs &&
                           capital->GetContinent() != theirs->GetContinent() && unknown;
        CDiplomacyStatus& status = GetRelation(tag);
        if (!apart) state.GetDiplomacy().AddRelation(std::make_shared<COpenMarket>(m_tag, tag, start));
        // The relation value of an unknown country is left as it is, though the open market above
        // may have been added.
        if (unknown) continue;
        int32_t value = 0;
        if (status.LeadsUnionOver()) value += 200;
        if (status.IsInUnionUnder()) value += 200;
        if (status.IsOverlordOf()) value += 100;
        if (status.IsVassalOf()) value += 100;
        if (status.HasRoyalMarriage()) value += 50;
        // An ally counts 200 when both countries are at war and 125 otherwise; the wars need not
        // be the same one.
        if (status.IsAllied()) value += m_atWar && other->m_atWar ? 200 : 125;
        if (status.HasCasusBelli()) value -= 10;
        if (status.HasStandingCasusBelli()) value -= 50;
        CZAMDate truceEnd = status.GetLastWarDate();
        truceEnd.AddYears(5);
        // A running war hides the truce, so the two penalties don't add up. The truce lasts five
        // years from the last war date, and an unset date means there is none.
        if (status.IsAtWar()) value -= 200;
        else if (status.GetLastWarDate() != CZAMDate() && start < truceEnd) value -= 100;
        {
            const CReligion& religion = other->GetReligion();
            // Definitions are compared by address, which makes identity the test for the same
            // religion or group. The same religion gives 50, another of the same group -50 and one
            // of another group -100.
            value += &religion == &GetReligion() ? 50 : &religion.GetGroup() == &GetReligion().GetGroup() ? -50 : -100;
            const CCulture& culture = other->GetPrimaryCulture();
            value += &culture == &GetPrimaryCulture() ? 50 : &culture.GetGroup() == &GetPrimaryCulture().GetGroup() ? 25 : -25;
        }
        const CGovernment& government = other->GetGovernment();
        // Two different governments still earn the 10 when both or neither have the republican
        // name.
        if (&government == &GetGovernment() || government.HasRepublicanName() == GetGovernment().HasRepublicanName()) value += 10;
        // Allies don't start below 10: truce -100, foreign religion -100, foreign culture -25,
        // alliance 125 and like government 10 make -90, which becomes 10.
        if (status.IsAllied()) value = std::max(value, 10);
        status.SetValue(CFixedPoint(value));
    }
}

// Fills the idea slots from the front, bounded by what the technology allows, by the number of
// slots and by the length of the historical list. The entries of that list must not be null.
void CCountry::PlaceHistoricalIdeas() {
    const int32_t allowed = std::min<int32_t>(m_technologyStatus->GetAllowedIdeas(), static_cast<int32_t>(m_ideas.size()));
    for (int32_t k = 0; k < allowed && k < static_cast<int32_t>(m_historicalIdeas.size()); ++k) {
        const CIdea* idea = m_historicalIdeas[static_cast<size_t>(k)];
        // A duplicate is reported and nothing more: it still takes its slot below.
        if (HasIdea(*idea))
            LOG(LOG_ERROR) << m_tag.GetCode() << " has duplicate historical idea '" << idea->GetTag() << "'" << std::endl;
        m_ideas[static_cast<size_t>(k)] = idea;
    }
}

// Adds the missing buildings the technology enables and sums the traditions of all buildings in
// the owned provinces. Needs the technology levels to be in place.
void CCountry::AddStartingBuildings() {
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    for (int32_t id : m_ownedProvinces) {
        CProvince* province = ProvinceAt(id);
        if (!province) continue;
        // Not added here are buildings in colonies, those placed on the map, those for capitals,
        // ports without a harbour and anything with a fort level of 1 or more.
        for (int32_t index = 0; index < buildings.GetCount(); ++index) {
            const CBuilding& building = buildings.GetBuilding(index);
            // Buildings carry no year of their own: one the technology enables is taken as old enough.
            if (m_technologyStatus->EnablesBuilding(building) && !province->HasBuilding(building) &&
                !province->IsColony() && !building.IsOnMap() && !building.IsCapitalOnly() &&
                !(building.IsPortOnly() && !province->HasPort()) && building.GetValue(MODIFIER_FORT_LEVEL) < CFixedPoint(1))
                province->AddBuilding(building, false);
            // Asked anew after the step above, so a building the history had already placed counts
            // the same as one just added.
            if (province->HasBuilding(building)) {
                m_armyTradition += Times(building.GetValue(MODIFIER_ARMY_TRADITION), CFixedPoint(5));
                m_navyTradition += Times(building.GetValue(MODIFIER_NAVY_TRADITION), CFixedPoint(5));
            }
        }
    }
}

// Two passes fill the empty categories: first the country's historical units, then whatever the
// technology enables. Historical units therefore take precedence where both would fit.
void CCountry::ChooseDefaultSubUnits() {
    const std::vector<const CSubUnitDefinition*>& available = m_technologyStatus->GetEnabledUnitTypes();
    const auto enabled = [&](const CSubUnitDefinition* type) {
        return type && std::find(available.begin(), available.end(), type) != available.end();
    };
    const auto free = [&](int32_t category) {
        return category >= 0 && category < DEFAULT_SUB_UNIT_COUNT && !GetPreferredSubUnit(category).IsReal();
    };
    // Walked from the end, so that later entries get the first chance at their category. A
    // historical unit that isn't enabled yet is passed over.
    for (auto at = m_historicalUnits.rbegin(); at != m_historicalUnits.rend(); ++at) {
        const CSubUnitDefinition* type = *at;
        if (enabled(type) && type->IsReal() && free(type->GetCategory()))
            m_defaultSubUnits[static_cast<size_t>(type->GetCategory())] = type;
    }
    for (auto at = available.rbegin(); at != available.rend(); ++at) {
        const CSubUnitDefinition* type = *at;
        if (!type || !type->IsReal()) continue;
        // A type tied to a technology group is for that group; one without a valid group is open
        // to everyone.
        if (type->GetTechnologyGroup().IsValid() && &type->GetTechnologyGroup() != &GetTechnologyGroup()) continue;
        const int32_t category = type->GetCategory();
        if (!free(category)) continue;
        m_defaultSubUnits[static_cast<size_t>(category)] = type;
        // Filling category 0 or 1 from this pass is reported as a gap in the data, while other
        // categories are filled silently.
        if (category <= 1)
            LOG(LOG_ERROR) << m_tag.GetCode() << " had no default sub-unit defined for '" << type->GetCategoryName()
                           << "' Assigning " << type->GetName() << std::endl;
    }
    if (!GetPreferredSubUnit(0).IsReal() && m_tag.GetIndex() != 0 && !m_tag.IsNoCountry())
        LOG(LOG_ERROR) << m_tag.GetCode() << " can not find an infantry sub-unit for its '"
                       << GetTechnologyGroup().GetTag() << "' technology group." << std::endl;
}

// Makes one army at home and one for each area that needs it, raises regiments into reserves by
// category, then deals them out by weight. The result is the manpower those reserve regiments
// took, which the caller subtracts.
CFixedPoint CCountry::CreateStartingArmies() {
    CProvince* home = ProvinceAt(m_capitalId);
    if (!home || home->GetController() != m_tag) home = nullptr;
    // If the capital is in other hands, the first controlled province that can be found becomes
    // home. Without any there are no armies and no cost.
    for (size_t i = 0; !home && i < m_controlledProvinces.size(); ++i) home = ProvinceAt(m_controlledProvinces[i]);
    if (!home) return CFixedPoint();

    struct SEntry {
        CProvince* province;
        int32_t weight;
    };
    // The home entry comes first and is always there, so at least one army exists for the leftover
    // regiments at the end.
    std::vector<SEntry> areas = {{home, 1}};
    for (COwnerArea* area : m_ownerAreas) {
        if (!area) continue;
        const bool bordersEnemy = AreaBordersEnemy(*area);
        // An area away from the enemy gets its own army when it has more than five provinces; one
        // that borders an enemy gets it at any size.
        if (!bordersEnemy && area->GetProvinces().size() <= 5) continue;
        CProvince* best = nullptr;
        int64_t bestScore = INT64_MIN;
        int32_t weight = 0;
        for (CProvince* province : area->GetProvinces()) {
            weight += province->GetBaseTax().ToInt();
            CFixedPoint supply;
            province->GetSupplyLimit(supply, m_tag);
            // Supply 5000 raw with one fort level scores 5000 + 2000 + 1000 = 8000. Foreign
            // ownership raises that to 12000, and two neighbours held by an enemy add 20000, so
            // the front usually outweighs the rest.
            int64_t score = int64_t{supply.GetRaw()} + 2000 * province->GetFortLevel() + 1000;
            if (province->GetOwner() != m_tag) score = score * 3 / 2;
            for (int32_t i = 0; i < province->GetTemplate().GetNeighbourCount(); ++i) {
                const CProvince* neighbour = ProvinceAt(province->GetTemplate().GetNeighbour(i));
                if (neighbour && IsAtWarWith(neighbour->GetController())) score += 10000;
            }
            if (score > bestScore) {
                bestScore = score;
                best = province;
            }
        }
        if (!best) continue;
        if (bordersEnemy) {
            CFixedPoint supply;
            best->GetSupplyLimit(supply, m_tag);
            weight += supply.ToInt();
        }
        areas.push_back({best, weight});
    }
    int64_t total = 0;
    for (const SEntry& entry : areas) total += entry.weight;

    // The regiments: a share of the manpower, at least one per army, within the force limit.
    const CFixedPoint share = CFixedPoint::FromRaw(m_atWar ? 1000 : 330);
    // With 20 manpower at peace, 20 * 0.33 + 1 = 7.6 gives 7 regiments. The steps below apply in
    // order: the force limit has the last word over one regiment per army, and the floor of 0
    // catches a negative limit.
    int32_t regiments = (Times(m_manpower, share) + CFixedPoint(1)).ToInt();
    regiments = std::max(regiments, static_cast<int32_t>(areas.size()));
    regiments = std::min(regiments, GetLandForceLimit().ToInt());
    regiments = std::max(regiments, 0);
    CFixedPoint infantryCost;
    CFixedPoint cavalryCost;
    GetUnitCost(infantryCost, 0, false);
    GetUnitCost(cavalryCost, 1, false);
    // The dearer cavalry is, the smaller its share: costs of 10 and 25 give 10 / 35, about 0.286.
    const double cavalryShare =
        GetPreferredSubUnit(1).IsReal() ? infantryCost.ToFloat() / (infantryCost.ToFloat() + cavalryCost.ToFloat()) : 0.0;
    // This is a running bound, not a share of its own: artillery gets the 0.1 that lies above the
    // cavalry's part.
    const double artilleryShare = GetPreferredSubUnit(2).IsReal() ? cavalryShare + 0.1 : 0.0;
    CFixedPoint morale;
    GetLandMorale(morale);

    // The reserves by category, their homes cycling through the capital's area.
    std::vector<CProvince*> homes;
    if (const CProvince* capital = GetCapitalProvince(); capital && capital->GetOwnerArea())
        homes = capital->GetOwnerArea()->GetProvinces();
    // Keeps the modulo below from dividing by zero when the capital has no area or an empty one.
    if (homes.empty()) homes.push_back(home);
    std::vector<std::unique_ptr<CSubUnit>> reserves[3];
    int32_t made = 0;
    for (int32_t t = 0; t < regiments; ++t) {
        // With 20 regiments and bounds of 0.286 and 0.386, indices 0 to 4 are cavalry, 5 and 6
        // artillery, and the other 13 infantry.
        const int32_t category = t < static_cast<int32_t>(regiments * cavalryShare)     ? 1
                                 : t < static_cast<int32_t>(regiments * artilleryShare) ? 2
                                                                                         : 0;
        const CSubUnitDefinition& type = GetPreferredSubUnit(category);
        if (!type.IsReal()) continue;
        // Counts by the regiments made, not by t, so a skipped category leaves no gap in the cycle
        // of homes.
        CProvince* regimentHome = homes[static_cast<size_t>(made) % homes.size()];
        auto regiment = std::make_unique<CRegiment>(&type);
        regiment->SetName(MakeSubUnitName(type, *regimentHome, false));
        regiment->SetHome(regimentHome);
        regiment->SetMorale(morale);
        reserves[category].push_back(std::move(regiment));
        ++made;
    }

    // Moves ownership of the last regiment of a reserve to the caller, or gives null when that
    // reserve is empty.
    const auto take = [&](int32_t category) -> std::unique_ptr<CSubUnit> {
        if (reserves[category].empty()) return nullptr;
        std::unique_ptr<CSubUnit> regiment = std::move(reserves[category].back());
        reserves[category].pop_back();
        return regiment;
    };
    for (const SEntry& entry : areas) {
        auto army = std::make_unique<CArmy>();
        army->AssignNewId();
        army->SetName(MakeUnitName(false));
        CUnit& unit = AddUnit(std::move(army));
        unit.MoveToProvince(*entry.province);
        // With 20 regiments and weights 1, 9 and 30, each point of weight is worth 500
        // thousandths, so the armies get 1 (raised from 0), 4 and 15. Rounding can leave regiments
        // over, and the minimum of 1 can ask for more than there are.
        const int64_t size = std::max<int64_t>(1, entry.weight * (int64_t{regiments} * 1000 / std::max<int64_t>(1, total)) / 1000);
        for (int64_t i = 0; i < size; ++i) {
            std::unique_ptr<CSubUnit> regiment;
            // Artillery is tried first over its wider bound, and cavalry steps in within its own
            // bound once the artillery is used up. The later calls take whatever is left, so a
            // slot goes without only when all reserves are empty.
            if (i < static_cast<int64_t>(size * artilleryShare)) regiment = take(2);
            if (!regiment && i < static_cast<int64_t>(size * cavalryShare)) regiment = take(1);
            if (!regiment) regiment = take(0);
            if (!regiment) regiment = take(1);
            if (!regiment) regiment = take(2);
            // The reserves are exhausted, so an infantry regiment is raised on the spot with its
            // home in the army's province. It does not add to made.
            if (!regiment && GetPreferredSubUnit(0).IsReal()) {
                regiment = std::make_unique<CRegiment>(&GetPreferredSubUnit(0));
                regiment->SetName(MakeSubUnitName(GetPreferredSubUnit(0), *entry.province, false));
                regiment->SetHome(entry.province);
                regiment->SetMorale(morale);
            }
            if (!regiment) continue;
            // The id is given when a regiment joins a unit, not when it enters the reserve.
            regiment->AssignNewId();
            unit.AddSubUnit(std::move(regiment));
        }
    }
    // What rounding left in the reserves joins the country's first unit, so no regiment that was
    // paid for is lost.
    for (auto& reserve : reserves) {
        for (auto& regiment : reserve) {
            regiment->AssignNewId();
            m_units.front()->AddSubUnit(std::move(regiment));
        }
    }
    return CFixedPoint::FromRaw(RegimentManpowerRaw * made);
}

// True as soon as one neighbour is held by a country at war with this one. The controller counts,
// not the owner, so an occupied province is a front too.
bool CCountry::AreaBordersEnemy(const COwnerArea& area) const {
    for (const CProvince* province : area.GetProvinces()) {
        for (int32_t i = 0; i < province->GetTemplate().GetNeighbourCount(); ++i) {
            const CProvince* neighbour = ProvinceAt(province->GetTemplate().GetNeighbour(i));
            if (neighbour && neighbour->GetController().IsValid() && IsAtWarWith(neighbour->GetController())) return true;
        }
    }
    return false;
}

// Builds one navy in the first port of the capital's area; without such a port there is no fleet,
// even if other areas have harbours.
void CCountry::CreateStartingFleet() {
    CProvince* capital = GetCapitalProvince();
    const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
    if (!area) return;
    CProvince* coast = nullptr;
    for (CProvince* province : area->GetProvinces())
        if (!coast && province->HasPort()) coast = province;
    if (!coast) return;
    CFixedPoint g;
    GetInlandSeaPortShare(g);
    int64_t p = 0;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = ProvinceAt(id);
        if (province && province->HasPort())
            p += int64_t{province->GetBaseTax().GetRaw()} * province->GetManpower().GetRaw() / 1000;
    }
    const int64_t b = p * 1000 / 7000;
    // In thousandths of a ship. With p = 70000 and g = 200, b is 10000 and h is 10000 * 600 / 1000
    // = 6000; with two areas s is 6000 + 2000 + 2000 = 10000, which makes ten ships if the force
    // limit allows.
    const int64_t h = b * (500 + 500 * int64_t{g.GetRaw()} / 1000) / 1000;
    int64_t s = h + h / 3 + 1000 * static_cast<int64_t>(m_ownerAreas.size());
    s = std::min<int64_t>(s, int64_t{GetNavalForceLimit().ToInt()} * 1000);
    const int64_t ships = std::max<int64_t>(0, s / 1000);
    const int64_t t = (1000 - g.GetRaw()) * (b / 2) / 1000 / 2;
    CFixedPoint morale;
    GetNavalMorale(morale);
    CUnit* navy = nullptr;
    for (int64_t l = 0; l < ships; ++l) {
        // With the numbers above t is 2000: ship 0 is category 5, ships 1 to 3 category 3, 4 and 5
        // category 4, and 6 to 9 category 6. Since category 6 comes last, a low force limit cuts
        // it first.
        int32_t category = 6;
        if (l < h * g.GetRaw() / 1000 / 1000) category = 5;
        else if (l < h / 1000) category = l < (h - t) / 1000 ? 3 : 4;
        const CSubUnitDefinition& type = GetPreferredSubUnit(category);
        if (!type.IsReal()) continue;
        // The navy is made with its first ship, so a country without any usable ship type doesn't
        // end up with an empty one.
        if (!navy) {
            auto made = std::make_unique<CNavy>();
            made->AssignNewId();
            made->SetName(MakeUnitName(true));
            navy = &AddUnit(std::move(made));
            navy->MoveToProvince(*coast);
        }
        auto ship = std::make_unique<CShip>(&type);
        ship->SetName(MakeSubUnitName(type, *capital, false));
        ship->SetHome(capital);
        ship->SetMorale(morale);
        ship->AssignNewId();
        navy->AddSubUnit(std::move(ship));
    }
}

// Decides a merchant level for each discovered centre of trade, then fits it to the monopoly limit
// and to the places still open. It changes the levels in the centres and takes nothing from the
// merchant pool.
void CCountry::PlaceStartingMerchants() {
    CCurrentGameState& state = GetCurrentGameState();
    const int32_t merchants = std::max(0, m_modifier.GetValue(MODIFIER_MERCHANTS).ToInt());
    const bool trading = m_numCities >= 4;
    // Without the monopoly technology the cap is one below the monopoly level.
    const int32_t monopoly = CCenterOfTrade::GetMonopolyLevel() - (m_technologyStatus->HasMonopoly() ? 0 : 1);
    const int32_t places = CCenterOfTrade::GetPlaceCount();
    for (auto* node = state.GetTradeManagement().GetCentersOfTrade().GetHead(); node; node = node->next) {
        CCenterOfTrade* centre = node->value.get();
        CProvince* location = centre ? centre->GetLocation() : nullptr;
        if (node->removed || !location || !location->IsDiscoveredBy(m_tag)) continue;
        const bool sameGroup = &location->GetCulture().GetGroup() == &GetPrimaryCulture().GetGroup();
        int32_t u = 0;
        if (location->GetOwner() == m_tag) {
            // In its own centre a country gets at least 3 even if its yearly merchants are fewer.
            u = std::max(3, merchants);
        } else if (trading) {
            const CCountry* owner = location->GetOwner().GetIndex() > 0 ? location->GetOwner().GetCountry() : nullptr;
            const bool borders = owner && owner->IsNeighbour(m_tag.GetIndex());
            // Countries with four or more cities get 1 in a bordering owner's centre of a foreign
            // culture group, or 2 in one of their own group if they own a centre themselves, but
            // not more than their merchants.
            u = std::min(merchants, !sameGroup && borders ? 1 : sameGroup && GetNumOwnedCentersOfTrade() > 0 ? 2 : 0);
        } else {
            u = sameGroup && GetNumOwnedCentersOfTrade() == 0 ? std::min(1, merchants) : 0;
        }
        u = std::min(u, monopoly);
        if (u < 1) continue;
        CCoTMerchant* record = centre->GetMerchant(m_tag.GetIndex());
        if (!record) continue;
        const int32_t others = centre->GetLevel() - record->GetLevel();
        // Places already taken by others are respected: with 20 places, 18 of them taken, a wish
        // for 3 becomes 2. A full centre gives 0.
        if (u + others >= places) u = places - others;
        record->SetLevel(std::max(0, u));
        // The total has to be renewed here, because the next country to place merchants works out
        // the others' share from it.
        centre->RecountLevel();
    }
}

// Keeps a capital the country still owns and otherwise moves it to the best owned province. A
// country without provinces is left alone.
void CCountry::CheckCapital() {
    if (m_capitalId == 0 && m_tag.GetIndex() != 0 && !m_tag.IsNoCountry() && !m_tag.IsRebels() && !m_ownedProvinces.empty())
        LOG(LOG_ERROR) << m_tag.GetCode() << " has NO capital defined." << std::endl;
    const CProvince* capital = ProvinceAt(m_capitalId);
    if ((capital && capital->GetOwner() == m_tag) || m_ownedProvinces.empty()) return;
    int32_t bestId = 0;
    int64_t bestScore = -1;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = ProvinceAt(id);
        if (!province) continue;
        // The added 1 lets a core without tax count: it scores 100, while a province with tax 12
        // and no core scores 13. Equal scores go to the first province.
        int64_t score = province->GetBaseTax().ToInt() + 1;
        if (province->IsCore(m_tag)) score *= 100;
        if (score > bestScore) {
            bestScore = score;
            bestId = id;
        }
    }
    if (bestId != 0) SetCapital(bestId, true);
}

// Ranks the country by how many others with provinces have a strictly higher combined rating, with
// economy, military and diplomacy weighted 3 to 2 to 1. Ratings of 6, 3 and 0 combine to 24 / 6 =
// 4.
int32_t CCountry::GetDifficulty() const {
    const auto combined = [](const CCountry& country) {
        return (3 * country.GetEconomyRating() + 2 * country.GetMilitaryRating() + country.GetDiplomacyRating()) / 6;
    };
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || state->GetCountries().empty()) return 1;
    const int32_t own = combined(*this);
    int32_t better = 0;
    for (const CCountry* other : state->GetCountries())
        if (other && !other->m_ownedProvinces.empty() && combined(*other) > own) ++better;
    // Up to four better countries is the easiest class, 1; ten better ones give 3, and seventy or
    // more give 6.
    if (better <= 4) return 1;
    if (better <= 9) return 2;
    if (better <= 19) return 3;
    if (better <= 49) return 4;
    if (better <= 69) return 5;
    return 6;
}
