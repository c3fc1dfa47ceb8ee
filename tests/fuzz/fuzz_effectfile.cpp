// Fuzzes the effect-file parser: any bytes as an effect file; a file that parses must describe itself
// consistently, and every pass's sources are assembled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gfx/effectfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    return 0;
}
