// Music playlists: reading "dir" and "file", and walking the tracks in order with wrap-around.
#include "sound/musicplaylist.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

// Collects a folder and file names from a reader and hands out paths by index. The index belongs
// to the walk and not to the content, so both kinds of copy start it at 0 again.
CMusicPlaylist::CMusicPlaylist(const CMusicPlaylist& other)
    : CPersistent(other), m_files(other.m_files), m_folder(other.m_folder), m_index(0) {}

CMusicPlaylist& CMusicPlaylist::operator=(const CMusicPlaylist& other) {
    m_files = other.m_files;
    m_folder = other.m_folder;
    m_index = 0;
    return *this;
}

std::string CMusicPlaylist::GetFile(int index) const {
    if (index < 0 || index >= static_cast<int>(m_files.size())) return {};
    return m_folder + m_files[static_cast<size_t>(index)];
}

int CMusicPlaylist::NextIndex() {
    // The step comes before the answer: with three files a fresh list gives 1, 2, 0. One file, or
    // none, gives 0.
    ++m_index;
    if (m_index >= static_cast<int>(m_files.size())) m_index = 0;
    return m_index;
}

void CMusicPlaylist::HandleToken(CReader& reader, int32_t kind) {
    std::string text;
    switch (kind) {
    case KEYWORD_DIR:
        // A later "dir" replaces the earlier one; a failed read keeps it.
        if (reader.ReadString(text)) m_folder = text;
        break;
    case KEYWORD_FILE:
        if (reader.ReadString(text)) m_files.push_back(text);
        break;
    default:
        reader.SkipValue();
        break;
    }
}
