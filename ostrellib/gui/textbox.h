// Text boxes: one text in a font inside a box of fixed maximum size, placed by orientation from one of
// seven anchor points of an area (the screen for boxes the GUI makes). CTextBox draws through a text
// sprite that renders the laid-out text into a texture; CInstantTextBox keeps its text in an instant
// text object that draws it every frame. Both are made from their `.gui` types (CreateTextBox and
// CreateInstantTextBox of the types and of the GUI) and are invisible until shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graphicalobject.h"
#include "gui/guiobject.h"
#include "gui/textblock.h"
#include "persist/color.h"

class CFont;
class CInstantTextObject;

// The text boxes' base: a widget whose text object can be shown apart from the widget.
class TTextBox : public CGuiObject {
public:
    using CGuiObject::CGuiObject;
    // Shows the text object once; the widget's visibility is not touched.
    virtual void ShowTextObject() = 0;
};

// The point that an orientation makes of a position in an area of width W and height H; halves are
// truncated toward zero. A centred text box counts its centre from the box's width (centreWidth).
SPoint PlaceByOrientation(int32_t orientation, SPoint position, int32_t areaWidth, int32_t areaHeight,
                          int32_t centreWidth = 0);

class CTextBox : public TTextBox {
public:
    CTextBox(const CGuiType* type, CGraphics& graphics, CGui& gui, const std::string& backgroundName,
             const std::string& fontName, uint16_t maxWidth, uint16_t maxHeight, int32_t borderX, int32_t borderY,
             uint32_t position, const std::string& text, const std::string& typeName, int32_t value,
             const std::vector<CTextBlock>& textBlocks, int32_t format, bool fixedSize, int32_t orientation,
             int32_t areaWidth, int32_t areaHeight);
    ~CTextBox() override;

    void HandleEvent(CInputEvent&, CMouse*) override {}
    void UpdateHover(CMouse*) override {}
    // Detaches and hides the text object, then marks the box.
    void Delete() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    uint32_t GetSize() const override;
    std::string GetText() const override { return m_text; }
    std::string GetTypeName() const override { return m_typeName; }
    void SetParent(CGraphicalObject* parent) override;
    void BringToFront() override;
    void MoveToTopLayer() override;
    // Onto the top root, drawn after everything else.
    void MoveToOverlay() override;
    void ShowTextObject() override;

    void HideTextObject();
    // Lays the text out again unless it is the current one.
    void SetText(const std::string& text);
    // As SetText with another format; sizeToText lays it out in the size of the text.
    void SetTextFormatted(const std::string& text, int32_t format, bool sizeToText);
    // Places the text object by the orientation from the packed position, which is remembered.
    void SetPosition(uint32_t position);
    SSize16 GetTextSize() const;
    const std::string& GetFontName() const { return m_fontName; }
    SPoint GetBorder() const { return SPoint{m_borderX, m_borderY}; }
    void ApplyColourToFont();
    uint16_t GetMaxWidth() const { return m_maxWidth; }
    uint32_t GetInitialPosition() const { return m_initialPosition; }
    void StopHitTesting();
    void SetTextColor(const CColor& color) { m_colour = color; }
    C2dVisibleObject* GetTextObject() const { return m_textObject; }
    bool IsTextObjectShown() const { return m_textObjectShown; }

private:
    // The text object is given the text with the box's layout values and the format.
    void LayOut(int32_t format);

    CGraphics& m_graphics;
    C2dVisibleObject* m_textObject = nullptr;
    CGraphicalObject* m_parentObject = nullptr;
    std::string m_typeName;
    std::string m_fontName;
    std::string m_backgroundName;
    uint16_t m_maxWidth;
    uint16_t m_maxHeight;
    int32_t m_borderX;
    int32_t m_borderY;
    uint32_t m_initialPosition;
    uint32_t m_position = 0;
    bool m_textObjectShown = false;
    int32_t m_format;
    bool m_fixedSize;
    int32_t m_orientation;
    int32_t m_areaWidth;
    int32_t m_areaHeight;
    std::string m_text;
    CColor m_colour;
    CFont* m_font = nullptr;
};

class CInstantTextBox : public CGuiObject {
public:
    // position, border, area: packed pairs.
    CInstantTextBox(const CGuiType* type, CGraphics& graphics, CGui& gui, int32_t value, const std::string& text,
                    const std::string& fontName, uint32_t position, uint16_t maxWidth, uint16_t maxHeight,
                    uint32_t border, int32_t format, int32_t orientation, uint32_t area, bool fixedSize,
                    bool alwaysTransparent);
    ~CInstantTextBox() override;

    void HandleEvent(CInputEvent&, CMouse*) override {}
    void UpdateHover(CMouse*) override {}
    void Delete() override;
    void Show() override;
    void Hide() override;
    uint32_t GetSize() const override;
    std::string GetText() const override { return m_text; }
    void SetParent(CGraphicalObject* parent) override;
    void SetColor(const CColor& color) override;

    // The object refits the text only when it differs from its own.
    void SetText(const std::string& text);
    void SetObjectPosition(SPoint point);
    SSize16 GetTextSize() const;
    void DetachObject();
    void AttachObjectToRoot();
    void SetBoxHeight(int32_t height);
    CInstantTextObject* GetObject() const { return m_object; }

private:
    CGraphics& m_graphics;
    CInstantTextObject* m_object = nullptr;
    std::string m_text;
    std::string m_fontName;
    int32_t m_format;
    uint32_t m_maxSize;
    CColor m_colour;
    CColor m_secondColour;
    bool m_alwaysTransparent;
};
