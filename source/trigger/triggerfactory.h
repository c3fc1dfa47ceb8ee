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
class CToken;

// Reads the reader's current key (`kind`: its keyword id or token kind) into a new child of the parent.
void TriggerFactory(CTrigger& parent, CReader& reader, int32_t kind);

// The reader's current value as a leaf takes it: the value token, or null for a block or nothing,
// which is recorded as malformed and passed over whole.
const CToken* TakeLeafValue(CReader& reader);

