// What the probe reads of a graphics system, over the recording backend: memory, every adapter's
// identifier, the multisampling counts, the probe device (made and released) and its caps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "settings/sdlgraphicsprobe.h"

namespace {
// Gives the adapter a single mode, equal to its desktop mode, so 1024x768 is the only size the
// probe device can take from it. The CreateDevice line expected in the log relies on that.
SGfxAdapterInfo Adapter(const char* description) {
    SGfxAdapterInfo adapter;
    adapter.identifier.description = description;
    adapter.desktopMode = SGfxDisplayMode{1024, 768, 60, EGfxFormat::X8R8G8B8};
    adapter.modes = {adapter.desktopMode};
    return adapter;
}
}  // namespace

TEST(SdlGraphicsProbe, ReadsTheSystem) {
    auto backend = std::make_shared<CRecordingBackend>();
    // What strict mode objects to is collected, not thrown, so the GetFailures check after the
    // loop is what makes it count.
    backend->SetStrict(true);
    SGfxSystemInfo& info = backend->ChangeSystemInfo();
    info.adapters = {Adapter("first"), Adapter("second")};
    info.maxSamples = 6;
    info.videoMemory = 64000000;
    info.caps.maxAnisotropy = 2;
    CSdlGraphicsProbe probe(std::make_shared<CGfxSystem>(backend));
    struct Case { int32_t adapter; bool windowed; bool device; };
    // Adapters 0 and 1 exist; 2 is one past the end and -1 lies below the range. For those two,
    // memory and the adapter list are still reported, but no device is made.
    for (const Case& c : std::initializer_list<Case>{{1, true, true}, {0, false, true}, {2, true, false}, {-1, true, false}}) {
        backend->ClearLog();
        const SGraphicsCapabilities capabilities = probe.Query(c.adapter, c.windowed);
        EXPECT_EQ(capabilities.videoMemory, 64000000u);
        ASSERT_EQ(capabilities.adapters.size(), 2u);
        EXPECT_EQ(capabilities.adapters[1].description, "second");
        // Entry 0 stands for 2 samples and entry 14 for 16. With maxSamples 6, entries 0 to 4 are
        // supported with one quality level each; without a device none are.
        for (int samples = 2; samples <= 16; ++samples) {
            EXPECT_EQ(capabilities.multisampling[samples - 2].supported, c.device && samples <= 6) << samples;
            EXPECT_EQ(capabilities.multisampling[samples - 2].qualityLevels, c.device && samples <= 6 ? 1u : 0u);
        }
        EXPECT_EQ(capabilities.hardwareDevice, c.device) << c.adapter;
        EXPECT_FALSE(capabilities.softwareDevice);
        EXPECT_EQ(capabilities.caps.maxAnisotropy, c.device ? 2u : 0u);
        EXPECT_FALSE(capabilities.instancingFormat);
        // The probe device is released before the graphics object makes its own.
        const std::vector<std::string> made{"CreateDevice 1024x768 windowed", "DestroyDevice"};
        // The log reads "windowed" for adapter 0 too, although that case asks for full screen.
        EXPECT_EQ(backend->Describe({EGfxCall::CreateDevice, EGfxCall::DestroyDevice}),
                  c.device ? made : std::vector<std::string>())
            << c.adapter;
    }
    EXPECT_THAT(backend->GetFailures(), testing::IsEmpty());

    // The same probe now sees an empty list, so adapters are read on each Query and not kept from
    // construction. Index 0 is then out of range and yields no device.
    backend->ChangeSystemInfo().adapters.clear();
    const SGraphicsCapabilities none = probe.Query(0, true);
    EXPECT_TRUE(none.adapters.empty());
    EXPECT_FALSE(none.hardwareDevice);
    EXPECT_FALSE(none.softwareDevice);
}
