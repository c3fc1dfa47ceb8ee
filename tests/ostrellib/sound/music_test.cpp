// Music: the playlist, the silent player and the mixer player under the dummy audio driver.
#include "sound/dxmusic.h"
#include "sound/music.h"
#include "sound/musicplaylist.h"

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "soundtestsupport.h"
#include "testsupport.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Parses playlist text from memory in place of a file on disk. The buffer is declared first
// because the reader works on it through its address.
CMusicPlaylist ReadPlaylist(const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, 1)), "UNNAMED_SESSION");
    CMusicPlaylist playlist;
    playlist.Read(reader);
    return playlist;
}

// Polls CheckEnded for up to three seconds; true when it reported an end.
bool WaitForEnd(CMusic& music) {
    // CheckEnded reports an end only once, so a true result here has used that report up and the
    // next call answers false.
    for (int i = 0; i < 300; ++i) {
        if (music.CheckEnded()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Fixture for the mixer player. The two-second waves keep running through a test's checks, while
// the 50 ms one ends almost at once, for the tests about the end of a track.
class MixerMusicTest : public testing::Test {
protected:
    void SetUp() override {
        UseDummyAudio();
        ASSERT_TRUE(WriteTestFile("music/a.wav", MakeWave(2000)));
        ASSERT_TRUE(WriteTestFile("music/b.wav", MakeWave(2000)));
        ASSERT_TRUE(WriteTestFile("music/tiny.wav", MakeWave(50)));
        m_music = std::make_unique<CDirectShowMusic>();
    }
    void TearDown() override { m_music.reset(); }

    std::unique_ptr<CDirectShowMusic> m_music;
};

}  // namespace

TEST(MusicPlaylist, ReadsFolderAndFilesAndWrapsAround) {
    // The folder ends in a backslash directly before the closing quote, so the lexer must read it
    // as a plain character and not as an escape. The unknown entry is a whole block and has to be
    // skipped up to its brace for b.mp3 to be found.
    CMusicPlaylist playlist = ReadPlaylist("dir = \"music\\\"\nfile = \"a.mp3\"\nunknown = { x = 1 }\nfile = \"b.mp3\"\n");
    ASSERT_FALSE(playlist.IsEmpty());
    EXPECT_EQ(playlist.GetFile(0), "music\\a.mp3");
    EXPECT_EQ(playlist.GetFile(1), "music\\b.mp3");
    // An index past either end gives an empty name instead of reading outside the list.
    EXPECT_EQ(playlist.GetFile(2), "");
    EXPECT_EQ(playlist.GetFile(-1), "");
    // NextIndex moves first and then returns the new place: 0 to 1, and with two files from 1 back
    // to 0.
    EXPECT_EQ(playlist.NextIndex(), 1);
    EXPECT_EQ(playlist.NextIndex(), 0);
    // Moves the original to 1, so that a copy which took the index along would be noticed.
    playlist.NextIndex();
    const CMusicPlaylist copy = playlist;  // a copy starts again at 0
    EXPECT_EQ(playlist.GetIndex(), 1);
    EXPECT_EQ(copy.GetIndex(), 0);
    EXPECT_EQ(copy.GetFile(1), "music\\b.mp3");
    // A folder without files leaves nothing to play.
    EXPECT_TRUE(ReadPlaylist("dir = \"x\\\"").IsEmpty());
}

TEST(NullMusic, AnswersSilence) {
    // Clears what an earlier test may have installed, so that GetMusic has to supply the silent
    // player itself.
    SetMusic(nullptr);
    CMusic* music = GetMusic();
    ASSERT_NE(dynamic_cast<CNullMusic*>(music), nullptr);
    // The second call must return the object the first one made.
    EXPECT_EQ(GetMusic(), music);
    EXPECT_EQ(music->GetVolumeLevel(), -10000);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FALSE(music->PlayFile("x.wav"));
    EXPECT_FALSE(music->Resume());
    EXPECT_FALSE(music->CheckEnded());
    SetMusic(nullptr);
}

TEST_F(MixerMusicTest, VolumeGoesThroughAFourthRoot) {
    // The fourth root of 0.5 is 0.8409, which makes level 8409 and the attenuation 8409 - 10000 =
    // -1591. NaN is on neither side of the range and is taken as silence.
    struct Case { float fraction; int attenuation; };
    // A fraction outside 0 .. 1 (a settings file's bad volume) is taken as the nearer end.
    for (const Case c : {Case{1.0f, 0}, Case{0.5f, -1591}, Case{0.0f, -10000}, Case{-0.5f, -10000},
                         Case{4.0f, 0}, Case{std::nanf(""), -10000}}) {
        EXPECT_TRUE(m_music->SetVolume(c.fraction));
        EXPECT_EQ(m_music->GetVolumeLevel(), c.attenuation) << c.fraction;
    }
    EXPECT_FALSE(m_music->SetBalance(500));
}

TEST_F(MixerMusicTest, PlayFileThenResumePlaysAndStopStops) {
    EXPECT_FALSE(m_music->IsPlaying());
    // Written as music/a.wav and opened with a backslash: the player has to turn the separator
    // round to find the file.
    EXPECT_TRUE(m_music->PlayFile("music\\a.wav"));
    EXPECT_FALSE(m_music->IsPlaying());  // the play state waits for Resume
    EXPECT_TRUE(m_music->Resume());
    EXPECT_TRUE(m_music->IsPlaying());
    EXPECT_TRUE(m_music->Resume());  // already playing
    EXPECT_TRUE(m_music->TogglePause());
    EXPECT_FALSE(m_music->IsPlaying());
    // A caller that polls for the end would otherwise start the next track during a pause.
    EXPECT_FALSE(m_music->CheckEnded());  // paused: never ended
    EXPECT_TRUE(m_music->TogglePause());
    EXPECT_TRUE(m_music->IsPlaying());
    EXPECT_TRUE(m_music->Stop());
    EXPECT_FALSE(m_music->IsPlaying());
    // Stopping what is already stopped succeeds as well.
    EXPECT_TRUE(m_music->Stop());
    EXPECT_TRUE(m_music->Resume());  // from the beginning again
    EXPECT_TRUE(m_music->IsPlaying());
    EXPECT_FALSE(m_music->CheckEnded());
}

TEST_F(MixerMusicTest, AFileThatCannotBeOpenedIsLoggedAndLeavesTheTrackGoing) {
    ASSERT_TRUE(WriteTestFile("music/broken.wav", "not a wave file"));
    ASSERT_TRUE(m_music->PlayFile("music/a.wav"));
    m_music->Resume();
    CLogRecorder log;
    // A pipe has a name in the folder like any file, so it is the file's kind that must be
    // checked, and before the open, or the player would hang here.
    ASSERT_EQ(::mkfifo("music/pipe.wav", 0600), 0);  // opening it would wait for a writer
    // In turn: bad contents, no such file, a path leading out of the folder, a pipe, and a folder
    // in place of a file. Each has to leave its own line in the log.
    for (const char* file : {"music/broken.wav", "music/missing.wav", "../outside.wav", "music/pipe.wav", "music"}) {
        EXPECT_FALSE(m_music->PlayFile(file)) << file;
        EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, std::string("Couldn't play music file: ") + file)) << file;
    }
    EXPECT_TRUE(m_music->IsPlaying());
    // The mixer itself is asked too, since the player's own play state could stay true with the
    // track already halted.
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(m_music->CheckEnded());
}

TEST_F(MixerMusicTest, CheckEndedReportsTheEndOfATrackOnce) {
    m_music->PlayFile("music/tiny.wav");
    m_music->Resume();
    EXPECT_TRUE(WaitForEnd(*m_music));
    EXPECT_TRUE(m_music->IsPlaying());  // the play state stays: the caller starts the next track
    EXPECT_FALSE(m_music->CheckEnded());
    // Leaves time for a second report to turn up, which would make the caller skip a track.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(m_music->CheckEnded());
}

TEST_F(MixerMusicTest, StoppingIsNoEndOfATrack) {
    m_music->PlayFile("music/a.wav");
    m_music->Resume();
    // Stop here and the PlayFile below both cut a track short. Neither may count as its end, or a
    // caller that moves on at each end would go one track too far.
    m_music->Stop();
    m_music->Resume();
    EXPECT_TRUE(m_music->PlayFile("music/b.wav"));  // replaces the running track
    EXPECT_FALSE(m_music->CheckEnded());
}

TEST_F(MixerMusicTest, AnEndWhilePausedIsReportedAfterThePause) {
    m_music->PlayFile("music/tiny.wav");
    m_music->Resume();
    // Asks the mixer directly, because CheckEnded would use up the report this test wants to see
    // later.
    for (int i = 0; i < 300 && Mix_PlayingMusic(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(Mix_PlayingMusic());
    // The track is over before the pause begins. The end is held back while paused and must not be
    // lost.
    m_music->TogglePause();
    EXPECT_FALSE(m_music->CheckEnded());
    m_music->TogglePause();
    EXPECT_TRUE(m_music->CheckEnded());
}

TEST_F(MixerMusicTest, TheCallerMovesThroughThePlaylistAsTracksEnd) {
    ASSERT_TRUE(WriteTestFile("music/tiny2.wav", MakeWave(50)));
    m_music->SetPlaylist(ReadPlaylist("dir = \"music/\"\nfile = \"tiny.wav\"\nfile = \"tiny2.wav\"\n"));
    ASSERT_TRUE(m_music->PlayFirst());
    m_music->Resume();
    std::vector<std::string> played{m_music->GetLastFile()};
    // Three ends on two files lead to the second, the first and the second again, so the wrap at
    // the end of the list is covered.
    for (int track = 0; track < 3; ++track) {
        ASSERT_TRUE(WaitForEnd(*m_music)) << track;
        ASSERT_TRUE(m_music->PlayNext());
        played.push_back(m_music->GetLastFile());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"music/tiny.wav", "music/tiny2.wav", "music/tiny.wav", "music/tiny2.wav"}));
    m_music->SetPlaylist(CMusicPlaylist());
}

TEST_F(MixerMusicTest, PlaylistPlaysFirstThenNextAndWraps) {
    m_music->SetPlaylist(CMusicPlaylist());
    // Kept for comparison instead of expecting an empty name, so the check holds whatever was
    // played before.
    const std::string before = m_music->GetLastFile();
    // True with an empty playlist means there was no failure, not that a track has started.
    EXPECT_TRUE(m_music->PlayFirst());  // empty playlist: nothing to play
    EXPECT_TRUE(m_music->PlayNext());
    EXPECT_EQ(m_music->GetLastFile(), before);
    m_music->SetPlaylist(ReadPlaylist("dir = \"music\\\"\nfile = \"a.wav\"\nfile = \"b.wav\"\n"));
    // A step with next set calls PlayNext, the others PlayFirst. The third step wraps from b back
    // to a, and the last starts over at the first file.
    struct Step { bool next; const char* file; };
    for (const Step step : {Step{false, "music\\a.wav"}, Step{true, "music\\b.wav"}, Step{true, "music\\a.wav"},
                            Step{false, "music\\a.wav"}}) {
        EXPECT_TRUE(step.next ? m_music->PlayNext() : m_music->PlayFirst());
        // The name is kept as folder and file were joined, with its backslash.
        EXPECT_EQ(m_music->GetLastFile(), step.file);
    }
    m_music->SetPlaylist(CMusicPlaylist());
}
