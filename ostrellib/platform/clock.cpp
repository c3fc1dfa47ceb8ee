// The steady clock.
#include "platform/clock.h"

#include <chrono>

int64_t CSteadyClock::ReadCounter() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CSteadyClock::Start() {
    m_stopped = false;
    // The kept seconds stay as they are, so calling this on a running clock drops the time counted
    // since the previous start.
    m_startCount = ReadCounter();
}

void CSteadyClock::Reset() {
    m_accumulatedSeconds = 0;
    m_stopped = true;
}

void CSteadyClock::Stop() {
    // GetTime must be read while the clock still counts as running; stopping at 2.9 seconds keeps
    // 2.
    m_accumulatedSeconds = static_cast<int64_t>(GetTime());
    m_stopped = true;
}

void CSteadyClock::Resume() {
    Start();
}

double CSteadyClock::GetTime() {
    if (m_stopped) return static_cast<double>(m_accumulatedSeconds);
    return static_cast<double>(ReadCounter() - m_startCount) * 1e-9 + static_cast<double>(m_accumulatedSeconds);
}

bool CSteadyClock::IsRunning() {
    return !m_stopped;
}
