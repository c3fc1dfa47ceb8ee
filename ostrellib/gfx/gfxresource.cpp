// Resource registration, counting and lifetime checks.
#include "gfx/gfxresource.h"

#include "log/logstream.h"

EGfxResult CGfxResourceRegistry::Add(SGfxResourceDesc& resource) {
    // The id is written into the caller's description even when the resource is then refused. Such
    // an id never enters m_live, so the later Remove finds nothing and the backend is not asked to
    // destroy what it did not create.
    resource.id = m_nextId++;
    if (!m_deviceAlive) return EGfxResult::InvalidCall;
    // The query counts types 1 to 7 in a table of that size.
    auto type = static_cast<uint32_t>(resource.type);
    if (type == 0 || type >= GfxResourceTypeCount) return Refuse("resource type");
    EGfxResult result = m_backend->CreateResource(resource);
    if (result == EGfxResult::Ok) m_live[resource.id] = SEntry{resource};
    return result;
}

void CGfxResourceRegistry::Remove(uint32_t id) {
    auto entry = m_live.find(id);
    if (entry == m_live.end()) return;
    // The description is copied out first because erasing the entry destroys it, and the backend
    // still needs it.
    SGfxResourceDesc resource = entry->second.resource;
    m_live.erase(entry);
    if (m_deviceAlive) m_backend->DestroyResource(resource);
}

void CGfxResourceRegistry::ReportAliveAtReset() {
    for (auto& [id, entry] : m_live) {
        if (entry.resource.pool != EGfxPool::Default || entry.reportedAtReset) continue;
        // The mark stays with the entry, so a resource that lives through several resets is
        // reported at the first one only.
        entry.reportedAtReset = true;
        LOG(LOG_OSTREL_ERROR) << "Graphics: " << entry.resource.name << " (default pool) is alive at a reset."
                              << std::endl;
        m_backend->ReportLiveResource(entry.resource, EGfxLiveCheck::Reset);
    }
}

void CGfxResourceRegistry::DetachDevice() {
    for (const auto& [id, entry] : m_live) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: " << entry.resource.name << " outlives its device." << std::endl;
        m_backend->ReportLiveResource(entry.resource, EGfxLiveCheck::DeviceDestroyed);
    }
    // From here on Add answers InvalidCall and Remove only erases the entry, without calling the
    // backend.
    m_deviceAlive = false;
}

SGfxResourceManagerInfo CGfxResourceRegistry::GetStatistics() const {
    SGfxResourceManagerInfo info;
    for (const auto& [id, entry] : m_live) {
        // Implicit resources are left out of the figures, though they stay in m_live and so still
        // count for GetLiveCount and the reports.
        if (entry.resource.implicit) continue;
        SGfxResourceStats& stats = info.stats[static_cast<uint32_t>(entry.resource.type)];
        ++stats.totalManaged;
        stats.totalBytes += entry.resource.bytes;
    }
    return info;
}

CGfxResource::CGfxResource(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc)
    : m_registry(std::move(registry)), m_desc(std::move(desc)) {
    // Add writes the new id into m_desc through the reference; the destructor hands that same id
    // back to Remove.
    m_createResult = m_registry->Add(m_desc);
}

CGfxResource::~CGfxResource() { m_registry->Remove(m_desc.id); }

EGfxResult CGfxQuery::Issue(uint32_t flags) {
    if (flags != GfxIssueEnd) return m_registry->Refuse("Issue: flags");
    // The figures are a snapshot: resources made or released after this call show only after the
    // next Issue. A refused Issue keeps the earlier snapshot.
    m_data = m_registry->GetStatistics();
    m_issued = true;
    return EGfxResult::Ok;
}

EGfxResult CGfxQuery::GetData(SGfxResourceManagerInfo& data, uint32_t flags) const {
    // The flush bit is accepted but changes nothing, since the figures were complete at Issue. On
    // a refusal data stays untouched.
    if ((flags & ~GfxGetDataFlush) != 0) return m_registry->Refuse("GetData: flags");
    if (!m_issued) return m_registry->Refuse("GetData: query not issued");
    data = m_data;
    return EGfxResult::Ok;
}
