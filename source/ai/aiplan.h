// The base of every plan, plan-like minister and front: an agent with one goal, a type (0 to 83,
// which names it), a priority, the date it started and one request slot per resource kind. Plans
// below a plan share the priority and the claims of the plan at the top of their chain (the root).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/aiagent.h"
#include "ai/airequest.h"
#include "definitions/zamdate.h"

class CAIExploreSeaZonePlan;
class CAIMilitaryPlan;
class CProvince;

class CAIPlan : public CAIPeon {
public:
    explicit CAIPlan(CAIKing& king) : CAIPeon(king), m_root(this) {}
    // Its requests are the king's to delete; a plan that goes leaves them orphaned first. The plans
    // that named it their root (a dismissed one may outlive it) become their own roots.
    ~CAIPlan() override;

    // The root becomes the parent's root when the parent is a plan, else this plan.
    void SetParent(CAIAgent* parent) override;
    // The king cancels the plan's requests, then the agent's dismissal.
    void Dismiss() override;
    // Remembers the game date and starts.
    void Start() override;
    // SelectArmy for an army, SelectNavy for a navy.
    CUnit* SelectUnit(CUnit* unit) override;
    bool IsPlan() const override { return true; }
    CAIPlan* AsPlan() override { return this; }
    // The name of the plan type ("_CAI_PLAN_UNDEFINED_" outside 0..83).
    std::string GetAgentName() const override;
    void OnChildSucceeded(CAIAgent* child) override { DropChild(child); }
    // A failing child makes a started plan fail too.
    void OnChildFailed(CAIAgent* child) override;
    // Claims are kept by the root plan.
    void ClaimUnit(CUnit& unit) override;
    void ReleaseClaims() override;
    bool HasClaimed(const CUnit& unit) const override;
    void RemoveClaim(CUnit& unit) override;
    void AddClaimEntry(CUnit& unit) override;

    virtual int32_t GetPlanType() const = 0;
    virtual bool IsMilitary() const { return false; }
    // The military plans (a target province to take) and the sea-zone exploration answer themselves.
    virtual CAIMilitaryPlan* AsMilitaryPlan() { return nullptr; }
    virtual bool IsExplorePlan() const { return false; }
    virtual CAIExploreSeaZonePlan* AsExplorePlan() { return nullptr; }
    virtual void ResetPriority() { m_priority = 1.0f; }
    // 1.0 when this plan's root priority is greater than the other's, else 0.0.
    virtual float Outranks(const CAIPlan& other) const;

    CAIPlan* GetRoot() const { return m_root; }
    // The root plan's priority.
    float GetPriority() const { return m_root->m_priority; }
    void SetPriority(float priority) { m_priority = priority; }
    const CZAMDate& GetStartDate() const { return m_startDate; }
    // The request of a kind (0..7); none.
    CAIRequest* GetRequest(int32_t kind) const;
    void SetRequest(int32_t kind, CAIRequest* request);

    // The name of a plan type.
    static std::string GetPlanTypeName(int32_t type);

private:
    // Enters or leaves the list of plans that name this plan their root.
    void SetRoot(CAIPlan* root);

    CAIPlan* m_root;
    // The plans below whose root this plan is.
    std::vector<CAIPlan*> m_rooted;
    float m_priority = 0.0f;
    CZAMDate m_startDate;
    std::array<CAIRequest*, AI_REQUEST_KIND_COUNT> m_requests{};
};

// Each started child plan of the agent of that type and class, in order (a plan may leave meanwhile).
template <class Plan, class Action>
void ForEachChildPlan(const CAIAgent& agent, int32_t type, Action action) {
    for (CAIAgent* child : agent.CopyChildren()) {
        CAIPlan* plan = child->AsPlan();
        if (plan && plan->GetPlanType() == type && plan->IsStarted())
            if (Plan* typed = dynamic_cast<Plan*>(plan)) action(*typed);
    }
}

// The base of the plans that aim at one province (to take, blockade or hold): a military plan, which
// answers its type through its concrete class.
class CAIMilitaryPlan : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    bool IsMilitary() const override { return true; }
    CAIMilitaryPlan* AsMilitaryPlan() override { return this; }
    // Priority 1.0 and the target (the second argument is not used).
    void Setup(CProvince* target, int32_t);
    CProvince* GetTargetProvince() const { return m_target; }

private:
    CProvince* m_target = nullptr;
};
