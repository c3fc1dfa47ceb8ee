// The graphics object's strip buffers: ribbons and textured meshes built from lists of points into
// managed vertex buffers.
#include <cstring>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "graphics/graphics.h"
#include "log/logstream.h"

namespace {
// Turns lists of points into managed vertex buffers along one path: a public method checks the
// list sizes and picks a vertex layout, a CVertexWriter packs the vertices into bytes, and
// MakeStrip copies them into a device buffer and fills the record. For each layout, the order of
// the writes, the format and the stride must change together. After a refused list or a failed
// device call the record comes back without a buffer made here.
constexpr uint32_t ColorTextureFvf = GfxFvfXyz | GfxFvfNormal | GfxFvfDiffuse | GfxFvfTex(1);
constexpr uint32_t TextureFvf = GfxFvfXyz | GfxFvfNormal | GfxFvfTex(1);
constexpr uint32_t ColorFvf = GfxFvfXyz | GfxFvfNormal | GfxFvfDiffuse;
// Vertex counts are 16-bit in the records.
constexpr size_t LargestStrip = 0xFFFF;

// Appends the floats and words of one vertex.
class CVertexWriter {
public:
    void Float(float value) { Append(&value, sizeof value); }
    void Word(uint32_t value) { Append(&value, sizeof value); }
    void Vector(const SGfxVector3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

private:
    // Values go in back to back without padding, so the order of the calls is the vertex layout:
    // position, normal, colour if any, then coordinates.
    void Append(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    std::vector<uint8_t> m_bytes;
};

// Makes the managed buffer of the vertices and fills the record; false (no buffer) when it cannot.
bool MakeStrip(const std::shared_ptr<CGfxDevice>& device, const CVertexWriter& vertices, size_t count, uint16_t stride,
               uint32_t fvf, SStripRecord& record) {
    std::shared_ptr<CGfxVertexBuffer> buffer;
    // Fits easily: the callers allow at most 65535 vertices of up to 40 bytes, 2,621,400 bytes.
    const auto length = static_cast<uint32_t>(vertices.GetBytes().size());
    if (!device || device->CreateVertexBuffer(length, GfxUsageWriteOnly, fvf, EGfxPool::Managed, buffer) != EGfxResult::Ok) {
        return false;
    }
    void* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer. On failure the local pointer lets go of it and
    // the record stays as the caller left it.
    if (buffer->Lock(0, 0, &data, GfxLockNoSysLock) != EGfxResult::Ok) return false;
    std::memcpy(data, vertices.GetBytes().data(), length);
    buffer->Unlock();
    // The record is filled only once the bytes are in place, so it never refers to an unfilled
    // buffer.
    record.device = device;
    record.vertexBuffer = std::move(buffer);
    record.stride = stride;
    record.vertexCount = static_cast<uint16_t>(count);
    record.fvf = fvf;
    return true;
}
}  // namespace

SStripRecord CGraphics::CreateStripBuffer(const std::vector<SGfxVector3>& positions,
                                          const std::vector<SGfxVector2>& coordinates,
                                          const std::vector<uint32_t>& colors, const CMatrix& transform) {
    SStripRecord record;
    record.transform = transform;
    const size_t count = positions.size();
    const bool textured = !coordinates.empty();
    const bool coloured = !colors.empty();
    // Either optional list may be empty, but not both, and a given one must cover all points;
    // surplus entries are ignored. Four points with three colours are refused, as the loop below
    // would read past the end.
    if (count == 0 || count > LargestStrip || (!textured && !coloured) || (textured && coordinates.size() < count) ||
        (coloured && colors.size() < count)) {
        LOG(LOG_OSTREL_ERROR) << "Strip buffer of " << count << " points with " << coordinates.size()
                              << " texture coordinates and " << colors.size() << " colours not made." << std::endl;
        return record;
    }
    CVertexWriter vertices;
    for (size_t i = 0; i < count; ++i) {
        vertices.Vector(positions[i]);
        // No normals are passed in, yet all three formats declare one, so each vertex gets the
        // same filler.
        vertices.Vector(SGfxVector3{1.0f, 1.0f, 1.0f});
        if (coloured) vertices.Word(colors[i]);
        if (textured) {
            vertices.Float(coordinates[i].x);
            vertices.Float(coordinates[i].y);
        }
    }
    const uint32_t fvf = textured && coloured ? ColorTextureFvf : textured ? TextureFvf : ColorFvf;
    // Bytes per vertex: 12 for the position, 12 for the normal, 4 for a colour and 8 for a
    // coordinate pair, so 36 with both.
    const uint16_t stride = textured && coloured ? 36 : textured ? 32 : 28;
    MakeStrip(m_device, vertices, count, stride, fvf, record);
    return record;
}

STexturedStripRecord CGraphics::CreateTexturedStripBuffer(const std::vector<SGfxVector3>& positions,
                                                          const std::vector<SGfxVector3>& normals,
                                                          const CMatrix& transform, uint32_t color,
                                                          const std::string& firstTexture,
                                                          const std::string& secondTexture,
                                                          const std::vector<std::vector<float>>& coordinates) {
    STexturedStripRecord record;
    record.transform = transform;
    // -1 stands for no texture. Both indices are set before the size checks, so a refused strip
    // still carries them.
    record.textureIndex = firstTexture.empty() ? -1 : m_textureHandler.GetIndex(firstTexture);
    record.secondTextureIndex = secondTexture.empty() ? -1 : m_textureHandler.GetIndex(secondTexture);
    const size_t count = positions.size();
    enum class ELayout { ColorTexture, Color, Texture, TwoTextures };
    ELayout layout = ELayout::Color;
    // Without a first texture, the coloured and textured layout needs a second texture, a nonzero
    // colour and coordinates; otherwise plain colour is used. With a first texture the colour is
    // not written at all.
    if (firstTexture.empty()) {
        if (!secondTexture.empty() && color != 0 && !coordinates.empty()) layout = ELayout::ColorTexture;
    } else {
        layout = secondTexture.empty() ? ELayout::Texture : ELayout::TwoTextures;
    }
    // What each layout reads: coordinates (two or four numbers) and, in the texture layouts, normals.
    const size_t numbers = layout == ELayout::TwoTextures ? 4 : layout == ELayout::Color ? 0 : 2;
    const bool usesNormals = layout == ELayout::Texture || layout == ELayout::TwoTextures;
    bool complete = count > 0 && count <= LargestStrip && (!usesNormals || normals.size() >= count) &&
                    (numbers == 0 || coordinates.size() >= count);
    // Each point's own list must be long enough too: with two textures, a point holding only 3 of
    // its 4 numbers refuses the whole strip.
    for (size_t i = 0; complete && numbers > 0 && i < count; ++i) complete = coordinates[i].size() >= numbers;
    if (!complete) {
        LOG(LOG_OSTREL_ERROR) << "Textured strip buffer of " << count << " points with " << normals.size()
                              << " normals and " << coordinates.size() << " texture coordinates not made." << std::endl;
        return record;
    }
    CVertexWriter vertices;
    for (size_t i = 0; i < count; ++i) {
        vertices.Vector(positions[i]);
        // Layouts that read no normals get one pointing along +y and then the colour word;
        // TextureFvf has no colour, so the others skip it.
        vertices.Vector(usesNormals ? normals[i] : SGfxVector3{0.0f, 1.0f, 0.0f});
        if (!usesNormals) vertices.Word(color);
        for (size_t n = 0; n < numbers; ++n) vertices.Float(coordinates[i][n]);
    }
    switch (layout) {
    case ELayout::ColorTexture: MakeStrip(m_device, vertices, count, 36, ColorTextureFvf, record); break;
    case ELayout::Color: MakeStrip(m_device, vertices, count, 28, ColorFvf, record); break;
    case ELayout::Texture: MakeStrip(m_device, vertices, count, 32, TextureFvf, record); break;
    // The second pair follows the declared fields and is covered by the stride.
    case ELayout::TwoTextures: MakeStrip(m_device, vertices, count, 40, TextureFvf, record); break;
    }
    return record;
}
