// The front end in its least form: the first screen of the program. It shows the normal cursor,
// greets with a sound, plays the music playlist track after track, answers a mouse click with the
// "click" sound, and ends the program on Escape, when the window is closed, or after a given number
// of frames (so that tests can run the whole program headless). Without a GUI, graphics or map view of
// its own yet, it answers the screen operations as a screenless idler does.
#pragma once

#include "application/zamidler.h"

class CFrontEndIdler : public CScreenlessIdler {
public:
    // frameLimit: quit after that many frames; 0 runs until the player quits.
    explicit CFrontEndIdler(int frameLimit = 0) : m_frameLimit(frameLimit) {}

    void Init() override;
    void Update() override;
    void Exit() override;

    int GetFrameCount() const { return m_frameCount; }
    bool IsFrontEnd() const override { return true; }

private:
    // Runs the track that PlayFirst or PlayNext loaded (loaded is their answer) and logs it.
    void StartTrack(bool loaded);

    int m_frameLimit;
    int m_frameCount = 0;
    int m_clickSound = -1;
    bool m_quitPosted = false;
};

// The sound that greets the player when the front end opens.
constexpr const char* FRONT_END_START_SOUND = "beep";
// The file that lists the front end's music.
constexpr const char* MUSIC_PLAYLIST_FILE = "music\\playlist.txt";
