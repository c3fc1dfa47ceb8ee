// The blink of one interface icon.
#include "frontend/iconblink.h"

#include "gui/icon.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

CIconBlink::CIconBlink(CIcon* icon, CClock* clock) : m_icon(icon), m_clock(clock) {
    // Both times start equal, so the first toggle waits a full interval.
    m_start = m_lastToggle = Now();
}

double CIconBlink::Now() const { return m_clock != nullptr ? m_clock->GetTime() : GetTime(); }

bool CIconBlink::Update() {
    const double now = Now();
    if (now - m_start > Duration) {
        if (m_icon != nullptr) m_icon->SetFrame(0);
        return false;
    }
    if (now - m_lastToggle > Interval) {
        // Counting restarts from now instead of adding the interval, so a gap of 0.35 seconds
        // causes one toggle, not three.
        m_lastToggle = now;
        if (m_icon != nullptr) m_icon->SetFrame(m_icon->GetObjectFrame() == 0 ? 2 : 0);
    }
    return true;
}
