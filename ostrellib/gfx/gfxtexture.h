// Textures and volume textures: their levels, level descriptions, level surfaces, locks and alpha.
//
// A texture of a format levels can hold (gfx/image/image.h) keeps a CPU copy of every level in its own
// format: DXT levels as the file's blocks, so that a caller reading locked blocks sees exactly what the
// file holds. Locks hand out that copy; an unlock that may have written uploads the level to the
// backend, as does creation. Render targets and formats without a CPU form keep their pixels on the
// device: they cannot be locked here. The texture's bytes (all levels) feed the resource query.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxresource.h"
#include "gfx/gfxsurface.h"
#include "gfx/image/image.h"

// The box of a rectangle, in slice 0; a rectangle with negative edges gives an empty box.
SGfxBox GfxRectBox(const SGfxRect& rect);
// The first byte of the box in a level of the format: nullptr when the box is empty, leaves the level,
// or (DXT) does not start on a whole block.
uint8_t* GfxLevelBoxBits(SGfxImageLevel& level, EGfxFormat format, const SGfxBox& box);

// What textures and volume textures share: the CPU copy, the lock of each level and the upload.
class CGfxBaseTexture : public CGfxResource {
public:
    uint32_t GetLevelCount() const { return GetDesc().levels; }
    // True when the texels are kept here (not for render targets and formats without a CPU form).
    bool HasCpuCopy() const { return !m_image.levels.empty(); }
    // The CPU copy: the levels in the texture's format.
    const SGfxImage& GetImage() const { return m_image; }
    bool IsLevelLocked(uint32_t level) const { return level < m_lockedLevels.size() && m_lockedLevels[level]; }

    // Replaces the texels of one level by a whole level of its size and format, and uploads it.
    // InvalidCall while that level is locked or for a level that does not fit.
    EGfxResult SetLevelTexels(uint32_t level, SGfxImageLevel texels);

    // Bytes of a resource of the format with these sizes and levels (each level half the one above).
    static uint64_t CountBytes(EGfxFormat format, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels);

protected:
    // image: the CPU copy, empty when the texels live on the device only.
    CGfxBaseTexture(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc, SGfxImage image);

    // Locks the box [x1, x2) x [y1, y2) x [z1, z2) of a level; DXT boxes must lie on whole blocks.
    EGfxResult LockLevel(const std::string& call, uint32_t level, const SGfxBox& box, uint32_t flags, uint8_t*& bits,
                         int32_t& rowPitch, int32_t& slicePitch);
    EGfxResult UnlockLevel(const std::string& call, uint32_t level);
    EGfxResult ReadLevelAlpha(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint8_t& alpha) const;
    // The whole box of a level.
    SGfxBox LevelBox(uint32_t level) const;
    EGfxResult Refuse(const std::string& kind) const { return m_invalidCalls.Refuse(m_registry->GetBackend(), kind); }
    void Upload(uint32_t level);

    std::shared_ptr<CGfxResourceRegistry> m_registry;
    SGfxImage m_image;

private:
    std::vector<uint8_t> m_lockedLevels;    // 1 while locked
    std::vector<uint8_t> m_lockedReadOnly;  // 1 when the lock may not have written
    mutable CGfxInvalidCalls m_invalidCalls;
};

class CGfxTexture final : public CGfxBaseTexture, public std::enable_shared_from_this<CGfxTexture> {
public:
    CGfxTexture(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc, SGfxImage image)
        : CGfxBaseTexture(std::move(registry), std::move(desc), std::move(image)) {}

    EGfxResult GetLevelDesc(uint32_t level, SGfxSurfaceDesc& desc) const;
    // The level as a surface, which holds the texture while it lives (a render target's level can be
    // bound as a target).
    EGfxResult GetSurfaceLevel(uint32_t level, std::shared_ptr<CGfxSurface>& surface);
    // The whole level (rect nullptr) or a rectangle of it; GfxLockReadOnly leaves it un-uploaded.
    EGfxResult LockRect(uint32_t level, SGfxLockedRect& locked, const SGfxRect* rect, uint32_t flags);
    EGfxResult UnlockRect(uint32_t level);
    // The alpha (0 to 255) of texel (x, y) of a level, whatever its format; InvalidCall outside the level
    // or for a texture without a CPU copy.
    EGfxResult ReadAlpha(uint32_t level, uint32_t x, uint32_t y, uint8_t& alpha) const;
};

class CGfxVolumeTexture final : public CGfxBaseTexture {
public:
    CGfxVolumeTexture(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc, SGfxImage image)
        : CGfxBaseTexture(std::move(registry), std::move(desc), std::move(image)) {}

    EGfxResult GetLevelDesc(uint32_t level, SGfxVolumeDesc& desc) const;
    // The whole level (box nullptr) or a box of it.
    EGfxResult LockBox(uint32_t level, SGfxLockedBox& locked, const SGfxBox* box, uint32_t flags);
    EGfxResult UnlockBox(uint32_t level);
    EGfxResult ReadAlpha(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint8_t& alpha) const;
};
