// Key messages, the scancode table and the translation of SDL keyboard events.
#include "platform/keys.h"

#include "platform/inputevent.h"
#include "text/codepage.h"

#include <SDL.h>

namespace {

bool IsControlDown() {
    return IsModifierDown(VIRTUAL_KEY_CONTROL);
}

bool IsShiftDown() {
    return IsModifierDown(VIRTUAL_KEY_SHIFT);
}

// The character that Windows types for the keys that SDL reports no text for.
int32_t TypedControlCharacter(int32_t virtualKey) {
    // These four codes double as the characters the keys type: 8, 9, 13 and 27 are also the
    // control characters backspace, tab, carriage return and escape, so the code is returned
    // unchanged. 0 stands for no character.
    switch (virtualKey) {
    case VIRTUAL_KEY_BACK:
    case VIRTUAL_KEY_TAB:
    case VIRTUAL_KEY_RETURN:
    case VIRTUAL_KEY_ESCAPE: return virtualKey;
    default: return 0;
    }
}

}  // namespace

// Reads SDL's modifier state at the moment of the call, not the state stored in an event. The
// masks cover the left and right key alike. Alt is answered too; a code other than these three
// gives false.
bool IsModifierDown(int32_t virtualKey) {
    SDL_Keymod mod = SDL_GetModState();
    if (virtualKey == VIRTUAL_KEY_SHIFT) return (mod & KMOD_SHIFT) != 0;
    if (virtualKey == VIRTUAL_KEY_CONTROL) return (mod & KMOD_CTRL) != 0;
    if (virtualKey == VIRTUAL_KEY_MENU) return (mod & KMOD_ALT) != 0;
    return false;
}

// Plain Left and Right require both modifiers up, so that one arrow press is not taken for a word
// move or a selection as well.
bool CKeyMessage::IsLeftKey() const { return m_key == VIRTUAL_KEY_LEFT && !IsControlDown() && !IsShiftDown(); }
bool CKeyMessage::IsRightKey() const { return m_key == VIRTUAL_KEY_RIGHT && !IsControlDown() && !IsShiftDown(); }
bool CKeyMessage::IsControlLeft() const { return m_key == VIRTUAL_KEY_LEFT && IsControlDown(); }
bool CKeyMessage::IsControlRight() const { return m_key == VIRTUAL_KEY_RIGHT && IsControlDown(); }
// Control is not tested here: with Control and Shift both held, Left satisfies IsControlLeft and
// IsShiftLeft together, and a caller that tells them apart must choose the order of its tests.
bool CKeyMessage::IsShiftLeft() const { return IsKeyDownOf(VIRTUAL_KEY_LEFT) && IsShiftDown(); }
bool CKeyMessage::IsShiftRight() const { return IsKeyDownOf(VIRTUAL_KEY_RIGHT) && IsShiftDown(); }
// IsKeyDownOf leaves character messages out, because the codes overlap: the character '&' is 38,
// the same number as the Up key.
bool CKeyMessage::IsUpKey() const { return IsKeyDownOf(VIRTUAL_KEY_UP); }
bool CKeyMessage::IsDownKey() const { return IsKeyDownOf(VIRTUAL_KEY_DOWN); }
bool CKeyMessage::IsHomeKey() const { return IsKeyDownOf(VIRTUAL_KEY_HOME); }
bool CKeyMessage::IsEndKey() const { return IsKeyDownOf(VIRTUAL_KEY_END); }
bool CKeyMessage::IsPageUpKey() const { return m_key == VIRTUAL_KEY_PRIOR; }
bool CKeyMessage::IsPageDownKey() const { return m_key == VIRTUAL_KEY_NEXT; }
// Insert counts only together with a modifier. Without Control or Shift it is neither copy nor
// paste, and with both held it is both.
bool CKeyMessage::IsCopy() const { return m_key == VIRTUAL_KEY_INSERT && IsControlDown(); }
bool CKeyMessage::IsPaste() const { return m_key == VIRTUAL_KEY_INSERT && IsShiftDown(); }
bool CKeyMessage::IsDeleteKey() const { return m_key == VIRTUAL_KEY_DELETE && !IsShiftDown(); }
bool CKeyMessage::IsShiftKey() const { return IsKeyDownOf(VIRTUAL_KEY_SHIFT); }
bool CKeyMessage::IsControlKey() const { return IsKeyDownOf(VIRTUAL_KEY_CONTROL); }
bool CKeyMessage::IsPauseKey() const { return IsKeyDownOf(VIRTUAL_KEY_PAUSE); }
bool CKeyMessage::IsEscapeKey() const { return m_key == VIRTUAL_KEY_ESCAPE; }
bool CKeyMessage::IsTabKey() const { return m_key == VIRTUAL_KEY_TAB; }
bool CKeyMessage::IsFunctionKey() const { return m_key >= VIRTUAL_KEY_F1 && m_key <= VIRTUAL_KEY_F24; }
bool CKeyMessage::IsCharacter() const { return m_message == WINDOW_MESSAGE_CHAR; }
// True for the (0, 0) message that KeyFromName returns for an unknown name.
bool CKeyMessage::IsEmpty() const { return m_key == 0 && m_message == 0; }

std::string CKeyMessage::GetText() const {
    // The mask brings both forms of a character's code to the same byte: -28, as KeyFromName
    // stores it, and 228, as TranslateKeyEvent does, both give 0xE4.
    return IsCharacter() ? std::string(1, static_cast<char>(m_key & 0xFF)) : std::string();
}

bool CKeyMessage::IsSpecialKey() const {
    // Characters must be settled before the tests below, several of which compare the key code
    // alone: '.' is 46 like Delete, and 'p' is 112 like F1, so typed text would pass for special
    // keys.
    if (IsCharacter()) return IsTabKey();
    return IsDownKey() || IsUpKey() || IsLeftKey() || IsRightKey() || IsCopy() || IsDeleteKey() || IsHomeKey() ||
           IsControlLeft() || IsShiftLeft() || IsShiftRight() || IsShiftKey() || IsControlKey() || IsPaste() ||
           IsPauseKey() || IsControlRight() || IsEndKey() || IsEscapeKey() || IsFunctionKey() || IsPageDownKey() ||
           IsPageUpKey() || IsTabKey();
}

// Works from the key's position, not from the character the keyboard layout gives it. The ranges
// rely on both numberings running in step: SDL_SCANCODE_D is three past A and gives 'A' + 3, which
// is 'D'.
int32_t ScancodeToVirtualKey(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    // SDL numbers 0 after 9, on the main row and on the keypad, so both zeros are left to the
    // switch.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VIRTUAL_KEY_F1 + (scancode - SDL_SCANCODE_F1);
    // SDL's F13 does not follow its F12 directly, hence a second range; 124 is VIRTUAL_KEY_F1 +
    // 12, so the results still run on without a gap up to F24 at 135.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return 124 + (scancode - SDL_SCANCODE_F13);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return 97 + (scancode - SDL_SCANCODE_KP_1);
    switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return VIRTUAL_KEY_RETURN;
    case SDL_SCANCODE_KP_ENTER: return VIRTUAL_KEY_RETURN;
    case SDL_SCANCODE_ESCAPE: return VIRTUAL_KEY_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VIRTUAL_KEY_BACK;
    case SDL_SCANCODE_TAB: return VIRTUAL_KEY_TAB;
    case SDL_SCANCODE_SPACE: return VIRTUAL_KEY_SPACE;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_NONUSHASH: return 220;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_PAUSE: return VIRTUAL_KEY_PAUSE;
    case SDL_SCANCODE_INSERT: return VIRTUAL_KEY_INSERT;
    case SDL_SCANCODE_HOME: return VIRTUAL_KEY_HOME;
    case SDL_SCANCODE_PAGEUP: return VIRTUAL_KEY_PRIOR;
    case SDL_SCANCODE_DELETE: return VIRTUAL_KEY_DELETE;
    case SDL_SCANCODE_END: return VIRTUAL_KEY_END;
    case SDL_SCANCODE_PAGEDOWN: return VIRTUAL_KEY_NEXT;
    case SDL_SCANCODE_RIGHT: return VIRTUAL_KEY_RIGHT;
    case SDL_SCANCODE_LEFT: return VIRTUAL_KEY_LEFT;
    case SDL_SCANCODE_DOWN: return VIRTUAL_KEY_DOWN;
    case SDL_SCANCODE_UP: return VIRTUAL_KEY_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_APPLICATION: return 93;
    // Left and right modifiers share one code, matching IsModifierDown, which does not tell the
    // sides apart either.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VIRTUAL_KEY_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VIRTUAL_KEY_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VIRTUAL_KEY_MENU;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RGUI: return 92;
    // TranslateKeyEvent drops a key press that maps to 0.
    default: return 0;
    }
}

CKeyMessage KeyFromName(const std::string& name) {
    struct SNamedKey { const char* name; int32_t code; uint32_t message; };
    // Each message is one that IsQueuedKeyMessage lets through with Control up: the key-downs of
    // Space and Enter are not special, so these two are named by their characters.
    static const SNamedKey named[] = {
        {"RIGHT", VIRTUAL_KEY_RIGHT, WINDOW_MESSAGE_KEY_DOWN},  {"LEFT", VIRTUAL_KEY_LEFT, WINDOW_MESSAGE_KEY_DOWN},
        {"ESCAPE", VIRTUAL_KEY_ESCAPE, WINDOW_MESSAGE_KEY_DOWN}, {"SPACE", VIRTUAL_KEY_SPACE, WINDOW_MESSAGE_CHAR},
        {"ENTER", VIRTUAL_KEY_RETURN, WINDOW_MESSAGE_CHAR},      {"PAGE_UP", VIRTUAL_KEY_PRIOR, WINDOW_MESSAGE_KEY_DOWN},
        {"PAGE_DOWN", VIRTUAL_KEY_NEXT, WINDOW_MESSAGE_KEY_DOWN}, {"F1", 112, WINDOW_MESSAGE_KEY_DOWN},
        {"F2", 113, WINDOW_MESSAGE_KEY_DOWN}, {"F3", 114, WINDOW_MESSAGE_KEY_DOWN}, {"F4", 115, WINDOW_MESSAGE_KEY_DOWN},
        {"F5", 116, WINDOW_MESSAGE_KEY_DOWN}, {"F6", 117, WINDOW_MESSAGE_KEY_DOWN}, {"F7", 118, WINDOW_MESSAGE_KEY_DOWN},
        {"F8", 119, WINDOW_MESSAGE_KEY_DOWN},
    };
    for (const SNamedKey& key : named)
        if (name == key.name) return CKeyMessage(key.code, static_cast<int32_t>(key.message));
    // Reached only when the table has no match. An empty name, or a longer unknown one, falls
    // through to the empty message.
    if (name.size() == 1) return CKeyMessage(static_cast<signed char>(name[0]), WINDOW_MESSAGE_CHAR);
    return CKeyMessage();
}

std::vector<CKeyMessage> TranslateKeyEvent(const SDL_Event& event) {
    std::vector<CKeyMessage> messages;
    if (event.type == SDL_KEYDOWN) {
        const SDL_Keysym& keysym = event.key.keysym;
        // Alt together with Control is let through. The modifiers come from the event itself, not
        // from the live state.
        bool systemKey = (keysym.mod & KMOD_ALT) && !(keysym.mod & KMOD_CTRL);
        int32_t virtualKey = ScancodeToVirtualKey(keysym.scancode);
        if (systemKey || virtualKey == VIRTUAL_KEY_MENU || virtualKey == 0) return messages;
        messages.emplace_back(virtualKey, WINDOW_MESSAGE_KEY_DOWN);
        // The character follows its key-down. Printable keys add none here, since their text
        // arrives in a separate SDL_TEXTINPUT event and would otherwise be typed twice.
        if (int32_t character = TypedControlCharacter(virtualKey)) messages.emplace_back(character, WINDOW_MESSAGE_CHAR);
    } else if (event.type == SDL_TEXTINPUT) {
        // One event can carry several characters, each becoming its own message. The cast through
        // uint8_t keeps codes above 127 positive where char is signed.
        for (char byte : Utf8ToWindows1252(event.text.text))
            messages.emplace_back(static_cast<uint8_t>(byte), WINDOW_MESSAGE_CHAR);
    }
    return messages;
}

// With Control up, the A key's key-down (65) is dropped and its character 'a' (97) is queued; with
// Control down it is the reverse. IsSpecialKey still reads the live modifiers, whatever
// controlDown says.
bool IsQueuedKeyMessage(const CKeyMessage& message, bool controlDown) {
    if (message.IsCharacter()) return !controlDown && !message.IsSpecialKey();
    return controlDown || message.IsSpecialKey();
}

// Keeps the order of TranslateKeyEvent. With Control up, Enter leaves only its character 13 and
// Tab only its key-down 9, while Escape leaves both its key-down and its character 27.
std::vector<CKeyMessage> ClassifyKeyEvent(const SDL_Event& event, bool controlDown) {
    std::vector<CKeyMessage> queued;
    for (const CKeyMessage& message : TranslateKeyEvent(event))
        if (IsQueuedKeyMessage(message, controlDown)) queued.push_back(message);
    return queued;
}
