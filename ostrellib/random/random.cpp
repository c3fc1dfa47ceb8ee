// The synchronised random generator and independent CRandom objects.
#include "random/random.h"

#include <ctime>

#include "log/logstream.h"

namespace {
// The private part of the synchronised generator's process-wide state.
struct SSyncedRandomState {
    int32_t currentSeed = 1;
    int32_t baseSeed = 0;
    int32_t callCount = 0;
    bool logging = false;
    bool scopeFlag = false;
};

SSyncedRandomState g_synced;

// The integer draw keeps bits 16 to 30 of the seed, the float draw bits 0 to 30 scaled by 2^-31.
int IntegerFromSeed(int32_t seed) { return static_cast<int>((static_cast<uint32_t>(seed) >> 16) & 0x7FFF); }

float FloatFromSeed(int32_t seed) {
    // The product is exact in double; the narrowing to float rounds to nearest, so the 64 largest
    // 31-bit values give exactly 1.0.
    const double scale = 1.0 / 2147483648.0;
    return static_cast<float>(static_cast<double>(static_cast<uint32_t>(seed) & 0x7FFFFFFFu) * scale);
}

void CountSyncedDraw() {
    SetRandomCallCount(static_cast<int32_t>(static_cast<uint32_t>(GetRandomCallCount()) + 1u));
    g_synced.currentSeed = StepRandomSeed(g_synced.currentSeed);
}
}  // namespace

int32_t StepRandomSeed(int32_t seed) {
    return static_cast<int32_t>(static_cast<uint32_t>(seed) * 214013u + 2531011u);
}

int32_t CRandom::SetSeed(int32_t value) {
    m_seed = value;
    return value;
}

namespace {
RandomTimeSource g_timeSource = nullptr;
}  // namespace

void SetRandomTimeSource(RandomTimeSource source) { g_timeSource = source; }

void CRandom::SeedFromTime() {
    const int64_t time = g_timeSource ? g_timeSource() : static_cast<int64_t>(std::time(nullptr));
    m_seed = static_cast<int32_t>(static_cast<uint32_t>(time));
}

int CRandom::Next() {
    m_seed = StepRandomSeed(m_seed);
    return IntegerFromSeed(m_seed);
}

float CRandom::NextFloat() {
    m_seed = StepRandomSeed(m_seed);
    return FloatFromSeed(m_seed);
}

int SyncedRandom(int callerId) {
    CountSyncedDraw();
    const int value = IntegerFromSeed(g_synced.currentSeed);
    if (g_synced.logging) LOG(LOG_RANDOM) << "Random called from " << callerId << " " << value << std::endl;
    return value;
}

float SyncedRandomFloat(int callerId) {
    CountSyncedDraw();
    const float value = FloatFromSeed(g_synced.currentSeed);
    if (g_synced.logging) LOG(LOG_RANDOM) << "Random called from " << callerId << " " << value << std::endl;
    return value;
}

int32_t StepRandomSeed(int32_t seed, uint32_t steps) {
    // Skipping ahead: n steps of x -> a x + c are one step of x -> A x + C, where (A, C) are built
    // by repeated squaring of (a, c). The result is exactly that of n single steps, but a count
    // from a hostile or corrupt command cannot keep the machine busy for billions of steps.
    uint32_t multiplier = 214013u, increment = 2531011u;
    uint32_t totalMultiplier = 1u, totalIncrement = 0u;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1u) {
            totalMultiplier *= multiplier;
            totalIncrement = totalIncrement * multiplier + increment;
        }
        increment = (multiplier + 1u) * increment;
        multiplier *= multiplier;
    }
    return static_cast<int32_t>(totalMultiplier * static_cast<uint32_t>(seed) + totalIncrement);
}

void RestoreRandomState() {
    g_synced.currentSeed = StepRandomSeed(GetRandomBaseSeed(), static_cast<uint32_t>(GetRandomCallCount()));
}

int32_t GetRandomCurrentSeed() { return g_synced.currentSeed; }

int32_t GetRandomBaseSeed() { return g_synced.baseSeed; }
void SetRandomBaseSeed(int32_t baseSeed) { g_synced.baseSeed = baseSeed; }
int32_t GetRandomCallCount() { return g_synced.callCount; }
void SetRandomCallCount(int32_t callCount) { g_synced.callCount = callCount; }

bool IsRandomLogging() { return g_synced.logging; }
void SetRandomLogging(bool on) { g_synced.logging = on; }

void SetRandomScopeFlag(bool value) { g_synced.scopeFlag = value; }
bool GetRandomScopeFlag() { return g_synced.scopeFlag; }
