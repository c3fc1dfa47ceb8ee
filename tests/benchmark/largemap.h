// A large map of the form of the sample world, generated at run time for measurements: about 2,000
// provinces on a 2048 x 1024 map, land and sea decided by smooth noise, one province per cell of a
// jittered grid, ports on every coast; and a whole game folder on it, with some 200 countries and the
// history of every country and land province.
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

struct SLargeWorldFacts {
    SLargeMapFacts map;
    int32_t countryCount = 0;
};

// A game folder of the large world in folder (relative to the working folder, as the map's files are
// written through the engine's files): the large map in "map"; in "common" the country list,
// the country files and colours of countryCount generated countries (tags from LargeWorldTag, each
// holding a run of neighbouring land provinces) beside the sample game's rebels, natives, pirates and
// curia, and the bookmark of the world's start, 1453.5.30, suggesting the first four generated
// countries; in "history" every generated country's and every land province's history (owner, core,
// culture, religion, goods, taxes; some centres of trade); every other folder and common file linked
// from the sample game folder sampleData.
SLargeWorldFacts WriteLargeWorld(const std::string& folder, const std::string& sampleData, int32_t countryCount = 200);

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

// The sample game folder: every folder of the sample data linked but the logs and the map, whose files
// are linked into a map folder of its own (the caches are calculated there).
void LinkSampleGame(const std::filesystem::path& folder, const std::string& sampleData);
// Every localisation table of the folder, one after the other, made the English text database, as
// start-up reads them.
void InitTexts(const std::filesystem::path& folder);
