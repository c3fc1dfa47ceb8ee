// A stored reference to a CReferenceObject: the object id (and the session name) as read from a saved
// game or a command, and a cached pointer filled by ResolveObjectReference. Reading never resolves
// or registers anything; the object may not exist yet when the reference is read.
#pragma once

#include <string>
#include <utility>

#include "id/id.h"

class CReader;

class CObjectReferenceBase {
public:
    explicit CObjectReferenceBase(std::string name = std::string()) : m_name(std::move(name)) {}

    // Reads an id block and takes the reader's session name.
    void Read(CReader& reader);

    const SObjectId& GetObjectId() const { return m_objectId; }
    void SetObjectId(const SObjectId& objectId) { m_objectId = objectId; }
    const std::string& GetName() const { return m_name; }
    CReferenceObject* GetCached() const { return m_cached; }

private:
    friend CReferenceObject* ResolveObjectReference(CObjectReferenceBase& reference);

    CReferenceObject* m_cached = nullptr;
    SObjectId m_objectId;
    std::string m_name;
};

// Looks the reference's id up (FindById), caches the result (none when absent) and returns it.
CReferenceObject* ResolveObjectReference(CObjectReferenceBase& reference);

// A reference to an object of class T. Resolve gives none when the id names an object of another
// class, so a stale or hostile id cannot be taken for an object of the wrong kind.
template <class T>
class CObjectReference : public CObjectReferenceBase {
public:
    using CObjectReferenceBase::CObjectReferenceBase;

    T* Resolve() { return dynamic_cast<T*>(ResolveObjectReference(*this)); }
    // The object the id names now, when it is of class T; nothing is cached.
    T* Find() const { return dynamic_cast<T*>(CReferenceObject::FindById(GetObjectId())); }
};

// Reads the current value as a reference block and resolves it: the object of class T registered
// under the id, or none. A value that is no block is reported as malformed and skipped.
bool IsReferenceBlock(CReader& reader);
template <class T>
T* ReadObjectReference(CReader& reader) {
    if (!IsReferenceBlock(reader)) return nullptr;
    CObjectReference<T> reference;
    reference.Read(reader);
    return reference.Resolve();
}
