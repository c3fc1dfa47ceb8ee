// Yes/no triggers: leaves whose value is "yes" (the keyword) or anything else, which counts as no.
#pragma once

#include <string>

#include "trigger/trigger.h"

// "war = yes" or "war = no": the scope's country is at war, or at peace (no country: at peace).
class CAtWarTrigger final : public CTrigger {
public:
    void SetValue(const CToken& value) override;
    bool Evaluate(CEventScope& scope) const override;
    // "AT_WAR" or "AT_PEACE", the other one negated.
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const override;

private:
    bool m_atWar = false;
};
