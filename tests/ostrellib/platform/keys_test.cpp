/*
 * Checks how keys are represented, as a code paired with the message that brought it, and how SDL
 * events are turned into such pairs. The message matters because codes overlap: 38 is the up arrow
 * as a key-down but the ampersand as a character. Questions about a key read the live SDL modifier
 * state, which the tests set for a scope, whereas classifying an event takes the state of Control
 * as an argument.
 */
#include "platform/keys.h"

#include "platform/inputevent.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t Down = WINDOW_MESSAGE_KEY_DOWN;
constexpr int32_t Char = WINDOW_MESSAGE_CHAR;

// Sets the live modifier state that the key tests read, for the length of a scope.
class CModifiers {
public:
    CModifiers(bool shift, bool control) {
        SDL_SetModState(static_cast<SDL_Keymod>((shift ? KMOD_LSHIFT : 0) | (control ? KMOD_LCTRL : 0)));
    }
    // Clears all modifiers instead of restoring the former ones, so these scopes must not be
    // nested: the end of an inner one would also end the outer one.
    ~CModifiers() { SDL_SetModState(KMOD_NONE); }
};

// Fills in the scancode and modifiers but not the keycode, so the expected results rest on the
// physical key.
SDL_Event KeyDown(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event TextInput(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // strncpy fills the space left over with zeros, so the short texts used here are terminated.
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

}  // namespace

TEST(KeyMessage, SpecialKeysFollowTheModifiers) {
    struct Case {
        int32_t key, message;
        bool shift, control;
        bool special;
    };
    // Insert is special only together with Shift or Control, while Delete stops being special with
    // Shift. The pair 135 and 136 marks the end of the function keys.
    for (auto c : std::initializer_list<Case>{
             {37, Down, false, false, true},   // left
             {37, Down, true, false, true},    // Shift+left selects
             {37, Down, true, true, true},     // Control+Shift+left
             {45, Down, false, false, false},  // plain Insert
             {45, Down, true, false, true},    // Shift+Insert pastes
             {45, Down, false, true, true},    // Control+Insert copies
             {46, Down, false, false, true},   // Delete
             {46, Down, true, false, false},   // Shift+Delete
             {9, Char, false, false, true},    // the Tab character
             {97, Char, false, false, false},  // a
             {38, Char, false, false, false},  // the ampersand is no up key
             {38, Down, false, false, true},
             {135, Down, false, false, true},  // F24
             {136, Down, false, false, false},
             {65, Down, false, false, false},  // the letter A as a key-down
             {19, Down, false, false, true},   // Pause
             {16, Down, true, false, true},    // Shift itself
             {17, Down, false, true, true},    // Control itself
             {27, Char, false, false, false},  // the Escape character is no special key
             {33, Char, false, false, false}}) {
        // Must be in place before IsSpecialKey is called, and ends with each case so that no
        // modifier carries over to the next.
        CModifiers modifiers(c.shift, c.control);
        EXPECT_EQ(CKeyMessage(c.key, c.message).IsSpecialKey(), c.special)
            << c.key << "/" << c.message << " shift " << c.shift << " control " << c.control;
    }
}

TEST(KeyMessage, ArrowTestsReadShiftAndControl) {
    // Built once, before any modifier is set, and asked again in each scope: the answers change
    // because modifiers are read when asked, not stored in the key.
    CKeyMessage left(37, Down);
    {
        CModifiers none(false, false);
        EXPECT_TRUE(left.IsLeftKey());
        EXPECT_FALSE(left.IsShiftLeft());
    }
    {
        CModifiers shift(true, false);
        EXPECT_FALSE(left.IsLeftKey());
        EXPECT_TRUE(left.IsShiftLeft());
        EXPECT_FALSE(CKeyMessage(37, Char).IsShiftLeft());
    }
    {
        CModifiers both(true, true);
        EXPECT_FALSE(left.IsLeftKey());
        // Control does not cancel the Shift test, so with both held the key answers to both. The
        // plain IsLeftKey refuses it.
        EXPECT_TRUE(left.IsShiftLeft());
        EXPECT_TRUE(left.IsControlLeft());
        EXPECT_TRUE(CKeyMessage(39, Down).IsControlRight());
    }
}

TEST(KeyMessage, TextAndEquality) {
    EXPECT_EQ(CKeyMessage(97, Char).GetText(), "a");
    // The text is the single byte of the character code, not its UTF-8 form. A key-down has no
    // text at all.
    EXPECT_EQ(CKeyMessage(0xE9, Char).GetText(), "\xE9");
    EXPECT_EQ(CKeyMessage(65, Down).GetText(), "");
    EXPECT_TRUE(CKeyMessage(9, Char).IsTabKey());
    EXPECT_TRUE(CKeyMessage(9, Char).IsCharacter());
    EXPECT_TRUE(CKeyMessage().IsEmpty());
    EXPECT_TRUE(CKeyMessage(5, Down).Equals(CKeyMessage(5, Down)));
    EXPECT_FALSE(CKeyMessage(5, Down).Equals(CKeyMessage(5, Char)));
}

TEST(KeyMessage, KeysFromNames) {
    struct Case { const char* name; CKeyMessage key; };
    // Names are matched with their case, and an unknown one gives the empty key {0, 0}. Any other
    // single character stands for itself as a character message. The byte 0xE9 passes through a
    // signed char and so comes out as 233 - 256 = -23.
    for (const auto& c : std::initializer_list<Case>{
             {"RIGHT", {39, Down}}, {"LEFT", {37, Down}}, {"ESCAPE", {27, Down}}, {"SPACE", {32, Char}},
             {"ENTER", {13, Char}}, {"PAGE_UP", {33, Down}}, {"PAGE_DOWN", {34, Down}}, {"F1", {112, Down}},
             {"F8", {119, Down}}, {"F9", {0, 0}}, {"x", {120, Char}}, {"\xE9", {-23, Char}},
             {"right", {0, 0}}, {"", {0, 0}}, {"UP", {0, 0}}}) {
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    }
}

TEST(KeyMessage, ScancodesBecomeVirtualKeys) {
    struct Case { SDL_Scancode scancode; int32_t key; };
    // Left and right variants share a code, as do both Enter keys. SDL numbers F13 to F24 apart
    // from F1 to F12 and puts 0 after 9, so the ends of these ranges are checked separately.
    // Keypad 1 gives 97, the code of the character a, and only the message tells them apart.
    for (auto c : std::initializer_list<Case>{
             {SDL_SCANCODE_A, 'A'}, {SDL_SCANCODE_Z, 'Z'}, {SDL_SCANCODE_1, '1'}, {SDL_SCANCODE_0, '0'},
             {SDL_SCANCODE_F1, 112}, {SDL_SCANCODE_F12, 123}, {SDL_SCANCODE_F24, 135}, {SDL_SCANCODE_KP_1, 97},
             {SDL_SCANCODE_KP_0, 96}, {SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_DOWN, 40}, {SDL_SCANCODE_HOME, 36},
             {SDL_SCANCODE_PAGEUP, 33}, {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_RCTRL, 17},
             {SDL_SCANCODE_LSHIFT, 16}, {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_KP_ENTER, 13},
             {SDL_SCANCODE_PAUSE, 19}, {SDL_SCANCODE_GRAVE, 192}, {SDL_SCANCODE_UNKNOWN, 0}}) {
        EXPECT_EQ(ScancodeToVirtualKey(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
    }
}

// What the window procedure queues for each SDL keyboard event: navigation and editing keys as
// key-downs, everything else as characters, and with Control every key as a key-down.
TEST(KeyMessage, ClassifiesSdlKeyEvents) {
    struct Case {
        const char* what;
        SDL_Event event;
        // Passed separately because an SDL text event carries no modifiers of its own.
        bool control;
        std::vector<CKeyMessage> queued;
    };
    // A letter queues nothing on its key event, since its text event follows and it would
    // otherwise arrive twice. Under Control it is the other way round. Enter and Backspace bring
    // no text event, so their key event supplies the character, and Escape queues a key-down and
    // then a character. Text is converted from UTF-8 to one byte per character: the euro sign,
    // three bytes long, becomes 0x80 as in Windows-1252.
    const std::vector<Case> cases = {
        {"letter key", KeyDown(SDL_SCANCODE_A), false, {}},
        {"letter text", TextInput("a"), false, {{'a', Char}}},
        {"Control+A", KeyDown(SDL_SCANCODE_A, KMOD_LCTRL), true, {{'A', Down}}},
        {"text under Control", TextInput("a"), true, {}},
        {"Tab", KeyDown(SDL_SCANCODE_TAB), false, {{9, Down}}},
        {"Enter", KeyDown(SDL_SCANCODE_RETURN), false, {{13, Char}}},
        {"Backspace", KeyDown(SDL_SCANCODE_BACKSPACE), false, {{8, Char}}},
        {"Escape", KeyDown(SDL_SCANCODE_ESCAPE), false, {{27, Down}, {27, Char}}},
        {"left arrow", KeyDown(SDL_SCANCODE_LEFT), false, {{37, Down}}},
        {"F5", KeyDown(SDL_SCANCODE_F5), false, {{116, Down}}},
        {"Pause", KeyDown(SDL_SCANCODE_PAUSE), false, {{19, Down}}},
        {"Insert", KeyDown(SDL_SCANCODE_INSERT), false, {}},
        {"Control itself", KeyDown(SDL_SCANCODE_LCTRL, KMOD_LCTRL), true, {{17, Down}}},
        {"Alt+F", KeyDown(SDL_SCANCODE_F, KMOD_LALT), false, {}},
        {"Alt itself", KeyDown(SDL_SCANCODE_LALT, KMOD_LALT), false, {}},
        {"section sign", TextInput("\xC2\xA7"), false, {{0xA7, Char}}},
        {"euro sign", TextInput("\xE2\x82\xAC"), false, {{0x80, Char}}},
        {"two characters", TextInput("ab"), false, {{'a', Char}, {'b', Char}}},
        {"tab text", TextInput("\t"), false, {}},
    };
    // Comparing whole vectors also checks the number and order of messages, which matters for
    // Escape and for the two-character text.
    for (const Case& c : cases) EXPECT_EQ(ClassifyKeyEvent(c.event, c.control), c.queued) << c.what;
}
