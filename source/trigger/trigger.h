// The trigger language: conditions read from data blocks that hold or not in an event scope.
//
// A trigger block ("trigger", "limit", the "modifier" blocks of a mean time to happen) is a tree:
// every key of the block becomes one node. Leaves test one fact of the scope; the composites "and",
// "or" and "not" combine their children; scope nodes evaluate their children in another scope
// (scopetrigger.h). CAndTrigger is the root that the carriers embed: an empty trigger holds.
// Which class a key makes is decided by the trigger factory (triggerfactory.h), the reader of every
// node's block. A tree is read once and never changed.
//
// Evaluation stops at the first child that decides a composite. It changes nothing but the random
// generator of the scope it is given (the scope words that pick a random country) and the flag sets
// that a flag test adds a missing flag to, cleared; it allocates nothing beyond such a flag and the
// list of releasable countries that "is_possible_vassal" and "can_create_vassals" ask for. A tree
// tells whether it holds a node of either kind (ChangesNothing).
//
// A tree describes itself in lines for the player: each line is three spaces per indent level, a
// marker "(*)" that is green when the node's result differs from the negation flag and red when it
// equals it (so under an odd number of "not" a leaf that fails is green, with the wording of the
// opposite condition), and the node's text. "or", scope blocks and "any_neighbor_country" indent
// their children one level; "and", "not" and "any_neighbor_province" do not. Describing evaluates the
// nodes that write a line, and so draws random numbers as evaluating does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definitions/fixedpoint.h"
#include "persist/persistent.h"

class CEventScope;
class CToken;

class CTrigger : public CPersistent {
public:
    // Blocks nested deeper than this are recorded as malformed and passed over whole, so that no
    // file exhausts the stack.
    static constexpr int32_t MaxDepth = 64;
    // Neighbour blocks ("any_neighbor_province", "any_neighbor_country") each try their children for
    // every neighbour, so nested ones multiply: more than this many nested in one another are
    // recorded as malformed and passed over whole, so that no file makes an evaluation run for ever.
    static constexpr int32_t MaxNeighbourDepth = 3;

    CTrigger() = default;
    ~CTrigger() override;
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    // Every key of the node's block goes to the trigger factory, which appends the child it makes.
    void HandleToken(CReader& reader, int32_t kind) override;

    // Whether the condition holds in the scope.
    virtual bool Evaluate(CEventScope& scope) const = 0;
    // Where the node holds in a scope exactly when the scope's country has one fixed index, its
    // evaluation reading nothing else and changing nothing ("tag" with a literal tag): that index;
    // none for every other node.
    virtual std::optional<int32_t> GetTestedCountryIndex() const { return std::nullopt; }
    // Takes the value token that follows a leaf's keyword; ignored here.
    virtual void SetValue(const CToken& value);
    // The node's own line ending in "\n" (without indentation and marker), under an odd number of
    // "not" (`negated`) in the wording of the opposite condition; empty for nodes without a line.
    virtual std::string Describe(CEventScope& scope, bool negated, int32_t indent) const;
    // The lines of the children: for each child, its line (when it has one) indented and marked by
    // its own result, then the child's own children, at the same indent level.
    virtual std::string DescribeChildren(CEventScope& scope, bool negated, int32_t indent) const;

    // Appends a child below this node: the child's depth is this node's plus one, and its count of
    // enclosing neighbour blocks this node's, plus one when the child is such a block itself.
    CTrigger& AddChild(std::unique_ptr<CTrigger> child, bool neighbourBlock = false);
    int32_t GetChildCount() const { return static_cast<int32_t>(m_children.size()); }
    const CTrigger& GetChild(int32_t index) const { return *m_children[static_cast<size_t>(index)]; }
    // The number of blocks around the node (the root's is 0), and of the neighbour blocks among them
    // and the node itself.
    int32_t GetDepth() const { return m_depth; }
    int32_t GetNeighbourDepth() const { return m_neighbourDepth; }

    // Set by a leaf's SetValue when its value was the word "this" or "from".
    bool IsThis() const { return m_this; }
    bool IsFrom() const { return m_from; }

    // Whether evaluating the tree changes nothing at all: no node picks at random with a scope's
    // generator (a scope block of "ally" or "local_enemy") and none tests a flag (which adds a missing
    // flag to its set). Evaluations of such trees give the same results in any order.
    bool ChangesNothing() const;

protected:
    // Whether evaluating this node, its children aside, changes nothing; true unless the node says.
    virtual bool NodeChangesNothing() const { return true; }
    void SetThis(bool value) { m_this = value; }
    void SetFrom(bool value) { m_from = value; }
    // Sets the flag of the value's word and returns true when it is "this" or "from"; false, with the
    // flags unchanged, for any other value.
    bool ReadThisOrFrom(const CToken& value);

    // The children as "and" (every one holds) and as "or" (one holds), each stopping at the first
    // child that decides.
    bool EvaluateAll(CEventScope& scope) const;
    bool EvaluateAny(CEventScope& scope) const;
    // A block that draws its own lines: the header marked by this node's result in the scope, the
    // children one level deeper, described in `childScope`, and an unmarked closing line of the text
    // of `endKey`.
    std::string DescribeBlock(CEventScope& scope, bool negated, int32_t indent, const std::string& header,
                              CEventScope& childScope, const char* endKey) const;

private:
    // The front of this node's line: the indentation and the marker of its result in the scope.
    std::string LineStart(CEventScope& scope, bool negated, int32_t indent) const;
    static std::string Indentation(int32_t indent);

    std::vector<std::unique_ptr<CTrigger>> m_children;
    bool m_this = false;
    bool m_from = false;
    int32_t m_depth = 0;
    int32_t m_neighbourDepth = 0;
};

// "and": every child holds (an empty block does); the root of every carrier's trigger.
class CAndTrigger : public CTrigger {
public:
    bool Evaluate(CEventScope& scope) const override { return EvaluateAll(scope); }
};

// "not": no child holds (an empty block does; with several children, none of them). It writes no line
// of its own; its children are described with the negation flag inverted.
class CNotTrigger final : public CTrigger {
public:
    bool Evaluate(CEventScope& scope) const override { return !EvaluateAny(scope); }
    std::string DescribeChildren(CEventScope& scope, bool negated, int32_t indent) const override {
        return CTrigger::DescribeChildren(scope, !negated, indent);
    }
};

// "or": at least one child holds (an empty block never does). Described as a marked line of
// "OR_TRIGGER_STARTS", the children one level deeper, and an unmarked line of "OR_TRIGGER_ENDS"; the
// wording stays under a negation, only the marker follows it.
class COrTrigger final : public CTrigger {
public:
    bool Evaluate(CEventScope& scope) const override { return EvaluateAny(scope); }
    std::string DescribeChildren(CEventScope& scope, bool negated, int32_t indent) const override;
};

// A "modifier" block of a mean time to happen: an "and" with a factor (thousandths, 1000 when the
// block gives none) by which the mean time is multiplied while the block holds.
class CMTTHModifier final : public CAndTrigger {
public:
    // "factor" is the factor (a fixed-point number); every other key goes to the trigger factory.
    void HandleToken(CReader& reader, int32_t kind) override;

    CFixedPoint GetFactor() const { return m_factor; }

private:
    CFixedPoint m_factor = CFixedPoint(1);
};
