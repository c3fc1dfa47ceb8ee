// Small helpers of the binary cache files of the map and of the map presentation: little-endian
// numbers in byte lists, a whole file read, a file's modification time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

int32_t ReadInt32(const uint8_t* bytes);
float ReadFloat32(const uint8_t* bytes);
void AppendInt32(std::vector<uint8_t>& bytes, int32_t value);
void AppendFloat32(std::vector<uint8_t>& bytes, float value);
// The whole file; false when it cannot be opened or read.
bool ReadCacheFile(const std::string& name, std::vector<uint8_t>& bytes);
// The modification time of a regular file in nanoseconds; false when it cannot be read.
bool GetModificationTime(const std::string& name, int64_t& time);
