// Small helpers of the binary cache files of the map and of the map presentation: little-endian
// numbers in byte lists, a whole file read or mapped, a file's modification time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

int32_t ReadInt32(const uint8_t* bytes);
float ReadFloat32(const uint8_t* bytes);
void AppendInt32(std::vector<uint8_t>& bytes, int32_t value);
void AppendFloat32(std::vector<uint8_t>& bytes, float value);
// The whole file; false when it cannot be opened or read.
bool ReadCacheFile(const std::string& name, std::vector<uint8_t>& bytes);

// A whole cache file mapped read-only. Its pages come from the page cache when first touched: no copy
// and no zero-filled memory of our own, which a read of a large map's "map.bin" (tens of megabytes)
// spent most of its time on. The file is one the game writes only by renaming a new one over it, so
// the mapped pages stay those of the file that was opened.
class CMappedCacheFile {
public:
    CMappedCacheFile() = default;
    ~CMappedCacheFile() { Close(); }
    CMappedCacheFile(CMappedCacheFile&& other) noexcept;
    CMappedCacheFile& operator=(CMappedCacheFile&& other) noexcept;
    CMappedCacheFile(const CMappedCacheFile&) = delete;
    CMappedCacheFile& operator=(const CMappedCacheFile&) = delete;

    // Maps the regular file (an empty one maps as no bytes); false, with nothing mapped, when it cannot
    // be opened or mapped or is larger than a whole read allows.
    bool Open(const std::string& name);
    void Close();
    std::span<const uint8_t> GetBytes() const { return {m_data, m_size}; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// The modification time of a regular file in nanoseconds; false when it cannot be read.
bool GetModificationTime(const std::string& name, int64_t& time);
