// What rendering into a texture changes of the device and puts back afterwards: the render target, the
// depth surface, the viewport and the transforms. The fonts take it before they render a text into a
// texture.
#pragma once

#include <memory>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxtexture.h"

struct SDeviceTarget {
    std::shared_ptr<CGfxSurface> target;
    std::shared_ptr<CGfxSurface> depth;
    SGfxViewport viewport;
    SGfxMatrix world, view, projection;

    static SDeviceTarget Take(CGfxDevice& device) {
        SDeviceTarget taken;
        device.GetRenderTarget(0, taken.target);
        device.GetDepthStencilSurface(taken.depth);
        device.GetViewport(taken.viewport);
        device.GetTransform(EGfxTransform::World, taken.world);
        device.GetTransform(EGfxTransform::View, taken.view);
        device.GetTransform(EGfxTransform::Projection, taken.projection);
        return taken;
    }
    // Takes what is set, then makes level 0 of the texture the render target, without a depth surface.
    static SDeviceTarget TakeForTexture(CGfxDevice& device, CGfxTexture& texture) {
        SDeviceTarget taken = Take(device);
        std::shared_ptr<CGfxSurface> surface;
        texture.GetSurfaceLevel(0, surface);
        device.SetRenderTarget(0, surface);
        device.SetDepthStencilSurface(nullptr);
        return taken;
    }
    void PutBack(CGfxDevice& device) const {
        device.SetRenderTarget(0, target);
        device.SetDepthStencilSurface(depth);
        device.SetViewport(viewport);
        device.SetTransform(EGfxTransform::World, world);
        device.SetTransform(EGfxTransform::View, view);
        device.SetTransform(EGfxTransform::Projection, projection);
    }
};
