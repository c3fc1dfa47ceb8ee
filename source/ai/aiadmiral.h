// The admiral: the minister that commands every navy of its country that no plan has claimed. It keeps
// one home port with a reserve navy (the depot) where spare ships are docked, decides how many battle
// fleets the country keeps and how large they are, feeds them from the depot and takes surplus ships
// back, sends them after weaker enemy navies, keeps a pool of small squadrons that become naval
// blockades, sends damaged or demoralised fleets home, hands navies with transports to the transport
// minister and answers enemy navies that appear beside its coast. It changes the game only through
// the king's orders (create navy, transfer ship) and the agent's move, merge and disband commands.
//
// Its lists of depots, main fleets, patrol squadrons and transport navies keep navies by id: a navy
// that is deleted leaves only the list of all navies (which the unit's destructor empties), so the
// others are read through the ids and drop what no longer exists or is no longer the admiral's.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/aiagent.h"
#include "base/list.h"
#include "id/id.h"

class CAINavalBlockadePlan;
class CCountry;
class CNavy;
class CProvince;
class CUnit;
class CUnitList;

// The planning copy of the country's units for an event that comes outside the daily think: the units
// without one take it for the length of the scope (and only those lose it again).
class CAIEventPlanningCopy {
public:
    explicit CAIEventPlanningCopy(const CCountryTag& tag);
    ~CAIEventPlanningCopy();
    CAIEventPlanningCopy(const CAIEventPlanningCopy&) = delete;
    CAIEventPlanningCopy& operator=(const CAIEventPlanningCopy&) = delete;

private:
    std::vector<SObjectId> m_taken;
};

class CAIAdmiral : public CAIMinister {
public:
    explicit CAIAdmiral(CAIKing& king) : CAIMinister(king) {}
    ~CAIAdmiral() override;

    // Fleet sizes reset, the home port and blockade targets found, the fleet sizes planned; subscribes
    // to navy arrivals and thinks on its next tick.
    void Start() override;
    void Think() override;
    // An enemy navy at sea beside the country's coast draws own navies (and, carrying armies, fleets).
    void OnNavyArrived(CNavy& navy) override;
    void Stop() override;

    std::string GetAgentName() const override { return "Admiral"; }
    CAIAdmiral* AsAdmiral() override { return this; }
    bool IsAdmiral() const override { return true; }
    // Armies are the king's.
    bool TakeArmy(CArmy& army) override;
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    // Files the navy as transport navy, depot (at the home port, empty, no depot there yet) or main
    // fleet; false while not started.
    bool TakeNavy(CNavy& navy) override;
    void ReleaseNavy(CUnit& navy) override;

    // --- What other agents ask ---
    // The patrol squadron with ships nearest by sea (a damaged one 10 further), else the nearest main
    // fleet; none.
    CNavy* GetNearestNavy(int32_t provinceId);
    CNavy* GetNearestMainFleet(int32_t provinceId);
    // Sends main fleets (and, with the flag, depot navies) that can match the enemies in the zone.
    void SendFleetsTo(int32_t seaZoneId, bool withDepots);
    // A blockade plan's target is replaced by a better listed one; with no target left and nothing
    // to hold, the plan fails.
    void RetargetBlockade(CAINavalBlockadePlan& plan);

    // --- Measures (public for the plans and the tests) ---
    // The power of own navies at sea (planned ships) and of the units at sea of countries at war
    // with this one: strength x (hull size + base cannons), with the morale option x morale / the
    // owner's naval morale.
    float GetOwnNavalPower(const std::vector<CNavy*>& navies, bool withMorale) const;
    float GetEnemyNavalPower(const CUnitList& units, bool withMorale) const;
    static float GetShipBalance(const CUnit& navy);
    static float GetEffectiveSize(const CUnit& navy);
    static bool HasDamagedShip(const CUnit& navy);
    static bool NeedsRepair(const CUnit& navy);
    // 3 when the navy lies in port and the enemies at sea in the port's zone are too strong (own /
    // enemy below 0.75); else the agent's move.
    int32_t MoveNavy(CNavy& navy, CProvince& target);
    float GetBlockadeValue(int32_t seaZoneId) const;
    void FindHomePorts();
    void FindBlockadeTargets();
    void AddBlockadeTarget(int32_t seaZoneId);
    void PlanFleetSizes();

    int32_t GetMaximumFleetSize() const { return m_maxFleetSize; }
    int32_t GetWantedFleets() const { return m_wantedFleets; }
    int32_t GetSpareShips() const { return m_spareShips; }
    int32_t GetBlockadeBudget() const { return m_blockadeBudget; }
    // The home port's id; 0 when there is none.
    int32_t GetHomePort() const { return m_homePorts.empty() ? 0 : m_homePorts.front(); }
    struct SBlockadeTarget {
        int32_t seaZone = 0;
        float value = 0.0f;
    };
    const std::vector<SBlockadeTarget>& GetBlockadeTargets() const { return m_blockadeTargets; }
    const std::vector<int32_t>& GetBusySeaZones() const { return m_busySeaZones; }
    void AddBusySeaZone(int32_t seaZoneId) { m_busySeaZones.push_back(seaZoneId); }
    // The live navies of each list, in order.
    std::vector<CNavy*> GetDepotNavies() const { return Live(m_depots); }
    std::vector<CNavy*> GetMainFleets() const { return Live(m_mainFleets); }
    std::vector<CNavy*> GetPatrolPool() const { return Live(m_patrolPool); }
    std::vector<CNavy*> GetTransportNavies() const { return Live(m_transportNavies); }

    // The steps of the think, each callable alone.
    void ManageDepots();
    void AssignBlockades();
    void ReturnPatrolPool();
    void ManageMainFleets();
    void OperateMainFleets();
    void SendIdleNaviesHome();
    void LeaveForbiddenPorts();
    // True when it attacked or sought a battle (the province joins the busy zones).
    bool SeekBattle(CNavy& fleet);

private:
    std::vector<CNavy*> Live(const std::vector<SObjectId>& ids) const;
    // Drops the ids of navies that are gone or not the admiral's any more.
    void Prune();
    static void Remove(std::vector<SObjectId>& ids, const CUnit& navy);
    static bool Has(const std::vector<SObjectId>& ids, const CUnit& navy);
    // Out of every list and released, then merged into the depot.
    void MergeIntoDepot(CNavy& navy, CNavy& depot);
    void RequestNavyAt(int32_t provinceId);
    void ManageTransportNavies();
    void FillPatrolPool();
    void RebalanceWithDepot(CNavy& fleet, CNavy& depot);
    int32_t GetNearestHomePort(const CUnit& navy) const;
    CNavy* GetDepotAt(int32_t provinceId) const;
    CNavy* FindNearestDepotWithType(const CUnit& fleet, int32_t category, float& distance) const;
    int32_t GetNearestOwnPort(int32_t provinceId) const;
    int32_t GetNearestControlledProvince(int32_t provinceId) const;
    bool AttackIfStronger(CNavy& fleet, const CUnitList& units, bool withMorale);
    bool AttackAdjacent(CNavy& fleet);
    bool AttackTwoZonesAway(CNavy& fleet);
    float GetReach(const CUnit& fleet) const;
    void Disband(CUnit& navy);
    CCountry* GetCountry() const;

    std::vector<int32_t> m_busySeaZones;
    CList<CUnit*> m_navies;
    std::vector<SObjectId> m_depots;
    std::vector<SObjectId> m_mainFleets;
    std::vector<SObjectId> m_patrolPool;
    std::vector<SObjectId> m_transportNavies;
    int32_t m_maxFleetSize = 0;
    int32_t m_spareShips = 0;
    int32_t m_wantedFleets = 0;
    int32_t m_blockadeBudget = 0;
    std::vector<int32_t> m_homePorts;
    std::vector<SBlockadeTarget> m_blockadeTargets;
    SObjectId m_fleetGoingToDepot{};
};
