// The data checksum: the byte sums of the rule data (definition files, events, history, the map
// description and its cache stamp) and of the running program's file, added to the application's
// version record, so that peers whose program or data differ refuse to play together. Files are taken
// from the game's folders and the mod's as each folder's mode says; every sum wraps at 32 bits, so the
// order of the files does not count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CVersion;

// Adds the data files' sums, then the cache stamp's bytes (once for the game's map folder and once
// for the mod's, as the map folder's mode says), then the program file's sum to the record's data
// number. The stamp is what the map writes as its cache stamp, so that a first start (before the stamp
// file exists) and the next agree. A program file that cannot be read is logged and adds 0.
void AddDataChecksum(CVersion& version, const std::vector<uint8_t>& cacheStamp, const std::string& programPath);

// "Checksum is " + the version text + four blanks + the data number.
std::string GetChecksumLine(const CVersion& version);

// The file of the running program; empty when the system does not tell it.
std::string GetProgramFilePath();
