// A game folder of the sample game for the tests that start it, the sample game's texts, and the sample
// world loaded as the program loads it, for the suites that share one load.
//
// Every folder of data/ is linked into the game folder, except "logs" (a run writes its own), the
// folders that a test copies to change them, and "map": that is a folder of links to the map files
// whose "cache" is the sample map's kept cache (samplemapcache.h). A test that loads the map holds the
// cache's lock meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logrecorder.h"
#include "samplemapcache.h"
#include "testsupport.h"

class CHeadlessIdler;
class CSession;
class CZAMGraphics;
namespace definitions_test {
class CWorkingFolder;
}

class CSampleGameFolder {
public:
    // Copies the named folders of data/ and leaves out the skipped ones (the test makes its own).
    explicit CSampleGameFolder(const std::vector<std::string>& copied = {},
                               const std::vector<std::string>& skipped = {});
    CSampleGameFolder(const CSampleGameFolder&) = delete;
    CSampleGameFolder& operator=(const CSampleGameFolder&) = delete;

    const std::string& GetPath() const { return m_folder.GetPath(); }
    std::string Join(const std::string& name) const { return m_folder.Join(name); }

private:
    CTempFolder m_folder;
};

// A new game at the bookmark set up as the headless mode sets it up, from the history reset to a fresh
// start, with the generator left as a fresh process has it and set up by the game from the seed given
// (1453 unless said) and the game at its fastest speed, so that two runs from one start play alike; the
// screen that enters it comes next.
void PrepareSeededGame(const std::string& bookmark, int32_t seed = 1453);
// That game entered through a headless idler on the session; none when it did not start.
std::unique_ptr<CHeadlessIdler> StartSeededGame(CSession& session, const std::string& bookmark, int32_t seed = 1453);

// Makes the text database from every table of the sample game in the language (1 English, 3 German),
// as start-up does.
void InitSampleTexts(int32_t language);

// The sample world loaded as the program starts it, for the suites that share one load (the map's
// caches take seconds to calculate when they are not current): the real file system, the id registry,
// a game folder entered as the working folder, the English texts, the definition databases with the
// map, the map's caches stamped, its native types and the events. The log lines of the load and of what follows
// are recorded. Destroying it releases the world (and any game state) and the platform object with its
// clock: none is left behind.
class CSampleWorld {
public:
    CSampleWorld();
    ~CSampleWorld();
    CSampleWorld(const CSampleWorld&) = delete;
    CSampleWorld& operator=(const CSampleWorld&) = delete;

    const CSampleGameFolder& GetGame() const { return *m_game; }
    CZAMGraphics& GetGraphics() const { return *m_graphics; }
    const CLogRecorder& GetLog() const { return *m_log; }
    // Whether the map's caches had to be calculated before the load stamped them.
    bool WereCachesOutdated() const { return m_cachesOutdated; }

private:
    std::unique_ptr<CSampleGameFolder> m_game;
    std::unique_ptr<CSampleMapCacheLock> m_mapCache;
    std::unique_ptr<definitions_test::CWorkingFolder> m_folder;
    std::unique_ptr<CZAMGraphics> m_graphics;
    std::unique_ptr<CLogRecorder> m_log;
    bool m_cachesOutdated = false;
};
