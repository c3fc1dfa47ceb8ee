// Effects: what a data block changes in the game when it runs in an event scope (an event option
// chosen, a spy action that succeeds).
//
// An effect is a node of a tree read from a { } block: every key of the block becomes one child, made
// by the effect factory (effectfactory.h), in file order, so that the children execute in file order.
// A key with a single value hands that value to the child's SetValue; a key with a block lets the child
// read the block. The tree is read once and never changed by running or describing it.
//
// The base runs its children in order in the same scope and describes itself as its own text followed
// by its children's, without separators. Effects that take a country as their value ("this", "from"
// or a tag) find it with GetTargetTag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "persist/persistent.h"

class CEventScope;
class CSubUnitDefinition;
class CToken;

class CEffect : public CPersistent {
public:
    // Blocks nested deeper than this are recorded as malformed and passed over whole, so that a hostile
    // file cannot exhaust the stack.
    static constexpr int32_t MaxDepth = 64;

    CEffect() = default;
    ~CEffect() override;
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    // The effect factory: the key becomes a new child (or, unknown, a log line).
    void HandleToken(CReader& reader, int32_t kind) override;
    // Takes the value of a key with a single value; nothing here.
    virtual void SetValue(const CToken& value);

    // The own description followed by every child's, in order.
    virtual std::string GetDescription(CEventScope& scope) const;
    // The effect's own text; empty here.
    virtual std::string GetOwnDescription(CEventScope& scope) const;
    // Runs every child in order in the same scope.
    virtual void Execute(CEventScope& scope) const;
    // The localised text of the key with the effect's value as its parameters (the value families);
    // empty here.
    virtual std::string GetValueDescription(CEventScope& scope, const char* key) const;
    // The unit type an effect that raises units raises in the scope; none here.
    virtual const CSubUnitDefinition* GetSubUnitDefinition(CEventScope& scope) const;

    // The country a tag-valued effect acts on: for "this" the root scope's country, or, when that is
    // empty (index 0 or "XXX"), the owner of the root scope's province; for "from" the root's from
    // country, or, when empty, the owner of the root's from province; otherwise the effect's own
    // target (GetTarget).
    CCountryTag GetTargetTag(const CEventScope& scope) const;

    // Appends a child one level deeper than this effect and returns it.
    CEffect& AddChild(std::unique_ptr<CEffect> child);
    int32_t GetChildCount() const { return static_cast<int32_t>(m_children.size()); }
    const CEffect& GetChild(int32_t index) const { return *m_children[static_cast<size_t>(index)]; }
    // The number of blocks around the effect (the root's is 0).
    int32_t GetDepth() const { return m_depth; }

    // Set by a value family's SetValue when the value was the word "this" or "from".
    bool IsThis() const { return m_valueIsThis; }
    bool IsFrom() const { return m_valueIsFrom; }

protected:
    // Sets the matching flag when the value is "this" or "from"; true then.
    bool TakeThisOrFrom(const CToken& value);
    // The country the effect names itself; the null tag here.
    virtual CCountryTag GetTarget() const { return CCountryTag(); }

private:
    std::vector<std::unique_ptr<CEffect>> m_children;
    bool m_valueIsThis = false;
    bool m_valueIsFrom = false;
    int32_t m_depth = 0;
};
