// The computer player's event bus and the raisers of unit events.
#include "ai/aisubscriber.h"

#include <array>

#include "ai/aiagent.h"
#include "ai/aiking.h"
#include "ai/countryai.h"
#include "base/list.h"
#include "country/country.h"
#include "military/unit.h"

namespace {

using SubscriberList = CList<CAISubscriber*>;

// Never destroyed: agents that a game state destroys at exit still leave their lists.
std::array<SubscriberList, AI_EVENT_KIND_COUNT>& Lists() {
    // Built on the first call, so a subscriber may join during static initialisation whatever the
    // order of the source files.
    static auto* lists = new std::array<SubscriberList, AI_EVENT_KIND_COUNT>;
    return *lists;
}

// Guards each use of a kind as an array index or a shift count; the public calls drop a kind
// outside the range silently.
bool IsKind(int32_t kind) { return kind >= 0 && kind < AI_EVENT_KIND_COUNT; }

static_assert(AI_EVENT_KIND_COUNT <= 32, "a subscriber keeps a bit per kind");

// The bit of a kind in a subscriber's joined kinds (a kind of 0..30).
uint32_t KindBit(int32_t kind) { return uint32_t{1} << static_cast<uint32_t>(kind); }

// Calls the delivery on every subscriber of the kind, from the head. The list is locked, so a
// subscriber that leaves (or is destroyed) during the walk is only marked and never reached again.
template <class Deliver>
void Walk(int32_t kind, Deliver deliver) {
    if (!IsKind(kind)) return;
    SubscriberList& list = Lists()[static_cast<size_t>(kind)];
    list.Lock();
    // The next pointer is read after the delivery, which works because a node marked during the
    // walk stays linked until the purge below.
    for (auto* node = list.GetHead(); node; node = node->next)
        if (!node->removed && node->value) deliver(*node->value);
    list.PurgeRemoved();
}

// The cast in each case filters by unit type: an army kind raised with a navy reaches no handler,
// and a kind that is not about units falls through to the default.
void DeliverUnit(int32_t kind, CAISubscriber& subscriber, CUnit& unit) {
    switch (kind) {
        case AI_EVENT_ARMY_ARRIVED:
            if (CArmy* army = unit.AsArmy()) subscriber.OnArmyArrived(*army);
            break;
        case AI_EVENT_NAVY_ARRIVED:
            if (CNavy* navy = unit.AsNavy()) subscriber.OnNavyArrived(*navy);
            break;
        case AI_EVENT_ARMY_CREATED:
            if (CArmy* army = unit.AsArmy()) subscriber.OnArmyCreated(*army);
            break;
        case AI_EVENT_NAVY_CREATED:
            if (CNavy* navy = unit.AsNavy()) subscriber.OnNavyCreated(*navy);
            break;
        case AI_EVENT_ARMY_DELETED:
            if (CArmy* army = unit.AsArmy()) subscriber.OnArmyDeleted(*army);
            break;
        case AI_EVENT_NAVY_DELETED:
            if (CNavy* navy = unit.AsNavy()) subscriber.OnNavyDeleted(*navy);
            break;
        // Passed on uncast, so armies and navies both reach this handler.
        case AI_EVENT_KIND_11:
            subscriber.OnEventKind11(unit);
            break;
        default:
            break;
    }
}

// The started king of the computer player of the unit's country; none.
CAIKing* StartedKing(const CUnit& unit) {
    const CCountry* country = unit.GetOwner().GetCountry();
    CCountryAI* player = country ? country->GetAI() : nullptr;
    CAIKing* king = player ? &player->GetKing() : nullptr;
    return king && king->IsStarted() ? king : nullptr;
}

}  // namespace

// Leaves each joined list so that none keeps a pointer to a dead subscriber; for kinds never
// joined Unsubscribe returns at its bit test.
CAISubscriber::~CAISubscriber() {
    for (int32_t kind = 0; kind < AI_EVENT_KIND_COUNT; ++kind) Unsubscribe(kind);
}

void CAISubscriber::Tick() {
    if (!IsStarted()) return;
    // Thinks only on the step that lands on 0: a countdown of 1 thinks on this tick, one already
    // at 0 steps past it and does not. Think therefore has to set a new countdown, as the spy
    // minister does before its early returns.
    if (--m_countdown == 0) Think();
}

// A subscriber added at the head hears an event before those already in the list. Nothing here
// looks for an earlier entry, so joining a kind twice adds a second node; Unsubscribe takes out
// every node of the subscriber.
void CAISubscriber::Subscribe(int32_t kind, bool atHead) {
    if (!IsKind(kind)) return;
    SubscriberList& list = Lists()[static_cast<size_t>(kind)];
    if (atHead)
        list.AddHead(this);
    else
        list.AddTail(this);
    // Lets Unsubscribe and IsSubscribed skip the list for kinds never joined; kind 3, for example,
    // sets the value 8.
    m_joinedKinds |= KindBit(kind);
}

void CAISubscriber::Unsubscribe(int32_t kind) {
    if (!IsKind(kind) || !(m_joinedKinds & KindBit(kind))) return;
    m_joinedKinds &= ~KindBit(kind);
    SubscriberList& list = Lists()[static_cast<size_t>(kind)];
    for (auto* node = list.GetHead(); node;) {
        // Read before the removal, since the node may be gone afterwards when no walk holds the
        // list.
        auto* next = node->next;
        if (node->value == this) {
            // A walk in progress keeps the node until it ends; blanked, it reaches nobody.
            node->value = nullptr;
            list.Remove(node);
        }
        node = next;
    }
}

bool CAISubscriber::IsSubscribed(int32_t kind) const {
    if (!IsKind(kind) || !(m_joinedKinds & KindBit(kind))) return false;
    // The bit alone is no proof: ClearSubscriptions empties the lists but leaves the subscribers'
    // bits set, so the list decides.
    const SubscriberList& list = Lists()[static_cast<size_t>(kind)];
    for (auto* node = list.GetHead(); node; node = node->next)
        if (!node->removed && node->value == this) return true;
    return false;
}

void CAISubscriber::Broadcast(int32_t kind, const CCountryTag& first, const CCountryTag& second) {
    // Capturing by reference is sound because Walk makes its calls before it returns. A kind other
    // than these two walks its list but calls no handler.
    Walk(kind, [&](CAISubscriber& subscriber) {
        if (kind == AI_EVENT_WAR_PARTICIPANT_REMOVED)
            subscriber.OnWarParticipantRemoved(first, second);
        else if (kind == AI_EVENT_WAR_PARTICIPANT_ADDED)
            subscriber.OnWarParticipantAdded(first, second);
    });
}

void CAISubscriber::BroadcastKind18(const CCountryTag& country, CProvince* province) {
    Walk(AI_EVENT_KIND_18, [&](CAISubscriber& subscriber) { subscriber.OnEventKind18(country, province); });
}

void CAISubscriber::BroadcastProvince(const CCountryTag& previousOwner, CProvince& province) {
    Walk(AI_EVENT_PROVINCE_OWNER_CHANGED,
         [&](CAISubscriber& subscriber) { subscriber.OnProvinceOwnerChanged(previousOwner, province); });
}

void CAISubscriber::BroadcastUnitEvent(int32_t kind, CUnit& unit) {
    // The unit's agent is told first and without having subscribed; if it also joined this kind,
    // the walk reaches it again.
    if (CAIAgent* owner = unit.GetAIAgent()) DeliverUnit(kind, *owner, unit);
    Walk(kind, [&](CAISubscriber& subscriber) { DeliverUnit(kind, subscriber, unit); });
}

void CAISubscriber::ClearSubscriptions() {
    for (SubscriberList& list : Lists()) {
        // A walk is running over this list, so its nodes are blanked and marked rather than freed
        // under it; the walk then passes over the rest and purges them.
        if (list.IsLocked()) {
            for (auto* node = list.GetHead(); node; node = node->next) {
                node->value = nullptr;
                list.Remove(node);
            }
        } else {
            list.RemoveAll();
        }
    }
}

void AIRaiseArmyCreated(CArmy& army) {
    if (CAIAgent* owner = army.GetAIAgent()) owner->TakeArmy(army);
    CAISubscriber::BroadcastUnitEvent(AI_EVENT_ARMY_CREATED, army);
    // The agent is read again because a subscriber may have taken the army during the broadcast;
    // the king gets only what is still unowned.
    if (!army.GetAIAgent())
        if (CAIKing* king = StartedKing(army)) king->TakeArmy(army);
}

void AIRaiseNavyCreated(CNavy& navy) {
    if (CAIAgent* owner = navy.GetAIAgent()) owner->TakeNavy(navy);
    CAISubscriber::BroadcastUnitEvent(AI_EVENT_NAVY_CREATED, navy);
    if (!navy.GetAIAgent())
        if (CAIKing* king = StartedKing(navy)) king->TakeNavy(navy);
}

void AIRaiseArmyDeleted(CArmy& army) {
    if (CAIAgent* owner = army.GetAIAgent()) {
        // Unlinked before the release, so ReleaseArmy sees an army without an agent, and the
        // broadcast below does not deliver directly to the former owner.
        army.SetAIAgent(nullptr);
        owner->ReleaseArmy(army);
    }
    CAISubscriber::BroadcastUnitEvent(AI_EVENT_ARMY_DELETED, army);
}

void AIRaiseNavyDeleted(CNavy& navy) {
    if (CAIAgent* owner = navy.GetAIAgent()) {
        navy.SetAIAgent(nullptr);
        owner->ReleaseNavy(navy);
    }
    CAISubscriber::BroadcastUnitEvent(AI_EVENT_NAVY_DELETED, navy);
}

void AIRaiseArmyArrived(CArmy& army) { CAISubscriber::BroadcastUnitEvent(AI_EVENT_ARMY_ARRIVED, army); }

void AIRaiseNavyArrived(CNavy& navy) { CAISubscriber::BroadcastUnitEvent(AI_EVENT_NAVY_ARRIVED, navy); }

// A new unit also counts as arrived. Creation comes first, so that whichever agent holds the unit
// by then gets the arrival directly.
void AIRaiseUnitCreated(CUnit& unit) {
    if (CArmy* army = unit.AsArmy()) {
        AIRaiseArmyCreated(*army);
        AIRaiseArmyArrived(*army);
    } else if (CNavy* navy = unit.AsNavy()) {
        AIRaiseNavyCreated(*navy);
        AIRaiseNavyArrived(*navy);
    }
}

void AIRaiseUnitDeleted(CUnit& unit) {
    if (CArmy* army = unit.AsArmy())
        AIRaiseArmyDeleted(*army);
    else if (CNavy* navy = unit.AsNavy())
        AIRaiseNavyDeleted(*navy);
}

void AIRaiseUnitArrived(CUnit& unit) {
    if (CArmy* army = unit.AsArmy())
        AIRaiseArmyArrived(*army);
    else if (CNavy* navy = unit.AsNavy())
        AIRaiseNavyArrived(*navy);
}

// Cuts the unit's ties to its agent and its claimants without raising an event, unlike the
// deletion raisers above, which leave the claimants alone.
void AIForgetUnit(CUnit& unit) {
    if (CAIAgent* owner = unit.GetAIAgent()) {
        unit.SetAIAgent(nullptr);
        owner->ForgetUnit(unit);
    }
    CList<CAIAgent*>& claimants = unit.GetClaimants();
    while (!claimants.IsEmpty()) {
        CAIAgent* claimant = claimants.GetHead()->value;
        // Taken off before the claimant is called, and the head is read afresh each turn, so
        // RemoveClaim may itself change this list without leaving the loop on a stale node.
        claimants.RemoveHead();
        if (claimant) claimant->RemoveClaim(unit);
    }
}
