// Object ids, CReferenceObject and the process-wide id registry.
#include "id/id.h"

#include <algorithm>
#include <forward_list>
#include <memory>
#include <utility>

#include "id/objectreference.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {
// A chained hash table of object pointers keyed by object id; new entries go to the front of their
// chain, so the newest of several objects with one id is found first.
class CIdTable {
public:
    // The number of buckets is fixed here for the table's life, so an id maps to the same chain
    // when its entry is added, sought and removed.
    CIdTable() : m_buckets(ID_TABLE_BUCKETS) {}

    // Type 1 with id 0 gives 65536 % 8191 = 8, and type 0 with id 8 gives 8 as well. Different ids
    // can thus share a chain, which is why Find compares the whole id.
    static uint32_t BucketOf(const SObjectId& objectId) { return ((objectId.type << 16) + objectId.id) % ID_TABLE_BUCKETS; }

    // Duplicates are not refused. If A and then B enter under one id, Find returns B, and once B
    // is removed it returns A again.
    void Insert(CReferenceObject* object, const SObjectId& objectId) {
        m_buckets[BucketOf(objectId)].push_front(object);
        ++m_count;
    }

    // Unlinks the entry of exactly this object; true when it was there.
    bool Remove(const CReferenceObject* object, const SObjectId& enteredId) {
        auto& chain = m_buckets[BucketOf(enteredId)];
        // A singly linked chain can erase just the node after a given one, so "before" trails "it"
        // by one step, starting at the position ahead of the first node. Entries are matched by
        // pointer, so another object with the same id is left alone.
        for (auto before = chain.before_begin(), it = chain.begin(); it != chain.end(); before = it++) {
            if (*it != object) continue;
            chain.erase_after(before);
            --m_count;
            return true;
        }
        return false;
    }

    CReferenceObject* Find(const SObjectId& objectId) const {
        for (CReferenceObject* object : m_buckets[BucketOf(objectId)])
            if (object->GetObjectId() == objectId) return object;
        return nullptr;
    }

    template <class Visit>
    void ForEach(Visit visit) const {
        // The visitor must not add or remove entries of this table, since the chains are being
        // walked while it runs.
        for (const auto& chain : m_buckets)
            for (CReferenceObject* object : chain) visit(object);
    }

    void Clear() {
        for (auto& chain : m_buckets) chain.clear();
        m_count = 0;
    }

    uint32_t GetCount() const { return m_count; }

private:
    uint32_t m_count = 0;
    std::vector<std::forward_list<CReferenceObject*>> m_buckets;
};

// 4712 itself counts as a data type, so run-time ids of machine 0, which are (4712, n), live in
// the data table; those of machine 1, (4713, n), live in the run-time table.
bool IsRunTimeType(uint32_t type) { return type > LAST_DATA_ID_TYPE; }
}  // namespace

// The registry's state. It is never destroyed, so objects that outlive main (objects at namespace
// scope) can still unregister safely.
class CIdRegistry {
public:
    static CIdRegistry& Get() {
        static CIdRegistry* registry = new CIdRegistry;
        return *registry;
    }

    // Gives null until InitIdRegistry has created the tables, so callers test the result.
    CIdTable* TableFor(uint32_t type) const { return IsRunTimeType(type) ? m_runTime.get() : m_data.get(); }

    // Enters the object under its current id; false when the table does not exist yet.
    bool Enter(CReferenceObject& object) {
        CIdTable* table = TableFor(object.m_objectId.type);
        if (!table) return false;
        table->Insert(&object, object.m_objectId);
        object.m_entered = true;
        // The id is remembered because m_objectId may change while the entry stays in place; Leave
        // needs the original one to find the right table and chain.
        object.m_enteredId = object.m_objectId;
        return true;
    }

    bool Leave(CReferenceObject& object) {
        if (!object.m_entered) return false;
        // Cleared first, so a second call, such as the destructor's after an explicit Unregister,
        // returns false without searching the table.
        object.m_entered = false;
        CIdTable* table = TableFor(object.m_enteredId.type);
        return table && table->Remove(&object, object.m_enteredId);
    }

    // Forgets every entry of the table; the objects learn that they are no longer registered, so
    // their later destruction does not touch the table.
    static void Empty(CIdTable* table) {
        if (!table) return;
        table->ForEach([](CReferenceObject* object) {
            object->m_registered = false;
            object->m_entered = false;
        });
        table->Clear();
    }

    void DropNamed() { m_named.reset(); }

    // The data table keeps its entries. The named list is gone and the registry counts as
    // uninitialised until InitIdRegistry, the caller, sets both up again.
    void ResetRunTime() {
        DropNamed();
        Empty(m_runTime.get());
        m_initialised = false;
    }

    std::unique_ptr<CIdTable> m_data;
    std::unique_ptr<CIdTable> m_runTime;
    uint16_t m_machineId = 0;
    uint32_t m_counter = 0;
    bool m_initialised = false;
    std::unique_ptr<std::vector<std::pair<std::string, void*>>> m_named;
};

// During construction the virtual call reaches this class's Register, not an override in a derived
// class.
CReferenceObject::CReferenceObject(const SObjectId& objectId) : m_objectId(objectId) { Register(objectId); }

// The registration members keep their defaults, so destroying the copy does not remove the
// original's entry.
CReferenceObject::CReferenceObject(const CReferenceObject& other)
    : CPersistent(other), m_objectId(other.m_objectId), m_name(other.m_name) {}

CReferenceObject& CReferenceObject::operator=(const CReferenceObject& other) {
    // The registration stays with the object: an entered object keeps its entry (under the id it was
    // entered with), so its destruction still removes it.
    m_objectId = other.m_objectId;
    m_name = other.m_name;
    return *this;
}

CReferenceObject::~CReferenceObject() { Unregister(); }

bool CReferenceObject::Register(const SObjectId& objectId) {
    CIdRegistry& registry = CIdRegistry::Get();
    if (FindById(objectId))
        LOG(LOG_OSTREL_ERROR) << "Failed to create id " << objectId.id << " " << objectId.type
                              << ". Allready exists in game." << std::endl;
    const SObjectId newId = (objectId == SObjectId{}) ? CreateObjectId() : objectId;
    // The old entry has to go before Enter overwrites m_enteredId, or it could no longer be found
    // for removal and would stay behind when the object is destroyed.
    if (m_registered) Unregister();
    m_objectId = newId;
    const bool entered = registry.Enter(*this);
    // Set even without a table; m_entered is the flag that tells whether an entry exists.
    m_registered = true;
    return entered;
}

bool CReferenceObject::AssignNewId() { return Register(CreateObjectId()); }

void EnsureRegistered(CReferenceObject& object) {
    if (object.IsRegistered()) return;
    // Both calls are virtual, so a derived class's own registration steps run here.
    if (object.GetObjectId() != SObjectId{}) object.Register(object.GetObjectId());
    else object.AssignNewId();
}

bool CReferenceObject::Unregister() { return CIdRegistry::Get().Leave(*this); }

void CReferenceObject::WriteContents(CWriter& writer) const {
    writer.WriteKey(KEYWORD_ID);
    writer.WriteObjectId(m_objectId);
    writer.WriteKeyword(TOKEN_NEWLINE);
}

void CReferenceObject::Read(CReader& reader) {
    m_name = reader.GetSessionName();
    CPersistent::Read(reader);
}

void CReferenceObject::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_ID) {
        CPersistent::HandleToken(reader, kind);
        return;
    }
    CObjectReferenceBase reference;
    reference.Read(reader);
    // Changes the id alone: an existing entry stays where it is until the object is registered
    // again.
    m_objectId = reference.GetObjectId();
}

CReferenceObject* CReferenceObject::FindById(uint32_t type, uint32_t id) {
    const CIdTable* table = CIdRegistry::Get().TableFor(type);
    return table ? table->Find({type, id}) : nullptr;
}

void InitIdRegistry(uint32_t counterStart, uint16_t machineId) {
    CIdRegistry& registry = CIdRegistry::Get();
    registry.m_machineId = machineId;
    if (counterStart == 0) {
        // On the very first call there is no table to reset. A non-zero start skips this branch,
        // so objects already registered stay so while the counter moves.
        if (registry.m_runTime) registry.ResetRunTime();
        registry.m_counter = 0;
    } else {
        registry.m_counter = counterStart;
    }
    if (!registry.m_data) registry.m_data = std::make_unique<CIdTable>();
    if (!registry.m_runTime) registry.m_runTime = std::make_unique<CIdTable>();
    if (!registry.m_named) registry.m_named = std::make_unique<std::vector<std::pair<std::string, void*>>>();
    registry.m_initialised = true;
}

// The tables are emptied but stay allocated, and the counter and machine id are kept. The named
// list is freed, so a later RemoveNamed returns at once.
void ShutdownIdRegistry() {
    CIdRegistry& registry = CIdRegistry::Get();
    registry.DropNamed();
    CIdRegistry::Empty(registry.m_data.get());
    CIdRegistry::Empty(registry.m_runTime.get());
    registry.m_initialised = false;
}

bool IsIdRegistryInitialised() { return CIdRegistry::Get().m_initialised; }

uint16_t GetIdRegistryMachineId() { return CIdRegistry::Get().m_machineId; }

uint32_t GetIdRegistryCounter() { return CIdRegistry::Get().m_counter; }

SObjectId CreateObjectId() {
    CIdRegistry& registry = CIdRegistry::Get();
    // Raised before use, so the first id after a reset is 1. On machine 1 with the counter at 5,
    // the result is (4713, 6).
    ++registry.m_counter;
    return {LAST_DATA_ID_TYPE + registry.m_machineId, registry.m_counter};
}

void RestoreIdCounter(const SObjectId& objectId) {
    const uint16_t machineId = CIdRegistry::Get().m_machineId;
    // On machine 2 a saved (4714, 57) matches, since 4714 - 4712 = 2, and the next id handed out
    // is 58. A type below 4712 wraps around to a huge unsigned value and matches no machine. A
    // saved id of 0 takes the reset path of InitIdRegistry.
    if (objectId.type - LAST_DATA_ID_TYPE == machineId) InitIdRegistry(objectId.id, machineId);
}

std::vector<SObjectId> BuildIdCounterTable(uint32_t n) {
    std::vector<SObjectId> table(n);
    for (uint32_t i = 0; i < n; ++i) table[i] = {LAST_DATA_ID_TYPE + i, 0};
    auto raise = [&table, n](CReferenceObject* object) {
        const SObjectId& objectId = object->GetObjectId();
        const uint32_t index = objectId.type - LAST_DATA_ID_TYPE;
        // With n = 3, objects (4713, 4) and (4713, 9) both fall on index 1 and leave 9 there. The
        // first test keeps out data types below 4712, the second machines beyond the table.
        if (objectId.type >= LAST_DATA_ID_TYPE && index < n) table[index].id = std::max(table[index].id, objectId.id);
    };
    const CIdRegistry& registry = CIdRegistry::Get();
    // Both tables are walked because the ids behind entry 0, of type 4712, are in the data table.
    if (registry.m_data) registry.m_data->ForEach(raise);
    if (registry.m_runTime) registry.m_runTime->ForEach(raise);
    return table;
}

std::vector<CReferenceObject*> GetRegisteredObjects(uint32_t type) {
    std::vector<CReferenceObject*> objects;
    if (const CIdTable* table = CIdRegistry::Get().TableFor(type)) {
        table->ForEach([&objects, type](CReferenceObject* object) {
            if (object->GetObjectId().type == type) objects.push_back(object);
        });
    }
    return objects;
}

uint32_t GetIdTableCount(bool runTime) {
    const CIdRegistry& registry = CIdRegistry::Get();
    const CIdTable* table = runTime ? registry.m_runTime.get() : registry.m_data.get();
    return table ? table->GetCount() : 0;
}

void RegisterNamed(const std::string& name, void* object) {
    // The list is null before the first initialisation and after a shutdown; this call creates it
    // for the line below.
    if (!IsIdRegistryInitialised()) InitIdRegistry(0, 0);
    CIdRegistry::Get().m_named->emplace_back(name, object);
}

void RemoveNamed(const std::string& name, const void* object) {
    auto& named = CIdRegistry::Get().m_named;
    if (!named) return;
    for (auto it = named->rbegin(); it != named->rend(); ++it) {
        if (it->first != name || (object && it->second != object)) continue;
        // A reverse iterator's base points one element past the one it denotes, so the iterator is
        // advanced once to make base hit the match itself.
        named->erase(std::next(it).base());
        return;
    }
}

void* FindNamed(const std::string& name) {
    const auto& named = CIdRegistry::Get().m_named;
    if (!named) return nullptr;
    // Searches from the front while RemoveNamed searches from the back: with A and then B under
    // one name, this finds A, and removing by name alone takes out B.
    for (const auto& entry : *named)
        if (entry.first == name) return entry.second;
    return nullptr;
}

void CObjectReferenceBase::Read(CReader& reader) {
    reader.ReadObjectId(m_objectId);
    m_name = reader.GetSessionName();
}

// When the answer is false, the bad value has already been reported and consumed, so the caller
// must not skip it again.
bool IsReferenceBlock(CReader& reader) {
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) return true;
    reader.ReportMalformed();
    reader.SkipValue();
    return false;
}

CReferenceObject* ResolveObjectReference(CObjectReferenceBase& reference) {
    // A failed lookup overwrites an earlier cached pointer with null.
    reference.m_cached = CReferenceObject::FindById(reference.m_objectId);
    return reference.m_cached;
}
