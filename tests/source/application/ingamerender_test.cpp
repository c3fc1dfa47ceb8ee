// The running game screen's drawing on the recording backend: the debug overlay's lines and its
// timings in tenths of a millisecond, the screenshot notice over fifteen drawn frames, and a frame of a
// lost device drawing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "definitions/definitiondatabase.h"
#include "gui/guiobject.h"
#include "ingamescreen.h"
#include "testsupport.h"

namespace {

// A clock that moves on by its step at every reading.
class CSteppingClock final : public CClock {
public:
    explicit CSteppingClock(double step) : m_step(step) {}
    void Start() override {}
    void Reset() override { m_time = 0.0; }
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return m_time += m_step; }
    bool IsRunning() override { return true; }

private:
    double m_step;
    double m_time = 0.0;
};

int32_t Lines(const std::string& text) { return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')); }

std::string Line(const std::string& text, int32_t index) {
    size_t start = 0;
    for (int32_t line = 0; line < index; ++line) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace

using InGameDrawing = InGameScreen;

TEST_F(InGameDrawing, TheOverlayShowsItsLinesAndTimesInTenthsOfAMillisecond) {
    CInGameIdler& idler = Enter();
    CSteppingClock clock(0.00234);
    idler.SetRenderClock(&clock);
    idler.RenderFrame();
    EXPECT_TRUE(idler.GetOverlayText().empty()) << "no overlay without its render flag";
    CSettings::GetInstance().GetMapRenderingOptions().SetDebugOverlay(true);
    idler.RenderFrame();
    ASSERT_TRUE(idler.WasFrameDrawn());
    const std::string& text = idler.GetOverlayText();
    EXPECT_EQ(Lines(text), 13);
    EXPECT_EQ(Line(text, 0), std::string(20, ' ') + "DEBUG INFO");
    EXPECT_EQ(Line(text, 1), std::string(50, '-'));
    // The province manager's update lies between two readings: 2.34 ms, shown as 23; the average leaves
    // out the newest entry, and the rings held zeros.
    EXPECT_EQ(Line(text, 3), "  GraphicalMapUpdate:  23   Average: 0");
    EXPECT_EQ(Line(text, 6), "");
    EXPECT_EQ(Line(text, 11), "  GUI Objects: " + std::to_string(CGuiObject::GetLiveCount()));
    EXPECT_EQ(Line(text, 12), std::string(50, '-'));
    // The averages take the older entries: after a second frame the first one's 23 counts, a 29th.
    idler.RenderFrame();
    EXPECT_EQ(Line(idler.GetOverlayText(), 3), "  GraphicalMapUpdate:  23   Average: 0");
    for (int32_t frame = 0; frame < 30; ++frame) idler.RenderFrame();
    EXPECT_EQ(Line(idler.GetOverlayText(), 3), "  GraphicalMapUpdate:  23   Average: 23");
    // An object under the mouse adds its line.
    idler.SetGuiObjectUnderMouse(idler.GetTopBar());
    idler.RenderFrame();
    EXPECT_EQ(Lines(idler.GetOverlayText()), 14);
    EXPECT_EQ(Line(idler.GetOverlayText(), 12), "  GUI Object under mouse: " + idler.GetTopBar()->GetName());
}

TEST_F(InGameDrawing, AScreenshotsNoticeShowsInFifteenDrawnFramesAndSavingShowsItsOwn) {
    CInGameIdler& idler = Enter();
    const std::string notice = LocalizeKey(OSTREL_TEXT_SOURCE, "SCREENSHOT_TAKEN");
    const std::string saving = LocalizeKey(OSTREL_TEXT_SOURCE, "\xD1\xCE\xD5\xD0\xC0\xCD\xC5\xCD\xC8\xC5");
    ASSERT_EQ(saving, "Saving...") << "the key in Windows-1251 finds its row";
    const auto shown = [&](const std::string& text) {
        const std::vector<std::string>& texts = Graphics().GetLoadingScreenTexts();
        return std::count(texts.begin(), texts.end(), text);
    };
    // The shot goes to a folder of the test's; the written file starts the notice on the next frames.
    CTempFolder folder;
    folder.Enter();
    CScreenshotTaker::ResetShared();
    idler.RenderFrame();
    const auto before = shown(notice);
    idler.RequestScreenshot();
    idler.TakeScreenshot();
    ASSERT_TRUE(std::filesystem::exists("Screenshots/ZAM_1.png"));
    for (int32_t frame = 0; frame < 20; ++frame) idler.RenderFrame();
    EXPECT_EQ(shown(notice) - before, 15);
    const auto savingBefore = shown(saving);
    idler.ArmAutosave();
    idler.RenderFrame();
    EXPECT_EQ(shown(saving) - savingBefore, 1);
    idler.SetAutosaveRequest(false);
}

TEST_F(InGameDrawing, ALostDeviceDrawsNothingAndKeepsTheLastTimes) {
    CInGameIdler& idler = Enter();
    Graphics().SetSleep([](uint32_t) {});
    CSettings::GetInstance().GetMapRenderingOptions().SetDebugOverlay(true);
    idler.RenderFrame();
    const int scenes = Backend().Count(EGfxCall::BeginScene);
    const int presents = Backend().Count(EGfxCall::Present);
    Graphics().GetDevice()->SimulateDeviceLoss(2);
    idler.RenderFrame();
    idler.RenderFrame();
    EXPECT_FALSE(idler.WasFrameDrawn());
    EXPECT_FALSE(idler.IsDeviceUsable());
    EXPECT_EQ(Backend().Count(EGfxCall::BeginScene), scenes);
    EXPECT_EQ(Backend().Count(EGfxCall::Present), presents);
    // The overlay is still composed while nothing is drawn.
    EXPECT_EQ(Lines(idler.GetOverlayText()), 13);
    // The device comes back for the suite's next screens.
    for (int32_t frame = 0; frame < 5 && !idler.WasFrameDrawn(); ++frame) Frame(1.0 + frame);
    EXPECT_TRUE(idler.WasFrameDrawn());
}
