// The least front end: Escape pressed as a key ends the program, and so does the frame limit; it
// shows the normal cursor, plays its playlist, moving on when a track ends, and updates the devices
// at the end of each frame.
#include "application/frontendidler.h"

#include "application/zamapplication.h"
#include "platform/input.h"
#include "platform/posixsystem.h"
#include "sound/music.h"
#include "testsupport.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// How many quit events are waiting (they are taken off the queue).
int TakeQuitEvents() {
    SDL_Event events[8];
    return SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_QUIT, SDL_QUIT);
}

class FrontEndIdlerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        TakeQuitEvents();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

// A player that records what the front end asks of it; its current track ends when the test says.
class CRecordingMusic final : public CNullMusic {
public:
    explicit CRecordingMusic(std::vector<std::string>& calls) : m_calls(calls) {}
    bool PlayFirst() override { return Record("PlayFirst"); }
    bool PlayNext() override { return Record("PlayNext"); }
    bool Resume() override { return Record("Resume"); }
    bool Stop() override { return Record("Stop"); }
    bool IsPlaying() override { return true; }
    bool CheckEnded() override {
        const bool ended = m_ended;
        m_ended = false;
        return ended;
    }
    void EndTrack() { m_ended = true; }

private:
    bool Record(const std::string& call) {
        m_calls.push_back(call);
        return true;
    }
    std::vector<std::string>& m_calls;
    bool m_ended = false;
};

CInputEvent Key(int32_t key, int32_t message) {
    CInputEvent event;
    event.InitKey(key, message);
    return event;
}

}  // namespace

TEST_F(FrontEndIdlerTest, EscapeKeyDownQuitsOnce) {
    struct Case { int32_t key; int32_t message; int quits; };
    for (const Case c : {Case{27, 256, 1}, Case{27, 258, 0}, Case{13, 256, 0}}) {
        CFrontEndIdler idler;
        idler.Attach(nullptr, nullptr);
        idler.Init();
        idler.PostInputEvent(Key(c.key, c.message));
        idler.PostInputEvent(Key(c.key, c.message));
        idler.Update();
        idler.PostInputEvent(Key(c.key, c.message));
        idler.Update();
        EXPECT_EQ(TakeQuitEvents(), c.quits) << c.key << " " << c.message;
        idler.Exit();
    }
}

TEST_F(FrontEndIdlerTest, QuitsWhenTheFrameLimitIsReached) {
    CFrontEndIdler idler(3);
    idler.Attach(nullptr, nullptr);
    idler.Init();
    for (int frame = 1; frame <= 4; ++frame) {
        idler.Update();
        EXPECT_EQ(TakeQuitEvents(), frame == 3 ? 1 : 0) << frame;
    }
    EXPECT_EQ(idler.GetFrameCount(), 4);
    idler.Exit();
}

TEST_F(FrontEndIdlerTest, ShowsTheNormalCursorAndMovesThroughThePlaylist) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("music/playlist.txt", "dir = \"music\\\"\nfile = \"a.wav\"\n"));
    std::vector<std::string> calls;
    auto* music = new CRecordingMusic(calls);
    SetMusic(music);
    CSdlMouse mouse(nullptr, SPoint{0, 0}, SPoint{800, 600});
    mouse.SetCursor(CURSOR_BUSY);
    CFrontEndIdler idler;
    idler.Attach(&mouse, nullptr);
    idler.Init();
    EXPECT_EQ(mouse.GetCursor(), CURSOR_NORMAL);
    mouse.HandleMessage(WINDOW_MESSAGE_LEFT_BUTTON_DOWN, 0, 0);
    idler.Update();
    EXPECT_FALSE(mouse.HadInput());  // the frame ended with the devices' update
    music->EndTrack();
    idler.Update();
    idler.Update();
    idler.Exit();
    EXPECT_THAT(calls, testing::ElementsAre("PlayFirst", "Resume", "PlayNext", "Resume", "Stop"));
    SetMusic(nullptr);
    DestroySystemInterface();
}
