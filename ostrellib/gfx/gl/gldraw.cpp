// The OpenGL device's draws: the shadowed state applied by groups, sampler objects and vertex arrays from
// their caches, the uniforms a program lacks, the rings and the merging of user-pointer draws.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/gl/glbackend.h"
#include "gfx/gl/glfixedfunction.h"
#include "gfx/gl/glprogram.h"
#include "gfx/gfxresource.h"
#include "log/logstream.h"

namespace {

// Both rings are filled front to back and start over with new storage when a batch does not fit.
// At 4 bytes an index the index ring holds 262144 indices, and with a stride of 24 the vertex ring
// holds 174762 whole vertices. A single draw beyond either size goes through DrawScratch.
constexpr uint32_t VertexRingBytes = 4 * 1024 * 1024;
constexpr uint32_t IndexRingBytes = 1024 * 1024;
// One bit per texture unit, so a count of 4 would give 0xF. ApplyState passes it for effect
// passes, while fixed-function programs bring a mask of their own.
constexpr uint32_t AllUnits = (1u << GfxSamplerCount) - 1;

uint32_t Rs(const SGfxDeviceState& state, EGfxRenderState which) { return state.GetRenderState(which); }
uint32_t Ss(const std::array<uint32_t, GfxSamplerStateCount>& states, EGfxSamplerState which) {
    return states[static_cast<uint32_t>(which)];
}

GLenum BlendFactor(uint32_t value) {
    // Indexed by the state's raw value, so the order of the entries is the mapping: 4 gives
    // GL_SRC_ALPHA and 5 gives GL_ONE_MINUS_SRC_ALPHA. A value past the end becomes GL_ONE instead
    // of reading outside the table.
    static constexpr GLenum Factors[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                         GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                         GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE, GL_CONSTANT_COLOR,
                                         GL_ONE_MINUS_CONSTANT_COLOR};
    return value < std::size(Factors) ? Factors[value] : GL_ONE;
}

GLenum BlendEquation(uint32_t value) {
    static constexpr GLenum Equations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return value < std::size(Equations) ? Equations[value] : GL_FUNC_ADD;
}

// D3D's comparisons run in GL's order from NEVER to ALWAYS.
GLenum Comparison(uint32_t value) { return GL_NEVER + std::min<uint32_t>(value, 7); }

GLenum Wrap(uint32_t value) {
    // MirrorOnce shares the repeating mirror because GL 3.3 core has no wrap mode that mirrors a
    // single time. Unknown values fall back to repeating.
    switch (static_cast<EGfxTextureAddress>(value)) {
        case EGfxTextureAddress::Mirror:
        case EGfxTextureAddress::MirrorOnce: return GL_MIRRORED_REPEAT;
        case EGfxTextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
        case EGfxTextureAddress::Border: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

// The primitive a merged draw of this type becomes: fans and strips are rewritten as lists.
GLenum ListMode(EGfxPrimitiveType type) {
    switch (type) {
        case EGfxPrimitiveType::PointList: return GL_POINTS;
        case EGfxPrimitiveType::LineList:
        case EGfxPrimitiveType::LineStrip: return GL_LINES;
        default: return GL_TRIANGLES;
    }
}

// Used for draws from buffer objects, whose indices stay in GL's memory and so keep their strip or
// fan form. Draws from user pointers take ListMode.
GLenum NativeMode(EGfxPrimitiveType type) {
    switch (type) {
        case EGfxPrimitiveType::PointList: return GL_POINTS;
        case EGfxPrimitiveType::LineList: return GL_LINES;
        case EGfxPrimitiveType::LineStrip: return GL_LINE_STRIP;
        case EGfxPrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
        case EGfxPrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
        default: return GL_TRIANGLES;
    }
}

// Indices of the draw's primitives as a list, each the draw's vertex number minus `first` plus `base`.
uint32_t ListIndexCount(const SGfxDrawCall& draw) {
    // Counted from primitiveCount because shared vertices are written out again: a line strip of 3
    // lines over 4 vertices gives 6 indices. AppendDraw and DrawScratch size their index space
    // with this, so it must match what WriteListIndices writes.
    switch (draw.primitive) {
        case EGfxPrimitiveType::PointList: return draw.primitiveCount;
        case EGfxPrimitiveType::LineList:
        case EGfxPrimitiveType::LineStrip: return draw.primitiveCount * 2;
        default: return draw.primitiveCount * 3;
    }
}

void WriteListIndices(const SGfxDrawCall& draw, uint32_t base, uint32_t* out) {
    // The copied vertices begin at minVertexIndex, so that number is taken off each index: with
    // base 10 and minVertexIndex 100, index 103 becomes 13. Without indices the numbering starts
    // at 0, as FirstVertex has already stepped over startVertex.
    const uint32_t first = draw.IsIndexed() ? draw.minVertexIndex : 0;
    auto at = [&](uint32_t k) { return base + (draw.IsIndexed() ? draw.IndexAt(k) : k) - first; };
    const uint32_t count = draw.primitiveCount;
    switch (draw.primitive) {
        case EGfxPrimitiveType::TriangleFan:
            // Every triangle of a fan starts at its first vertex: two triangles over vertices 0 to
            // 3 become 0 1 2 and 0 2 3. Written as lists, separate fans can share one GL draw.
            for (uint32_t i = 0; i < count; ++i) {
                *out++ = at(0);
                *out++ = at(i + 1);
                *out++ = at(i + 2);
            }
            break;
        case EGfxPrimitiveType::TriangleStrip:
            // Every second triangle swaps its first two vertices to keep the winding.
            for (uint32_t i = 0; i < count; ++i) {
                *out++ = at((i & 1) != 0 ? i + 1 : i);
                *out++ = at((i & 1) != 0 ? i : i + 1);
                *out++ = at(i + 2);
            }
            break;
        case EGfxPrimitiveType::LineStrip:
            for (uint32_t i = 0; i < count; ++i) {
                *out++ = at(i);
                *out++ = at(i + 1);
            }
            break;
        default:
            for (uint32_t k = 0, n = ListIndexCount(draw); k < n; ++k) *out++ = at(k);
            break;
    }
}

// The first vertex a user-pointer draw copies and how many.
const uint8_t* FirstVertex(const SGfxDrawCall& draw) {
    // The start of the copied block must agree with the `first` that WriteListIndices subtracts.
    // The product is widened to 64 bits so that a large vertex number times the stride does not
    // wrap.
    return draw.streamData + uint64_t{draw.IsIndexed() ? draw.minVertexIndex : draw.startVertex} * draw.stride;
}
// An indexed draw copies its whole range of numVertices from minVertexIndex on, including vertices
// that no index names. That keeps the renumbering a plain subtraction.
uint32_t CopiedVertices(const SGfxDrawCall& draw) { return draw.IsIndexed() ? draw.numVertices : draw.vertexCount; }

// Records the attribute in the bound vertex array, with whatever buffer is on GL_ARRAY_BUFFER at
// this moment as its source. An absent element leaves the attribute array disabled, and the shader
// then reads GL's constant value for that location.
void SetAttribute(GLuint location, const SGfxVertexElement& element, uint32_t offset, uint32_t stride) {
    if (!element.IsPresent()) return;
    glEnableVertexAttribArray(location);
    const auto* pointer = reinterpret_cast<const void*>(uintptr_t{offset} + element.offset);
    if (element.type == EGfxVertexElementType::Color) {
        // A D3D colour is 0xAARRGGBB, which lies in little-endian memory as B, G, R, A. GL_BGRA as
        // the size puts the channels back in order, and GL accepts it only with normalization on.
        glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), pointer);
        return;
    }
    // The component count comes from the distance to Float1, so the float types must stay
    // consecutive in the enum: Float3 is two past Float1 and gives 3.
    const GLint size = static_cast<GLint>(element.type) - static_cast<GLint>(EGfxVertexElementType::Float1) + 1;
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), pointer);
}

}  // namespace

// ---- State ------------------------------------------------------------------------------------------

void CGlBackend::ApplyRenderStates(const SGfxDeviceState& state) {
    // Each group of state is compared with the shadow and sent only when it differs, and the
    // shadow field is updated right beside the GL call. While the shadow is invalid, `all` makes
    // the comparisons count as different. ApplyState marks the shadow valid afterwards.
    SShadow& s = m_shadow;
    const bool all = !s.valid;
    const bool blend = Rs(state, EGfxRenderState::AlphaBlendEnable) != 0;
    if (all || blend != s.blend) {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        s.blend = blend;
    }
    if (blend) {
        const bool separate = Rs(state, EGfxRenderState::SeparateAlphaBlendEnable) != 0;
        const uint32_t src = BlendFactor(Rs(state, EGfxRenderState::SrcBlend));
        const uint32_t dst = BlendFactor(Rs(state, EGfxRenderState::DestBlend));
        // Without separate alpha blending the alpha channel takes the colour factors. Both cases
        // then go through the one GL call and the one comparison.
        const uint32_t srcAlpha = separate ? BlendFactor(Rs(state, EGfxRenderState::SrcBlendAlpha)) : src;
        const uint32_t dstAlpha = separate ? BlendFactor(Rs(state, EGfxRenderState::DestBlendAlpha)) : dst;
        if (all || src != s.blendSrc || dst != s.blendDst || srcAlpha != s.blendSrcAlpha || dstAlpha != s.blendDstAlpha) {
            glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
            s.blendSrc = src, s.blendDst = dst, s.blendSrcAlpha = srcAlpha, s.blendDstAlpha = dstAlpha;
        }
        const uint32_t op = BlendEquation(Rs(state, EGfxRenderState::BlendOp));
        const uint32_t opAlpha = separate ? BlendEquation(Rs(state, EGfxRenderState::BlendOpAlpha)) : op;
        if (all || op != s.blendOp || opAlpha != s.blendOpAlpha) {
            glBlendEquationSeparate(op, opAlpha);
            s.blendOp = op, s.blendOpAlpha = opAlpha;
        }
        const uint32_t factor = Rs(state, EGfxRenderState::BlendFactor);
        if (all || factor != s.blendColor) {
            // The colour is packed as ARGB, while GL takes red, green, blue, alpha as floats:
            // 0x80FF0000 gives 1, 0, 0 and about 0.502.
            glBlendColor(((factor >> 16) & 0xFF) / 255.0f, ((factor >> 8) & 0xFF) / 255.0f, (factor & 0xFF) / 255.0f,
                         (factor >> 24) / 255.0f);
            s.blendColor = factor;
        }
    }
    const bool depthTest = Rs(state, EGfxRenderState::ZEnable) != 0;
    if (all || depthTest != s.depthTest) {
        depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        s.depthTest = depthTest;
    }
    // The depth mask, like the colour mask below, also limits what glClear writes. Code that
    // changes either outside this function must keep the shadow in step or invalidate it.
    const bool depthWrite = Rs(state, EGfxRenderState::ZWriteEnable) != 0;
    if (all || depthWrite != s.depthWrite) {
        glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
        s.depthWrite = depthWrite;
    }
    const uint32_t depthFunc = Comparison(Rs(state, EGfxRenderState::ZFunc));
    if (all || depthFunc != s.depthFunc) {
        glDepthFunc(depthFunc);
        s.depthFunc = depthFunc;
    }
    // Under the flip D3D's clockwise front faces are GL's counter-clockwise ones.
    const auto cullMode = static_cast<EGfxCull>(Rs(state, EGfxRenderState::CullMode));
    // GL's front face is set to counter-clockwise at the end of this function, and the choice of
    // GL_BACK for CCW depends on it. Changing one without the other would cull the visible side.
    const uint32_t cull = cullMode == EGfxCull::CCW ? GL_BACK : cullMode == EGfxCull::CW ? GL_FRONT : 0;
    if (all || cull != s.cull) {
        if (cull == 0) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(cull);
        }
        s.cull = cull;
    }
    const auto fill = static_cast<EGfxFillMode>(Rs(state, EGfxRenderState::FillMode));
    const uint32_t polygonMode = fill == EGfxFillMode::Point ? GL_POINT : fill == EGfxFillMode::Wireframe ? GL_LINE : GL_FILL;
    if (all || polygonMode != s.polygonMode) {
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
        s.polygonMode = polygonMode;
    }
    const uint32_t mask = Rs(state, EGfxRenderState::ColorWriteEnable) & 0xF;
    if (all || mask != s.colorMask) {
        glColorMask((mask & GfxColorWriteRed) != 0, (mask & GfxColorWriteGreen) != 0, (mask & GfxColorWriteBlue) != 0,
                    (mask & GfxColorWriteAlpha) != 0);
        s.colorMask = mask;
    }
    // No D3D state drives these three, so they are sent just when the shadow was invalid. Other
    // code that changes one of them has to call InvalidateShadow. The point size then comes from
    // the vertex shader.
    if (all) {
        glDisable(GL_SCISSOR_TEST);
        glFrontFace(GL_CCW);
        glEnable(GL_PROGRAM_POINT_SIZE);
    }
}

uint32_t CGlBackend::SamplerFor(const std::array<uint32_t, GfxSamplerStateCount>& states) {
    // The whole array of sampler states is the key, and a sampler's parameters are set once, when
    // it is made. Units with equal states can therefore share one object.
    auto found = m_samplers.find(states);
    if (found != m_samplers.end()) return found->second;
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    const auto min = static_cast<EGfxTextureFilter>(Ss(states, EGfxSamplerState::MinFilter));
    const auto mag = static_cast<EGfxTextureFilter>(Ss(states, EGfxSamplerState::MagFilter));
    const auto mip = static_cast<EGfxTextureFilter>(Ss(states, EGfxSamplerState::MipFilter));
    // GL folds the min and mip filters into one value. Linear with no mip filter gives GL_LINEAR,
    // which reads the base level alone; linear with Point gives GL_LINEAR_MIPMAP_NEAREST.
    // Anisotropic counts as linear here.
    const bool nearest = min == EGfxTextureFilter::None || min == EGfxTextureFilter::Point;
    GLenum minFilter = nearest ? GL_NEAREST : GL_LINEAR;
    if (mip == EGfxTextureFilter::Point) minFilter = nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    else if (mip != EGfxTextureFilter::None) minFilter = nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                        mag == EGfxTextureFilter::None || mag == EGfxTextureFilter::Point ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(Wrap(Ss(states, EGfxSamplerState::AddressU))));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(Wrap(Ss(states, EGfxSamplerState::AddressV))));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(Wrap(Ss(states, EGfxSamplerState::AddressW))));
    const uint32_t border = Ss(states, EGfxSamplerState::BorderColor);
    const GLfloat borderColor[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                                    (border & 0xFF) / 255.0f, (border >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor);
    // The bias is a float stored by its bits in an integer state, so any pattern can arrive. The
    // finite check comes first because std::clamp would let a NaN through.
    const float bias = GfxBitsFloat(Ss(states, EGfxSamplerState::MipMapLodBias));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::isfinite(bias) ? std::clamp(bias, -16.0f, 16.0f) : 0.0f);
    // D3D's MaxMipLevel names the largest picture that may be used, which in GL is the lowest
    // level of detail: a value of 2 keeps levels 0 and 1 from being sampled.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD,
                        static_cast<float>(std::min<uint32_t>(Ss(states, EGfxSamplerState::MaxMipLevel), 1000)));
    if (m_anisotropy && min == EGfxTextureFilter::Anisotropic) {
        // The limit is raised to at least 1 because std::clamp needs a lower bound no greater than
        // the upper one. A reported maximum of 0 would otherwise break that.
        const uint32_t limit = std::max<uint32_t>(m_info.caps.maxAnisotropy, 1);
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            static_cast<float>(std::clamp<uint32_t>(Ss(states, EGfxSamplerState::MaxAnisotropy), 1, limit)));
    }
    m_samplers.emplace(states, sampler);
    return sampler;
}

void CGlBackend::ApplyTextures(const SGfxDeviceState& state, uint32_t unitMask) {
    for (uint32_t unit = 0; unit < GfxSamplerCount; ++unit) {
        // Units the program does not read are passed over and keep their old binding. The shadow
        // still describes them, so a later program that reads them compares against the right
        // values.
        if ((unitMask & (1u << unit)) == 0) continue;
        // The black texture stays the choice when the unit has no texture, when its id is not in
        // m_resources, or when the resource has no GL name or is a buffer.
        GLuint name = m_blackTexture;
        GLenum kind = GL_TEXTURE_2D;
        if (const std::shared_ptr<CGfxResource>& texture = state.textures[unit]) {
            auto found = m_resources.find(texture->GetDesc().id);
            // The target drawn into now is never sampled: it reads opaque black instead.
            if (found != m_resources.end() && found->second.name != 0 && found->second.name != m_targetTexture &&
                found->second.kind != EKind::Buffer) {
                name = found->second.name;
                if (found->second.kind == EKind::VolumeTexture) kind = GL_TEXTURE_3D;
            }
        }
        if (m_shadow.textures[unit] != name || m_shadow.textureTargets[unit] != kind) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(kind, name);
            m_shadow.textures[unit] = name;
            m_shadow.textureTargets[unit] = kind;
        }
        // The states are compared by value before SamplerFor is asked, which saves the map lookup
        // while a unit's states stay the same. A bound sampler object overrides the texture's own
        // filter and wrap parameters.
        if (!m_shadow.samplerKnown[unit] || m_shadow.samplerStates[unit] != state.samplerStates[unit]) {
            const GLuint sampler = SamplerFor(state.samplerStates[unit]);
            glBindSampler(unit, sampler);
            m_shadow.samplerStates[unit] = state.samplerStates[unit];
            m_shadow.samplerKnown[unit] = true;
        }
    }
}

SGlProgram* CGlBackend::FixedFunctionProgram(const SGfxDeviceState& state) {
    // An equal serial stands for an equal key, so successive draws with one key skip hashing it.
    // The serial must change whenever the key does, or the previous program would be returned.
    if (m_lastKeyProgram != nullptr && state.fixedFunctionKeySerial == m_lastKeySerial) return m_lastKeyProgram;
    auto found = m_fixedFunctionPrograms.find(state.fixedFunctionKey);
    if (found == m_fixedFunctionPrograms.end()) {
        auto program = std::make_unique<SGlProgram>();
        std::string errors;
        // Without the epilogue (logged once) the program stays unbuilt and its draws are skipped.
        if (EnsureEpilogue() && !GlBuildFixedFunctionProgram(state.fixedFunctionKey, m_epilogueVertex,
                                                             m_epilogueFragment, *program, errors)) {
            LOG(LOG_OSTREL_ERROR) << "Graphics: a fixed-function program does not build: " << errors << std::endl;
        }
        m_shadow.program = 0;  // building used programs of its own
        // The program is stored even when it did not build. Its name is then 0, which
        // ChooseProgram turns into nullptr, and later draws with this key neither compile again
        // nor repeat the error. The map holds unique_ptrs, so m_lastKeyProgram stays good when the
        // table grows.
        found = m_fixedFunctionPrograms.emplace(state.fixedFunctionKey, std::move(program)).first;
    }
    m_lastKeySerial = state.fixedFunctionKeySerial;
    m_lastKeyProgram = found->second.get();
    return m_lastKeyProgram;
}

SGlProgram* CGlBackend::ChooseProgram(const SGfxDeviceState& state) {
    // An effect pass takes precedence over the fixed-function state. A nullptr from here makes
    // ApplyState return false, and Draw then drops the draw.
    if (m_effectProgram != nullptr) return m_effectProgram;
    SGlProgram* program = FixedFunctionProgram(state);
    return program->name != 0 ? program : nullptr;
}

// Uniform values belong to the GL program object and outlast a switch to another program, so the
// last values sent are kept in SGlProgram and not in the shadow. The program must already be in
// use, since glUniform writes to the current one.
void CGlBackend::ApplyUniforms(const SGfxDeviceState& state, SGlProgram& program, bool unchanged) {
    const SGfxViewport& viewport = state.viewport;
    // One pixel spans 2 / width in clip space. With m_subpixel at its initial 1/256 the shift is
    // 0.49609375 pixels, about 0.00155 for a viewport 640 wide. The maximum with 1 avoids dividing
    // by a zero size.
    const float shift = 0.5f - m_subpixel;
    const float offset[2] = {2.0f * shift / static_cast<float>(std::max<uint32_t>(viewport.width, 1)),
                             2.0f * shift / static_cast<float>(std::max<uint32_t>(viewport.height, 1))};
    if (offset[0] != program.pixelOffsetValue[0] || offset[1] != program.pixelOffsetValue[1]) {
        glUniform2fv(program.pixelOffset, 1, offset);
        program.pixelOffsetValue[0] = offset[0];
        program.pixelOffsetValue[1] = offset[1];
    }
    // A disabled alpha test is sent as the comparison Always, so the shader needs no separate
    // switch for it.
    const int func = Rs(state, EGfxRenderState::AlphaTestEnable) != 0
                         ? static_cast<int>(std::min<uint32_t>(Rs(state, EGfxRenderState::AlphaFunc), 7))
                         : static_cast<int>(EGfxCompare::Always);
    if (func != program.alphaFuncValue) {
        glUniform1i(program.alphaFunc, func);
        program.alphaFuncValue = func;
    }
    const float reference = static_cast<float>(Rs(state, EGfxRenderState::AlphaRef) & 0xFF);
    if (reference != program.alphaRefValue) {
        glUniform1f(program.alphaRef, reference);
        program.alphaRefValue = reference;
    }
    // Fixed-function values derive from the device state, so an equal state needs no upload.
    // Effect values have their own dirty flag, because they can change while the device state
    // stays equal.
    if (program.fixedFunction && !unchanged) GlUploadFixedFunctionValues(program, state);
    if (program.anyDirty) GlUploadEffectValues(program);
}

bool CGlBackend::ApplyState(const SGfxDeviceState& state, const SGfxDrawCall& draw) {
    // The program is chosen first, so that a draw without one leaves before any render state is
    // touched. `unchanged` is worked out next, while m_shadow and m_batch still describe the
    // previous draw; the steps below overwrite both.
    SGlProgram* chosen = ChooseProgram(state);
    if (chosen == nullptr) return false;
    // The same program with the state of the last draw holds every value the state gives it already.
    const bool unchanged = m_shadow.valid && m_batchValid && m_shadow.program == chosen->name && StateEquals(state);
    // Zero matches no program or texture bound here, so the comparisons further down bind
    // everything anew. The render states need no reset, because ApplyRenderStates looks at the
    // valid flag itself.
    if (!m_shadow.valid) {
        m_shadow.textures.fill(0);
        m_shadow.samplerKnown.fill(false);
        m_shadow.program = 0;
        m_shadow.vertexArray = 0;
        m_framebufferDirty = true;
    }
    BindTargetFramebuffer();
    const SGfxViewport& viewport = state.viewport;
    if (!m_shadow.valid || !(viewport == m_shadow.viewport)) {
        // Targets are stored top row first: the viewport takes D3D's y.
        glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.width),
                   static_cast<GLsizei>(viewport.height));
        glDepthRange(viewport.minZ, viewport.maxZ);
        m_shadow.viewport = viewport;
    }
    ApplyRenderStates(state);
    SGlProgram& program = *chosen;
    if (m_shadow.program != program.name) {
        glUseProgram(program.name);
        m_shadow.program = program.name;
    }
    ApplyUniforms(state, program, unchanged);
    ApplyTextures(state, m_effectProgram != nullptr ? AllUnits : program.samplerUnits);
    // Set after the viewport and render state steps, which read the flag to decide whether to send
    // everything. Setting it earlier would let stale shadow values suppress GL calls.
    m_shadow.valid = true;
    KeepBatchState(state);
    return true;
}

// ---- Merging ----------------------------------------------------------------------------------------

bool CGlBackend::StateEquals(const SGfxDeviceState& state) const {
    // Compares just what SBatchState holds; the vertex format, stride, primitive and effect pass
    // are checked by Draw. Floats are compared by their bits, so 0.0 and -0.0 count as different,
    // which costs an extra draw call but not a wrong picture.
    const SBatchState& b = m_batch;
    if (std::memcmp(b.renderStates.data(), state.renderStates.data(), sizeof b.renderStates) != 0) return false;
    if (std::memcmp(b.stageStates.data(), state.stageStates.data(), sizeof b.stageStates) != 0) return false;
    if (std::memcmp(b.samplerStates.data(), state.samplerStates.data(), sizeof b.samplerStates) != 0) return false;
    if (std::memcmp(b.transforms.data(), state.transforms.data(), sizeof b.transforms) != 0) return false;
    for (uint32_t unit = 0; unit < GfxSamplerCount; ++unit)
        if (b.textures[unit] != state.textures[unit].get()) return false;
    if (b.renderTarget != state.renderTargets[0].get() || b.depthStencil != state.depthStencil.get()) return false;
    if (std::memcmp(&b.viewport, &state.viewport, sizeof b.viewport) != 0) return false;
    if (std::memcmp(&b.material, &state.material, sizeof b.material) != 0) return false;
    // The render states were found equal above, so lighting was also on when the batch was kept
    // and its lights were filled in. The size check lets the loop walk both maps with a single end
    // test.
    if (Rs(state, EGfxRenderState::Lighting) != 0) {
        if (b.lights.size() != state.lights.size()) return false;
        for (auto a = b.lights.begin(), c = state.lights.begin(); a != b.lights.end(); ++a, ++c) {
            if (a->first != c->first || a->second.enabled != c->second.enabled || !(a->second.light == c->second.light)) {
                return false;
            }
        }
    }
    return true;
}

// Textures and targets are kept as bare addresses that own nothing and are only compared. With
// lighting off the lights are dropped, so changing them does not split a batch.
void CGlBackend::KeepBatchState(const SGfxDeviceState& state) {
    m_batch.renderStates = state.renderStates;
    m_batch.stageStates = state.stageStates;
    m_batch.samplerStates = state.samplerStates;
    m_batch.transforms = state.transforms;
    for (uint32_t unit = 0; unit < GfxSamplerCount; ++unit) m_batch.textures[unit] = state.textures[unit].get();
    m_batch.renderTarget = state.renderTargets[0].get();
    m_batch.depthStencil = state.depthStencil.get();
    m_batch.viewport = state.viewport;
    m_batch.material = state.material;
    if (Rs(state, EGfxRenderState::Lighting) != 0) m_batch.lights = state.lights;
    else m_batch.lights.clear();
    m_batchValid = true;
}

uint32_t CGlBackend::VertexArrayFor(uint32_t buffer, uint32_t offset, const SGfxFvfLayout& layout, uint32_t stride) {
    // The returned vertex array is bound after a miss but not necessarily after a hit, so callers
    // compare it with m_shadow.vertexArray. The last key is tried first because successive batches
    // often share a format.
    const SVertexArrayKey key{buffer, offset, layout.fvf, stride};
    if (m_lastVertexArray != 0 && key == m_lastVertexArrayKey) return m_lastVertexArray;
    auto found = m_vertexArrays.find(key);
    GLuint vertexArray = 0;
    if (found != m_vertexArrays.end()) {
        vertexArray = found->second;
    } else {
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        m_shadow.vertexArray = vertexArray;
        // glVertexAttribPointer stores the current GL_ARRAY_BUFFER in each attribute, so this bind
        // must come before the SetAttribute calls. The binding point itself is not part of the
        // vertex array, which is why it can be cleared afterwards.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        SetAttribute(0, layout.position, offset, stride);
        SetAttribute(1, layout.normal, offset, stride);
        SetAttribute(2, layout.diffuse, offset, stride);
        SetAttribute(3, layout.specular, offset, stride);
        SetAttribute(4, layout.blendWeights, offset, stride);
        for (uint32_t set = 0; set < layout.texCoordSets && set < GfxFvfMaxTexCoordSets; ++set) {
            SetAttribute(8 + set, layout.texCoords[set], offset, stride);
        }
        // The index buffer binding is part of the vertex array, so the ring's arrays record the
        // index ring once. Arrays over other buffers get their index buffer at each draw.
        if (buffer == m_vertexRing) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexRing);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_vertexArrays.emplace(key, vertexArray);
    }
    m_lastVertexArrayKey = key;
    m_lastVertexArray = vertexArray;
    return vertexArray;
}

// Maps the free rest of both rings for a new batch. It returns false when the draw is larger than
// a ring or a mapping fails, and AppendDraw then uses DrawScratch.
bool CGlBackend::OpenPending(const SGfxDrawCall& draw, uint32_t vertices, uint32_t indices) {
    const uint32_t stride = draw.stride;
    if (uint64_t{vertices} * stride > VertexRingBytes || uint64_t{indices} * 4 > IndexRingBytes) return false;
    // Rounds up to a whole number of vertices, so the position can be given as a base vertex and
    // one vertex array serves the whole ring: with 100 bytes used and a stride of 24 the start is
    // 120, vertex 5.
    uint32_t start = (m_vertexRingUsed + stride - 1) / stride * stride;
    // The rings take their storage at the first draw that needs them, as on a wrap.
    const bool fits = m_ringsAllocated && uint64_t{start} + uint64_t{vertices} * stride <= VertexRingBytes &&
                      uint64_t{m_indexRingUsed} + uint64_t{indices} * 4 <= IndexRingBytes;
    // The rings are bound to the copy target because binding GL_ELEMENT_ARRAY_BUFFER would change
    // the index buffer of whatever vertex array is current.
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_vertexRing);
    if (!fits) {
        // Wrapping orphans both rings: draws still reading them keep the old storage.
        glBufferData(GL_COPY_WRITE_BUFFER, VertexRingBytes, nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_indexRing);
        glBufferData(GL_COPY_WRITE_BUFFER, IndexRingBytes, nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_vertexRing);
        start = 0;
        m_indexRingUsed = 0;
        m_ringsAllocated = true;
    }
    constexpr GLbitfield Access =
        GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
    // The whole rest is mapped, as the number of draws that will join is not known yet. Leaving
    // out GL's synchronization relies on the start lying past all the bytes used by earlier draws
    // from this storage.
    m_pending.vertices = static_cast<uint8_t*>(glMapBufferRange(GL_COPY_WRITE_BUFFER, start, VertexRingBytes - start, Access));
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_indexRing);
    m_pending.indices = static_cast<uint32_t*>(
        glMapBufferRange(GL_COPY_WRITE_BUFFER, m_indexRingUsed, IndexRingBytes - m_indexRingUsed, Access));
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    m_pending.open = true;
    // One mapping may have worked while the other failed. The batch is already marked open, so
    // FlushPending unmaps whichever exists, and the zero counts make it return before drawing.
    if (m_pending.vertices == nullptr || m_pending.indices == nullptr) {
        m_pending.vertexCount = m_pending.indexCount = 0;
        FlushPending();
        return false;
    }
    m_pending.mode = ListMode(draw.primitive);
    m_pending.fvf = draw.layout->fvf;
    m_pending.stride = stride;
    m_pending.effect = m_effectProgram;
    m_pending.vertexStart = start;
    m_pending.vertexCapacity = (VertexRingBytes - start) / stride;
    m_pending.indexStart = m_indexRingUsed;
    m_pending.indexCapacity = (IndexRingBytes - m_indexRingUsed) / 4;
    m_pending.vertexCount = 0;
    m_pending.indexCount = 0;
    return true;
}

void CGlBackend::AppendDraw(const SGfxDrawCall& draw) {
    const uint32_t vertices = CopiedVertices(draw);
    const uint32_t indices = ListIndexCount(draw);
    // A full batch is drawn and a new one opened without applying state again, since both hold
    // draws of the state already set in GL. The sums are 64-bit so that they cannot wrap past the
    // capacity.
    if (m_pending.open && (m_pending.vertexCount + uint64_t{vertices} > m_pending.vertexCapacity ||
                           m_pending.indexCount + uint64_t{indices} > m_pending.indexCapacity)) {
        FlushPending();
    }
    if (!m_pending.open && !OpenPending(draw, vertices, indices)) {
        DrawScratch(draw, vertices, indices);
        return;
    }
    std::memcpy(m_pending.vertices + size_t{m_pending.vertexCount} * m_pending.stride, FirstVertex(draw),
                size_t{vertices} * draw.stride);
    // The base is the vertex count before this draw is added, so the counts are raised afterwards.
    // With 4 vertices pending, a fan of two triangles is written as 4 5 6 4 6 7.
    WriteListIndices(draw, m_pending.vertexCount, m_pending.indices + m_pending.indexCount);
    m_pending.vertexCount += vertices;
    m_pending.indexCount += indices;
}

void CGlBackend::FlushPending() {
    if (!m_pending.open) return;
    // The buffers have to be unmapped before GL may draw from them. Flush offsets count from the
    // start of the mapped range, not of the ring, hence the 0 in both calls.
    m_pending.open = false;
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_vertexRing);
    if (m_pending.vertices != nullptr) {
        glFlushMappedBufferRange(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr{m_pending.vertexCount} * m_pending.stride);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_indexRing);
    if (m_pending.indices != nullptr) {
        glFlushMappedBufferRange(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr{m_pending.indexCount} * 4);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    m_pending.vertices = nullptr;
    m_pending.indices = nullptr;
    if (m_pending.indexCount == 0) return;
    SGfxFvfLayout layout;
    // The layout is decoded again from the format code, because the batch keeps no pointer to the
    // layout of the draws that formed it.
    GfxDecodeFvf(m_pending.fvf, layout);
    const GLuint vertexArray = VertexArrayFor(m_vertexRing, 0, layout, m_pending.stride);
    if (m_shadow.vertexArray != vertexArray) {
        glBindVertexArray(vertexArray);
        m_shadow.vertexArray = vertexArray;
    }
    // The indices of a batch count from 0, and the base vertex moves them to its place in the
    // ring: a start of 120 bytes with a stride of 24 adds 5. The index position is passed in
    // bytes.
    glDrawElementsBaseVertex(m_pending.mode, static_cast<GLsizei>(m_pending.indexCount), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(uintptr_t{m_pending.indexStart}),
                             static_cast<GLint>(m_pending.vertexStart / m_pending.stride));
    ++m_glDraws;
    // The rings advance by what was written, not by what was mapped, so the next batch can use the
    // remainder.
    m_vertexRingUsed = m_pending.vertexStart + m_pending.vertexCount * m_pending.stride;
    m_indexRingUsed = m_pending.indexStart + m_pending.indexCount * 4;
    m_pending.vertexCount = m_pending.indexCount = 0;
}

void CGlBackend::DrawScratch(const SGfxDrawCall& draw, uint32_t vertices, uint32_t indices) {
    // Takes draws that exceed a ring or could not be mapped. Both buffers get new storage each
    // time, so the vertices start at 0 and need no base vertex.
    glBindBuffer(GL_ARRAY_BUFFER, m_scratchVertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr{vertices} * draw.stride, FirstVertex(draw), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_scratchIndexData.resize(indices);
    WriteListIndices(draw, 0, m_scratchIndexData.data());
    const GLuint vertexArray = VertexArrayFor(m_scratchVertices, 0, *draw.layout, draw.stride);
    glBindVertexArray(vertexArray);
    m_shadow.vertexArray = vertexArray;
    // Bound after the vertex array, because the binding is stored in whichever array is current.
    // Before it, the index buffer of the previous array would be replaced.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_scratchIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr{indices} * 4, m_scratchIndexData.data(), GL_STREAM_DRAW);
    glDrawElements(ListMode(draw.primitive), static_cast<GLsizei>(indices), GL_UNSIGNED_INT, nullptr);
    ++m_glDraws;
}

void CGlBackend::DrawFromBuffers(const SGfxDrawCall& draw) {
    auto vertexBuffer = m_resources.find(draw.vertexBuffer->id);
    if (vertexBuffer == m_resources.end() || vertexBuffer->second.name == 0) return;
    // The stream offset is part of the vertex array's key, so each distinct offset into a buffer
    // gets an array of its own.
    const GLuint vertexArray = VertexArrayFor(vertexBuffer->second.name, draw.streamOffset, *draw.layout, draw.stride);
    if (m_shadow.vertexArray != vertexArray) {
        glBindVertexArray(vertexArray);
        m_shadow.vertexArray = vertexArray;
    }
    const GLenum mode = NativeMode(draw.primitive);
    if (!draw.IsIndexed()) {
        glDrawArrays(mode, static_cast<GLint>(draw.startVertex), static_cast<GLsizei>(draw.vertexCount));
        ++m_glDraws;
        return;
    }
    auto indexBuffer = draw.indexBuffer != nullptr ? m_resources.find(draw.indexBuffer->id) : m_resources.end();
    if (indexBuffer == m_resources.end() || indexBuffer->second.name == 0) return;
    // The key of a vertex array does not include the index buffer, so a cached array may still
    // hold the one of an earlier draw. It is therefore bound for each indexed draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer->second.name);
    // For an indexed draw vertexCount is the number of indices to read. The start is turned into
    // bytes: startIndex 30 with 2-byte indices begins at byte 60.
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(draw.vertexCount),
                             draw.indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(uintptr_t{draw.startIndex} * draw.indexSize), draw.baseVertex);
    ++m_glDraws;
}

void CGlBackend::Draw(const SGfxDeviceState& state, const SGfxDrawCall& draw) {
    if (m_context == nullptr || draw.layout == nullptr || draw.stride == 0) return;
    const bool userPointer = draw.vertexBuffer == nullptr;
    // A draw that passes this test is only copied into the open batch and makes no state calls.
    // m_batchValid is part of it because InvalidateShadow clears that flag when GL's state may no
    // longer match m_batch.
    if (userPointer && m_pending.open && m_batchValid && m_pending.effect == m_effectProgram &&
        m_pending.fvf == draw.layout->fvf && m_pending.stride == draw.stride &&
        m_pending.mode == ListMode(draw.primitive) && StateEquals(state)) {
        AppendDraw(draw);
        return;
    }
    // The pending vertices belong to the state now set in GL, so they must be drawn before
    // ApplyState changes it.
    FlushPending();
    if (!ApplyState(state, draw)) return;
    if (!userPointer) {
        DrawFromBuffers(draw);
        return;
    }
    // The batch is left open after the copy so that the next equal draw can join it. With merging
    // off it is drawn at once.
    AppendDraw(draw);
    if (!m_merging) FlushPending();
}
