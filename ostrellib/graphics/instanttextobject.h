// CInstantTextObject: a 2D object that draws its text straight to the screen with its font every
// frame, inside a box of fixed size, instead of rendering it into a texture; short-lived and often
// changing texts (instant text boxes, tooltips) use it. A text that does not fit is shortened with the
// font's "..." when the object is told to, and only when the text is set.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/graphicalobject.h"

class CInstantTextObject : public C2dObject {
public:
    // The font is found by name among the graphics object's fonts (none: the object draws nothing);
    // a box width or height of 0 becomes 200. alignment: 0 left, 1 right, 2 centre; format: the
    // font's anchor; the two values are handed to the font's drawing as they are.
    CInstantTextObject(CGraphics& graphics, const std::string& fontName, SPoint position, int32_t boxWidth,
                       int32_t boxHeight, const std::string& text, SPoint border, int32_t alignment, int32_t format,
                       int32_t firstValue, int32_t secondValue, bool shorten, bool clickThrough);

    // The text in the object's colour at the stored position, then the drawn position from the world.
    void Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation, uint16_t state,
              int32_t value) override;
    // 1.0 strictly inside the box at the position moved by the world translation, unless click-through.
    float HitTest(float x, float y, const CMatrix& view, SGfxVector3 direction, SGfxVector3* pointer,
                  bool orthographic) override;
    void SetPosition(SPoint point) override { m_position = point; }
    SPoint GetPosition() const override { return m_position; }
    // Where the text was drawn last.
    SFloatPoint GetAbsolutePosition() const override;
    // The font's measure of the text in the box, each side at least the box's.
    SSize16 GetSize() const override;
    // A given font becomes the object's; the alignment is stored; then SetText.
    void SetTextWithFont(CGraphics& graphics, const std::string& text, CFont* font, int32_t alignment) override;
    using C2dObject::SetText;
    // Stores the text, shortened to the box when the object shortens.
    void SetText(const std::string& text);
    void SetBoxHeight(int32_t height) { m_boxHeight = height; }
    void SetTextColor(const CColor& color) { m_textColor = color; }

    const std::string& GetText() const { return m_text; }
    const CColor& GetTextColor() const { return m_textColor; }
    CFont* GetFont() const { return m_font; }
    int32_t GetBoxWidth() const { return m_boxWidth; }
    int32_t GetBoxHeight() const { return m_boxHeight; }
    void SetClickThrough(bool clickThrough) { m_clickThrough = clickThrough; }

private:
    CGraphics& m_graphics;
    std::string m_text;
    CColor m_textColor;
    SPoint m_position;
    SPoint m_border;
    int32_t m_boxWidth;
    int32_t m_boxHeight;
    int32_t m_format;
    int32_t m_alignment;
    int32_t m_firstValue;
    int32_t m_secondValue;
    bool m_shorten;
    CFont* m_font;
    SPoint m_drawn;
    bool m_clickThrough;
};
