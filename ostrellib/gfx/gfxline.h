// Lines in screen pixels: each segment of a polyline is a quad of the line's width centred on it, drawn
// in one colour through the device's user-pointer draws. Begin sets the states lines need (alpha
// blending, no depth, culling, lighting, fog or texture, an orthographic projection over the viewport)
// and End puts back what they were; Draw outside Begin begins and ends by itself. A line of fewer than
// two points draws nothing. Lines keep nothing on the device and survive a reset as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/gfxbackend.h"
#include "gfx/gfxmath.h"
#include "gfx/gfxstatesaver.h"
#include "gfx/gfxtypes.h"

class CGfxDevice;

class CGfxLine {
public:
    explicit CGfxLine(std::shared_ptr<CGfxDevice> device);
    CGfxLine(const CGfxLine&) = delete;
    CGfxLine& operator=(const CGfxLine&) = delete;

    // In pixels, above 0 and finite; InvalidCall otherwise (the width stays).
    EGfxResult SetWidth(float width);
    float GetWidth() const { return m_width; }
    // InvalidCall when begun already.
    EGfxResult Begin();
    // The points in order as one connected strip; segments of zero length or with non-finite ends are
    // left out.
    EGfxResult Draw(const SGfxVector2* points, uint32_t count, uint32_t color);
    EGfxResult End();
    void OnLostDevice() {}
    void OnResetDevice() {}

private:
    struct SVertex {
        float x, y, z;
        uint32_t color;
    };
    EGfxResult Refuse(const char* kind);

    std::shared_ptr<CGfxDevice> m_device;
    CGfxInvalidCalls m_invalidCalls;
    CGfxStateSaver m_states;
    std::vector<SVertex> m_vertices;
    float m_width = 1.0f;
    bool m_begun = false;
};

EGfxResult GfxCreateLine(const std::shared_ptr<CGfxDevice>& device, std::shared_ptr<CGfxLine>& line);
