// Effects on the recording backend: loading, handles and names, values, pass states with their save and
// restore, sampler units, the values each draw takes, and a pass suspended by a nested scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gfx/effect.h"
#include "gfxtestsupport.h"
#include "testsupport.h"

namespace {

template <typename TEnum>
uint32_t N(TEnum value) { return static_cast<uint32_t>(value); }

// Two techniques; "blend" sets blending and one sampler key of tex1, "plain" sets nothing.
const char* const kEffect =
    "#pragma ostrel technique blend\n"
    "#pragma ostrel pass V F alphablendenable=true srcblend=srcalpha destblend=invsrcalpha cullmode=ccw\n"
    "#pragma ostrel pass V F zenable=false\n"
    "#pragma ostrel technique plain\n"
    "#pragma ostrel pass V F\n"
    "#pragma ostrel sampler tex1 addressu=clamp\n"
    "uniform sampler2D tex1;\n"
    "uniform mat4 WorldViewProjectionMatrix;\n"
    "uniform vec4 Color = vec4(1.0, 1.0, 1.0, 0.5);\n"
    "uniform float vXOffset;\n"
    "uniform int Count = 3;\n"
    "uniform bool Lit;\n";

// Helpers for making effects and textures and for reading values from three places: Floats asks
// the effect, RenderState and SamplerState ask the device, and DrawnFloats asks the record of a
// finished draw. A test compares them to see how far a value has travelled.
class GfxEffectTest : public GfxDeviceTest {
protected:
    // The name test.fx is what the backend's log lines and recorded passes later show. If creation
    // fails the expectation prints the error text and the pointer returned may be null.
    std::shared_ptr<CGfxEffect> Make(const std::string& text) {
        std::shared_ptr<CGfxEffect> effect;
        std::string errors;
        EXPECT_EQ(GfxCreateEffect(device, text, "test.fx", nullptr, effect, errors), EGfxResult::Ok) << errors;
        return effect;
    }
    // A managed resource survives a device reset, so a texture made here may stay bound or saved
    // across one.
    std::shared_ptr<CGfxResource> Texture(const std::string& name) {
        return std::make_shared<CTestResource>(*device, EGfxResourceType::Texture, EGfxPool::Managed, 16, name);
    }
    // Asks for exactly count * 4 bytes, so count should be the parameter's number of floats: 4 for
    // a vec4, 1 for a float.
    std::vector<float> Floats(const CGfxEffect& effect, const char* name, size_t count) {
        std::vector<float> values(count);
        EXPECT_EQ(effect.GetValue(name, values.data(), static_cast<uint32_t>(count * sizeof(float))), EGfxResult::Ok);
        return values;
    }
    uint32_t RenderState(EGfxRenderState state) { return device->GetState().GetRenderState(state); }
    // One point drawn from memory, as any caller's draw.
    void DrawPoint() {
        const float position[3] = {0, 0, 0};
        // Sets its own FVF and so does not depend on earlier state, but the device refuses draws
        // outside a scene, so the caller must have begun one.
        EXPECT_EQ(device->SetFVF(0x002), EGfxResult::Ok);
        EXPECT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::PointList, 1, position, sizeof position), EGfxResult::Ok);
    }
    // The values of a parameter in the effect pass draw i ran; empty when it ran none.
    std::vector<float> DrawnFloats(size_t i, const char* name) {
        const std::vector<SGfxDrawRecord>& draws = backend->GetDraws();
        // A draw that was never made also gives an empty list, so the comparison in the test fails
        // instead of reading past the records.
        if (i >= draws.size() || !draws[i].effectPass) return {};
        return draws[i].effectPass->GetFloats(name);
    }
    uint32_t SamplerState(uint32_t unit, EGfxSamplerState state) { return device->GetState().GetSamplerState(unit, state); }
};

}  // namespace

TEST_F(GfxEffectTest, LoadsFromAFileByItsDataName) {
    CTempFolder folder;
    folder.Enter();
    const std::string text = ReadTestFile(std::string(OSTREL_DATA) + "/gfx/FX/buttonstate.fx");
    ASSERT_TRUE(WriteTestFile(folder.Join("gfx/FX/buttonstate.fx"), text));
    // The bad value stands on the second line of this text, which is where the (2) in the expected
    // message comes from.
    ASSERT_TRUE(WriteTestFile(folder.Join("gfx/FX/broken.fx"), "#pragma ostrel technique t\n#pragma ostrel pass V F zfunc=sometimes\n"));

    std::shared_ptr<CGfxEffect> effect;
    // Filled beforehand so that the empty string after a successful load proves the call cleared
    // it.
    std::string errors = "stale";
    // The file was written under a name with forward slashes; the backslashes here must lead to
    // the same file.
    ASSERT_EQ(GfxCreateEffectFromFile(device, "gfx\\FX\\buttonstate.fx", nullptr, effect, errors), EGfxResult::Ok);
    ASSERT_TRUE(effect);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(effect->GetTechniqueCount(), 4U);
    EXPECT_EQ(effect->GetParameterCount(), 4U);
    for (const char* technique : {"up", "over", "down", "disable"}) EXPECT_NE(effect->GetTechniqueByName(technique), 0U);
    for (const char* parameter : {"tex0", "WorldViewProjectionMatrix", "Color", "vXOffset"})
        EXPECT_NE(effect->GetParameterByName(parameter), 0U);

    struct Case {
        const char* name;
        EGfxResult result;
        const char* errors;
    };
    // A name that yields no readable file gives NotFound and no message, whether it is missing, a
    // folder or a path that climbs out. InvalidData with a message is for a file that was read but
    // does not parse.
    for (const Case& c : std::initializer_list<Case>{
             {"gfx\\FX\\missing.fx", EGfxResult::NotFound, ""},
             {"gfx/FX", EGfxResult::NotFound, ""},  // a folder
             {"../outside.fx", EGfxResult::NotFound, ""},
             {"gfx/FX/broken.fx", EGfxResult::InvalidData, "gfx/FX/broken.fx(2): unknown value \"sometimes\" of key \"zfunc\""}}) {
        // Starts out holding a good effect, so the check below shows that a failed load empties
        // the caller's pointer.
        std::shared_ptr<CGfxEffect> failed = effect;
        errors = "stale";
        EXPECT_EQ(GfxCreateEffectFromFile(device, c.name, nullptr, failed, errors), c.result) << c.name;
        EXPECT_FALSE(failed) << c.name;
        EXPECT_EQ(errors, c.errors) << c.name;
    }
}

TEST_F(GfxEffectTest, FindsParametersAndTechniquesByHandleAndName) {
    const auto effect = Make(kEffect);
    // Handles count from 1 in the order of declaration: tex1 is 1, the matrix 2, Color 3. 0 means
    // not found, and looking up an unknown name is not counted as a failure.
    EXPECT_EQ(effect->GetParameterByName("tex1"), 1U);
    EXPECT_EQ(effect->GetParameterByName("Color"), 3U);
    EXPECT_EQ(effect->GetParameterByName("Missing"), 0U);
    EXPECT_EQ(effect->GetParameterByName("color"), 0U);  // names are exact
    EXPECT_EQ(effect->GetTechniqueByName("plain"), 2U);
    EXPECT_EQ(effect->GetTechniqueByName("Missing"), 0U);
    EXPECT_EQ(effect->GetCurrentTechnique(), 1U);
    EXPECT_EQ(effect->ValidateTechnique(effect->GetCurrentTechnique()), EGfxResult::Ok);

    // By name and by handle are the same parameter.
    const GfxEffectHandle color = effect->GetParameterByName("Color");
    EXPECT_EQ(effect->SetVector("Color", SGfxVector4{0.25f, 0.5f, 0.75f, 1.0f}), EGfxResult::Ok);
    EXPECT_EQ(Floats(*effect, "Color", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(effect->SetVector(color, SGfxVector4{1.0f, 0.0f, 0.0f, 1.0f}), EGfxResult::Ok);
    EXPECT_EQ(Floats(*effect, "Color", 4), (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(effect->SetTechnique("plain"), EGfxResult::Ok);
    EXPECT_EQ(effect->GetCurrentTechnique(), 2U);
    EXPECT_EQ(effect->SetTechnique(1U), EGfxResult::Ok);
    EXPECT_EQ(effect->GetCurrentTechnique(), 1U);

    // Misuse is refused and changes nothing.
    EXPECT_EQ(effect->SetFloat("Missing", 1.0f), EGfxResult::InvalidCall);
    // 0 is the handle a failed lookup returns, so passing it on unchecked is refused. 99 lies past
    // the effect's six parameters.
    EXPECT_EQ(effect->SetFloat(0, 1.0f), EGfxResult::InvalidCall);
    EXPECT_EQ(effect->SetFloat(99U, 1.0f), EGfxResult::InvalidCall);
    EXPECT_EQ(effect->SetTechnique("Missing"), EGfxResult::InvalidCall);
    // From here the parameters exist but have the wrong shape: a matrix for a single float, a
    // number for a sampler, a texture for a vec4.
    EXPECT_EQ(effect->SetMatrix("vXOffset", GfxIdentityMatrix()), EGfxResult::InvalidCall);
    EXPECT_EQ(effect->SetFloat("tex1", 1.0f), EGfxResult::InvalidCall);
    EXPECT_EQ(effect->SetTexture("Color", Texture("t.dds")), EGfxResult::InvalidCall);
    EXPECT_EQ(effect->GetCurrentTechnique(), 1U);
    EXPECT_EQ(backend->TakeFailures().size(), 7U);
}

TEST_F(GfxEffectTest, ValuesTakeTheParametersShape) {
    const auto effect = Make(kEffect);
    EXPECT_EQ(Floats(*effect, "Color", 4), (std::vector<float>{1.0f, 1.0f, 1.0f, 0.5f}));  // the default

    // Twelve bytes into a vec4 write x, y, z and keep w (the water's light direction).
    const float direction[3] = {0.0f, -1.0f, 0.5f};
    // w keeps the 0.5 of its default because the 12 bytes end before it; a short write does not
    // clear the rest.
    EXPECT_EQ(effect->SetValue("Color", direction, sizeof direction), EGfxResult::Ok);
    EXPECT_EQ(Floats(*effect, "Color", 4), (std::vector<float>{0.0f, -1.0f, 0.5f, 0.5f}));
    // A float into a vec4 writes x; a vector into a float writes its x.
    EXPECT_EQ(effect->SetFloat("Color", 2.0f), EGfxResult::Ok);
    EXPECT_EQ(Floats(*effect, "Color", 4), (std::vector<float>{2.0f, -1.0f, 0.5f, 0.5f}));
    EXPECT_EQ(effect->SetVector("vXOffset", SGfxVector4{0.25f, 9.0f, 9.0f, 9.0f}), EGfxResult::Ok);
    EXPECT_EQ(Floats(*effect, "vXOffset", 1), (std::vector<float>{0.25f}));
    // The number is converted, not copied as bits: the float parameter reads back 3.0.
    EXPECT_EQ(effect->SetInt("vXOffset", 3), EGfxResult::Ok);
    EXPECT_EQ(Floats(*effect, "vXOffset", 1), (std::vector<float>{3.0f}));

    int32_t number = 0;
    EXPECT_EQ(effect->SetInt("Count", -7), EGfxResult::Ok);
    EXPECT_EQ(effect->GetValue("Count", &number, sizeof number), EGfxResult::Ok);
    EXPECT_EQ(number, -7);
    // Conversion to int drops the fraction, so 2.9 becomes 2 and is not rounded to 3.
    EXPECT_EQ(effect->SetFloat("Count", 2.9f), EGfxResult::Ok);
    EXPECT_EQ(effect->GetValue("Count", &number, sizeof number), EGfxResult::Ok);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(effect->SetBool("Lit", true), EGfxResult::Ok);
    // A bool is read back as a four-byte integer, 1 for true.
    EXPECT_EQ(effect->GetValue("Lit", &number, sizeof number), EGfxResult::Ok);
    EXPECT_EQ(number, 1);

    SGfxMatrix matrix = GfxIdentityMatrix();
    // One value off the diagonal makes the matrix differ from its transpose, so storing it with
    // rows and columns swapped would show in the comparison.
    matrix.m[3][0] = 5.0f;
    EXPECT_EQ(effect->SetMatrix("WorldViewProjectionMatrix", matrix), EGfxResult::Ok);
    SGfxMatrix read{};
    EXPECT_EQ(effect->GetValue("WorldViewProjectionMatrix", &read, sizeof read), EGfxResult::Ok);
    EXPECT_EQ(std::memcmp(&read, &matrix, sizeof matrix), 0);

    // More bytes than the parameter holds are refused and write nothing.
    const float five[5] = {9, 9, 9, 9, 9};
    // 20 bytes against the 16 of a vec4. The call is refused as a whole and not cut to fit, so
    // Color still holds the values from the earlier calls.
    EXPECT_EQ(effect->SetValue("Color", five, sizeof five), EGfxResult::InvalidCall);
    EXPECT_EQ(effect->SetValue("Color", nullptr, 4), EGfxResult::InvalidCall);
    EXPECT_EQ(Floats(*effect, "Color", 4), (std::vector<float>{2.0f, -1.0f, 0.5f, 0.5f}));
    EXPECT_EQ(backend->TakeFailures().size(), 2U);
}

TEST_F(GfxEffectTest, NumbersIntoAnIntParameterSaturateAndNaNIsZero) {
    const auto effect = Make(kEffect);
    struct Case {
        float value;
        int32_t expected;
    };
    // Converting a float outside the int range, or NaN, is undefined in C++, so the effect has to
    // test the value before it converts. 3.0e9 lies above INT32_MAX, 2147483647, and is held
    // there.
    for (const Case& c : std::initializer_list<Case>{{-2.9f, -2},
                                                     {std::numeric_limits<float>::quiet_NaN(), 0},
                                                     {std::numeric_limits<float>::infinity(), INT32_MAX},
                                                     {3.0e9f, INT32_MAX},
                                                     {-3.0e9f, INT32_MIN},
                                                     {-std::numeric_limits<float>::infinity(), INT32_MIN}}) {
        EXPECT_EQ(effect->SetFloat("Count", c.value), EGfxResult::Ok) << c.value;
        // None of the cases expects 1, so the value checked below must have been written by
        // GetValue.
        int32_t number = 1;
        EXPECT_EQ(effect->GetValue("Count", &number, sizeof number), EGfxResult::Ok);
        EXPECT_EQ(number, c.expected) << c.value;
        // A vector goes into the int through its x and must follow the same limits as SetFloat.
        EXPECT_EQ(effect->SetVector("Count", SGfxVector4{c.value, 0, 0, 0}), EGfxResult::Ok);
        EXPECT_EQ(effect->GetValue("Count", &number, sizeof number), EGfxResult::Ok);
        EXPECT_EQ(number, c.expected) << c.value;
    }
}

TEST_F(GfxEffectTest, FirstValidTechniqueSkipsOneTheDeviceCannotRun) {
    // Must come before the effect is made: the backend settles which techniques are invalid at
    // creation, as the CreateEffect line at the end shows.
    backend->MarkTechniqueInvalid("blend");
    const auto effect = Make(kEffect);
    GfxEffectHandle technique = 99;
    // The search begins after the given handle, and 0 starts at the first technique. From 0 it
    // passes over blend and finds 2; from 2 nothing is left, so it answers NotFound and sets the
    // handle to 0.
    EXPECT_EQ(effect->FindNextValidTechnique(0, technique), EGfxResult::Ok);
    EXPECT_EQ(technique, 2U);
    EXPECT_EQ(effect->FindNextValidTechnique(2, technique), EGfxResult::NotFound);
    EXPECT_EQ(technique, 0U);
    // The current technique is still the first, and it does not validate.
    EXPECT_EQ(effect->GetCurrentTechnique(), 1U);
    EXPECT_EQ(effect->ValidateTechnique(effect->GetCurrentTechnique()), EGfxResult::Fail);
    EXPECT_EQ(effect->ValidateTechnique("plain"), EGfxResult::Ok);
    // Starts at 7 so that the 0 below is known to come from the failed Begin. A caller looping
    // over the pass count then runs no pass.
    uint32_t passes = 7;
    EXPECT_EQ(effect->Begin(&passes, 0), EGfxResult::Fail);
    EXPECT_EQ(passes, 0U);
    EXPECT_FALSE(effect->IsBegun());
    EXPECT_EQ(backend->Describe({EGfxCall::CreateEffect}), std::vector<std::string>{"CreateEffect test.fx invalid: blend"});
}

TEST_F(GfxEffectTest, PassStatesMapToTheDevicesValues) {
    struct Case {
        const char* key;
        EGfxRenderState state;
        uint32_t value;
    };
    // Some keys write a state other than their own. bothsrcalpha sets the source to SrcAlpha and
    // the destination to InvSrcAlpha, bothinvsrcalpha puts InvSrcAlpha in the source, and
    // destblendalpha=bothsrcalpha reaches the source alpha state too. phong becomes Gouraud. red,
    // green and alpha are the bits 1, 2 and 8, together 0xB. A float such as pointsize is stored
    // as its bit pattern.
    for (const Case& c : std::initializer_list<Case>{
             {"cullmode=ccw", EGfxRenderState::CullMode, N(EGfxCull::CCW)},
             {"zfunc=greaterequal", EGfxRenderState::ZFunc, N(EGfxCompare::GreaterEqual)},
             {"srcblend=invblendfactor", EGfxRenderState::SrcBlend, N(EGfxBlend::InvBlendFactor)},
             {"srcblend=bothsrcalpha", EGfxRenderState::DestBlend, N(EGfxBlend::InvSrcAlpha)},
             {"srcblend=bothinvsrcalpha", EGfxRenderState::SrcBlend, N(EGfxBlend::InvSrcAlpha)},
             {"destblendalpha=bothsrcalpha", EGfxRenderState::SrcBlendAlpha, N(EGfxBlend::SrcAlpha)},
             {"shademode=phong", EGfxRenderState::ShadeMode, N(EGfxShadeMode::Gouraud)},
             {"vertexblend=3weights", EGfxRenderState::VertexBlend, N(EGfxVertexBlend::Weights3)},
             {"vertexblend=0weights", EGfxRenderState::VertexBlend, N(EGfxVertexBlend::ZeroWeights)},
             {"colorwriteenable=red|green|alpha", EGfxRenderState::ColorWriteEnable, 0xBU},
             {"alpharef=8", EGfxRenderState::AlphaRef, 8},
             {"pointsize=0.5", EGfxRenderState::PointSize, GfxFloatBits(0.5f)},
             {"texturefactor=0xff181818", EGfxRenderState::TextureFactor, 0xFF181818},
         }) {
        const auto effect = Make(std::string("#pragma ostrel technique t\n#pragma ostrel pass V F ") + c.key + "\n");
        ASSERT_TRUE(effect) << c.key;
        // A null pass count is allowed when the caller does not want the number.
        EXPECT_EQ(effect->Begin(nullptr, 0), EGfxResult::Ok);
        EXPECT_EQ(effect->BeginPass(0), EGfxResult::Ok);
        // Must be read before End, which puts back the value from before the pass. That restore
        // also keeps one case from affecting the next.
        EXPECT_EQ(RenderState(c.state), c.value) << c.key;
        EXPECT_EQ(effect->End(), EGfxResult::Ok);
    }
}

TEST_F(GfxEffectTest, EndRestoresWhatThePassesTouched) {
    const auto before = Texture("before.dds");
    const auto mine = Texture("mine.dds");
    // Cull mode and unit 1 are given values the effect will overwrite: its first pass sets ccw,
    // and tex1 takes unit 1 with its own texture and address mode.
    device->SetRenderState(EGfxRenderState::CullMode, EGfxCull::CW);
    device->SetTexture(1, before);
    device->SetSamplerState(1, EGfxSamplerState::MipMapLodBias, GfxFloatBits(-1.5f));  // the terrain's bias
    device->SetSamplerState(1, EGfxSamplerState::MaxAnisotropy, 4);
    // A copy, not a reference, so it keeps these values and holds on to the texture while the
    // device's tables change.
    const SGfxDeviceState saved = device->GetState();

    const auto effect = Make(kEffect);
    EXPECT_EQ(effect->SetTexture("tex1", mine), EGfxResult::Ok);
    uint32_t passes = 0;
    EXPECT_EQ(effect->Begin(&passes, 0), EGfxResult::Ok);
    EXPECT_EQ(passes, 2U);
    // The caller's own sampler state between Begin and the pass stays: the file does not write it.
    device->SetSamplerState(1, EGfxSamplerState::MipMapLodBias, GfxFloatBits(-2.5f));
    EXPECT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    EXPECT_EQ(RenderState(EGfxRenderState::AlphaBlendEnable), 1U);
    EXPECT_EQ(RenderState(EGfxRenderState::SrcBlend), N(EGfxBlend::SrcAlpha));
    EXPECT_EQ(RenderState(EGfxRenderState::CullMode), N(EGfxCull::CCW));
    EXPECT_EQ(SamplerState(1, EGfxSamplerState::AddressU), N(EGfxTextureAddress::Clamp));
    EXPECT_EQ(SamplerState(1, EGfxSamplerState::MipMapLodBias), GfxFloatBits(-2.5f));
    EXPECT_EQ(device->GetState().textures[1], mine);
    // The next pass without EndPass, as the mesh subsets run theirs.
    EXPECT_EQ(effect->BeginPass(1), EGfxResult::Ok);
    // The second pass applies its states directly after the first; BeginPass closes the open pass
    // itself.
    EXPECT_EQ(RenderState(EGfxRenderState::ZEnable), 0U);
    EXPECT_EQ(effect->End(), EGfxResult::Ok);

    const SGfxDeviceState& after = device->GetState();
    EXPECT_EQ(after.renderStates, saved.renderStates);
    // The bias is back at -1.5, the value at Begin. The -2.5 the caller set in between is undone
    // too, because End restores the state as saved and not just what the effect wrote.
    EXPECT_EQ(after.samplerStates, saved.samplerStates);
    EXPECT_EQ(after.textures, saved.textures);

    // Without saving, the pass's states stay.
    EXPECT_EQ(effect->Begin(nullptr, GfxEffectDoNotSaveState), EGfxResult::Ok);
    EXPECT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    EXPECT_EQ(effect->End(), EGfxResult::Ok);  // End closes the open pass
    EXPECT_FALSE(effect->IsInPass());
    EXPECT_EQ(RenderState(EGfxRenderState::CullMode), N(EGfxCull::CCW));
    EXPECT_EQ(device->GetState().textures[1], mine);
}

TEST_F(GfxEffectTest, SamplersNamedTexNTakeUnitNAndTheOthersTheLowestFree) {
    // Names that fit a unit go first: tex0 takes 0 and tex2 takes 2. tex9 has no such unit among
    // the eight and joins the others, which fill the gaps in order of declaration: ShadowTexture
    // 1, Mask 3, tex9 4. ShadowTexture does not get unit 0 although it is declared first.
    const auto effect = Make(
        "#pragma ostrel technique t\n#pragma ostrel pass V F\n"
        "uniform sampler2D ShadowTexture;\nuniform sampler2D tex0;\nuniform sampler3D tex2;\n"
        "uniform sampler2D Mask;\nuniform sampler2D tex9;\n");
    struct Case {
        const char* name;
        uint32_t unit;
    };
    for (const Case& c : std::initializer_list<Case>{{"tex0", 0}, {"ShadowTexture", 1}, {"tex2", 2}, {"Mask", 3}, {"tex9", 4}})
        EXPECT_EQ(effect->GetSamplerUnit(effect->GetParameterByName(c.name)), c.unit) << c.name;

    std::string nine = "#pragma ostrel technique t\n#pragma ostrel pass V F\n";
    // s0 to s8 are nine samplers, one more than there are units. The limit is checked when the
    // effect is created, so no effect exists that cannot be bound.
    for (int i = 0; i < 9; ++i) nine += "uniform sampler2D s" + std::to_string(i) + ";\n";
    std::shared_ptr<CGfxEffect> failed;
    std::string errors;
    EXPECT_EQ(GfxCreateEffect(device, nine, "nine.fx", nullptr, failed, errors), EGfxResult::InvalidData);
    EXPECT_EQ(errors, "nine.fx: more samplers than the device's 8 units");
}

TEST_F(GfxEffectTest, EveryDrawInAPassTakesTheCurrentValues) {
    const auto effect = Make(kEffect);
    const auto texture = Texture("button.dds");
    // DrawPoint needs an open scene; without it the device would refuse the draws and no pass
    // would be recorded.
    device->BeginScene();
    EXPECT_EQ(effect->SetTechnique("plain"), EGfxResult::Ok);
    EXPECT_EQ(effect->Begin(nullptr, 0), EGfxResult::Ok);
    EXPECT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    // Cleared after BeginPass so that the recorded passes below stem from the draws and the commit
    // alone.
    backend->ClearLog();
    // Set after BeginPass and never committed, as the sprites do between their draws.
    EXPECT_EQ(effect->SetVector("Color", SGfxVector4{1, 0, 0, 1}), EGfxResult::Ok);
    EXPECT_EQ(effect->SetTexture("tex1", texture), EGfxResult::Ok);
    DrawPoint();
    EXPECT_EQ(effect->SetVector("Color", SGfxVector4{0, 1, 0, 1}), EGfxResult::Ok);
    DrawPoint();
    EXPECT_EQ(DrawnFloats(0, "Color"), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(DrawnFloats(1, "Color"), (std::vector<float>{0, 1, 0, 1}));
    const std::vector<SGfxRecordedEffectPass>& draws = backend->GetEffectPasses();
    // One recorded pass for each draw. The first keeps red although Color was set to green
    // afterwards, so each record holds its own values.
    ASSERT_EQ(draws.size(), 2U);
    EXPECT_EQ(draws[0].GetFloats("Color"), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(draws[1].GetFloats("Color"), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_EQ(draws[1].effect, "test.fx");
    EXPECT_EQ(draws[1].technique, "plain");
    // The value of a sampler is its unit, not the texture. The texture itself is found in the
    // device's table at that unit.
    EXPECT_EQ(draws[1].GetValue("tex1"), std::vector<uint32_t>{1});
    EXPECT_EQ(device->GetState().textures[1], texture);
    // Index 1 is the second draw. Parameters appear in the order of declaration; the ones never
    // set show their default, such as Count=3, or zero.
    EXPECT_EQ(backend->Describe({EGfxCall::EffectPass})[1],
              "EffectPass test.fx plain 0 tex1=1 WorldViewProjectionMatrix=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 "
              "Color=0,1,0,1 vXOffset=0 Count=3 Lit=0");

    // CommitChanges hands the values over at once; after the pass draws use no effect.
    EXPECT_EQ(effect->SetFloat("vXOffset", 0.5f), EGfxResult::Ok);
    EXPECT_EQ(effect->CommitChanges(), EGfxResult::Ok);
    EXPECT_EQ(backend->GetEffectPasses().back().GetFloats("vXOffset"), std::vector<float>{0.5f});
    EXPECT_EQ(effect->End(), EGfxResult::Ok);
    DrawPoint();
    EXPECT_EQ(backend->GetEffectPass(), nullptr);
    ASSERT_EQ(backend->GetDraws().size(), 3U);
    EXPECT_FALSE(backend->GetDraws()[2].effectPass.has_value());
    // Two draws and one CommitChanges. The draw after End ran without an effect and added none.
    EXPECT_EQ(backend->GetEffectPasses().size(), 3U);
    device->EndScene();
}

TEST_F(GfxEffectTest, ANestedSceneSuspendsTheOpenPass) {
    const auto effect = Make(kEffect);
    device->BeginScene();
    EXPECT_EQ(effect->SetTechnique("plain"), EGfxResult::Ok);
    EXPECT_EQ(effect->Begin(nullptr, 0), EGfxResult::Ok);
    EXPECT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    DrawPoint();
    ASSERT_NE(backend->GetEffectPass(), nullptr);

    // Text rendered into a texture on its first draw, in the middle of the button pass.
    EXPECT_EQ(device->BeginScene(), EGfxResult::Ok);
    // Inside the inner scene this draw must not pick up the effect of the outer one, although the
    // effect is still in its pass.
    DrawPoint();
    EXPECT_EQ(backend->GetEffectPass(), nullptr);
    // Remembered to show that neither CommitChanges nor a draw in the inner scene hands values to
    // the backend.
    const size_t uploads = backend->GetEffectPasses().size();
    EXPECT_EQ(effect->SetFloat("vXOffset", 0.25f), EGfxResult::Ok);
    EXPECT_EQ(effect->CommitChanges(), EGfxResult::Ok);  // waits for the pass to resume
    DrawPoint();
    EXPECT_EQ(backend->GetEffectPass(), nullptr);
    EXPECT_EQ(backend->GetEffectPasses().size(), uploads);
    EXPECT_EQ(device->EndScene(), EGfxResult::Ok);

    // The first draw after the inner scene ends brings the pass back by itself, with the 0.25 that
    // was set in the meantime. The caller does not repeat BeginPass.
    DrawPoint();
    ASSERT_NE(backend->GetEffectPass(), nullptr);
    EXPECT_EQ(backend->GetEffectPass()->technique, "plain");
    EXPECT_EQ(backend->GetEffectPass()->GetFloats("vXOffset"), std::vector<float>{0.25f});
    // The draws themselves: in the pass, twice without the effect inside the nested scene, in it again.
    ASSERT_EQ(backend->GetDraws().size(), 4U);
    // The first draw still shows 0, the value at the time it was made.
    EXPECT_EQ(DrawnFloats(0, "vXOffset"), std::vector<float>{0.0f});
    EXPECT_FALSE(backend->GetDraws()[1].effectPass.has_value());
    EXPECT_FALSE(backend->GetDraws()[2].effectPass.has_value());
    EXPECT_EQ(DrawnFloats(3, "vXOffset"), std::vector<float>{0.25f});
    EXPECT_EQ(effect->End(), EGfxResult::Ok);
    device->EndScene();
}

TEST_F(GfxEffectTest, RunningIsRefusedOutOfOrder) {
    const auto effect = Make(kEffect);
    EXPECT_EQ(effect->BeginPass(0), EGfxResult::InvalidCall);
    EXPECT_EQ(effect->End(), EGfxResult::InvalidCall);
    EXPECT_EQ(effect->Begin(nullptr, 0), EGfxResult::Ok);
    EXPECT_EQ(effect->Begin(nullptr, 0), EGfxResult::InvalidCall);
    // The technique is fixed from Begin to End, since the pass numbers belong to it.
    EXPECT_EQ(effect->SetTechnique("plain"), EGfxResult::InvalidCall);
    // blend has passes 0 and 1, so 2 is one past the last. No pass was opened, and so the EndPass
    // that follows is refused as well.
    EXPECT_EQ(effect->BeginPass(2), EGfxResult::InvalidCall);
    EXPECT_EQ(effect->EndPass(), EGfxResult::InvalidCall);
    // The refusals left the effect begun, so a valid pass still runs and End succeeds.
    EXPECT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    EXPECT_EQ(effect->End(), EGfxResult::Ok);
    EXPECT_EQ(backend->TakeFailures().size(), 6U);
}

TEST_F(GfxEffectTest, AnEffectLeftBegunRestoresTheDeviceWhenReleased) {
    const uint32_t cull = RenderState(EGfxRenderState::CullMode);
    auto effect = Make(kEffect);
    EXPECT_EQ(effect->Begin(nullptr, 0), EGfxResult::Ok);
    EXPECT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    // Drops the last reference in the middle of a pass. The effect must end its run and restore
    // the device on the way out, because nobody can call End any more.
    effect.reset();
    EXPECT_EQ(RenderState(EGfxRenderState::CullMode), cull);
    // Takes the step before a draw that settles which effect pass is active. The null result shows
    // the device no longer refers to the released effect.
    device->PrepareDraw();
    EXPECT_EQ(backend->GetEffectPass(), nullptr);
    EXPECT_EQ(backend->GetLiveEffectCount(), 0U);
    EXPECT_EQ(backend->Describe({EGfxCall::DestroyEffect}), std::vector<std::string>{"DestroyEffect test.fx"});
}

TEST_F(GfxEffectTest, AResetInsideAPassLeavesTheResetDeviceAsItIs) {
    device->SetTexture(1, Texture("before.dds"));
    // CW and the texture above are what Begin will save. They differ from what the pass sets, so
    // they could be recognised if they came back after the reset.
    device->SetRenderState(EGfxRenderState::CullMode, EGfxCull::CW);
    const auto effect = Make(kEffect);
    EXPECT_EQ(effect->Begin(nullptr, 0), EGfxResult::Ok);
    EXPECT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    SGfxPresentParameters parameters = WindowedParameters();
    ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
    // A copy of the tables as the reset left them, against which the state after End is compared.
    const SGfxDeviceState reset = device->GetState();

    device->PrepareDraw();  // the pass ended with the device's tables
    EXPECT_EQ(backend->GetEffectPass(), nullptr);
    // End still succeeds, but must not write back the states saved before the reset: the old CW
    // and texture would land in a device that has started over.
    EXPECT_EQ(effect->End(), EGfxResult::Ok);
    EXPECT_EQ(device->GetState().renderStates, reset.renderStates);
    EXPECT_EQ(device->GetState().samplerStates, reset.samplerStates);
    EXPECT_EQ(device->GetState().textures, reset.textures);

    // Begun again after the reset, it saves and restores as before.
    EXPECT_EQ(effect->Begin(nullptr, 0), EGfxResult::Ok);
    EXPECT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    device->PrepareDraw();
    // The reset ended one run and not the effect itself: the new Begin saves the new tables, and
    // the pass reaches the backend again.
    EXPECT_NE(backend->GetEffectPass(), nullptr);
    EXPECT_EQ(effect->End(), EGfxResult::Ok);
    EXPECT_EQ(device->GetState().renderStates, reset.renderStates);
}
