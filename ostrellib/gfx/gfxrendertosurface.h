// The render-to-surface helper: a scene drawn into a surface of a given size and format, which need not
// be a render target. A target surface is bound as it is; any other surface with texels (the level of a
// managed texture, an offscreen plain surface) is drawn through a render-target texture of the helper's
// own, whose pixels EndScene copies into the surface (and so into the texture's CPU copy, uploaded).
// The device's target, depth surface and viewport are restored by EndScene.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/gfxbackend.h"
#include "gfx/gfxtypes.h"

class CGfxDevice;
class CGfxSurface;
class CGfxTexture;

class CGfxRenderToSurface {
public:
    CGfxRenderToSurface(std::shared_ptr<CGfxDevice> device, uint32_t width, uint32_t height, EGfxFormat format,
                        bool depthStencil, EGfxFormat depthStencilFormat);
    ~CGfxRenderToSurface();

    // Begins a scene on the surface (of the helper's size), in the viewport or the whole surface. Without a
    // depth buffer the scene draws with none.
    EGfxResult BeginScene(std::shared_ptr<CGfxSurface> surface, const SGfxViewport* viewport);
    // Ends the scene, copies the pixels into a surface that is not a target and restores the device's
    // target, depth surface and viewport. mipFilter: accepted, the surfaces have one level.
    EGfxResult EndScene(uint32_t mipFilter);
    // The helper's own target lives in the default pool: it goes before a reset and comes back on demand.
    void OnLostDevice();
    void OnResetDevice() {}

private:
    EGfxResult Refuse(const char* kind) const;

    std::shared_ptr<CGfxDevice> m_device;
    uint32_t m_width;
    uint32_t m_height;
    EGfxFormat m_format;
    bool m_depthStencil;
    std::shared_ptr<CGfxTexture> m_target;         // drawn into for surfaces that are not targets
    std::shared_ptr<CGfxSurface> m_targetSurface;  // its level 0
    std::shared_ptr<CGfxSurface> m_surface;        // the scene's surface while one is open
    std::shared_ptr<CGfxSurface> m_savedTarget;
    std::shared_ptr<CGfxSurface> m_savedDepth;
    SGfxViewport m_savedViewport;
    bool m_inScene = false;
    mutable CGfxInvalidCalls m_invalidCalls;
};

EGfxResult GfxCreateRenderToSurface(const std::shared_ptr<CGfxDevice>& device, uint32_t width, uint32_t height,
                                    EGfxFormat format, bool depthStencil, EGfxFormat depthStencilFormat,
                                    std::shared_ptr<CGfxRenderToSurface>& renderToSurface);
