// A music playlist: a folder and a list of file names, played in order and wrapping around. A data
// file gives it as "dir" (the folder, with its trailing separator) and any number of "file" keys.
#pragma once

#include "persist/persistent.h"

#include <cstdint>
#include <string>
#include <vector>

class CMusicPlaylist : public CPersistent {
public:
    CMusicPlaylist() = default;
    // A copy takes the files and the folder and starts again at index 0.
    CMusicPlaylist(const CMusicPlaylist& other);
    CMusicPlaylist& operator=(const CMusicPlaylist& other);
    ~CMusicPlaylist() override = default;

    // "dir" sets the folder, "file" appends a file name; other keys are skipped.
    void HandleToken(CReader& reader, int32_t kind) override;

    // Folder + file name as they stand (the folder carries its own trailing separator), or the
    // empty text when the index is not below the number of files.
    std::string GetFile(int index) const;
    // Adds 1 to the current index, wrapping to 0 past the last file; returns the new index.
    int NextIndex();
    bool IsEmpty() const { return m_files.empty(); }
    int GetIndex() const { return m_index; }

    void SetFolder(std::string folder) { m_folder = std::move(folder); }
    void AddFile(std::string file) { m_files.push_back(std::move(file)); }

private:
    std::vector<std::string> m_files;
    std::string m_folder;
    int m_index = 0;
};
