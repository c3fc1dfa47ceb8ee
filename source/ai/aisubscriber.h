// The computer player's event bus and the base of every agent. Game code raises an event of one of
// 31 kinds (a unit arrived, was created or deleted, a country entered or left a war, a province
// changed hands...); each kind has its own list of subscribers, walked from the head, so a subscriber
// put at the head (plans do that) hears an event before those at the tail (ministers, the king). A
// subscriber also counts down a countdown on each tick and thinks when it reaches exactly zero.
//
// Subscribers leave every list they are in when they unsubscribe from a kind or are destroyed; a
// broadcast that is walking the list then only marks their nodes, so no event ever reaches a
// destroyed subscriber. Nothing of the computer player is saved: agents get run-time ids only.
#pragma once

#include <cstdint>

#include "country/countrytag.h"
#include "id/id.h"

class CArmy;
class CNavy;
class CProvince;
class CUnit;

// The event kinds that the game raises; the others of the 31 kinds are never raised.
constexpr int32_t AI_EVENT_KIND_COUNT = 31;
constexpr int32_t AI_EVENT_ARMY_ARRIVED = 0;
constexpr int32_t AI_EVENT_NAVY_ARRIVED = 1;
constexpr int32_t AI_EVENT_ARMY_CREATED = 4;
constexpr int32_t AI_EVENT_NAVY_CREATED = 5;
constexpr int32_t AI_EVENT_ARMY_DELETED = 6;
constexpr int32_t AI_EVENT_NAVY_DELETED = 7;
constexpr int32_t AI_EVENT_KIND_11 = 11;
constexpr int32_t AI_EVENT_WAR_PARTICIPANT_REMOVED = 15;
constexpr int32_t AI_EVENT_WAR_PARTICIPANT_ADDED = 16;
constexpr int32_t AI_EVENT_KIND_18 = 18;
constexpr int32_t AI_EVENT_PROVINCE_OWNER_CHANGED = 19;

class CAISubscriber : public CReferenceObject {
public:
    CAISubscriber() = default;
    // Leaves every subscriber list.
    ~CAISubscriber() override;
    CAISubscriber(const CAISubscriber&) = delete;
    CAISubscriber& operator=(const CAISubscriber&) = delete;

    // Takes no id: nothing looks an agent up by id, and the game's id counter (which units draw from,
    // and which is saved) must not move because one machine runs computer players. False.
    bool AssignNewId() override { return false; }

    // True for a bare subscriber; agents answer their started flag.
    virtual bool IsStarted() const { return true; }
    // While started the countdown goes down by one, and Think runs when it reaches exactly 0; a
    // subscriber not started keeps its count.
    virtual void Tick();
    // The periodic decision step.
    virtual void Think() {}

    // The callbacks of the raised kinds.
    virtual void OnArmyArrived(CArmy&) {}
    virtual void OnNavyArrived(CNavy&) {}
    virtual void OnArmyCreated(CArmy&) {}
    virtual void OnNavyCreated(CNavy&) {}
    virtual void OnArmyDeleted(CArmy&) {}
    virtual void OnNavyDeleted(CNavy&) {}
    virtual void OnEventKind11(CUnit&) {}
    virtual void OnWarParticipantRemoved(const CCountryTag&, const CCountryTag&) {}
    virtual void OnWarParticipantAdded(const CCountryTag&, const CCountryTag&) {}
    virtual void OnEventKind18(const CCountryTag&, CProvince*) {}
    // The previous owner and the province, after the change.
    virtual void OnProvinceOwnerChanged(const CCountryTag&, CProvince&) {}

    // Joins the list of the kind, at its head or its tail (a kind outside 0..30 is ignored).
    void Subscribe(int32_t kind, bool atHead);
    // Leaves the list of the kind: every entry of this subscriber in it.
    void Unsubscribe(int32_t kind);
    // Whether the subscriber is in the list of the kind.
    bool IsSubscribed(int32_t kind) const;
    void SetCountdown(int32_t ticks) { m_countdown = ticks; }
    int32_t GetCountdown() const { return m_countdown; }

    // Tells the subscribers of a country-pair kind (15, 16), in list order.
    static void Broadcast(int32_t kind, const CCountryTag& first, const CCountryTag& second);
    // Kind 18: a country and a province (none allowed).
    static void BroadcastKind18(const CCountryTag& country, CProvince* province);
    // Kind 19: the previous owner and the province.
    static void BroadcastProvince(const CCountryTag& previousOwner, CProvince& province);
    // A unit kind (0, 1, 4 to 7, 11): first the agent that owns the unit, then the subscribers, so an
    // owner that also subscribed hears it twice.
    static void BroadcastUnitEvent(int32_t kind, CUnit& unit);
    // Empties every list (a game reset; the agents have gone).
    static void ClearSubscriptions();

private:
    int32_t m_countdown = 0;
    // A bit per kind whose list may hold this subscriber: set as it joins, cleared as it leaves, so
    // that leaving a list it never joined (every kind, as it is destroyed) walks nothing.
    uint32_t m_joinedKinds = 0;
};

// The raisers of unit events that the game's unit code calls.
// A new army: its owner agent takes it, kind 4, kind 0, and an army still without owner goes to the
// started king of its country's computer player.
void AIRaiseArmyCreated(CArmy& army);
void AIRaiseNavyCreated(CNavy& navy);
// A unit about to be deleted: its owner lets it go (the owner cleared first), then kind 6 or 7.
void AIRaiseArmyDeleted(CArmy& army);
void AIRaiseNavyDeleted(CNavy& navy);
// A unit completed its move into a province: kind 0 or 1.
void AIRaiseArmyArrived(CArmy& army);
void AIRaiseNavyArrived(CNavy& navy);
// Either of the above by the unit's kind.
void AIRaiseUnitCreated(CUnit& unit);
void AIRaiseUnitDeleted(CUnit& unit);
void AIRaiseUnitArrived(CUnit& unit);
// What a unit's destructor calls: its owner agent and its claimants forget it.
void AIForgetUnit(CUnit& unit);
