// Sprites: the flat images of the interface. A sprite type (`spriteType` in a .gfx file) owns what all
// its sprites share: the image holding every frame side by side, the button-state effect ("ButtonEffect")
// with its parameter handles, one textured quad, the right-handed orthographic projection of the screen
// and the transparency test of hit-testing. A sprite holds what differs per object (its state, frame,
// rotation, crops and alpha) and writes it into the type before each draw.
//
// The frame drawn is chosen by the effect's horizontal offset (vXOffset), never by rebuilding the quad;
// the state selects the technique: 2 "down", 3 "over", 4 "disable", anything else "up". The quad is
// rebuilt when the scale, rotation or crops it was built for change, and after a device reset.
//
// A shown sprite holds one load of the type's texture; the last one hidden gives it back. A type with
// `norefcount` holds its texture from Load to Unload instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/point.h"
#include "gfx/gfxmath.h"
#include "graphics/graphicalobject.h"
#include "graphics/matrix4.h"
#include "graphics/objecttype.h"
#include "graphics/vertexbuffer.h"
#include "persist/color.h"

class CGfxBaseTexture;
class CGraphics;

// Two 16-bit values of a point: a screen point (unsigned) or an origin (signed) share the shape.
struct SPoint16 {
    int32_t x = 0;
    int32_t y = 0;
};

// Whether the point lies in the rectangle of the size at the origin, its edges included or not; computed
// wide, so that no size read from a file overflows.
inline bool IsInsideRectangle(SPoint16 point, SPoint16 origin, SPoint size, bool edges) {
    const int64_t right = int64_t{origin.x} + size.x;
    const int64_t bottom = int64_t{origin.y} + size.y;
    if (edges) return origin.x <= point.x && point.x <= right && origin.y <= point.y && point.y <= bottom;
    return origin.x < point.x && point.x < right && origin.y < point.y && point.y < bottom;
}

// The button-state effect's technique of an object's state: 2 "down", 3 "over", 4 "disable", anything
// else "up".
const char* TechniqueOfState(uint16_t state);

// The base of the 2D types: what 2D objects ask of their type, with neutral answers.
class C2dObjectType : public CObjectType {
public:
    // Whether the point lies in the frame rectangle at the origin, drawn at the scale.
    virtual bool IsInside(SPoint16 point, SPoint16 origin, float scale) const { return false; }
    // The image's width and height in texels; (0, 0) while none is held.
    virtual std::pair<uint32_t, uint32_t> GetTextureSize() const { return {0, 0}; }
    // Whether the point (relative to the frame's top-left corner) shows a transparent texel of the frame.
    virtual bool IsTransparentAt(SPoint16 local, uint16_t frame) const { return false; }
    virtual int32_t GetEffectHandle() const { return -1; }
    virtual void SetTransparencyCheck(bool check) {}
    // A new object of the type for the packed screen size; none here.
    virtual std::unique_ptr<C2dVisibleObject> CreateObject(uint32_t screenSize) { return nullptr; }
    virtual void SetAlwaysTransparent() {}
    // Draws one object: its world matrix (whose last element carries the object's scale), animation value,
    // current frame (state), a further value and the object's own frame.
    virtual void Draw(CGraphics& graphics, CGfxDevice& device, CMatrix& world, float animation, uint16_t frame,
                      int32_t value, int16_t objectFrame) {}
};

class CSpriteType : public C2dObjectType {
public:
    static constexpr const char* DEFAULT_EFFECT_FILE = "gfx/FX/buttonstate.fx";
    static constexpr const char* EFFECT_NAME = "ButtonEffect";

    // The defaults, the quad, and the projection of the graphics object's screen size now.
    explicit CSpriteType(CGraphics& graphics);
    ~CSpriteType() override;

    void HandleToken(CReader& reader, int32_t kind) override;
    // The button-state effect with its handles, and the texture of a `norefcount` type.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    void AddUse() override;
    void ReleaseUse() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    // Both bounds inclusive; the width is the whole frame, not reduced by the crops.
    bool IsInside(SPoint16 point, SPoint16 origin, float scale) const override;
    std::pair<uint32_t, uint32_t> GetTextureSize() const override { return {m_textureWidth, m_textureHeight}; }
    // The alpha of the frame's texel, read through the layer in any format; a point on the frame's far
    // edges reads the last texel of the frame. A texture that cannot be read is opaque.
    bool IsTransparentAt(SPoint16 local, uint16_t frame) const override;
    // Unless the file gave `transparencecheck`.
    void SetTransparencyCheck(bool check) override;
    std::unique_ptr<C2dVisibleObject> CreateObject(uint32_t screenSize) override;
    void SetAlwaysTransparent() override { m_alwaysTransparent = true; }
    void Draw(CGraphics& graphics, CGfxDevice& device, CMatrix& world, float animation, uint16_t frame, int32_t value,
              int16_t objectFrame) override;

    // A change rebuilds the quad.
    void SetRotation(float rotation);
    void SetCropRightBottom(int32_t right, int32_t bottom);
    void SetCropLeftTop(int32_t left, int32_t top);
    void SetAlpha(float alpha) { m_alpha = alpha; }
    void SetColor(const CColor& color) { m_color = color; }
    const std::string& GetClickSound() const { return m_clickSound; }
    uint32_t GetNoOfFrames() const { return m_noOfFrames; }

    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    float GetDefaultAnimationTime() const { return m_defaultAnimationTime; }
    bool GetTransparenceCheck() const { return m_transparenceCheck; }
    bool IsAlwaysTransparent() const { return m_alwaysTransparent; }
    int32_t GetTextureIndex() const { return m_textureIndex; }
    float GetFrameStepU() const { return m_frameStepU; }
    int32_t GetFrameIndex() const { return m_frameIndex; }
    // Quads built so far (the first build included).
    int32_t GetQuadBuilds() const { return m_quadBuilds; }
    const CVertexBuffer& GetQuad() const { return m_quad; }

private:
    struct SVertex {
        float x, y, z, u, v;
    };
    // The frame count, never 0 (a file may give 0).
    uint32_t Frames() const { return m_noOfFrames == 0 ? 1 : m_noOfFrames; }
    void CreateQuad();
    void BuildQuad();
    // Takes a load of the texture; the first one fetches the texture and its size.
    void TakeTexture();
    void GiveBackTexture();

    CGraphics& m_graphics;
    std::string m_effectFile = DEFAULT_EFFECT_FILE;
    std::string m_textureFile;
    uint32_t m_noOfFrames = 1;
    float m_defaultAnimationTime = 1.0f;
    float m_rotation = 0.0f;
    uint32_t m_textureWidth = 0;
    uint32_t m_textureHeight = 0;
    uint16_t m_cropRight = 0;
    uint16_t m_cropBottom = 0;
    uint16_t m_cropTop = 0;
    uint16_t m_cropLeft = 0;
    CColor m_color;
    uint32_t m_tex0 = 0;
    uint32_t m_worldViewProjection = 0;
    uint32_t m_up = 0;
    uint32_t m_over = 0;
    uint32_t m_down = 0;
    uint32_t m_disable = 0;
    CVertexBuffer m_quad{true, true};
    SVertex m_vertices[4] = {};
    float m_scale = -1.0f;
    CMatrix m_projection;
    int32_t m_frameIndex = 0;
    float m_frameStepU = 0.0f;
    std::shared_ptr<CGfxBaseTexture> m_texture;
    int32_t m_textureIndex = -1;
    bool m_transparenceCheck = false;
    bool m_transparenceCheckGiven = false;
    float m_alpha = 1.0f;
    bool m_alwaysTransparent = false;
    std::string m_clickSound;
    int32_t m_quadBuilds = 0;
};

class CSprite : public C2dVisibleObject {
public:
    // The type's effect, and the technique "up".
    CSprite(CSpriteType* type, uint32_t screenSize);
    ~CSprite() override;

    const std::string& GetClickSound() const override;
    void SetAlpha(float alpha) override { m_alpha = alpha; }
    void SetTransparencyCheck(bool check) override;
    // The technique of the state: 2 "down", 3 "over", 4 "disable", anything else "up".
    void BeforeDraw() override;
    void Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation, uint16_t frame,
              int32_t value) override;
    // Takes a load of the type's texture and places the sprite again (its size may have changed).
    void Show() override;
    // Gives the load back.
    void Hide() override;
    void SetAnimationValue(float value) override { m_animationValue = value; }
    float GetAnimationValue() const override { return m_animationValue; }
    void SetState(uint16_t state) override { m_state = state; }
    uint16_t GetState() const override { return m_state; }
    // For a sprite, the quarter turns of its image.
    void SetDepth(float rotation) override { m_rotation = rotation; }
    // One frame of the image at the scale, truncated.
    SSize16 GetSize() const override;
    void SetCropRightBottom(int32_t right, int32_t bottom) override;
    void SetCropLeftTop(int32_t left, int32_t top) override;
    void ApplySettings() override;
    void SetAlwaysTransparent() override;
    CSpriteType* GetType() const override { return m_spriteType; }

    float GetRotation() const { return m_rotation; }
    float GetAlpha() const { return m_alpha; }
    const std::string& GetKind() const { return m_kind; }

private:
    CSpriteType* m_spriteType;
    float m_animationValue = 0.0f;
    float m_rotation = 0.0f;
    uint16_t m_state = 0;
    std::string m_kind = "animated";
    uint16_t m_cropRight = 0;
    uint16_t m_cropBottom = 0;
    uint16_t m_cropLeft = 0;
    uint16_t m_cropTop = 0;
    float m_alpha = 1.0f;
};
