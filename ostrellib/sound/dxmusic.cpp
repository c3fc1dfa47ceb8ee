// The music player on SDL2_mixer's music stream, with the end of a track reported once.
#include "sound/dxmusic.h"

#include "base/exception.h"
#include "file/discfile.h"
#include "file/pathresolver.h"
#include "log/logstream.h"
#include "platform/com.h"
#include "sound/mixerdevice.h"
#include "sound/musicstate.h"

#include <SDL_mixer.h>

#include <atomic>
#include <cmath>

namespace {

// The track being played.
Mix_Music* g_track = nullptr;
// Set by the mixer when a track has finished. The mixer calls the hook on its audio thread (or,
// for a halt, inside the halting call), so the hook only sets this flag; CheckEnded takes it.
std::atomic<bool> g_trackFinished = false;

void OnTrackFinished() { g_trackFinished.store(true); }

// Halts the music; the halt is no end of a track, so the flag it raises is cleared again.
void HaltTrack() {
    Mix_HaltMusic();
    g_trackFinished.store(false);
}

void FreeTrack() {
    if (!g_track) return;
    HaltTrack();
    Mix_FreeMusic(g_track);
    g_track = nullptr;
    g_trackFinished.store(false);
}

// Starts the current track from its beginning; false when the mixer refuses.
bool StartTrack() {
    HaltTrack();
    return Mix_PlayMusic(g_track, 0) == 0;
}

}  // namespace

CDirectShowMusic::CDirectShowMusic() {
    GetCom();
    LOG(LOG_KERNEL_RELEASE) << "Init Music" << std::endl;
    const bool opened = AcquireMixerDevice();
    LOG(LOG_KERNEL_RELEASE) << "Graph done " << (opened ? 0 : -1) << std::endl;
    if (!opened) OSTREL_THROW(CSoundException, "Music initialization failed");
    Mix_HookMusicFinished(OnTrackFinished);
}

CDirectShowMusic::~CDirectShowMusic() {
    Stop();
    Mix_HookMusicFinished(nullptr);
    FreeTrack();
    ReleaseMixerDevice();
}

bool CDirectShowMusic::PlayFile(const std::string& fileName) {
    GetMusicState().lastFile = fileName;
    Mix_Music* track = nullptr;
    try {
        // A named pipe or a folder is no track: opening it could wait for ever.
        const std::string path = ResolveWorkingPath(fileName);
        if (!IsSpecialFile(path)) track = Mix_LoadMUS(path.c_str());
    } catch (const CFileException&) {
        // A name that leaves the game's folder is refused like a missing file.
    }
    if (!track) {
        LOG(LOG_OSTREL_ERROR) << "Couldn't play music file: " << fileName << std::endl;
        return false;
    }
    FreeTrack();
    g_track = track;
    StartTrack();
    return true;
}

bool CDirectShowMusic::Run() {
    if (!g_track) return false;
    // A halted or finished track counts as neither playing nor paused; a paused one as both. A track
    // whose end is not yet reported stays ended, so that CheckEnded still reports it.
    if (!Mix_PlayingMusic()) return g_trackFinished.load() || StartTrack();
    if (Mix_PausedMusic()) Mix_ResumeMusic();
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
    HaltTrack();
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
    return SetVolumeLevel(static_cast<int>(std::pow(ClampVolumeFraction(fraction), 0.25f) * 10000.0f - 10000.0f));
}

int CDirectShowMusic::GetVolumeLevel() { return GetMusicState().lastAttenuation; }

bool CDirectShowMusic::SetBalance(int) { return false; }

int CDirectShowMusic::GetBalance() { return 0; }

bool CDirectShowMusic::CheckEnded() {
    if (GetMusicState().playState != MUSIC_PLAYING) return false;
    return g_trackFinished.exchange(false);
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

