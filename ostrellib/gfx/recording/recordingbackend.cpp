// The recording backend's log, injected answers and checks.
#include "gfx/recording/recordingbackend.h"

#include <algorithm>
#include <cstdio>

#include "gfx/gfxstate.h"

namespace {
std::string Presentation(const SGfxPresentParameters& parameters) {
    std::string text = std::to_string(parameters.backBufferWidth) + "x" + std::to_string(parameters.backBufferHeight);
    if (parameters.windowed) {
        text += " windowed";
    } else {
        text += " full screen " + std::to_string(parameters.fullScreenRefreshRateInHz) + " Hz";
    }
    if (parameters.multiSampleType >= 2) text += " " + std::to_string(parameters.multiSampleType) + " samples";
    return text;
}

std::string ClearFlagWords(uint32_t flags) {
    std::string words;
    for (auto [flag, word] : {std::pair{GfxClearTarget, "target"}, std::pair{GfxClearZBuffer, "zbuffer"},
                              std::pair{GfxClearStencil, "stencil"}}) {
        if ((flags & flag) == 0) continue;
        if (!words.empty()) words += "+";
        words += word;
    }
    return words;
}
}  // namespace

std::string SGfxRecord::Describe() const {
    std::string text = GfxCallName(call);
    if (!detail.empty()) text += " " + detail;
    if (result != EGfxResult::Ok) text += std::string(" -> ") + GfxResultName(result);
    return text;
}

CRecordingBackend::CRecordingBackend() : m_info(GfxDefaultSystemInfo()), m_gammaRamp(GfxIdentityGammaRamp()) {}

void CRecordingBackend::SetWindowSize(uint32_t width, uint32_t height) {
    m_windowWidth = width;
    m_windowHeight = height;
}

std::vector<SGfxRecord> CRecordingBackend::Find(EGfxCall call) const {
    std::vector<SGfxRecord> found;
    std::copy_if(m_log.begin(), m_log.end(), std::back_inserter(found),
                 [call](const SGfxRecord& record) { return record.call == call; });
    return found;
}

int CRecordingBackend::Count(EGfxCall call) const {
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(),
                                          [call](const SGfxRecord& record) { return record.call == call; }));
}

std::vector<std::string> CRecordingBackend::Describe(const std::vector<EGfxCall>& calls) const {
    std::vector<std::string> lines;
    for (const SGfxRecord& record : m_log) {
        if (calls.empty() || std::find(calls.begin(), calls.end(), record.call) != calls.end()) {
            lines.push_back(record.Describe());
        }
    }
    return lines;
}

std::string CRecordingBackend::GetResourceName(uint32_t id) const {
    auto resource = m_resources.find(id);
    return resource != m_resources.end() ? resource->second : std::string();
}

void CRecordingBackend::Record(EGfxCall call, EGfxResult result, std::string detail, int depth) {
    if (m_logging) m_log.push_back(SGfxRecord{call, result, depth, std::move(detail)});
}

void CRecordingBackend::FillWindowSize(SGfxPresentParameters& parameters) const {
    if (!parameters.windowed) return;
    if (parameters.backBufferWidth == 0) parameters.backBufferWidth = m_windowWidth;
    if (parameters.backBufferHeight == 0) parameters.backBufferHeight = m_windowHeight;
}

EGfxResult CRecordingBackend::CreateDevice(uint32_t adapter, SGfxPresentParameters& parameters) {
    FillWindowSize(parameters);
    m_parameters = parameters;
    m_sceneDepth = 0;
    Record(EGfxCall::CreateDevice, EGfxResult::Ok, Presentation(parameters));
    return EGfxResult::Ok;
}

void CRecordingBackend::DestroyDevice() { Record(EGfxCall::DestroyDevice, EGfxResult::Ok, ""); }

EGfxResult CRecordingBackend::Reset(SGfxPresentParameters& parameters) {
    FillWindowSize(parameters);
    m_parameters = parameters;
    Record(EGfxCall::Reset, EGfxResult::Ok, Presentation(parameters));
    return EGfxResult::Ok;
}

EGfxResult CRecordingBackend::CreateResource(const SGfxResourceDesc& resource) {
    m_resources[resource.id] = resource.name;
    Record(EGfxCall::CreateResource, EGfxResult::Ok,
           std::string(GfxResourceTypeName(resource.type)) + " " + resource.name + " " + std::to_string(resource.bytes) +
               " bytes");
    return EGfxResult::Ok;
}

void CRecordingBackend::DestroyResource(const SGfxResourceDesc& resource) {
    m_resources.erase(resource.id);
    std::erase_if(m_texels, [&resource](const auto& entry) { return entry.first.first == resource.id; });
    Record(EGfxCall::DestroyResource, EGfxResult::Ok, resource.name);
}

void CRecordingBackend::ReportLiveResource(const SGfxResourceDesc& resource, EGfxLiveCheck check) {
    if (check == EGfxLiveCheck::Reset) {
        Record(EGfxCall::LiveResource, EGfxResult::Ok, resource.name + " at reset");
        if (m_strict) Fail(resource.name + " (default pool) is alive at a reset");
        return;
    }
    Record(EGfxCall::LiveResource, EGfxResult::Ok, resource.name + " after the device");
    Fail(resource.name + " outlives its device");
}

void CRecordingBackend::BeginScene(int depth) {
    m_sceneDepth = depth;
    Record(EGfxCall::BeginScene, EGfxResult::Ok, std::to_string(depth), depth);
}

void CRecordingBackend::EndScene(int depth) {
    Record(EGfxCall::EndScene, EGfxResult::Ok, std::to_string(depth), depth);
    m_sceneDepth = depth - 1;
}

void CRecordingBackend::SetRenderTarget(uint32_t index, const SGfxResourceDesc* surface) {
    Record(EGfxCall::SetRenderTarget, EGfxResult::Ok,
           std::to_string(index) + " " + (surface != nullptr ? surface->name : std::string("none")));
}

void CRecordingBackend::SetDepthStencilSurface(const SGfxResourceDesc* surface) {
    Record(EGfxCall::SetDepthStencilSurface, EGfxResult::Ok, surface != nullptr ? surface->name : "none");
}

void CRecordingBackend::Clear(const SGfxDeviceState& state, const std::vector<SGfxRect>& rects, uint32_t flags,
                              uint32_t color, float z, uint32_t stencil) {
    char text[160];
    const SGfxViewport& viewport = state.viewport;
    std::snprintf(text, sizeof text, "%s %08x z=%g stencil=%u viewport=%u,%u %ux%u rects=%zu",
                  ClearFlagWords(flags).c_str(), color, static_cast<double>(z), stencil, viewport.x, viewport.y,
                  viewport.width, viewport.height, rects.size());
    Record(EGfxCall::Clear, EGfxResult::Ok, text);
}

EGfxResult CRecordingBackend::Present() {
    Record(EGfxCall::Present, EGfxResult::Ok, std::to_string(++m_frame));
    return EGfxResult::Ok;
}

void CRecordingBackend::SetGammaRamp(const SGfxGammaRamp& ramp) {
    m_gammaRamp = ramp;
    Record(EGfxCall::SetGammaRamp, EGfxResult::Ok, "");
}

void CRecordingBackend::ReportInvalidCall(const std::string& kind) {
    Record(EGfxCall::InvalidCall, EGfxResult::Ok, kind);
    if (m_strict) Fail("InvalidCall: " + kind);
}

void CRecordingBackend::Note(EGfxCall call, EGfxResult result, const std::string& detail) {
    Record(call, result, detail);
}

void CRecordingBackend::UpdateTexture(const SGfxResourceDesc& resource, uint32_t level, EGfxFormat format,
                                      const SGfxImageLevel& texels) {
    if (!m_logging) return;  // the null driver keeps no texels
    m_texels[{resource.id, level}] = GfxDecodeLevel(texels, format);
    Record(EGfxCall::UpdateTexture, EGfxResult::Ok,
           resource.name + " level " + std::to_string(level) + " " + std::to_string(texels.width) + "x" +
               std::to_string(texels.height) + (texels.depth > 1 ? "x" + std::to_string(texels.depth) : "") + " " +
               GfxFormatName(format));
}

const SGfxPixels* CRecordingBackend::GetTexels(uint32_t id, uint32_t level) const {
    auto found = m_texels.find({id, level});
    return found != m_texels.end() ? &found->second : nullptr;
}
