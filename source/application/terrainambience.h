// The terrain ambience in its least form: the looping sounds of the terrain under the camera, started
// and stopped by the in-game screen (with sound effects on, around device resets and at its exit).
#pragma once

#include <cstdint>
#include <string>

#include "random/random.h"

class CTerrainAmbience {
public:
    void StartTerrainAmbienceLoops() { m_playing = true; }
    void StopTerrainAmbienceLoops() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }
    // A sound area's chance of an event sound: none while the last one plays; else with 5 in 64 the
    // sound "<base>_event_<1..5>" at the volume times the forest level, panned at random. The draws are
    // the ambience's own (the game's synchronised generator is not touched).
    void PlayEventSound(const std::string& baseName, int32_t volume);
    void SetForestLevel(float level) { m_forestLevel = level; }
    CRandom& GetRandom() { return m_random; }
    int32_t GetLastEventSound() const { return m_lastEventSound; }

private:
    bool m_playing = false;
    CRandom m_random;
    float m_forestLevel = 1.0f;
    int32_t m_lastEventSound = -1;
};
