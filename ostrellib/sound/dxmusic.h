// The music player on SDL2_mixer's music stream: one track at a time from a file (WAV, OGG, MP3 or
// whatever the mixer was built to decode), with the process-wide play state and playlist of music.h.
#pragma once

#include "sound/music.h"

class CDirectShowMusic : public CMusic {
public:
    // Opens the mixer device; throws CSoundException "Music initialization failed" when it cannot,
    // so that the application falls back to the silent music.
    CDirectShowMusic();
    ~CDirectShowMusic() override;

    // Loads the file and starts it from the beginning; a file that cannot be loaded leaves the
    // current track going. Always true; the play state is unchanged.
    bool PlayFile(const std::string& fileName) override;
    bool Resume() override;
    bool Stop() override;
    bool TogglePause() override;
    bool SetVolumeLevel(int attenuation) override;
    bool SetVolume(float fraction) override;
    int GetVolumeLevel() override;
    // The mixer has no balance for music alone: SetBalance answers false, GetBalance 0.
    bool SetBalance(int balance) override;
    int GetBalance() override;
    bool CheckEnded() override;
    bool PlayNext() override;
    bool PlayFirst() override;
    bool IsPlaying() override;

    // The file played last (empty before the first PlayFile).
    const std::string& GetLastFile() const;

private:
    // Starts the current track (from its start, or where it was paused); false without one.
    bool Run();
};
