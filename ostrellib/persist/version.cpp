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

// The bytes of the file from the offset up to the end, added to the sum, read in large chunks; false
// when the file ends before (it shrank) or a read fails.
bool SumRange(int descriptor, off_t from, off_t to, uint32_t& sum) {
    static thread_local std::vector<uint8_t> chunk(SUM_CHUNK);
    while (from < to) {
        const ssize_t count =
            ::pread(descriptor, chunk.data(), static_cast<size_t>(std::min<off_t>(to - from, SUM_CHUNK)), from);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        for (ssize_t i = 0; i < count; ++i) sum += chunk[static_cast<size_t>(i)];
        from += count;
    }
    return true;
}

// The byte sum of a regular file, found relative to the folder descriptor (AT_FDCWD: the working
// folder) and read up to the size it had when opened; 0 for anything else (a folder, a pipe, a
// device, a link that loops, a file that cannot be opened). What is no regular file is never opened:
// opening a pipe lets a writer waiting on it go on, and some devices act when opened. A listed entry
// known to be a regular file skips that status query. The holes of a sparse file read as zeros and
// add nothing, so only its data is read: a huge sparse file costs no more than its data.
uint32_t SumSystemFile(int folder, const char* name, bool knownRegular = false) {
    struct stat info {};
    if (!knownRegular && (::fstatat(folder, name, &info, 0) != 0 || !S_ISREG(info.st_mode))) return 0;
    const int descriptor = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return 0;
    uint32_t sum = 0;
    // The file may have been replaced since the listing: what is opened is checked again.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        const off_t size = info.st_size;
        if (info.st_blocks * 512 >= size) {
            SumRange(descriptor, 0, size, sum);
        } else {
            for (off_t at = 0; at < size;) {
                const off_t data = ::lseek(descriptor, at, SEEK_DATA);
                // No data past the offset (ENXIO), or a file system that cannot tell: all is read.
                if (data < 0 && errno != ENXIO) SumRange(descriptor, at, size, sum);
                if (data < 0 || data >= size) break;
                off_t hole = ::lseek(descriptor, data, SEEK_HOLE);
                if (hole < 0 || hole > size) hole = size;
                if (!SumRange(descriptor, data, hole, sum)) break;
                at = hole;
            }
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
        const uint32_t sum = SumSystemFile(dirfd(directory), entry->d_name, entry->d_type == DT_REG);
        m_data = static_cast<int32_t>(static_cast<uint32_t>(m_data) + sum);
    }
    closedir(directory);
}

bool CVersion::operator==(const CVersion& other) const {
    return m_executable == other.m_executable && m_data == other.m_data && m_name == other.m_name;
}
