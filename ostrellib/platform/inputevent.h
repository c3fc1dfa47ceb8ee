// One input event as the window procedure queues it to the current screen: a key (key code or
// character with the window message that carried it) or a device button (mouse press, release,
// double click or wheel). The screens copy events; the GUI framework consumes them and marks the
// ones a widget used as handled.
#pragma once

#include <cstdint>

class CMouse;

// The window messages that carry keyboard and mouse input, numbered as on Windows: the window
// procedure hands them to the keyboard and the mouse (HandleMessage) with the same parameters.
enum : uint32_t {
    WINDOW_MESSAGE_KEY_DOWN = 256,           // wParam: virtual-key code
    WINDOW_MESSAGE_CHAR = 258,               // wParam: character (Windows-1252)
    WINDOW_MESSAGE_LEFT_BUTTON_DOWN = 513,   // lParam: x in the low 16 bits, y in the high 16 bits
    WINDOW_MESSAGE_LEFT_BUTTON_UP = 514,
    WINDOW_MESSAGE_LEFT_DOUBLE_CLICK = 515,
    WINDOW_MESSAGE_RIGHT_BUTTON_DOWN = 516,
    WINDOW_MESSAGE_RIGHT_BUTTON_UP = 517,
    WINDOW_MESSAGE_RIGHT_DOUBLE_CLICK = 518,
    WINDOW_MESSAGE_MIDDLE_BUTTON_DOWN = 519,
    WINDOW_MESSAGE_MIDDLE_BUTTON_UP = 520,
    WINDOW_MESSAGE_MIDDLE_DOUBLE_CLICK = 521,
    WINDOW_MESSAGE_MOUSE_WHEEL = 522,        // wParam: signed wheel delta in the high 16 bits, 120 a notch
};

// The parameters of the mouse messages.
inline int64_t MakePointParameter(int32_t x, int32_t y) {
    return static_cast<int64_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
inline uint64_t MakeWheelParameter(int32_t delta) {
    return static_cast<uint64_t>(static_cast<uint32_t>(delta & 0xFFFF) << 16);
}

enum : int32_t {
    INPUT_CLASS_DEVICE = 0,
    INPUT_CLASS_KEY = 1,
};

enum : int32_t {
    INPUT_KIND_MOVED = 1,
    INPUT_KIND_WHEEL = 2,
    INPUT_KIND_PRESSED = 3,
    INPUT_KIND_RELEASED = 4,
    INPUT_KIND_DOUBLE_CLICK = 5,
};

enum : int32_t {
    INPUT_BUTTON_LEFT = 1,
    INPUT_BUTTON_RIGHT = 2,
    INPUT_BUTTON_MIDDLE = 3,
    INPUT_BUTTON_WHEEL = 4,
};

class CInputEvent {
public:
    // A key event: the key code (message 256, key down) or character (message 258).
    void InitKey(int32_t key, int32_t message) {
        *this = CInputEvent();
        m_first = key;
        m_second = message;
        m_class = INPUT_CLASS_KEY;
    }
    // A device event of the given kind and button.
    void InitButton(CMouse* device, int32_t kind, int32_t button) {
        *this = CInputEvent();
        m_class = INPUT_CLASS_DEVICE;
        m_device = device;
        m_kind = kind;
        m_button = button;
    }

    // The pair: key code or character and message for a key event, else a point.
    int32_t GetFirst() const { return m_first; }
    int32_t GetSecond() const { return m_second; }
    int32_t GetKey() const { return m_first; }
    int32_t GetMessage() const { return m_second; }
    bool IsKey() const { return m_class == INPUT_CLASS_KEY; }
    // A key event made from a character message.
    bool IsCharacter() const { return m_second == static_cast<int32_t>(WINDOW_MESSAGE_CHAR); }
    int32_t GetClass() const { return m_class; }
    CMouse* GetDevice() const { return m_device; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetButton() const { return m_button; }
    bool IsHandled() const { return m_handled; }
    void SetHandled(bool handled = true) { m_handled = handled; }

private:
    int32_t m_first = 0;
    int32_t m_second = 0;
    int32_t m_class = INPUT_CLASS_DEVICE;
    CMouse* m_device = nullptr;
    int32_t m_kind = 0;
    int32_t m_button = 0;
    bool m_handled = false;
};
