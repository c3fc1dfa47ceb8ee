// The sound interface: the silent sound, the singleton, the sound table and the sound definitions.
#include "sound/sound.h"
#include "sound/soundconfigurator.h"

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "soundtestsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what the definitions ask of the sound object.
class CRecordingSound final : public CNullSound {
public:
    // One LoadSound call with its arguments, kept so that a test can compare them in order.
    struct SLoad {
        int id;
        std::string file;
        bool multipleVoices;
    };
    // Grows by one for each entry that loads, as factors does, so the same index in both belongs
    // to the same entry.
    std::vector<SLoad> loads;
    std::vector<std::pair<int, int>> factors;      // (id, percent)
    std::vector<std::pair<int, int>> frequencies;  // (id, Hz)
    std::vector<std::pair<int, int>> pans;         // (id, pan)
    std::vector<std::pair<int, int>> played;       // (id, level)

    bool LoadSound(int id, const std::string& file, bool multipleVoices) override {
        loads.push_back({id, file, multipleVoices});
        // Reports success without touching the disk, so the files named in the definitions need
        // not exist.
        return true;
    }
    // The percent arrives first but is stored second, so that every pair here begins with the id.
    void SetSoundVolumeFactor(int percent, int id) override { factors.emplace_back(id, percent); }
    void SetFrequency(int id, int frequency) override { frequencies.emplace_back(id, frequency); }
    void SetPan(int id, int pan) override { pans.emplace_back(id, pan); }
    // The two unnamed arguments are not recorded.
    void PlaySound(int id, int, int level, int) override { played.emplace_back(id, level); }
    // The silent sound's own Play does nothing. Calling the base version instead sends the call on
    // to PlaySound, where its level is recorded.
    void Play(int id) override { CSound::Play(id); }
};

// Feeds the text to whichever sound object is installed, so a test that wants to watch the calls
// must use SetSound first.
void LoadDefinitions(const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, 1)), "UNNAMED_SESSION");
    GetSound()->LoadSoundDefinitions(reader);
}

}  // namespace

TEST(NullSound, AnswersFalseAndDoesNothing) {
    CNullSound sound;
    EXPECT_FALSE(sound.LoadSound(0, "click.wav", true));
    EXPECT_FALSE(sound.IsPlaying(0));
    EXPECT_FALSE(sound.IsFading(0));
    EXPECT_EQ(sound.GetVolumeLevel(), 10000);
    sound.SetMasterVolumePercent(50);
    // The silent sound ignores the percent and keeps reporting full level.
    EXPECT_EQ(sound.GetVolumeLevel(), 10000);
    EXPECT_TRUE(sound.IsEnabled());
    // The enabled flag, unlike the volume, is remembered.
    sound.SetEnabled(false);
    EXPECT_FALSE(sound.IsEnabled());
}

TEST(Sound, GetSoundInstallsOneSilentObjectAndSetSoundReplacesIt) {
    // Starts from no object, so the silent one is sure to come from GetSound.
    SetSound(nullptr);
    CSound* first = GetSound();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<CNullSound*>(first), nullptr);
    EXPECT_EQ(GetSound(), first);
    SetSound(first);  // the same object again: kept
    // Replacing an object by itself must not delete it, or the pointer kept here would be dead.
    EXPECT_EQ(GetSound(), first);
    auto* replacement = new CRecordingSound;
    // From here on the replacement belongs to SetSound, and first must not be used again.
    SetSound(replacement);
    EXPECT_EQ(GetSound(), replacement);
    SetSound(nullptr);
}

TEST(Sound, BasePlaysWithItsVolumeLevelAndChoosesAmongIds) {
    CRecordingSound sound;
    // The base version is named outright because the silent sound's override would drop the value.
    // 7000 is stored unscaled, whereas the mixer sound turns percent 30 into level 3000.
    sound.CSound::SetMasterVolumePercent(7000);  // the base stores its argument as the level
    sound.Play(3);
    sound.PlayLooping(4, 1);
    // The choice may differ from call to call. The check asks only that each id is one of the two,
    // not that both turn up, so it can't fail by bad luck.
    for (int i = 0; i < 40; ++i) sound.PlayOneOf2(10, 11);
    ASSERT_GE(sound.played.size(), 2u);
    EXPECT_EQ(sound.played[0], std::make_pair(3, 7000));
    EXPECT_EQ(sound.played[1], std::make_pair(4, 7000));
    for (size_t i = 2; i < sound.played.size(); ++i) {
        EXPECT_TRUE(sound.played[i].first == 10 || sound.played[i].first == 11);
    }
}

TEST(SoundTable, FindsNamesIgnoringCaseAndKeepsTheFirstOfDuplicates) {
    CLogRecorder log;
    // The name table lasts as long as the process, so each test here uses names of its own; a
    // repeated one would be logged as a duplicate and keep its old id.
    RegisterSound("TableClick", 40);
    RegisterSound("tableclick", 41);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Duplicate sound: tableclick"));
    EXPECT_EQ(FindSoundId("TABLECLICK", false), 40);
    EXPECT_EQ(FindSoundId("tableclic", false), -1);  // a prefix only
    // With false as the second argument a failed lookup stays quiet; true asks for the log line.
    EXPECT_FALSE(log.Contains(LOG_OSTREL_ERROR, "not found"));
    EXPECT_EQ(FindSoundId("nosuchsound", true), -1);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Sound nosuchsound not found."));
}

TEST(SoundDefinitions, NumberEntriesInFileOrderAndPassTheirValues) {
    auto* sound = new CRecordingSound;
    SetSound(sound);
    CLogRecorder log;
    // Earlier tests may have used up ids, so everything below counts from this one.
    const int first = GetNextSoundId();
    LoadDefinitions(
        "defClick = { file = \"click.wav\" volume = 80 }\n"
        "defBeep = { file = \"beep.wav\" voicetype = single pitch = 11025 pan = -500 }\n"
        "defOther = { file = \"other.wav\" voicetype = double }\n"
        "defclick = { file = \"again.wav\" }\n");
    EXPECT_EQ(GetNextSoundId(), first + 4);
    ASSERT_EQ(sound->loads.size(), 4u);
    struct Case { const char* file; bool multipleVoices; int factor; };
    // Entries without a volume get 100. Only voicetype single gives one voice; leaving it out, or
    // the unknown word double, gives several.
    const Case cases[] = {{"click.wav", true, 80}, {"beep.wav", false, 100}, {"other.wav", true, 100},
                          {"again.wav", true, 100}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sound->loads[i].id, first + i);
        EXPECT_EQ(sound->loads[i].file, cases[i].file);
        EXPECT_EQ(sound->loads[i].multipleVoices, cases[i].multipleVoices) << cases[i].file;
        EXPECT_EQ(sound->factors[i], std::make_pair(first + i, cases[i].factor)) << cases[i].file;
    }
    // Only the entry that gives them sets pitch and pan.
    EXPECT_EQ(sound->frequencies, (std::vector<std::pair<int, int>>{{first + 1, 11025}}));
    EXPECT_EQ(sound->pans, (std::vector<std::pair<int, int>>{{first + 1, -500}}));
    // The duplicate used up its id but the name keeps the first.
    EXPECT_EQ(FindSoundId("DEFCLICK", false), first);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Duplicate sound: defclick"));
    // The number in this message is one above the id: click.wav has the id first and is logged as
    // first + 1, followed by its volume.
    EXPECT_TRUE(log.Contains(LOG_KERNEL_DEBUG, "Loaded sound click.wav " + std::to_string(first + 1) + " 80"));
    SetSound(nullptr);
}

TEST(SoundDefinitions, SilentSoundStillNumbersAndRegisters) {
    SetSound(nullptr);
    const int first = GetNextSoundId();
    LoadDefinitions("silentOne = { file = \"missing.wav\" }");
    // The silent sound's LoadSound answers false, yet the name is registered and the id used up,
    // so code that looks sounds up by name works without audio.
    EXPECT_EQ(FindSoundId("silentone", false), first);
    GetSound()->Play(first);  // does nothing
    EXPECT_FALSE(GetSound()->IsPlaying(first));
}

TEST(SoundDefinitions, BadEntriesAreReportedAndSkipped) {
    auto* sound = new CRecordingSound;
    SetSound(sound);
    CLogRecorder log;
    const int first = GetNextSoundId();
    // A value that is no block, and a block with an unknown key: neither loads, the good one does.
    LoadDefinitions("badValue = 5\nbadKey = { file = \"x.wav\" colour = 3 }\ngoodOne = { file = \"good.wav\" }\n");
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(sound->loads.size(), 1u);
    EXPECT_EQ(sound->loads[0].file, "good.wav");
    // Entries that can't be parsed use up no id, unlike those whose file is missing: the good one
    // gets the first number.
    EXPECT_EQ(FindSoundId("goodOne", false), first);
    EXPECT_EQ(FindSoundId("badKey", false), -1);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Unexpected"));
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Malformed"));
    SetSound(nullptr);
}

// A hand-edited file with one "}" too many: the sounds after it are still defined.
TEST(SoundDefinitions, AStrayBraceSpoilsNoLaterSound) {
    auto* sound = new CRecordingSound;
    SetSound(sound);
    CLogRecorder log;
    // The first block closes properly and the second brace has nothing to close. It must be
    // reported and skipped, not taken as the end of the definitions.
    LoadDefinitions("strayFirst = { file = \"first.wav\" } }\nstraySecond = { file = \"second.wav\" }\n");
    ASSERT_EQ(sound->loads.size(), 2u);
    EXPECT_EQ(sound->loads[1].file, "second.wav");
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Unexpected token: }"));
    SetSound(nullptr);
}
