// Fuzzes the effect-file parser: any bytes as an effect file; a file that parses must describe itself
// consistently, and every pass's sources are assembled. The file is then made into an effect on a
// recording device and every pass of every technique runs; End must leave the device as it found it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "gfx/effect.h"
#include "gfx/effectfile.h"
#include "gfx/gfxdevice.h"
#include "fuzzdevice.h"

namespace {

void RunEveryPass(const std::shared_ptr<CGfxDevice>& device, const std::string& text) {
    std::shared_ptr<CGfxEffect> effect;
    std::string errors;
    if (GfxCreateEffect(device, text, "fuzz.fx", nullptr, effect, errors) != EGfxResult::Ok) {
        if (effect || errors.empty()) std::abort();
        return;
    }
    const SGfxDeviceState before = device->GetState();
    for (GfxEffectHandle technique = 1; technique <= effect->GetTechniqueCount(); ++technique) {
        uint32_t passes = 0;
        if (effect->SetTechnique(technique) != EGfxResult::Ok || effect->Begin(&passes, 0) != EGfxResult::Ok) std::abort();
        for (uint32_t pass = 0; pass < passes; ++pass) {
            if (effect->BeginPass(pass) != EGfxResult::Ok) std::abort();
            device->PrepareDraw();
            effect->EndPass();
        }
        effect->End();
        if (device->GetState().renderStates != before.renderStates ||
            device->GetState().samplerStates != before.samplerStates)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<CGfxDevice> device = MakeFuzzDevice();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SGfxEffectFile file;
    SGfxEffectFileError error;
    if (!GfxParseEffectFile(text, file, error)) {
        if (error.message.empty() || error.line < 0) std::abort();
        return 0;
    }
    if (file.techniques.empty()) std::abort();
    for (const SGfxEffectParameter& parameter : file.parameters)
        if (parameter.defaults.size() != static_cast<size_t>(GfxEffectParameterComponents(parameter.type))) std::abort();
    for (const SGfxEffectTechnique& technique : file.techniques) {
        if (technique.passes.empty()) std::abort();
        for (const SGfxEffectPass& pass : technique.passes) {
            for (const SGfxEffectPassState& state : pass.states) (void)GfxEffectStateName(state.state);
            if (GfxAssembleEffectPassSource(text, pass, EGfxEffectStage::Vertex).size() <= size) std::abort();
            if (GfxAssembleEffectPassSource(text, pass, EGfxEffectStage::Fragment).size() <= size) std::abort();
        }
    }
    RunEveryPass(device, std::string(text));
    return 0;
}
