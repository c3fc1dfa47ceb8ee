// The country: relations, war and access tests, provinces, ruler, technology, modifier and history;
// construction and reset of its game values (the saved block is in countryblock.cpp).
#include "country/country.h"

#include <algorithm>
#include <climits>

#include "base/conversions.h"
#include "country/countrydatabase.h"
#include "country/countrystatistics.h"
#include "country/distributionsetting.h"
#include "country/loan.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "definitions/tradegoods.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"
#include "military/combatmanager.h"
#include "log/logstream.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/trademanagement.h"
#include "military/leader.h"
#include "military/unit.h"
#include "military/subunitdefinition.h"
#include "military/unitlist.h"
#include "random/random.h"
#include "sound/sound.h"

// The technology status gets a reference to this country while the members declared after it are
// not yet built, so its constructor must not read them. The body sizes the lists from the
// databases and ends with Reset, which fills most of those lists without resizing them.
CCountry::CCountry(const CCountryTag& tag)
    : m_tag(tag), m_candidate(tag), m_technologyStatus(std::make_unique<CTechnologyStatus>(*this)) {
    const CPolicyDatabase& policies = CPolicyDatabase::GetInstance();
    for (int32_t i = 0; i < policies.GetCount(); ++i)
        m_policies.push_back(std::make_unique<CPolicy>(policies.GetPolicy(i)));
    // The slider order is fixed by this block: treasury, stability, then one slider per technology
    // table in table order. Five tables, for example, give seven sliders.
    m_distribution.push_back(std::make_unique<CDistributeTreasury>(*this));
    m_distribution.push_back(std::make_unique<CDistributeStability>(*this));
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    for (int32_t i = 0; i < technology.GetTableCount(); ++i)
        m_distribution.push_back(std::make_unique<CDistributeTechnology>(*this, technology.GetTable(i)));
    m_tolerance.assign(static_cast<size_t>(CReligionDatabase::GetInstance().GetReligionCount()), CFixedPoint());
    // Empty slots hold the null definition instead of a null pointer, because GetPreferredSubUnit
    // dereferences the slot without a test.
    m_defaultSubUnits.assign(DEFAULT_SUB_UNIT_COUNT, &CNullSubUnitDefinition::GetInstance());
    // A negative count is raised to 0 first, as its conversion to size_t would ask for an enormous
    // list.
    m_ideas.assign(static_cast<size_t>(std::max(0, CIdeaDatabase::GetInstance().GetIdeaCount())),
                   &CNullIdea::GetInstance());
    m_buildingCounts.assign(static_cast<size_t>(CBuildingDatabase::GetInstance().GetCount()), 0);
    m_queuedBuildingCounts = m_buildingCounts;
    m_tradeGoodsCounts.assign(static_cast<size_t>(CTradeGoodsDatabase::GetInstance().GetCount()), 0);
    // Takes its length from the tolerance list, so both stay indexed by the same religion index.
    m_religionCounts.assign(m_tolerance.size(), 0);
    // Must come last: Reset divides by the number of sliders and writes into the lists sized
    // above.
    Reset();
}

// The units go before the members are destroyed, since the provinces hold plain pointers to them
// that would otherwise dangle.
CCountry::~CCountry() {
    ClearUnits();
    CNeighbourBonusTable::NoteInputsChanged();
}

void CCountry::ClearUnits() {
    // Only the provinces of the map in use are visited: a unit's own location may be gone with an
    // earlier map. They are the game's provinces (its GetProvince), read from the map's table without
    // a call for each: a load resets every country, and each passes over all of them.
    const CMap* map = GetMap();
    // Without a running game or a map there is no province list to clean, and the units are simply
    // deleted below.
    if (PeekCurrentGameState() && map && !m_units.empty()) {
        for (CMapProvince* province : map->GetProvinces()) {
            if (!province || province->GetUnits().IsEmpty()) continue;
            // Every unit is offered to each occupied province, wherever the unit believes it
            // stands, so the work grows with units times occupied provinces.
            for (const auto& unit : m_units) province->ForgetUnit(unit.get());
        }
    }
    // Gone from every list already, the units do not look for their provinces as they go.
    for (const auto& unit : m_units) unit->SetLocation(nullptr);
    // The list owns the units, so this deletes them; no province of the current map may still list
    // one at this point.
    m_units.clear();
}

// Returns the game values to their defaults while keeping what the definition file gave: colours,
// name lists, graphics, historical ideas and historical units. Lists indexed by a database or by
// country keep their length and are only overwritten, so indexes into them stay valid.
void CCountry::Reset() {
    m_ai = nullptr;
    m_candidateEvents.Clear();
    m_idler = nullptr;
    m_flags.Clear();
    m_advisors.RemoveAll();
    m_loanSize = 6;
    m_convert = false;
    m_modifier.Reset();
    m_ledger.Reset();
    m_treasury = m_currentIncome = m_estimatedMonthlyIncome = m_blockade = CFixedPoint();
    m_badboy = m_prestige = CFixedPoint();
    m_flaggedBuildings = 0;
    m_isVassal = m_isSubject = m_isUnionJunior = false;
    m_overlord = CCountryTag();
    m_totalProvinceValue = m_revolts = m_revoltValue = 0;
    for (auto* tags : {&m_neighbours, &m_allies, &m_guarantors, &m_enemies, &m_vassals}) tags->clear();
    std::fill(m_neighbourFlags.begin(), m_neighbourFlags.end(), 0);
    m_counters.fill(0);
    m_leadersOfType.fill(0);
    m_numCities = 0;
    m_statisticsValue = CFixedPoint();
    for (auto* counts : {&m_buildingCounts, &m_queuedBuildingCounts, &m_tradeGoodsCounts, &m_religionCounts})
        std::fill(counts->begin(), counts->end(), 0);
    m_armyTradition = m_navyTradition = CFixedPoint();
    m_luck = false;
    // The records are reset in place. The table is neither shrunk nor moved, so each status stays
    // attached to its cell and no new AttachRelations is needed.
    for (CDiplomacyStatus& relation : m_relations) relation.Reset();
    m_warExhaustion = m_stability = m_stabilityInvestment = m_inflation = CFixedPoint();
    m_landMaintenance = m_navalMaintenance = CFixedPoint(1);
    m_capitalId = 0;
    m_manpower = m_maxManpower = CFixedPoint();
    m_cancelledLoans = 0;
    m_atWar = false;
    m_timedModifiers = CTimedModifierList();
    m_extraModifiers.clear();
    // The list owns its loans, so clearing it destroys them; the leaders and past monarchs below
    // are plain references and are only forgotten.
    m_loans.clear();
    m_diplomaticActions.clear();
    m_diplomaticOffers.clear();
    m_leaders.clear();
    m_history.Reset();
    m_lastBankrupt = m_wartax = m_lastPolicyChange = m_rulerDate = CZAMDate();
    // The remembered search is keyed partly by the ruler's address, which a later monarch could
    // happen to reuse, so it must not outlive the old game.
    m_reignSearch = {};
    m_warTaxEnd = {};
    const auto count = static_cast<float>(m_distribution.size());
    // Adding 0.0005 before the cut to thousandths rounds to the nearest one. Seven sliders give
    // 0.142857 + 0.0005 = 0.143357, so raw 143 each and a sum of 1.001; three give 333 each and a
    // sum of 0.999. The count is at least 2, so the division is defined.
    const CFixedPoint share = CFixedPoint::FromRaw(static_cast<int32_t>((1.0f / count + 0.0005f) * 1000.0f));
    for (const auto& slider : m_distribution) slider->SetValue(share);
    m_technologyStatus->ResetAll();
    for (const auto& policy : m_policies) policy->SetValue(0);
    m_pools.fill(CFixedPoint());
    std::fill(m_defaultSubUnits.begin(), m_defaultSubUnits.end(), &CNullSubUnitDefinition::GetInstance());
    m_primaryCulture = nullptr;
    m_religion = nullptr;
    // Has to follow the clearing of prestige, primary culture and religion, because the facts are
    // computed from all three; earlier, they would keep values of the old game.
    NoteDriftFacts();
    // Both forms of ruler are dropped, the owned one and the reference, as GetMonarch would
    // otherwise still find the one left behind.
    m_monarch.reset();
    m_monarchReference = nullptr;
    m_government = nullptr;
    m_technologyGroup = nullptr;
    CNeighbourBonusTable::NoteInputsChanged();
    m_acceptedCultures.clear();
    ClearUnits();
    m_ownedProvinces.clear();
    m_controlledProvinces.clear();
    m_coreProvinces.clear();
    m_previousMonarchs.clear();
    std::fill(m_ideas.begin(), m_ideas.end(), &CNullIdea::GetInstance());
    std::fill(m_tolerance.begin(), m_tolerance.end(), CFixedPoint());
}

// Replaces every record with a blank one, so earlier references to a status are no longer usable.
// A negative count gives an empty table, which MakeRelation then grows on demand. The neighbour
// flags get the same length, one per country index.
void CCountry::InitRelations(int32_t countryCount) {
    m_relations.assign(static_cast<size_t>(std::max(countryCount, 0)), CDiplomacyStatus());
    AttachRelations();
    m_neighbourFlags.assign(m_relations.size(), 0);
}

void CCountry::AttachRelations() {
    // Each status's value and sighting as they read now (from the table it was attached to, which is still there, or
    // its own), then the new table takes them and the statuses are pointed at it.
    std::vector<SDiplomacyStatusCell> cells(m_relations.size());
    // All cells are read before anything is redirected, since a status attached earlier still
    // finds its value through the old table.
    for (size_t position = 0; position < m_relations.size(); ++position) cells[position] = m_relations[position].Cell();
    // After the swap the local vector holds the old table and keeps it alive until the function
    // returns, so the statuses not yet redirected still point at existing memory.
    m_relationCells.swap(cells);
    m_relationSlots.resize(m_relations.size());
    for (size_t position = 0; position < m_relations.size(); ++position) {
        // The status keeps the address of its cell, so m_relationCells must not be resized
        // anywhere without attaching every status again.
        m_relations[position].AttachTo(this, &m_relationCells[position]);
        m_relationSlots[position] = m_relations[position].GetMirrorBits(position);
    }
}

int32_t CCountry::GetNumLeadersOfType(int32_t type) const {
    if (type < 0 || type >= static_cast<int32_t>(m_leadersOfType.size())) return 0;
    return m_leadersOfType[static_cast<size_t>(type)];
}

CColor CCountry::GetColors(int32_t index) const {
    if (index < 0 || index >= 3) return CColor();
    return m_colors[static_cast<size_t>(index)];
}

void CCountry::SetColors(int32_t index, const CColor& color) {
    if (index >= 0 && index < 3) m_colors[static_cast<size_t>(index)] = color;
}

const CCulture& CCountry::NullCulture() {
    return CNullCulture::GetInstance();
}

// A tenth of the prestige is taken on the raw value: -0.455 is raw -455 and gives -45. The getters
// fall back to the null religion and null culture, so this also works just after a reset. Code
// that writes one of the three fields directly must call this afterwards.
void CCountry::NoteDriftFacts() {
    m_driftFacts = {m_prestige.GetRaw() / 10, GetReligion().GetIndex(), &GetPrimaryCulture().GetGroup()};
}

const CGovernment& CCountry::GetGovernment() const {
    return m_government ? *m_government : CNullGovernment::GetInstance();
}

CFixedPoint CCountry::GetPool(int32_t pool) const {
    if (pool < 0 || pool >= POOL_COUNT) return CFixedPoint();
    return m_pools[static_cast<size_t>(pool)];
}

std::string CCountry::GetName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_tag.GetCode());
}

CDiplomacyStatus& CCountry::MakeRelation(const CCountryTag& tag) {
    // A tag with a negative index is served by record 0.
    const auto index = static_cast<size_t>(tag.GetIndex() < 0 ? 0 : tag.GetIndex());
    if (index >= m_relations.size()) {
        // Growing may move every status in memory, which ends the validity of references handed
        // out before, and leaves the cells and the mirror too short; hence the full re-attachment.
        // With 4 records, index 10 grows the table to 11.
        m_relations.resize(index + 1);
        AttachRelations();
    }
    CDiplomacyStatus& status = m_relations[index];
    // A fresh record carries no matching tag yet. Setting it lets the inline GetRelation find the
    // record directly next time.
    if (status.GetTag() != tag) status.SetTag(tag);
    return status;
}

bool CCountry::IsAtWarWith(const CCountryTag& tag) const {
    // This test comes first so that a country whose own tag is everyone's enemy is still not at
    // war with itself.
    if (tag == m_tag) return false;
    if (HoldsWarWith(tag)) return true;
    return m_tag.IsEveryonesEnemy() || tag.IsEveryonesEnemy();
}

void CCountry::AddCasusBelli(const CCountryTag& tag) {
    if (tag == m_tag) return;
    CCurrentGameState& state = GetCurrentGameState();
    state.GetDiplomacy().AddRelation(std::make_shared<CCasusBelli>(m_tag, tag, state.GetCurrentDate()));
}

namespace {

// The travel distance of two provinces without a route between them.
constexpr int32_t NoRouteDistance = 2000;

// Appends the value unless it is listed already.
template <class T>
void AddOnce(std::vector<T>& values, T value) {
    // A linear search that keeps the order of insertion; the removals below keep the order of the
    // remaining entries too.
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
}

}  // namespace

// The neighbour-bonus table counts the countries with land: a country that gains its first province
// or loses its last one changes it.
void CCountry::AddOwnedProvince(int32_t provinceId) {
    // Tested before the insertion, because afterwards the list is never empty. Adding an id
    // already listed cannot signal a change, as the list then has an entry.
    if (m_ownedProvinces.empty()) CNeighbourBonusTable::NoteInputsChanged();
    AddOnce(m_ownedProvinces, provinceId);
}

void CCountry::RemoveOwnedProvince(int32_t provinceId) {
    std::erase(m_ownedProvinces, provinceId);
    // Tested after the removal, when an empty list means no land is left. A call on a list that
    // was already empty signals as well.
    if (m_ownedProvinces.empty()) CNeighbourBonusTable::NoteInputsChanged();
}

void CCountry::AddControlledProvince(int32_t provinceId) {
    AddOnce(m_controlledProvinces, provinceId);
}

void CCountry::RemoveControlledProvince(int32_t provinceId) {
    std::erase(m_controlledProvinces, provinceId);
}

void CCountry::AddCoreProvince(int32_t provinceId) {
    AddOnce(m_coreProvinces, provinceId);
}

void CCountry::RemoveCoreProvince(int32_t provinceId) {
    std::erase(m_coreProvinces, provinceId);
}

void CCountry::AddOwnerArea(COwnerArea* area) {
    AddOnce(m_ownerAreas, area);
}

void CCountry::RemoveOwnerArea(COwnerArea* area) {
    std::erase(m_ownerAreas, area);
}

void CCountry::AddAreaGroup(CAreaGroup* group) {
    AddOnce(m_areaGroups, group);
}

void CCountry::RemoveAreaGroup(CAreaGroup* group) {
    std::erase(m_areaGroups, group);
}

void CCountry::GetColonialRange(CFixedPoint& out) const {
    // The product is formed in 64 bits, as two raw values in thousandths can exceed 32 bits. A
    // range of 100.000 with a modifier of 0.250 gives 100000 x 1250 / 1000 = 125000, which is
    // 125.000.
    const int64_t range = int64_t{m_technologyStatus->GetRange().GetRaw()} *
                          (1000 + int64_t{m_modifier.GetValue(MODIFIER_RANGE).GetRaw()}) / 1000;
    // Held within 32 bits before the narrowing, so an extreme modifier saturates instead of
    // wrapping.
    out = CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(range, INT32_MIN, INT32_MAX)));
}

void CCountry::GetProvinceDistance(CFixedPoint& out, const CProvince& from, const CProvince& to) const {
    // Overland inside one owner area; otherwise by sea from harbour to harbour.
    if (from.GetOwnerArea() == to.GetOwnerArea()) {
        out = from.GetDistanceTo(to);
        return;
    }
    const CCurrentGameState* state = PeekCurrentGameState();
    const auto harbourOf = [state](const CProvince& province) -> const CProvince* {
        const COwnerArea* area = province.GetOwnerArea();
        // Gives null for a province outside any owner area or without a game state; hasPort takes
        // null as no port.
        return area && state ? state->GetProvince(area->GetRepresentative()) : nullptr;
    };
    const auto hasPort = [](const CProvince* province) { return province && province->GetTemplate().HasPort(); };
    const CFixedPoint none(NoRouteDistance);
    CFixedPoint overland;
    const CProvince* start = &from;
    if (start->GetTemplate().GetNavalIndex() < 0) {
        // When the area yields no harbour, the start stays where it is and the port test below is
        // made on that province itself.
        if (const CProvince* harbour = harbourOf(*start)) {
            overland = start->GetDistanceTo(*harbour);
            start = harbour;
        }
        if (!hasPort(start)) {
            out = none;
            return;
        }
    }
    const CProvince* goal = &to;
    if (goal->GetTemplate().GetNavalIndex() < 0) {
        if (goal->GetOwner().IsValid()) {
            goal = harbourOf(*goal);
            if (!hasPort(goal)) {
                out = none;
                return;
            }
        } else {
            // Inland land without owner: reached through the first neighbour of this country whose
            // area's harbour has a port.
            const CProvinceTemplate& place = goal->GetTemplate();
            for (int32_t i = 0; state && i < place.GetNeighbourCount(); ++i) {
                const CProvince* neighbour = state->GetProvince(place.GetNeighbour(i));
                // Neighbours are tried in the template's order and the first usable one decides,
                // even if a later one would give a shorter way.
                if (!neighbour || neighbour->GetOwner() != m_tag) continue;
                const CProvince* harbour = harbourOf(*neighbour);
                if (!hasPort(harbour)) continue;
                // When the neighbour's harbour is the one the journey starts from, there is no sea
                // leg and only the land way to the goal counts.
                out = overland + (harbour == start ? start->GetDistanceTo(*goal)
                                                   : start->GetNavalDistanceTo(harbour->GetId()) +
                                                         harbour->GetDistanceTo(*goal));
                return;
            }
            out = none;
            return;
        }
    }
    // An inland start 30.000 from its harbour and 400.000 by sea gives 430.000. For an owned
    // inland goal the sum ends at the harbour of its area.
    out = overland + start->GetNavalDistanceTo(goal->GetId());
}

void CCountry::OnWarStatusChanged() {
    if (const CCurrentGameState* state = PeekCurrentGameState()) state->GetCombatManager().OnWarStatusChanged(*this);
    UpdateBlockades(m_tag);
    CUnitList::Of(m_units).MarkUnitsWithoutAccess();
}

void CCountry::UpdateBlockadeShare() {
    const CCurrentGameState* state = PeekCurrentGameState();
    int64_t ports = 0;
    int64_t closed = 0;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = state ? state->GetProvince(id) : nullptr;
        // A look-up that answers with a province of another id is passed over, so it cannot count
        // as one of this country's ports.
        if (!province || province->GetId() != id || !province->GetPort()) continue;
        ++ports;
        // One test for both causes, so a port that is blockaded and also held by another country
        // counts once.
        if (province->IsBlockaded() || province->GetController() != m_tag) ++closed;
    }
    // One closed port out of three gives 1000 / 3 = 333, so 0.333, cut downward. Without ports the
    // division is skipped.
    m_blockadeShare = CFixedPoint::FromRaw(ports == 0 ? 0 : static_cast<int32_t>(closed * 1000 / ports));
}

const CReligion& CCountry::NullReligion() {
    return CNullReligion::GetInstance();
}

CFixedPoint CCountry::GetOverseasTradeFactor() const {
    const CProvince* capital = GetCapitalProvince();
    if (!capital || capital->GetId() == 0 || capital->GetOwner() != m_tag) return CFixedPoint();
    const int64_t overseas = m_modifier.GetValue(MODIFIER_OVERSEAS_INCOME).GetRaw();
    // With a blockade share of 0.250 and an overseas modifier of 50.000 this is 1000 - 250 + 500 =
    // 1250, a factor of 1.250.
    const int64_t factor = 1000 - int64_t{m_blockadeShare.GetRaw()} + overseas * 10 / 1000;
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(factor, 0, INT32_MAX)));
}

namespace {

// A capital outside the province table: logged, and province 0 stands for it.
[[gnu::noinline]] CProvince* CapitalOutsideTable(const CCountryTag& tag, int32_t capitalId,
                                                 const CCurrentGameState& state) {
    LOG(LOG_ERROR) << tag.GetCode() << " has the capital " << capitalId
                   << " outside the province table; province 0 stands for it" << std::endl;
    return state.GetProvince(0);
}

}  // namespace

bool CCountry::EveryCapitalInTable() {
    const CMap* map = GetMap();
    // Without a map the count is 0, so a country with any capital set makes the answer false. An
    // empty database entry counts as a country without a capital.
    const int32_t provinces = map ? map->GetProvinceCount() : 0;
    for (const auto& country : CCountryDatabase::GetInstance().GetCountries()) {
        const int32_t capital = country ? country->m_capitalId : 0;
        if (capital != 0 && (capital < 0 || capital >= provinces)) return false;
    }
    return true;
}

CProvince* CCountry::GetCapitalProvince() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Id 0 stands for no capital and returns quietly; a negative or too large id goes on to the
    // logged fallback below.
    if (!state || m_capitalId == 0) return nullptr;
    // (The map's table read in place: the province the game state's look-up gives.)
    if (const CMap* map = GetMap(); map && m_capitalId > 0 && m_capitalId < map->GetProvinceCount()) [[likely]]
        return map->GetProvinces()[static_cast<size_t>(m_capitalId)];
    return CapitalOutsideTable(m_tag, m_capitalId, *state);
}

CMonarch& CCountry::GetMonarch() const {
    // The reference takes precedence over an owned monarch, so code that installs an owned one has
    // to clear the reference.
    if (m_monarchReference) return *m_monarchReference;
    return m_monarch ? *m_monarch : CNullMonarch::GetInstance();
}

void CCountry::SetMonarch(CMonarch& monarch) {
    // Destroys the ruler the country owned. The monarch passed in must therefore not be that very
    // object, or the reference stored next would dangle.
    m_monarch.reset();
    m_monarchReference = &monarch;
    m_rulerDate = CZAMDate();
    CountNewRuler();
}

void CCountry::CountNewRuler() {
    // A history being replayed or a game being read sets its rulers before the start counts them.
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || !state->IsGameStarted()) return;
    // The modifier is rebuilt first because the maximum manpower is computed from its values.
    RecalculateModifier();
    UpdateMaxManpower();
}

CCountryTag CCountry::ChooseCandidate() const {
    return m_candidate;
}

bool CCountry::IsAcceptedCulture(const CCulture& culture) const {
    // Cultures are compared by address, so the argument must be the database's own object and not
    // a copy.
    return std::find(m_acceptedCultures.begin(), m_acceptedCultures.end(), &culture) != m_acceptedCultures.end();
}

CFixedPoint CCountry::GetTolerance(const CReligion& religion) const {
    const int32_t index = religion.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_tolerance.size()) return CFixedPoint();
    return m_tolerance[static_cast<size_t>(index)];
}

void CCountry::SetTolerance(const CReligion& religion, CFixedPoint value) {
    const int32_t index = religion.GetIndex();
    if (index < 0) return;
    // Religions between the old end and this index get a tolerance of 0, the value GetTolerance
    // gives for them anyway.
    if (static_cast<size_t>(index) >= m_tolerance.size()) m_tolerance.resize(static_cast<size_t>(index) + 1);
    m_tolerance[static_cast<size_t>(index)] = value;
}

const CSubUnitDefinition& CCountry::GetPreferredSubUnit(int32_t category) const {
    if (category < 0 || category >= DEFAULT_SUB_UNIT_COUNT) return CNullSubUnitDefinition::GetInstance();
    return *m_defaultSubUnits[static_cast<size_t>(category)];
}

namespace {

// Efficiencies never fall below 0.010.
CFixedPoint EfficiencyOf(CFixedPoint technology, CFixedPoint modifier) {
    // A technology value of 0.300 with a modifier of -0.350 would be -0.050 and is raised to
    // 0.010. There is no upper bound here.
    return std::max(technology + modifier, CFixedPoint::FromRaw(10));
}

}  // namespace

CFixedPoint CCountry::GetTradeEfficiency() const {
    return GetTradeEfficiency(m_modifier.GetValue(MODIFIER_TRADE_EFFICIENCY));
}

CFixedPoint CCountry::GetProductionEfficiency() const {
    return GetProductionEfficiency(m_modifier.GetValue(MODIFIER_PRODUCTION_EFFICIENCY));
}

CFixedPoint CCountry::GetTradeEfficiency(CFixedPoint modifierValue) const {
    return EfficiencyOf(m_technologyStatus->GetTradeEfficiency(), modifierValue);
}

CFixedPoint CCountry::GetProductionEfficiency(CFixedPoint modifierValue) const {
    return EfficiencyOf(m_technologyStatus->GetProductionEfficiency(), modifierValue);
}

const CTechnologyGroup& CCountry::GetTechnologyGroup() const {
    if (m_technologyGroup) return *m_technologyGroup;
    return CNullTechnologyGroup::GetInstance();
}

