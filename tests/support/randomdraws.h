// Tests of rules that draw from the synchronised generator: the generator has no injection point, so
// a test finds where in its fixed sequence the draws it needs fall and starts the generator there.
// CRandomState keeps the generator's state (and its logging switch) for the test and puts it back
// afterwards; with SetRandomLogging on, a CLogRecorder sees every draw as a "Random" line.
#pragma once

#include <cstdint>
#include <vector>

#include "random/random.h"

// The call count from which the next draws of the synchronised generator with that base seed give,
// modulo `modulus`, the wanted values in order; -1 when none lies below the limit.
inline int32_t FindRandomCallCount(int32_t baseSeed, const std::vector<int>& wanted, int modulus,
                                   int32_t limit = 1'000'000) {
    // A generator of its own steps through the same sequence with the same draws.
    CRandom sequence;
    sequence.SetSeed(baseSeed);
    std::vector<int> window;  // the latest draws, as many as wanted
    for (int32_t count = 1; count <= limit + static_cast<int32_t>(wanted.size()); ++count) {
        window.push_back(sequence.Next() % modulus);
        if (window.size() > wanted.size()) window.erase(window.begin());
        if (window == wanted) return count - static_cast<int32_t>(wanted.size());
    }
    return -1;
}

// The call count from which the next `count` draws of the synchronised generator with that base seed
// (raw, in order) satisfy the test; -1 when none lies below the limit. For draws whose values depend
// on one another, or that only need to fall in a range.
template <class Test>
int32_t FindRandomCallCountWhere(int32_t baseSeed, size_t count, Test test, int32_t limit = 1'000'000) {
    CRandom sequence;
    sequence.SetSeed(baseSeed);
    std::vector<int> window;
    for (int32_t drawn = 1; drawn <= limit + static_cast<int32_t>(count); ++drawn) {
        window.push_back(sequence.Next());
        if (window.size() > count) window.erase(window.begin());
        if (window.size() == count && test(window)) return drawn - static_cast<int32_t>(count);
    }
    return -1;
}

// Sets the base seed and call count and the current seed from them: the next draw is draw
// callCount + 1 of that sequence.
inline void StartRandomAt(int32_t baseSeed, int32_t callCount) {
    SetRandomBaseSeed(baseSeed);
    SetRandomCallCount(callCount);
    RestoreRandomState();
}

// Keeps the synchronised generator's state for a test and restores it when destroyed.
class CRandomState final {
public:
    CRandomState()
        : m_baseSeed(GetRandomBaseSeed()), m_callCount(GetRandomCallCount()), m_logging(IsRandomLogging()) {}
    ~CRandomState() {
        SetRandomLogging(m_logging);
        StartRandomAt(m_baseSeed, m_callCount);
    }
    CRandomState(const CRandomState&) = delete;
    CRandomState& operator=(const CRandomState&) = delete;

private:
    int32_t m_baseSeed;
    int32_t m_callCount;
    bool m_logging;
};
