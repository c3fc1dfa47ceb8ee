// The fixed-function family of the OpenGL device: one built-in GLSL source specialised by #defines from a
// fixed-function key into a program per key, and the uniforms those programs read (transforms, the
// texture factor, the first eight enabled lights, the material, the point constants), gathered from the
// device's state and uploaded only where they changed.
#pragma once

#include <string>

struct SGfxDeviceState;
struct SGfxFixedFunctionKey;
struct SGlProgram;

// The #defines a key specialises the source with (also for tests that read them).
std::string GlFixedFunctionDefines(const SGfxFixedFunctionKey& key);
// Compiles and links the key's program with the epilogue; false with the log in errors.
bool GlBuildFixedFunctionProgram(const SGfxFixedFunctionKey& key, uint32_t epilogueVertex, uint32_t epilogueFragment,
                                 SGlProgram& program, std::string& errors);
// Uploads what the program reads of the state and differs from what it holds (the program is in use).
void GlUploadFixedFunctionValues(SGlProgram& program, const SGfxDeviceState& state);
