// The settings screen on the sample's "menu_settings": the steppers (multisampling over the levels a
// probe of the test reports, autosave, resolution and refresh rate, a screen size of no mode, an empty
// or unusable mode list), Apply (a check box only, a new resolution, a save that fails on a full disc)
// and Back (the volumes restored, the gamma left; locked sliders with sound switched off; the in-game
// form's close-menu operation).
#include "frontend/settingsscreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/zamdialog.h"
#include "definitions/definitiondatabase.h"
#include "definitions/settings.h"
#include "frontendgui.h"
#include "gfx/gfxdevice.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/fixedwindow.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "text/textdatabase.h"

namespace {

// The null machine with only the multisampling counts given.
class CLevelsProbe final : public CGraphicsProbe {
public:
    // Each level must be 2 or more, because Query uses level - 2 as an index.
    explicit CLevelsProbe(std::vector<int> levels) : m_levels(std::move(levels)) {}
    SGraphicsCapabilities Query(int32_t adapter, bool windowed) override {
        SGraphicsCapabilities capabilities = CNullGraphicsProbe().Query(adapter, windowed);
        // Clears what the null probe reported, so that only the levels given to the constructor
        // count as supported and an empty list means none at all.
        for (auto& entry : capabilities.multisampling) entry = {};
        // Entry 0 stands for level 2, so 4 marks entry 2 and 8 marks entry 6. A level of 0 or 1
        // would turn into a huge index in the cast to size_t.
        for (int level : m_levels) capabilities.multisampling[static_cast<size_t>(level - 2)] = {true, 1};
        return capabilities;
    }

private:
    std::vector<int> m_levels;
};

// Expected texts are looked up by key, so the tests hold no wording of their own and go along with
// a changed text.
std::string Text(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

class SettingsScreenTest : public FrontEndGuiTest {
protected:
    // The screen was built on the fixture's GUI and idler, so it goes first, before the base class
    // deletes the GUI's contents and the system interface. The probe is taken back as well, so
    // that the levels of one test don't reach the next.
    void TearDown() override {
        m_screen_.reset();
        SetGraphicsProbe(nullptr);
        FrontEndGuiTest::TearDown();
    }
    // The display modes, the screen's own size first when asked.
    void AddModes(bool withScreenSize) {
        // All sizes are derived from the current screen size, so the modes added below for +100
        // and +200 can't equal it, whatever it is.
        const SPoint screen = m_graphics.GetScreenSize();
        CGraphicsSettings& graphics = m_settings.GetGraphicsSettings();
        if (withScreenSize) {
            graphics.AddResolution(screen.x, screen.y, 60);
            graphics.AddResolution(screen.x, screen.y, 75);
        }
        graphics.AddResolution(screen.x + 100, screen.y + 100, 60);
        // The largest size has two rates, and neither is one of the screen size's 60 and 75. A
        // rate carried over from another size would therefore show up in the test of the steppers.
        graphics.AddResolution(screen.x + 200, screen.y + 200, 50);
        graphics.AddResolution(screen.x + 200, screen.y + 200, 72);
    }
    // Call this before Make, so that the screen is built on settings that already know the levels.
    void Probe(std::vector<int> levels) {
        SetGraphicsProbe(std::make_unique<CLevelsProbe>(std::move(levels)));
        CLogRecorder quiet;
        m_settings.GetGraphicsSettings().Probe();
    }
    // Builds and shows a fresh front-end screen on the current m_settings, so a test prepares the
    // settings first. A second call destroys the earlier screen, and references from the earlier
    // call are then no longer valid.
    CFrontendSettingsScreen& Make() {
        m_screen_ = std::make_unique<CFrontendSettingsScreen>(m_screen, m_graphics, m_gui, nullptr, m_settings,
                                                              [this] { ++m_mainMenus; });
        m_screen_->Show();
        return static_cast<CFrontendSettingsScreen&>(*m_screen_);
    }
    // The page isn't checked for null, so it must be the name of a sub-window in the sample's
    // "menu_settings".
    CScrollbar* Slider(const char* page, const char* name) const {
        return m_screen_->GetWindow()->GetSubWindow(page)->GetScrollbar(name);
    }
    // A null page means the screen's own window, where Back and Apply sit outside the tab pages.
    // The result is null if the control found isn't a TButton.
    TButton* Button(const char* page, const char* name) const {
        CFixedWindow* window = page ? m_screen_->GetWindow()->GetSubWindow(page) : m_screen_->GetWindow();
        return dynamic_cast<TButton*>(window->GetButton(name));
    }
    // Null counts as not enabled, so a button that wasn't found fails an EXPECT_TRUE instead of
    // crashing the test.
    static bool Enabled(const TButton* button) { return button != nullptr && button->GetState() != CButton::STATE_DISABLED; }
    std::string Video(const char* name) const { return m_screen_->GetValueText("menu_settings_VIDEO", name); }
    // The titles of the dialogs open on the screen's idler.
    std::vector<std::string> DialogTitles() const {
        std::vector<std::string> titles;
        // Each object on the idler's list gives one entry, "(none)" if it isn't a dialog or has no
        // title. An empty result therefore means that nothing at all is open, not merely no titled
        // dialog.
        for (auto* node = m_screen.GetUpdateables().GetHead(); node != nullptr; node = node->next) {
            auto* dialog = dynamic_cast<CZAMDialog*>(node->value);
            CTextBox* title = dialog && dialog->GetWindow() ? dialog->GetWindow()->GetTextBox("Title") : nullptr;
            titles.push_back(title ? title->GetText() : "(none)");
        }
        return titles;
    }
    uint16_t GammaRampAt100() const {
        SGfxGammaRamp ramp;
        m_graphics.GetDevice()->GetGammaRamp(0, ramp);
        return ramp.red[100];
    }
    // The expected ramp entry, in the same integer steps: factor 1.0 gives 65535 * 100 / 255 =
    // 25700, and 1.9 gives 124516 * 100 / 255 = 48829. Entry 100 is low enough that 1.9 still fits
    // into 16 bits, and an unlimited factor of 2 would differ from it with 51400.
    static uint16_t RampAt100(float gamma) { return static_cast<uint16_t>(static_cast<int64_t>(gamma * 65535.0f) * 100 / 255); }

    CSettings m_settings;
    // Held by the base type because a test puts either the front-end or the in-game form here. Not
    // to be confused with m_screen, the idler of the base fixture.
    std::unique_ptr<CSettingsScreen> m_screen_;
    // Counts the calls of the main menu callback that Make hands to the screen.
    int m_mainMenus = 0;
};

}  // namespace

TEST_F(SettingsScreenTest, TheMultisampleSteppersCycleOverTheSupportedLevels) {
    Probe({4, 8});
    CSettingsScreen& screen = Make();
    EXPECT_EQ(Video("multisample_value"), "0") << "the configured 2 is not supported";
    struct Case {
        void (CSettingsScreen::*step)();
        std::vector<std::string> shown;
    };
    // The states are 0, 4 and 8, so three steps come back to 0 and the second case starts where
    // the first one did.
    for (const Case& c : {Case{&CSettingsScreen::OnNextMultisample, {"4", "8", "0"}},
                          Case{&CSettingsScreen::OnPreviousMultisample, {"8", "4", "0"}}}) {
        std::vector<std::string> shown;
        for (int i = 0; i < 3; ++i) {
            (screen.*c.step)();
            shown.push_back(Video("multisample_value"));
        }
        EXPECT_EQ(shown, c.shown);
    }
    EXPECT_TRUE(Enabled(Button("menu_settings_VIDEO", "increase_multisample_button")));
}

TEST_F(SettingsScreenTest, WithoutAnyMultisamplingTheButtonsAreDisabled) {
    // With no level supported, 0 is the only value left and there is nothing to step to.
    Probe({});
    Make();
    EXPECT_EQ(Video("multisample_value"), "0");
    EXPECT_FALSE(Enabled(Button("menu_settings_VIDEO", "increase_multisample_button")));
    EXPECT_FALSE(Enabled(Button("menu_settings_VIDEO", "decrease_multisample_button")));
}

TEST_F(SettingsScreenTest, TheAutosaveSteppersWrapBothWays) {
    struct Case {
        int32_t from;
        void (CSettingsScreen::*step)();
        int32_t to;
        const char* key;
    };
    // The index runs from 0 to 4: the first two cases cross the ends, the third is a plain step
    // from 1 to 2. The key names the text expected after the step.
    for (const Case& c : {Case{4, &CSettingsScreen::OnNextAutosave, 0, "NEVER"},
                          Case{0, &CSettingsScreen::OnPreviousAutosave, 4, "FIVE_YEAR"},
                          Case{1, &CSettingsScreen::OnNextAutosave, 2, "HALFYEAR"}}) {
        // Set before Make, so that the new screen starts from this value.
        m_settings.SetAutosave(c.from);
        CSettingsScreen& screen = Make();
        (screen.*c.step)();
        EXPECT_EQ(screen.GetAutosaveIndex(), c.to) << c.key;
        EXPECT_EQ(screen.GetValueText("menu_settings_GAME", "autosave_value"), Text(c.key));
    }
}

TEST_F(SettingsScreenTest, TheResolutionWrapsBothWaysAndResetsTheRate) {
    AddModes(true);
    // 75 is the second rate of the screen's own size, so the screen must pick up the configured
    // rate and not just the first one.
    m_settings.GetGraphicsSettings().SetRefreshRate(75);
    CSettingsScreen& screen = Make();
    const SPoint size = m_graphics.GetScreenSize();
    const std::string own = std::to_string(size.x) + "x" + std::to_string(size.y);
    const std::string last = std::to_string(size.x + 200) + "x" + std::to_string(size.y + 200);
    EXPECT_EQ(Video("resolution_value"), own);
    EXPECT_EQ(Video("refreshrate_value"), "75 Hz");
    // The last size knows only 50 and 72, so 75 can't be kept and the rate falls back to the first
    // in that size's list.
    screen.OnPreviousResolution();
    EXPECT_EQ(Video("resolution_value"), last) << "below the first, the last";
    EXPECT_EQ(Video("refreshrate_value"), "50 Hz");
    screen.OnNextRefreshRate();
    EXPECT_EQ(Video("refreshrate_value"), "72 Hz");
    screen.OnNextRefreshRate();
    EXPECT_EQ(Video("refreshrate_value"), "50 Hz") << "past the last rate, the first";
    screen.OnPreviousRefreshRate();
    EXPECT_EQ(Video("refreshrate_value"), "72 Hz");
    // Leaves from 72 Hz and arrives at 60, not at the 75 configured at the start: a change of size
    // forgets the earlier rate.
    screen.OnNextResolution();
    EXPECT_EQ(Video("resolution_value"), own) << "past the last, the first";
    EXPECT_EQ(Video("refreshrate_value"), "60 Hz") << "and its first rate";
}

TEST_F(SettingsScreenTest, AScreenSizeOfNoModeShowsTheFirstAndApplyChangesNoMode) {
    AddModes(false);
    const SPoint stored = m_settings.GetGraphicsSettings().GetResolution();
    CSettingsScreen& screen = Make();
    EXPECT_EQ(screen.GetResolutionIndex(), 0);
    const SPoint size = m_graphics.GetScreenSize();
    EXPECT_EQ(Video("resolution_value"), std::to_string(size.x + 100) + "x" + std::to_string(size.y + 100));
    // The size shown is only a stand-by for a screen size missing from the list. As no stepper was
    // used, Apply must not take it for a choice, so the stored resolution stays and no restart is
    // asked for.
    screen.OnApply();
    EXPECT_EQ(m_settings.GetGraphicsSettings().GetResolution(), stored);
    EXPECT_THAT(DialogTitles(), testing::IsEmpty());
}

// SDL's offscreen driver lists one mode of 0 x 0 at 0 Hz; with it, or with none, the steppers are off.
TEST_F(SettingsScreenTest, AnEmptyOrUnusableModeListDisablesTheSteppers) {
    // The empty list has to come first: m_settings lives through both passes, and the mode added
    // in the second one stays in it.
    for (bool offscreenMode : {false, true}) {
        if (offscreenMode) m_settings.GetGraphicsSettings().AddResolution(0, 0, 0);
        CSettingsScreen& screen = Make();
        EXPECT_EQ(Video("resolution_value"), "-");
        EXPECT_EQ(Video("refreshrate_value"), "-");
        for (const char* name : {"decrease_resolution_button", "increase_resolution_button",
                                 "decrease_refreshrate_button", "increase_refreshrate_button"}) {
            EXPECT_FALSE(Enabled(Button("menu_settings_VIDEO", name))) << name;
        }
        // The handlers are called directly, past the disabled buttons, because they too must cope
        // with a list without a usable mode.
        screen.OnNextResolution();
        screen.OnPreviousRefreshRate();
        const SPoint stored = m_settings.GetGraphicsSettings().GetResolution();
        screen.OnApply();
        EXPECT_EQ(m_settings.GetGraphicsSettings().GetResolution(), stored);
    }
}

TEST_F(SettingsScreenTest, ApplyWithOnlyACheckBoxWritesTheFileAndReturnsToTheMainMenu) {
    AddModes(true);
    CSettingsScreen& screen = Make();
    screen.OnShadowsToggled();
    screen.OnApply();
    EXPECT_TRUE(m_settings.GetGraphicsSettings().GetShadows());
    // The relative path leads into the test's own folder, which the base SetUp made the current
    // one.
    EXPECT_NE(ReadTestFile("settings.txt").find("shadows"), std::string::npos);
    EXPECT_THAT(DialogTitles(), testing::IsEmpty());
    EXPECT_EQ(m_mainMenus, 2) << "Back, then Back again";
    EXPECT_FALSE(screen.IsShown());
}

TEST_F(SettingsScreenTest, ANewResolutionAsksForARestartAndLeavesTheScreenSize) {
    AddModes(true);
    const SPoint size = m_graphics.GetScreenSize();
    CSettingsScreen& screen = Make();
    // One step leads from the screen's size to the next one, although that size is listed twice,
    // at 60 and 75 Hz: the stepper moves over sizes, not over modes.
    screen.OnNextResolution();
    screen.OnApply();
    EXPECT_THAT(DialogTitles(), testing::ElementsAre(Text("RESTART_REQ")));
    EXPECT_EQ(m_settings.GetGraphicsSettings().GetResolution(), (SPoint{size.x + 100, size.y + 100}));
    // The new size is only stored in the settings; the running graphics keep the old one, which is
    // why the dialog asks for a restart.
    EXPECT_EQ(m_graphics.GetScreenSize(), size);
    EXPECT_EQ(m_mainMenus, 1);
}

TEST_F(SettingsScreenTest, AFailedSaveWarnsAndKeepsTheScreen) {
    AddModes(true);
    CSettingsScreen& screen = Make();
    screen.OnTreesToggled();
    {
        // The limit and the recorder cover OnApply alone. The block ends before the checks, so
        // files can be written normally again by then.
        CFileSizeLimit fullDisc(16);
        CLogRecorder log;
        screen.OnApply();
    }
    EXPECT_THAT(DialogTitles(), testing::ElementsAre(Text("SM_ALERT")));
    EXPECT_TRUE(screen.IsShown());
    EXPECT_EQ(m_mainMenus, 0);
    EXPECT_FALSE(m_settings.GetMapRenderingOptions().GetRenderTrees()) << "the new values stay in the settings";
    // Both buttons must still work, so that the player can try again or leave.
    EXPECT_TRUE(Enabled(Button(nullptr, "BackButton")));
    EXPECT_TRUE(Enabled(Button(nullptr, "ApplyButton")));
}

TEST_F(SettingsScreenTest, BackRestoresTheVolumesButNotTheGamma) {
    CSettingsScreen& screen = Make();
    struct Volume {
        const char* slider;
        float (CSystemSettings::*get)() const;
    };
    const std::vector<Volume> volumes{{"mastervolume_slider", &CSystemSettings::GetMasterVolume},
                                      {"effectvolume_slider", &CSystemSettings::GetSoundEffectsVolume},
                                      {"musicvolume_slider", &CSystemSettings::GetMusicVolume},
                                      {"ambient_slider", &CSystemSettings::GetAmbientVolume}};
    std::vector<float> before;
    // The old values are kept in the order of the table, because the check after Back pairs them
    // by index.
    for (const Volume& v : volumes) {
        before.push_back((m_settings.*v.get)());
        Slider("menu_settings_AUDIO", v.slider)->SetValue(30.0f, true);
    }
    Slider("menu_settings_VIDEO", "gamma_slider")->SetValue(100.0f, true);
    EXPECT_EQ(GammaRampAt100(), RampAt100(1.9f)) << "gamma 100 is the factor 2, limited to 1.9";
    // The ramp was checked before this call, as the gamma slider acts on the device directly. The
    // volumes are checked after it.
    screen.Update();
    for (const Volume& v : volumes) EXPECT_FLOAT_EQ((m_settings.*v.get)(), 30.0f) << v.slider << " follows at once";
    screen.Back();
    for (size_t i = 0; i < volumes.size(); ++i) EXPECT_FLOAT_EQ((m_settings.*volumes[i].get)(), before[i]) << volumes[i].slider;
    EXPECT_EQ(GammaRampAt100(), RampAt100(1.9f)) << "the previewed gamma stays until the next showing";
    // Only the device has the previewed ramp; the setting still holds 50. Showing the screen again
    // sets the ramp from it, and 50 is the factor 1.0.
    EXPECT_FLOAT_EQ(m_settings.GetGraphicsSettings().GetGamma(), 50.0f);
    screen.Show();
    EXPECT_EQ(GammaRampAt100(), RampAt100(1.0f));
}

TEST_F(SettingsScreenTest, SoundSwitchedOffLocksTheVolumeSliders) {
    m_settings.SetMasterVolume(-1.0f);
    CSettingsScreen& screen = Make();
    for (const char* name : {"mastervolume_slider", "effectvolume_slider", "musicvolume_slider", "ambient_slider"})
        EXPECT_TRUE(Slider("menu_settings_AUDIO", name)->IsLocked()) << name;
    // The switch is the negative master volume itself. If Update or Back wrote a slider's value
    // over it, sound would be on again.
    screen.Update();
    screen.Back();
    EXPECT_TRUE(m_settings.IsSoundSwitchedOff()) << "the switch stays";
}

TEST_F(SettingsScreenTest, TheInGameBackReturnsToTheGameMenu) {
    int closed = 0;
    // The callback hides the screen through m_screen_, which it captures by reference; that works
    // because it runs only at OnBack, after the assignment is done.
    m_screen_ = std::make_unique<CIngameSettingsScreen>(m_screen, m_graphics, m_gui, nullptr, m_settings, [&] {
        ++closed;
        m_screen_->Hide();
    });
    m_screen_->Show();
    Slider("menu_settings_AUDIO", "musicvolume_slider")->SetValue(10.0f, true);
    // Brings the 10 into the settings first, so that the 100 found after Back is a restored value
    // and not one that never changed.
    m_screen_->Update();
    m_screen_->OnBack();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(m_screen_->IsShown());
    EXPECT_FLOAT_EQ(m_settings.GetMusicVolume(), 100.0f);
}

TEST_F(SettingsScreenTest, TheTabsShowTheirPages) {
    CSettingsScreen& screen = Make();
    EXPECT_EQ(screen.GetCurrentTab(), screen.GetWindow()->GetSubWindow("menu_settings_VIDEO"));
    screen.OnAudioTab();
    EXPECT_TRUE(screen.GetWindow()->GetSubWindow("menu_settings_AUDIO")->IsVisible());
    EXPECT_FALSE(screen.GetWindow()->GetSubWindow("menu_settings_VIDEO")->IsVisible());
    // The same screen object is hidden and shown again, so it has to remember its tab; a newly
    // made screen begins with the video page.
    screen.Hide();
    screen.Show();
    EXPECT_TRUE(screen.GetWindow()->GetSubWindow("menu_settings_AUDIO")->IsVisible()) << "the last page again";
}
