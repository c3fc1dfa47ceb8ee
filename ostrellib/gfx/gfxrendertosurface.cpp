// The render-to-surface helper: binding, the copy of a scene into a surface that is not a target, restore.
#include "gfx/gfxrendertosurface.h"

#include "gfx/gfxdevice.h"
#include "gfx/gfxtexture.h"

CGfxRenderToSurface::CGfxRenderToSurface(std::shared_ptr<CGfxDevice> device, uint32_t width, uint32_t height,
                                         EGfxFormat format, bool depthStencil, EGfxFormat depthStencilFormat)
    : m_device(std::move(device)), m_width(width), m_height(height), m_format(format), m_depthStencil(depthStencil) {}

CGfxRenderToSurface::~CGfxRenderToSurface() {
    if (m_inScene) EndScene(0);
}

EGfxResult CGfxRenderToSurface::Refuse(const char* kind) const {
    return m_invalidCalls.Refuse(m_device->GetBackend(), std::string("RenderToSurface: ") + kind);
}

EGfxResult CGfxRenderToSurface::BeginScene(std::shared_ptr<CGfxSurface> surface, const SGfxViewport* viewport) {
    if (m_inScene) return Refuse("BeginScene inside its scene");
    if (!surface || surface->GetWidth() != m_width || surface->GetHeight() != m_height) {
        return Refuse("a surface of another size");
    }
    std::shared_ptr<CGfxSurface> bound = surface;
    if (!surface->IsRenderTarget()) {
        if (surface->GetTexels() == nullptr) return Refuse("a surface that is neither a target nor has texels");
        if (!m_target) {
            EGfxResult made = m_device->CreateTexture(m_width, m_height, 1, GfxUsageRenderTarget,
                                                      m_format == EGfxFormat::X8R8G8B8 ? m_format : EGfxFormat::A8R8G8B8,
                                                      EGfxPool::Default, m_target);
            if (made != EGfxResult::Ok) return made;
            m_target->GetSurfaceLevel(0, m_targetSurface);
        }
        bound = m_targetSurface;
    }
    m_device->GetRenderTarget(0, m_savedTarget);
    m_device->GetDepthStencilSurface(m_savedDepth);
    m_device->GetViewport(m_savedViewport);
    EGfxResult result = m_device->SetRenderTarget(0, bound);
    if (result != EGfxResult::Ok) return result;
    if (!m_depthStencil) m_device->SetDepthStencilSurface(nullptr);
    if (viewport != nullptr) m_device->SetViewport(*viewport);
    m_surface = std::move(surface);
    m_inScene = true;
    return m_device->BeginScene();
}

EGfxResult CGfxRenderToSurface::EndScene(uint32_t mipFilter) {
    if (!m_inScene) return Refuse("EndScene without BeginScene");
    m_inScene = false;
    EGfxResult result = m_device->EndScene();
    if (!m_surface->IsRenderTarget() && result == EGfxResult::Ok) {
        result = m_device->GetRenderTargetData(m_targetSurface, m_surface);
    }
    if (m_savedTarget) m_device->SetRenderTarget(0, std::move(m_savedTarget));
    m_device->SetDepthStencilSurface(std::move(m_savedDepth));
    m_device->SetViewport(m_savedViewport);
    m_savedTarget.reset();
    m_savedDepth.reset();
    m_surface.reset();
    return result;
}

void CGfxRenderToSurface::OnLostDevice() {
    m_targetSurface.reset();
    m_target.reset();
}

EGfxResult GfxCreateRenderToSurface(const std::shared_ptr<CGfxDevice>& device, uint32_t width, uint32_t height,
                                    EGfxFormat format, bool depthStencil, EGfxFormat depthStencilFormat,
                                    std::shared_ptr<CGfxRenderToSurface>& renderToSurface) {
    if (!device || !GfxImageSizeAllowed(width, height, 1)) return EGfxResult::InvalidCall;
    renderToSurface = std::make_shared<CGfxRenderToSurface>(device, width, height, format, depthStencil,
                                                            depthStencilFormat);
    return EGfxResult::Ok;
}
