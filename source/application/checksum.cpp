// The data checksum over the rule data, the map's cache stamp and the program file.
#include "application/checksum.h"

#include "definitions/directorysettings.h"
#include "log/logstream.h"
#include "persist/version.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace {

// The patterns of a data folder relative to its root (the game's folder or the mod's).
struct SChecksumFolder {
    int32_t folder;
    // Each pattern starts with its separator because it is appended directly to the root.
    std::vector<const char*> patterns;
};

const std::array<SChecksumFolder, 3>& GetChecksumFolders() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<SChecksumFolder, 3> folders = {{
        {DATA_FOLDER_COMMON, {"\\*.txt", "\\countries\\*.txt", "\\technologies\\*.txt", "\\units\\*.txt"}},
        {DATA_FOLDER_EVENTS, {"\\*.txt"}},
        {DATA_FOLDER_HISTORY,
         {"\\advisors\\*.txt", "\\countries\\*.txt", "\\diplomacy\\*.txt", "\\provinces\\*.txt", "\\wars\\*.txt"}},
    }};
    return folders;
}

// Bytes are added as unsigned numbers, so 200 and 100 give 300, and a sum past 32 bits wraps.
uint32_t SumBytes(const std::vector<uint8_t>& bytes) {
    uint32_t sum = 0;
    for (const uint8_t byte : bytes) sum += byte;
    return sum;
}

// The addition is done unsigned because overflow of a signed int32_t is undefined, while the
// unsigned sum wraps.
void AddToData(CVersion& version, uint32_t sum) {
    version.SetData(static_cast<int32_t>(static_cast<uint32_t>(version.GetData()) + sum));
}

// The program's own file lies outside the game folder, so it is read by its system path.
bool SumProgramFile(const std::string& path, uint32_t& sum) {
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file) return false;
    std::array<char, 1 << 16> chunk{};
    sum = 0;
    // The last read usually comes up short and sets the end-of-file and fail states together.
    // gcount() still tells how many bytes arrived, so they are summed before the loop ends.
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize count = file.gcount();
        // char may be signed: without the cast a byte of 255 could count as -1.
        for (std::streamsize i = 0; i < count; ++i) sum += static_cast<uint8_t>(chunk[static_cast<size_t>(i)]);
    }
    // Only a loop that stopped at the end of the file counts as success. After a read error sum
    // holds just a part, and the caller leaves it out.
    return file.eof();
}

}  // namespace

void AddDataChecksum(CVersion& version, const std::vector<uint8_t>& cacheStamp, const std::string& programPath) {
    const CDirectorySettings& directories = GetDirectorySettings();
    // Mode 0: the game's folder; 1: the mod's; 2: both, same-named files counted twice.
    const auto roots = [&directories](int32_t folder) {
        // The game's folder comes before the mod's when both apply.
        std::vector<std::string> found;
        const int32_t mode = directories.GetFolderMode(folder);
        if (mode != FOLDER_MODE_REPLACE) found.push_back(directories.GetFolderName(folder));
        if (mode != FOLDER_MODE_GAME) found.push_back(directories.GetModFolderPath(folder));
        return found;
    };
    for (const SChecksumFolder& entry : GetChecksumFolders()) {
        for (const std::string& root : roots(entry.folder))
            for (const char* pattern : entry.patterns) version.AddFilesMatching(root + pattern);
    }
    for (const std::string& root : roots(DATA_FOLDER_MAP)) {
        version.AddFile(root + "\\default.map");
        AddToData(version, SumBytes(cacheStamp));
    }
    uint32_t programSum = 0;
    if (SumProgramFile(programPath, programSum)) AddToData(version, programSum);
    else LOG(LOG_ERROR) << "Checksum: the program file \"" << programPath << "\" cannot be read; it counts 0." << std::endl;
}

std::string GetChecksumLine(const CVersion& version) {
    return "Checksum is " + version.GetVersionString() + "    " + std::to_string(version.GetData());
}

std::string GetProgramFilePath() {
    std::error_code error;
    // On Linux this link names the running program's file. The error_code form reports failure
    // without throwing, and the empty path returned then makes SumProgramFile() fail.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}
