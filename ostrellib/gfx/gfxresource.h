// Resources of a device and their bookkeeping. Every surface, texture and buffer derives from
// CGfxResource and is held by std::shared_ptr; it registers with its device's registry when made and
// leaves it when the last holder lets go. The registry counts bytes per resource type for the resource
// query (CGfxQuery), lists the default-pool resources alive at a reset and reports the resources that
// outlive their device; it outlives the device itself, so a late release is safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxbackend.h"
#include "gfx/gfxtypes.h"

class CGfxResourceRegistry {
public:
    explicit CGfxResourceRegistry(std::shared_ptr<CGfxBackend> backend) : m_backend(std::move(backend)) {}

    // Gives the resource its id and has the backend create it; a type outside 1 to 7 is refused.
    EGfxResult Add(SGfxResourceDesc& resource);
    void Remove(uint32_t id);
    // Reports every default-pool resource alive that was not yet reported at a reset.
    void ReportAliveAtReset();
    // The device ends: reports every resource still alive; later releases only leave the registry.
    void DetachDevice();

    SGfxResourceManagerInfo GetStatistics() const;
    // Misuse of a resource (a lock, an unlock) or query of the device: InvalidCall, logged once per kind.
    EGfxResult Refuse(const std::string& kind) { return m_invalidCalls.Refuse(*m_backend, kind); }
    size_t GetLiveCount() const { return m_live.size(); }
    CGfxBackend& GetBackend() { return *m_backend; }
    bool IsDeviceAlive() const { return m_deviceAlive; }

private:
    struct SEntry {
        SGfxResourceDesc resource;
        bool reportedAtReset = false;
    };
    std::shared_ptr<CGfxBackend> m_backend;
    CGfxInvalidCalls m_invalidCalls;
    std::map<uint32_t, SEntry> m_live;
    uint32_t m_nextId = 1;
    bool m_deviceAlive = true;
};

class CGfxResource {
public:
    virtual ~CGfxResource();
    CGfxResource(const CGfxResource&) = delete;
    CGfxResource& operator=(const CGfxResource&) = delete;

    const SGfxResourceDesc& GetDesc() const { return m_desc; }
    EGfxResourceType GetType() const { return m_desc.type; }
    EGfxPool GetPool() const { return m_desc.pool; }
    const std::string& GetName() const { return m_desc.name; }
    // What the backend answered when the resource was made; a resource that failed is never handed out.
    EGfxResult GetCreateResult() const { return m_createResult; }
    // True when the resource was made by the device of this registry.
    bool BelongsTo(const CGfxResourceRegistry& registry) const { return m_registry.get() == &registry; }

protected:
    CGfxResource(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc);
    CGfxResourceRegistry& GetRegistry() const { return *m_registry; }

private:
    std::shared_ptr<CGfxResourceRegistry> m_registry;
    SGfxResourceDesc m_desc;
    EGfxResult m_createResult = EGfxResult::Ok;
};

// The resource-manager query: after Issue(GfxIssueEnd), GetData answers the bytes of the device's live
// resources per type, as the layer counts them.
class CGfxQuery {
public:
    CGfxQuery(std::shared_ptr<CGfxResourceRegistry> registry, EGfxQueryType type)
        : m_registry(std::move(registry)), m_type(type) {}

    EGfxQueryType GetType() const { return m_type; }
    EGfxResult Issue(uint32_t flags);
    // Ok with the figures of the last Issue; InvalidCall before the first.
    EGfxResult GetData(SGfxResourceManagerInfo& data, uint32_t flags) const;

private:
    std::shared_ptr<CGfxResourceRegistry> m_registry;
    EGfxQueryType m_type;
    bool m_issued = false;
    SGfxResourceManagerInfo m_data;
};
