// A block of effects under a scope word, a country tag or a province number ("owner = { ... }",
// "VAL = { ... }", "12 = { ... }"): its children are meant to run in the scope that the word derives.
// The factory makes one for every unrecognised key with a block, so whether the key names a scope at
// all is found out only when it runs. So far the block is read and kept; deriving the scope, running
// the children in it and describing them come with the event manager.
#pragma once

#include "event/effect.h"
#include "event/eventscope.h"
#include "trigger/trigger.h"

class CContextEffect final : public CEffect {
public:
    explicit CContextEffect(const CToken& key) : m_scopeChange(key) {}

    // Nothing yet (see above).
    void Execute(CEventScope& scope) const override;
    std::string GetDescription(CEventScope& scope) const override;

    const SScopeChange& GetScopeChange() const { return m_scopeChange; }

private:
    SScopeChange m_scopeChange;
};

// The base of the effects that run their block for several targets or a random one ("any_owned",
// "random_country", ...): "limit" is the condition a target must meet; every other key is an effect of
// the block. Choosing the targets and running the block for them come with the scope effects.
class CMultipleTargetEffect : public CEffect {
public:
    void HandleToken(CReader& reader, int32_t kind) override;

    const CAndTrigger& GetLimit() const { return m_limit; }

private:
    CAndTrigger m_limit;
};
