// The least interface of the in-game screen: windows made from an interface type name, holding text
// boxes by name, buttons and a background size, and named positions. Until the game's interface
// factory builds these from the .gui types, the screen keeps every window it opened, with what was set
// on it, so that tests and the screen's later drawing read the same record.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/point.h"

// A button of an interface type: its text, position, name and state. A click on a button in the
// normal state sets its pressed flag for the time its click handler runs; a disabled button reports no
// press and calls nothing.
class CScreenButton {
public:
    enum EState : int32_t { STATE_NORMAL = 0, STATE_DISABLED = 1 };

    explicit CScreenButton(std::string type) : m_type(std::move(type)) {}

    const std::string& GetType() const { return m_type; }
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    SPoint GetPosition() const { return m_position; }
    void SetPosition(SPoint position) { m_position = position; }
    EState GetState() const { return m_state; }
    void SetState(EState state) { m_state = state; }
    bool IsPressed() const { return m_pressed; }
    // The handler of a click (one per button; a second replaces the first).
    void SetClickHandler(std::function<void()> handler) { m_onClick = std::move(handler); }
    // The player clicks the button.
    void Click();

private:
    std::string m_type;
    std::string m_text;
    std::string m_name;
    SPoint m_position;
    EState m_state = STATE_NORMAL;
    bool m_pressed = false;
    std::function<void()> m_onClick;
};

// A window of an interface type: text boxes by name, child buttons by name in the order they were
// added, and the size of its background.
class CScreenWindow {
public:
    CScreenWindow(std::string type, SPoint backgroundSize) : m_type(std::move(type)), m_background(backgroundSize) {}

    const std::string& GetType() const { return m_type; }
    // The text of a text box; empty for a box never set.
    void SetText(const std::string& box, std::string text) { m_texts[box] = std::move(text); }
    std::string GetText(const std::string& box) const;
    // Adds the button as the named child; the window owns it.
    CScreenButton& AddButton(const std::string& child, std::unique_ptr<CScreenButton> button);
    // The child of the name, or none.
    CScreenButton* FindButton(const std::string& child) const;
    int32_t GetButtonCount() const { return static_cast<int32_t>(m_buttons.size()); }
    SPoint GetBackgroundSize() const { return m_background; }
    void SetBackgroundSize(SPoint size) { m_background = size; }

private:
    std::string m_type;
    SPoint m_background;
    std::map<std::string, std::string> m_texts;
    std::vector<std::pair<std::string, std::unique_ptr<CScreenButton>>> m_buttons;
};

// The windows open on the screen and the layout they are made from. The layout starts as the sample
// interface's: the window type "EventWindow" and the positions "event_option_start" and
// "event_option_offset".
class CScreenInterface {
public:
    CScreenInterface();

    // A window of the type, open until CloseWindow; an unknown type gives a window without background.
    CScreenWindow& OpenWindow(const std::string& type);
    // Closes and destroys the window (its owner's call); nothing for a window not open here.
    void CloseWindow(const CScreenWindow& window);
    // The open windows, oldest first.
    std::vector<const CScreenWindow*> GetWindows() const;

    // The named position; (0, 0) for an unknown name.
    SPoint GetPosition(const std::string& name) const;
    void SetPosition(const std::string& name, SPoint position) { m_positions[name] = position; }
    // The background size of windows of the type.
    void SetWindowType(const std::string& type, SPoint backgroundSize) { m_windowTypes[type] = backgroundSize; }

private:
    std::map<std::string, SPoint> m_positions;
    std::map<std::string, SPoint> m_windowTypes;
    std::vector<std::unique_ptr<CScreenWindow>> m_windows;
};
