// The computer player's generator.
#include "ai/airandom.h"

#include <cstddef>
#include <utility>

#include "random/random.h"

namespace {

// A step apart from the synchronised generator's own sequence, so that the two do not draw alike.
constexpr int32_t SeedMix = 0x2F6B1D35;

struct SAIRandom {
    CRandom generator;
    std::vector<int32_t> script;
    size_t next = 0;
};

SAIRandom& State() {
    static SAIRandom state;
    return state;
}

}  // namespace

int32_t AIRandom() {
    SAIRandom& state = State();
    if (state.next < state.script.size()) return state.script[state.next++];
    return state.generator.Next();
}

void SeedAIRandom(int32_t baseSeed, int32_t callCount) {
    const int32_t seed = StepRandomSeed(baseSeed ^ SeedMix, static_cast<uint32_t>(callCount));
    State().generator.SetSeed(seed);
}

void ScriptAIRandom(std::vector<int32_t> values) {
    SAIRandom& state = State();
    state.script = std::move(values);
    state.next = 0;
}
