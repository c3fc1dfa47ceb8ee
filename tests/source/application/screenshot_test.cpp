// The screenshot taker: F11 through the application's window procedure, the next free number, the
// program-wide cool-down shared by two screens, the notice, a failed write, a full folder and a file
// that appears between the search and the write. The device is the recording backend's, whose front
// buffer is black; the main window runs on SDL's offscreen driver.
#include "application/screenshot.h"

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "keepmesaloaded.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "platform/application.h"
#include "platform/idler.h"
#include "platform/inputevent.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "settings/systemsettings.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "testsupport.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

// A screen with a screenshot taker, as the front end and the in-game screen have one: F11 raises its
// request, each frame takes a pending screenshot and then counts a drawn frame for the notice.
class CShotIdler final : public CIdler {
public:
    CShotIdler(CGfxDevice* device, std::function<void(int frame)> step) : m_device(device), m_step(std::move(step)) {}
    // Before the first frame (step -1), for what the first frame's events need.
    void OnInitDone() override {
        if (m_step) m_step(-1);
    }
    void Update() override {
        m_taker.TakeScreenshot(m_device);
        notices.push_back(m_taker.NoticeFrame(true));
        if (m_step) m_step(m_frame);
        ++m_frame;
    }
    void Attach(CMouse*, CKeyboard*) override {}
    void Init() override {}
    void Exit() override {}
    void PostInputEvent(const CInputEvent& event) override {
        CInputEvent copy = event;
        m_taker.HandleInput(copy);
    }
    std::vector<bool> notices;

private:
    CScreenshotTaker m_taker;
    CGfxDevice* m_device;
    std::function<void(int)> m_step;
    int m_frame = 0;
};

class CShotApplication final : public CApplication {
public:
    CShotApplication(CSystemInterface* system, CSystemSettings* settings)
        : CApplication(system, settings, "ShotTest", "Test v1.0") {}
    ~CShotApplication() override { ReleaseIdlers(); }

protected:
    void Sleep(uint32_t) override {}
};

void PushF11() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_F11;
    event.key.keysym.sym = SDL_GetKeyFromScancode(SDL_SCANCODE_F11);
    SDL_PushEvent(&event);
}

std::vector<std::string> Shots() {
    std::vector<std::string> names;
    if (!std::filesystem::exists("Screenshots")) return names;
    for (const auto& entry : std::filesystem::directory_iterator("Screenshots"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ScreenshotTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        KeepMesaLoaded();
        CScreenshotTaker::ResetShared();
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_folder.Enter();
        SGfxPresentParameters parameters;
        parameters.windowed = true;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 48;
        parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
        ASSERT_EQ(m_gfx.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, parameters,
                                     m_device),
                  EGfxResult::Ok);
        SetSound(new CNullSound);
        SetMusic(new CNullMusic);
        m_settings.GetGraphicsSettings().SetFullScreen(false);
        m_application = std::make_unique<CShotApplication>(&m_system, &m_settings);
        m_application->Init();
    }
    void TearDown() override {
        m_application.reset();
        m_device.reset();
        CScreenshotTaker::SetBeforeWrite(nullptr);
        CScreenshotTaker::ResetShared();
        SetSound(nullptr);
        SetMusic(nullptr);
        DestroySystemInterface();
    }

    // Runs the screens in turn through the main loop, frames each, with F11 pushed before the frames
    // listed (it reaches the screen in that frame's pass); the notices each screen showed.
    std::vector<std::vector<bool>> Run(const std::vector<int>& frames, const std::vector<int>& keyFrames) {
        std::vector<std::vector<bool>> notices(frames.size());
        auto pushFor = [keyFrames](int frame) {
            if (std::find(keyFrames.begin(), keyFrames.end(), frame) != keyFrames.end()) PushF11();
        };
        int start = 0;
        std::vector<CShotIdler*> idlers;
        for (size_t i = 0; i < frames.size(); ++i) {
            const int end = start + frames[i];
            const bool last = i + 1 == frames.size();
            idlers.push_back(new CShotIdler(m_device.get(), [&, start, end, last, i, pushFor](int frame) {
                const int global = start + frame;
                // The first screen's events of its first frame are pushed before it; the others' by the
                // screen before them.
                if (frame < 0 && i > 0) return;
                pushFor(global + 1);
                if (frame < 0) return;
                if (global + 1 == end) {
                    notices[i] = idlers[i]->notices;
                    if (last) {
                        PostQuitMessage(0);
                    } else {
                        m_application->SetIdler(idlers[i + 1]);
                    }
                }
            }));
            start = end;
        }
        m_application->SetIdler(idlers.front());
        m_application->Run();
        return notices;
    }

    CPosixSystemInterface m_system;
    CSystemSettings m_settings;
    CTempFolder m_folder;
    std::shared_ptr<CRecordingBackend> m_backend = std::make_shared<CRecordingBackend>();
    CGfxSystem m_gfx{m_backend};
    std::shared_ptr<CGfxDevice> m_device;
    std::unique_ptr<CShotApplication> m_application;
};

}  // namespace

TEST_F(ScreenshotTest, TakesTheFirstFreeNumber) {
    struct Case {
        std::vector<std::string> present;
        std::string taken;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{}, "ZAM_1.png"},
             {{"ZAM_1.png", "ZAM_2.png", "ZAM_3.png"}, "ZAM_4.png"},
             {{"ZAM_2.png", "ZAM_3.png"}, "ZAM_1.png"},
             // Neither a leading zero, nor another name, nor a folder takes a number; the case does.
             {{"ZAM_01.png", "zam_1.PNG", "ZAM_2.png.bak", "ZAM_x.png"}, "ZAM_2.png"}}) {
        std::filesystem::remove_all("Screenshots");
        for (const std::string& name : c.present) ASSERT_TRUE(WriteTestFile("Screenshots/" + name, "x"));
        CScreenshotTaker::ResetShared();
        CLogRecorder log;
        CScreenshotTaker taker;
        taker.Request();
        taker.TakeScreenshot(m_device.get());
        EXPECT_TRUE(std::filesystem::exists("Screenshots/" + c.taken)) << c.taken;
        EXPECT_THAT(log.Lines(LOG_KERNEL_RELEASE), ElementsAre("Screenshot taken: Screenshots\\" + c.taken + "\n"));
        EXPECT_TRUE(taker.WasTaken());
    }
    // The file is a PNG of the back buffer's size.
    const std::string png = ReadTestFile("Screenshots/ZAM_2.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<unsigned char>(png[19]), 64);
    EXPECT_EQ(static_cast<unsigned char>(png[23]), 48);
}

// F11 held down: a key-down in every frame, over the front end and then the game. The cool-down is the
// program's, so the game's first frames still wait for the front end's last shot.
TEST_F(ScreenshotTest, HeldF11TakesOneShotInTenFramesAcrossTheScreens) {
    std::vector<int> everyFrame;
    for (int frame = 0; frame < 30; ++frame) everyFrame.push_back(frame);
    Run({15, 15}, everyFrame);
    // Frames 0, 10 and 20; the third in the game's sixth frame.
    EXPECT_THAT(Shots(), ElementsAre("ZAM_1.png", "ZAM_2.png", "ZAM_3.png"));
}

TEST_F(ScreenshotTest, TheNoticeShowsOnFifteenFramesAndARequestInTheCooldownIsDropped) {
    // F11 in frames 0 and 5 (in the cool-down: dropped, not delayed).
    std::vector<std::vector<bool>> notices = Run({20}, {0, 5});
    ASSERT_EQ(notices[0].size(), 20u);
    for (int frame = 0; frame < 20; ++frame) EXPECT_EQ(notices[0][frame], frame < 15) << frame;
    EXPECT_THAT(Shots(), ElementsAre("ZAM_1.png"));
}

TEST_F(ScreenshotTest, AFailedWriteLogsTwoLinesLeavesNoFileAndShowsNoNotice) {
    CLogRecorder log;
    std::vector<std::vector<bool>> notices;
    {
        CFileSizeLimit fullDisc(16);
        notices = Run({3}, {0});
    }
    EXPECT_THAT(Shots(), ElementsAre());
    EXPECT_THAT(notices[0], ElementsAre(false, false, false));
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Failed taking screenshot: "));
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Screenshot error.  D3DXSaveSurfaceToFileA failed: "));
    // The cool-down applies as after a success.
    EXPECT_EQ(CScreenshotTaker::GetCooldown(), 7);
}

TEST_F(ScreenshotTest, AScreenWithoutADeviceFailsWithoutAFile) {
    CLogRecorder log;
    CScreenshotTaker taker;
    taker.Request();
    taker.TakeScreenshot(nullptr);
    EXPECT_FALSE(taker.WasTaken());
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR),
                ElementsAre("Screenshot error.  CreateOffscreenPlainSurface failed: no graphics device\n"));
    EXPECT_THAT(Shots(), ElementsAre());
}

TEST_F(ScreenshotTest, WithEveryNameTakenTheRequestIsDroppedAndLoggedOnce) {
    std::filesystem::create_directory("Screenshots");
    for (int n = 1; n <= CScreenshotTaker::LAST_NUMBER; ++n)
        ASSERT_TRUE(WriteTestFile("Screenshots/ZAM_" + std::to_string(n) + ".png", ""));
    CLogRecorder log;
    CScreenshotTaker taker;
    for (int frame = 0; frame < 3; ++frame) {
        taker.Request();
        taker.TakeScreenshot(m_device.get());
        EXPECT_FALSE(taker.IsRequested());
        EXPECT_FALSE(taker.NoticeFrame(true));
    }
    EXPECT_EQ(log.Texts().size(), 1u);
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "is taken"));
    // A freed name is taken at the next request.
    std::filesystem::remove("Screenshots/ZAM_500.png");
    taker.Request();
    taker.TakeScreenshot(m_device.get());
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Screenshot taken: Screenshots\\ZAM_500.png"));
}

TEST_F(ScreenshotTest, AFileThatAppearsBeforeTheWriteIsKept) {
    ASSERT_TRUE(WriteTestFile("Screenshots/ZAM_1.png", "first"));
    CScreenshotTaker::SetBeforeWrite([](const std::string& path) {
        if (path.ends_with("ZAM_2.png")) WriteTestFile(path, "other");
    });
    CScreenshotTaker taker;
    taker.Request();
    taker.TakeScreenshot(m_device.get());
    EXPECT_EQ(ReadTestFile("Screenshots/ZAM_2.png"), "other");
    EXPECT_EQ(ReadTestFile("Screenshots/ZAM_1.png"), "first");
    EXPECT_EQ(ReadTestFile("Screenshots/ZAM_3.png").substr(1, 3), "PNG");
}
