// The fixed-function key: what ends the cascade, what it keeps of a live stage, and the programs its
// draws would compile on the recording backend.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gfx/fixedfunctionkey.h"
#include "gfx/gfxtexture.h"
#include "gfxtestsupport.h"

namespace {

using Op = EGfxTextureOp;
using Arg = EGfxTextureArg;
using Ts = EGfxTextureStageState;
using Rs = EGfxRenderState;

// Position and diffuse colour, 12 + 4 = 16 bytes, which is the layout of SVertex.
constexpr uint32_t Xyzc = 0x042;

// Field order and size must match Xyzc, because Draw passes sizeof(SVertex) as the stride.
struct SVertex {
    float x, y, z;
    uint32_t color;
};

// Each test runs inside an open scene with Xyzc set and a managed texture made but not bound. The
// tests change device state, draw, and read the key from the draw the backend recorded.
class FixedFunctionKeyTest : public GfxDeviceTest {
protected:
    // The base goes first, since the lines below need its device. If creating the texture fails,
    // the assertion leaves SetUp and the test body does not run.
    void SetUp() override {
        GfxDeviceTest::SetUp();
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture), EGfxResult::Ok);
        device->BeginScene();
        device->SetFVF(Xyzc);
    }
    // The texture is released before the base tears down, because a resource that outlives its
    // device is reported as a failure.
    void TearDown() override {
        device->EndScene();
        texture.reset();
        GfxDeviceTest::TearDown();
    }
    // The count is in primitives: the same three vertices make one triangle or three points. A
    // failed assertion leaves only this helper, not the test that called it.
    void Draw(EGfxPrimitiveType type = EGfxPrimitiveType::TriangleList) {
        const SVertex vertices[3] = {{0, 0, 0, 0xFFFFFFFF}, {1, 0, 0, 0xFFFFFFFF}, {0, 1, 0, 0xFFFFFFFF}};
        const uint32_t count = type == EGfxPrimitiveType::PointList ? 3 : 1;
        ASSERT_EQ(device->DrawPrimitiveUP(type, count, vertices, sizeof(SVertex)), EGfxResult::Ok);
    }
    // Needs at least one recorded draw. It refers to the newest record, so a key to be compared
    // across draws has to be copied first.
    const SGfxDrawRecord& Last() const { return backend->GetDraws().back(); }
    // Sets the colour half only; the stage's alpha operation and texture stay as they were.
    void Stage(uint32_t stage, Op colorOp, Arg arg1, Arg arg2) {
        device->SetTextureStageState(stage, Ts::ColorOp, colorOp);
        device->SetTextureStageState(stage, Ts::ColorArg1, arg1);
        device->SetTextureStageState(stage, Ts::ColorArg2, arg2);
    }

    std::shared_ptr<CGfxTexture> texture;
};

// A stage ends the cascade when its colour operation is Disable, or when the operation reads
// argument 1 and that is a texture with none bound. The expected count is the number of stages
// before that point.
TEST_F(FixedFunctionKeyTest, EndsTheCascadeWhereAStageReadsAMissingTextureFirst) {
    struct Case {
        const char* what;
        std::function<void(CGfxDevice&, const std::shared_ptr<CGfxTexture>&)> setUp;
        uint8_t stageCount;
    };
    const std::vector<Case> cases = {
        {"the defaults without a texture: modulate of the texture ends at stage 0", [](auto&, auto&) {}, 0},
        {"the defaults with a texture", [](CGfxDevice& d, auto& t) { d.SetTexture(0, t); }, 1},
        {"select argument 2 of the factor with the texture as argument 1",
         [](CGfxDevice& d, auto&) {
             // Argument 1 is still the unbound texture by default, but SelectArg2 does not read
             // it, so stage 0 stays live.
             d.SetTextureStageState(0, Ts::ColorOp, Op::SelectArg2);
             d.SetTextureStageState(0, Ts::ColorArg2, Arg::TFactor);
         },
         1},
        {"the texture as argument 2 reads opaque black and goes on",
         [](CGfxDevice& d, auto&) {
             // The operation is still the default Modulate, which reads both arguments. Only a
             // missing texture in argument 1 ends the cascade.
             d.SetTextureStageState(0, Ts::ColorArg1, Arg::Diffuse);
             d.SetTextureStageState(0, Ts::ColorArg2, Arg::Texture);
         },
         1},
        {"stage 1 modulates the factor, stage 2 disabled",
         [](CGfxDevice& d, auto& t) {
             // Stage 1 has no texture, so its default argument 1 would end the cascade at 1. With
             // Current there it is live, and stage 2's default Disable ends the count at 2.
             d.SetTexture(0, t);
             d.SetTextureStageState(1, Ts::ColorOp, Op::Modulate);
             d.SetTextureStageState(1, Ts::ColorArg1, Arg::Current);
             d.SetTextureStageState(1, Ts::ColorArg2, Arg::TFactor);
         },
         2},
        {"a stage after a disabled one is never reached",
         [](CGfxDevice& d, auto& t) {
             // Stage 1 keeps its default Disable, so the count is 1 although stage 2 has both an
             // operation and a texture.
             d.SetTexture(0, t);
             d.SetTexture(2, t);
             d.SetTextureStageState(2, Ts::ColorOp, Op::Modulate);
         },
         1},
    };
    // The cases share one device, so all stages return to their defaults first. Otherwise stage 1
    // of the fifth case would stay live in the sixth, and the count would be 3 instead of 1.
    for (const Case& c : cases) {
        for (uint32_t stage = 0; stage < GfxTextureStageCount; ++stage) {
            device->SetTexture(stage, nullptr);
            for (uint32_t state = 0; state < GfxTextureStageStateCount; ++state)
                device->SetTextureStageState(stage, static_cast<Ts>(state), GfxDefaultStageState(stage, static_cast<Ts>(state)));
        }
        c.setUp(*device, texture);
        Draw();
        EXPECT_EQ(Last().fixedFunctionKey.stageCount, c.stageCount) << c.what;
        // Stages past the end must equal an empty stage key, or leftover state there would make
        // equal cascades compare as different.
        for (uint32_t stage = c.stageCount; stage < GfxTextureStageCount; ++stage)
            EXPECT_EQ(Last().fixedFunctionKey.stages[stage], SGfxStageKey{}) << c.what << " stage " << stage;
    }
}

// Only what the stage's operations read goes into the key; the rest is written as 0, so that it
// cannot split one program into several.
TEST_F(FixedFunctionKeyTest, KeepsWhatALiveStageReads) {
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, Ts::ColorOp, Op::SelectArg1);
    // The complement flag shares the byte with the argument and must survive into the key.
    device->SetTextureStageState(0, Ts::ColorArg1, static_cast<uint32_t>(Arg::Texture) | GfxTextureArgComplement);
    device->SetTextureStageState(0, Ts::ColorArg2, Arg::TFactor);  // not read by SELECTARG1
    device->SetTextureStageState(0, Ts::AlphaOp, Op::Disable);
    // Camera-space coordinates are generated and read no vertex set, so the index 3 in the low
    // bits is dropped: cameraSpace becomes 1 and coordIndex 0.
    device->SetTextureStageState(0, Ts::TexCoordIndex, GfxTexCoordCameraSpacePosition | 3);
    device->SetTextureStageState(0, Ts::TextureTransformFlags, GfxTextureTransformCount4 | GfxTextureTransformProjected);
    Draw();
    const SGfxStageKey& stage = Last().fixedFunctionKey.stages[0];
    EXPECT_EQ(stage.colorOp, static_cast<uint8_t>(Op::SelectArg1));
    EXPECT_EQ(stage.colorArg1, static_cast<uint8_t>(Arg::Texture) | GfxTextureArgComplement);
    EXPECT_EQ(stage.colorArg2, 0);
    EXPECT_EQ(stage.alphaOp, 0);
    EXPECT_EQ(stage.texture, EGfxStageTexture::Texture2d);
    EXPECT_EQ(stage.cameraSpace, 1);
    EXPECT_EQ(stage.coordIndex, 0);
    EXPECT_EQ(stage.transformCount, 4);
    EXPECT_EQ(stage.projected, 1);
    // COUNT2 | PROJECTED is not offered: the coordinates are transformed and not divided.
    device->SetTextureStageState(0, Ts::TextureTransformFlags, GfxTextureTransformCount2 | GfxTextureTransformProjected);
    Draw();
    EXPECT_EQ(Last().fixedFunctionKey.stages[0].transformCount, 2);
    EXPECT_EQ(Last().fixedFunctionKey.stages[0].projected, 0);
}

TEST_F(FixedFunctionKeyTest, HoldsTheVertexFormatLightingBlendingAndPoints) {
    // There is no diffuse colour in this format, so the attributes expected below are the normal
    // and specular bits alone.
    device->SetFVF(GfxFvfXyzB1 | GfxFvfNormal | GfxFvfSpecular | GfxFvfTex(2));
    device->SetRenderState(Rs::SpecularEnable, 1u);
    device->SetRenderState(Rs::VertexBlend, 3u);  // more than the format's one weight
    device->SetRenderState(Rs::PointSpriteEnable, 1u);
    // Position 3, weight 1, normal 3, specular colour 1 and two coordinate pairs 4: 12 floats, the
    // stride given to both draws.
    const std::vector<float> vertex(3 + 1 + 3 + 1 + 4, 0.0f);
    std::vector<float> vertices;
    for (int i = 0; i < 3; ++i) vertices.insert(vertices.end(), vertex.begin(), vertex.end());
    ASSERT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 1, vertices.data(), 12 * sizeof(float)),
              EGfxResult::Ok);
    // A copy, reassigned after the point draw below.
    SGfxFixedFunctionKey key = Last().fixedFunctionKey;
    EXPECT_EQ(key.attributes, GfxKeyNormal | GfxKeySpecular);
    EXPECT_EQ(key.texCoordSets, 2);
    // Lighting and the local viewer are not set in this test; both are 1 by default.
    EXPECT_EQ(key.lighting, 1);
    EXPECT_EQ(key.specular, 1);
    EXPECT_EQ(key.localViewer, 1);
    // The state asks for 3 weights but the vertex carries 1, and the key takes the smaller.
    EXPECT_EQ(key.blendWeights, 1);
    EXPECT_EQ(key.points, 0);
    EXPECT_EQ(key.pointSprite, 0);  // only points take the sprite flag
    ASSERT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::PointList, 3, vertices.data(), 12 * sizeof(float)),
              EGfxResult::Ok);
    key = Last().fixedFunctionKey;
    EXPECT_EQ(key.points, 1);
    EXPECT_EQ(key.pointSprite, 1);
    EXPECT_EQ(key.pointScale, 0);
}

TEST_F(FixedFunctionKeyTest, StateSetsDifferingOnlyPastTheCascadeShareOneProgram) {
    device->SetTexture(0, texture);
    Stage(1, Op::Modulate, Arg::Current, Arg::TFactor);
    Draw();
    // Taken after the first draw, so that draw's program is already counted.
    const size_t programs = backend->GetFixedFunctionProgramCount();
    const SGfxFixedFunctionKey first = Last().fixedFunctionKey;
    // Stage 2 stays disabled: what stages 2 and 3 hold is never reached.
    Stage(3, Op::Add, Arg::Diffuse, Arg::Specular);
    device->SetTextureStageState(2, Ts::ColorArg1, Arg::TFactor);
    device->SetTextureStageState(2, Ts::AlphaOp, Op::Modulate);
    device->SetTexture(3, texture);
    Draw();
    EXPECT_EQ(Last().fixedFunctionKey, first);
    // Equal keys must hash alike, or a hashed lookup would miss the program already made.
    EXPECT_EQ(SGfxFixedFunctionKeyHash()(Last().fixedFunctionKey), SGfxFixedFunctionKeyHash()(first));
    EXPECT_EQ(backend->GetFixedFunctionProgramCount(), programs);
    // A change the key holds makes another program.
    Stage(1, Op::Add, Arg::Current, Arg::TFactor);
    // Stage 1 went from Modulate to Add, and it is live, so exactly one more program is expected.
    Draw();
    EXPECT_EQ(backend->GetFixedFunctionProgramCount(), programs + 1);
}

// The serial shows whether the key was rebuilt and the program count whether anything was
// compiled. The states changed here must move neither.
TEST_F(FixedFunctionKeyTest, AStateOutsideTheKeyNeitherRebuildsItNorCompiles) {
    device->SetTexture(0, texture);
    Draw();
    const uint64_t serial = Last().fixedFunctionKeySerial;
    const size_t programs = backend->GetFixedFunctionProgramCount();
    // A key can hold that a stage reads the factor, but not the factor's colour.
    device->SetRenderState(Rs::TextureFactor, 0xFF181818u);
    device->SetRenderState(Rs::AlphaBlendEnable, 1u);
    device->SetRenderState(Rs::FogEnable, 1u);
    device->SetSamplerState(0, EGfxSamplerState::MagFilter, EGfxTextureFilter::Linear);
    device->SetTextureStageState(0, Ts::Constant, 0x12345678u);
    device->SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    SGfxLight light = GfxDefaultLight();
    device->SetLight(9, light);
    device->LightEnable(9, true);
    Draw();
    EXPECT_EQ(Last().fixedFunctionKeySerial, serial);
    EXPECT_EQ(backend->GetFixedFunctionProgramCount(), programs);
    // Setting a key state to the value it holds rebuilds the key, to the same key.
    device->SetRenderState(Rs::Lighting, 1u);
    Draw();
    // A new serial therefore does not mean a different key; only the program count shows that.
    EXPECT_NE(Last().fixedFunctionKeySerial, serial);
    EXPECT_EQ(backend->GetFixedFunctionProgramCount(), programs);
}

}  // namespace
