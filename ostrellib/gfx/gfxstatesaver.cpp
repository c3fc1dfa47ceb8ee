// The remembered states of the 2D helpers and their restoration.
#include "gfx/gfxstatesaver.h"

#include <algorithm>

#include "gfx/gfxdevice.h"

namespace {
// Remembers the value of a key at its first change.
template <typename Read>
void Remember(std::vector<CGfxStateSaver::SSaved>& saved, uint32_t key, Read read) {
    // The first value wins: when a state goes from 1 to 2 to 3, the entry keeps 1. The callback
    // runs only for a new key, so a repeated change doesn't read the device again.
    for (const auto& entry : saved)
        if (entry.key == key) return;
    saved.push_back({key, read()});
}
}  // namespace

CGfxStateSaver::CGfxStateSaver(CGfxDevice& device) : m_device(device) {}

// Call this before the first setter. Restore compares the count taken here with the device's count
// to find out whether a reset happened in between.
void CGfxStateSaver::Begin() {
    Forget();
    m_resetCount = m_device.GetResetCount();
}

void CGfxStateSaver::Forget() {
    m_renderStates.clear();
    m_stageStates.clear();
    m_samplerStates.clear();
    m_transforms.clear();
    m_texture.reset();
    m_fvf.reset();
    m_stream.reset();
}

void CGfxStateSaver::SetRenderState(EGfxRenderState state, uint32_t value) {
    // The old value must be read before the device call below, or the new value would be saved as
    // the old one.
    Remember(m_renderStates, static_cast<uint32_t>(state), [&] { return m_device.GetState().GetRenderState(state); });
    m_device.SetRenderState(state, value);
}

void CGfxStateSaver::SetStageState(uint32_t stage, EGfxTextureStageState state, uint32_t value) {
    // Stage and state are packed into one key, which Restore splits by division and remainder. If
    // the count were 10, stage 2 and state 3 would give 23, then 23 / 10 = 2 and 23 % 10 = 3. This
    // needs every state to be below the count.
    Remember(m_stageStates, stage * GfxTextureStageStateCount + static_cast<uint32_t>(state),
             [&] { return m_device.GetState().GetStageState(stage, state); });
    m_device.SetTextureStageState(stage, state, value);
}

void CGfxStateSaver::SetSamplerState(uint32_t sampler, EGfxSamplerState state, uint32_t value) {
    Remember(m_samplerStates, sampler * GfxSamplerStateCount + static_cast<uint32_t>(state),
             [&] { return m_device.GetState().GetSamplerState(sampler, state); });
    m_device.SetSamplerState(sampler, state, value);
}

void CGfxStateSaver::SetTransform(EGfxTransform transform, const SGfxMatrix& matrix) {
    bool known = std::any_of(m_transforms.begin(), m_transforms.end(),
                             [&](const auto& entry) { return entry.first == transform; });
    if (!known) m_transforms.emplace_back(transform, m_device.GetState().GetTransform(transform));
    m_device.SetTransform(transform, matrix);
}

void CGfxStateSaver::SetTexture(std::shared_ptr<CGfxResource> texture) {
    // The optional tells "not remembered" from "remembered as no texture": an empty pointer is a
    // valid saved value, and Restore then unbinds the texture. The saved pointer also keeps the
    // old texture alive until Forget.
    if (!m_texture) m_texture = m_device.GetState().textures[0];
    m_device.SetTexture(0, std::move(texture));
}

void CGfxStateSaver::SetFVF(uint32_t fvf) {
    if (!m_fvf) m_fvf = m_device.GetState().fvf;
    m_device.SetFVF(fvf);
}

void CGfxStateSaver::KeepStream() {
    // Nothing is set here, so this must be called before the draw that disturbs the stream.
    if (!m_stream) m_stream = m_device.GetState().stream;
}

void CGfxStateSaver::Restore(bool save) {
    if (save && m_device.GetResetCount() == m_resetCount) {
        for (const SSaved& entry : m_renderStates) {
            m_device.SetRenderState(static_cast<EGfxRenderState>(entry.key), entry.value);
        }
        for (const SSaved& entry : m_stageStates) {
            m_device.SetTextureStageState(entry.key / GfxTextureStageStateCount,
                                          static_cast<EGfxTextureStageState>(entry.key % GfxTextureStageStateCount),
                                          entry.value);
        }
        for (const SSaved& entry : m_samplerStates) {
            m_device.SetSamplerState(entry.key / GfxSamplerStateCount,
                                     static_cast<EGfxSamplerState>(entry.key % GfxSamplerStateCount), entry.value);
        }
        for (const auto& [transform, matrix] : m_transforms) m_device.SetTransform(transform, matrix);
        if (m_texture) m_device.SetTexture(0, *m_texture);
        if (m_fvf) m_device.SetFVF(*m_fvf);
        if (m_stream) m_device.SetStreamSource(0, m_stream->buffer, m_stream->offset, m_stream->stride);
    }
    // Forgetting happens on every path, so a second Restore puts nothing back and the saved
    // texture and vertex buffer references are released.
    Forget();
}
