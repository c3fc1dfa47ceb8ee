// A clock that reads the time the test sets, always running.
#pragma once

#include "platform/clock.h"

class CSetClock final : public CClock {
public:
    void Start() override {}
    void Reset() override { time = 0.0; }
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return time; }
    bool IsRunning() override { return true; }
    double time = 0.0;
};
