// Text sprite types and text sprites: keys, the shared effect, rendering the text into a texture over
// the background, the quad, drawing through the button-state effect, the hit test and the device reset.
#include "graphics/textsprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/effect.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxtexture.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
// Turns a text into a texture once and then draws that texture as a quad. BuildText is the centre:
// it stores its arguments, and for a visible sprite it takes the background, lets the font render,
// records the sizes, then fills the quad through BuildQuad and picks the frame through ApplyFrame.
// Because the arguments are stored, Show, Draw and OnResetDevice can render again without the
// caller. Backgrounds are counted entries of the texture handler, so a successful TakeBackground
// has to be matched by one GiveBackBackground.
constexpr const char* BUTTON_EFFECT_FILE = "gfx\\FX\\buttonstate.fx";
constexpr int32_t QUAD_VERTICES = 4;
constexpr int32_t QUAD_STRIDE = 20;
constexpr uint32_t QUAD_FVF = GfxFvfXyz | GfxFvfTex(1);
// A file may ask for any number of frames; a text is rendered at most this many times side by side.
constexpr int32_t MAXIMUM_FRAMES = 64;
// Borders are held to this many pixels either way (as the fonts hold their callers' sizes), so that the
// box sizes made from them cannot overflow.
constexpr int32_t MAXIMUM_BORDER = 1 << 20;

// The clamp makes the count usable as a divisor: 0 frames give 1, 4 stay 4 and 100 give 64.
// Without a type there is one frame.
int32_t FramesOf(const CTextSpriteType* type) {
    if (type == nullptr) return 1;
    return static_cast<int32_t>(std::clamp<uint32_t>(type->GetNoOfFrames(), 1, MAXIMUM_FRAMES));
}
}  // namespace

// ---- CTextSpriteType

CTextSpriteType::CTextSpriteType(CGraphics& graphics) : m_graphics(graphics) {}

CTextSpriteType::CTextSpriteType(CGraphics& graphics, int32_t defaultWidth, int32_t defaultHeight)
    : m_graphics(graphics), m_defaultWidth(defaultWidth), m_defaultHeight(defaultHeight) {}

CTextSpriteType::CTextSpriteType(CGraphics& graphics, const CSpriteType& sprite)
    : m_graphics(graphics),
      m_textureFile(sprite.GetTextureFile()),
      m_noOfFrames(sprite.GetNoOfFrames()),
      m_defaultAnimationTime(sprite.GetDefaultAnimationTime()),
      m_effectFile(sprite.GetEffectFile()),
      m_clickSound(sprite.GetClickSound()) {
    m_name = sprite.GetName();
}

CTextSpriteType::~CTextSpriteType() { Unload(m_graphics); }

void CTextSpriteType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NO_OF_FRAMES: reader.ReadUnsigned(m_noOfFrames); break;
    case KEYWORD_TEXTURE_FILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_DEFAULT_ANIMATION_TIME: reader.ReadFloat(m_defaultAnimationTime); break;
    case KEYWORD_EFFECT_FILE: reader.ReadString(m_effectFile); break;
    case KEYWORD_CLICKSOUND: reader.ReadString(m_clickSound); break;
    default: CObjectType::HandleToken(reader, kind); break;
    }
}

void CTextSpriteType::Load(CGraphics& graphics) {
    if (!m_effectFile.empty()) {
        CEffectHandler& effects = graphics.GetEffectHandler();
        m_effectId = effects.LoadEffect(m_effectFile, CSpriteType::EFFECT_NAME, graphics.GetDevice());
        m_effect = effects.GetEffect(m_effectId);
        m_techniqueName = "up";
    }
    // The -1 check keeps a second Load from taking a second count that the single Release in
    // Unload would not give back. The count held here keeps the texture in the handler's table
    // even while no sprite uses it.
    if (m_noRefCount && !m_textureFile.empty() && m_textureId == -1) {
        m_textureId = graphics.GetTextureHandler().Load(m_textureFile, true);
    }
}

void CTextSpriteType::Unload(CGraphics& graphics) {
    if (!m_noRefCount || m_textureId < 0) return;
    graphics.GetTextureHandler().Release(m_textureId);
    // Marks the count as given back, so the destructor's Unload after an explicit one does
    // nothing.
    m_textureId = -1;
}

// The sprite keeps a plain pointer to this type and reads it again at later renders, so the type
// has to outlive it.
std::unique_ptr<C2dVisibleObject> CTextSpriteType::CreateObject(uint32_t screenSize) {
    return std::make_unique<CTextSprite>(screenSize, this);
}

// ---- CTextSprite

CTextSprite::CTextSprite(uint32_t screenSize, CTextSpriteType* type)
    : C2dVisibleObject(screenSize), m_textType(type), m_graphics(type->GetGraphics()) {
    m_type = type;
    m_graphics.AddLostDeviceInterface(this);
    m_backgroundName = type->GetBackgroundName();
    CEffectHandler& effects = m_graphics.GetEffectHandler();
    std::shared_ptr<CGfxEffect> effect;
    if (type->GetEffectHandle() > 0) effect = effects.GetEffect(type->GetEffectHandle());
    if (!effect) {
        effect = effects.GetEffect(effects.LoadEffect(BUTTON_EFFECT_FILE, CSpriteType::EFFECT_NAME, m_graphics.GetDevice()));
    }
    // A plain pointer: the local shared_ptr ends with the constructor, so the sprite relies on the
    // effect being kept alive elsewhere while it draws.
    m_effect = effect.get();
    m_technique = "up";
    const SPoint screen = m_graphics.GetScreenSize();
    SGfxMatrix projection;
    GfxMatrixOrthoRH(&projection, static_cast<float>(screen.x), static_cast<float>(screen.y), 0.0f, 1.0f);
    m_projection = FromGfx(projection);
    if (m_effect != nullptr) {
        m_tex0 = m_effect->GetParameterByName("tex0");
        m_worldViewProjection = m_effect->GetParameterByName("WorldViewProjectionMatrix");
    }
}

CTextSprite::~CTextSprite() {
    // Unregistered first, so that no device callback can reach a sprite whose texture and quad are
    // already gone.
    m_graphics.RemoveLostDeviceInterface(this);
    m_texture.reset();
    m_quad.Reset();
    GiveBackBackground();
}

const std::string& CTextSprite::GetClickSound() const { return m_textType->GetClickSound(); }

void CTextSprite::BeforeDraw() { m_technique = TechniqueOfState(m_state); }

// One flag serves all reasons and is not cleared again: after a missing font was logged, a missing
// effect of the same sprite stays silent.
void CTextSprite::ReportOnce(const std::string& reason) {
    if (m_reported) return;
    m_reported = true;
    LOG(LOG_OSTREL_ERROR) << "Text sprite \"" << m_text << "\" of type " << m_textType->GetName() << " " << reason
                          << "; it draws nothing." << std::endl;
}

// A background held before has to be given back first, since the index is overwritten here and its
// count would be lost. The name is kept even when loading fails, and with the index still -1 the
// next BuildText of a visible sprite tries again.
void CTextSprite::TakeBackground(const std::string& name) {
    m_backgroundName = name;
    if (name.empty()) return;
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    const int32_t index = textures.Load(name, true);
    // A missing file still gets an index, with a size of 0 by 0 and no texture; -1 means that the
    // handler's table is full.
    if (index == -1) return;
    m_backgroundIndex = index;
    const auto [width, height] = textures.GetSize(index);
    m_backgroundWidth = width;
    m_backgroundHeight = height;
}

void CTextSprite::GiveBackBackground() {
    if (m_backgroundIndex == -1) return;
    m_graphics.GetTextureHandler().Release(m_backgroundIndex);
    m_backgroundIndex = -1;
}

void CTextSprite::SetText(const std::string& text, const std::string& fontName, const std::string& backgroundName,
                          int32_t width, int32_t height, int32_t borderX, int32_t borderY, int32_t alignment,
                          bool cornered) {
    BuildText(m_graphics, text, fontName, backgroundName, width, height, borderX, borderY, alignment, cornered);
}

void CTextSprite::SetTextWithFont(CGraphics&, const std::string& text, CFont* font, int32_t alignment) {
    const std::string fontName = font != nullptr ? font->GetName() : m_fontName;
    BuildText(m_graphics, text, fontName, m_backgroundName, m_requestedWidth, m_requestedHeight, m_border.x,
              m_border.y, alignment, true);
}

void CTextSprite::RenderAgain() {
    BuildText(m_graphics, m_text, m_fontName, m_backgroundName, m_requestedWidth, m_requestedHeight, m_border.x,
              m_border.y, m_alignment, m_cornered);
}

void CTextSprite::BuildText(CGraphics&, const std::string& text, const std::string& fontName,
                            const std::string& backgroundName, int32_t width, int32_t height, int32_t borderX,
                            int32_t borderY, int32_t alignment, bool cornered) {
    // 1. Stored; a hidden object renders at its next Show.
    m_needsRender = true;
    m_textGiven = true;
    m_text = text;
    m_fontName = fontName;
    m_requestedWidth = static_cast<uint16_t>(width);
    m_requestedHeight = static_cast<uint16_t>(height);
    m_border = SPoint{std::clamp(borderX, -MAXIMUM_BORDER, MAXIMUM_BORDER),
                      std::clamp(borderY, -MAXIMUM_BORDER, MAXIMUM_BORDER)};
    m_alignment = alignment;
    m_cornered = cornered;
    m_frames = FramesOf(m_textType);
    const std::string wanted = backgroundName.empty() ? m_textType->GetTextureFile() : backgroundName;
    // While hidden only the name is kept and the count on the texture is given back; Show calls
    // BuildText again to do the rest.
    if (!m_visible) {
        GiveBackBackground();
        m_backgroundName = wanted;
        return;
    }
    // 2. and 3. The background, taken again when it changed.
    if (wanted != m_backgroundName || m_backgroundIndex == -1) {
        // An unchanged background that is still held skips this, so a new caption does not load it
        // again.
        GiveBackBackground();
        TakeBackground(wanted);
    }
    if (m_backgroundName.empty()) {
        m_backgroundWidth = m_requestedWidth;
        m_backgroundHeight = m_requestedHeight;
    }
    // 4. The font.
    CFont* font = m_graphics.GetFont(m_fontName);
    if (font == nullptr) {
        // The picture of an earlier text is given up with it: the object shows nothing.
        ReportOnce("names no font \"" + m_fontName + "\"");
        m_texture.reset();
        return;
    }
    std::shared_ptr<CGfxTexture> background;
    if (m_backgroundIndex != -1) {
        // The cast yields null for a volume texture, and the pointer is null for a file that
        // failed to load; the text is then rendered without a background.
        background = std::dynamic_pointer_cast<CGfxTexture>(m_graphics.GetTextureHandler().GetTexture(m_backgroundIndex));
    }
    SPoint textureSize;
    SPoint box{m_backgroundWidth, m_backgroundHeight};
    const SSize16 sizeBefore = GetSize();
    ++m_renders;
    if (m_frames > 1) {
        // 5. Frames of a quarter of the background each.
        const int32_t frameWidth = static_cast<int32_t>(std::lround(m_backgroundWidth * 0.25));
        m_texture = font->RenderTextToTexture(std::move(m_texture), textureSize, box, m_text, background, frameWidth,
                                              m_backgroundHeight, m_border, m_alignment, false, m_frames, m_cornered);
        m_textureWidth = m_frames * frameWidth;
        m_textureHeight = m_backgroundHeight;
        // Without a background there is a single picture, and ApplyFrame then holds the index at 0
        // whatever frame is set.
        m_framesRendered = background ? m_frames : 1;
        // The texture's own size: the fonts render one frame's box, which the quad then shows whole.
        m_potWidth = textureSize.x;
        m_potHeight = textureSize.y;
    } else {
        // 6. One frame, in the box the font chooses.
        int32_t boxWidth = m_requestedWidth;
        int32_t boxHeight = m_requestedHeight;
        // A background 200 wide with a border of 8 gives a box of 192: the border is taken off
        // once here.
        if (m_cornered && boxWidth == 0) boxWidth = m_backgroundWidth - m_border.x;
        if (m_cornered && boxHeight == 0) boxHeight = m_backgroundHeight - m_border.y;
        std::string shown = m_text;
        // The fitted text goes into a copy because m_text has to stay whole for later renders.
        if (m_cornered && boxHeight != 0) font->FitText(m_text, shown, boxWidth, boxHeight, m_border);
        m_texture = font->RenderTextToTexture(std::move(m_texture), textureSize, box, shown, background, boxWidth,
                                              boxHeight, m_border, m_alignment, false, 1, m_cornered);
        m_textureWidth = box.x;
        m_textureHeight = box.y;
        m_framesRendered = 1;
        m_potWidth = textureSize.x;
        m_potHeight = textureSize.y;
    }
    // A new size keeps the top-left corner where it was placed.
    if (GetSize() != sizeBefore) SetPosition(SPoint{TruncateToInt32(m_positionX), TruncateToInt32(m_positionY)});
    // 7.
    BuildQuad();
    ApplyFrame();
}

// The number is stored as given and clamped apart from it: 3 set on a picture of one frame shows
// index 0, and index 2 once four frames are rendered.
void CTextSprite::SetFrame(int16_t frame) {
    m_frame = frame;
    ApplyFrame();
}

void CTextSprite::ApplyFrame() {
    m_frameIndex = std::clamp<int32_t>(m_frame - 1, 0, std::max(m_framesRendered, 1) - 1);
}

// Goes by the type and the name alone, so it can also hold while the sprite is hidden or its
// background failed to load.
bool CTextSprite::HasFrames() const { return FramesOf(m_textType) > 1 && !m_backgroundName.empty(); }

// Works out the quad of the first frame from the sizes of the last render and the crops, then
// uploads it. A texture 256 wide, filled by four frames and not cropped, has a step of 0.25; the
// quad runs from x 0 to 63 and u from 0 to 63/256, one texel to a pixel.
void CTextSprite::BuildQuad() {
    const int32_t frames = std::max(m_frames, 1);
    // Before the first render there is no texture size, and going on would divide by zero.
    if (m_potWidth <= 0 || m_potHeight <= 0) return;
    const float pw = static_cast<float>(m_potWidth);
    const float ph = static_cast<float>(m_potHeight);
    m_frameStepU = ((static_cast<float>(m_textureWidth) - m_cropRight) / pw - m_cropLeft / pw) / static_cast<float>(frames);
    const int32_t frameWidth = m_textureWidth / frames;
    const float height = static_cast<float>(m_textureHeight) - m_cropTop;
    const float width = static_cast<float>(frameWidth) - m_cropRight;
    // Crops that leave nothing keep the vertices of the last valid quad.
    if (height <= 0.0f || width <= 0.0f || frameWidth - m_cropLeft <= 0) return;
    const float u0 = m_cropLeft / pw;
    // With several frames side by side in the texture the quad reads its own frame's texels one to a
    // pixel and never reaches the next frame's first column.
    const float u1 = u0 + m_frameStepU - (m_framesRendered > 1 ? 1.0f / pw : 0.0f);
    const float vTop = m_cropTop / ph;
    const float vBottom = (static_cast<float>(m_textureHeight) - m_cropBottom) / ph;
    const float left = m_cropLeft;
    const float bottom = m_cropBottom;
    // Bottom-left, top-left, bottom-right, top-right; the far edges one texel in.
    m_vertices[0] = SVertex{left, bottom, 1.0f, u0, vBottom};
    m_vertices[1] = SVertex{left, height - 1.0f, 1.0f, u0, vTop};
    m_vertices[2] = SVertex{width - 1.0f, bottom, 1.0f, u1, vBottom};
    m_vertices[3] = SVertex{width - 1.0f, height - 1.0f, 1.0f, u1, vTop};
    // Created on first need and again after OnLostDevice emptied it. Without a device the vertices
    // are worked out but not uploaded.
    if (m_quad.IsEmpty()) {
        const std::shared_ptr<CGfxDevice>& device = m_graphics.GetDevice();
        if (!device) return;
        m_quad.SetManaged(true);
        m_quad.Create(*device, QUAD_VERTICES, QUAD_STRIDE, QUAD_FVF, true, false);
    }
    if (void* bits = m_quad.Lock()) {
        std::memcpy(bits, m_vertices, sizeof m_vertices);
        m_quad.Unlock();
    }
}

// While a given text has no texture, each draw tries to render it again, so a font that becomes
// available later is picked up; ReportOnce keeps the failures to one line.
void CTextSprite::Draw(CGraphics&, CGfxDevice& device, const CMatrix& world, float, uint16_t, int32_t) {
    // A sprite that was never given a text has nothing to render, and nothing to say about it.
    if (!m_texture && m_textGiven) SetTextWithFont(m_graphics, m_text, m_graphics.GetFont(m_fontName), 0);
    Animate();
    if (!m_texture) {
        m_textureWidth = m_requestedWidth;
        m_textureHeight = m_requestedHeight;
        BuildQuad();
        return;
    }
    if (m_effect == nullptr) {
        ReportOnce("has no button-state effect");
        return;
    }
    CMatrix placed = world;
    placed.m[3][3] = 1.0f;
    CMatrix worldViewProjection;
    placed.Multiply(worldViewProjection, m_projection);
    m_effect->SetMatrix(m_worldViewProjection, ToGfx(worldViewProjection));
    m_effect->SetTexture(m_tex0, m_texture);
    // The quad covers the first frame only; this offset selects the frame wanted, so SetFrame
    // needs no new vertices. Index 2 with a step of 0.25 gives 0.5.
    m_effect->SetFloat("vXOffset", static_cast<float>(m_frameIndex) * m_frameStepU);
    // Text sprites are not tinted.
    m_effect->SetVector("Color", SGfxVector4{1.0f, 1.0f, 1.0f, 1.0f});
    m_quad.Draw(device);
}

void CTextSprite::Show() {
    const bool wasHidden = !m_visible;
    // Set before BuildText, which returns early for a hidden sprite.
    m_visible = true;
    if (!m_needsRender || !wasHidden) return;
    // Handed over and forgotten, so that the background is taken again.
    const std::string background = std::exchange(m_backgroundName, std::string());
    BuildText(m_graphics, m_text, m_fontName, background, m_requestedWidth, m_requestedHeight, m_border.x, m_border.y,
              m_alignment, m_cornered);
}

void CTextSprite::Hide() {
    m_visible = false;
    GiveBackBackground();
    if (m_texture) {
        m_needsRender = true;
        m_texture.reset();
    }
}

// The position and the point are cut to whole pixels and then to 16 bits. With the left edge at 10
// and a frame 64 wide, x from 11 to 73 hits, 10 and 74 miss. Crops are not taken into account.
float CTextSprite::HitTest(float x, float y, const CMatrix&, SGfxVector3, SGfxVector3*, bool) {
    const SFloatPoint position = GetAbsolutePosition();
    const int32_t left = static_cast<int16_t>(TruncateToInt32(position.x));
    const int32_t top = static_cast<int16_t>(TruncateToInt32(position.y));
    const int32_t px = static_cast<int16_t>(TruncateToInt32(x));
    const int32_t py = static_cast<int16_t>(TruncateToInt32(y));
    const int32_t width = m_textureWidth / std::max(m_frames, 1);
    return left < px && px < left + width && top < py && py < top + m_textureHeight ? 1.0f : 0.0f;
}

// A texture 256 wide with four frames reports 64. The clamp pins larger values at 32767, where a
// bare cast would wrap 40000 to a negative size.
SSize16 CTextSprite::GetSize() const {
    const int32_t width = m_textureWidth / FramesOf(m_textType);
    return SSize16{static_cast<int16_t>(std::clamp<int32_t>(width, INT16_MIN, INT16_MAX)),
                   static_cast<int16_t>(std::clamp<int32_t>(m_textureHeight, INT16_MIN, INT16_MAX))};
}

void CTextSprite::SetCropRightBottom(int32_t right, int32_t bottom) {
    m_cropRight = static_cast<uint16_t>(right);
    m_cropBottom = static_cast<uint16_t>(bottom);
    BuildQuad();
}

void CTextSprite::SetCropLeftTop(int32_t left, int32_t top) {
    m_cropLeft = static_cast<uint16_t>(left);
    m_cropTop = static_cast<uint16_t>(top);
    BuildQuad();
}

void CTextSprite::SetSize(int32_t packedSize) {
    m_packedWidth = PackedX(static_cast<uint32_t>(packedSize));
    m_packedHeight = PackedY(static_cast<uint32_t>(packedSize));
    BuildQuad();
}

void CTextSprite::OnLostDevice() {
    // The flag is set but not cleared here, so a second loss before the reset does not forget that
    // a render is due. The background keeps its count, as the handler makes its textures in the
    // managed pool, which Direct3D restores by itself.
    if (m_texture) m_hadTexture = true;
    m_texture.reset();
    m_quad.Reset();
}

void CTextSprite::OnResetDevice() {
    if (m_hadTexture) {
        m_hadTexture = false;
        // A sprite hidden by now is left to Show, which renders it from the stored arguments.
        if (m_visible) RenderAgain();
    }
    BuildQuad();
}
