// The garrison minister: keeps the armies the king commits to no front or plan, rates every province
// for how much it needs a garrison, spreads its armies over the country's owner areas, merges armies
// that stand or march together, orders its sieges to assault, and answers the king and the foreign
// minister about armies near a province and readiness for war.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/aiplan.h"
#include "country/countrytag.h"
#include "id/id.h"

class COwnerArea;
class CProvince;
class CUnit;

class CAIGarrisonMinister : public CAIPlan {
public:
    static constexpr int32_t PlanType = 12;
    // Garrison flags of a province.
    enum : int32_t {
        GARRISON_REVOLT = 1,
        GARRISON_FOREIGN_BORDER = 2,
        GARRISON_HOSTILE = 4,
        GARRISON_CAPITAL = 32,
        GARRISON_COMBAT = 64,
        GARRISON_BESIDE_FRONT = 128,
    };

    explicit CAIGarrisonMinister(CAIKing& king) : CAIPlan(king) {}

    // Pending armies claimed; odd thinks plan and assault, even thinks merge; then 1 to 5 ticks.
    void Think() override;
    void Start() override;
    bool IsGarrisonMinister() const override { return true; }
    void OnChildSucceeded(CAIAgent*) override {}
    void OnChildFailed(CAIAgent*) override {}
    int32_t GetPlanType() const override { return PlanType; }
    bool IsMilitary() const override { return true; }

    CList<CUnit*>* GetArmies() override { return &m_armies; }
    // A marching army is halted unless it retreats.
    bool TakeArmy(CArmy& army) override;
    void ReleaseArmy(CUnit& army) override { m_armies.Remove(m_armies.FindNode(&army)); }
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    bool TakeNavy(CNavy& navy) override;
    void ReleaseNavy(CUnit& navy) override { m_navies.Remove(m_navies.FindNode(&navy)); }

    // The distribution of the armies over the owner areas (aigarrisondistribution.cpp).
    void Plan();
    // How much the province needs a garrison; writes its garrison score and flags (nothing for a
    // province without a passable neighbour, which scores 0).
    float ComputeGarrisonScore(CProvince& province);
    // One record per foreign owner bordering the country.
    void BuildThreatRecords();
    float GetThreat(const CCountryTag& tag) const;
    // The least needed army of the area (the score of where it stands and how worn it is); none.
    CUnit* PickArmyToRelease(const COwnerArea& area, const std::vector<CUnit*>& excluded);
    // Not in a bankruptcy period, and the armies on the border hold their own against the country's.
    bool IsReadyForWarWith(const CCountryTag& tag) const;
    // The nearest army of the province's area group with a land path to it; none.
    CUnit* FindArmyNear(CProvince& province, const std::vector<CUnit*>& excluded);
    // Armies near the province up to the amount of regiments, the last split when oversized.
    void GatherRegiments(int32_t amount, CProvince& province, std::vector<CUnit*>* collected);
    // Every army to the king, with the flag those in the capital kept.
    void HandBackArmies(bool keepCapital);

    struct SThreat {
        CCountryTag tag;
        float value = 0.0f;
        int32_t borders = 0;
        int32_t looks = 0;
    };
    const std::vector<SThreat>& GetThreatRecords() const { return m_threats; }
    int32_t GetThinkCount() const { return m_thinkCount; }
    void AddPendingArmy(const SObjectId& id) { m_pendingArmies.push_back(id); }

private:
    // Posts an assault for each siege of its armies that is the country's and has the odds.
    void OrderAssaults();
    void MergeArmies();
    // A new army at the unit's location; its last planned regiments moved into it while the unit
    // holds more than keep and at least 2.
    void SplitDownTo(CUnit& unit, int32_t keep);

    int32_t m_thinkCount = 0;
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
    std::vector<SThreat> m_threats;
    std::vector<SObjectId> m_pendingArmies;
};
