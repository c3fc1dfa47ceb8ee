// How units march: their speed and step costs, one day of movement (boarding, landing, discovery,
// native uprisings, arrival), and the unit's daily and monthly steps.
#include <algorithm>
#include <memory>
#include <vector>

#include "ai/aisubscriber.h"
#include "country/country.h"
#include "country/countryorders.h"
#include "definitions/defines.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "gamestate/reorganisecommands.h"
#include "gamestate/unitcommands.h"
#include "application/ingameidler.h"
#include "log/logstream.h"
#include "map/pathfind.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "message/messagehandler.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/leader.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "net/session.h"
#include "random/random.h"
#include "definitions/definitiondatabase.h"

namespace {

// The caller id of the movement's draws (discoveries of explorers, native uprisings).
constexpr int RandomMovement = 30;

// The military defines of the speeds.
constexpr int32_t DefineInfantrySpeed = 6;
constexpr int32_t DefineOtherArmySpeed = 7;
constexpr int32_t DefineArtillerySpeed = 8;
constexpr int32_t DefineBigShipSpeed = 9;
constexpr int32_t DefineOtherNavySpeed = 10;
constexpr int32_t DefineGalleySpeed = 11;
constexpr int32_t DefineTransportSpeed = 12;

// The navy tradition a fleet brings home from a sea zone nobody of its country had seen.
constexpr int32_t DiscoveryTradition = 10;
// An explorer's chance to see a neighbour is his manoeuvre out of this.
constexpr int32_t DiscoveryRollRange = 10;
// A rebel unit weaker than this in total goes.
constexpr int32_t RebelDisbandStrength = 100;
// The most months at sea counted (the saved form holds no more).
constexpr int32_t MostMonthsAtSea = 1200;

CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// The index test keeps a unit without a country from matching a player tag that is itself unset.
bool IsLocalCountry(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && tag == GetCurrentGameState().GetPlayerTag();
}

// amount / cost as a whole percent, through the fixed-point division (a cost of 0 gives no share).
int32_t PercentOf(CFixedPoint amount, CFixedPoint cost) {
    // The share comes out in thousandths: 2.5 of 10 gives a raw 250, and 250 * 100 / 1000 is 25
    // percent.
    CFixedPoint share;
    amount.Divide(cost.GetRaw(), share);
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{share.GetRaw()} * 100 / 1000, 0, 100));
}

std::string Today() {
    return GetCurrentGameState().GetCurrentDate().ToString();
}

// "UNITARRIVED" for the local player: the unit's kind and name, the province it stands in.
void PostArrival(const CUnit& unit, const CProvince& province) {
    const CCountryTag& local = GetCurrentGameState().GetPlayerTag();
    const CCountry* country = CountryOf(local);
    CTextParameterList parameters;
    if (country) parameters = country->GetMessageValues();
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")});
    parameters.push_back({"TYPE", LocalizeKey(OSTREL_TEXT_SOURCE, unit.IsArmy() ? "ARMY" : "NAVY")});
    parameters.push_back({"NAME", unit.GetName()});
    parameters.push_back({"PROV", province.GetName()});
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(
        CMessage(messages.GetMessageType("UNITARRIVED"), std::move(parameters), local, province.GetId(), local));
}

// "DISCOVER" naming the provinces the local player's unit saw first.
void PostDiscoveries(const CCountryTag& owner, const std::vector<const CProvince*>& noted) {
    // Must come first, because the code below reads the front element.
    if (noted.empty()) return;
    const std::string names = noted.size() == 1 ? noted.front()->GetName() : FormatProvinceList(noted);
    CMessageHandler& messages = CMessageHandler::GetInstance();
    // One message covers all the provinces and is tied to the first one noted.
    messages.AddMessage(CMessage(messages.GetMessageType("DISCOVER"), {{"PROV", names}}, owner, noted.front()->GetId()));
}

}  // namespace

// A country without an idler or a session counts as not authoritative. DailyUpdate asks this
// before posting orders for a unit.
bool IsAuthorityMachine(const CCountry& country) {
    const CSession* session = country.GetIdler() ? country.GetIdler()->GetSession() : nullptr;
    return session && session->IsAuthoritative();
}

CFixedPoint CUnit::GetSpeed() const {
    const CDefines& defines = CDefines::GetInstance();
    // Any strength above 0 counts, so a single surviving sub-unit of a category can set the speed
    // of the whole unit.
    const auto has = [this](int32_t category) { return GetStrengthOfCategory(category).GetRaw() > 0; };
    if (IsNavy()) {
        // The first category found in this order decides; the speeds themselves are not compared.
        // A fleet with one galley among big ships sails at the galley speed.
        return defines.GetMilitary(has(_TYPE_GALLEY_)      ? DefineGalleySpeed
                                   : has(_TYPE_BIG_SHIP_)  ? DefineBigShipSpeed
                                   : has(_TYPE_TRANSPORT_) ? DefineTransportSpeed
                                                           : DefineOtherNavySpeed);
    }
    CFixedPoint speed = defines.GetMilitary(has(_TYPE_ARTILLERY_) ? DefineArtillerySpeed
                                            : has(_TYPE_INFANTRY_) ? DefineInfantrySpeed
                                                                   : DefineOtherArmySpeed);
    // Only armies get here, as navies have already returned. Each point of manoeuvre adds 5
    // percent: a manoeuvre of 4 gives the factor 1200, so a raw speed of 1000 becomes 1200.
    if (HasLeader()) {
        const int64_t factor = 1000 + int64_t{50} * GetLeader().GetManeuver();
        speed = CFixedPoint::FromRaw(
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{speed.GetRaw()} * factor / 1000, INT32_MIN, INT32_MAX)));
    }
    return speed;
}

namespace {

// The cost of the step from the province to its neighbour over its cached path; 0 when the cache
// holds no path for it, and the neighbour's index is -1 when it is none.
CFixedPoint CrossingCost(const CProvinceTemplate& from, int32_t index) {
    // The lower bound matters because IndexOfNeighbour gives a negative index for a province that
    // is no neighbour.
    return index >= 0 && index < from.GetPathRecordCount() ? from.GetPathRecord(index).crossingCost : CFixedPoint();
}

// The first id of the path; 0 when it is empty.
int32_t FirstId(const CList<int32_t>& path) {
    for (const auto* node = path.GetHead(); node; node = node->next)
        if (!node->removed) return node->value;
    return 0;
}

}  // namespace

// The cost that ProgressMovement measures its progress against. Without a location, or when the
// next id is no neighbour, it falls back to 1.
CFixedPoint CUnit::GetNextStepCost() const {
    if (!m_location) return CFixedPoint(1);
    const CProvinceTemplate& here = m_location->GetTemplate();
    const int32_t nextId = FirstId(m_path);
    const int32_t index = here.IndexOfNeighbour(nextId);
    if (index < 0) return CFixedPoint(1);
    CFixedPoint cost = CrossingCost(here, index);
    const CProvince* next = FindMapProvince(nextId);
    // Ground the owner has not discovered costs three times as much: a raw 4000 becomes 12000.
    if (next && !IsProvinceDiscovered(*next, m_owner)) cost *= CFixedPoint(3);
    return cost;
}

// Finds a path and adds up its crossing costs, without the tripling that GetNextStepCost applies
// to undiscovered ground. No path gives 0, as can a very short one. Raw costs of 2500 and 1700 sum
// to 4200 and return 4.
int32_t CUnit::GetTravelCost(CProvince& from, CProvince& to) const {
    CList<int32_t> path;
    if (!CPathFind().FindPath(*this, from, to, path)) return 0;
    int64_t sum = 0;
    const CProvince* previous = &from;
    for (const auto* node = path.GetHead(); node && previous; node = node->next) {
        // The path may name the province it starts from; that entry is no step and costs nothing.
        if (node->removed || node->value == previous->GetId()) continue;
        const CProvinceTemplate& place = previous->GetTemplate();
        sum += CrossingCost(place, place.IndexOfNeighbour(node->value)).GetRaw();
        // An id without a province gives null here, which ends the loop with the sum so far.
        previous = FindMapProvince(node->value);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(sum / 1000, INT32_MIN, INT32_MAX));
}

// One day's march. The speed is added to the progress, the arrow is updated, and the step is
// checked again, so one that has become impossible stops the unit before it is complete. Once the
// progress passes the cost, the step leaves the path and the unit either boards a fleet or enters
// the province. Units that are fighting, empty or placed nowhere do not advance.
void CUnit::ProgressMovement() {
    if (!IsMoving() || !m_location || IsInCombat() || m_subUnits.empty()) return;
    CCurrentGameState& state = GetCurrentGameState();
    const int32_t nextId = FirstId(m_path);
    CProvince* next = FindMapProvince(nextId);
    const CFixedPoint speed = GetSpeed();
    const CFixedPoint cost = GetNextStepCost();
    const CFixedPoint progress = CFixedPoint::FromRaw(m_movementProgress) + speed;
    m_movementProgress = progress.GetRaw();
    if (IsRandomLogging()) {
        LOG(LOG_RANDOM) << "Progress movement for " << GetObjectId().id << " " << GetObjectId().type << " at "
                        << Today() << std::endl;
        LOG(LOG_RANDOM) << "Speed is " << speed << std::endl;
        LOG(LOG_RANDOM) << "Progress is " << progress << std::endl;
    }

    // What the move arrow shows (without an arrow, the day of entering completes it).
    const bool entering = progress > cost;
    // Entering needs more than the cost, not just the cost. With speed 1 and cost 3 the progress
    // shows 33, 66 and 100 percent, and the unit enters on the fourth day.
    m_progressPercent = std::min(100, PercentOf(progress, cost));
    // The arrow adds up truncated daily shares, so in the same case it shows 33, 66 and 99, and
    // the entering day sets it to 100.
    m_arrowProgress = entering ? 100 : std::min(100, m_arrowProgress + PercentOf(speed, cost));

    const CProvinceTemplate& here = m_location->GetTemplate();
    const int32_t index = here.IndexOfNeighbour(nextId);
    // The path can name a province that does not border this one, for example after a step was
    // dropped on loading.
    if (!next || index < 0) {
        StopMovement();
        return;
    }
    if (IsCrossingBlocked(*this, here.GetAdjacency(index))) {
        StopMovement();
        return;
    }
    const bool colonial = HasLeader() && GetLeader().IsColonialLeader();
    const CCountry* owner = CountryOf(m_owner);
    // Undiscovered ground stops a unit unless a colonial leader heads it, it belongs to rebels,
    // the computer controls its owner, or the province's owner is at war with the unit's owner.
    if (!IsProvinceDiscovered(*next, m_owner) && !colonial && !m_owner.IsRebels() && !state.IsAIControlled(m_owner) &&
        !(CountryOf(next->GetOwner()) && CountryOf(next->GetOwner())->IsAtWarWith(m_owner))) {
        StopMovement();
        return;
    }
    if (!entering) return;

    // The step is taken: what was walked towards it is spent.
    m_progressPercent = 0;
    if (IsRandomLogging())
        LOG(LOG_RANDOM) << "_vMovementProgress: " << progress << " >  vNextTargetCost " << cost << std::endl;
    // Takes out the first live node only, so FirstId then gives the following step. The break
    // leaves the loop before the removed node is read again.
    for (auto* node = m_path.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        m_path.Remove(node);
        break;
    }
    // Progress beyond the cost is not carried over: 10.4 against a cost of 10 starts the next step
    // from 0.
    m_movementProgress = 0;
    m_arrowProgress = 0;
    // IsMoving already reflects the shortened path here, so this runs when the last step was
    // taken.
    if (!IsMoving()) UpdateShield();
    SetRetreating(false);
    CArmy* army = AsArmy();
    CNavy* unloadedFrom = nullptr;
    if (army && army->GetTransport() && CanEnter(*next)) {
        m_previous = nullptr;
        // Remembered so that the army can be put back aboard if the step fails further down.
        unloadedFrom = army->GetTransport();
        unloadedFrom->UnloadArmy(*army);
        if (IsRandomLogging()) LOG(LOG_RANDOM) << "Unload" << std::endl;
    }

    std::vector<const CProvince*> noted;
    // An army enters a sea zone only by boarding. The first navy in the zone's list that can carry
    // it is taken.
    if (army && next->IsSeaZone()) {
        CNavy* ship = nullptr;
        for (CUnit* unit : next->GetUnits()) {
            CNavy* navy = unit->AsNavy();
            if (navy && navy->CanCarry(*army)) {
                ship = navy;
                break;
            }
        }
        if (!ship) {
            if (IsRandomLogging()) LOG(LOG_RANDOM) << "No ship!" << std::endl;
            StopMovement();
            // An army that just left its fleet for the sea is not left swimming.
            if (unloadedFrom) unloadedFrom->LoadArmy(*army);
            return;
        }
        if (IsLocalCountry(m_owner)) PostArrival(*this, *m_location);
        ship->LoadArmy(*army);
        m_previous = m_location;
        // Read before the path is cleared. If no steps were left, the shield has already been
        // updated above.
        const bool wasMoving = IsMoving();
        MoveToProvince(*next);
        // Boarding ends the march; any steps beyond the sea zone are dropped.
        m_path.RemoveAll();
        if (wasMoving) UpdateShield();
    } else {
        const CZAMDate today = state.GetCurrentDate();
        const bool local = IsLocalCountry(m_owner);
        // The province is discovered before CanEnter is asked below, since under terra incognita
        // the entry rules can depend on whether the owner discovered it.
        if (!IsProvinceDiscovered(*next, m_owner) && owner) {
            // The constant is a raw value: 10 stands for 0.010 tradition.
            if (IsNavy()) CountryOf(m_owner)->AddNavyTradition(CFixedPoint::FromRaw(DiscoveryTradition));
            next->Discover(m_owner, today, true, false);
            if (IsRandomLogging()) LOG(LOG_RANDOM) << "Discovered1 " << next->GetName() << " at " << today.ToString() << std::endl;
            if (local) noted.push_back(next);
        }
        // A colonial leader also looks at the neighbours: an army's from wherever it enters, a
        // fleet's only from a sea zone.
        if (colonial && (next->IsSeaZone() || IsArmy())) {
            // With a manoeuvre of 3, remainders 0 to 2 of the roll reveal the neighbour, 3 chances
            // in 10. A leader that is not real counts as 1.
            const int32_t chance = GetLeader().IsReal() ? GetLeader().GetManeuver() : 1;
            for (const SAdjacency& adjacency : next->GetTemplate().GetAdjacencies()) {
                CProvince* neighbour = FindMapProvince(adjacency.neighbour);
                // From the sea only land is looked for. Neighbours skipped here use up no random
                // number, so changing these tests also changes the draws that follow.
                if (!neighbour || (next->IsSeaZone() && !neighbour->IsLand()) ||
                    IsProvinceDiscovered(*neighbour, m_owner))
                    continue;
                if (SyncedRandom(RandomMovement) % DiscoveryRollRange >= chance) continue;
                neighbour->Discover(m_owner, today, true, false);
                if (IsRandomLogging())
                    LOG(LOG_RANDOM) << "Discovered2 " << neighbour->GetName() << " at " << today.ToString() << std::endl;
                if (local && std::find(noted.begin(), noted.end(), neighbour) == noted.end()) noted.push_back(neighbour);
            }
        }
        // Asked again even for an army that was just unloaded, as the discoveries above have
        // happened since. On refusal the army returns to the fleet it left.
        if (!CanEnter(*next)) {
            StopMovement();
            if (unloadedFrom) unloadedFrom->LoadArmy(*army);
        } else {
            // Has to be stored before the move, which replaces the location.
            m_previous = m_location;
            MoveToProvince(*next);
            // Reaching a land province ends the time at sea that MonthlyUpdate counts.
            if (CNavy* navy = AsNavy(); navy && next->IsLand()) navy->SetMonthsAtSea(0);
            CCombatManager::GetInstance().HandleUnitArrival(*this, m_location);
            // The number is drawn only where natives live. A hostileness of 4 gives 4 chances in
            // 10.
            if (army && next->GetNativeSize().GetRaw() > 0 &&
                SyncedRandom(RandomMovement) % DiscoveryRollRange < next->GetNativeHostileness()) {
                if (IsRandomLogging())
                    LOG(LOG_RANDOM) << "Uprising in " << next->GetName() << " at " << today.ToString() << std::endl;
                state.CreateNativeUprising(*next, true, 1);
            }
            AIRaiseUnitArrived(*this);
        }
    }

    // Arrived where the path ends; then the step's attrition, which a unit in battle only draws for.
    if (!IsInCombat() && !IsMoving()) {
        if (IsLocalCountry(m_owner)) PostArrival(*this, *m_location);
        m_arrowState = 0;
        m_progressPercent = 0;
        m_arrowProgress = 0;
    }
    // Armies and fleets in a land province go through this on each completed step; a fleet is
    // spared in a sea zone whose template answers IsSeaDisplay.
    if (IsArmy() || !(m_location->IsSeaZone() && m_location->GetTemplate().IsSeaDisplay())) ApplyAttrition();
    // Left to the end so that the province entered and the neighbours seen share one message.
    PostDiscoveries(m_owner, noted);
}

// Only hints to the processor; nothing is changed. It asks for the unit's own memory, which
// PrefetchDayTargets must read to find the province, so that call gains most when made some time
// after this one.
void CUnit::PrefetchDay() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&m_location);
    __builtin_prefetch(&m_path);
    __builtin_prefetch(&m_subUnits);
}

void CUnit::PrefetchDayTargets() const {
    if (!m_location) return;
    // The province's first line, its holder and the unit list with the combats beside it, which the
    // arrival in the day reads.
    __builtin_prefetch(m_location);
    __builtin_prefetch(&m_location->GetController());
    const char* units = reinterpret_cast<const char*>(&m_location->GetUnits());
    __builtin_prefetch(units);
    // The unit list and the combats beside it can reach past one cache line, so the next 64 bytes
    // are asked for too.
    __builtin_prefetch(units + 64);
}

// The unit marches first, and everything after judges it where it then stands. A unit without a
// location has nothing further to do.
void CUnit::DailyUpdate() {
    ProgressMovement();
    if (!m_location) return;
    CCurrentGameState& state = GetCurrentGameState();
    // The owner as the day began, looked up only by the steps that ask for it (most armies none).
    const CCountryTag ownerTag = m_owner;
    CCountry* owner = nullptr;
    // Kept apart from the pointer because null is a valid result and should not cause a second
    // lookup.
    bool ownerFound = false;
    const auto ownerCountry = [&owner, &ownerFound, &ownerTag] {
        if (!ownerFound) owner = CountryOf(ownerTag);
        ownerFound = true;
        return owner;
    };
    // The call to ownerCountry fills owner, so it must stay to the left of its use. This takes
    // back the flag set by CUnitList::MarkUnitsWithoutAccess once access is restored.
    if (m_mustLeave && ownerCountry() && owner->HasAccessToProvince(*m_location)) SetMustLeave(false);
    // Fetched once after the march; the shared pointer keeps the siege alive for the checks below.
    const std::shared_ptr<CSiegeCombat> siege = GetSiege();
    // A changed sprite waits until the unit stands still and is neither in combat nor assaulting.
    // Moving it to its own province then places it anew; a siege without an assault does not delay
    // this.
    if (m_spriteChanged && !IsInCombat() && !IsMoving() && !(siege && siege->IsAssaulting())) {
        ClearSpriteChanged();
        MoveToProvince(*m_location);
    }
    if (!IsMoving() && !m_retreating && !siege && !IsInCombat())
        CCombatManager::GetInstance().HandleUnitArrival(*this, m_location);
    // Comes after the arrival check, so a unit whose retreat ends here is not passed to the combat
    // manager until the next day.
    if (m_retreating && !IsMoving()) SetRetreating(false);

    CNavy* navy = AsNavy();
    const CPort* port = m_location->IsLand() ? m_location->GetPort() : nullptr;
    // A fleet in a port it may no longer enter: without ships it is deleted, otherwise it is
    // ordered out to the port's sea zone. Only the authoritative machine posts that order.
    if (navy && port && !IsMoving() && !CanEnter(*m_location)) {
        if (m_subUnits.empty()) {
            // Queued and not deleted at once, as the rest of this method still uses the unit.
            state.QueueUnitDeletion(*this);
        } else if (ownerCountry() && IsAuthorityMachine(*owner)) {
            PostCountryCommand(*owner, std::make_unique<CMoveOrderCommand>(this, port->GetSeaZone(), true));
        }
    }
    // The comparison is on the raw value: a rebel unit at 99 goes, one at 100 stays. Fighting or
    // besieging rebels are left alone.
    if (m_owner.IsRebels() && !IsInCombat() && !siege && GetTotalStrength().GetRaw() < RebelDisbandStrength)
        state.QueueUnitDeletion(*this);
    if (navy) navy->DropExcessCargo();
    // A fleet without ships at sea is disbanded by command. The player's own is spared while
    // selected, and a computer country's is handled on the authoritative machine alone.
    if (navy && m_subUnits.empty() && m_location->IsSeaZone() && ownerCountry()) {
        const bool human = IsLocalCountry(m_owner) && !IsSelected();
        const bool computer = state.IsAIControlled(m_owner) && IsAuthorityMachine(*owner);
        if (human || computer) PostCountryCommand(*owner, std::make_unique<CDisbandCommand>(this));
    }
}

// A unit in combat gets no attrition, reinforcement or morale this month, but a fleet's time at
// sea still counts.
void CUnit::MonthlyUpdate() {
    CCurrentGameState& state = GetCurrentGameState();
    CNavy* navy = AsNavy();
    if (!IsInCombat()) {
        if (state.IsGameStarted()) {
            ApplyAttrition();
            if (navy) navy->DropExcessCargo();
            const CArmy* army = AsArmy();
            // Retreating armies and those aboard a fleet get no reinforcements.
            if (!m_retreating && !(army && army->IsTransported())) {
                CFixedPoint drawn;
                Reinforce(drawn, true);
            }
        }
        const std::shared_ptr<CSiegeCombat> siege = GetSiege();
        // A siege alone does not hold back morale; an assault does.
        if (!(siege && siege->IsAssaulting())) RecoverMorale();
    }
    const CCountry* owner = CountryOf(m_owner);
    // Counts only in a sea zone away from the owner's country and without the technology that
    // reduces attrition. Otherwise the count stays as it is; reaching land resets it. The cap
    // equals the bound used on loading, so 1200 stays 1200 and a saved count is never cut.
    if (navy && owner && m_location && m_location->IsSeaZone() && !m_location->BordersCountry(m_owner) &&
        !owner->GetTechnologyStatus().HasReducedNavalAttrition())
        navy->SetMonthsAtSea(std::min(navy->GetMonthsAtSea() + 1, MostMonthsAtSea));
}
