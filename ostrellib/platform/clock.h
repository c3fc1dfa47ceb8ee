// Clocks: objects that count seconds from their start and can be stopped and resumed. While stopped
// a clock reports the time at which it was stopped, cut to whole seconds. The platform object makes
// them (CreateClock); one of them, the global clock, answers GetTime.
#pragma once

#include <cstdint>

class CClock {
public:
    virtual ~CClock() = default;
    // Starts (or restarts) counting on top of the whole seconds kept by the last Stop.
    virtual void Start() = 0;
    // Time 0, stopped.
    virtual void Reset() = 0;
    // Keeps the current time, truncated to whole seconds, and stops.
    virtual void Stop() = 0;
    // The same as Start.
    virtual void Resume() = 0;
    virtual double GetTime() = 0;
    virtual bool IsRunning() = 0;
};

// Always 0.0 and never running.
class CNullClock final : public CClock {
public:
    void Start() override {}
    void Reset() override {}
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return 0.0; }
    bool IsRunning() override { return false; }
};

// The real clock, on the monotonic steady clock of the standard library.
class CSteadyClock : public CClock {
public:
    void Start() override;
    void Reset() override;
    void Stop() override;
    void Resume() override;
    double GetTime() override;
    bool IsRunning() override;

protected:
    // Nanoseconds of the monotonic counter; a test clock may count its own time.
    virtual int64_t ReadCounter() const;

private:
    int64_t m_startCount = 0;
    int64_t m_accumulatedSeconds = 0;
    bool m_stopped = true;
};
