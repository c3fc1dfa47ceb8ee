// The plain plans of the economy ministers: one building to construct in one province, one colonist
// to send, one merchant to send. None thinks by itself: its minister drives it on the minister's
// think (TryBuild, TrySend). Each spends the king's money before it posts its command; a command the
// game refuses gives nothing back.
#pragma once

#include <cstdint>

#include "ai/aiplan.h"

class CBuilding;
class CProvince;

// Construct one building in one province (type 26). At war its priority is 0, and a war its country
// enters ends it.
class CAIBuildBuildingPlan : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 26; }
    // The parent is stored (the plan stays its own root), an id given, the targets kept.
    void Setup(CAIAgent* builder, CProvince& province, const CBuilding& building);
    // Started without a start date; the priority; hears its wars (kind 16, at the head).
    void Start() override;
    // Leaves kind 16, then stops.
    void Stop() override;
    // Posts the construction, then succeeds.
    void Succeed() override;
    // A war its country joins makes it fail.
    void OnWarParticipantAdded(const CCountryTag& first, const CCountryTag& second) override;
    // 0 at war; at peace 100 for a fort (FORT_LEVEL 1.0 or more) or a manufactory ("onmap"), else 55555.
    void ComputePriority();
    // Waits (false) while the king's money and savings are not above the cost; fails when the country
    // may not build it there; otherwise pays from the savings first, the rest from the money, and
    // succeeds (true).
    bool TryBuild();

    const CBuilding* GetBuilding() const { return m_building; }
    CProvince* GetProvince() const { return m_province; }

private:
    const CBuilding* m_building = nullptr;
    CProvince* m_province = nullptr;
};

// What the plans that send one colonist, merchant or missionary to one province share: the province
// named by its id, the creator as parent, priority 85 from the start.
class CAISendPlan : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    void Setup(CAIAgent* creator, int32_t provinceId);
    void Start() override;
    int32_t GetTarget() const { return m_target; }

private:
    int32_t m_target = 0;
};

// Send one colonist to one province (type 23). The funds are the plan's own colonist money; the send
// test reads the treasury, not them.
class CAISendColonistPlan : public CAISendPlan {
public:
    using CAISendPlan::CAISendPlan;
    int32_t GetPlanType() const override { return 23; }
    // Priority 85; the whole-number cost fixed.
    void Start() override;
    // With a whole colonist in the pool and the whole-number cost in the treasury, posts the colonist
    // and succeeds; otherwise waits.
    void TrySend();
    float GetFunds() const { return m_funds; }
    void AddFunds(float amount);
    void SubtractFunds(float amount) { m_funds -= amount; }
    float GetCost() const { return m_cost; }

private:
    float m_funds = 0.0f;
    float m_cost = 0.0f;
};

// Send one merchant to one centre of trade (type 24), named by the centre's province.
class CAISendMerchantPlan : public CAISendPlan {
public:
    using CAISendPlan::CAISendPlan;
    int32_t GetPlanType() const override { return 24; }
    // The whole-number cost of a merchant there, plus one.
    float MerchantCost() const;
    // Waits without a whole merchant in the pool or the cost in the king's money; then, when the
    // country may send one there, pays, posts the merchant and succeeds; otherwise fails.
    void TrySend();
};
