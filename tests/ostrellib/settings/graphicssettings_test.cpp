// The graphics and gui blocks of the settings: clamps, written keys, resolutions, the probe's log and
// corrections against injected hardware; and the system report's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "file/memorybuffer.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "file/memoryfile.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "logrecorder.h"
#include "persist/writer.h"
#include "settings/graphicssettings.h"
#include "settings/guisettings.h"
#include "settings/systemreport.h"

namespace {
// Reads the items of a block (without its braces) into the object; true when no error was recorded.
bool ReadItems(CPersistent& object, const std::string& text) {
    // The memory file works on this buffer through a pointer, so the buffer is declared before the
    // reader and destroyed after it.
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, 1)), "UNNAMED_SESSION");
    CallRead(object, reader);
    return reader.IsOk();
}

std::string WriteItems(const CPersistent& object) {
    CMemoryBuffer buffer;
    {
        // The block ends the writer before the bytes are taken from the buffer, so whatever it
        // still writes when destroyed is included.
        CWriter writer(new CMemoryFile(&buffer, true, 1));
        object.WriteContents(writer);
    }
    std::string text(buffer.GetBytes().begin(), buffer.GetBytes().end());
    // Carriage returns are dropped, so the expected texts can be written with plain line feeds.
    std::erase(text, '\r');
    return text;
}

// A probe that answers a fixed record and remembers the adapters it was asked for.
class CFakeProbe final : public CGraphicsProbe {
public:
    explicit CFakeProbe(SGraphicsCapabilities capabilities) : m_capabilities(std::move(capabilities)) {}
    SGraphicsCapabilities Query(int32_t adapter, bool windowed) override {
        // Each query is kept in order, as a probe that corrects the adapter asks twice and the
        // tests check both numbers.
        asked.push_back(adapter);
        askedWindowed = windowed;
        // The answer is the same for whatever adapter is asked for, even one that is not in its
        // list; judging the number is left to the settings.
        return m_capabilities;
    }
    std::vector<int32_t> asked;
    bool askedWindowed = false;

private:
    SGraphicsCapabilities m_capabilities;
};

// Installs a probe for one test and the null probe afterwards.
class GraphicsProbe : public testing::Test {
protected:
    ~GraphicsProbe() override {
        // The order matters: Probe refills the multisample table, which is static and so outlives
        // the settings object and the test. The null probe must be back before that call, or the
        // table would again describe the fake machine.
        SetGraphicsProbe(nullptr);
        CGraphicsSettings().Probe();  // leaves the table of the null probe's machine
    }
    CFakeProbe& Install(SGraphicsCapabilities capabilities) {
        auto probe = std::make_unique<CFakeProbe>(std::move(capabilities));
        // The reference is taken before the pointer is moved away. The object itself stays where
        // it is, so the test can read what was asked until the next probe is installed.
        CFakeProbe& installed = *probe;
        SetGraphicsProbe(std::move(probe));
        return installed;
    }
    // Members are destroyed after the body of the destructor, so this recorder still takes the
    // lines of the final probe there.
    CLogRecorder m_log;
};

SGfxAdapterIdentifier Identifier(const char* description) {
    SGfxAdapterIdentifier identifier;
    identifier.description = description;
    identifier.driver = "driver 7";
    // The report splits this into a high half, 0x0006000E = 393230, and a low half, 0x00011234 =
    // 70196. The driver line shows just the lowest 16 bits, 0x1234 = 4660.
    identifier.driverVersion = 0x0006000E00011234ull;
    identifier.vendorId = 4318;
    identifier.deviceId = 1234;
    identifier.subSysId = 5;
    identifier.revision = 161;
    return identifier;
}

// Two adapters, 256 MB, multisampling with the sample counts given, a hardware device with vertex and
// pixel shaders 2.0 and an anisotropy of 16.
SGraphicsCapabilities Machine(std::initializer_list<int> samples = {2, 4, 8}) {
    SGraphicsCapabilities capabilities;
    // This is 256 * 1024 * 1024 bytes, but the settings count megabytes of 1000000 bytes and so
    // report 268.
    capabilities.videoMemory = 268435456;
    capabilities.adapters = {Identifier("First card"), Identifier("Second card")};
    // Entry 0 stands for 2 samples, so a count is stored at count - 2 and must be at least 2. The
    // 3 is a number of quality levels; as these are counted from 0, the settings give 2 as the
    // highest quality.
    for (int count : samples) capabilities.multisampling[count - 2] = {true, 3};
    capabilities.hardwareDevice = true;
    SGfxCaps& caps = capabilities.caps;
    caps.devCaps = GfxDevCapsHwTransformAndLight;
    caps.maxAnisotropy = 16;
    caps.maxSimultaneousTextures = 4;
    caps.maxVertexBlendMatrices = 4;
    caps.maxVertexBlendMatrixIndex = 0;
    caps.maxTextureBlendStages = 8;
    caps.vertexShaderVersion = GfxVertexShaderVersion(2, 0);
    caps.pixelShaderVersion = GfxPixelShaderVersion(2, 0);
    return capabilities;
}

// Runs one probe of the settings read from the text.
CGraphicsSettings Probed(const std::string& text) {
    CGraphicsSettings graphics;
    // Reading and probing are separate steps: the text is only parsed and clamped here, and the
    // values that depend on the hardware are corrected by Probe.
    EXPECT_TRUE(ReadItems(graphics, text)) << text;
    graphics.Probe();
    return graphics;
}
}  // namespace

TEST(GraphicsSettings, ClampsWhatItReads) {
    const std::string width = "Resolution width to low. Setting it to 1024.\n";
    const std::string height = "Resolution height to low. Setting it to 768.\n";
    struct Case { const char* text; int32_t width, height, shadowSize; std::vector<std::string> lines; };
    // Width and height are raised to 1024 and 768 independently, each with its own line, so
    // 1280x720 becomes 1280x768. The shadow size goes up to the next power of two within 256 and
    // 4096: 300 gives 512, 3000 gives 4096, and 0 or -5 give 256. Keys that are not in the text
    // keep their defaults of 1024x768 and 2048.
    for (const auto& c : std::vector<Case>{{"size={ x=800 y=600 }", 1024, 768, 2048, {width, height}},
                                           {"size={ x=1280 y=720 }", 1280, 768, 2048, {height}},
                                           {"size={ x=2560 y=1440 }", 2560, 1440, 2048, {}},
                                           {"shadowSize=0", 1024, 768, 256, {}},
                                           {"shadowSize=-5", 1024, 768, 256, {}},
                                           {"shadowSize=300", 1024, 768, 512, {}},
                                           {"shadowSize=1000", 1024, 768, 1024, {}},
                                           {"shadowSize=1024", 1024, 768, 1024, {}},
                                           {"shadowSize=3000", 1024, 768, 4096, {}},
                                           {"shadowSize=99999", 1024, 768, 4096, {}}}) {
        CLogRecorder log;
        CGraphicsSettings graphics;
        EXPECT_TRUE(ReadItems(graphics, c.text)) << c.text;
        EXPECT_EQ(graphics.GetResolution(), (SPoint{c.width, c.height})) << c.text;
        EXPECT_EQ(graphics.GetShadowSize(), c.shadowSize) << c.text;
        // The empty lists in the table also state that the shadow size is corrected without a line
        // in the log.
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR), c.lines) << c.text;
    }
}

TEST(GraphicsSettings, DropsOldKeysAndReportsUnknownOnes) {
    CGraphicsSettings graphics;
    // The first four keys are accepted without an error although the settings no longer keep them,
    // and the gamma after them is still read.
    EXPECT_TRUE(ReadItems(graphics, "firstRun=yes userAnisotropy=4 anti_alias_geometry=no dynamic_lights=yes gamma=60"));
    EXPECT_EQ(graphics.GetGamma(), 60.0f);
    SetLogOutput(nullptr);
    // The unknown key makes the reading count as failed but does not end it: the adapter that
    // follows is taken, as the next check shows.
    EXPECT_FALSE(ReadItems(graphics, "colour=red adapter=1"));
    EXPECT_EQ(graphics.GetAdapter(), 1);
}

TEST(GraphicsSettings, WritesAdapterAndDebugMonitorOnlyWhenTheyMatter) {
    struct Case { const char* text; bool adapter, vsync, debugMonitor; };
    // The adapter is written when it is not 0 and vsync when it is off. The debug monitor appears
    // in the third case, with adapter 0, but not in the second, where adapter 1 is chosen as well.
    for (auto c : std::initializer_list<Case>{{"", false, false, false},
                                              {"adapter=1 debugmonitor=yes", true, false, false},
                                              {"debugmonitor=yes vsync=no", false, true, true}}) {
        CGraphicsSettings graphics;
        ASSERT_TRUE(ReadItems(graphics, c.text));
        std::string written = WriteItems(graphics);
        EXPECT_EQ(written.find("adapter=1\n") != std::string::npos, c.adapter) << c.text;
        EXPECT_EQ(written.find("vsync=no\n") != std::string::npos, c.vsync) << c.text;
        EXPECT_EQ(written.find("debugmonitor=yes\n") != std::string::npos, c.debugMonitor) << c.text;
    }
}

TEST(GraphicsSettings, SnapsAndLowersTheRefreshRate) {
    struct Case { int32_t rate; std::vector<int32_t> rates; int32_t snapped; };
    // The nearest rate wins: 72 is 2 away from 70 and 3 away from 75. At 65 both 60 and 70 are 5
    // away, and 60 is taken. A rate of 0 stays 0, and an empty list changes nothing.
    for (const auto& c : std::vector<Case>{{72, {60, 70, 75, 85}, 70}, {65, {60, 70}, 60}, {0, {60}, 0}, {72, {}, 72}}) {
        CGraphicsSettings graphics;
        graphics.SetRefreshRate(c.rate);
        graphics.SnapRefreshRate(c.rates);
        EXPECT_EQ(graphics.GetRefreshRate(), c.snapped) << c.rate;
    }
    struct Lowest { std::vector<int32_t> rates; int32_t lowest; };
    // Rates of 1000 and more do not count, so {1200, 75, 60} gives 60. When no rate is left, as
    // with {} and {1000}, the result is 60 rather than the 100 set before.
    for (const auto& c : std::vector<Lowest>{{{1200, 75, 60}, 60}, {{}, 60}, {{1000}, 60}, {{85, 72}, 72}}) {
        CGraphicsSettings graphics;
        graphics.SetRefreshRate(100);
        graphics.SetLowestRefreshRate(c.rates);
        EXPECT_EQ(graphics.GetRefreshRate(), c.lowest);
    }
}

TEST(GraphicsSettings, SettingWindowedClearsTheRefreshRate) {
    CGraphicsSettings graphics;
    graphics.SetFullScreen(true);
    EXPECT_EQ(graphics.GetRefreshRate(), 60);
    graphics.SetFullScreen(false);
    // A window has no refresh rate of its own, which is stored as 0.
    EXPECT_EQ(graphics.GetRefreshRate(), 0);
}

// The probe's log is its report of the machine: every line of one probe, in order.
TEST_F(GraphicsProbe, LogsTheMachine) {
    CFakeProbe& probe = Install(Machine());
    CGraphicsSettings graphics = Probed("fullScreen=no multisampling=8 anisotropicFiltering=4");
    // One query is enough when the adapter is valid.
    EXPECT_EQ(probe.asked, (std::vector<int32_t>{0}));
    EXPECT_TRUE(probe.askedWindowed);
    // The whole list is compared, so a line that is missing, added or moved fails the test.
    // MaxSimultaneousTextures is expected twice, once on each side of the vertex blend lines.
    EXPECT_EQ(m_log.Lines(LOG_KERNEL_RELEASE),
              (std::vector<std::string>{
                  "Graphic Adapters: \n", "\t0: First card\n", "\t1: Second card\n",
                  "Checking for multi-sampling support:\n", "\t2 samples supported.\n", "\t4 samples supported.\n",
                  "\t8 samples supported.\n", "Using Adapter [0]:\n",
                  "Succeeded to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING].\n",
                  "Graphics device: First card\n", "Graphics driver: driver 7 Driver version: 4660\n",
                  "\n\n\nDumping all gfx info:\nDeviceIdentifier:\t{00000000-0000-0000-0000-000000000000}\n"
                  "VendorId:\t4318\nDeviceId:\t1234\nSubSysId:\t5\nRevision:\t161\nDriverVersion.HighPart:\t393230\n"
                  "DriverVersion.LowPart:\t70196\n\n\n",
                  "Video memory amount: 268MB\n", "Support for T&L found.\n", "MaxSimultaneousTextures: 4\n",
                  "MaxVertexBlendMatrices: 4\n", "MaxVertexBlendMatrixIndex: 0\n", "MaxSimultaneousTextures: 4\n",
                  "MaxTextureBlendStages: 8\n", "Support for Anisotropic filtering found.\n",
                  "\tMax Anisotropic filtering: 16\n", "\tAnisotropic filtering set to: 4\n",
                  "Vertex Shader version: 2.0\n", "Pixel Shader version: 2.0\n"}));
    EXPECT_EQ(graphics.GetVideoMemoryMB(), 268u);
    EXPECT_EQ(graphics.GetVertexProcessing(), GfxCreateHardwareVertexProcessing);
    EXPECT_TRUE(graphics.HasHardwareTnL());
    EXPECT_EQ(graphics.GetMaxAnisotropy(), 16);
    // The major version is in the upper byte and the minor in the lower one, so 2.0 reads as
    // 0x200.
    EXPECT_EQ(graphics.GetVertexShaderVersion(), 0x200);
    EXPECT_EQ(graphics.GetPixelShaderVersion(), 0x200);
    EXPECT_FALSE(graphics.HasInstancing());
    for (int32_t index = 0; index < CGraphicsSettings::MultisampleEntryCount; ++index) {
        // The table has an entry for each count from 2 upwards, whether supported or not; an
        // unsupported one has a highest quality of 0.
        const SMultisampleEntry entry = CGraphicsSettings::GetMultisampleEntry(index);
        EXPECT_EQ(entry.samples, index + 2);
        EXPECT_EQ(entry.supported, entry.samples == 2 || entry.samples == 4 || entry.samples == 8) << entry.samples;
        EXPECT_EQ(entry.maxQuality, entry.supported ? 2 : 0) << entry.samples;
    }
}

// A count the hardware lacks below its highest one becomes 2 with its line; one above the highest count
// drops to it silently (to 0 without multisampling).
TEST_F(GraphicsProbe, CorrectsMultisampling) {
    struct Case { int32_t multisampling; std::initializer_list<int> supported; int32_t corrected; const char* line; };
    for (const Case& c : std::initializer_list<Case>{
             {6, {2, 4, 8}, 2, "\t6 samples NOT supported, yet set as option. Changing to 2 samples.\n"},
             {16, {2, 4, 8}, 8, nullptr},
             {8, {2, 4, 8}, 8, nullptr},
             {0, {2, 4, 8}, 0, nullptr},
             {1, {2, 4, 8}, 1, nullptr},
             {4, {}, 0, nullptr}}) {
        Install(Machine(c.supported));
        // The recorder belongs to the fixture and spans all cases, so the lines of the case before
        // are cleared away.
        m_log.Clear();
        CGraphicsSettings graphics = Probed("multisampling=" + std::to_string(c.multisampling));
        EXPECT_EQ(graphics.GetMultisampling(), c.corrected) << c.multisampling;
        // The supported level is 0 for any setting below 2. The setting 1 shows the difference: it
        // is kept as it is, while the level it gives is 0.
        EXPECT_EQ(graphics.GetSupportedMultisampleLevel(), c.corrected >= 2 ? c.corrected : 0) << c.multisampling;
        const std::vector<std::string> lines = m_log.Lines(LOG_KERNEL_RELEASE);
        // Counting the lines, rather than looking for one, also proves that the silent corrections
        // log nothing. The ordinary lines say "samples supported" and do not match.
        const auto changed = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("NOT supported") != std::string::npos;
        });
        EXPECT_EQ(changed, c.line != nullptr ? 1 : 0) << c.multisampling;
        if (c.line != nullptr) {
            EXPECT_TRUE(m_log.Contains(LOG_KERNEL_RELEASE, c.line)) << c.multisampling;
        }
    }
}

// An adapter that does not exist becomes 0 with its line, and the probe asks again for adapter 0; the
// debug monitor probes adapter 1.
TEST_F(GraphicsProbe, CorrectsTheAdapter) {
    struct Case { const char* text; int32_t adapter; std::vector<int32_t> asked; bool line; };
    // The invalid numbers 3 and -1 are passed to the probe before they are corrected, because the
    // list of adapters comes with its answer. With the debug monitor the probe is asked for
    // adapter 1 while the setting itself stays 0, and no line is logged.
    for (const Case& c : std::initializer_list<Case>{{"adapter=3", 0, {3, 0}, true},
                                                     {"adapter=1", 1, {1}, false},
                                                     {"adapter=-1", 0, {-1, 0}, true},
                                                     {"adapter=0 debugmonitor=yes", 0, {1}, false}}) {
        CFakeProbe& probe = Install(Machine());
        m_log.Clear();
        CGraphicsSettings graphics = Probed(c.text);
        EXPECT_EQ(graphics.GetAdapter(), c.adapter) << c.text;
        EXPECT_EQ(probe.asked, c.asked) << c.text;
        EXPECT_EQ(m_log.Contains(LOG_KERNEL_RELEASE,
                                 "Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0.\n"),
                  c.line)
            << c.text;
    }
}

// Hardware vertex processing first, software after it; without either the user is told (with a hint
// at the second screen when there is one) and the probe throws.
TEST_F(GraphicsProbe, NeedsADevice) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // the message box goes to standard error
    struct Case { bool hardware, software; int adapters; int32_t processing; const char* box; };
    for (const Case& c : std::initializer_list<Case>{
             {true, false, 1, GfxCreateHardwareVertexProcessing, nullptr},
             {false, true, 1, GfxCreateSoftwareVertexProcessing, nullptr},
             {false, false, 1, 0, "Error: Failed to create a graphics device.\nExiting.\n"},
             {false, false, 2, 0,
              "Error: Failed to create a graphics device.\nThis might be because you have more than one "
              "screen/graphics card.\nYou could try to write adapter=1 in the settings.txt file.\n"}}) {
        SGraphicsCapabilities machine = Machine();
        // The machine starts with two adapters, so a size of 1 drops the second, and with it the
        // reason for the hint.
        machine.adapters.resize(c.adapters);
        machine.hardwareDevice = c.hardware;
        machine.softwareDevice = c.software;
        Install(machine);
        m_log.Clear();
        // The settings are declared outside the try block, so their state can be checked after a
        // throw: without a device the vertex processing is still 0.
        CGraphicsSettings graphics;
        testing::internal::CaptureStderr();
        bool thrown = false;
        // The exception is caught here because the captured error output has to be collected in
        // each case, and because its description is checked too.
        try {
            graphics.Probe();
        } catch (const CGraphicsDeviceException& exception) {
            thrown = true;
            EXPECT_EQ(exception.GetDescription(), "Failed to create a graphics device.");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.box != nullptr ? c.box : "") << c.adapters;
        EXPECT_EQ(thrown, c.box != nullptr);
        EXPECT_EQ(graphics.GetVertexProcessing(), c.processing);
        // The line is logged whenever hardware processing fails, also when software processing
        // then fails as well.
        EXPECT_EQ(m_log.Contains(LOG_KERNEL_RELEASE, "trying software."), !c.hardware);
        EXPECT_EQ(m_log.Contains(LOG_KERNEL_RELEASE, "Succeeded to create a device [D3DCREATE_SOFTWARE_VERTEXPROCESSING]."),
                  c.software);
        EXPECT_EQ(m_log.Contains(LOG_KERNEL_RELEASE, "Failed to create a device.\n"), c.box != nullptr);
        // The hint goes to the log as well as to the message box, but only when there is a second
        // adapter to point to.
        EXPECT_EQ(m_log.Contains(LOG_KERNEL_RELEASE, "You could try to write adapter=1"), c.box != nullptr && c.adapters == 2);
    }
    // The environment belongs to the whole process, so the dummy driver is removed again for later
    // tests.
    unsetenv("SDL_VIDEODRIVER");
}

// The anisotropy stays within 0 and the device's maximum; shaders 3.0 or the instancing format give
// instancing.
TEST_F(GraphicsProbe, TakesTheCapabilities) {
    struct Case { int32_t anisotropy; uint32_t maximum; int32_t kept; uint32_t vertexShader; bool format; bool instancing; };
    // An anisotropy of 20 is lowered to the maximum of 16, -3 is raised to 0, and a maximum of 0
    // leaves 0. The second case gets instancing from shader version 3.0 alone, the third from the
    // format alone with version 2.0.
    for (const Case& c : std::initializer_list<Case>{{8, 16, 8, GfxVertexShaderVersion(2, 0), false, false},
                                                     {20, 16, 16, GfxVertexShaderVersion(3, 0), false, true},
                                                     {-3, 16, 0, GfxVertexShaderVersion(2, 0), true, true},
                                                     {4, 0, 0, 0, false, false}}) {
        SGraphicsCapabilities machine = Machine();
        machine.caps.maxAnisotropy = c.maximum;
        machine.caps.vertexShaderVersion = c.vertexShader;
        machine.instancingFormat = c.format;
        Install(machine);
        m_log.Clear();
        CGraphicsSettings graphics = Probed("anisotropicFiltering=" + std::to_string(c.anisotropy));
        EXPECT_EQ(graphics.GetAnisotropicFiltering(), c.kept) << c.anisotropy;
        EXPECT_EQ(graphics.HasInstancing(), c.instancing) << c.anisotropy;
        EXPECT_EQ(m_log.Contains(LOG_KERNEL_RELEASE, "Instancing supported.\n"), c.instancing);
        // The two spaces before "not" are part of the logged text and must stay for the match.
        EXPECT_EQ(m_log.Contains(LOG_KERNEL_RELEASE, "Support for Anisotropic filtering  not found.\n"), c.maximum == 0);
        // A version of 0 stands for a device without vertex shaders.
        EXPECT_EQ(m_log.Contains(LOG_KERNEL_RELEASE, "Vertex Shader not supported!\n"), c.vertexShader == 0);
    }
}

// The null probe, which tests and the headless game use, answers for the recording backend's machine
// with every count of samples.
TEST_F(GraphicsProbe, NullProbeAnswersTheRecordingMachine) {
    CGraphicsSettings graphics = Probed("adapter=3 multisampling=16 anisotropicFiltering=8");
    // The adapter 3 from the text is corrected here too, so the null probe's list of adapters is
    // shorter than that.
    EXPECT_EQ(graphics.GetAdapter(), 0);
    EXPECT_EQ(graphics.GetMultisampling(), 16);
    EXPECT_EQ(graphics.GetAnisotropicFiltering(), 8);
    EXPECT_EQ(graphics.GetVertexProcessing(), GfxCreateHardwareVertexProcessing);
    EXPECT_EQ(graphics.GetVideoMemoryMB(), 134u);
    EXPECT_EQ(graphics.GetPixelShaderVersion(), 0x300);
    EXPECT_TRUE(graphics.HasInstancing());
}

TEST(GraphicsSettings, FindsASupportedResolution) {
    struct Case {
        std::vector<SResolution> resolutions;
        SPoint asked;
        bool lowest;
        int32_t refreshBefore;
        SPoint found;
        int32_t refresh;
        bool line;
    };
    // An exact size comes first, then the same height, then the same width; 1600x1200 shares
    // neither with 1024x768 and misses. When a size is found, the refresh rate snaps to the
    // nearest one it offers, 72 to 75 and 80 to 85, or with lowest set becomes the lowest one.
    // After a miss both the asked size and the old rate are kept, and the line is logged.
    const std::vector<Case> cases{
        {{{1280, 960, {60, 75}}, {1280, 1024, {60, 75}}}, {1280, 1024}, false, 72, {1280, 1024}, 75, false},
        {{{1152, 864, {60}}, {1280, 960, {60, 85}}}, {1280, 1024}, false, 80, {1280, 960}, 85, false},
        // The same height comes before the same width.
        {{{1280, 960, {60}}, {1600, 1024, {70}}}, {1280, 1024}, false, 60, {1600, 1024}, 70, false},
        // Only sizes within 1000 pixels count.
        {{{2400, 1024, {60}}}, {1280, 1024}, false, 72, {1280, 1024}, 72, true},
        {{{1024, 768, {60}}}, {1600, 1200}, false, 72, {1600, 1200}, 72, true},
        {{}, {1024, 768}, true, 72, {1024, 768}, 72, true},
        {{{1024, 768, {85, 60, 1200}}}, {1024, 768}, true, 85, {1024, 768}, 60, false},
        {{{1024, 768, {1200}}}, {1024, 768}, true, 85, {1024, 768}, 60, false},
        {{{1024, 768, {60, 75}}}, {1024, 768}, false, 0, {1024, 768}, 0, false},
    };
    for (const Case& c : cases) {
        CLogRecorder log;
        CGraphicsSettings graphics;
        for (const SResolution& resolution : c.resolutions) {
            // Each call adds one rate. Calls with the same size collect their rates in one entry,
            // in the order given, which the comparison below depends on.
            for (int32_t rate : resolution.refreshRates) graphics.AddResolution(resolution.width, resolution.height, rate);
        }
        EXPECT_EQ(graphics.GetResolutions(), c.resolutions);
        // The rate is set after the list is filled and before the search, since the search changes
        // it.
        graphics.SetRefreshRate(c.refreshBefore);
        EXPECT_EQ(graphics.FindSupportedResolution(c.asked, c.lowest), c.found) << c.asked.x << "x" << c.asked.y;
        EXPECT_EQ(graphics.GetRefreshRate(), c.refresh) << c.asked.x << "x" << c.asked.y;
        // The message names the size that was asked for, not a nearby one.
        const std::string miss = "The resolution \"" + std::to_string(c.asked.x) + "x" + std::to_string(c.asked.y) +
                                 "\" (or something similar) isn't supported by your screen. Please change resolution "
                                 "in settings.txt.\n";
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR), c.line ? std::vector<std::string>{miss} : std::vector<std::string>{});
    }
}

// Only the first adapter's modes of 1024 x 768 and more at 50 Hz and more are collected, by size.
TEST(GraphicsSettings, EnumeratesTheFirstAdaptersResolutions) {
    auto backend = std::make_shared<CRecordingBackend>();
    SGfxAdapterInfo first;
    first.desktopMode = {1920, 1080, 60, EGfxFormat::X8R8G8B8};
    // Three modes fall out: 800x600 and 1024x700 are too small and 1280x1024 runs at 40 Hz. The
    // two 1024x768 modes become one entry with the rates 60 and 75.
    first.modes = {{800, 600, 60, EGfxFormat::X8R8G8B8},   {1024, 768, 60, EGfxFormat::X8R8G8B8},
                   {1280, 1024, 40, EGfxFormat::X8R8G8B8}, {1024, 768, 75, EGfxFormat::X8R8G8B8},
                   {1024, 700, 60, EGfxFormat::X8R8G8B8},  {1920, 1080, 60, EGfxFormat::X8R8G8B8}};
    SGfxAdapterInfo second = first;
    // A larger mode that exists on the second adapter alone must not show up in the result.
    second.modes = {{2560, 1440, 60, EGfxFormat::X8R8G8B8}};
    backend->ChangeSystemInfo().adapters = {first, second};
    CGfxSystem system(backend);
    CGraphicsSettings graphics;
    // This entry must be gone afterwards: enumerating replaces the list and does not add to it.
    graphics.AddResolution(640, 480, 60);
    graphics.EnumerateResolutions(system);
    EXPECT_EQ(graphics.GetResolutions(), (std::vector<SResolution>{{1024, 768, {60, 75}}, {1920, 1080, {60}}}));
}

TEST(GraphicsSettings, WritesTheKeysInOrder) {
    CGraphicsSettings graphics;
    // The keys are given in a different order from the one expected, so the test shows that
    // writing follows its own order. Keys not named here are written with their defaults, and
    // gamma gets six decimals.
    ASSERT_TRUE(ReadItems(graphics, "vsync=no adapter=1 gamma=40 size={ x=1280 y=1024 } shadows=yes"));
    EXPECT_EQ(WriteItems(graphics),
              "size={\nx=1280\ny=1024\n}\n\nrefreshRate=60\nfullScreen=yes\nshadows=yes\nshadowSize=2048\n"
              "multisampling=2\nanisotropicFiltering=0\ngamma=40.000000\nadapter=1\nvsync=no\n");
}

TEST(GraphicsSettings, NumbersStayInTheCLocaleWhateverTheProcessLocale) {
    const char* commaLocale = nullptr;
    // The same locale goes by different names from system to system, so the first one that can be
    // set is used; setting it already changes the whole process.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            commaLocale = name;
            break;
        }
    }
    if (commaLocale == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    CGraphicsSettings written;
    // 42.25 has an exact float value, so the number read back can be compared for equality.
    written.SetGamma(42.25f);
    std::string text = WriteItems(written);
    CGraphicsSettings read;
    bool ok = ReadItems(read, text);
    // Writing and reading have both run under the comma locale by now. The process goes back to
    // "C" before the results are checked, so nothing later runs with a decimal comma.
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(text.find("gamma=42.250000\n"), std::string::npos) << commaLocale;
    EXPECT_TRUE(ok);
    EXPECT_EQ(read.GetGamma(), 42.25f);
}

TEST(GuiSettings, LanguageKeywords) {
    struct Case { const char* text; int32_t language; };
    // Keywords match in either case. An unknown keyword, a word that is no language and a block in
    // place of a word all leave language 1, and the reading still succeeds. Unlike the graphics
    // block, this one also passes over unknown keys such as colour without an error.
    for (auto c : std::initializer_list<Case>{{"language=l_german", 3},
                                              {"language=L_FINNISH", 13},
                                              {"language=l_portugese", 11},
                                              {"language=l_klingon", 1},
                                              {"language=gui", 1},
                                              {"language={ l_german } other=l_german", 1},
                                              {"colour=red language=l_french", 2}}) {
        CGuiSettings gui;
        EXPECT_TRUE(ReadItems(gui, c.text)) << c.text;
        EXPECT_EQ(gui.GetLanguage(), c.language) << c.text;
    }
}

TEST(GuiSettings, WritesOnlyLanguagesOfTheTable) {
    struct Case { int32_t language; const char* written; };
    // The table runs from 1 to 13, so 0 and 14 write nothing.
    for (auto c : std::initializer_list<Case>{{1, "language=l_english\n"}, {3, "language=l_german\n"},
                                              {13, "language=l_finnish\n"}, {0, ""}, {14, ""}}) {
        CGuiSettings gui;
        gui.SetLanguage(c.language);
        EXPECT_EQ(WriteItems(gui), c.written) << c.language;
        // A language outside the table is still kept in the object and reaches the grammar
        // unchanged; it is only left out when writing.
        EXPECT_EQ(gui.GetGrammar(), SGrammar(0, 0, 0, c.language));
    }
}

TEST(SystemReport, Lines) {
    SSystemFacts facts;
    // The report rounds this up to 2048MB, as the memory a system reports can be a little less
    // than what is installed.
    facts.physicalMemoryBytes = 2046ull << 20;
    facts.cpuSpeedMhz = 2400;
    facts.processorCount = 8;
    facts.processorArchitecture = SSystemFacts::ARCHITECTURE_X64;
    facts.hasOsVersion = true;
    facts.osName = "Linux ";
    facts.osServicePack = "6.1.0-18-amd64";
    // Only the low 16 bits are the build number in the report, so 0x10001 gives 1.
    facts.osBuild = 0x10001;
    EXPECT_EQ(FormatSystemReport(facts),
              (std::vector<std::string>{"System memory:   2048MB", "CPU speed:       2400MHz", "Number of processors: 8",
                                        "CPU type: x64", "OS: Linux 6.1.0-18-amd64    Build: 1"}));
    facts.hasOsVersion = false;
    // Without a known version the line about the system is left out altogether, and the other four
    // remain.
    EXPECT_EQ(FormatSystemReport(facts).size(), 4u);
}

TEST(SystemReport, MemoryAndProcessorTypes) {
    struct Memory { uint64_t bytes, megabytes; };
    // 0xFFFFFFFF is one byte short of 4096 MB and must not be cut down to 4095, while sizes that
    // are already round, and 0, stay as they are.
    for (auto c : std::initializer_list<Memory>{
             {2046ull << 20, 2048}, {512ull << 20, 512}, {4096ull << 20, 4096}, {0xFFFFFFFFull, 4096}, {0, 0}}) {
        EXPECT_EQ(RoundMemoryMegabytes(c.bytes), c.megabytes) << c.bytes;
    }
    struct Type { int32_t architecture; const char* line; };
    for (auto c : std::initializer_list<Type>{
             {0, "CPU type: x86"}, {6, "CPU type: Intel Itanium"}, {9, "CPU type: x64"}, {12, "CPU type: Unknown"}}) {
        SSystemFacts facts;
        facts.processorArchitecture = c.architecture;
        // The processor type is the fourth line, after memory, speed and number of processors, so
        // the index depends on that order. Types without a name of their own, such as 12, read
        // "Unknown".
        EXPECT_EQ(FormatSystemReport(facts)[3], c.line);
    }
}
