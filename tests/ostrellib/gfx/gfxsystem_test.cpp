// The system object over injected adapters: modes with their corrections, format and multisampling
// checks, caps and device creation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "gfxtestsupport.h"

using testing::ElementsAre;

namespace {
// Sets only the description, the desktop mode and the mode list; other fields keep their defaults.
// The list is taken by value and moved in.
SGfxAdapterInfo Adapter(const char* description, SGfxDisplayMode desktop, std::vector<SGfxDisplayMode> modes) {
    SGfxAdapterInfo adapter;
    adapter.identifier.description = description;
    adapter.desktopMode = desktop;
    adapter.modes = std::move(modes);
    return adapter;
}

// Reads the list the way a caller does, first the count and then each index below it. Each of
// those indices must succeed, so a count that disagrees with the enumeration fails here.
std::vector<SGfxDisplayMode> Modes(const CGfxSystem& system, uint32_t adapter) {
    std::vector<SGfxDisplayMode> modes;
    for (uint32_t i = 0; i < system.GetAdapterModeCount(adapter, EGfxFormat::X8R8G8B8); ++i) {
        SGfxDisplayMode mode;
        EXPECT_EQ(system.EnumAdapterModes(adapter, EGfxFormat::X8R8G8B8, i, mode), EGfxResult::Ok);
        modes.push_back(mode);
    }
    return modes;
}

constexpr EGfxFormat X8 = EGfxFormat::X8R8G8B8;
}  // namespace

// SDL's offscreen driver lists one 0 x 0 mode at 0 Hz: it becomes the desktop's size at 60 Hz.
TEST(GfxSystem, CorrectsModesOfSizeAndRefreshZero) {
    // The test shares the backend with the system object, so it can set what the adapters report
    // and later read what was recorded.
    auto backend = std::make_shared<CRecordingBackend>();
    backend->ChangeSystemInfo().adapters = {
        Adapter("offscreen", {1024, 768, 0, EGfxFormat::Unknown}, {{0, 0, 0, EGfxFormat::Unknown}}),
        Adapter("monitor", {1920, 1080, 60, X8},
                {{1920, 1080, 60, X8}, {1280, 1024, 75, X8}, {1280, 1024, 0, X8}, {0, 0, 0, X8}, {1280, 1024, 60, X8}}),
        Adapter("blank", {0, 0, 0, X8}, {})};
    CGfxSystem system(backend);
    ASSERT_EQ(system.GetAdapterCount(), 3u);
    // The single 0 x 0 entry takes the desktop's 1024 x 768, its 0 Hz becomes 60, and the unknown
    // format is answered as X8R8G8B8.
    EXPECT_THAT(Modes(system, 0), ElementsAre(SGfxDisplayMode{1024, 768, 60, X8}));
    // Five modes go in and three come out. 1280 x 1024 at 0 Hz becomes 60 Hz, which makes the last
    // entry a duplicate, and the 0 x 0 entry becomes the desktop mode already listed first. The
    // remaining modes keep their order.
    EXPECT_THAT(Modes(system, 1), ElementsAre(SGfxDisplayMode{1920, 1080, 60, X8}, SGfxDisplayMode{1280, 1024, 75, X8},
                                              SGfxDisplayMode{1280, 1024, 60, X8}));
    struct Case { uint32_t adapter; SGfxDisplayMode desktop; };
    // Adapter 2 has neither a desktop size nor a mode to borrow one from, so it falls back to 1024
    // x 768 at 60 Hz.
    for (Case c : {Case{0, {1024, 768, 60, X8}}, Case{1, {1920, 1080, 60, X8}}, Case{2, {1024, 768, 60, X8}}}) {
        SGfxDisplayMode mode;
        EXPECT_EQ(system.GetAdapterDisplayMode(c.adapter, mode), EGfxResult::Ok);
        EXPECT_EQ(mode, c.desktop) << c.adapter;
    }
    SGfxDisplayMode mode;
    // A count has no way to return an error, so another format and an adapter past the end both
    // give 0. The calls that return a result answer InvalidCall instead.
    EXPECT_EQ(system.GetAdapterModeCount(1, EGfxFormat::A8R8G8B8), 0u);
    EXPECT_EQ(system.GetAdapterModeCount(3, X8), 0u);
    // Index 3 is past the three corrected modes, although the adapter reported five: indices refer
    // to the corrected list.
    EXPECT_EQ(system.EnumAdapterModes(1, X8, 3, mode), EGfxResult::InvalidCall);
    EXPECT_EQ(system.GetAdapterDisplayMode(3, mode), EGfxResult::InvalidCall);
}

// The shadow map takes the first render-target format of X1R5G5B5, X4R4G4B4, R16F, R32F: R32F.
TEST(GfxSystem, ChecksFormatsAsTheDeviceMakesThem) {
    auto backend = std::make_shared<CRecordingBackend>();
    CGfxSystem system(backend);
    struct Case { uint32_t usage; EGfxResourceType type; EGfxFormat format; EGfxResult result; };
    // Fixes the adapter, device type and display format, so that usage, resource type and format
    // alone decide the answer. The expected result in the case is not read here.
    auto check = [&](const Case& c) { return system.CheckDeviceFormat(0, EGfxDeviceType::Hal, X8, c.usage, c.type, c.format); };
    // The answer depends on the usage as well as on the format: X4R4G4B4 is fine as a plain
    // texture but not as a render target, and A8R8G8B8 is fine as a render target but not as a
    // depth buffer.
    for (const Case& c : std::initializer_list<Case>{
             {GfxUsageRenderTarget, EGfxResourceType::Texture, EGfxFormat::X1R5G5B5, EGfxResult::NotAvailable},
             {GfxUsageRenderTarget, EGfxResourceType::Texture, EGfxFormat::X4R4G4B4, EGfxResult::NotAvailable},
             {GfxUsageRenderTarget, EGfxResourceType::Texture, EGfxFormat::R16F, EGfxResult::NotAvailable},
             {GfxUsageRenderTarget, EGfxResourceType::Texture, EGfxFormat::R32F, EGfxResult::Ok},
             {GfxUsageRenderTarget, EGfxResourceType::Texture, EGfxFormat::A8R8G8B8, EGfxResult::Ok},
             {0, EGfxResourceType::Texture, EGfxFormat::DXT1, EGfxResult::Ok},
             {0, EGfxResourceType::Texture, EGfxFormat::X4R4G4B4, EGfxResult::Ok},
             {0, EGfxResourceType::Surface, EGfxFormat::Inst, EGfxResult::NotAvailable},
             {GfxUsageDepthStencil, EGfxResourceType::Surface, EGfxFormat::D24X8, EGfxResult::Ok},
             {GfxUsageDepthStencil, EGfxResourceType::Surface, EGfxFormat::A8R8G8B8, EGfxResult::NotAvailable}}) {
        EXPECT_EQ(check(c), c.result) << GfxFormatName(c.format) << " usage " << c.usage;
    }
    // The system object already exists at this point, so the next check passes only if it looks at
    // the backend's current format list and not at a copy made on construction.
    backend->ChangeSystemInfo().textureFormats = GfxTextureFormats(false);  // no S3TC
    EXPECT_EQ(check({0, EGfxResourceType::Texture, EGfxFormat::DXT5, {}}), EGfxResult::NotAvailable);
    // The default backend has one adapter, so index 1 is a bad argument and gets InvalidCall.
    // NotAvailable is kept for valid questions whose answer is no.
    EXPECT_EQ(system.CheckDeviceFormat(1, EGfxDeviceType::Hal, X8, 0, EGfxResourceType::Texture, EGfxFormat::L8),
              EGfxResult::InvalidCall);
}

TEST(GfxSystem, ChecksMultisamplingUpToTheLargestCount) {
    auto backend = std::make_shared<CRecordingBackend>();
    backend->ChangeSystemInfo().maxSamples = 4;
    CGfxSystem system(backend);
    struct Case { uint32_t samples; EGfxResult result; uint32_t quality; };
    // With a largest count of 4, zero samples means no multisampling and is accepted with one
    // quality level. 1 and 8 are valid questions answered with NotAvailable and zero levels. 17 is
    // refused as an argument, and the quality output is then not written.
    for (Case c : {Case{0, EGfxResult::Ok, 1}, Case{1, EGfxResult::NotAvailable, 0}, Case{2, EGfxResult::Ok, 1},
                   Case{4, EGfxResult::Ok, 1}, Case{8, EGfxResult::NotAvailable, 0}, Case{17, EGfxResult::InvalidCall, 7}}) {
        // Starts at 7, a value no answer gives, so the check can tell an output left alone from
        // one set to 0 or 1.
        uint32_t quality = 7;
        EXPECT_EQ(system.CheckDeviceMultiSampleType(0, EGfxDeviceType::Hal, X8, true, c.samples, &quality), c.result)
            << c.samples;
        EXPECT_EQ(quality, c.quality) << c.samples;
    }
}

TEST(GfxSystem, AnswersInjectedCapsAndMemory) {
    auto backend = std::make_shared<CRecordingBackend>();
    CGfxSystem system(backend);
    SGfxCaps caps;
    ASSERT_EQ(system.GetDeviceCaps(0, EGfxDeviceType::Hal, caps), EGfxResult::Ok);
    // The low 16 bits hold the version as major and minor bytes, so 0x300 is 3.0. The mask drops
    // the upper half, which is not part of the number.
    EXPECT_EQ(caps.pixelShaderVersion & 0xFFFF, 0x300u);
    EXPECT_EQ(caps.maxTextureBlendStages, 4u);
    EXPECT_EQ(caps.maxActiveLights, 8u);
    EXPECT_EQ(caps.maxVertexBlendMatrices, 4u);
    EXPECT_NE(caps.devCaps & GfxDevCapsHwTransformAndLight, 0u);
    // 134217728 bytes is 128 << 20, or 128 MiB, the value the backend starts with.
    EXPECT_EQ(system.GetVideoMemory(), 134217728u);

    // Both values change after the system object was built and must show up in the next answers.
    backend->ChangeSystemInfo().caps.pixelShaderVersion = GfxPixelShaderVersion(1, 4);
    backend->ChangeSystemInfo().videoMemory = 64u << 20;
    ASSERT_EQ(system.GetDeviceCaps(0, EGfxDeviceType::Ref, caps), EGfxResult::Ok);
    // Encoded versions can be compared as plain numbers, because the major byte sits above the
    // minor one: 1.4 is below 2.0.
    EXPECT_LT(caps.pixelShaderVersion, GfxPixelShaderVersion(2, 0));  // no shadows on this card
    // The caps carry the device type that was asked for, not a fixed one.
    EXPECT_EQ(caps.deviceType, EGfxDeviceType::Ref);
    EXPECT_EQ(system.GetVideoMemory(), 64u << 20);
}

TEST(GfxSystem, CreatesOneDeviceOnParametersItCanPresent) {
    auto backend = std::make_shared<CRecordingBackend>();
    backend->SetStrict(true);
    // This size comes back further down as the back buffer size of the windowed device.
    backend->SetWindowSize(800, 600);
    CGfxSystem system(backend);
    std::shared_ptr<CGfxDevice> device;

    SGfxPresentParameters fullScreen = WindowedParameters();
    fullScreen.windowed = false;
    fullScreen.backBufferWidth = 1280;
    fullScreen.backBufferHeight = 1024;
    fullScreen.fullScreenRefreshRateInHz = 60;
    EXPECT_EQ(system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, fullScreen, device),
              EGfxResult::NotAvailable);  // no such mode: the engine retries at the desktop's
    struct Case { const char* name; uint32_t flags; SGfxPresentParameters parameters; };
    SGfxPresentParameters badSamples = WindowedParameters(), badDepth = WindowedParameters(), badRefresh = WindowedParameters();
    badSamples.multiSampleType = 8;
    badDepth.autoDepthStencilFormat = EGfxFormat::A8R8G8B8;
    badRefresh.fullScreenRefreshRateInHz = 60;
    // Each case breaks one rule: exactly one vertex processing flag (0x60 sets both), a supported
    // sample count, a real depth format, and no refresh rate in a window. The loop copies the case
    // because CreateDevice takes its parameters by non-const reference.
    for (Case c : {Case{"no processing flag", 0, WindowedParameters()},
                   Case{"both processing flags", 0x60, WindowedParameters()}, Case{"8 samples", 0x40, badSamples},
                   Case{"depth format", 0x40, badDepth}, Case{"refresh in a window", 0x40, badRefresh}}) {
        EXPECT_EQ(system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, c.flags, c.parameters, device),
                  EGfxResult::InvalidCall)
            << c.name;
    }
    // Five InvalidCall answers, five failures. The earlier full-screen attempt is not among them:
    // NotAvailable is an ordinary answer that the caller is expected to handle.
    EXPECT_EQ(backend->TakeFailures().size(), 5u);

    SGfxPresentParameters windowed = WindowedParameters();
    windowed.multiSampleType = 4;
    // Four samples are accepted where eight were refused, and the call writes the window's size
    // into the parameters.
    ASSERT_EQ(system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateSoftwareVertexProcessing, windowed, device),
              EGfxResult::Ok);
    EXPECT_EQ(windowed.backBufferWidth, 800u);
    EXPECT_EQ(windowed.backBufferHeight, 600u);
    // A second device is refused while the first is alive, even with valid parameters, and that
    // counts as one failure.
    std::shared_ptr<CGfxDevice> second;
    SGfxPresentParameters again = WindowedParameters();
    EXPECT_EQ(system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, again, second),
              EGfxResult::InvalidCall);
    EXPECT_EQ(backend->TakeFailures().size(), 1u);
    // Dropping the last reference destroys the device, which is what lets the next CreateDevice
    // succeed.
    device.reset();
    EXPECT_EQ(system.CreateDevice(0, EGfxDeviceType::Ref, nullptr, GfxCreateHardwareVertexProcessing, again, second),
              EGfxResult::Ok);
    // The log keeps the NotAvailable attempt and the two successes but has no entry for calls
    // refused with InvalidCall. DestroyDevice appears once, before the last creation, because the
    // second device is still held here.
    EXPECT_THAT(backend->Describe({EGfxCall::CreateDevice, EGfxCall::DestroyDevice}),
                ElementsAre("CreateDevice no such mode -> NotAvailable", "CreateDevice 800x600 windowed 4 samples", "DestroyDevice",
                            "CreateDevice 800x600 windowed"));
}

// Adapter, mode and sample indices at -1, INT_MAX, INT_MIN and the first value past the list.
TEST(GfxSystem, RefusesEveryIndexOutsideItsList) {
    auto backend = std::make_shared<CRecordingBackend>();
    backend->SetStrict(true);
    CGfxSystem system(backend);
    // The table below relies on this: with one adapter, index 1 is the first one outside the list.
    ASSERT_EQ(system.GetAdapterCount(), 1u);
    SGfxAdapterIdentifier identifier;
    SGfxDisplayMode mode;
    SGfxCaps caps;
    std::shared_ptr<CGfxDevice> device;
    // first is the lowest value past the end of the list. Each call puts the index under test in
    // one position and valid arguments in the others, so a refusal can only come from that index.
    struct Call { const char* name; uint32_t first; std::function<EGfxResult(uint32_t)> call; };
    // The lambdas capture the locals above by reference, so the outputs are shared between calls
    // and the table must not outlive this function.
    std::vector<Call> calls{
        {"GetAdapterIdentifier", 1, [&](uint32_t i) { return system.GetAdapterIdentifier(i, 0, identifier); }},
        {"EnumAdapterModes adapter", 1, [&](uint32_t i) { return system.EnumAdapterModes(i, X8, 0, mode); }},
        {"EnumAdapterModes index", 1, [&](uint32_t i) { return system.EnumAdapterModes(0, X8, i, mode); }},
        {"GetAdapterDisplayMode", 1, [&](uint32_t i) { return system.GetAdapterDisplayMode(i, mode); }},
        {"CheckDeviceFormat", 1,
         [&](uint32_t i) {
             return system.CheckDeviceFormat(i, EGfxDeviceType::Hal, X8, 0, EGfxResourceType::Texture, X8);
         }},
        {"CheckDeviceMultiSampleType adapter", 1,
         [&](uint32_t i) { return system.CheckDeviceMultiSampleType(i, EGfxDeviceType::Hal, X8, true, 2, nullptr); }},
        {"CheckDeviceMultiSampleType samples", 17,
         [&](uint32_t i) { return system.CheckDeviceMultiSampleType(0, EGfxDeviceType::Hal, X8, true, i, nullptr); }},
        {"GetDeviceCaps", 1, [&](uint32_t i) { return system.GetDeviceCaps(i, EGfxDeviceType::Hal, caps); }},
        {"CreateDevice", 1,
         [&](uint32_t i) {
             // Built anew for each call, because CreateDevice may write to its parameters.
             SGfxPresentParameters parameters = WindowedParameters();
             return system.CreateDevice(i, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing,
                                        parameters, device);
         }},
    };
    for (const Call& call : calls) {
        // As unsigned values these are 4294967295, 2147483647 and 2147483648. A signed comparison
        // would take -1 and INT_MIN for indices below the count, and adding 1 to the first would
        // wrap to 0.
        for (uint32_t bad : {static_cast<uint32_t>(-1), static_cast<uint32_t>(INT32_MAX),
                             static_cast<uint32_t>(INT32_MIN), call.first}) {
            EXPECT_EQ(call.call(bad), EGfxResult::InvalidCall) << call.name << " " << bad;
            // Works for the sample row too, since 17 is also past the single adapter.
            EXPECT_EQ(system.GetAdapterModeCount(bad, X8), 0u) << bad;
        }
    }
    // None of the refused calls may leave a device behind in the shared output.
    EXPECT_EQ(device, nullptr);
    // Nine calls with four values each make 36 failures. The GetAdapterModeCount calls in the same
    // loop add none: a count of 0 is not recorded as a failure.
    EXPECT_EQ(backend->TakeFailures().size(), calls.size() * 4);

    // TakeFailures empties the list as it returns it, so nothing may remain.
    EXPECT_THAT(backend->GetFailures(), testing::IsEmpty());
}
