// A 2D object that draws one polyline in screen pixels: up to LineObjectCapacity points joined in order,
// in one colour and width, through the graphics device's line drawer. The ledger's graphs and the
// minimap's view rectangle are made of them. The graphics object makes them screen-sized in its 2D
// object list (CGraphics::CreateLineObject), registered for the lost device, and destroys them
// (CGraphics::Destroy2dObject); the owner fills in the points, the colour and the width and shows it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gfx/gfxmath.h"
#include "graphics/graphicalobject.h"
#include "graphics/lostdevice.h"
#include "persist/color.h"

class CGfxLine;

class CLineObject : public C2dObject, public CLostDeviceInterface {
public:
    static constexpr int32_t LineObjectCapacity = 500;

    // screenSize as C2dObject's; the line drawer may be none (nothing is then drawn). The graphics, when
    // given, is the one whose lost-device list holds this object: the destructor takes it off.
    CLineObject(uint32_t screenSize, std::shared_ptr<CGfxLine> line, CGraphics* graphics);
    ~CLineObject() override;

    // Appends the point (pixels); a point beyond the capacity is refused with a log line and false.
    bool AddPoint(int32_t x, int32_t y);
    void ClearPoints() {
        m_count = 0;
        m_overflowLogged = false;
    }
    // The line's width in pixels, handed to the line drawer (which refuses one not above 0).
    void SetFloatParameter(float width);
    using C2dObject::SetColor;
    void SetColor(CColor color) { m_color = color; }

    int32_t GetPointCount() const { return m_count; }
    SGfxVector2 GetPoint(int32_t index) const { return m_points[static_cast<size_t>(index)]; }
    const CColor& GetLineColor() const { return m_color; }
    float GetWidth() const { return m_width; }
    CGfxLine* GetLine() const { return m_line.get(); }

    // With a point or more: the line begun, the points drawn as one strip in the colour, the line ended.
    void Draw(CGraphics&, CGfxDevice&, const CMatrix&, float, uint16_t, int32_t) override;

    void OnLostDevice() override;
    void OnResetDevice() override;

private:
    std::shared_ptr<CGfxLine> m_line;
    CGraphics* m_graphics;
    std::array<SGfxVector2, LineObjectCapacity> m_points{};
    int32_t m_count = 0;
    CColor m_color;
    float m_width = 1.0f;
    bool m_overflowLogged = false;
};
