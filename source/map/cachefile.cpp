#include "map/cachefile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "base/exception.h"
#include "file/file.h"
#include "file/pathresolver.h"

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

CMappedCacheFile::CMappedCacheFile(CMappedCacheFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

CMappedCacheFile& CMappedCacheFile::operator=(CMappedCacheFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

bool CMappedCacheFile::Open(const std::string& name) {
    Close();
    try {
        // Not blocking: a FIFO put where the file should be is refused by the check below, not waited on.
        const int file = open(ResolveWorkingPath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (file < 0) return false;
        struct stat status {};
        bool opened = fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
                      status.st_size <= CFile::LARGEST_WHOLE_READ;
        if (opened && status.st_size > 0) {
            void* data = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
            opened = data != MAP_FAILED;
            if (opened) {
                m_data = static_cast<const uint8_t*>(data);
                m_size = static_cast<size_t>(status.st_size);
            }
        }
        close(file);
        return opened;
    } catch (const CFileException&) {
        return false;
    }
}

void CMappedCacheFile::Close() {
    if (m_data != nullptr) munmap(const_cast<uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}

bool GetModificationTime(const std::string& name, int64_t& time) {
    try {
        struct stat status {};
        if (stat(ResolveWorkingPath(name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
        time = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        return true;
    } catch (const CFileException&) {
        return false;
    }
}
