// The trigger factory: the reader of every trigger block, which turns each key into a new node.
//
// A key is, in this order: one of the trigger keywords (triggerfactory.cpp lists them with the class
// each makes); the name of a definition that a counting trigger tests (a policy slider, a technology
// table, a building, a trade good, a religion, an advisor type, looked up in that order); a scope word,
// a province number or a country tag (a scope block, scopetrigger.h); or unknown, which is logged
// once, "Unknown trigger-type <key> in <file>", with its whole value passed over. A trigger keyword
// wins over a definition of the same name, and a definition over a scope word or tag.
//
// The node is appended before it reads anything, so a node whose value is unusable stays with its
// defaults: a block where a value belongs is recorded as malformed and passed over whole, and so is a
// plain value or nothing where a block belongs (it never takes the keys of the enclosing block), and a
// block nested too deep (CTrigger::MaxDepth, MaxNeighbourDepth).
#pragma once

#include <cstdint>

#include "trigger/trigger.h"

class CReader;

// Reads the reader's current key (`kind`: its keyword id or token kind) into a new child of the parent.
void TriggerFactory(CTrigger& parent, CReader& reader, int32_t kind);

// The stand-in for the trigger classes that are not built yet: the factory makes one for each of their
// keywords and counted definition names, so that every trigger block of the data files reads. It takes
// its value (its own block, for the keywords that read one, is passed over whole), holds in every scope
// and writes no line, all without a word. Each gives way, keyword by keyword, to the class it names.
class CPlaceholderTrigger final : public CTrigger {
public:
    explicit CPlaceholderTrigger(const char* standsFor) : m_standsFor(standsFor) {}

    void HandleToken(CReader& reader, int32_t kind) override;
    bool Evaluate(CEventScope&) const override { return true; }

    // The name of the class it stands in for.
    const char* GetStandsFor() const { return m_standsFor; }

private:
    const char* m_standsFor;
};
