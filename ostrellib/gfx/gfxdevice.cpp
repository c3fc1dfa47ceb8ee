// The device's frame, reset and state tables.
#include "gfx/gfxdevice.h"

#include <algorithm>

#include "gfx/effect.h"
#include "gfx/gfxsystem.h"

namespace {
constexpr uint32_t ClearFlags = GfxClearTarget | GfxClearZBuffer | GfxClearStencil;
}  // namespace

// The registry is built from the member m_backend, because the parameter has been moved from by
// then. This relies on m_backend being declared before m_registry.
CGfxDevice::CGfxDevice(std::shared_ptr<CGfxBackend> backend, uint32_t adapter, const SGfxPresentParameters& parameters)
    : m_backend(std::move(backend)),
      m_registry(std::make_shared<CGfxResourceRegistry>(m_backend)),
      m_adapter(adapter),
      m_parameters(parameters),
      m_state(GfxDefaultDeviceState(parameters.enableAutoDepthStencil)),
      m_gammaRamp(GfxIdentityGammaRamp()) {
    MakeImplicitSurfaces();
    BindDefaultTargets();
}

// The device drops its own references first, then detaches the registry, and ends the backend's
// device last. Resources that callers still hold share the registry and can outlive the device; a
// buffer then refuses Lock, while its Unlock still ends the lock but uploads nothing.
CGfxDevice::~CGfxDevice() {
    m_state = SGfxDeviceState();
    m_effectPasses.clear();  // an open pass runs no more; its effect's End restores nothing
    // Counted like a reset, so that an effect still begun sees a changed count and does not
    // restore states into emptied tables.
    ++m_resetCount;
    m_backBuffer.reset();
    m_depthSurface.reset();
    m_registry->DetachDevice();
    m_backend->DestroyDevice();
}

// Builds the surfaces from m_parameters, so those must be up to date before the call. It only
// creates them; BindDefaultTargets puts them into the state and tells the backend.
void CGfxDevice::MakeImplicitSurfaces() {
    SGfxResourceDesc back;
    back.type = EGfxResourceType::Surface;
    back.usage = GfxUsageRenderTarget;
    back.format = m_parameters.backBufferFormat;
    back.width = m_parameters.backBufferWidth;
    back.height = m_parameters.backBufferHeight;
    back.multiSampleType = m_parameters.multiSampleType;
    // Four bytes a pixel whatever the format, with the samples not counted: 1024 by 768 gives
    // 3145728. Widening the first factor keeps the whole product in 64 bits.
    back.bytes = uint64_t{back.width} * back.height * 4;
    back.name = "back buffer";
    back.implicit = true;
    m_backBuffer = std::make_shared<CGfxSurface>(m_registry, back);
    m_depthSurface.reset();
    if (!m_parameters.enableAutoDepthStencil) return;
    // The copy takes over the size, sample type, byte count and implicit mark, so the depth buffer
    // matches the back buffer in all of them.
    SGfxResourceDesc depth = back;
    depth.usage = GfxUsageDepthStencil;
    depth.format = m_parameters.autoDepthStencilFormat;
    depth.name = "depth buffer";
    m_depthSurface = std::make_shared<CGfxSurface>(m_registry, depth);
}

// Fills target slot 0 alone; the constructor and Reset call it on a fresh default state. The
// target has to be stored before WholeTarget, which reads its size from that slot.
void CGfxDevice::BindDefaultTargets() {
    m_state.renderTargets[0] = m_backBuffer;
    m_state.depthStencil = m_depthSurface;
    m_state.viewport = WholeTarget();
    m_backend->SetRenderTarget(0, &m_backBuffer->GetDesc());
    m_backend->SetDepthStencilSurface(m_depthSurface ? &m_depthSurface->GetDesc() : nullptr);
}

SGfxViewport CGfxDevice::WholeTarget() const {
    // Slot 0 can be dereferenced without a check because BindDefaultTargets fills it and
    // SetRenderTarget refuses an empty surface. The size comes from slot 0 whichever index was
    // bound last.
    const CGfxSurface& target = *m_state.renderTargets[0];
    return SGfxViewport{0, 0, target.GetWidth(), target.GetHeight(), 0.0f, 1.0f};
}

// ---- Frame ------------------------------------------------------------------------------------------

EGfxResult CGfxDevice::BeginScene() {
    // Raised before the backend call here and lowered after it in EndScene, so both ends of a
    // scene carry the same number: one nested scene gives begin 1, begin 2, end 2, end 1.
    ++m_sceneDepth;
    m_backend->BeginScene(m_sceneDepth);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::EndScene() {
    if (m_sceneDepth == 0) return Refuse("EndScene without BeginScene");
    m_backend->EndScene(m_sceneDepth);
    --m_sceneDepth;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::Clear(uint32_t rectCount, const SGfxRect* rects, uint32_t flags, uint32_t color, float z,
                             uint32_t stencil) {
    if (flags == 0 || (flags & ~ClearFlags) != 0) return Refuse("Clear: flags");
    if ((flags & (GfxClearZBuffer | GfxClearStencil)) != 0 && !m_state.depthStencil) {
        return Refuse("Clear: depth without a depth surface");
    }
    if (rectCount > 0 && rects == nullptr) return Refuse("Clear: rectangles missing");
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    if (!(z >= 0.0f && z <= 1.0f)) return Refuse("Clear: depth outside 0 to 1");
    // With no rectangles the list stays empty, and a null pointer is then advanced by 0 only.
    std::vector<SGfxRect> list(rects, rects + (rects != nullptr ? rectCount : 0));
    m_backend->Clear(m_state, list, flags, color, z, stencil);
    return EGfxResult::Ok;
}

bool CGfxDevice::IsLost() {
    // A loss seen once is latched in m_needsReset, so Present keeps failing after the backend has
    // recovered, until a Reset succeeds.
    if (m_backend->IsDeviceLost()) m_needsReset = true;
    return m_lostAnswers > 0 || m_needsReset;
}

EGfxResult CGfxDevice::Present() {
    if (IsLost()) {
        m_backend->Note(EGfxCall::Present, EGfxResult::DeviceLost, "");
        return EGfxResult::DeviceLost;
    }
    return m_backend->Present();
}

// Simulated losses are used up first, then a real loss, then the wait for a reset. After
// SimulateDeviceLoss(2) on a healthy backend two calls answer DeviceLost and the third
// DeviceNotReset. Polling matters, because this call counts the simulated answers down and Reset
// does not.
EGfxResult CGfxDevice::TestCooperativeLevel() {
    EGfxResult result = EGfxResult::Ok;
    if (m_lostAnswers > 0) {
        --m_lostAnswers;
        result = EGfxResult::DeviceLost;
    } else if (m_backend->IsDeviceLost()) {
        m_needsReset = true;
        result = EGfxResult::DeviceLost;
    } else if (m_needsReset) {
        result = EGfxResult::DeviceNotReset;
    }
    m_backend->Note(EGfxCall::TestCooperativeLevel, result, "");
    return result;
}

// Runs in two stages. Refused parameters or a device still lost end the call before anything is
// released, so the bindings stay as they were. Past that point the tables are emptied and rebuilt
// whether or not the backend succeeds, so callers must set their states and targets again even
// after a failure.
EGfxResult CGfxDevice::Reset(SGfxPresentParameters& parameters) {
    if (m_sceneDepth > 0) return Refuse("Reset inside a scene");
    std::string kind;
    EGfxResult result = GfxCheckPresentParameters(m_backend->GetSystemInfo(), m_adapter, parameters, kind);
    if (result == EGfxResult::Ok && (m_lostAnswers > 0 || m_backend->IsDeviceLost())) result = EGfxResult::DeviceLost;
    if (result != EGfxResult::Ok) {
        // As in D3D9, a reset that fails leaves the device to be reset again.
        m_needsReset = true;
        if (result == EGfxResult::InvalidCall) return Refuse("Reset: " + kind);
        m_backend->Note(EGfxCall::Reset, result, "");
        return result;
    }
    // Everything the device holds goes; what callers still hold of the default pool is reported.
    m_state = SGfxDeviceState();
    m_keyDirty = true;
    m_effectPasses.clear();  // an open pass runs no more; its effect's End restores nothing
    // Raised before the outcome is known, since the tables are emptied either way and an effect
    // must not restore its saved states into the new ones.
    ++m_resetCount;
    m_backBuffer.reset();
    m_depthSurface.reset();
    // Has to follow the releases above; otherwise the device's own bindings and implicit surfaces
    // would still be alive when the registry reports.
    m_registry->ReportAliveAtReset();
    m_needsReset = true;
    // The defaults go into a copy: no window means the present one, an Unknown format means
    // X8R8G8B8. The caller gets the completed values back only when the reset succeeds.
    SGfxPresentParameters made = parameters;
    if (made.deviceWindow == nullptr) made.deviceWindow = m_parameters.deviceWindow;
    if (made.backBufferFormat == EGfxFormat::Unknown) made.backBufferFormat = EGfxFormat::X8R8G8B8;
    // Only attempts that passed the checks above use up a simulated failure. With a count of 1,
    // the first such Reset fails without reaching the backend and the next one goes through.
    if (m_resetFailures > 0) {
        --m_resetFailures;
        result = EGfxResult::Fail;
        m_backend->Note(EGfxCall::Reset, result, "simulated failure");
    } else {
        result = m_backend->Reset(made);
    }
    if (result == EGfxResult::Ok) {
        parameters = made;
        m_parameters = made;
        m_needsReset = false;
    }
    // A device that failed to reset keeps working tables on its old presentation until the next reset.
    m_state = GfxDefaultDeviceState(m_parameters.enableAutoDepthStencil);
    m_keyDirty = true;
    // After a failure m_parameters still holds the old presentation, so the surfaces come back in
    // the old size and format and slot 0 is never left empty.
    MakeImplicitSurfaces();
    BindDefaultTargets();
    return result;
}

void CGfxDevice::SetGammaRamp(uint32_t swapChain, uint32_t flags, const SGfxGammaRamp& ramp) {
    if (swapChain != 0) {
        Refuse("SetGammaRamp: swap chain");
        return;
    }
    m_gammaRamp = ramp;
    m_backend->SetGammaRamp(ramp);
}

void CGfxDevice::GetGammaRamp(uint32_t swapChain, SGfxGammaRamp& ramp) const {
    if (swapChain != 0) {
        Refuse("GetGammaRamp: swap chain");
        return;
    }
    ramp = m_gammaRamp;
}

EGfxResult CGfxDevice::GetDisplayMode(uint32_t swapChain, SGfxDisplayMode& mode) const {
    if (swapChain != 0) return Refuse("GetDisplayMode: swap chain");
    mode = GfxAdapterDesktopMode(m_backend->GetSystemInfo(), m_adapter);
    mode.width = m_parameters.backBufferWidth;
    mode.height = m_parameters.backBufferHeight;
    // The desktop's refresh rate stands unless the device is full screen and was given a rate of
    // its own; a rate of 0 keeps the desktop's.
    if (!m_parameters.windowed && m_parameters.fullScreenRefreshRateInHz != 0) {
        mode.refreshRate = m_parameters.fullScreenRefreshRateInHz;
    }
    return EGfxResult::Ok;
}

namespace {
// Puts decoded pixels into a surface of their size as its format's texels.
EGfxResult StorePixels(const SGfxPixels& pixels, CGfxSurface& surface) {
    SGfxImageLevel texels = GfxEncodeLevel(pixels, surface.GetFormat());
    // No texels means that the pixels could not be encoded in the surface's format; the surface is
    // then left unchanged.
    if (texels.data.empty()) return EGfxResult::InvalidCall;
    return surface.SetTexels(std::move(texels));
}
}  // namespace

EGfxResult CGfxDevice::GetFrontBufferData(uint32_t swapChain, const std::shared_ptr<CGfxSurface>& surface) {
    if (swapChain != 0) return Refuse("GetFrontBufferData: swap chain");
    if (!surface || !surface->BelongsTo(*m_registry)) return Refuse("GetFrontBufferData: surface");
    if (surface->GetTexels() == nullptr || surface->GetFormat() != EGfxFormat::A8R8G8B8 ||
        surface->GetWidth() != m_parameters.backBufferWidth || surface->GetHeight() != m_parameters.backBufferHeight) {
        return Refuse("GetFrontBufferData: not an A8R8G8B8 surface of the back buffer's size");
    }
    SGfxPixels pixels;
    EGfxResult result = m_backend->ReadFrontBuffer(pixels);
    if (result != EGfxResult::Ok) return result;
    // The surface was checked against the parameters, but the picture read back may have another
    // size. It is compared before storing, so a mismatch fails without touching the surface.
    if (pixels.width != static_cast<int>(surface->GetWidth()) || pixels.height != static_cast<int>(surface->GetHeight())) {
        return EGfxResult::Fail;
    }
    return StorePixels(pixels, *surface);
}

EGfxResult CGfxDevice::GetRenderTargetData(const std::shared_ptr<CGfxSurface>& target,
                                           const std::shared_ptr<CGfxSurface>& destination) {
    if (!target || !destination || !target->BelongsTo(*m_registry) || !destination->BelongsTo(*m_registry)) {
        return Refuse("GetRenderTargetData: surface");
    }
    // The target must belong to a container, so the device's own back buffer, which is made
    // without one, cannot be read this way.
    if (!target->IsRenderTarget() || !target->GetContainer()) return Refuse("GetRenderTargetData: not a target texture");
    if (destination->GetTexels() == nullptr || destination->GetWidth() != target->GetWidth() ||
        destination->GetHeight() != target->GetHeight()) {
        return Refuse("GetRenderTargetData: destination without texels of the target's size");
    }
    SGfxPixels pixels;
    EGfxResult result = m_backend->ReadRenderTarget(target->GetDesc(), pixels);
    if (result != EGfxResult::Ok) return result;
    if (pixels.width != static_cast<int>(target->GetWidth()) || pixels.height != static_cast<int>(target->GetHeight())) {
        return EGfxResult::Fail;
    }
    return StorePixels(pixels, *destination);
}

EGfxResult CGfxDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, std::shared_ptr<CGfxSurface>& surface) {
    if (swapChain != 0 || index != 0) return Refuse("GetBackBuffer: index");
    surface = m_backBuffer;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetDepthStencilSurface(std::shared_ptr<CGfxSurface>& surface) {
    // The output is written even when nothing is bound, so a NotFound answer comes with an empty
    // pointer.
    surface = m_state.depthStencil;
    return surface ? EGfxResult::Ok : EGfxResult::NotFound;
}

EGfxResult CGfxDevice::SetRenderTarget(uint32_t index, std::shared_ptr<CGfxSurface> surface) {
    if (index >= GfxRenderTargetCount) return Refuse("SetRenderTarget: index");
    if (!surface) return Refuse("SetRenderTarget: no surface for target 0");
    if (!surface->IsRenderTarget()) return Refuse("SetRenderTarget: not a render target");
    if (!surface->BelongsTo(*m_registry)) return Refuse("SetRenderTarget: surface of another device");
    // The backend is told first because the next line moves the surface away and leaves the
    // parameter empty.
    m_backend->SetRenderTarget(index, &surface->GetDesc());
    m_state.renderTargets[index] = std::move(surface);
    m_state.viewport = WholeTarget();
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetRenderTarget(uint32_t index, std::shared_ptr<CGfxSurface>& surface) {
    if (index >= GfxRenderTargetCount) return Refuse("GetRenderTarget: index");
    surface = m_state.renderTargets[index];
    return surface ? EGfxResult::Ok : EGfxResult::NotFound;
}

EGfxResult CGfxDevice::SetDepthStencilSurface(std::shared_ptr<CGfxSurface> surface) {
    if (surface && !surface->IsDepthStencil()) return Refuse("SetDepthStencilSurface: not a depth surface");
    if (surface && !surface->BelongsTo(*m_registry)) return Refuse("SetDepthStencilSurface: surface of another device");
    m_backend->SetDepthStencilSurface(surface ? &surface->GetDesc() : nullptr);
    m_state.depthStencil = std::move(surface);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::SetViewport(const SGfxViewport& viewport) {
    const CGfxSurface& target = *m_state.renderTargets[0];
    // The sums are taken in 64 bits: x of 0xFFFFFFFF with width 2 would wrap to 1 and look as if
    // it were inside. An empty viewport is refused as well.
    if (viewport.width == 0 || viewport.height == 0 ||
        uint64_t{viewport.x} + viewport.width > target.GetWidth() ||
        uint64_t{viewport.y} + viewport.height > target.GetHeight()) {
        return Refuse("SetViewport: outside the render target");
    }
    // NaN fails these comparisons and is refused. The order of the two is not checked, so minZ may
    // be greater than maxZ.
    if (!(viewport.minZ >= 0.0f && viewport.minZ <= 1.0f && viewport.maxZ >= 0.0f && viewport.maxZ <= 1.0f)) {
        return Refuse("SetViewport: depth range outside 0 to 1");
    }
    m_state.viewport = viewport;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetViewport(SGfxViewport& viewport) const {
    viewport = m_state.viewport;
    return EGfxResult::Ok;
}

// The query is assigned on success only; after a refusal or NotAvailable the caller's pointer
// keeps what it held.
EGfxResult CGfxDevice::CreateQuery(EGfxQueryType type, std::shared_ptr<CGfxQuery>& query) {
    if (type != EGfxQueryType::ResourceManager) return Refuse("CreateQuery: type");
    if (!m_backend->IsResourceQueryAvailable()) {
        m_backend->Note(EGfxCall::CreateQuery, EGfxResult::NotAvailable, "ResourceManager");
        return EGfxResult::NotAvailable;
    }
    m_backend->Note(EGfxCall::CreateQuery, EGfxResult::Ok, "ResourceManager");
    query = std::make_shared<CGfxQuery>(m_registry, type);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetDeviceCaps(SGfxCaps& caps) const {
    caps = m_backend->GetSystemInfo().caps;
    // The caps come from the system-wide record, so the ordinal is replaced in the caller's copy
    // with this device's adapter.
    caps.adapterOrdinal = m_adapter;
    return EGfxResult::Ok;
}

// ---- States -----------------------------------------------------------------------------------------

EGfxResult CGfxDevice::SetRenderState(EGfxRenderState state, uint32_t value) {
    if (static_cast<uint32_t>(state) >= GfxRenderStateCount) return Refuse("SetRenderState: state");
    m_state.renderStates[static_cast<uint32_t>(state)] = value;
    // The value is stored as given, without a range check. Only states that are part of the
    // fixed-function key mark it for a rebuild, even when the value is the same as before.
    if (GfxIsFixedFunctionKeyState(state)) m_keyDirty = true;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetRenderState(EGfxRenderState state, uint32_t& value) const {
    if (static_cast<uint32_t>(state) >= GfxRenderStateCount) return Refuse("GetRenderState: state");
    value = m_state.GetRenderState(state);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::SetTextureStageState(uint32_t stage, EGfxTextureStageState state, uint32_t value) {
    if (stage >= GfxTextureStageCount || static_cast<uint32_t>(state) >= GfxTextureStageStateCount) {
        return Refuse("SetTextureStageState: stage or state");
    }
    m_state.stageStates[stage][static_cast<uint32_t>(state)] = value;
    if (GfxIsFixedFunctionKeyState(state)) m_keyDirty = true;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetTextureStageState(uint32_t stage, EGfxTextureStageState state, uint32_t& value) const {
    if (stage >= GfxTextureStageCount || static_cast<uint32_t>(state) >= GfxTextureStageStateCount) {
        return Refuse("GetTextureStageState: stage or state");
    }
    value = m_state.GetStageState(stage, state);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::SetSamplerState(uint32_t sampler, EGfxSamplerState state, uint32_t value) {
    if (sampler >= GfxSamplerCount || static_cast<uint32_t>(state) >= GfxSamplerStateCount) {
        return Refuse("SetSamplerState: sampler or state");
    }
    // Unlike render and stage states, a sampler state does not mark the fixed-function key for a
    // rebuild.
    m_state.samplerStates[sampler][static_cast<uint32_t>(state)] = value;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetSamplerState(uint32_t sampler, EGfxSamplerState state, uint32_t& value) const {
    if (sampler >= GfxSamplerCount || static_cast<uint32_t>(state) >= GfxSamplerStateCount) {
        return Refuse("GetSamplerState: sampler or state");
    }
    value = m_state.GetSamplerState(sampler, state);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::SetTexture(uint32_t stage, std::shared_ptr<CGfxResource> texture) {
    if (stage >= GfxSamplerCount) return Refuse("SetTexture: stage");
    if (texture) {
        EGfxResourceType type = texture->GetType();
        if (type != EGfxResourceType::Texture && type != EGfxResourceType::VolumeTexture &&
            type != EGfxResourceType::CubeTexture) {
            return Refuse("SetTexture: not a texture");
        }
        if (!texture->BelongsTo(*m_registry)) return Refuse("SetTexture: texture of another device");
    }
    // Only the texture stages feed the fixed-function key, so binding to a higher sampler leaves
    // it valid. Unbinding marks it as well, since an empty slot passes the type checks.
    if (stage < GfxTextureStageCount) m_keyDirty = true;
    m_state.textures[stage] = std::move(texture);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetTexture(uint32_t stage, std::shared_ptr<CGfxResource>& texture) const {
    if (stage >= GfxSamplerCount) return Refuse("GetTexture: stage");
    // An empty slot answers Ok with an empty pointer, where GetRenderTarget would answer NotFound.
    texture = m_state.textures[stage];
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::SetTransform(EGfxTransform transform, const SGfxMatrix& matrix) {
    if (static_cast<uint32_t>(transform) >= GfxTransformCount) return Refuse("SetTransform: transform");
    m_state.transforms[static_cast<uint32_t>(transform)] = matrix;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetTransform(EGfxTransform transform, SGfxMatrix& matrix) const {
    if (static_cast<uint32_t>(transform) >= GfxTransformCount) return Refuse("GetTransform: transform");
    matrix = m_state.GetTransform(transform);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::SetLight(uint32_t index, const SGfxLight& light) {
    if (light.type != EGfxLightType::Point && light.type != EGfxLightType::Spot &&
        light.type != EGfxLightType::Directional) {
        return Refuse("SetLight: type");
    }
    // Creates the slot when the index is new and replaces just the light when it exists, so
    // redefining an enabled light leaves it enabled.
    m_state.lights[index].light = light;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetLight(uint32_t index, SGfxLight& light) const {
    auto slot = m_state.lights.find(index);
    if (slot == m_state.lights.end()) return Refuse("GetLight: no light at the index");
    light = slot->second.light;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::LightEnable(uint32_t index, bool enable) {
    auto slot = m_state.lights.find(index);
    if (slot == m_state.lights.end()) {
        // Once this slot exists, GetLight and GetLightEnable answer for the index too, even if the
        // call was a disable.
        slot = m_state.lights.emplace(index, SGfxLightSlot{GfxDefaultLight(), false}).first;
    }
    slot->second.enabled = enable;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetLightEnable(uint32_t index, bool& enabled) const {
    auto slot = m_state.lights.find(index);
    if (slot == m_state.lights.end()) return Refuse("GetLightEnable: no light at the index");
    enabled = slot->second.enabled;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::SetMaterial(const SGfxMaterial& material) {
    m_state.material = material;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetMaterial(SGfxMaterial& material) const {
    material = m_state.material;
    return EGfxResult::Ok;
}

// ---- Effect passes ----------------------------------------------------------------------------------

void CGfxDevice::PrepareDraw() {
    // Only the top of the stack is asked. A suspended pass does not hand over to the one below it;
    // the draw then runs without an effect.
    if (!m_effectPasses.empty() && IsEffectPassRunning(m_effectPasses.back().effect)) {
        m_effectPasses.back().effect->PrepareDraw();
    } else {
        m_backend->SetEffectPass(nullptr);
    }
}

void CGfxDevice::BeginEffectPass(CGfxEffect* effect) { m_effectPasses.push_back({effect, m_sceneDepth}); }

void CGfxDevice::EndEffectPass(CGfxEffect* effect) {
    // Removes every entry of the effect wherever it sits in the stack, so passes may end out of
    // order. If another pass is then on top, the next PrepareDraw hands it to the backend again.
    std::erase_if(m_effectPasses, [effect](const SEffectPass& pass) { return pass.effect == effect; });
    m_backend->SetEffectPass(nullptr);
}

bool CGfxDevice::IsEffectPassRunning(const CGfxEffect* effect) const {
    if (m_effectPasses.empty() || m_effectPasses.back().effect != effect) return false;
    // A pass begun outside any scene is not suspended by the scenes that follow.
    const int depth = m_effectPasses.back().sceneDepth;
    // A pass begun at depth 1 is suspended while a nested scene holds the depth at 2 and runs
    // again once EndScene brings it back to 1.
    return depth == 0 || m_sceneDepth <= depth;
}

// ---- Tests ------------------------------------------------------------------------------------------

void CGfxDevice::SimulateDeviceLoss(uint32_t lostAnswers) {
    // At least one answer is kept, so a call with 0 still makes the next TestCooperativeLevel
    // report a loss.
    m_lostAnswers = std::max<uint32_t>(lostAnswers, 1);
    m_needsReset = true;
}

void CGfxDevice::SimulateResetFailure(uint32_t failures) { m_resetFailures = failures; }
