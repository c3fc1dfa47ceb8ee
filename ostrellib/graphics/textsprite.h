// Text sprites: interface texts that change seldom (captions, labels, window titles), rendered once by a
// font into a texture, optionally over a background image, and drawn as one quad through the
// button-state effect ("ButtonEffect") with the state's technique. A text sprite type
// (`textSpriteType` in a .gfx file, or made by the graphics object for its text objects) holds what its
// objects share: the background image, the frame count, the effect and the click sound.
//
// Rendering is the expensive step and happens only on SetText while shown, on Show after Hide, on the
// first draw without a texture and after a device reset. A hidden text sprite holds neither its
// texture nor its background.
//
// Multi-frame text sprites take a quarter of the background's width as the width of one frame,
// whatever the frame count (the backgrounds hold four frames). The font renders the text over each
// frame of the background, side by side, and the sprite shows the frame set last (SetFrame, 1 to the
// frame count), as a sprite shows its frames; a text sprite of one frame, or without a background,
// has one frame to show. A text sprite without the effect or whose font name names no font draws
// nothing, with one log line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/point.h"
#include "graphics/lostdevice.h"
#include "graphics/spritetype.h"

class CGfxTexture;

class CTextSpriteType : public C2dObjectType {
public:
    // The type of a .gfx file: default sizes 0.
    explicit CTextSpriteType(CGraphics& graphics);
    // The type the graphics object makes for its text objects (120 and 200).
    CTextSpriteType(CGraphics& graphics, int32_t defaultWidth, int32_t defaultHeight);
    // The text type of a plain sprite type: its name, texture file, frames, animation time, effect file
    // and click sound.
    CTextSpriteType(CGraphics& graphics, const CSpriteType& sprite);
    ~CTextSpriteType() override;

    // `noOfFrames`, `textureFile`, `defaultAnimationTime`, `effectFile`, `clicksound`; the rest to the
    // object-type base.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The effect of `effectFile` under "ButtonEffect" (the first loaded serves every type), and the
    // texture of a `norefcount` type.
    void Load(CGraphics& graphics) override;
    // Gives back the texture of a `norefcount` type; the effect stays.
    void Unload(CGraphics& graphics) override;
    // A text sprite is never hit through its type.
    bool IsInside(SPoint16, SPoint16, float) const override { return false; }
    std::pair<uint32_t, uint32_t> GetTextureSize() const override { return {0, 0}; }
    bool IsTransparentAt(SPoint16, uint16_t) const override { return false; }
    int32_t GetEffectHandle() const override { return m_effectId; }
    // A text sprite of this type for the packed screen size.
    std::unique_ptr<C2dVisibleObject> CreateObject(uint32_t screenSize) override;

    uint32_t GetNoOfFrames() const { return m_noOfFrames; }
    CGraphics& GetGraphics() const { return m_graphics; }
    const std::string& GetClickSound() const { return m_clickSound; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    const std::string& GetBackgroundName() const { return m_backgroundName; }
    float GetDefaultAnimationTime() const { return m_defaultAnimationTime; }
    int32_t GetDefaultWidth() const { return m_defaultWidth; }
    int32_t GetDefaultHeight() const { return m_defaultHeight; }
    int32_t GetTextureId() const { return m_textureId; }

private:
    CGraphics& m_graphics;
    std::string m_backgroundName;
    std::string m_textureFile;
    int32_t m_textureId = -1;
    uint32_t m_noOfFrames = 1;
    float m_defaultAnimationTime = 1.0f;
    int32_t m_defaultWidth = 0;
    int32_t m_defaultHeight = 0;
    std::string m_effectFile;
    int32_t m_effectId = 0;
    std::string m_clickSound;
};

class CTextSprite : public C2dVisibleObject, public CLostDeviceInterface {
public:
    // Registers with the graphics object around resets; takes the type's effect (else loads the
    // button-state effect) and the technique "up".
    CTextSprite(uint32_t screenSize, CTextSpriteType* type);
    ~CTextSprite() override;

    const std::string& GetClickSound() const override;
    // The technique of the state: 2 "down", 3 "over", 4 "disable", anything else "up".
    void BeforeDraw() override;
    void Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation, uint16_t frame,
              int32_t value) override;
    // Renders the text again when it changed or was given up while hidden.
    void Show() override;
    // Gives up the background and the texture.
    void Hide() override;
    // 1.0 strictly inside the rendered frame at the object's position (all four edges excluded).
    float HitTest(float x, float y, const CMatrix& view, SGfxVector3 direction, SGfxVector3* pointer,
                  bool orthographic) override;
    void SetAnimationValue(float value) override { m_animationValue = value; }
    float GetAnimationValue() const override { return m_animationValue; }
    void SetState(uint16_t state) override { m_state = state; }
    // The frame shown (1 to the frame count, held to the frames rendered; 0 or less the first).
    void SetFrame(int16_t frame) override;
    // The type has several frames and the sprite a background to take them from.
    bool HasFrames() const;
    uint16_t GetState() const override { return m_state; }
    // One frame of the rendered picture.
    SSize16 GetSize() const override;
    void SetCropRightBottom(int32_t right, int32_t bottom) override;
    void SetCropLeftTop(int32_t left, int32_t top) override;
    // Keeps the graphics object and the text, takes the font's name and renders with the stored
    // background, size and border, cornered.
    void SetTextWithFont(CGraphics& graphics, const std::string& text, CFont* font, int32_t alignment) override;
    void BuildText(CGraphics& graphics, const std::string& text, const std::string& fontName,
                   const std::string& backgroundName, int32_t width, int32_t height, int32_t borderX, int32_t borderY,
                   int32_t alignment, bool cornered) override;
    void SetText(const std::string& text, const std::string& fontName, const std::string& backgroundName,
                 int32_t width, int32_t height, int32_t borderX, int32_t borderY, int32_t alignment,
                 bool cornered) override;
    void SetSize(int32_t packedSize) override;
    CTextSpriteType* GetType() const override { return m_textType; }

    void OnLostDevice() override;
    void OnResetDevice() override;

    const std::string& GetText() const { return m_text; }
    const std::string& GetFontName() const { return m_fontName; }
    const std::string& GetBackgroundName() const { return m_backgroundName; }
    const std::string& GetKind() const { return m_kind; }
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }
    SPoint GetTextureSize() const { return SPoint{m_potWidth, m_potHeight}; }
    const std::shared_ptr<CGfxTexture>& GetTexture() const { return m_texture; }
    int32_t GetFrames() const { return m_frames; }
    // The frame drawn, from 0.
    int32_t GetFrameIndex() const { return m_frameIndex; }
    float GetFrameStepU() const { return m_frameStepU; }
    bool NeedsRender() const { return m_needsRender; }
    // Texts rendered into the texture so far.
    int32_t GetRenderCount() const { return m_renders; }

private:
    struct SVertex {
        float x, y, z, u, v;
    };
    // Renders with the stored arguments.
    void RenderAgain();
    // Takes the background of the name through the texture handler (its size with it).
    void TakeBackground(const std::string& name);
    void GiveBackBackground();
    void BuildQuad();
    // The frame index of the frame set, within the frames rendered.
    void ApplyFrame();
    // The first time only: the line that says why the text sprite draws nothing.
    void ReportOnce(const std::string& reason);

    CTextSpriteType* m_textType;
    CGraphics& m_graphics;
    float m_animationValue = 0.0f;
    uint16_t m_state = 1;
    std::string m_kind = "animated";
    uint16_t m_cropRight = 0;
    uint16_t m_cropBottom = 0;
    uint16_t m_cropLeft = 0;
    uint16_t m_cropTop = 0;
    bool m_needsRender = false;
    // Set by the first text given: until then Draw draws nothing and says nothing.
    bool m_textGiven = false;
    std::string m_backgroundName;
    int32_t m_backgroundIndex = -1;
    int32_t m_backgroundWidth = 0;
    int32_t m_backgroundHeight = 0;
    uint16_t m_requestedWidth = 0;
    uint16_t m_requestedHeight = 0;
    SPoint m_border;
    int16_t m_packedWidth = -1;
    int16_t m_packedHeight = -1;
    std::string m_text;
    std::string m_fontName;
    std::shared_ptr<CGfxTexture> m_texture;
    bool m_hadTexture = false;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    int32_t m_potWidth = 0;
    int32_t m_potHeight = 0;
    int32_t m_frames = 1;
    int32_t m_alignment = 0;
    bool m_cornered = false;
    uint32_t m_tex0 = 0;
    uint32_t m_worldViewProjection = 0;
    SVertex m_vertices[4] = {};
    CVertexBuffer m_quad{true, true};
    CMatrix m_projection;
    int32_t m_frameIndex = 0;
    // Frames in the texture rendered last: one without a background.
    int32_t m_framesRendered = 1;
    float m_frameStepU = 0.0f;
    bool m_reported = false;
    int32_t m_renders = 0;
};
