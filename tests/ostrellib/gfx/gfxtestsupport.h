// A device on the recording backend for the layer's tests: strict, windowed 1024 x 768 with a depth
// surface, and checked for failures (misuse, live resources) when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"

// A resource of any type and size, standing in for the buffers and textures of the layer.
class CTestResource final : public CGfxResource {
public:
    CTestResource(const CGfxDevice& device, EGfxResourceType type, EGfxPool pool, uint64_t bytes, std::string name)
        : CGfxResource(device.GetResourceRegistry(), Desc(type, pool, bytes, std::move(name))) {}

private:
    static SGfxResourceDesc Desc(EGfxResourceType type, EGfxPool pool, uint64_t bytes, std::string name) {
        SGfxResourceDesc desc;
        desc.type = type;
        desc.pool = pool;
        desc.bytes = bytes;
        desc.name = std::move(name);
        return desc;
    }
};

// The device tables a 2D helper may change while it draws, to compare before and after.
struct SGfxStateTables {
    explicit SGfxStateTables(const SGfxDeviceState& state)
        : renderStates(state.renderStates), stageStates(state.stageStates), samplerStates(state.samplerStates),
          transforms(state.transforms), texture0(state.textures[0]), fvf(state.fvf), stream(state.stream.buffer) {}
    bool operator==(const SGfxStateTables&) const = default;

    std::array<uint32_t, GfxRenderStateCount> renderStates;
    std::array<std::array<uint32_t, GfxTextureStageStateCount>, GfxTextureStageCount> stageStates;
    std::array<std::array<uint32_t, GfxSamplerStateCount>, GfxSamplerCount> samplerStates;
    std::array<SGfxMatrix, GfxTransformCount> transforms;
    std::shared_ptr<CGfxResource> texture0;
    uint32_t fvf;
    std::shared_ptr<CGfxVertexBuffer> stream;
};

inline SGfxPresentParameters WindowedParameters() {
    SGfxPresentParameters parameters;
    parameters.windowed = true;
    parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = EGfxFormat::D24X8;
    parameters.flags = GfxPresentFlagDiscardDepthStencil;
    parameters.presentationInterval = EGfxPresentInterval::One;
    return parameters;
}

class GfxDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        backend->SetStrict(true);
        SGfxPresentParameters parameters = WindowedParameters();
        ASSERT_EQ(system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, parameters,
                                      device),
                  EGfxResult::Ok);
    }
    void TearDown() override {
        device.reset();
        EXPECT_TRUE(backend->GetFailures().empty()) << backend->GetFailures().front();
    }

    std::shared_ptr<CRecordingBackend> backend = std::make_shared<CRecordingBackend>();
    CGfxSystem system{backend};
    std::shared_ptr<CGfxDevice> device;
};
