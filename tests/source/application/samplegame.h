// A game folder of the sample game for the tests that start it, and the sample game's texts.
//
// Every folder of data/ is linked into the game folder, except "logs" (a run writes its own), the
// folders that a test copies to change them, and "map": that is a folder of links to the map files
// whose "cache" is kept beside the test executable, because the sample map's caches take seconds to
// calculate; every run after the first reuses them. A test that loads the map holds the cache's lock
// meanwhile: while the cache is not current, test processes that run at the same time load the map one
// after the other, so none reads a cache file that another one is writing; once it is current, they
// share the lock and load side by side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport.h"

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

// The lock of the kept map cache, held while it exists (it waits for its turn): alone while the cache
// must be calculated, shared once it is current.
class CSampleMapCacheLock {
public:
    CSampleMapCacheLock();
    ~CSampleMapCacheLock();
    CSampleMapCacheLock(const CSampleMapCacheLock&) = delete;
    CSampleMapCacheLock& operator=(const CSampleMapCacheLock&) = delete;

private:
    int m_file = -1;
};

// Makes the text database from every table of the sample game in the language (1 English, 3 German),
// as start-up does.
void InitSampleTexts(int32_t language);
