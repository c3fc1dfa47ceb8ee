// Render-to-surface: the scene on its own target and the copy of the pixels into the surface.
#include "gfx/gfxrendertosurface.h"

#include <algorithm>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxtexture.h"
#include "gfx/image/image.h"
#include "log/logstream.h"

namespace {
bool Offered(const std::vector<EGfxFormat>& formats, EGfxFormat format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}
}  // namespace

CGfxRenderToSurface::CGfxRenderToSurface(std::shared_ptr<CGfxDevice> device, uint32_t width, uint32_t height,
                                         EGfxFormat format, bool depthStencil, EGfxFormat depthStencilFormat)
    : m_device(std::move(device)), m_width(width), m_height(height), m_format(format), m_depthStencil(depthStencil) {}

CGfxRenderToSurface::~CGfxRenderToSurface() {
    // An open scene is closed here so that the device gets its own target, depth surface and
    // viewport back. The copy into the surface still happens; with None the texture's lower levels
    // stay as they were.
    if (m_inScene) EndScene(EGfxImageFilter::None);
}

EGfxResult CGfxRenderToSurface::Refuse(const std::string& kind) {
    return m_invalidCalls.Refuse(m_device->GetBackend(), "RenderToSurface: " + kind);
}

EGfxResult CGfxRenderToSurface::BeginScene(std::shared_ptr<CGfxSurface> surface, const SGfxViewport* viewport) {
    // These four checks come before anything is created or bound, so a refused call leaves both
    // the device and an already open scene as they were.
    if (m_inScene) return Refuse("BeginScene inside its scene");
    if (!surface || !surface->BelongsTo(*m_device->GetResourceRegistry())) return Refuse("BeginScene: no surface of the device");
    if (surface->GetWidth() != m_width || surface->GetHeight() != m_height) return Refuse("BeginScene: surface of another size");
    // A render target is drawn into directly and needs no texels. Other surfaces are filled by
    // CopyIntoSurface, which needs texels to replace and a format that GfxConvertImage can be
    // asked for.
    if (!surface->IsRenderTarget() && (!surface->GetTexels() || !GfxIsImageFormat(surface->GetFormat()))) {
        return Refuse("BeginScene: surface without texels to copy into");
    }
    std::shared_ptr<CGfxSurface> target = surface;
    if (!surface->IsRenderTarget()) {
        const std::vector<EGfxFormat>& formats = m_device->GetBackend().GetSystemInfo().renderTargetFormats;
        // m_format matters only for the helper's own target and only when the backend lists it.
        // The surface's final format does not depend on it, since CopyIntoSurface converts to the
        // surface's own format.
        EGfxFormat format = Offered(formats, m_format) ? m_format : EGfxFormat::A8R8G8B8;
        EGfxResult made = m_device->CreateTexture(m_width, m_height, 1, GfxUsageRenderTarget, format,
                                                  EGfxPool::Default, m_ownTarget);
        if (made != EGfxResult::Ok) return made;
        m_ownTarget->GetSurfaceLevel(0, target);
    }
    // What the device has bound is read before the new target goes in; afterwards these calls
    // would answer with the helper's bindings and RestoreTargets would have nothing to go back to.
    m_device->GetRenderTarget(0, m_oldTarget);
    m_device->GetDepthStencilSurface(m_oldDepth);
    m_device->GetViewport(m_oldViewport);
    std::shared_ptr<CGfxSurface> depth;
    // Only the device's own depth surface can serve, when it is large enough.
    if (m_depthStencil && m_oldDepth && m_oldDepth->GetWidth() >= m_width && m_oldDepth->GetHeight() >= m_height) {
        depth = m_oldDepth;
    }
    m_device->SetRenderTarget(0, target);
    m_device->SetDepthStencilSurface(depth);
    m_surface = std::move(surface);
    m_target = std::move(target);
    // The members are filled before the device's BeginScene so that RestoreTargets can undo
    // everything on either failure below, this flag included.
    m_inScene = true;
    EGfxResult begun = m_device->BeginScene();
    if (begun != EGfxResult::Ok) {
        RestoreTargets();
        return begun;
    }
    // A null viewport sets nothing here, so the drawing area is then the one that binding the
    // target left. When the viewport is refused, the scene just opened must be closed before the
    // targets go back; no pixels are copied.
    if (viewport && m_device->SetViewport(*viewport) != EGfxResult::Ok) {
        m_device->EndScene();
        RestoreTargets();
        return EGfxResult::InvalidCall;
    }
    return EGfxResult::Ok;
}

EGfxResult CGfxRenderToSurface::EndScene(EGfxImageFilter mipFilter) {
    if (!m_inScene) return Refuse("EndScene without BeginScene");
    EGfxResult ended = m_device->EndScene();
    // A set m_ownTarget is the sign that the pixels still have to reach the surface. The copy
    // comes after the scene has ended and before RestoreTargets, which drops the m_target and
    // m_surface it reads. Its failure does not change the result returned, which is the device's
    // alone.
    if (m_ownTarget) CopyIntoSurface(mipFilter);
    RestoreTargets();
    return ended;
}

void CGfxRenderToSurface::CopyIntoSurface(EGfxImageFilter mipFilter) {
    SGfxPixels pixels;
    if (m_device->GetBackend().ReadRenderTarget(m_target->GetDesc(), pixels) != EGfxResult::Ok) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: render-to-surface: the pixels of " << m_target->GetName()
                              << " cannot be read back." << std::endl;
        return;
    }
    SGfxImage read{EGfxFormat::A8R8G8B8, false, {GfxEncodeLevel(pixels, EGfxFormat::A8R8G8B8)}};
    SGfxImage converted;
    if (GfxConvertImage(read, m_surface->GetFormat(), converted) != EGfxResult::Ok) return;
    const std::shared_ptr<CGfxTexture>& texture = m_surface->GetContainer();
    // Only the rendered level is replaced for a surface without a texture, for a level other than
    // 0, for a single-level texture or without a filter. Rendering into level 2 of a texture, for
    // example, leaves levels 0, 1 and 3 alone.
    if (!texture || m_surface->GetLevel() != 0 || texture->GetLevelCount() == 1 || mipFilter == EGfxImageFilter::None) {
        m_surface->SetTexels(std::move(converted.levels[0]));
        return;
    }
    // The levels below rebuilt from the new level 0.
    GfxCompleteMipChain(converted, static_cast<int>(texture->GetLevelCount()), mipFilter);
    for (uint32_t level = 0; level < converted.levels.size(); ++level) {
        texture->SetLevelTexels(level, std::move(converted.levels[level]));
    }
}

void CGfxRenderToSurface::RestoreTargets() {
    // The target goes back before the viewport because in D3D binding target 0 resets the viewport
    // to the whole target. A null m_oldDepth is passed on too, which unbinds the depth surface
    // again.
    if (m_oldTarget) m_device->SetRenderTarget(0, m_oldTarget);
    m_device->SetDepthStencilSurface(m_oldDepth);
    if (m_oldTarget && m_oldViewport.width > 0 && m_oldViewport.height > 0) m_device->SetViewport(m_oldViewport);
    m_surface.reset();
    m_target.reset();
    // Dropping the helper's default-pool target here keeps it from being alive at a later device
    // reset.
    m_ownTarget.reset();
    m_oldTarget.reset();
    m_oldDepth.reset();
    m_inScene = false;
}

EGfxResult GfxCreateRenderToSurface(const std::shared_ptr<CGfxDevice>& device, uint32_t width, uint32_t height,
                                    EGfxFormat format, bool depthStencil, EGfxFormat depthStencilFormat,
                                    std::shared_ptr<CGfxRenderToSurface>& renderToSurface) {
    if (!device || width == 0 || height == 0) return EGfxResult::InvalidCall;
    renderToSurface = std::make_shared<CGfxRenderToSurface>(device, width, height, format, depthStencil,
                                                            depthStencilFormat);
    return EGfxResult::Ok;
}
