// The graphics object's frame on the recording backend: the 2D layers' collection, hits and effect
// grouping; a 3D scene's batches and queues; present, frames per second; the strip buffers; the lost
// device and its reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/effect.h"
#include "gfx/gfxbuffer.h"
#include "gfx/gfxfvf.h"
#include "graphics/light.h"
#include "graphics/meshsubset.h"
#include "graphics/scene.h"
#include "graphicstestsupport.h"

using testing::ElementsAre;

namespace {
// A 2D object that draws one coloured triangle and names itself in the test's log.
class CTestObject final : public C2dObject {
public:
    CTestObject(std::string name, std::vector<std::string>& drawn)
        : C2dObject(PackPoint(1024, 768)), m_drawn(drawn) {
        SetName(std::move(name));
    }
    void Draw(CGraphics&, CGfxDevice& device, const CMatrix&, float, uint16_t, int32_t) override {
        m_drawn.push_back(GetName());
        struct SVertex { float x, y, z; uint32_t color; };
        const SVertex triangle[3] = {{0, 0, 0, 0xFFFFFFFF}, {1, 0, 0, 0xFFFFFFFF}, {0, 1, 0, 0xFFFFFFFF}};
        device.SetFVF(GfxFvfXyz | GfxFvfDiffuse);
        device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 1, triangle, sizeof(SVertex));
    }

private:
    std::vector<std::string>& m_drawn;
};

// A 3D type whose subsets each draw one triangle with the texture index given.
class CSubsetType final : public C3dObjectType {
public:
    CSubsetType(CGfxDevice& device, std::vector<int32_t> textures) {
        for (int32_t texture : textures) {
            auto subset = std::make_unique<CMeshSubset>();
            subset->SetTextureIndex(texture);
            CVertexBuffer& geometry = subset->GetGeometry();
            EXPECT_EQ(geometry.Create(device, 3, 12, GfxFvfXyz, false, false), EGfxResult::Ok);
            std::memset(geometry.Lock(), 0, 36);
            geometry.Unlock();
            m_list.push_back(subset.get());
            m_owned.push_back(std::move(subset));
        }
    }
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    const std::vector<CMeshSubset*>* GetSubsets() const override { return &m_list; }

private:
    std::vector<std::unique_ptr<CMeshSubset>> m_owned;
    std::vector<CMeshSubset*> m_list;
};

class CRecordingInterface final : public CLostDeviceInterface {
public:
    CRecordingInterface(std::string name, std::vector<std::string>& calls) : m_name(std::move(name)), m_calls(calls) {}
    void OnLostDevice() override { m_calls.push_back("lost " + m_name); }
    void OnResetDevice() override { m_calls.push_back("reset " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_calls;
};

class CRecordingType final : public C3dObjectType {
public:
    CRecordingType(std::string name, std::vector<std::string>& calls) : m_name(std::move(name)), m_calls(calls) {}
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    void OnLostDevice() override { m_calls.push_back("lost " + m_name); }
    void OnResetDevice() override { m_calls.push_back("reset " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_calls;
};

CMatrix At(float x, float y) {
    CMatrix matrix = CMatrix::Identity();
    matrix.m[3][0] = x;
    matrix.m[3][1] = y;
    return matrix;
}

class GraphicsFrame : public GraphicsTest {
protected:
    void SetUp() override {
        Read("fullScreen=no");
        graphics = Make();
        graphics->SetSleep([this](uint32_t ms) { slept += ms; });
        backend->ClearLog();
    }
    void TearDown() override {
        graphics.reset();
        EXPECT_THAT(backend->GetFailures(), testing::IsEmpty());
    }
    CTestObject* Add(const std::string& name, CGraphicalObject& parent) {
        objects.push_back(std::make_unique<CTestObject>(name, drawn));
        objects.back()->AttachTo(&parent);
        return objects.back().get();
    }
    std::vector<std::string> Names(const std::vector<CGraphicalObject*>& list) const {
        std::vector<std::string> names;
        for (const CGraphicalObject* object : list) names.push_back(object->GetName());
        return names;
    }
    // Draws one frame of the 2D layers.
    void DrawLayers() {
        graphics->BeginScene(true);
        graphics->Render3d(false);
        graphics->Render2d(false);
        graphics->EndScene();
    }

    std::unique_ptr<CTestGraphics> graphics;
    std::vector<std::string> drawn;
    std::vector<std::unique_ptr<CTestObject>> objects;
    uint32_t slept = 0;
};
}  // namespace

// Parents before children, hits in drawing order; an invisible container's children still count; the
// roots are never drawn or hit; the top layer's hits add to the main layer's.
TEST_F(GraphicsFrame, CollectsDrawsAndHitsBothLayers) {
    CTestObject* container = Add("container", graphics->GetRoot2d());
    CTestObject* child = Add("child", *container);
    CTestObject* missed = Add("missed", graphics->GetRoot2d());
    CTestObject* always = Add("always", graphics->GetRoot2d());
    CTestObject* top = Add("top", graphics->GetTopRoot2d());
    for (CTestObject* shown : {child, missed, always, top}) shown->Show();
    container->SetPosition(SPoint{100, 100});
    child->SetHitSize(20, 20);
    top->SetHitSize(1024, 768);
    top->SetPosition(SPoint{0, 0});
    missed->SetPosition(SPoint{500, 500});
    always->SetPosition(SPoint{500, 500});
    always->SetAlwaysHit(true);
    // The 2D hit test compares the point with the world translation (x, -y): pixels from the screen's
    // centre, y down.
    graphics->SetMousePoint(110.0f - 512.0f, 110.0f - 384.0f);
    DrawLayers();
    EXPECT_THAT(drawn, ElementsAre("child", "missed", "always", "top"));
    EXPECT_THAT(Names(graphics->GetHitList()), ElementsAre("child", "always", "top"));
    EXPECT_EQ(GetRendered2dObjects(), 4);
    // The child's world carries its parent's placement.
    EXPECT_EQ(child->GetWorld().m[3][0], 100.0f - 512.0f);
    EXPECT_EQ(child->GetWorld().m[3][2], -1.0f);
}

// Two objects with one effect and technique share one pass; the next without an effect ends it and
// draws at its own world matrix.
TEST_F(GraphicsFrame, GroupsObjectsByEffectAndTechnique) {
    std::shared_ptr<CGfxEffect> effect;
    std::string errors;
    ASSERT_EQ(GfxCreateEffect(graphics->GetDevice(), ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/vertexcolor.fx"), "vertexcolor", nullptr, effect, errors),
              EGfxResult::Ok)
        << errors;
    CTestObject* first = Add("first", graphics->GetRoot2d());
    CTestObject* second = Add("second", graphics->GetRoot2d());
    CTestObject* plain = Add("plain", graphics->GetRoot2d());
    for (CTestObject* object : {first, second}) {
        object->SetEffect(effect.get());
        object->SetTechnique("main");
    }
    for (CTestObject* object : {first, second, plain}) object->Show();
    plain->SetPosition(SPoint{300, 200});
    backend->ClearLog();
    DrawLayers();
    // The pass begins once and reaches both draws; only the plain object's draw runs without it.
    const std::string pass = "EffectPass vertexcolor main 0 Projection=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 Tint=1,1,1,1";
    EXPECT_THAT(backend->Describe({EGfxCall::EffectPass}), ElementsAre(pass, pass, pass, "EffectPass none"));
    ASSERT_EQ(backend->GetDraws().size(), 3u);
    EXPECT_EQ(FromGfx(backend->GetDraws()[2].world), plain->GetWorld());
    EXPECT_FALSE(effect->IsBegun());
}

// Objects with subsets: the opaque ones by texture, then the transparent and then the overlay queue.
TEST_F(GraphicsFrame, DrawsAScenesBatchesThenItsQueues) {
    CGfxDevice& device = *graphics->GetDevice();
    CSubsetType textureTwo(device, {2}), textureOne(device, {1});
    C3dScene scene;
    struct SEntry { C3dObjectType* type; float x; bool transparent, overlay; };
    std::vector<C3dVisibleObject*> made;
    for (SEntry entry : {SEntry{&textureTwo, 1, false, false}, SEntry{&textureOne, 2, false, false},
                         SEntry{&textureTwo, 3, true, false}, SEntry{&textureOne, 4, false, true},
                         SEntry{&textureTwo, 5, false, false}}) {
        auto* object = new C3dVisibleObject(entry.type);
        const SGfxVector3 at{entry.x, 0, 0};
        object->Translate(&at);
        object->SetTransparent(entry.transparent);
        object->SetOverlay(entry.overlay);
        object->Show();
        scene.AddObject(object);
        made.push_back(object);
    }
    scene.Update();
    scene.MakeAllVisible();
    CViewport viewport(320, 240);
    backend->ClearLog();
    graphics->BeginScene(false);
    graphics->RenderViewport(viewport, scene, false);
    graphics->EndScene();
    std::vector<float> order;
    for (const SGfxDrawRecord& draw : backend->GetDraws()) order.push_back(draw.world.m[3][0]);
    EXPECT_THAT(order, ElementsAre(2, 1, 5, 3, 4));
    EXPECT_EQ(GetRenderedObjects(), 5);
    EXPECT_EQ(graphics->GetCurrentViewport(), nullptr);
}

// An empty scene changes no state; a light count of 0 turns lighting and specular off.
TEST_F(GraphicsFrame, AnEmptySceneSetsNothingAndNoLightTurnsLightingOff) {
    C3dScene scene;
    CViewport viewport(320, 240);
    graphics->BeginScene(false);
    const SGfxDeviceState before = graphics->GetDevice()->GetState();
    graphics->RenderViewport(viewport, scene, false);
    EXPECT_TRUE(graphics->GetDevice()->GetState().renderStates == before.renderStates);
    EXPECT_TRUE(graphics->GetDevice()->GetState().samplerStates == before.samplerStates);

    CSubsetType type(*graphics->GetDevice(), {});
    auto* object = new C3dVisibleObject(&type);
    object->Show();
    scene.AddObject(object);
    scene.MakeAllVisible();
    graphics->GetDevice()->SetRenderState(EGfxRenderState::Lighting, 1u);
    graphics->RenderViewport(viewport, scene, false);
    uint32_t lighting = 1, specular = 1;
    graphics->GetDevice()->GetRenderState(EGfxRenderState::Lighting, lighting);
    graphics->GetDevice()->GetRenderState(EGfxRenderState::SpecularEnable, specular);
    EXPECT_EQ(lighting, 0u);
    EXPECT_EQ(specular, 0u);
    graphics->EndScene();
}

// Frames per second from the frames counted since the last measurement, plus the one that measures.
TEST_F(GraphicsFrame, MeasuresFramesPerSecond) {
    uint32_t now = 0;
    graphics->SetMillisecondClock([&now] { return now; });
    C3dScene scene;
    CViewport viewport(32, 32);
    struct Case { uint32_t time; float fps; };
    for (auto c : std::initializer_list<Case>{{1001, 1000.0f / 1001.0f}, {1500, 1000.0f / 1001.0f},
                                              {2001, 1000.0f / 1001.0f}, {2002, 3000.0f / 1001.0f}}) {
        now = c.time;
        graphics->RenderViewport(viewport, scene, true);
        EXPECT_FLOAT_EQ(graphics->GetFramesPerSecond(), c.fps) << c.time;
    }
}

// Present counts every frame; while the device is unusable it presents nothing and answers Ok.
TEST_F(GraphicsFrame, PresentCountsFramesAndStopsOnALostDevice) {
    graphics->BeginScene(true);
    graphics->EndScene();
    EXPECT_EQ(graphics->Present(), EGfxResult::Ok);
    graphics->GetDevice()->SimulateDeviceLoss(1);
    EXPECT_EQ(graphics->Present(), EGfxResult::DeviceLost);
    EXPECT_FALSE(graphics->IsDeviceUsable());
    backend->ClearLog();
    EXPECT_EQ(graphics->Present(), EGfxResult::Ok);
    EXPECT_EQ(graphics->GetFrameCount(), 3u);
    EXPECT_THAT(backend->Describe({EGfxCall::Present}), testing::IsEmpty());
}

// The release order, each once in registration order; nothing drawn in the lost frames and the reset
// frame; a failed reset is repeated next frame without a second release.
TEST_F(GraphicsFrame, ResetsALostDeviceInOrder) {
    std::vector<std::string> calls;
    graphics->AddObjectType("objects", std::make_unique<CRecordingType>("object type", calls));
    CRecordingInterface first("first", calls), second("second", calls), stranger("stranger", calls);
    graphics->AddLostDeviceInterface(&first);
    graphics->AddLostDeviceInterface(&second);
    graphics->RemoveLostDeviceInterface(&stranger);
    EXPECT_TRUE(graphics->CheckDevice());
    graphics->GetDevice()->SimulateDeviceLoss(2);
    graphics->GetDevice()->SimulateResetFailure(1);
    EXPECT_FALSE(graphics->CheckDevice());  // the loss is new: a second's wait
    EXPECT_EQ(slept, 1000u);
    EXPECT_FALSE(graphics->CheckDevice());  // still lost: no wait
    EXPECT_EQ(slept, 1000u);
    EXPECT_FALSE(graphics->CheckDevice());  // the reset fails
    EXPECT_THAT(calls, ElementsAre("lost object type", "lost first", "lost second"));
    EXPECT_FALSE(graphics->IsDeviceUsable());
    EXPECT_FALSE(graphics->CheckDevice());  // the reset succeeds: nothing drawn in its frame
    EXPECT_THAT(calls, ElementsAre("lost object type", "lost first", "lost second", "reset object type",
                                   "reset first", "reset second"));
    EXPECT_TRUE(graphics->WasDeviceReset());
    EXPECT_TRUE(graphics->IsDeviceUsable());
    EXPECT_TRUE(graphics->CheckDevice());
    // The default states are back.
    uint32_t alphaRef = 0;
    graphics->GetDevice()->GetRenderState(EGfxRenderState::AlphaRef, alphaRef);
    EXPECT_EQ(alphaRef, 8u);
    graphics->SetDeviceWasReset(false);
    EXPECT_FALSE(graphics->WasDeviceReset());
}

// Windowed keeps the back-buffer size; a failed change logs the result and leaves the device to be
// reset by a later check.
TEST_F(GraphicsFrame, ChangesTheDisplayMode) {
    const SGfxPresentParameters before = graphics->GetPresentParameters();
    graphics->ChangeDisplayMode(SPoint{800, 600}, 60, false);
    EXPECT_EQ(graphics->GetPresentParameters().backBufferWidth, before.backBufferWidth);
    EXPECT_EQ(graphics->GetPresentParameters().backBufferHeight, before.backBufferHeight);
    EXPECT_TRUE(graphics->GetPresentParameters().windowed);
    EXPECT_TRUE(graphics->IsDeviceUsable());
    EXPECT_THAT(log.Texts(), testing::Contains(testing::HasSubstr("Reset occurred.")));

    graphics->GetDevice()->SimulateResetFailure(1);
    graphics->ChangeDisplayMode(SPoint{800, 600}, 60, false);
    EXPECT_THAT(log.Texts(), testing::Contains(testing::HasSubstr(
                                 "Reset failed.  HRESULT: " + std::to_string(static_cast<int>(EGfxResult::Fail)) + "   " +
                                 GfxResultName(EGfxResult::Fail))));
    EXPECT_FALSE(graphics->IsDeviceUsable());
    EXPECT_FALSE(graphics->CheckDevice());  // reset here
    EXPECT_TRUE(graphics->CheckDevice());
}

TEST_F(GraphicsFrame, BuildsStripBuffers) {
    const std::vector<SGfxVector3> four{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const std::vector<SGfxVector2> uv{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const std::vector<uint32_t> colors(4, 0xFF00FF00u);
    struct Case { std::vector<SGfxVector2> uv; std::vector<uint32_t> colors; uint32_t length, stride, fvf; };
    for (const Case& c : std::vector<Case>{
             {uv, colors, 144, 36, GfxFvfXyz | GfxFvfNormal | GfxFvfDiffuse | GfxFvfTex(1)},
             {uv, {}, 128, 32, GfxFvfXyz | GfxFvfNormal | GfxFvfTex(1)},
             {{}, colors, 112, 28, GfxFvfXyz | GfxFvfNormal | GfxFvfDiffuse},
             {{}, {}, 0, 0, 0},
             {{{0, 0}}, {}, 0, 0, 0}}) {
        const SStripRecord record = graphics->CreateStripBuffer(four, c.uv, c.colors, CMatrix::Identity());
        EXPECT_EQ(record.vertexBuffer ? record.vertexBuffer->GetLength() : 0u, c.length) << c.stride;
        EXPECT_EQ(record.stride, c.stride);
        EXPECT_EQ(record.fvf, c.fvf);
        EXPECT_EQ(record.vertexCount, c.length == 0 ? 0 : 4);
    }
    EXPECT_THAT(log.Texts(), testing::Contains(testing::HasSubstr("Strip buffer of 4 points")));
    // Two textures: 40-byte vertices whose second pair the format does not declare; an empty name: -1.
    const std::vector<std::vector<float>> st(4, {0.1f, 0.2f, 0.3f, 0.4f});
    const STexturedStripRecord mesh = graphics->CreateTexturedStripBuffer(four, std::vector<SGfxVector3>(4, {0, 1, 0}),
                                                                          CMatrix::Identity(), 0, "a.dds", "b.dds", st);
    EXPECT_EQ(mesh.stride, 40);
    EXPECT_EQ(mesh.fvf, GfxFvfXyz | GfxFvfNormal | GfxFvfTex(1));
    EXPECT_EQ(mesh.vertexBuffer->GetLength(), 160u);
    const STexturedStripRecord coloured = graphics->CreateTexturedStripBuffer(four, {}, CMatrix::Identity(),
                                                                              0xFF0000FFu, "", "", {});
    EXPECT_EQ(coloured.stride, 28);
    EXPECT_EQ(coloured.textureIndex, -1);
    EXPECT_EQ(coloured.secondTextureIndex, -1);
    // A queued ribbon is drawn as a strip at the end of the main layer.
    SStripRecord ribbon = graphics->CreateStripBuffer(four, uv, colors, CMatrix::Identity());
    graphics->GetQueuedStrips().push_back(&ribbon);
    backend->ClearLog();
    DrawLayers();
    ASSERT_EQ(backend->GetDraws().size(), 1u);
    EXPECT_EQ(backend->GetDraws()[0].primitive, EGfxPrimitiveType::TriangleStrip);
    EXPECT_EQ(backend->GetDraws()[0].primitiveCount, 2u);
}
