// The king: start and stop, the daily tick and think, pools, war targets, enemies and threats, and
// the orders it posts itself.
#include "ai/aiking.h"

#include <algorithm>

#include "ai/aiadmiral.h"
#include "ai/aieconomyministers.h"
#include "ai/aifront.h"
#include "ai/aiforeignminister.h"
#include "ai/aigarrisonminister.h"
#include "ai/aimilitaryplans.h"
#include "ai/aiplan.h"
#include "ai/airecruitminister.h"
#include "ai/aitransportminister.h"
#include "ai/aireligionminister.h"
#include "ai/aispyminister.h"
#include "ai/aiturn.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/courtcommands.h"
#include "gamestate/gamestate.h"
#include "gamestate/reorganisecommands.h"
#include "gamestate/unitcommands.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "military/subunit.h"
#include "military/unit.h"

namespace {

// Start subscribes to these kinds and Stop unsubscribes from the same table, so a kind added here
// is handled at both ends.
constexpr int32_t KingEvents[] = {AI_EVENT_WAR_PARTICIPANT_ADDED, AI_EVENT_WAR_PARTICIPANT_REMOVED,
                                  AI_EVENT_PROVINCE_OWNER_CHANGED, AI_EVENT_KIND_18};

// The raw value counts thousandths, so 1500 becomes 1.5; the fraction is kept.
float Whole(CFixedPoint value) { return static_cast<float>(value.GetRaw()) / 1000.0f; }

// A country counts only while it owns at least one province. CleanWarTargets relies on this to
// drop a target that has lost its last land.
bool IsRealCountry(const CCountry& country) { return country.GetTag().IsValid() && !country.GetOwnedProvinces().empty(); }

// The registry places of the countries that humans play, for every king: taken anew only when the game
// state's table of controllers (or the registry's size) is not the one they were taken from.
const std::vector<int32_t>& HumanCountries(const std::vector<int32_t>& controllers, int32_t count) {
    // These statics are shared by all kings, and the returned reference points into them: a later
    // call with another table rewrites the list. Copy what is needed at once, as
    // UpdateEnemiesAndThreats does. The table is compared by content, so a changed controller is
    // noticed even when the size stays the same.
    static std::vector<int32_t> table;
    static std::vector<int32_t> humans;
    static int32_t size = -1;
    if (size == count && table == controllers) return humans;
    table = controllers;
    size = count;
    humans.clear();
    // The smaller size bounds the walk, so neither the registry nor the table is read past its
    // end. With 5 countries and 3 controllers only places 1 and 2 are looked at; place 0 is
    // skipped in any case.
    const int32_t known = std::min(count, static_cast<int32_t>(controllers.size()));
    for (int32_t index = 1; index < known; ++index)
        if (controllers[static_cast<size_t>(index)] != CONTROLLER_COMPUTER) humans.push_back(index);
    return humans;
}

}  // namespace

// Without a game state the answer is false. A caller that already has the controller should use
// the other overload and spare the lookup.
bool AIIsHumanAboveBadboyLimit(const CCountry& country) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && AIIsHumanAboveBadboyLimit(country, state->GetController(country.GetTag()));
}

// A computer player is turned away before its badboy is worked out. The limit itself is still
// allowed: only a value strictly above it counts.
bool AIIsHumanAboveBadboyLimit(const CCountry& country, int32_t controller) {
    if (controller == CONTROLLER_COMPUTER) return false;
    CFixedPoint badboy;
    country.GetBadboy(badboy);
    return badboy > country.GetBadboyLimit();
}

// The children go first, while the lists and queues they may use are still there. A front that
// also stands in the dismissed list is skipped in the first loop and deleted in the second, so it
// is not deleted twice.
CAIKing::~CAIKing() {
    // (The provinces it holds are let go by the agent's destructor, over the map in use.)
    DeleteChildren();
    // Fronts are no children: those still listed go with the king.
    while (!m_fronts.IsEmpty()) {
        CFront* front = m_fronts.GetHead()->value;
        m_fronts.RemoveHead();
        if (front && !m_dismissed.Contains(front)) delete front;
    }
    while (!m_dismissed.IsEmpty()) {
        CAIAgent* agent = m_dismissed.GetHead()->value;
        m_dismissed.RemoveHead();
        delete agent;
    }
    for (auto& queue : m_requests) {
        // A node marked removed can still be linked in the queue; its request is no longer the
        // queue's to delete.
        for (auto* node = queue.GetHead(); node; node = node->next)
            if (!node->removed) delete node->value;
        queue.RemoveAll();
    }
}

// The minister gets its parent and its place in the tree before it starts, so its Start can
// already reach the king. The king's own pointer to it is set only after this returns: until then
// the getter gives none, or the old minister when one is being replaced.
template <class Minister>
Minister* CAIKing::StartMinister() {
    auto* minister = new Minister(*this);
    minister->SetParent(this);
    AddChild(minister);
    minister->Start();
    return minister;
}

// Units and provinces are taken before any minister exists, so each minister finds them with the
// king when it starts. TakeArmy has no transport minister to turn to at this point, so an army
// with a transport destination stays with the king here. A missing country skips the taking, but
// the ministers are still made.
void CAIKing::Start() {
    CCountry* country = AICountry(GetTag());
    if (country) {
        for (const auto& unit : country->GetUnits()) {
            if (CArmy* army = unit->AsArmy())
                TakeArmy(*army);
            else
                // Without an admiral the king keeps the navies itself.
                AssignUnit(*unit);
        }
        if (const CCurrentGameState* state = PeekCurrentGameState())
            for (const int32_t id : country->GetOwnedProvinces())
                if (CProvince* province = state->GetProvince(id)) {
                    m_provinces.AddTail(province);
                    HoldProvince(*province);
                }
    }
    CAIAgent::Start();
    // The ministers, each started before the next is made.
    m_transportMinister = StartMinister<CAITransportMinister>();
    m_admiral = StartMinister<CAIAdmiral>();
    // The navies assigned to the king above move on as soon as there is an admiral, before the
    // later ministers start.
    HandNaviesToAdmiral();
    m_foreignMinister = StartMinister<CAIForeignMinister>();
    m_financialMinister = StartMinister<CAIFinancialMinister>();
    m_expansionMinister = StartMinister<CAIExpansionMinister>();
    m_builder = StartMinister<CAIBuilder>();
    m_spyMinister = StartMinister<CAISpyMinister>();
    m_religionMinister = StartMinister<CAIReligionMinister>();
    m_recruitMinister = StartMinister<CAIRecruitMinister>();
    // The garrison minister comes last of the ministers.
    m_garrisonMinister = StartMinister<CAIGarrisonMinister>();
    for (const int32_t kind : KingEvents) Subscribe(kind, false);
    SetCountdown(1);
}

// Requests are served after the agents and the fronts have ticked, so what they ask for in this
// tick is already in the queues. The fronts are walked over a copy, and each is looked up again
// before it is touched, because an earlier front's tick may have taken it off the list.
void CAIKing::Tick() {
    if (!IsStarted()) return;
    CAIAgent::Tick();
    // The fronts, no children of the king, tick after them (a front may leave meanwhile).
    for (CFront* front : std::vector<CFront*>(m_fronts.begin(), m_fronts.end()))
        if (m_fronts.Contains(front)) front->Tick();
    for (int32_t kind = 0; kind < AI_REQUEST_KIND_COUNT; ++kind) ServeRequests(kind);
}

// The order matters: units and lists are brought up to date first, armies are then shared out to
// fronts and garrison, and the war plans work with the result. The enemies are weighed before the
// war targets are cleaned, so a target dropped today still counts among today's enemies.
void CAIKing::Think() {
    if (IsStarted()) {
        for (const SObjectId& id : m_pendingNewUnits)
            if (CUnit* unit = AIFindUnit(id); unit && unit->IsArmy() && !m_armies.Contains(unit)) TakeArmy(*unit->AsArmy());
        // Every id is forgotten here, including one whose unit was not found. AssignUnits takes
        // any army without an agent in a later think, so such an army still reaches the king once
        // it exists.
        m_pendingNewUnits.clear();
        UpdateEnemiesAndThreats();
        ReplaceTransportMinister();
        CleanWarTargets();
        AssignUnits();
        if (const CCountry* country = AICountry(GetTag()); country && !country->IsAtWar()) RecallStrandedUnits();
        UpdateFronts();
        DistributeArmies();
        // The rest of the war planning.
        BringArmiesHome();
        PlanNavalInvasion();
        PlanExploration();
        PlanLandAttack();
        ManageBattles();
    }
    SetCountdown(1);
    // Deletion waits until the steps above are done, so none of them meets an agent that is
    // already gone. The head is read anew each time, so an agent entered while another is being
    // deleted goes too.
    while (!m_dismissed.IsEmpty()) {
        CAIAgent* agent = m_dismissed.GetHead()->value;
        m_dismissed.RemoveHead();
        delete agent;
    }
}

// The tree is stopped before the units lose their agents and the lists are emptied, so the
// children stop with their units still assigned. The four pools return to zero; money and savings
// keep their values.
void CAIKing::Stop() {
    for (const int32_t kind : KingEvents) Unsubscribe(kind);
    CAIAgent::Stop();
    if (const CCountry* country = AICountry(GetTag()))
        for (const auto& unit : country->GetUnits()) unit->SetAIAgent(nullptr);
    m_armies.RemoveAll();
    m_navies.RemoveAll();
    m_manpower = m_colonists = m_diplomats = m_merchants = 0.0f;
    m_warTargets.clear();
    // RemoveFront shrinks the list, hence the copy. A front leaves the list before it is ended;
    // one that never started is only put among the dismissed, to be deleted by a later think or by
    // the destructor.
    for (CFront* front : std::vector<CFront*>(m_fronts.begin(), m_fronts.end())) {
        RemoveFront(front);
        if (front->IsStarted()) front->Fail();
        else AddDismissed(front);
    }
}

void CAIKing::OnChildSucceeded(CAIAgent* child) {
    ForgetMinister(child);
    DropChild(child);
}

// The child is only compared by address, not read. Both ways a child can leave come through here
// first, so no getter hands out a minister that has left the tree. An empty transport minister
// pointer is filled again by ReplaceTransportMinister in the next think.
void CAIKing::ForgetMinister(const CAIAgent* child) {
    if (child == m_foreignMinister) m_foreignMinister = nullptr;
    if (child == m_financialMinister) m_financialMinister = nullptr;
    if (child == m_expansionMinister) m_expansionMinister = nullptr;
    if (child == m_builder) m_builder = nullptr;
    if (child == m_spyMinister) m_spyMinister = nullptr;
    if (child == m_religionMinister) m_religionMinister = nullptr;
    if (child == m_garrisonMinister) m_garrisonMinister = nullptr;
    if (child == m_admiral) m_admiral = nullptr;
    if (child == m_transportMinister) m_transportMinister = nullptr;
    if (child == m_explorationPlan) m_explorationPlan = nullptr;
    if (child == m_landAttackPlan) m_landAttackPlan = nullptr;
    if (child == m_recruitMinister) m_recruitMinister = nullptr;
}

void CAIKing::HandNaviesToAdmiral() {
    const CCountry* country = AICountry(GetTag());
    if (!country || !m_admiral || !m_admiral->IsStarted()) return;
    for (const auto& unit : country->GetUnits()) {
        CNavy* navy = unit->AsNavy();
        // A navy that another agent holds, such as one on a transport, is not pulled away from its
        // task.
        if (!navy || (navy->GetAIAgent() && navy->GetAIAgent() != this)) continue;
        m_admiral->TakeNavy(*navy);
    }
}

CNavy* CAIKing::GetNearestMainFleet(int32_t provinceId) const {
    return m_admiral ? m_admiral->GetNearestMainFleet(provinceId) : nullptr;
}

void CAIKing::OnChildFailed(CAIAgent* child) {
    ForgetMinister(child);
    RemoveChild(child);
    // Unlinked, the child would be lost: the king deletes it later.
    AddDismissed(child);
}

// The province's present owner decides, not the order of events, and the Contains test keeps a
// repeated event from listing a province twice. A change between two other countries touches
// nothing.
void CAIKing::OnProvinceOwnerChanged(const CCountryTag& previousOwner, CProvince& province) {
    if (!IsStarted()) return;
    if (province.GetOwner().GetIndex() == GetTag().GetIndex()) {
        if (!m_provinces.Contains(&province)) m_provinces.AddTail(&province);
        HoldProvince(province);
    } else if (previousOwner.GetIndex() == GetTag().GetIndex()) {
        m_provinces.Remove(m_provinces.FindNode(&province));
        // Another agent may already have become the holder, so the king clears only its own claim.
        if (province.GetAIHolder() == this) province.SetAIHolder(nullptr);
    }
}

// Foreign provinces are let go even when the king is not started; the taking of new ones below
// needs a started king. The list is copied because entries are removed during the walk.
void CAIKing::RetakeProvinces() {
    for (CProvince* province : std::vector<CProvince*>(m_provinces.begin(), m_provinces.end())) {
        if (province->GetOwner().GetIndex() == GetTag().GetIndex()) continue;
        m_provinces.Remove(m_provinces.FindNode(province));
        if (province->GetAIHolder() == this) province->SetAIHolder(nullptr);
    }
    const CCountry* country = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!IsStarted() || !country || !state) return;
    for (const int32_t id : country->GetOwnedProvinces())
        if (CProvince* province = state->GetProvince(id); province && !m_provinces.Contains(province)) {
            m_provinces.AddTail(province);
            HoldProvince(*province);
        }
}

void CAIKing::AddManpower(float amount) {
    m_manpower += amount;
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    CFixedPoint manpower;
    country->GetManpower(manpower);
    // The margin keeps float rounding from counting as an excess. A pool of 3.0 that gains 2.5
    // while the country has 5.0 is cut from 5.5 to 5.0. Without a country the function returns
    // earlier and the pool is not capped.
    if (m_manpower - Whole(manpower) > 0.0001f) m_manpower = Whole(manpower);
}

// The king becomes the holder first, so the army has an agent even if the transport minister does
// not take it. The result is true either way: it only says that the army belongs to this country.
bool CAIKing::TakeArmy(CArmy& army) {
    if (army.GetOwner().GetIndex() != GetTag().GetIndex()) return false;
    AssignUnit(army);
    if (army.GetTransportDestination() > 0 && m_transportMinister && m_transportMinister->IsStarted())
        m_transportMinister->TakeArmy(army);
    return true;
}

void CAIKing::ReplaceTransportMinister() {
    if (m_transportMinister && m_transportMinister->IsStarted()) return;
    CAITransportMinister* old = m_transportMinister;
    // The new minister is in place before the old one gives up its units, so an army that returns
    // through TakeArmy with a transport destination goes straight to the new one. The pointer may
    // be empty here, when the old minister has already been forgotten; then nothing has to be
    // handed over.
    m_transportMinister = StartMinister<CAITransportMinister>();
    if (old) {
        old->HandAllUnitsToKing();
        // Unlinked, it would be lost: the king deletes it later.
        RemoveChild(old);
        AddDismissed(old);
    }
}

bool CAIKing::TakeNavy(CNavy& navy) {
    if (navy.GetOwner().GetIndex() != GetTag().GetIndex()) return false;
    // True does not mean that the king now holds the navy: one without armies aboard is accepted
    // but not assigned. If it has no agent, AssignUnits offers it to the admiral.
    if (!navy.IsCarryingArmies()) return true;
    if (IsStarted() && m_admiral && m_admiral->IsStarted() && m_admiral->TakeNavy(navy)) return true;
    AssignUnit(navy);
    return true;
}

// Being in m_provinces is not enough, since a listed province can have another holder; the
// province's own record decides.
bool CAIKing::HoldsBarrackProvince(const CProvince& province) const { return province.GetAIHolder() == this; }

void CAIKing::AddWarTarget(const CCountryTag& tag, float value) {
    if (!tag.IsValid()) return;
    for (SWarTarget& target : m_warTargets)
        if (target.tag.GetIndex() == tag.GetIndex()) {
            target.value = value;
            return;
        }
    m_warTargets.push_back({tag, value});
}

void CAIKing::RemoveWarTarget(int32_t countryIndex) {
    std::erase_if(m_warTargets, [countryIndex](const SWarTarget& target) { return target.tag.GetIndex() == countryIndex; });
}

bool CAIKing::IsWarTarget(int32_t countryIndex) const {
    return std::any_of(m_warTargets.begin(), m_warTargets.end(),
                       [countryIndex](const SWarTarget& target) { return target.tag.GetIndex() == countryIndex; });
}

void CAIKing::AppendWarTargetIndices(std::vector<int32_t>& out) const {
    for (const SWarTarget& target : m_warTargets) out.push_back(target.tag.GetIndex());
}

// A country that is no target also gives 0, so use IsWarTarget to tell it from a target whose
// value is 0.
float CAIKing::GetWarTargetValue(int32_t countryIndex) const {
    for (const SWarTarget& target : m_warTargets)
        if (target.tag.GetIndex() == countryIndex) return target.value;
    return 0.0f;
}

bool CAIKing::IsThreat(const CCountryTag& tag) const {
    return std::any_of(m_threats.begin(), m_threats.end(),
                       [&tag](const CCountryTag& threat) { return threat.GetIndex() == tag.GetIndex(); });
}

float CAIKing::GetProvinceWeight(const CProvince& province) {
    return static_cast<float>(province.GetProvinceValue()) * 100.0f;
}

// Both lists are emptied before the first return, so without a game state or country they end up
// empty, not stale. Threats set through SetThreats last only until the next run.
void CAIKing::UpdateEnemiesAndThreats() {
    m_enemies.clear();
    m_threats.clear();
    const CCurrentGameState* state = PeekCurrentGameState();
    const CCountry* own = AICountry(GetTag());
    if (!state || !own) return;
    const std::vector<CCountry*>& countries = state->GetCountries();
    const int32_t count = static_cast<int32_t>(countries.size());
    // Only a country at war with this one, a war target, a human or a neighbour can be an enemy or a
    // threat: those are weighed in index order, the others are passed over unread.
    std::vector<int32_t>& candidates = m_candidates;
    candidates.clear();
    if (own->GetTag().IsEveryonesEnemy()) {
        for (int32_t index = 1; index < count; ++index) candidates.push_back(index);
    } else {
        // The country's own list of the countries it is at war with, kept with its wars. The statuses
        // toward the candidates, their mirror entries and values are asked for as they are listed: the
        // weighing reads each of them, and they lie apart in memory.
        const auto take = [own, &candidates](const CCountryTag& tag) __attribute__((always_inline)) {
            own->PrefetchRelationValue(tag);
            own->PrefetchRelationEntry(tag);
            candidates.push_back(tag.GetIndex());
        };
        for (const CCountryTag& tag : own->GetEnemies()) take(tag);
        for (const SWarTarget& target : m_warTargets) take(target.tag);
        for (const CCountryTag& tag : own->GetNeighbours()) take(tag);
        // The rebels, natives and pirates, at war with everyone, keep their places in the registry.
        if (m_everyonesEnemies.empty() || m_registrySize != count) {
            m_everyonesEnemies.clear();
            m_registrySize = count;
            for (int32_t index = 1; index < count; ++index)
                if (const CCountry* other = countries[static_cast<size_t>(index)];
                    other && other->GetTag().IsEveryonesEnemy())
                    m_everyonesEnemies.push_back(index);
            // Remembered as looked at, even when there are none.
            if (m_everyonesEnemies.empty()) m_everyonesEnemies.push_back(0);
        }
        // When there are no such countries, the lone 0 passes through here and is dropped by the
        // index test in the loop below.
        candidates.insert(candidates.end(), m_everyonesEnemies.begin(), m_everyonesEnemies.end());
        const std::vector<int32_t>& humans = HumanCountries(state->GetControllers(), count);
        candidates.insert(candidates.end(), humans.begin(), humans.end());
        // One country can come from several sources, for example as both neighbour and war target.
        // Sorting and removing doubles turns 7, 3, 7 into 3, 7: each country is weighed once, and
        // the walk beside the sorted war targets needs the rising order.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
    const CProvince* ownCapital = own->GetCapitalProvince();
    bool ownPowerKnown = false;
    CFixedPoint ownPower;
    // The candidates come in rising order: the war targets, sorted, are walked beside them.
    std::vector<int32_t>& warTargets = m_warTargetIndices;
    warTargets.clear();
    AppendWarTargetIndices(warTargets);
    std::sort(warTargets.begin(), warTargets.end());
    auto nextTarget = warTargets.begin();
    for (const int32_t index : candidates) {
        if (index < 1 || index >= count) continue;
        const CCountry* other = countries[static_cast<size_t>(index)];
        if (!other || other == own) continue;
        const CCountryTag& tag = other->GetTag();
        while (nextTarget != warTargets.end() && *nextTarget < index) ++nextTarget;
        // The iterator only moves forward. With targets 4 and 9 and candidates 3, 4 and 6, it
        // waits at 4 for candidate 3, matches candidate 4, then moves to 9 for candidate 6 and
        // finds no match.
        const bool warTarget = nextTarget != warTargets.end() && *nextTarget == index;
        // (The rebels, natives and pirates are at war with everyone without a status to read.)
        const bool atWar = tag.IsEveryonesEnemy() || own->IsAtWarWith(tag);
        if (atWar || warTarget || AIIsHumanAboveBadboyLimit(*other, state->GetController(tag))) m_enemies.push_back(tag);
        // The tests on the king's own country first, then the other's capital; the military powers only
        // for a neighbour that passes them all.
        if (!ownCapital || !own->IsNeighbour(index)) continue;
        // A relation of exactly -50 is not bad enough; it must be lower.
        if (!(own->GetRelationValue(tag) < CFixedPoint(-50))) continue;
        // The overlord is no threat however bad the relation is, but it may already have been
        // entered as an enemy above.
        if (own->GetOverlord().GetIndex() == index && own->GetOverlord().IsValid()) continue;
        const CProvince* capital = other->GetCapitalProvince();
        if (!capital || ownCapital->GetContinent() != capital->GetContinent()) continue;
        // The king's own power is worked out at most once a run, and only when some neighbour has
        // passed all the cheaper tests.
        if (!ownPowerKnown) {
            ownPower = AIMilitaryPower(*own);
            ownPowerKnown = true;
        }
        // Only a stronger neighbour is a threat; equal power is not enough.
        if (!(ownPower < AIMilitaryPower(*other))) continue;
        // Every threat is an enemy too. If this country was entered above, it is the last entry,
        // because each index is visited once, so looking at the back is enough to avoid a double.
        if (m_enemies.empty() || m_enemies.back().GetIndex() != index) m_enemies.push_back(tag);
        m_threats.push_back(tag);
    }
}

void CAIKing::CleanWarTargets() {
    const CCountry* own = AICountry(GetTag());
    if (!own) return;
    // A target goes when its country is missing or landless, when the war has already begun, or
    // when this country is allied to it or guarantees it. The relation is read only after the
    // country is known to exist. A target dropped because of war stays an enemy through the war
    // itself.
    std::erase_if(m_warTargets, [own](const SWarTarget& target) {
        const CCountry* country = target.tag.GetCountry();
        if (!country || !IsRealCountry(*country) || own->IsAtWarWith(target.tag)) return true;
        const CDiplomacyStatus& status = own->GetRelation(target.tag);
        return status.IsAllied() || status.IsGuaranteeing();
    });
}

// An army that has any agent is left alone. The walk covers the country's units rather than the
// king's lists, so a unit that fell out of every list but has no agent is found again.
void CAIKing::AssignUnits() {
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    for (const auto& unit : country->GetUnits()) {
        CAIAgent* agent = unit->GetAIAgent();
        if (CArmy* army = unit->AsArmy()) {
            if (!agent) TakeArmy(*army);
        } else if (agent && agent == m_transportMinister) {
            // The navy names the transport minister as its agent, but the minister neither lists
            // it nor uses it as an escort, so it is given to the minister anew.
            if (!m_transportMinister->GetNavies()->Contains(unit.get()) && !m_transportMinister->IsEscort(*unit))
                m_transportMinister->TakeNavy(*unit->AsNavy());
        } else if (!agent || agent == this) {
            // The navies are the admiral's; the king keeps them only while it has none.
            if (!m_admiral || !m_admiral->IsStarted() || !m_admiral->TakeNavy(*unit->AsNavy())) {
                // A navy the king already holds is not assigned to him a second time; only one
                // without an agent is.
                if (!agent) AssignUnit(*unit);
            }
        }
    }
}

void CAIKing::RecallStrandedUnits() {
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    CProvince* capital = country->GetCapitalProvince();
    for (const auto& unit : country->GetUnits()) {
        // A unit already on the move is left to finish, so it does not get a new order every day.
        if (!unit->MustLeave() || unit->IsMoving()) continue;
        CList<int32_t> path;
        CPathFind finder;
        // The path serves only as a test that there is a way; the order below carries just the
        // destination. A missing capital or location counts as no way.
        if (!capital || !unit->GetLocation() || !finder.FindPath(*unit, *unit->GetLocation(), *capital, path)) {
            AIPostCommand(GetTag(), std::make_unique<CDisbandCommand>(unit.get()));
            // This return keeps it to one disband a call: the units after this one, and the port
            // check, wait for the next think.
            return;
        }
        AIPostCommand(GetTag(), std::make_unique<CMoveOrderCommand>(unit.get(), capital->GetId(), true));
    }
    // Without a port the first navy standing still is disbanded (a country with no such navy need not
    // look for a port).
    CUnit* idleNavy = nullptr;
    for (const auto& unit : country->GetUnits())
        if (unit->IsNavy() && !unit->IsMoving()) {
            idleNavy = unit.get();
            break;
        }
    if (!idleNavy) return;
    const CCurrentGameState* state = PeekCurrentGameState();
    for (const int32_t id : country->GetOwnedProvinces())
        if (const CProvince* province = state ? state->GetProvince(id) : nullptr; province && province->HasPort())
            return;
    AIPostCommand(GetTag(), std::make_unique<CDisbandCommand>(idleNavy));
}

int32_t CAIKing::CountWarTargetRegiments(const CList<CProvince*>& provinces) const {
    int32_t regiments = 0;
    for (auto* node = provinces.GetHead(); node; node = node->next) {
        const CProvince* province = node->removed ? nullptr : node->value;
        if (!province) continue;
        for (const CUnit* unit : province->GetUnits())
            if (unit->IsArmy() && IsWarTarget(unit->GetOwner().GetIndex())) regiments += unit->GetSubUnitCount();
    }
    // 7 regiments give 3, while 1 or none gives 1, so a caller cannot take the result as proof
    // that an army is there.
    return std::max(1, regiments / 2);
}

// Presence is tested before fitness, so an unfit army that is already there gives 1, not 3. Any
// answer other than 0 leaves the army as it was.
int32_t CAIKing::ShipArmy(CArmy& army, int32_t provinceId, float value) {
    if (!m_transportMinister || !m_transportMinister->IsStarted()) return 3;
    if (army.GetLocation() && army.GetLocation()->GetId() == provinceId) return 1;
    if (!army.IsFitToMove()) return 3;
    if (!m_transportMinister->IsTransportPossible(army, provinceId)) return 2;
    // The destination is set before the army is handed over, so the minister already finds it on
    // the army.
    army.SetTransport(provinceId, value);
    m_transportMinister->TakeArmy(army);
    return 0;
}

// The caller chooses the id, so further orders, such as a transfer of regiments, can name the unit
// before it has been created.
void CAIKing::CreateUnit(const SObjectId& unitId, int32_t provinceId) {
    AIPostCommand(GetTag(), std::make_unique<CCreateUnitCommand>(GetTag(), provinceId, unitId, false, false));
}

void CAIKing::CreateNavyAt(const SObjectId& unitId, int32_t provinceId) {
    // The fourth argument is what makes this a navy; CreateUnit passes false there.
    AIPostCommand(GetTag(), std::make_unique<CCreateUnitCommand>(GetTag(), provinceId, unitId, true, false));
}

// The planned lists run ahead of the game: they show the units as they will be once the posted
// orders are carried out. Each transfer must therefore take the sub-unit out of its old list
// before it enters the new one, or it would be counted in two units.
void CAIKing::TransferSubUnit(const SObjectId& targetId, CSubUnit& subUnit) {
    // The sub-unit leaves whichever planned list holds it: its own unit's, or another one's that an
    // earlier transfer of the day put it in.
    bool removed = false;
    if (CUnit* unit = subUnit.GetUnit(); unit && unit->GetPlannedSubUnits().Contains(&subUnit)) {
        unit->RemovePlannedSubUnit(subUnit);
        removed = true;
    }
    if (const CCountry* country = AICountry(GetTag()); country && !removed)
        for (const auto& unit : country->GetUnits())
            if (unit->GetPlannedSubUnits().Contains(&subUnit)) {
                unit->RemovePlannedSubUnit(subUnit);
                break;
            }
    // Only the country's own units take part in its planning copy (which empties only those).
    if (CUnit* target = AIFindUnit(targetId); target && target->GetOwner().GetIndex() == GetTag().GetIndex())
        target->AddPlannedSubUnit(subUnit);
    // The order is posted even when the target cannot be found yet, as with a unit whose creation
    // has only been ordered; in that case no planned list receives the sub-unit.
    AIPostCommand(GetTag(), std::make_unique<CTransferSubUnitCommand>(targetId, &subUnit, false));
}

void CAIKing::AddDismissed(CAIAgent* agent) {
    // An agent listed twice would be deleted twice, and the king listed here would delete himself
    // in his own think.
    if (agent && agent != this && !m_dismissed.Contains(agent)) m_dismissed.AddTail(agent);
}
