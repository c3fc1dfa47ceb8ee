// The sample map's caches kept beside the test executables, because they take seconds to calculate:
// every load after the first reuses them. A map folder of links to the sample map's files shares the kept
// cache; a test that loads such a map holds the cache's lock meanwhile: while the cache is not current,
// test processes that run at the same time load the map one after the other, so none reads a cache file
// that another one is writing; once it is current, they share the lock and load side by side.
#pragma once

#include <string>

// Makes the folder a map folder of the sample map: a link to every map file, and the kept cache folder
// as its "cache".
void LinkSampleMapFolder(const std::string& target);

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
