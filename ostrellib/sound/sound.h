// The sound-effect interface: one process-wide sound object that plays short sounds by id.
//
// Code asks for the object with GetSound and plays sounds by the small integer id that the
// sound definitions hand out (FindSoundId finds the id of a named sound). Until the application
// installs the hardware implementation, GetSound hands out a silent CNullSound, so callers never
// test whether sound works. Levels are linear from 0 (silent) to 10000 (full).
#pragma once

#include <string>

class CReader;

class CSound {
public:
    CSound() = default;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    virtual ~CSound() = default;

    // Reads sound definition entries until the end of the reader's current block; the sounds
    // are loaded into this object and numbered in file order.
    virtual void LoadSoundDefinitions(CReader& reader);
    // Loads one wave file as the sound with that id; true on success.
    virtual bool LoadSound(int id, const std::string& fileName, bool multipleVoices) = 0;
    virtual void UnloadSound(int id) = 0;
    // Starts the sound (loop 1 loops it) at the level 0 to 10000; pan is passed as 128 and not used.
    virtual void PlaySound(int id, int loop, int level, int pan) = 0;
    // Play one of the ids, chosen with the runtime library's generator (never the game's).
    virtual void PlayOneOf5(int id1, int id2, int id3, int id4, int id5);
    virtual void PlayOneOf4(int id1, int id2, int id3, int id4);
    virtual void PlayOneOf3(int id1, int id2, int id3);
    virtual void PlayOneOf2(int id1, int id2);
    // PlaySound once with the volume level.
    virtual void Play(int id);
    // PlaySound with the loop flag and the volume level.
    virtual void PlayLooping(int id, int loop);
    virtual void Stop(int id) = 0;
    virtual void FadeOut(int id) = 0;
    virtual void Pause(int id) = 0;
    virtual void Resume(int id) = 0;
    // Playback frequency (pitch) in Hz.
    virtual void SetFrequency(int id, int frequency) = 0;
    // Stereo position from -10000 (left) to 10000 (right).
    virtual void SetPan(int id, int pan) = 0;
    // The volume level of all sounds as a fraction 0.0 to 1.0.
    virtual void SetMasterVolume(float fraction) = 0;
    // The same in whole percent; the base stores its argument as the volume level.
    virtual void SetMasterVolumePercent(int percent);
    // The current level (0 to 10000) of one sound.
    virtual void SetSoundVolume(int id, int level) = 0;
    // The sound's own volume in percent, a factor applied at every play.
    virtual void SetSoundVolumeFactor(int percent, int id) = 0;
    virtual bool IsPlaying(int id) = 0;
    virtual bool IsFading(int id) = 0;
    virtual void SetEnabled(bool enabled);
    // Per-frame work (fading); time is the platform time in seconds.
    virtual void Update(float time) = 0;

    int GetVolumeLevel() const { return m_volumeLevel; }
    bool IsEnabled() const { return m_enabled; }

protected:
    int m_volumeLevel = 10000;
    bool m_enabled = true;
};

// The silent sound: loads nothing, plays nothing, answers false.
class CNullSound : public CSound {
public:
    bool LoadSound(int id, const std::string& fileName, bool multipleVoices) override;
    void UnloadSound(int id) override;
    void PlaySound(int id, int loop, int level, int pan) override;
    void PlayOneOf5(int id1, int id2, int id3, int id4, int id5) override;
    void PlayOneOf4(int id1, int id2, int id3, int id4) override;
    void PlayOneOf3(int id1, int id2, int id3) override;
    void PlayOneOf2(int id1, int id2) override;
    void Play(int id) override;
    void Stop(int id) override;
    void FadeOut(int id) override;
    void Pause(int id) override;
    void Resume(int id) override;
    void SetFrequency(int id, int frequency) override;
    void SetPan(int id, int pan) override;
    void SetMasterVolume(float fraction) override;
    void SetMasterVolumePercent(int percent) override;
    void SetSoundVolume(int id, int level) override;
    void SetSoundVolumeFactor(int percent, int id) override;
    bool IsPlaying(int id) override;
    bool IsFading(int id) override;
    void Update(float time) override;
};

// The installed sound object; installs a silent one when none is installed.
CSound* GetSound();
// Installs the sound object (possibly null), deleting the previous one when it differs.
void SetSound(CSound* sound);

// The id of the named sound (names compare case-insensitively), or -1 when there is none;
// with warn set a missing name is logged on the "Ostrel Error" category.
int FindSoundId(const std::string& name, bool warn);
// Enters the name into the sound table; a duplicate name is logged and keeps its earlier id.
void RegisterSound(const std::string& name, int id);
