/*
 * Converts 32-bit numbers to and from little-endian bytes, and reads whole files and modification
 * times. Floats pass through the integer functions as bit patterns, so both kinds share one byte
 * order on any host. The file functions resolve the name first, turn a CFileException into false,
 * and leave the caller's output unchanged on failure.
 */
#include "map/cachefile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "file/file.h"
#include "file/pathresolver.h"

// Needs four readable bytes: 1, 2, 0, 0 gives 1 + 2 * 256 = 513. Widening to unsigned first keeps
// a high top byte from being shifted into a sign bit.
int32_t ReadInt32(const uint8_t* bytes) {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

float ReadFloat32(const uint8_t* bytes) {
    const int32_t bits = ReadInt32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

void AppendFloat32(std::vector<uint8_t>& bytes, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(bytes, bits);
}

bool ReadCacheFile(const std::string& name, std::vector<uint8_t>& bytes) {
    // Read straight into the list: cache files run to tens of megabytes on a large map.
    try {
        const std::string path = ResolveWorkingPath(name);
        struct stat status {};
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > CFile::LARGEST_WHOLE_READ)
            return false;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) return false;
        std::vector<uint8_t> read(static_cast<size_t>(status.st_size));
        // An empty file succeeds with an empty list. A short count reveals a file that shrank, the
        // extra fgetc one that grew.
        const size_t count = read.empty() ? 0 : std::fread(read.data(), 1, read.size(), file);
        // A file that changed size while it was read is not trusted.
        const bool whole = count == read.size() && std::fgetc(file) == EOF;
        std::fclose(file);
        if (!whole) return false;
        bytes = std::move(read);
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

bool GetModificationTime(const std::string& name, int64_t& time) {
    try {
        struct stat status {};
        if (stat(ResolveWorkingPath(name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
        // The seconds are widened before multiplying, so the product is formed in 64 bits: 2 s and
        // 5 ns give 2000000005.
        time = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        return true;
    } catch (const CFileException&) {
        return false;
    }
}
