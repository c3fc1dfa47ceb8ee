// Rendering into a surface that need not be a render target: BeginScene binds a target of the surface's
// size (the surface itself when it is a render target, else a target of the helper's own), no depth
// surface unless one was asked for, opens a scene (nested when one is open) and sets the viewport;
// EndScene closes the scene, copies the target's pixels into the surface's texels (level 0 of a managed
// texture, or an offscreen plain surface) in the surface's format, rebuilds the texture's lower levels
// by the mip filter (none: they stay), and puts back the device's target, depth surface and viewport.
// A managed texture rendered this way can then be converted and saved as its texels show.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/gfxbackend.h"
#include "gfx/gfxtypes.h"
#include "gfx/image/imageops.h"

class CGfxDevice;
class CGfxSurface;
class CGfxTexture;

class CGfxRenderToSurface {
public:
    CGfxRenderToSurface(std::shared_ptr<CGfxDevice> device, uint32_t width, uint32_t height, EGfxFormat format,
                        bool depthStencil, EGfxFormat depthStencilFormat);
    ~CGfxRenderToSurface();
    CGfxRenderToSurface(const CGfxRenderToSurface&) = delete;
    CGfxRenderToSurface& operator=(const CGfxRenderToSurface&) = delete;

    // The surface must have the helper's size; viewport nullptr: the whole surface. InvalidCall inside
    // an open BeginScene, for a surface of another size or device, or one whose texels cannot be reached.
    EGfxResult BeginScene(std::shared_ptr<CGfxSurface> surface, const SGfxViewport* viewport);
    EGfxResult EndScene(EGfxImageFilter mipFilter);
    // The helper's own target lives from BeginScene to EndScene only: nothing to do around a reset.
    void OnLostDevice() {}
    void OnResetDevice() {}

private:
    EGfxResult Refuse(const std::string& kind);
    void RestoreTargets();
    void CopyIntoSurface(EGfxImageFilter mipFilter);

    std::shared_ptr<CGfxDevice> m_device;
    CGfxInvalidCalls m_invalidCalls;
    uint32_t m_width;
    uint32_t m_height;
    EGfxFormat m_format;
    bool m_depthStencil;
    // During a scene: the destination, the target drawn into, and what the device had bound.
    std::shared_ptr<CGfxSurface> m_surface;
    std::shared_ptr<CGfxTexture> m_ownTarget;
    std::shared_ptr<CGfxSurface> m_target;
    std::shared_ptr<CGfxSurface> m_oldTarget;
    std::shared_ptr<CGfxSurface> m_oldDepth;
    SGfxViewport m_oldViewport;
    bool m_inScene = false;
};

EGfxResult GfxCreateRenderToSurface(const std::shared_ptr<CGfxDevice>& device, uint32_t width, uint32_t height,
                                    EGfxFormat format, bool depthStencil, EGfxFormat depthStencilFormat,
                                    std::shared_ptr<CGfxRenderToSurface>& renderToSurface);
