// The agents of the computer player: the tree that a country's king heads (ministers, plans, fronts),
// the way agents hand units, provinces and pooled resources to one another, and the unit helpers
// that move, halt and merge units by posting commands.
//
// An agent owns its children and deletes them with itself. A unit names the agent that owns it and
// the agents that claimed it; an agent that goes clears both on the units, and a unit that goes tells
// its owner and claimants, so neither side ever holds a dangling pointer. Units are referred to by
// pointer only while the day's think runs; records that outlive a day (CAIUnitOrder) keep ids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/aisubscriber.h"
#include "base/list.h"
#include "definitions/zamdate.h"

class CAIAdmiral;
class CAIKing;
class CAIMinister;
class CAIPlan;
class CCommand;
class CCountry;

// The country of a tag in the running game; none. The database's, not the game state's: a game state
// that is being destroyed still lets its computer players release the units they own.
inline CCountry* AICountry(const CCountryTag& tag) { return tag.GetCountry(); }
// Posts the command on the session of the country's game screen; false when there is none.
bool AIPostCommand(const CCountryTag& tag, std::unique_ptr<CCommand> command);
// The unit registered under the id; none.
CUnit* AIFindUnit(const SObjectId& id);
// A human plays the country and its badboy is above its limit.
bool AIIsHumanAboveBadboyLimit(const CCountry& country);
// The same for a caller that has read the country's controller from the game state's table.
bool AIIsHumanAboveBadboyLimit(const CCountry& country, int32_t controller);
// False only when no navy's path search from the start can reach the goal: the goal's sea zone (a
// port's own, or the goal itself) lies beyond every sea zone that the start's (the same kind) leads
// to over the map's passable adjacencies between sea zones, as they stand. A navy passes from one sea
// zone to another by such an adjacency alone, a port being entered and left by its own sea zone only.
// The sea zones are grouped once for the map and its adjacencies, and anew after either changes.
bool AIWaterMayConnect(const CProvince& start, const CProvince& goal);

class CAIAgent : public CAISubscriber {
public:
    explicit CAIAgent(const CCountryTag& tag) : m_tag(tag) {}
    // Clears the owner of every unit of the country it owns, leaves its claims and the provinces it
    // holds, and deletes its children.
    ~CAIAgent() override;

    const CCountryTag& GetTag() const { return m_tag; }
    bool IsStarted() const override { return m_started; }
    bool IsFailed() const { return m_failed; }
    bool IsSucceeded() const { return m_succeeded; }
    CAIAgent* GetParent() const { return m_parent; }
    const CList<CAIAgent*>& GetChildren() const { return m_children; }
    // Whether a child is linked (not marked by a walk).
    bool HasChildren() const;
    // The linked children in order, taken before any of them may leave.
    std::vector<CAIAgent*> CopyChildren() const;
    // The own countdown, then every child (the next one taken first, so a child may leave).
    void Tick() override;

    // --- Tree and lifecycle ---
    // Stores the parent and gives the agent a run-time id.
    virtual void SetParent(CAIAgent* parent);
    // Clears started; started children fail, the others are dropped.
    virtual void Stop();
    // Returns what the agent holds to its king and enters it in the king's dismissed list.
    virtual void Dismiss();
    virtual void Abort() { Fail(); }
    virtual void Start() { m_started = true; }
    // Sets the flag, stops, and tells the parent (which drops the agent).
    virtual void Succeed();
    // Sets the flag, stops, and tells the parent; without parent the agent dismisses itself.
    virtual void Fail();
    // Orders the unit to the goal, stopping that many provinces short: 0 ordered, 1 there (or halted
    // when nothing is left to walk), 2 no way, 3 not fit to move.
    virtual int32_t MoveUnit(CUnit& unit, CProvince& goal, int32_t stopShort);
    // Which unit of its own an agent puts forward when asked for one: the one asked about, unless an
    // agent prefers another. A plan asks SelectArmy or SelectNavy by the unit's kind.
    virtual CArmy* SelectArmy(CArmy* army) { return army; }
    virtual CNavy* SelectNavy(CNavy* navy) { return navy; }
    virtual CUnit* SelectUnit(CUnit* unit) { return unit; }

    // --- Type queries ---
    virtual CAIKing* GetKing() { return nullptr; }
    virtual bool IsKing() const { return false; }
    virtual bool IsPlan() const { return false; }
    virtual CAIPlan* AsPlan() { return nullptr; }
    virtual std::string GetAgentName() const { return "Agent"; }
    virtual CAIMinister* AsMinister() { return nullptr; }
    virtual bool IsMinister() const { return false; }
    virtual bool IsFront() const { return false; }
    virtual bool IsGarrisonMinister() const { return false; }
    virtual bool IsTransportMinister() const { return false; }

    void AddChild(CAIAgent* child);
    // Unlinks the child (not deleted).
    void RemoveChild(CAIAgent* child);
    // Unlinks the child and, when this agent is its parent, dismisses it.
    void DropChild(CAIAgent* child);
    virtual void OnChildSucceeded(CAIAgent* child) { DropChild(child); }
    virtual void OnChildFailed(CAIAgent* child) { DropChild(child); }

    // --- Pools (the base holds none) ---
    virtual float GetManpower() const { return 0.0f; }
    virtual void AddManpower(float) {}
    virtual void SubtractManpower(float) {}
    virtual float GetColonists() const { return 0.0f; }
    virtual void AddColonists(float) {}
    virtual void SubtractColonists(float) {}
    virtual float GetDiplomats() const { return 0.0f; }
    virtual void AddDiplomats(float) {}
    virtual void SubtractDiplomats(float) {}
    virtual float GetMerchants() const { return 0.0f; }
    virtual void AddMerchants(float) {}
    virtual void SubtractMerchants(float) {}
    void TransferManpower(CAIAgent& receiver, float amount);
    void TransferColonists(CAIAgent& receiver, float amount);
    void TransferDiplomats(CAIAgent& receiver, float amount);
    void TransferMerchants(CAIAgent& receiver, float amount);

    // --- Claims ---
    virtual void ClaimUnit(CUnit& unit);
    virtual void ReleaseClaims();
    virtual bool HasClaimed(const CUnit& unit) const;
    // Also what a unit that goes tells each of its claimants.
    virtual void RemoveClaim(CUnit& unit);
    virtual void AddClaimEntry(CUnit& unit);

    // --- Units ---
    // The agent's armies and navies (none by default); offers (refused by default) and releases.
    virtual CList<CUnit*>* GetArmies() { return nullptr; }
    virtual bool TakeArmy(CArmy&) { return false; }
    virtual void ReleaseArmy(CUnit&) {}
    virtual CList<CUnit*>* GetNavies() { return nullptr; }
    virtual bool TakeNavy(CNavy&) { return false; }
    virtual void ReleaseNavy(CUnit&) {}
    // Makes this agent the unit's owner (the previous owner releases it first); a failed or
    // succeeded agent leaves the unit without owner. A unit of another country is left alone.
    void AssignUnit(CUnit& unit);
    // Offers the units in order while the receiver is started and takes each; true when all went.
    bool HandUnits(CAIAgent& receiver, const CList<CUnit*>& units);
    bool HandUnitsTo(CAIAgent& receiver, const std::vector<CUnit*>& units);
    // Posts a cancel for a moving unit that is fit to move, keeping it owned by this agent.
    void HaltUnit(CUnit& unit);
    // Merges the units of the list standing in the unit's province into it (a front's only with the
    // flag); true when at least one joined.
    bool MergeUnits(CUnit& unit, CList<CUnit*>* units, bool keepFrontUnits);
    // What a unit that goes tells its owner: it leaves the army and navy lists.
    void ForgetUnit(CUnit& unit);

    // --- Provinces held for barrack and port requests ---
    virtual CList<CProvince*>* GetBarrackProvinces() { return nullptr; }
    virtual void TakeBarrackProvince(CProvince&) {}
    virtual bool HoldsBarrackProvince(const CProvince&) const { return false; }
    virtual CList<CProvince*>* GetPortProvinces() { return nullptr; }
    virtual void TakePortProvince(CProvince&) {}
    virtual bool HoldsPortProvince(const CProvince&) const { return false; }
    void ReceiveBarrackProvince(CProvince& province);
    void ReceivePortProvince(CProvince& province);
    void HandBarrackProvince(CAIAgent& receiver, CProvince& province) { receiver.ReceiveBarrackProvince(province); }
    void HandPortProvince(CAIAgent& receiver, CProvince& province) { receiver.ReceivePortProvince(province); }
    void HandBarrackProvinces(CAIAgent& receiver, const CList<CProvince*>& provinces);
    void HandPortProvinces(CAIAgent& receiver, const CList<CProvince*>& provinces);

protected:
    // Makes this agent the province's holder (remembered, so that it is cleared when the agent goes).
    void HoldProvince(CProvince& province);
    void SetStartedFlag(bool started) { m_started = started; }
    // Deletes every child now (a derived destructor calls it while its own members still live).
    void DeleteChildren();

private:
    CCountryTag m_tag;
    bool m_started = false;
    bool m_failed = false;
    bool m_succeeded = false;
    bool m_heldProvinces = false;
    CAIAgent* m_parent = nullptr;
    CList<CAIAgent*> m_children;
    CList<CUnit*> m_claims;
};

// An agent that serves a king: every minister and plan.
class CAIPeon : public CAIAgent {
public:
    explicit CAIPeon(CAIKing& king);
    CAIKing* GetKing() override { return m_king; }

private:
    CAIKing* m_king;
};

class CAIMinister : public CAIPeon {
public:
    using CAIPeon::CAIPeon;
    CAIMinister* AsMinister() override { return this; }
    bool IsMinister() const override { return true; }
    // The admiral answers itself; other ministers none.
    virtual CAIAdmiral* AsAdmiral() { return nullptr; }
    virtual bool IsAdmiral() const { return false; }
};

// An order that a front or the transport minister keeps: a unit (by id, so that a deleted one is
// noticed), its target province and the day by which it is due.
class CAIUnitOrder {
public:
    // Due n days from the current game date.
    CAIUnitOrder(const CUnit& unit, int32_t target, int32_t days);
    // The unit, or none when it no longer exists.
    CUnit* GetUnit() const;
    int32_t GetTarget() const { return m_target; }
    // A new target; the due date stays.
    void SetTarget(int32_t target) { m_target = target; }
    const CZAMDate& GetDueDate() const { return m_dueDate; }

private:
    SObjectId m_unit;
    int32_t m_target = 0;
    CZAMDate m_dueDate;
};
