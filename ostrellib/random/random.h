// Random numbers. CRandom is an independent generator for code that need not stay in step between
// machines. The synchronised generator is one process-wide state (current seed, base seed, call
// count) that game logic draws from in command order; two machines are in step exactly when their
// base seeds and call counts agree, and RestoreRandomState puts a machine back in step from them.
// Both are the same linear congruential generator: seed = seed * 214013 + 2531011 (mod 2^32).
#pragma once

#include <cstdint>

class CRandom {
public:
    CRandom() = default;

    // Sets the seed and returns it.
    int32_t SetSeed(int32_t value);
    // Seeds with the low 32 bits of the current calendar time in seconds, or of what the time source
    // set with SetRandomTimeSource answers.
    void SeedFromTime();
    int32_t GetSeed() const { return m_seed; }

    // Steps the seed; returns bits 16 to 30 of the new seed, 0 to 32767.
    int Next();
    // Steps the seed; returns bits 0 to 30 of the new seed times 2^-31, 0 to 1 inclusive.
    float NextFloat();

private:
    int32_t m_seed = 1;
};

// What SeedFromTime reads instead of the clock (a run that must repeat reads a count of its own);
// none puts the clock back.
using RandomTimeSource = int64_t (*)();
void SetRandomTimeSource(RandomTimeSource source);

// One step of the generator, in wrapping 32-bit arithmetic; and the seed after that many steps.
int32_t StepRandomSeed(int32_t seed);
int32_t StepRandomSeed(int32_t seed, uint32_t steps);

// Synchronised draws; the caller id names the call site in the log line and has no other use.
int SyncedRandom(int callerId);
float SyncedRandomFloat(int callerId);

// Sets the current seed to the base seed stepped call-count times; the call count is not changed.
void RestoreRandomState();

// The current seed is private to the generator; this reads it (out-of-sync reports and tests).
int32_t GetRandomCurrentSeed();

// The state that defines synchronisation: the seed the current seed was derived from and the number
// of draws made since. Game code reads and writes them (set-seed and daily-tick commands).
int32_t GetRandomBaseSeed();
void SetRandomBaseSeed(int32_t baseSeed);
int32_t GetRandomCallCount();
void SetRandomCallCount(int32_t callCount);

// The logging switch: when on, every synchronised draw writes a "Random" log line. Off at start-up.
bool IsRandomLogging();
void SetRandomLogging(bool on);

// A flag that game code sets and restores around some of its passes; the generator does not use it.
void SetRandomScopeFlag(bool value);
bool GetRandomScopeFlag();
