// The instant text object: fitting, measuring, drawing and hit-testing its text box.
#include "graphics/instanttextobject.h"

#include <algorithm>

#include "graphics/font.h"
#include "graphics/graphics.h"

namespace {
// Keeps a text, a font and a box, and hands them to the font anew on each draw. Text is fitted
// when it is set, not when it is drawn, so a later change of box height takes effect on the
// fitting only at the next SetText. Draw also records the position that GetAbsolutePosition
// reports.
constexpr int32_t DefaultBoxSide = 200;
}

CInstantTextObject::CInstantTextObject(CGraphics& graphics, const std::string& fontName, SPoint position,
                                       int32_t boxWidth, int32_t boxHeight, const std::string& text, SPoint border,
                                       int32_t alignment, int32_t format, int32_t firstValue, int32_t secondValue,
                                       bool shorten, bool clickThrough)
    : C2dObject(PackPoint(graphics.GetScreenSize().x, graphics.GetScreenSize().y)),
      m_graphics(graphics),
      m_position(position),
      m_border(border),
      m_boxWidth(boxWidth == 0 ? DefaultBoxSide : boxWidth),
      m_boxHeight(boxHeight == 0 ? DefaultBoxSide : boxHeight),
      m_format(format),
      m_alignment(alignment),
      m_firstValue(firstValue),
      m_secondValue(secondValue),
      m_shorten(shorten),
      m_font(graphics.GetFont(fontName)),
      m_clickThrough(clickThrough) {
    if (m_font != nullptr) m_textColor = m_font->GetColor();
    // Runs last because fitting reads the font, the box, the border and the shorten flag.
    SetText(text);
}

void CInstantTextObject::SetText(const std::string& text) {
    m_text = text;
    if (m_text.empty() || !m_shorten || m_font == nullptr) return;
    // Fitting starts from the text passed in; only the shortened result is kept, so the full text
    // cannot be recovered from the object.
    std::string fitted = m_text;
    m_font->FitText(text, fitted, m_boxWidth, m_boxHeight, m_border);
    m_text = fitted;
}

void CInstantTextObject::SetTextWithFont(CGraphics&, const std::string& text, CFont* font, int32_t alignment) {
    // The font is swapped before SetText so that the fitting uses it; null keeps the current one.
    // The text colour does not follow the new font.
    if (font != nullptr) m_font = font;
    m_alignment = alignment;
    SetText(text);
}

SSize16 CInstantTextObject::GetSize() const {
    SPoint size;
    if (m_font != nullptr) m_font->MeasureText(m_text, m_boxWidth, m_boxHeight, m_border, size);
    // A text measured at 250 x 30 in a 200 x 200 box gives 250 x 200.
    return SSize16{ToPixel(static_cast<float>(std::max(size.x, m_boxWidth))),
                   ToPixel(static_cast<float>(std::max(size.y, m_boxHeight)))};
}

SFloatPoint CInstantTextObject::GetAbsolutePosition() const {
    return SFloatPoint{static_cast<float>(m_drawn.x), static_cast<float>(m_drawn.y)};
}

float CInstantTextObject::HitTest(float x, float y, const CMatrix&, SGfxVector3, SGfxVector3*, bool) {
    if (m_clickThrough) return 0.0f;
    const float left = static_cast<float>(m_position.x) + m_world.m[3][0];
    // World y grows upwards and screen y downwards, hence the minus: position y 20 with a world y
    // of -3 gives a top of 23.
    const float top = static_cast<float>(m_position.y) - m_world.m[3][1];
    const bool inside = x > left && x < left + static_cast<float>(m_boxWidth) && y > top &&
                        y < top + static_cast<float>(m_boxHeight);
    return inside ? 1.0f : 0.0f;
}

void CInstantTextObject::Draw(CGraphics&, CGfxDevice&, const CMatrix& world, float, uint16_t, int32_t) {
    if (m_font != nullptr) {
        SFontDrawText draw;
        draw.text = m_text;
        draw.alignment = m_alignment;
        draw.anchor = m_format;
        draw.x = m_position.x;
        draw.y = m_position.y;
        draw.width = m_boxWidth;
        draw.height = m_boxHeight;
        draw.marginX = m_border.x;
        draw.marginY = m_border.y;
        // The font object can be shared with other users, so its colour is set just for this draw
        // and restored after.
        m_font->SetColor(m_textColor);
        m_font->DrawText(draw);
        m_font->RestoreColor();
    }
    m_drawn = SPoint{static_cast<int32_t>(world.m[3][0]), static_cast<int32_t>(static_cast<float>(m_boxHeight) - world.m[3][1])};
}
