// The tutorial in its least form: started at a step (0 the first), ended before it is deleted.
#pragma once

#include <cstdint>

class CTutorial {
public:
    void Start(int32_t step) { m_step = step; }
    // The clean-up when the tutorial is ended.
    void End() { m_ended = true; }
    int32_t GetStep() const { return m_step; }
    bool IsEnded() const { return m_ended; }

private:
    int32_t m_step = 0;
    bool m_ended = false;
};
