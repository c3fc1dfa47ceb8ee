// The engine's part of "settings.txt": defaults without a file, reading with skipped and clamped keys,
// the written file, and a round trip. The processor speed comes from the test entry's measurement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "logrecorder.h"
#include "platform/posixsystem.h"
#include "settings/systemsettings.h"
#include "testsupport.h"

namespace {
// Runs in the test's own working folder with the POSIX platform object (which answers FileExists)
// and a log that records every line.
class SystemSettings : public testing::Test {
protected:
    // Members are constructed before this body runs, so the recorder already exists when the
    // platform object is installed. Removing the file gives each test a start without settings,
    // even if an earlier run was cut short and left one behind.
    SystemSettings() {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        std::remove(CSystemSettings::FileName);
    }
    // The body runs before m_log is destroyed, so the platform object goes while the recorder is
    // still alive.
    ~SystemSettings() override {
        std::remove(CSystemSettings::FileName);
        DestroySystemInterface();
    }

    // The temporary files of a save ("settings.txt.tmp" and a suffix) left in the working folder.
    static std::vector<std::string> TemporaryFiles() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            // Only the prefix is compared, because the suffix is not fixed.
            if (name.starts_with(std::string(CSystemSettings::FileName) + ".tmp")) names.push_back(name);
        }
        return names;
    }
    // The settings file as written, without the carriage returns of text mode.
    static std::string SavedText() {
        std::string text = ReadTestFile(CSystemSettings::FileName);
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }

    // Tests filter its lines by channel: the hardware report arrives on LOG_KERNEL_RELEASE,
    // complaints about the file on LOG_OSTREL_ERROR.
    CLogRecorder m_log;
};
}  // namespace

TEST_F(SystemSettings, MissingFileKeepsTheDefaultsAndStillReports) {
    CSystemSettings settings;
    settings.Load();
    // Languages are numbers in memory and names in the file: 1 is saved as l_english, and l_german
    // is read as 3.
    EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 1);
    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 50.0f);
    EXPECT_EQ(settings.GetMouseSpeed(), 50.0f);
    EXPECT_EQ(settings.GetGraphicsSettings().GetResolution(), (SPoint{1024, 768}));
    std::vector<std::string> report = m_log.Lines(LOG_KERNEL_RELEASE);
    // Stops the test before the indexing below if the report is short; further lines are allowed.
    ASSERT_GE(report.size(), 4u);
    // A match of rfind at position 0 means "starts with". Only the labels are compared, since the
    // values depend on the machine.
    EXPECT_EQ(report[0].rfind("System memory:   ", 0), 0u);
    EXPECT_EQ(report[1].rfind("CPU speed:       ", 0), 0u);
    EXPECT_EQ(report[2].rfind("Number of processors: ", 0), 0u);
    EXPECT_EQ(report[3].rfind("CPU type: ", 0), 0u);
    // A missing file is a normal start and must not be logged as an error.
    EXPECT_TRUE(m_log.Lines(LOG_OSTREL_ERROR).empty());
}

TEST_F(SystemSettings, SaveWritesTheEngineKeysInOrder) {
    CSystemSettings settings;
    // Saved without a Load, so the text holds the constructor's defaults. It is compared whole: a
    // new key, another order, a changed indent or a different number of decimals breaks this test.
    // Floats carry six decimals, whole numbers none, and switches are yes or no.
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(SavedText(),
              "gui={\n"
              "language=l_english\n"
              "}\n"
              "graphics={\n"
              "size={\n"
              "    x=1024\n"
              "    y=768\n"
              "}\n"
              "\n"
              "refreshRate=60\n"
              "fullScreen=yes\n"
              "shadows=no\n"
              "shadowSize=2048\n"
              "multisampling=2\n"
              "anisotropicFiltering=0\n"
              "gamma=50.000000\n"
              "}\n"
              "sound_fx_volume=100.000000\n"
              "music_volume=100.000000\n"
              "scroll_speed=50.000000\n"
              "camera_rotation_speed=50.000000\n"
              "zoom_speed=50.000000\n"
              "mouse_speed=50.000000\n"
              "master_volume=100.000000\n"
              "ambient_volume=50.000000\n");
}

TEST_F(SystemSettings, SaveReplacesTheOldFileAndLeavesNoTemporaryFile) {
    // The old file says 80 and is never loaded, so finding 20 afterwards proves that Save replaced
    // the content.
    ASSERT_TRUE(WriteTestFile(CSystemSettings::FileName, "mouse_speed=80\n"));
    CSystemSettings settings;
    settings.SetMouseSpeed(20.0f);
    EXPECT_TRUE(settings.Save());
    EXPECT_NE(SavedText().find("mouse_speed=20.000000\n"), std::string::npos);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    EXPECT_TRUE(m_log.Lines(LOG_OSTREL_ERROR).empty());
}

TEST_F(SystemSettings, AFailedSaveKeepsTheOldFileAndSaysSo) {
    const std::string old = "gui={\nlanguage=l_german\n}\nmouse_speed=80.000000\n";
    ASSERT_TRUE(WriteTestFile(CSystemSettings::FileName, old));
    CSystemSettings settings;
    settings.SetMouseSpeed(20.0f);
    {
        // The limit lives only in this block, so it covers the save and is gone before the checks
        // and the second object's Load.
        const CFileSizeLimit fullDisc(8);  // the new file cannot be written whole
        EXPECT_FALSE(settings.Save());
    }
    // The raw bytes are compared here, without SavedText's removal of carriage returns, because
    // the old file must be untouched.
    EXPECT_EQ(ReadTestFile(CSystemSettings::FileName), old);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    std::vector<std::string> errors = m_log.Lines(LOG_OSTREL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // Only the start of the message is fixed; what follows the colon is left open and printed if
    // the check fails.
    EXPECT_EQ(errors[0].rfind("Could not save the settings; settings.txt is left as it was: ", 0), 0u) << errors[0];

    // A fresh object is needed, as the first one still holds 20 in memory. This one reads 80 and
    // language 3 from the surviving file.
    CSystemSettings read;
    read.Load();
    EXPECT_EQ(read.GetMouseSpeed(), 80.0f);
    EXPECT_EQ(read.GetGuiSettings().GetLanguage(), 3);
}

TEST_F(SystemSettings, ReadsAnOlderFileSkippingWhatItDoesNotKnow) {
    // Load reads FileName from the working folder, so the fixture is copied there. The destructor
    // then deletes the copy and not the fixture.
    ASSERT_TRUE(WriteTestFile(CSystemSettings::FileName, ReadTestFile(std::string(OSTREL_FIXTURES) + "/settings/settings.txt")));
    CSystemSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 3);
    const CGraphicsSettings& graphics = settings.GetGraphicsSettings();
    // Width and height are raised separately, 800 to 1024 and 600 to 768, which gives the two log
    // lines expected at the end.
    EXPECT_EQ(graphics.GetResolution(), (SPoint{1024, 768}));  // 800 x 600 is below the minimum
    EXPECT_EQ(graphics.GetRefreshRate(), 75);
    EXPECT_FALSE(graphics.IsFullScreen());
    EXPECT_TRUE(graphics.GetShadows());
    EXPECT_EQ(graphics.GetShadowSize(), 4096);
    EXPECT_EQ(graphics.GetMultisampling(), 4);  // the null probe corrects nothing
    EXPECT_EQ(graphics.GetAnisotropicFiltering(), 8);
    EXPECT_EQ(graphics.GetGamma(), 55.5f);
    EXPECT_FALSE(graphics.GetVsync());
    EXPECT_EQ(settings.GetSoundEffectsVolume(), 80.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 60.0f);  // after the unknown block
    EXPECT_EQ(settings.GetScrollSpeed(), 40.0f);
    EXPECT_EQ(settings.GetCameraRotationSpeed(), 30.0f);
    EXPECT_EQ(settings.GetZoomSpeed(), 20.0f);
    EXPECT_EQ(settings.GetMouseSpeed(), 70.0f);
    EXPECT_EQ(settings.GetMasterVolume(), 90.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 10.0f);
    // The whole list is compared, so skipping unknown keys and blocks must not log an error.
    EXPECT_EQ(m_log.Lines(LOG_OSTREL_ERROR), (std::vector<std::string>{"Resolution width to low. Setting it to 1024.\n",
                                                                 "Resolution height to low. Setting it to 768.\n"}));
}

TEST_F(SystemSettings, OneKeyChangesOneValue) {
    // Load overwrites only the keys it finds; everything else keeps the constructor's default.
    ASSERT_TRUE(WriteTestFile(CSystemSettings::FileName, "mouse_speed=80\n"));
    CSystemSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetMouseSpeed(), 80.0f);
    EXPECT_EQ(settings.GetScrollSpeed(), 50.0f);
    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 1);
}

TEST_F(SystemSettings, BadValuesAreReportedAndTheRestIsRead) {
    // Covers a plain value where a block belongs, a word for a number inside a block and outside
    // one, and the -1 switch. The good key comes last, so reading 75 shows that the errors before
    // it did not end the parse.
    ASSERT_TRUE(WriteTestFile(CSystemSettings::FileName,
                              "gui=5\ngraphics={ gamma=bright }\nmaster_volume=-1\nzoom_speed=fast\nscroll_speed=75\n"));
    CSystemSettings settings;
    settings.Load();
    // For the master volume -1 is a switch and not a level: the getter answers 0 and
    // IsSoundSwitchedOff tells it apart from a volume turned down to 0.
    EXPECT_EQ(settings.GetMasterVolume(), 0.0f);
    EXPECT_TRUE(settings.IsSoundSwitchedOff());
    // A value that cannot be read leaves the default of 50 in place, and so does gamma below.
    EXPECT_EQ(settings.GetZoomSpeed(), 50.0f);
    EXPECT_EQ(settings.GetScrollSpeed(), 75.0f);
    EXPECT_EQ(settings.GetGraphicsSettings().GetGamma(), 50.0f);
    std::vector<std::string> errors = m_log.Lines(LOG_OSTREL_ERROR);
    // The number of lines is left open, but back() needs at least one.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("settings.txt"), std::string::npos);
}

TEST_F(SystemSettings, RoundTrip) {
    // Each value set here differs from its default, so a key lost in saving or loading shows up.
    // The fractions, such as 42.25 and 12.5, are exact in binary and fit in six decimals, which is
    // why plain equality works after the trip through text.
    CSystemSettings written;
    written.GetGuiSettings().SetLanguage(3);
    CGraphicsSettings& graphics = written.GetGraphicsSettings();
    graphics.SetResolution(1920, 1080);
    graphics.SetFullScreen(false);
    graphics.SetShadows(true);
    graphics.SetGamma(42.25f);
    graphics.SetMultisampling(8);
    written.SetMasterVolume(-1.0f);
    written.SetSoundEffectsVolume(12.5f);
    written.SetMusicVolume(33.0f);
    written.SetAmbientVolume(0.0f);
    written.SetScrollSpeed(99.0f);
    written.SetCameraRotationSpeed(1.0f);
    written.SetZoomSpeed(2.5f);
    written.SetMouseSpeed(80.0f);
    ASSERT_TRUE(written.Save());
    EXPECT_NE(SavedText().find("refreshRate=0\n"), std::string::npos);  // windowed: the desktop's rate
    // Save has to write the stored -1 and not what GetMasterVolume returns. Writing that 0 would
    // lose the switch at the next start.
    EXPECT_NE(SavedText().find("master_volume=-1"), std::string::npos);  // the switch stays in the file

    CSystemSettings read;
    read.Load();
    EXPECT_EQ(read.GetGuiSettings().GetLanguage(), 3);
    EXPECT_EQ(read.GetGraphicsSettings().GetResolution(), (SPoint{1920, 1080}));
    EXPECT_FALSE(read.GetGraphicsSettings().IsFullScreen());
    EXPECT_EQ(read.GetGraphicsSettings().GetRefreshRate(), 0);
    EXPECT_TRUE(read.GetGraphicsSettings().GetShadows());
    EXPECT_EQ(read.GetGraphicsSettings().GetGamma(), 42.25f);
    EXPECT_EQ(read.GetGraphicsSettings().GetMultisampling(), 8);
    EXPECT_EQ(read.GetMasterVolume(), 0.0f);
    EXPECT_TRUE(read.IsSoundSwitchedOff());
    EXPECT_EQ(read.GetSoundEffectsVolume(), 12.5f);
    EXPECT_EQ(read.GetMusicVolume(), 33.0f);
    EXPECT_EQ(read.GetAmbientVolume(), 0.0f);
    EXPECT_EQ(read.GetScrollSpeed(), 99.0f);
    EXPECT_EQ(read.GetCameraRotationSpeed(), 1.0f);
    EXPECT_EQ(read.GetZoomSpeed(), 2.5f);
    EXPECT_EQ(read.GetMouseSpeed(), 80.0f);
    // The -1 of the master volume is read back without a complaint, unlike a negative value for
    // the other volumes.
    EXPECT_TRUE(m_log.Lines(LOG_OSTREL_ERROR).empty());
}

TEST_F(SystemSettings, VolumesAreKeptWithinZeroToAHundredWhereTheyAreRead) {
    // The logged flag matters for values above the range: 250 is cut to 100, which is also the
    // default, so only the log line shows that the key was read and clamped.
    struct Case { const char* text; float volume; bool logged; };
    // Both limits are valid and stay silent. -2147483648 is the lowest 32-bit integer, which has
    // no positive counterpart in that type. The texts have no final newline, so a key that ends
    // with the file must be read as well.
    for (auto c : std::initializer_list<Case>{{"music_volume=-5", 0.0f, true},
                                              {"music_volume=250", 100.0f, true},
                                              {"music_volume=-2147483648", 0.0f, true},
                                              {"music_volume=1000000", 100.0f, true},
                                              {"music_volume=0", 0.0f, false},
                                              {"music_volume=100", 100.0f, false},
                                              {"music_volume=42.5", 42.5f, false}}) {
        ASSERT_TRUE(WriteTestFile(CSystemSettings::FileName, c.text));
        // A line left from an earlier case would make Contains true for the cases that must stay
        // silent.
        m_log.Clear();
        CSystemSettings settings;
        settings.Load();
        EXPECT_EQ(settings.GetMusicVolume(), c.volume) << c.text;
        EXPECT_EQ(m_log.Contains(LOG_OSTREL_ERROR, "music_volume"), c.logged) << c.text;
    }
    // Here -1 for the sound effects is just out of range: it becomes 0 with an error and does not
    // switch the sound off. A master volume of 300 is clamped like the others, so three keys give
    // three lines.
    ASSERT_TRUE(WriteTestFile(CSystemSettings::FileName,
                              "sound_fx_volume=-1\nambient_volume=101\nmaster_volume=300\n"));
    m_log.Clear();
    CSystemSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetSoundEffectsVolume(), 0.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 100.0f);
    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_FALSE(settings.IsSoundSwitchedOff());
    EXPECT_EQ(m_log.Lines(LOG_OSTREL_ERROR).size(), 3u);
    EXPECT_TRUE(m_log.Contains(LOG_OSTREL_ERROR, "in settings.txt lies outside 0 .. 100"));
}

TEST_F(SystemSettings, TheReportTakesTheInstalledProcessorMeasurement) {
    // The measurement is static and shared by all settings objects, so the previous one is kept
    // and put back right after Load; otherwise later tests in the same process would report 2345.
    const CSystemSettings::CpuSpeedMeasurement previous = CSystemSettings::GetCpuSpeedMeasurement();
    // The number goes into the report unconverted, so the function has to return megahertz.
    CSystemSettings::SetCpuSpeedMeasurement([]() -> int64_t { return 2345; });
    CSystemSettings settings;
    settings.Load();
    CSystemSettings::SetCpuSpeedMeasurement(previous);
    EXPECT_TRUE(m_log.Contains(LOG_KERNEL_RELEASE, "CPU speed:       2345MHz"));
}
