// The device on the recording backend: D3D9's default states, nested scenes, the lost-device and reset
// sequence, targets and viewport, lights by any index, the resource query and lifetimes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/gfxtexture.h"
#include "gfxtestsupport.h"
#include "logrecorder.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {
// The getters answer raw 32-bit values, so enum defaults are converted to share one table with
// plain numbers.
template <typename E>
uint32_t Value(E value) {
    return static_cast<uint32_t>(value);
}

// Builds the surface straight from a description, registered with the device's resource registry,
// without going through a create call of the device.
std::shared_ptr<CGfxSurface> MakeRenderTarget(const CGfxDevice& device, uint32_t width, uint32_t height) {
    SGfxResourceDesc desc;
    desc.usage = GfxUsageRenderTarget;
    desc.format = EGfxFormat::R32F;
    desc.width = width;
    desc.height = height;
    // R32F takes 4 bytes a texel. The width is widened first so that the product is computed in 64
    // bits; 256x16 gives 16384.
    desc.bytes = uint64_t{width} * height * 4;
    // The tests find the surface in the backend's call list by this name.
    desc.name = "rt " + std::to_string(width) + "x" + std::to_string(height);
    return std::make_shared<CGfxSurface>(device.GetResourceRegistry(), desc);
}

// The defaults the engine relies on, read back from the device.
void ExpectDefaults(const CGfxDevice& device, const char* when) {
    // ZEnable depends on how the device was made: it is 1 here because there is an automatic depth
    // surface.
    struct RenderCase { EGfxRenderState state; uint32_t value; };
    for (RenderCase c : std::initializer_list<RenderCase>{
             {EGfxRenderState::Lighting, 1},
             {EGfxRenderState::CullMode, Value(EGfxCull::CCW)},
             {EGfxRenderState::ZFunc, Value(EGfxCompare::LessEqual)},
             {EGfxRenderState::TextureFactor, 0xFFFFFFFF},
             {EGfxRenderState::ZEnable, 1},  // the device has an automatic depth surface
             {EGfxRenderState::ZWriteEnable, 1},
             {EGfxRenderState::AlphaBlendEnable, 0},
             {EGfxRenderState::AlphaTestEnable, 0},
             {EGfxRenderState::AlphaFunc, Value(EGfxCompare::Always)},
             {EGfxRenderState::SrcBlend, Value(EGfxBlend::One)},
             {EGfxRenderState::DestBlend, Value(EGfxBlend::Zero)},
             {EGfxRenderState::FillMode, Value(EGfxFillMode::Solid)},
             {EGfxRenderState::ColorWriteEnable, 0xF},
             {EGfxRenderState::SpecularEnable, 0},
             {EGfxRenderState::PointSize, GfxFloatBits(1.0f)},
             {EGfxRenderState::FogEnd, GfxFloatBits(1.0f)},
             {EGfxRenderState::VertexBlend, Value(EGfxVertexBlend::Disable)}}) {
        // No expected value is 12345, so a getter that answers Ok without writing fails the next
        // comparison.
        uint32_t value = 12345;
        EXPECT_EQ(device.GetRenderState(c.state, value), EGfxResult::Ok);
        EXPECT_EQ(value, c.value) << when << " " << GfxRenderStateName(c.state);
    }
    // Stage 0 starts live and the later stages disabled. The coordinate index defaults to the
    // stage's own number, hence 3 for stage 3.
    struct StageCase { uint32_t stage; EGfxTextureStageState state; uint32_t value; };
    for (StageCase c : std::initializer_list<StageCase>{
             {0, EGfxTextureStageState::ColorOp, Value(EGfxTextureOp::Modulate)},
             {0, EGfxTextureStageState::ColorArg1, Value(EGfxTextureArg::Texture)},
             {0, EGfxTextureStageState::ColorArg2, Value(EGfxTextureArg::Current)},
             {0, EGfxTextureStageState::AlphaOp, Value(EGfxTextureOp::SelectArg1)},
             {0, EGfxTextureStageState::TextureTransformFlags, GfxTextureTransformDisable},
             {1, EGfxTextureStageState::ColorOp, Value(EGfxTextureOp::Disable)},
             {1, EGfxTextureStageState::AlphaOp, Value(EGfxTextureOp::Disable)},
             {3, EGfxTextureStageState::ColorArg1, Value(EGfxTextureArg::Texture)},
             {3, EGfxTextureStageState::TexCoordIndex, 3}}) {
        uint32_t value = 12345;
        EXPECT_EQ(device.GetTextureStageState(c.stage, c.state, value), EGfxResult::Ok);
        EXPECT_EQ(value, c.value) << when << " stage " << c.stage << " " << GfxTextureStageStateName(c.state);
    }
    // Goes through the whole sampler table, so a reset that restores only some of the samplers is
    // caught.
    for (uint32_t sampler = 0; sampler < GfxSamplerCount; ++sampler) {
        struct SamplerCase { EGfxSamplerState state; uint32_t value; };
        for (SamplerCase c : std::initializer_list<SamplerCase>{
                 {EGfxSamplerState::MinFilter, Value(EGfxTextureFilter::Point)},
                 {EGfxSamplerState::MagFilter, Value(EGfxTextureFilter::Point)},
                 {EGfxSamplerState::MipFilter, Value(EGfxTextureFilter::None)},
                 {EGfxSamplerState::AddressU, Value(EGfxTextureAddress::Wrap)},
                 {EGfxSamplerState::AddressV, Value(EGfxTextureAddress::Wrap)}}) {
            uint32_t value = 12345;
            EXPECT_EQ(device.GetSamplerState(sampler, c.state, value), EGfxResult::Ok);
            EXPECT_EQ(value, c.value) << when << " sampler " << sampler << " " << GfxSamplerStateName(c.state);
        }
    }
    // Samples the table at separate places, including the last texture matrix and the last world
    // matrix, 3.
    for (EGfxTransform transform : {EGfxTransform::World, EGfxTransform::View, EGfxTransform::Texture7,
                                    GfxWorldMatrix(3)}) {
        SGfxMatrix matrix;
        EXPECT_EQ(device.GetTransform(transform, matrix), EGfxResult::Ok);
        EXPECT_EQ(matrix, GfxIdentityMatrix()) << when << " " << GfxTransformName(transform);
    }
}
}  // namespace

// The same check runs on a fresh device and after a reset, so both paths have to give one set of
// defaults.
TEST_F(GfxDeviceTest, StartsAndResetsWithD3D9Defaults) {
    ExpectDefaults(*device, "fresh");
    SGfxMatrix moved;
    GfxMatrixTranslation(&moved, 1.0f, 2.0f, 3.0f);
    // Each state changed here, from the render states to world matrix 3, is one that
    // ExpectDefaults reads. A state it does not read would prove nothing about the reset.
    device->SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
    device->SetRenderState(EGfxRenderState::Lighting, false);
    device->SetTextureStageState(1, EGfxTextureStageState::ColorOp, EGfxTextureOp::Modulate);
    device->SetSamplerState(7, EGfxSamplerState::MinFilter, EGfxTextureFilter::Anisotropic);
    device->SetTransform(GfxWorldMatrix(3), moved);
    // Reset takes a variable and not a temporary because it can write the chosen back buffer size
    // into it.
    SGfxPresentParameters parameters = WindowedParameters();
    ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
    ExpectDefaults(*device, "after a reset");
}

TEST_F(GfxDeviceTest, RefusesStatesOutsideItsTables) {
    SGfxLight typeless;
    // The light types run from 1 to 3, so 0 is just below the valid range.
    typeless.type = static_cast<EGfxLightType>(0);
    struct Case { const char* name; EGfxResult result; };
    // The calls run while the list is being built, in its order; the loop afterwards only compares
    // their results.
    for (const Case& c : std::initializer_list<Case>{
             {"stage 4", device->SetTextureStageState(4, EGfxTextureStageState::ColorOp, EGfxTextureOp::Disable)},
             {"sampler 8", device->SetSamplerState(8, EGfxSamplerState::MinFilter, EGfxTextureFilter::Linear)},
             {"world matrix 4", device->SetTransform(GfxWorldMatrix(4), GfxIdentityMatrix())},
             {"texture stage 8", device->SetTexture(8, nullptr)},
             {"render state past the table", device->SetRenderState(EGfxRenderState::Count, 0u)},
             {"light type 0", device->SetLight(0, typeless)}}) {
        EXPECT_EQ(c.result, EGfxResult::InvalidCall) << c.name;
    }
    // One failure for each of the six refusals. Taking them also empties the backend's list.
    EXPECT_EQ(backend->TakeFailures().size(), 6u);
}

// Scenes are counted by depth: each BeginScene adds one and each EndScene takes one off. An
// EndScene at depth 0 is refused and leaves the depth at 0.
TEST_F(GfxDeviceTest, NestsScenesAndRefusesAnUnmatchedEnd) {
    // Has to exist before the calls whose log lines it is to catch.
    CLogRecorder log;
    // Drops the calls recorded during setup, so that the list compared below starts with this
    // test's first BeginScene.
    backend->ClearLog();
    EXPECT_EQ(device->BeginScene(), EGfxResult::Ok);
    EXPECT_EQ(device->Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xff000000, 1.0f, 0), EGfxResult::Ok);
    EXPECT_EQ(device->BeginScene(), EGfxResult::Ok);  // a texture rendered in the middle of the frame
    EXPECT_EQ(device->GetSceneDepth(), 2);
    EXPECT_EQ(device->EndScene(), EGfxResult::Ok);
    EXPECT_EQ(device->EndScene(), EGfxResult::Ok);
    EXPECT_EQ(device->EndScene(), EGfxResult::InvalidCall);
    EXPECT_EQ(device->EndScene(), EGfxResult::InvalidCall);
    // The refused ends did no lasting harm: presenting still works.
    EXPECT_EQ(device->Present(), EGfxResult::Ok);
    EXPECT_THAT(backend->Describe(), ElementsAre("BeginScene 1",
                                                 "Clear target+zbuffer ff000000 z=1 stencil=0 viewport=0,0 1024x768 rects=0",
                                                 "BeginScene 2", "EndScene 2", "EndScene 1",
                                                 "InvalidCall EndScene without BeginScene",
                                                 "InvalidCall EndScene without BeginScene", "Present 1"));
    // The clear came between the two BeginScene calls, so it is recorded at depth 1 and not 2.
    EXPECT_EQ(backend->Find(EGfxCall::Clear).front().sceneDepth, 1);
    // Logged once per kind, refused every time.
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR), ElementsAre("Graphics: invalid call: EndScene without BeginScene\n"));
    // The failure list, unlike the log, holds both refusals.
    EXPECT_EQ(backend->TakeFailures().size(), 2u);
}

// Alt-tab out of full screen as the engine's frame sees it: the lost frames, the reset, the next frame.
TEST_F(GfxDeviceTest, GoesThroughLossAndReset) {
    // The 3 is the number of TestCooperativeLevel calls that answer DeviceLost; the fourth answers
    // DeviceNotReset. The Present and the early Reset in between do not use up any of the three.
    device->SimulateDeviceLoss(3);
    backend->ClearLog();
    EXPECT_EQ(device->Present(), EGfxResult::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceLost);
    SGfxPresentParameters parameters = WindowedParameters();
    EXPECT_EQ(device->Reset(parameters), EGfxResult::DeviceLost);  // too early: still lost
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceNotReset);
    // DeviceNotReset only means that a reset may now be tried. Presenting goes on failing until
    // one succeeds.
    EXPECT_EQ(device->Present(), EGfxResult::DeviceLost);
    EXPECT_EQ(device->Reset(parameters), EGfxResult::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::Ok);
    EXPECT_EQ(device->Present(), EGfxResult::Ok);
    // The filter keeps three kinds of call. A failed one is written with its result after the
    // arrow, and the present number is given only to the one that succeeded.
    EXPECT_THAT(backend->Describe({EGfxCall::Present, EGfxCall::TestCooperativeLevel, EGfxCall::Reset}),
                ElementsAre("Present -> DeviceLost", "TestCooperativeLevel -> DeviceLost",
                            "TestCooperativeLevel -> DeviceLost", "Reset -> DeviceLost",
                            "TestCooperativeLevel -> DeviceLost", "TestCooperativeLevel -> DeviceNotReset", "Present -> DeviceLost",
                            "Reset 1024x768 windowed", "TestCooperativeLevel", "Present 1"));
    // A reset makes new surfaces, so target 0 has to be the new back buffer without the caller
    // setting it.
    std::shared_ptr<CGfxSurface> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, backBuffer), EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> target;
    ASSERT_EQ(device->GetRenderTarget(0, target), EGfxResult::Ok);
    EXPECT_EQ(target, backBuffer);
}

TEST_F(GfxDeviceTest, RetriesAFailedReset) {
    // Without an argument the loss lasts for a single DeviceLost answer.
    device->SimulateDeviceLoss();
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceLost);
    // Arms one failure only: the first Reset below answers Fail and the second goes through.
    device->SimulateResetFailure();
    backend->ClearLog();
    SGfxPresentParameters parameters = WindowedParameters();
    EXPECT_EQ(device->Reset(parameters), EGfxResult::Fail);
    // A failed reset leaves the device waiting, not lost, however often it is asked.
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceNotReset);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceNotReset);
    EXPECT_EQ(device->Reset(parameters), EGfxResult::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::Ok);
    EXPECT_THAT(backend->Describe({EGfxCall::TestCooperativeLevel, EGfxCall::Reset}),
                ElementsAre("Reset simulated failure -> Fail", "TestCooperativeLevel -> DeviceNotReset",
                            "TestCooperativeLevel -> DeviceNotReset", "Reset 1024x768 windowed",
                            "TestCooperativeLevel"));

    // A mode the adapter does not list fails the reset too, and the device waits for another.
    SGfxPresentParameters unlisted = WindowedParameters();
    // The size is looked up among the adapter's modes because this is full screen. The device was
    // working before this call, so the refused reset alone puts it into DeviceNotReset.
    unlisted.windowed = false;
    unlisted.backBufferWidth = 1600;
    unlisted.backBufferHeight = 1200;
    EXPECT_EQ(device->Reset(unlisted), EGfxResult::NotAvailable);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceNotReset);
    EXPECT_EQ(device->Reset(parameters), EGfxResult::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::Ok);
}

TEST_F(GfxDeviceTest, LosesAFullScreenDeviceWhileTheWindowIsMinimised) {
    // The fixture's windowed device is released before a full-screen one is made in the same
    // variable.
    device.reset();
    SGfxPresentParameters parameters = WindowedParameters();
    parameters.windowed = false;
    parameters.backBufferWidth = 1024;
    parameters.backBufferHeight = 768;
    parameters.fullScreenRefreshRateInHz = 60;
    ASSERT_EQ(system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, parameters, device),
              EGfxResult::Ok);
    // This loss has no count: it lasts as long as the window is minimised, which is why the
    // question is asked twice.
    backend->SetWindowMinimised(true);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceLost);
    EXPECT_EQ(device->Present(), EGfxResult::DeviceLost);
    backend->SetWindowMinimised(false);
    // As soon as the window is back the device can be reset, with no further DeviceLost answer in
    // between.
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::DeviceNotReset);
    EXPECT_EQ(device->Reset(parameters), EGfxResult::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::Ok);

    // A window stays usable when minimised.
    SGfxPresentParameters windowed = WindowedParameters();
    // The same device is switched to windowed by a reset instead of being made again.
    ASSERT_EQ(device->Reset(windowed), EGfxResult::Ok);
    backend->SetWindowMinimised(true);
    EXPECT_EQ(device->TestCooperativeLevel(), EGfxResult::Ok);
}

// The reset succeeds with a default-pool resource alive; the resource is reported once, and fails a
// strict test. Managed resources survive resets.
TEST_F(GfxDeviceTest, ReportsDefaultPoolResourcesAliveAtReset) {
    // Default-pool, so it should have been released before the reset; the managed one below is the
    // counterpart that must not be reported.
    auto shadowMap = std::make_shared<CTestResource>(*device, EGfxResourceType::Texture, EGfxPool::Default, 1024,
                                                     "rt 16x16");
    auto managed = std::make_shared<CTestResource>(*device, EGfxResourceType::Texture, EGfxPool::Managed, 1024,
                                                   "gfx/flag.dds");
    // The back buffer is a default-pool resource too, so holding a reference to it across the
    // reset is reported like any other.
    std::shared_ptr<CGfxSurface> heldBackBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, heldBackBuffer), EGfxResult::Ok);
    CLogRecorder log;
    SGfxPresentParameters parameters = WindowedParameters();
    EXPECT_EQ(device->Reset(parameters), EGfxResult::Ok);
    // Both resources are still alive at this second reset, yet the lists below hold one entry for
    // each: a resource is reported at the first reset it survives and not again.
    EXPECT_EQ(device->Reset(parameters), EGfxResult::Ok);
    EXPECT_THAT(backend->Describe({EGfxCall::LiveResource}),
                ElementsAre("LiveResource back buffer at reset", "LiveResource rt 16x16 at reset"));
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 2u);
    EXPECT_THAT(backend->TakeFailures(), ElementsAre("back buffer (default pool) is alive at a reset",
                                                     "rt 16x16 (default pool) is alive at a reset"));
    std::shared_ptr<CGfxSurface> newBackBuffer;
    device->GetBackBuffer(0, 0, newBackBuffer);
    // The old surface is still held, so its address cannot have been reused and different pointers
    // really mean different surfaces.
    EXPECT_NE(newBackBuffer, heldBackBuffer);
}

// Releases in the wrong order on purpose, device first and resource second. The report comes when
// the device goes, not when the resource does.
TEST_F(GfxDeviceTest, FailsAResourceThatOutlivesItsDevice) {
    auto texture = std::make_shared<CTestResource>(*device, EGfxResourceType::Texture, EGfxPool::Managed, 64, "late");
    device.reset();
    EXPECT_THAT(backend->TakeFailures(), ElementsAre("late outlives its device"));
    texture.reset();  // released after the device: safe, and nothing more is reported
    EXPECT_THAT(backend->GetFailures(), IsEmpty());
    EXPECT_EQ(backend->GetLiveResourceCount(), 1u);  // the backend was not asked to destroy it any more
}

TEST_F(GfxDeviceTest, SwitchesTargetsAndKeepsTheViewportInside) {
    // Only the last name gets a value here; the two before it start empty and are filled by the
    // calls below.
    std::shared_ptr<CGfxSurface> backBuffer, depth, target = MakeRenderTarget(*device, 256, 16);
    ASSERT_EQ(device->GetBackBuffer(0, 0, backBuffer), EGfxResult::Ok);
    ASSERT_EQ(device->GetDepthStencilSurface(depth), EGfxResult::Ok);
    backend->ClearLog();
    EXPECT_EQ(device->SetRenderTarget(0, target), EGfxResult::Ok);
    EXPECT_EQ(device->SetDepthStencilSurface(nullptr), EGfxResult::Ok);
    // Setting a target resets the viewport to the whole of it, so 1024x768 becomes 256x16 without
    // a SetViewport call.
    SGfxViewport viewport;
    device->GetViewport(viewport);
    EXPECT_EQ(viewport, (SGfxViewport{0, 0, 256, 16, 0.0f, 1.0f}));
    EXPECT_EQ(device->Clear(0, nullptr, GfxClearTarget, 0xffffffff, 1.0f, 0), EGfxResult::Ok);
    EXPECT_EQ(device->Clear(0, nullptr, GfxClearZBuffer, 0, 1.0f, 0), EGfxResult::InvalidCall);  // no depth surface
    std::shared_ptr<CGfxSurface> none;
    // With no depth surface set the answer is NotFound, which is not counted among the failures at
    // the end.
    EXPECT_EQ(device->GetDepthStencilSurface(none), EGfxResult::NotFound);
    // From row 8 a height of 16 ends at 24, past the target's 16 rows.
    EXPECT_EQ(device->SetViewport({0, 8, 256, 16, 0.0f, 1.0f}), EGfxResult::InvalidCall);
    // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, which would look as if it fitted. The range
    // check has to hold against that.
    EXPECT_EQ(device->SetViewport({0xFFFFFFFF, 0, 2, 2, 0.0f, 1.0f}), EGfxResult::InvalidCall);
    // The depth range must stay within 0 to 1, and this one ends at 2.
    EXPECT_EQ(device->SetViewport({0, 0, 16, 16, 0.5f, 2.0f}), EGfxResult::InvalidCall);
    // 128 + 128 = 256 and 8 + 8 = 16: a viewport that ends exactly at the target's edges is
    // accepted.
    EXPECT_EQ(device->SetViewport({128, 8, 128, 8, 0.0f, 1.0f}), EGfxResult::Ok);
    // Target 0 cannot be empty, unlike the depth surface, and a depth surface cannot take its
    // place either.
    EXPECT_EQ(device->SetRenderTarget(0, nullptr), EGfxResult::InvalidCall);
    EXPECT_EQ(device->SetRenderTarget(0, depth), EGfxResult::InvalidCall);
    EXPECT_EQ(device->SetRenderTarget(0, backBuffer), EGfxResult::Ok);
    EXPECT_EQ(device->SetDepthStencilSurface(depth), EGfxResult::Ok);
    // The refused clear and the two refused targets are missing here; only calls that took effect
    // are listed under these names.
    EXPECT_THAT(backend->Describe({EGfxCall::SetRenderTarget, EGfxCall::SetDepthStencilSurface, EGfxCall::Clear}),
                ElementsAre("SetRenderTarget 0 rt 256x16", "SetDepthStencilSurface none",
                            "Clear target ffffffff z=1 stencil=0 viewport=0,0 256x16 rects=0",
                            "SetRenderTarget 0 back buffer", "SetDepthStencilSurface depth buffer"));
    // One clear, three viewports and two targets were refused.
    EXPECT_EQ(backend->TakeFailures().size(), 6u);
}

// Lights live at whatever index the caller picks, but only eight are active at once: the enabled
// ones with the lowest indices.
TEST_F(GfxDeviceTest, TakesLightsAtAnyIndexAndUsesTheFirstEightEnabled) {
    SGfxLight light;
    light.type = EGfxLightType::Point;
    light.range = 10.0f;
    // Ten of the eleven lights are enabled. Skipping 3, the first eight are 0, 1, 2 and 4 to 8, so
    // 9 and 10 stay enabled without being active.
    for (uint32_t index = 0; index < 11; ++index) {
        // The position carries the index, so that a light read back can be told from the others.
        light.position.x = static_cast<float>(index);
        EXPECT_EQ(device->SetLight(index, light), EGfxResult::Ok);
        EXPECT_EQ(device->LightEnable(index, index != 3), EGfxResult::Ok);
    }
    EXPECT_THAT(device->GetState().GetActiveLights(), ElementsAre(0, 1, 2, 4, 5, 6, 7, 8));
    SGfxLight read;
    // Light 9 is outside the active eight but is still stored with its own values.
    EXPECT_EQ(device->GetLight(9, read), EGfxResult::Ok);
    EXPECT_EQ(read.position.x, 9.0f);

    // Enabling an index without a light puts the default light there; an untouched index has none.
    EXPECT_EQ(device->LightEnable(40, true), EGfxResult::Ok);
    EXPECT_EQ(device->GetLight(40, read), EGfxResult::Ok);
    EXPECT_EQ(read, GfxDefaultLight());
    EXPECT_EQ(device->GetLight(41, read), EGfxResult::InvalidCall);
    // Starts at the opposite of the expected answer. For index 42 further down it still holds true
    // when false is expected.
    bool enabled = false;
    EXPECT_EQ(device->GetLightEnable(40, enabled), EGfxResult::Ok);
    EXPECT_TRUE(enabled);
    // Disabling one puts it there too, switched off, as the scene's lights switch off indices up to 7.
    EXPECT_EQ(device->LightEnable(42, false), EGfxResult::Ok);
    EXPECT_EQ(device->GetLight(42, read), EGfxResult::Ok);
    EXPECT_EQ(read, GfxDefaultLight());
    EXPECT_EQ(device->GetLightEnable(42, enabled), EGfxResult::Ok);
    EXPECT_FALSE(enabled);
    // Light 40 is enabled but comes after eight lower indices, so the active list has not changed.
    EXPECT_THAT(device->GetState().GetActiveLights(), ElementsAre(0, 1, 2, 4, 5, 6, 7, 8));
    // Index 41 is the one refusal: enabling or disabling an untouched index is valid, but reading
    // a light from one is not.
    EXPECT_THAT(backend->TakeFailures(), ElementsAre("InvalidCall: GetLight: no light at the index"));
}

// The type takes 4 bytes, three colours 16 each up to 52, two vectors 12 each up to 76, and seven
// floats bring it to 104. Adding, moving or resizing a field breaks the match with D3D's
// structure.
TEST(GfxLight, HasD3DsLayout) {
    struct Case { const char* field; size_t offset; size_t expected; };
    for (Case c : std::initializer_list<Case>{{"type", offsetof(SGfxLight, type), 0},
                                              {"diffuse", offsetof(SGfxLight, diffuse), 4},
                                              {"specular", offsetof(SGfxLight, specular), 20},
                                              {"ambient", offsetof(SGfxLight, ambient), 36},
                                              {"position", offsetof(SGfxLight, position), 52},
                                              {"direction", offsetof(SGfxLight, direction), 64},
                                              {"range", offsetof(SGfxLight, range), 76},
                                              {"falloff", offsetof(SGfxLight, falloff), 80},
                                              {"attenuation0", offsetof(SGfxLight, attenuation0), 84},
                                              {"attenuation1", offsetof(SGfxLight, attenuation1), 88},
                                              {"attenuation2", offsetof(SGfxLight, attenuation2), 92},
                                              {"theta", offsetof(SGfxLight, theta), 96},
                                              {"phi", offsetof(SGfxLight, phi), 100}}) {
        EXPECT_EQ(c.offset, c.expected) << c.field;
    }
    EXPECT_EQ(sizeof(SGfxLight), 104u);
    EXPECT_EQ(Value(EGfxLightType::Point), 1u);
    EXPECT_EQ(Value(EGfxLightType::Spot), 2u);
    EXPECT_EQ(Value(EGfxLightType::Directional), 3u);
}

// One resource of each type: the query answers the layer's own bytes per type; the device's back
// buffer and depth surface are not counted.
TEST_F(GfxDeviceTest, AnswersTheResourceQueryWithTheLayersBytes) {
    // Holds the only references, so erasing an entry releases that resource. The rest go when the
    // test body ends, before the fixture's device does.
    std::vector<std::shared_ptr<CTestResource>> resources;
    for (uint32_t type = 1; type <= 7; ++type) {
        // Each type gets its own size, 1023 for type 1 up to 7023 for type 7, so bytes counted
        // under the wrong type show up.
        resources.push_back(std::make_shared<CTestResource>(*device, static_cast<EGfxResourceType>(type),
                                                            EGfxPool::Managed, 1000 * type + 23, "resource"));
    }
    std::shared_ptr<CGfxQuery> query;
    ASSERT_EQ(device->CreateQuery(EGfxQueryType::ResourceManager, query), EGfxResult::Ok);
    SGfxResourceManagerInfo info;
    // The query has to be issued before it can be read; reading it first is refused and recorded
    // as a failure.
    EXPECT_EQ(query->GetData(info, GfxGetDataFlush), EGfxResult::InvalidCall);  // not issued yet
    EXPECT_THAT(backend->TakeFailures(), ElementsAre("InvalidCall: GetData: query not issued"));
    ASSERT_EQ(query->Issue(GfxIssueEnd), EGfxResult::Ok);
    ASSERT_EQ(query->GetData(info, GfxGetDataFlush), EGfxResult::Ok);
    for (uint32_t type = 1; type <= 7; ++type) {
        EXPECT_EQ(info.stats[type].totalBytes, 1000 * type + 23) << GfxResourceTypeName(static_cast<EGfxResourceType>(type));
        EXPECT_EQ(info.stats[type].totalManaged, 1u);
    }
    // Types start at 1 and the vector at 0, so position 2 holds type 3.
    resources.erase(resources.begin() + 2);  // the texture
    // Issued again before reading, so that the figures are taken after the release.
    query->Issue(GfxIssueEnd);
    query->GetData(info, GfxGetDataFlush);
    // Type 3 drops to nothing while type 6 keeps 6 * 1000 + 23 = 6023.
    EXPECT_EQ(info.stats[3].totalBytes, 0u);
    EXPECT_EQ(info.stats[6].totalBytes, 6023u);

    // Availability is tested when a query is created, and a refused creation leaves the pointer
    // empty.
    backend->SetResourceQueryAvailable(false);
    std::shared_ptr<CGfxQuery> none;
    EXPECT_EQ(device->CreateQuery(EGfxQueryType::ResourceManager, none), EGfxResult::NotAvailable);
    EXPECT_EQ(none, nullptr);
}

TEST_F(GfxDeviceTest, KeepsTheGammaRampAndAnswersTheDisplayMode) {
    SGfxGammaRamp ramp = GfxIdentityGammaRamp();
    // One changed entry is enough to tell this ramp from the identity ramp the device could
    // otherwise be returning.
    ramp.red[255] = 1000;
    device->SetGammaRamp(0, 0, ramp);
    SGfxGammaRamp read;
    device->GetGammaRamp(0, read);
    EXPECT_EQ(read, ramp);
    // The ramp must reach the backend as well as the copy the device answers from.
    EXPECT_EQ(backend->GetGammaRamp(), ramp);

    // The window changes size first; the reset then picks the new size up and writes it into the
    // parameters.
    backend->SetWindowSize(800, 600);
    SGfxPresentParameters parameters = WindowedParameters();
    ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
    EXPECT_EQ(parameters.backBufferWidth, 800u);  // a windowed size of 0 is the window's
    SGfxDisplayMode mode;
    ASSERT_EQ(device->GetDisplayMode(0, mode), EGfxResult::Ok);
    // The display mode follows the reset as well, with the window's 800x600 in place of the
    // earlier 1024x768.
    EXPECT_EQ(mode, (SGfxDisplayMode{800, 600, 60, EGfxFormat::X8R8G8B8}));  // a screenshot is the back buffer
}

// A copy needs a destination with the source's size and format that is not itself the back buffer,
// and GetRenderTargetData also needs a render-target texture's surface as its source.
TEST_F(GfxDeviceTest, CopiesTheFrontBufferAndTargetsOnlyIntoSurfacesThatFitThem) {
    std::shared_ptr<CGfxSurface> back, shot, small, wrongFormat, levelSurface;
    device->GetBackBuffer(0, 0, back);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(1024, 768, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, shot), EGfxResult::Ok);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 16, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, small), EGfxResult::Ok);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(1024, 768, EGfxFormat::R5G6B5, EGfxPool::Scratch, wrongFormat),
              EGfxResult::Ok);
    std::shared_ptr<CGfxTexture> target;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8, EGfxPool::Default, target),
              EGfxResult::Ok);
    // The surface is level 0 of the texture, so what is copied is the texture's own content.
    target->GetSurfaceLevel(0, levelSurface);
    // Eight of the ten cases are refused on purpose, so strict checking is switched off before
    // they run.
    backend->SetStrict(false);
    struct Case {
        const char* what;
        EGfxResult result;
    };
    // All ten copies are made while this list is built, before the first comparison.
    for (const Case& c : std::initializer_list<Case>{
             {"front buffer into a surface of its size", device->GetFrontBufferData(0, shot)},
             {"front buffer of swap chain 1", device->GetFrontBufferData(1, shot)},
             {"front buffer into a smaller surface", device->GetFrontBufferData(0, small)},
             {"front buffer into another format", device->GetFrontBufferData(0, wrongFormat)},
             {"front buffer into no surface", device->GetFrontBufferData(0, nullptr)},
             {"front buffer into the back buffer", device->GetFrontBufferData(0, back)},
             {"a target into a surface of its size", device->GetRenderTargetData(levelSurface, small)},
             {"a target into a larger surface", device->GetRenderTargetData(levelSurface, shot)},
             {"the back buffer, not a target texture", device->GetRenderTargetData(back, shot)},
             {"a plain surface as the target", device->GetRenderTargetData(small, small)},
         }) {
        // The expected result comes from the wording: a case is expected to succeed exactly when
        // its text contains "of its size". Keep that phrase out of the text of any case that
        // should be refused.
        const bool fits = std::string(c.what).find("of its size") != std::string::npos;
        EXPECT_EQ(c.result, fits ? EGfxResult::Ok : EGfxResult::InvalidCall) << c.what;
    }
    // Discards the failures left by the refused cases, which were already checked by their
    // results.
    backend->TakeFailures();
    // One read back for each of the two accepted copies; a refused one must not reach the backend.
    EXPECT_EQ(backend->Count(EGfxCall::ReadBack), 2);
    // In A8R8G8B8 the alpha byte is the last of the four in memory. The later copies into this
    // surface were refused, so it still holds the front buffer.
    EXPECT_EQ(shot->GetTexels()->data[3], 0xFF);  // the recording backend's front buffer is opaque black
}

// Every index a caller passes, at -1, INT_MAX, INT_MIN and the first value past the table: InvalidCall,
// and nothing read or written outside the device's tables (the sanitizer watches).
TEST_F(GfxDeviceTest, RefusesEveryIndexOutsideItsTable) {
    struct Bad { const char* name; uint32_t value; };
    // Gives the four values to try against one table. The last one is the table's size, or the
    // first number after the valid ones, which catches a check that is off by one.
    auto bads = [](uint32_t first) {
        return std::vector<Bad>{{"-1", static_cast<uint32_t>(-1)},
                                {"INT_MAX", static_cast<uint32_t>(INT32_MAX)},
                                {"INT_MIN", static_cast<uint32_t>(INT32_MIN)},
                                {"first invalid", first}};
    };
    // The variables from here on are shared by the calls below, which capture them by reference.
    uint32_t value = 0;
    SGfxMatrix matrix;
    std::shared_ptr<CGfxResource> texture;
    std::shared_ptr<CGfxSurface> surface, backBuffer;
    // A valid surface, so that SetRenderTarget can only be refused for its index.
    ASSERT_EQ(device->GetBackBuffer(0, 0, backBuffer), EGfxResult::Ok);
    SGfxDisplayMode mode;
    SGfxLight light;
    std::shared_ptr<CGfxQuery> query;
    ASSERT_EQ(device->CreateQuery(EGfxQueryType::ResourceManager, query), EGfxResult::Ok);
    // Already issued, so that GetData can only be refused for its flags.
    ASSERT_EQ(query->Issue(GfxIssueEnd), EGfxResult::Ok);
    SGfxResourceManagerInfo info;
    // The second field is the first value the call must refuse. The function passes the tested
    // value as one argument and keeps the others valid.
    struct Call { const char* name; uint32_t first; std::function<EGfxResult(uint32_t)> call; };
    std::vector<Call> calls{
        {"SetRenderState", GfxRenderStateCount,
         [&](uint32_t i) { return device->SetRenderState(static_cast<EGfxRenderState>(i), 0u); }},
        {"GetRenderState", GfxRenderStateCount,
         [&](uint32_t i) { return device->GetRenderState(static_cast<EGfxRenderState>(i), value); }},
        {"SetTextureStageState stage", GfxTextureStageCount,
         [&](uint32_t i) { return device->SetTextureStageState(i, EGfxTextureStageState::ColorOp, 0u); }},
        {"SetTextureStageState state", GfxTextureStageStateCount,
         [&](uint32_t i) { return device->SetTextureStageState(0, static_cast<EGfxTextureStageState>(i), 0u); }},
        {"GetTextureStageState stage", GfxTextureStageCount,
         [&](uint32_t i) { return device->GetTextureStageState(i, EGfxTextureStageState::ColorOp, value); }},
        {"GetTextureStageState state", GfxTextureStageStateCount,
         [&](uint32_t i) { return device->GetTextureStageState(0, static_cast<EGfxTextureStageState>(i), value); }},
        {"SetSamplerState sampler", GfxSamplerCount,
         [&](uint32_t i) { return device->SetSamplerState(i, EGfxSamplerState::MinFilter, 0u); }},
        {"SetSamplerState state", GfxSamplerStateCount,
         [&](uint32_t i) { return device->SetSamplerState(0, static_cast<EGfxSamplerState>(i), 0u); }},
        {"GetSamplerState sampler", GfxSamplerCount,
         [&](uint32_t i) { return device->GetSamplerState(i, EGfxSamplerState::MinFilter, value); }},
        {"GetSamplerState state", GfxSamplerStateCount,
         [&](uint32_t i) { return device->GetSamplerState(0, static_cast<EGfxSamplerState>(i), value); }},
        {"SetTexture", GfxSamplerCount, [&](uint32_t i) { return device->SetTexture(i, nullptr); }},
        {"GetTexture", GfxSamplerCount, [&](uint32_t i) { return device->GetTexture(i, texture); }},
        {"SetTransform", GfxTransformCount,
         [&](uint32_t i) { return device->SetTransform(static_cast<EGfxTransform>(i), matrix); }},
        {"GetTransform", GfxTransformCount,
         [&](uint32_t i) { return device->GetTransform(static_cast<EGfxTransform>(i), matrix); }},
        {"SetTransform world matrix", 4, [&](uint32_t i) { return device->SetTransform(GfxWorldMatrix(i), matrix); }},
        {"SetTransform texture matrix", 8,
         [&](uint32_t i) { return device->SetTransform(GfxTextureMatrix(i), matrix); }},
        {"GetBackBuffer swap chain", 1, [&](uint32_t i) { return device->GetBackBuffer(i, 0, surface); }},
        {"GetBackBuffer index", 1, [&](uint32_t i) { return device->GetBackBuffer(0, i, surface); }},
        {"SetRenderTarget", GfxRenderTargetCount, [&](uint32_t i) { return device->SetRenderTarget(i, backBuffer); }},
        {"GetRenderTarget", GfxRenderTargetCount, [&](uint32_t i) { return device->GetRenderTarget(i, surface); }},
        {"GetDisplayMode", 1, [&](uint32_t i) { return device->GetDisplayMode(i, mode); }},
        {"SetLight type", 4,
         [&](uint32_t i) {
             // Type 4 is the first after Directional, which is 3.
             light.type = static_cast<EGfxLightType>(i);
             return device->SetLight(0, light);
         }},
        {"CreateQuery", 1,
         [&](uint32_t i) {
             // A local variable hides the outer query, so the issued one that the last entries use
             // cannot be replaced.
             std::shared_ptr<CGfxQuery> query;
             return device->CreateQuery(static_cast<EGfxQueryType>(i), query);
         }},
        {"Issue flags", GfxIssueBegin, [&](uint32_t i) { return query->Issue(i); }},
        {"GetData flags", GfxGetDataFlush + 1, [&](uint32_t i) { return query->GetData(info, i); }},
    };
    // Each call is tried with all four bad values, and each attempt must be refused and recorded
    // once.
    for (const Call& call : calls) {
        for (const Bad& bad : bads(call.first)) {
            EXPECT_EQ(call.call(bad.value), EGfxResult::InvalidCall) << call.name << " " << bad.name;
        }
    }
    // The gamma ramp calls are checked by their effect instead of a result. Swap chain 0 is the
    // only one, so 1 is the first bad value.
    for (const Bad& bad : bads(1)) {
        SGfxGammaRamp ramp = GfxIdentityGammaRamp();
        // The 7 marks the ramp: a refused set must not pass it to the backend, and a refused get
        // must not overwrite it in the caller's variable.
        ramp.red[0] = 7;
        device->SetGammaRamp(bad.value, 0, ramp);
        device->GetGammaRamp(bad.value, ramp);
        EXPECT_EQ(ramp.red[0], 7) << bad.name;
        EXPECT_EQ(backend->GetGammaRamp(), GfxIdentityGammaRamp()) << bad.name;
        // Lights take any index.
        SGfxLight any;
        any.type = EGfxLightType::Directional;
        EXPECT_EQ(device->SetLight(bad.value, any), EGfxResult::Ok) << bad.name;
        // Even 0xFFFFFFFF is accepted here, so lights cannot be kept in a table with one slot for
        // each index.
        EXPECT_EQ(device->LightEnable(bad.value, true), EGfxResult::Ok) << bad.name;
    }
    // The names of values past their tables.
    for (const Bad& bad : bads(GfxRenderStateCount)) {
        // The name lookups need the same range check as the setters, but an unknown value is
        // answered with a name and not recorded as a failure.
        EXPECT_STREQ(GfxRenderStateName(static_cast<EGfxRenderState>(bad.value)), "Unknown") << bad.name;
    }
    for (const Bad& bad : bads(GfxTextureStageStateCount)) {
        EXPECT_STREQ(GfxTextureStageStateName(static_cast<EGfxTextureStageState>(bad.value)), "Unknown") << bad.name;
    }
    for (const Bad& bad : bads(GfxSamplerStateCount)) {
        EXPECT_STREQ(GfxSamplerStateName(static_cast<EGfxSamplerState>(bad.value)), "Unknown") << bad.name;
    }
    for (const Bad& bad : bads(GfxTransformCount)) {
        EXPECT_STREQ(GfxTransformName(static_cast<EGfxTransform>(bad.value)), "Unknown") << bad.name;
    }
    // The viewport is still the whole back buffer, so none of the refused calls, SetRenderTarget
    // among them, has moved it.
    SGfxViewport viewport;
    EXPECT_EQ(device->GetViewport(viewport), EGfxResult::Ok);
    EXPECT_EQ(viewport, (SGfxViewport{0, 0, 1024, 768, 0.0f, 1.0f}));
    // The 25 calls above and the two gamma ramp calls, each with four values: 27 * 4 = 108. A new
    // entry in the list is counted by itself; a new check outside it that is refused has to be
    // added to the 2.
    EXPECT_EQ(backend->TakeFailures().size(), (calls.size() + 2) * 4);
}

// Resources only come in the types 1 to 7 the query counts; any other type is refused when made, and
// the query's figures stay within its table.
TEST_F(GfxDeviceTest, RefusesResourcesOfAnUnknownType) {
    backend->ClearLog();
    // 0 and 8 lie just outside the valid types on either side; the others are the extremes.
    for (uint32_t type : {0u, 8u, static_cast<uint32_t>(-1), static_cast<uint32_t>(INT32_MAX),
                          static_cast<uint32_t>(INT32_MIN)}) {
        CTestResource resource(*device, static_cast<EGfxResourceType>(type), EGfxPool::Managed, 100, "odd");
        // A constructor cannot return a result, so the refusal is kept in the object and asked for
        // here.
        EXPECT_EQ(resource.GetCreateResult(), EGfxResult::InvalidCall) << type;
        std::shared_ptr<CGfxQuery> query;
        ASSERT_EQ(device->CreateQuery(EGfxQueryType::ResourceManager, query), EGfxResult::Ok);
        ASSERT_EQ(query->Issue(GfxIssueEnd), EGfxResult::Ok);
        SGfxResourceManagerInfo info;
        ASSERT_EQ(query->GetData(info, GfxGetDataFlush), EGfxResult::Ok);
        // Checks the whole table, because a resource of a bad type could have been counted under
        // some other type.
        for (const SGfxResourceStats& stats : info.stats) EXPECT_EQ(stats.totalBytes, 0u) << type;
        EXPECT_STREQ(GfxResourceTypeName(static_cast<EGfxResourceType>(type)), "Unknown");
    }
    // The refusal comes before the backend is reached, so it never sees a create call.
    EXPECT_EQ(backend->Count(EGfxCall::CreateResource), 0);
    // One failure for each of the five types; the queries made in between add none.
    EXPECT_EQ(backend->TakeFailures().size(), 5u);
}
