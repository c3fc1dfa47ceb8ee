// The mixer sound system under the dummy audio driver: loading wave files, voices, levels as
// attenuation, master volume, fading, pausing and the RIFF parse.
#include "sound/directsound.h"
#include "sound/mixerdevice.h"
#include "sound/wavefile.h"

#include "base/exception.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "sound/soundconfigurator.h"
#include "soundtestsupport.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Fixture for the tests that need real voices. The 3000 ms wave outlasts the checks of a test, so
// a voice that falls silent was stopped by a call; the 20 ms wave is there for sounds that must
// end by themselves or be cheap to load many times.
class DirectSoundTest : public testing::Test {
protected:
    void SetUp() override {
        // Comes before the sound object is built, so that the mixer opens on the dummy driver and
        // needs no sound card.
        UseDummyAudio();
        ASSERT_TRUE(WriteTestFile("long.wav", MakeWave(3000)));
        ASSERT_TRUE(WriteTestFile("short.wav", MakeWave(20)));
        m_sound = std::make_unique<CDirectSound>();
    }

    // Built anew for each test, so volumes, slots and fades don't carry over from one to the next.
    std::unique_ptr<CDirectSound> m_sound;
};

}  // namespace

TEST(WaveFile, ParsesTheFormatAndDataChunks) {
    const std::string bytes = MakeWave(10, 11025);
    SWaveData wave;
    ASSERT_TRUE(ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wave));
    EXPECT_EQ(wave.format.formatTag, 1);
    EXPECT_EQ(wave.format.channels, 1);
    EXPECT_EQ(wave.format.samplesPerSecond, 11025u);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    // The size is in bytes: 10 ms at 11025 Hz is 110.25 samples, cut to 110, at two bytes each.
    EXPECT_EQ(wave.samples.size(), 110u * 2);
}

TEST(WaveFile, RefusesBrokenFiles) {
    const std::string good = MakeWave(10);
    // The 36 bytes are 12 of RIFF header, 8 of chunk header and 16 of format.
    std::string noData = good.substr(0, 36);  // header and "fmt " chunk only
    // The RIFF size counts the bytes after its own field, 36 - 8 = 28. With it corrected, the
    // missing data chunk is the only reason left to refuse the file.
    noData[4] = 28;
    noData[5] = noData[6] = noData[7] = 0;
    std::string truncated = good.substr(0, good.size() - 10);  // the data chunk runs past the end
    std::string notWave = good;
    notWave[8] = 'X';
    std::string hugeChunk = good;  // the "fmt " chunk claims 4 GB
    // Offset 16 is the chunk's size field, after the 12-byte header and the 4-byte chunk id. A
    // bounds check that added this size to an offset in 32 bits would wrap round to a small number
    // and let the chunk through.
    hugeChunk.replace(16, 4, "\xFF\xFF\xFF\xFF");
    std::string shortRiff = good;  // the RIFF size ends the walk before the first chunk
    // The length is passed because the text holds zero bytes; without it the string would end
    // after the first byte. A size of 4 covers just the word WAVE.
    shortRiff.replace(4, 4, std::string("\x04\x00\x00\x00", 4));
    struct Case { const char* name; std::string bytes; };
    for (const Case& c : {Case{"fmt chunk of 12 bytes", MakeWave(10, 22050, 12)}, Case{"no data chunk", noData},
                          Case{"truncated", truncated}, Case{"not WAVE", notWave}, Case{"empty", ""},
                          Case{"header only", good.substr(0, 12)}, Case{"chunk past the end", hugeChunk},
                          Case{"RIFF size of the form only", shortRiff}}) {
        SWaveData wave;
        EXPECT_FALSE(ParseWave(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), wave)) << c.name;
    }
    // A 14-byte "fmt " chunk is the shortest accepted; its sample size comes from the block size.
    const std::string shortFormat = MakeWave(10, 22050, 14);
    SWaveData wave;
    ASSERT_TRUE(ParseWave(reinterpret_cast<const uint8_t*>(shortFormat.data()), shortFormat.size(), wave));
    // One channel with a block of 2 bytes gives 2 * 8 / 1 = 16 bits.
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    // A RIFF size beyond the file's end: the walk stays within the bytes held and finds both chunks.
    std::string longRiff = good;
    // Sizes are stored low byte first, so this claims 0x7FFFFFF0 bytes, almost 2 GiB.
    longRiff.replace(4, 4, "\xF0\xFF\xFF\x7F");
    EXPECT_TRUE(ParseWave(reinterpret_cast<const uint8_t*>(longRiff.data()), longRiff.size(), wave));
}

TEST(MixerDevice, AttenuationBecomesMixerVolume) {
    // Hundredths of a decibel: -20 dB is a tenth of the amplitude, -6 dB about a half.
    struct Case { int attenuation; int volume; };
    // The volume is 128 * 10^(attenuation / 2000), rounded to the nearest whole number: -600 gives
    // 64.2, so 64, and -2000 gives 12.8, so 13. Positive values are held at the mixer's full 128,
    // and from -10000 down the result is 0.
    for (const Case c : {Case{0, 128}, Case{500, 128}, Case{-600, 64}, Case{-2000, 13}, Case{-10000, 0}, Case{-12000, 0}})
        EXPECT_EQ(MixerVolumeFromAttenuation(c.attenuation), c.volume) << c.attenuation;
}

TEST_F(DirectSoundTest, LoadsWaveFilesAndRefusesMissingOrBrokenOnes) {
    CLogRecorder log;
    // The same 12-byte format chunk that ParseWave refuses, here met through a file on disk.
    ASSERT_TRUE(WriteTestFile("broken.wav", MakeWave(10, 22050, 12)));
    EXPECT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    EXPECT_FALSE(m_sound->LoadSound(1, "missing.wav", true));
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Couldn't load file: missing.wav"));
    EXPECT_FALSE(m_sound->LoadSound(2, "broken.wav", true));
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Broken wave file: broken.wav"));
    // Too large to read whole (a sparse file of 3 GiB): refused like a missing file.
    ASSERT_TRUE(WriteSparseTestFile("huge.wav", int64_t{3} << 30, MakeWave(10)));
    EXPECT_FALSE(m_sound->LoadSound(3, "huge.wav", true));
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Couldn't load file: huge.wav"));
    // The three failed loads take no slot; only long.wav counts.
    EXPECT_EQ(m_sound->GetLoadedCount(), 1);
    EXPECT_EQ(m_sound->GetVoiceCount(0), 64);
    // Ids that hold nothing do nothing.
    m_sound->Play(1);
    // A negative id must be caught before it is used as an index.
    m_sound->Play(-5);
    EXPECT_FALSE(m_sound->IsPlaying(1));
}

TEST_F(DirectSoundTest, RefusesIdsAndSlotsBeyondItsTables) {
    CLogRecorder log;
    // Ids run from 0 to 255, so these are the nearest values outside the table on either side.
    for (int id : {256, -1}) {
        EXPECT_FALSE(m_sound->LoadSound(id, "short.wav", true)) << id;
        EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Too many sounds, not loaded: short.wav")) << id;
        // Without this the message left by id 256 would satisfy the check for id -1.
        log.Clear();
    }
    // 512 slots: every id twice fills them; the next load is refused and nothing is overwritten.
    for (int load = 0; load < CDirectSound::MAX_SLOTS; ++load)
        ASSERT_TRUE(m_sound->LoadSound(load % CDirectSound::MAX_SOUND_IDS, "short.wav", load % 2 == 0)) << load;
    // Loading an id a second time is allowed and logs nothing. Loads 7 and 263 both go to id 7,
    // for example, and take a slot each.
    EXPECT_TRUE(log.GetLines().empty());
    EXPECT_FALSE(m_sound->LoadSound(7, "long.wav", true));
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Too many sounds, not loaded: long.wav"));
    EXPECT_EQ(m_sound->GetLoadedCount(), CDirectSound::MAX_SLOTS);
    // Load 263 is odd and so asked for one voice. Had the refused load of long.wav replaced it,
    // the count would be 64.
    EXPECT_EQ(m_sound->GetVoiceCount(7), 1);  // id 7 still holds its second, single-voice load
    m_sound->SetMasterVolumePercent(50);
    // Loads 254 and 510 are both even, so this id has 64 voices and voice 63 is its last. Half
    // volume is level 5000, and 5000 - 10000 = -5000; the change has to reach the far end of the
    // slot table.
    EXPECT_EQ(m_sound->GetAttenuation(254, 63), -5000);  // slot 510, with 64 voices
}

TEST_F(DirectSoundTest, SameFileSharesItsSamplesAndSingleVoiceHasOne) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    ASSERT_TRUE(m_sound->LoadSound(1, "long.wav", false));
    ASSERT_TRUE(m_sound->LoadSound(2, "short.wav", true));
    // Sharing goes by the file; the two loads differ in their voice count and still use one set of
    // samples.
    EXPECT_TRUE(m_sound->SharesSamples(0, 1));
    EXPECT_FALSE(m_sound->SharesSamples(0, 2));
    EXPECT_EQ(m_sound->GetVoiceCount(1), 1);
}

TEST_F(DirectSoundTest, PlaysStopsAndSetsTheAttenuationFromFactorAndLevel) {
    ASSERT_TRUE(m_sound->LoadSound(5, "long.wav", true));
    // The percent comes first and the id second, the other way round from SetSoundVolume. Both are
    // ints, so swapped arguments still compile.
    m_sound->SetSoundVolumeFactor(50, 5);
    m_sound->Play(5);
    EXPECT_TRUE(m_sound->IsPlaying(5));
    EXPECT_EQ(m_sound->GetVoiceState(5, 0), 1);
    // Attenuation is the level times the factor, less 10000: 10000 * 0.5 - 10000 = -5000.
    EXPECT_EQ(m_sound->GetAttenuation(5, 0), -5000);
    // Master fraction 0.5: percent 84, level 8400, with the factor 0.5 the attenuation -5800.
    m_sound->SetMasterVolume(0.5f);
    EXPECT_EQ(m_sound->GetVolumeLevel(), 8400);
    m_sound->Play(5);
    // Voice 0 is still sounding, so the second Play took voice 1, at the new level: 8400 * 0.5 -
    // 10000 = -5800.
    EXPECT_EQ(m_sound->GetAttenuation(5, 1), -5800);
    m_sound->Stop(5);
    EXPECT_FALSE(m_sound->IsPlaying(5));
    // A master fraction outside 0 .. 1 is taken as the nearer end.
    for (const float fraction : {-1.0f, std::nanf("")}) {
        m_sound->SetMasterVolume(fraction);
        EXPECT_EQ(m_sound->GetVolumeLevel(), 0) << fraction;
    }
    m_sound->SetMasterVolume(7.0f);
    EXPECT_EQ(m_sound->GetVolumeLevel(), 10000);
}

TEST_F(DirectSoundTest, SoundVolumeIsClampedAndAppliesToEveryVoice) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    struct Case { int level; int attenuation; };
    // Levels are held to 0 .. 10000 before 10000 is taken off: 2500 gives -7500, -40 counts as 0
    // and 20000 as 10000.
    for (const Case c : {Case{2500, -7500}, Case{-40, -10000}, Case{20000, 0}}) {
        m_sound->SetSoundVolume(0, c.level);
        EXPECT_EQ(m_sound->GetAttenuation(0, 0), c.attenuation) << c.level;
        // Voice 63 is the last one, so a loop that stopped early would show here.
        EXPECT_EQ(m_sound->GetAttenuation(0, 63), c.attenuation) << c.level;
    }
}

TEST_F(DirectSoundTest, SixtyFifthPlayOfAMultiVoiceSoundRestartsVoiceZero) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    m_sound->SetSoundVolumeFactor(100, 0);
    // Each call finds the earlier voices busy and takes the next free one. This relies on the wave
    // lasting longer than the 65 calls take; a voice that ended in between would be used again.
    for (int i = 0; i < 64; ++i) m_sound->Play(0);
    for (int voice = 0; voice < 64; ++voice) EXPECT_TRUE(m_sound->IsVoicePlaying(0, voice)) << voice;
    // No voice is free now, so the call falls back to voice 0 instead of being dropped.
    m_sound->Play(0);
    EXPECT_TRUE(m_sound->IsVoicePlaying(0, 0));
    m_sound->SetSoundVolume(0, 10000);
}

TEST_F(DirectSoundTest, SingleVoiceSoundAlwaysUsesVoiceZero) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", false));
    m_sound->SetSoundVolumeFactor(100, 0);
    m_sound->Play(0);
    m_sound->Play(0);
    EXPECT_TRUE(m_sound->IsVoicePlaying(0, 0));
    // Index 1 lies beyond this sound's one voice, and asking about it must answer false.
    EXPECT_FALSE(m_sound->IsVoicePlaying(0, 1));
}

TEST_F(DirectSoundTest, FadesAFullLevelSoundOutInThreeSeconds) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", false));
    m_sound->SetSoundVolumeFactor(100, 0);
    // Looping keeps the wave from running out, so only the fade can stop it.
    m_sound->PlayLooping(0, 1);
    // Update is given the clock in seconds, not the time passed since the last call. The fade
    // therefore begins at 10.0, and the test moves through its three seconds without waiting.
    m_sound->Update(10.0f);
    m_sound->FadeOut(0);
    EXPECT_TRUE(m_sound->IsFading(0));
    m_sound->Update(11.5f);
    // Half of the three seconds is over, so the level is down from 10000 to 5000.
    EXPECT_EQ(m_sound->GetAttenuation(0, 0), -5000);
    EXPECT_TRUE(m_sound->IsPlaying(0));
    // At 13.0 the level has reached 0, and the sound is stopped, not left looping unheard.
    m_sound->Update(13.0f);
    EXPECT_FALSE(m_sound->IsPlaying(0));
    EXPECT_TRUE(m_sound->IsFading(0));  // the state stays until the next play
    // A new play must clear the old fade, or the sound would be silenced again by the next Update.
    m_sound->Play(0);
    EXPECT_FALSE(m_sound->IsFading(0));
}

TEST_F(DirectSoundTest, PauseAndResumeKeepTheVoices) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    m_sound->SetSoundVolumeFactor(100, 0);
    m_sound->Play(0);
    m_sound->Pause(0);
    EXPECT_FALSE(m_sound->IsPlaying(0));
    // State 3 marks a paused voice, against 1 for a playing one and 0 for one at rest. Resume
    // needs the difference: it starts the paused voice 0 again and must leave voice 1 alone.
    EXPECT_EQ(m_sound->GetVoiceState(0, 0), 3);
    EXPECT_EQ(m_sound->GetVoiceState(0, 1), 0);  // was not playing
    m_sound->Resume(0);
    EXPECT_TRUE(m_sound->IsVoicePlaying(0, 0));
    EXPECT_FALSE(m_sound->IsVoicePlaying(0, 1));
}

TEST_F(DirectSoundTest, DisablingStopsEverySoundIncludingTheFirstLoaded) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    ASSERT_TRUE(m_sound->LoadSound(1, "long.wav", true));
    m_sound->SetSoundVolumeFactor(100, 0);
    m_sound->SetSoundVolumeFactor(100, 1);
    // Both sounds loop, so neither can end by itself before the check. Id 0 sits in the first
    // slot, which a loop starting at 1 would miss.
    m_sound->PlayLooping(0, 1);
    m_sound->PlayLooping(1, 1);
    m_sound->SetEnabled(false);
    EXPECT_FALSE(m_sound->IsPlaying(0));
    EXPECT_FALSE(m_sound->IsPlaying(1));
    // While disabled, a Play is dropped.
    m_sound->Play(1);
    EXPECT_FALSE(m_sound->IsPlaying(1));
    m_sound->SetEnabled(true);
    m_sound->Play(1);
    EXPECT_TRUE(m_sound->IsPlaying(1));
}

TEST_F(DirectSoundTest, MasterVolumeReachesTheFirstLoadedSoundToo) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    ASSERT_TRUE(m_sound->LoadSound(1, "short.wav", true));
    m_sound->SetMasterVolumePercent(30);
    EXPECT_EQ(m_sound->GetVolumeLevel(), 3000);
    // No Play comes in between: the new level goes straight to the voices already loaded, 3000 -
    // 10000 = -7000.
    EXPECT_EQ(m_sound->GetAttenuation(0, 0), -7000);
    EXPECT_EQ(m_sound->GetAttenuation(1, 0), -7000);
}

TEST_F(DirectSoundTest, AShortSoundEndsByItself) {
    ASSERT_TRUE(m_sound->LoadSound(0, "short.wav", false));
    m_sound->SetSoundVolumeFactor(100, 0);
    m_sound->Play(0);
    // Waits two seconds at most for a 20 ms sound. A slow machine still passes, and a sound that
    // never ended would fail the test instead of hanging it.
    for (int i = 0; i < 200 && m_sound->IsPlaying(0); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(m_sound->IsPlaying(0));
}

TEST_F(DirectSoundTest, FrequencyIsClampedAndResamplesTheSound) {
    ASSERT_TRUE(m_sound->LoadSound(0, "short.wav", true));
    EXPECT_EQ(m_sound->GetFrequency(0), 22050);
    struct Case { int frequency; int clamped; };
    // The limits are 100 and 200000 Hz. The last case returns to an ordinary rate after both
    // limits were hit, so an earlier change must not block a later one.
    for (const Case c : {Case{11025, 11025}, Case{5, 100}, Case{-3, 100}, Case{999999, 200000}, Case{44100, 44100}}) {
        m_sound->SetFrequency(0, c.frequency);
        EXPECT_EQ(m_sound->GetFrequency(0), c.clamped) << c.frequency;
    }
    // An id with nothing loaded has no frequency and answers 0.
    EXPECT_EQ(m_sound->GetFrequency(7), 0);
}

TEST_F(DirectSoundTest, AFrequencyThatWouldStretchALongSoundTooFarIsRefused) {
    CLogRecorder log;
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    m_sound->SetFrequency(0, 100);  // three seconds would last more than twenty minutes
    // A refused change leaves the old rate in place. 100 Hz in itself is allowed, as the short
    // wave shows; it is the length of the result that decides.
    EXPECT_EQ(m_sound->GetFrequency(0), 22050);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Failed to set frequency 100 for sound 0"));
}

TEST_F(DirectSoundTest, FrequencyAndPanAreClampedAndKeepTheSoundPlayable) {
    ASSERT_TRUE(m_sound->LoadSound(0, "short.wav", true));
    ASSERT_TRUE(m_sound->LoadSound(1, "short.wav", true));
    m_sound->SetSoundVolumeFactor(100, 0);
    m_sound->SetFrequency(0, 5);  // clamped to 100 Hz: its own samples now
    // Sound 0 needs a resampled copy, because changing the shared samples would alter sound 1 as
    // well.
    EXPECT_FALSE(m_sound->SharesSamples(0, 1));
    m_sound->SetPan(0, -20000);
    // At 100 Hz the 441 samples of the short wave last over four seconds, so the sound can't have
    // ended before the check.
    m_sound->Play(0);
    EXPECT_TRUE(m_sound->IsPlaying(0));
}

TEST_F(DirectSoundTest, DefinitionsWithAMissingFileOrADuplicateNameKeepTheirIds) {
    CLogRecorder log;
    const std::string text =
        "hardLong = { file = \"long.wav\" volume = 50 }\n"
        "hardGone = { file = \"missing.wav\" }\n"
        "hardlong = { file = \"short.wav\" voicetype = single }\n"
        "hardLast = { file = \"short.wav\" }\n";
    // The memory file is handed the buffer's address, so the buffer is declared before the reader
    // and outlives it.
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, 1)), "UNNAMED_SESSION");
    // Ownership passes to SetSound. The release empties the fixture's pointer, which would
    // otherwise delete the object a second time.
    CDirectSound* sound = m_sound.release();
    SetSound(sound);
    // The id counter belongs to the process and moves on with every definition read, so the ids
    // are checked relative to where it stands now.
    const int first = GetNextSoundId();
    sound->LoadSoundDefinitions(reader);
    EXPECT_EQ(GetNextSoundId(), first + 4);
    // The missing file is logged; its name stays registered, and playing it does nothing.
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Couldn't load file: missing.wav"));
    EXPECT_EQ(FindSoundId("hardGone", false), first + 1);
    EXPECT_EQ(sound->GetVoiceCount(first + 1), 0);
    sound->Play(first + 1);
    EXPECT_FALSE(sound->IsPlaying(first + 1));
    // The duplicate is loaded under its own id, but the name keeps the first entry's.
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Duplicate sound: hardlong"));
    // The lookup ignores case, which is also why hardLong and hardlong clash.
    EXPECT_EQ(FindSoundId("HARDLONG", false), first);
    EXPECT_EQ(sound->GetVoiceCount(first), 64);
    // The id of the second entry with that name is still usable by number; its one voice shows
    // that short.wav was loaded there.
    EXPECT_EQ(sound->GetVoiceCount(first + 2), 1);
    EXPECT_EQ(FindSoundId("hardLast", false), first + 3);
    sound->Play(first);
    EXPECT_EQ(sound->GetAttenuation(first, 0), -5000);
    sound->Play(first + 3);
    EXPECT_TRUE(sound->IsPlaying(first + 3));
    // Takes the object out of the global place; the raw pointer must not be used after this.
    SetSound(nullptr);
}
