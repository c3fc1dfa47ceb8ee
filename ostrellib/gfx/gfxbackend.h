// The narrow interface under the graphics layer's front classes. The system and the device keep every
// D3D-style state, validate every call and count resources; a backend only answers what the machine
// offers (adapters, modes, formats, caps, memory), makes and resets the device's presentation, creates
// and destroys resources, and carries out the frame's work (scenes, target switches, clears, present).
// The OpenGL backend draws; the recording backend (recording/) logs every call and draws nothing.
//
// Buffers upload the bytes a lock changed (UpdateBuffer); the device validates every draw (format,
// stream, indices, ranges) and hands the backend one SGfxDrawCall with the device's state. Later groups
// of calls extend this interface beside the ones here: uploads and read-backs of textures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfxfvf.h"
#include "gfx/gfxtextlayout.h"
#include "gfx/gfxtypes.h"

// One adapter as the platform lists it, before the system's corrections.
struct SGfxAdapterInfo {
    SGfxAdapterIdentifier identifier;
    SGfxDisplayMode desktopMode;
    std::vector<SGfxDisplayMode> modes;
};

// What the machine offers; every adapter has the same device.
struct SGfxSystemInfo {
    std::vector<SGfxAdapterInfo> adapters;
    SGfxCaps caps;
    uint32_t maxSamples = 0;  // the largest multisampling count
    std::vector<EGfxFormat> renderTargetFormats;
    std::vector<EGfxFormat> depthStencilFormats;
    std::vector<EGfxFormat> textureFormats;
    uint64_t videoMemory = 0;  // bytes
};

// The formats an OpenGL 3.3 device samples, with DXT1/3/5 when S3TC is offered.
std::vector<EGfxFormat> GfxTextureFormats(bool s3tc);
// What an OpenGL 3.3 core device offers, on one adapter with a 1024 x 768 desktop at 60 Hz; the platform
// query overwrites what it learns.
SGfxSystemInfo GfxDefaultSystemInfo();

// A resource as the device made it; the id is the device's, unique for its life.
struct SGfxResourceDesc {
    uint32_t id = 0;
    EGfxResourceType type = EGfxResourceType::Surface;
    EGfxPool pool = EGfxPool::Default;
    uint32_t usage = 0;
    EGfxFormat format = EGfxFormat::Unknown;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t levels = 1;
    uint32_t multiSampleType = 0;
    uint64_t bytes = 0;  // what the resource query counts
    std::string name;    // for log lines: a file path, "rt 256x16", "back buffer"
    // Not counted by the query: the device's own back buffer and depth surface, and the level surfaces
    // of textures (counted with their texture).
    bool implicit = false;
    // A level surface of a texture: the texture's id and the level (0 for the others).
    uint32_t container = 0;
    uint32_t level = 0;
};

// The calls the recording log knows.
enum class EGfxCall {
    CreateDevice,
    DestroyDevice,
    BeginScene,
    EndScene,
    Clear,
    Present,
    TestCooperativeLevel,
    Reset,
    SetGammaRamp,
    SetRenderTarget,
    SetDepthStencilSurface,
    CreateResource,
    DestroyResource,
    CreateQuery,
    InvalidCall,
    LiveResource,
    CreateEffect,
    DestroyEffect,
    EffectPass,
    UpdateBuffer,
    Draw,
    UpdateTexture,
    DrawText,
    ReadBack,
};
const char* GfxCallName(EGfxCall call);

// When a live resource is reported: at a reset (default pool only) or when the device ends.
enum class EGfxLiveCheck { Reset, DeviceDestroyed };

struct SGfxDeviceState;
struct SGfxEffectFile;

// An effect as the device made it from its file; the id is unique for the device's life.
struct SGfxEffectDesc {
    uint32_t id = 0;
    std::string name;                    // the file name the caller gave, for log lines
    const SGfxEffectFile* file = nullptr;  // its techniques, passes and parameters, alive as long as the effect
};

// The effect pass a draw uses, as the device hands it to the backend at BeginPass, at CommitChanges and
// before every draw inside the pass. values[i] holds the words of the effect's parameter i (its type's
// components, as SGfxEffectParameter::defaults); a sampler's holds the unit its texture is bound to in
// the device's texture table (a unit that holds none samples opaque black). The pass's render and sampler
// states are in the device's tables already.
struct SGfxEffectPassValues {
    const SGfxEffectDesc* effect = nullptr;
    uint32_t technique = 0;  // 0-based, into the file's techniques
    uint32_t pass = 0;
    const std::vector<std::vector<uint32_t>>* values = nullptr;
};

// The four draw calls of the device.
enum class EGfxDrawKind { Primitive, IndexedPrimitive, PrimitiveUP, IndexedPrimitiveUP };
const char* GfxDrawKindName(EGfxDrawKind kind);

// One validated draw: every vertex and index it reads lies inside its buffer (or, for user-pointer draws,
// inside what the caller passed). Vertex v of the stream (v counted from the stream's first byte) starts
// at streamData + v × stride; for buffer draws streamData is the CPU copy from the stream offset on.
struct SGfxDrawCall {
    EGfxDrawKind kind = EGfxDrawKind::Primitive;
    EGfxPrimitiveType primitive = EGfxPrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    uint32_t vertexCount = 0;  // the vertices (or, indexed, the indices) the primitives take
    const SGfxFvfLayout* layout = nullptr;  // the device's FVF, decoded
    uint32_t stride = 0;                    // the stream's, at least the format's
    const uint8_t* streamData = nullptr;
    const SGfxResourceDesc* vertexBuffer = nullptr;  // none for user-pointer draws
    uint32_t streamOffset = 0;                       // bytes into the vertex buffer
    uint32_t startVertex = 0;                        // DrawPrimitive's first vertex
    // Indexed draws: index k is read at indexData + (startIndex + k) × indexSize and names stream vertex
    // baseVertex + index; every index lies in [minVertexIndex, minVertexIndex + numVertices).
    const uint8_t* indexData = nullptr;
    const SGfxResourceDesc* indexBuffer = nullptr;  // none for user-pointer draws
    uint32_t indexSize = 0;                         // 2 or 4; 0 when not indexed
    uint32_t startIndex = 0;
    int32_t baseVertex = 0;
    uint32_t minVertexIndex = 0;
    uint32_t numVertices = 0;

    bool IsIndexed() const { return indexSize != 0; }
    // The index read for the draw's k-th vertex (indexed draws).
    uint32_t IndexAt(uint32_t k) const;
    // The stream vertex of the draw's k-th vertex, in drawing order.
    int64_t StreamVertexAt(uint32_t k) const;
    const uint8_t* VertexData(uint32_t k) const { return streamData + StreamVertexAt(k) * stride; }
};
struct SGfxImageLevel;
struct SGfxPixels;

class CGfxBackend {
public:
    virtual ~CGfxBackend() = default;

    virtual const SGfxSystemInfo& GetSystemInfo() = 0;

    // Makes the device's presentation on the parameters' window; fills in a windowed size of 0 with the
    // window's size.
    virtual EGfxResult CreateDevice(uint32_t adapter, SGfxPresentParameters& parameters) = 0;
    virtual void DestroyDevice() = 0;
    // Applies size, full screen, refresh and interval; fills in a windowed size of 0.
    virtual EGfxResult Reset(SGfxPresentParameters& parameters) = 0;
    // True while the presentation cannot be used (a full-screen window minimised).
    virtual bool IsDeviceLost() = 0;

    virtual EGfxResult CreateResource(const SGfxResourceDesc& resource) = 0;
    virtual void DestroyResource(const SGfxResourceDesc& resource) = 0;
    // A resource alive when it should not be; the device logs it once per resource and check.
    virtual void ReportLiveResource(const SGfxResourceDesc& resource, EGfxLiveCheck check) = 0;
    virtual bool IsResourceQueryAvailable() = 0;
    // The texels of one level of a texture or volume texture in its format, as the layer keeps them
    // (after creation from a file, and at every unlock that may have written). A DXT level comes as the
    // file's blocks; a backend without S3TC decodes them.
    virtual void UpdateTexture(const SGfxResourceDesc& resource, uint32_t level, EGfxFormat format,
                               const SGfxImageLevel& texels) {}

    // depth: the scene's nesting level, 1 for the outermost.
    virtual void BeginScene(int depth) = 0;
    virtual void EndScene(int depth) = 0;
    // The surface now bound (nullptr: none).
    virtual void SetRenderTarget(uint32_t index, const SGfxResourceDesc* surface) = 0;
    virtual void SetDepthStencilSurface(const SGfxResourceDesc* surface) = 0;
    // Clears the current targets within the state's viewport (and the rectangles, when there are any).
    virtual void Clear(const SGfxDeviceState& state, const std::vector<SGfxRect>& rects, uint32_t flags,
                       uint32_t color, float z, uint32_t stencil) = 0;
    virtual EGfxResult Present() = 0;
    // The resolved picture of the last Present before the gamma ramp, 0xAARRGGBB with opaque alpha, top row
    // first (black of the back buffer's size before any Present).
    virtual EGfxResult ReadFrontBuffer(SGfxPixels& pixels) = 0;
    // The pixels of a render-target texture's level surface as 0xAARRGGBB, top row first; NotAvailable for
    // a target whose format has no such form.
    virtual EGfxResult ReadRenderTarget(const SGfxResourceDesc& surface, SGfxPixels& pixels) = 0;
    virtual void SetGammaRamp(const SGfxGammaRamp& ramp) = 0;

    // Makes an effect from its text: the GL backend compiles every pass (a compile error fails the load with
    // its log as errors) and says per technique whether its passes link (valid[t]); the recording backend
    // compiles nothing and answers invalid only for the techniques a test marked.
    virtual EGfxResult CreateEffect(const SGfxEffectDesc& effect, const std::string& text, std::vector<bool>& valid,
                                    std::string& errors) = 0;
    virtual void DestroyEffect(const SGfxEffectDesc& effect) = 0;
    // The effect pass the next draws use; nullptr: none (no pass open, or the pass is suspended by a nested
    // scene), so draws use the fixed-function family.
    virtual void SetEffectPass(const SGfxEffectPassValues* pass) = 0;
    // The bytes [offset, offset + size) of a buffer's CPU copy (data, the whole copy) changed under a lock
    // with these flags: the backend uploads them, orphaning its storage first on Discard.
    virtual void UpdateBuffer(const SGfxResourceDesc& buffer, const uint8_t* data, uint32_t offset, uint32_t size,
                              uint32_t lockFlags) = 0;
    // Draws with the device's state (its FVF, stream and indices are in the call).
    virtual void Draw(const SGfxDeviceState& state, const SGfxDrawCall& draw) = 0;

    // A text a font draws, laid out; its glyphs follow as sprite draws.
    virtual void DrawText(const std::string& font, uint32_t format, uint32_t color, const SGfxTextLayout& layout) {}

    // Misuse the device refused (InvalidCall), each time it happens.
    virtual void ReportInvalidCall(const std::string& kind) = 0;
    // A call that the device answered itself, for backends that log calls.
    virtual void Note(EGfxCall call, EGfxResult result, const std::string& detail) {}
};

// Refuses misuse: answers InvalidCall, logs each kind once and tells the backend every time.
class CGfxInvalidCalls {
public:
    EGfxResult Refuse(CGfxBackend& backend, const std::string& kind);
    // The same for objects without a device (animation sets and controllers, skins): no backend told.
    EGfxResult Refuse(const std::string& kind);

private:
    std::vector<std::string> m_logged;
};
