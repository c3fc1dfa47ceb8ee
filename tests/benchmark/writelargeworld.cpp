// Writes the benchmarks' large world as a game folder, for the headless game of
// tools/run-large-world.sh: write_large_world <folder> <sample game folder>. The folder is taken
// relative to the working folder (the map's files are written through the engine's files, which take
// relative names only); the sample game folder's other folders and files are linked into it.
#include <cstdio>
#include <exception>
#include <string>

#include "base/exception.h"
#include "largemap.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_large_world <folder> <sample game folder>\n");
        return 2;
    }
    try {
        const SLargeWorldFacts facts = WriteLargeWorld(argv[1], argv[2]);
        std::printf("%s: %d land provinces, %d sea zones, %d countries\n", argv[1], facts.map.landCount,
                    facts.map.seaCount, facts.countryCount);
    } catch (const std::exception& error) {
        // A folder, link or file that cannot be made (one already there, a full disk): said, not aborted.
        std::fprintf(stderr, "write_large_world: %s\n", error.what());
        return 1;
    } catch (const CException& error) {
        // The map's bitmaps, written through the engine's files.
        std::fprintf(stderr, "write_large_world: %s\n", error.GetText().c_str());
        return 1;
    }
    return 0;
}
