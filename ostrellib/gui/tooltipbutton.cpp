// The tooltip button: its states from the mouse events and the frames, its sprite's frames and its
// tooltip box.
#include "gui/tooltipbutton.h"

#include "graphics/graphics.h"
#include "gui/buttontype.h"
#include "gui/gui.h"
#include "gui/textbox.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/systeminterface.h"

namespace {
// Runs a button's state from two sides: HandleEvent reacts to input events, while UpdateHover
// checks the mouse itself and settles what the events left open. Both write m_state, and
// UpdateHover ends in UpdateGraphic, which turns the state into a sprite frame and times the
// tooltip. m_clickedWhileHeld links the two, so that a drag already answered with clicks in
// UpdateHover gets no further one from the left release event. The sprite and the tooltip box may
// both be null.
constexpr int32_t TooltipOffsetX = 30;
constexpr int32_t TooltipOffsetY = 10;

// The mouse buttons held; none without a mouse.
bool IsLeftHeld(CMouse* mouse) { return mouse != nullptr && mouse->IsLeftDown(); }
bool IsAnyHeld(CMouse* mouse) {
    return mouse != nullptr && (mouse->IsLeftDown() || mouse->IsRightDown() || mouse->IsMiddleDown());
}
}  // namespace

CTooltipButton::CTooltipButton(const CButtonType& type, CGraphics& graphics, CGui& gui, CGraphicalObject* parent)
    : CButton(&type, gui),
      m_graphics(graphics),
      m_position(PackPoint(type.GetPosition().x, type.GetPosition().y)),
      m_hoverTimer(GetSystemInterface()->CreateClock()),
      m_parentObject(parent) {
    m_sprite = graphics.Create2dObject(type.GetQuadTextureSprite(), parent, false, std::string());
    m_object = m_sprite;
    if (m_sprite != nullptr) {
        // The sprite starts hidden and appears only once Show is called.
        m_sprite->Hide();
        m_sprite->SetPosition(SPoint{type.GetPosition().x, type.GetPosition().y});
        graphics.AddCollisionObserver(m_sprite, this);
        m_sprite->SetFrame(1);
    }
    if (type.HasTooltipBox()) {
        m_tooltipBox = gui.CreateTextBox(type.GetTooltip());
        if (m_tooltipBox != nullptr) {
            m_tooltipBox->HideTextObject();
            // The sums are made in 64 bits, so adding the offset cannot overflow. A button at 100,
            // 50 puts its box at 130, 60.
            m_tooltipBox->SetPosition(PackPoint(static_cast<int32_t>(int64_t{type.GetPosition().x} + TooltipOffsetX),
                                                static_cast<int32_t>(int64_t{type.GetPosition().y} + TooltipOffsetY)));
        }
        m_tooltipText = type.GetLocalisedTooltipText();
        m_delayedTooltipText = type.GetLocalisedDelayedTooltipText();
    }
}

// Only the sprite is destroyed here. The tooltip box came from the GUI, and Delete passes the
// deletion on to it.
CTooltipButton::~CTooltipButton() {
    if (m_sprite != nullptr) {
        m_graphics.RemoveCollisionObserver(m_sprite, this);
        m_graphics.Destroy2dObject(m_sprite, false);
    }
}

// A null clock is ignored because UpdateGraphic uses the timer without checking it.
void CTooltipButton::SetClock(std::unique_ptr<CClock> clock) {
    if (clock != nullptr) m_hoverTimer = std::move(clock);
}

void CTooltipButton::AnswerMouseOver(CInputEvent& event, CMouse* device) {
    const int32_t kind = event.GetKind();
    // A press on a disabled button skips this block and falls to the end, where it changes no
    // state but is still marked handled.
    if ((kind == INPUT_KIND_PRESSED || kind == INPUT_KIND_RELEASED) && m_state != STATE_DISABLED) {
        // A left press or release holds the button. The left release of a held button clicks it unless
        // a drag has clicked it already: a still pointer's click would otherwise end in the frame
        // update's release, never clicked. For the other buttons, nothing.
        if (event.GetButton() == INPUT_BUTTON_LEFT && m_state != STATE_HELD) {
            // A still click runs: the press sets HELD and raises pressed, then the release finds
            // HELD with the left button up, sets HOVERED and raises clicked. A repeated left press
            // while HELD changes nothing.
            m_state = STATE_HELD;
            m_clickedWhileHeld = false;
            RaisePressed();
        } else if (event.GetButton() == INPUT_BUTTON_LEFT && kind == INPUT_KIND_RELEASED && !IsLeftHeld(device)) {
            m_state = STATE_HOVERED;
            if (!m_clickedWhileHeld) RaiseClicked();
        }
        event.SetHandled();
        return;
    }
    // Moves and the wheel (and presses while disabled): a held button let go is clicked.
    if (!IsLeftHeld(device) && (m_state == STATE_PRESSED || m_state == STATE_HELD)) {
        m_state = STATE_HOVERED;
        RaiseClicked();
    }
    // Any held button, right and middle included, prevents this, so dragging across with the right
    // button down does not start a hover.
    if (m_state != STATE_DISABLED && !IsAnyHeld(device)) m_state = STATE_HOVERED;
    event.SetHandled();
}

void CTooltipButton::HandleEvent(CInputEvent& event, CMouse* mouse) {
    // The event's own device stands in when the caller passes no mouse. If that is null too, no
    // button counts as held.
    CMouse* device = mouse != nullptr ? mouse : event.GetDevice();
    if (!event.IsKey() && m_mouseOver) {
        // Double and right clicks get the first chance; AnswerMouseOver sees only the events they
        // leave.
        if (!AnswerDoubleOrRightClick(event)) AnswerMouseOver(event, device);
    } else if (m_state == STATE_HELD) {
        // Away from the button or a key: a held button let go is released.
        if (!IsLeftHeld(device)) {
            // Raised while the state is still HELD, and without a click: letting go away from the
            // button cancels the press.
            RaiseReleased();
            m_state = STATE_NORMAL;
        }
        // While the button is held it takes keys and outside mouse events too, even if the left
        // button is still down.
        event.SetHandled();
    }
    BlockIfAsked(event);
}

void CTooltipButton::UpdateHover(CMouse* mouse) {
    if (m_state != STATE_DISABLED) {
        const bool leftHeld = IsLeftHeld(mouse);
        // Two ways back to normal: a held or pressed button let go, or the pointer gone from a
        // button that is not HELD. A HELD button keeps its state off the button as long as the
        // left button is down.
        if ((!leftHeld && (m_state == STATE_HELD || m_state == STATE_PRESSED)) || (m_state != STATE_HELD && !m_mouseOver)) {
            // A hovered button the pointer leaves raises released too, not only a pressed one.
            if (m_state != STATE_NORMAL) RaiseReleased();
            m_state = STATE_NORMAL;
        }
        // The pointer resting on the button with no button held hovers it.
        if (m_mouseOver && !IsAnyHeld(mouse) && m_state == STATE_NORMAL) m_state = STATE_HOVERED;
        const SPoint at = mouse != nullptr ? mouse->GetCursorPosition() : SPoint{};
        // One number stands for the pointer's place: 10, 20 gives 100 + 30 = 130, and one step
        // right gives 133, which counts as a move.
        const int32_t signature = 5 * at.y + 3 * at.x;
        if (m_signatureKnown && signature != m_mouseSignature && m_state == STATE_HELD) {
            // Each update that sees a new signature while HELD clicks again, so a drag gives a
            // series of clicks.
            m_clickedWhileHeld = true;
            RaiseClicked();
        }
        if (!m_mouseOver && m_rightPressed != 0 && (mouse == nullptr || !mouse->IsRightDown()) && !m_externallyDriven) {
            m_rightPressed = 0;
        }
        m_mouseSignature = signature;
        m_signatureKnown = true;
    }
    // Outside the test for disabled, so a disabled button still gets its frame and loses its
    // tooltip.
    UpdateGraphic(mouse);
}

// Setting the stage back to 0 lets the same text be shown again after the next rest.
void CTooltipButton::HideTooltip() {
    if (m_tooltipBox != nullptr) m_tooltipBox->HideTextObject();
    m_tooltipShown = 0;
}

void CTooltipButton::UpdateGraphic(CMouse* mouse) {
    int16_t frame = 1;
    switch (m_state) {
    case STATE_HOVERED: {
        frame = 3;
        const SPoint at = mouse != nullptr ? mouse->GetCursorPosition() : SPoint{};
        // The tooltip waits for the pointer to rest: a move starts the wait again.
        if (!(at == m_lastMouse)) {
            m_hoverTimer->Reset();
            HideTooltip();
        }
        m_lastMouse = at;
        // Starts only a timer that stands at zero, so later updates let the wait run on.
        if (!m_hoverTimer->IsRunning() && m_hoverTimer->GetTime() == 0.0) m_hoverTimer->Start();
        const double rested = m_hoverTimer->GetTime();
        // Both limits must be exceeded: exactly 0.5 still gives 0, 0.6 gives 1 and 2.1 gives 2.
        const int32_t wanted = rested > DelayedTooltipDelay ? 2 : rested > TooltipDelay ? 1 : 0;
        // The box is filled only when the stage changes, not on every update.
        if (m_tooltipBox != nullptr && wanted != 0 && wanted != m_tooltipShown) {
            m_tooltipBox->SetText(wanted == 2 ? m_delayedTooltipText : m_tooltipText);
            m_tooltipBox->ShowTextObject();
            m_tooltipShown = wanted;
        }
        break;
    }
    case STATE_DISABLED:
        frame = 4;
        m_hoverTimer->Reset();
        HideTooltip();
        break;
    case STATE_PRESSED:
    case STATE_HELD:
    case STATE_ENTERED_HELD:
        frame = 2;
        m_hoverTimer->Reset();
        HideTooltip();
        break;
    default:
        m_hoverTimer->Reset();
        HideTooltip();
        break;
    }
    if (m_sprite != nullptr) m_sprite->SetFrame(frame);
}

void CTooltipButton::Delete() {
    if (m_sprite != nullptr) {
        m_sprite->Detach();
        m_sprite->Hide();
    }
    if (m_tooltipBox != nullptr) {
        m_tooltipBox->HideTextObject();
        m_tooltipBox->Hide();
        m_tooltipBox->Delete();
    }
    m_deletePending = true;
}

// Showing a button that is already visible keeps the signature, so a drag under way goes on being
// noticed.
void CTooltipButton::Show() {
    // The pointer's last signature is of a frame before the button was hidden, or of none.
    if (!m_visible) m_signatureKnown = false;
    m_visible = true;
    if (m_sprite != nullptr) m_sprite->Show();
}

void CTooltipButton::Hide() {
    m_visible = false;
    if (m_sprite != nullptr) m_sprite->Hide();
    HideTooltip();
}

uint32_t CTooltipButton::GetSize() const {
    if (m_sprite == nullptr) return 0;
    const SSize16 size = m_sprite->GetSize();
    return PackPoint(size.width, size.height);
}

// The parent is remembered even without a sprite, because BringToFront and MoveToTopLayer attach
// the sprite to it again.
void CTooltipButton::SetParent(CGraphicalObject* parent) {
    m_parentObject = parent;
    if (m_sprite != nullptr) m_graphics.Reparent2dObject(m_sprite, parent);
}

void CTooltipButton::BringToFront() {
    if (m_sprite != nullptr) m_graphics.Reparent2dObject(m_sprite, m_parentObject);
    m_gui.MoveToFront(this);
}

void CTooltipButton::MoveToTopLayer() {
    if (m_sprite != nullptr) m_graphics.Reparent2dObjectToLayer(m_sprite, m_parentObject);
    m_gui.MoveToBack(this);
}

void CTooltipButton::SetBlockingInput(bool blocks) {
    m_blocksInput = blocks;
    if (m_sprite != nullptr) m_sprite->SetAlwaysHit(blocks);
}

void CTooltipButton::SetPosition(uint32_t position) {
    m_position = position;
    if (m_sprite != nullptr) m_sprite->SetPosition(SPoint{PackedX(position), PackedY(position)});
}

// The size is not stored in the button; GetSize asks the sprite, so without one the call has no
// effect.
void CTooltipButton::SetSize(uint32_t size) {
    if (m_sprite != nullptr) m_sprite->SetSize(static_cast<int32_t>(size));
}
