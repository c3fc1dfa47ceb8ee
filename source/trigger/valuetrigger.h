// Value triggers: leaves that compare one of the scope's numbers with their value.
#pragma once

#include <cstdint>
#include <string>

#include "trigger/trigger.h"

// "stability = N": the scope's country has at least N whole steps of stability (no country: never). A
// value that is no number counts as 0.
class CStabilityTrigger final : public CTrigger {
public:
    void SetValue(const CToken& value) override;
    bool Evaluate(CEventScope& scope) const override;
    // "STABILITY_AT_LEAST" ("STABILITY_BELOW" negated) with the number as "VALUE".
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const override;

private:
    int32_t m_steps = 0;
};
