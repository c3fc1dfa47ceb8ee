// TrueType fonts: keys, the layer's font and the shared sprite, measuring, fitting, drawing and
// rendering into textures.
#include "graphics/truetypefont.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

#include "gfx/gfxdevice.h"
#include "gfx/gfxfont.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxsprite.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxtexture.h"
#include "graphics/devicetarget.h"
#include "graphics/graphics.h"
#include "graphics/matrix4.h"
#include "gui/textbuffer.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
constexpr uint32_t WORD_BREAK = GfxTextNoClip | GfxTextWordBreak;  // 0x110
constexpr uint32_t MEASURE_WRAPPED = GfxTextCalcRect | WORD_BREAK;  // 0x510
// GetWidth measures at most this many characters of a text, and CountFittingCharacters stops
// adding up advances here so that both agree on where a long text is cut.
constexpr int32_t MAXIMUM_CUT = 4095;
// The largest side of a rendered text's texture; larger boxes are held to it.
constexpr int32_t MAXIMUM_TEXTURE_SIDE = 4096;
constexpr int32_t MAXIMUM_FRAMES = 64;

// The sprite every TrueType font draws with: made by the first font read on a device and held by it.
std::weak_ptr<CGfxSprite> g_sharedSprite;

// The lower bound matters as much as the upper one: an empty or negative box still becomes one
// pixel, so a texture can be made for it.
int32_t Side(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 1, MAXIMUM_TEXTURE_SIDE)); }

// Sizes and borders that callers pass are held to this many pixels either way, so that no sum of them
// overflows.
constexpr int32_t MAXIMUM_PIXELS = 1 << 20;
int32_t Pixels(int32_t value) { return std::clamp(value, -MAXIMUM_PIXELS, MAXIMUM_PIXELS); }
SPoint Pixels(SPoint point) { return SPoint{Pixels(point.x), Pixels(point.y)}; }

// The order of the members is what the vertex format set in DrawBackground describes, position
// first and then one texture pair. A member added or moved here would make the device read wrong
// values.
struct SVertex {
    float x, y, z, u, v;
};

// Stage 0's colour and alpha: the operation on the texture and the current value.
void SetFirstStage(CGfxDevice& device, EGfxTextureOp operation) {
    // Colour and alpha get the same operation and arguments. SelectArg1 passes the texture through
    // unchanged, which the background copy needs; Modulate multiplies it by the current value.
    for (const auto& [op, first, second] :
         {std::tuple{EGfxTextureStageState::ColorOp, EGfxTextureStageState::ColorArg1, EGfxTextureStageState::ColorArg2},
          std::tuple{EGfxTextureStageState::AlphaOp, EGfxTextureStageState::AlphaArg1, EGfxTextureStageState::AlphaArg2}}) {
        device.SetTextureStageState(0, op, operation);
        device.SetTextureStageState(0, first, EGfxTextureArg::Texture);
        device.SetTextureStageState(0, second, EGfxTextureArg::Current);
    }
}
}  // namespace

CTrueTypeFont::CTrueTypeFont(CGraphics& graphics) : m_device(graphics.GetDevice()), m_graphics(graphics) {}

CTrueTypeFont::~CTrueTypeFont() = default;

void CTrueTypeFont::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_HEIGHT: {
        uint32_t height = 0;
        // A value that cannot be read leaves the height marked as not given, and PostRead then
        // puts in the default.
        if (!reader.ReadUnsigned(height)) break;
        // Held here, so that a font whose block had an error (and so no PostRead) has a sane height too.
        if (height > MAXIMUM_HEIGHT) {
            LOG(LOG_OSTREL_ERROR) << "Font " << GetName() << " is " << height << " pixels high; it takes "
                                  << MAXIMUM_HEIGHT << "." << std::endl;
        }
        m_height = static_cast<int32_t>(std::min<uint32_t>(height, MAXIMUM_HEIGHT));
        m_heightGiven = true;
        break;
    }
    case KEYWORD_FONT_NAME: reader.ReadString(m_fontName); break;
    case KEYWORD_CHAR_SET: reader.ReadString(m_charSet); break;
    case KEYWORD_COLOR:
        // The packed colour and its CColor form are two copies of one value, so the second is
        // renewed as soon as the first was read.
        if (ReadPackedColor(reader, m_color)) m_colorValue = UnpackColor(m_color);
        break;
    default: CFont::HandleToken(reader, kind); break;
    }
}

// Settles the height, then makes the font on the device. A height of 0 in the file counts as none.
// Without a device the function ends after that, and the measuring and drawing methods have to
// cope with a missing font.
void CTrueTypeFont::PostRead() {
    if (!m_heightGiven || m_height <= 0) {
        LOG(LOG_OSTREL_ERROR) << "Font " << GetName() << " has no height; it takes " << DEFAULT_HEIGHT << "."
                              << std::endl;
        m_height = DEFAULT_HEIGHT;
    }
    if (!m_device) return;
    SGfxFontDesc desc;
    desc.height = m_height;
    desc.weight = 500;
    desc.charSet = 204;
    desc.outputPrecision = 7;
    desc.quality = 4;
    desc.faceName = m_fontName;
    m_gfxFont.reset();
    GfxCreateFont(m_device, desc, m_gfxFont);
    std::shared_ptr<CGfxSprite> shared = g_sharedSprite.lock();
    // A sprite belongs to the device it was made on, so one from another device cannot be
    // borrowed. This font then makes its own and offers it to the others. The global pointer is
    // weak, so the sprite goes with the font that holds it and not at program exit.
    if (!shared || shared->GetDevice() != m_device) {
        GfxCreateSprite(m_device, m_sprite);
        g_sharedSprite = m_sprite;
    }
}

// The shared sprite if it lives on this font's device, else the font's own. That can be null, so
// callers test the result.
std::shared_ptr<CGfxSprite> CTrueTypeFont::GetSharedSprite() const {
    std::shared_ptr<CGfxSprite> shared = g_sharedSprite.lock();
    return shared && shared->GetDevice() == m_device ? shared : m_sprite;
}

// Tells the font's own sprite; one borrowed through the shared pointer gets these calls from the
// font that holds it.
void CTrueTypeFont::OnLostDevice() {
    if (m_gfxFont) m_gfxFont->OnLostDevice();
    if (m_sprite) m_sprite->OnLostDevice();
}

void CTrueTypeFont::OnResetDevice() {
    if (m_gfxFont) m_gfxFont->OnResetDevice();
    if (m_sprite) m_sprite->OnResetDevice();
}

// Despite its name this also draws: without the calculate flag in the format the text goes to the
// current target, which is how RenderTextToTexture writes it. Without a font the rectangle stays
// as it was given, so callers see their starting values.
int32_t CTrueTypeFont::Measure(const std::string& text, SGfxRect& rect, uint32_t format, uint32_t color) const {
    if (!m_gfxFont) return 0;
    return m_gfxFont->DrawText(nullptr, text.data(), static_cast<int32_t>(text.size()), &rect, format, color);
}

int32_t CTrueTypeFont::GetTextHeight(const std::string& text) {
    if (text.empty()) return 0;
    SGfxRect rect{0, 0, 10, 10};
    Measure(text, rect, GfxTextCalcRect, 0xFFFFFFFF);
    return rect.y2 - rect.y1;
}

// The text is measured with a "d" behind it and the width of the "d" is taken off again, so that
// blanks at the end lie inside the measured text. If "ab d" measures 31 and "d" 7, the answer is
// 24.
int32_t CTrueTypeFont::GetWidth(const std::string& text) {
    if (text.empty()) return 0;
    const auto width = [this](const std::string& measured) {
        SGfxRect rect{0, 0, 10, 10};
        Measure(measured, rect, GfxTextCalcRect, 0xFFFFFFFF);
        return rect.x2 - rect.x1;
    };
    // Measured once per font; -1 stands for not measured yet.
    if (m_dWidth == -1) m_dWidth = width("d");
    const int32_t withD = width(text.substr(0, MAXIMUM_CUT) + "d");
    return std::max(withD - m_dWidth, 0);
}

// Adds up the advances of single characters, which costs one table lookup per character where the
// base version measures prefixes.
int32_t CTrueTypeFont::CountFittingCharacters(const std::string& text, int32_t limit) {
    if (!m_gfxFont) return CFont::CountFittingCharacters(text, limit);
    const std::array<int32_t, 256>& advances = m_gfxFont->GetMetrics().advances;
    const size_t length = text.size();
    int64_t width = 0;
    for (size_t count = 0; count < length; ++count) {
        // The sum is tested before the next character is added, so the character that crosses the
        // limit is counted. With advances of 6 and a limit of 15 the sum runs 6, 12, 18 and the
        // answer is 3. Testing here also means that a line break behind the limit is not reached.
        if (width >= limit) return static_cast<int32_t>(count);
        const char next = text[count];
        // Where widths stop adding up (a line break, the cut), every prefix is measured.
        if (next == '\n' || next == '\r' || count >= MAXIMUM_CUT) return CFont::CountFittingCharacters(text, limit);
        // A plain char may be negative for codes above 127; the cast keeps the index within 0 to
        // 255.
        width += advances[static_cast<uint8_t>(next)];
    }
    return static_cast<int32_t>(length);
}

// Measures the text wrapped between its borders; an empty text leaves the size as the caller set
// it. A width of 200 with a border of 10 gives a rectangle from 10 to 180, so lines wrap at 170,
// the same width that RenderTextToTexture gives to its text layout.
void CTrueTypeFont::MeasureText(const std::string& text, int32_t width, int32_t height, SPoint border, SPoint& size) {
    if (text.empty()) return;
    width = Pixels(width);
    height = Pixels(height);
    border = Pixels(border);
    SGfxRect rect{border.x, border.y, width - 2 * border.x, height - border.y + 50};
    Measure(text, rect, MEASURE_WRAPPED, 0xFF000000);
    size = SPoint{static_cast<int16_t>(rect.x2 - rect.x1), static_cast<int16_t>(rect.y2 - rect.y1)};
}

// Shortens the text until it fits the height with "..." behind it. The result is written just when
// a shortened text was found: for an empty text, one that fits whole or one that cannot be made to
// fit it stays as it was, so the caller has to fill it beforehand.
void CTrueTypeFont::FitText(const std::string& text, std::string& result, int32_t width, int32_t height,
                            SPoint border) {
    if (text.empty()) return;
    width = Pixels(width);
    border = Pixels(border);
    const int32_t limit = Pixels(height) - border.y;
    const auto fits = [&](const std::string& candidate) {
        SGfxRect rect{border.x, border.y, width - 2 * border.x, limit + 50};
        Measure(candidate, rect, MEASURE_WRAPPED, 0xFF000000);
        return rect.y2 <= limit;
    };
    if (fits(text)) return;
    // The first try drops two characters: "Hello world" starts as "Hello wor...". At least two
    // characters are kept, so a text of three or fewer is not shortened. Each try measures the
    // whole candidate again, which makes long texts costly.
    for (size_t n = text.size() >= 2 ? text.size() - 2 : 0; n >= 2; --n) {
        std::string candidate = text.substr(0, n) + "...";
        if (fits(candidate)) {
            result = std::move(candidate);
            return;
        }
    }
}

void CTrueTypeFont::DrawText(SFontDrawText& text) {
    const SPoint screen = m_graphics.GetScreenSize();
    SPoint area = text.area != nullptr ? *text.area : SPoint{};
    if (area.x == 0 && area.y == 0) {
        area = screen;
        // The caller's area is filled in before the font is tested, so it receives the screen size
        // even when nothing can be drawn.
        if (text.area != nullptr) *text.area = screen;
    }
    if (!m_device || !m_gfxFont) return;
    SGfxMatrix world;
    m_device->GetTransform(EGfxTransform::World, world);
    // The world matrix has y up and the text has y down, so its shift is added to x and subtracted
    // from y. The 64-bit sums leave room for the margins and sizes added below, before they are
    // clamped to 32 bits.
    int64_t x = TruncateToInt32(static_cast<float>(text.x) + world.m[3][0]);
    int64_t y = TruncateToInt32(static_cast<float>(text.y) - world.m[3][1]);
    SGfxRect rect;
    if (text.width == 0) {
        // A width of 0 means no box of its own: the text runs over the screen's width from the top
        // left corner, and the position computed above is not used.
        rect = SGfxRect{0, 0, screen.x, area.y};
    } else if (text.anchor == 0 || text.anchor == 2 || text.anchor == 4) {
        // Anchor 0 counts from the top left of the area, 2 from its lower edge and 4 from its
        // middle. In an area of 800 x 600, anchor 4 adds (400, 300).
        if (text.anchor == 4) {
            x += area.x / 2;
            y += area.y / 2;
        } else if (text.anchor == 2) {
            y += area.y;
        }
        const auto clamp = [](int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); };
        rect = SGfxRect{clamp(x + text.marginX), clamp(y + text.marginY), clamp(x + text.width - text.marginX),
                        clamp(y + text.height - text.marginY)};
    }
    uint32_t format = WORD_BREAK;
    if (text.alignment == 1) format |= GfxTextRight;
    else if (text.alignment == 2) format |= text.anchor == 4 ? GfxTextCenter | GfxTextVCenter : GfxTextCenter;
    const std::shared_ptr<CGfxSprite> sprite = GetSharedSprite();
    if (!sprite) return;
    // The font puts its letters into the sprite, so the text has to be drawn between Begin and
    // End.
    sprite->Begin(GfxSpriteAlphaBlend | GfxSpriteSortTexture);
    m_gfxFont->DrawText(sprite.get(), text.text.data(), static_cast<int32_t>(text.text.size()), &rect, format, m_color);
    sprite->End();
}

// Keeps one earlier colour for RestoreColor. A second SetColor before the restore replaces the
// kept colour, so the calls must come in pairs and cannot be nested.
void CTrueTypeFont::SetColor(const CColor& color) {
    m_savedColor = m_color;
    m_savedColorValue = m_colorValue;
    m_colorValue = color;
    m_color = color.ToARGB();
}

CColor CTrueTypeFont::GetColor() const { return UnpackColor(m_color); }

void CTrueTypeFont::RestoreColor() {
    m_color = m_savedColor;
    m_colorValue = m_savedColorValue;
}

// Draws the text, over a background if there is one, into a render target texture. On entry the
// box holds the background's size and on return the size of the text's box. The given texture is
// reused when it has the right size. The result is null when a new one cannot be made, and the
// given texture when there is no device.
std::shared_ptr<CGfxTexture> CTrueTypeFont::RenderTextToTexture(std::shared_ptr<CGfxTexture> texture,
                                                               SPoint& textureSize, SPoint& box,
                                                               const std::string& givenText,
                                                               const std::shared_ptr<CGfxTexture>& background,
                                                               int32_t width, int32_t height, SPoint border,
                                                               int32_t alignment, bool fixedSize, int32_t frames,
                                                               bool cornered) {
    if (!m_device) return texture;
    width = Pixels(width);
    height = Pixels(height);
    border = Pixels(border);
    box = Pixels(box);
    // Several frames side by side in the background, one width each: each copy of the text gets its own
    // frame of it, one width apart in the texture as in the background.
    const int32_t sourceWidth = frames > 1 && width > 0 ? std::min(width, box.x) : box.x;
    // Taken before a width of 0 is replaced below, so that it still tells whether a width was
    // given; without one the background is drawn as a single frame.
    const int32_t frameStep = width;
    // 1. The format and whether the text wraps.
    const bool bothGiven = width != 0 && height != 0;
    uint32_t flags = 0;
    bool wrap = true;
    // A side given as 0 is to grow with the text, so it starts just past the border and the
    // measuring below extends it. Without a width there is nothing to wrap at.
    if (width == 0) {
        width = border.x + 1;
        wrap = false;
    }
    if (height == 0) {
        height = border.y + 1;
        flags = WORD_BREAK;
    }
    if (bothGiven) {
        flags = WORD_BREAK;
        fixedSize = true;
    }
    if (fixedSize) flags = WORD_BREAK;
    if (!cornered) flags = WORD_BREAK | GfxTextVCenter | GfxTextCenter;
    // The alignment replaces the horizontal part of the format and leaves the vertical centring
    // alone. Other values keep what the lines above chose.
    if (alignment == 0) flags &= ~(GfxTextCenter | GfxTextRight);
    else if (alignment == 1) flags = (flags | GfxTextRight) & ~GfxTextCenter;
    else if (alignment == 2) flags = (flags | GfxTextCenter) & ~GfxTextRight;
    frames = std::clamp(frames, 1, MAXIMUM_FRAMES);
    const int32_t backgroundFrames = frameStep > 0 ? frames : 1;

    // 2. Wrapped by the text layout of this font.
    std::string text = givenText;
    if ((flags & GfxTextWordBreak) != 0 && wrap) {
        std::string clipboard;
        CTextBuffer buffer(&clipboard, this);
        buffer.SetLimits(width - 3 * border.x, 2000);
        buffer.SetText(text);
        text = buffer.GetText();
    }

    // 3. and 4. The text's rectangle and the box.
    SGfxRect rect{border.x, border.y, width - border.x, height - border.y};
    SGfxRect measured = rect;
    // An empty text is not measured, so its rectangle stays equal to the one inside the borders.
    if (!text.empty()) Measure(text, measured, flags | GfxTextCalcRect, 0xFF000000);
    int64_t boxWidth = 0, boxHeight = 0;
    if (!fixedSize) {
        // The measured right side already contains the left border: text from 4 to 64 with a
        // border of 4 gives a box of 64 + 8 = 72.
        boxWidth = int64_t{measured.x2} + 2 * border.x;
        boxHeight = int64_t{measured.y2} + 2 * border.y;
        rect = SGfxRect{border.x, border.y, Side(boxWidth), Side(boxHeight)};
    } else {
        boxWidth = int64_t{width} - border.x;
        boxHeight = std::max(int64_t{height} - border.y, int64_t{border.y} + measured.y2);
        // Text centred vertically in a box that is too low for it begins above the box. With a
        // border of 4 and a measured top of -6 the top becomes -10; the box then grows by 14 and
        // the text starts at 4 again.
        if (measured.y1 < rect.y1) {
            rect.y1 = measured.y1 - border.y;
            if (rect.y1 < 0) {
                boxHeight += border.y - rect.y1;
                rect.y1 = border.y;
            }
        }
        rect.x2 = static_cast<int32_t>(std::clamp<int64_t>(boxWidth - border.x, INT32_MIN, INT32_MAX));
        rect.y2 = static_cast<int32_t>(std::clamp<int64_t>(boxHeight - border.y, INT32_MIN, INT32_MAX));
    }
    // The background's size arrived in the box, so it is saved before the box is overwritten with
    // the text's size.
    const SPoint imageSize = box;
    box = SPoint{Side(boxWidth), Side(boxHeight)};

    // 5. The texture: a power of two around the box, or around every frame beside a background.
    const int64_t wanted =
        background && backgroundFrames > 1 ? int64_t{std::max(box.x, frameStep)} * backgroundFrames : box.x;
    // A box of 72 x 20 takes a texture of 128 x 32. Three frames 100 apart need 300 pixels and
    // take 512.
    textureSize = SPoint{static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(Side(wanted)))),
                         static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(box.y)))};
    SGfxSurfaceDesc desc;
    // The description is read before its sides are compared, and the order of the tests guarantees
    // that. A texture of the same size is drawn over, which saves making a new one at each change
    // of text.
    if (!texture || texture->GetLevelDesc(0, desc) != EGfxResult::Ok ||
        desc.width != static_cast<uint32_t>(textureSize.x) || desc.height != static_cast<uint32_t>(textureSize.y)) {
        texture.reset();
        // A render target has to live in the default pool, so whoever keeps this texture must let
        // it go before the device is reset and have it rendered again.
        if (m_device->CreateTexture(textureSize.x, textureSize.y, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8,
                                    EGfxPool::Default, texture) != EGfxResult::Ok) {
            return nullptr;
        }
    }

    // 6. The texture becomes the target, without a depth surface; what was set is put back after.
    CGfxDevice& device = *m_device;
    // Taken before the target changes, because setting a render target also resets the viewport.
    const SDeviceTarget previous = SDeviceTarget::Take(device);
    std::shared_ptr<CGfxSurface> surface;
    texture->GetSurfaceLevel(0, surface);
    device.SetRenderTarget(0, surface);
    // A depth surface smaller than the target is not allowed beside it, and the texture may be
    // larger than the screen's.
    device.SetDepthStencilSurface(nullptr);

    if (!background) {
        // 7. A pale yellow clear, fully transparent, and the text once.
        if (device.BeginScene() == EGfxResult::Ok) {
            device.Clear(0, nullptr, GfxClearTarget, 0x00FFFF99, 1.0f, 0);
            if (!text.empty()) Measure(text, rect, flags, m_color);
            device.EndScene();
        }
    } else if (device.BeginScene() == EGfxResult::Ok) {
        // 8. The background copied as it is (each of its frames under its own copy of the text), then the
        // text frames times over it, one width apart.
        device.Clear(0, nullptr, GfxClearTarget, 0x00000000, 1.0f, 0);
        const SGfxMatrix identity = ToGfx(CMatrix::Identity());
        SGfxMatrix projection;
        // One unit becomes one pixel with the origin in the middle of the texture, which is why
        // DrawBackground works with half sizes. Its depth of 0.5 lies between the planes 0 and 1.
        GfxMatrixOrthoLH(&projection, static_cast<float>(textureSize.x), static_cast<float>(textureSize.y), 0.0f, 1.0f);
        device.SetTransform(EGfxTransform::World, identity);
        device.SetTransform(EGfxTransform::View, identity);
        device.SetTransform(EGfxTransform::Projection, projection);
        device.SetTexture(0, background);
        device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
        // One and zero write the source as it is, alpha included, so transparent parts of the
        // background stay transparent in the texture. The text afterwards needs the usual alpha
        // blending, which is set again after the loop.
        device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::One);
        device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::Zero);
        device.SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
        SetFirstStage(device, EGfxTextureOp::SelectArg1);
        for (int32_t frame = 0; frame < backgroundFrames; ++frame) {
            DrawBackground(device, imageSize, SPoint{sourceWidth * frame, sourceWidth}, frameStep * frame, box,
                           textureSize, border, cornered, backgroundFrames);
        }
        device.SetTexture(0, nullptr);
        device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
        device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
        // The text is drawn from a copy of the rectangle that moves right by one width per frame,
        // in step with the background frames.
        SGfxRect copy = rect;
        for (int32_t frame = 0; frame < frames; ++frame) {
            Measure(text, copy, flags, m_color);
            copy.x1 += width;
            copy.x2 += width;
        }
        device.EndScene();
    }

    // 9. What was set before, and stage 0 modulating again after a background.
    previous.PutBack(device);
    if (background) SetFirstStage(device, EGfxTextureOp::Modulate);
    return texture;
}

// Draws one frame of the background. The source is not a point: x is the frame's left side in the
// background and y its width, both in pixels.
void CTrueTypeFont::DrawBackground(CGfxDevice& device, SPoint imageSize, SPoint source, int32_t boxLeft,
                                   SPoint boxSize, SPoint textureSize, SPoint border, bool cornered,
                                   int32_t frames) const {
    const float halfWidth = textureSize.x / 2.0f;
    const float halfHeight = textureSize.y / 2.0f;
    device.SetFVF(GfxFvfXyz | GfxFvfTex(1));
    // A single frame without corners is stretched over the whole texture, beyond the box if the
    // texture is larger, with its coordinates running from 0 to 1.
    if (!cornered && frames <= 1) {
        const SVertex quad[6] = {{-halfWidth, halfHeight, 0.5f, 0, 0},  {halfWidth, halfHeight, 0.5f, 1, 0},
                                 {-halfWidth, -halfHeight, 0.5f, 0, 1}, {-halfWidth, -halfHeight, 0.5f, 0, 1},
                                 {halfWidth, halfHeight, 0.5f, 1, 0},   {halfWidth, -halfHeight, 0.5f, 1, 1}};
        device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 2, quad, sizeof(SVertex));
        return;
    }
    // The image lies in a surface with power-of-two sides, so pixels are divided by those sides:
    // the right edge of an image 100 wide is at 100 / 128.
    const float pw = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(std::max(imageSize.x, 0))));
    const float ph = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(std::max(imageSize.y, 0))));
    const float left = -halfWidth + boxLeft;
    const float u0 = source.x / pw;
    // A stretched frame is a nine-slice without borders.
    const SPoint edge = cornered ? border : SPoint{};
    // A 4 x 4 grid over the box at the texture's top-left corner: corners keep their size, edges stretch
    // along their length, the centre both ways.
    const float xs[4] = {left, left + edge.x, left + boxSize.x - edge.x, left + boxSize.x};
    const float ys[4] = {halfHeight, halfHeight - edge.y, halfHeight - boxSize.y + edge.y, halfHeight - boxSize.y};
    // A frame 64 wide at the left of a 64 pixel surface with an edge of 8 gives 0, 0.125, 0.875
    // and 1. The texture positions grow downwards while the heights above shrink, because y points
    // up.
    const float us[4] = {u0, u0 + edge.x / pw, u0 + (source.y - edge.x) / pw, u0 + source.y / pw};
    const float vs[4] = {0.0f, edge.y / ph, (imageSize.y - edge.y) / ph, imageSize.y / ph};
    // Nine cells of two triangles make 9 x 6 = 54 vertices. The loops below fill the array
    // exactly, and the draw call's 18 triangles rest on the same count, so a change to the grid
    // has to change all three.
    SVertex vertices[54];
    int n = 0;
    const auto corner = [&](int i, int j) {
        vertices[n++] = SVertex{xs[i] - 0.5f, ys[j] - 0.5f, 0.5f, us[i], vs[j]};
    };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            corner(i, j), corner(i + 1, j), corner(i, j + 1);
            corner(i, j + 1), corner(i + 1, j), corner(i + 1, j + 1);
        }
    }
    device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 18, vertices, sizeof(SVertex));
}
