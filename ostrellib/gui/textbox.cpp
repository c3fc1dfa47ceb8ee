// Text boxes and instant text boxes: placement by orientation, the text laid out only when it changes,
// showing and hiding the text object apart from the widget.
#include "gui/textbox.h"

#include <algorithm>
#include <cstdint>

#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/instanttextobject.h"
#include "gui/gui.h"
#include "gui/guitype.h"

// Places texts on the screen and keeps each text object in step with its widget. Both box classes
// pass their position through PlaceByOrientation, which adds the whole or half area to it, and
// then own one text object from constructor to destructor. CTextBox may have no text object and
// tests for that throughout, and it lends its colour to the font around each layout.
// CInstantTextBox creates its object itself and uses it without a test. Delete only hides and
// marks a box; the object is released by the destructor.
SPoint PlaceByOrientation(int32_t orientation, SPoint position, int32_t areaWidth, int32_t areaHeight,
                          int32_t centreWidth) {
    // Widened to 64 bits so that the sums below cannot overflow before they are clamped.
    const int64_t x = position.x;
    const int64_t y = position.y;
    const int64_t halfWidth = int64_t{areaWidth} / 2;
    const int64_t halfHeight = int64_t{areaHeight} / 2;
    int64_t placedX = x;
    int64_t placedY = y;
    switch (orientation) {
    case ORIENTATION_UPPER_RIGHT: placedX = x + areaWidth; break;
    case ORIENTATION_LOWER_LEFT: placedY = y + areaHeight; break;
    case ORIENTATION_LOWER_RIGHT:
        placedX = x + areaWidth;
        placedY = y + areaHeight;
        break;
    case ORIENTATION_CENTER:
        // The box's half rounds down.
        placedX = x + halfWidth - (centreWidth >> 1);
        placedY = y + halfHeight;
        break;
    case ORIENTATION_CENTER_UP: placedX = x + halfWidth; break;
    case ORIENTATION_CENTER_DOWN:
        placedX = x + halfWidth;
        placedY = y + areaHeight;
        break;
    default: break;
    }
    // Positions are pixels of 16 bits: what lies past them is held at their ends.
    auto hold = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
    return SPoint{hold(placedX), hold(placedY)};
}

CTextBox::CTextBox(const CGuiType* type, CGraphics& graphics, CGui& gui, const std::string& backgroundName,
                   const std::string& fontName, uint16_t maxWidth, uint16_t maxHeight, int32_t borderX, int32_t borderY,
                   uint32_t position, const std::string& text, const std::string& typeName, int32_t value,
                   const std::vector<CTextBlock>& textBlocks, int32_t format, bool fixedSize, int32_t orientation,
                   int32_t areaWidth, int32_t areaHeight)
    : TTextBox(type, gui),
      m_graphics(graphics),
      m_typeName(typeName),
      m_fontName(fontName),
      m_backgroundName(backgroundName),
      m_maxWidth(maxWidth),
      m_maxHeight(maxHeight),
      m_borderX(borderX),
      m_borderY(borderY),
      m_initialPosition(position),
      m_format(format),
      m_fixedSize(fixedSize),
      m_orientation(orientation),
      m_areaWidth(areaWidth),
      m_areaHeight(areaHeight),
      m_text(text) {
    // The value is kept as a float, which holds whole numbers exactly only up to 16777216.
    m_userValue = static_cast<float>(value);
    m_textObject = graphics.CreateTextObject(typeName, text, fontName, backgroundName, maxWidth, maxHeight, borderX,
                                             borderY, nullptr, format, fixedSize);
    if (m_textObject != nullptr) {
        // Hidden at once, so that nothing is drawn before Show is called.
        m_textObject->Hide();
        graphics.AddCollisionObserver(m_textObject, this);
        if (!textBlocks.empty()) m_textObject->SetTextBlocks(graphics, textBlocks);
    }
    // Needs the orientation, area, format and maximum width, which the initialiser list has
    // already set.
    SetPosition(position);
    m_font = graphics.GetFont(fontName);
    // The box starts with the font's colour and keeps its own copy, so a later SetTextColor does
    // not touch the font.
    if (m_font != nullptr) m_colour = m_font->GetColor();
}

CTextBox::~CTextBox() {
    if (m_textObject != nullptr) {
        // The observer goes first, so that no collision entry is left pointing to this box once
        // the object is destroyed.
        m_graphics.RemoveCollisionObserver(m_textObject, this);
        m_graphics.Destroy2dObject(m_textObject, false);
    }
}

void CTextBox::Delete() {
    if (m_textObject != nullptr) {
        m_textObject->Detach();
        m_textObject->Hide();
    }
    m_deletePending = true;
}

void CTextBox::Show() {
    m_visible = true;
    if (m_textObject != nullptr) m_textObject->Show();
}

void CTextBox::Hide() {
    m_visible = false;
    if (m_textObject != nullptr) m_textObject->Hide();
}

uint32_t CTextBox::GetSize() const {
    if (m_textObject == nullptr) return 0;
    const SSize16 size = m_textObject->GetSize();
    return PackPoint(size.width, size.height);
}

SSize16 CTextBox::GetTextSize() const { return m_textObject != nullptr ? m_textObject->GetSize() : SSize16{}; }

void CTextBox::SetParent(CGraphicalObject* parent) {
    // Remembered even without a text object, because BringToFront and MoveToTopLayer attach the
    // object to this parent again.
    m_parentObject = parent;
    if (m_textObject != nullptr) m_graphics.Reparent2dObject(m_textObject, parent);
}

void CTextBox::BringToFront() {
    if (m_textObject != nullptr) m_graphics.Reparent2dObject(m_textObject, m_parentObject);
    m_gui.MoveToFront(this);
}

void CTextBox::MoveToTopLayer() {
    if (m_textObject != nullptr) m_graphics.Reparent2dObjectToLayer(m_textObject, m_parentObject);
    m_gui.MoveToBack(this);
}

void CTextBox::MoveToOverlay() {
    // The remembered parent is left as it was, so a later BringToFront takes the object back under
    // it.
    if (m_textObject != nullptr) m_graphics.AttachToTopRoot(m_textObject);
}

void CTextBox::ShowTextObject() {
    // The flag follows only ShowTextObject and HideTextObject. Show and Hide do not change it, so
    // a second ShowTextObject does nothing, even after Hide.
    if (!m_textObjectShown && m_textObject != nullptr) m_textObject->Show();
    m_textObjectShown = true;
}

void CTextBox::HideTextObject() {
    if (m_textObjectShown && m_textObject != nullptr) m_textObject->Hide();
    m_textObjectShown = false;
}

void CTextBox::LayOut(int32_t format) {
    // The colour is set on the font only for the time of the layout and restored afterwards, as
    // other texts may use the same font. A colour given by SetTextColor therefore shows from the
    // next layout on.
    if (m_font != nullptr) m_font->SetColor(m_colour);
    if (m_textObject != nullptr) {
        m_textObject->SetText(m_text, m_fontName, m_backgroundName, m_maxWidth, m_maxHeight, m_borderX, m_borderY,
                              format, m_fixedSize);
    }
    if (m_font != nullptr) m_font->RestoreColor();
}

void CTextBox::SetText(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    LayOut(m_format);
}

void CTextBox::SetTextFormatted(const std::string& text, int32_t format, bool sizeToText) {
    // The text alone decides: the same text with another format is not laid out again. The format
    // is not stored either, so a later SetText and the centring in SetPosition go by the
    // constructor's format.
    if (text == m_text) return;
    m_text = text;
    if (!sizeToText) {
        LayOut(format);
        return;
    }
    // In the size of the text: no box to lay it out in.
    if (m_font != nullptr) m_font->SetColor(m_colour);
    // A maximum width and height of 0 stand for no limit here.
    if (m_textObject != nullptr) m_textObject->BuildText(m_graphics, m_text, m_fontName, m_backgroundName, 0, 0, m_borderX, m_borderY, format, m_fixedSize);
    if (m_font != nullptr) m_font->RestoreColor();
}

void CTextBox::SetPosition(uint32_t position) {
    // The position is kept as given, before orientation is applied, and that is what GetPosition
    // returns.
    m_position = position;
    // Only centred text counts its centre from the box width; for other formats 0 leaves the text
    // starting at the centre point.
    const int32_t centreWidth = m_format == FORMAT_CENTRE ? m_maxWidth : 0;
    const SPoint placed = PlaceByOrientation(m_orientation, SPoint{PackedX(position), PackedY(position)}, m_areaWidth,
                                             m_areaHeight, centreWidth);
    if (m_textObject != nullptr) m_textObject->SetPosition(placed);
}

void CTextBox::ApplyColourToFont() {
    // Unlike LayOut, this leaves the colour on the font, so restoring it is up to the caller.
    if (m_font != nullptr) m_font->SetColor(m_colour);
}

void CTextBox::StopHitTesting() {
    if (m_textObject != nullptr) m_graphics.RemoveCollisionObserver(m_textObject, this);
}

CInstantTextBox::CInstantTextBox(const CGuiType* type, CGraphics& graphics, CGui& gui, int32_t value,
                                 const std::string& text, const std::string& fontName, uint32_t position,
                                 uint16_t maxWidth, uint16_t maxHeight, uint32_t border, int32_t format,
                                 int32_t orientation, uint32_t area, bool fixedSize, bool alwaysTransparent)
    : CGuiObject(type, gui),
      m_graphics(graphics),
      m_text(text),
      m_fontName(fontName),
      m_format(format),
      m_maxSize(PackPoint(maxWidth, maxHeight)),
      m_alwaysTransparent(alwaysTransparent) {
    m_userValue = static_cast<float>(value);
    // The area and orientation are used only here and are not stored. SetObjectPosition later
    // takes a point that is already placed.
    const SPoint placed = PlaceByOrientation(orientation, SPoint{PackedX(position), PackedY(position)}, PackedX(area),
                                             PackedY(area), format == FORMAT_CENTRE ? maxWidth : 0);
    // A box of fixed size keeps its text to the box: the text is shortened to fit.
    m_object = new CInstantTextObject(graphics, fontName, placed, maxWidth, maxHeight, text,
                                      SPoint{PackedX(border), PackedY(border)}, format, 0, 0, 0, fixedSize,
                                      alwaysTransparent);
    // Hidden before it is attached to the root, so it cannot appear until Show is called.
    m_object->Hide();
    graphics.AttachToRoot(m_object);
    graphics.AddCollisionObserver(m_object, this);
    // Without a font both colours keep their default values.
    if (m_object->GetFont() != nullptr) m_colour = m_secondColour = m_object->GetTextColor();
}

CInstantTextBox::~CInstantTextBox() {
    m_graphics.RemoveCollisionObserver(m_object, this);
    m_graphics.Destroy2dObject(m_object, false);
}

void CInstantTextBox::Delete() {
    m_object->Detach();
    m_object->Hide();
    m_deletePending = true;
}

void CInstantTextBox::Show() {
    m_visible = true;
    m_object->Show();
}

void CInstantTextBox::Hide() {
    m_visible = false;
    m_object->Hide();
}

uint32_t CInstantTextBox::GetSize() const {
    const SSize16 size = m_object->GetSize();
    return PackPoint(size.width, size.height);
}

SSize16 CInstantTextBox::GetTextSize() const { return m_object->GetSize(); }

void CInstantTextBox::SetParent(CGraphicalObject* parent) { m_graphics.Reparent2dObject(m_object, parent); }

void CInstantTextBox::SetColor(const CColor& color) {
    // Passed on to the object at once, while CTextBox waits for its next layout. The second colour
    // stays as the constructor set it.
    m_colour = color;
    m_object->SetTextColor(color);
}

void CInstantTextBox::SetText(const std::string& text) {
    m_text = text;
    if (text != m_object->GetText()) m_object->SetText(text);
}

void CInstantTextBox::SetObjectPosition(SPoint point) { m_object->SetPosition(point); }

void CInstantTextBox::DetachObject() { m_object->Detach(); }

void CInstantTextBox::AttachObjectToRoot() { m_graphics.Reparent2dObject(m_object, nullptr); }

// Changes the object only; m_maxSize keeps the height given at construction.
void CInstantTextBox::SetBoxHeight(int32_t height) { m_object->SetBoxHeight(height); }
