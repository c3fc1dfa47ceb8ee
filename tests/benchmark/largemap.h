// A large map of the form of the sample world, generated at run time for measurements: about 2,000
// provinces on a 2048 x 1024 map, land and sea decided by smooth noise, one province per cell of a
// jittered grid, ports on every coast.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct SLargeMapFacts {
    int32_t landCount = 0;
    int32_t seaCount = 0;
};

// Writes "default.map" and every file it names into the folder (created when missing).
SLargeMapFacts WriteLargeMap(const std::string& folder);

// The run's working folder: a fresh folder in the temporary folder, made the current one, with the
// large map written into "map"; removed when the run ends.
struct SLargeMapFolder {
    explicit SLargeMapFolder(const std::string& name);
    ~SLargeMapFolder();

    std::filesystem::path folder;
    SLargeMapFacts facts;
};

// The tag of the index-th country of a generated world: "AAA", "AAB", … "AZZ".
std::string LargeWorldTag(int32_t index);
