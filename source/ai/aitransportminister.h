// The transport minister: ships the country's armies across the sea. The king hands it armies with a
// target, the admiral every navy with transports. Each think it rebuilds a table of transport capacity
// and waiting regiments per embarkation sea zone, sends transport navies where regiments wait
// (splitting off what is not needed), lets armies board (splitting off what does not fit), sails
// loaded navies to the zone beside the target, picks a landing the army can win, borrows a battle
// fleet as escort for invasions and sends worn or threatened navies to port. What it cannot serve
// goes back to the king.
//
// Splits are two-phase: an empty unit is ordered under a fresh id, the transfers posted against it,
// and the unit taken from the pending lists once it exists; an id still missing 30 days after it was
// asked for (a refused creation) is dropped. The escorts are kept by id: a unit that goes leaves only
// the army and navy lists.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/aiplan.h"
#include "base/list.h"
#include "id/id.h"

class CArmy;
class CNavy;
class COwnerArea;
class CProvince;
class CUnit;

class CAITransportMinister : public CAIPlan {
public:
    explicit CAITransportMinister(CAIKing& king) : CAIPlan(king) {}
    ~CAITransportMinister() override;

    int32_t GetPlanType() const override { return 6; }
    bool IsMilitary() const override { return true; }
    bool IsTransportMinister() const override { return true; }
    std::string GetAgentName() const override { return "TransportMinister"; }
    // Priority 50, thinks on every tick.
    void Start() override;
    void Think() override;
    // The escorts go back to the king, the tables are emptied.
    void Stop() override;
    void OnArmyArrived(CArmy& army) override;
    void OnNavyArrived(CNavy& navy) override;
    void OnChildSucceeded(CAIAgent*) override {}
    void OnChildFailed(CAIAgent*) override {}

    CList<CUnit*>* GetArmies() override { return &m_armies; }
    // An army without a target takes its transport destination as one.
    bool TakeArmy(CArmy& army) override;
    // Clears the army's target, staging province, invasion flag and trip.
    void ReleaseArmy(CUnit& army) override;
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    bool TakeNavy(CNavy& navy) override;
    void ReleaseNavy(CUnit& navy) override;

    // --- What other agents ask ---
    bool IsTransportPossible(const CArmy& army, int32_t targetId) const;
    bool HasArmyBoundFor(int32_t provinceId) const;
    bool HasArmyBoundForArea(const COwnerArea* area) const;
    int32_t CountInvasionTargets() const;
    void HandAllUnitsToKing();

    // --- Helpers (public for the tests) ---
    // The first sea-zone neighbour of a land province; 0.
    static int32_t GetCoastalSeaZone(int32_t provinceId);
    // The think, without the countdown.
    void Plan();
    bool NeedsPort(CNavy& navy);
    int32_t FindPortFor(const CNavy& navy) const;
    bool CanReleaseEscort(const CNavy& escort) const;
    void MergeNaviesAt(CNavy& navy);
    // Leaves count transports (and their share of the escorts) in a new navy at the navy's province.
    void SplitTransports(CNavy& navy, int32_t count);
    int32_t GetBestTransportLocation() const;
    bool IsUnloading(const CNavy& navy) const;
    bool IsArmyComing(const CNavy& navy) const;
    int32_t MoveArmy(CArmy& army, int32_t provinceId);
    int32_t MoveNavy(CNavy& navy, int32_t provinceId);

    struct SCapacity {
        int32_t seaZone = 0;
        int32_t capacity = 0;
        int32_t demand = 0;
    };
    const std::vector<SCapacity>& GetCapacityTable() const { return m_capacity; }
    std::vector<CNavy*> GetEscorts() const;
    bool IsEscort(const CUnit& navy) const;
    size_t GetPendingNavyCount() const { return m_pendingNavies.size(); }
    size_t GetPendingArmyCount() const { return m_pendingArmies.size(); }
    // A pending id is dropped when its unit is still missing this many days after it was asked for.
    static constexpr int32_t PendingDays = 30;

private:
    struct SOrder {
        SObjectId unit;
        int32_t target = 0;
    };
    struct SPending {
        SObjectId id;
        int64_t askedAt = 0;
        int32_t target = 0;
        bool invasion = false;
    };
    SCapacity* FindRecord(int32_t seaZone);
    SCapacity& Record(int32_t seaZone);
    const SOrder* FindOrder(const CUnit& unit) const;
    int32_t GetOrderTarget(const CUnit& unit) const;
    bool HasOrder(const CUnit& unit) const { return GetOrderTarget(unit) != 0; }
    void RecordOrder(const CUnit& unit, int32_t provinceId);
    void DeleteOrder(const CUnit& unit);
    void RequestNavy(int32_t provinceId);
    SObjectId RequestArmy(int32_t provinceId);
    void ReleaseToKing(CArmy& army);
    void TakePending();
    void Demand(CArmy& army);
    void DemandAboard(CArmy& army, CNavy& navy, int32_t target);
    void DemandOnLand(CArmy& army, int32_t target);
    void Dispatch();
    void Board();
    std::vector<CArmy*> ListedArmies() const;
    std::vector<CNavy*> ListedNavies() const;

    std::vector<SCapacity> m_capacity;
    std::vector<SOrder> m_orders;
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
    std::vector<SObjectId> m_escorts;
    std::vector<SPending> m_pendingNavies;
    std::vector<SPending> m_pendingArmies;
};
