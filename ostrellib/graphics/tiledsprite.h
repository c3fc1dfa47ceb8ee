// Interface images of any size built from one small picture. A cornered tile sprite
// (`corneredTileSpriteType`) draws the picture's corners unscaled at the object's corners, repeats its
// edges along the object's edges and its middle over the inside; the type keeps the triangles of the
// last size and frame it drew (at most 20,000 vertices; quads past that are left out) and draws through
// the button-state effect for frames 1 to 4, else with the plain texture tinted by the object's colour.
// A resizeable sprite (`resizeableSpriteType`) fills the object's area with whole frames of its picture,
// in rows from the top and columns from the left, the last ones cut; its frame is the object's, or, for
// frame 0, cycles over the default animation time. Its tiles go into one buffer the type keeps (at most
// 10,000 vertices), so a draw allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/point.h"
#include "graphics/spritetype.h"
#include "persist/color.h"

class CGfxBaseTexture;

// One vertex of the tiles: position and one texture coordinate pair (20 bytes).
struct STileVertex {
    float x, y, z, u, v;
};

class CCorneredTileSpriteType : public C2dObjectType {
public:
    static constexpr size_t MaxVertices = 20000;
    static constexpr uint16_t NotBuilt = 0xFFFF;

    explicit CCorneredTileSpriteType(CGraphics& graphics) : m_graphics(graphics) {}
    ~CCorneredTileSpriteType() override;

    // `noOfFrames`, `textureFile`, `size`, `effectFile`, `borderSize`; the rest to the object-type base.
    void HandleToken(CReader& reader, int32_t kind) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // The triangles for the frame (rebuilt when it or the size changed since the last build) drawn at the
    // world matrix.
    void Render(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float value, uint16_t frame,
                int32_t extra) override;
    // Inside the rectangle of the size at the origin, edges included; the scale is not used.
    bool IsInside(SPoint16 point, SPoint16 origin, float scale) const override;
    std::pair<uint32_t, uint32_t> GetTextureSize() const override;
    std::unique_ptr<C2dVisibleObject> CreateObject(uint32_t screenSize) override;

    // Negative components become 0; a new size is built at the next draw.
    void SetSize(int32_t width, int32_t height);
    void SetColor(const CColor& color) { m_colorValue = color; }
    SPoint GetSize() const { return m_size; }
    SPoint GetBorderSize() const { return m_borderSize; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    // The triangles for the frame (1-based; 0 and frames past the count give the first).
    void BuildVertices(uint16_t frame);
    const std::vector<STileVertex>& GetVertices() const { return m_vertices; }
    uint16_t GetBuiltFrame() const { return m_builtFrame; }

private:
    CGraphics& m_graphics;
    CColor m_colorValue;
    std::string m_textureFile;
    uint32_t m_noOfFrames = 1;
    int32_t m_textureId = -1;
    SPoint m_textureSize;
    SPoint m_size;
    SPoint m_borderSize;
    std::vector<STileVertex> m_vertices;
    uint16_t m_builtFrame = 0;
    std::string m_effectFile;
    std::shared_ptr<CGfxEffect> m_tileEffect;
    uint32_t m_tex0 = 0;
    uint32_t m_worldViewProjection = 0;
    std::shared_ptr<CGfxBaseTexture> m_texture;
};

class CCorneredTileSprite : public C2dVisibleObject {
public:
    CCorneredTileSprite(CCorneredTileSpriteType* type, uint32_t screenSize);

    // The object's size and colour handed to the type, then the type's Render with the object's frame.
    void Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation, uint16_t frame,
              int32_t value) override;
    void SetFrame(int16_t frame) override { m_tileFrame = static_cast<uint16_t>(frame); }
    int16_t GetFrame() const override { return static_cast<int16_t>(m_tileFrame); }
    // Packed (width, height).
    void SetSize(int32_t size) override { m_tileSize = static_cast<uint32_t>(size); }
    SSize16 GetSize() const override { return SSize16{PackedX(m_tileSize), PackedY(m_tileSize)}; }
    // The tiles hang down from the local origin: the position is the top-left corner.
    void SetPosition(SPoint point) override;
    SFloatPoint GetAbsolutePosition() const override;
    CCorneredTileSpriteType* GetType() const override { return m_tileType; }

private:
    CCorneredTileSpriteType* m_tileType;
    uint16_t m_tileFrame = 0;
    uint32_t m_tileSize;
};

class CResizeableSpriteType : public C2dObjectType {
public:
    static constexpr size_t MaxVertices = 10000;

    explicit CResizeableSpriteType(CGraphics& graphics);
    ~CResizeableSpriteType() override;

    // `noOfFrames`, `textureFile`, `size`, `defaultAnimationTime`; the rest to the object-type base.
    void HandleToken(CReader& reader, int32_t kind) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // The area of the last size filled with the frame's tiles; time drives frame 0.
    void Render(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float time, uint16_t frame,
                int32_t extra) override;
    // Strictly inside the rectangle of the size at the origin; the scale is not used.
    bool IsInside(SPoint16 point, SPoint16 origin, float scale) const override;
    std::pair<uint32_t, uint32_t> GetTextureSize() const override;
    std::unique_ptr<C2dVisibleObject> CreateObject(uint32_t screenSize) override;

    void SetSize(int32_t width, int32_t height);
    SPoint GetSize() const { return m_size; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    // The 0-based frame shown for an object's frame (0: by the time).
    uint32_t FrameAt(uint16_t frame, float time) const;
    // The tiles of the frame over the area, in the type's buffer; their vertex count.
    size_t BuildTiles(uint32_t frame);
    const std::vector<STileVertex>& GetTiles() const { return m_tiles; }

private:
    CGraphics& m_graphics;
    std::string m_textureFile;
    uint32_t m_noOfFrames = 1;
    float m_defaultAnimationTime = 1.0f;
    SPoint m_textureSize;
    SPoint m_size;
    int32_t m_textureId = -1;
    std::shared_ptr<CGfxBaseTexture> m_texture;
    std::vector<STileVertex> m_tiles;
};

class CResizeableSprite : public C2dVisibleObject {
public:
    CResizeableSprite(CResizeableSpriteType* type, uint32_t screenSize);

    void Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation, uint16_t frame,
              int32_t value) override;
    void SetFrame(int16_t frame) override { m_tileFrame = static_cast<uint16_t>(frame); }
    int16_t GetFrame() const override { return static_cast<int16_t>(m_tileFrame); }
    void SetAnimationValue(float value) override { m_drawValue = value; }
    float GetAnimationValue() const override { return m_drawValue; }
    void SetSize(int32_t size) override { m_tileSize = static_cast<uint32_t>(size); }
    SSize16 GetSize() const override { return SSize16{PackedX(m_tileSize), PackedY(m_tileSize)}; }
    CResizeableSpriteType* GetType() const override { return m_tileType; }

private:
    CResizeableSpriteType* m_tileType;
    float m_drawValue = 0.0f;
    uint16_t m_tileFrame = 0;
    uint32_t m_tileSize;
};
