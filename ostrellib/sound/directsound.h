// The hardware sound system on SDL2_mixer: every loaded sound is a slot of decoded samples with up to
// 64 voices, and every voice that sounds plays on a mixer channel of its own.
//
// Sounds come from RIFF WAVE files and are converted once, at load, to the device's format; a file
// loaded again shares the first slot's samples. Levels are linear from 0 to 10000 and become
// attenuations in hundredths of a decibel (level - 10000), which set the channel volume. Sounds fade
// out over three seconds in Update. Only one instance may exist at a time (the mixer is one device).
#pragma once

#include "sound/sound.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct SSoundSamples;

class CDirectSound : public CSound {
public:
    static constexpr int MAX_SOUND_IDS = 256;
    static constexpr int MAX_SLOTS = 512;
    static constexpr int MAX_VOICES = 64;

    // Opens the mixer device; throws CSoundException "Sound initialization failed" when it cannot.
    CDirectSound();
    ~CDirectSound() override;

    bool LoadSound(int id, const std::string& fileName, bool multipleVoices) override;
    void UnloadSound(int id) override;
    void PlaySound(int id, int loop, int level, int pan) override;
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
    void SetEnabled(bool enabled) override;
    void Update(float time) override;

    // Inspection, for the diagnostics and the tests.
    int GetLoadedCount() const { return m_loadedCount; }
    // The voices a sound has: 64, 1, or 0 when it holds no samples.
    int GetVoiceCount(int id) const;
    // The frequency (Hz) the sound's samples play at; 0 for an unknown sound.
    int GetFrequency(int id) const;
    // The current attenuation of a voice (hundredths of a decibel); 0 for an unknown sound.
    int GetAttenuation(int id, int voice) const;
    // The play state of a voice: 0 idle, 1 playing, 2 fading, 3 paused.
    int GetVoiceState(int id, int voice) const;
    // Whether the voice's channel sounds now.
    bool IsVoicePlaying(int id, int voice) const;
    // Whether two sounds share the same decoded samples.
    bool SharesSamples(int id, int otherId) const;

private:
    enum EVoiceState { VOICE_IDLE = 0, VOICE_PLAYING = 1, VOICE_FADING = 2, VOICE_PAUSED = 3 };
    struct SVoice {
        int state = VOICE_IDLE;
        bool loop = false;
        float factor = 100.0f;
        int attenuation = 0;
        int channel = -1;  // the mixer channel it last played on
    };
    struct SSlot {
        std::string fileName = "empty";
        std::shared_ptr<SSoundSamples> samples;
        int voiceCount = 0;
        int pan = 0;
        std::array<SVoice, MAX_VOICES> voices;
    };

    int SlotOf(int id) const;
    SSlot* LoadedSlot(int id);
    const SSlot* LoadedSlot(int id) const;
    bool ChannelBelongs(int slot, int voice) const;
    bool VoicePlaying(int slot, int voice) const;
    int FreeChannel();
    void SetVoiceAttenuation(int slot, int voice, int attenuation);
    void StopSlot(int slot);
    void SetSlotVolume(int slot, int level);
    void RemoveFromFadeList(int slot);
    void StartVoice(int slot, int voice, bool loop);

    std::vector<int> m_fadeList;  // slots that are fading out
    float m_lastUpdateTime = 0.0f;
    int m_loadedCount = 0;
    std::vector<SSlot> m_slots;
    std::array<int, MAX_SOUND_IDS> m_slotOfId;
    std::vector<std::pair<int, int>> m_channelOwner;  // (slot, voice) per mixer channel, or (-1, -1)
};
