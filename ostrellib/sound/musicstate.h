// The music state shared by every music object of the process (used by the players only).
#pragma once

#include "sound/musicplaylist.h"

#include <string>

enum EMusicPlayState { MUSIC_STOPPED = 0, MUSIC_PLAYING = 1, MUSIC_PAUSED = 2 };

struct SMusicState {
    int playState = MUSIC_STOPPED;
    CMusicPlaylist playlist;
    int lastAttenuation = 0;
    std::string lastFile;
};

SMusicState& GetMusicState();
