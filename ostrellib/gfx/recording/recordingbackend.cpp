// The recording backend's log, injected answers and checks.
#include "gfx/recording/recordingbackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/effectfile.h"
#include "gfx/gfxstate.h"
#include "gfx/gfxsurface.h"

namespace {
// Wording shared by the CreateDevice and Reset records. Both call it after FillWindowSize, so a
// windowed size of 0 shows as the size it was filled with, such as "1024x768 windowed".
std::string Presentation(const SGfxPresentParameters& parameters) {
    std::string text = std::to_string(parameters.backBufferWidth) + "x" + std::to_string(parameters.backBufferHeight);
    if (parameters.windowed) {
        text += " windowed";
    } else {
        text += " full screen " + std::to_string(parameters.fullScreenRefreshRateInHz) + " Hz";
    }
    // Sample types 0 and 1 add nothing, so the two read the same in the log.
    if (parameters.multiSampleType >= 2) text += " " + std::to_string(parameters.multiSampleType) + " samples";
    return text;
}

// Joins the words in the order of the table, whatever the caller combined: target and stencil give
// "target+stencil". Other bits are passed over, and no known flag gives an empty string.
std::string ClearFlagWords(uint32_t flags) {
    std::string words;
    for (auto [flag, word] : {std::pair{GfxClearTarget, "target"}, std::pair{GfxClearZBuffer, "zbuffer"},
                              std::pair{GfxClearStencil, "stencil"}}) {
        if ((flags & flag) == 0) continue;
        if (!words.empty()) words += "+";
        words += word;
    }
    return words;
}
// Every word brings its own leading space, so UpdateBuffer can append the result straight after
// the size and a lock without these flags leaves no trailing blank.
std::string LockFlagWords(uint32_t flags) {
    std::string words;
    for (auto [flag, word] : {std::pair{GfxLockDiscard, "discard"}, std::pair{GfxLockNoOverwrite, "nooverwrite"},
                              std::pair{GfxLockNoSysLock, "nosyslock"}}) {
        if ((flags & flag) == 0) continue;
        words += " ";
        words += word;
    }
    return words;
}

// p × m for a row vector, in double.
std::array<double, 4> Transform(const std::array<double, 4>& p, const SGfxMatrix& m) {
    std::array<double, 4> out{};
    for (int column = 0; column < 4; ++column) {
        // The vector runs along the rows, so p[3] multiplies row 3, where the translation lies;
        // swapping the indices would apply the transpose.
        for (int row = 0; row < 4; ++row) out[column] += p[row] * m.m[row][column];
    }
    return out;
}

double Snap(double pixels) { return std::round(pixels * 256.0) / 256.0; }
}  // namespace

// The first parameter of that name wins, and its words are returned as a copy. A parameter without
// words cannot be told from a missing one.
std::vector<uint32_t> SGfxRecordedEffectPass::GetValue(const std::string& name) const {
    for (const SValue& value : values)
        if (value.name == name) return value.words;
    return {};
}

// Reinterprets the bits without looking at the value's floats flag: the word 0x3F800000 gives 1.0,
// while an int parameter holding 1 gives a tiny denormal and not 1.0.
std::vector<float> SGfxRecordedEffectPass::GetFloats(const std::string& name) const {
    std::vector<float> floats;
    for (uint32_t word : GetValue(name)) floats.push_back(GfxBitsFloat(word));
    return floats;
}

std::string SGfxRecordedEffectPass::Describe() const {
    std::string text = effect + " " + technique + " " + std::to_string(pass);
    for (const SValue& value : values) {
        text += " " + value.name + "=";
        for (size_t i = 0; i < value.words.size(); ++i) {
            char number[32];
            // The flag decides how the same 32 bits are read. Words that aren't floats print as
            // signed, so 0xFFFFFFFF appears as -1.
            if (value.floats) std::snprintf(number, sizeof number, "%g", static_cast<double>(GfxBitsFloat(value.words[i])));
            else std::snprintf(number, sizeof number, "%d", static_cast<int32_t>(value.words[i]));
            text += (i > 0 ? "," : "") + std::string(number);
        }
    }
    return text;
}

// Gathers the bounds of all projected vertices, then turns them into whole pixels. With a 100 x
// 100 viewport at 0,0 and identity matrices, corners at -0.5 and 0.5 land on 25 and 75, giving the
// rectangle 25,25 to 75,75. It is a bounding box, so a triangle reports pixels outside its edges
// too.
SGfxRect SGfxDrawRecord::DrawnRect() const {
    const SGfxViewport& v = viewport;
    SGfxRect whole{static_cast<int32_t>(v.x), static_cast<int32_t>(v.y), static_cast<int32_t>(v.x + v.width),
                   static_cast<int32_t>(v.y + v.height)};
    // Inverted infinities let the first vertex set all four bounds without a special case.
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    double half = primitive == EGfxPrimitiveType::PointList ? pointSize / 2.0 : 0.0;
    for (const SGfxDecodedVertex& vertex : vertices) {
        std::array<double, 4> p{vertex.position.x, vertex.position.y, vertex.position.z, 1.0};
        p = Transform(Transform(Transform(p, world), view), projection);
        // Must come before the divisions by w: a zero w has no projection and a negative one
        // mirrors the point. Written as a negated comparison so that a NaN w also ends here.
        if (!(p[3] > 1e-9)) return whole;
        // Maps -1..1 onto the viewport's width, starting at its left edge: with x = 0 and width
        // 800, a projected 0 gives 400.
        double x = Snap(v.x + (p[0] / p[3] + 1.0) * 0.5 * v.width);
        // The sign is turned because y points up after projection but down in pixels: 1 is the top
        // edge and -1 the bottom.
        double y = Snap(v.y + (1.0 - p[1] / p[3]) * 0.5 * v.height);
        left = std::min(left, x - half);
        right = std::max(right, x + half);
        top = std::min(top, y - half);
        bottom = std::max(bottom, y + half);
    }
    // Without vertices the bounds are still the starting infinities and describe no area.
    if (vertices.empty()) return SGfxRect{};
    // Pixel centres c with left <= c < right, inside the viewport.
    auto clamp = [](double value, int32_t low, int32_t high) {
        // Clamps while still in double: a vertex far outside the view can exceed the int32_t
        // range, and converting such a value would be undefined.
        return std::clamp(value, static_cast<double>(low), static_cast<double>(high));
    };
    // Rounding both edges up includes a centre on the left edge and excludes one on the right.
    // Edges 10.25 and 20.0 cover pixels 11 to 19, while a right edge of 20.5 adds pixel 20.
    double x1 = clamp(std::ceil(left), whole.x1, whole.x2);
    double x2 = clamp(std::ceil(right), whole.x1, whole.x2);
    double y1 = clamp(std::ceil(top), whole.y1, whole.y2);
    double y2 = clamp(std::ceil(bottom), whole.y1, whole.y2);
    // Catches shapes wholly outside the viewport and ones that slip between centres: edges 10.25
    // and 10.75 both round up to 11.
    if (x1 >= x2 || y1 >= y2) return SGfxRect{};
    return SGfxRect{static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
                    static_cast<int32_t>(y2)};
}

std::string SGfxRecord::Describe() const {
    std::string text = GfxCallName(call);
    if (!detail.empty()) text += " " + detail;
    if (result != EGfxResult::Ok) text += std::string(" -> ") + GfxResultName(result);
    return text;
}

CRecordingBackend::CRecordingBackend() : m_info(GfxDefaultSystemInfo()), m_gammaRamp(GfxIdentityGammaRamp()) {}

// Only stores the size. A device that already exists keeps its back buffer until the next
// CreateDevice or Reset runs FillWindowSize.
void CRecordingBackend::SetWindowSize(uint32_t width, uint32_t height) {
    m_windowWidth = width;
    m_windowHeight = height;
}

// Returns copies, so the result stays usable after ClearLog or further calls.
std::vector<SGfxRecord> CRecordingBackend::Find(EGfxCall call) const {
    std::vector<SGfxRecord> found;
    std::copy_if(m_log.begin(), m_log.end(), std::back_inserter(found),
                 [call](const SGfxRecord& record) { return record.call == call; });
    return found;
}

int CRecordingBackend::Count(EGfxCall call) const {
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(),
                                          [call](const SGfxRecord& record) { return record.call == call; }));
}

std::vector<std::string> CRecordingBackend::Describe(const std::vector<EGfxCall>& calls) const {
    std::vector<std::string> lines;
    for (const SGfxRecord& record : m_log) {
        if (calls.empty() || std::find(calls.begin(), calls.end(), record.call) != calls.end()) {
            lines.push_back(record.Describe());
        }
    }
    return lines;
}

std::string CRecordingBackend::GetResourceName(uint32_t id) const {
    auto resource = m_resources.find(id);
    return resource != m_resources.end() ? resource->second : std::string();
}

// The one gate to m_log. Callers update their own state outside it, so resources, scene depth and
// the gamma ramp stay current with the log off. The depth is a parameter because BeginScene and
// EndScene name their own.
void CRecordingBackend::Record(EGfxCall call, EGfxResult result, std::string detail, int depth) {
    if (m_logging) m_log.push_back(SGfxRecord{call, result, depth, std::move(detail)});
}

// Each dimension is filled by itself: a windowed 0 x 600 in a 1024 x 768 window becomes 1024 x
// 600. Full-screen parameters pass through untouched, zeros included.
void CRecordingBackend::FillWindowSize(SGfxPresentParameters& parameters) const {
    if (!parameters.windowed) return;
    if (parameters.backBufferWidth == 0) parameters.backBufferWidth = m_windowWidth;
    if (parameters.backBufferHeight == 0) parameters.backBufferHeight = m_windowHeight;
}

// The parameters go both ways: the caller gets the filled-in size back, and the copy kept here
// answers IsDeviceLost and sizes the front buffer read-back.
EGfxResult CRecordingBackend::CreateDevice(uint32_t adapter, SGfxPresentParameters& parameters) {
    FillWindowSize(parameters);
    m_parameters = parameters;
    // A new device starts outside any scene, even if the previous one ended inside one. Reset
    // leaves the depth alone.
    m_sceneDepth = 0;
    Record(EGfxCall::CreateDevice, EGfxResult::Ok, Presentation(parameters));
    return EGfxResult::Ok;
}

// Leaves m_resources and m_effects as they are, so whatever outlives the device still counts as
// live until it is destroyed itself.
void CRecordingBackend::DestroyDevice() { Record(EGfxCall::DestroyDevice, EGfxResult::Ok, ""); }

EGfxResult CRecordingBackend::Reset(SGfxPresentParameters& parameters) {
    FillWindowSize(parameters);
    m_parameters = parameters;
    Record(EGfxCall::Reset, EGfxResult::Ok, Presentation(parameters));
    return EGfxResult::Ok;
}

EGfxResult CRecordingBackend::CreateResource(const SGfxResourceDesc& resource) {
    // Kept whether or not the log is on, so names and the live count work for the null driver too.
    m_resources[resource.id] = resource.name;
    Record(EGfxCall::CreateResource, EGfxResult::Ok,
           std::string(GfxResourceTypeName(resource.type)) + " " + resource.name + " " + std::to_string(resource.bytes) +
               " bytes");
    return EGfxResult::Ok;
}

void CRecordingBackend::DestroyResource(const SGfxResourceDesc& resource) {
    m_resources.erase(resource.id);
    // Texels are keyed by id and level, so every level of this id has to go; otherwise GetTexels
    // would still answer for the destroyed texture. Pointers it handed out for them dangle from
    // here on.
    std::erase_if(m_texels, [&resource](const auto& entry) { return entry.first.first == resource.id; });
    Record(EGfxCall::DestroyResource, EGfxResult::Ok, resource.name);
}

// Failures bypass the log switch: with logging off nothing is recorded, but the failure is still
// added.
void CRecordingBackend::ReportLiveResource(const SGfxResourceDesc& resource, EGfxLiveCheck check) {
    if (check == EGfxLiveCheck::Reset) {
        Record(EGfxCall::LiveResource, EGfxResult::Ok, resource.name + " at reset");
        if (m_strict) Fail(resource.name + " (default pool) is alive at a reset");
        return;
    }
    Record(EGfxCall::LiveResource, EGfxResult::Ok, resource.name + " after the device");
    Fail(resource.name + " outlives its device");
}

void CRecordingBackend::BeginScene(int depth) {
    // Set before any draw of the scene is recorded, since Draw and DrawText copy this depth.
    m_sceneDepth = depth;
    Record(EGfxCall::BeginScene, EGfxResult::Ok, std::to_string(depth), depth);
}

void CRecordingBackend::EndScene(int depth) {
    // Recorded before the depth drops, and with the scene's own depth, so a scene's begin and end
    // records match: EndScene(1) logs depth 1 and leaves 0 for the calls after it.
    Record(EGfxCall::EndScene, EGfxResult::Ok, std::to_string(depth), depth);
    m_sceneDepth = depth - 1;
}

void CRecordingBackend::SetRenderTarget(uint32_t index, const SGfxResourceDesc* surface) {
    Record(EGfxCall::SetRenderTarget, EGfxResult::Ok,
           std::to_string(index) + " " + (surface != nullptr ? surface->name : std::string("none")));
}

void CRecordingBackend::SetDepthStencilSurface(const SGfxResourceDesc* surface) {
    Record(EGfxCall::SetDepthStencilSurface, EGfxResult::Ok, surface != nullptr ? surface->name : "none");
}

void CRecordingBackend::Clear(const SGfxDeviceState& state, const std::vector<SGfxRect>& rects, uint32_t flags,
                              uint32_t color, float z, uint32_t stencil) {
    char text[160];
    const SGfxViewport& viewport = state.viewport;
    // Logs how many rectangles there are, not where they lie. snprintf cuts the text to the buffer
    // if it should ever be longer.
    std::snprintf(text, sizeof text, "%s %08x z=%g stencil=%u viewport=%u,%u %ux%u rects=%zu",
                  ClearFlagWords(flags).c_str(), color, static_cast<double>(z), stencil, viewport.x, viewport.y,
                  viewport.width, viewport.height, rects.size());
    Record(EGfxCall::Clear, EGfxResult::Ok, text);
}

EGfxResult CRecordingBackend::Present() {
    // The counter advances even with the log off, and neither ClearLog nor a new device restarts
    // it. The first present logs 1.
    Record(EGfxCall::Present, EGfxResult::Ok, std::to_string(++m_frame));
    return EGfxResult::Ok;
}

namespace {
SGfxPixels BlackPixels(uint32_t width, uint32_t height) {
    SGfxPixels pixels;
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    // Widened to size_t before multiplying, because the product of two 32-bit sizes could wrap.
    // The alpha byte is FF, so the black is opaque.
    pixels.argb.assign(size_t{width} * height, 0xFF000000u);
    return pixels;
}
}  // namespace

EGfxResult CRecordingBackend::ReadFrontBuffer(SGfxPixels& pixels) {
    // Uses the size from the last CreateDevice or Reset, after the window's size was filled in.
    pixels = BlackPixels(m_parameters.backBufferWidth, m_parameters.backBufferHeight);
    Record(EGfxCall::ReadBack, EGfxResult::Ok, "front buffer");
    return EGfxResult::Ok;
}

EGfxResult CRecordingBackend::ReadRenderTarget(const SGfxResourceDesc& surface, SGfxPixels& pixels) {
    pixels = BlackPixels(surface.width, surface.height);
    // Replaces the opaque black with zeros, so a target reads back with alpha 0, unlike the front
    // buffer.
    pixels.argb.assign(pixels.argb.size(), 0);
    Record(EGfxCall::ReadBack, EGfxResult::Ok, surface.name);
    return EGfxResult::Ok;
}

void CRecordingBackend::SetGammaRamp(const SGfxGammaRamp& ramp) {
    m_gammaRamp = ramp;
    Record(EGfxCall::SetGammaRamp, EGfxResult::Ok, "");
}

EGfxResult CRecordingBackend::CreateEffect(const SGfxEffectDesc& effect, const std::string& /*text*/,
                                           std::vector<bool>& valid, std::string& /*errors*/) {
    std::string invalid;
    // The caller sizes valid: entries beyond either list are left as they came. An invalid
    // technique doesn't fail the call, which still answers Ok.
    for (size_t i = 0; i < effect.file->techniques.size() && i < valid.size(); ++i) {
        const std::string& name = effect.file->techniques[i].name;
        valid[i] = std::find(m_invalidTechniques.begin(), m_invalidTechniques.end(), name) == m_invalidTechniques.end();
        // Each name brings a leading space, so two of them read "invalid: A B" in the record.
        if (!valid[i]) invalid += " " + name;
    }
    m_effects[effect.id] = effect.name;
    Record(EGfxCall::CreateEffect, EGfxResult::Ok, effect.name + (invalid.empty() ? "" : " invalid:" + invalid));
    return EGfxResult::Ok;
}

void CRecordingBackend::DestroyEffect(const SGfxEffectDesc& effect) {
    m_effects.erase(effect.id);
    Record(EGfxCall::DestroyEffect, EGfxResult::Ok, effect.name);
}

void CRecordingBackend::SetEffectPass(const SGfxEffectPassValues* pass) {
    // The null driver (log off) keeps nothing: this runs before every draw inside a pass.
    if (pass == nullptr || !m_logging) {
        // Logged just when a pass was active, so repeated calls with nullptr don't fill the log.
        if (m_effectPass) Record(EGfxCall::EffectPass, EGfxResult::Ok, "none");
        m_effectPass.reset();
        return;
    }
    const SGfxEffectFile& file = *pass->effect->file;
    // Names and values are copied, so the record stays readable after the effect changes its
    // values or is destroyed.
    SGfxRecordedEffectPass recorded{pass->effect->name, file.techniques[pass->technique].name, pass->pass, {}};
    for (size_t i = 0; i < file.parameters.size(); ++i) {
        const EGfxEffectParameterType type = file.parameters[i].type;
        // Decides how Describe prints the words. Types without components count as non-floats
        // along with Int and Bool.
        const bool floats = type != EGfxEffectParameterType::Int && type != EGfxEffectParameterType::Bool &&
                            GfxEffectParameterComponents(type) > 0;
        // Values are matched to parameters by index, so the caller must hand over at least one
        // entry per parameter of the file, in the file's order.
        recorded.values.push_back({file.parameters[i].name, floats, (*pass->values)[i]});
    }
    Record(EGfxCall::EffectPass, EGfxResult::Ok, recorded.Describe());
    m_effectPasses.push_back(recorded);
    // Moved last, since the description and the history copy above still need the contents. Draw
    // attaches this pass to each draw until the next SetEffectPass replaces or clears it.
    m_effectPass = std::move(recorded);
}

void CRecordingBackend::UpdateBuffer(const SGfxResourceDesc& buffer, const uint8_t* data, uint32_t offset,
                                     uint32_t size, uint32_t lockFlags) {
    // Record would drop the entry anyway; returning here spares building the strings for each
    // upload. The data itself is not looked at, just its range.
    if (!m_logging) return;
    Record(EGfxCall::UpdateBuffer, EGfxResult::Ok,
           buffer.name + " " + std::to_string(offset) + " " + std::to_string(size) + LockFlagWords(lockFlags));
}

void CRecordingBackend::Draw(const SGfxDeviceState& state, const SGfxDrawCall& draw) {
    // With the log off a draw leaves no trace at all, not even in the fixed-function key count.
    if (!m_logging) return;
    SGfxDrawRecord record;
    record.kind = draw.kind;
    record.primitive = draw.primitive;
    record.primitiveCount = draw.primitiveCount;
    record.fvf = draw.layout->fvf;
    record.stride = draw.stride;
    record.startVertex = draw.startVertex;
    record.baseVertex = draw.baseVertex;
    record.minVertexIndex = draw.minVertexIndex;
    record.numVertices = draw.numVertices;
    record.startIndex = draw.startIndex;
    if (draw.vertexBuffer != nullptr) record.vertexBuffer = draw.vertexBuffer->name;
    if (draw.indexBuffer != nullptr) record.indexBuffer = draw.indexBuffer->name;
    record.vertices.reserve(draw.vertexCount);
    // Expands the draw to one vertex per corner: a quad indexed 0,1,2,0,2,3 gives six indices and
    // six decoded vertices, with 0 and 2 decoded twice.
    for (uint32_t k = 0; k < draw.vertexCount; ++k) {
        if (draw.IsIndexed()) record.indices.push_back(draw.IndexAt(k));
        record.vertices.push_back(GfxDecodeVertex(*draw.layout, draw.VertexData(k)));
    }
    record.world = state.GetTransform(EGfxTransform::World);
    record.view = state.GetTransform(EGfxTransform::View);
    record.projection = state.GetTransform(EGfxTransform::Projection);
    record.viewport = state.viewport;
    // Render states are 32-bit words; this one holds the bits of a float, so a numeric cast would
    // give a wrong size.
    record.pointSize = GfxBitsFloat(state.GetRenderState(EGfxRenderState::PointSize));
    if (state.renderTargets[0]) record.renderTarget = state.renderTargets[0]->GetName();
    for (uint32_t stage = 0; stage < GfxSamplerCount; ++stage) {
        // Stores the name rather than the texture, so the record keeps nothing alive and outlasts
        // it.
        if (state.textures[stage]) record.textures[stage] = state.textures[stage]->GetName();
    }
    record.sceneDepth = m_sceneDepth;
    record.effectPass = m_effectPass;
    record.fixedFunctionKey = state.fixedFunctionKey;
    record.fixedFunctionKeySerial = state.fixedFunctionKeySerial;
    // A draw inside an effect pass doesn't use its key, so it isn't counted. The set drops
    // repeats: three draws with two different keys count as two. ClearLog doesn't empty it.
    if (!m_effectPass) m_fixedFunctionKeys.insert(state.fixedFunctionKey);

    char detail[160];
    std::snprintf(detail, sizeof detail, "%s %s %u fvf 0x%03x stride %u", GfxDrawKindName(draw.kind),
                  GfxPrimitiveTypeName(draw.primitive), draw.primitiveCount, record.fvf, draw.stride);
    // The log entry and the draw record are added together and cleared together, so the n-th Draw
    // in the log belongs to the n-th entry of GetDraws. The move must stay last, as the detail
    // text reads the record.
    Record(EGfxCall::Draw, EGfxResult::Ok, detail);
    m_draws.push_back(std::move(record));
}

void CRecordingBackend::DrawText(const std::string& font, uint32_t format, uint32_t color,
                                 const SGfxTextLayout& layout) {
    if (!m_logging) return;
    char detail[64];
    // Just the two numbers go through the fixed buffer; the font name and the layout have no
    // bounded length and are joined as strings.
    std::snprintf(detail, sizeof detail, " 0x%03x 0x%08X: ", format, color);
    Record(EGfxCall::DrawText, EGfxResult::Ok, font + detail + layout.Describe());
    m_texts.push_back(SGfxTextRecord{font, format, color, layout, m_sceneDepth});
}

void CRecordingBackend::ReportInvalidCall(const std::string& kind) {
    Record(EGfxCall::InvalidCall, EGfxResult::Ok, kind);
    // Misuse is logged in either mode, but becomes a failure only in strict mode, and then even
    // with the log off.
    if (m_strict) Fail("InvalidCall: " + kind);
}

void CRecordingBackend::Note(EGfxCall call, EGfxResult result, const std::string& detail) {
    Record(call, result, detail);
}

void CRecordingBackend::UpdateTexture(const SGfxResourceDesc& resource, uint32_t level, EGfxFormat format,
                                      const SGfxImageLevel& texels) {
    if (!m_logging) return;  // the null driver keeps no texels
    // A later upload to the same level overwrites the earlier texels; other levels keep theirs.
    m_texels[{resource.id, level}] = GfxDecodeLevel(texels, format);
    // The depth is named just for volumes: a 64 x 64 level of depth 4 reads "64x64x4", a flat one
    // "64x64".
    Record(EGfxCall::UpdateTexture, EGfxResult::Ok,
           resource.name + " level " + std::to_string(level) + " " + std::to_string(texels.width) + "x" +
               std::to_string(texels.height) + (texels.depth > 1 ? "x" + std::to_string(texels.depth) : "") + " " +
               GfxFormatName(format));
}

// The pointer leads into the map and stays valid until the texture is destroyed; another upload to
// that level changes what it shows. Copy the pixels to compare before and after.
const SGfxPixels* CRecordingBackend::GetTexels(uint32_t id, uint32_t level) const {
    auto found = m_texels.find({id, level});
    return found != m_texels.end() ? &found->second : nullptr;
}
