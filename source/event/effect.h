// Effects: what a data block changes in the game when it runs in an event scope (a spy action that
// succeeds, an event option chosen).
//
// CEffect is an owned list of child effects read from a { } block. The effect kinds join its reader as
// the effect language grows; until then every item of a block is kept as a child that records its key
// and value (a nested block as a child list of its own) and changes nothing when executed, so that
// the game's data blocks read without complaint. Broken syntax inside a block is recorded by the
// reader and logged with the file name like any other block's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "persist/persistent.h"

class CEventScope;

class CEffect : public CPersistent {
public:
    CEffect() = default;
    ~CEffect() override;
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    // Runs the children in order in the scope.
    virtual void Execute(CEventScope& scope) const;

    int32_t GetChildCount() const { return static_cast<int32_t>(m_children.size()); }
    const CEffect& GetChild(int32_t index) const { return *m_children[static_cast<size_t>(index)]; }
    // The key of an item child (its keyword id) and its value's text; a block child has the text "{".
    int32_t GetKind() const { return m_kind; }
    const std::string& GetValue() const { return m_value; }

protected:
    // Every item becomes a child: a block value is read into the child.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    // Blocks nested deeper than this are recorded as malformed and passed over whole, so that a hostile
    // file cannot exhaust the stack.
    static constexpr int32_t MaxDepth = 64;

    int32_t m_depth = 0;
    int32_t m_kind = 0;
    std::string m_value;
    std::vector<std::unique_ptr<CEffect>> m_children;
};
