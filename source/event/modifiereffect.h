// The modifier effects: a named static modifier put on the scope's province or country for a number
// of days ("name" and "duration" blocks), or taken off again (every copy of it at once).
//
// A modifier added counts from the recomputation made at once up to and including its expiry day, so
// one added for 0 days counts today; the same modifier can be held several times. A removal does not
// recompute: the values go out of the totals at the next recomputation. An effect whose name no
// modifier has (logged when it is read) does nothing and describes nothing.
#pragma once

#include <string>

#include "event/valueeffect.h"

// "add_province_modifier".
class CAddProvinceModifierEffect final : public CAddModifierEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "add_country_modifier".
class CAddCountryModifierEffect final : public CAddModifierEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "remove_province_modifier".
class CRemoveProvinceModifierEffect final : public CRemoveModifierEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "remove_country_modifier".
class CRemoveCountryModifierEffect final : public CRemoveModifierEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};
