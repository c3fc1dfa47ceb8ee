// The version record: its items, its letter code and the byte sums of data files.
#include "persist/version.h"

#include <dirent.h>
#include <fnmatch.h>

#include <cstdlib>

#include "base/exception.h"
#include "file/discfile.h"
#include "file/pathresolver.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {
constexpr int32_t SUM_CHUNK = 1024;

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
        CDiscFile file(path, CFile::MODE_BINARY, false, "");
        uint32_t sum = 0;
        uint8_t chunk[SUM_CHUNK];
        for (int64_t left = file.GetSize(); left > 0; left -= SUM_CHUNK) {
            const auto length = static_cast<int32_t>(left < SUM_CHUNK ? left : SUM_CHUNK);
            if (!file.Read(chunk, length)) break;
            for (int32_t i = 0; i < length; ++i) sum += chunk[i];
        }
        return sum;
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
        if (name != "." && name != ".." && fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            AddFile(folderPart + name);
    }
    closedir(directory);
}

bool CVersion::operator==(const CVersion& other) const {
    return m_executable == other.m_executable && m_data == other.m_data && m_name == other.m_name;
}
