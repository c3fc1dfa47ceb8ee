// The OpenGL device's context, presentation, resources, textures, read-backs and effects.
#include "gfx/gl/glbackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "gfx/effectfile.h"
#include "gfx/gl/glprogram.h"
#include "log/logstream.h"

namespace {

bool IsIdentity(const SGfxGammaRamp& ramp) { return ramp == GfxIdentityGammaRamp(); }

// Anything that is not DXT1 or DXT3 gets the DXT5 constant, uncompressed formats too, so the
// caller must test the format first. UploadTextureLevel does so with GfxFormatIsCompressed.
GLenum CompressedFormat(EGfxFormat format) {
    switch (format) {
        case EGfxFormat::DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        case EGfxFormat::DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        default: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

// Decoded 0xAARRGGBB words read in GL as BGRA bytes.
constexpr GLenum PixelType = GL_UNSIGNED_INT_8_8_8_8_REV;

}  // namespace

// The name is read from m_info because info has been moved from by then. Until MakeContext puts
// GL's own renderer string in its place, the first adapter's description stands in, or an empty
// string when there is no adapter.
CGlBackend::CGlBackend(SGfxSystemInfo info) : m_info(std::move(info)) {
    m_renderer = m_info.adapters.empty() ? std::string() : m_info.adapters[0].identifier.description;
}

CGlBackend::~CGlBackend() { DestroyDevice(); }

// The pending merged draw has to be issued first: glFinish waits for commands GL has been given,
// and a draw still held back here is not among them.
void CGlBackend::Finish() {
    if (m_context == nullptr) return;
    FlushPending();
    glFinish();
}

void CGlBackend::SetMergingEnabled(bool enabled) {
    // The draw held back was gathered under the old setting, so it goes out before the flag
    // changes.
    FlushPending();
    m_merging = enabled;
}

// ---- Context and presentation -----------------------------------------------------------------------

bool CGlBackend::MakeContext(SDL_Window* window) {
    // SDL reads these attributes when it creates the context, so they have to be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    m_context = SDL_GL_CreateContext(window);
    if (m_context == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: no OpenGL 3.3 context on the window (" << SDL_GetError() << ")." << std::endl;
        return false;
    }
    // The window is stored with the context because DestroyDevice needs the pair to make the
    // context current again before deleting anything.
    m_window = window;
    SDL_GL_MakeCurrent(window, m_context);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    m_renderer = renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "";
    m_s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    m_anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    // The 8 is the fallback should the query leave the variable untouched. The clamp keeps the
    // shift below defined for any answer. With 8 bits m_subpixel is 1 / 256 = 0.00390625, with 4
    // bits 1 / 16 = 0.0625 of a pixel.
    GLint bits = 8;
    glGetIntegerv(GL_SUBPIXEL_BITS, &bits);
    m_subpixel = 1.0f / static_cast<float>(1u << std::clamp(bits, 0, 16));

    // The shared epilogue, the window pass, the fixed-function programs and the rings' storage are made
    // when first needed: a device that never draws or presents (the settings probe's) pays for none.
    // Under the flip, point sprites take the lower-left origin so that v = 0 stays on top.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    // Formats without a colour draw white; the other attributes read (0, 0, 0, 1) when absent.
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);

    const uint32_t black = 0xFF000000u;
    glGenTextures(1, &m_blackTexture);
    glBindTexture(GL_TEXTURE_2D, m_blackTexture);
    // The default minifying filter expects a mipmap chain. Ending the chain at level 0 makes a
    // texture with one level complete, and without that it could not be sampled as intended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, PixelType, &black);
    glGenTextures(1, &m_gammaTexture);
    glBindTexture(GL_TEXTURE_2D, m_gammaTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Nearest filtering returns the ramp's entries as stored instead of blending neighbouring
    // ones.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &m_emptyVertexArray);

    glGenBuffers(1, &m_vertexRing);
    glGenBuffers(1, &m_indexRing);
    // The ring buffers have names but no storage yet, and this flag records that.
    m_ringsAllocated = false;
    glGenBuffers(1, &m_scratchVertices);
    glGenBuffers(1, &m_scratchIndices);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The calls above changed bindings directly, so the shadow copy of GL's state no longer
    // describes the context.
    InvalidateShadow();
    return true;
}

// Returns true at once when both shaders exist, so callers may ask each time. A failed compile is
// tried again on the next call, but the error is logged the first time only.
bool CGlBackend::EnsureEpilogue() {
    if (m_epilogueVertex != 0 && m_epilogueFragment != 0) return true;
    std::string errors;
    if (GlCompileEpilogue(m_epilogueVertex, m_epilogueFragment, errors)) return true;
    // One of the two may have compiled before the other failed. Both are deleted (GL ignores the
    // name 0) and zeroed, so that the test at the top does not take half a pair for a whole one.
    glDeleteShader(m_epilogueVertex);
    glDeleteShader(m_epilogueFragment);
    m_epilogueVertex = m_epilogueFragment = 0;
    if (!m_epilogueFailureLogged) {
        m_epilogueFailureLogged = true;
        LOG(LOG_OSTREL_ERROR) << "Graphics: the shader epilogue does not compile: " << errors << std::endl;
    }
    return false;
}

bool CGlBackend::EnsurePresentProgram() {
    // The object is created before the build, so its mere existence means the build was tried. A
    // failed build is therefore neither repeated nor logged again at every Present, and name tells
    // whether there is a program to use.
    if (m_presentProgram) return m_presentProgram->name != 0;
    m_presentProgram = std::make_unique<SGlProgram>();
    std::string errors;
    if (GlBuildPresentProgram(*m_presentProgram, errors)) return true;
    LOG(LOG_OSTREL_ERROR) << "Graphics: the window pass does not compile: " << errors << std::endl;
    return false;
}

// Brings the window and the swap interval in line with the parameters, for both CreateDevice and
// Reset. Refusals are logged and not returned: the device carries on in the mode the window was
// left in. It needs m_window set and the context current, since the swap interval belongs to the
// current context.
void CGlBackend::ApplyPresentation(const SGfxPresentParameters& parameters) {
    if (!parameters.windowed) {
        SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, static_cast<int>(parameters.backBufferWidth),
                             static_cast<int>(parameters.backBufferHeight),
                             static_cast<int>(parameters.fullScreenRefreshRateInHz), nullptr};
        // The display mode is set first so that the switch to full screen picks it up. If the mode
        // is refused, the short circuit leaves the window as it is.
        if (SDL_SetWindowDisplayMode(m_window, &mode) != 0 || SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0) {
            LOG(LOG_OSTREL_ERROR) << "Graphics: full screen refused (" << SDL_GetError() << ")." << std::endl;
        }
    } else if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(m_window, 0);
    }
    // Every interval other than Immediate is treated as one swap per vertical blank.
    const int interval = parameters.presentationInterval == EGfxPresentInterval::Immediate ? 0 : 1;
    // Being static, the flag holds for the whole process: a driver that refuses the interval is
    // reported once, not at every reset or for every device.
    static bool intervalRefusalLogged = false;
    if (SDL_GL_SetSwapInterval(interval) != 0 && !intervalRefusalLogged) {
        intervalRefusalLogged = true;
        LOG(LOG_OSTREL_ERROR) << "Graphics: swap interval " << interval << " refused (" << SDL_GetError() << ")." << std::endl;
    }
}

// The parameters are in and out: a windowed caller may leave a back buffer dimension at 0 and
// reads the chosen size back from the same structure. Full-screen sizes are taken as given.
EGfxResult CGlBackend::CreateDevice(uint32_t adapter, SGfxPresentParameters& parameters) {
    if (parameters.deviceWindow == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: no window for the device." << std::endl;
        return EGfxResult::NotAvailable;
    }
    if (parameters.windowed && (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)) {
        int width = 0, height = 0;
        SDL_GetWindowSize(parameters.deviceWindow, &width, &height);
        // Each dimension is filled in by itself. With a width of 0, a height of 600 and a window
        // of 800 by 500, the result is 800 by 600. The lower bound of 1 keeps a window without
        // area from yielding an empty back buffer.
        if (parameters.backBufferWidth == 0) parameters.backBufferWidth = static_cast<uint32_t>(std::max(width, 1));
        if (parameters.backBufferHeight == 0) parameters.backBufferHeight = static_cast<uint32_t>(std::max(height, 1));
    }
    if (!MakeContext(parameters.deviceWindow)) {
        DestroyDevice();
        return EGfxResult::NotAvailable;
    }
    m_parameters = parameters;
    ApplyPresentation(parameters);
    return EGfxResult::Ok;
}

// Deletes what this class made in the context and empties the tables that refer to it. The context
// must be current, which DestroyDevice sees to. Names that were never generated are 0 here, and
// GL's delete calls ignore 0, so a half-used device goes through the same path.
void CGlBackend::DestroyGlObjects() {
    // A draw still held back refers to the buffers, textures and programs deleted below, so it
    // must be issued while they exist.
    FlushPending();
    for (auto& [id, resource] : m_resources) {
        // Level surfaces own no GL object: their texture belongs to the container's entry and is
        // deleted there.
        if (resource.name == 0) continue;
        if (resource.kind == EKind::Buffer) glDeleteBuffers(1, &resource.name);
        else if (resource.kind == EKind::BackBuffer || resource.kind == EKind::DepthBuffer) glDeleteRenderbuffers(1, &resource.name);
        else glDeleteTextures(1, &resource.name);
    }
    m_resources.clear();
    m_backBuffer = m_renderTarget = m_depthStencil = m_targetTexture = 0;
    for (auto& [key, framebuffer] : m_framebuffers) glDeleteFramebuffers(1, &framebuffer);
    m_framebuffers.clear();
    for (auto& [key, sampler] : m_samplers) glDeleteSamplers(1, &sampler);
    m_samplers.clear();
    for (auto& [key, vertexArray] : m_vertexArrays) glDeleteVertexArrays(1, &vertexArray);
    m_vertexArrays.clear();
    m_lastVertexArray = 0;
    for (auto& [id, effect] : m_effects)
        for (auto& technique : effect->passes)
            for (SGlProgram& program : technique) GlDeleteProgram(program);
    m_effects.clear();
    // These point into the programs owned by the effects just cleared, and would dangle if they
    // were kept.
    m_effectProgram = nullptr;
    m_lastPassEffect = nullptr;
    m_lastPassProgram = nullptr;
    for (auto& [key, program] : m_fixedFunctionPrograms) GlDeleteProgram(*program);
    m_fixedFunctionPrograms.clear();
    // The remembered key and its program go together, since the program was owned by the map
    // cleared above.
    m_lastKeySerial = 0;
    m_lastKeyProgram = nullptr;
    if (m_presentProgram) GlDeleteProgram(*m_presentProgram);
    m_presentProgram.reset();
    m_ringsAllocated = false;
    for (uint32_t* buffer : {&m_vertexRing, &m_indexRing, &m_scratchVertices, &m_scratchIndices}) {
        glDeleteBuffers(1, buffer);
        *buffer = 0;
    }
    for (uint32_t* texture : {&m_picture, &m_blackTexture, &m_gammaTexture}) {
        glDeleteTextures(1, texture);
        *texture = 0;
    }
    glDeleteFramebuffers(1, &m_pictureFramebuffer);
    m_pictureFramebuffer = 0;
    glDeleteVertexArrays(1, &m_emptyVertexArray);
    glDeleteShader(m_epilogueVertex);
    glDeleteShader(m_epilogueFragment);
    m_epilogueVertex = m_epilogueFragment = m_emptyVertexArray = 0;
}

// Does nothing without a context, so it may be called again after a first call, and from
// CreateDevice when no context could be made.
void CGlBackend::DestroyDevice() {
    if (m_context == nullptr) return;
    // GL deletes names in whichever context is current. If another one were current, its objects
    // would be hit and this device's would stay.
    SDL_GL_MakeCurrent(m_window, m_context);
    DestroyGlObjects();
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
    m_window = nullptr;
    m_presented = false;
}

// Keeps the context and the GL objects and takes over only the new parameters. The back buffer's
// renderbuffer is not resized here: a new one arrives through CreateResource as an implicit
// surface.
EGfxResult CGlBackend::Reset(SGfxPresentParameters& parameters) {
    if (m_context == nullptr) return EGfxResult::DeviceNotReset;
    FlushPending();
    if (parameters.windowed && (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)) {
        int width = 0, height = 0;
        SDL_GetWindowSize(m_window, &width, &height);
        if (parameters.backBufferWidth == 0) parameters.backBufferWidth = static_cast<uint32_t>(std::max(width, 1));
        if (parameters.backBufferHeight == 0) parameters.backBufferHeight = static_cast<uint32_t>(std::max(height, 1));
    }
    m_parameters = parameters;
    ApplyPresentation(parameters);
    // The picture of the old back buffer goes: until the next Present the front buffer reads black at
    // the new size.
    m_presented = false;
    InvalidateShadow();
    return EGfxResult::Ok;
}

// The device counts as lost only while a full-screen window is minimized. A windowed device, or
// one without a window, never reports a loss here.
bool CGlBackend::IsDeviceLost() {
    return m_window != nullptr && !m_parameters.windowed && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

// ---- Resources --------------------------------------------------------------------------------------

EGfxResult CGlBackend::CreateResource(const SGfxResourceDesc& desc) {
    // Without a context there is nothing to allocate. The call still succeeds, and as no entry is
    // recorded, later updates to this id return without effect.
    if (m_context == nullptr) return EGfxResult::Ok;
    FlushPending();
    SResource resource;
    resource.format = desc.format;
    resource.width = desc.width;
    resource.height = desc.height;
    // Types 0 and 1 both come out as 0, meaning a single sample, and 4 stays 4. TargetFramebuffer
    // compares these numbers for equality, so the two single-sample spellings must not differ.
    resource.samples = desc.multiSampleType >= 2 ? desc.multiSampleType : 0;
    switch (desc.type) {
        case EGfxResourceType::VertexBuffer:
        case EGfxResourceType::IndexBuffer:
            resource.kind = EKind::Buffer;
            resource.length = desc.width;
            glGenBuffers(1, &resource.name);
            // Index buffers go through GL_ARRAY_BUFFER as well. The element array binding is part
            // of the bound vertex array object, so using that target here would alter whichever
            // vertex array is current.
            glBindBuffer(GL_ARRAY_BUFFER, resource.name);
            glBufferData(GL_ARRAY_BUFFER, desc.width, nullptr,
                         (desc.usage & GfxUsageDynamic) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            break;
        case EGfxResourceType::Texture:
        case EGfxResourceType::VolumeTexture: {
            const bool volume = desc.type == EGfxResourceType::VolumeTexture;
            const bool target = (desc.usage & GfxUsageRenderTarget) != 0;
            resource.kind = volume ? EKind::VolumeTexture : target ? EKind::TargetTexture : EKind::Texture;
            const GLenum kind = volume ? GL_TEXTURE_3D : GL_TEXTURE_2D;
            glGenTextures(1, &resource.name);
            glBindTexture(kind, resource.name);
            // GL wants the index of the last level, not a count: 4 levels give 3. A count of 0 is
            // taken as 1, which keeps the subtraction from wrapping.
            glTexParameteri(kind, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(std::max<uint32_t>(desc.levels, 1) - 1));
            // A render target needs its storage now, as it is drawn into without any upload. Other
            // textures receive theirs level by level in UploadTextureLevel.
            if (target) {
                // Both one-channel float formats are stored with 32 bits, so an R16F target holds
                // more precision than its name says.
                const bool floating = desc.format == EGfxFormat::R32F || desc.format == EGfxFormat::R16F;
                glTexImage2D(GL_TEXTURE_2D, 0, floating ? GL_R32F : GL_RGBA8, static_cast<GLsizei>(desc.width),
                             static_cast<GLsizei>(desc.height), 0, floating ? GL_RED : GL_BGRA,
                             floating ? GL_FLOAT : PixelType, nullptr);
                // Direct3D 9 samples a one-channel float texture as (r, 1, 1, 1), OpenGL as (r, 0, 0, 1).
                if (floating) {
                    const GLint swizzle[] = {GL_RED, GL_ONE, GL_ONE, GL_ONE};
                    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
                }
            }
            m_shadow.textures.fill(0);  // the binding changed under the shadow
            break;
        }
        case EGfxResourceType::Surface:
            if (desc.container != 0) {
                // A surface inside a texture gets no GL object, only the container's id.
                // SetRenderTarget and TargetFramebuffer reach the texture through that id.
                resource.kind = EKind::LevelSurface;
                resource.container = desc.container;
            } else if ((desc.usage & (GfxUsageRenderTarget | GfxUsageDepthStencil)) != 0) {
                const bool depth = (desc.usage & GfxUsageDepthStencil) != 0;
                resource.kind = depth ? EKind::DepthBuffer : EKind::BackBuffer;
                // The newest implicit colour surface is the back buffer Present shows, even while a
                // caller still holds the one of before a reset.
                if (!depth && desc.implicit) m_backBuffer = desc.id;
                glGenRenderbuffers(1, &resource.name);
                glBindRenderbuffer(GL_RENDERBUFFER, resource.name);
                // Zero samples makes this an ordinary single-sample allocation. The size is raised
                // to at least 1 by 1 for GL alone; the entry keeps the size from the description.
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(resource.samples),
                                                 depth ? GL_DEPTH24_STENCIL8 : GL_RGBA8,
                                                 static_cast<GLsizei>(std::max<uint32_t>(desc.width, 1)),
                                                 static_cast<GLsizei>(std::max<uint32_t>(desc.height, 1)));
                glBindRenderbuffer(GL_RENDERBUFFER, 0);
            }
            break;
        default: break;
    }
    m_resources[desc.id] = resource;
    return EGfxResult::Ok;
}

// Drops the cached framebuffers that use the name as colour or as depth. It has to run before the
// object is deleted: GL may hand the same name out again, and an old entry would then be found for
// an unrelated object.
void CGlBackend::ForgetFramebuffersOf(uint32_t name) {
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        if (it->first.first == name || it->first.second == name) {
            glDeleteFramebuffers(1, &it->second);
            // Deleting the bound framebuffer makes GL fall back to framebuffer 0, so the next
            // BindTargetFramebuffer must really bind.
            if (m_shadow.framebuffer == it->second) m_framebufferDirty = true;
            it = m_framebuffers.erase(it);
        } else {
            ++it;
        }
    }
}

void CGlBackend::DestroyResource(const SGfxResourceDesc& desc) {
    auto found = m_resources.find(desc.id);
    if (found == m_resources.end()) return;
    // The draw held back may still read from this resource, so it is issued before the GL object
    // goes.
    FlushPending();
    SResource& resource = found->second;
    if (resource.name != 0) {
        switch (resource.kind) {
            case EKind::Buffer:
                // A cached vertex array holds a reference to its buffer and is keyed by the
                // buffer's name. Left in the map, it would be picked up by a later buffer that is
                // given the same name.
                std::erase_if(m_vertexArrays, [&](const auto& entry) {
                    if (entry.first.buffer != resource.name) return false;
                    glDeleteVertexArrays(1, &entry.second);
                    return true;
                });
                m_lastVertexArray = 0;
                m_shadow.vertexArray = 0;
                glDeleteBuffers(1, &resource.name);
                break;
            case EKind::BackBuffer:
            case EKind::DepthBuffer:
                ForgetFramebuffersOf(resource.name);
                glDeleteRenderbuffers(1, &resource.name);
                break;
            default:
                ForgetFramebuffersOf(resource.name);
                glDeleteTextures(1, &resource.name);
                // GL resets the units of the current context that had this texture bound. Clearing
                // the shadow stops a later texture with the reused name from being taken as
                // already bound.
                m_shadow.textures.fill(0);
                break;
        }
    }
    if (desc.id == m_renderTarget) m_renderTarget = 0;
    if (desc.id == m_depthStencil) m_depthStencil = 0;
    if (desc.id == m_backBuffer) m_backBuffer = 0;
    // The entry is erased last because resource refers into it, and that reference is invalid from
    // here on.
    m_resources.erase(found);
    m_batchValid = false;
}

// Replaces one whole level. S3TC data goes to GL unchanged when the extension is in use and the
// texture is two-dimensional. Everything else, compressed volumes included, is decoded to 32-bit
// words first. The caller has to flush pending draws beforehand, as UpdateTexture does.
void CGlBackend::UploadTextureLevel(SResource& texture, uint32_t level, EGfxFormat format, const SGfxImageLevel& texels) {
    const GLenum kind = texture.kind == EKind::VolumeTexture ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    glBindTexture(kind, texture.name);
    m_shadow.textures.fill(0);
    // Rows are handed over without padding. GL's default alignment of 4 would misread data whose
    // row length is not a multiple of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto level_ = static_cast<GLint>(level);
    if (GfxFormatIsCompressed(format) && IsS3tcUsed() && kind == GL_TEXTURE_2D) {
        glCompressedTexImage2D(GL_TEXTURE_2D, level_, CompressedFormat(format), texels.width, texels.height, 0,
                               static_cast<GLsizei>(texels.data.size()), texels.data.data());
        return;
    }
    SGfxPixels pixels = GfxDecodeLevel(texels, format);
    // The word count must match what GL is about to read, so a decode that came out short is
    // dropped and the level keeps its contents. A level of 8 by 4 by 1 needs 32 words.
    if (pixels.argb.size() != size_t(texels.width) * texels.height * texels.depth) return;
    if (kind == GL_TEXTURE_3D) {
        glTexImage3D(GL_TEXTURE_3D, level_, GL_RGBA8, texels.width, texels.height, texels.depth, 0, GL_BGRA, PixelType,
                     pixels.argb.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, level_, GL_RGBA8, texels.width, texels.height, 0, GL_BGRA, PixelType,
                     pixels.argb.data());
    }
}

void CGlBackend::UpdateTexture(const SGfxResourceDesc& desc, uint32_t level, EGfxFormat format,
                               const SGfxImageLevel& texels) {
    auto found = m_resources.find(desc.id);
    if (found == m_resources.end() || found->second.name == 0) return;
    // Draws gathered so far are meant to see the old texels, so they go out before the upload.
    FlushPending();
    UploadTextureLevel(found->second, level, format, texels);
    m_batchValid = false;
}

// The data pointer addresses the start of the whole buffer's contents, not the changed range.
// Under the discard flag all buffer.length bytes are read from it, whatever offset and size say,
// so the caller must hold a complete copy.
void CGlBackend::UpdateBuffer(const SGfxResourceDesc& desc, const uint8_t* data, uint32_t offset, uint32_t size,
                              uint32_t lockFlags) {
    auto found = m_resources.find(desc.id);
    if (found == m_resources.end() || found->second.name == 0) return;
    const SResource& buffer = found->second;
    // The sum is taken in 64 bits. In 32 bits an offset of 0xFFFFFFF0 and a size of 0x20 would
    // wrap to 0x10 and pass the test. A range that does not fit is ignored as a whole.
    if (uint64_t{offset} + size > buffer.length) return;
    FlushPending();
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
    if ((lockFlags & GfxLockDiscard) != 0) {
        // Orphans the storage: draws still reading the old contents keep them.
        glBufferData(GL_ARRAY_BUFFER, buffer.length, nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, buffer.length, data);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, offset, size, data + offset);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// ---- Targets ----------------------------------------------------------------------------------------

void CGlBackend::SetRenderTarget(uint32_t index, const SGfxResourceDesc* surface) {
    // Only target 0 is supported, and settings for other indices are ignored.
    if (index != 0) return;
    FlushPending();
    m_renderTarget = surface != nullptr ? surface->id : 0;
    // Holds the GL name of the texture behind a level surface and stays 0 for other surfaces.
    // TargetFramebuffer uses it as the colour attachment, so it must be renewed whenever the
    // target changes.
    m_targetTexture = 0;
    auto found = m_resources.find(m_renderTarget);
    if (found != m_resources.end() && found->second.kind == EKind::LevelSurface) {
        auto texture = m_resources.find(found->second.container);
        if (texture != m_resources.end()) m_targetTexture = texture->second.name;
    }
    // Nothing is bound here. The flag defers that to the next BindTargetFramebuffer, so setting
    // colour and depth one after the other costs a single bind.
    m_framebufferDirty = true;
    m_batchValid = false;
}

void CGlBackend::SetDepthStencilSurface(const SGfxResourceDesc* surface) {
    FlushPending();
    m_depthStencil = surface != nullptr ? surface->id : 0;
    m_framebufferDirty = true;
    m_batchValid = false;
}

// Finds or makes the framebuffer for the current colour and depth pair. It returns 0, the window's
// own framebuffer, when there is no usable colour target. Making one also binds it, which is why
// the shadow is updated here, while a cached one is returned unbound.
uint32_t CGlBackend::TargetFramebuffer() {
    GLuint color = 0, depth = 0;
    uint32_t colorSamples = 0;
    bool colorIsTexture = false;
    auto target = m_resources.find(m_renderTarget);
    if (target != m_resources.end()) {
        if (target->second.kind == EKind::BackBuffer) {
            color = target->second.name;
            colorSamples = target->second.samples;
        } else if (target->second.kind == EKind::LevelSurface) {
            color = m_targetTexture;
            colorIsTexture = true;
        }
    }
    auto depthSurface = m_resources.find(m_depthStencil);
    // A depth surface smaller than the target or of another sample count cannot serve it (GL would draw
    // only where both lie); the draws then go without depth.
    uint32_t width = 0, height = 0;
    if (target != m_resources.end()) {
        // A level surface is measured by its container, because level 0 of that texture is what
        // gets attached.
        auto texture = target->second.kind == EKind::LevelSurface ? m_resources.find(target->second.container) : target;
        if (texture != m_resources.end()) {
            width = texture->second.width;
            height = texture->second.height;
        }
    }
    // A single-sample target of 1024 by 768 accepts a single-sample depth surface of 1024 by 1024.
    // One of 512 by 1024, or one with 4 samples, is left out. A texture target counts as 0
    // samples.
    if (depthSurface != m_resources.end() && depthSurface->second.kind == EKind::DepthBuffer &&
        depthSurface->second.samples == colorSamples && depthSurface->second.width >= width &&
        depthSurface->second.height >= height) {
        depth = depthSurface->second.name;
    }
    if (color == 0) return 0;
    auto key = std::make_pair(color, depth);
    auto found = m_framebuffers.find(key);
    if (found != m_framebuffers.end()) return found->second;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (colorIsTexture) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth != 0) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    // An incomplete framebuffer is logged but still cached below, so the message appears when the
    // pair is first made and not on every draw.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: a render target that GL cannot draw into." << std::endl;
    }
    m_shadow.framebuffer = framebuffer;
    m_framebuffers[key] = framebuffer;
    return framebuffer;
}

void CGlBackend::BindTargetFramebuffer() {
    // The bind is skipped only if the target has not changed and the shadow still describes GL.
    // After InvalidateShadow the binding is unknown and has to be made again.
    if (!m_framebufferDirty && m_shadow.valid) return;
    GLuint framebuffer = TargetFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    m_shadow.framebuffer = framebuffer;
    m_framebufferDirty = false;
}

// Clears the given rectangles, or the whole viewport when the list is empty, through the scissor:
// glClear ignores the viewport but respects the scissor box and the write masks.
void CGlBackend::Clear(const SGfxDeviceState& state, const std::vector<SGfxRect>& rects, uint32_t flags,
                       uint32_t color, float z, uint32_t stencil) {
    if (m_context == nullptr) return;
    FlushPending();
    m_framebufferDirty = true;
    BindTargetFramebuffer();
    const SGfxViewport& viewport = state.viewport;
    const SGfxRect whole{static_cast<int32_t>(viewport.x), static_cast<int32_t>(viewport.y),
                         static_cast<int32_t>(viewport.x + viewport.width),
                         static_cast<int32_t>(viewport.y + viewport.height)};
    // The last draw may have left writes masked off, and glClear would then skip those channels or
    // planes without an error.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // The colour is 0xAARRGGBB: 0xFF336699 becomes red 0.2, green 0.4, blue 0.6 and alpha 1.
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 (color >> 24) / 255.0f);
    glClearDepth(z);
    glClearStencil(static_cast<GLint>(stencil));
    GLbitfield mask = ((flags & GfxClearTarget) != 0 ? GL_COLOR_BUFFER_BIT : 0) |
                      ((flags & GfxClearZBuffer) != 0 ? GL_DEPTH_BUFFER_BIT : 0) |
                      ((flags & GfxClearStencil) != 0 ? GL_STENCIL_BUFFER_BIT : 0);
    glEnable(GL_SCISSOR_TEST);
    const std::vector<SGfxRect> one{whole};
    for (const SGfxRect& rect : rects.empty() ? one : rects) {
        // Rectangles are cut to the viewport. With a viewport of 640 by 480 at the origin, (600,
        // 400)-(700, 500) becomes (600, 400)-(640, 480), a scissor box 40 wide and 80 high.
        const int32_t x1 = std::max(rect.x1, whole.x1), y1 = std::max(rect.y1, whole.y1);
        const int32_t x2 = std::min(rect.x2, whole.x2), y2 = std::min(rect.y2, whole.y2);
        // An inverted rectangle would give the scissor a negative size, which GL rejects, leaving
        // the previous box in force for the clear.
        if (x1 >= x2 || y1 >= y2) continue;
        // Targets are stored top row first, so the scissor takes D3D's y.
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);
    // Masks, clear values and the scissor were set past the shadow, so the next draw must set its
    // state afresh.
    InvalidateShadow();
}

// ---- Present and read-backs -------------------------------------------------------------------------

EGfxResult CGlBackend::Present() {
    if (m_context == nullptr) return EGfxResult::DeviceLost;
    FlushPending();
    auto back = m_resources.find(m_backBuffer);
    // Without a back buffer there is nothing to show. The call succeeds without swapping.
    if (back == m_resources.end() || back->second.kind != EKind::BackBuffer) return EGfxResult::Ok;
    const uint32_t width = back->second.width, height = back->second.height;
    // The picture follows the back buffer's size, so its storage is made again only when that size
    // changes, for instance after a reset.
    if (m_picture == 0 || width != m_pictureWidth || height != m_pictureHeight) {
        if (m_picture == 0) glGenTextures(1, &m_picture);
        if (m_pictureFramebuffer == 0) glGenFramebuffers(1, &m_pictureFramebuffer);
        glBindTexture(GL_TEXTURE_2D, m_picture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                     PixelType, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, m_pictureFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_picture, 0);
        m_pictureWidth = width;
        m_pictureHeight = height;
    }
    // Resolve: the back buffer's samples into the picture, which screenshots read.
    GLuint backFramebuffer = 0;
    {
        // TargetFramebuffer works from the current targets, so the back buffer is put in their
        // place for the call and the caller's targets are restored straight after. Depth is 0
        // because only colour is resolved.
        const uint32_t target = m_renderTarget, depth = m_depthStencil;
        m_renderTarget = back->first;
        m_depthStencil = 0;
        backFramebuffer = TargetFramebuffer();
        m_renderTarget = target;
        m_depthStencil = depth;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_pictureFramebuffer);
    // Source and destination rectangles are equal because GL requires that when resolving a
    // multisampled buffer. Scaling is left to the window pass.
    glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0, static_cast<GLint>(width),
                      static_cast<GLint>(height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_presented = true;

    // The window pass: flipped, stretched to the window, through the gamma ramp.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &windowWidth, &windowHeight);
    glViewport(0, 0, windowWidth, windowHeight);
    // The window pass covers the whole window, and blending, depth testing, culling, scissoring or
    // line mode left over from the last draw would spoil it.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (EnsurePresentProgram()) {
        glUseProgram(m_presentProgram->name);
        // The window program's alphaFunc uniform serves as the gamma switch here: 0 for an
        // identity ramp, 1 for any other.
        glUniform1i(m_presentProgram->alphaFunc, m_gammaIdentity ? 0 : 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_picture);
        // A bound sampler object overrides the texture's own parameters. Unbinding it lets the
        // linear, clamped settings of the picture apply, and on unit 1 the nearest filter of the
        // ramp.
        glBindSampler(0, 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_gammaTexture);
        glBindSampler(1, 0);
        // The core profile refuses to draw without a vertex array bound, even though these three
        // vertices have no attributes.
        glBindVertexArray(m_emptyVertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // The capture has to come before the swap, because the window's back buffer is undefined once
    // it has been swapped.
    if (m_captureWindow) {
        m_windowPixels.width = windowWidth;
        m_windowPixels.height = windowHeight;
        m_windowPixels.argb.assign(size_t(windowWidth) * windowHeight, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, windowWidth, windowHeight, GL_BGRA, PixelType, m_windowPixels.argb.data());
        // The window's rows run bottom up.
        for (int row = 0; row < windowHeight / 2; ++row) {
            std::swap_ranges(m_windowPixels.argb.begin() + ptrdiff_t(row) * windowWidth,
                             m_windowPixels.argb.begin() + ptrdiff_t(row + 1) * windowWidth,
                             m_windowPixels.argb.begin() + ptrdiff_t(windowHeight - 1 - row) * windowWidth);
        }
    }
    SDL_GL_SwapWindow(m_window);
    // Framebuffer 0 is bound now, so the next draw must bind its render target again.
    m_framebufferDirty = true;
    InvalidateShadow();
    return EGfxResult::Ok;
}

// Reads level 0 of a texture into 0xAARRGGBB words. The width and height must be those of the
// texture, since glGetTexImage writes the whole level regardless of the vector's size. The name 0
// yields an opaque black picture. Rows need no flipping, as targets are stored top row first.
EGfxResult CGlBackend::ReadTexture(uint32_t name, uint32_t width, uint32_t height, bool opaque, SGfxPixels& pixels) {
    pixels = SGfxPixels{};
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    pixels.argb.assign(size_t{width} * height, 0xFF000000u);
    if (name == 0) return EGfxResult::Ok;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, PixelType, pixels.argb.data());
    // Used where the alpha channel carries no meaning: 0x00123456 is returned as 0xFF123456.
    if (opaque)
        for (uint32_t& pixel : pixels.argb) pixel |= 0xFF000000u;
    InvalidateShadow();
    return EGfxResult::Ok;
}

EGfxResult CGlBackend::ReadFrontBuffer(SGfxPixels& pixels) {
    if (m_context == nullptr) return EGfxResult::DeviceLost;
    FlushPending();
    if (!m_presented) {
        // Before the first Present, and after a reset, there is no picture, so the name 0 asks for
        // black at the current back buffer size.
        return ReadTexture(0, m_parameters.backBufferWidth, m_parameters.backBufferHeight, true, pixels);
    }
    return ReadTexture(m_picture, m_pictureWidth, m_pictureHeight, true, pixels);
}

EGfxResult CGlBackend::ReadRenderTarget(const SGfxResourceDesc& surface, SGfxPixels& pixels) {
    if (m_context == nullptr) return EGfxResult::DeviceLost;
    FlushPending();
    auto found = m_resources.find(surface.container);
    // Only textures made as render targets in one of the two 8-bit formats can be read. Float
    // targets and surfaces outside such a texture are refused.
    if (found == m_resources.end() || found->second.kind != EKind::TargetTexture ||
        (surface.format != EGfxFormat::A8R8G8B8 && surface.format != EGfxFormat::X8R8G8B8)) {
        return EGfxResult::NotAvailable;
    }
    return ReadTexture(found->second.name, found->second.width, found->second.height,
                       surface.format == EGfxFormat::X8R8G8B8, pixels);
}

void CGlBackend::SetGammaRamp(const SGfxGammaRamp& ramp) {
    // The flag is set even without a context, as Present consults it later to decide whether the
    // ramp is applied.
    m_gammaIdentity = IsIdentity(ramp);
    if (m_context == nullptr) return;
    std::vector<uint16_t> texels(256 * 3);
    for (int i = 0; i < 256; ++i) {
        // Red, green and blue lie together per entry, so entry 10 fills the words 30, 31 and 32.
        // The result is a texture of 256 by 1 with 16 bits per channel.
        texels[size_t(i) * 3] = ramp.red[i];
        texels[size_t(i) * 3 + 1] = ramp.green[i];
        texels[size_t(i) * 3 + 2] = ramp.blue[i];
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_gammaTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, texels.data());
    m_shadow.textures.fill(0);
}

// ---- Effects ----------------------------------------------------------------------------------------

EGfxResult CGlBackend::CreateEffect(const SGfxEffectDesc& effect, const std::string& text, std::vector<bool>& valid,
                                    std::string& errors) {
    if (m_context == nullptr) return EGfxResult::Fail;
    FlushPending();
    if (!EnsureEpilogue()) {
        errors += effect.name + ": the shader epilogue does not compile";
        return EGfxResult::Fail;
    }
    const SGfxEffectFile& file = *effect.file;
    auto made = std::make_unique<SGlEffect>();
    // Only the address is kept, so the parsed file must live as long as the entry in m_effects.
    made->file = &file;
    made->passes.resize(file.techniques.size());
    bool compiled = true;
    for (size_t t = 0; t < file.techniques.size(); ++t) {
        std::vector<SGlProgram> programs(file.techniques[t].passes.size());
        bool linked = true;
        for (size_t p = 0; p < programs.size(); ++p) {
            const SGfxEffectPass& pass = file.techniques[t].passes[p];
            std::string log;
            GLuint vertex = GlCompileShader(GL_VERTEX_SHADER, GfxAssembleEffectPassSource(text, pass, EGfxEffectStage::Vertex), log);
            GLuint fragment =
                GlCompileShader(GL_FRAGMENT_SHADER, GfxAssembleEffectPassSource(text, pass, EGfxEffectStage::Fragment), log);
            if (vertex == 0 || fragment == 0) {
                // The loop goes on after a failure so that errors collects the messages of the
                // remaining passes too. Since compiled stays false, the techniques that follow are
                // marked invalid as well.
                compiled = false;
                errors += effect.name + ": " + file.techniques[t].name + " pass " + std::to_string(p) + ": " + log;
            } else if (GlLinkProgram(vertex, fragment, m_epilogueVertex, m_epilogueFragment, programs[p], log) == 0) {
                linked = false;
            } else {
                GlBindEffectParameters(file, programs[p]);
            }
            // The program keeps what it was linked from, so the shaders can go now. A shader that
            // failed has the name 0, which GL ignores.
            glDeleteShader(vertex);
            glDeleteShader(fragment);
        }
        if (t < valid.size()) valid[t] = linked && compiled;
        if (!linked || !compiled) {
            for (SGlProgram& program : programs) GlDeleteProgram(program);
            // An invalid technique keeps its index but has no passes, so SetEffectPass finds no
            // program for it.
            programs.clear();
        }
        made->passes[t] = std::move(programs);
    }
    if (!compiled) {
        for (auto& technique : made->passes)
            for (SGlProgram& program : technique) GlDeleteProgram(program);
        // Nothing is stored for a failed effect, and its programs are already deleted, but
        // compiling and linking may have changed GL state behind the shadow.
        InvalidateShadow();
        return EGfxResult::Fail;
    }
    m_effects[effect.id] = std::move(made);
    InvalidateShadow();
    return EGfxResult::Ok;
}

void CGlBackend::DestroyEffect(const SGfxEffectDesc& effect) {
    auto found = m_effects.find(effect.id);
    if (found == m_effects.end()) return;
    // The draw held back may use one of these programs, so it is issued while they still exist.
    FlushPending();
    for (auto& technique : found->second->passes) {
        for (SGlProgram& program : technique) {
            if (m_effectProgram == &program) m_effectProgram = nullptr;
            GlDeleteProgram(program);
        }
    }
    m_effects.erase(found);
    // The cache compares addresses. A later effect placed at the same address would otherwise
    // match and be given a deleted program.
    m_lastPassEffect = nullptr;
    m_lastPassProgram = nullptr;
    InvalidateShadow();
}

// Selects the program for the draws that follow and records which parameter values differ from
// those last stored in it. Nothing is uploaded here. A null pass ends the use of effects.
void CGlBackend::SetEffectPass(const SGfxEffectPassValues* pass) {
    if (pass == nullptr) {
        m_effectProgram = nullptr;
        return;
    }
    // The lookup is repeated only when effect, technique or pass changes. A failed lookup is
    // remembered too, as a null program.
    if (pass->effect != m_lastPassEffect || pass->technique != m_lastPassTechnique || pass->pass != m_lastPass) {
        auto found = m_effects.find(pass->effect->id);
        const bool known = found != m_effects.end() && pass->technique < found->second->passes.size() &&
                           pass->pass < found->second->passes[pass->technique].size();
        m_lastPassEffect = pass->effect;
        m_lastPassTechnique = pass->technique;
        m_lastPass = pass->pass;
        // The pointer stays good because each effect is held by a unique_ptr and its pass vectors
        // are not resized once stored. DestroyEffect and DestroyGlObjects reset it.
        m_lastPassProgram = known ? &found->second->passes[pass->technique][pass->pass] : nullptr;
    }
    m_effectProgram = m_lastPassProgram;
    if (m_effectProgram == nullptr) return;
    SGlProgram& program = *m_effectProgram;
    // Values set between draws without CommitChanges reach the next draw: what differs waits for upload,
    // and a merged draw begun with the old values is drawn first.
    const std::vector<std::vector<uint32_t>>& values = *pass->values;
    // Stops at the shorter of the two lists, so surplus values on either side are left alone.
    for (size_t i = 0; i < program.values.size() && i < values.size(); ++i) {
        if (program.values[i] == values[i]) continue;
        // The flush must precede the assignment, as the pending draw shares this program's values.
        // If only value 2 of 5 differs, the draw goes out with the old one, then entry 2 alone is
        // replaced and marked dirty.
        if (m_pending.open && m_pending.effect == &program) FlushPending();
        program.values[i] = values[i];
        program.dirty[i] = 1;
        program.anyDirty = true;
    }
}
