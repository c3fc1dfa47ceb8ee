// The registry of command prototypes and the re-creation of commands from a token stream.
#include "net/commandregistry.h"

#include <array>
#include <forward_list>

#include "net/command.h"
#include "persist/reader.h"

namespace {
// Owns the prototypes; count is kept in step by RegisterCommandPrototype and
// ClearCommandPrototypes.
struct SPrototypeRegistry {
    std::array<std::forward_list<std::unique_ptr<CCommand>>, COMMAND_PROTOTYPE_BUCKETS> buckets;
    int32_t count = 0;
};

// The registry is built on the first call, so prototypes can be registered during static
// initialisation whatever the order of the source files.
SPrototypeRegistry& GetRegistry() {
    static SPrototypeRegistry registry;
    return registry;
}

// The cast comes before the remainder: -1 turns into 4294967295 and gives an index inside the
// array, while a signed remainder could be negative.
std::forward_list<std::unique_ptr<CCommand>>& BucketOf(int32_t typeId) {
    // Type ids are keyword ids, never negative; a hostile negative key still lands in a bucket.
    const uint32_t bucket = static_cast<uint32_t>(typeId) % COMMAND_PROTOTYPE_BUCKETS;
    return GetRegistry().buckets[bucket];
}

// The result belongs to the registry and dangles after ClearCommandPrototypes. If a type was
// registered twice, the later prototype is found, since new ones go to the front.
const CCommand* FindPrototype(int32_t typeId) {
    for (const auto& prototype : BucketOf(typeId))
        if (prototype->GetType() == typeId) return prototype.get();
    return nullptr;
}
}  // namespace

void RegisterCommandPrototype(std::unique_ptr<CCommand> prototype) {
    if (!prototype) return;
    // The bucket is chosen before push_front takes the pointer over; std::move alone does not
    // empty it.
    BucketOf(prototype->GetType()).push_front(std::move(prototype));
    ++GetRegistry().count;
}

void ClearCommandPrototypes() {
    SPrototypeRegistry& registry = GetRegistry();
    for (auto& bucket : registry.buckets) bucket.clear();
    registry.count = 0;
}

int32_t GetCommandPrototypeCount() { return GetRegistry().count; }

// Lists type ids in lookup order, newest first: registering A, then B in one bucket gives B, A.
std::vector<int32_t> GetCommandPrototypeChain(int32_t bucket) {
    std::vector<int32_t> chain;
    if (bucket < 0 || bucket >= COMMAND_PROTOTYPE_BUCKETS) return chain;
    for (const auto& prototype : GetRegistry().buckets[static_cast<size_t>(bucket)]) chain.push_back(prototype->GetType());
    return chain;
}

bool IsTargetAsynchronousType(int32_t typeId) {
    const CCommand* prototype = FindPrototype(typeId);
    return prototype && prototype->IsTargetAsynchronous();
}

// Members that the stream does not mention keep the prototype's values.
std::unique_ptr<CCommand> CreateCommand(CReader& reader, int32_t typeId) {
    const CCommand* prototype = FindPrototype(typeId);
    return prototype ? prototype->Clone(reader.GetSessionName()) : nullptr;
}

std::unique_ptr<CCommand> ReadCommand(CReader& reader) {
    if (!reader.NextToken()) return nullptr;
    std::unique_ptr<CCommand> command = CreateCommand(reader, reader.GetKey().GetKind());
    if (!command) return nullptr;
    // An unknown type has already returned without a report; a known one lacking its block is
    // reported, and the fresh clone is destroyed.
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return nullptr;
    }
    command->Read(reader);
    return command;
}

// Only creates the object; unlike ReadCommand, it does not read the block.
std::unique_ptr<CPersistent> CCommandFactory::CreateObject(CReader& reader, int32_t kind) {
    return CreateCommand(reader, kind);
}
