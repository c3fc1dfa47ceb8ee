// A surface: a 2D picture of the device (the back buffer, the depth surface, a render target or a level
// of a texture).
#pragma once

#include "gfx/gfxresource.h"

class CGfxSurface : public CGfxResource {
public:
    CGfxSurface(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc)
        : CGfxResource(std::move(registry), std::move(desc)) {}

    uint32_t GetWidth() const { return GetDesc().width; }
    uint32_t GetHeight() const { return GetDesc().height; }
    EGfxFormat GetFormat() const { return GetDesc().format; }
    bool IsRenderTarget() const { return (GetDesc().usage & GfxUsageRenderTarget) != 0; }
    bool IsDepthStencil() const { return (GetDesc().usage & GfxUsageDepthStencil) != 0; }
};
