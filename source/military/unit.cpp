// Units.
#include "military/unit.h"

#include <algorithm>

#include "ai/aisubscriber.h"
#include "country/country.h"
#include "country/countryanswers.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/leader.h"
#include "military/subunitdefinition.h"
#include "military/unitentry.h"
#include "military/unitentryinline.h"
#include "random/random.h"

namespace {

// Index 0 means no country and gives null, so callers test the result before asking the country
// anything.
const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// False without a game state, so every province then counts as discovered.
bool IsTerraIncognita() {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && state->IsTerraIncognita();
}

// a / b of two sums, as a fixed-point quotient; 0 when b is 0.
CFixedPoint Average(int64_t sumRaw, int64_t count) {
    // An empty unit reaches this with count 0. The division is on raw thousandths and cuts towards
    // zero: a sum of 1000 over 3 sub-units gives raw 333, which is 0.333.
    if (count == 0) return {};
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(sumRaw / count, INT32_MIN, INT32_MAX)));
}

// Sums are kept in 64 bits and narrowed only here, so a sum too large for 32 bits stops at the
// limit instead of wrapping to a negative value.
CFixedPoint ClampedRaw(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

}  // namespace

bool IsProvinceDiscovered(const CProvince& province, const CCountryTag& tag) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return !(state && state->IsTerraIncognita()) || province.IsDiscoveredBy(tag);
}

// Walks the whole list, since nodes flagged as removed can still be linked and must not be
// counted.
size_t CSubUnitList::size() const {
    size_t count = 0;
    for (const Node* node = GetHead(); node; node = node->next)
        if (!node->removed) ++count;
    return count;
}

// Steps from the head for each call, so a loop over indices costs quadratic time; prefer
// iterating. There is no bounds check: n must be below size().
const std::unique_ptr<CSubUnit>& CSubUnitList::operator[](size_t n) const {
    ConstIterator at = begin();
    for (size_t step = 0; step < n; ++step) ++at;
    return *at;
}

// Finds by address, not by content: two sub-units with equal values remain distinct.
CSubUnitList::Node* CSubUnitList::FindNodeOf(const CSubUnit& subUnit) const {
    return FindNodeIf([&subUnit](const std::unique_ptr<CSubUnit>& held) { return held.get() == &subUnit; });
}

CUnit::~CUnit() {
    // A leader outlives its unit, unassigned.
    if (m_leader) m_leader->SetUnit(nullptr);
    // The computer player's agents forget the unit.
    AIForgetUnit(*this);
}

void CUnit::Destroy() {
    if (IsRandomLogging())
        LOG(LOG_RANDOM) << "Deleting unit " << GetObjectId().id << " " << GetObjectId().type << std::endl;
    // Comes before the sub-units are destroyed, because the combat sides may still list them in
    // their rows.
    LeaveCombats();
    m_subUnits.RemoveAll();
    NoteSubUnitChanged();
    if (m_leader) m_leader->SetUnit(nullptr);
    // Only a province of the map in use: the unit may outlive an earlier map.
    const CMap* map = GetMap();
    if (m_location && map && static_cast<const CProvince*>(map->GetProvince(m_locationId)) == m_location) m_location->RemoveUnit(this);
    m_location = nullptr;
}

bool CUnit::AssignNewId() {
    return Register(CreateUnitObjectId());
}

void CUnit::SetOwner(const CCountryTag& owner) {
    // A unit that passes to another country leaves the agents of its old one: they neither own nor
    // claim it any more, and the king of the new country takes it as one without owner.
    if (owner.GetIndex() != m_owner.GetIndex() && (m_aiAgent || !m_claimants.IsEmpty())) AIForgetUnit(*this);
    // Sub-units are given the unit's owner here and in AddSubUnit, so the two stay in step. The
    // agents were told above, while m_owner still held the old tag.
    for (const auto& subUnit : m_subUnits) subUnit->SetOwner(owner);
    m_owner = owner;
}

// Pointer and id change together: Destroy looks the id up in the current map and compares the
// result with the pointer, which it does not follow unless they match. The province's own unit
// list is not touched; MoveToProvince does that.
void CUnit::SetLocation(CProvince* location) {
    m_location = location;
    m_locationId = location ? location->GetId() : 0;
}

// Leaves the old province's list before entering the new one, so the unit is never listed in two
// provinces. A navy then takes its carried armies along by calling this for each of them; an army
// returns early, so the recursion goes one level deep.
void CUnit::MoveToProvince(CProvince& province) {
    if (m_location) m_location->RemoveUnit(this);
    SetLocation(&province);
    province.AddUnit(this);
    CNavy* navy = AsNavy();
    if (!navy) return;
    // Cargo goes ashore only where the voyage ends. A navy that touches a port with path left
    // keeps its armies aboard, and only their location changes.
    const bool landing = province.IsLand() && !IsMoving();
    CList<CArmy*>& carried = navy->GetCarriedArmies();
    // UnloadArmy removes nodes from the very list being walked, so the walk is held for the whole
    // loop and nodes flagged as removed are skipped.
    CListWalk walk(carried);
    for (auto* node = carried.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        CArmy& army = *node->value;
        if (landing) navy->UnloadArmy(army);
        army.MoveToProvince(province);
        // Comes after the move, so the combat manager finds the army already ashore and listed in
        // the province. Armies that stay aboard are not announced.
        if (landing) CCombatManager::GetInstance().HandleUnitArrival(army, &province);
    }
}

namespace {

// The owner's answers about other countries, asked of the owner each time.
struct SOwnerAnswers {
    // Null for a unit without an owner country. The other answers follow this pointer unchecked,
    // so each rule must test GetCountry() before it asks them.
    const CCountry* country;
    const CCountry* GetCountry() const { return country; }
    bool HasAccessToProvince(const CProvince& province) const { return country->HasAccessToProvince(province); }
    bool IsAtWarWith(const CCountryTag& tag) const { return country->IsAtWarWith(tag); }
    bool HasAccessToCountry(const CCountryTag& tag) const { return country->HasAccessToCountry(tag); }
};

// The unit's own facts the rules of CanEnter read.
SUnitEntryFacts FactsOf(const CUnit& unit) {
    SUnitEntryFacts facts;
    // Points into the unit, so the facts must not outlive it.
    facts.owner = &unit.GetOwner();
    facts.colonial = unit.HasLeader() && unit.GetLeader().IsColonialLeader();
    // Every province counts as discovered while terra incognita is off (IsProvinceDiscovered).
    facts.hidden = IsTerraIncognita();
    // An army that must leave is remembered together with the owner of the land it stands in;
    // ArmyRule then lets it cross that owner's other provinces.
    facts.leaving = unit.IsArmy() && unit.MustLeave() && unit.GetLocation();
    facts.leavingOwner = facts.leaving ? unit.GetLocation()->GetOwner().GetIndex() : 0;
    return facts;
}

// The rules of CanEnter, each with the unit's facts, the owner (GetCountry(), null for none) and its
// answers about other countries taken from the answers given: the base rule, then the army's and the
// navy's, which end in it.
template <class Answers>
bool UnitMayEnter(const SUnitEntryFacts& facts, const CProvince& province, Answers& answers) {
    // The order of the tests decides. A colonial leader enters undiscovered land before access is
    // even asked, so neither a missing owner country nor missing access stops it. For others, lack
    // of access refuses the province.
    const CCountryTag& owner = *facts.owner;
    if (facts.hidden && facts.colonial && !province.IsDiscoveredBy(owner)) return true;
    if (!answers.GetCountry() || !answers.HasAccessToProvince(province)) return false;
    // Access is settled by now and only discovery is left: war with the province's owner, or being
    // rebels, makes an undiscovered province enterable all the same.
    if (answers.IsAtWarWith(province.GetOwner())) return true;
    if (owner.IsRebels()) return true;
    if (!facts.hidden || province.IsDiscoveredBy(owner)) return true;
    return facts.colonial;
}

// What an army's or a navy's own rule decides before the base rule: no, yes, or the base rule decides.
enum EOwnRule : uint8_t { OWN_RULE_NO, OWN_RULE_YES, OWN_RULE_BASE };

// The army's own rule for a sea zone: it may board a navy there that can carry it, and nothing else.
bool NavyCarries(const CArmy& army, const CProvince& seaZone) {
    // Navies of several countries may lie in the zone. CanCarry turns down those of another owner,
    // those in combat and those without room, and the first one that passes is enough.
    for (const CUnit* unit : seaZone.GetUnits()) {
        const CNavy* navy = unit->IsNavy() ? static_cast<const CNavy*>(unit) : nullptr;
        if (navy && navy->CanCarry(army)) return true;
    }
    return false;
}

// A sea zone is decided here completely, so for an army the base rule sees land only. An army that
// must leave country 5 may enter any other land province of country 5 without access; for the land
// of a third country the base rule decides.
template <class Answers>
EOwnRule ArmyRule(const CArmy& army, const SUnitEntryFacts& facts, const CProvince& province, Answers&) {
    if (province.IsSeaZone()) return NavyCarries(army, province) ? OWN_RULE_YES : OWN_RULE_NO;
    if (facts.leaving && province.GetOwner().GetIndex() == facts.leavingOwner) return OWN_RULE_YES;
    return OWN_RULE_BASE;
}

// Port access goes by the controller, not the owner: a friendly port occupied by an enemy is
// closed. Passing these tests is not yet a yes, since the base rule still has to agree. A sea zone
// goes straight to the base rule.
template <class Answers>
EOwnRule NavyRule(const SUnitEntryFacts&, const CProvince& province, Answers& answers) {
    if (province.IsLand()) {
        if (!province.HasPort()) return OWN_RULE_NO;
        if (!answers.GetCountry() || answers.IsAtWarWith(province.GetController())) return OWN_RULE_NO;
        if (!answers.HasAccessToCountry(province.GetController())) return OWN_RULE_NO;
    }
    return OWN_RULE_BASE;
}

template <class Answers>
bool MayEnter(EOwnRule own, const SUnitEntryFacts& facts, const CProvince& province, Answers& answers) {
    return own == OWN_RULE_BASE ? UnitMayEnter(facts, province, answers) : own == OWN_RULE_YES;
}

}  // namespace

bool CUnit::CanEnter(const CProvince& province) const {
    SOwnerAnswers answers{CountryOf(m_owner)};
    return UnitMayEnter(FactsOf(*this), province, answers);
}

bool CArmy::CanEnter(const CProvince& province) const {
    SOwnerAnswers answers{CountryOf(GetOwner())};
    const SUnitEntryFacts facts = FactsOf(*this);
    return MayEnter(ArmyRule(*this, facts, province, answers), facts, province, answers);
}

bool CNavy::CanEnter(const CProvince& province) const {
    SOwnerAnswers answers{CountryOf(GetOwner())};
    const SUnitEntryFacts facts = FactsOf(*this);
    return MayEnter(NavyRule(facts, province, answers), facts, province, answers);
}

// Must run before any question is asked, and again for another unit or once its facts have
// changed: leader, location, owner and the terra incognita setting are read here once. The known
// answers are emptied because they were worked out for the previous unit.
void CUnitEntry::Begin(const CUnit& unit) {
    m_unit = &unit;
    m_army = unit.IsArmy() ? static_cast<const CArmy*>(&unit) : nullptr;
    m_navy = unit.IsNavy() ? static_cast<const CNavy*>(&unit) : nullptr;
    m_facts = FactsOf(unit);
    m_answers.Reset(CountryOf(unit.GetOwner()));
    m_known.fill({});
}

bool CUnitEntry::MayEnter(const CProvince& province) {
    return MayEnterInline(province);
}

// For armies only: m_army is dereferenced unchecked and is null for any other unit.
bool CUnitEntry::ArmyMayBoard(const CProvince& seaZone) const {
    return NavyCarries(*m_army, seaZone);
}

bool CUnitEntry::MayEnterByRules(const CProvince& province) {
    const EOwnRule own = m_army   ? ArmyRule(*m_army, m_facts, province, m_answers)
                         : m_navy ? NavyRule(m_facts, province, m_answers)
                                  : OWN_RULE_BASE;
    // An answer of the own rules returns before the kept answers are reached. Boarding depends on
    // which navies lie in the zone, and that is not among the province facts that the kept answers
    // go by.
    if (own != OWN_RULE_BASE) return own == OWN_RULE_YES;
    // The base rule reads of the province its owner, its controller and the facts of BaseEntryKey;
    // the owner's answers go by the countries' indices, and the owner counts as none for index 0 and
    // for "XXX", which is why that is a fact too.
    const SProvinceEntryFacts entry = province.GetEntryFacts();
    // Facts that cannot be kept are answered afresh by the rules each time, with nothing stored.
    if (!entry.IsKept()) return UnitMayEnter(m_facts, province, m_answers);
    return KeptBaseAnswer([&province]() -> const CProvince& { return province; }, entry);
}

// Overwrites whatever the slot held, storing the key with the answer so that a later look-up can
// tell whose answer it is. The key must be the one made from this province's facts, or other
// provinces would be given a wrong answer.
bool CUnitEntry::LearnBaseAnswer(const CProvince& province, SKnownAnswer& known, uint64_t key) {
    const bool answer = UnitMayEnter(m_facts, province, m_answers);
    known = {key, answer};
    return answer;
}

// The controller counts, not the owner: a port that an enemy has occupied can be blockaded, while
// an enemy's port held by a friend cannot. Neither the kind of unit nor its location is tested
// here.
bool CUnit::CanBlockade(const CProvince& province) const {
    const CCountry* owner = m_owner.GetIndex() == 0 ? nullptr : m_owner.GetCountry();
    return owner && !IsInCombat() && !m_retreating && owner->IsAtWarWith(province.GetController()) &&
           owner->GetTechnologyStatus().HasBlockade();
}

// Takes ownership. Owner and back pointer are set before the move, because subUnit is null after
// it.
void CUnit::AddSubUnit(std::unique_ptr<CSubUnit> subUnit) {
    subUnit->SetOwner(m_owner);
    subUnit->SetUnit(this);
    m_subUnits.AddTail(std::move(subUnit));
    NoteSubUnitChanged();
}

int32_t CUnit::RemoveMercenaries() {
    int32_t removed = 0;
    CListWalk walk(m_subUnits);
    for (auto* node = m_subUnits.GetHead(); node; node = node->next) {
        if (node->removed || !node->value->IsMercenary()) continue;
        // The combat rows must let go of the regiment before the list gives it up, or they would
        // be left pointing at a destroyed one.
        LeaveCombatRows(*node->value);
        m_subUnits.Remove(node);
        NoteSubUnitChanged();
        ++removed;
    }
    return removed;
}

// keepRegiments matters for armies only: with it set, an army keeps its dead regiments, while a
// navy drops its dead ships in either case.
void CUnit::RemoveDeadSubUnits(bool keepRegiments) {
    if (IsArmy() && keepRegiments) return;
    CListWalk walk(m_subUnits);
    for (auto* node = m_subUnits.GetHead(); node; node = node->next) {
        if (node->removed || node->value->IsAlive()) continue;
        LeaveCombatRows(*node->value);
        node->value->SetUnit(nullptr);
        m_subUnits.Remove(node);
        NoteSubUnitChanged();
    }
}

// Full strength is 1 for each sub-unit, so regiments at 0.4 and 0.75 give 0.85. Worked out only
// when the kept sums are not valid; anything but an army gives 0.
CFixedPoint CUnit::GetMissingStrength() const {
    if (!IsArmy()) return CFixedPoint();
    if (!m_strengthsKept) WorkOutStrengths();
    return m_missingStrength;
}

CFixedPoint CUnit::GetMissingNonMercenaryStrength() const {
    if (!IsArmy()) return CFixedPoint();
    if (!m_strengthsKept) WorkOutStrengths();
    return m_missingNonMercenaryStrength;
}

// Group 0 holds the regular sub-units, group 1 the mercenaries. An empty group agrees with any
// morale, so a unit without mercenaries passes whatever hired is, and one without sub-units passes
// always. A group with differing morales never agrees.
bool CUnit::HasMoraleOf(CFixedPoint regular, CFixedPoint hired) const {
    if (!m_strengthsKept) WorkOutStrengths();
    const auto holds = [this](size_t group, CFixedPoint morale) {
        return m_moraleSpread[group] == EMoraleSpread::None ||
               (m_moraleSpread[group] == EMoraleSpread::Same && m_groupMorale[group] == morale);
    };
    return holds(0, regular) && holds(1, hired);
}

static_assert(CUnit::StrengthCategories == static_cast<size_t>(SubUnitCategoryCount));

// Fills all the kept sums in one pass and sets m_strengthsKept last. The getters trust the sums
// while that flag is set, so a new kept value must be filled here as well.
const std::array<CFixedPoint, CUnit::StrengthCategories>& CUnit::WorkOutStrengths() const {
    m_strengths = {};
    m_mercenaryStrengths = {};
    int64_t total = 0;
    // What the sub-units lack of full strength, all of them and the regular ones (asked of armies only).
    int64_t missing = 0;
    int64_t missingRegular = 0;
    std::array<EMoraleSpread, 2> spread{EMoraleSpread::None, EMoraleSpread::None};
    for (const auto& subUnit : m_subUnits) {
        total += subUnit->GetStrength().GetRaw();
        // Raw 1000 is full strength. A sub-unit above it lacks nothing and does not offset
        // another's lack: raw 400 and 1200 give 600, not 400.
        const int64_t lack = std::max<int64_t>(1000 - int64_t{subUnit->GetStrength().GetRaw()}, 0);
        missing += lack;
        if (!subUnit->IsMercenary()) missingRegular += lack;
        const size_t group = subUnit->IsMercenary() ? 1 : 0;
        // The first sub-unit of a group sets its morale and later ones are compared with it. After
        // one difference the group stays at Several, as nothing sets it back.
        if (spread[group] == EMoraleSpread::None) {
            spread[group] = EMoraleSpread::Same;
            m_groupMorale[group] = subUnit->GetMorale();
        } else if (m_groupMorale[group] != subUnit->GetMorale()) {
            spread[group] = EMoraleSpread::Several;
        }
        // Without a usable category there is no array slot to add to. Such a sub-unit has already
        // counted in the total, the missing strength and the morale above, so the category sums
        // may add up to less than the total.
        const CSubUnitDefinition* definition = subUnit->GetDefinition();
        if (!definition || definition->GetCategory() < 0 || definition->GetCategory() >= SubUnitCategoryCount)
            continue;
        const auto category = static_cast<size_t>(definition->GetCategory());
        m_strengths[category] += subUnit->GetStrength();
        if (subUnit->IsMercenary()) m_mercenaryStrengths[category] += subUnit->GetStrength();
    }
    m_totalStrength = ClampedRaw(total);
    m_missingStrength = ClampedRaw(missing);
    m_missingNonMercenaryStrength = ClampedRaw(missingRegular);
    m_moraleSpread = spread;
    m_strengthsKept = true;
    return m_strengths;
}

// Adds up afresh instead of using the kept array, so it takes any category number; one that no
// sub-unit has gives 0.
CFixedPoint CUnit::GetStrengthOfCategory(int32_t category) const {
    int64_t raw = 0;
    for (const auto& subUnit : m_subUnits)
        if (subUnit->GetDefinition() && subUnit->GetDefinition()->GetCategory() == category)
            raw += subUnit->GetStrength().GetRaw();
    return ClampedRaw(raw);
}

int32_t CUnit::CountSubUnitsOfCategory(int32_t category) const {
    int32_t count = 0;
    for (const auto& subUnit : m_subUnits)
        if (subUnit->GetDefinition() && subUnit->GetDefinition()->GetCategory() == category) ++count;
    return count;
}

CFixedPoint CUnit::GetAverageMorale() const {
    int64_t raw = 0;
    for (const auto& subUnit : m_subUnits) raw += subUnit->GetMorale().GetRaw();
    return Average(raw, GetSubUnitCount());
}

// Goes by number of sub-units, not by strength: one mercenary among four gives 1000 / 4 = raw 250,
// which is 0.25.
CFixedPoint CUnit::GetMercenaryShare() const {
    int64_t mercenaries = 0;
    for (const auto& subUnit : m_subUnits)
        if (subUnit->IsMercenary()) mercenaries += 1000;
    return Average(mercenaries, GetSubUnitCount());
}

// A sub-unit without a definition adds no speed but still counts in the divisor. Ships of speed 10
// and 5 give 15000 / 2 = raw 7500, which is 7.5.
CFixedPoint CUnit::GetAverageSailSpeed() const {
    int64_t raw = 0;
    for (const auto& subUnit : m_subUnits)
        if (subUnit->GetDefinition()) raw += int64_t{subUnit->GetDefinition()->GetSailSpeed()} * 1000;
    return Average(raw, GetSubUnitCount());
}

// Each sub-unit's loss becomes a whole number before it is added, so fractions of several
// sub-units never combine. Sub-units that do not match are not asked and keep their losses
// pending.
template <class Matches>
int32_t CUnit::ApplyPendingLossesIf(Matches matches) {
    int64_t men = 0;
    for (const auto& subUnit : m_subUnits)
        if (matches(*subUnit)) men += subUnit->ApplyPendingLosses().ToInt();
    return static_cast<int32_t>(std::clamp<int64_t>(men, INT32_MIN, INT32_MAX));
}

int32_t CUnit::ApplyPendingLosses() {
    return ApplyPendingLossesIf([](const CSubUnit&) { return true; });
}

int32_t CUnit::ApplyPendingLossesOfCategory(int32_t category) {
    return ApplyPendingLossesIf([category](const CSubUnit& subUnit) {
        return subUnit.GetDefinition() && subUnit.GetDefinition()->GetCategory() == category;
    });
}

CFixedPoint CUnit::GetCombatValue(bool moraleCurve, bool nineTenths) const {
    int64_t raw = 0;
    for (const auto& subUnit : m_subUnits) raw += subUnit->GetCombatValue(moraleCurve, nineTenths).GetRaw();
    return ClampedRaw(raw);
}

// Only a strictly higher cannon count replaces the best, so the earlier ship wins a tie: with 10,
// 30 and 30 cannons the second one names the type. The start value stays when no ship has cannons.
std::string CUnit::GetDominantShipType() const {
    std::string name = "cog";
    int32_t best = 0;
    for (const auto& subUnit : m_subUnits) {
        const CSubUnitDefinition* type = subUnit->GetDefinition();
        if (type && type->GetBaseCannons() > best) {
            best = type->GetBaseCannons();
            name = type->GetTag();
        }
    }
    return name;
}

// A unit that has lost all its sub-units still counts as fit while it retreats or is in combat.
bool CUnit::IsFitToMove() const {
    return m_retreating || IsInCombat() || GetSubUnitCount() > 0;
}

bool CUnit::IsValidOpponent(const CUnit& other) const {
    if (m_mustLeave || other.m_mustLeave || this == &other) return false;
    if (m_owner.GetIndex() == other.m_owner.GetIndex()) return false;
    // The flags before the combats, whose look-ups take their shares' counts.
    if (m_retreating || other.m_retreating) return false;
    if (IsArmy() != other.IsArmy()) return false;
    // Both in combats (tested before the shares are taken), and not in the same one.
    if (IsInCombat() && other.IsInCombat() && GetCombat() != other.GetCombat()) return false;
    // Armies fight on land and navies at sea, so an army aboard ship and a navy in port have no
    // opponents. A unit without a location skips this test.
    if (m_location && (IsArmy() ? m_location->IsSeaZone() : m_location->IsLand())) return false;
    const CCountry* owner = CountryOf(m_owner);
    return owner && owner->IsAtWarWith(other.m_owner);
}

void CUnit::SetRetreating(bool retreating) {
    if (retreating == m_retreating) return;
    m_retreating = retreating;
    UpdateShield();
}

void CUnit::SetPath(const std::vector<int32_t>& path) {
    // Taken before the old path is cleared. Only the change between standing and moving refreshes
    // the shield; swapping one route for another does not.
    const bool wasMoving = IsMoving();
    m_path.RemoveAll();
    for (int32_t id : path) m_path.AddTail(id);
    if (IsMoving() != wasMoving) UpdateShield();
}

void CUnit::SetCombat(const std::shared_ptr<CCombat>& combat) {
    m_combat = combat;
    UpdateShield();
}

void CUnit::UpdateShield() const {
    if (m_location) m_location->GetTemplate().UpdateUnitShield(*this);
}

// Both sides are asked, so the caller need not know on which side the unit fights. It must run
// while the sub-unit still exists.
void CUnit::LeaveCombatRows(const CSubUnit& subUnit) const {
    // A siege's sides may list regiments too (a saved siege can bring rows and reserves).
    for (const std::shared_ptr<CCombat>& combat : {GetCombat(), std::shared_ptr<CCombat>(GetSiege())}) {
        if (!combat) continue;
        combat->GetAttacker()->RemoveSubUnit(subUnit);
        combat->GetDefender()->RemoveSubUnit(subUnit);
    }
}

void CUnit::LeaveCombats() {
    // The braced list holds its own shares of the combat and the siege, so neither can be
    // destroyed while its sides are being changed, even if a side drops the unit's pointer to it.
    for (const std::shared_ptr<CCombat>& combat : {GetCombat(), std::shared_ptr<CCombat>(GetSiege())}) {
        if (!combat) continue;
        combat->GetAttacker()->RemoveUnit(*this, true);
        combat->GetDefender()->RemoveUnit(*this, true);
    }
    m_combat.reset();
    m_siege.reset();
}

std::unique_ptr<CSubUnit> CUnit::RemoveSubUnit(const CSubUnit& subUnit) {
    CSubUnitList::Node* node = m_subUnits.FindNodeOf(subUnit);
    if (!node || node->removed) return nullptr;
    LeaveCombatRows(subUnit);
    // Moved out before the node is removed, or the list would destroy the sub-unit along with its
    // entry. A sub-unit that is not in this unit gives null and changes nothing.
    std::unique_ptr<CSubUnit> taken = std::move(node->value);
    m_subUnits.Remove(node);
    NoteSubUnitChanged();
    taken->SetUnit(nullptr);
    return taken;
}

// Destroy runs here and not in ~CUnit, where virtual calls would reach only the base versions. The
// transport must forget the army too, or its cargo list would keep a pointer to a destroyed one.
CArmy::~CArmy() {
    Destroy();
    if (m_transport) m_transport->UnloadArmy(*this);
}

// Carried armies survive the navy. Their transport is cleared because ~CArmy and LoadArmy would
// otherwise call UnloadArmy on a navy that is gone.
CNavy::~CNavy() {
    Destroy();
    for (CArmy* army : m_carried) army->SetTransport(nullptr);
}

bool CNavy::IsCarryingArmies() const {
    for (const auto* node = m_carried.GetHead(); node; node = node->next)
        if (!node->removed) return true;
    return false;
}

// An army is aboard one navy at most: it leaves the old transport first, and a repeated call adds
// no second entry. Room is not checked here; CanCarry answers that.
void CNavy::LoadArmy(CArmy& army) {
    if (army.GetTransport() == this) return;
    if (army.GetTransport()) army.GetTransport()->UnloadArmy(army);
    m_carried.AddTail(&army);
    army.SetTransport(this);
}

// List entry and transport pointer are cleared together, so they always agree. An army that is not
// aboard is left as it is.
void CNavy::UnloadArmy(CArmy& army) {
    for (auto* node = m_carried.GetHead(); node; node = node->next) {
        if (node->value != &army || node->removed) continue;
        m_carried.Remove(node);
        army.SetTransport(nullptr);
        return;
    }
}

// A regiment takes one place whatever its strength.
int32_t CNavy::CountCarriedSubUnits() const {
    int32_t count = 0;
    for (const auto* node = m_carried.GetHead(); node; node = node->next)
        if (!node->removed) count += node->value->GetSubUnitCount();
    return count;
}

int32_t CNavy::GetTransportCapacity() const {
    int32_t capacity = 0;
    for (const auto& ship : GetSubUnits()) capacity += ship->GetTransportCapacity();
    return capacity;
}

bool CNavy::CanCarry(const CArmy& army) const {
    if (army.GetOwner().GetIndex() != GetOwner().GetIndex() || IsInCombat()) return false;
    // The sum is formed in 64 bits so that it cannot overflow. With room for 10 and 6 aboard, an
    // army of 4 fits and one of 5 does not.
    return int64_t{army.GetSubUnitCount()} + CountCarriedSubUnits() <= GetTransportCapacity();
}

// Destroys regiments one at a time from the front of the first army that has any, counting again
// each time. With armies of 3 and 4 aboard and room for 2, the first army loses all 3 and the
// second loses 2. An emptied army is only queued for deletion, so the list stays intact during the
// loop.
void CNavy::DropExcessCargo() {
    const int32_t capacity = GetTransportCapacity();
    CListWalk walk(m_carried);
    while (CountCarriedSubUnits() > capacity) {
        CArmy* army = nullptr;
        for (const auto* node = m_carried.GetHead(); node && !army; node = node->next)
            if (!node->removed && node->value->GetSubUnitCount() > 0) army = node->value;
        if (!army) return;
        army->RemoveSubUnit(*army->GetSubUnits().front());
        if (army->GetSubUnitCount() == 0) GetCurrentGameState().QueueUnitDeletion(*army);
    }
}

void CUnit::SnapshotSubUnits() {
    CList<CSubUnit*> spare;
    SnapshotSubUnits(spare);
}

// The old snapshot is moved out first, or the new entries would be added behind it. Its nodes land
// in spare and can be reused for the new entries. The snapshot holds plain pointers and owns
// nothing.
void CUnit::SnapshotSubUnits(CList<CSubUnit*>& spare) {
    m_planned.MoveAllTo(spare);
    for (const auto& subUnit : m_subUnits) m_planned.AddTailReusing(subUnit.get(), spare);
}

// The score is 50 times the missing share of morale plus 100 times the missing strength. Morale 2
// of 4 at strength 0.5 scores 25 + 50 = 75, while full morale at strength 0.2 scores 80 and wins.
// The earlier sub-unit wins a tie, and an empty snapshot gives null.
CSubUnit* CUnit::GetMostDepletedPlannedSubUnit() const {
    CSubUnit* best = nullptr;
    CFixedPoint bestScore;
    for (const auto* node = m_planned.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        CSubUnit* subUnit = node->value;
        const CFixedPoint max = subUnit->GetMaxMorale();
        CFixedPoint morale(50);
        morale *= max - subUnit->GetMorale();
        CFixedPoint strength(100);
        strength *= CFixedPoint(1) - subUnit->GetStrength();
        const CFixedPoint score = morale / max + strength;
        if (!best || bestScore < score) {
            best = subUnit;
            bestScore = score;
        }
    }
    return best;
}
