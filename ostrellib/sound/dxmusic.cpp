#include "sound/dxmusic.h"

#include "base/exception.h"
#include "file/pathresolver.h"
#include "log/logstream.h"
#include "platform/com.h"
#include "sound/mixerdevice.h"
#include "sound/musicstate.h"

#include <SDL_mixer.h>

#include <cmath>

namespace {

// The track being played, and whether it was running when last looked at (its end is reported once).
Mix_Music* g_track = nullptr;
bool g_trackRunning = false;

void FreeTrack() {
    if (!g_track) return;
    Mix_HaltMusic();
    Mix_FreeMusic(g_track);
    g_track = nullptr;
    g_trackRunning = false;
}

}  // namespace

CDirectShowMusic::CDirectShowMusic() {
    GetCom();
    LOG(LOG_KERNEL_RELEASE) << "Init Music" << std::endl;
    const bool opened = AcquireMixerDevice();
    LOG(LOG_KERNEL_RELEASE) << "Graph done " << (opened ? 0 : -1) << std::endl;
    if (!opened) OSTREL_THROW(CSoundException, "Music initialization failed");
}

CDirectShowMusic::~CDirectShowMusic() {
    Stop();
    FreeTrack();
    ReleaseMixerDevice();
}

bool CDirectShowMusic::PlayFile(const std::string& fileName) {
    GetMusicState().lastFile = fileName;
    std::string path;
    try {
        path = ResolveWorkingPath(fileName);
    } catch (const CFileException&) {
        return true;
    }
    Mix_Music* track = Mix_LoadMUS(path.c_str());
    if (!track) return true;
    FreeTrack();
    g_track = track;
    g_trackRunning = Mix_PlayMusic(g_track, 0) == 0;
    return true;
}

bool CDirectShowMusic::Run() {
    if (!g_track) return false;
    // A halted track counts as neither playing nor paused; a paused one as both.
    if (Mix_PlayingMusic()) {
        if (Mix_PausedMusic()) Mix_ResumeMusic();
    } else if (Mix_PlayMusic(g_track, 0) != 0) {
        return false;
    }
    g_trackRunning = true;
    return true;
}

bool CDirectShowMusic::Resume() {
    SMusicState& state = GetMusicState();
    if (state.playState == MUSIC_PLAYING) return true;
    const bool ran = Run();
    Mix_VolumeMusic(MixerVolumeFromAttenuation(state.lastAttenuation));
    state.playState = MUSIC_PLAYING;
    return ran;
}

bool CDirectShowMusic::Stop() {
    SMusicState& state = GetMusicState();
    if (state.playState != MUSIC_PLAYING && state.playState != MUSIC_PAUSED) return true;
    // Halting rewinds: the next run starts the track from the beginning.
    Mix_HaltMusic();
    g_trackRunning = false;
    state.playState = MUSIC_STOPPED;
    return true;
}

bool CDirectShowMusic::TogglePause() {
    SMusicState& state = GetMusicState();
    if (state.playState == MUSIC_PLAYING) {
        Mix_PauseMusic();
        state.playState = MUSIC_PAUSED;
        return g_track != nullptr;
    }
    state.playState = MUSIC_PLAYING;
    return Run();
}

bool CDirectShowMusic::SetVolumeLevel(int attenuation) {
    GetMusicState().lastAttenuation = attenuation;
    Mix_VolumeMusic(MixerVolumeFromAttenuation(attenuation));
    return true;
}

bool CDirectShowMusic::SetVolume(float fraction) {
    return SetVolumeLevel(static_cast<int>(std::pow(fraction, 0.25f) * 10000.0f - 10000.0f));
}

int CDirectShowMusic::GetVolumeLevel() { return GetMusicState().lastAttenuation; }

bool CDirectShowMusic::SetBalance(int) { return false; }

int CDirectShowMusic::GetBalance() { return 0; }

bool CDirectShowMusic::CheckEnded() {
    if (GetMusicState().playState != MUSIC_PLAYING) return false;
    if (!g_trackRunning || Mix_PlayingMusic()) return false;
    g_trackRunning = false;
    return true;
}

bool CDirectShowMusic::PlayNext() {
    CMusicPlaylist& playlist = GetMusicState().playlist;
    if (playlist.IsEmpty()) return true;
    return PlayFile(playlist.GetFile(playlist.NextIndex()));
}

bool CDirectShowMusic::PlayFirst() {
    const CMusicPlaylist& playlist = GetMusicState().playlist;
    if (playlist.IsEmpty()) return true;
    return PlayFile(playlist.GetFile(0));
}

bool CDirectShowMusic::IsPlaying() { return GetMusicState().playState == MUSIC_PLAYING; }

const std::string& CDirectShowMusic::GetLastFile() const { return GetMusicState().lastFile; }
