// Lines: their states and the quads of their segments.
#include "gfx/gfxline.h"

#include <cmath>

#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"

namespace {
// Must match SVertex: three floats of position and a packed colour, 16 bytes.
constexpr uint32_t LineFvf = GfxFvfXyz | GfxFvfDiffuse;
}  // namespace

// m_states is built from *m_device, which works because m_device is declared before it. The device
// must not be null; GfxCreateLine checks that.
CGfxLine::CGfxLine(std::shared_ptr<CGfxDevice> device) : m_device(std::move(device)), m_states(*m_device) {}

EGfxResult CGfxLine::Refuse(const char* kind) {
    return m_invalidCalls.Refuse(m_device->GetBackend(), std::string("Line: ") + kind);
}

EGfxResult CGfxLine::SetWidth(float width) {
    // Negating the comparison also refuses NaN, which a test for width <= 0 would let through.
    if (!(width > 0.0f) || !std::isfinite(width)) return Refuse("SetWidth of a width not above 0 or not finite");
    m_width = width;
    return EGfxResult::Ok;
}

EGfxResult CGfxLine::Begin() {
    if (m_begun) return Refuse("Begin while begun");
    m_begun = true;
    // The saver is opened before the first state is set, and End closes it with Restore.
    m_states.Begin();
    CGfxStateSaver& s = m_states;
    s.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    s.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
    s.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
    s.SetRenderState(EGfxRenderState::BlendOp, EGfxBlendOp::Add);
    s.SetRenderState(EGfxRenderState::SeparateAlphaBlendEnable, 0u);
    s.SetRenderState(EGfxRenderState::AlphaTestEnable, 0u);
    s.SetRenderState(EGfxRenderState::ZEnable, 0u);
    s.SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
    s.SetRenderState(EGfxRenderState::FillMode, EGfxFillMode::Solid);
    s.SetRenderState(EGfxRenderState::Lighting, 0u);
    s.SetRenderState(EGfxRenderState::FogEnable, 0u);
    s.SetRenderState(EGfxRenderState::VertexBlend, EGfxVertexBlend::Disable);
    // Stage 0 passes the vertex colour and alpha through unchanged, and disabling stage 1 ends the
    // texture stages there.
    s.SetStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::SelectArg1);
    s.SetStageState(0, EGfxTextureStageState::ColorArg1, EGfxTextureArg::Diffuse);
    s.SetStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::SelectArg1);
    s.SetStageState(0, EGfxTextureStageState::AlphaArg1, EGfxTextureArg::Diffuse);
    s.SetStageState(1, EGfxTextureStageState::ColorOp, EGfxTextureOp::Disable);
    s.SetStageState(1, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Disable);
    s.SetTexture(nullptr);
    // The viewport is read once here, so a size changed before End does not reach this projection.
    const SGfxViewport& viewport = m_device->GetState().viewport;
    SGfxMatrix projection;
    // Bottom is the height and top is 0, which makes y grow downwards. In a viewport of 800 by
    // 600, (0, 0) maps to (-1, 1) and (800, 600) to (1, -1).
    GfxMatrixOrthoOffCenterLH(&projection, 0.0f, static_cast<float>(viewport.width),
                              static_cast<float>(viewport.height), 0.0f, 0.0f, 1.0f);
    s.SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    s.SetTransform(EGfxTransform::View, GfxIdentityMatrix());
    s.SetTransform(EGfxTransform::Projection, projection);
    s.SetFVF(LineFvf);
    s.KeepStream();
    return EGfxResult::Ok;
}

EGfxResult CGfxLine::Draw(const SGfxVector2* points, uint32_t count, uint32_t color) {
    if (!points && count > 0) return Refuse("Draw without points");
    // The inner call finds m_begun set, so the recursion is one level deep. End runs even if the
    // draw fails, and the caller gets the draw's result.
    if (!m_begun) {
        Begin();
        EGfxResult result = Draw(points, count, color);
        End();
        return result;
    }
    m_vertices.clear();
    float half = m_width * 0.5f;
    // Starting at 1 makes a count of 0 or 1 draw nothing; count - 1 would wrap around for 0.
    for (uint32_t i = 1; i < count; ++i) {
        const SGfxVector2& a = points[i - 1];
        const SGfxVector2& b = points[i];
        // Doubles keep the squares in range: a difference of 1e20 squares to 1e40, beyond a float.
        double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        if (!std::isfinite(length) || length == 0.0) continue;
        // The offset across the segment, half the width each way.
        float nx = static_cast<float>(-dy / length * half), ny = static_cast<float>(dx / length * half);
        // From (10, 20) to (30, 20) at width 4, half is 2 and the offset is (0, 2), so the corners
        // are (10, 22), (30, 22), (30, 18) and (10, 18).
        SVertex corners[4] = {{a.x + nx, a.y + ny, 0.0f, color},
                              {b.x + nx, b.y + ny, 0.0f, color},
                              {b.x - nx, b.y - ny, 0.0f, color},
                              {a.x - nx, a.y - ny, 0.0f, color}};
        // Two triangles share the diagonal from corner 0 to 2. Segments are separate quads, with
        // no geometry added to join them at a bend.
        for (int corner : {0, 1, 2, 0, 2, 3}) m_vertices.push_back(corners[corner]);
    }
    // When every segment was skipped this is a success, and no draw of zero triangles is issued.
    if (m_vertices.empty()) return EGfxResult::Ok;
    // Begin set this format too; repeating it covers a change made between Begin and Draw, and
    // going through the saver leaves it to End.
    m_states.SetFVF(LineFvf);
    return m_device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, static_cast<uint32_t>(m_vertices.size() / 3),
                                     m_vertices.data(), sizeof(SVertex));
}

EGfxResult CGfxLine::End() {
    if (!m_begun) return Refuse("End outside Begin");
    m_states.Restore(true);
    m_begun = false;
    return EGfxResult::Ok;
}

EGfxResult GfxCreateLine(const std::shared_ptr<CGfxDevice>& device, std::shared_ptr<CGfxLine>& line) {
    if (!device) return EGfxResult::InvalidCall;
    line = std::make_shared<CGfxLine>(device);
    return EGfxResult::Ok;
}
