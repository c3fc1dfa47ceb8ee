// The directory settings: the mod file, the folder modes and the resolution of data paths.
#include "definitions/directorysettings.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "base/exception.h"
#include "file/pathresolver.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/systeminterface.h"

namespace {
const char* const FolderNames[DATA_FOLDER_COUNT] = {"common",    "events",       "gfx", "history",
                                                    "interface", "localisation", "map", "sound"};

std::unique_ptr<CDirectorySettings> g_directorySettings;

std::string ToLowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A mod name names a file directly inside "mod": no folder part, no way out of the folder.
bool IsPlainModName(const std::string& name) {
    return !name.empty() && name.find_first_of("\\/") == std::string::npos && name.find("..") == std::string::npos;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// base + "\" + file, with one separator between them however many the two bring.
std::string JoinPath(const std::string& base, const std::string& file) {
    const bool baseEnds = !base.empty() && IsSeparator(base.back());
    const bool fileStarts = !file.empty() && IsSeparator(file.front());
    if (baseEnds && fileStarts) return base + file.substr(1);
    if (baseEnds || fileStarts || base.empty()) return base + file;
    return base + "\\" + file;
}

// A file of a folder with its real name, ordered by its lower-cased name.
struct SFolderFile {
    std::string key;
    std::string name;
};

// The files of the folder with the extension in ascending order of their lower-cased names.
std::vector<SFolderFile> SortedFiles(const std::string& folder, const std::string& extension) {
    std::vector<SFolderFile> files;
    for (const std::string& name : ListDataFiles(folder, extension)) {
        // A backslash may stand in a file's name here, but a data path takes it as a separator: the name
        // would open another file, possibly outside the folder.
        if (name.find_first_of("\\/") != std::string::npos) {
            LOG(LOG_ERROR) << "Data file name \"" << name << "\" in " << folder
                           << " holds a path separator: not read" << std::endl;
            continue;
        }
        files.push_back({ToLowerAscii(name), name});
    }
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return files;
}

}  // namespace

// The names of the files in a Windows-style folder whose names end with the extension in any letter
// case (as the data's own system finds "*.txt"), in ascending order; none when the folder is missing.
// An entry that is no regular file (a named pipe, a device, a link to nothing) or that cannot be read is
// logged and left out: opening a pipe could wait for ever, and a file that cannot be opened would end
// the start-up of every reader that lists the folder.
std::vector<std::string> ListDataFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    const std::string lowerExtension = ToLowerAscii(extension);
    try {
        const std::string resolved = ResolveWorkingPath(folder);
        for (const std::string& name : GetSystemInterface()->ListFiles(resolved, "")) {
            if (name.size() < extension.size() ||
                ToLowerAscii(name.substr(name.size() - extension.size())) != lowerExtension)
                continue;
            const std::string path = resolved + "/" + name;
            struct stat status {};
            if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
                LOG(LOG_ERROR) << "Data file " << folder << "\\" << name << " is no regular file: not read" << std::endl;
                continue;
            }
            if (::access(path.c_str(), R_OK) != 0) {
                LOG(LOG_ERROR) << "Data file " << folder << "\\" << name << " cannot be read: not read" << std::endl;
                continue;
            }
            names.push_back(name);
        }
    } catch (const CFileException& exception) {
        LOG(LOG_OSTREL_ERROR) << exception.GetDescription() << std::endl;
    }
    return names;
}

CDirectorySettings::CDirectorySettings() {
    for (int32_t folder = 0; folder < DATA_FOLDER_COUNT; ++folder) m_folderNames[folder] = FolderNames[folder];
    ClearMod();
}

int32_t CDirectorySettings::GetFolderMode(int32_t folder) const {
    assert(folder >= 0 && folder < DATA_FOLDER_COUNT);
    return m_folderModes[static_cast<size_t>(folder)];
}

std::string CDirectorySettings::GetFolderName(int32_t folder) const {
    assert(folder >= 0 && folder < DATA_FOLDER_COUNT);
    return m_folderNames[static_cast<size_t>(folder)];
}

std::string CDirectorySettings::GetModFolderPath(int32_t folder) const {
    assert(folder >= 0 && folder < DATA_FOLDER_COUNT);
    return m_modFolderPaths[static_cast<size_t>(folder)];
}

void CDirectorySettings::ClearMod() {
    m_modName.clear();
    m_modTitle.clear();
    m_error = false;
    m_folderModes.fill(FOLDER_MODE_GAME);
    m_modFolderPaths = m_folderNames;
}

bool CDirectorySettings::LoadMod(const std::string& name) {
    LOG(LOG_KERNEL_RELEASE) << "Loading mod " << name << std::endl;
    ClearMod();
    if (!IsPlainModName(name)) {
        LOG(LOG_OSTREL_ERROR) << "Mod name \"" << name
                              << "\" refused: a mod is named by its .mod file in the folder \"mod\", without a "
                                 "path separator or \"..\"."
                              << std::endl;
        return false;
    }
    const std::string path = "mod\\" + name + ".mod";
    if (!DataFileExists(path)) {
        LOG(LOG_OSTREL_ERROR) << "Modfile " << path << " couldn't be opened." << std::endl;
        return false;
    }
    m_modName = name;
    try {
        CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
        Read(reader);
    } catch (const CFileException& exception) {
        LOG(LOG_OSTREL_ERROR) << exception.GetDescription() << std::endl;
        m_error = true;
    }
    if (!m_error) return true;
    // A failed mod redirects nothing: the game runs as without one.
    ClearMod();
    return false;
}

void CDirectorySettings::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_modTitle); break;
    case KEYWORD_REPLACE: ReadFolderMode(reader, FOLDER_MODE_REPLACE); break;
    case KEYWORD_EXTEND: ReadFolderMode(reader, FOLDER_MODE_EXTEND); break;
    default: break;
    }
    reader.SkipValue();
}

void CDirectorySettings::ReadFolderMode(CReader& reader, int32_t mode) {
    std::string folderName;
    reader.ReadString(folderName);
    folderName = ToLowerAscii(folderName);
    for (int32_t folder = 0; folder < DATA_FOLDER_COUNT; ++folder) {
        if (m_folderNames[folder] == folderName) {
            m_folderModes[folder] = mode;
            return;
        }
    }
    LOG(LOG_OSTREL_ERROR) << "Error in modfile. Token \"" << folderName << "\" is not recognised." << std::endl;
    m_error = true;
}

void CDirectorySettings::PostRead() {
    for (int32_t folder = 0; folder < DATA_FOLDER_COUNT; ++folder) {
        if (m_folderModes[folder] != FOLDER_MODE_GAME)
            m_modFolderPaths[folder] = "mod\\" + m_modName + "\\" + m_folderNames[folder];
    }
}

std::string CDirectorySettings::GetDataFilePath(int32_t folder, const std::string& file) const {
    switch (GetFolderMode(folder)) {
    case FOLDER_MODE_REPLACE: return JoinPath(GetModFolderPath(folder), file);
    case FOLDER_MODE_EXTEND: return SelectExistingPath(GetModFolderPath(folder), GetFolderName(folder), file);
    default: return JoinPath(GetFolderName(folder), file);
    }
}

CDirectorySettings& GetDirectorySettings() {
    if (!g_directorySettings) g_directorySettings = std::make_unique<CDirectorySettings>();
    return *g_directorySettings;
}

void DestroyDirectorySettings() { g_directorySettings.reset(); }

std::string SelectExistingPath(const std::string& firstBase, const std::string& secondBase, const std::string& name) {
    const std::string first = JoinPath(firstBase, name);
    return DataFileExists(first) ? first : JoinPath(secondBase, name);
}

bool DataFileExists(const std::string& name) {
    try {
        return GetSystemInterface()->FileExists(ResolveWorkingPath(name));
    } catch (const CFileException&) {
        return false;
    }
}

SDataFolderListing CDirectorySettings::ListFolder(int32_t folder, const std::string& subFolder,
                                                  const std::string& extension) const {
    const int32_t mode = GetFolderMode(folder);
    const std::string below = subFolder.empty() ? std::string() : "\\" + subFolder;
    const std::string gameFolder = GetFolderName(folder) + below;
    const std::string modFolder = GetModFolderPath(folder) + below;
    SDataFolderListing listing;
    std::vector<SFolderFile> modFiles;
    if (mode != FOLDER_MODE_GAME) modFiles = SortedFiles(modFolder, extension);
    listing.modHadFiles = !modFiles.empty();
    if (mode != FOLDER_MODE_REPLACE) {
        const std::vector<SFolderFile> gameFiles = SortedFiles(gameFolder, extension);
        listing.gameHadFiles = !gameFiles.empty();
        for (const SFolderFile& file : gameFiles) {
            const bool modHasIt =
                std::any_of(modFiles.begin(), modFiles.end(), [&file](const auto& mod) { return mod.key == file.key; });
            if (!modHasIt) listing.paths.push_back(gameFolder + "\\" + file.name);
        }
    }
    for (const SFolderFile& file : modFiles) listing.paths.push_back(modFolder + "\\" + file.name);
    return listing;
}

SDataFolderListing ListDataFolder(int32_t folder, const std::string& subFolder, const std::string& extension) {
    return GetDirectorySettings().ListFolder(folder, subFolder, extension);
}

std::vector<std::string> ListDataFolderFiles(int32_t folder, const std::string& subFolder, const std::string& extension) {
    return ListDataFolder(folder, subFolder, extension).paths;
}
