// What an OpenGL 3.3 device offers, the call names of the log and the refusal of misuse.
#include "gfx/gfxbackend.h"

#include <algorithm>
#include <cstring>

#include "gfx/image/image.h"
#include "log/logstream.h"

// Turns calls and draw kinds into log names, finds the vertices a draw reads, describes a default
// OpenGL 3.3 machine and refuses misuse. The two name functions have no default case, so a
// compiler can warn about an enumerator left out, and a value outside the enum gives "Unknown".
// StreamVertexAt builds on IndexAt for indexed draws, and VertexData in the header turns its
// result into an address. The only state kept between calls is the list of kinds CGfxInvalidCalls
// has already logged.
const char* GfxCallName(EGfxCall call) {
    switch (call) {
        case EGfxCall::CreateDevice: return "CreateDevice";
        case EGfxCall::DestroyDevice: return "DestroyDevice";
        case EGfxCall::BeginScene: return "BeginScene";
        case EGfxCall::EndScene: return "EndScene";
        case EGfxCall::Clear: return "Clear";
        case EGfxCall::Present: return "Present";
        case EGfxCall::TestCooperativeLevel: return "TestCooperativeLevel";
        case EGfxCall::Reset: return "Reset";
        case EGfxCall::SetGammaRamp: return "SetGammaRamp";
        case EGfxCall::SetRenderTarget: return "SetRenderTarget";
        case EGfxCall::SetDepthStencilSurface: return "SetDepthStencilSurface";
        case EGfxCall::CreateResource: return "CreateResource";
        case EGfxCall::DestroyResource: return "DestroyResource";
        case EGfxCall::CreateQuery: return "CreateQuery";
        case EGfxCall::InvalidCall: return "InvalidCall";
        case EGfxCall::LiveResource: return "LiveResource";
        case EGfxCall::CreateEffect: return "CreateEffect";
        case EGfxCall::DestroyEffect: return "DestroyEffect";
        case EGfxCall::EffectPass: return "EffectPass";
        case EGfxCall::UpdateBuffer: return "UpdateBuffer";
        case EGfxCall::Draw: return "Draw";
        case EGfxCall::UpdateTexture: return "UpdateTexture";
        case EGfxCall::DrawText: return "DrawText";
        case EGfxCall::ReadBack: return "ReadBack";
    }
    return "Unknown";
}

const char* GfxDrawKindName(EGfxDrawKind kind) {
    switch (kind) {
        case EGfxDrawKind::Primitive: return "DrawPrimitive";
        case EGfxDrawKind::IndexedPrimitive: return "DrawIndexedPrimitive";
        case EGfxDrawKind::PrimitiveUP: return "DrawPrimitiveUP";
        case EGfxDrawKind::IndexedPrimitiveUP: return "DrawIndexedPrimitiveUP";
    }
    return "Unknown";
}

// For indexed draws only, and k is not checked here: the draw must have been validated first.
uint32_t SGfxDrawCall::IndexAt(uint32_t k) const {
    // Widening startIndex to 64 bits keeps the sum and the byte offset from wrapping. With
    // startIndex 6, k 2 and two-byte indices, the read starts at byte 16.
    const uint8_t* at = indexData + (uint64_t{startIndex} + k) * indexSize;
    if (indexSize == 2) {
        uint16_t index;
        // Copying the bytes avoids a misaligned read, since indexData is a plain byte pointer that
        // need not be aligned for the index type.
        std::memcpy(&index, at, sizeof index);
        return index;
    }
    // Any size other than 2 is read as four bytes.
    uint32_t index;
    std::memcpy(&index, at, sizeof index);
    return index;
}

// Signed 64-bit, because baseVertex may be negative: base -4 and index 10 give vertex 6. It also
// makes VertexData multiply by the stride in 64 bits.
int64_t SGfxDrawCall::StreamVertexAt(uint32_t k) const {
    if (!IsIndexed()) return int64_t{startVertex} + k;
    return int64_t{baseVertex} + IndexAt(k);
}

std::vector<EGfxFormat> GfxTextureFormats(bool s3tc) {
    std::vector<EGfxFormat> formats{EGfxFormat::A8R8G8B8, EGfxFormat::X8R8G8B8, EGfxFormat::R5G6B5,
                                    EGfxFormat::X1R5G5B5, EGfxFormat::A1R5G5B5, EGfxFormat::A4R4G4B4,
                                    EGfxFormat::X4R4G4B4, EGfxFormat::A2R10G10B10, EGfxFormat::L8,
                                    EGfxFormat::A8, EGfxFormat::A8L8, EGfxFormat::R16F, EGfxFormat::R32F};
    // Without S3TC the compressed formats are left out of the list, while the others stay the
    // same.
    if (s3tc) formats.insert(formats.end(), {EGfxFormat::DXT1, EGfxFormat::DXT3, EGfxFormat::DXT5});
    return formats;
}

SGfxSystemInfo GfxDefaultSystemInfo() {
    SGfxSystemInfo info;
    SGfxAdapterInfo adapter;
    adapter.identifier.description = "OpenGL 3.3";
    adapter.identifier.driver = "3.3";
    adapter.desktopMode = SGfxDisplayMode{1024, 768, 60, EGfxFormat::X8R8G8B8};
    // The desktop mode is also the one listed mode, so the list is not empty before a platform
    // query fills it.
    adapter.modes = {adapter.desktopMode};
    // Stores a copy, so the adapter has to be complete by this point.
    info.adapters.push_back(adapter);

    // A reference, so the assignments below write straight into the returned info.
    SGfxCaps& caps = info.caps;
    caps.devCaps = GfxDevCapsHwTransformAndLight;
    caps.maxTextureWidth = caps.maxTextureHeight = 8192;
    caps.maxVolumeExtent = 2048;
    caps.maxAnisotropy = 16;
    // Tied to the constant that sizes the key's stage array, so the offer and the fixed-function
    // key cover the same number of stages.
    caps.maxTextureBlendStages = GfxTextureStageCount;
    caps.maxSimultaneousTextures = GfxTextureStageCount;
    caps.maxActiveLights = 8;
    // One more than the three weights a key can hold, as the last matrix takes the weight that
    // remains.
    caps.maxVertexBlendMatrices = 4;
    caps.maxVertexBlendMatrixIndex = 0;
    caps.maxPointSize = 64.0f;
    caps.maxPrimitiveCount = 0xFFFFF;
    caps.maxVertexIndex = 0xFFFFFF;
    caps.maxStreams = 1;
    caps.vertexShaderVersion = GfxVertexShaderVersion(3, 0);
    caps.pixelShaderVersion = GfxPixelShaderVersion(3, 0);

    info.maxSamples = 4;
    info.renderTargetFormats = {EGfxFormat::A8R8G8B8, EGfxFormat::X8R8G8B8, EGfxFormat::R32F};
    info.depthStencilFormats = {EGfxFormat::D16, EGfxFormat::D24X8};
    // Assumes S3TC is there until the platform query says otherwise.
    info.textureFormats = GfxTextureFormats(true);
    // In bytes: 128 x 1024 x 1024.
    info.videoMemory = 134217728;
    return info;
}

// Logging goes through the other overload, which drops repeats, while the backend is told
// unconditionally: the same kind refused three times gives one log line and three reports.
EGfxResult CGfxInvalidCalls::Refuse(CGfxBackend& backend, const std::string& kind) {
    Refuse(kind);
    backend.ReportInvalidCall(kind);
    return EGfxResult::InvalidCall;
}

// Kinds are compared as whole strings and remembered per object. Text that varies from call to
// call would therefore log each time and make the list grow, and two objects each log the same
// kind once.
EGfxResult CGfxInvalidCalls::Refuse(const std::string& kind) {
    if (std::find(m_logged.begin(), m_logged.end(), kind) == m_logged.end()) {
        m_logged.push_back(kind);
        LOG(LOG_OSTREL_ERROR) << "Graphics: invalid call: " << kind << std::endl;
    }
    return EGfxResult::InvalidCall;
}
