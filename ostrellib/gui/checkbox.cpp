// The check box: its states from left presses, its setters, frames and tooltip.
#include "gui/checkbox.h"

#include "graphics/graphics.h"
#include "gui/buttontype.h"
#include "gui/gui.h"
#include "gui/radiobuttongroup.h"
#include "gui/textbox.h"
#include "platform/inputevent.h"

CCheckBox::CCheckBox(const CButtonType& type, CGraphics& graphics, CGui& gui, const SButtonLook& look)
    : CGuiObject(&type, gui),
      m_graphics(graphics),
      m_position(look.position),
      m_label(look.text),
      m_orientation(look.orientation),
      m_parentWidth(look.parentWidth),
      m_parentHeight(look.parentHeight),
      m_parent(look.parent) {
    if (!look.fontName.empty()) m_font = graphics.GetFont(look.fontName);
    // A label needs a sprite that draws text: a plain sprite type lends its picture to one.
    m_picture = !m_label.empty() && m_font != nullptr
                    ? graphics.CreateTextSprite(look.spriteName, m_label, m_font, FORMAT_CENTRE, look.parent)
                    : graphics.Create2dObject(look.spriteName, look.parent, false, std::string());
    if (m_picture != nullptr) {
        PlaceWidgetPicture(m_picture, m_orientation, m_position, m_parentWidth, m_parentHeight);
        m_visible = true;
        m_picture->Show();
        graphics.AddCollisionObserver(m_picture, this);
        ShowWidgetFrame(m_picture, 1);
        m_picture->SetName("CheckBox");
    }
    // Unlike the text button's, any tooltip name makes a box: an unknown one gets the default box. The
    // box comes before the widgets of lower priority.
    if (!look.tooltipType.empty()) {
        m_tooltip.MakeBox(gui, look.tooltipType, m_position, look.tooltipText, look.delayedTooltipText);
        m_tooltip.SetPriority(TooltipPriority);
    }
}

CCheckBox::~CCheckBox() {
    // A member that the GUI deletes leaves its group, which would otherwise walk a freed box.
    if (m_group != nullptr) m_group->ForgetMember(this);
    if (m_picture != nullptr) {
        m_graphics.RemoveCollisionObserver(m_picture, this);
        m_graphics.Destroy2dObject(m_picture, false);
    }
}

void CCheckBox::RaiseChecked() {
    NotifyObservers([](CCheckBoxObserver* o) { o->OnChecked(); });
}

void CCheckBox::HandleEvent(CInputEvent& event, CMouse*) {
    if (m_state != STATE_THIRD && !event.IsKey() && event.GetKind() == INPUT_KIND_PRESSED &&
        event.GetButton() == INPUT_BUTTON_LEFT && m_mouseOver) {
        if (m_state == STATE_UNCHECKED || m_state == STATE_HOVERED) {
            m_state = STATE_CHECKED;
            RaiseChecked();
            NotifyObservers([this](CCheckBoxObserver* o) { o->OnClickedBy(this); });
        } else if (!m_radioMember) {
            m_state = STATE_UNCHECKED;
            NotifyObservers([](CCheckBoxObserver* o) { o->OnUnchecked(); });
        }
        event.SetHandled();
    }
    if (m_visible && m_blocksInput) event.SetHandled();
}

void CCheckBox::UpdateHover(CMouse*) {
    if (m_state != STATE_THIRD) {
        if (m_mouseOver && m_state == STATE_UNCHECKED) m_state = STATE_HOVERED;
        else if (!m_mouseOver && m_state == STATE_HOVERED) m_state = STATE_UNCHECKED;
    }
    UpdateGraphic();
}

void CCheckBox::UpdateGraphic() {
    int16_t frame = 1;
    switch (m_state) {
    case STATE_CHECKED:
        frame = 2;
        m_tooltip.Restart();
        break;
    case STATE_HOVERED: m_tooltip.Rest(); break;
    case STATE_THIRD:
        frame = 4;
        m_tooltip.Restart();
        break;
    default: m_tooltip.Restart(); break;
    }
    // Every frame comes here; only a change of frame reaches the picture.
    if (frame == m_shownFrame) return;
    m_shownFrame = frame;
    ShowWidgetFrame(m_picture, frame);
}

void CCheckBox::Check() {
    m_state = STATE_CHECKED;
    if (m_radioMember) m_justChecked = true;
    RaiseChecked();
}

void CCheckBox::Uncheck() {
    m_state = STATE_UNCHECKED;
    NotifyObservers([](CCheckBoxObserver* o) { o->OnUnchecked(); });
}

void CCheckBox::SetUncheckedSilent() {
    if (m_radioMember && m_state == STATE_THIRD) return;
    m_state = STATE_UNCHECKED;
}

void CCheckBox::SetThirdState() {
    m_state = STATE_THIRD;
    UpdateGraphic();
}

void CCheckBox::SetUnchecked() {
    m_state = STATE_UNCHECKED;
    UpdateGraphic();
}

bool CCheckBox::TakeJustChecked() {
    const bool taken = m_justChecked;
    m_justChecked = false;
    return taken;
}

void CCheckBox::SetText(const std::string& text, CFont* font) {
    m_label = text;
    CFont* used = font != nullptr ? font : m_font;
    if (used != nullptr && m_picture != nullptr) m_picture->SetTextWithFont(m_graphics, text, used, FORMAT_CENTRE);
}

void CCheckBox::SetCountry(int32_t countryIndex) {
    if (m_picture != nullptr) m_picture->SetCountryIndex(countryIndex);
}

void CCheckBox::Delete() {
    if (m_picture != nullptr) {
        m_picture->Detach();
        m_picture->Hide();
    }
    // The tooltip's box stays the GUI's; the check box may still be updated until the GUI deletes it.
    m_tooltip.Retire();
    m_deletePending = true;
}

void CCheckBox::Show() {
    m_visible = true;
    if (m_picture != nullptr) m_picture->Show();
}

void CCheckBox::Hide() {
    m_visible = false;
    if (m_picture != nullptr) m_picture->Hide();
    // A hidden box is not updated: a tooltip that shows would stay on the screen.
    m_tooltip.Hide();
}

uint32_t CCheckBox::GetSize() const {
    if (m_picture == nullptr) return 0;
    const SSize16 size = m_picture->GetSize();
    return PackPoint(size.width, size.height);
}

void CCheckBox::SetParent(CGraphicalObject* parent) {
    m_parent = parent;
    if (m_picture != nullptr) m_graphics.Reparent2dObject(m_picture, parent);
}

void CCheckBox::SetPosition(int16_t x, int16_t y) {
    m_position = SPoint{x, y};
    PlaceWidgetPicture(m_picture, m_orientation, m_position, m_parentWidth, m_parentHeight);
}

uint32_t CCheckBox::GetScreenPosition() const {
    if (m_picture == nullptr) return 0;
    const SFloatPoint at = m_picture->GetAbsolutePosition();
    return PackPoint(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y));
}
