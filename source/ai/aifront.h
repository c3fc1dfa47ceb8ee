// War fronts: the plan through which a computer-run country fights a land war along one stretch of its
// border. A front holds its provinces (one record each, the map's province pointing back to it), the
// armies the king lent it and the delayed orders it gave them; each update it evaluates its provinces,
// deploys and rests its armies (aifrontevaluation.cpp), plans timed attacks on the enemy provinces
// beside it (aifrontoffensive.cpp) and tells its besiegers when to assault.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/aiplan.h"
#include "country/countrytag.h"
#include "id/id.h"

class CCountry;
class COwnerArea;
class CProvince;
class CSubUnit;
class CUnit;

// A province of a front, or a target (an enemy-held province beside it): the same record.
class CFrontProvince {
public:
    explicit CFrontProvince(int32_t provinceId = 0) : province(provinceId) {}
    virtual ~CFrontProvince() = default;

    // Everything but the province id zeroed, the lists emptied.
    void Reset();
    // The province's supply limit for the country x 1.25, in whole regiments.
    int32_t GetSupplyCapacity(const CCountryTag& tag) const;
    // The strength of the record's units (not retreating) defending the province.
    float GetDefenceStrength(bool attacking) const;
    // The strength of the record's attackers (not retreating) against the province; an attacker
    // coming over a river or the sea crosses.
    float GetAttackStrength(bool attacking) const;
    CProvince* GetProvince() const;

    int32_t province = 0;
    int32_t assignedRegiments = 0;
    int32_t freeRegiments = 0;
    int32_t friendlyNeighbours = 0;
    float friendlyStrength = 0.0f;
    int32_t score = 0;
    float enemyStrength = 0.0f;
    int32_t enemyRegimentsBeside = 0;
    float fortValue = 0.0f;
    float threat = 0.0f;
    float value = 0.0f;
    bool exposed = false;
    bool threatDoubled = false;
    std::vector<CUnit*> units;
    std::vector<CFrontProvince*> neighbours;
    int32_t depth = 0;
    std::vector<CUnit*> attackers;
    bool attackSufficient = false;
    bool bordersAnotherFront = false;
    bool noEnemyNeighbour = false;
};

class CFront : public CAIPlan {
public:
    // Plan type 12 ("_CAI_PLAN_DEFEND_"); priority 1000 once started.
    static constexpr int32_t PlanType = 12;
    static constexpr float Priority = 1000.0f;
    // The strength of an army's regiments counts the unit's planned list.
    explicit CFront(CAIKing& king);
    // Provinces left without a front, every record and order freed.
    ~CFront() override;

    // Busy while it updates; the next countdown is what the update answers.
    void Think() override;
    // Leaves the king's fronts, lets go of its provinces, targets, orders and reserve, then stops.
    void Stop() override;
    void Start() override;
    bool IsFront() const override { return true; }
    void OnChildFailed(CAIAgent* child) override { OnChildSucceeded(child); }
    int32_t GetPlanType() const override { return PlanType; }
    bool IsMilitary() const override { return true; }
    std::string GetAgentName() const override { return CAIPlan::GetAgentName(); }

    CList<CUnit*>* GetArmies() override { return &m_armies; }
    // Always takes it: one marching into a front province keeps marching, one marching elsewhere is
    // halted unless it retreats.
    bool TakeArmy(CArmy& army) override;
    // Its order, reserve entry and places in the front provinces go with it.
    void ReleaseArmy(CUnit& army) override;

    // One think step: orders, pending armies, and while started with provinces the evaluation,
    // assaults, offensive and siege merging. Answers the next countdown, 1 or 2.
    int32_t Update();

    // --- Orders ---
    // A unit's order gets the target (or goes with province 0); a new one is due in days.
    void SetOrder(const CUnit& unit, int32_t provinceId, int32_t days);
    // Only recorded when days > 0 (answers 0); else moved now, recorded on success; the move's result.
    int32_t MoveOrSchedule(CUnit& unit, int32_t provinceId, int32_t days);
    void ProcessOrders();
    // The target of the unit's order, else its destination while it moves; none.
    CProvince* GetUnitTarget(const CUnit& unit) const;
    bool HasUnitTarget(const CUnit& unit) const { return GetUnitTarget(unit) != nullptr; }
    int32_t GetOrderCount() const { return static_cast<int32_t>(m_orders.size()); }
    const CAIUnitOrder* FindOrder(const CUnit& unit) const;

    // --- Provinces ---
    // Appends a record for the province (the province points to this front); the record.
    CFrontProvince& AddProvince(CProvince& province);
    // Takes the record out of the front (not deleted) and clears the province's pointer when it is this
    // front's.
    std::unique_ptr<CFrontProvince> TakeProvinceRecord(int32_t provinceId);
    // The record taken out and deleted.
    void RemoveProvince(int32_t provinceId);
    const std::vector<std::unique_ptr<CFrontProvince>>& GetProvinces() const { return m_provinces; }
    int32_t GetProvinceCount() const { return static_cast<int32_t>(m_provinces.size()); }
    CFrontProvince* FindFrontProvince(int32_t provinceId) const;
    int32_t CountFreeArmiesAt(int32_t provinceId) const;
    int32_t CountFreeRegimentsAt(int32_t provinceId) const;
    // A neighbour is an owned land province held by an enemy that the country may enter.
    bool BordersEnemy(int32_t provinceId) const;
    bool HasEnemyArmy(int32_t provinceId) const;

    // Takes the other front's provinces, reserve and armies and fails it; nothing for another
    // country's front.
    void Merge(CFront& other);
    // Assaults where the front besieges, the siege is the country's and its odds reach 1.33.
    void OrderAssaults();
    // Posts the creation of an empty army at the province; its id (claimed at the next update).
    SObjectId StartSplit(int32_t provinceId);

    // --- The king's queries ---
    int32_t GetRegiments() const;
    // Enemy regiments over own regiments; 10000 without regiments.
    float GetStrengthRatio() const;
    void CountEnemyRegiments();
    int32_t GetEnemyRegiments() const { return m_enemyRegiments; }
    int32_t GetDeployedRegiments() const;
    // The enemy that holds the most neighbours; the null tag without one.
    CCountryTag GetMainEnemy() const;
    CUnit* PickArmyToSpare() const;
    COwnerArea* GetOwnerArea() const;
    void SetOwnerArea(COwnerArea* area) { m_ownerArea = area; }
    bool HasProvinceInArea(const COwnerArea* area) const;
    std::string GetName() const;
    bool IsBusy() const { return m_busy; }
    int32_t GetAge() const { return m_age; }
    bool IsEnemyHuman() const { return m_enemyIsHuman; }

    // The strength of the sub-units against or in the province, with the flags by position: the first
    // as the morale-curve flag, the last (crossing) as the nine-tenths flag.
    static float SumStrength(const CList<CSubUnit*>& subUnits, bool attacking, bool defending, int32_t provinceId,
                             bool crossing);
    static float UnitStrength(const CUnit& unit, bool attacking, bool defending, int32_t provinceId, bool crossing);
    // Regiments of an army: its planned list.
    static int32_t Regiments(const CUnit& unit);

    // --- The evaluation (aifrontevaluation.cpp) and the offensive (aifrontoffensive.cpp) ---
    void Evaluate();
    void ManageReserves();
    bool Regroup(CFrontProvince& province);
    void CollectDonors(CFrontProvince& donor, std::vector<CFrontProvince*>& donors,
                       std::vector<CFrontProvince*>& visited, float total, int32_t regiments, int32_t mode,
                       float defaultShare, int32_t depth);
    void PlanOffensive();
    CUnit* PickAttacker(CFrontProvince& from, CFrontProvince& target, const std::vector<CUnit*>& used);

    // For the tests and the king.
    const std::vector<std::unique_ptr<CFrontProvince>>& GetTargets() const { return m_targets; }
    const std::vector<int32_t>& GetStaging() const { return m_staging; }
    const std::vector<SObjectId>& GetReserve() const { return m_reserve; }
    void AddToReserve(const CUnit& unit);
    bool IsInReserve(const CUnit& unit) const;
    void AddPendingArmy(const SObjectId& id) { m_pendingArmies.push_back(id); }
    int32_t GetOffensivePasses() const { return m_offensivePasses; }
    void SetOffensivePasses(int32_t passes) { m_offensivePasses = passes; }
    int32_t GetRequestCounter() const { return m_requestCounter; }
    bool IsDeferringOffensive() const { return m_deferOffensive; }
    bool IsEvaluated() const { return m_evaluated; }
    void SetAge(int32_t age) { m_age = age; }
    float GetTotalEnemyStrength() const { return m_enemyStrength; }
    // Whether the tag is an enemy of the front's country.
    bool IsEnemy(const CCountryTag& tag) const;
    // Controlled by the front's country or an ally of it.
    bool IsFriendly(const CCountryTag& controller) const;

private:
    CCountry* Country() const;
    // Enemy-held: owned, its military controller an enemy.
    bool IsEnemyHeld(const CProvince& province) const;
    void RemoveFromReserve(const CUnit& unit);
    // The ratio of a target: attack over defence (0 without attack, 1000000 without defence).
    static float TargetRatio(const CFrontProvince& target);
    void ClearTargets();

    bool m_busy = false;
    std::vector<std::unique_ptr<CAIUnitOrder>> m_orders;
    CList<CUnit*> m_armies;
    std::vector<SObjectId> m_reserve;
    int32_t m_offensivePasses = 0;
    int32_t m_requestCounter = 0;
    int32_t m_enemyRegiments = 0;
    int32_t m_friendlyNeighbourTotal = 0;
    float m_friendlyStrength = 0.0f;
    float m_enemyStrength = 0.0f;
    std::vector<std::unique_ptr<CFrontProvince>> m_targets;
    bool m_deferOffensive = true;
    COwnerArea* m_ownerArea = nullptr;
    bool m_enemyIsHuman = false;
    bool m_evaluated = false;
    int32_t m_age = 0;
    std::vector<int32_t> m_staging;
    std::vector<SObjectId> m_pendingArmies;
    std::vector<std::unique_ptr<CFrontProvince>> m_provinces;
};
