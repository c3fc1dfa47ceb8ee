// The golden scene: one 320 x 240 picture drawn through the graphics layer alone and compared with
// tests/fixtures/gfx/golden_scene.png. Each quadrant has a frame with hard edges on pixel boundaries and
// a marker in its top-left corner, so that a flipped, shifted or half-pixel-wrong scene fails.
//   top left:     data/gfx/FX/buttonstate.fx in its four techniques (the pressed one on the image's second
//                 frame, the disabled one half transparent), DejaVu text through a sprite, a DXT1 and a
//                 TGA file texture drawn texel for texel
//   top right:    tests/fixtures/gfx/lit_crate.x lit by a directional light with specular, its material and
//                 a texture made here, through a perspective camera in its own viewport
//   bottom left:  skinned_bend.x half a second into its animation, blended by the card (left) and skinned
//                 on the processor (right), lit
//   bottom right: point sprites, a texture projected on the fixed-function path, and a text rendered into
//                 a target inside the open pass of the button effect and then drawn by that pass as a quad
// Nothing depends on time or on memory left unset: the animation time is fixed and every texture is made
// here or read from a fixture. The picture is the front-buffer copy of Present, never the window.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the fixture from the picture drawn; the test command never sets it. A
// failed comparison writes golden_scene_actual.png and golden_scene_difference.png next to the test
// executable (ctest's working folder for the suite) and names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "../gfx/image_testbytes.h"
#include "gfx/gfxfont.h"
#include "gfx/gfxsprite.h"
#include "gfx/gfxtexturefile.h"
#include "gfx/image/imagefile.h"
#include "gfx/mesh/animation.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/hierarchy.h"
#include "gfx/mesh/skininfo.h"
#include "gfx/mesh/xfile.h"
#include "gltestsupport.h"
#include "goldenpicture.h"
#include "plainallocator.h"
#include "testsupport.h"

namespace {

using Rs = EGfxRenderState;
using Ts = EGfxTextureStageState;

constexpr int Width = 320;
constexpr int Height = 240;
constexpr uint32_t Background = 0xFF20283Au;

std::string GoldenPath() { return std::string(OSTREL_FIXTURES) + "/gfx/golden_scene.png"; }

std::vector<uint8_t> FixtureBytes(const std::string& name) {
    const std::string text = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/" + name);
    return {text.begin(), text.end()};
}

SGfxMatrix Translation(float x, float y, float z) {
    SGfxMatrix m;
    GfxMatrixTranslation(&m, x, y, z);
    return m;
}

SGfxMatrix Product(const SGfxMatrix& a, const SGfxMatrix& b) {
    SGfxMatrix m;
    GfxMatrixMultiply(&m, &a, &b);
    return m;
}

// Each frame's matrix times its ancestors', by name.
void CombineFrames(const SGfxFrame* frame, const SGfxMatrix& parent, std::map<std::string, SGfxMatrix>& combined,
                   const SGfxMeshContainer*& container) {
    for (; frame != nullptr; frame = frame->sibling) {
        const SGfxMatrix matrix = Product(frame->transformationMatrix, parent);
        combined[frame->name] = matrix;
        if (frame->meshContainer != nullptr && container == nullptr) container = frame->meshContainer;
        CombineFrames(frame->firstChild, matrix, combined, container);
    }
}

// One texel picture built by rectangles, top row first.
struct SPainter {
    SGfxPixels pixels;
    SPainter(int width, int height, uint32_t fill) : pixels{width, height, 1, std::vector<uint32_t>(width * height, fill)} {}
    SPainter& Rect(int x1, int y1, int x2, int y2, uint32_t color) {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) pixels.At(x, y) = color;
        return *this;
    }
};

class GoldenSceneTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        device->EndScene();
        SGfxPresentParameters parameters = Parameters(Width, Height, 0);
        ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
        ASSERT_EQ(device->BeginScene(), EGfxResult::Ok);
    }

    void TearDown() override {
        m_keep.clear();
        GlDeviceTest::TearDown();
    }

    // A managed A8R8G8B8 texture holding the picture.
    std::shared_ptr<CGfxTexture> MakeTexture(const SGfxPixels& pixels) {
        std::shared_ptr<CGfxTexture> texture;
        EXPECT_EQ(device->CreateTexture(pixels.width, pixels.height, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture),
                  EGfxResult::Ok);
        if (texture) {
            EXPECT_EQ(texture->SetLevelTexels(0, GfxEncodeLevel(pixels, EGfxFormat::A8R8G8B8)), EGfxResult::Ok);
        }
        m_keep.push_back(texture);
        return texture;
    }

    // A texture from a file written into the test's folder, at its own size, one level, unfiltered.
    std::shared_ptr<CGfxTexture> FileTexture(const std::string& name, const Bytes& file) {
        std::shared_ptr<CGfxTexture> texture;
        EXPECT_TRUE(WriteTestFile(name, std::string(file.begin(), file.end())));
        EXPECT_EQ(GfxCreateTextureFromFileEx(*device, name, 0, 0, 1, 0, EGfxFormat::Unknown, EGfxPool::Managed,
                                             EGfxImageFilter::None, EGfxImageFilter::None, 0, nullptr, texture),
                  EGfxResult::Ok)
            << name;
        m_keep.push_back(texture);
        return texture;
    }

    void Viewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
        device->SetViewport(SGfxViewport{x, y, width, height, 0.0f, 1.0f});
    }

    // The 2D set-up of the frame: the whole screen in pixels, no depth, lighting or culling.
    void Screen2d() {
        Viewport(0, 0, Width, Height);
        device->SetTransform(EGfxTransform::World, GfxIdentityMatrix());
        device->SetTransform(EGfxTransform::View, GfxIdentityMatrix());
        device->SetTransform(EGfxTransform::Projection, PixelProjection(Width, Height));
        device->SetRenderState(Rs::ZEnable, 0u);
        device->SetRenderState(Rs::Lighting, 0u);
        device->SetRenderState(Rs::CullMode, EGfxCull::None);
        device->SetRenderState(Rs::AlphaBlendEnable, 0u);
        device->SetTexture(0, nullptr);
    }

    // A frame two pixels wide inside the quadrant and a 6 x 6 marker at its top-left corner.
    void QuadrantFrame(float x, float y, uint32_t color, uint32_t marker) {
        FillRect(x, y, x + 160, y + 2, color);
        FillRect(x, y + 118, x + 160, y + 120, color);
        FillRect(x, y + 2, x + 2, y + 118, color);
        FillRect(x + 158, y + 2, x + 160, y + 118, color);
        FillRect(x + 4, y + 4, x + 10, y + 10, marker);
    }

    // A quad of pixels (left, top) to (left + width, top + height) with texture coordinates u0..u1 and 0..1,
    // its corners half a pixel up and left so that texels land on pixels.
    static std::vector<STexturedVertex> PixelQuad(float left, float top, float width, float height, float u0, float u1) {
        const float x1 = left - 0.5f, y1 = top - 0.5f, x2 = x1 + width, y2 = y1 + height;
        return {{x1, y1, 0.5f, 0xFFFFFFFF, u0, 0.0f},
                {x2, y1, 0.5f, 0xFFFFFFFF, u1, 0.0f},
                {x2, y2, 0.5f, 0xFFFFFFFF, u1, 1.0f},
                {x1, y2, 0.5f, 0xFFFFFFFF, u0, 1.0f}};
    }

    // One object of the 2D pass through the button effect: its texture, projection, colour and frame
    // offset set by name before the draw, as the sprites do.
    void DrawButtonQuad(CGfxEffect& effect, const std::shared_ptr<CGfxTexture>& texture,
                        const std::vector<STexturedVertex>& quad, const SGfxVector4& color, float xOffset) {
        effect.SetTexture("tex0", texture);
        effect.SetMatrix("WorldViewProjectionMatrix", PixelProjection(Width, Height));
        effect.SetVector("Color", color);
        effect.SetFloat("vXOffset", xOffset);
        device->SetFVF(TexturedVertexFvf);
        EXPECT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, quad.data(), sizeof(STexturedVertex)),
                  EGfxResult::Ok);
    }

    std::shared_ptr<CGfxEffect> ButtonEffect() {
        std::shared_ptr<CGfxEffect> effect;
        std::string errors;
        EXPECT_EQ(GfxCreateEffect(device, ReadTestFile(std::string(OSTREL_DATA) + "/gfx/FX/buttonstate.fx"),
                                  "gfx/FX/buttonstate.fx", nullptr, effect, errors),
                  EGfxResult::Ok)
            << errors;
        if (effect) effects.push_back(effect);
        return effect;
    }

    std::shared_ptr<CGfxFont> DejaVu(int32_t height, uint32_t weight) {
        SGfxFontDesc desc;
        desc.height = height;
        desc.weight = weight;
        desc.charSet = 204;
        desc.faceName = "DejaVu Sans";
        std::shared_ptr<CGfxFont> font;
        EXPECT_EQ(GfxCreateFont(device, desc, font), EGfxResult::Ok);
        return font;
    }

    void DrawInterface();
    void DrawLitMesh();
    void DrawSkinnedModel();
    void DrawEffectsCorner();

    // The whole scene, presented and read back as a screenshot.
    SGfxPixels DrawScene() {
        ClearTarget(Background);
        Screen2d();
        QuadrantFrame(0, 0, 0xFFE0E0E0u, 0xFFFF0000u);
        QuadrantFrame(160, 0, 0xFF40C0FFu, 0xFF00FF00u);
        QuadrantFrame(0, 120, 0xFFFFC040u, 0xFF0000FFu);
        QuadrantFrame(160, 120, 0xFFC060FFu, 0xFFFFFF00u);
        DrawInterface();
        DrawLitMesh();
        DrawSkinnedModel();
        DrawEffectsCorner();
        return Screenshot();
    }

    std::vector<std::shared_ptr<CGfxTexture>> m_keep;
};

// Top left: the four button states, text through a sprite, DXT1 and TGA textures.
void GoldenSceneTest::DrawInterface() {
    // A button image of two 32 x 32 frames: orange with a white rim and a dark corner, then green with a
    // transparent corner.
    SPainter image(64, 32, 0xFFE08020u);
    image.Rect(0, 0, 32, 2, 0xFFFFFFFFu).Rect(0, 30, 32, 32, 0xFFFFFFFFu).Rect(0, 0, 2, 32, 0xFFFFFFFFu);
    image.Rect(30, 0, 32, 32, 0xFFFFFFFFu).Rect(4, 4, 12, 12, 0xFF301008u);
    image.Rect(32, 0, 64, 32, 0xFF30A040u).Rect(34, 2, 62, 30, 0xFF60E070u).Rect(32, 0, 40, 8, 0x00000000u);
    const std::shared_ptr<CGfxTexture> button = MakeTexture(image.pixels);
    std::shared_ptr<CGfxEffect> effect = ButtonEffect();
    ASSERT_NE(effect, nullptr);
    struct SState {
        const char* technique;
        float left;
        float frame;
        float alpha;
    };
    for (const SState& s : {SState{"up", 14, 0, 1.0f}, SState{"over", 50, 0, 1.0f}, SState{"down", 86, 1, 1.0f},
                            SState{"disable", 122, 0, 0.5f}}) {
        ASSERT_EQ(effect->SetTechnique(s.technique), EGfxResult::Ok) << s.technique;
        uint32_t passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), EGfxResult::Ok);
        ASSERT_EQ(effect->BeginPass(0), EGfxResult::Ok);
        DrawButtonQuad(*effect, button, PixelQuad(s.left, 14, 32, 32, 0.0f, 0.5f), {1.0f, 1.0f, 1.0f, s.alpha},
                       0.5f * s.frame);
        effect->EndPass();
        effect->End();
    }

    std::shared_ptr<CGfxSprite> sprite;
    ASSERT_EQ(GfxCreateSprite(device, sprite), EGfxResult::Ok);
    std::shared_ptr<CGfxFont> regular = DejaVu(16, 500), bold = DejaVu(13, 700);
    ASSERT_EQ(sprite->Begin(GfxSpriteAlphaBlend | GfxSpriteSortTexture), EGfxResult::Ok);
    SGfxRect line{14, 49, 152, 67};
    regular->DrawText(sprite.get(), "Ostrellib, 1444", -1, &line, 0x110, 0xFFFFF0B0u);
    SGfxRect centred{8, 66, 152, 82};
    bold->DrawText(sprite.get(), "golden scene", -1, &centred, 0x115, 0xFF80E0FFu);
    ASSERT_EQ(sprite->End(), EGfxResult::Ok);

    // A DXT1 file of 8 x 8 blocks: flat blocks in a pattern that is neither symmetric nor periodic, and a
    // top-left block split on its diagonal.
    const uint16_t colors[] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0xFFFF, 0x0000};
    Bytes blocks;
    for (int by = 0; by < 8; ++by)
        for (int bx = 0; bx < 8; ++bx) {
            const uint16_t c0 = colors[(bx * 3 + by * 5 + bx * by) % 6];
            uint16_t c1 = 0;
            uint32_t indices = 0;
            if (bx == 0 && by == 0) {
                c1 = 0x001F;  // below the diagonal index 1
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        if (x < y) indices |= 1u << (2 * (y * 4 + x));
            }
            // Indices 0 and 1 name colours 0 and 1 in both of DXT1's block modes.
            for (uint16_t value : {c0, c1}) {
                blocks.push_back(static_cast<uint8_t>(value));
                blocks.push_back(static_cast<uint8_t>(value >> 8));
            }
            for (int i = 0; i < 4; ++i) blocks.push_back(static_cast<uint8_t>(indices >> (8 * i)));
        }
    const std::shared_ptr<CGfxTexture> dxt1 = FileTexture("blocks.dds", DdsFile(DdsBlocks("DXT1"), 32, 32, blocks));

    // A TGA stored bottom-up: red stripes over a blue half, a white diagonal and a transparent hole.
    std::vector<uint32_t> texels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t color = y < 16 ? ((y / 4) % 2 ? 0xFFC02020u : 0xFFFF8080u) : 0xFF2040C0u;
            if (x == y) color = 0xFFFFFFFFu;
            if (x >= 20 && x < 28 && y >= 20 && y < 28) color = 0x00000000u;
            texels[y * 32 + x] = color;
        }
    const std::shared_ptr<CGfxTexture> tga = FileTexture("stripes.tga", TgaFile(32, 32, 32, texels, false));
    ASSERT_TRUE(dxt1 && tga);
    ASSERT_EQ(sprite->Begin(GfxSpriteAlphaBlend), EGfxResult::Ok);
    const SGfxVector3 dxtAt{14, 84, 0}, tgaAt{54, 84, 0};
    EXPECT_EQ(sprite->Draw(dxt1, nullptr, nullptr, &dxtAt, 0xFFFFFFFFu), EGfxResult::Ok);
    EXPECT_EQ(sprite->Draw(tga, nullptr, nullptr, &tgaAt, 0xFFFFFFFFu), EGfxResult::Ok);
    ASSERT_EQ(sprite->End(), EGfxResult::Ok);
}

// Top right: the crate, textured and lit, in the quadrant's own viewport.
void GoldenSceneTest::DrawLitMesh() {
    std::shared_ptr<CGfxMesh> mesh;
    std::vector<SGfxExtendedMaterial> materials;
    ASSERT_EQ(GfxLoadMeshFromXInMemory(FixtureBytes("lit_crate.x"), GfxMeshManaged, device, nullptr, &materials, mesh),
              EGfxResult::Ok);
    ASSERT_EQ(materials.size(), 1u);
    // An 8 x 8 crate side: a dark rim, light boards, a red corner on the side's top left.
    SPainter side(8, 8, 0xFF6B4423u);
    side.Rect(1, 1, 7, 7, 0xFFD8A868u).Rect(1, 4, 7, 5, 0xFF9A6A38u).Rect(1, 1, 3, 3, 0xFFD02020u);
    device->SetTexture(0, MakeTexture(side.pixels));

    Viewport(162, 2, 156, 116);
    device->Clear(0, nullptr, GfxClearZBuffer, 0, 1.0f, 0);
    SGfxMatrix view, projection, world;
    const SGfxVector3 eye{2.6f, 2.2f, -4.0f}, at{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    GfxMatrixLookAtLH(&view, &eye, &at, &up);
    GfxMatrixPerspectiveFovLH(&projection, 0.8f, 156.0f / 116.0f, 1.0f, 20.0f);
    GfxMatrixRotationY(&world, 0.3f);
    device->SetTransform(EGfxTransform::World, world);
    device->SetTransform(EGfxTransform::View, view);
    device->SetTransform(EGfxTransform::Projection, projection);

    SGfxLight sun = GfxDefaultLight();
    sun.direction = {0.6f, -0.5f, 0.62f};
    sun.diffuse = {1.0f, 0.95f, 0.85f, 1.0f};
    sun.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    sun.ambient = {0.1f, 0.1f, 0.12f, 1.0f};
    device->SetLight(0, sun);
    device->LightEnable(0, true);
    SGfxMaterial material = materials[0].material;
    material.ambient = material.diffuse;
    device->SetMaterial(material);
    device->SetRenderState(Rs::Lighting, 1u);
    device->SetRenderState(Rs::SpecularEnable, 1u);
    device->SetRenderState(Rs::Ambient, 0xFF303030u);
    device->SetRenderState(Rs::ZEnable, 1u);
    device->SetRenderState(Rs::ZWriteEnable, 1u);
    device->SetRenderState(Rs::CullMode, EGfxCull::CCW);
    EXPECT_EQ(mesh->DrawSubset(0), EGfxResult::Ok);
    device->SetRenderState(Rs::SpecularEnable, 0u);
    device->LightEnable(0, false);
    Screen2d();
}

// Bottom left: the bending strip half a second in, once blended by the card and once skinned here.
void GoldenSceneTest::DrawSkinnedModel() {
    CPlainAllocateHierarchy allocator;
    SGfxFrame* root = nullptr;
    std::shared_ptr<CGfxAnimationController> controller;
    ASSERT_EQ(GfxLoadMeshHierarchyFromXInMemory(FixtureBytes("skinned_bend.x"), GfxMeshManaged, device, allocator,
                                                &root, &controller),
              EGfxResult::Ok);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->AdvanceTime(0.5), EGfxResult::Ok);
    std::map<std::string, SGfxMatrix> combined;
    const SGfxMeshContainer* container = nullptr;
    CombineFrames(root, GfxIdentityMatrix(), combined, container);
    if (container == nullptr || container->skinInfo == nullptr) {
        GfxFrameDestroy(root, allocator);
        FAIL() << "no skinned container";
    }
    const CGfxSkinInfo& skin = *container->skinInfo;
    // Bone matrices (offset x frame) placed 40 pixels left or right of the quadrant's centre, 16 pixels a
    // unit, the strip's middle row on the centre.
    auto bones = [&](float x) {
        std::vector<SGfxMatrix> matrices;
        for (uint32_t b = 0; b < skin.GetNumBones(); ++b)
            matrices.push_back(Product(Product(skin.GetBoneOffsetMatrix(b), combined[skin.GetBoneName(b)]),
                                       Translation(x, -2.0f, 0.0f)));
        return matrices;
    };

    Viewport(2, 122, 156, 116);
    SGfxMatrix projection;
    GfxMatrixOrthoLH(&projection, 156.0f / 16.0f, 116.0f / 16.0f, -5.0f, 5.0f);
    device->SetTransform(EGfxTransform::View, GfxIdentityMatrix());
    device->SetTransform(EGfxTransform::Projection, projection);
    SGfxLight front = GfxDefaultLight();
    front.direction = {0.3f, -0.3f, 0.9f};
    device->SetLight(1, front);
    device->LightEnable(1, true);
    SGfxMaterial material = container->materials.at(0).material;
    material.ambient = material.diffuse;
    device->SetMaterial(material);
    device->SetRenderState(Rs::Lighting, 1u);
    device->SetRenderState(Rs::Ambient, 0xFF202020u);
    device->SetRenderState(Rs::CullMode, EGfxCull::CCW);

    // By the card: one draw per bone combination with its bones in the blend matrices.
    uint32_t influences = 0;
    std::vector<SGfxBoneCombination> combinations;
    std::shared_ptr<CGfxMesh> blended;
    EXPECT_EQ(skin.ConvertToBlendedMesh(*container->mesh, GfxMeshManaged, nullptr, nullptr, nullptr, nullptr,
                                        &influences, &combinations, &blended),
              EGfxResult::Ok);
    const std::vector<SGfxMatrix> left = bones(-2.5f);
    if (blended) {
        device->SetRenderState(Rs::VertexBlend, influences - 1);
        for (uint32_t i = 0; i < combinations.size(); ++i) {
            for (uint32_t slot = 0; slot < combinations[i].boneIds.size(); ++slot)
                if (combinations[i].boneIds[slot] != GfxUnusedBone)
                    device->SetTransform(GfxWorldMatrix(slot), left[combinations[i].boneIds[slot]]);
            EXPECT_EQ(blended->DrawSubset(i), EGfxResult::Ok);
        }
        device->SetRenderState(Rs::VertexBlend, EGfxVertexBlend::Disable);
    }

    // On the processor: the container's vertices skinned into a copy, drawn with the identity world.
    const std::vector<SGfxMatrix> right = bones(2.5f);
    std::shared_ptr<CGfxMesh> skinned;
    EXPECT_EQ(container->mesh->CloneMeshFVF(GfxMeshManaged, container->mesh->GetFVF(), device, skinned), EGfxResult::Ok);
    void* source = nullptr;
    void* target = nullptr;
    if (skinned && container->mesh->LockVertexBuffer(GfxLockReadOnly, &source) == EGfxResult::Ok) {
        if (skinned->LockVertexBuffer(0, &target) == EGfxResult::Ok) {
            EXPECT_EQ(skin.UpdateSkinnedMesh(right.data(), nullptr, static_cast<uint32_t>(right.size()), source, target),
                      EGfxResult::Ok);
            skinned->UnlockVertexBuffer();
        }
        container->mesh->UnlockVertexBuffer();
        device->SetTransform(EGfxTransform::World, GfxIdentityMatrix());
        EXPECT_EQ(skinned->DrawSubset(0), EGfxResult::Ok);
    }
    device->LightEnable(1, false);
    Screen2d();
    GfxFrameDestroy(root, allocator);
}

// Bottom right: point sprites, a projected texture and a text rendered inside an open pass.
void GoldenSceneTest::DrawEffectsCorner() {
    // Point sprites of 12 pixels: the texture's top half yellow, its bottom half magenta.
    SPainter dot(4, 4, 0xFFFF00FFu);
    dot.Rect(0, 0, 4, 2, 0xFFFFFF00u);
    device->SetTexture(0, MakeTexture(dot.pixels));
    device->SetRenderState(Rs::PointSpriteEnable, 1u);
    device->SetRenderState(Rs::PointSize, GfxFloatBits(12.0f));
    const std::vector<SColorVertex> points{{178, 136, 0.5f, 0xFFFFFFFF}, {198, 136, 0.5f, 0xFFFFFFFF},
                                           {178, 156, 0.5f, 0xFFFFFFFF}};
    device->SetFVF(ColorVertexFvf);
    EXPECT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::PointList, 3, points.data(), sizeof(SColorVertex)),
              EGfxResult::Ok);
    device->SetRenderState(Rs::PointSpriteEnable, 0u);

    // An 8 x 8 checker with a red corner projected onto a quad from camera-space positions: the texture
    // matrix maps the quad's pixels (224, 128) to (304, 168) onto 0..1 times 2, and the projection
    // divides by 2 again.
    SPainter checker(8, 8, 0xFFF0F0F0u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2) checker.pixels.At(x, y) = 0xFF305070u;
    checker.pixels.At(0, 0) = 0xFFFF2020u;
    device->SetTexture(0, MakeTexture(checker.pixels));
    device->SetTextureStageState(0, Ts::ColorOp, EGfxTextureOp::SelectArg1);
    device->SetTextureStageState(0, Ts::ColorArg1, EGfxTextureArg::Texture);
    device->SetTextureStageState(0, Ts::TexCoordIndex, GfxTexCoordCameraSpacePosition);
    device->SetTextureStageState(0, Ts::TextureTransformFlags, GfxTextureTransformCount4 | GfxTextureTransformProjected);
    SGfxMatrix texture{};
    texture.m[0][0] = 2.0f / 80.0f;
    texture.m[1][1] = 2.0f / 40.0f;
    texture.m[3][0] = -2.0f * 223.5f / 80.0f;
    texture.m[3][1] = -2.0f * 127.5f / 40.0f;
    texture.m[3][3] = 2.0f;
    device->SetTransform(EGfxTransform::Texture0, texture);
    const std::vector<SColorVertex> target = RectFan(224, 128, 304, 168, 0xFFFFFFFF);
    EXPECT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, target.data(), sizeof(SColorVertex)),
              EGfxResult::Ok);
    device->SetTextureStageState(0, Ts::TexCoordIndex, 0u);
    device->SetTextureStageState(0, Ts::TextureTransformFlags, 0u);
    device->SetTextureStageState(0, Ts::ColorOp, EGfxTextureOp::Modulate);
    device->SetTexture(0, nullptr);

    // The text of a button rendered on its first draw, in the middle of the button effect's open pass, then
    // drawn by that pass.
    std::shared_ptr<CGfxEffect> effect = ButtonEffect();
    ASSERT_NE(effect, nullptr);
    std::shared_ptr<CGfxFont> font = DejaVu(14, 500);
    std::shared_ptr<CGfxSurface> surface;
    std::shared_ptr<CGfxTexture> text = MakeTarget(128, 32, surface);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(effect->SetTechnique("up"), EGfxResult::Ok);
    ASSERT_EQ(effect->Begin(nullptr, 0), EGfxResult::Ok);
    ASSERT_EQ(effect->BeginPass(0), EGfxResult::Ok);
    RenderTextIntoTarget(surface, *font, "Rendered text", SGfxRect{0, 0, 128, 32}, 0x115, 0xFFFFFFFFu, 0xFF304868u);
    DrawButtonQuad(*effect, text, PixelQuad(176, 190, 128, 32, 0.0f, 1.0f), {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
    effect->EndPass();
    effect->End();
    effect->SetTexture("tex0", nullptr);
    surface.reset();
}

std::filesystem::path ExecutableFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path(); }

// The picture moved by whole pixels (the edge repeated), mirrored top to bottom, or half a pixel to the
// right (each pixel the mean of itself and its left neighbour).
SGfxPixels Shifted(const SGfxPixels& picture, int dx, int dy) {
    SGfxPixels moved = picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            moved.At(x, y) = picture.At(std::clamp(x - dx, 0, picture.width - 1), std::clamp(y - dy, 0, picture.height - 1));
    return moved;
}
SGfxPixels Flipped(const SGfxPixels& picture) {
    SGfxPixels flipped = picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) flipped.At(x, y) = picture.At(x, picture.height - 1 - y);
    return flipped;
}
SGfxPixels HalfPixelRight(const SGfxPixels& picture) {
    SGfxPixels moved = picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 1; x < picture.width; ++x) {
            uint32_t mean = 0;
            for (int shift = 0; shift < 32; shift += 8)
                mean |= (((picture.At(x, y) >> shift & 0xFF) + (picture.At(x - 1, y) >> shift & 0xFF) + 1) / 2) << shift;
            moved.At(x, y) = mean;
        }
    return moved;
}

}  // namespace

TEST_F(GoldenSceneTest, TheSceneMatchesTheGoldenPicture) {
    const SGfxPixels actual = DrawScene();
    ASSERT_EQ(actual.width, Width);
    ASSERT_EQ(actual.height, Height);
    const char* update = std::getenv("OSTREL_UPDATE_GOLDEN");
    const std::string failure = CheckGoldenPicture(actual, GoldenPath(), ExecutableFolder(), "golden_scene",
                                                   update != nullptr && std::string(update) == "1");
    EXPECT_EQ(failure, "");
}

// The comparison itself: the scene moved by one pixel either way, flipped, or moved by half a pixel fails
// against the golden picture, while the scene as drawn passes.
TEST_F(GoldenSceneTest, AShiftedFlippedOrHalfPixelSceneFailsTheComparison) {
    SGfxPixels golden;
    ASSERT_TRUE(ReadGoldenPicture(GoldenPath(), golden)) << GoldenPath();
    const SGfxPixels actual = DrawScene();
    struct Case {
        const char* what;
        std::function<SGfxPixels(const SGfxPixels&)> change;
        bool matches;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"as drawn", [](const SGfxPixels& p) { return p; }, true},
             {"one pixel right", [](const SGfxPixels& p) { return Shifted(p, 1, 0); }, false},
             {"one pixel left", [](const SGfxPixels& p) { return Shifted(p, -1, 0); }, false},
             {"one pixel down", [](const SGfxPixels& p) { return Shifted(p, 0, 1); }, false},
             {"one pixel up", [](const SGfxPixels& p) { return Shifted(p, 0, -1); }, false},
             {"upside down", Flipped, false},
             {"half a pixel right", HalfPixelRight, false},
         }) {
        const SGoldenComparison comparison = CompareGolden(c.change(actual), golden);
        EXPECT_EQ(GoldenMatches(comparison, actual), c.matches) << c.what << ": " << DescribeGolden(comparison);
    }
}

// The thresholds on small pictures: a few pixels far off, or many pixels slightly off, pass; more than
// 0.5 % of the pixels off, a mean over the colour channels above 0.5 or another size fail.
TEST(GoldenComparison, HoldsItsThresholds) {
    const SGfxPixels base{100, 100, 1, std::vector<uint32_t>(100 * 100, 0xFF808080u)};
    struct Case {
        const char* what;
        int pixels;       // the first n pixels changed
        uint32_t change;  // added to each of them
        bool matches;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"equal", 0, 0, true},
             {"50 pixels off by 4 in blue (0.5 %)", 50, 0x04, true},
             {"51 pixels off by 4 in blue", 51, 0x04, false},
             {"every pixel off by 3 in blue (mean 1)", 10000, 0x03, false},
             {"half the pixels off by 1 in every colour channel (mean 0.5)", 5000, 0x010101, true},
             {"every pixel off by 1 in red and green (mean 0.67, not thinned out by the alpha)", 10000, 0x010100, false},
             {"every pixel off by 1 in every colour channel (mean 1)", 10000, 0x010101, false},
             {"20 pixels off by 127 in every channel but alpha", 20, 0x7F7F7F, true},
         }) {
        SGfxPixels changed = base;
        for (int i = 0; i < c.pixels; ++i) changed.argb[i] += c.change;
        EXPECT_EQ(GoldenMatches(CompareGolden(changed, base), changed), c.matches) << c.what;
    }
    const SGfxPixels smaller{100, 99, 1, std::vector<uint32_t>(100 * 99, 0xFF808080u)};
    EXPECT_FALSE(GoldenMatches(CompareGolden(smaller, base), smaller));
}

// What a check leaves behind: a mismatch writes the picture drawn and the difference and names both, a
// golden file that cannot be read writes the picture drawn, a match writes nothing, and an update makes
// the picture drawn the golden one and passes.
TEST(GoldenComparison, AFailureWritesAndNamesItsPicturesAndAnUpdateRewritesTheGoldenOne) {
    CTempFolder folder;
    const SGfxPixels golden{8, 4, 1, std::vector<uint32_t>(32, 0xFF204060u)};
    SGfxPixels drawn = golden;
    for (int y = 0; y < 4; ++y) drawn.At(5, y) = 0xFF204064u;  // one column in eight off by 4 in blue
    const std::string goldenPath = folder.Join("golden.png");
    ASSERT_TRUE(WriteGoldenPicture(goldenPath, golden));
    const std::string actualPath = folder.Join("scene_actual.png");
    const std::string differencePath = folder.Join("scene_difference.png");
    struct Case {
        const char* what;
        const SGfxPixels& picture;
        std::string goldenAt;
        bool update;
        const char* said;  // in the failure, "" for none
        bool differenceWritten;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"the golden picture itself", golden, goldenPath, false, "", false},
             {"one column off", drawn, goldenPath, false, "4 pixels off by more than 3", true},
             {"no golden file", drawn, folder.Join("missing.png"), false, "cannot read", false},
             {"an update", drawn, goldenPath, true, "", false},
         }) {
        std::filesystem::remove(actualPath);
        std::filesystem::remove(differencePath);
        const std::string failure = CheckGoldenPicture(c.picture, c.goldenAt, folder.GetPath(), "scene", c.update);
        const bool failed = *c.said != '\0';
        if (failed) {
            EXPECT_NE(failure.find(c.said), std::string::npos) << c.what << ": " << failure;
        } else {
            EXPECT_EQ(failure, "") << c.what;
        }
        SGfxPixels written;
        EXPECT_EQ(ReadGoldenPicture(actualPath, written), failed) << c.what;
        if (failed) {
            EXPECT_EQ(written.argb, c.picture.argb) << c.what;
            EXPECT_NE(failure.find(actualPath), std::string::npos) << c.what << ": " << failure;
        }
        SGfxPixels difference;
        EXPECT_EQ(ReadGoldenPicture(differencePath, difference), c.differenceWritten) << c.what;
        if (c.differenceWritten) {
            EXPECT_NE(failure.find(differencePath), std::string::npos) << c.what << ": " << failure;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    EXPECT_EQ(difference.At(x, y), x == 5 ? 0xFF000080u : 0xFF000000u) << c.what << " at " << x << ", " << y;
        }
    }
    SGfxPixels rewritten;
    ASSERT_TRUE(ReadGoldenPicture(goldenPath, rewritten));
    EXPECT_EQ(rewritten.argb, drawn.argb);
}
