// The edit box: which key messages reach the buffer, the blinking cursor and the shown line.
#include "gui/editbox.h"

#include <algorithm>
#include <cstdint>

#include "graphics/graphics.h"
#include "gui/gui.h"
#include "gui/textbox.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/keys.h"
#include "platform/systeminterface.h"

namespace {
// The phase is 0 while the blink timer reads below BlinkHalf and 1 between the two bounds; a
// reading on or past BlinkPeriod starts the timer again.
constexpr double BlinkHalf = 0.5;
constexpr double BlinkPeriod = 1.0;

// A sum of pixel values from a file, held within 32 bits.
int32_t Add(int64_t a, int64_t b, int64_t c = 0) { return static_cast<int32_t>(std::clamp<int64_t>(a + b + c, INT32_MIN, INT32_MAX)); }
}  // namespace

// Makes the text object and the cursor hidden, then fills the buffer and shows its current line.
// Either object may come back null, and the methods that use them test for it. The box begins
// inactive, so the cursor stays hidden until the focus arrives and the box is shown.
CEditBox::CEditBox(const CGuiType* type, CGraphics& graphics, CGui& gui, const std::string& backgroundName,
                   const std::string& fontName, int32_t borderX, int32_t borderY, uint32_t position,
                   const std::string& text, const std::string& typeName, uint32_t size, int32_t value,
                   int32_t orientation, int32_t areaWidth, int32_t areaHeight)
    : TEditBox(type, gui),
      CTextBuffer(&gui.GetClipboardText(), graphics.GetFont(fontName)),
      m_graphics(graphics),
      m_typeName(typeName),
      m_fontName(fontName),
      m_backgroundName(backgroundName),
      m_borderX(borderX),
      m_borderY(borderY),
      m_initialPosition(position),
      m_size(size),
      m_blinkTimer(GetSystemInterface()->CreateClock()),
      m_orientation(orientation),
      m_areaWidth(areaWidth),
      m_areaHeight(areaHeight) {
    m_userValue = static_cast<float>(value);
    // The length and the layout limits are set before SetText below, so they are in force when the
    // initial text is laid out.
    SetMaximumLength(MaximumLength);
    // The text area is the size less a border on both sides: a width of 200 with a border of 5
    // leaves 190. The sum runs in 64 bits so that a large border cannot overflow, and borders
    // wider than the box give 0, not a negative width.
    SetLimits(static_cast<int32_t>(std::clamp<int64_t>(PackedX(size) - 2 * int64_t{borderX}, 0, UINT16_MAX)),
              static_cast<int32_t>(std::clamp<int64_t>(PackedY(size) - 2 * int64_t{borderY}, 0, UINT16_MAX)));
    m_textObject = graphics.CreateTextObject(typeName, std::string(), fontName, backgroundName, PackedX(size),
                                             PackedY(size), borderX, borderY, nullptr, 0, false);
    if (m_textObject != nullptr) {
        m_textObject->Hide();
        graphics.AddCollisionObserver(m_textObject, this);
    }
    m_cursor = graphics.Create2dObject("cursor", nullptr, false, std::string());
    if (m_cursor != nullptr) m_cursor->Hide();
    SetText(text);
    SetPosition(position);
    UpdateText();
    m_blinkTimer->Start();
}

// The observer is taken off first, while the text object still exists.
CEditBox::~CEditBox() {
    if (m_textObject != nullptr) m_graphics.RemoveCollisionObserver(m_textObject, this);
    m_graphics.Destroy2dObject(m_cursor, false);
    m_graphics.Destroy2dObject(m_textObject, false);
}

// A null clock leaves the present timer running. The box owns the clock it is given, and the
// replaced one is destroyed here.
void CEditBox::SetClock(std::unique_ptr<CClock> clock) {
    if (clock == nullptr) return;
    m_blinkTimer = std::move(clock);
    m_blinkTimer->Start();
}

// Passes a message through two gates: first the kind of message and its modifiers, then the
// refused characters and tab. Home and End pass whatever modifiers are held, the arrows only
// without shift and control.
bool CEditBox::AcceptsKey(int32_t key, int32_t message) const {
    const bool keyDown = message == static_cast<int32_t>(WINDOW_MESSAGE_KEY_DOWN);
    const bool shift = IsModifierDown(VIRTUAL_KEY_SHIFT);
    const bool control = IsModifierDown(VIRTUAL_KEY_CONTROL);
    const bool accepted = message == static_cast<int32_t>(WINDOW_MESSAGE_CHAR) ||
                          (keyDown && (key == VIRTUAL_KEY_LEFT || key == VIRTUAL_KEY_RIGHT) && !control && !shift) ||
                          (keyDown && (key == VIRTUAL_KEY_HOME || key == VIRTUAL_KEY_END)) ||
                          (key == VIRTUAL_KEY_DELETE && !shift);
    if (!accepted) return false;
    // Only the low byte counts, so a key code of 0x0141 is compared as 0x41.
    const char low = static_cast<char>(key & 0xFF);
    if (std::find(m_refusedCharacters.begin(), m_refusedCharacters.end(), low) != m_refusedCharacters.end()) return false;
    return key != VIRTUAL_KEY_TAB;
}

// Mouse events need only the pointer over the box; key events need it shown and active. An event
// that is not taken stays unhandled.
void CEditBox::HandleEvent(CInputEvent& event, CMouse* mouse) {
    if (!event.IsKey()) {
        if (!m_mouseOver) return;
        // The mouse handed in wins over the event's own device.
        CMouse* device = mouse != nullptr ? mouse : event.GetDevice();
        if (device != nullptr && device->IsLeftDown()) RequestFocus();
        event.SetHandled();
        return;
    }
    if (!m_visible || !m_active) return;
    // An event with neither key nor message is taken without reaching the buffer.
    if (event.GetKey() == 0 && event.GetMessage() == 0) {
        event.SetHandled();
        return;
    }
    if (!AcceptsKey(event.GetKey(), event.GetMessage())) return;
    HandleKey(event.GetKey(), event.GetMessage());
    // Hides the cursor at the next Blink, after which PlaceCursor clears the flag. The cursor then
    // returns only when the phase next goes from 1 to 0.
    m_forceHideCursor = true;
    // The key may have moved the cursor to another line or changed the text, so the shown line is
    // set again.
    UpdateText();
    event.SetHandled();
}

// Acts on changes of phase, not on the phase itself. A reading of 0.7 gives phase 1 and hides the
// cursor; a reading of 1.1 starts the timer again and leaves the phase at 1; the next reading
// below 0.5 gives phase 0 and shows it. The last phase starts out as 1, so the first step in phase
// 0 shows the cursor.
void CEditBox::Blink() {
    const double elapsed = m_blinkTimer->GetTime();
    if (elapsed < BlinkHalf) m_blinkPhase = 0;
    else if (elapsed > BlinkHalf && elapsed < BlinkPeriod) m_blinkPhase = 1;
    else m_blinkTimer->Start();
    if (m_cursor != nullptr) {
        if ((m_lastBlinkPhase == 0 && m_blinkPhase == 1) || m_forceHideCursor) m_cursor->Hide();
        else if (m_lastBlinkPhase == 1 && m_blinkPhase == 0) m_cursor->Show();
    }
    m_lastBlinkPhase = m_blinkPhase;
}

// Adds up the oriented position, the border and the buffer's cursor offset: 100, 5 and 30 put the
// cursor at 135. It must run after Blink, because it clears the flag that Blink reads.
void CEditBox::PlaceCursor() {
    const SPoint anchor =
        PlaceByOrientation(m_orientation, SPoint{PackedX(m_position), PackedY(m_position)}, m_areaWidth, m_areaHeight);
    const uint32_t cursor = GetCursorPosition();
    if (m_cursor != nullptr) {
        m_cursor->SetPosition(SPoint{Add(m_borderX, anchor.x, PackedX(cursor)), Add(m_borderY, anchor.y, PackedY(cursor))});
    }
    m_forceHideCursor = false;
}

void CEditBox::UpdateHover(CMouse*) {
    if (!m_visible || !m_active) return;
    Blink();
    PlaceCursor();
}

// Unlike UpdateHover, this also asks for the focus, and does so before the test for an active box.
void CEditBox::PollKeys(CMouse* mouse) {
    if (m_mouseOver && mouse != nullptr && mouse->IsLeftDown()) RequestFocus();
    if (!m_visible || !m_active) return;
    Blink();
    PlaceCursor();
}

// Only takes the objects off the screen and marks the box; the destructor destroys them.
void CEditBox::Delete() {
    if (m_textObject != nullptr) {
        m_textObject->Detach();
        m_textObject->Hide();
    }
    if (m_cursor != nullptr) m_cursor->Hide();
    m_deletePending = true;
}

void CEditBox::Show() {
    m_visible = true;
    if (m_textObject != nullptr) m_textObject->Show();
    // The cursor belongs to the box with the focus, so an inactive box shows its text alone.
    if (m_active && m_cursor != nullptr) m_cursor->Show();
}

void CEditBox::Hide() {
    m_visible = false;
    if (m_textObject != nullptr) m_textObject->Hide();
    if (m_cursor != nullptr) m_cursor->Hide();
}

void CEditBox::OnGainFocus() {
    m_active = true;
    if (m_cursor != nullptr) m_cursor->Show();
}

void CEditBox::OnLoseFocus() {
    m_active = false;
    if (m_cursor != nullptr) m_cursor->Hide();
}

// The parent is remembered because BringToFront hangs the text object under it again.
void CEditBox::SetParent(CGraphicalObject* parent) {
    m_parentObject = parent;
    if (m_textObject != nullptr) m_graphics.Reparent2dObject(m_textObject, parent);
    if (m_cursor != nullptr) m_graphics.Reparent2dObject(m_cursor, parent);
}

void CEditBox::BringToFront() {
    if (m_textObject != nullptr) m_graphics.Reparent2dObject(m_textObject, m_parentObject);
    m_gui.MoveToFront(this);
}

// Keeps the position without the border, since PlaceCursor adds the border itself. The text object
// gets the border added before the orientation is applied.
void CEditBox::SetPosition(uint32_t position) {
    m_position = position;
    const SPoint placed = PlaceByOrientation(
        m_orientation, SPoint{Add(m_borderX, PackedX(position)), Add(m_borderY, PackedY(position))}, m_areaWidth, m_areaHeight);
    if (m_textObject != nullptr) m_textObject->SetPosition(placed);
}

// The last index is itself a line. An index outside the range leaves the shown text as it was.
void CEditBox::ShowLine(int32_t line) {
    if (line < 0 || line > GetLastLineIndex() || m_textObject == nullptr) return;
    m_textObject->SetText(GetLineText(line), m_fontName, m_backgroundName, PackedX(m_size), PackedY(m_size), m_borderX,
                          m_borderY, 0, false);
}

void CEditBox::UpdateText() { ShowLine(static_cast<int32_t>(GetCursor() >> 16)); }
