// The game's sound: definitions find their files in the sound folder; the sample game's sound
// definitions load into the mixer sound system.
#include "sound/zamsound.h"

#include "definitions/directorysettings.h"
#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Stands in for a real sound system: it keeps the path from each LoadSound call in call order and
// reports success, so a path can be checked with no audio file on disk.
class CRecordingSound final : public CNullSound {
public:
    bool LoadSound(int id, const std::string& file, bool) override {
        files.push_back(file);
        return true;
    }
    std::vector<std::string> files;
};

// The reader works on the caller's buffer through a pointer, so the buffer must outlive the reader
// and must not be refilled while it is in use. The caller owns the returned reader.
CReader* MakeReader(CMemoryBuffer& buffer, const std::string& text) {
    buffer = CMemoryBuffer(text.data(), text.size());
    return new CReader(new CTextLexer(new CMemoryFile(&buffer, false, 1)), "UNNAMED_SESSION");
}

}  // namespace

TEST(ZAMSoundConfigurator, JoinsTheFileToTheSoundFolder) {
    auto* sound = new CRecordingSound;
    SetSound(sound);
    CMemoryBuffer buffer;
    std::unique_ptr<CReader> reader(MakeReader(buffer, "zamClick = { file = \"click.wav\" volume = 50 }"));
    ReadSoundDefinitions(*reader, [](const std::string& name) -> std::unique_ptr<CSoundConfigurator> {
        return std::make_unique<CZAMSoundConfigurator>(name);
    });
    EXPECT_EQ(sound->files, std::vector<std::string>{"sound/click.wav"});
    SetSound(nullptr);
}

TEST(ZAMSoundConfigurator, FindsTheFileInTheModByTheSoundFolderMode) {
    // The mod files are found through the platform object.
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("mod/swap.mod", "replace = sound"));
    ASSERT_TRUE(WriteTestFile("mod/more.mod", "extend = sound"));
    ASSERT_TRUE(WriteTestFile("mod/more/sound/own.wav", "x"));
    struct Case { const char* mod; const char* file; std::string path; };
    // "swap" replaces the folder, so click.wav resolves into the mod although no such file was
    // written there. "more" extends it: own.wav exists in the mod and is taken from there, while
    // click.wav does not and falls back to the base folder.
    for (const Case& c : {Case{"", "click.wav", "sound/click.wav"}, Case{"swap", "click.wav", "mod\\swap\\sound/click.wav"},
                          Case{"more", "own.wav", "mod\\more\\sound/own.wav"}, Case{"more", "click.wav", "sound/click.wav"}}) {
        GetDirectorySettings().LoadMod(c.mod);
        EXPECT_EQ(GetSoundFilePath(c.file), c.path) << c.mod << " " << c.file;
    }
    // The directory settings are shared by the whole process, so the mod is unloaded here, while
    // the platform object still exists.
    GetDirectorySettings().LoadMod("");
    DestroySystemInterface();
}

TEST(ZAMDirectSound, LoadsTheSampleGameSounds) {
    // SDL's dummy driver needs no audio device; it must be chosen before the sound system starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CTempFolder folder;
    // The link lets relative "sound/" paths reach the sample data once the temporary folder is
    // entered.
    std::filesystem::create_directory_symlink(std::string(OSTREL_DATA) + "/sound", folder.Join("sound"));
    folder.Enter();
    auto* sound = new CZAMDirectSound;
    SetSound(sound);
    // Taken before loading, so an id at or above it was handed out by this load and not by an
    // earlier test.
    const int first = GetNextSoundId();
    CReader reader(new CTextLexer(new CBufferedDiscFile(CProgramPath(std::string(OSTREL_DATA) + "/interface/sound.sfx"), false)), "UNNAMED_SESSION");
    sound->LoadSoundDefinitions(reader);
    EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText();
    for (const char* name : {"click", "beep", "alert"}) {
        const int id = FindSoundId(name, false);
        ASSERT_GE(id, first) << name;
        EXPECT_GT(sound->GetVoiceCount(id), 0) << name;
    }
    EXPECT_EQ(sound->GetVoiceCount(FindSoundId("beep", false)), 1);
    sound->Play(FindSoundId("click", false));
    EXPECT_TRUE(sound->IsPlaying(FindSoundId("click", false)));
    SetSound(nullptr);
}
