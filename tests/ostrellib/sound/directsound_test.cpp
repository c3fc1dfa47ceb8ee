// The mixer sound system under the dummy audio driver: loading wave files, voices, levels as
// attenuation, master volume, fading, pausing and the RIFF parse.
#include "sound/directsound.h"
#include "sound/mixerdevice.h"
#include "sound/wavefile.h"

#include "base/exception.h"
#include "soundtestsupport.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

class DirectSoundTest : public testing::Test {
protected:
    void SetUp() override {
        UseDummyAudio();
        ASSERT_TRUE(WriteTestFile("long.wav", MakeWave(3000)));
        ASSERT_TRUE(WriteTestFile("short.wav", MakeWave(20)));
        m_sound = std::make_unique<CDirectSound>();
    }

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
    EXPECT_EQ(wave.samples.size(), 110u * 2);
}

TEST(WaveFile, RefusesBrokenFiles) {
    const std::string good = MakeWave(10);
    std::string noData = good.substr(0, 36);  // header and "fmt " chunk only
    noData[4] = 28;
    noData[5] = noData[6] = noData[7] = 0;
    std::string truncated = good.substr(0, good.size() - 10);  // the data chunk runs past the end
    std::string notWave = good;
    notWave[8] = 'X';
    struct Case { const char* name; std::string bytes; };
    for (const Case& c : {Case{"fmt chunk of 12 bytes", MakeWave(10, 22050, 12)}, Case{"no data chunk", noData},
                          Case{"truncated", truncated}, Case{"not WAVE", notWave}, Case{"empty", ""}}) {
        SWaveData wave;
        EXPECT_FALSE(ParseWave(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), wave)) << c.name;
    }
    // A 14-byte "fmt " chunk is the shortest accepted; its sample size comes from the block size.
    const std::string shortFormat = MakeWave(10, 22050, 14);
    SWaveData wave;
    ASSERT_TRUE(ParseWave(reinterpret_cast<const uint8_t*>(shortFormat.data()), shortFormat.size(), wave));
    EXPECT_EQ(wave.format.bitsPerSample, 16);
}

TEST(MixerDevice, AttenuationBecomesMixerVolume) {
    // Hundredths of a decibel: -20 dB is a tenth of the amplitude, -6 dB about a half.
    struct Case { int attenuation; int volume; };
    for (const Case c : {Case{0, 128}, Case{500, 128}, Case{-600, 64}, Case{-2000, 13}, Case{-10000, 0}, Case{-12000, 0}})
        EXPECT_EQ(MixerVolumeFromAttenuation(c.attenuation), c.volume) << c.attenuation;
}

TEST_F(DirectSoundTest, LoadsWaveFilesAndRefusesMissingOrBrokenOnes) {
    CRecordedLog log;
    ASSERT_TRUE(WriteTestFile("broken.wav", MakeWave(10, 22050, 12)));
    EXPECT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    EXPECT_FALSE(m_sound->LoadSound(1, "missing.wav", true));
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Couldn't load file: missing.wav"));
    EXPECT_FALSE(m_sound->LoadSound(2, "broken.wav", true));
    EXPECT_FALSE(m_sound->LoadSound(256, "long.wav", true));
    EXPECT_FALSE(m_sound->LoadSound(-1, "long.wav", true));
    EXPECT_EQ(m_sound->GetLoadedCount(), 1);
    EXPECT_EQ(m_sound->GetVoiceCount(0), 64);
    // Ids that hold nothing do nothing.
    m_sound->Play(1);
    m_sound->Play(-5);
    EXPECT_FALSE(m_sound->IsPlaying(1));
}

TEST_F(DirectSoundTest, SameFileSharesItsSamplesAndSingleVoiceHasOne) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    ASSERT_TRUE(m_sound->LoadSound(1, "long.wav", false));
    ASSERT_TRUE(m_sound->LoadSound(2, "short.wav", true));
    EXPECT_TRUE(m_sound->SharesSamples(0, 1));
    EXPECT_FALSE(m_sound->SharesSamples(0, 2));
    EXPECT_EQ(m_sound->GetVoiceCount(1), 1);
}

TEST_F(DirectSoundTest, PlaysStopsAndSetsTheAttenuationFromFactorAndLevel) {
    ASSERT_TRUE(m_sound->LoadSound(5, "long.wav", true));
    m_sound->SetSoundVolumeFactor(50, 5);
    m_sound->Play(5);
    EXPECT_TRUE(m_sound->IsPlaying(5));
    EXPECT_EQ(m_sound->GetVoiceState(5, 0), 1);
    EXPECT_EQ(m_sound->GetAttenuation(5, 0), -5000);
    // Master fraction 0.5: percent 84, level 8400, with the factor 0.5 the attenuation -5800.
    m_sound->SetMasterVolume(0.5f);
    EXPECT_EQ(m_sound->GetVolumeLevel(), 8400);
    m_sound->Play(5);
    EXPECT_EQ(m_sound->GetAttenuation(5, 1), -5800);
    m_sound->Stop(5);
    EXPECT_FALSE(m_sound->IsPlaying(5));
}

TEST_F(DirectSoundTest, SoundVolumeIsClampedAndAppliesToEveryVoice) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    struct Case { int level; int attenuation; };
    for (const Case c : {Case{2500, -7500}, Case{-40, -10000}, Case{20000, 0}}) {
        m_sound->SetSoundVolume(0, c.level);
        EXPECT_EQ(m_sound->GetAttenuation(0, 0), c.attenuation) << c.level;
        EXPECT_EQ(m_sound->GetAttenuation(0, 63), c.attenuation) << c.level;
    }
}

TEST_F(DirectSoundTest, SixtyFifthPlayOfAMultiVoiceSoundRestartsVoiceZero) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    m_sound->SetSoundVolumeFactor(100, 0);
    for (int i = 0; i < 64; ++i) m_sound->Play(0);
    for (int voice = 0; voice < 64; ++voice) EXPECT_TRUE(m_sound->IsVoicePlaying(0, voice)) << voice;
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
    EXPECT_FALSE(m_sound->IsVoicePlaying(0, 1));
}

TEST_F(DirectSoundTest, FadesAFullLevelSoundOutInThreeSeconds) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", false));
    m_sound->SetSoundVolumeFactor(100, 0);
    m_sound->PlayLooping(0, 1);
    m_sound->Update(10.0f);
    m_sound->FadeOut(0);
    EXPECT_TRUE(m_sound->IsFading(0));
    m_sound->Update(11.5f);
    EXPECT_EQ(m_sound->GetAttenuation(0, 0), -5000);
    EXPECT_TRUE(m_sound->IsPlaying(0));
    m_sound->Update(13.0f);
    EXPECT_FALSE(m_sound->IsPlaying(0));
    EXPECT_TRUE(m_sound->IsFading(0));  // the state stays until the next play
    m_sound->Play(0);
    EXPECT_FALSE(m_sound->IsFading(0));
}

TEST_F(DirectSoundTest, PauseAndResumeKeepTheVoices) {
    ASSERT_TRUE(m_sound->LoadSound(0, "long.wav", true));
    m_sound->SetSoundVolumeFactor(100, 0);
    m_sound->Play(0);
    m_sound->Pause(0);
    EXPECT_FALSE(m_sound->IsPlaying(0));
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
    m_sound->PlayLooping(0, 1);
    m_sound->PlayLooping(1, 1);
    m_sound->SetEnabled(false);
    EXPECT_FALSE(m_sound->IsPlaying(0));
    EXPECT_FALSE(m_sound->IsPlaying(1));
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
    EXPECT_EQ(m_sound->GetAttenuation(0, 0), -7000);
    EXPECT_EQ(m_sound->GetAttenuation(1, 0), -7000);
}

TEST_F(DirectSoundTest, AShortSoundEndsByItself) {
    ASSERT_TRUE(m_sound->LoadSound(0, "short.wav", false));
    m_sound->SetSoundVolumeFactor(100, 0);
    m_sound->Play(0);
    for (int i = 0; i < 200 && m_sound->IsPlaying(0); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(m_sound->IsPlaying(0));
}

TEST_F(DirectSoundTest, FrequencyAndPanAreClampedAndKeepTheSoundPlayable) {
    ASSERT_TRUE(m_sound->LoadSound(0, "short.wav", true));
    ASSERT_TRUE(m_sound->LoadSound(1, "short.wav", true));
    m_sound->SetSoundVolumeFactor(100, 0);
    m_sound->SetFrequency(0, 5);  // clamped to 100 Hz: its own samples now
    EXPECT_FALSE(m_sound->SharesSamples(0, 1));
    m_sound->SetPan(0, -20000);
    m_sound->Play(0);
    EXPECT_TRUE(m_sound->IsPlaying(0));
}
