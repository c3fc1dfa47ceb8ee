// Bitmap font drawing: DrawText with its layout, line placing and the cache of the last 40 texts,
// RenderTextToTexture, DrawText3d and BuildTextVertices.
#include <algorithm>
#include <cstring>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxtexture.h"
#include "graphics/bitmapfont.h"
#include "graphics/devicetarget.h"
#include "graphics/graphics.h"
#include "graphics/matrix4.h"

namespace {
// DrawText cuts its text to this many bytes before it builds the cache key, so two texts that
// differ only after byte 1024 share one slot and look the same.
constexpr size_t MAXIMUM_TEXT = 1024;
constexpr size_t MAXIMUM_3D_TEXT = 99;
// In pixels. LayOutForScreen moves an unfinished word to a new line only once the word is wider
// than this; a shorter one waits for its blank.
constexpr int32_t LONG_WORD = 50;
constexpr uint32_t SCREEN_FVF = GfxFvfXyz | GfxFvfDiffuse | GfxFvfTex(1);  // 0x142
constexpr uint32_t TEXTURE_FVF = GfxFvfXyz | GfxFvfTex(1);                 // 0x102
// Room in one slot's vertex buffer. DrawText caches a text only while it holds fewer than
// BATCH_GLYPHS * 6 vertices, so this must be no smaller than that product, or the copy into the
// buffer would run past its end.
constexpr uint32_t CACHE_VERTICES = 1200;
constexpr int32_t MAXIMUM_TEXTURE_SIDE = 4096;
// A text is rendered at most this many times side by side over the frames of its background.
constexpr int32_t MAXIMUM_FRAMES = 64;
// Sizes and positions that callers pass are held to this many pixels either way.
constexpr int32_t MAXIMUM_PIXELS = 1 << 20;

// The fields follow the order that SCREEN_FVF announces: position, diffuse colour, one pair of
// texture coordinates. Struct and format must change together, because the struct's size is also
// the stride of every draw that uses it.
struct SScreenVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SScreenVertex) == 24);
// Laid out for TEXTURE_FVF. It has no colour field, so RenderTextToTexture passes the font colour
// through the texture factor.
struct STextureVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(STextureVertex) == 20);

// The vertex array of one draw, shared by all bitmap fonts (main thread only).
std::vector<SScreenVertex>& DrawVertices() {
    // The vector keeps its capacity from draw to draw, which spares an allocation per text. It
    // also keeps its old content, so each user clears it first and must be done with it before
    // another draw begins.
    static std::vector<SScreenVertex> vertices;
    return vertices;
}

// Takes 64 bits, so sums and products can be formed wide and narrowed here without overflow. For
// example 3,000,000 becomes 1,048,576, while 500 stays 500.
int32_t Pixels(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -MAXIMUM_PIXELS, MAXIMUM_PIXELS)); }

// The rectangle of a glyph at the pen, y up, and its texture coordinates.
struct SQuad {
    float left, right, top, bottom, u0, u1, v0, v1;
};
// The offsets count right and down from the pen. With the pen at (10, 100), offsets 1 and 2, a
// size of 8 x 12 and a shift of 0.5, left is 11.5, right 19.5, top 98.5 and bottom 86.5. The shift
// moves the rectangle but not the texture coordinates.
SQuad QuadAt(const SBitmapGlyph& glyph, float penX, float penY, int32_t textureWidth, int32_t textureHeight,
             float shift) {
    // A font texture without a size yet would divide by zero below, so 1 stands in for it.
    const float tw = textureWidth > 0 ? static_cast<float>(textureWidth) : 1.0f;
    const float th = textureHeight > 0 ? static_cast<float>(textureHeight) : 1.0f;
    SQuad quad;
    quad.left = penX + static_cast<float>(glyph.xOffset) + shift;
    quad.right = quad.left + static_cast<float>(glyph.width);
    quad.top = penY - static_cast<float>(glyph.yOffset) + shift;
    quad.bottom = quad.top - static_cast<float>(glyph.height);
    quad.u0 = static_cast<float>(glyph.x) / tw;
    quad.u1 = static_cast<float>(glyph.x + glyph.width) / tw;
    quad.v0 = static_cast<float>(glyph.y) / th;
    quad.v1 = static_cast<float>(glyph.y + glyph.height) / th;
    return quad;
}

// Maps a point of the text plane, in font pixels, into the world along the two axes. One pixel is
// 0.05 * size axis lengths: px = 40 at size 2 moves 4 lengths along xAxis.
SGfxVector3 WorldPoint(const SGfxVector3& origin, const SGfxVector3& xAxis, const SGfxVector3& yAxis, float px,
                       float py, float size) {
    const float sx = px * 0.05f * size;
    const float sy = py * 0.05f * size;
    return SGfxVector3{origin.x + xAxis.x * sx + yAxis.x * sy, origin.y + xAxis.y * sx + yAxis.y * sy,
                       origin.z + xAxis.z * sx + yAxis.z * sy};
}

// Puts back fixed values, not those found before the draw. Each drawing method ends with it, and
// DrawText3d relies on the Modulate set here.
void RestoreFirstStage(CGfxDevice& device) {
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::Current);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Modulate);
}
}  // namespace

// A laid-out text: the bytes with the line breaks put in, and the width of every line.
struct CBitmapFont::SLayout {
    std::string text;
    // In pixels, one entry per line in the order of the breaks in text; the walks step through it
    // with a counter that they raise at each break.
    std::vector<int32_t> widths;
    int32_t widest = 0;

    // A line past the measured ones counts as 0 wide, so a walk may meet more breaks than there
    // are widths without reading out of range.
    int32_t Width(size_t line) const { return line < widths.size() ? widths[line] : 0; }
    int32_t Lines() const { return static_cast<int32_t>(std::max<size_t>(widths.size(), 1)); }
};

void CBitmapFont::BindTexture(CGfxDevice& device) const {
    device.SetTexture(0, m_graphics.GetTextureHandler().GetTexture(m_textureIndex));
}

// An empty key is what marks a slot as free, so clearing it matters as much as dropping the
// buffer.
void CBitmapFont::ReleaseCache() {
    for (SCacheSlot& slot : m_cache) {
        slot.buffer.reset();
        slot.key.clear();
        slot.triangles = 0;
    }
}

// The slot buffers are created in the default pool, so they are dropped with the device. The next
// DrawText that misses the cache creates them again on demand.
void CBitmapFont::OnLostDevice() { ReleaseCache(); }

// Switching off also empties the slots, so switching on again starts with no old texts.
void CBitmapFont::SetTextCacheEnabled(bool enabled) {
    m_cacheEnabled = enabled;
    if (!enabled) ReleaseCache();
}

namespace {
// The arguments and colour that a cached text was drawn with, before its bytes in the key.
constexpr size_t KEY_HEADER = 9 * sizeof(int32_t);
}  // namespace

// Returns an empty string for an index out of range or a free slot. A used key starts with nine
// 4-byte numbers, so the text begins at byte 36.
std::string CBitmapFont::GetCachedText(int32_t slot) const {
    if (slot < 0 || slot >= CACHE_SLOTS || m_cache[static_cast<size_t>(slot)].key.empty()) return {};
    return m_cache[static_cast<size_t>(slot)].key.substr(KEY_HEADER);
}

// ---- Layouts

CBitmapFont::SLayout CBitmapFont::LayOutForScreen(const std::string& text, int32_t wrapWidth, int32_t marginX) const {
    // word holds the bytes read since the last placed piece and wordWidth their glyph advances.
    // lineWidth covers the whole current line with that word in it, so lineWidth - wordWidth is
    // what remains on the line when the word moves down.
    SLayout out;
    std::string word;
    int64_t wordWidth = 0, lineWidth = 0, widest = 0;
    const int64_t wrap = wrapWidth;
    const int64_t margins = 2 * int64_t{marginX};
    // Records a finished line and tells whether the limit is reached. The loop then stops, and the
    // text not yet read is left out.
    const auto endLine = [&](int64_t width) {
        out.widths.push_back(Pixels(width));
        return static_cast<int32_t>(out.widths.size()) >= MAXIMUM_LINES;
    };
    bool stopped = false;
    for (size_t i = 0; i < text.size() && !stopped; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        word += text[i];
        if (c == COLOR_CODE || c == '$') {
            // The byte after a colour code or '$' joins the word without being measured, so a line
            // break cannot come between the two.
            if (i + 1 < text.size()) word += text[++i];
        } else if (c == '@') {
            // Takes up to three bytes after '@' into the word, the same three that the drawing
            // walk later cuts out for the icon.
            for (int k = 0; k < 3 && i + 1 < text.size(); ++k) word += text[++i];
            lineWidth += TAG_WIDTH;
        } else if (c == CURRENCY) {
            lineWidth += CURRENCY_WIDTH;
        } else if (const SBitmapGlyph* glyph = Glyph(text[i])) {
            const int32_t advance = AdvanceAt(text, i);
            wordWidth += advance;
            lineWidth += advance;
            if (glyph->height == 0) {
                // The blank's own advance counts. With wrap 100 and margins 10, a line of 85 stays
                // (95 < 100), while one of 95 breaks before its last word; if that word is 30
                // wide, the closed line is 65 and the new one starts at 30.
                if (lineWidth + margins < wrap) {
                    out.text += word;
                } else {
                    out.text += '\n';
                    out.text += word;
                    stopped = endLine(lineWidth - wordWidth);
                    lineWidth = wordWidth;
                }
                word.clear();
                wordWidth = 0;
                widest = std::max(widest, lineWidth);
            } else if (!out.text.empty() && lineWidth + margins >= wrap && wordWidth > LONG_WORD) {
                // A long word moves down as soon as the line is full, without waiting for a blank.
                // With wrap 100 and no margins, a line of 100 ending in a piece of 55 closes at
                // 45, and the new line starts at 55. The piece counts as placed afterwards, so a
                // very long word can be split again further on.
                out.text += '\n';
                out.text += word;
                stopped = endLine(lineWidth - wordWidth);
                lineWidth = wordWidth;
                widest = wrap - margins;
                word.clear();
                wordWidth = 0;
            }
        } else if (c == '\n' || c == '\r') {
            // Reached only when the font has no glyph for the break byte, since the glyph test
            // comes first. The byte is already in word and goes into the text with it.
            widest = std::max(widest, lineWidth);
            out.text += word;
            stopped = endLine(lineWidth);
            lineWidth = 0;
            word.clear();
            wordWidth = 0;
        }
    }
    if (stopped) {
        // The last break opened one more line, whose width is recorded here, so widths can hold
        // one entry more than MAXIMUM_LINES.
        out.widths.push_back(Pixels(lineWidth));
    } else if (wordWidth > wrap) {
        // The last word alone is wider than the wrap width; a break before it would not make it
        // fit, so none is put in.
        out.text += word;
        out.widths.push_back(Pixels(wordWidth));
    } else if (lineWidth + margins > wrap) {
        // The last word has no blank after it and so was not tested in the loop. With wrap 320, no
        // margins, a line of 330 and a last word of 40, the widths become 290 and 40.
        out.text += '\n';
        out.text += word;
        out.widths.push_back(Pixels(lineWidth - wordWidth));
        out.widths.push_back(Pixels(wordWidth));
    } else {
        out.text += word;
        out.widths.push_back(Pixels(lineWidth));
    }
    // Each of the four branches above adds a width, so back() has an element to return.
    out.widest = Pixels(std::max<int64_t>(widest, out.widths.back()));
    return out;
}

CBitmapFont::SLayout CBitmapFont::LayOutForTexture(const std::string& text, int32_t wrapWidth, int32_t marginX) const {
    SLayout out;
    std::string word;
    int64_t wordWidth = 0, lineWidth = 0, widest = 0;
    const int64_t wrap = wrapWidth;
    const int64_t margins = 2 * int64_t{marginX};
    // Unlike its counterpart in the screen layout, this one also keeps the widest line, because
    // the size of the texture's box is derived from it.
    const auto endLine = [&](int64_t width) {
        out.widths.push_back(Pixels(width));
        widest = std::max(widest, width);
        return static_cast<int32_t>(out.widths.size()) >= MAXIMUM_LINES;
    };
    bool stopped = false;
    for (size_t i = 0; i < text.size() && !stopped; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        word += text[i];
        if (c == COLOR_CODE || c == '$') {
            if (i + 1 < text.size()) word += text[++i];
        } else if (c == '@') {
            for (int k = 0; k < 3 && i + 1 < text.size(); ++k) word += text[++i];
            lineWidth += TAG_WIDTH;
            // The icon counts for the word as well as for the line, so its width goes along when
            // the word moves to the next line.
            wordWidth += TAG_WIDTH;
        } else if (c == CURRENCY) {
            lineWidth += CURRENCY_WIDTH;
            wordWidth += CURRENCY_WIDTH;
        } else if (const SBitmapGlyph* glyph = Glyph(text[i])) {
            const int32_t advance = AdvanceAt(text, i);
            wordWidth += advance;
            lineWidth += advance;
            // Words are placed at blanks and breaks alone, so a word wider than the line stays in
            // one piece here.
            if (glyph->height != 0) continue;
            // A blank ends the word; a full line breaks before it (never before the first word).
            if (lineWidth + margins >= wrap && !out.text.empty()) {
                out.text += '\n';
                // With wrap 100, margins 20 and a line of 85 that ends in a word of 30, the closed
                // line is 55 and the next starts at 30.
                stopped = endLine(lineWidth - wordWidth);
                lineWidth = wordWidth;
            }
            out.text += word;
            word.clear();
            wordWidth = 0;
        } else if (c == '\n' || c == '\r') {
            if (lineWidth + margins <= wrap || out.text.empty()) {
                out.text += word;
                stopped = endLine(lineWidth);
            } else {
                // The last word does not fit before the given break, so it gets a line of its own:
                // one break goes in before it and its own break ends it.
                out.text += '\n';
                out.text += word;
                // If the first call reaches the line limit, the second is skipped and the word's
                // line has no width recorded; Width then gives 0 for it.
                stopped = endLine(lineWidth - wordWidth) || endLine(wordWidth);
            }
            lineWidth = 0;
            word.clear();
            wordWidth = 0;
        }
    }
    if (!stopped) {
        // The last test makes sure that something stands on the line before the word. Without it,
        // a lone word that is too wide would leave an empty line above itself.
        if (lineWidth + margins > wrap && !out.text.empty() && lineWidth > wordWidth) {
            out.text += '\n';
            out.text += word;
            endLine(lineWidth - wordWidth);
            endLine(wordWidth);
        } else {
            out.text += word;
            endLine(lineWidth);
        }
    }
    out.widest = Pixels(widest);
    return out;
}

// ---- DrawText

void CBitmapFont::DrawText(SFontDrawText& request) {
    // 1. and 2.
    if (request.area != nullptr) *request.area = SPoint{m_screenWidth, m_screenHeight};
    const std::shared_ptr<CGfxDevice>& devicePointer = m_graphics.GetDevice();
    if (!devicePointer) return;
    CGfxDevice& device = *devicePointer;
    // A view into the request's text, not a copy; the copy for the layout is made only when the
    // cache has no match.
    const std::string_view text(request.text.data(), std::min(request.text.size(), MAXIMUM_TEXT));
    // all_of is true for an empty range, so an empty text ends here as well as one or two blanks.
    // Three blanks go on to the layout.
    if (text.size() < 3 && std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; })) return;

    // 3. and 4. The key: the arguments, the colour and the whole text.
    const int32_t header[9] = {request.alignment, request.anchor, request.x,       request.y,
                               request.width,     request.height, request.marginX, request.marginY,
                               static_cast<int32_t>(m_color)};
    // The raw bytes of the numbers serve as the key's start. Position and colour must be in it
    // because the cached vertices contain both; the same text at another place therefore takes
    // another slot.
    m_key.assign(reinterpret_cast<const char*>(header), KEY_HEADER);
    m_key.append(text);
    int32_t freeSlot = -1;
    if (m_cacheEnabled) {
        // Free slots can lie between used ones, so the search goes on past them and remembers the
        // first.
        for (int32_t s = 0; s < CACHE_SLOTS; ++s) {
            SCacheSlot& slot = m_cache[static_cast<size_t>(s)];
            if (slot.key.empty()) {
                if (freeSlot == -1) freeSlot = s;
                continue;
            }
            if (slot.key != m_key) continue;
            // The match trades places with slot 0 and the other slots stay put: a match in slot 5
            // moves to 0, and the text from 0 goes to 5. This tends to keep repeated texts away
            // from the last slot, the one overwritten when none is free.
            std::swap(slot, m_cache[0]);
            device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
            device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::Diffuse);
            device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::SelectArg1);
            BindTexture(device);
            device.SetStreamSource(0, m_cache[0].buffer, 0, sizeof(SScreenVertex));
            device.SetFVF(SCREEN_FVF);
            device.DrawPrimitive(EGfxPrimitiveType::TriangleList, 0, static_cast<uint32_t>(m_cache[0].triangles));
            RestoreFirstStage(device);
            return;
        }
    }

    // 5. The layout.
    ++m_layouts;
    const std::string copy(text);
    const int32_t wrap = request.width == 0 ? DEFAULT_WRAP : Pixels(request.width);
    const SLayout layout = LayOutForScreen(copy, wrap, Pixels(request.marginX));

    // 6. The first line.
    const int64_t w = m_screenWidth, h = m_screenHeight;
    const int64_t x = Pixels(request.x), y = Pixels(request.y), width = Pixels(request.width);
    const int64_t marginX = Pixels(request.marginX), marginY = Pixels(request.marginY);
    // 1 aligns right, 2 centres, and anything else counts as left.
    const int32_t alignment = request.alignment == 1 || request.alignment == 2 ? request.alignment : 0;
    const bool centredOnScreen = request.width == 0;
    // The origin is the middle of the screen and y points up, while the request counts from an
    // edge or the middle with y down. On 800 x 600 with anchor 0, x = 10, y = 20 and margins of 5,
    // the pen starts at (-385, 275). An anchor other than 0, 2 or 4 leaves it at the origin.
    int64_t penY = 0, lineStart = 0, penX = 0;
    if (centredOnScreen) {
        // Half the block's height lies above the middle: three lines of 16 with a margin of 4 give
        // (48 + 8) / 2 = 28.
        penY = (int64_t{layout.Lines()} * m_lineHeight + 2 * marginY) / 2;
        penX = -layout.Width(0) / 2;
    } else if (request.anchor == 0) {
        penY = h / 2 - y - marginY;
        lineStart = x - w / 2;
        if (alignment == 0) lineStart += marginX;
        else if (alignment == 2) lineStart = x - w / 2 + width / 2 - (layout.widest + 1) / 2 + marginX;
        else lineStart = x - w / 2 + width;
        // For right alignment lineStart is the right edge, and each line starts its own width to
        // the left of it. With an edge at -200, a line of 60 starts at -260.
        penX = alignment == 1 ? lineStart - layout.Width(0) : lineStart;
    } else if (request.anchor == 2) {
        // y counts from the bottom edge, so a negative one lies on the screen: y = -50 at height
        // 600 without a margin gives -250, 50 pixels above the edge.
        penY = -y - h / 2 - marginY;
        lineStart = x - w / 2 + marginX;
        if (alignment == 2) lineStart += width / 2;
        penX = lineStart;
    } else if (request.anchor == 4) {
        // Position counted from the middle of the screen, y downwards: y = 30 without a margin
        // gives -30.
        penY = -(y + marginY);
        lineStart = alignment == 2 ? x + marginX - layout.widest / 2 : 0;
        penX = lineStart;
    }
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    // The vertex colour enters as the second colour argument, while the alpha operation takes its
    // first argument alone, so the alpha in the vertex colour has no effect here.
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::Diffuse);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::SelectArg1);
    BindTexture(device);
    device.SetFVF(SCREEN_FVF);

    // 7. The walk.
    std::vector<SScreenVertex>& vertices = DrawVertices();
    vertices.clear();
    bool cacheable = m_cacheEnabled;
    uint32_t color = m_color;
    size_t line = 0;
    const std::string& laid = layout.text;
    for (size_t i = 0; i < laid.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(laid[i]);
        if (c == COLOR_CODE) {
            if (i + 1 >= laid.size()) break;
            // An unknown code leaves the colour as it was, but both of its bytes are consumed.
            if (const CColor* code = FindColorCode(static_cast<uint8_t>(laid[++i]))) color = code->ToARGB();
        } else if (c == '@') {
            DrawTagIcon(laid.substr(i + 1, 3), static_cast<int32_t>(penX), static_cast<int32_t>(penY));
            // The icon is drawn at once, while the glyphs wait in the vector. Format and texture
            // are set again because the glyph draws that follow depend on them.
            device.SetFVF(SCREEN_FVF);
            BindTexture(device);
            penX += TAG_WIDTH;
            i += 3;
            // A slot holds glyph vertices and nothing else, so a text with an icon would come out
            // of the cache without it.
            cacheable = false;
        } else if (c == CURRENCY) {
            device.SetRenderState(EGfxRenderState::TextureFactor, 0xFFFFFFFFu);
            DrawCurrencyIcon(0, static_cast<int32_t>(penX), static_cast<int32_t>(penY));
            device.SetFVF(SCREEN_FVF);
            // The factor was made white for the icon; it now goes back to the colour in force at
            // this point of the text.
            device.SetRenderState(EGfxRenderState::TextureFactor, color);
            BindTexture(device);
            penX += CURRENCY_WIDTH;
            cacheable = false;
        } else if (const SBitmapGlyph* glyph = Glyph(laid[i])) {
            if (glyph->height > 0) {
                const SQuad q = QuadAt(*glyph, static_cast<float>(penX), static_cast<float>(penY), m_textureWidth,
                                       m_textureHeight, 0.5f);
                const SScreenVertex bl{q.left, q.bottom, 1.0f, color, q.u0, q.v1};
                const SScreenVertex br{q.right, q.bottom, 1.0f, color, q.u1, q.v1};
                const SScreenVertex tl{q.left, q.top, 1.0f, color, q.u0, q.v0};
                const SScreenVertex tr{q.right, q.top, 1.0f, color, q.u1, q.v0};
                // Two triangles that share the edge from br to tl. All six corners are written out
                // because the draw uses no index buffer.
                vertices.insert(vertices.end(), {bl, br, tl, tr, br, tl});
                if (vertices.size() == static_cast<size_t>(BATCH_GLYPHS) * 6) {
                    device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, BATCH_GLYPHS * 2, vertices.data(),
                                           sizeof(SScreenVertex));
                    vertices.clear();
                    // The first batch is no longer in the vector, so what is left at the end would
                    // be an incomplete text.
                    cacheable = false;
                }
            }
            penX += AdvanceAt(laid, i);
        } else if (c == '\n') {
            penY -= m_lineHeight;
            const int64_t previous = layout.Width(line);
            // Raises line before reading, so next belongs to the line that starts after this
            // break.
            const int64_t next = layout.Width(++line);
            if (centredOnScreen) penX = -next / 2;
            else if (alignment == 1) penX = lineStart - next;
            else if (alignment == 2) penX = lineStart + (previous - next) / 2;
            else penX = lineStart;
        }
    }

    // 8. Cached when it can be, drawn from memory in every case.
    if (!vertices.empty()) {
        const uint32_t triangles = static_cast<uint32_t>(vertices.size() / 3);
        if (cacheable) {
            // With no free slot the last one is overwritten; its buffer is kept and refilled.
            SCacheSlot& slot = m_cache[static_cast<size_t>(freeSlot == -1 ? CACHE_SLOTS - 1 : freeSlot)];
            if (!slot.buffer) {
                device.CreateVertexBuffer(CACHE_VERTICES * sizeof(SScreenVertex), GfxUsageDynamic | GfxUsageWriteOnly,
                                          SCREEN_FVF, EGfxPool::Default, slot.buffer);
            }
            void* data = nullptr;
            if (slot.buffer && slot.buffer->Lock(0, 0, &data, GfxLockDiscard) == EGfxResult::Ok && data != nullptr) {
                std::memcpy(data, vertices.data(), vertices.size() * sizeof(SScreenVertex));
                slot.buffer->Unlock();
                // Key and count change only after the copy. If the buffer cannot be created or
                // locked, the slot still describes what its buffer held before, or stays free.
                slot.key = m_key;
                slot.triangles = static_cast<int32_t>(triangles);
            }
        }
        // The buffer just filled is first used when the same request comes again.
        device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, triangles, vertices.data(), sizeof(SScreenVertex));
    }
    // 9.
    RestoreFirstStage(device);
}

// ---- RenderTextToTexture

std::shared_ptr<CGfxTexture> CBitmapFont::RenderTextToTexture(std::shared_ptr<CGfxTexture> texture, SPoint& textureSize,
                                                             SPoint& box, const std::string& givenText,
                                                             const std::shared_ptr<CGfxTexture>& background,
                                                             int32_t width, int32_t height, SPoint border,
                                                             int32_t alignment, bool fixedSize, int32_t givenFrames,
                                                             bool) {
    // Without a device the given texture is handed back as it came; an empty text without a
    // background, or a texture that cannot be created, gives null.
    const std::shared_ptr<CGfxDevice>& devicePointer = m_graphics.GetDevice();
    if (!devicePointer) return texture;
    CGfxDevice& device = *devicePointer;
    // 1. The text without blanks, tabs and line breaks at its ends.
    const size_t first = givenText.find_first_not_of(" \t\r\n");
    const std::string text = first == std::string::npos
                                 ? std::string()
                                 : givenText.substr(first, givenText.find_last_not_of(" \t\r\n") - first + 1);
    if (text.empty() && !background) return nullptr;
    // 2.
    width = Pixels(width);
    height = Pixels(height);
    border = SPoint{Pixels(border.x), Pixels(border.y)};
    // box carries two meanings: on entry the size of the background image, on return the size of
    // the text box. It has to be read here, before step 4 overwrites it.
    const SPoint imageSize{Pixels(box.x), Pixels(box.y)};
    // Several frames side by side in the background: each copy of the text gets its own frame of it,
    // one frame's width apart in the background and one box width apart in the texture.
    const int32_t frames = background && givenFrames > 1 && width > 0 ? std::min(givenFrames, MAXIMUM_FRAMES) : 1;
    const int32_t sourceWidth = frames > 1 ? std::min(width, imageSize.x) : imageSize.x;
    // Must come before the default width is put in, so that a width of 0 does not count as given.
    // With both sizes given the box is fixed, whatever the caller passed.
    if (width != 0 && height != 0) fixedSize = true;
    if (width == 0) width = DEFAULT_WRAP;
    // 3. and 4.
    const SLayout layout = LayOutForTexture(text, width, border.x);
    const int64_t contentHeight = int64_t{layout.Lines()} * m_lineHeight;
    // Without a fixed size the box wraps the text: a widest line of 120 with a border of 6 gives
    // 132. With one, the width is used as given and the border lies inside it.
    const int64_t boxWidth = fixedSize ? width : int64_t{layout.widest} + 2 * int64_t{border.x};
    const int64_t boxHeight = fixedSize && height != 0 ? height : contentHeight + 2 * int64_t{border.y};
    // The box reported for a fixed size is smaller by one border: 200 with a border of 6 returns
    // 194. The nine-slice below is built from this smaller box, the text's position from boxWidth.
    if (fixedSize && height != 0) box = SPoint{Pixels(boxWidth - border.x), Pixels(int64_t{height} - border.y)};
    else if (fixedSize) box = SPoint{Pixels(boxWidth - border.x), Pixels(boxHeight)};
    else box = SPoint{Pixels(boxWidth), Pixels(boxHeight)};
    // 5. The texture.
    const auto side = [](int64_t value) {
        return static_cast<int32_t>(
            NextPowerOfTwo(static_cast<uint32_t>(std::clamp<int64_t>(value, 1, MAXIMUM_TEXTURE_SIDE))));
    };
    // The copies lie side by side, so three frames of 200 need 600 texels before rounding up to a
    // power of two. Each side is held to MAXIMUM_TEXTURE_SIDE first.
    textureSize = SPoint{side(boxWidth * frames), side(boxHeight)};
    SGfxSurfaceDesc desc;
    // The description is filled by the second test and read by the last two, so their order
    // matters. The given texture is reused only if its size matches exactly.
    if (!texture || texture->GetLevelDesc(0, desc) != EGfxResult::Ok ||
        desc.width != static_cast<uint32_t>(textureSize.x) || desc.height != static_cast<uint32_t>(textureSize.y)) {
        texture.reset();
        if (device.CreateTexture(textureSize.x, textureSize.y, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8,
                                 EGfxPool::Default, texture) != EGfxResult::Ok) {
            return nullptr;
        }
    }
    // 6. Into its surface, with point sampling, no depth surface and a projection of its texels, y up.
    const float tw = static_cast<float>(textureSize.x);
    const float th = static_cast<float>(textureSize.y);
    device.SetSamplerState(0, EGfxSamplerState::MinFilter, EGfxTextureFilter::Point);
    device.SetSamplerState(0, EGfxSamplerState::MagFilter, EGfxTextureFilter::Point);
    // Taken before the render target changes and put back outside the scene block, so the old
    // target returns even when BeginScene fails.
    const SDeviceTarget previous = SDeviceTarget::Take(device);
    std::shared_ptr<CGfxSurface> surface;
    texture->GetSurfaceLevel(0, surface);
    device.SetRenderTarget(0, surface);
    device.SetDepthStencilSurface(nullptr);
    if (device.BeginScene() == EGfxResult::Ok) {
        // Alpha 0 leaves each texel that nothing is drawn on transparent.
        device.Clear(0, nullptr, GfxClearTarget, 0x00FFFF99, 1.0f, 0);
        const SGfxMatrix identity = ToGfx(CMatrix::Identity());
        SGfxMatrix projection;
        // One unit is one texel, and y = th is the texture's top edge; that is why the pen starts
        // from textureSize.y and moves down by subtraction.
        GfxMatrixOrthoOffCenterLH(&projection, 0.0f, tw, 0.0f, th, 0.0f, 1.0f);
        device.SetTransform(EGfxTransform::World, identity);
        device.SetTransform(EGfxTransform::View, identity);
        device.SetTransform(EGfxTransform::Projection, projection);
        // 7. The background as a nine-slice of the box.
        if (background) {
            device.SetTexture(0, background);
            // The background is written unblended, so its own alpha replaces the cleared one.
            device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
            const float bw = static_cast<float>(box.x), bh = static_cast<float>(box.y);
            const float bx = static_cast<float>(border.x), by = static_cast<float>(border.y);
            // Corners keep the border's size and the middle parts stretch. A box width of 194 with
            // a border of 6 gives columns at 0, 6, 186 and 192.
            const float xs[4] = {0.0f, bx, bw - 2.0f - bx, bw - 2.0f};
            const float ys[4] = {th, th - by, th - bh + 2.0f + by, th - bh + 2.0f};
            // Assumes that the image sits in the upper left corner of a texture whose sides are
            // rounded up to powers of two: an image 100 wide is divided by 128, so its right edge
            // is at 0.78125.
            const float pw = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(std::max(imageSize.x, 1))));
            const float ph = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(std::max(imageSize.y, 1))));
            const float us[4] = {0.0f, bx / pw, sourceWidth / pw - bx / pw, sourceWidth / pw};
            const float vs[4] = {0.0f, by / ph, imageSize.y / ph - by / ph, imageSize.y / ph};
            device.SetFVF(TEXTURE_FVF);
            for (int32_t frame = 0; frame < frames; ++frame) {
                const float x0 = static_cast<float>(boxWidth * frame);
                const float u0 = static_cast<float>(sourceWidth * frame) / pw;
                // Nine cells of two triangles each: 9 * 6 = 54 vertices, drawn as 18 triangles.
                STextureVertex grid[54];
                int n = 0;
                const auto corner = [&](int i, int j) {
                    grid[n++] = STextureVertex{x0 + xs[i], ys[j], 0.5f, u0 + us[i], vs[j]};
                };
                for (int j = 0; j < 3; ++j) {
                    for (int i = 0; i < 3; ++i) {
                        corner(i, j), corner(i + 1, j), corner(i, j + 1);
                        corner(i, j + 1), corner(i + 1, j), corner(i + 1, j + 1);
                    }
                }
                device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 18, grid, sizeof(STextureVertex));
            }
        }
        // 8. The glyphs: the texture's colour times the font colour, its alpha.
        device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::Modulate);
        device.SetTextureStageState(0, EGfxTextureStageState::ColorArg1, EGfxTextureArg::Texture);
        device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::TFactor);
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::SelectArg1);
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg1, EGfxTextureArg::Texture);
        device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
        device.SetRenderState(EGfxRenderState::TextureFactor, m_color);
        BindTexture(device);
        device.SetFVF(TEXTURE_FVF);
        // 9. and 10. Each copy of the text one box width to the right of the one before, in the font colour.
        for (int32_t frame = 0; frame < frames; ++frame) {
            const int64_t copyLeft = boxWidth * frame;
            // A colour code in the previous copy may have left its colour in the texture factor,
            // and each copy has to start the same.
            if (frame > 0) device.SetRenderState(EGfxRenderState::TextureFactor, m_color);
            // 9. The pen.
            int64_t penX = border.x;
            int64_t penY = int64_t{textureSize.y} - border.y;
            int64_t lineStart = border.x;
            if (fixedSize && alignment == 2) {
                lineStart = boxWidth / 2;
                penX = lineStart - layout.Width(0) / 2;
            } else if (fixedSize && alignment == 1) {
                // The right edge inside the border: a box of 200 with a border of 6 gives 193, and
                // a line of 50 then starts at 143.
                lineStart = boxWidth - border.x - 1;
                penX = lineStart - layout.Width(0);
            } else if (alignment == 2) {
                // A box of the widest line: every line centred in it (a line wider than the one before it
                // would otherwise start left of the border, cut off by the texture's edge).
                penX = lineStart + (layout.widest - layout.Width(0)) / 2;
            }
            penX += copyLeft;
            lineStart += copyLeft;
            // Centres the lines vertically and replaces the start below the border: a box of 60
            // with 32 of text starts 14 below the top.
            if (fixedSize && background) penY = int64_t{textureSize.y} - (boxHeight - contentHeight) / 2;
            // 10. The walk, each glyph a strip of its own.
            size_t line = 0;
            const std::string& laid = layout.text;
            for (size_t i = 0; i < laid.size(); ++i) {
                const uint8_t c = static_cast<uint8_t>(laid[i]);
                if (c == COLOR_CODE) {
                    if (i + 1 >= laid.size()) break;
                    if (const CColor* code = FindColorCode(static_cast<uint8_t>(laid[++i]))) {
                        // The vertices carry no colour, so a code changes the device's factor.
                        // This is why the glyphs are drawn one at a time instead of in a batch.
                        device.SetRenderState(EGfxRenderState::TextureFactor, code->ToARGB());
                    }
                } else if (c == '@') {
                    DrawTagIcon(laid.substr(i + 1, 3), static_cast<int32_t>(penX), static_cast<int32_t>(penY));
                    device.SetFVF(TEXTURE_FVF);
                    BindTexture(device);
                    penX += TAG_WIDTH;
                    i += 3;
                } else if (c == CURRENCY) {
                    DrawCurrencyIcon(0, static_cast<int32_t>(penX), static_cast<int32_t>(penY));
                    device.SetFVF(TEXTURE_FVF);
                    BindTexture(device);
                    penX += CURRENCY_WIDTH;
                } else if (const SBitmapGlyph* glyph = Glyph(laid[i])) {
                    if (glyph->height > 0) {
                        const SQuad q = QuadAt(*glyph, static_cast<float>(penX), static_cast<float>(penY),
                                               m_textureWidth, m_textureHeight, 0.5f);
                        const STextureVertex strip[4] = {{q.left, q.bottom, 1.0f, q.u0, q.v1},
                                                         {q.right, q.bottom, 1.0f, q.u1, q.v1},
                                                         {q.left, q.top, 1.0f, q.u0, q.v0},
                                                         {q.right, q.top, 1.0f, q.u1, q.v0}};
                        device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleStrip, 2, strip, sizeof(STextureVertex));
                    }
                    penX += AdvanceAt(laid, i);
                } else if (c == '\n' || c == '\r') {
                    penY -= m_lineHeight;
                    // Each line is placed from lineStart, which stays fixed, so its position does
                    // not depend on the line before it.
                    const int64_t next = layout.Width(++line);
                    if (fixedSize && alignment == 1) penX = lineStart - next;
                    else if (fixedSize && alignment == 2) penX = lineStart - next / 2;
                    else penX = lineStart + (alignment == 2 ? (layout.widest - next) / 2 : 0);
                }
            }
        }
        // 11.
        device.SetTexture(0, nullptr);
        device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
        device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
        device.EndScene();
    }
    previous.PutBack(device);
    device.SetSamplerState(0, EGfxSamplerState::MinFilter, EGfxTextureFilter::Linear);
    device.SetSamplerState(0, EGfxSamplerState::MagFilter, EGfxTextureFilter::Linear);
    RestoreFirstStage(device);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::Current);
    // White multiplies to no change, so the font colour does not tint later draws that use the
    // factor.
    device.SetRenderState(EGfxRenderState::TextureFactor, 0xFFFFFFFFu);
    return texture;
}

// ---- Texts in the world

void CBitmapFont::DrawText3d(const std::string& givenText, int32_t alignment, int32_t wrapWidth,
                             const SGfxVector3& origin, const SGfxVector3& yAxis, const SGfxVector3& xAxis, float size,
                             float alpha) {
    const std::shared_ptr<CGfxDevice>& devicePointer = m_graphics.GetDevice();
    // Cut before measuring, so that the centring below fits the part that is drawn.
    const std::string text = givenText.substr(0, MAXIMUM_3D_TEXT);
    if (!devicePointer || text.empty()) return;
    CGfxDevice& device = *devicePointer;
    // 2. The widest line of the text in words within the wrap width.
    const int64_t wrap = wrapWidth == 0 ? DEFAULT_WRAP : wrapWidth;
    // The result serves only to centre the text; no break is put in. line is the width of the
    // words placed so far, word that of the one being read.
    int64_t line = 0, word = 0, widest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<uint8_t>(text[i]) == COLOR_CODE) {
            ++i;
            continue;
        }
        const SBitmapGlyph* glyph = Glyph(text[i]);
        if (glyph == nullptr) continue;
        word += AdvanceAt(text, i);
        if (glyph->height != 0) continue;
        // A word that does not fit starts the count of a new line, except when it is the first on
        // its line.
        if (line + word > wrap && line > 0) line = 0;
        line += word;
        word = 0;
        widest = std::max(widest, line);
    }
    // The last word has no blank to close it and is added here.
    widest = std::max(widest, line + word);
    // 3.
    BindTexture(device);
    // Read so that the caller's setting can return at the end; the vertex colours are meant to
    // appear unlit.
    uint32_t lighting = 0;
    device.GetRenderState(EGfxRenderState::Lighting, lighting);
    device.SetRenderState(EGfxRenderState::Lighting, 0u);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::Diffuse);
    // The fade reaches the screen through this argument. The alpha operation itself is not set
    // here, so it works with the Modulate that RestoreFirstStage leaves behind.
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg2, EGfxTextureArg::Diffuse);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    // The fraction is cut off: 0.5 becomes 127, hence 0x7F000000. It replaces the alpha of the
    // font colour and of each colour code, so the whole text fades evenly.
    const uint32_t alphaByte = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24;
    uint32_t color = alphaByte | (m_color & 0x00FFFFFF);
    // 4. One baseline for every line.
    std::vector<SScreenVertex>& vertices = DrawVertices();
    vertices.clear();
    float penX = alignment == 2 ? -static_cast<float>(Pixels(widest) / 2) : 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<uint8_t>(text[i]) == COLOR_CODE) {
            if (i + 1 >= text.size()) break;
            if (const CColor* code = FindColorCode(static_cast<uint8_t>(text[++i]))) {
                color = alphaByte | (code->ToARGB() & 0x00FFFFFF);
            }
            continue;
        }
        const SBitmapGlyph* glyph = Glyph(text[i]);
        if (glyph == nullptr) continue;
        if (glyph->height > 0) {
            // The pen height is fixed at 15 font pixels above the origin, and no half pixel is
            // added, since world text does not map texel to pixel.
            SQuad q = QuadAt(*glyph, penX, 15.0f, m_textureWidth, m_textureHeight, 0.0f);
            const auto at = [&](float px, float py, float u, float v) {
                const SGfxVector3 p = WorldPoint(origin, xAxis, yAxis, px, py, size);
                return SScreenVertex{p.x, p.y, p.z, color, u, v};
            };
            const SScreenVertex bl = at(q.left, q.bottom, q.u0, q.v1), br = at(q.right, q.bottom, q.u1, q.v1);
            const SScreenVertex tl = at(q.left, q.top, q.u0, q.v0), tr = at(q.right, q.top, q.u1, q.v0);
            vertices.insert(vertices.end(), {bl, br, tl, tr, br, tl});
        }
        penX += static_cast<float>(AdvanceAt(text, i));
    }
    // 5.
    if (!vertices.empty()) {
        device.SetFVF(SCREEN_FVF);
        device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, static_cast<uint32_t>(vertices.size() / 3),
                               vertices.data(), sizeof(SScreenVertex));
    }
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg2, EGfxTextureArg::Current);
    RestoreFirstStage(device);
    device.SetRenderState(EGfxRenderState::Lighting, lighting);
}

// Appends to output without clearing it and returns the number of vertices added, five floats
// each: position, then texture coordinates. It touches no device and does not interpret colour
// codes, so the caller supplies texture and colour.
int32_t CBitmapFont::BuildTextVertices(std::vector<float>& output, const std::string& text, const SGfxVector3& origin,
                                       const SGfxVector3& yAxis, const SGfxVector3& xAxis, float size) const {
    // Lines broken at a blank once wider than 320, at most 55.
    std::vector<std::pair<size_t, size_t>> lines;  // first byte, end
    std::vector<int64_t> widths;
    size_t start = 0;
    int64_t width = 0;
    for (size_t i = 0; i < text.size() && static_cast<int32_t>(lines.size()) < MAXIMUM_LINES; ++i) {
        const char c = text[i];
        const SBitmapGlyph* glyph = Glyph(c);
        if (glyph != nullptr) width += AdvanceAt(text, i);
        // The break comes after the blank that takes the line past the limit, so a line can be
        // wider than it: a blank of 4 after 318 closes the line at 322.
        const bool blankBreak = glyph != nullptr && glyph->height == 0 && width > DEFAULT_WRAP;
        if (c == '\n' || c == '\r' || blankBreak) {
            // The end lies past the breaking byte, so that byte still belongs to this line and the
            // next one starts with the byte after it.
            lines.emplace_back(start, i + 1);
            widths.push_back(width);
            start = i + 1;
            width = 0;
        }
    }
    // Adds the text after the last break, unless the line limit is already used up; then it is
    // left out.
    if (start < text.size() && static_cast<int32_t>(lines.size()) < MAXIMUM_LINES) {
        lines.emplace_back(start, text.size());
        widths.push_back(width);
    }
    const size_t before = output.size();
    // The block stands above the origin: three lines of 16 have their pens at 48, 32 and 16.
    float penY = static_cast<float>(static_cast<int64_t>(lines.size()) * m_lineHeight);
    for (size_t l = 0; l < lines.size(); ++l) {
        // Each line is centred on the origin by its own width, closing blank included.
        float penX = -static_cast<float>(Pixels(widths[l]) / 2);
        for (size_t i = lines[l].first; i < lines[l].second; ++i) {
            const SBitmapGlyph* glyph = Glyph(text[i]);
            if (glyph == nullptr) continue;
            if (glyph->height > 0) {
                const SQuad q = QuadAt(*glyph, penX, penY, m_textureWidth, m_textureHeight, 0.0f);
                const auto put = [&](float px, float py, float u, float v) {
                    const SGfxVector3 p = WorldPoint(origin, xAxis, yAxis, px, py, size);
                    output.insert(output.end(), {p.x, p.y, p.z, u, v});
                };
                put(q.left, q.bottom, q.u0, q.v1);
                put(q.right, q.bottom, q.u1, q.v1);
                put(q.left, q.top, q.u0, q.v0);
                put(q.right, q.top, q.u1, q.v0);
                put(q.right, q.bottom, q.u1, q.v1);
                put(q.left, q.top, q.u0, q.v0);
            }
            penX += static_cast<float>(AdvanceAt(text, i));
        }
        penY -= static_cast<float>(m_lineHeight);
    }
    // Counts from the size on entry, so vertices of earlier calls in the same vector are not
    // included.
    return static_cast<int32_t>((output.size() - before) / 5);
}
