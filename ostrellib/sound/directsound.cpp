// The hardware sound system on SDL2_mixer: slots, voices, volumes as attenuation, pan, fades and pitch.
#include "sound/directsound.h"

#include "base/exception.h"
#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "log/logstream.h"
#include "platform/application.h"
#include "platform/com.h"
#include "sound/mixerdevice.h"
#include "sound/wavefile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

// Decoded samples in the device's format, played at one frequency; shared by the slots that load the
// same file until one of them changes its frequency.
struct SSoundSamples {
    // The undecorated source is kept beside the converted copy so that SetFrequency can convert
    // from it again, without piling one resampling on another.
    SWaveData wave;
    int frequency = 0;
    // The chunk points into this buffer, so it must not be reallocated while the chunk lives. The
    // destructor's body frees the chunk before the members, this buffer included, are destroyed.
    std::vector<uint8_t> converted;
    Mix_Chunk* chunk = nullptr;

    SSoundSamples() = default;
    // A copy would free the same chunk a second time and point into the other object's buffer, so
    // the samples are passed around by shared_ptr.
    SSoundSamples(const SSoundSamples&) = delete;
    SSoundSamples& operator=(const SSoundSamples&) = delete;
    // Freeing the chunk halts every channel that plays it.
    ~SSoundSamples() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {

// FreeChannel doubles the channels from this number up to MOST_CHANNELS: 64, 128, 256, 512, 1024.
constexpr int FIRST_CHANNEL_COUNT = 64;
constexpr int MOST_CHANNELS = 1024;
// The most bytes one sound may take once converted: a low frequency stretches a sound, and a long
// one played at 100 Hz would otherwise take gigabytes.
constexpr size_t MOST_SAMPLE_BYTES = size_t{64} << 20;

bool g_cardMessageShown = false;

// Tag 1 is integer PCM, 3 is floating point and 0xFFFE is the extensible form. Other combinations
// of tag and width, such as 24-bit samples, return false and leave sdlFormat untouched.
bool SourceFormat(const SWaveFormat& format, SDL_AudioFormat& sdlFormat) {
    const bool integer = format.formatTag == 1 || format.formatTag == 0xFFFE;
    if (integer && format.bitsPerSample == 8) sdlFormat = AUDIO_U8;
    else if (integer && format.bitsPerSample == 16) sdlFormat = AUDIO_S16LSB;
    else if (integer && format.bitsPerSample == 32) sdlFormat = AUDIO_S32LSB;
    else if ((format.formatTag == 3 || format.formatTag == 0xFFFE) && format.bitsPerSample == 32) sdlFormat = AUDIO_F32LSB;
    else return false;
    // MakeSamples divides by blockAlign, so zero has to be refused here.
    return format.channels >= 1 && format.channels <= 8 && format.blockAlign > 0;
}

// Converts the wave's samples, taken as played at the given frequency, to the device's format.
std::shared_ptr<SSoundSamples> MakeSamples(const SWaveData& wave, int frequency) {
    int deviceRate = 0;
    Uint16 deviceFormat = 0;
    int deviceChannels = 0;
    SDL_AudioFormat sourceFormat = 0;
    if (!Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) || !SourceFormat(wave.format, sourceFormat))
        return nullptr;
    auto samples = std::make_shared<SSoundSamples>();
    samples->wave = wave;
    samples->frequency = frequency;
    const size_t frames = wave.samples.size() / wave.format.blockAlign;
    // Cuts off an incomplete last frame: 1003 bytes with a blockAlign of 4 make 250 frames and
    // 1000 bytes.
    const size_t bytes = frames * wave.format.blockAlign;
    SDL_AudioCVT cvt;
    // The pitch change lies in the source rate given here: samples recorded at 22050 Hz but
    // declared as 44100 Hz last half as long and sound an octave higher.
    if (SDL_BuildAudioCVT(&cvt, sourceFormat, static_cast<Uint8>(wave.format.channels), frequency, deviceFormat,
                          static_cast<Uint8>(deviceChannels), deviceRate) < 0)
        return nullptr;
    // Dividing the limit instead of multiplying the size avoids overflow: with a len_mult of 4 the
    // source may have at most 16 MB. The check also keeps the length within the int that cvt.len
    // takes.
    if (bytes > MOST_SAMPLE_BYTES / static_cast<size_t>(std::max(1, cvt.len_mult))) return nullptr;
    cvt.len = static_cast<int>(bytes);
    // SDL converts in place and needs len * len_mult bytes of room. At least one byte is allocated
    // so that an empty wave still has a buffer to point to.
    samples->converted.resize(std::max<size_t>(1, bytes * static_cast<size_t>(cvt.len_mult)));
    std::copy_n(wave.samples.begin(), bytes, samples->converted.begin());
    cvt.buf = samples->converted.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
    // len_cvt is only meaningful after a conversion. Shrinking a vector does not move its data,
    // and from here on the size must stay fixed.
    samples->converted.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    // SDL_mixer does not copy raw samples; the chunk goes on using the memory of converted.
    samples->chunk = Mix_QuickLoad_RAW(samples->converted.data(), static_cast<Uint32>(samples->converted.size()));
    if (!samples->chunk) return nullptr;
    return samples;
}

// Reads and decodes a wave file; null (with a log line) when that fails.
std::shared_ptr<SSoundSamples> LoadSamples(const std::string& fileName) {
    CMemoryBuffer bytes;
    try {
        CDiscFile file(fileName, CFile::MODE_BINARY, false, "");
        file.ReadAll(bytes);
    } catch (const CFileException&) {
        LOG(LOG_OSTREL_ERROR) << "Couldn't load file: " << fileName << std::endl;
        return nullptr;
    }
    SWaveData wave;
    if (!ParseWave(bytes.Data(), bytes.Size(), wave)) {
        LOG(LOG_OSTREL_ERROR) << "Broken wave file: " << fileName << std::endl;
        return nullptr;
    }
    if (!IsMixerDeviceOpen()) {
        // The message box appears once in the life of the process; later loads without a device
        // return null silently.
        if (!g_cardMessageShown) {
            g_cardMessageShown = true;
            ShowMessageBox("The application has encountered a problem with your sound card", "CRITICAL ERROR!");
        }
        return nullptr;
    }
    std::shared_ptr<SSoundSamples> samples = MakeSamples(wave, static_cast<int>(wave.format.samplesPerSecond));
    if (!samples) LOG(LOG_OSTREL_ERROR) << "Unsupported wave format: " << fileName << std::endl;
    return samples;
}

// A pan (-10000 left to 10000 right, hundredths of a decibel off the other side) as mixer panning.
Uint8 PanSide(int attenuation) { return static_cast<Uint8>(MixerVolumeFromAttenuation(attenuation) * 255 / MIX_MAX_VOLUME); }

}  // namespace

CDirectSound::CDirectSound() {
    GetCom();
    LOG(LOG_KERNEL_RELEASE) << "Init DirectSound" << std::endl;
    // The array has no initial values of its own; -1 marks an id that has no slot yet.
    m_slotOfId.fill(-1);
    const bool opened = AcquireMixerDevice();
    LOG(LOG_KERNEL_RELEASE) << "Sound initialised with result " << (opened ? 0 : -1) << std::endl;
    if (!opened) {
        LOG(LOG_OSTREL_ERROR) << "Failed to initialise sound " << std::endl;
        // The destructor does not run after a throw from the constructor, so only an opened device
        // is released there.
        OSTREL_THROW(CSoundException, "Sound initialization failed");
    }
    // The mixer has no cooperative levels: every program shares the device.
    LOG(LOG_KERNEL_RELEASE) << "Coop Level Set. Result: 0" << std::endl;
    Mix_AllocateChannels(FIRST_CHANNEL_COUNT);
    // The size of this table serves as the channel count everywhere, so it must grow together with
    // Mix_AllocateChannels.
    m_channelOwner.assign(FIRST_CHANNEL_COUNT, {-1, -1});
    // All slots are made at once and the vector is not resized afterwards, so pointers and
    // references to slots stay valid as long as the object lives.
    m_slots.resize(MAX_SLOTS);
    LOG(LOG_KERNEL_RELEASE) << "Sound Init Done" << std::endl;
}

CDirectSound::~CDirectSound() {
    // The order matters: playback halts, then clearing the slots frees their chunks, and only then
    // is the device released, since freeing a chunk needs the mixer.
    Mix_HaltChannel(-1);
    m_slots.clear();
    ReleaseMixerDevice();
}

// Gives -1 for an id out of range or never loaded. An unloaded id still gives its old slot, which
// is why LoadedSlot also looks for samples.
int CDirectSound::SlotOf(int id) const {
    if (id < 0 || id >= MAX_SOUND_IDS) return -1;
    return m_slotOfId[static_cast<size_t>(id)];
}

CDirectSound::SSlot* CDirectSound::LoadedSlot(int id) {
    const int slot = SlotOf(id);
    if (slot < 0 || !m_slots[static_cast<size_t>(slot)].samples) return nullptr;
    return &m_slots[static_cast<size_t>(slot)];
}

const CDirectSound::SSlot* CDirectSound::LoadedSlot(int id) const {
    // The cast is harmless because the other overload changes nothing; the result is const again.
    return const_cast<CDirectSound*>(this)->LoadedSlot(id);
}

// Slots are handed out in order and not reused after UnloadSound, so MAX_SLOTS limits the
// successful loads in the object's life. A failed load changes neither the count nor the id's
// mapping, and the next load takes the same slot.
bool CDirectSound::LoadSound(int id, const std::string& fileName, bool multipleVoices) {
    if (id < 0 || id >= MAX_SOUND_IDS || m_loadedCount >= MAX_SLOTS) {
        LOG(LOG_OSTREL_ERROR) << "Too many sounds, not loaded: " << fileName << std::endl;
        return false;
    }
    SSlot& slot = m_slots[static_cast<size_t>(m_loadedCount)];
    std::shared_ptr<SSoundSamples> samples;
    for (int other = 0; other < m_loadedCount && !samples; ++other) {
        const SSlot& candidate = m_slots[static_cast<size_t>(other)];
        if (candidate.fileName == fileName && candidate.samples) samples = candidate.samples;
    }
    slot.fileName = fileName;
    if (!samples) samples = LoadSamples(fileName);
    if (!samples) return false;
    slot.samples = samples;
    slot.voiceCount = multipleVoices ? MAX_VOICES : 1;
    slot.pan = 0;
    // Clears what a voice had before: attenuation 0, factor 100 and no channel.
    for (SVoice& voice : slot.voices) voice = SVoice{};
    m_slotOfId[static_cast<size_t>(id)] = m_loadedCount;
    ++m_loadedCount;
    return true;
}

void CDirectSound::UnloadSound(int id) {
    SSlot* slot = LoadedSlot(id);
    if (!slot) return;
    const int index = SlotOf(id);
    // Must come before voiceCount becomes 0, because StopSlot walks only that many voices. The
    // halt is also needed when another slot shares the samples, as the chunk is then not freed.
    StopSlot(index);
    slot->samples.reset();
    slot->voiceCount = 0;
}

// A voice remembers its channel after the sound has ended, and the channel may since have gone to
// another voice. If slot 3 played on channel 5 and slot 7 took it over, the table names slot 7,
// and slot 3 must no longer halt it or change its volume.
bool CDirectSound::ChannelBelongs(int slot, int voice) const {
    const int channel = m_slots[static_cast<size_t>(slot)].voices[static_cast<size_t>(voice)].channel;
    return channel >= 0 && channel < static_cast<int>(m_channelOwner.size()) &&
           m_channelOwner[static_cast<size_t>(channel)] == std::make_pair(slot, voice);
}

bool CDirectSound::VoicePlaying(int slot, int voice) const {
    if (!ChannelBelongs(slot, voice)) return false;
    const int channel = m_slots[static_cast<size_t>(slot)].voices[static_cast<size_t>(voice)].channel;
    // SDL_mixer reports a paused channel as playing, so the pause has to be asked for separately.
    return Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

// Takes the lowest idle channel. Paused channels count as busy and are not taken from their
// voices. With all 64 in use the number doubles to 128 and channel 64, the first new one, is
// returned; at MOST_CHANNELS the result is -1.
int CDirectSound::FreeChannel() {
    const int count = static_cast<int>(m_channelOwner.size());
    for (int channel = 0; channel < count; ++channel)
        if (Mix_Playing(channel) == 0) return channel;
    if (count >= MOST_CHANNELS) return -1;
    Mix_AllocateChannels(count * 2);
    m_channelOwner.resize(static_cast<size_t>(count) * 2, {-1, -1});
    return count;
}

void CDirectSound::SetVoiceAttenuation(int slot, int voice, int attenuation) {
    SVoice& record = m_slots[static_cast<size_t>(slot)].voices[static_cast<size_t>(voice)];
    // A value out of range is refused, not clamped: the voice keeps its earlier attenuation.
    if (attenuation < -10000 || attenuation > 0) {
        LOG(LOG_OSTREL_ERROR) << "Failed to set volume for sound " << slot << std::endl;
        return;
    }
    // Remembered even when the voice owns no channel, because StartVoice sets the channel volume
    // from it.
    record.attenuation = attenuation;
    if (ChannelBelongs(slot, voice)) Mix_Volume(record.channel, MixerVolumeFromAttenuation(attenuation));
}

// Plays from the beginning, on the voice's own channel if it still holds one. The state and loop
// fields are left to the caller.
void CDirectSound::StartVoice(int slot, int voice, bool loop) {
    SSlot& record = m_slots[static_cast<size_t>(slot)];
    SVoice& target = record.voices[static_cast<size_t>(voice)];
    int channel = ChannelBelongs(slot, voice) ? target.channel : FreeChannel();
    if (channel < 0) {
        LOG(LOG_OSTREL_ERROR) << "No free channel for sound " << slot << std::endl;
        return;
    }
    // Halting a busy channel also removes its effects, panning among them, so this has to come
    // before Mix_SetPanning.
    Mix_HaltChannel(channel);
    m_channelOwner[static_cast<size_t>(channel)] = {slot, voice};
    target.channel = channel;
    Mix_Volume(channel, MixerVolumeFromAttenuation(target.attenuation));
    // Only the side away from the pan is lowered: a pan of 2000 gives the left side -2000 (20 dB
    // down) and the right side 0; a pan of -2000 does the reverse.
    Mix_SetPanning(channel, PanSide(std::min(0, -record.pan)), PanSide(std::min(0, record.pan)));
    // The mixer takes -1 as endless repetition and 0 as playing once.
    Mix_PlayChannel(channel, record.samples->chunk, loop ? -1 : 0);
}

// The last parameter is ignored; the pan comes from SetPan. A loop value other than 1 plays the
// sound once.
void CDirectSound::PlaySound(int id, int loop, int level, int) {
    if (!m_enabled) return;
    SSlot* slot = LoadedSlot(id);
    if (!slot) return;
    const int index = SlotOf(id);
    // Stopping ends all fading voices, so the search below settles on voice 0, and its new state
    // makes IsFading false again.
    if (IsFading(id)) Stop(id);
    int voice = 0;
    if (slot->voiceCount > 1) {
        while (voice < slot->voiceCount && VoicePlaying(index, voice)) ++voice;
        // When all voices sound, voice 0 is cut off and started anew. A sound with one voice
        // restarts in any case.
        if (voice == slot->voiceCount) voice = 0;
    }
    SVoice& record = slot->voices[static_cast<size_t>(voice)];
    // With the initial factor 100 a level of 75 gives 7500 - 10000 = -2500. After
    // SetSoundVolumeFactor(50, id) the factor is 0.5, and a level of 8000 gives 4000 - 10000 =
    // -6000. This comes before StartVoice, which reads the stored attenuation.
    SetVoiceAttenuation(index, voice, static_cast<int>(record.factor * static_cast<float>(level)) - 10000);
    StartVoice(index, voice, loop == 1);
    record.loop = loop == 1;
    record.state = VOICE_PLAYING;
    RemoveFromFadeList(index);
}

// Halts only channels the slot still owns and ends its fade; the state fields of the voices stay
// as they were.
void CDirectSound::StopSlot(int slot) {
    const SSlot& record = m_slots[static_cast<size_t>(slot)];
    for (int voice = 0; voice < record.voiceCount; ++voice)
        if (ChannelBelongs(slot, voice)) Mix_HaltChannel(record.voices[static_cast<size_t>(voice)].channel);
    RemoveFromFadeList(slot);
}

void CDirectSound::Stop(int id) {
    if (LoadedSlot(id)) StopSlot(SlotOf(id));
}

void CDirectSound::RemoveFromFadeList(int slot) { std::erase(m_fadeList, slot); }

void CDirectSound::FadeOut(int id) {
    SSlot* slot = LoadedSlot(id);
    if (!slot) return;
    const int index = SlotOf(id);
    // A slot may stand in the list only once, or Update would lower it twice in one step.
    if (std::find(m_fadeList.begin(), m_fadeList.end(), index) == m_fadeList.end()) m_fadeList.push_back(index);
    // Voices that are silent are marked as well, since IsFading looks at voice 0 alone.
    for (int voice = 0; voice < slot->voiceCount; ++voice) slot->voices[static_cast<size_t>(voice)].state = VOICE_FADING;
}

void CDirectSound::Pause(int id) {
    SSlot* slot = LoadedSlot(id);
    if (!slot) return;
    const int index = SlotOf(id);
    for (int voice = 0; voice < slot->voiceCount; ++voice) {
        SVoice& record = slot->voices[static_cast<size_t>(voice)];
        if (VoicePlaying(index, voice)) {
            Mix_Pause(record.channel);
            record.state = VOICE_PAUSED;
        } else {
            // Tells Resume that this voice was silent at the pause and, in a sound with many
            // voices, must not be started.
            record.state = VOICE_IDLE;
        }
    }
    // Pausing ends a fade; the attenuation it had reached remains.
    RemoveFromFadeList(index);
}

void CDirectSound::Resume(int id) {
    SSlot* slot = LoadedSlot(id);
    if (!slot) return;
    const int index = SlotOf(id);
    for (int voice = 0; voice < slot->voiceCount; ++voice) {
        const SVoice& record = slot->voices[static_cast<size_t>(voice)];
        const bool paused = record.state == VOICE_PAUSED;
        // With many voices only those marked as paused go on. A single voice is also started when
        // it was not paused, so Resume plays a stopped one-voice sound from the beginning.
        if ((slot->voiceCount > 1 && !paused) || VoicePlaying(index, voice)) continue;
        if (ChannelBelongs(index, voice) && Mix_Paused(record.channel))
            Mix_Resume(record.channel);
        else
            StartVoice(index, voice, paused && record.loop);
    }
}

void CDirectSound::SetFrequency(int id, int frequency) {
    SSlot* slot = LoadedSlot(id);
    if (!slot) return;
    frequency = std::clamp(frequency, 100, 200000);
    if (slot->samples->frequency == frequency) return;
    std::shared_ptr<SSoundSamples> samples = MakeSamples(slot->samples->wave, frequency);
    if (!samples) {
        LOG(LOG_OSTREL_ERROR) << "Failed to set frequency " << frequency << " for sound " << SlotOf(id) << std::endl;
        return;
    }
    // Stop before the swap: if another slot shares the old samples, their chunk survives and this
    // slot's voices would go on playing it. The other slot keeps the old frequency.
    StopSlot(SlotOf(id));
    slot->samples = samples;
}

// Takes effect when a voice is next started; voices already sounding keep their panning.
void CDirectSound::SetPan(int id, int pan) {
    if (SSlot* slot = LoadedSlot(id)) slot->pan = std::clamp(pan, -10000, 10000);
}

void CDirectSound::SetMasterVolume(float fraction) {
    // The fourth root flattens the curve, because levels count decibels: 0.5 gives 0.84, so 84
    // percent, level 8400 and an attenuation of -1600 (16 dB).
    SetMasterVolumePercent(static_cast<int>(std::pow(ClampVolumeFraction(fraction), 0.25f) * 100.0f));
}

void CDirectSound::SetMasterVolumePercent(int percent) {
    m_volumeLevel = percent * 100;
    // Overwrites the attenuation of every voice, including levels set by SetSoundVolume or reached
    // by a fade.
    for (int slot = m_loadedCount - 1; slot >= 0; --slot) SetSlotVolume(slot, m_volumeLevel);
}

void CDirectSound::SetSlotVolume(int slot, int level) {
    // After clamping, the attenuation lies in -10000 .. 0, the range SetVoiceAttenuation accepts;
    // level 3000 becomes -7000.
    level = std::clamp(level, 0, 10000);
    const SSlot& record = m_slots[static_cast<size_t>(slot)];
    for (int voice = 0; voice < record.voiceCount; ++voice) SetVoiceAttenuation(slot, voice, level - 10000);
}

void CDirectSound::SetSoundVolume(int id, int level) {
    if (LoadedSlot(id)) SetSlotVolume(SlotOf(id), level);
}

// Only PlaySound reads the factor, so voices already sounding do not change.
void CDirectSound::SetSoundVolumeFactor(int percent, int id) {
    SSlot* slot = LoadedSlot(id);
    if (!slot) return;
    for (SVoice& voice : slot->voices) voice.factor = static_cast<float>(percent) / 100.0f;
}

bool CDirectSound::IsPlaying(int id) {
    const SSlot* slot = LoadedSlot(id);
    if (!slot) return false;
    for (int voice = 0; voice < slot->voiceCount; ++voice)
        if (VoicePlaying(SlotOf(id), voice)) return true;
    return false;
}

bool CDirectSound::IsFading(int id) {
    const SSlot* slot = LoadedSlot(id);
    return slot && slot->voices[0].state == VOICE_FADING;
}

// Switching off stops every slot and makes PlaySound return at once; switching on does not bring
// the stopped sounds back.
void CDirectSound::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled)
        for (int slot = m_loadedCount - 1; slot >= 0; --slot) StopSlot(slot);
}

void CDirectSound::Update(float time) {
    // The full range of 10000 takes three seconds, so 0.75 seconds give a step of 2500.
    const int step = static_cast<int>((time - m_lastUpdateTime) * 10000.0f / 3.0f);
    // Kept up to date even when nothing fades, so a new fade does not begin with a jump over the
    // time before it.
    m_lastUpdateTime = time;
    // Stop takes a slot off the list, so walk a copy.
    const std::vector<int> fading = m_fadeList;
    for (int slot : fading) {
        if (std::find(m_fadeList.begin(), m_fadeList.end(), slot) == m_fadeList.end()) continue;
        // Voice 0 sets the level for the whole slot: at -2500 a step of 2500 gives level 5000 for
        // all voices. A sound that starts at level 5000 is silent after 1.5 seconds.
        const int level = m_slots[static_cast<size_t>(slot)].voices[0].attenuation + 10000 - step;
        if (level > 0)
            SetSlotVolume(slot, level);
        else
            StopSlot(slot);
    }
}

int CDirectSound::GetVoiceCount(int id) const {
    const SSlot* slot = LoadedSlot(id);
    return slot ? slot->voiceCount : 0;
}

int CDirectSound::GetFrequency(int id) const {
    const SSlot* slot = LoadedSlot(id);
    return slot ? slot->samples->frequency : 0;
}

int CDirectSound::GetAttenuation(int id, int voice) const {
    const SSlot* slot = LoadedSlot(id);
    // 0 is also the value of a voice at full volume; GetVoiceCount tells the two cases apart.
    return slot && voice >= 0 && voice < slot->voiceCount ? slot->voices[static_cast<size_t>(voice)].attenuation : 0;
}

int CDirectSound::GetVoiceState(int id, int voice) const {
    const SSlot* slot = LoadedSlot(id);
    return slot && voice >= 0 && voice < slot->voiceCount ? slot->voices[static_cast<size_t>(voice)].state : 0;
}

bool CDirectSound::IsVoicePlaying(int id, int voice) const {
    const SSlot* slot = LoadedSlot(id);
    // VoicePlaying indexes without checking, so the slot and the voice number are tested first.
    return slot && voice >= 0 && voice < slot->voiceCount && VoicePlaying(SlotOf(id), voice);
}

bool CDirectSound::SharesSamples(int id, int otherId) const {
    const SSlot* slot = LoadedSlot(id);
    const SSlot* other = LoadedSlot(otherId);
    // Compares the pointers, not the contents; it turns false once SetFrequency gives one of the
    // two new samples.
    return slot && other && slot->samples == other->samples;
}
