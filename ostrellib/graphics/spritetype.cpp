// Sprite types and sprites: keys, textures by use, the quad, drawing through the button-state effect and
// the hit test.
#include "graphics/spritetype.h"

#include <algorithm>
#include <cstring>

#include "gfx/effect.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxtexture.h"
#include "graphics/graphics.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
constexpr int32_t QUAD_VERTICES = 4;
constexpr int32_t QUAD_STRIDE = 20;
constexpr uint32_t QUAD_FVF = GfxFvfXyz | GfxFvfTex(1);

// Narrowing wraps instead of clamping: -1 becomes 65535 and 65540 becomes 4.
uint16_t Crop(int32_t value) { return static_cast<uint16_t>(value); }

}  // namespace

const char* TechniqueOfState(uint16_t state) {
    switch (state) {
    case 2: return "down";
    case 3: return "over";
    case 4: return "disable";
    default: return "up";
    }
}

// ---- CSpriteType

CSpriteType::CSpriteType(CGraphics& graphics) : m_graphics(graphics) {
    // The screen size is read once. A device reset makes the quad anew through CreateQuad but
    // keeps this projection.
    const SPoint screen = graphics.GetScreenSize();
    SGfxMatrix projection;
    GfxMatrixOrthoRH(&projection, static_cast<float>(screen.x), static_cast<float>(screen.y), 0.0f, 1.0f);
    m_projection = FromGfx(projection);
    CreateQuad();
}

CSpriteType::~CSpriteType() {
    m_quad.Reset();
    if (m_textureIndex != -1) m_graphics.GetTextureHandler().Release(m_textureIndex);
}

void CSpriteType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NO_OF_FRAMES: reader.ReadUnsigned(m_noOfFrames); break;
    case KEYWORD_TEXTURE_FILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_DEFAULT_ANIMATION_TIME: reader.ReadFloat(m_defaultAnimationTime); break;
    case KEYWORD_EFFECT_FILE: reader.ReadString(m_effectFile); break;
    case KEYWORD_TRANSPARENCECHECK:
        // Once a read has returned true, SetTransparencyCheck no longer changes the value, so the
        // file's choice wins over the program's.
        if (reader.ReadBool(m_transparenceCheck)) m_transparenceCheckGiven = true;
        break;
    case KEYWORD_CLICKSOUND: reader.ReadString(m_clickSound); break;
    case KEYWORD_ALLWAYSTRANSPARENT: reader.ReadBool(m_alwaysTransparent); break;
    default: CObjectType::HandleToken(reader, kind); break;
    }
}

void CSpriteType::Load(CGraphics& graphics) {
    // A file can replace the default name with an empty one.
    if (m_effectFile.empty()) m_effectFile = "gfx\\FX\\buttonstate.fx";
    CEffectHandler& effects = graphics.GetEffectHandler();
    // The effect first loaded under the name serves every type, whatever file this one names.
    m_effect = effects.GetEffect(effects.LoadEffect(m_effectFile, EFFECT_NAME, graphics.GetDevice()));
    m_techniqueName = "up";
    if (m_effect) {
        // Handles are looked up once here. They mean something only while m_effect is set, which
        // is why Draw returns early without it.
        m_tex0 = m_effect->GetParameterByName("tex0");
        m_worldViewProjection = m_effect->GetParameterByName("WorldViewProjectionMatrix");
        m_up = m_effect->GetTechniqueByName("up");
        m_over = m_effect->GetTechniqueByName("over");
        m_down = m_effect->GetTechniqueByName("down");
        m_disable = m_effect->GetTechniqueByName("disable");
    } else {
        LOG(LOG_OSTREL_ERROR) << "Sprite type " << m_name << " has no button-state effect (" << m_effectFile
                              << "); its sprites draw nothing." << std::endl;
    }
    // The index test keeps a second Load from taking a second load of the texture. Counted types
    // wait for AddUse.
    if (m_noRefCount && m_textureIndex == -1) TakeTexture();
}

void CSpriteType::Unload(CGraphics&) {
    if (m_noRefCount && m_textureIndex != -1) GiveBackTexture();
}

void CSpriteType::TakeTexture() {
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    const int32_t index = textures.Load(m_textureFile, true);
    // A failed load leaves the index at -1 and the size at 0, and the -1 keeps later calls from
    // releasing a load that was never taken.
    if (index == -1) return;
    m_textureIndex = index;
    m_texture = textures.GetTexture(index);
    const auto [width, height] = textures.GetSize(index);
    // A negative size cast straight to unsigned would become a huge one, hence the floor of 0.
    m_textureWidth = static_cast<uint32_t>(std::max(width, 0));
    m_textureHeight = static_cast<uint32_t>(std::max(height, 0));
}

// Callers check first that the index is not -1. With the size back at 0, GetTextureSize reports
// that no image is held.
void CSpriteType::GiveBackTexture() {
    m_graphics.GetTextureHandler().Release(m_textureIndex);
    m_textureIndex = -1;
    m_texture.reset();
    m_textureWidth = 0;
    m_textureHeight = 0;
}

// With two sprites shown, the first use runs TakeTexture and the second adds a plain Load. On the
// way back ReleaseUse does one plain Release, then GiveBackTexture for the last use.
void CSpriteType::AddUse() {
    if (m_noRefCount) return;
    // One load of the handler per use: the handler's count is the type's.
    if (m_useCount == 0) TakeTexture();
    else if (m_textureIndex != -1) m_graphics.GetTextureHandler().Load(m_textureFile, true);
    // The base comes last because the test above needs the count as it was before this use.
    CObjectType::AddUse();
}

void CSpriteType::ReleaseUse() {
    // A release without a matching use is ignored, so the handler's count cannot be lowered by it.
    if (m_noRefCount || m_useCount == 0) return;
    if (m_useCount == 1) {
        if (m_textureIndex != -1) GiveBackTexture();
    } else if (m_textureIndex != -1) {
        m_graphics.GetTextureHandler().Release(m_textureIndex);
    }
    CObjectType::ReleaseUse();
}

void CSpriteType::CreateQuad() {
    // No positive draw scale equals -1, so the next Draw sees a change and runs BuildQuad. Without
    // this the new buffer would get no vertices after a reset.
    m_scale = -1.0f;
    m_quad.Reset();
    m_quad.SetManaged(true);
    if (const std::shared_ptr<CGfxDevice>& device = m_graphics.GetDevice()) {
        m_quad.Create(*device, QUAD_VERTICES, QUAD_STRIDE, QUAD_FVF, true, false);
    }
}

void CSpriteType::OnLostDevice() { m_quad.Reset(); }

void CSpriteType::OnResetDevice() { CreateQuad(); }

// Sizes the quad for one frame and maps it to the first frame of the strip. A 200 x 50 image with
// 4 frames, scale 1 and no crops sits in 256 x 64 texture space: the step is 200 / 256 / 4 =
// 0.1953125, the quad is 50 x 50, u runs from 0 to 0.1953125 and v from 0 to 50 / 64 = 0.78125.
void CSpriteType::BuildQuad() {
    const uint32_t frames = Frames();
    const float w = static_cast<float>(m_textureWidth);
    const float h = static_cast<float>(m_textureHeight);
    const float pw = static_cast<float>(NextPowerOfTwo(m_textureWidth));
    const float ph = static_cast<float>(NextPowerOfTwo(m_textureHeight));
    m_frameStepU = ((w - m_cropRight) / pw - m_cropLeft / pw) / static_cast<float>(frames);
    const uint32_t frameWidth = m_textureWidth / frames;
    const float width = m_scale * (static_cast<float>(frameWidth) - m_cropRight);
    const float height = m_scale * (h - m_cropTop);
    // Also reached when a setter runs before the first Draw: the scale is still -1, so an
    // uncropped size comes out negative. The vertices stay as they were and the build is not
    // counted.
    if (height <= 0.0f || width <= 0.0f || frameWidth == m_cropLeft) return;

    const float u0 = m_cropLeft / pw;
    const float u1 = u0 + m_frameStepU;
    const float vTop = m_cropTop / ph;
    const float vBottom = (h - m_cropBottom) / ph;
    const float b = m_cropBottom;
    // Bottom-left, top-left, top-right, bottom-right.
    const float corners[4][2] = {{0.0f, b}, {0.0f, height}, {width, height}, {width, b}};
    // First index the quarter turns, second the corner in the order of the table above. At one
    // turn the bottom-left corner shows the image's top-left, a counter-clockwise turn; the
    // rectangle itself keeps its width and height.
    const float uv[4][4][2] = {
        {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}},
        {{u0, vTop}, {u1, vTop}, {u1, vBottom}, {u0, vBottom}},
        {{u1, vTop}, {u1, vBottom}, {u0, vBottom}, {u0, vTop}},
        {{u1, vBottom}, {u0, vBottom}, {u0, vTop}, {u1, vTop}},
    };
    // Only exactly 1, 2 or 3 turns the image; 0.5 or 4 leaves it upright.
    const int turn = m_rotation == 1.0f ? 1 : m_rotation == 2.0f ? 2 : m_rotation == 3.0f ? 3 : 0;
    // The strip's order: bottom-left, top-left, bottom-right, top-right; every corner half a texel back.
    const int order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        const int corner = order[i];
        m_vertices[i] = SVertex{corners[corner][0] - 0.5f, corners[corner][1] - 0.5f, 1.0f, uv[turn][corner][0],
                                uv[turn][corner][1]};
    }
    ++m_quadBuilds;
    // If the lock gives nothing, only the copy in m_vertices is new.
    if (void* bits = m_quad.Lock()) {
        std::memcpy(bits, m_vertices, sizeof m_vertices);
        m_quad.Unlock();
    }
}

void CSpriteType::SetRotation(float rotation) {
    // Sprites write their rotation before each draw, so equal values must cost nothing. Two
    // sprites of one type with different rotations rebuild the quad at every switch.
    if (rotation == m_rotation) return;
    m_rotation = rotation;
    BuildQuad();
}

void CSpriteType::SetCropRightBottom(int32_t right, int32_t bottom) {
    // Compared after narrowing, in the form the members store, so a value that wraps to the
    // current crop causes no rebuild.
    if (Crop(right) == m_cropRight && Crop(bottom) == m_cropBottom) return;
    m_cropRight = Crop(right);
    m_cropBottom = Crop(bottom);
    BuildQuad();
}

void CSpriteType::SetCropLeftTop(int32_t left, int32_t top) {
    if (Crop(left) == m_cropLeft && Crop(top) == m_cropTop) return;
    m_cropLeft = Crop(left);
    m_cropTop = Crop(top);
    BuildQuad();
}

void CSpriteType::Draw(CGraphics&, CGfxDevice& device, CMatrix& world, float, uint16_t frame, int32_t,
                       int16_t objectFrame) {
    // The scale travels in the matrix's last element and is built into the vertices. This must
    // precede the offset below, since BuildQuad also sets m_frameStepU.
    const float scale = world.m[3][3];
    if (scale != m_scale) {
        m_scale = scale;
        BuildQuad();
    }
    // Frames count from 1 and wrap: with 4 frames, 3 gives index 2 and 5 gives 0. Frame 0 wraps
    // through 4294967295, giving index 3 of 4 but index 0 of 3.
    m_frameIndex = static_cast<int32_t>((static_cast<uint32_t>(frame) - 1u) % Frames());
    // The object's own frame overrides the state's: 0 means the first image, 2 gives index 1
    // without wrapping, and a negative value keeps the index above.
    if (objectFrame == 0) m_frameIndex = 0;
    else if (objectFrame > 0) m_frameIndex = objectFrame - 1;
    // Without the effect nothing is set and nothing drawn (Load logged it).
    if (!m_effect) return;
    // Left in place, the scale would act as the homogeneous w and divide the positions. The
    // caller's matrix is changed by this.
    world.m[3][3] = 1.0f;
    CMatrix worldViewProjection;
    world.Multiply(worldViewProjection, m_projection);
    m_effect->SetMatrix(m_worldViewProjection, ToGfx(worldViewProjection));
    m_effect->SetTexture(m_tex0, m_texture);
    // The alpha set by SetAlpha counts only with a white colour; any other colour brings its own.
    const SGfxVector4 color = m_color.IsWhite()
                                  ? SGfxVector4{1.0f, 1.0f, 1.0f, m_alpha}
                                  : SGfxVector4{m_color.GetR(), m_color.GetG(), m_color.GetB(), m_color.GetA()};
    m_effect->SetVector("Color", color);
    // With a step of 0.1953125, index 2 shifts u by 0.390625, the start of the third frame.
    m_effect->SetFloat("vXOffset", m_frameStepU * static_cast<float>(m_frameIndex));
    m_quad.Draw(device);
}

bool CSpriteType::IsInside(SPoint16 point, SPoint16 origin, float scale) const {
    // At origin 10 and scale 1, a 200-texel image with 4 frames reaches to 60, and both 10 and 60
    // count as inside. With no texture held only the origin itself does.
    const float right = origin.x + static_cast<float>(m_textureWidth) * scale / static_cast<float>(Frames());
    const float bottom = origin.y + static_cast<float>(m_textureHeight) * scale;
    return origin.x <= point.x && point.x <= right && origin.y <= point.y && point.y <= bottom;
}

bool CSpriteType::IsTransparentAt(SPoint16 local, uint16_t frame) const {
    if (m_alwaysTransparent) return true;
    if (!m_transparenceCheck) return false;
    const auto* texture = dynamic_cast<const CGfxTexture*>(m_texture.get());
    const uint32_t frameWidth = m_textureWidth / Frames();
    if (texture == nullptr || frameWidth == 0 || m_textureHeight == 0) return false;
    // Clamped, where Draw wraps: frame 0 reads the first frame and frame 9 of 4 the last.
    const uint32_t f = std::clamp<uint32_t>(frame, 1, Frames());
    // The far edges that IsInside accepts read the frame's last column and row.
    const uint32_t x = static_cast<uint32_t>(std::clamp<int32_t>(local.x, 0, static_cast<int32_t>(frameWidth) - 1));
    const uint32_t y = static_cast<uint32_t>(std::clamp<int64_t>(local.y, 0, m_textureHeight - 1));
    uint8_t alpha = 255;
    // For frame 3 of width 50, a local x of 50 is clamped to 49 and reads column 2 * 50 + 49 =
    // 149.
    if (texture->ReadAlpha(0, (f - 1) * frameWidth + x, y, alpha) != EGfxResult::Ok) return false;
    return alpha == 0;
}

void CSpriteType::SetTransparencyCheck(bool check) {
    if (!m_transparenceCheckGiven) m_transparenceCheck = check;
}

std::unique_ptr<C2dVisibleObject> CSpriteType::CreateObject(uint32_t screenSize) {
    // The sprite keeps a plain pointer to this type, so the type must outlive it.
    return std::make_unique<CSprite>(this, screenSize);
}

// ---- CSprite

CSprite::CSprite(CSpriteType* type, uint32_t screenSize) : C2dVisibleObject(screenSize), m_spriteType(type) {
    m_type = type;
    // Taken once, so the type has to be loaded before its sprites are created for them to get the
    // effect.
    if (type != nullptr) m_effect = type->GetEffect().get();
    m_technique = "up";
}

CSprite::~CSprite() = default;

const std::string& CSprite::GetClickSound() const {
    return m_spriteType != nullptr ? m_spriteType->GetClickSound() : CGraphicalObject::GetClickSound();
}

void CSprite::SetTransparencyCheck(bool check) {
    // The setting lives in the type and so applies to every sprite of it.
    if (m_spriteType != nullptr) m_spriteType->SetTransparencyCheck(check);
}

void CSprite::BeforeDraw() { m_technique = TechniqueOfState(m_state); }

void CSprite::Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation, uint16_t frame,
                   int32_t value) {
    if (m_spriteType == nullptr) return;
    Animate();
    // The type is shared and still holds what the last sprite wrote. Crops are not written here;
    // they reach the type through the crop setters and ApplySettings.
    m_spriteType->SetRotation(m_rotation);
    m_spriteType->SetAlpha(m_alpha);
    m_spriteType->SetColor(m_color);
    // A copy, because the type's Draw overwrites the element that carries the scale.
    CMatrix scaled = world;
    scaled.m[3][3] = m_scale;
    m_spriteType->Draw(graphics, device, scaled, animation, frame, value, m_frame);
    // Keeps this sprite's alpha from staying in the shared type.
    m_spriteType->SetAlpha(1.0f);
}

void CSprite::Show() {
    // Only the change from hidden to shown takes a use, which Hide gives back once. AddUse goes
    // first so that the texture size is known when the position is set.
    if (!m_visible && m_spriteType != nullptr) {
        m_spriteType->AddUse();
        SetPosition(SPoint{static_cast<int32_t>(m_positionX), static_cast<int32_t>(m_positionY)});
    }
    m_visible = true;
}

void CSprite::Hide() {
    if (m_visible && m_spriteType != nullptr) m_spriteType->ReleaseUse();
    m_visible = false;
}

SSize16 CSprite::GetSize() const {
    if (m_spriteType == nullptr) return SSize16{};
    const auto [width, height] = m_spriteType->GetTextureSize();
    const float frames = static_cast<float>(std::max(m_spriteType->GetNoOfFrames(), 1u));
    // A 200 x 50 image with 4 frames at scale 1.5 gives 75 x 75; without a texture held both are
    // 0.
    return SSize16{ToPixel(static_cast<float>(width) * m_scale / frames), ToPixel(static_cast<float>(height) * m_scale)};
}

void CSprite::SetCropRightBottom(int32_t right, int32_t bottom) {
    m_cropRight = Crop(right);
    m_cropBottom = Crop(bottom);
    // Takes effect on the shared quad at once, so it also shows on the type's other sprites until
    // one of them applies its own crops.
    if (m_spriteType != nullptr) m_spriteType->SetCropRightBottom(right, bottom);
}

void CSprite::SetCropLeftTop(int32_t left, int32_t top) {
    m_cropLeft = Crop(left);
    m_cropTop = Crop(top);
    if (m_spriteType != nullptr) m_spriteType->SetCropLeftTop(left, top);
}

// Puts this sprite's rotation and crops back into the shared type. Each setter rebuilds the quad
// only if its values differ, so a sprite whose settings are already in place costs no build.
void CSprite::ApplySettings() {
    if (m_spriteType == nullptr) return;
    m_spriteType->SetRotation(m_rotation);
    m_spriteType->SetCropRightBottom(m_cropRight, m_cropBottom);
    m_spriteType->SetCropLeftTop(m_cropLeft, m_cropTop);
}

void CSprite::SetAlwaysTransparent() {
    if (m_spriteType != nullptr) m_spriteType->SetAlwaysTransparent();
}
