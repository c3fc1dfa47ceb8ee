// The program builder of the OpenGL device: the shared epilogue every program links (OstrelClip with the
// depth remap, half-pixel offset and flip; OstrelOutput with the alpha test), the programs of effect
// passes, the window pass of Present, and the uniforms each
// program last received, so that a value is uploaded only when it changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxmath.h"

struct SGfxEffectFile;
struct SGlFixedFunctionUniforms;

struct SGlProgram {
    uint32_t name = 0;
    // The epilogue's uniforms and what they hold now.
    int pixelOffset = -1;
    int alphaFunc = -1;
    int alphaRef = -1;
    float pixelOffsetValue[2] = {-1.0f, -1.0f};
    int alphaFuncValue = -1;
    float alphaRefValue = -1.0f;
    // The fixed-function family's programs: their uniforms and what they hold now.
    std::shared_ptr<SGlFixedFunctionUniforms> fixedFunction;
    // Effect passes: each parameter's location (-1 when the pass does not use it), the words last handed
    // down, and whether they still wait for upload.
    const SGfxEffectFile* file = nullptr;
    std::vector<int> parameters;
    std::vector<std::vector<uint32_t>> values;
    std::vector<uint8_t> dirty;
    bool anyDirty = false;
    uint32_t samplerUnits = 0;  // the units the pass samples, as bits
};

// The programs of one effect, by technique and pass; a technique whose passes do not link has none.
struct SGlEffect {
    const SGfxEffectFile* file = nullptr;
    std::vector<std::vector<SGlProgram>> passes;
};

// The vertex and fragment epilogue shader objects; 0 when they do not compile (errors say why).
bool GlCompileEpilogue(uint32_t& vertexShader, uint32_t& fragmentShader, std::string& errors);
// Compiles one stage; 0 with the log in errors on failure.
uint32_t GlCompileShader(uint32_t stage, const std::string& source, std::string& errors);
// Links the stages with the epilogue and finds the epilogue's uniforms; 0 with the log on failure.
uint32_t GlLinkProgram(uint32_t vertexShader, uint32_t fragmentShader, uint32_t epilogueVertex,
                       uint32_t epilogueFragment, SGlProgram& program, std::string& errors);
// Finds an effect pass's parameters in its linked program and takes their defaults as not yet uploaded.
void GlBindEffectParameters(const SGfxEffectFile& file, SGlProgram& program);
// The window pass: the picture flipped into the window through the gamma lookup.
bool GlBuildPresentProgram(SGlProgram& program, std::string& errors);
// Uploads an effect pass's waiting values (the program is in use).
void GlUploadEffectValues(SGlProgram& program);
void GlDeleteProgram(SGlProgram& program);
