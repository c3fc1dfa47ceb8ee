// The effect-file parser: techniques, passes, sampler keys, uniform defaults, errors with their lines,
// the shipped button-state effect and the assembled pass sources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/effectfile.h"
#include "testsupport.h"

namespace {

// Pass states, sampler keys and uniform defaults are all held as uint32_t words, so an expected
// float has to be given as its bit pattern: 1.0F becomes 0x3F800000. The copy through memcpy is
// the defined way to read those bits; a pointer cast would break the aliasing rules. Comparing
// words is exact, so 0 and -0 count as different values.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Builds the expected defaults of a float, vector or matrix, one word per component in the order
// given: {1, -2.5F} gives two words, 0x3F800000 and 0xC0200000.
std::vector<uint32_t> FloatWords(std::initializer_list<float> values) {
    std::vector<uint32_t> words;
    for (float value : values) words.push_back(Bits(value));
    return words;
}

// The parser stores an enumerated value as a plain word, so an enumerator has to be cast before it
// can be compared with a state's or key's value.
template <typename TEnum>
uint32_t N(TEnum value) { return static_cast<uint32_t>(value); }

const char* const kTechnique = "#pragma ostrel technique t\n#pragma ostrel pass V F\n";

// Parses text that is meant to be valid and reports the parser's line and message if it is not. A
// function that returns a value cannot use the ASSERT macros, so after a failure it still returns
// the file as the parser left it; a caller that indexes into the result should check the size with
// ASSERT_EQ first.
SGfxEffectFile ParseOrFail(const std::string& text) {
    SGfxEffectFile file;
    SGfxEffectFileError error;
    EXPECT_TRUE(GfxParseEffectFile(text, file, error)) << "line " << error.line << ": " << error.message << "\n" << text;
    return file;
}

}  // namespace

TEST(EffectFile, ReadsTechniquesWithOneAndSeveralPasses) {
    const SGfxEffectFile file = ParseOrFail(
        "#pragma ostrel technique one\n"
        "#pragma ostrel pass MainVertex MainPixel\n"
        "#pragma ostrel technique two\n"
        "#pragma ostrel pass FirstVertex FirstPixel zenable=false cullmode=ccw\n"
        "\n"
        "#pragma ostrel pass SecondVertex SecondPixel alphablendenable=true srcblend=srcalpha destblend=invsrcalpha\n");
    ASSERT_EQ(file.techniques.size(), 2U);
    EXPECT_EQ(file.techniques[0].name, "one");
    // Lines are counted from 1, so that they match what an editor shows.
    EXPECT_EQ(file.techniques[0].line, 1);
    ASSERT_EQ(file.techniques[0].passes.size(), 1U);
    EXPECT_EQ(file.techniques[0].passes[0].vertexEntry, "MainVertex");
    EXPECT_EQ(file.techniques[0].passes[0].fragmentEntry, "MainPixel");
    // A pass without keys holds an empty list; the parser does not fill in states the file leaves
    // unsaid.
    EXPECT_TRUE(file.techniques[0].passes[0].states.empty());
    const SGfxEffectTechnique& two = file.techniques[1];
    EXPECT_EQ(two.name, "two");
    ASSERT_EQ(two.passes.size(), 2U);
    EXPECT_EQ(two.passes[1].vertexEntry, "SecondVertex");
    EXPECT_EQ(two.passes[1].line, 6);
    // States keep the order in which the keys are written, so index 0 is alphablendenable, 1 is
    // srcblend and 2 is destblend.
    ASSERT_EQ(two.passes[1].states.size(), 3U);
    EXPECT_EQ(two.passes[1].states[0].state, EGfxEffectRenderState::AlphaBlendEnable);
    EXPECT_EQ(two.passes[1].states[0].value, 1U);
    EXPECT_EQ(two.passes[1].states[2].state, EGfxEffectRenderState::DestBlend);
    EXPECT_EQ(two.passes[1].states[2].value, N(EGfxEffectBlend::InvSrcAlpha));
    EXPECT_EQ(two.passes[1].states[2].line, 6);
}

TEST(EffectFile, ResolvesPassKeysAndValues) {
    // One row is a whole key=value text as it would stand in a pass line, with the state and the
    // stored word it must give.
    struct Case {
        const char* key;
        EGfxEffectRenderState state;
        uint32_t value;
    };
    // The list type is spelled out because a range-for cannot deduce one from nested braces. The
    // rows cover each way a value becomes a word: booleans as 0 or 1, names as their enumerator,
    // numbers in decimal or hex (0xff gives 255), floats as their bits, and colour masks either as
    // names joined with | and combined by OR, or as a number such as 15.
    for (const Case& c : std::initializer_list<Case>{
             {"alphablendenable=false", EGfxEffectRenderState::AlphaBlendEnable, 0},
             {"zwriteenable=true", EGfxEffectRenderState::ZWriteEnable, 1},
             {"srcblend=one", EGfxEffectRenderState::SrcBlend, N(EGfxEffectBlend::One)},
             {"zfunc=lessequal", EGfxEffectRenderState::ZFunc, N(EGfxEffectCompare::LessEqual)},
             {"alphafunc=greaterequal", EGfxEffectRenderState::AlphaFunc, N(EGfxEffectCompare::GreaterEqual)},
             {"alpharef=8", EGfxEffectRenderState::AlphaRef, 8},
             {"alpharef=0xff", EGfxEffectRenderState::AlphaRef, 255},
             {"cullmode=none", EGfxEffectRenderState::CullMode, N(EGfxEffectCull::None)},
             {"cullmode=cw", EGfxEffectRenderState::CullMode, N(EGfxEffectCull::Clockwise)},
             {"fillmode=wireframe", EGfxEffectRenderState::FillMode, N(EGfxEffectFill::Wireframe)},
             {"blendop=revsubtract", EGfxEffectRenderState::BlendOp, N(EGfxEffectBlendOp::RevSubtract)},
             {"colorwriteenable=red|green|alpha", EGfxEffectRenderState::ColorWriteEnable,
              GfxColorMaskRed | GfxColorMaskGreen | GfxColorMaskAlpha},
             {"colorwriteenable=15", EGfxEffectRenderState::ColorWriteEnable, 15},
             {"texturefactor=0xff181818", EGfxEffectRenderState::TextureFactor, 0xFF181818},
             {"pointscale_b=-2.5", EGfxEffectRenderState::PointScaleB, Bits(-2.5F)},
             {"pointsize_min=1", EGfxEffectRenderState::PointSizeMin, Bits(1.0F)},
             {"vertexblend=2weights", EGfxEffectRenderState::VertexBlend, N(EGfxEffectVertexBlend::Weights2)},
             {"diffusematerialsource=color1", EGfxEffectRenderState::DiffuseMaterialSource,
              N(EGfxEffectMaterialSource::Color1)},
         }) {
        const SGfxEffectFile file = ParseOrFail(std::string("#pragma ostrel technique t\n#pragma ostrel pass V F ") + c.key + "\n");
        ASSERT_EQ(file.techniques.size(), 1U) << c.key;
        // Exactly one state must come out, which also shows that a key does not set further states
        // on the side. The streamed key names the failing row, since all rows share the same
        // source line.
        ASSERT_EQ(file.techniques[0].passes[0].states.size(), 1U) << c.key;
        EXPECT_EQ(file.techniques[0].passes[0].states[0].state, c.state) << c.key;
        EXPECT_EQ(file.techniques[0].passes[0].states[0].value, c.value) << c.key;
    }
}

// A pass key whose value the device would not apply is refused with the line, not kept to draw
// otherwise than the file says; a value that is the device's own way of drawing reads.
TEST(EffectFile, RefusesPassKeysTheDeviceDoesNotApply) {
    // A null reason marks a value that must be accepted; otherwise reason is the end of the
    // expected message.
    struct Case { const char* key; const char* reason; };
    // Most keys are known to the parser with both outcomes, so what decides is the value and not
    // the key: fogenable=false reads while fogenable=true is refused. For slopescaledepthbias the
    // value -0 must pass, so the check has to compare as a number and not by bits, where -0
    // differs from 0.
    for (const Case& c : std::initializer_list<Case>{
             {"shademode=flat", "colours are always interpolated"},
             {"shademode=gouraud", nullptr},
             {"shademode=phong", nullptr},
             {"lastpixel=true", "lines always end before their last pixel"},
             {"lastpixel=false", nullptr},
             {"ditherenable=true", "there is no dithering"},
             {"ditherenable=false", nullptr},
             {"fogenable=true", "there is no fog"},
             {"fogenable=false", nullptr},
             {"rangefogenable=true", "there is no fog"},
             {"fogtablemode=linear", "there is no fog"},
             {"fogvertexmode=none", nullptr},
             {"fogcolor=0xff808080", "there is no fog"},
             {"fogstart=0.5", "there is no fog"},
             {"clipping=false", "geometry is always clipped"},
             {"clipping=true", nullptr},
             {"colorvertex=false", "vertex colours are always used"},
             {"specularmaterialsource=material", "specular comes from the second vertex colour"},
             {"ambientmaterialsource=color1", "ambient and emissive come from the material"},
             {"emissivematerialsource=material", nullptr},
             {"vertexblend=tweening", "there is no tweening"},
             {"vertexblend=0weights", nullptr},
             {"depthbias=0.0001", "there is no depth bias"},
             {"slopescaledepthbias=-0", nullptr},
             {"scissortestenable=true", nullptr},
         }) {
        SGfxEffectFile file;
        SGfxEffectFileError error;
        const std::string text = std::string("#pragma ostrel technique t\n#pragma ostrel pass V F ") + c.key + "\n";
        // The parser is called directly here because ParseOrFail would count the expected refusals
        // as test failures.
        const bool parsed = GfxParseEffectFile(text, file, error);
        EXPECT_EQ(parsed, c.reason == nullptr) << c.key;
        if (c.reason != nullptr) {
            EXPECT_EQ(error.line, 2) << c.key;
            // The message is compared whole and quotes the key together with its value, so
            // "fogstart=0.5" gives: "fogstart=0.5" is not applied by the device: there is no fog.
            EXPECT_EQ(error.message, "\"" + std::string(c.key) + "\" is not applied by the device: " + c.reason);
        }
    }
}

TEST(EffectFile, ReadsSamplerKeys) {
    const SGfxEffectFile file = ParseOrFail(std::string(kTechnique) +
                                           "#pragma ostrel sampler tex1 mipfilter=none mipmaplodbias=-0.5 maxanisotropy=16 addressw=mirroronce\n"
                                           "uniform sampler3D tex1;\n"
                                           "#pragma ostrel sampler ShadowTexture minfilter=anisotropic\n"
                                           "uniform sampler2D ShadowTexture;\n");
    ASSERT_EQ(file.samplers.size(), 2U);
    const SGfxEffectSampler& first = file.samplers[0];
    EXPECT_EQ(first.name, "tex1");
    EXPECT_EQ(first.line, 3);
    ASSERT_EQ(first.keys.size(), 4U);
    EXPECT_EQ(first.keys[0].state, EGfxEffectSamplerState::MipFilter);
    EXPECT_EQ(first.keys[0].value, N(EGfxEffectFilter::None));
    EXPECT_EQ(first.keys[1].state, EGfxEffectSamplerState::MipMapLodBias);
    // A bias is a float and is kept as bits, while maxanisotropy is a whole number kept as it is.
    // Whoever uses a key's word must know its kind to read it back, which is what
    // GfxEffectValueKindOf tells.
    EXPECT_EQ(first.keys[1].value, Bits(-0.5F));
    EXPECT_EQ(first.keys[2].value, 16U);
    EXPECT_EQ(first.keys[3].state, EGfxEffectSamplerState::AddressW);
    EXPECT_EQ(first.keys[3].value, N(EGfxEffectAddress::MirrorOnce));
    EXPECT_EQ(file.samplers[1].keys[0].value, N(EGfxEffectFilter::Anisotropic));
    // The names returned are the spellings used in effect files, lower case and with underscores
    // as in pointscale_a, so they can be set against the text of a file.
    EXPECT_STREQ(GfxEffectStateName(EGfxEffectSamplerState::MipMapLodBias), "mipmaplodbias");
    EXPECT_EQ(GfxEffectValueKindOf(EGfxEffectSamplerState::AddressU), EGfxEffectValueKind::Address);
    EXPECT_STREQ(GfxEffectStateName(EGfxEffectRenderState::PointScaleA), "pointscale_a");
    EXPECT_EQ(GfxEffectValueKindOf(EGfxEffectRenderState::ColorWriteEnable), EGfxEffectValueKind::ColorMask);
}

TEST(EffectFile, ReadsUniformDefaults) {
    // mat4(1.0) puts its argument on the diagonal and zeros elsewhere, unlike vec4(1.0), which
    // repeats it in every component.
    std::vector<uint32_t> identity = FloatWords({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    std::vector<uint32_t> counted;
    // Sixteen different values show that the matrix words keep the order of the initialiser. GLSL
    // fills a matrix column by column, so words 0 to 3 are the first column.
    for (int i = 1; i <= 16; ++i) counted.push_back(Bits(static_cast<float>(i)));
    struct Case {
        const char* declaration;
        EGfxEffectParameterType type;
        // One word per component: 1 for a scalar, 16 for a matrix and none for a sampler, which
        // has no default.
        std::vector<uint32_t> defaults;
    };
    // A uniform without an initialiser gets zeros for its full width. A negative int is stored in
    // two's complement, so -3 is 0xFFFFFFFD. The row with -2147483648 needs the sign read together
    // with the digits, because 2147483648 alone does not fit an int. Precision words such as
    // highp, an f suffix and a missing leading zero are accepted as well.
    for (const Case& c : std::initializer_list<Case>{
             {"uniform float a;", EGfxEffectParameterType::Float, FloatWords({0})},
             {"uniform float a = 0.5;", EGfxEffectParameterType::Float, FloatWords({0.5F})},
             {"uniform float a = -2;", EGfxEffectParameterType::Float, FloatWords({-2})},
             {"uniform float a = 1e-1f;", EGfxEffectParameterType::Float, FloatWords({0.1F})},
             {"uniform highp float a = .25;", EGfxEffectParameterType::Float, FloatWords({0.25F})},
             {"uniform int a;", EGfxEffectParameterType::Int, {0}},
             {"uniform int a = -3;", EGfxEffectParameterType::Int, {static_cast<uint32_t>(-3)}},
             {"uniform int a = 0x10;", EGfxEffectParameterType::Int, {16}},
             {"uniform int a = -2147483648;", EGfxEffectParameterType::Int, {0x80000000U}},
             {"uniform bool a = true;", EGfxEffectParameterType::Bool, {1}},
             {"uniform bool a;", EGfxEffectParameterType::Bool, {0}},
             {"uniform vec2 a = vec2(1.0, -2.5);", EGfxEffectParameterType::Vector2, FloatWords({1, -2.5F})},
             {"uniform vec3 a = vec3(.5);", EGfxEffectParameterType::Vector3, FloatWords({0.5F, 0.5F, 0.5F})},
             {"uniform vec4 a = vec4(1.0);", EGfxEffectParameterType::Vector4, FloatWords({1, 1, 1, 1})},
             {"uniform vec4 a;", EGfxEffectParameterType::Vector4, FloatWords({0, 0, 0, 0})},
             {"uniform mat4 a = mat4(1.0);", EGfxEffectParameterType::Matrix, identity},
             {"uniform mat4 a = mat4(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16);", EGfxEffectParameterType::Matrix, counted},
             {"uniform mat4 a;", EGfxEffectParameterType::Matrix, std::vector<uint32_t>(16, 0)},
             {"uniform sampler2D a;", EGfxEffectParameterType::Sampler2D, {}},
             {"uniform vec4 a =\n  vec4(0.0, 0.25,\n 0.5, 1.0);", EGfxEffectParameterType::Vector4, FloatWords({0, 0.25F, 0.5F, 1})},
         }) {
        const SGfxEffectFile file = ParseOrFail(std::string(kTechnique) + c.declaration + "\n");
        ASSERT_EQ(file.parameters.size(), 1U) << c.declaration;
        EXPECT_EQ(file.parameters[0].name, "a") << c.declaration;
        EXPECT_EQ(file.parameters[0].type, c.type) << c.declaration;
        EXPECT_EQ(file.parameters[0].defaults, c.defaults) << c.declaration;
        EXPECT_EQ(file.parameters[0].line, 3) << c.declaration;
    }
}

TEST(EffectFile, ReadsFileScopeUniformsInOrderAndSkipsCommentsAndBodies) {
    const SGfxEffectFile file = ParseOrFail(
        "// #pragma ostrel technique commented\r\n"
        "#pragma ostrel technique t // the only one\r\n"
        "/* #pragma ostrel technique hidden\r\n"
        "uniform float hidden; */ uniform float first = 1.0, second, third = 3.0;\r\n"
        "#pragma ostrel pass V F\r\n"
        "struct SLight { vec4 colour; };\r\n"
        "#ifdef OSTREL_VERTEX\r\n"
        "uniform vec4 shared = vec4(2.0);\r\n"
        "vec4 V() { float uniformish = 1.0; return vec4(uniformish); }\r\n"
        "#else\r\n"
        "uniform vec4 shared;\r\n"
        "#endif\r\n");
    // Just t is left: the techniques inside the line comment and the block comment are ignored,
    // and the comment after t is not taken for a second name.
    ASSERT_EQ(file.techniques.size(), 1U);
    // One declaration gives first, second and third, and shared is the fourth. The member of
    // SLight and the local uniformish do not count, although the latter begins with the word
    // uniform.
    ASSERT_EQ(file.parameters.size(), 4U);
    EXPECT_EQ(file.parameters[0].name, "first");
    EXPECT_EQ(file.parameters[1].name, "second");
    EXPECT_EQ(file.parameters[2].name, "third");
    EXPECT_EQ(file.parameters[2].defaults, FloatWords({3}));
    // The same uniform declared for each stage is one parameter, with the first declaration's default.
    EXPECT_EQ(file.parameters[3].name, "shared");
    EXPECT_EQ(file.parameters[3].defaults, FloatWords({2, 2, 2, 2}));
    EXPECT_EQ(file.parameters[3].line, 8);
}

// Each row is a file with one mistake, and the parser must stop with the line of that mistake.
TEST(EffectFile, FailsNamingTheLine) {
    // Ends in a space and not in a line end, so a row can append a key directly. Rows that want a
    // bare pass add the \n themselves.
    const std::string pass = "#pragma ostrel pass V F ";
    const std::string technique = "#pragma ostrel technique t\n";
    struct Case {
        std::string text;
        // Counted from 1; 0 means that the error concerns the file as a whole, such as a missing
        // technique or too large a size.
        int line;
        // Need only be a part of the message, so a row can leave out a tail that an earlier row
        // already covers.
        const char* message;
    };
    // Keys are case-sensitive, and ranges are checked before a value is narrowed: 4294967296 is 2
    // to the 32nd and would become 0 in 32 bits. A malformed value is reported as unknown even for
    // a key the device refuses, so fogstart=nan does not give the fog message. A technique without
    // a pass is reported at its own line, and a bad initialiser at the line where the initialiser
    // stands. The NUL is added as a std::string because a plain literal would end at it.
    for (const Case& c : std::initializer_list<Case>{
             {technique + pass + "blend=true\n", 2, "unknown pass key \"blend\""},
             {technique + pass + "AlphaBlendEnable=true\n", 2, "unknown pass key \"AlphaBlendEnable\""},
             {technique + "\n" + pass + "srcblend=alpha\n", 3, "unknown value \"alpha\" of key \"srcblend\""},
             {technique + pass + "alphablendenable=1\n", 2, "unknown value \"1\" of key \"alphablendenable\""},
             {technique + pass + "alpharef=256\n", 2, "unknown value \"256\" of key \"alpharef\""},
             {technique + pass + "alpharef=-1\n", 2, "unknown value \"-1\""},
             {technique + pass + "alpharef=4294967296\n", 2, "unknown value \"4294967296\""},
             {technique + pass + "fogstart=1e999\n", 2, "unknown value \"1e999\""},
             {technique + pass + "fogstart=nan\n", 2, "unknown value \"nan\""},
             {technique + pass + "colorwriteenable=red|purple\n", 2, "unknown value \"red|purple\""},
             {technique + pass + "colorwriteenable=red|\n", 2, "unknown value \"red|\""},
             {technique + pass + "colorwriteenable=16\n", 2, "unknown value \"16\""},
             {technique + pass + "cullmode=\n", 2, "unknown value \"\" of key \"cullmode\""},
             {technique + pass + "zenable = true\n", 2, "expected key=value, found \"zenable\""},
             {technique + pass + "zenable=true zenable=false\n", 2, "key \"zenable\" is given twice"},
             {"\n" + pass + "\n" + technique, 2, "a pass before the first technique"},
             {technique + "#pragma ostrel pass V\n", 2, "expected: #pragma ostrel pass VERTEX FRAGMENT"},
             {technique + "#pragma ostrel pass main F\n", 2, "\"main\" cannot name an entry point"},
             {technique + "#pragma ostrel pass V OstrelOutput\n", 2, "\"OstrelOutput\" cannot name an entry point"},
             {"#pragma ostrel technique\n", 1, "expected: #pragma ostrel technique NAME"},
             {"#pragma ostrel technique a b\n", 1, "expected: #pragma ostrel technique NAME"},
             {technique + pass + "\n" + technique, 3, "technique \"t\" is defined twice"},
             {technique + "#pragma ostrel technique u\n" + pass + "\n", 1, "technique \"t\" has no pass"},
             {"uniform float a;\n", 0, "the file has no technique"},
             {"", 0, "the file has no technique"},
             {technique + pass + "\n#pragma ostrel shader x\n", 3, "unknown #pragma ostrel \"shader\""},
             {"#version 330 core\n" + technique + pass + "\n", 1, "#version is given by the layer"},
             {technique + pass + "\n#pragma ostrel sampler tex0 lodbias=1\nuniform sampler2D tex0;\n", 3,
              "unknown sampler key \"lodbias\""},
             {technique + pass + "\n#pragma ostrel sampler tex0 minfilter=none\nuniform sampler2D tex0;\n", 3,
              "unknown value \"none\" of key \"minfilter\""},
             {technique + pass + "\n#pragma ostrel sampler tex0 maxanisotropy=0\nuniform sampler2D tex0;\n", 3,
              "unknown value \"0\" of key \"maxanisotropy\""},
             {technique + pass + "\n#pragma ostrel sampler tex0\n#pragma ostrel sampler tex0\nuniform sampler2D tex0;\n", 4,
              "sampler \"tex0\" is given twice"},
             {technique + pass + "\nuniform float tex0;\n#pragma ostrel sampler tex0 addressu=clamp\n", 4,
              "sampler \"tex0\" names no sampler2D or sampler3D uniform"},
             {technique + pass + "\n#pragma ostrel sampler missing addressu=clamp\n", 3,
              "sampler \"missing\" names no sampler2D or sampler3D uniform"},
             {technique + pass + "\n\nuniform vec5 a;\n", 4, "uniform of an unknown type \"vec5\""},
             {technique + pass + "\nuniform Block { float a; };\n", 3, "uniform of an unknown type \"Block\""},
             {technique + pass + "\nuniform float a[4];\n", 3, "uniform arrays are not supported: \"a\""},
             {technique + pass + "\nuniform float a b;\n", 3, "unexpected \"b\" after uniform \"a\""},
             {technique + pass + "\nuniform float a = 1.0 + 2.0;\n", 3, "unsupported initialiser of uniform \"a\""},
             {technique + pass + "\nuniform float a = ;\n", 3, "unsupported initialiser of uniform \"a\""},
             {technique + pass + "\nuniform float a = 1e999;\n", 3, "unsupported initialiser of uniform \"a\""},
             {technique + pass + "\nuniform vec4 a = vec4(1.0, 2.0, 3.0);\n", 3, "unsupported initialiser"},
             {technique + pass + "\nuniform vec4 a = vec4(1.0, 2.0, 3.0, 4.0,);\n", 3, "unsupported initialiser"},
             {technique + pass + "\nuniform vec4 a = vec3(1.0);\n", 3, "unsupported initialiser"},
             {technique + pass + "\nuniform vec4 a =\n vec4(1.0, 2.0);\n", 4, "unsupported initialiser"},
             {technique + pass + "\nuniform int a = 1.5;\n", 3, "unsupported initialiser"},
             {technique + pass + "\nuniform bool a = 1;\n", 3, "unsupported initialiser"},
             {technique + pass + "\nuniform sampler2D a = 0;\n", 3, "unsupported initialiser"},
             {technique + pass + "\nuniform float a;\nuniform vec4 a;\n", 4, "uniform \"a\" is declared again with another type"},
             {technique + pass + "\nuniform float ostrelViewport;\n", 3, "\"ostrelViewport\" cannot name a uniform"},
             {technique + pass + "\nuniform float gl_Thing;\n", 3, "\"gl_Thing\" cannot name a uniform"},
             {technique + pass + "\nuniform vec4 inPosition;\n", 3, "\"inPosition\" cannot name a uniform"},
             {technique + pass + "\nuniform vec2 inTexCoord7;\n", 3, "\"inTexCoord7\" cannot name a uniform"},
             {technique + "#pragma ostrel pass inNormal F\n", 2, "\"inNormal\" cannot name an entry point"},
             {technique + pass + "\nuniform float a,;\n", 3, "a uniform without a name"},
             {technique + pass + "\nuniform float;\n", 3, "a uniform without a name"},
             {technique + pass + "\nuniform;\n", 3, "a uniform without a type"},
             {technique + pass + "\nuniform float a\n", 3, "the declaration of a uniform does not end with ;"},
             {technique + pass + "\n/* open\n\n", 3, "a comment does not end"},
             {technique + pass + "\n// a NUL " + std::string(1, '\0') + " here\n", 3, "the file holds a NUL byte"},
             {technique + std::string(1024 * 1024, ' ') + pass + "\n", 0, "the file is larger than 1 MiB"},
         }) {
        // Fresh objects for each row, so that a line or message from the previous row cannot make
        // this one pass.
        SGfxEffectFile file;
        SGfxEffectFileError error;
        EXPECT_FALSE(GfxParseEffectFile(c.text, file, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << error.message;
        // The message actually given is printed too, because a failed find alone would only show a
        // position.
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << "\ngave: " << error.message;
    }
}

TEST(EffectFile, ErrorTextNamesFileAndLine) {
    EXPECT_EQ(GfxEffectFileErrorText("gfx/FX/a.fx", {7, "unknown pass key \"x\""}), "gfx/FX/a.fx(7): unknown pass key \"x\"");
    EXPECT_EQ(GfxEffectFileErrorText("gfx/FX/a.fx", {0, "the file has no technique"}), "gfx/FX/a.fx: the file has no technique");
}

// Pins the names, order and defaults of the effect in the data folder, so a change to that file
// has to be made here too.
TEST(EffectFile, ButtonStateEffectParses) {
    const std::string text = ReadTestFile(std::string(OSTREL_DATA) + "/gfx/FX/buttonstate.fx");
    // Stops here on an empty text, which would otherwise show up as a parse error about a missing
    // technique and hide that the file was not read.
    ASSERT_FALSE(text.empty());
    const SGfxEffectFile file = ParseOrFail(text);
    ASSERT_EQ(file.techniques.size(), 4U);
    // Matched by index with pixels below: technique i must use fragment entry i, while all four
    // share SpriteVertex.
    const char* const techniques[] = {"up", "over", "down", "disable"};
    const char* const pixels[] = {"UpPixel", "OverPixel", "DownPixel", "DisablePixel"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(file.techniques[i].name, techniques[i]);
        ASSERT_EQ(file.techniques[i].passes.size(), 1U) << techniques[i];
        const SGfxEffectPass& pass = file.techniques[i].passes[0];
        EXPECT_EQ(pass.vertexEntry, "SpriteVertex");
        EXPECT_EQ(pass.fragmentEntry, pixels[i]);
        ASSERT_EQ(pass.states.size(), 3U) << techniques[i];
        EXPECT_EQ(pass.states[0].state, EGfxEffectRenderState::AlphaBlendEnable);
        EXPECT_EQ(pass.states[0].value, 1U);
        EXPECT_EQ(pass.states[1].value, N(EGfxEffectBlend::SrcAlpha));
        EXPECT_EQ(pass.states[2].value, N(EGfxEffectBlend::InvSrcAlpha));
    }
    struct Expected {
        const char* name;
        EGfxEffectParameterType type;
        std::vector<uint32_t> defaults;
    };
    // In the order of declaration in the file. Only Color starts with something other than zeros;
    // tex0 is a sampler and has no words at all.
    const std::vector<Expected> parameters = {
        {"tex0", EGfxEffectParameterType::Sampler2D, {}},
        {"WorldViewProjectionMatrix", EGfxEffectParameterType::Matrix, std::vector<uint32_t>(16, 0)},
        {"Color", EGfxEffectParameterType::Vector4, FloatWords({1, 1, 1, 1})},
        {"vXOffset", EGfxEffectParameterType::Float, FloatWords({0})},
    };
    // Must stop on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(file.parameters.size(), parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        EXPECT_EQ(file.parameters[i].name, parameters[i].name);
        EXPECT_EQ(file.parameters[i].type, parameters[i].type) << parameters[i].name;
        EXPECT_EQ(file.parameters[i].defaults, parameters[i].defaults) << parameters[i].name;
    }
    ASSERT_EQ(file.samplers.size(), 1U);
    EXPECT_EQ(file.samplers[0].name, "tex0");
}

TEST(EffectFile, AssemblesPassSourcesAroundTheFile) {
    const std::string text = "#pragma ostrel technique t\n#pragma ostrel pass SpriteVertex OverPixel";  // no line end
    const SGfxEffectFile file = ParseOrFail(text);
    const SGfxEffectPass& pass = file.techniques[0].passes[0];

    const std::string vertex = GfxAssembleEffectPassSource(text, pass, EGfxEffectStage::Vertex);
    // rfind with position 0 can match only at the start, so this asks whether the source begins
    // with the version line. GLSL wants #version before anything else, which is why it is
    // generated here and refused inside an effect file.
    EXPECT_EQ(vertex.rfind("#version 330 core\n", 0), 0U);
    // Samples the generated head: vertex inputs at fixed locations, the direction of the varyings,
    // a prototype of OstrelClip and the define by which the file can pick its vertex part with
    // #ifdef.
    for (const char* part : {"layout(location = 0) in vec4 inPosition;\n", "layout(location = 4) in vec4 inBlendWeights;\n",
                             "layout(location = 15) in vec4 inTexCoord7;\n", "#define OSTREL_VARYING out\n",
                             "vec4 OstrelClip(vec4 position);\n", "#define OSTREL_VERTEX\n"})
        EXPECT_NE(vertex.find(part), std::string::npos) << part;
    // The #line directive restarts the numbering, so the shader compiler's messages give lines of
    // the effect file and not of the assembled source. The file's text follows unchanged, then a
    // main that passes the position returned by the pass's vertex entry through OstrelClip.
    const std::string vertexTail = "#line 1\n" + text + "\nvoid main() { gl_Position = OstrelClip(SpriteVertex()); }\n";
    EXPECT_TRUE(vertex.ends_with(vertexTail)) << vertex;

    const std::string fragment = GfxAssembleEffectPassSource(text, pass, EGfxEffectStage::Fragment);
    EXPECT_EQ(fragment.rfind("#version 330 core\n", 0), 0U);
    // The vertex inputs belong to the vertex stage alone and must not be declared for the fragment
    // stage.
    EXPECT_EQ(fragment.find("inPosition"), std::string::npos);
    for (const char* part : {"#define OSTREL_VARYING in\n", "void OstrelOutput(vec4 color);\n", "#define OSTREL_FRAGMENT\n"})
        EXPECT_NE(fragment.find(part), std::string::npos) << part;
    // The same text and pass serve both stages; only the head and the closing main differ. Here
    // main hands the colour returned by the fragment entry to OstrelOutput, so the entry itself
    // writes no output variable.
    EXPECT_TRUE(fragment.ends_with("#line 1\n" + text + "\nvoid main() { OstrelOutput(OverPixel()); }\n")) << fragment;
}
