// The music interface's process-wide player and its silent backend.
#include "sound/music.h"

#include "sound/musicplaylist.h"
#include "sound/musicstate.h"

#include <memory>

namespace {
// Owns the installed player and keeps the state that players share. That state lives outside the
// player, so playlist, last file and attenuation outlast a change of player, while constructing
// any player sets the play state back to stopped.
std::unique_ptr<CMusic> g_music;
}

SMusicState& GetMusicState() {
    static SMusicState state;
    return state;
}

CMusic::CMusic() { GetMusicState().playState = MUSIC_STOPPED; }

void CMusic::SetPlaylist(const CMusicPlaylist& playlist) { GetMusicState().playlist = playlist; }

const std::string& CMusic::GetLastFile() const { return GetMusicState().lastFile; }

bool CNullMusic::PlayFile(const std::string&) { return false; }
bool CNullMusic::Resume() { return false; }
bool CNullMusic::Stop() { return false; }
bool CNullMusic::TogglePause() { return false; }
bool CNullMusic::SetVolumeLevel(int) { return false; }
bool CNullMusic::SetVolume(float) { return false; }
int CNullMusic::GetVolumeLevel() { return -10000; }
bool CNullMusic::SetBalance(int) { return false; }
int CNullMusic::GetBalance() { return 0; }
bool CNullMusic::CheckEnded() { return false; }
bool CNullMusic::PlayNext() { return false; }
bool CNullMusic::PlayFirst() { return false; }
bool CNullMusic::IsPlaying() { return false; }

CMusic* GetMusic() {
    // Also reached after SetMusic(nullptr), so callers get an object in every case.
    if (!g_music) g_music = std::make_unique<CNullMusic>();
    return g_music.get();
}

void SetMusic(CMusic* music) {
    // Resetting to the pointer already held would delete the player and leave g_music dangling.
    if (music == g_music.get()) return;
    g_music.reset(music);
}
