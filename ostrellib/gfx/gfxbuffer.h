// Vertex and index buffers. Every buffer keeps a CPU copy of its bytes: Lock hands out a range of it and
// Unlock tells the backend which bytes changed and under which flags, so the backend uploads only those
// (and orphans its storage on Discard). A ReadOnly lock reads the copy and uploads nothing.
//
// Lock flags: Discard gives a fresh range (the old contents are not promised; the copy keeps them),
// NoOverwrite promises not to touch bytes a draw in flight reads, NoSysLock changes nothing here. A
// second Lock before Unlock, a range past the end, Discard with NoOverwrite or ReadOnly, and flags the
// layer does not know are refused with InvalidCall. An offset and size of 0 lock the whole buffer; a
// size of 0 locks from the offset to the end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/gfxresource.h"

class CGfxBuffer : public CGfxResource {
public:
    EGfxResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    EGfxResult Unlock();

    uint32_t GetLength() const { return static_cast<uint32_t>(m_data.size()); }
    uint32_t GetUsage() const { return GetDesc().usage; }
    bool IsLocked() const { return m_locked; }
    // The CPU copy, as the draws read it.
    const std::vector<uint8_t>& GetData() const { return m_data; }

protected:
    CGfxBuffer(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc, uint32_t length);

private:
    std::vector<uint8_t> m_data;
    uint32_t m_lockOffset = 0;
    uint32_t m_lockSize = 0;
    uint32_t m_lockFlags = 0;
    bool m_locked = false;
};

class CGfxVertexBuffer final : public CGfxBuffer {
public:
    // Made by CGfxDevice::CreateVertexBuffer.
    CGfxVertexBuffer(std::shared_ptr<CGfxResourceRegistry> registry, uint32_t length, uint32_t usage, uint32_t fvf,
                     EGfxPool pool);

    // The format given at creation (0: none); draws take theirs from SetFVF.
    uint32_t GetFVF() const { return m_fvf; }

private:
    uint32_t m_fvf;
};

class CGfxIndexBuffer final : public CGfxBuffer {
public:
    // Made by CGfxDevice::CreateIndexBuffer; format Index16 or Index32.
    CGfxIndexBuffer(std::shared_ptr<CGfxResourceRegistry> registry, uint32_t length, uint32_t usage, EGfxFormat format,
                    EGfxPool pool);

    EGfxFormat GetFormat() const { return GetDesc().format; }
    // Bytes per index: 2 or 4.
    uint32_t GetIndexSize() const { return GetFormat() == EGfxFormat::Index32 ? 4 : 2; }
    uint32_t GetIndexCount() const { return GetLength() / GetIndexSize(); }
};

// The bytes a buffer of the pool counts in the resource query: its length in the default and managed
// pools (video memory), nothing in system memory and scratch.
uint64_t GfxBufferVideoBytes(uint32_t length, EGfxPool pool);
