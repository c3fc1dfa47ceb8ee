// The graphics object's device on the recording backend: multisampling against video memory and the
// probe's table, the creation lines, the full-screen retry at the desktop size, the performance tool's
// adapter, shadows, gamma, the first black frame, no device at all, and the teardown's report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/gfxdevice.h"
#include "graphicstestsupport.h"

using testing::ElementsAre;

namespace {
constexpr EGfxFormat X8 = EGfxFormat::X8R8G8B8;

// The probe's machine with only these sample counts and this much video memory.
CInjectedProbe::TChange Hardware(std::vector<int> samples, uint64_t memory) {
    return [samples, memory](SGraphicsCapabilities& capabilities) {
        for (int count = 2; count <= 16; ++count) {
            const bool listed = std::find(samples.begin(), samples.end(), count) != samples.end();
            capabilities.multisampling[count - 2].supported = listed;
        }
        capabilities.videoMemory = memory;
    };
}

// The lines of the log that hold the fragment.
std::vector<std::string> LinesWith(const CLogRecorder& log, uint32_t category, const std::string& fragment) {
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines(category)) {
        if (line.find(fragment) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

const char* const NoMemory = "Multisampling disabled because your graphics card doesn't have enough memory.\n";
}  // namespace

// Two colour buffers at the level must leave 60 MB; a level lowered by memory falls to the next one the
// probe found.
TEST_F(GraphicsTest, ChoosesMultisamplingByMemory) {
    backend->ChangeSystemInfo().adapters[0].modes = {{1024, 768, 60, X8}, {1920, 1200, 60, X8}};
    const std::vector<int> all{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    struct Case {
        const char* settings;
        std::vector<int> samples;
        uint64_t memory;
        uint32_t used;
        std::vector<std::string> lines;
    };
    for (const Case& c : std::vector<Case>{
             {"multisampling=4", all, 128000000, 4, {"Using multisampling: 4\n"}},
             {"multisampling=8 size={ x=1920 y=1200 }", all, 64000000, 0, {NoMemory}},
             {"multisampling=8", {2, 4, 8}, 100000000, 4,
              {"Multisampling level was lowered because your graphics card doesn't have enough memory.\n",
               "Using multisampling: 4\n"}},
             {"multisampling=2", {2, 4, 8}, 60000000, 0, {NoMemory}},
             {"multisampling=0", all, 128000000, 0, {"Not using multisampling.\n"}},
             {"multisampling=1", all, 128000000, 0, {"Not using multisampling.\n"}}}) {
        settings = CGraphicsSettings();
        Read(std::string("fullScreen=no ") + c.settings);
        std::unique_ptr<CTestGraphics> graphics = Make(Hardware(c.samples, c.memory));
        EXPECT_EQ(graphics->GetPresentParameters().multiSampleType, c.used) << c.settings;
        EXPECT_EQ(LinesWith(log, LOG_KERNEL_RELEASE, "ultisampling"), c.lines) << c.settings;
        EXPECT_THAT(backend->Describe({EGfxCall::CreateDevice}),
                    ElementsAre(c.used == 0 ? "CreateDevice 1024x768 windowed"
                                            : "CreateDevice 1024x768 windowed " + std::to_string(c.used) + " samples"));
    }
}

TEST_F(GraphicsTest, LogsTheCreation) {
    backend->ChangeSystemInfo().adapters[0].modes = {{1024, 768, 60, X8}, {1024, 768, 75, X8}};
    struct Case { const char* settings; bool hardware; const char* line; const char* device; uint32_t refresh; };
    for (const Case& c : std::initializer_list<Case>{
             {"fullScreen=no", true,
              "Creating device with: D3DCREATE_HARDWARE_VERTEXPROCESSING\n\tFullscreen=no\n\tResolution=1024x768\n",
              "CreateDevice 1024x768 windowed 2 samples", 0},
             {"fullScreen=yes refreshRate=72", false,
              "Creating device with: D3DCREATE_SOFTWARE_VERTEXPROCESSING\n\tFullscreen=yes\n\tRefreshRate=75\n"
              "\tResolution=1024x768\n",
              "CreateDevice 1024x768 full screen 75 Hz 2 samples", 75}}) {
        settings = CGraphicsSettings();
        Read(c.settings);
        std::unique_ptr<CTestGraphics> graphics = Make([&c](SGraphicsCapabilities& capabilities) {
            capabilities.hardwareDevice = c.hardware;
            capabilities.softwareDevice = !c.hardware;
        });
        EXPECT_THAT(log.Lines(LOG_KERNEL_RELEASE),
                    ElementsAre("Direct3D Created\n", "Using multisampling: 2\n", c.line, "Done creating device.\n"));
        EXPECT_THAT(backend->Describe({EGfxCall::CreateDevice}), ElementsAre(c.device));
        EXPECT_EQ(graphics->GetPresentParameters().fullScreenRefreshRateInHz, c.refresh);
        EXPECT_EQ(graphics->GetScreenSize(), (SPoint{1024, 768}));
        EXPECT_EQ(graphics->GetAdapter(), 0u);
        EXPECT_TRUE(log.Lines(LOG_OSTREL_ERROR).empty()) << log.Lines(LOG_OSTREL_ERROR).front();
    }
}

// A full-screen size the screen does not list fails and is tried again at the desktop's size with the
// lowest refresh rate, which the settings keep.
TEST_F(GraphicsTest, RetriesFullScreenAtTheDesktopSize) {
    SGfxAdapterInfo& adapter = backend->ChangeSystemInfo().adapters[0];
    adapter.desktopMode = {1280, 1024, 75, X8};
    adapter.modes = {{1024, 768, 60, X8}, {1280, 1024, 75, X8}, {1280, 1024, 60, X8}};
    Read("fullScreen=yes size={ x=1600 y=1200 } refreshRate=85 multisampling=0");
    std::unique_ptr<CTestGraphics> graphics = Make();
    EXPECT_THAT(LinesWith(log, LOG_KERNEL_RELEASE, "Failed!"),
                ElementsAre("Failed!  Trying desktop resolution: 1280x1024  and default refresh.\n"));
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR),
                ElementsAre("The resolution \"1600x1200\" (or something similar) isn't supported by your screen. "
                            "Please change resolution in settings.txt.\n",
                            "Failed!  Trying desktop resolution and default refresh!\n"));
    EXPECT_THAT(backend->Describe({EGfxCall::CreateDevice}),
                ElementsAre("CreateDevice no such mode -> NotAvailable", "CreateDevice 1280x1024 full screen 60 Hz"));
    EXPECT_EQ(graphics->GetScreenSize(), (SPoint{1280, 1024}));
    EXPECT_EQ(settings.GetResolution(), (SPoint{1280, 1024}));
    EXPECT_EQ(settings.GetRefreshRate(), 60);
}

// An adapter of the performance tool is used with the reference rasteriser whatever adapter is set.
TEST_F(GraphicsTest, UsesThePerformanceToolsAdapter) {
    SGfxAdapterInfo tool = backend->ChangeSystemInfo().adapters[0];
    tool.identifier.description = "NVIDIA NVPerfHUD";
    backend->ChangeSystemInfo().adapters.push_back(tool);
    Read("fullScreen=no multisampling=0");
    std::unique_ptr<CTestGraphics> graphics = Make();
    EXPECT_EQ(graphics->GetAdapter(), 1u);
    EXPECT_THAT(LinesWith(log, LOG_KERNEL_RELEASE, "NVPerfHUD"),
                ElementsAre("NVIDIA NVPerfHUD found... Using D3DDEVTYPE_REF.\n"));
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "hr: Ok\n"));
    EXPECT_NE(graphics->GetDevice(), nullptr);
}

// The device's first frame: identity transforms, the whole back buffer, one black clear and a present.
TEST_F(GraphicsTest, ShowsABlackFrame) {
    Read("fullScreen=no");
    std::unique_ptr<CTestGraphics> graphics = Make();
    EXPECT_EQ(GetGraphics(), graphics.get());
    EXPECT_THAT(backend->Describe({EGfxCall::BeginScene, EGfxCall::Clear, EGfxCall::EndScene, EGfxCall::Present}),
                ElementsAre("BeginScene 1", "Clear target+zbuffer ff000000 z=1 stencil=0 viewport=0,0 1024x768 rects=0",
                            "EndScene 1", "Present 1"));
    // World and view identity, the projection the default viewport's camera's.
    SGfxMatrix perspective;
    GfxMatrixPerspectiveFovLH(&perspective, 0.7853982f, 1.0f, 0.1f, 1000.0f);
    for (auto [transform, expected] : {std::pair{EGfxTransform::World, GfxIdentityMatrix()},
                                       std::pair{EGfxTransform::View, GfxIdentityMatrix()},
                                       std::pair{EGfxTransform::Projection, perspective}}) {
        SGfxMatrix matrix;
        graphics->GetDevice()->GetTransform(transform, matrix);
        EXPECT_EQ(matrix, expected) << GfxTransformName(transform);
    }
    EXPECT_EQ(graphics->GetFrameCount(), 0u);
    EXPECT_TRUE(graphics->IsDeviceUsable());
    // Windowed, the display mode is the desktop's format.
    EXPECT_EQ((std::vector<int32_t>{graphics->GetRedBits(), graphics->GetGreenBits(), graphics->GetBlueBits(),
                                    graphics->GetAlphaBits(), graphics->GetBytesPerPixel()}),
              (std::vector<int32_t>{8, 8, 8, 0, 4}));
    EXPECT_TRUE(graphics->IsTextureFormatSupported(EGfxFormat::DXT5));
    EXPECT_FALSE(graphics->IsTextureFormatSupported(EGfxFormat::Inst));
    graphics.reset();
    EXPECT_EQ(GetGraphics(), nullptr);
    EXPECT_THAT(backend->GetFailures(), testing::IsEmpty());
}

// Gamma 50 is the identity; the value is clamped to 0.1 .. 1.9 of it (a value that is no number to 0.1).
TEST_F(GraphicsTest, SetsTheGammaRamp) {
    struct Case { const char* gamma; uint16_t at1, at128, at134, at255; };
    for (auto c : std::initializer_list<Case>{{"50", 257, 32896, 34438, 65535},
                                              {"0", 25, 3289, 3443, 6553},
                                              {"200", 488, 62502, 65431, 65535},
                                              {"nan", 25, 3289, 3443, 6553}}) {
        settings = CGraphicsSettings();
        Read(std::string("fullScreen=no gamma=") + c.gamma);
        std::unique_ptr<CTestGraphics> graphics = Make();
        const SGfxGammaRamp& ramp = backend->GetGammaRamp();
        EXPECT_EQ(ramp.red[0], 0) << c.gamma;
        EXPECT_EQ((std::vector<uint16_t>{ramp.red[1], ramp.red[128], ramp.red[134], ramp.red[255]}),
                  (std::vector<uint16_t>{c.at1, c.at128, c.at134, c.at255}))
            << c.gamma;
        EXPECT_EQ(ramp.green[134], c.at134);
        EXPECT_EQ(ramp.blue[255], c.at255);
    }
}

// Shadows need pixel shader 2.0; without it a user's shadows are switched off.
TEST_F(GraphicsTest, KeepsShadowsWherePixelShadersAllowThem) {
    struct Case { const char* shadows; uint32_t pixelShader; bool supported, kept; };
    for (auto c : std::initializer_list<Case>{{"yes", GfxPixelShaderVersion(3, 0), true, true},
                                              {"yes", GfxPixelShaderVersion(2, 0), true, true},
                                              {"yes", GfxPixelShaderVersion(1, 4), false, false},
                                              {"no", GfxPixelShaderVersion(3, 0), false, false}}) {
        backend->ChangeSystemInfo().caps.pixelShaderVersion = c.pixelShader;
        settings = CGraphicsSettings();
        Read(std::string("fullScreen=no shadows=") + c.shadows);
        std::unique_ptr<CTestGraphics> graphics = Make();
        EXPECT_EQ(graphics->IsShadowSupported(), c.supported);
        EXPECT_EQ(settings.GetShadows(), c.kept);
        EXPECT_EQ(log.Contains(LOG_KERNEL_RELEASE, "Hardware supports \"shadowmapping\", shadows enabled.\n"), c.kept);
    }
}

// Without any device the user is told and the constructor throws, leaving no graphics object behind.
TEST_F(GraphicsTest, ThrowsWithoutADevice) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // the message box goes to standard error
    backend->SetStrict(false);
    Read("fullScreen=yes multisampling=0");
    SetGraphicsProbe(std::make_unique<CInjectedProbe>(system, nullptr));
    settings.Probe();
    backend->ChangeSystemInfo().adapters[0].modes.clear();  // no full-screen mode, the desktop's neither
    testing::internal::CaptureStderr();
    EXPECT_THROW(CTestGraphics(nullptr, settings, system), CGraphicsDeviceException);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Failed to create a graphics device.\nExiting.\n");
    EXPECT_EQ(GetGraphics(), nullptr);
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Failed to create a device.\n"));
    unsetenv("SDL_VIDEODRIVER");
}

// Destruction deletes the types, reports the textures still held and releases them.
TEST_F(GraphicsTest, ReportsTheTexturesLeftAtTheEnd) {
    Read("fullScreen=no");
    std::unique_ptr<CTestGraphics> graphics = Make();
    graphics->GetTextureHandler().Load("gfx/missing.tga", false);
    log.Clear();
    graphics.reset();
    EXPECT_THAT(log.Lines(LOG_APPLICATION_DEBUG),
                ElementsAre("Textures still loaded when Graphics exists:\n",
                            "Texture manager info:\n--------------------\n\nNumber of textures: 1\n\nTextures:\n"
                            " *** ERROR *** gfx/missing.tga (1)  This texture wasn't loaded!\n"
                            "\nMemory (not very accurate): 0\n"));
    EXPECT_EQ(backend->Count(EGfxCall::DestroyDevice), 1);
    EXPECT_THAT(backend->GetFailures(), testing::IsEmpty());
}
