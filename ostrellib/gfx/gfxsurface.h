// A surface: a 2D picture of the device (the back buffer, the depth surface, a render target, an
// offscreen plain surface or a level of a texture).
//
// Where its texels live decides what it offers. An offscreen plain surface keeps its own texels; a
// level of a texture reaches the texture's CPU copy (and holds the texture, as long as it lives); the
// back buffer, depth surfaces and render targets keep their pixels on the device, so they cannot be
// locked here.
#pragma once

#include <memory>

#include "gfx/gfxresource.h"
#include "gfx/image/image.h"

class CGfxTexture;

class CGfxSurface : public CGfxResource {
public:
    // A surface whose pixels live on the device only.
    CGfxSurface(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc);
    // An offscreen plain surface with its own texels in the desc's format.
    CGfxSurface(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc, SGfxImageLevel texels);
    // A level of a texture.
    CGfxSurface(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc,
                std::shared_ptr<CGfxTexture> container, uint32_t level);
    ~CGfxSurface() override;

    uint32_t GetWidth() const { return GetDesc().width; }
    uint32_t GetHeight() const { return GetDesc().height; }
    EGfxFormat GetFormat() const { return GetDesc().format; }
    bool IsRenderTarget() const { return (GetDesc().usage & GfxUsageRenderTarget) != 0; }
    bool IsDepthStencil() const { return (GetDesc().usage & GfxUsageDepthStencil) != 0; }

    using CGfxResource::GetDesc;
    EGfxResult GetDesc(SGfxSurfaceDesc& desc) const;
    // The texture this surface is a level of (nullptr for the others) and that level.
    const std::shared_ptr<CGfxTexture>& GetContainer() const { return m_container; }
    uint32_t GetLevel() const { return m_level; }

    // The whole surface or a rectangle inside it (a DXT rectangle on whole blocks). InvalidCall when
    // already locked, outside the surface, or for a surface without texels here.
    EGfxResult LockRect(SGfxLockedRect& locked, const SGfxRect* rect, uint32_t flags);
    EGfxResult UnlockRect();

    // The texels as the layer keeps them, in the surface's format; null when they live on the device.
    const SGfxImageLevel* GetTexels() const;
    // Replaces all texels by a whole level of the surface's size and format (a texture level is then
    // uploaded). InvalidCall while locked, for a surface without texels or a level that does not fit.
    EGfxResult SetTexels(SGfxImageLevel texels);

private:
    EGfxResult Refuse(const std::string& kind) const;

    std::shared_ptr<CGfxResourceRegistry> m_registry;
    std::shared_ptr<CGfxTexture> m_container;
    uint32_t m_level = 0;
    SGfxImageLevel m_texels;  // an offscreen plain surface's own
    bool m_hasTexels = false;
    bool m_locked = false;
    mutable CGfxInvalidCalls m_invalidCalls;
};
