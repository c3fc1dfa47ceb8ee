// The button state machine: events from presses, releases, double and right clicks and the shortcut,
// and the per-frame reconciliation of the state.
#include "gui/button.h"

#include "platform/input.h"
#include "platform/inputevent.h"

void CButton::Enable() {
    // Only a disabled button is reset, so enabling one that is held down keeps its press and the
    // release still clicks.
    if (m_state == STATE_DISABLED) m_state = STATE_NORMAL;
}

void CButton::BlockIfAsked(CInputEvent& event) const {
    if (m_visible && m_blocksInput) event.SetHandled();
}

bool CButton::AnswerDoubleOrRightClick(CInputEvent& event) {
    const int32_t kind = event.GetKind();
    const int32_t button = event.GetButton();
    if (kind == INPUT_KIND_DOUBLE_CLICK) {
        RaiseDoubleClicked();
        RaiseDoubleClickedBy();
        PlayClickSound();
        event.SetHandled();
        return true;
    }
    if (button != INPUT_BUTTON_RIGHT || (kind != INPUT_KIND_PRESSED && kind != INPUT_KIND_RELEASED)) return false;
    if (kind == INPUT_KIND_PRESSED) {
        m_rightPressed = 1;
        event.SetHandled();
    } else if (m_rightPressed == 1) {
        m_rightPressed = 0;
        RaiseRightClickedBy();
        event.SetHandled();
    }
    return true;
}

void CButton::AnswerLeftButton(CInputEvent& event) {
    if (event.GetButton() != INPUT_BUTTON_LEFT) return;
    if (event.GetKind() == INPUT_KIND_PRESSED) {
        m_state = STATE_PRESSED;
        RaisePressed();
        event.SetHandled();
    } else if (event.GetKind() == INPUT_KIND_RELEASED && m_state == STATE_PRESSED) {
        // The state changes before the events go out, so an observer that disables the button from
        // OnClicked is not overwritten afterwards.
        m_state = STATE_HOVERED;
        RaiseClicked();
        RaiseClickedBy();
        RaiseReleased();
        PlayClickSound();
        event.SetHandled();
    }
}

void CButton::HandleEvent(CInputEvent& event, CMouse*) {
    if (m_state != STATE_DISABLED) {
        if (!event.IsKey() && m_mouseOver) {
            // Dropping the pressed state first means that a release following the double click
            // finds nothing to complete and raises no second click.
            if (event.GetKind() == INPUT_KIND_DOUBLE_CLICK) m_state = STATE_NORMAL;
            if (!AnswerDoubleOrRightClick(event)) AnswerLeftButton(event);
        } else if (event.IsKey() && !m_shortcut.IsEmpty() && !(event.GetKey() == 0 && event.GetMessage() == 0) &&
                   m_shortcut == CKeyMessage(event.GetKey(), event.GetMessage())) {
            // The shortcut clicks wherever the pointer is and leaves the state as it was.
            RaiseClicked();
            RaiseClickedBy();
            event.SetHandled();
        }
    }
    // This stands outside the state test, so a disabled button that is visible and blocks input
    // still takes the event.
    BlockIfAsked(event);
}

void CButton::Update(CMouse* mouse) {
    if (m_state != STATE_DISABLED) {
        const bool leftDown = mouse != nullptr && mouse->IsLeftDown();
        const bool rightDown = mouse != nullptr && mouse->IsRightDown();
        if (m_mouseOver) {
            if ((m_state == STATE_NORMAL || m_state == STATE_HOVERED) && !m_externallyDriven) m_state = STATE_HOVERED;
        } else if (!m_externallyDriven) {
            if (m_state == STATE_HOVERED) m_state = STATE_NORMAL;
            if (m_state == STATE_PRESSED && !leftDown) m_state = STATE_NORMAL;
            // A right press survives leaving the button while it is held: coming back and
            // releasing there still counts, but letting go outside forgets it.
            if (m_rightPressed == 1 && !rightDown) m_rightPressed = 0;
        }
        if (m_state == STATE_PRESSED && m_mouseOver) RaisePressed();
    }
    UpdateGraphic(mouse);
}

void CButton::UpdateHover(CMouse* mouse) {
    // The change goes first so that Update works from the new state. When the pointer arrives with
    // the left button held, OnPressed goes out twice in this frame, once from each call.
    if (m_mouseOver != m_wasMouseOver) UpdatePointerChange(mouse);
    Update(mouse);
}

void CButton::UpdatePointerChange(CMouse* mouse) {
    if (m_state != STATE_DISABLED) {
        const bool leftDown = mouse != nullptr && mouse->IsLeftDown();
        const bool anyDown = leftDown || (mouse != nullptr && (mouse->IsRightDown() || mouse->IsMiddleDown()));
        if (m_mouseOver) {
            if (!leftDown && m_state == STATE_PRESSED) {
                m_state = STATE_HOVERED;
                RaiseClicked();
            } else if (leftDown) {
                // A press begun elsewhere and dragged onto the button counts as its own, and a
                // release over it then clicks.
                m_state = STATE_PRESSED;
                RaisePressed();
            } else if (!anyDown) {
                m_state = STATE_HOVERED;
            }
        } else {
            // Sent whenever the pointer leaves an enabled button, pressed or not, so OnReleased
            // does not imply an earlier OnPressed.
            RaiseReleased();
            m_state = STATE_NORMAL;
        }
    }
    UpdateGraphic(mouse);
}
