// The graphics and gui blocks of the settings, the multisampling table and the probe, and the system
// report's lines.
#include <gtest/gtest.h>

#include <clocale>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "settings/graphicssettings.h"
#include "settings/guisettings.h"
#include "settings/systemreport.h"

namespace {
// Reads the items of a block (without its braces) into the object; true when no error was recorded.
bool ReadItems(CPersistent& object, const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, 1)), "UNNAMED_SESSION");
    CallRead(object, reader);
    return reader.IsOk();
}

std::string WriteItems(const CPersistent& object) {
    CMemoryBuffer buffer;
    {
        CWriter writer(new CMemoryFile(&buffer, true, 1));
        object.WriteContents(writer);
    }
    std::string text(buffer.GetBytes().begin(), buffer.GetBytes().end());
    std::erase(text, '\r');
    return text;
}

class CFakeProbe final : public CGraphicsProbe {
public:
    explicit CFakeProbe(SGraphicsCapabilities capabilities) : m_capabilities(std::move(capabilities)) {}
    SGraphicsCapabilities Query(int32_t adapter) override {
        askedAdapter = adapter;
        return m_capabilities;
    }
    int32_t askedAdapter = -1;

private:
    SGraphicsCapabilities m_capabilities;
};

// Installs a probe for one test and the null probe afterwards.
class GraphicsProbe : public testing::Test {
protected:
    ~GraphicsProbe() override {
        SetGraphicsProbe(nullptr);
        CGraphicsSettings().Probe();  // leaves the table with nothing supported
    }
    CFakeProbe& Install(SGraphicsCapabilities capabilities) {
        auto probe = std::make_unique<CFakeProbe>(std::move(capabilities));
        CFakeProbe& installed = *probe;
        SetGraphicsProbe(std::move(probe));
        return installed;
    }
};

SGraphicsCapabilities TwoAdaptersUpToFourSamples() {
    SGraphicsCapabilities capabilities;
    capabilities.deviceAvailable = true;
    capabilities.adapterCount = 2;
    capabilities.maxSamples = 4;
    capabilities.renderer = "test renderer";
    capabilities.displayModes = {{1024, 768, {60, 75}}, {1920, 1080, {60}}};
    return capabilities;
}
}  // namespace

TEST(GraphicsSettings, ClampsWhatItReads) {
    struct Case { const char* text; int32_t width, height, shadowSize; };
    for (auto c : std::initializer_list<Case>{{"size={ x=800 y=600 }", 1024, 768, 2048},
                                              {"size={ x=1280 y=720 }", 1280, 768, 2048},
                                              {"size={ x=2560 y=1440 }", 2560, 1440, 2048},
                                              {"shadowSize=0", 1024, 768, 256},
                                              {"shadowSize=-5", 1024, 768, 256},
                                              {"shadowSize=1000", 1024, 768, 1024},
                                              {"shadowSize=1024", 1024, 768, 1024},
                                              {"shadowSize=3000", 1024, 768, 4096},
                                              {"shadowSize=99999", 1024, 768, 4096}}) {
        CGraphicsSettings graphics;
        EXPECT_TRUE(ReadItems(graphics, c.text)) << c.text;
        EXPECT_EQ(graphics.GetResolution(), (SPoint{c.width, c.height})) << c.text;
        EXPECT_EQ(graphics.GetShadowSize(), c.shadowSize) << c.text;
    }
}

TEST(GraphicsSettings, DropsOldKeysAndReportsUnknownOnes) {
    CGraphicsSettings graphics;
    EXPECT_TRUE(ReadItems(graphics, "firstRun=yes userAnisotropy=4 anti_alias_geometry=no dynamic_lights=yes gamma=60"));
    EXPECT_EQ(graphics.GetGamma(), 60.0f);
    SetLogOutput(nullptr);
    EXPECT_FALSE(ReadItems(graphics, "colour=red adapter=1"));
    EXPECT_EQ(graphics.GetAdapter(), 1);
}

TEST(GraphicsSettings, WritesAdapterAndDebugMonitorOnlyWhenTheyMatter) {
    struct Case { const char* text; bool adapter, vsync, debugMonitor; };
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
    for (const auto& c : std::vector<Case>{{72, {60, 70, 75, 85}, 70}, {65, {60, 70}, 60}, {0, {60}, 0}, {72, {}, 72}}) {
        CGraphicsSettings graphics;
        graphics.SetRefreshRate(c.rate);
        graphics.SnapRefreshRate(c.rates);
        EXPECT_EQ(graphics.GetRefreshRate(), c.snapped) << c.rate;
    }
    struct Lowest { std::vector<int32_t> rates; int32_t lowest; };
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
    EXPECT_EQ(graphics.GetRefreshRate(), 0);
}

TEST_F(GraphicsProbe, NullProbeLeavesTheSettingsAsRead) {
    CGraphicsSettings graphics;
    ASSERT_TRUE(ReadItems(graphics, "adapter=3 multisampling=8"));
    graphics.Probe();
    EXPECT_EQ(graphics.GetAdapter(), 3);
    EXPECT_EQ(graphics.GetMultisampling(), 8);
    EXPECT_TRUE(graphics.GetDisplayModes().empty());
    EXPECT_EQ(graphics.GetSupportedMultisampleLevel(), 0);
    EXPECT_EQ(CGraphicsSettings::GetMultisampleEntry(-3).samples, 2);
    EXPECT_EQ(CGraphicsSettings::GetMultisampleEntry(20).samples, 16);
}

TEST_F(GraphicsProbe, ProbeFillsTheTableAndCorrectsWhatTheHardwareLacks) {
    CFakeProbe& probe = Install(TwoAdaptersUpToFourSamples());
    CGraphicsSettings graphics;
    ASSERT_TRUE(ReadItems(graphics, "adapter=5 multisampling=8"));
    graphics.Probe();
    EXPECT_EQ(probe.askedAdapter, 5);
    EXPECT_EQ(graphics.GetAdapter(), 0);
    EXPECT_EQ(graphics.GetMultisampling(), 4);
    EXPECT_EQ(graphics.GetSupportedMultisampleLevel(), 4);
    EXPECT_EQ(graphics.GetDisplayModes(), TwoAdaptersUpToFourSamples().displayModes);
    for (int32_t index = 0; index < CGraphicsSettings::MultisampleEntryCount; ++index) {
        SMultisampleEntry entry = CGraphicsSettings::GetMultisampleEntry(index);
        EXPECT_EQ(entry.samples, index + 2);
        EXPECT_EQ(entry.supported, entry.samples <= 4) << entry.samples;
    }
}

TEST_F(GraphicsProbe, SupportedLevels) {
    Install(TwoAdaptersUpToFourSamples());
    CGraphicsSettings().Probe();
    struct Case { int32_t multisampling, supported; };
    for (auto c : std::initializer_list<Case>{{0, 0}, {1, 0}, {2, 2}, {4, 4}, {6, 0}, {20, 0}}) {
        CGraphicsSettings graphics;
        graphics.SetMultisampling(c.multisampling);
        EXPECT_EQ(graphics.GetSupportedMultisampleLevel(), c.supported) << c.multisampling;
    }
    CGraphicsSettings unsupported;
    unsupported.SetMultisampling(3);
    SGraphicsCapabilities single = TwoAdaptersUpToFourSamples();
    single.maxSamples = 0;
    Install(single);
    unsupported.Probe();
    EXPECT_EQ(unsupported.GetMultisampling(), 0);
}

TEST(GraphicsSettings, NumbersStayInTheCLocaleWhateverTheProcessLocale) {
    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            commaLocale = name;
            break;
        }
    }
    if (commaLocale == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    CGraphicsSettings written;
    written.SetGamma(42.25f);
    std::string text = WriteItems(written);
    CGraphicsSettings read;
    bool ok = ReadItems(read, text);
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(text.find("gamma=42.250000\n"), std::string::npos) << commaLocale;
    EXPECT_TRUE(ok);
    EXPECT_EQ(read.GetGamma(), 42.25f);
}

TEST(GuiSettings, LanguageKeywords) {
    struct Case { const char* text; int32_t language; };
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
    for (auto c : std::initializer_list<Case>{{1, "language=l_english\n"}, {3, "language=l_german\n"},
                                              {13, "language=l_finnish\n"}, {0, ""}, {14, ""}}) {
        CGuiSettings gui;
        gui.SetLanguage(c.language);
        EXPECT_EQ(WriteItems(gui), c.written) << c.language;
        EXPECT_EQ(gui.GetGrammar(), SGrammar(0, 0, 0, c.language));
    }
}

TEST(SystemReport, Lines) {
    SSystemFacts facts;
    facts.physicalMemoryBytes = 2046ull << 20;
    facts.cpuSpeedMhz = 2400;
    facts.processorCount = 8;
    facts.processorArchitecture = SSystemFacts::ARCHITECTURE_X64;
    facts.hasOsVersion = true;
    facts.osName = "Linux ";
    facts.osServicePack = "6.1.0-18-amd64";
    facts.osBuild = 0x10001;
    EXPECT_EQ(FormatSystemReport(facts),
              (std::vector<std::string>{"System memory:   2048MB", "CPU speed:       2400MHz", "Number of processors: 8",
                                        "CPU type: x64", "OS: Linux 6.1.0-18-amd64    Build: 1"}));
    facts.hasOsVersion = false;
    EXPECT_EQ(FormatSystemReport(facts).size(), 4u);
}

TEST(SystemReport, MemoryAndProcessorTypes) {
    struct Memory { uint64_t bytes, megabytes; };
    for (auto c : std::initializer_list<Memory>{
             {2046ull << 20, 2048}, {512ull << 20, 512}, {4096ull << 20, 4096}, {0xFFFFFFFFull, 4096}, {0, 0}}) {
        EXPECT_EQ(RoundMemoryMegabytes(c.bytes), c.megabytes) << c.bytes;
    }
    struct Type { int32_t architecture; const char* line; };
    for (auto c : std::initializer_list<Type>{
             {0, "CPU type: x86"}, {6, "CPU type: Intel Itanium"}, {9, "CPU type: x64"}, {12, "CPU type: Unknown"}}) {
        SSystemFacts facts;
        facts.processorArchitecture = c.architecture;
        EXPECT_EQ(FormatSystemReport(facts)[3], c.line);
    }
}
