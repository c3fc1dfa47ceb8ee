// Effects: parameters, techniques, passes through the device's tables, and loading from files.
#include "gfx/effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/exception.h"
#include "file/pathresolver.h"
#include "gfx/gfxdevice.h"
#include "log/logstream.h"

namespace {

// Turns a parsed effect file into lists of device states and runs its passes through the device.
// Construction translates the file's keys and gives the samplers their units; from then on a
// sampler's entry in m_values holds its unit, where other parameters keep their value. The setters
// change only the stored values and textures, which BeginPass and CommitChanges carry to the
// device. Calls run Begin, BeginPass, EndPass, End, with Begin saving device states and End
// restoring them unless the flags decline it. The loading functions hand out an effect only after
// the backend has accepted it.
template <typename TEnum>
constexpr uint32_t N(TEnum value) { return static_cast<uint32_t>(value); }

// The device's render state of each effect key, in the order of EGfxEffectRenderState.
constexpr EGfxRenderState kRenderStates[] = {
    EGfxRenderState::ZEnable, EGfxRenderState::FillMode, EGfxRenderState::ShadeMode, EGfxRenderState::ZWriteEnable,
    EGfxRenderState::AlphaTestEnable, EGfxRenderState::LastPixel, EGfxRenderState::SrcBlend,
    EGfxRenderState::DestBlend, EGfxRenderState::CullMode, EGfxRenderState::ZFunc, EGfxRenderState::AlphaRef,
    EGfxRenderState::AlphaFunc, EGfxRenderState::DitherEnable, EGfxRenderState::AlphaBlendEnable,
    EGfxRenderState::FogEnable, EGfxRenderState::SpecularEnable, EGfxRenderState::FogColor,
    EGfxRenderState::FogTableMode, EGfxRenderState::FogStart, EGfxRenderState::FogEnd, EGfxRenderState::FogDensity,
    EGfxRenderState::RangeFogEnable, EGfxRenderState::TextureFactor, EGfxRenderState::Clipping,
    EGfxRenderState::Lighting, EGfxRenderState::Ambient, EGfxRenderState::FogVertexMode, EGfxRenderState::ColorVertex,
    EGfxRenderState::LocalViewer, EGfxRenderState::NormalizeNormals, EGfxRenderState::DiffuseMaterialSource,
    EGfxRenderState::SpecularMaterialSource, EGfxRenderState::AmbientMaterialSource,
    EGfxRenderState::EmissiveMaterialSource, EGfxRenderState::VertexBlend, EGfxRenderState::PointSize,
    EGfxRenderState::PointSizeMin, EGfxRenderState::PointSpriteEnable, EGfxRenderState::PointScaleEnable,
    EGfxRenderState::PointScaleA, EGfxRenderState::PointScaleB, EGfxRenderState::PointScaleC,
    EGfxRenderState::PointSizeMax, EGfxRenderState::ColorWriteEnable, EGfxRenderState::BlendOp,
    EGfxRenderState::ScissorTestEnable, EGfxRenderState::SlopeScaleDepthBias, EGfxRenderState::DepthBias,
    EGfxRenderState::SeparateAlphaBlendEnable, EGfxRenderState::SrcBlendAlpha, EGfxRenderState::DestBlendAlpha,
    EGfxRenderState::BlendOpAlpha, EGfxRenderState::BlendFactor};
// The table is indexed by the effect key, so a new key needs its entry at the same place. This
// check catches a wrong number of entries, not two that are swapped.
static_assert(std::size(kRenderStates) == N(EGfxEffectRenderState::BlendFactor) + 1);

// The device's sampler state of each sampler key, in the order of EGfxEffectSamplerState.
constexpr EGfxSamplerState kSamplerStates[] = {
    EGfxSamplerState::MinFilter, EGfxSamplerState::MagFilter, EGfxSamplerState::MipFilter,
    EGfxSamplerState::MipMapLodBias, EGfxSamplerState::MaxAnisotropy, EGfxSamplerState::AddressU,
    EGfxSamplerState::AddressV, EGfxSamplerState::AddressW};
// Like the render state table, this checks the length only; the order has to be kept by hand.
static_assert(std::size(kSamplerStates) == N(EGfxEffectSamplerState::AddressW) + 1);

// The value kinds whose effect enums list the device's values in the device's order.
static_assert(N(EGfxEffectBlendOp::Max) == N(EGfxBlendOp::Max));
// The kinds checked here take the default branch of DeviceValue, which passes the number on
// unchanged. Each check compares a single enumerator, so a change to either enum must keep the
// rest in step.
static_assert(N(EGfxEffectCompare::Always) == N(EGfxCompare::Always));
static_assert(N(EGfxEffectCull::CounterClockwise) == N(EGfxCull::CCW));
static_assert(N(EGfxEffectFill::Solid) == N(EGfxFillMode::Solid));
static_assert(N(EGfxEffectFogMode::Linear) == N(EGfxFogMode::Linear));
static_assert(N(EGfxEffectMaterialSource::Color2) == N(EGfxMaterialSource::Color2));
static_assert(N(EGfxEffectFilter::Anisotropic) == N(EGfxTextureFilter::Anisotropic));
static_assert(N(EGfxEffectAddress::MirrorOnce) == N(EGfxTextureAddress::MirrorOnce));
static_assert(GfxColorMaskRed == GfxColorWriteRed && GfxColorMaskAlpha == GfxColorWriteAlpha);

// Only the two constant-factor blends are renumbered. The two-way blends never get here from a
// pass, because MapStates splits them into two states first.
uint32_t DeviceBlend(uint32_t value) {
    switch (static_cast<EGfxEffectBlend>(value)) {
        case EGfxEffectBlend::BlendFactor: return N(EGfxBlend::BlendFactor);
        case EGfxEffectBlend::InvBlendFactor: return N(EGfxBlend::InvBlendFactor);
        default: return value;  // Zero to SrcAlphaSat in the device's order
    }
}

// Translates a value of an effect key into the number the device's tables expect; the kind decides
// how the number is read, since the same number means different things for different keys.
uint32_t DeviceValue(EGfxEffectValueKind kind, uint32_t value) {
    switch (kind) {
        case EGfxEffectValueKind::Blend: return DeviceBlend(value);
        case EGfxEffectValueKind::Shade:  // no device shades per pixel: Phong is Gouraud, as in D3D9
            return value == N(EGfxEffectShade::Flat) ? N(EGfxShadeMode::Flat) : N(EGfxShadeMode::Gouraud);
        case EGfxEffectValueKind::VertexBlend: {
            // Indexed directly by the effect's value, without a range check, so the entries must
            // follow the order of the effect's enum and the value must lie within the table.
            constexpr EGfxVertexBlend kBlends[] = {EGfxVertexBlend::Disable, EGfxVertexBlend::Weights1,
                                                   EGfxVertexBlend::Weights2, EGfxVertexBlend::Weights3,
                                                   EGfxVertexBlend::Tweening, EGfxVertexBlend::ZeroWeights};
            return N(kBlends[value]);
        }
        default: return value;
    }
}

// A sampler named texN with N a unit of the device: N; otherwise -1.
int NamedUnit(const std::string& name) {
    // Exactly one digit is accepted: "tex3" gives 3 when the device has that unit, while "tex10"
    // and "Tex3" give -1. A digit past the last unit also gives -1, so that sampler is placed like
    // one with any other name.
    if (name.size() != 4 || name.compare(0, 3, "tex") != 0 || name[3] < '0' || name[3] > '9') return -1;
    const int unit = name[3] - '0';
    return unit < static_cast<int>(GfxSamplerCount) ? unit : -1;
}

// Samplers are the parameters without number components. The value setters use this test to refuse
// them, because writing numbers there would overwrite the sampler's unit.
bool IsSampler(const SGfxEffectParameter& parameter) { return GfxEffectParameterComponents(parameter.type) == 0; }

uint32_t FloatWord(EGfxEffectParameterType type, float value) {
    switch (type) {
        case EGfxEffectParameterType::Int: {  // towards zero, saturating; NaN is 0
            // NaN fails both comparisons below and would reach the cast, whose result is undefined
            // for it.
            if (std::isnan(value)) return 0;
            // The bound is 2 to the power 31, because INT32_MAX has no exact float. Converting a
            // float outside the int32_t range is undefined, so 3e9 has to be caught here and
            // becomes 2147483647.
            if (value >= 2147483648.0f) return static_cast<uint32_t>(INT32_MAX);
            if (value <= -2147483648.0f) return static_cast<uint32_t>(INT32_MIN);
            return static_cast<uint32_t>(static_cast<int32_t>(value));
        }
        case EGfxEffectParameterType::Bool: return value != 0.0f ? 1 : 0;
        default: return GfxFloatBits(value);
    }
}

// Effect files larger than this are refused unread.
constexpr std::uintmax_t kMaxEffectFileBytes = 4 * 1024 * 1024;

}  // namespace

// The effect keeps the device alive and owns the parsed file. Values start as the file's defaults,
// textures start empty, and techniques count as valid until MakeOnBackend brings the backend's
// answer.
CGfxEffect::CGfxEffect(std::shared_ptr<CGfxDevice> device, SGfxEffectFile file, std::string name)
    : m_device(std::move(device)), m_file(std::move(file)) {
    m_desc.name = std::move(name);
    // Points into this very object, so the effect has to stay at its address while the description
    // is in use.
    m_desc.file = &m_file;
    m_valid.assign(m_file.techniques.size(), true);
    m_reportedInvalid.assign(m_file.techniques.size(), false);
    for (const SGfxEffectParameter& parameter : m_file.parameters) m_values.push_back(parameter.defaults);
    m_textures.resize(m_file.parameters.size());
    MapStates();
    // Runs after the defaults are stored, since it replaces the samplers' entries in m_values with
    // their units.
    AssignSamplerUnits();
}

CGfxEffect::~CGfxEffect() {
    // An effect destroyed between Begin and End still closes its pass and gives the saved states
    // back, which needs the device and so comes before the backend's part is destroyed.
    if (m_begun) End();
    // The id is 0 when the backend never made the effect or refused it; there is nothing to
    // destroy then.
    if (m_desc.id != 0) m_device->GetBackend().DestroyEffect(m_desc);
}

// Adds the effect's name to the message before the call is refused. It is const so that the
// lookups and getters can refuse as well.
EGfxResult CGfxEffect::Refuse(const std::string& kind) const {
    return m_invalidCalls.Refuse(m_device->GetBackend(), "effect " + m_desc.name + ": " + kind);
}

// Translates the pass and sampler keys once, so that BeginPass only has to replay finished lists.
// The render states are found by technique index, then pass index, in the order the file gives
// them; when a pass sets a state twice, the later value therefore wins.
void CGfxEffect::MapStates() {
    for (const SGfxEffectTechnique& technique : m_file.techniques) {
        std::vector<std::vector<SDeviceRenderState>>& passes = m_passStates.emplace_back();
        for (const SGfxEffectPass& pass : technique.passes) {
            std::vector<SDeviceRenderState>& states = passes.emplace_back();
            for (const SGfxEffectPassState& key : pass.states) {
                const EGfxRenderState state = kRenderStates[N(key.state)];
                const EGfxEffectValueKind kind = GfxEffectValueKindOf(key.state);
                const bool both = key.value == N(EGfxEffectBlend::BothSrcAlpha) ||
                                  key.value == N(EGfxEffectBlend::BothInvSrcAlpha);
                // The numbers of the two-way blends mean this only for a blend key; another kind
                // may use the same numbers for something else, so the kind has to be checked as
                // well.
                if (kind != EGfxEffectValueKind::Blend || !both) {
                    states.push_back({state, DeviceValue(kind, key.value)});
                    continue;
                }
                // The two-way blends set the source and the destination factor together.
                const bool alpha = state == EGfxRenderState::SrcBlendAlpha || state == EGfxRenderState::DestBlendAlpha;
                // For example, BothInvSrcAlpha on either colour blend key gives SrcBlend =
                // InvSrcAlpha and DestBlend = SrcAlpha; on an alpha key the same pair goes to the
                // separate alpha states.
                const bool inverse = key.value == N(EGfxEffectBlend::BothInvSrcAlpha);
                const EGfxBlend source = inverse ? EGfxBlend::InvSrcAlpha : EGfxBlend::SrcAlpha;
                const EGfxBlend destination = inverse ? EGfxBlend::SrcAlpha : EGfxBlend::InvSrcAlpha;
                states.push_back({alpha ? EGfxRenderState::SrcBlendAlpha : EGfxRenderState::SrcBlend, N(source)});
                states.push_back({alpha ? EGfxRenderState::DestBlendAlpha : EGfxRenderState::DestBlend, N(destination)});
            }
        }
    }
    // One list for each parameter, so that the index matches m_values and m_textures; the lists of
    // parameters that are not samplers stay empty.
    m_samplerKeys.resize(m_file.parameters.size());
    for (const SGfxEffectSampler& sampler : m_file.samplers) {
        const GfxEffectHandle parameter = GetParameterByName(sampler.name);
        if (parameter == 0) continue;  // the parser refuses sampler lines without their uniform
        for (const SGfxEffectSamplerKey& key : sampler.keys)
            m_samplerKeys[parameter - 1].push_back(
                {kSamplerStates[N(key.state)], DeviceValue(GfxEffectValueKindOf(key.state), key.value)});
    }
}

// With samplers "glow", "tex0" and "tex2" on a device of at least three units, the first loop
// takes units 0 and 2 and the second gives "glow" unit 1. Doing it in one loop would let "glow"
// take unit 0 before "tex0" could claim it.
void CGfxEffect::AssignSamplerUnits() {
    // texN first, then the others in declaration order into the lowest free units. GfxCreateEffect has
    // refused files with more samplers than units.
    for (size_t i = 0; i < m_file.parameters.size(); ++i) {
        if (!IsSampler(m_file.parameters[i])) continue;
        const int unit = NamedUnit(m_file.parameters[i].name);
        if (unit < 0) continue;
        // The entry becomes a single word, the unit, which BeginPass, BindTextures and
        // GetSamplerUnit read as element 0.
        m_values[i] = {static_cast<uint32_t>(unit)};
        m_unitMask |= 1U << unit;
    }
    for (size_t i = 0; i < m_file.parameters.size(); ++i) {
        if (!IsSampler(m_file.parameters[i]) || NamedUnit(m_file.parameters[i].name) >= 0) continue;
        uint32_t unit = 0;
        while (unit < GfxSamplerCount && (m_unitMask & (1U << unit)) != 0) ++unit;
        if (unit == GfxSamplerCount) break;
        m_values[i] = {unit};
        // The mask also tells Begin and End which units to save and restore.
        m_unitMask |= 1U << unit;
    }
}

// The second half of construction, kept apart from the constructor so that a refusal can be
// returned as a result with the backend's messages. GfxCreateEffect calls it before anyone else
// gets the effect.
EGfxResult CGfxEffect::MakeOnBackend(const std::string& text, std::string& errors) {
    // The id is set first because the backend receives it within the description.
    m_desc.id = m_device->NextEffectId();
    std::vector<bool> valid(m_file.techniques.size(), true);
    const EGfxResult result = m_device->GetBackend().CreateEffect(m_desc, text, valid, errors);
    if (result != EGfxResult::Ok) {
        m_desc.id = 0;  // nothing for the backend to destroy
        return result;
    }
    // Bounded by both sizes, so the copy holds even if the backend changes the length of the
    // vector it was given.
    for (size_t i = 0; i < m_valid.size() && i < valid.size(); ++i) m_valid[i] = valid[i];
    return EGfxResult::Ok;
}

// ---- Parameters and techniques ----------------------------------------------------------------------

GfxEffectHandle CGfxEffect::GetParameterByName(std::string_view name) const {
    // A handle is the index plus one, which leaves 0 free for "not found". When names repeat, the
    // first one wins.
    for (size_t i = 0; i < m_file.parameters.size(); ++i)
        if (m_file.parameters[i].name == name) return static_cast<GfxEffectHandle>(i + 1);
    return 0;
}

GfxEffectHandle CGfxEffect::GetTechniqueByName(std::string_view name) const {
    for (size_t i = 0; i < m_file.techniques.size(); ++i)
        if (m_file.techniques[i].name == name) return static_cast<GfxEffectHandle>(i + 1);
    return 0;
}

// Turns a name or a handle into an index, or reports the call and returns -1. A handle is only a
// position: handle 3 means the third parameter of whichever effect it is passed to, so handles
// must not be carried from one effect to another.
int CGfxEffect::FindParameter(const CGfxHandleOrName& parameter, const char* call) const {
    const GfxEffectHandle handle = parameter.IsName() ? GetParameterByName(parameter.GetName()) : parameter.GetHandle();
    // An unknown name arrives here as 0, so one test covers both names and handles.
    if (handle == 0 || handle > m_file.parameters.size()) {
        Refuse(std::string(call) + ": no such parameter");
        return -1;
    }
    return static_cast<int>(handle - 1);
}

int CGfxEffect::FindTechnique(const CGfxHandleOrName& technique, const char* call) const {
    const GfxEffectHandle handle = technique.IsName() ? GetTechniqueByName(technique.GetName()) : technique.GetHandle();
    if (handle == 0 || handle > m_file.techniques.size()) {
        Refuse(std::string(call) + ": no such technique");
        return -1;
    }
    return static_cast<int>(handle - 1);
}

// Returns 0 for an unknown handle or a parameter that is not a sampler, which is also the number
// of a real unit; a caller that must tell them apart has to know the parameter's type.
uint32_t CGfxEffect::GetSamplerUnit(GfxEffectHandle parameter) const {
    if (parameter == 0 || parameter > m_file.parameters.size() || !IsSampler(m_file.parameters[parameter - 1])) return 0;
    return m_values[parameter - 1][0];
}

EGfxResult CGfxEffect::FindNextValidTechnique(GfxEffectHandle after, GfxEffectHandle& technique) const {
    // A handle is one more than its index, so the handle after is already the index of the next
    // technique: after 0 starts at the first one, and after 2 looks from the third on. The current
    // technique does not change.
    for (size_t i = after; i < m_valid.size(); ++i) {
        if (!m_valid[i]) continue;
        technique = static_cast<GfxEffectHandle>(i + 1);
        return EGfxResult::Ok;
    }
    technique = 0;
    return EGfxResult::NotFound;
}

EGfxResult CGfxEffect::ValidateTechnique(CGfxHandleOrName technique) {
    const int index = FindTechnique(technique, "ValidateTechnique");
    if (index < 0) return EGfxResult::InvalidCall;
    // Reads the answer stored when the effect was made; the backend is not asked again.
    return m_valid[static_cast<size_t>(index)] ? EGfxResult::Ok : EGfxResult::Fail;
}

EGfxResult CGfxEffect::SetTechnique(CGfxHandleOrName technique) {
    const int index = FindTechnique(technique, "SetTechnique");
    if (index < 0) return EGfxResult::InvalidCall;
    // The technique selects the pass list that BeginPass indexes and the states Begin has saved,
    // so it has to stay the same until End.
    if (m_begun) return Refuse("SetTechnique between Begin and End");
    m_technique = static_cast<uint32_t>(index);
    return EGfxResult::Ok;
}

// ---- Running ----------------------------------------------------------------------------------------

EGfxResult CGfxEffect::Begin(uint32_t* passes, uint32_t flags) {
    if (m_begun) return Refuse("Begin twice");
    if (!m_valid[m_technique]) {
        if (!m_reportedInvalid[m_technique]) {  // once per technique: callers may try every frame
            m_reportedInvalid[m_technique] = true;
            LOG(LOG_OSTREL_ERROR) << "Graphics: effect " << m_desc.name << ": technique "
                                  << m_file.techniques[m_technique].name << " does not run on this device." << std::endl;
        }
        // A caller that loops over the pass count without looking at the result then runs no pass.
        if (passes != nullptr) *passes = 0;
        return EGfxResult::Fail;
    }
    m_saving = (flags & GfxEffectDoNotSaveState) == 0;
    // End compares this count to learn whether the device was reset in between.
    m_beginResetCount = m_device->GetResetCount();
    if (m_saving) {
        const SGfxDeviceState& state = m_device->GetState();
        m_saved.renderStates.clear();
        // Saves the states set by any pass of the technique, not just the first, because End
        // restores them once after the last pass. A state set by several passes is saved once,
        // with the value from before the effect.
        for (const std::vector<SDeviceRenderState>& pass : m_passStates[m_technique]) {
            for (const SDeviceRenderState& set : pass) {
                const bool known = std::any_of(m_saved.renderStates.begin(), m_saved.renderStates.end(),
                                               [&](const SDeviceRenderState& saved) { return saved.state == set.state; });
                if (!known) m_saved.renderStates.push_back({set.state, state.GetRenderState(set.state)});
            }
        }
        for (uint32_t unit = 0; unit < GfxSamplerCount; ++unit) {
            // Units that no sampler of this effect uses are neither saved nor touched by End.
            if ((m_unitMask & (1U << unit)) == 0) continue;
            m_saved.textures[unit] = state.textures[unit];
            m_saved.samplerStates[unit] = state.samplerStates[unit];
        }
    }
    // Set only once nothing can fail any more, so a Begin that was refused or failed needs no End.
    m_begun = true;
    if (passes != nullptr) *passes = static_cast<uint32_t>(m_passStates[m_technique].size());
    return EGfxResult::Ok;
}

// Applies the pass's render states, then the sampler states, and then announces the pass to the
// device before binding textures and uploading values.
EGfxResult CGfxEffect::BeginPass(uint32_t pass) {
    if (!m_begun) return Refuse("BeginPass without Begin");
    if (pass >= m_passStates[m_technique].size()) return Refuse("BeginPass: no such pass");
    if (m_pass >= 0) EndPass();  // callers that run the passes one after another without EndPass
    // Has to be set before UploadValues, which sends this index to the backend.
    m_pass = static_cast<int>(pass);
    for (const SDeviceRenderState& set : m_passStates[m_technique][pass]) m_device->SetRenderState(set.state, set.value);
    // The keys are stored by parameter, and the unit is looked up only here, as the first word of
    // the sampler's value.
    for (size_t i = 0; i < m_samplerKeys.size(); ++i)
        for (const SDeviceSamplerState& set : m_samplerKeys[i]) m_device->SetSamplerState(m_values[i][0], set.state, set.value);
    m_device->BeginEffectPass(this);
    BindTextures();
    UploadValues();
    return EGfxResult::Ok;
}

EGfxResult CGfxEffect::CommitChanges() {
    // The setters change only the stored copies, so a change made after BeginPass has to be sent
    // again before the draw that needs it. Outside a pass there is nothing to do, since the next
    // BeginPass sends everything, and the call still succeeds.
    if (m_pass >= 0 && m_device->IsEffectPassRunning(this)) PrepareDraw();
    return EGfxResult::Ok;
}

EGfxResult CGfxEffect::EndPass() {
    // Ending a pass does not restore any state; what the pass has set stays on the device until
    // another pass changes it or End restores it.
    if (m_pass < 0) return Refuse("EndPass without BeginPass");
    m_pass = -1;
    m_device->EndEffectPass(this);
    return EGfxResult::Ok;
}

EGfxResult CGfxEffect::End() {
    if (!m_begun) return Refuse("End without Begin");
    if (m_pass >= 0) EndPass();  // as D3DX, End closes the pass a caller left open
    m_begun = false;
    // Without saving, the states of the last pass stay on the device. Restoring after a reset
    // would bring back values from before it, so they are dropped, along with any saved textures.
    if (!m_saving || m_device->GetResetCount() != m_beginResetCount) {  // a reset has emptied the tables since
        m_saved = SSaved();
        return EGfxResult::Ok;
    }
    for (const SDeviceRenderState& saved : m_saved.renderStates) m_device->SetRenderState(saved.state, saved.value);
    for (uint32_t unit = 0; unit < GfxSamplerCount; ++unit) {
        if ((m_unitMask & (1U << unit)) == 0) continue;
        m_device->SetTexture(unit, std::move(m_saved.textures[unit]));
        // Begin saved the unit's complete set of sampler states, so all of them go back, including
        // those this effect never changed.
        for (uint32_t state = 0; state < GfxSamplerStateCount; ++state)
            m_device->SetSamplerState(unit, static_cast<EGfxSamplerState>(state), m_saved.samplerStates[unit][state]);
    }
    // Drops whatever is left of the saved states, so that no texture is kept beyond the run.
    m_saved = SSaved();
    return EGfxResult::Ok;
}

void CGfxEffect::PrepareDraw() {
    BindTextures();
    UploadValues();
}

void CGfxEffect::BindTextures() {
    // A sampler without a texture sets an empty one, which clears its unit instead of leaving the
    // texture of an earlier effect there.
    for (size_t i = 0; i < m_textures.size(); ++i)
        if (IsSampler(m_file.parameters[i])) m_device->SetTexture(m_values[i][0], m_textures[i]);
}

void CGfxEffect::UploadValues() {
    // Lives only until this function returns, so the backend must not keep its address; the
    // description and the values it points to belong to the effect.
    const SGfxEffectPassValues pass{&m_desc, m_technique, static_cast<uint32_t>(m_pass), &m_values};
    m_device->GetBackend().SetEffectPass(&pass);
}

// ---- Values -----------------------------------------------------------------------------------------

EGfxResult CGfxEffect::WriteNumbers(CGfxHandleOrName parameter, const float* numbers, size_t count, const char* call) {
    const int index = FindParameter(parameter, call);
    if (index < 0) return EGfxResult::InvalidCall;
    const SGfxEffectParameter& described = m_file.parameters[static_cast<size_t>(index)];
    if (IsSampler(described)) return Refuse(std::string(call) + ": " + described.name + " is a sampler");
    std::vector<uint32_t>& words = m_values[static_cast<size_t>(index)];
    // Stops at the shorter side: SetVector on a parameter of three words ignores w, and SetFloat
    // on one of four changes the first and keeps the other three. Neither counts as an error.
    for (size_t i = 0; i < count && i < words.size(); ++i) words[i] = FloatWord(described.type, numbers[i]);
    return EGfxResult::Ok;
}

EGfxResult CGfxEffect::SetMatrix(CGfxHandleOrName parameter, const SGfxMatrix& matrix) {
    const int index = FindParameter(parameter, "SetMatrix");
    if (index < 0) return EGfxResult::InvalidCall;
    if (m_file.parameters[static_cast<size_t>(index)].type != EGfxEffectParameterType::Matrix)
        return Refuse("SetMatrix: " + m_file.parameters[static_cast<size_t>(index)].name + " is not a mat4");
    static_assert(sizeof(SGfxMatrix) == 16 * sizeof(float));
    // Copied as it lies in memory, without transposing; the type check above ensures that the
    // parameter is a matrix.
    std::memcpy(m_values[static_cast<size_t>(index)].data(), &matrix, sizeof matrix);
    return EGfxResult::Ok;
}

EGfxResult CGfxEffect::SetVector(CGfxHandleOrName parameter, const SGfxVector4& vector) {
    const float numbers[] = {vector.x, vector.y, vector.z, vector.w};
    return WriteNumbers(parameter, numbers, 4, "SetVector");
}

EGfxResult CGfxEffect::SetFloat(CGfxHandleOrName parameter, float value) {
    return WriteNumbers(parameter, &value, 1, "SetFloat");
}

EGfxResult CGfxEffect::SetInt(CGfxHandleOrName parameter, int32_t value) {
    const int index = FindParameter(parameter, "SetInt");
    if (index < 0) return EGfxResult::InvalidCall;
    // A float holds whole numbers exactly only up to 16777216, so 16777217 would come back as
    // 16777216. An Int parameter therefore takes the value directly below, and the other types go
    // through the float, where WriteNumbers also refuses samplers.
    if (m_file.parameters[static_cast<size_t>(index)].type != EGfxEffectParameterType::Int) {
        const float number = static_cast<float>(value);
        return WriteNumbers(parameter, &number, 1, "SetInt");
    }
    m_values[static_cast<size_t>(index)][0] = static_cast<uint32_t>(value);
    return EGfxResult::Ok;
}

EGfxResult CGfxEffect::SetBool(CGfxHandleOrName parameter, bool value) {
    // Goes through a float so that the parameter's own type decides the stored form: true becomes
    // the integer 1 for an Int or a Bool.
    const float number = value ? 1.0f : 0.0f;
    return WriteNumbers(parameter, &number, 1, "SetBool");
}

EGfxResult CGfxEffect::SetTexture(CGfxHandleOrName parameter, std::shared_ptr<CGfxResource> texture) {
    const int index = FindParameter(parameter, "SetTexture");
    if (index < 0) return EGfxResult::InvalidCall;
    const SGfxEffectParameter& described = m_file.parameters[static_cast<size_t>(index)];
    if (!IsSampler(described)) return Refuse("SetTexture: " + described.name + " is not a sampler");
    // An empty pointer skips these checks and takes the texture away from the sampler.
    if (texture) {
        const EGfxResourceType type = texture->GetType();
        if (type != EGfxResourceType::Texture && type != EGfxResourceType::VolumeTexture)
            return Refuse("SetTexture: not a texture");
        if (!texture->BelongsTo(*m_device->GetResourceRegistry())) return Refuse("SetTexture: texture of another device");
    }
    // The effect shares ownership until another texture replaces this one. Within a pass the unit
    // itself changes only at the next BindTextures.
    m_textures[static_cast<size_t>(index)] = std::move(texture);
    return EGfxResult::Ok;
}

// Copies raw bytes without conversion, so they must already have the form of the parameter's type;
// for an Int, that means integers and not floats. Fewer bytes than the parameter holds leave the
// rest as it was.
EGfxResult CGfxEffect::SetValue(CGfxHandleOrName parameter, const void* data, uint32_t bytes) {
    const int index = FindParameter(parameter, "SetValue");
    if (index < 0) return EGfxResult::InvalidCall;
    const SGfxEffectParameter& described = m_file.parameters[static_cast<size_t>(index)];
    if (IsSampler(described)) return Refuse("SetValue: " + described.name + " is a sampler (SetTexture)");
    std::vector<uint32_t>& words = m_values[static_cast<size_t>(index)];
    // Unlike the number setters, which ignore surplus numbers, this refuses surplus bytes and
    // writes nothing.
    if (bytes > words.size() * sizeof(uint32_t)) return Refuse("SetValue: more bytes than " + described.name + " holds");
    if (bytes > 0 && data == nullptr) return Refuse("SetValue: no data");
    if (bytes > 0) std::memcpy(words.data(), data, bytes);
    return EGfxResult::Ok;
}

EGfxResult CGfxEffect::GetValue(CGfxHandleOrName parameter, void* data, uint32_t bytes) const {
    const int index = FindParameter(parameter, "GetValue");
    if (index < 0) return EGfxResult::InvalidCall;
    const std::vector<uint32_t>& words = m_values[static_cast<size_t>(index)];
    if (IsSampler(m_file.parameters[static_cast<size_t>(index)])) return Refuse("GetValue of a sampler");
    if (bytes > 0 && data == nullptr) return Refuse("GetValue: no room");
    // Copies at most what the parameter holds: asking for 16 bytes of a one-word value fills 4,
    // leaves the other 12 untouched and still returns Ok.
    if (bytes > 0) std::memcpy(data, words.data(), std::min<size_t>(bytes, words.size() * sizeof(uint32_t)));
    return EGfxResult::Ok;
}

EGfxResult CGfxEffect::GetTexture(CGfxHandleOrName parameter, std::shared_ptr<CGfxResource>& texture) const {
    const int index = FindParameter(parameter, "GetTexture");
    if (index < 0) return EGfxResult::InvalidCall;
    if (!IsSampler(m_file.parameters[static_cast<size_t>(index)])) return Refuse("GetTexture of a value");
    // May be empty, when no texture was set; on a refusal the caller's pointer keeps what it had.
    texture = m_textures[static_cast<size_t>(index)];
    return EGfxResult::Ok;
}

// ---- Loading ----------------------------------------------------------------------------------------

EGfxResult GfxCreateEffectPool(std::shared_ptr<CGfxEffectPool>& pool) {
    pool = std::make_shared<CGfxEffectPool>();
    return EGfxResult::Ok;
}

EGfxResult GfxCreateEffect(const std::shared_ptr<CGfxDevice>& device, const std::string& text, const std::string& name,
                           CGfxEffectPool* /*pool*/, std::shared_ptr<CGfxEffect>& effect, std::string& errors) {
    // Cleared first, so that after any failure the caller holds no effect, not even an earlier
    // one.
    effect.reset();
    errors.clear();
    SGfxEffectFile file;
    SGfxEffectFileError error;
    if (!GfxParseEffectFile(text, file, error)) {
        errors = GfxEffectFileErrorText(name, error);
        return EGfxResult::InvalidData;
    }
    const auto samplers = std::count_if(file.parameters.begin(), file.parameters.end(), IsSampler);
    // Checked before construction, because AssignSamplerUnits has no way to report a sampler left
    // without a unit.
    if (samplers > static_cast<long>(GfxSamplerCount)) {
        errors = GfxEffectFileErrorText(name, {0, "more samplers than the device's " + std::to_string(GfxSamplerCount) + " units"});
        return EGfxResult::InvalidData;
    }
    auto made = std::make_shared<CGfxEffect>(device, std::move(file), name);
    const EGfxResult result = made->MakeOnBackend(text, errors);
    // When the backend refuses, the object is destroyed on return, and its id of 0 keeps the
    // destructor from calling the backend.
    if (result == EGfxResult::Ok) effect = std::move(made);
    return result;
}

EGfxResult GfxCreateEffectFromFile(const std::shared_ptr<CGfxDevice>& device, const std::string& fileName,
                                   CGfxEffectPool* pool, std::shared_ptr<CGfxEffect>& effect, std::string& errors) {
    effect.reset();
    errors.clear();
    std::string path;
    try {
        // A missing file does not throw here: the path comes back with the missing part as given,
        // and the check below turns it into NotFound.
        path = ResolveWorkingPath(fileName);
    } catch (const CFileException&) {
        return EGfxResult::NotFound;  // the resolver has logged the refused name
    }
    std::error_code failure;
    // Folders and other special entries count as not found too. The error-code forms used here
    // report a failure without throwing.
    if (!std::filesystem::is_regular_file(path, failure)) return EGfxResult::NotFound;
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure) return EGfxResult::NotFound;
    // A file of exactly 4,194,304 bytes is still accepted; the test comes before the text is read
    // into memory.
    if (size > kMaxEffectFileBytes) {
        errors = GfxEffectFileErrorText(fileName, {0, "the file is larger than 4 MiB"});
        return EGfxResult::InvalidData;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return EGfxResult::NotFound;
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // The effect is named after the file as the caller wrote it, so messages show that name and
    // not the resolved path.
    return GfxCreateEffect(device, text, fileName, pool, effect, errors);
}
