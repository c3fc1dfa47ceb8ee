// Key messages: a key code or character together with the window message that carried it (256 key
// down, 258 character), and the tests that recognise navigation, selection, copy and paste keys.
// The tests read the live state of Shift and Control, so they answer for the moment they are asked.
//
// Keyboard events of SDL become the messages Windows would send (TranslateKeyEvent): every key press
// a key-down of its virtual-key code, typed text one character per byte of Windows-1252. The window
// procedure queues only some of them (IsQueuedKeyMessage): with Control up the special keys arrive as
// key-downs and all other keys as characters; with Control down every key arrives as a key-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

// Virtual-key codes, numbered as on Windows.
enum : int32_t {
    VIRTUAL_KEY_LEFT_BUTTON = 1,
    VIRTUAL_KEY_RIGHT_BUTTON = 2,
    VIRTUAL_KEY_MIDDLE_BUTTON = 4,
    VIRTUAL_KEY_BACK = 8,
    VIRTUAL_KEY_TAB = 9,
    VIRTUAL_KEY_RETURN = 13,
    VIRTUAL_KEY_SHIFT = 16,
    VIRTUAL_KEY_CONTROL = 17,
    VIRTUAL_KEY_MENU = 18,
    VIRTUAL_KEY_PAUSE = 19,
    VIRTUAL_KEY_ESCAPE = 27,
    VIRTUAL_KEY_SPACE = 32,
    VIRTUAL_KEY_PRIOR = 33,
    VIRTUAL_KEY_NEXT = 34,
    VIRTUAL_KEY_END = 35,
    VIRTUAL_KEY_HOME = 36,
    VIRTUAL_KEY_LEFT = 37,
    VIRTUAL_KEY_UP = 38,
    VIRTUAL_KEY_RIGHT = 39,
    VIRTUAL_KEY_DOWN = 40,
    VIRTUAL_KEY_INSERT = 45,
    VIRTUAL_KEY_DELETE = 46,
    VIRTUAL_KEY_F1 = 112,
    VIRTUAL_KEY_F24 = 135,
};

class CKeyMessage {
public:
    CKeyMessage() = default;
    CKeyMessage(int32_t key, int32_t message) : m_key(key), m_message(message) {}

    int32_t GetKey() const { return m_key; }
    int32_t GetMessage() const { return m_message; }

    bool IsLeftKey() const;
    bool IsRightKey() const;
    bool IsControlLeft() const;
    bool IsControlRight() const;
    bool IsShiftLeft() const;
    bool IsShiftRight() const;
    bool IsUpKey() const;
    bool IsDownKey() const;
    bool IsHomeKey() const;
    bool IsEndKey() const;
    bool IsPageUpKey() const;
    bool IsPageDownKey() const;
    bool IsCopy() const;
    bool IsPaste() const;
    bool IsDeleteKey() const;
    bool IsShiftKey() const;
    bool IsControlKey() const;
    bool IsPauseKey() const;
    bool IsEscapeKey() const;
    bool IsTabKey() const;
    bool IsFunctionKey() const;
    bool IsCharacter() const;
    bool IsEmpty() const;

    bool Equals(const CKeyMessage& other) const { return m_key == other.m_key && m_message == other.m_message; }
    bool operator==(const CKeyMessage& other) const { return Equals(other); }
    // For a character the one-character text of its low byte; otherwise "".
    std::string GetText() const;
    // Keys that edit boxes and screens handle as keys rather than text: for a character only Tab, for a
    // key-down the navigation, selection, editing, Escape, Pause, Shift, Control and function keys.
    bool IsSpecialKey() const;

private:
    bool IsKeyDownOf(int32_t key) const { return m_key == key && m_message != 258; }

    int32_t m_key = 0;
    int32_t m_message = 0;
};

// Whether Shift (16) or Control (17) is held now.
bool IsModifierDown(int32_t virtualKey);

// The virtual-key code of an SDL scancode; 0 for a key that has none.
int32_t ScancodeToVirtualKey(int scancode);

// The key that a name of the interface files stands for: "RIGHT", "LEFT", "ESCAPE", "PAGE_UP",
// "PAGE_DOWN" and "F1" to "F8" as key-downs, "SPACE" and "ENTER" and any one-character name as
// characters (the character's code as a signed byte); (0, 0) for anything else. Names are compared
// exactly, case included.
CKeyMessage KeyFromName(const std::string& name);

// The messages an SDL keyboard event stands for, in the order Windows sends them: a key press (not
// with Alt alone, which makes system keys) gives the key-down of its virtual key and, for Enter,
// Backspace, Tab and Escape, also the character that the key types; text input gives one character
// per Windows-1252 byte. Other events give none.
std::vector<CKeyMessage> TranslateKeyEvent(const SDL_Event& event);
// Whether the window procedure queues a key message: a key-down when it is a special key or Control
// is down, a character when it is not special and Control is up.
bool IsQueuedKeyMessage(const CKeyMessage& message, bool controlDown);
// The messages of an SDL keyboard event that the window procedure queues.
std::vector<CKeyMessage> ClassifyKeyEvent(const SDL_Event& event, bool controlDown);
