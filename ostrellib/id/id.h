// Object ids and the id registry. Objects that saved games, commands or other objects refer to
// (units, leaders, loans, events, AI agents, lobby handlers...) carry an object id and derive from
// CReferenceObject, which enters itself in a process-wide registry so that a stored id can be turned
// back into the object (FindById).
//
// Ids are pairs (type, id). Types up to 4712 are data ids that the game numbers itself; run-time ids
// are (4712 + machine id, next counter value), so machines of one session never hand out the same id.
// The registry keeps two chained hash tables of 8191 buckets (data and run-time ids); they hold
// pointers only. A duplicate id is logged and registered anyway (FindById then finds the newest), and
// every object removes exactly its own entry, so no entry outlives its object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/persistent.h"
#include "persist/records.h"

// The largest data-id type; run-time types are 4712 + machine id (machine 0 falls among data ids).
constexpr uint32_t LAST_DATA_ID_TYPE = 4712;
constexpr uint32_t ID_TABLE_BUCKETS = 8191;

class CReferenceObject : public CPersistent {
public:
    // Id (0, 0), not registered; does not register.
    CReferenceObject() = default;
    // Registers with the id; the no-id value (0, 0) gets a new run-time id.
    explicit CReferenceObject(const SObjectId& objectId);
    // A copy has the same id and name but is not registered.
    CReferenceObject(const CReferenceObject& other);
    CReferenceObject& operator=(const CReferenceObject& other);
    ~CReferenceObject() override;

    // The key "id" with the id block.
    void WriteContents(CWriter& writer) const override;
    // Takes over the reader's session name, then reads the block.
    void Read(CReader& reader) override;
    // "id" copies the id block into the object without registering it.
    void HandleToken(CReader& reader, int32_t kind) override;
    void PostRead() override {}

    // Enters the object under the id (a new run-time id for (0, 0)), leaving an earlier entry of its
    // own first; a duplicate id is logged. Returns true when the object was entered in a table (false
    // before InitIdRegistry). Marks the object registered either way.
    virtual bool Register(const SObjectId& objectId);
    // Register with CreateObjectId.
    virtual bool AssignNewId();
    // Removes the object's own entry; true when there was one. The registered flag stays set.
    virtual bool Unregister();

    const SObjectId& GetObjectId() const { return m_objectId; }
    bool IsRegistered() const { return m_registered; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // The object registered under the id (the newest of several), or none.
    static CReferenceObject* FindById(uint32_t type, uint32_t id);
    static CReferenceObject* FindById(const SObjectId& objectId) { return FindById(objectId.type, objectId.id); }

private:
    friend class CIdRegistry;

    SObjectId m_objectId;
    bool m_registered = false;
    std::string m_name;
    // Where the object sits in a table, if it does: the id it was entered under (its own id may have
    // been changed by a read since).
    bool m_entered = false;
    SObjectId m_enteredId;
};

// An object read from a file that is not registered yet (a bad item in its block skipped the step
// after reading, which registers it): registered under the id it read, or under a fresh id (its own
// AssignNewId) when it read none.
void EnsureRegistered(CReferenceObject& object);

// Sets up the registry: stores the machine id; a counter start of 0 resets the run-time table (and
// the named list) and the counter, any other value becomes the counter. Creates what is missing.
void InitIdRegistry(uint32_t counterStart, uint16_t machineId);
// Empties both tables and the named list, marking every entered object unregistered. Called at exit.
void ShutdownIdRegistry();
bool IsIdRegistryInitialised();
uint16_t GetIdRegistryMachineId();
// The last run-time id this machine handed out (0 before any).
uint32_t GetIdRegistryCounter();
// The next run-time id: (4712 + machine id, counter + 1).
SObjectId CreateObjectId();
// Continues this machine's counter after a saved value; ids of other machines are ignored.
void RestoreIdCounter(const SObjectId& objectId);
// Entry i is (4712 + i, the largest id registered under that type, or 0), for i from 0 to n - 1: the
// counters that a saved game keeps.
std::vector<SObjectId> BuildIdCounterTable(uint32_t n);
// The objects entered in the registry under an id of the type, in no particular order: a walk of the
// table, whatever the ids' numbers.
std::vector<CReferenceObject*> GetRegisteredObjects(uint32_t type);
// The number of entries in the data table and in the run-time table.
uint32_t GetIdTableCount(bool runTime);

// The named list: objects (sessions) by name, in registration order. Registering before the registry
// is initialised initialises it with (0, 0).
void RegisterNamed(const std::string& name, void* object);
// Removes the last entry with the name; with an object, the last entry with the name and that object
// (an owner removing its own registration never takes another's).
void RemoveNamed(const std::string& name, const void* object = nullptr);
// The object of the first entry with the name, or none.
void* FindNamed(const std::string& name);
