// The version record: its items, its letter code and the byte sums of data files.
#include "persist/version.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/exception.h"
#include "file/pathresolver.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {
constexpr size_t SUM_CHUNK = 1 << 16;

// The byte sum of a regular file, opened relative to the folder descriptor (AT_FDCWD: the working
// folder) and read in large chunks up to the size it had when opened, without seeking; 0 for anything
// else (a folder, a pipe that would block, a file that cannot be opened). The checksum of a large game
// folder sums thousands of files, each costing an open, a status query, its reads and a close.
uint32_t SumSystemFile(int folder, const char* name) {
    const int descriptor = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return 0;
    uint32_t sum = 0;
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        static thread_local std::vector<uint8_t> chunk(SUM_CHUNK);
        for (off_t left = info.st_size; left > 0;) {
            const ssize_t count = ::read(descriptor, chunk.data(), static_cast<size_t>(std::min<off_t>(left, SUM_CHUNK)));
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            for (ssize_t i = 0; i < count; ++i) sum += chunk[static_cast<size_t>(i)];
            left -= count;
        }
    }
    ::close(descriptor);
    return sum;
}

// The folder of a pattern on this system ("." for none); empty when the name is refused.
std::string ResolveFolder(const std::string& folderPart) {
    if (folderPart.empty()) return ".";
    try {
        return ResolveWorkingPath(folderPart.substr(0, folderPart.size() - 1));
    } catch (const CFileException&) {
        return "";
    }
}
}  // namespace

CVersion::CVersion(std::string name) : m_name(std::move(name)) {}

void CVersion::WriteContents(CWriter& writer) const {
    writer.WriteInt(KEYWORD_EXECUTABLE, m_executable);
    writer.WriteInt(KEYWORD_DATA, m_data);
    writer.WriteString(KEYWORD_NAME, m_name);
}

void CVersion::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_NAME: reader.ReadString(m_name); break;
        case KEYWORD_EXECUTABLE: reader.ReadInt(m_executable); break;
        case KEYWORD_DATA: reader.ReadInt(m_data); break;
        default: CPersistent::HandleToken(reader, kind); break;
    }
}

std::string CVersion::GetVersionString() const {
    auto n = static_cast<int32_t>(static_cast<uint32_t>(m_executable) + static_cast<uint32_t>(m_data));
    std::string letters;
    for (int k = 0; k < 4; ++k) letters += static_cast<char>('A' + std::abs((n >> (4 * k)) % 26));
    return m_name + " (" + letters + ")";
}

uint32_t CVersion::GetFileByteSum(const std::string& path) {
    try {
        return SumSystemFile(AT_FDCWD, ResolveWorkingPath(path).c_str());
    } catch (const CFileException&) {
        return 0;
    }
}

uint32_t CVersion::AddFile(const std::string& path) {
    uint32_t sum = GetFileByteSum(path);
    m_data = static_cast<int32_t>(static_cast<uint32_t>(m_data) + sum);
    return sum;
}

void CVersion::AddFilesMatching(const std::string& pattern) {
    size_t separator = pattern.find_last_of("\\/");
    std::string folderPart = separator == std::string::npos ? "" : pattern.substr(0, separator + 1);
    std::string namePattern = pattern.substr(folderPart.size());
    std::string folder = ResolveFolder(folderPart);
    DIR* directory = folder.empty() ? nullptr : opendir(folder.c_str());
    if (directory == nullptr) return;
    // Names match as on Windows: ignoring case. Folders cannot be opened as files and add 0.
    while (const dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        // The entry's own name in the folder found: no second resolution.
        const uint32_t sum = SumSystemFile(dirfd(directory), entry->d_name);
        m_data = static_cast<int32_t>(static_cast<uint32_t>(m_data) + sum);
    }
    closedir(directory);
}

bool CVersion::operator==(const CVersion& other) const {
    return m_executable == other.m_executable && m_data == other.m_data && m_name == other.m_name;
}
