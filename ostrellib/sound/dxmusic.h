// The music player on SDL2_mixer's music stream: one track at a time from a file (WAV, OGG, MP3 or
// whatever the mixer was built to decode), with the process-wide play state and playlist of music.h.
//
// The mixer tells of a finished track through a hook that runs on its audio thread; the hook only
// raises a flag, and CheckEnded, polled on the main thread, takes it, so each end is reported once.
#pragma once

#include "sound/music.h"

class CDirectShowMusic : public CMusic {
public:
    // Opens the mixer device; throws CSoundException "Music initialization failed" when it cannot,
    // so that the application falls back to the silent music.
    CDirectShowMusic();
    ~CDirectShowMusic() override;

    // Loads the file and starts it from the beginning; the play state is unchanged. A file that
    // cannot be opened is logged, leaves the current track going and gives false.
    bool PlayFile(const std::string& fileName) override;
    // Runs the track (from its start after a stop); a track that ended stays ended until CheckEnded
    // has reported it.
    bool Resume() override;
    bool Stop() override;
    bool TogglePause() override;
    bool SetVolumeLevel(int attenuation) override;
    bool SetVolume(float fraction) override;
    int GetVolumeLevel() override;
    // The mixer has no balance for music alone: SetBalance answers false, GetBalance 0.
    bool SetBalance(int balance) override;
    int GetBalance() override;
    // True once for each track that ended while playing; the play state stays playing.
    bool CheckEnded() override;
    bool PlayNext() override;
    bool PlayFirst() override;
    bool IsPlaying() override;

private:
    // Starts the current track (from its start, or where it was paused); false without one.
    bool Run();
};
