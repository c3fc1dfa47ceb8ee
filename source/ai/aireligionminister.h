// The religion minister of a computer country and its missionary plans: it converts the country's
// provinces of other faiths by a lottery of missionaries, keeps the tolerance at +5 towards the faiths
// its provinces hold and -5 towards the others, may adopt a better state religion, claims the defender
// of the faith and bribes the papacy's cardinals. It acts by posted commands only; its draws come from
// the computer player's generator.
#pragma once

#include <cstdint>

#include "ai/aiplan.h"
#include "ai/aiplans.h"
#include "ai/aiweights.h"

class CProvince;

// Send one missionary to one province of the country (type 23); driven by the religion minister.
class CAISendMissionaryPlan : public CAISendPlan {
public:
    using CAISendPlan::CAISendPlan;
    int32_t GetPlanType() const override { return 23; }
    // Waits while the whole-number cost (plus one) exceeds the king's money by more than 0.01 or no
    // whole missionary is in the pool; then, when the country can send and afford one there and the
    // king's money covers the cost, pays, posts the missionary and succeeds; otherwise fails.
    void TrySend();
};

class CAIReligionMinister : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 52; }
    std::string GetAgentName() const override { return "Religion minister"; }
    // A missionary planned, priority 25, thinks on the next tick.
    void Start() override;
    // Every 2 to 4 ticks: at peace the missionary plans try to send (a missionary planned without
    // one); the defender of the faith claimed when it may be; at peace cardinals bribed; always the
    // tolerance and a conversion considered.
    void Think() override;
    void Succeed() override;
    // A missionary plan that fails is dropped; the minister plans anew on its next think.
    void OnChildFailed(CAIAgent* child) override;

    // -1 where the country may not convert; else base tax x placement chance / cost + 1.
    float GetMissionaryWeight(const CProvince& province) const;
    // The owned provinces of another faith than the state religion, by weight.
    void BuildCandidates();
    // Nothing below a quarter missionary (without yearly missionaries), below the missionary cost in
    // direct tax or without land; otherwise a lottery of the candidates gets a missionary plan.
    void PlanMissionary();
    // +5 towards every faith its provinces hold, -5 towards the others; posted only when a value moves.
    void SetTolerance();
    // Under a government that is not religious: the best enabled faith of the state religion's list,
    // when it may change to it and it is worth more than 1.1 times the state religion.
    void ConsiderConversion();
    // Under a papal state religion at peace: the cardinal of the best chance for its cost (double in
    // its own province; elsewhere only with yearly missionaries) of at least 33 per cent, paid and bribed.
    void BribeCardinals();
    const CAILottery& GetCandidates() const { return m_candidates; }

private:
    CAILottery m_candidates;
};
