// The king: the root agent of one country's computer player. It holds the country's spare armies and
// navies, its provinces for barrack and port requests, the four resource pools, the money and savings
// the controller's budget sets, the war targets and the enemy and threat lists it rebuilds each day,
// and it serves the resource requests of its plans (airequest.h). The ministers are its children.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/aiagent.h"
#include "ai/airequest.h"
#include "id/id.h"

class CSubUnit;
class CAIAdmiral;
class CAIExploreSeaZonePlan;
class CAILandAttackPlan;
class CAITransportMinister;
class CAIBuilder;
class CAIExpansionMinister;
class CAIGarrisonMinister;
class CFront;
class CAIFinancialMinister;
class CAIForeignMinister;
class CAIPlan;
class CAIRecruitMinister;
class CAIReligionMinister;
class CAISpyMinister;
class COwnerArea;

class CAIKing : public CAIAgent {
public:
    explicit CAIKing(const CCountryTag& tag) : CAIAgent(tag) {}
    // Provinces it holds get no holder; the requests, the dismissed agents and (as children) the
    // ministers go with it.
    ~CAIKing() override;

    // Takes the country's units and provinces, starts, makes and starts its ministers (transport
    // minister, admiral, foreign, financial, expansion, builder, spy, religion, recruit, garrison), hands
    // its navies to the admiral, subscribes to kinds 16, 15, 19 and 18 and thinks on its first
    // tick.
    void Start() override;
    // Nothing unless started; the agent tick, then every request kind served.
    void Tick() override;
    // When started: pending new units, a stopped transport minister replaced, enemies and threats, war-target clean-up, ownerless units,
    // stranded units at peace. Always: countdown 1, dismissed agents deleted.
    void Think() override;
    // Unsubscribes, stops the tree, releases every unit of the country and empties its lists.
    void Stop() override;

    CAIKing* GetKing() override { return this; }
    bool IsKing() const override { return true; }
    std::string GetAgentName() const override { return "King"; }
    void OnChildSucceeded(CAIAgent* child) override;
    // A failed minister is only unlinked; it is deleted with the king (or in the dismissed list).
    void OnChildFailed(CAIAgent* child) override;

    // --- Ministers (none once gone) ---
    CAIForeignMinister* GetForeignMinister() const { return m_foreignMinister; }
    CAIFinancialMinister* GetFinancialMinister() const { return m_financialMinister; }
    CAIExpansionMinister* GetExpansionMinister() const { return m_expansionMinister; }
    CAIBuilder* GetBuilder() const { return m_builder; }
    CAISpyMinister* GetSpyMinister() const { return m_spyMinister; }
    CAIReligionMinister* GetReligionMinister() const { return m_religionMinister; }
    CAIGarrisonMinister* GetGarrisonMinister() const { return m_garrisonMinister; }

    // --- The navy: the admiral and the transport minister (none while there is none) ---
    CAIAdmiral* GetAdmiral() const { return m_admiral; }
    CAITransportMinister* GetTransportMinister() const { return m_transportMinister; }
    // The admiral's main fleet nearest by sea to the province; none without an admiral.
    CNavy* GetNearestMainFleet(int32_t provinceId) const;
    // Every navy of the country without an agent or held by the king goes to a started admiral.
    void HandNaviesToAdmiral();

    CAIRecruitMinister* GetRecruitMinister() const { return m_recruitMinister; }
    // Whether the garrison can spare the armies for a war on the country (aikingdiplomacy.cpp).
    bool IsGarrisonReadyForWarWith(const CCountryTag& tag) const;

    // --- Fronts (aikingfronts.cpp) ---
    // Whether one of its fronts holds a province of the owner area.
    bool HasFrontInArea(const COwnerArea* area) const;
    CList<CFront*>& GetFronts() { return m_fronts; }
    // The front leaves the list (it is not deleted).
    void RemoveFront(CFront* front);
    // Appends a started front of the owner area.
    CFront& CreateFront(COwnerArea* area);
    // Where fronts lie: owners of armies put right, fronts dissolved, split and merged, border
    // provinces given to fronts. Stops at once at a busy front.
    void UpdateFronts();
    // Every army the king holds goes to a front or the garrison minister, and the fronts of each area
    // group are balanced against the garrisons.
    void DistributeArmies();
    // Sends armies of the province's owner area to the front, up to the regiments; the regiments sent.
    int32_t SendArmiesToFront(int32_t regiments, CFront& front, int32_t provinceId);
    void OnWarParticipantAdded(const CCountryTag& first, const CCountryTag& second) override;
    void OnWarParticipantRemoved(const CCountryTag& first, const CCountryTag& second) override;

    void OnProvinceOwnerChanged(const CCountryTag& previousOwner, CProvince& province) override;
    // After its country changed places with another (a change of tag): provinces of another country
    // leave the list, and a started king holds every province its country owns.
    void RetakeProvinces();

    // --- War planning (aikingwar.cpp), each run daily from the think ---
    // Armies of the king or the garrison minister standing in a friendly or neutral country's land
    // march home (or are shipped to the home port when no march starts).
    void BringArmiesHome();
    // Lands an army on the best enemy coast within the transport capacity; without a capital area it
    // plans nothing, and logs the error on the first day of that (not again until an area came back).
    void PlanNavalInvasion();
    // The regiments a landing in the province needs: 3 for an estimate of 1 or 2, 1 for none.
    int32_t EstimateDefenceNeed(const CProvince& province) const;
    // 0, 1 (capacity 1-10), 2 (11-20), 3 (21-40) or 4 invasions at once.
    static int32_t AllowedInvasions(int32_t capacity);
    // Recruits an explorer when it has none, else sends a navy to the best sea zone to explore (45
    // days' wait without one).
    void PlanExploration();
    // At war: one land attack on the nearest reachable enemy area (30 to 59 days' wait without one).
    void PlanLandAttack();
    // Armies in a battle lost by far fall back to the best neighbour, and those on the way stop.
    void ManageBattles();
    int32_t GetExplorationWait() const { return m_explorationWait; }
    int32_t GetLandAttackWait() const { return m_landAttackWait; }
    CAIExploreSeaZonePlan* GetExplorationPlan() const { return m_explorationPlan; }
    CAILandAttackPlan* GetLandAttackPlan() const { return m_landAttackPlan; }

    // --- Pools ---
    float GetManpower() const override { return m_manpower; }
    // Capped at the country's manpower.
    void AddManpower(float amount) override;
    void SubtractManpower(float amount) override { m_manpower -= amount; }
    float GetColonists() const override { return m_colonists; }
    void AddColonists(float amount) override { m_colonists += amount; }
    void SubtractColonists(float amount) override { m_colonists -= amount; }
    float GetDiplomats() const override { return m_diplomats; }
    void AddDiplomats(float amount) override { m_diplomats += amount; }
    void SubtractDiplomats(float amount) override { m_diplomats -= amount; }
    float GetMerchants() const override { return m_merchants; }
    void AddMerchants(float amount) override { m_merchants += amount; }
    void SubtractMerchants(float amount) override { m_merchants -= amount; }

    // --- Units and provinces ---
    CList<CUnit*>* GetArmies() override { return &m_armies; }
    // Refuses a unit of another country (a unit it ordered may have changed hands before its think);
    // an army with a transport destination goes on to the transport minister.
    bool TakeArmy(CArmy& army) override;
    void ReleaseArmy(CUnit& army) override { m_armies.Remove(m_armies.FindNode(&army)); }
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    // A navy carrying armies goes to the admiral (kept while the king is not started or has none);
    // others are left alone.
    bool TakeNavy(CNavy& navy) override;
    void ReleaseNavy(CUnit& navy) override { m_navies.Remove(m_navies.FindNode(&navy)); }
    CList<CProvince*>* GetBarrackProvinces() override { return &m_provinces; }
    bool HoldsBarrackProvince(const CProvince& province) const override;
    CList<CProvince*>* GetPortProvinces() override { return &m_provinces; }
    bool HoldsPortProvince(const CProvince& province) const override { return HoldsBarrackProvince(province); }

    // --- Money ---
    float GetMoney() const { return m_money; }
    void SetMoney(float money) { m_money = money; }
    void SpendMoney(float amount) { m_money -= amount; }
    float GetSavings() const { return m_savings; }
    void SetSavings(float savings) { m_savings = savings; }
    void SpendSavings(float amount) { m_savings -= amount; }

    // --- War targets, enemies and threats ---
    bool HasWarTargets() const { return !m_warTargets.empty(); }
    // The list's record, asked for ahead of the month pass's steps that ask HasWarTargets.
    [[gnu::always_inline]] void PrefetchWarTargets() const { __builtin_prefetch(&m_warTargets); }
    // Ignored for the null tag; one entry per country, whose value a second call changes.
    void AddWarTarget(const CCountryTag& tag, float value);
    void RemoveWarTarget(int32_t countryIndex);
    bool IsWarTarget(int32_t countryIndex) const;
    // Appends the country index of every war target.
    void AppendWarTargetIndices(std::vector<int32_t>& out) const;
    float GetWarTargetValue(int32_t countryIndex) const;
    // Half the regiments (rounded down, at least 1) of the armies standing in the provinces whose
    // country is a war target.
    int32_t CountWarTargetRegiments(const CList<CProvince*>& provinces) const;
    const std::vector<CCountryTag>& GetEnemies() const { return m_enemies; }
    const std::vector<CCountryTag>& GetThreats() const { return m_threats; }
    void SetThreats(std::vector<CCountryTag> threats) { m_threats = std::move(threats); }
    bool IsThreat(const CCountryTag& tag) const;
    // What a province is worth to the plans: its value times 100.
    static float GetProvinceWeight(const CProvince& province);

    // --- Orders ---
    // Hands an army to the transport minister for carriage to the province: 3 without a started one,
    // 1 already there, 3 unfit to move, 2 no trip possible, 0 handed (its transport destination set).
    int32_t ShipArmy(CArmy& army, int32_t provinceId, float value);
    // Posts the creation of an empty army or navy under the id at the province.
    void CreateUnit(const SObjectId& unitId, int32_t provinceId);
    void CreateNavyAt(const SObjectId& unitId, int32_t provinceId);
    // Moves the sub-unit's planned place into the target (when it exists) and posts the transfer.
    void TransferSubUnit(const SObjectId& targetId, CSubUnit& subUnit);
    // Armies the king ordered created and takes over once they exist.
    void AddPendingNewUnit(const SObjectId& unitId) { m_pendingNewUnits.push_back(unitId); }
    // Enters the agent in the dismissed list once; it is deleted at the end of the next think.
    void AddDismissed(CAIAgent* agent);
    const CList<CAIAgent*>& GetDismissed() const { return m_dismissed; }

    // --- Requests ---
    void RequestManpower(CAIPlan& plan, float amount) { AddToValueRequest(plan, AI_REQUEST_MANPOWER, amount); }
    void RequestColonists(CAIPlan& plan, float amount) { AddToValueRequest(plan, AI_REQUEST_COLONIST, amount); }
    void RequestDiplomats(CAIPlan& plan, float amount) { AddToValueRequest(plan, AI_REQUEST_DIPLOMAT, amount); }
    void RequestMerchants(CAIPlan& plan, float amount) { AddToValueRequest(plan, AI_REQUEST_MERCHANT, amount); }
    void RequestArmy(CAIPlan& plan, float strength, CProvince* province, int32_t extra);
    void RequestFleet(CAIPlan& plan, float strength, int32_t capacity, CProvince* province, int32_t extra);
    void RequestBarrack(CAIPlan& plan, CProvince* province) { AddToBuildRequest(plan, AI_REQUEST_BARRACK, province); }
    void RequestPort(CAIPlan& plan, CProvince* province) { AddToBuildRequest(plan, AI_REQUEST_PORT, province); }
    // The plan leaves the holder lists; its requests are cleared and orphaned (deleted at the next
    // serving of their kind). Only while started.
    void CancelRequests(CAIPlan& plan);
    // What a plan that goes calls, started or not: it leaves the holders and its requests are orphaned.
    void ForgetPlan(CAIPlan& plan);
    // Grows the plan's request of the kind by the amount, making and queueing one when it has none.
    void AddToValueRequest(CAIPlan& plan, int32_t kind, float amount);
    // A site request: a new one starts at 2.0, each further ask adds 1; the province is the last asked.
    void AddToBuildRequest(CAIPlan& plan, int32_t kind, CProvince* province);
    // Inserts before the first queued request of a lower priority (orphans passed over), else last.
    void EnqueueRequest(CAIRequest* request);
    // Enters a plan holding sites of the kind, before the first of a higher priority.
    void AddHolder(int32_t kind, CAIPlan& plan);
    // Grants and offers to each queued request of the kind, asks the holders below its priority, then
    // deletes the satisfied and orphaned ones.
    void ServeRequests(int32_t kind);
    const CList<CAIRequest*>& GetRequests(int32_t kind) const { return m_requests[static_cast<size_t>(kind)]; }
    const CList<CAIPlan*>& GetHolders(int32_t kind) const { return m_holders[static_cast<size_t>(kind)]; }

private:
    // Every country's relation to this king's: at war, war target, human above the badboy limit, and
    // the threat test.
    void UpdateEnemiesAndThreats();
    void CleanWarTargets();
    // Ownerless armies go to the king; ownerless navies and the king's own go to the admiral.
    void AssignUnits();
    // At peace, units that must leave go to the capital (or are disbanded without a way); without a
    // port the first navy standing still is disbanded. At most one disband a day.
    void RecallStrandedUnits();
    void RemoveHolder(int32_t kind, CAIPlan& plan);
    // Makes the minister its child and starts it.
    template <class Minister>
    Minister* StartMinister();
    // A child that leaves is no minister of the king's any more.
    void ForgetMinister(const CAIAgent* child);
    // A transport minister that is gone or stopped makes way for a new one (the old one's units go to
    // the king first).
    void ReplaceTransportMinister();

    struct SWarTarget {
        CCountryTag tag;
        float value = 0.0f;
    };

    float m_money = 0.0f;
    float m_savings = 0.0f;
    CAIForeignMinister* m_foreignMinister = nullptr;
    CAIFinancialMinister* m_financialMinister = nullptr;
    CAIExpansionMinister* m_expansionMinister = nullptr;
    CAIBuilder* m_builder = nullptr;
    CAISpyMinister* m_spyMinister = nullptr;
    CAIReligionMinister* m_religionMinister = nullptr;
    CAIGarrisonMinister* m_garrisonMinister = nullptr;
    CList<CFront*> m_fronts;
    CAIAdmiral* m_admiral = nullptr;
    CAITransportMinister* m_transportMinister = nullptr;
    CAIExploreSeaZonePlan* m_explorationPlan = nullptr;
    int32_t m_explorationTarget = 0;
    int32_t m_explorationWait = 0;
    CAILandAttackPlan* m_landAttackPlan = nullptr;
    int32_t m_landAttackWait = 0;
    CAIRecruitMinister* m_recruitMinister = nullptr;
    std::vector<SWarTarget> m_warTargets;
    std::vector<CCountryTag> m_enemies;
    std::vector<CCountryTag> m_threats;
    CList<CAIAgent*> m_dismissed;
    std::array<CList<CAIRequest*>, AI_REQUEST_KIND_COUNT> m_requests;
    std::array<CList<CAIPlan*>, AI_REQUEST_KIND_COUNT> m_holders;
    bool m_processing = false;
    float m_colonists = 0.0f;
    float m_manpower = 0.0f;
    float m_diplomats = 0.0f;
    float m_merchants = 0.0f;
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
    CList<CProvince*> m_provinces;
    std::vector<SObjectId> m_pendingNewUnits;
    // The day's countries to weigh as enemies and threats (kept to spare an allocation a day).
    std::vector<int32_t> m_candidates;
    // The day's war targets by registry index, in order (kept as the candidates are).
    std::vector<int32_t> m_warTargetIndices;
    // The registry places of the rebels, natives and pirates (0 alone: none), for a registry of the size.
    std::vector<int32_t> m_everyonesEnemies;
    int32_t m_registrySize = 0;
    // The day's armies that may be sent home (kept to spare an allocation a day).
    std::vector<CArmy*> m_homeBound;
    // The invasion planner found no owner area around the capital on its last try: the error is
    // logged on the first day of such a spell, not on each day the king plans again.
    bool m_homeAreaMissing = false;
};
