// The in-game screen's least interface: its windows, their buttons and the layout.
#include "application/screeninterface.h"

#include <algorithm>

namespace {

// The sample interface's event window (data/interface/event.gui holds its option button and the two
// positions; the window types come into that file with the game's interface factory).
constexpr SPoint EventWindowBackground{440, 320};
constexpr SPoint EventOptionStart{40, 220};
constexpr SPoint EventOptionOffset{0, 40};

}  // namespace

// A disabled button ignores the click entirely. Otherwise m_pressed is held true just while the
// handler runs, and a button without a handler only flips it on and off.
void CScreenButton::Click() {
    if (m_state == STATE_DISABLED) return;
    m_pressed = true;
    if (m_onClick) m_onClick();
    m_pressed = false;
}

std::string CScreenWindow::GetText(const std::string& box) const {
    const auto found = m_texts.find(box);
    return found == m_texts.end() ? std::string() : found->second;
}

// The reference is to the heap object, so it stays valid when later additions make m_buttons grow.
CScreenButton& CScreenWindow::AddButton(const std::string& child, std::unique_ptr<CScreenButton> button) {
    m_buttons.emplace_back(child, std::move(button));
    return *m_buttons.back().second;
}

// Searches in the order of adding, so of two buttons with the same name the first is found; null
// when none matches.
CScreenButton* CScreenWindow::FindButton(const std::string& child) const {
    for (const auto& [name, button] : m_buttons)
        if (name == child) return button.get();
    return nullptr;
}

CScreenInterface::CScreenInterface() {
    SetWindowType("EventWindow", EventWindowBackground);
    SetPosition("event_option_start", EventOptionStart);
    SetPosition("event_option_offset", EventOptionOffset);
}

// The type need not be registered: "EventWindow" gets {440, 320}, an unknown type a default
// SPoint. Opening a type twice gives two separate windows.
CScreenWindow& CScreenInterface::OpenWindow(const std::string& type) {
    const auto found = m_windowTypes.find(type);
    m_windows.push_back(std::make_unique<CScreenWindow>(type, found == m_windowTypes.end() ? SPoint{} : found->second));
    return *m_windows.back();
}

// Matched by address, not type, so a twin window stays open. Erasing destroys the window, and
// references to it dangle afterwards.
void CScreenInterface::CloseWindow(const CScreenWindow& window) {
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [&window](const auto& open) { return open.get() == &window; });
    if (found != m_windows.end()) m_windows.erase(found);
}

std::vector<const CScreenWindow*> CScreenInterface::GetWindows() const {
    std::vector<const CScreenWindow*> windows;
    for (const auto& window : m_windows) windows.push_back(window.get());
    return windows;
}

// An unknown name yields a default SPoint, not an error.
SPoint CScreenInterface::GetPosition(const std::string& name) const {
    const auto found = m_positions.find(name);
    return found == m_positions.end() ? SPoint{} : found->second;
}
