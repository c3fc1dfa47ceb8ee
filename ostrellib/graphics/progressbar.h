// Progress bars: a value from 0 to 100 shown as a bar whose filled part takes one colour and the rest
// another, the split drawn by the effect the type names (technique "tec0"; "WorldViewProjectionMatrix",
// "CurrentState" = value / 100, "vFirstColor", "vSecondColor"). CProgressBarType (`progressbartype`)
// makes CProgressBar, a 2D object of the type's pixel size, horizontal or vertical; CProgressBar3dType
// (`progressbar3dType`) makes CProgressBar3d, a bar in the 3D scene (50 pixels a world unit) with a
// black frame behind it. A type whose effect does not load draws nothing (its Load says so once).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/point.h"
#include "graphics/objecttype.h"
#include "graphics/spritetype.h"
#include "persist/color.h"

class CGfxEffect;

// One vertex of the bars: position and one texture coordinate pair (20 bytes).
struct SBarVertex {
    float x, y, z, u, v;
};
using TBarQuad = std::array<SBarVertex, 4>;

// What the two kinds share: the colours, the effect file and the effect's handles.
class CProgressBarEffect {
public:
    // The value cut to 100.
    static uint16_t ClampValue(int32_t value) { return static_cast<uint16_t>(value < 0 ? 0 : value > 100 ? 100 : value); }

protected:
    // Loads the effect under its file name with its handles; false, logged, without one.
    bool LoadEffect(CGraphics& graphics, const std::string& typeName);
    // The quad as a strip of two triangles with the colours and the state, inside tec0's pass 0.
    void DrawQuad(CGfxDevice& device, const CMatrix& worldViewProjection, const TBarQuad& quad, const CColor& first,
                  const CColor& second, float state);
    bool ReadKey(CReader& reader, int32_t kind);

    std::string m_effectFile;
    CColor m_color;
    CColor m_colorTwo;
    std::shared_ptr<CGfxEffect> m_barEffect;
    uint32_t m_worldViewProjection = 0;
    uint32_t m_currentState = 0;
    uint32_t m_technique = 0;
    uint32_t m_firstColor = 0;
    uint32_t m_secondColor = 0;
};

class CProgressBarType : public C2dObjectType, public CProgressBarEffect {
public:
    explicit CProgressBarType(CGraphics& graphics) : m_graphics(graphics) {}

    // `size`, `color`, `effectFile`, `horizontal`, `colortwo`; the rest to the object-type base.
    void HandleToken(CReader& reader, int32_t kind) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics&) override {}
    // Strictly inside the rectangle of the size at the origin; the scale is not used.
    bool IsInside(SPoint16 point, SPoint16 origin, float scale) const override;
    std::unique_ptr<C2dVisibleObject> CreateObject(uint32_t screenSize) override;
    // The bar at the world matrix, filled to the value.
    void RenderBar(CGraphics& graphics, const CMatrix& world, uint16_t value);

    SPoint GetSize() const { return m_size; }
    bool IsHorizontal() const { return m_horizontal; }
    const TBarQuad& GetQuad() const { return m_quad; }
    const CColor& GetColor() const { return m_color; }
    const CColor& GetColorTwo() const { return m_colorTwo; }

private:
    void BuildQuad();

    CGraphics& m_graphics;
    SPoint m_size;
    bool m_horizontal = true;
    TBarQuad m_quad{};
};

class CProgressBar : public C2dVisibleObject {
public:
    CProgressBar(CProgressBarType* type, uint32_t screenSize);

    void Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation, uint16_t frame,
              int32_t value) override;
    // The type's rectangle at the object's pixel position.
    float HitTest(float x, float y, const CMatrix& view, SGfxVector3 direction, SGfxVector3* pointer,
                  bool orthographic) override;
    void SetValue(int32_t value) override { m_barValue = CProgressBarEffect::ClampValue(value); }
    int32_t GetValue() const override { return m_barValue; }
    void SetFrame(int16_t frame) override { SetValue(frame); }
    int16_t GetFrame() const override { return static_cast<int16_t>(m_barValue); }
    SSize16 GetSize() const override;
    void SetRotationZ(float angle) override { m_angle = angle; }
    CProgressBarType* GetType() const override { return m_barType; }

private:
    CProgressBarType* m_barType;
    uint16_t m_barValue = 0;
    float m_angle = 0.0f;
};

class CProgressBar3dType : public C3dObjectType, public CProgressBarEffect {
public:
    explicit CProgressBar3dType(CGraphics& graphics) : m_graphics(graphics) {}

    void HandleToken(CReader& reader, int32_t kind) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics&) override {}
    std::unique_ptr<C3dVisibleObject> CreateObject() override;
    // The bar, then its black frame, under the device's view and projection.
    void RenderBar(CGraphics& graphics, const CMatrix& world, uint16_t value);

    SFloatPoint GetSize() const { return m_size; }
    const TBarQuad& GetBarQuad() const { return m_barQuad; }
    const TBarQuad& GetFrameQuad() const { return m_frameQuad; }

private:
    CGraphics& m_graphics;
    SFloatPoint m_size;
    TBarQuad m_barQuad{};
    TBarQuad m_frameQuad{};
};

class CProgressBar3d : public C3dVisibleObject {
public:
    explicit CProgressBar3d(CProgressBar3dType* type) : C3dVisibleObject(type), m_barType(type) {}

    void Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation, uint16_t state,
              int32_t value) override;
    void SetValue(int32_t value) override { m_barValue = CProgressBarEffect::ClampValue(value); }
    int32_t GetValue() const override { return m_barValue; }
    void SetFrame(int16_t frame) override { SetValue(frame); }
    int16_t GetFrame() const override { return static_cast<int16_t>(m_barValue); }

private:
    CProgressBar3dType* m_barType;
    uint16_t m_barValue = 0;
};
