// A large map of the form of the sample world, generated at run time for measurements: about 2,000
// provinces on a 2048 x 1024 map, land and sea decided by smooth noise, one province per cell of a
// jittered grid, ports on every coast.
#pragma once

#include <cstdint>
#include <string>

struct SLargeMapFacts {
    int32_t landCount = 0;
    int32_t seaCount = 0;
};

// Writes "default.map" and every file it names into the folder (created when missing).
SLargeMapFacts WriteLargeMap(const std::string& folder);
