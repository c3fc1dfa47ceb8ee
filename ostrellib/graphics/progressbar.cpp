// Progress bars: the types' keys, their quads and the drawing through the bar effect.
#include "graphics/progressbar.h"

#include "gfx/effect.h"
#include "gfx/gfxdevice.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/matrix4.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

// ---- The shared effect

bool CProgressBarEffect::ReadKey(CReader& reader, int32_t kind) {
    // True means the key was one of the shared ones and has been handled; on false the calling
    // HandleToken tries its own keys and then its object-type base.
    switch (kind) {
    case KEYWORD_COLOR: reader.ReadBlock(m_color); return true;
    case KEYWORD_COLORTWO: reader.ReadBlock(m_colorTwo); return true;
    case KEYWORD_EFFECT_FILE: reader.ReadString(m_effectFile); return true;
    default: return false;
    }
}

bool CProgressBarEffect::LoadEffect(CGraphics& graphics, const std::string& typeName) {
    CEffectHandler& effects = graphics.GetEffectHandler();
    // An empty file name never reaches the effect handler and ends in the same log message as an
    // effect that is not found.
    m_barEffect = m_effectFile.empty() ? nullptr
                                       : effects.GetEffect(effects.LoadEffect(m_effectFile, m_effectFile, graphics.GetDevice()));
    if (!m_barEffect) {
        LOG(LOG_OSTREL_ERROR) << "Progress bar type " << typeName << " has no effect (\"" << m_effectFile
                              << "\"); its bars draw nothing." << std::endl;
        return false;
    }
    // The handles belong to this effect, so they are looked up once here and reused by each
    // DrawQuad. After a failed load they are not renewed, which is why RenderBar tests m_barEffect
    // before drawing.
    m_worldViewProjection = m_barEffect->GetParameterByName("WorldViewProjectionMatrix");
    m_currentState = m_barEffect->GetParameterByName("CurrentState");
    m_technique = m_barEffect->GetTechniqueByName("tec0");
    m_firstColor = m_barEffect->GetParameterByName("vFirstColor");
    m_secondColor = m_barEffect->GetParameterByName("vSecondColor");
    return true;
}

namespace {
SGfxVector4 ToVector(const CColor& color) { return SGfxVector4{color.GetR(), color.GetG(), color.GetB(), color.GetA()}; }
}  // namespace

// Needs a loaded effect: m_barEffect is used without a test, which both RenderBar methods make
// first.
void CProgressBarEffect::DrawQuad(CGfxDevice& device, const CMatrix& worldViewProjection, const TBarQuad& quad,
                                  const CColor& first, const CColor& second, float state) {
    // Everything is set again on each call, because the two quads of a 3D bar go through the same
    // parameters with different colours.
    m_barEffect->SetTechnique(m_technique);
    m_barEffect->SetVector(m_firstColor, ToVector(first));
    m_barEffect->SetVector(m_secondColor, ToVector(second));
    m_barEffect->SetMatrix(m_worldViewProjection, ToGfx(worldViewProjection));
    m_barEffect->SetFloat(m_currentState, state);
    uint32_t passes = 0;
    if (m_barEffect->Begin(&passes, 0) != EGfxResult::Ok) return;
    m_barEffect->BeginPass(0);
    // The format must match SBarVertex: three floats of position followed by one pair of texture
    // coordinates. A field added to the vertex needs a change here too.
    device.SetFVF(GfxFvfXyz | GfxFvfTex(1));
    device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleStrip, 2, quad.data(), sizeof(SBarVertex));
    m_barEffect->EndPass();
    m_barEffect->End();
}

// ---- CProgressBarType

void CProgressBarType::HandleToken(CReader& reader, int32_t kind) {
    if (ReadKey(reader, kind)) return;
    switch (kind) {
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_HORIZONTAL: reader.ReadBool(m_horizontal); break;
    default: C2dObjectType::HandleToken(reader, kind); break;
    }
}

// The quad is built even when the effect did not load; RenderBar then returns early. The size must
// have been read before this, since a later change of it does not rebuild the quad.
void CProgressBarType::Load(CGraphics& graphics) {
    LoadEffect(graphics, m_name);
    BuildQuad();
}

// A horizontal bar of 200 by 20 has u = 0 at x = 0 and u = 1 at x = 200. A vertical one of 20 by
// 200 has u = 0 at y = 0 and u = 1 at y = 200.
void CProgressBarType::BuildQuad() {
    const float w = static_cast<float>(m_size.x);
    const float h = static_cast<float>(m_size.y);
    // u runs along the bar. The vertical strip goes round its corners in strip order, each corner
    // keeping its texture coordinate, so that both triangles cover the bar.
    if (m_horizontal)
        m_quad = {SBarVertex{0, 0, 0, 0, 0}, SBarVertex{0, h, 0, 0, 1}, SBarVertex{w, 0, 0, 1, 0}, SBarVertex{w, h, 0, 1, 1}};
    else
        m_quad = {SBarVertex{0, 0, 0, 0, 1}, SBarVertex{w, 0, 0, 0, 0}, SBarVertex{0, h, 0, 1, 0}, SBarVertex{w, h, 0, 1, 1}};
}

bool CProgressBarType::IsInside(SPoint16 point, SPoint16 origin, float) const {
    return IsInsideRectangle(point, origin, m_size, false);
}

// The argument is not used: the screen size comes from the graphics object and is packed into the
// one integer the bar's constructor takes.
std::unique_ptr<C2dVisibleObject> CProgressBarType::CreateObject(uint32_t) {
    const SPoint screen = m_graphics.GetScreenSize();
    return std::make_unique<CProgressBar>(this, PackPoint(screen.x, screen.y));
}

void CProgressBarType::RenderBar(CGraphics& graphics, const CMatrix& world, uint16_t value) {
    if (!m_barEffect) return;
    const SPoint screen = graphics.GetScreenSize();
    // The 2D world lies at z = -1, seen as the sprites see it.
    SGfxMatrix projection;
    // A right-handed projection looks along negative z, so with the planes at 0 and 1 a z of -1
    // comes out at depth 1, the far end of the range.
    GfxMatrixOrthoRH(&projection, static_cast<float>(screen.x), static_cast<float>(screen.y), 0.0f, 1.0f);
    CMatrix worldViewProjection;
    world.Multiply(worldViewProjection, FromGfx(projection));
    // The cast comes before the division, so a value of 25 gives a state of 0.25; integer division
    // would give 0.
    DrawQuad(*graphics.GetDevice(), worldViewProjection, m_quad, m_color, m_colorTwo, static_cast<float>(value) / 100.0f);
}

// ---- CProgressBar

CProgressBar::CProgressBar(CProgressBarType* type, uint32_t screenSize) : C2dVisibleObject(screenSize), m_barType(type) {
    // The inherited m_type and m_barType point to the same object; the second keeps its own class,
    // so the bar's methods need no cast.
    m_type = type;
}

SSize16 CProgressBar::GetSize() const {
    const SPoint size = m_barType->GetSize();
    return SSize16{static_cast<int16_t>(size.x), static_cast<int16_t>(size.y)};
}

// Answers 1 for a hit and 0 for a miss, not a distance. Both positions are truncated to whole
// pixels first, so an x of 10.9 counts as pixel 10.
float CProgressBar::HitTest(float x, float y, const CMatrix&, SGfxVector3, SGfxVector3*, bool) {
    const SFloatPoint at = GetAbsolutePosition();
    const SPoint16 point{TruncateToInt32(x), TruncateToInt32(y)};
    const SPoint16 origin{TruncateToInt32(at.x), TruncateToInt32(at.y)};
    if (!m_barType->IsInside(point, origin, 1.0f)) return 0.0f;
    // Subtracted in 64 bits, because the difference of two distant 32-bit coordinates could
    // overflow.
    const SPoint16 local{static_cast<int32_t>(int64_t{point.x} - origin.x), static_cast<int32_t>(int64_t{point.y} - origin.y)};
    // A point inside the rectangle can still miss: the type is asked about the pixel relative to
    // the bar's origin, at the current value.
    return m_barType->IsTransparentAt(local, m_barValue) ? 0.0f : 1.0f;
}

void CProgressBar::Draw(CGraphics& graphics, CGfxDevice&, const CMatrix& world, float, uint16_t, int32_t) {
    // A copy, because the last element is overwritten below. A scale of 2 left there would become
    // the w of each vertex and halve the bar on screen.
    CMatrix turned = world;
    if (m_angle != 0.0f) {
        SGfxMatrix rotation;
        // The rotation is the left factor, so the quad turns about its own (0, 0) corner, not its
        // centre, before the world matrix moves it.
        GfxMatrixRotationZ(&rotation, m_angle);
        // The upper three rows turned; the translation stays.
        FromGfx(rotation).Multiply(turned, world);
        for (int c = 0; c < 4; ++c) turned.m[3][c] = world.m[3][c];
    }
    // The last element carries the scale, which the bar does not use.
    turned.m[3][3] = 1.0f;
    m_barType->RenderBar(graphics, turned, m_barValue);
}

// ---- CProgressBar3dType

void CProgressBar3dType::HandleToken(CReader& reader, int32_t kind) {
    if (ReadKey(reader, kind)) return;
    if (kind == KEYWORD_SIZE)
        reader.ReadPointF(m_size.x, m_size.y);
    else
        C3dObjectType::HandleToken(reader, kind);
}

void CProgressBar3dType::Load(CGraphics& graphics) {
    LoadEffect(graphics, m_name);
    // 50 pixels a world unit; the frame 3 pixels wider on every side, 0.01 behind.
    const float w = m_size.x / 100.0f;
    // Both are half extents, as the quad runs from -w to w: a size of 100 gives w = 1, a bar 2
    // units wide centred on the object.
    const float h = m_size.y / 100.0f;
    m_barQuad = {SBarVertex{-w, -h, 0, 0, 0}, SBarVertex{-w, h, 0, 0, 1}, SBarVertex{w, -h, 0, 1, 0},
                 SBarVertex{w, h, 0, 1, 1}};
    // For a size of 100 by 10 these are 53 / 50 = 1.06 and 8 / 50 = 0.16 against the bar's 1.0 and
    // 0.1, which leaves a border of 0.06 units on each side.
    const float fw = (m_size.x / 2.0f + 3.0f) / 50.0f;
    const float fh = (m_size.y / 2.0f + 3.0f) / 50.0f;
    m_frameQuad = {SBarVertex{-fw, -fh, 0.01f, 0, 0}, SBarVertex{-fw, fh, 0.01f, 0, 1}, SBarVertex{fw, -fh, 0.01f, 1, 0},
                   SBarVertex{fw, fh, 0.01f, 1, 1}};
}

std::unique_ptr<C3dVisibleObject> CProgressBar3dType::CreateObject() { return std::make_unique<CProgressBar3d>(this); }

void CProgressBar3dType::RenderBar(CGraphics& graphics, const CMatrix& world, uint16_t value) {
    if (!m_barEffect) return;
    CGfxDevice& device = *graphics.GetDevice();
    SGfxMatrix view;
    SGfxMatrix projection;
    // The scene's view and projection must already be set on the device; the 2D bar builds its own
    // projection instead.
    device.GetTransform(EGfxTransform::View, view);
    device.GetTransform(EGfxTransform::Projection, projection);
    CMatrix worldViewProjection;
    world.Multiply(worldViewProjection, FromGfx(view));
    // The output is also the left operand, so this relies on Multiply accepting the same matrix
    // for both.
    worldViewProjection.Multiply(worldViewProjection, FromGfx(projection));
    DrawQuad(device, worldViewProjection, m_barQuad, m_color, m_colorTwo, static_cast<float>(value) / 100.0f);
    const CColor black(0.0f, 0.0f, 0.0f, 1.0f);
    // Black is passed as both colours, so the split at the value falls between two equal colours.
    DrawQuad(device, worldViewProjection, m_frameQuad, black, black, static_cast<float>(value) / 100.0f);
}

void CProgressBar3d::Draw(CGraphics& graphics, CGfxDevice&, const CMatrix& world, float, uint16_t, int32_t) {
    m_barType->RenderBar(graphics, world, m_barValue);
}
