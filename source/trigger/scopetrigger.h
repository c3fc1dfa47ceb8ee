// Scope triggers: blocks whose children are evaluated, as an "and", in another scope than the one the
// block is given. A scope block names its scope by its key (a scope word such as "owner" or "ally", a
// province number or a country tag); "any_neighbor_province" and "any_neighbor_country" hold when
// their children hold for one owned neighbouring province, or one neighbouring country. Every
// evaluation and description derives its scopes anew, as copies on the stack.
#pragma once

#include "event/eventscope.h"
#include "trigger/trigger.h"

// A block under a scope word, a province number or a country tag. It fails without evaluating its
// children when the word names nothing (an "ally" of a country without allies, a "local_enemy"
// without an enemy in combat there). Described as a marked line of the scope's name (a province's
// name, the text of "TRIGGER_OWNER" and the like, nothing for a tag) with " {", the children one level
// deeper in the named scope, and an unmarked line of "OR_TRIGGER_ENDS".
class CContextTrigger final : public CAndTrigger {
public:
    explicit CContextTrigger(const CToken& key) : m_change(key) {}

    bool Evaluate(CEventScope& scope) const override;
    std::string DescribeChildren(CEventScope& scope, bool negated, int32_t indent) const override;

    const SScopeChange& GetScopeChange() const { return m_change; }

private:
    // False for the words that pick at random with the given scope's generator.
    bool NodeChangesNothing() const override;
    // The scope's name for the player.
    std::string GetScopeName() const;

    SScopeChange m_change;
};

// "any_neighbor_province": the children hold in the scope moved to one of the owned provinces next to
// the scope's province (tried in the order of its neighbours; sea zones and land without owner are
// passed over). Described as a line of its own, its children following at the same level, marked for
// the scope itself.
class CAnyNeighborProvinceTrigger final : public CAndTrigger {
public:
    bool Evaluate(CEventScope& scope) const override;
    // "HAVE_AT_LEST_ONE_OWNED_NEIGHBORING_PROVINCE" ("HAVE_NO_OWNED_NEIGHBORING_PROVINCE" negated).
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const override;
};

// "any_neighbor_country": the children hold in the scope moved to one of the scope country's
// neighbouring countries (in the order of its list). Described as a marked line of
// "NEIGHBOR_COUNTRY_STARTS", the children one level deeper, marked for the scope itself, and an
// unmarked line of "NEIGHBOR_COUNTRY_ENDS".
class CAnyNeighborCountryTrigger final : public CAndTrigger {
public:
    bool Evaluate(CEventScope& scope) const override;
    std::string DescribeChildren(CEventScope& scope, bool negated, int32_t indent) const override;
};
