// Where the game reads its data: the eight data folders below the game's directory and the active
// mod. A mod is a folder "mod\<name>" with a description file "mod\<name>.mod" beside it that says,
// per data folder, whether the mod's copy replaces the game's folder ("replace") or extends it
// ("extend"). Every loader asks the directory settings for the path of a file, or for the files of a
// folder, and gets the mod's or the game's as the folder's mode says. Paths are Windows-style names
// relative to the game's directory (the working folder); disc files resolve them when opened.
//
// The mod is chosen once at start-up, before the settings file or any data file is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "persist/persistent.h"

enum : int32_t {
    DATA_FOLDER_COMMON = 0,
    DATA_FOLDER_EVENTS = 1,
    DATA_FOLDER_GFX = 2,
    DATA_FOLDER_HISTORY = 3,
    DATA_FOLDER_INTERFACE = 4,
    DATA_FOLDER_LOCALISATION = 5,
    DATA_FOLDER_MAP = 6,
    DATA_FOLDER_SOUND = 7,
    DATA_FOLDER_COUNT = 8,
};

// The mode of a data folder.
enum : int32_t {
    FOLDER_MODE_GAME = 0,     // the game's folder only
    FOLDER_MODE_REPLACE = 1,  // the mod's folder only
    FOLDER_MODE_EXTEND = 2,   // the mod's files first, the game's where the mod has none
};

// The files of a data folder in reading order (the paths), and whether the mod's folder and the game's
// folder held files of the extension at all (the mod's counted only in modes 1 and 2, the game's only in
// modes 0 and 2).
struct SDataFolderListing {
    std::vector<std::string> paths;
    bool modHadFiles = false;
    bool gameHadFiles = false;
};

class CDirectorySettings : public CPersistent {
public:
    // No mod: every folder in mode 0, every mod folder path equal to its folder name.
    CDirectorySettings();

    int32_t GetFolderMode(int32_t folder) const;
    std::string GetFolderName(int32_t folder) const;
    // The folder name, or "mod\<mod>\<folder>" for a folder the mod replaces or extends.
    std::string GetModFolderPath(int32_t folder) const;
    const std::string& GetModName() const { return m_modName; }
    const std::string& GetModTitle() const { return m_modTitle; }

    // Reads "mod\<name>.mod". True when the file was read and named only known folders. A name that
    // is not the plain name of a file in "mod" (empty, with a path separator or "..") is refused.
    // On failure no mod is active: every folder is read from the game's directory again.
    bool LoadMod(const std::string& name);

    // The path of one file of a data folder ("defines.txt" in common): the game's in mode 0, the
    // mod's in mode 1, in mode 2 the mod's when it exists, else the game's. A leading backslash on
    // the file name is allowed.
    std::string GetDataFilePath(int32_t folder, const std::string& file) const;
    // The files with the extension of a data folder, or of a sub-folder of it, in reading order as
    // the folder's mode says (the rule of ListDataFolder below).
    SDataFolderListing ListFolder(int32_t folder, const std::string& subFolder, const std::string& extension) const;

    // "name" (the mod title), "replace" and "extend" (a folder name); other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Points the folders of the mod at "mod\<mod>\<folder>".
    void PostRead() override;

private:
    // Back to no mod: name, title and error cleared, every folder in mode 0 at its own path.
    void ClearMod();
    void ReadFolderMode(CReader& reader, int32_t mode);

    std::string m_modName;
    bool m_error = false;
    std::string m_modTitle;
    std::array<int32_t, DATA_FOLDER_COUNT> m_folderModes{};
    std::array<std::string, DATA_FOLDER_COUNT> m_folderNames;
    std::array<std::string, DATA_FOLDER_COUNT> m_modFolderPaths;
};

// The one instance, created on first use (start-up creates it first of all).
CDirectorySettings& GetDirectorySettings();
// Deletes the instance (at the program's exit); the next use makes a new one without a mod.
void DestroyDirectorySettings();

// firstBase + name when that file exists, else secondBase + name.
std::string SelectExistingPath(const std::string& firstBase, const std::string& secondBase, const std::string& name);
// True when the Windows-style name opens as a file; a name that would leave the game's directory
// counts as missing.
bool DataFileExists(const std::string& name);

// --- Listing a data folder (the history loader's file lists) ---
// The names of the files with the extension (its letter case not counted) in a Windows-style folder, in
// ascending order ignoring letter case; none when the folder is missing. An entry that is no regular
// file (a named pipe, a device, a link to nothing) or that cannot be read is logged under "Error" and
// left out, so that no reader waits on it or fails on it.
std::vector<std::string> ListDataFiles(const std::string& folder, const std::string& extension);

// The ".txt" files of a data folder, or of a sub-folder of it (empty: the folder itself), in reading
// order as the folder's mode says: the game's files whose names (letter case not counted) the mod does
// not bring, then the mod's, each in ascending order of their lower-cased names. The paths keep the
// files' real names. A name that holds a path separator is logged and left out, and so is an entry that
// is no regular file. Other extensions (".csv", ".gfx", ".gui") follow the same rule.
std::vector<std::string> ListDataFolderFiles(int32_t folder, const std::string& subFolder,
                                             const std::string& extension = ".txt");
// The same list with the two flags, through the one instance's ListFolder.
SDataFolderListing ListDataFolder(int32_t folder, const std::string& subFolder, const std::string& extension);
