// Buffers: the CPU copy, locks and the upload of the locked range.
#include "gfx/gfxbuffer.h"

#include <cstdio>

namespace {
// Lock refuses a call with a bit outside this mask, so a new flag must be added here before
// callers can pass it.
constexpr uint32_t LockFlags = GfxLockReadOnly | GfxLockNoSysLock | GfxLockNoOverwrite | GfxLockDiscard;

SGfxResourceDesc BufferDesc(EGfxResourceType type, uint32_t length, uint32_t usage, EGfxPool pool, EGfxFormat format,
                            const char* name) {
    SGfxResourceDesc desc;
    desc.type = type;
    desc.pool = pool;
    desc.usage = usage;
    desc.format = format;
    desc.width = length;
    desc.bytes = GfxBufferVideoBytes(length, pool);
    desc.name = name;
    return desc;
}

std::string VertexBufferName(uint32_t length, uint32_t fvf) {
    char name[64];
    // With a ten-digit length and an eight-digit fvf the text takes 45 characters plus the
    // terminator, so 64 bytes cut nothing off. An fvf of 0x42 prints as 0x042.
    std::snprintf(name, sizeof name, "vertex buffer %u bytes fvf 0x%03x", length, fvf);
    return name;
}

std::string IndexBufferName(uint32_t length, EGfxFormat format) {
    return "index buffer " + std::to_string(length) + " bytes " + GfxFormatName(format);
}
}  // namespace

uint64_t GfxBufferVideoBytes(uint32_t length, EGfxPool pool) {
    return pool == EGfxPool::Default || pool == EGfxPool::Managed ? length : 0;
}

// The vector zero-fills the copy and is not resized afterwards, so a pointer from Lock stays valid
// as long as the buffer lives.
CGfxBuffer::CGfxBuffer(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc, uint32_t length)
    : CGfxResource(std::move(registry), std::move(desc)), m_data(length) {}

// The checks come before the lock fields change, so a refused call leaves an open lock as it was.
// The caller's pointer is nulled first, so a refusal cannot leave an old address in it.
EGfxResult CGfxBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    CGfxResourceRegistry& registry = GetRegistry();
    if (data == nullptr) return registry.Refuse("Lock: no pointer for the data");
    *data = nullptr;
    if (!registry.IsDeviceAlive()) return registry.Refuse("Lock: the buffer's device has ended");
    if (m_locked) return registry.Refuse("Lock: the buffer is locked already");
    if ((flags & ~LockFlags) != 0) return registry.Refuse("Lock: unknown flags");
    if ((flags & GfxLockDiscard) != 0 && (flags & (GfxLockNoOverwrite | GfxLockReadOnly)) != 0) {
        return registry.Refuse("Lock: Discard with NoOverwrite or ReadOnly");
    }
    uint64_t length = m_data.size();
    if (offset > length) return registry.Refuse("Lock: range past the end of the buffer");
    // The check above keeps this subtraction from wrapping. In a buffer of 100 bytes, offset 40
    // with size 0 locks 60 bytes; offset 100 with size 0 makes an empty lock that still needs its
    // Unlock.
    if (size == 0) size = static_cast<uint32_t>(length - offset);
    // The sum is taken in 64 bits: offset 16 with size 0xFFFFFFF8 would wrap to 8 in 32 bits and
    // pass.
    if (uint64_t{offset} + size > length) return registry.Refuse("Lock: range past the end of the buffer");
    m_locked = true;
    m_lockOffset = offset;
    m_lockSize = size;
    m_lockFlags = flags;
    *data = m_data.data() + offset;
    return EGfxResult::Ok;
}

EGfxResult CGfxBuffer::Unlock() {
    CGfxResourceRegistry& registry = GetRegistry();
    if (!m_locked) return registry.Refuse("Unlock: the buffer is not locked");
    m_locked = false;
    if ((m_lockFlags & GfxLockReadOnly) != 0 || m_lockSize == 0 || !registry.IsDeviceAlive()) return EGfxResult::Ok;
    // The pointer is the start of the whole copy, not of the locked range; the offset says where
    // the changed bytes begin.
    registry.GetBackend().UpdateBuffer(GetDesc(), m_data.data(), m_lockOffset, m_lockSize, m_lockFlags);
    return EGfxResult::Ok;
}

CGfxVertexBuffer::CGfxVertexBuffer(std::shared_ptr<CGfxResourceRegistry> registry, uint32_t length, uint32_t usage,
                                   uint32_t fvf, EGfxPool pool)
    : CGfxBuffer(std::move(registry),
                 BufferDesc(EGfxResourceType::VertexBuffer, length, usage, pool, EGfxFormat::Unknown,
                            VertexBufferName(length, fvf).c_str()),
                 length),
      m_fvf(fvf) {}

CGfxIndexBuffer::CGfxIndexBuffer(std::shared_ptr<CGfxResourceRegistry> registry, uint32_t length, uint32_t usage,
                                 EGfxFormat format, EGfxPool pool)
    : CGfxBuffer(std::move(registry),
                 BufferDesc(EGfxResourceType::IndexBuffer, length, usage, pool, format,
                            IndexBufferName(length, format).c_str()),
                 length) {}
