// The effect factory: the reader of every effect block, which turns each key into a new child.
//
// A key is, in this order: one of the effect keywords (effectfactory.cpp lists them with the class
// each makes); the name of a policy slider; the name of a technology table; any other key whose value
// is a block, which becomes a context effect (contexteffect.h) whose key is found to name a scope or
// not only when it runs; or unknown, logged as "Unknown effect-type '<key>' in <file>" and passed over
// with its value.
//
// A keyword whose class reads a block given a plain value is recorded as malformed and stays empty; a
// policy slider or technology table given a block takes the value 0 and its block is passed over with
// a log line. Blocks nested deeper than CEffect::MaxDepth are recorded as malformed and passed over.
#pragma once

#include <cstdint>

#include "event/countryidentityeffect.h"
#include "event/valueeffect.h"

class CReader;

// Reads the reader's current key (`kind`: its keyword id or token kind) into a new child of the parent.
void EffectFactory(CEffect& parent, CReader& reader, int32_t kind);
