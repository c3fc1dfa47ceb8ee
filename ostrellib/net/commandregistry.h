// The registry of command prototypes: one prototype object per command class, filed by type id in a
// chained hash table of 511 buckets (bucket = type id mod 511). A command arriving as bytes is
// re-created by cloning the prototype of its type id and letting the clone read its block. The game
// registers its prototypes once at start-up and clears them at exit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "persist/factory.h"

class CCommand;
class CReader;

constexpr int32_t COMMAND_PROTOTYPE_BUCKETS = 511;

// Files the prototype at the head of its bucket (the registry owns it); a later prototype of the same
// type id is found first.
void RegisterCommandPrototype(std::unique_ptr<CCommand> prototype);
// Deletes every prototype and empties the registry.
void ClearCommandPrototypes();
int32_t GetCommandPrototypeCount();
// The type ids of a bucket's chain, first found first; empty for a bucket outside 0..510.
std::vector<int32_t> GetCommandPrototypeChain(int32_t bucket);

// Whether the prototype of the type id is target-asynchronous: a command sent straight to one machine,
// outside the ordered stream, whatever flag its wire form carries. False for an unknown type id.
bool IsTargetAsynchronousType(int32_t typeId);

// A clone of the prototype of the type id, given the reader's name; none for an unknown type id.
std::unique_ptr<CCommand> CreateCommand(CReader& reader, int32_t typeId);

// Reads one item and re-creates the command its key names: none when the stream has no further item,
// when the key is no command type (the item is then passed over, its value not skipped), or when its
// value is no block (recorded as "Malformed").
std::unique_ptr<CCommand> ReadCommand(CReader& reader);

// The factory through which readers build commands by type id (CReader::ReadObject).
class CCommandFactory final : public CFactory {
public:
    // CreateCommand; none, without an error, for a type id that has no prototype.
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override;
};
