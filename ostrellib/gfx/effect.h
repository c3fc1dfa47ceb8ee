// Effects: an effect file made into an object of the device, with its parameters' values, its current
// technique and the passes that run through the device's state tables.
//
// Handles are 1-based indices into the file's parameters and techniques (0: none). Every setter and
// SetTechnique take a handle or a name. Values live here on the CPU; the backend is handed them at
// BeginPass, at CommitChanges and before every draw inside the pass (CGfxDevice::PrepareDraw), so a value
// set between two draws reaches the second without CommitChanges.
//
// BeginPass sets the pass's render states in the device's table, binds every sampler's texture to its
// unit (a sampler named texN takes unit N, the others the lowest free units in declaration order) and
// writes only the sampler keys the file gives, so the device's other sampler states (a LOD bias set
// before the pass) stay. Begin without GfxEffectDoNotSaveState saves the render states the technique's
// passes name, the texture bindings and the sampler states of the effect's units; End restores them.
// A device reset between Begin and End ends the open pass, and End then restores nothing: the reset
// has emptied the tables. BeginPass and End end a pass still open, as callers that omit EndPass expect. While a scene nested inside the pass's scene is open the pass is
// suspended (its draws use no effect) and it resumes at that scene's EndScene.
//
// Effect instances and parameter blocks are not offered; an effect pool is accepted and shares nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/effectfile.h"
#include "gfx/gfxbackend.h"
#include "gfx/gfxtypes.h"

class CGfxDevice;
class CGfxResource;

using GfxEffectHandle = uint32_t;

// Begin's flag: leave the states as the passes set them at End.
inline constexpr uint32_t GfxEffectDoNotSaveState = 0x1;

// A parameter or technique named by its handle or by its name.
class CGfxHandleOrName {
public:
    CGfxHandleOrName(GfxEffectHandle handle) : m_handle(handle) {}
    CGfxHandleOrName(int handle) : m_handle(handle > 0 ? static_cast<GfxEffectHandle>(handle) : 0) {}
    CGfxHandleOrName(const char* name) : m_name(name != nullptr ? name : ""), m_byName(true) {}
    CGfxHandleOrName(std::string_view name) : m_name(name), m_byName(true) {}
    CGfxHandleOrName(const std::string& name) : m_name(name), m_byName(true) {}

    bool IsName() const { return m_byName; }
    GfxEffectHandle GetHandle() const { return m_handle; }
    std::string_view GetName() const { return m_name; }

private:
    GfxEffectHandle m_handle = 0;
    std::string_view m_name;
    bool m_byName = false;
};

// Accepted where effects are made; shares nothing between them.
class CGfxEffectPool {};

class CGfxEffect {
public:
    // Made by GfxCreateEffect once the backend has made the effect.
    CGfxEffect(std::shared_ptr<CGfxDevice> device, SGfxEffectFile file, std::string name);
    ~CGfxEffect();
    CGfxEffect(const CGfxEffect&) = delete;
    CGfxEffect& operator=(const CGfxEffect&) = delete;

    // ---- Parameters and techniques
    GfxEffectHandle GetParameterByName(std::string_view name) const;
    GfxEffectHandle GetTechniqueByName(std::string_view name) const;
    uint32_t GetParameterCount() const { return static_cast<uint32_t>(m_file.parameters.size()); }
    uint32_t GetTechniqueCount() const { return static_cast<uint32_t>(m_file.techniques.size()); }
    // The first technique until SetTechnique.
    GfxEffectHandle GetCurrentTechnique() const { return m_technique + 1; }
    // The first valid technique after `after` (0: from the first); NotFound with 0 when there is none.
    EGfxResult FindNextValidTechnique(GfxEffectHandle after, GfxEffectHandle& technique) const;
    // Ok when the technique's passes run on this device, Fail otherwise.
    EGfxResult ValidateTechnique(CGfxHandleOrName technique);
    // Refused between Begin and End.
    EGfxResult SetTechnique(CGfxHandleOrName technique);
    const SGfxEffectFile& GetFile() const { return m_file; }
    const std::string& GetName() const { return m_desc.name; }
    // The unit a sampler parameter's texture binds to.
    uint32_t GetSamplerUnit(GfxEffectHandle parameter) const;

    // ---- Running
    // Begins the current technique; passes takes its number of passes (may be nullptr).
    EGfxResult Begin(uint32_t* passes, uint32_t flags);
    // A pass still open ends first, as End ends it.
    EGfxResult BeginPass(uint32_t pass);
    // Hands the values to the backend at once; outside a pass, or while it is suspended, it does nothing.
    EGfxResult CommitChanges();
    EGfxResult EndPass();
    EGfxResult End();
    bool IsBegun() const { return m_begun; }
    bool IsInPass() const { return m_pass >= 0; }

    // ---- Values. Setting a value of another shape converts it as D3DX does: numbers into the first
    // components of a vector (the others kept), a vector into an int or bool parameter per component.
    EGfxResult SetMatrix(CGfxHandleOrName parameter, const SGfxMatrix& matrix);
    EGfxResult SetVector(CGfxHandleOrName parameter, const SGfxVector4& vector);
    EGfxResult SetFloat(CGfxHandleOrName parameter, float value);
    EGfxResult SetInt(CGfxHandleOrName parameter, int32_t value);
    EGfxResult SetBool(CGfxHandleOrName parameter, bool value);
    // A texture or volume texture of this device, or none. Textures are the layer's resources (every
    // texture class derives from CGfxResource), as the device's texture table holds them.
    EGfxResult SetTexture(CGfxHandleOrName parameter, std::shared_ptr<CGfxResource> texture);
    // The raw words of the parameter; fewer bytes than the parameter holds write a prefix and keep the
    // rest (three floats into a vec4 keep w). More bytes than it holds are refused.
    EGfxResult SetValue(CGfxHandleOrName parameter, const void* data, uint32_t bytes);
    // The first bytes of the parameter's words (at most its size).
    EGfxResult GetValue(CGfxHandleOrName parameter, void* data, uint32_t bytes) const;
    EGfxResult GetTexture(CGfxHandleOrName parameter, std::shared_ptr<CGfxResource>& texture) const;

    // ---- Lost device: the layer's effects hold nothing that a reset loses.
    EGfxResult OnLostDevice() { return EGfxResult::Ok; }
    EGfxResult OnResetDevice() { return EGfxResult::Ok; }

    // ---- For the device and GfxCreateEffect
    const SGfxEffectDesc& GetDesc() const { return m_desc; }
    // Has the backend make the effect from the file's text and learns which techniques run on the device.
    EGfxResult MakeOnBackend(const std::string& text, std::string& errors);
    // A draw inside the pass: binds the textures and hands the backend the values.
    void PrepareDraw();

private:
    // A render state a pass sets, mapped to the device's.
    struct SDeviceRenderState {
        EGfxRenderState state;
        uint32_t value;
    };
    struct SDeviceSamplerState {
        EGfxSamplerState state;
        uint32_t value;
    };
    struct SSaved {
        std::vector<SDeviceRenderState> renderStates;
        std::array<std::shared_ptr<CGfxResource>, GfxSamplerCount> textures;
        std::array<std::array<uint32_t, GfxSamplerStateCount>, GfxSamplerCount> samplerStates{};
    };

    EGfxResult Refuse(const std::string& kind) const;
    // The 0-based index of the parameter or technique, or -1 (refused, with the call's name).
    int FindParameter(const CGfxHandleOrName& parameter, const char* call) const;
    int FindTechnique(const CGfxHandleOrName& technique, const char* call) const;
    EGfxResult WriteNumbers(CGfxHandleOrName parameter, const float* numbers, size_t count, const char* call);
    void MapStates();
    void AssignSamplerUnits();
    void BindTextures();
    void UploadValues();

    std::shared_ptr<CGfxDevice> m_device;
    SGfxEffectFile m_file;
    SGfxEffectDesc m_desc;
    mutable CGfxInvalidCalls m_invalidCalls;
    std::vector<std::vector<uint32_t>> m_values;                // per parameter; a sampler's: its unit
    std::vector<std::shared_ptr<CGfxResource>> m_textures;      // per parameter; set for samplers only
    std::vector<std::vector<std::vector<SDeviceRenderState>>> m_passStates;  // per technique, per pass
    std::vector<std::vector<SDeviceSamplerState>> m_samplerKeys;             // per parameter
    std::vector<bool> m_valid;                                               // per technique
    std::vector<bool> m_reportedInvalid;  // per technique: Begin has logged that it does not run
    uint32_t m_unitMask = 0;  // the units the samplers take
    uint32_t m_technique = 0;
    int m_pass = -1;
    bool m_begun = false;
    bool m_saving = false;
    uint32_t m_beginResetCount = 0;  // the device's reset count at Begin
    SSaved m_saved;
};

EGfxResult GfxCreateEffectPool(std::shared_ptr<CGfxEffectPool>& pool);

// Makes an effect from an effect file's text; errors takes the parser's or the backend's error text.
// Fails with InvalidData on a parse error (errors "name(line): message") and when the file has more
// samplers than the device has units, and with the backend's answer when the backend cannot make it.
EGfxResult GfxCreateEffect(const std::shared_ptr<CGfxDevice>& device, const std::string& text, const std::string& name,
                           CGfxEffectPool* pool, std::shared_ptr<CGfxEffect>& effect, std::string& errors);

// Reads the effect file of the data name (resolved as every data name is) and makes it. A file that
// cannot be opened answers NotFound and leaves errors empty; see GfxCreateEffect for the rest.
EGfxResult GfxCreateEffectFromFile(const std::shared_ptr<CGfxDevice>& device, const std::string& fileName,
                                   CGfxEffectPool* pool, std::shared_ptr<CGfxEffect>& effect, std::string& errors);
