// The main loop: the order of a pass, idler switches, sleeps, volumes, mouse speed, the window
// procedure's input events (from synthesised SDL events) and the single-instance lock. Runs under
// SDL's offscreen video driver and dummy audio driver: no display and no sound card are needed.
#include "platform/application.h"

#include "platform/idler.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/keys.h"
#include "platform/posixsystem.h"
#include "settings/systemsettings.h"
#include "keepmesaloaded.h"
#include "sound/music.h"
#include "sound/sound.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

std::vector<std::string> g_calls;  // what the idlers, sound and music were asked, in order

// An idler that records its calls; its Update runs a test's step for the frame.
class CRecordingIdler final : public CIdler {
public:
    explicit CRecordingIdler(std::string name, std::function<void(int frame)> step = {})
        : m_name(std::move(name)), m_step(std::move(step)) {}
    ~CRecordingIdler() override { g_calls.push_back(m_name + ":delete"); }

    void Update() override {
        g_calls.push_back(m_name + ":Update");
        if (m_step) m_step(m_frame);
        ++m_frame;
    }
    void Attach(CMouse* mouse, CKeyboard* keyboard) override {
        g_calls.push_back(m_name + ":Attach");
        m_mouse = mouse;
    }
    void Init() override { g_calls.push_back(m_name + ":Init"); }
    void Exit() override { g_calls.push_back(m_name + ":Exit"); }
    void OnInitDone() override { g_calls.push_back(m_name + ":OnInitDone"); }
    void PostInputEvent(const CInputEvent& event) override { events.push_back(event); }

    std::vector<CInputEvent> events;
    CMouse* m_mouse = nullptr;

private:
    std::string m_name;
    std::function<void(int)> m_step;
    int m_frame = 0;
};

class CRecordingSound final : public CNullSound {
public:
    void SetMasterVolume(float fraction) override { g_calls.push_back("sound:" + std::to_string(fraction)); }
};

// Records, besides the volumes, each advance of the sound system.
class CUpdateRecordingSound final : public CNullSound {
public:
    void SetMasterVolume(float fraction) override { g_calls.push_back("sound:" + std::to_string(fraction)); }
    void Update(float) override { g_calls.push_back("sound:Update"); }
};

class CRecordingMusic final : public CNullMusic {
public:
    bool SetVolume(float fraction) override {
        g_calls.push_back("music:" + std::to_string(fraction));
        return true;
    }
};

// An application whose sleeps are recorded instead of slept.
class CTestApplication final : public CApplication {
public:
    CTestApplication(CSystemInterface* system, CSystemSettings* settings)
        : CApplication(system, settings, "OstrelTest", "Test v1.0") {}
    // As an application whose idlers use its own members: it lets them go first.
    ~CTestApplication() override {
        if (!releaseIdlers) return;
        g_calls.push_back("app:release");
        ReleaseIdlers();
        g_calls.push_back("app:released");
    }
    std::vector<uint32_t> sleeps;
    bool releaseIdlers = false;

protected:
    void Sleep(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
};

SDL_Event KeyDown(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return event;
}

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

SDL_Event MouseButton(uint32_t type, uint8_t button, uint8_t clicks) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = 10;
    event.button.y = 20;
    return event;
}

SDL_Event Wheel(int32_t steps, uint32_t direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = steps;
    event.wheel.direction = direction;
    return event;
}

SDL_Event WindowEvent(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

void Push(SDL_Event event) { SDL_PushEvent(&event); }

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The main window is an OpenGL window: Mesa is loaded once, not once per application.
        KeepMesaLoaded();
        g_calls.clear();
        SetSound(new CRecordingSound);
        SetMusic(new CRecordingMusic);
        m_settings.GetGraphicsSettings().SetFullScreen(false);
        m_application = std::make_unique<CTestApplication>(&m_system, &m_settings);
        m_application->Init();
    }
    void TearDown() override {
        m_application.reset();
        SetSound(nullptr);
        SetMusic(nullptr);
        SetGraphicsDeviceQuery(nullptr);
    }

    // Installs an idler whose Update runs the step and quits after the given number of frames.
    CRecordingIdler* RunWith(std::function<void(int frame)> step, int frames) {
        auto* idler = new CRecordingIdler("A", [step, frames](int frame) {
            if (step) step(frame);
            if (frame + 1 == frames) PostQuitMessage(0);
        });
        m_application->SetIdler(idler);
        m_application->Run();
        return idler;
    }

    // The key events (key, message) that reached the idler.
    static std::vector<std::pair<int32_t, int32_t>> Keys(const CRecordingIdler& idler) {
        std::vector<std::pair<int32_t, int32_t>> keys;
        for (const CInputEvent& event : idler.events)
            if (event.IsKey()) keys.emplace_back(event.GetKey(), event.GetMessage());
        return keys;
    }

    CPosixSystemInterface m_system;
    CSystemSettings m_settings;
    std::unique_ptr<CTestApplication> m_application;
};

}  // namespace

// An application whose idlers use its own members deletes the current idler and a pending one in its
// own destructor, before those members go (and without a second Exit).
TEST_F(ApplicationTest, AnApplicationReleasesItsIdlersBeforeItsOwnMembersGo) {
    m_application->releaseIdlers = true;
    RunWith(nullptr, 1);
    m_application->SetIdler(new CRecordingIdler("P"));
    g_calls.clear();
    m_application.reset();
    EXPECT_THAT(g_calls, ElementsAre("app:release", "P:delete", "A:delete", "app:released"));
}

TEST_F(ApplicationTest, SwitchesIdlersBetweenPassesInTheStatedOrder) {
    auto* second = new CRecordingIdler("B", [](int) { PostQuitMessage(0); });
    auto* first = new CRecordingIdler("A", [this, second](int) { m_application->SetIdler(second); });
    m_application->SetIdler(first);
    m_application->Run();
    // The volumes go first (in the first pass), then A's first frame; B's frame posts the quit,
    // and the pass that retrieves it does no frame work.
    std::vector<std::string> idlerCalls;
    for (const std::string& call : g_calls)
        if (call[1] == ':') idlerCalls.push_back(call);
    EXPECT_THAT(idlerCalls, ElementsAre("A:Attach", "A:Init", "A:OnInitDone", "A:Update", "A:Exit", "A:delete",
                                        "B:Attach", "B:Init", "B:OnInitDone", "B:Update", "B:Exit"));
    g_calls.clear();
    m_application.reset();
    EXPECT_THAT(g_calls, ElementsAre("B:delete"));
}

TEST_F(ApplicationTest, EachPassAdvancesSoundThenTheIdlerAndTheQuitPassDoesNoFrameWork) {
    SetSound(new CUpdateRecordingSound);
    RunWith({}, 2);
    // Pass 1: volumes, sound, the default idler's empty frame, the switch to A. Passes 2 and 3: A's
    // frames. Pass 4 retrieves the quit and does nothing of the frame.
    EXPECT_THAT(g_calls, ElementsAre("sound:1.000000", "music:1.000000", "sound:Update", "A:Attach", "A:Init",
                                     "A:OnInitDone", "sound:Update", "A:Update", "sound:Update", "A:Update", "A:Exit"));
}

TEST_F(ApplicationTest, APendingIdlerReplacedInTheSamePassIsDeletedWithoutCalls) {
    m_application->SetIdler(new CRecordingIdler("P"));
    EXPECT_THAT(g_calls, ElementsAre());
    RunWith({}, 1);
    EXPECT_EQ(g_calls.front(), "P:delete");
    EXPECT_EQ(std::count_if(g_calls.begin(), g_calls.end(), [](const std::string& c) { return c[0] == 'P'; }), 1);
}

TEST_F(ApplicationTest, RequestingTheCurrentIdlerAgainRestartsItWithoutDeletion) {
    RunWith([this](int frame) { if (frame == 0) m_application->SetIdler(m_application->GetIdler()); }, 2);
    EXPECT_THAT(g_calls, ElementsAre("sound:1.000000", "music:1.000000", "A:Attach", "A:Init", "A:OnInitDone",
                                     "A:Update", "A:Exit", "A:Attach", "A:Init", "A:OnInitDone", "A:Update", "A:Exit"));
}

TEST_F(ApplicationTest, AppliesVolumesOnlyWhenTheyChange) {
    m_settings.SetMasterVolume(50.0f);
    m_settings.SetSoundEffectsVolume(100.0f);
    m_settings.SetMusicVolume(20.0f);
    RunWith([this](int frame) {
        if (frame == 2) m_settings.SetMusicVolume(0.0f);
        if (frame == 4) m_settings.SetMasterVolume(0.0f);
    }, 6);
    std::vector<std::string> volumes;
    for (const std::string& call : g_calls)
        if (call[1] != ':') volumes.push_back(call);
    EXPECT_THAT(volumes, ElementsAre("sound:0.500000", "music:0.100000", "music:0.000000", "sound:0.000000"));
}

TEST_F(ApplicationTest, FirstPassAppliesVolumesOfZero) {
    m_settings.SetMasterVolume(0.0f);
    RunWith({}, 1);
    EXPECT_EQ(g_calls[0], "sound:0.000000");
    EXPECT_EQ(g_calls[1], "music:0.000000");
}

TEST_F(ApplicationTest, SleepsByWindowStateAndDevice) {
    static bool deviceUsable = true;
    RunWith([](int frame) {
        if (frame == 1) Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        if (frame == 3) Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        if (frame == 5) {
            SetGraphicsDeviceQuery([] { return deviceUsable; });
            deviceUsable = false;
        }
    }, 7);
    // Pass n sleeps before frame n - 2 (the first pass installs the idler); an event pushed in a
    // frame is drained in the next pass, after that pass's sleep. The last pass retrieves the quit.
    EXPECT_THAT(m_application->sleeps, ElementsAre(0, 0, 0, 0, 50, 50, 0, 100, 100));
}

TEST_F(ApplicationTest, MouseSpeedFollowsTheSetting) {
    struct Case { float setting; int speed; };
    for (const Case c : {Case{0, 1}, Case{25, 1}, Case{26, 2}, Case{50, 2}, Case{75, 3}, Case{76, 4}, Case{100, 4}}) {
        m_settings.SetMouseSpeed(c.setting);
        RunWith({}, 1);
        auto* mouse = dynamic_cast<CSdlMouse*>(m_application->GetMouse());
        ASSERT_NE(mouse, nullptr);
        EXPECT_EQ(mouse->GetSpeed(), c.speed) << c.setting;
        TearDown();
        SetUp();
    }
}

TEST_F(ApplicationTest, QueuesSpecialKeysAsKeyDownsAndOtherKeysAsCharacters) {
    const CRecordingIdler* idler = RunWith([](int frame) {
        if (frame != 0) return;
        Push(KeyDown(SDL_SCANCODE_A));
        Push(Text("a"));
        Push(KeyDown(SDL_SCANCODE_TAB));        // key-down queued, its character dropped
        Push(KeyDown(SDL_SCANCODE_RETURN));     // only the character 13
        Push(KeyDown(SDL_SCANCODE_INSERT));     // plain Insert is no special key
        Push(KeyDown(SDL_SCANCODE_LEFT));
        Push(KeyDown(SDL_SCANCODE_F1));
        Push(Text("\xC3\xA9"));                 // e acute: the Windows-1252 byte 233
    }, 2);
    EXPECT_THAT(Keys(*idler), ElementsAre(std::make_pair(97, 258), std::make_pair(9, 256), std::make_pair(13, 258),
                                          std::make_pair(37, 256), std::make_pair(112, 256), std::make_pair(233, 258)));
}

TEST_F(ApplicationTest, WithControlDownEveryKeyArrivesAsKeyDown) {
    const CRecordingIdler* idler = RunWith([](int frame) {
        if (frame != 0) return;
        Push(KeyDown(SDL_SCANCODE_LCTRL));
        Push(KeyDown(SDL_SCANCODE_A));
        Push(Text("a"));
        Push(KeyDown(SDL_SCANCODE_INSERT));
    }, 2);
    EXPECT_THAT(Keys(*idler), ElementsAre(std::make_pair(17, 256), std::make_pair(65, 256), std::make_pair(45, 256)));
}

TEST_F(ApplicationTest, ShiftDeleteIsDroppedButShiftLeftIsQueued) {
    const CRecordingIdler* idler = RunWith([](int frame) {
        if (frame == 0) {
            SDL_SetModState(KMOD_LSHIFT);
            Push(KeyDown(SDL_SCANCODE_DELETE));
            Push(KeyDown(SDL_SCANCODE_LEFT));
        }
    }, 2);
    SDL_SetModState(KMOD_NONE);
    EXPECT_THAT(Keys(*idler), ElementsAre(std::make_pair(37, 256)));
}

TEST_F(ApplicationTest, MouseButtonsAndWheelBecomeDeviceEvents) {
    const CRecordingIdler* idler = RunWith([](int frame) {
        if (frame != 0) return;
        Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1));
        Push(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1));
        Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2));
        Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1));
        Push(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1));
        Push(Wheel(-1));
        Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1));  // no such button here
    }, 2);
    struct Expected { int kind; int button; };
    const Expected expected[] = {{3, 1}, {4, 1}, {5, 1}, {3, 2}, {4, 3}, {3, 4}};
    ASSERT_EQ(idler->events.size(), std::size(expected));
    for (size_t i = 0; i < idler->events.size(); ++i) {
        EXPECT_FALSE(idler->events[i].IsKey());
        EXPECT_EQ(idler->events[i].GetDevice(), m_application->GetMouse());
        EXPECT_EQ(idler->events[i].GetKind(), expected[i].kind) << i;
        EXPECT_EQ(idler->events[i].GetButton(), expected[i].button) << i;
    }
    // The mouse saw the wheel and the buttons first.
    EXPECT_EQ(m_application->GetMouse()->GetWheelTotal(), -1);
    EXPECT_TRUE(m_application->GetMouse()->IsRightDown());
}

// The routing of keys by the modifiers held: Shift and Control are read live by the key tests, and
// Control also from the keyboard object, which sees the Control key go down.
TEST_F(ApplicationTest, RoutesKeysByTheModifiersHeld) {
    using SKey = std::pair<int32_t, int32_t>;
    struct Case {
        const char* what;
        SDL_Keymod modifiers;
        std::vector<SDL_Event> events;
        std::vector<SKey> queued;
    };
    const std::vector<Case> cases = {
        {"Insert", KMOD_NONE, {KeyDown(SDL_SCANCODE_INSERT)}, {}},
        {"Shift+Insert pastes", KMOD_LSHIFT, {KeyDown(SDL_SCANCODE_INSERT)}, {{45, 256}}},
        {"Control+Insert copies", KMOD_LCTRL, {KeyDown(SDL_SCANCODE_LCTRL), KeyDown(SDL_SCANCODE_INSERT)},
         {{17, 256}, {45, 256}}},
        {"Enter", KMOD_NONE, {KeyDown(SDL_SCANCODE_RETURN)}, {{13, 258}}},
        {"Backspace", KMOD_NONE, {KeyDown(SDL_SCANCODE_BACKSPACE)}, {{8, 258}}},
        {"Tab", KMOD_NONE, {KeyDown(SDL_SCANCODE_TAB), Text("\t")}, {{9, 256}}},
        {"Control+Backspace", KMOD_LCTRL, {KeyDown(SDL_SCANCODE_LCTRL), KeyDown(SDL_SCANCODE_BACKSPACE)},
         {{17, 256}, {8, 256}}},
        {"typed letter", KMOD_NONE, {KeyDown(SDL_SCANCODE_B), Text("b")}, {{98, 258}}},
        {"Control+B", KMOD_LCTRL, {KeyDown(SDL_SCANCODE_LCTRL), KeyDown(SDL_SCANCODE_B), Text("b")},
         {{17, 256}, {66, 256}}},
    };
    for (const Case& c : cases) {
        const CRecordingIdler* idler = RunWith([&c](int frame) {
            if (frame != 0) return;
            SDL_SetModState(c.modifiers);
            for (const SDL_Event& event : c.events) Push(event);
        }, 2);
        SDL_SetModState(KMOD_NONE);
        EXPECT_EQ(Keys(*idler), c.queued) << c.what;
        TearDown();
        SetUp();
    }
}

// A notch is a delta of 120 in the wheel message, and the mouse takes a step per whole 100 of it; a
// turn beyond the message's 16 bits is cut to 273 notches (32760) instead of wrapping round.
TEST_F(ApplicationTest, WheelTurnsBecomeStepsWithoutWrappingRound) {
    struct Case { int32_t notches; uint32_t direction; int32_t steps; };
    const Case cases[] = {{2, SDL_MOUSEWHEEL_NORMAL, 2}, {-3, SDL_MOUSEWHEEL_NORMAL, -3},
                          {1, SDL_MOUSEWHEEL_FLIPPED, -1}, {9, SDL_MOUSEWHEEL_NORMAL, 10},
                          {400, SDL_MOUSEWHEEL_NORMAL, 327}, {-5000, SDL_MOUSEWHEEL_NORMAL, -327}};
    for (const Case& c : cases) {
        RunWith([&c](int frame) {
            if (frame == 0) Push(Wheel(c.notches, c.direction));
        }, 2);
        EXPECT_EQ(m_application->GetMouse()->GetWheelTotal(), c.steps) << c.notches;
        TearDown();
        SetUp();
    }
}

TEST_F(ApplicationTest, InputBeforeTheFirstIdlerIsLost) {
    Push(KeyDown(SDL_SCANCODE_ESCAPE));
    const CRecordingIdler* idler = RunWith({}, 1);
    EXPECT_TRUE(idler->events.empty());
}

TEST_F(ApplicationTest, ObserversHearTheEndOfTheRunInOrder) {
    struct CObserver final : CApplicationObserver {
        explicit CObserver(std::string name) : name(std::move(name)) {}
        void OnRunEnd() override { g_calls.push_back(name); }
        std::string name;
    };
    CObserver first("first");
    CObserver second("second");
    m_application->AddObserver(&first);
    m_application->AddObserver(&second);
    RunWith({}, 1);
    ASSERT_GE(g_calls.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(g_calls.end() - 3, g_calls.end()), ElementsAre("A:Exit", "first", "second"));
}

// The pass observer runs before each pass reads its events: a key pushed there reaches that pass's
// frame, and a quit posted there ends the loop before another frame.
TEST_F(ApplicationTest, APassObserverDrivesTheFramesBeforeTheirEvents) {
    struct CDriver final : CApplicationObserver {
        void OnPass() override {
            g_calls.push_back("pass");
            if (++passes == 2) Push(KeyDown(SDL_SCANCODE_F1));
            if (passes == 3) PostQuitMessage(0);
        }
        void OnRunEnd() override { g_calls.push_back("end"); }
        int passes = 0;
    };
    CDriver driver;
    m_application->AddObserver(&driver);
    bool keyInFirstFrame = false;
    RunWith([&](int frame) {
        const auto* idler = dynamic_cast<const CRecordingIdler*>(m_application->GetIdler());
        if (frame == 0) keyInFirstFrame = idler != nullptr && !idler->events.empty();
    }, 10);
    m_application->RemoveObserver(&driver);
    std::vector<std::string> calls;
    for (const std::string& call : g_calls)
        if (call == "pass" || call == "A:Update" || call == "end") calls.push_back(call);
    // The first pass still runs the idler before the test's (it is switched in at the pass's end).
    EXPECT_THAT(calls, ElementsAre("pass", "pass", "A:Update", "pass", "end"));
    EXPECT_TRUE(keyInFirstFrame);
}

TEST_F(ApplicationTest, InitSetsTheEngineVersionAndKeepsTheGameVersion) {
    EXPECT_EQ(m_application->GetGameVersion().GetName(), "Test v1.0");
    EXPECT_EQ(m_application->GetEngineVersion().GetName(), "Zam 1.1");
    EXPECT_EQ(m_application->GetEngineVersion().GetData(), 667);
    EXPECT_EQ(m_application->GetEngineVersion().GetExecutable(), 668);
}

TEST_F(ApplicationTest, ASecondInstanceEndsAtOnceWithExitCodeZero) {
    testing::FLAGS_gtest_death_test_style = "fast";
    // The child process finds the lock of the running application and gives up.
    EXPECT_EXIT(
        {
            CSystemSettings settings;
            CTestApplication second(&m_system, &settings);
            std::_Exit(5);
        },
        testing::ExitedWithCode(0), "An instance of this game is already running on this computer! Exiting.");
}

// Offscreen SDL's global mouse state is relative to the window, a display's to the screen: the mouse
// keeps one client-area position either way, read alike by the frame's update and the GUI.
TEST_F(ApplicationTest, MouseKeepsOneClientAreaPositionInAWindowAwayFromTheOrigin) {
    SDL_Window* window = m_application->GetWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowPosition(window, 30, 30);
    CSdlMouse mouse(window, SPoint{}, SPoint{1024, 768});
    SDL_WarpMouseInWindow(window, 300, 150);
    SDL_PumpEvents();
    mouse.Update();
    EXPECT_EQ(mouse.GetCursorPosition(), (SPoint{300, 150}));
    EXPECT_EQ(mouse.GetPosition(), (SPoint{300, 150}));
}

// A resolution the screen cannot take (here beyond SDL's largest window) would fail every start alike:
// the window falls back to the default size, which the settings keep.
TEST_F(ApplicationTest, AWindowTooLargeForTheScreenFallsBackToTheDefaultSize) {
    m_application.reset();
    m_settings.GetGraphicsSettings().SetResolution(1024, 20000);
    m_application = std::make_unique<CTestApplication>(&m_system, &m_settings);
    SDL_Window* window = m_application->GetWindow();
    ASSERT_NE(window, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(m_settings.GetGraphicsSettings().GetResolution(), (SPoint{1024, 768}));
}
