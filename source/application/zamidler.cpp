// The game's idler base: the mouse and keyboard it keeps and its queue of input events.
#include "application/zamidler.h"

#include <algorithm>

#include "platform/input.h"

void CZAMIdler::Attach(CMouse* mouse, CKeyboard* keyboard) {
    m_mouse = mouse;
    m_keyboard = keyboard;
}

void CZAMIdler::PostInputEvent(const CInputEvent& event) { m_events.push_back(event); }

std::vector<CInputEvent> CZAMIdler::TakeInputEvents() {
    std::vector<CInputEvent> events;
    events.swap(m_events);
    return events;
}

void CZAMIdler::UpdateDevices() {
    if (m_mouse) m_mouse->Update();
    if (m_keyboard) m_keyboard->Update();
}

bool CZAMIdler::HasEventWindow(int32_t eventId) const {
    return std::find(m_eventWindows.begin(), m_eventWindows.end(), eventId) != m_eventWindows.end();
}

void CZAMIdler::RemoveEventWindow(int32_t eventId) {
    const auto at = std::find(m_eventWindows.begin(), m_eventWindows.end(), eventId);
    if (at != m_eventWindows.end()) m_eventWindows.erase(at);
}
