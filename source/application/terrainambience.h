// The terrain ambience in its least form: the looping sounds of the terrain under the camera, started
// and stopped by the in-game screen (with sound effects on, around device resets and at its exit).
#pragma once

class CTerrainAmbience {
public:
    void StartTerrainAmbienceLoops() { m_playing = true; }
    void StopTerrainAmbienceLoops() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }

private:
    bool m_playing = false;
};
