// Draws without an effect through the fixed-function family, read back exactly from a 64 x 64 target:
// the frame's texture-factor set-ups, the selection highlight, projected textures through the shadow and
// projector bias matrices, lights and materials, vertex blending (and a blended mesh against the same mesh
// skinned on the processor), point sprites.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/fixedfunctionkey.h"
#include "gfx/gl/glfixedfunction.h"
#include "gfx/gl/glprogram.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/skininfo.h"
#include "gltestsupport.h"

namespace {

using Op = EGfxTextureOp;
using Arg = EGfxTextureArg;
using Ts = EGfxTextureStageState;
using Rs = EGfxRenderState;

// Vertices go to the device as raw bytes with sizeof as the stride, so the members have to stand
// in the order in which the vertex format lays them out: position, then normal.
struct SNormalVertex {
    float x, y, z;
    float nx, ny, nz;
};
constexpr uint32_t NormalVertexFvf = GfxFvfXyz | GfxFvfNormal;

// The blend weight belongs to the position in this format, so it comes straight after z and before
// the colour. One weight is stored; that of the second matrix is 1 minus it.
struct SBlendVertex {
    float x, y, z;
    float weight;
    uint32_t color;
};
constexpr uint32_t BlendVertexFvf = GfxFvfXyzB1 | GfxFvfDiffuse;

SGfxMatrix Translation(float x, float y, float z) {
    SGfxMatrix m;
    GfxMatrixTranslation(&m, x, y, z);
    return m;
}

// The corners run clockwise from the top left with texture coordinates from 0 to 1. There is no
// half-pixel offset, so this suits textures of a single colour or reads well inside the quad, not
// texel-for-texel checks.
std::vector<STexturedVertex> TexturedFan(float x1, float y1, float x2, float y2, uint32_t color) {
    return {{x1, y1, 0.5f, color, 0, 0}, {x2, y1, 0.5f, color, 1, 0}, {x2, y2, 0.5f, color, 1, 1}, {x1, y2, 0.5f, color, 0, 1}};
}

// Binds a 64 x 64 offscreen target with a projection in pixels, so that the tests can give vertex
// positions as pixel coordinates and read the results back exactly. The helpers set render and
// texture stage states directly on the device, where they stay until something overwrites them; a
// test that draws several cases therefore has to set again whatever an earlier case changed.
class FixedFunctionTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        target = MakeTarget(Size, Size, surface);
        ASSERT_EQ(device->SetRenderTarget(0, surface), EGfxResult::Ok);
        device->SetTransform(EGfxTransform::Projection, PixelProjection(Size, Size));
        // Lighting is on by default in D3D and would take the place of the vertex colours, so the
        // tests that light their geometry switch it on themselves.
        device->SetRenderState(Rs::Lighting, 0u);
        ClearTarget(0xFF000000);
    }
    // The resources are let go before the base fixture's TearDown runs, so this fixture holds no
    // reference to a texture or surface by then.
    void TearDown() override {
        textures.clear();
        surface.reset();
        target.reset();
        GlDeviceTest::TearDown();
    }

    template <typename Vertex>
    void Draw(EGfxPrimitiveType type, const std::vector<Vertex>& vertices, uint32_t fvf) {
        // Four vertices make two fan triangles, one point list entry makes one point, and other
        // types are counted as triangle lists. A fan needs at least three vertices, because n - 2
        // is unsigned and would wrap round.
        device->SetFVF(fvf);
        const auto n = static_cast<uint32_t>(vertices.size());
        const uint32_t count = type == EGfxPrimitiveType::TriangleFan ? n - 2 : type == EGfxPrimitiveType::PointList ? n : n / 3;
        // A failed ASSERT here leaves only Draw; the test goes on and its pixel checks still run.
        ASSERT_EQ(device->DrawPrimitiveUP(type, count, vertices.data(), sizeof(Vertex)), EGfxResult::Ok);
    }

    SGfxPixels Read() { return ReadTarget(surface); }

    // A managed A8R8G8B8 texture filled with one colour, with some texels set apart.
    struct STexel {
        uint32_t x, y, color;
    };
    // The texels set apart are written after the fill and have to lie within width and height. The
    // texture is also kept in the fixture's list, so a test can hand the result straight to
    // SetTexture and hold no reference of its own. The checks are EXPECT ones because gtest's
    // ASSERT needs a function that returns void.
    std::shared_ptr<CGfxTexture> MakeTexture(uint32_t width, uint32_t height, uint32_t fill,
                                             const std::vector<STexel>& texels = {}) {
        std::shared_ptr<CGfxTexture> texture;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture),
                  EGfxResult::Ok);
        SGfxLockedRect locked;
        EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), EGfxResult::Ok);
        for (uint32_t y = 0; y < height; ++y) {
            // The pitch is in bytes and may be larger than width x 4, so the row is found on a
            // byte pointer before it is read as texels.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
            for (uint32_t x = 0; x < width; ++x) row[x] = fill;
        }
        for (const STexel& t : texels)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + t.y * locked.pitch)[t.x] = t.color;
        EXPECT_EQ(texture->UnlockRect(0), EGfxResult::Ok);
        textures.push_back(texture);
        return texture;
    }

    // Sets only the colour half of a stage. The alpha half keeps its old operation and arguments
    // until AlphaStage is called.
    void Stage(uint32_t stage, Op colorOp, uint32_t arg1, uint32_t arg2) {
        device->SetTextureStageState(stage, Ts::ColorOp, colorOp);
        device->SetTextureStageState(stage, Ts::ColorArg1, arg1);
        device->SetTextureStageState(stage, Ts::ColorArg2, arg2);
    }
    void AlphaStage(uint32_t stage, Op alphaOp, uint32_t arg1, uint32_t arg2) {
        device->SetTextureStageState(stage, Ts::AlphaOp, alphaOp);
        device->SetTextureStageState(stage, Ts::AlphaArg1, arg1);
        device->SetTextureStageState(stage, Ts::AlphaArg2, arg2);
    }
    static constexpr uint32_t A(Arg arg) { return static_cast<uint32_t>(arg); }

    // The frame's states of a fresh device: alpha blending of one and zero, alpha test from 8, no lighting,
    // stage 0 modulating the texture and the current colour, stages 1 to 3 disabled.
    void FrameDefaults() {
        device->SetRenderState(Rs::AlphaBlendEnable, 1u);
        device->SetRenderState(Rs::AlphaTestEnable, 1u);
        device->SetRenderState(Rs::CullMode, EGfxCull::None);
        device->SetRenderState(Rs::Lighting, 0u);
        device->SetRenderState(Rs::AlphaRef, 8u);
        device->SetRenderState(Rs::AlphaFunc, EGfxCompare::GreaterEqual);
        // One and zero make the source replace the target, alpha included, so the alpha read back
        // is exactly what the stages gave. The blended values that the tests check have alphas of
        // 0x60 and more, well over the alpha test's reference of 8.
        device->SetRenderState(Rs::SrcBlend, EGfxBlend::One);
        device->SetRenderState(Rs::DestBlend, EGfxBlend::Zero);
        for (uint32_t stage = 0; stage < GfxTextureStageCount; ++stage) {
            const Op op = stage == 0 ? Op::Modulate : Op::Disable;
            Stage(stage, op, A(Arg::Texture), A(Arg::Current));
            AlphaStage(stage, op, A(Arg::Texture), A(Arg::Current));
        }
    }

    // The texture-factor blend that particles, water and tiled sprites wrap their draws in.
    void SetTextureFactorBlend(uint32_t color, bool modulate, bool textured, bool textureColourOnly) {
        // Only the states that differ from the defaults are written, so this has to follow
        // ResetTextureBlend. Textured without modulate, for instance, leaves stage 0's operations
        // as they were and relies on them still being Modulate.
        device->SetRenderState(Rs::TextureFactor, color);
        device->SetRenderState(Rs::AlphaBlendEnable, 1u);
        // The shared set-up lets stage 1 work on colour and ends the cascade at stage 2. Where the
        // branches below leave stage 1's arguments alone, it still reads a texture; with none
        // bound there it ends the cascade itself and stage 0's result stands.
        device->SetTextureStageState(1, Ts::ColorOp, Op::Modulate);
        device->SetTextureStageState(1, Ts::AlphaOp, Op::Disable);
        device->SetTextureStageState(2, Ts::ColorOp, Op::Disable);
        // This flag takes precedence over the other two. The colour is the texel alone, without
        // vertex colour or factor, and the factor reaches only the alpha.
        if (textureColourOnly) {
            device->SetTextureStageState(0, Ts::ColorOp, Op::SelectArg1);
            device->SetTextureStageState(0, Ts::ColorArg1, Arg::Texture);
            AlphaStage(0, Op::Modulate, A(Arg::Texture), A(Arg::TFactor));
            return;
        }
        if (textured) {
            device->SetTextureStageState(0, Ts::ColorArg1, Arg::Texture);
            device->SetTextureStageState(0, Ts::ColorArg2, Arg::Current);
            device->SetTextureStageState(0, Ts::AlphaArg1, Arg::Texture);
            device->SetTextureStageState(0, Ts::AlphaArg2, Arg::TFactor);
            device->SetTextureStageState(1, Ts::ColorArg1, Arg::Current);
            device->SetTextureStageState(1, Ts::ColorArg2, Arg::TFactor);
            if (modulate) {
                device->SetTextureStageState(0, Ts::ColorOp, Op::Modulate);
                device->SetTextureStageState(0, Ts::AlphaOp, Op::Modulate);
            } else {
                // Replaces the Modulate set above for stage 1. Stage 0 goes on multiplying texture
                // and vertex colour, so the factor is added to their product and not to the bare
                // texel.
                device->SetTextureStageState(1, Ts::ColorOp, Op::Add);
            }
            return;
        }
        device->SetTextureStageState(0, Ts::ColorArg1, Arg::Current);
        device->SetTextureStageState(0, Ts::ColorArg2, Arg::TFactor);
        device->SetTextureStageState(0, Ts::AlphaArg1, Arg::Current);
        device->SetTextureStageState(0, Ts::AlphaArg2, Arg::TFactor);
        if (modulate) {
            device->SetTextureStageState(0, Ts::ColorOp, Op::Modulate);
            device->SetTextureStageState(0, Ts::AlphaOp, Op::Modulate);
        } else {
            // Only the colour is added. The alpha operation stays at the Modulate left by the
            // reset, so alpha is still vertex alpha times factor alpha: 0xFF x 0xC0 gives 0xC0.
            device->SetTextureStageState(0, Ts::ColorOp, Op::Add);
        }
    }

    // Stage 1's arguments go back to texture and current as well as its operation. If they kept
    // current and factor, a later untextured blend would no longer stop at stage 1 and would apply
    // the factor twice.
    void ResetTextureBlend() {
        device->SetRenderState(Rs::TextureFactor, 0xFFFFFFFFu);
        Stage(0, Op::Modulate, A(Arg::Texture), A(Arg::Current));
        device->SetTextureStageState(1, Ts::ColorArg1, Arg::Texture);
        device->SetTextureStageState(1, Ts::ColorArg2, Arg::Current);
        device->SetTextureStageState(1, Ts::ColorOp, Op::Disable);
        AlphaStage(0, Op::Modulate, A(Arg::Texture), A(Arg::Current));
    }

    std::shared_ptr<CGfxTexture> target;
    std::shared_ptr<CGfxSurface> surface;
    // Holds what MakeTexture made until TearDown.
    std::vector<std::shared_ptr<CGfxTexture>> textures;
};

// Texel T = (a 0x80, r 0xC0, g 0x60, b 0x30), vertex colour V = 0xFF408040, texture factor F = 0xC0FF8040.
TEST_F(FixedFunctionTest, TextureFactorSetUpsGiveTheirPixels) {
    std::shared_ptr<CGfxTexture> texel = MakeTexture(2, 2, 0x80C06030);
    struct Case {
        const char* what;
        bool textured, modulate, textureColourOnly;
        // For the first case green is 0x60 x 0x80 / 255 = 0x30, then 0x30 x 0x80 / 255 = 0x18.
        // Sums saturate: in the second case red is 0x30 + 0xFF and stays at 0xFF, while blue is
        // 0x0C + 0x40 = 0x4C.
        uint32_t expected;  // with the blend
        // Without a texture stage 0 still asks for one, so the cascade ends at once and the vertex
        // colour comes through unchanged.
        uint32_t reset;     // after ResetTextureBlend
    };
    for (const Case& c : std::initializer_list<Case>{
             // T x V x F; alpha T x F (stage 1's alpha disabled passes it)
             {"textured, modulate", true, true, false, 0x60301803, 0x8030300C},
             // T x V + F; alpha T x F
             {"textured, add", true, false, false, 0x60FFB04C, 0x8030300C},
             // V x F, alpha V x F; stage 1 reads the missing texture first and ends the cascade
             {"untextured, modulate", false, true, false, 0xC0404010, 0xFF408040},
             // V + F, alpha V x F
             {"untextured, add", false, false, false, 0xC0FFFF80, 0xFF408040},
             // T, alpha T x F
             {"texture colour only", true, false, true, 0x60C06030, 0x8030300C},
         }) {
        // The target is not cleared between cases: each one draws the same two rectangles, and
        // blending with one and zero overwrites what the last case left.
        FrameDefaults();
        ResetTextureBlend();
        device->SetTexture(0, c.textured ? texel : nullptr);
        SetTextureFactorBlend(0xC0FF8040, c.modulate, c.textured, c.textureColourOnly);
        Draw(EGfxPrimitiveType::TriangleFan, TexturedFan(8, 8, 24, 24, 0xFF408040), TexturedVertexFvf);
        ResetTextureBlend();
        // The second quad is drawn beside the first after the reset, which shows that nothing of
        // the blend is left behind for later draws.
        Draw(EGfxPrimitiveType::TriangleFan, TexturedFan(32, 8, 48, 24, 0xFF408040), TexturedVertexFvf);
        const SGfxPixels pixels = Read();
        EXPECT_EQ(pixels.At(16, 16), c.expected) << c.what << std::hex << " got " << pixels.At(16, 16);
        EXPECT_EQ(pixels.At(40, 16), c.reset) << c.what << std::hex << " got " << pixels.At(40, 16);
    }
}

TEST_F(FixedFunctionTest, ASecondFrameOfTheSameSetUpsCompilesNothing) {
    std::shared_ptr<CGfxTexture> texel = MakeTexture(2, 2, 0x80C06030);
    // The five sets are those of the test above: 0 and 1 textured with modulate and add, 2 and 3
    // the same without a texture, 4 the texture's colour only. Each draws once with the blend and
    // once after the reset.
    auto frame = [&](uint32_t factor) {
        for (int set = 0; set < 5; ++set) {
            FrameDefaults();
            ResetTextureBlend();
            const bool textured = set != 2 && set != 3;
            device->SetTexture(0, textured ? texel : nullptr);
            SetTextureFactorBlend(factor, set % 2 == 0, textured, set == 4);
            Draw(EGfxPrimitiveType::TriangleFan, TexturedFan(8, 8, 24, 24, 0xFF408040), TexturedVertexFvf);
            ResetTextureBlend();
            Draw(EGfxPrimitiveType::TriangleFan, TexturedFan(32, 8, 48, 24, 0xFF408040), TexturedVertexFvf);
        }
        backend->Flush();
    };
    frame(0xC0FF8040);
    // By now each combination of stages has been drawn once, so the second frame should find all
    // its programs ready and leave this count alone.
    const size_t programs = backend->GetFixedFunctionProgramCount();
    // Another factor, world and viewport: uniforms, not programs.
    device->SetTransform(EGfxTransform::World, Translation(1, 2, 0));
    SGfxViewport viewport{0, 0, 32, 32, 0.0f, 1.0f};
    device->SetViewport(viewport);
    frame(0x80102030);
    EXPECT_EQ(backend->GetFixedFunctionProgramCount(), programs);
}

// Every key the family can be asked for builds: each operation on colour and alpha with every source and
// both modifiers, both texture kinds with every coordinate source and projection, lighting with each
// option, every blend-weight count, points with sprites and scaling.
TEST_F(FixedFunctionTest, EveryKindOfKeyBuildsItsProgram) {
    uint32_t epilogueVertex = 0, epilogueFragment = 0;
    std::string errors;
    // The two epilogue shaders are compiled once and handed to every program built below, so the
    // test cannot go on without them.
    ASSERT_TRUE(GlCompileEpilogue(epilogueVertex, epilogueFragment, errors)) << errors;
    std::vector<std::pair<std::string, SGfxFixedFunctionKey>> keys;
    const auto lastOp = static_cast<uint8_t>(Op::Lerp);
    // One key per operation, with the other fields rotated by op + stage so that they vary without
    // a loop of their own. For op 4 and stage 5 the sum is 9: first source 2, second source 5, no
    // texture, camera-space coordinates and a transform of four components, projected.
    for (uint8_t op = 1; op <= lastOp; ++op) {
        SGfxFixedFunctionKey key;
        key.stageCount = GfxTextureStageCount;
        for (uint32_t stage = 0; stage < GfxTextureStageCount; ++stage) {
            SGfxStageKey& s = key.stages[stage];
            s.colorOp = s.alphaOp = op;
            // The remainder is taken before the modifier is combined with it, so the source stays
            // within 0 .. 6 and the flag is put on top.
            s.colorArg1 = static_cast<uint8_t>((op + stage) % 7 | GfxTextureArgComplement);
            s.colorArg2 = static_cast<uint8_t>((op + stage + 3) % 7 | GfxTextureArgAlphaReplicate);
            s.alphaArg1 = static_cast<uint8_t>(stage % 7 | GfxTextureArgComplement | GfxTextureArgAlphaReplicate);
            s.alphaArg2 = static_cast<uint8_t>(stage + 2);
            s.texture = (op + stage) % 3 == 0 ? EGfxStageTexture::None
                        : (op + stage) % 3 == 1 ? EGfxStageTexture::Texture2d : EGfxStageTexture::Volume;
            s.coordIndex = static_cast<uint8_t>((op + stage) % GfxFvfMaxTexCoordSets);
            s.cameraSpace = (op + stage) % 2;
            s.transformCount = static_cast<uint8_t>((op + stage) % 5);
            // Only transforms of three or four components are projected, so counts 0 to 2 build
            // the unprojected lookup.
            s.projected = s.transformCount >= 3;
        }
        keys.emplace_back("operation " + std::to_string(op), key);
    }
    // Four weight counts, lit or not, points or not: 16 keys with one plain textured stage, so
    // that these vary the vertex side.
    for (uint8_t weights = 0; weights <= 3; ++weights)
        for (uint8_t lit = 0; lit <= 1; ++lit)
            for (uint8_t points = 0; points <= 1; ++points) {
                SGfxFixedFunctionKey key;
                // Even weight counts carry normal, diffuse and specular and odd ones none of them,
                // so lighting is also built for vertices without a normal.
                key.attributes = static_cast<uint8_t>(weights % 2 == 0 ? GfxKeyNormal | GfxKeyDiffuse | GfxKeySpecular : 0);
                key.texCoordSets = static_cast<uint8_t>(2 * weights);
                key.lighting = lit;
                // Specular is on for every lit key and also for unlit ones with an odd weight
                // count. The local viewer needs lighting and two or three weights.
                key.specular = static_cast<uint8_t>(lit | (weights % 2));
                key.localViewer = static_cast<uint8_t>(lit & (weights / 2));
                key.normalizeNormals = lit;
                key.blendWeights = weights;
                key.points = key.pointSprite = key.pointScale = points;
                key.stageCount = 1;
                key.stages[0] = {static_cast<uint8_t>(Op::Modulate), A(Arg::Texture), A(Arg::Current),
                                 static_cast<uint8_t>(Op::SelectArg1), A(Arg::Texture), 0, EGfxStageTexture::Texture2d};
                keys.emplace_back("weights " + std::to_string(weights) + ", lit " + std::to_string(lit) + ", points " +
                                      std::to_string(points),
                                  key);
            }
    for (auto& [what, key] : keys) {
        SGlProgram program;
        std::string log;
        // EXPECT lets the loop run on after a failure, so one run names every key that does not
        // build, each with its log.
        EXPECT_TRUE(GlBuildFixedFunctionProgram(key, epilogueVertex, epilogueFragment, program, log)) << what << ": " << log;
        GlDeleteProgram(program);
    }
    // The shared shaders are deleted only after the last program has been built with them.
    glDeleteShader(epilogueVertex);
    glDeleteShader(epilogueFragment);
}

TEST_F(FixedFunctionTest, TheSelectionAddsItsTextureFactorWithNothingBound) {
    // With one and one as blend factors the drawn colour is added to this one: 0x20 + 0x18 = 0x38,
    // 0x40 + 0x18 = 0x58, 0x60 + 0x18 = 0x78. Alpha saturates at 0xFF.
    ClearTarget(0xFF204060);
    device->SetRenderState(Rs::AlphaBlendEnable, 1u);
    device->SetRenderState(Rs::SrcBlend, EGfxBlend::One);
    device->SetRenderState(Rs::DestBlend, EGfxBlend::One);
    // SelectArg2 passes the factor alone. The quad's vertex colour is a strong red, so it would
    // show at once if the stage fell back to the vertex colour.
    device->SetTextureStageState(0, Ts::ColorOp, Op::SelectArg2);
    device->SetTextureStageState(0, Ts::ColorArg2, Arg::TFactor);
    device->SetTextureStageState(0, Ts::AlphaOp, Op::SelectArg2);
    device->SetTextureStageState(0, Ts::AlphaArg2, Arg::TFactor);
    device->SetRenderState(Rs::TextureFactor, 0xFF181818u);
    // COLORARG1 is still TEXTURE and nothing is bound: the stage reads only its second argument.
    Draw(EGfxPrimitiveType::TriangleFan, RectFan(8, 8, 24, 24, 0xFF800000), ColorVertexFvf);
    EXPECT_EQ(CountMismatches(Read(), 8, 8, 24, 24, 0xFF385878, 0xFF204060), 0);
}

TEST_F(FixedFunctionTest, AProjectedTextureLandsItsTexelOnThePixel) {
    struct Case {
        const char* what;
        uint32_t size;  // of the texture
        float bias;     // the bias matrix's t
        uint32_t texelX, texelY;
    };
    // Pixel (x, y) sits at camera-space (x, y): projected to (x / 64, y / 64) + 0.5 / size, texel (x, y) x
    // size / 64 with the half-texel bias; (10, 20) takes the red texel.
    for (const Case& c : std::initializer_list<Case>{
             {"the shadow map's bias, size 1024", 1024, 0.5f + 0.5f / 1024, 160, 320},
             {"the projector's bias", 256, 0.500244140625f, 40, 80},
         }) {
        // The texture is blue but for one red texel. Neighbouring pixels lie 1024 / 64 = 16 or 256
        // / 64 = 4 texels apart, so only pixel (10, 20) can hit it, and a small error in the
        // matrices loses it. The second bias exceeds a half by 0.000244, which over 256 texels is
        // 0.0625 of a texel: still within texel 40.
        device->SetTexture(0, MakeTexture(c.size, c.size, 0xFF0000FF, {{c.texelX, c.texelY, 0xFFFF0000}}));
        Stage(0, Op::SelectArg1, A(Arg::Texture), A(Arg::Current));
        AlphaStage(0, Op::SelectArg1, A(Arg::Texture), A(Arg::Current));
        // The vertices carry no texture coordinates; the stage takes their camera-space position
        // instead and runs it through the Texture0 matrix.
        device->SetTextureStageState(0, Ts::TexCoordIndex, GfxTexCoordCameraSpacePosition);
        device->SetTextureStageState(0, Ts::TextureTransformFlags,
                                     GfxTextureTransformCount4 | GfxTextureTransformProjected);
        // The light's view and projection: the camera's pixels onto clip space, scaled by 2 so that only the
        // division by w brings them back.
        SGfxMatrix light = PixelProjection(Size, Size);
        for (auto& row : light.m)
            for (float& value : row) value *= 2.0f;
        SGfxMatrix bias{};
        // Turns clip space from -1 .. 1 into texture space from 0 .. 1, with y negated because v
        // grows downwards. Pixel 10 lies at clip x = -0.6875, and -0.34375 + 0.5 = 0.15625, which
        // is texel 160 of 1024.
        bias.m[0][0] = 0.5f;
        bias.m[1][1] = -0.5f;
        // The third column feeds only the third coordinate, which a lookup in a two-dimensional
        // texture does not read.
        bias.m[2][2] = 16777216.0f;
        bias.m[3][0] = c.bias;
        bias.m[3][1] = c.bias;
        bias.m[3][2] = -400000.0f;
        bias.m[3][3] = 1.0f;
        SGfxMatrix transform;
        // Vectors are rows here, so the light's matrix stands on the left and is applied before
        // the bias.
        GfxMatrixMultiply(&transform, &light, &bias);
        device->SetTransform(EGfxTransform::Texture0, transform);
        Draw(EGfxPrimitiveType::TriangleFan, RectFan(0, 0, Size, Size, 0xFFFFFFFF), ColorVertexFvf);
        EXPECT_EQ(CountMismatches(Read(), 10, 20, 11, 21, 0xFFFF0000, 0xFF0000FF), 0) << c.what;
    }
}

TEST_F(FixedFunctionTest, LightsAndMaterialsFollowTheLightingFormula) {
    struct Case {
        const char* what;
        SGfxLight light;
        bool lightOn, specular;
        SGfxMaterial material;
        uint32_t ambient;
        // The highlight depends on the direction to the eye, so the quad is centred on the view
        // axis to give its four corners the same angle and with it one flat colour.
        bool centred;  // the quad centred on the view axis at depth 10 (for a highlight alike at every corner)
        uint32_t expected;
    };
    SGfxLight directional = GfxDefaultLight();
    directional.direction = {0.0f, 0.6f, 0.8f};  // N.L = 0.8 on the quad facing the eye
    directional.diffuse = {1.0f, 0.5f, 0.3f, 1.0f};
    directional.ambient = {0.1f, 0.1f, 0.1f, 1.0f};
    SGfxLight point;
    point.type = EGfxLightType::Point;
    // Equal distances make the four corners, and so the whole quad, the same colour when light is
    // worked out per vertex. Worked out per pixel, the middle would be brighter, being only 4 from
    // the light.
    point.position = {16.0f, 16.0f, -3.5f};  // 12 from every corner, 4 in front: N.L = 1/3
    point.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    point.range = 100.0f;
    point.attenuation0 = 1.0f;
    point.attenuation1 = 0.0625f;  // 1 / (1 + 0.0625 x 12) = 1 / 1.75
    SGfxLight highlight = GfxDefaultLight();
    highlight.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    // The members are diffuse, ambient, specular, emissive and power, in that order.
    SGfxMaterial lit{{0.5f, 0.5f, 1.0f, 1.0f}, {0.2f, 0.4f, 0.6f, 1.0f}, {}, {0.1f, 0.0f, 0.0f, 0.0f}, 0.0f};
    SGfxMaterial grey{{0.9f, 0.6f, 0.3f, 1.0f}, {}, {}, {}, 0.0f};
    SGfxMaterial shiny{{0.2f, 0.2f, 0.2f, 1.0f}, {}, {0.5f, 0.5f, 0.5f, 1.0f}, {}, 4.0f};
    SGfxMaterial glowing{{0.0f, 0.0f, 0.0f, 1.0f}, {}, {}, {0.25f, 0.375f, 0.75f, 0.0f}, 0.0f};
    for (const Case& c : std::initializer_list<Case>{
             // 0.1 + 0.2 x (32/255 + 0.1) + 0.5 x 1 x 0.8, 0.4 x 0.2255 + 0.5 x 0.5 x 0.8, 0.6 x 0.2255 + 0.3 x 0.8
             {"directional with ambient and emissive", directional, true, false, lit, 0x00202020, false, 0xFF8B4A60},
             // material diffuse x 1/3 / 1.75
             {"point with attenuation", point, true, false, grey, 0, false, 0xFF2C1D0F},
             // 0.2 + 0.5 x (N.H)^4 with H half-way between the eye (local viewer) and the light: N.H = 0.91167
             {"specular on", highlight, true, true, shiny, 0, true, 0xFF8B8B8B},
             {"specular off", highlight, true, false, shiny, 0, true, 0xFF333333},
             {"emissive only", highlight, false, false, glowing, 0, false, 0xFF4060BF},
         }) {
        // The device keeps its states from case to case, so every round writes all that the
        // formula depends on: lighting, specular, ambient, the light, the material and both
        // matrices.
        ClearTarget(0xFF000000);
        device->SetRenderState(Rs::Lighting, 1u);
        device->SetRenderState(Rs::SpecularEnable, c.specular ? 1u : 0u);
        device->SetRenderState(Rs::Ambient, c.ambient);
        // Every case reuses light 9, so switching it off for the emissive case leaves no light on.
        // The index is not 0, which also covers lights whose number differs from their place among
        // the enabled ones.
        device->SetLight(9, c.light);
        device->LightEnable(9, c.lightOn);
        device->SetMaterial(c.material);
        float x = 8, y = 8, z = 0.5f;
        if (c.centred) {
            // The view shifts the target's centre to the axis: 24 .. 40 becomes -8 .. 8, which the
            // projection takes to -0.25 .. 0.25 and so back to pixels 24 .. 40. Depth 10 x 0.05 =
            // 0.5 lies inside the range. A corner at (8, 8, 10) is sqrt(228) = 15.1 away, so the
            // eye's cosine is 0.6623 and N.H = sqrt((1 + 0.6623) / 2) = 0.91167.
            device->SetTransform(EGfxTransform::View, Translation(-32, -32, 0));
            SGfxMatrix projection{};
            projection.m[0][0] = 1.0f / 32;
            projection.m[1][1] = -1.0f / 32;
            projection.m[2][2] = 0.05f;
            projection.m[3][3] = 1.0f;
            device->SetTransform(EGfxTransform::Projection, projection);
            x = y = 24, z = 10;
        } else {
            // Puts back what a centred case before this one may have changed.
            device->SetTransform(EGfxTransform::View, GfxIdentityMatrix());
            device->SetTransform(EGfxTransform::Projection, PixelProjection(Size, Size));
        }
        const std::vector<SNormalVertex> quad = {{x, y, z, 0, 0, -1},
                                                 {x + 16, y, z, 0, 0, -1},
                                                 {x + 16, y + 16, z, 0, 0, -1},
                                                 {x, y + 16, z, 0, 0, -1}};
        Draw(EGfxPrimitiveType::TriangleFan, quad, NormalVertexFvf);
        const int left = static_cast<int>(c.centred ? 24 : 8);
        EXPECT_EQ(CountMismatches(Read(), left, left, left + 16, left + 16, c.expected, 0xFF000000), 0)
            << c.what << std::hex << " got " << Read().At(left + 8, left + 8);
    }
}

TEST_F(FixedFunctionTest, OnlyTheFirstEightEnabledLightsLight) {
    device->SetRenderState(Rs::Lighting, 1u);
    device->SetMaterial({{1.0f, 1.0f, 1.0f, 1.0f}, {}, {}, {}, 0.0f});
    SGfxLight dark = GfxDefaultLight();
    dark.diffuse = {0.0f, 0.0f, 0.0f, 0.0f};
    // Eight black lights with indices 0, 3 .. 21 use up the places without adding anything. The
    // white light comes last both by index and by order of enabling.
    for (uint32_t index = 0; index < 8; ++index) {
        device->SetLight(index * 3, dark);
        device->LightEnable(index * 3, true);
    }
    SGfxLight ninth = GfxDefaultLight();  // white, straight at the quad
    device->SetLight(100, ninth);
    device->LightEnable(100, true);
    const std::vector<SNormalVertex> quad = {{8, 8, 0.5f, 0, 0, -1}, {24, 8, 0.5f, 0, 0, -1}, {24, 24, 0.5f, 0, 0, -1},
                                             {8, 24, 0.5f, 0, 0, -1}};
    Draw(EGfxPrimitiveType::TriangleFan, quad, NormalVertexFvf);
    EXPECT_EQ(Read().At(16, 16), 0xFF000000u);
    // With one black light gone the white one falls within the first eight, so the same quad turns
    // from black to full white.
    device->LightEnable(0, false);  // the ninth becomes the eighth
    Draw(EGfxPrimitiveType::TriangleFan, quad, NormalVertexFvf);
    EXPECT_EQ(Read().At(16, 16), 0xFFFFFFFFu);
}

TEST_F(FixedFunctionTest, VertexBlendingMovesAQuadByItsWeightedMatrices) {
    // The stored weight of 0.25 belongs to world matrix 0, and matrix 1 gets the remaining 0.75.
    device->SetRenderState(Rs::VertexBlend, EGfxVertexBlend::Weights1);
    device->SetTransform(GfxWorldMatrix(0), Translation(16, 0, 0));
    device->SetTransform(GfxWorldMatrix(1), Translation(0, 8, 0));
    // 0.25 x (16, 0) + 0.75 x (0, 8) = (4, 6)
    const std::vector<SBlendVertex> quad = {{8, 8, 0.5f, 0.25f, 0xFF00FF00},
                                            {16, 8, 0.5f, 0.25f, 0xFF00FF00},
                                            {16, 16, 0.5f, 0.25f, 0xFF00FF00},
                                            {8, 16, 0.5f, 0.25f, 0xFF00FF00}};
    Draw(EGfxPrimitiveType::TriangleFan, quad, BlendVertexFvf);
    // The square 8 .. 16 moved by (4, 6) covers 12 .. 20 across and 14 .. 22 down.
    EXPECT_EQ(CountMismatches(Read(), 12, 14, 20, 22, 0xFF00FF00, 0xFF000000), 0);
    // Blending off: world matrix 0 alone.
    ClearTarget(0xFF000000);
    // The vertices still carry their weight, which no longer counts: matrix 0 moves the quad by
    // its full 16 to 24 .. 32.
    device->SetRenderState(Rs::VertexBlend, EGfxVertexBlend::Disable);
    Draw(EGfxPrimitiveType::TriangleFan, quad, BlendVertexFvf);
    EXPECT_EQ(CountMismatches(Read(), 24, 8, 32, 16, 0xFF00FF00, 0xFF000000), 0);
}

// Blended normals follow their matrices as unblended ones do, by the inverse transpose: a world scaled by 4
// lights a quad facing the light at a quarter (no NORMALIZENORMALS), whether it is world matrix 0 alone or
// blended from two copies of it.
TEST_F(FixedFunctionTest, BlendedNormalsLightAsUnblendedOnes) {
    // The weight stands between position and normal, as the vertex format given to Draw lays them
    // out.
    struct SLitBlendVertex {
        float x, y, z;
        float weight;
        float nx, ny, nz;
    };
    device->SetRenderState(Rs::Lighting, 1u);
    device->SetMaterial({{1.0f, 1.0f, 1.0f, 1.0f}, {}, {}, {}, 0.0f});
    device->SetLight(0, GfxDefaultLight());  // white, along +z onto the quad's face
    device->LightEnable(0, true);
    SGfxMatrix scaled;
    // The inverse transpose of a scale by 4 shortens the normal to 1/4, and 0.25 x 255 rounds to
    // 0x40. Normals moved by the matrix itself would become 4 long and saturate to white.
    GfxMatrixScaling(&scaled, 4.0f, 4.0f, 4.0f);
    device->SetTransform(GfxWorldMatrix(0), scaled);
    device->SetTransform(GfxWorldMatrix(1), scaled);
    struct Case {
        const char* what;
        EGfxVertexBlend blend;
        float weight;
    };
    // Both matrices are equal, so the weight must make no difference: all three cases expect the
    // same grey on the same pixels.
    for (const Case& c : std::initializer_list<Case>{{"world matrix 0 alone", EGfxVertexBlend::Disable, 1.0f},
                                                     {"all on matrix 0", EGfxVertexBlend::Weights1, 1.0f},
                                                     {"shared by both", EGfxVertexBlend::Weights1, 0.5f}}) {
        ClearTarget(0xFF000000);
        device->SetRenderState(Rs::VertexBlend, c.blend);
        // The world matrix scales the position as well, so 2 .. 6 lands on pixels 8 .. 24 and
        // depth 0.1 becomes 0.4.
        const std::vector<SLitBlendVertex> quad = {{2, 2, 0.1f, c.weight, 0, 0, -1},
                                                   {6, 2, 0.1f, c.weight, 0, 0, -1},
                                                   {6, 6, 0.1f, c.weight, 0, 0, -1},
                                                   {2, 6, 0.1f, c.weight, 0, 0, -1}};
        Draw(EGfxPrimitiveType::TriangleFan, quad, GfxFvfXyzB1 | GfxFvfNormal);
        EXPECT_EQ(CountMismatches(Read(), 8, 8, 24, 24, 0xFF404040, 0xFF000000), 0)
            << c.what << std::hex << " got " << Read().At(16, 16);
    }
}

// Skins one quad twice, first with blended world matrices on the device and then through
// UpdateSkinnedMesh into the vertex buffer, and compares the two images pixel by pixel.
TEST_F(FixedFunctionTest, ABlendedMeshCoversTheSamePixelsAsTheMeshSkinnedOnTheProcessor) {
    // A quad of two triangles; its top corners follow bone 1 alone, its bottom ones 0.25 bone 0 and
    // 0.75 bone 1.
    std::shared_ptr<CGfxMesh> mesh;
    ASSERT_EQ(GfxCreateMeshFVF(2, 4, GfxMeshManaged, NormalVertexFvf, device, mesh), EGfxResult::Ok);
    const SNormalVertex corners[4] = {{8, 8, 0.5f, 0, 0, -1}, {24, 8, 0.5f, 0, 0, -1}, {24, 24, 0.5f, 0, 0, -1},
                                      {8, 24, 0.5f, 0, 0, -1}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(corners);
    ASSERT_EQ(mesh->Write(std::vector<uint8_t>(bytes, bytes + sizeof corners), {0, 1, 2, 0, 2, 3}), EGfxResult::Ok);
    std::shared_ptr<CGfxSkinInfo> skin;
    ASSERT_EQ(GfxCreateSkinInfoFVF(4, NormalVertexFvf, 2, &skin), EGfxResult::Ok);
    // The weights of each vertex add up to 1 over the two bones: 0 + 1 at the top, 0.25 + 0.75 at
    // the bottom.
    ASSERT_EQ(skin->SetBoneInfluence(0, {2, 3}, {0.25f, 0.25f}), EGfxResult::Ok);
    ASSERT_EQ(skin->SetBoneInfluence(1, {0, 1, 2, 3}, {1.0f, 1.0f, 0.75f, 0.75f}), EGfxResult::Ok);
    // Bone 1 gets an offset so that leaving it out would show. Offset (0, -4) followed by the
    // bone's (4, 12) moves a vertex by (4, 8).
    ASSERT_EQ(skin->SetBoneOffsetMatrix(1, Translation(0, -4, 0)), EGfxResult::Ok);
    const SGfxMatrix bones[2] = {Translation(16, 0, 0), Translation(4, 12, 0)};

    uint32_t influences = 0;
    std::vector<SGfxBoneCombination> combinations;
    std::shared_ptr<CGfxMesh> blended;
    ASSERT_EQ(skin->ConvertToBlendedMesh(*mesh, GfxMeshManaged, nullptr, nullptr, nullptr, nullptr, &influences,
                                         &combinations, &blended),
              EGfxResult::Ok);
    // The bottom corners follow two bones, so two matrices are blended per vertex.
    ASSERT_EQ(influences, 2u);
    // The state counts the stored weights, and the last one is implied, so two influences need the
    // value 1.
    device->SetRenderState(Rs::VertexBlend, influences - 1);
    for (uint32_t i = 0; i < combinations.size(); ++i) {
        // Each combination is a subset with its own palette: slot n names the bone whose matrix
        // belongs in world matrix n. These have to be set before that subset is drawn.
        for (uint32_t slot = 0; slot < combinations[i].boneIds.size(); ++slot) {
            const uint32_t bone = combinations[i].boneIds[slot];
            if (bone == GfxUnusedBone) continue;
            SGfxMatrix world;
            const SGfxMatrix offset = skin->GetBoneOffsetMatrix(bone);
            // The offset is applied first and the bone's transform after it, the same order as for
            // the processor's matrices below.
            GfxMatrixMultiply(&world, &offset, &bones[bone]);
            device->SetTransform(GfxWorldMatrix(slot), world);
        }
        ASSERT_EQ(blended->DrawSubset(i), EGfxResult::Ok);
    }
    const SGfxPixels byCard = Read();

    ClearTarget(0xFF000000);
    device->SetRenderState(Rs::VertexBlend, EGfxVertexBlend::Disable);
    // The loop above left a bone's matrix in world matrix 0. The vertices skinned on the processor
    // already include their bones, so they need the identity here.
    device->SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    SGfxMatrix offsetBones[2];
    for (uint32_t bone = 0; bone < 2; ++bone) {
        const SGfxMatrix offset = skin->GetBoneOffsetMatrix(bone);
        GfxMatrixMultiply(&offsetBones[bone], &offset, &bones[bone]);
    }
    void* skinned = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, &skinned), EGfxResult::Ok);
    // The source is the untouched corner array and the destination the locked buffer, so skinning
    // does not read vertices that it has already written.
    ASSERT_EQ(skin->UpdateSkinnedMesh(offsetBones, nullptr, 2, corners, skinned), EGfxResult::Ok);
    ASSERT_EQ(mesh->UnlockVertexBuffer(), EGfxResult::Ok);
    ASSERT_EQ(mesh->DrawSubset(0), EGfxResult::Ok);
    const SGfxPixels byProcessor = Read();

    // Top corners (8, 8) and (24, 8) move by (4, 8); bottom ones by 0.25 x (16, 0) + 0.75 x (4, 8) = (7, 6).
    int covered = 0;
    for (int y = 0; y < byCard.height; ++y)
        for (int x = 0; x < byCard.width; ++x) {
            EXPECT_EQ(byCard.At(x, y), byProcessor.At(x, y)) << x << ", " << y;
            covered += byCard.At(x, y) == 0xFFFFFFFFu;
        }
    // Two empty images would match as well. The quad is 16 wide and 14 high, some 224 pixels, so
    // more than 200 white ones show that it was really drawn.
    EXPECT_GT(covered, 200);
    // The moved quad runs from (12, 16) at its top left to (31, 30) at its bottom right: (20, 20)
    // lies inside, and (10, 10), which the unmoved quad would cover, lies outside.
    EXPECT_EQ(byCard.At(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(byCard.At(10, 10), 0xFF000000u);
}

TEST_F(FixedFunctionTest, PointSpritesTakeTheirSizeAndTheTexturesTopRowOnTop) {
    // The upper row of texels is red and the lower one blue, so a sprite drawn upside down swaps
    // its halves.
    device->SetTexture(0, MakeTexture(2, 2, 0xFF0000FF, {{0, 0, 0xFFFF0000}, {1, 0, 0xFFFF0000}}));
    device->SetRenderState(Rs::PointSpriteEnable, 1u);
    // Render states hold 32-bit integers, so a float setting is passed as its bit pattern and not
    // converted to a whole number.
    device->SetRenderState(Rs::PointSize, GfxFloatBits(8.0f));
    Draw(EGfxPrimitiveType::PointList, std::vector<SColorVertex>{{16, 16, 0.5f, 0xFFFFFFFF}}, ColorVertexFvf);
    const SGfxPixels pixels = Read();
    int wrong = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            // A size of 8 round the centre (16, 16) covers 12 .. 19 both ways, and the colour
            // changes at 16.
            const bool inside = x >= 12 && x < 20 && y >= 12 && y < 20;
            const uint32_t expected = !inside ? 0xFF000000 : y < 16 ? 0xFFFF0000 : 0xFF0000FF;
            wrong += pixels.At(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(FixedFunctionTest, ScaledPointsShrinkWithDistance) {
    device->SetTexture(0, MakeTexture(1, 1, 0xFFFFFFFF));
    device->SetRenderState(Rs::PointSpriteEnable, 1u);
    device->SetRenderState(Rs::PointScaleEnable, 1u);
    device->SetRenderState(Rs::PointSize, GfxFloatBits(2.0f));
    // The size is multiplied by the viewport's height and by 1 / sqrt(A + B x d + C x d x d). With
    // only C at 1 that is 1 / d, so the size falls in step with the distance.
    device->SetRenderState(Rs::PointScaleA, GfxFloatBits(0.0f));
    device->SetRenderState(Rs::PointScaleB, GfxFloatBits(0.0f));
    device->SetRenderState(Rs::PointScaleC, GfxFloatBits(1.0f));
    SGfxMatrix projection{};  // the view axis onto the target's centre, depth 0.025 per unit
    projection.m[0][0] = 1.0f / 32;
    projection.m[1][1] = -1.0f / 32;
    projection.m[2][2] = 0.025f;
    projection.m[3][3] = 1.0f;
    device->SetTransform(EGfxTransform::Projection, projection);
    // Brings the point at (32, 32) onto the view axis, so its distance from the eye is exactly its
    // z.
    device->SetTransform(EGfxTransform::View, Translation(-32, -32, 0));
    struct Case {
        float distance;
        int size;  // 64 (the viewport's height) x 2 / distance
    };
    // 64 x 2 / 16 = 8 and 64 x 2 / 32 = 4. The depths are 0.4 and 0.8, both inside the range.
    for (const Case& c : std::initializer_list<Case>{{16.0f, 8}, {32.0f, 4}}) {
        ClearTarget(0xFF000000);
        Draw(EGfxPrimitiveType::PointList, std::vector<SColorVertex>{{32, 32, c.distance, 0xFFFFFFFF}}, ColorVertexFvf);
        // Size 8 covers pixels 28 .. 35 and size 4 covers 30 .. 33.
        const int from = 32 - c.size / 2;
        EXPECT_EQ(CountMismatches(Read(), from, from, from + c.size, from + c.size, 0xFFFFFFFF, 0xFF000000), 0)
            << "at " << c.distance;
    }
}

}  // namespace
