// The computer player's own generator: the draws of its choices (its answers to diplomatic offers, the
// rebels' targets, the automatic merchants), 0 to 32767 each. It is never seeded from the clock: the
// daily tick seeds it afresh from the synchronised base seed and call count, so that every machine and
// a game loaded from a save draw the same numbers on the same day. Tests may script the next draws.
#pragma once

#include <cstdint>
#include <vector>

// The next draw, 0 to 32767: a scripted value first, while any is left.
int32_t AIRandom();
// Seeds the generator from the synchronised state of the day.
void SeedAIRandom(int32_t baseSeed, int32_t callCount);
// The next draws return these values in order (each taken as it is), then the generator goes on.
void ScriptAIRandom(std::vector<int32_t> values);
