// Country-relation triggers: leaves whose value names a country.
#pragma once

#include <string>

#include "trigger/trigger.h"

// "tag = ABC": the scope's country is the country with that code (letters compared without regard to
// case, looked up at each evaluation, since definitions read before the countries carry it too). A
// code that no country has never holds.
class CTagTrigger final : public CTrigger {
public:
    void SetValue(const CToken& value) override;
    bool Evaluate(CEventScope& scope) const override;
    // The text of "IS" ("IS_NOT" negated) followed by the country's name.
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const override;

private:
    std::string m_code;
};
