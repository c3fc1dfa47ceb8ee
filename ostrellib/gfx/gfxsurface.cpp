// Surfaces: their description, locks and texels.
#include "gfx/gfxsurface.h"

#include "gfx/gfxtexture.h"

// Gives device pictures one interface for description, locking and texel access, whatever holds
// their pixels. The constructor used fixes the kind: a container makes it a texture level,
// m_hasTexels marks own texels, and neither means the pixels are on the device. Calls that touch
// texels test the container first and pass the work to the texture with m_level. After that they
// test m_hasTexels, then the lock flag, and report failures through Refuse. For own texels,
// LockRect and UnlockRect must alternate, and SetTexels works only between such pairs.
CGfxSurface::CGfxSurface(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc)
    : CGfxResource(registry, std::move(desc)), m_registry(std::move(registry)) {}

// The base class is initialised before the members, so it gets its copy of the registry pointer
// before the member takes the original by move.
CGfxSurface::CGfxSurface(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc, SGfxImageLevel texels)
    : CGfxResource(registry, std::move(desc)), m_registry(std::move(registry)), m_texels(std::move(texels)),
      m_hasTexels(true) {}

CGfxSurface::CGfxSurface(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc,
                         std::shared_ptr<CGfxTexture> container, uint32_t level)
    : CGfxResource(registry, std::move(desc)), m_registry(std::move(registry)), m_container(std::move(container)),
      m_level(level) {}

CGfxSurface::~CGfxSurface() = default;

EGfxResult CGfxSurface::Refuse(const std::string& kind) const {
    return m_invalidCalls.Refuse(m_registry->GetBackend(), kind);
}

EGfxResult CGfxSurface::GetDesc(SGfxSurfaceDesc& desc) const {
    // The call without arguments is the base class overload, which the using declaration in the
    // class keeps visible.
    const SGfxResourceDesc& own = GetDesc();
    desc = SGfxSurfaceDesc{own.format, EGfxResourceType::Surface, own.usage, own.pool, own.multiSampleType,
                           own.width, own.height};
    return EGfxResult::Ok;
}

EGfxResult CGfxSurface::LockRect(SGfxLockedRect& locked, const SGfxRect* rect, uint32_t flags) {
    if (m_container) return m_container->LockRect(m_level, locked, rect, flags);
    // Clearing first means that a refused lock leaves no stale pointer or pitch with the caller.
    locked = SGfxLockedRect{};
    if (!m_hasTexels) return Refuse("LockRect: a surface whose pixels live on the device");
    if (m_locked) return Refuse("LockRect: already locked");
    SGfxBox box{0, 0, static_cast<uint32_t>(m_texels.width), static_cast<uint32_t>(m_texels.height), 0, 1};
    if (rect != nullptr) box = GfxRectBox(*rect);
    uint8_t* bits = GfxLevelBoxBits(m_texels, GetFormat(), box);
    if (bits == nullptr) return Refuse("LockRect: rectangle outside the surface or not on whole blocks");
    locked.bits = bits;
    // The pitch is that of the whole level even for a smaller rectangle, so stepping by it reaches
    // the same column one row down.
    locked.pitch = m_texels.rowPitch;
    m_locked = true;
    return EGfxResult::Ok;
}

EGfxResult CGfxSurface::UnlockRect() {
    if (m_container) return m_container->UnlockRect(m_level);
    if (!m_locked) return Refuse("UnlockRect: not locked");
    m_locked = false;
    return EGfxResult::Ok;
}

const SGfxImageLevel* CGfxSurface::GetTexels() const {
    if (m_container) {
        const SGfxImage& image = m_container->GetImage();
        // A level beyond the texture's CPU copy gives null instead of reading past the end.
        return m_level < image.levels.size() ? &image.levels[m_level] : nullptr;
    }
    return m_hasTexels ? &m_texels : nullptr;
}

EGfxResult CGfxSurface::SetTexels(SGfxImageLevel texels) {
    if (m_container) return m_container->SetLevelTexels(m_level, std::move(texels));
    if (!m_hasTexels) return Refuse("SetTexels: a surface whose pixels live on the device");
    // Replacing the texels would invalidate the pointer LockRect handed out.
    if (m_locked) return Refuse("SetTexels: locked");
    if (texels.width != m_texels.width || texels.height != m_texels.height || texels.depth != 1 ||
        !GfxLevelIsWhole(texels, GetFormat())) {
        return Refuse("SetTexels: texels of another size or format");
    }
    m_texels = std::move(texels);
    return EGfxResult::Ok;
}
