// The trigger language: conditions read from data blocks that hold or not in an event scope.
//
// CTrigger is the base of every condition and owns its child conditions. CAndTrigger is the root that
// definitions embed (the "trigger" block of a national idea or a triggered modifier): it holds when
// every child holds, so an empty trigger holds. The conditions join the root's reader as the language
// grows; so far a block knows "tag" (the scope's country has that tag), "stability" (at least that
// many steps), "war" (at war or at peace), and the blocks "NOT" (none of its conditions holds) and
// "OR" (one of them holds). A tree describes itself in coloured lines for tooltips. Any other key is
// recorded as unexpected by the reader, which logs it with the file name, and is passed over. Blocks
// nested deeper than MaxDepth are recorded as malformed and passed over whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "persist/persistent.h"

class CEventScope;

class CTrigger : public CPersistent {
public:
    CTrigger() = default;
    ~CTrigger() override;
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    // Whether the condition holds in the scope.
    virtual bool Evaluate(const CEventScope& scope) const = 0;

    // A description is lines ending in "\n"; under an odd number of negations (`negated`) a leaf uses
    // the wording of the opposite condition, and `indent` counts the enclosing blocks that indent.
    // The node's own line; composites have none.
    virtual std::string Describe(const CEventScope& scope, bool negated, int32_t indent) const;
    // The children's lines: for each child with a line of its own, three spaces per indent level, a
    // marker "(*)" green when the child's result differs from `negated` and red otherwise, and the
    // line; then the child's own children.
    virtual std::string DescribeChildren(const CEventScope& scope, bool negated, int32_t indent) const;

    int32_t GetChildCount() const { return static_cast<int32_t>(m_children.size()); }
    static constexpr int32_t MaxDepth = 64;

protected:
    // Reads one condition key into a new child; unknown keys go to CPersistent::HandleToken.
    void HandleToken(CReader& reader, int32_t kind) override;
    bool EvaluateAll(const CEventScope& scope) const;
    bool EvaluateAny(const CEventScope& scope) const;

private:
    // Reads a nested block into the child, within the depth limit.
    void ReadNested(CReader& reader, std::unique_ptr<CTrigger> child);

    int32_t m_depth = 0;
    std::vector<std::unique_ptr<CTrigger>> m_children;
};

// The conjunction of its children; the root trigger of definitions.
class CAndTrigger : public CTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override { return EvaluateAll(scope); }
};

// "tag = ABC": the scope's country is the country with that code (letters compared without regard
// to case, looked up when evaluated). A code that no country has never holds.
class CTagTrigger final : public CTrigger {
public:
    explicit CTagTrigger(std::string code) : m_code(std::move(code)) {}
    bool Evaluate(const CEventScope& scope) const override;
    // The text of "IS" ("IS_NOT" negated) followed by the country's name.
    std::string Describe(const CEventScope& scope, bool negated, int32_t indent) const override;

private:
    std::string m_code;
};

// "NOT = { ... }": none of its children holds; its children are described with the opposite wording.
class CNotTrigger final : public CTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override { return !EvaluateAny(scope); }
    std::string DescribeChildren(const CEventScope& scope, bool negated, int32_t indent) const override {
        return CTrigger::DescribeChildren(scope, !negated, indent);
    }
};

// "OR = { ... }": at least one of its children holds (an empty one never does); a line of "OR_TEXT"
// ("NOR_TEXT" negated) heads its indented children.
class COrTrigger final : public CTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override { return EvaluateAny(scope); }
    std::string Describe(const CEventScope& scope, bool negated, int32_t indent) const override;
    std::string DescribeChildren(const CEventScope& scope, bool negated, int32_t indent) const override {
        return CTrigger::DescribeChildren(scope, negated, indent + 1);
    }
};

// "stability = N": the scope's country has at least N whole steps of stability (no country: never).
class CStabilityTrigger final : public CTrigger {
public:
    explicit CStabilityTrigger(int32_t steps) : m_steps(steps) {}
    bool Evaluate(const CEventScope& scope) const override;
    // "STABILITY_AT_LEAST" ("STABILITY_BELOW" negated) with the number as "VALUE".
    std::string Describe(const CEventScope& scope, bool negated, int32_t indent) const override;

private:
    int32_t m_steps;
};

// "war = yes" or "war = no": the scope's country is at war, or at peace (no country: at peace).
class CWarTrigger final : public CTrigger {
public:
    explicit CWarTrigger(bool atWar) : m_atWar(atWar) {}
    bool Evaluate(const CEventScope& scope) const override;
    // "AT_WAR" or "AT_PEACE", the other one negated.
    std::string Describe(const CEventScope& scope, bool negated, int32_t indent) const override;

private:
    bool m_atWar;
};
