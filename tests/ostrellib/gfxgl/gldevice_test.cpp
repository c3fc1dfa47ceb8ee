// The GL device's frame, textures, effects and draw merging: gamma only in the window, multisample
// resolve, file textures drawn 1:1 with and without S3TC, effect values between draws, reset, buffer
// draws, and merged user-pointer draws that draw what separate draws would.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "gfx/gfxrendertosurface.h"
#include "gfx/gfxtexturefile.h"
#include "../gfx/image_testbytes.h"
#include "gltestsupport.h"

namespace {
constexpr uint32_t Black = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;

// A fan over the 8 x 8 pixels at the top-left corner showing its whole texture, in white.
const std::vector<STexturedVertex> TexturedCorner{{0.0f, 0.0f, 0.5f, White, 0.0f, 0.0f},
                                                  {8.0f, 0.0f, 0.5f, White, 1.0f, 0.0f},
                                                  {8.0f, 8.0f, 0.5f, White, 1.0f, 1.0f},
                                                  {0.0f, 8.0f, 0.5f, White, 0.0f, 1.0f}};

// A darkening ramp: entry i = 65535 (i / 255)^2.
SGfxGammaRamp DarkRamp() {
    // Squaring the input keeps both ends fixed (0 gives 0, 255 gives 65535) and pulls everything
    // between them down. Entry 128 is 65535 * (128 / 255)^2 = 16512.5, which rounds to 16513,
    // about a quarter of full scale for an input of about a half.
    SGfxGammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(std::lround(65535.0 * v * v));
    }
    return ramp;
}

// Bytes that vary from block to block: every DXT block is a valid one.
Bytes BlockBytes(size_t count) {
    // The fixed seed makes each run produce the same bytes, so a mismatch can be reproduced. The
    // unsigned multiplication wraps by definition, and the byte comes from bits 16 to 23 because
    // the lowest bits of such a generator repeat after very few steps.
    Bytes bytes(count);
    uint32_t seed = 12345;
    for (uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}
}  // namespace

using GlDeviceFrameTest = GlDeviceTest;

// The ramp may touch only what the window shows. The same grey frame is therefore read twice, once
// through the screenshot, which must return the cleared colour, and once through the captured
// window pixels, which must be darker.
TEST_F(GlDeviceFrameTest, GammaDarkensTheWindowButNotTheScreenshot) {
    const SGfxGammaRamp ramp = DarkRamp();
    device->SetGammaRamp(0, 0, ramp);
    backend->SetWindowCapture(true);
    ClearTarget(0xFF808080u);
    const SGfxPixels screenshot = Screenshot();
    EXPECT_EQ(screenshot.At(5, 5), 0xFF808080u);
    // This is a reference, not a copy, so the check after the second screenshot reads the newly
    // captured frame through the same name.
    const SGfxPixels& window = backend->GetWindowPixels();
    ASSERT_EQ(window.width, 64);
    // Repeats the ramp lookup for grey 0x80 and scales the 16-bit entry to 8 bits: 16513 / 65535 *
    // 255 = 64.25, so each channel should read 64 (0x40).
    const uint32_t dark = static_cast<uint32_t>(std::lround(ramp.red[0x80] / 65535.0 * 255.0));
    EXPECT_EQ(window.At(5, 5), 0xFF000000u | dark << 16 | dark << 8 | dark);
    // Guards the test itself: if the ramp left 0x80 unchanged, the window check above would pass
    // without any gamma being applied.
    EXPECT_LT(dark, 0x80u);

    device->SetGammaRamp(0, 0, GfxIdentityGammaRamp());
    // Called for its effect only. It puts the unchanged back buffer through the window again, now
    // with the identity ramp, and refreshes the pixels that `window` refers to.
    Screenshot();
    EXPECT_EQ(window.At(5, 5), 0xFF808080u);
}

// Direct3D 9 puts pixel centres on whole coordinates, so pixel 3 spans 2.5 to 3.5 and is fully
// covered, pixel 4 spans 3.5 to 4.5 and is cut in half, and pixel 5 lies outside.
TEST_F(GlDeviceFrameTest, AFourSampleEdgeResolvesToTheMeanOfItsCoveredSamples) {
    // The scene that is open during a test has to be closed before the reset and opened again
    // after it, before anything is drawn.
    device->EndScene();
    SGfxPresentParameters parameters = Parameters(Size, Size, 4);
    ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
    device->BeginScene();
    ClearTarget(Black);
    // The edge at x = 4 crosses pixel 4 between its samples: two of the four lie left of it.
    FillRect(0.0f, 0.0f, 4.0f, 64.0f, 0xFFC8C8C8u);
    const SGfxPixels pixels = Screenshot();
    EXPECT_EQ(pixels.At(3, 10), 0xFFC8C8C8u);
    // Two samples of 0xC8 (200) and two of black average to 100, which is 0x64. Without
    // multisampling the pixel could only be one of the two colours.
    EXPECT_EQ(pixels.At(4, 10), 0xFF646464u);
    EXPECT_EQ(pixels.At(5, 10), Black);
}

// Draws each file texture so that one texel lands on one pixel, then compares all 64 pixels with
// the CPU decoder's result, with no tolerance. Running every case with S3TC on and off holds both
// paths to the same texels.
TEST_F(GlDeviceFrameTest, FileTexturesDrawnOneToOneEqualTheirCpuDecode) {
    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<uint32_t> tga(64);
    // The largest colour part, 63 * 0x030507 = 0xBE3CB9, stays below bit 24, so every texel keeps
    // alpha 0x80 while its colour differs from the others.
    for (size_t i = 0; i < tga.size(); ++i) tga[i] = 0x80000000u | static_cast<uint32_t>(i * 0x030507u);
    // An 8 x 8 image has four 4 x 4 blocks, at 8 bytes each for DXT1 and 16 for DXT3 and DXT5. The
    // uncompressed case needs 4 bytes for each of its 64 pixels.
    const std::vector<Case> cases{
        {"DXT1", DdsFile(DdsBlocks("DXT1"), 8, 8, BlockBytes(4 * 8))},
        {"DXT3", DdsFile(DdsBlocks("DXT3"), 8, 8, BlockBytes(4 * 16))},
        {"DXT5", DdsFile(DdsBlocks("DXT5"), 8, 8, BlockBytes(4 * 16))},
        {"A8R8G8B8", DdsFile(DdsMasks(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u), 8, 8, BlockBytes(8 * 8 * 4))},
        {"TGA", TgaFile(8, 8, 32, tga, false)},
    };
    std::shared_ptr<CGfxSurface> surface;
    auto target = MakeTarget(Size, Size, surface);
    ASSERT_EQ(device->SetRenderTarget(0, surface), EGfxResult::Ok);
    for (bool s3tc : {true, false}) {
        backend->SetS3tcEnabled(s3tc);
        for (const Case& c : cases) {
            // A DDS file starts with the magic "DDS ", so the first byte is enough to choose the
            // extension.
            const std::string name = std::string("texture_") + c.what + (c.file[0] == 'D' ? ".dds" : ".tga");
            ASSERT_TRUE(WriteTestFile(name, std::string(c.file.begin(), c.file.end())));
            std::shared_ptr<CGfxTexture> texture;
            ASSERT_EQ(GfxCreateTextureFromFileEx(*device, name, 0, 0, 1, 0, EGfxFormat::Unknown, EGfxPool::Managed,
                                                 EGfxImageFilter::None, EGfxImageFilter::None, 0, nullptr, texture),
                      EGfxResult::Ok)
                << c.what;
            // The expected pixels come from the texture's own CPU image, in the format it was
            // loaded with. The comparison thus covers the upload and the sampling, not the parsing
            // of the file.
            const SGfxPixels expected = GfxDecodeLevel(texture->GetImage().levels[0], texture->GetImage().format);
            std::shared_ptr<CGfxEffect> effect = LoadEffect("pointtexture.fx");
            effect->SetTexture("tex0", texture);
            // The target is shared by all cases, so it is cleared each time; otherwise a draw that
            // did nothing could be compared against the previous case's pixels.
            device->Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0, 1.0f, 0);
            // The half-pixel shift lines texel centres up with Direct3D 9 pixel centres. Pixel x
            // gets u = (x + 0.5) / 8, so pixel 0 samples at 0.0625, the middle of texel 0. Without
            // the shift, samples would fall on the borders between texels.
            const std::vector<STexturedVertex> quad{{-0.5f, -0.5f, 0.5f, White, 0.0f, 0.0f},
                                                    {7.5f, -0.5f, 0.5f, White, 1.0f, 0.0f},
                                                    {7.5f, 7.5f, 0.5f, White, 1.0f, 1.0f},
                                                    {-0.5f, 7.5f, 0.5f, White, 0.0f, 1.0f}};
            DrawUp(*effect, EGfxPrimitiveType::TriangleFan, quad, TexturedVertexFvf);
            const SGfxPixels drawn = ReadTarget(surface);
            // Counting first gives one failure line per case instead of up to 64.
            int mismatches = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) mismatches += drawn.At(x, y) != expected.At(x, y);
            EXPECT_EQ(mismatches, 0) << c.what << (s3tc ? " with S3TC" : " decoded on the CPU");
        }
    }
}

TEST_F(GlDeviceFrameTest, EffectValuesSetBetweenDrawsReachTheNextDrawWithoutCommitChanges) {
    std::shared_ptr<CGfxEffect> effect = colorEffect();
    ClearTarget(Black);
    SetProjection(*effect);
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    device->SetFVF(ColorVertexFvf);
    // Both rectangles are white, so the colour that ends up on screen comes from the tint alone.
    const std::vector<SColorVertex> left = RectFan(0.0f, 0.0f, 8.0f, 8.0f, White);
    const std::vector<SColorVertex> right = RectFan(8.0f, 0.0f, 16.0f, 8.0f, White);
    effect->SetVector("Tint", SGfxVector4{1.0f, 0.0f, 0.0f, 1.0f});
    device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, left.data(), sizeof(SColorVertex));
    // The first rectangle must stay red although the value changes before the pass ends. If a
    // held-back draw read the value late, both rectangles would come out green.
    effect->SetVector("Tint", SGfxVector4{0.0f, 1.0f, 0.0f, 1.0f});
    device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, right.data(), sizeof(SColorVertex));
    effect->EndPass();
    effect->End();
    const SGfxPixels pixels = Screenshot();
    EXPECT_EQ(pixels.At(4, 4), 0xFFFF0000u);
    EXPECT_EQ(pixels.At(12, 4), 0xFF00FF00u);
}

// A managed texture filled before the reset is drawn after it without being filled again, over the
// whole of a back buffer with a new size.
TEST_F(GlDeviceFrameTest, ResetResizesTheBackBufferAndKeepsManagedTextures) {
    std::shared_ptr<CGfxTexture> texture;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture), EGfxResult::Ok);
    // A single texel gives the same colour at every texture coordinate, so the full-screen quad
    // below needs no half-pixel shift.
    ASSERT_EQ(texture->SetLevelTexels(0, GfxEncodeLevel(SGfxPixels{1, 1, 1, {0xFF123456u}}, EGfxFormat::A8R8G8B8)),
              EGfxResult::Ok);
    effects.clear();  // effects of the default pool go with the reset
    device->EndScene();
    SGfxPresentParameters parameters = Parameters(40, 24, 0);
    ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
    device->BeginScene();
    std::shared_ptr<CGfxSurface> back;
    device->GetBackBuffer(0, 0, back);
    EXPECT_EQ(back->GetWidth(), 40u);
    EXPECT_EQ(back->GetHeight(), 24u);
    std::shared_ptr<CGfxEffect> effect = LoadEffect("pointtexture.fx");
    effect->SetTexture("tex0", texture);
    ClearTarget(Black);
    const std::vector<STexturedVertex> quad{{0.0f, 0.0f, 0.5f, White, 0.0f, 0.0f},
                                            {40.0f, 0.0f, 0.5f, White, 1.0f, 0.0f},
                                            {40.0f, 24.0f, 0.5f, White, 1.0f, 1.0f},
                                            {0.0f, 24.0f, 0.5f, White, 0.0f, 1.0f}};
    DrawUp(*effect, EGfxPrimitiveType::TriangleFan, quad, TexturedVertexFvf);
    const SGfxPixels pixels = Screenshot();
    ASSERT_EQ(pixels.width, 40);
    ASSERT_EQ(pixels.height, 24);
    // The rectangle spans the whole 40 x 24 image, so every pixel has to show the texel, including
    // the last row and column.
    EXPECT_EQ(CountMismatches(pixels, 0, 0, 40, 24, 0xFF123456u, Black), 0);
}

TEST_F(GlDeviceFrameTest, ScreenshotsAfterAResetTakeTheNewBackBuffer) {
    // Puts a green frame in front before the reset. Anything left over from it would then show up
    // as green in the black and red checks below.
    ClearTarget(0xFF00FF00u);
    Screenshot();
    // A caller that still holds the old back buffer at the reset must not get it presented.
    std::shared_ptr<CGfxSurface> oldBack;
    device->GetBackBuffer(0, 0, oldBack);
    effects.clear();
    device->EndScene();
    SGfxPresentParameters parameters = Parameters(40, 24, 0);
    ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
    device->BeginScene();

    // Before the first Present after the reset the front buffer reads black at the new size.
    std::shared_ptr<CGfxSurface> surface;
    // The receiving surface has the new back buffer's size, not the one the green frame was
    // presented at.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(40, 24, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface),
              EGfxResult::Ok);
    ASSERT_EQ(device->GetFrontBufferData(0, surface), EGfxResult::Ok);
    const SGfxPixels before = GfxDecodeLevel(*surface->GetTexels(), EGfxFormat::A8R8G8B8);
    EXPECT_EQ(CountMismatches(before, 0, 0, 40, 24, Black, Black), 0);

    // Red differs from both the green of the old frame and the black of the fresh front buffer, so
    // only the new back buffer can satisfy the checks that follow.
    ClearTarget(0xFFFF0000u);
    const SGfxPixels after = Screenshot();
    ASSERT_EQ(after.width, 40);
    ASSERT_EQ(after.height, 24);
    EXPECT_EQ(CountMismatches(after, 0, 0, 40, 24, 0xFFFF0000u, Black), 0);
}

// Draws two rectangles out of one vertex buffer, the first by vertex range and the second through
// indices with a base vertex, so that each path leaves its own colour in its own place.
TEST_F(GlDeviceFrameTest, BufferDrawsDrawListsStripsAndIndexedFans) {
    std::shared_ptr<CGfxVertexBuffer> vertices;
    std::shared_ptr<CGfxIndexBuffer> indices;
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(SColorVertex), GfxUsageWriteOnly, ColorVertexFvf, EGfxPool::Managed,
                                         vertices),
              EGfxResult::Ok);
    ASSERT_EQ(device->CreateIndexBuffer(4 * sizeof(uint16_t), GfxUsageWriteOnly, EGfxFormat::Index16, EGfxPool::Managed,
                                        indices),
              EGfxResult::Ok);
    // Vertices 0 to 3 form the red rectangle at x 0 to 8, and vertices 4 to 7 the green one at x
    // 16 to 24.
    std::vector<SColorVertex> data = RectFan(0.0f, 0.0f, 8.0f, 8.0f, 0xFFFF0000u);
    const std::vector<SColorVertex> second = RectFan(16.0f, 0.0f, 24.0f, 8.0f, 0xFF00FF00u);
    data.insert(data.end(), second.begin(), second.end());
    void* bits = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &bits, 0), EGfxResult::Ok);
    std::memcpy(bits, data.data(), data.size() * sizeof(SColorVertex));
    vertices->Unlock();
    // The indices count from the start of one rectangle; the base vertex passed to the draw
    // selects which one.
    const uint16_t fan[4] = {0, 1, 2, 3};
    ASSERT_EQ(indices->Lock(0, 0, &bits, 0), EGfxResult::Ok);
    std::memcpy(bits, fan, sizeof fan);
    indices->Unlock();

    std::shared_ptr<CGfxEffect> effect = colorEffect();
    ClearTarget(Black);
    SetProjection(*effect);
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    device->SetFVF(ColorVertexFvf);
    device->SetStreamSource(0, vertices, 0, sizeof(SColorVertex));
    device->SetIndices(indices);
    EXPECT_EQ(device->DrawPrimitive(EGfxPrimitiveType::TriangleFan, 0, 2), EGfxResult::Ok);
    // Base vertex 4 turns indices 0 to 3 into vertices 4 to 7. If it were ignored, the red
    // rectangle would be drawn again and x = 20 would stay black.
    EXPECT_EQ(device->DrawIndexedPrimitive(EGfxPrimitiveType::TriangleFan, 4, 0, 4, 0, 2), EGfxResult::Ok);
    effect->EndPass();
    effect->End();
    // Unbinds both buffers so that later draws do not find them still attached to the device.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    const SGfxPixels pixels = Screenshot();
    EXPECT_EQ(pixels.At(4, 4), 0xFFFF0000u);
    EXPECT_EQ(pixels.At(20, 4), 0xFF00FF00u);
    // The gap between the rectangles has to stay empty, which shows that neither draw ran on into
    // the other's vertices.
    EXPECT_EQ(pixels.At(12, 4), Black);
}

// A failed creation must report an error, leave the effect pointer empty and hand back a log.
// Finding the offending identifier in it shows that the log describes this source and is not just
// a general message.
TEST_F(GlDeviceFrameTest, AnEffectThatDoesNotCompileFailsWithTheCompilersLog) {
    std::shared_ptr<CGfxEffect> effect;
    std::string errors;
    const std::string text = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/brokenpixel.fx");
    EXPECT_NE(GfxCreateEffect(device, text, "brokenpixel.fx", nullptr, effect, errors), EGfxResult::Ok);
    EXPECT_FALSE(effect);
    EXPECT_NE(errors.find("undeclaredName"), std::string::npos) << errors;
}

// OpenGL leaves sampling the texture being rendered to undefined, so the device has to give a
// fixed result, black, instead.
TEST_F(GlDeviceFrameTest, TheTargetDrawnIntoIsSampledAsBlack) {
    std::shared_ptr<CGfxSurface> surface;
    auto target = MakeTarget(Size, Size, surface);
    ASSERT_EQ(device->SetRenderTarget(0, surface), EGfxResult::Ok);
    // With a white target, black in the corner can only come from the draw. Pixel 12 lies outside
    // the 8 x 8 fan and must keep the white.
    device->Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, White, 1.0f, 0);
    std::shared_ptr<CGfxEffect> effect = LoadEffect("pointtexture.fx");
    effect->SetTexture("tex0", target);
    DrawUp(*effect, EGfxPrimitiveType::TriangleFan, TexturedCorner, TexturedVertexFvf);
    const SGfxPixels pixels = ReadTarget(surface);
    EXPECT_EQ(pixels.At(4, 4), Black);
    EXPECT_EQ(pixels.At(12, 4), White);
}

// Direct3D 9 samples a one-channel float texture (the shadow map's R32F target) as (r, 1, 1, 1);
// OpenGL's red textures read (r, 0, 0, 1) unless told otherwise.
TEST_F(GlDeviceFrameTest, AFloatTargetSamplesItsRedWithOnesInTheOtherChannels) {
    // The target is filled by a clear, then unbound and sampled into the back buffer, where the
    // values of the missing channels become visible.
    std::shared_ptr<CGfxTexture> target;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, GfxUsageRenderTarget, EGfxFormat::R32F, EGfxPool::Default, target),
              EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> surface, back;
    ASSERT_EQ(target->GetSurfaceLevel(0, surface), EGfxResult::Ok);
    device->GetRenderTarget(0, back);
    ASSERT_EQ(device->SetRenderTarget(0, surface), EGfxResult::Ok);
    device->Clear(0, nullptr, GfxClearTarget, 0xFF992040u, 1.0f, 0);  // red 0x99: 0.6
    // The float target has to be unbound before it is sampled, since a texture that is still the
    // render target reads as black.
    ASSERT_EQ(device->SetRenderTarget(0, back), EGfxResult::Ok);
    ClearTarget(Black);
    std::shared_ptr<CGfxEffect> effect = LoadEffect("pointtexture.fx");
    effect->SetTexture("tex0", target);
    DrawUp(*effect, EGfxPrimitiveType::TriangleFan, TexturedCorner, TexturedVertexFvf);
    // Red 0.6 * 255 = 153 comes back as 0x99, while green and blue read as one although the clear
    // colour held 0x20 and 0x40. Zeros in those channels would give 0xFF990000.
    EXPECT_EQ(Screenshot().At(4, 4), 0xFF99FFFFu);
}

using GlMergingTest = GlDeviceTest;

// Draws quads one pixel apart in a row, each by its own DrawPrimitiveUP, with change(true) before quad
// `split` when given; answers the GL draws they took. change(false) puts the state back afterwards.
uint64_t DrawQuadRow(CGfxDevice& device, CGlBackend& backend, CGfxEffect& effect, int quads, EGfxPrimitiveType type,
                     int split, const std::function<void(bool)>& change) {
    // The counter keeps running for the backend's lifetime, so the result is the difference across
    // this row.
    const uint64_t before = backend.GetGlDrawCount();
    effect.Begin(nullptr, 0);
    effect.BeginPass(0);
    device.SetFVF(ColorVertexFvf);
    for (int i = 0; i < quads; ++i) {
        // A split of -1 matches no quad, so the row is then drawn without a state change in the
        // middle.
        if (i == split) change(true);
        // Quad i covers only column 2i, leaving the odd columns empty. A merge that wrongly
        // connected neighbouring quads would paint into those gaps.
        const float x = static_cast<float>(2 * i);
        // Red rises by 20 per quad, so a misplaced quad changes the picture. The value has to fit
        // in one byte: 12 quads reach 220, and more than 13 would spill into alpha.
        const uint32_t color = 0xFF000000u | static_cast<uint32_t>(i * 20) << 16 | 0x80u;
        std::vector<SColorVertex> v = RectFan(x, 0.0f, x + 1.0f, 4.0f, color);
        // A fan lists the corners around the rectangle, while a strip needs them in zigzag order,
        // so the last two are exchanged: 0, 1, 2, 3 becomes 0, 1, 3, 2.
        if (type == EGfxPrimitiveType::TriangleStrip) std::swap(v[2], v[3]);
        device.DrawPrimitiveUP(type, 2, v.data(), sizeof(SColorVertex));
    }
    effect.EndPass();
    effect.End();
    // The state goes back before the flush, so a batch still waiting must be drawn with the state
    // its draws were issued under. The call is unconditional, so `change` must never be an empty
    // function.
    change(false);
    // A merged batch may still be waiting here; it has to be sent before the counter is read, or
    // it would be missing from the result.
    backend.Flush();
    return backend.GetGlDrawCount() - before;
}

// Merged draws draw what separate draws would; every state the merge compares splits the batch where
// it changes: render states (alpha blending, the texture factor), a sampler state, a transform, the
// viewport, a texture's binding and its contents, an effect value.
TEST_F(GlMergingTest, EqualStateDrawsJoinOneGlDrawThatDrawsTheSamePixels) {
    // Each case draws the same row with merging off and then on. The draw counts show where
    // batches were split, and comparing the whole images shows that merging changed no pixel.
    std::shared_ptr<CGfxEffect> effect = colorEffect();
    SetProjection(*effect);
    std::shared_ptr<CGfxTexture> texture;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture), EGfxResult::Ok);
    SGfxViewport full;
    device->GetViewport(full);
    SGfxViewport shallower = full;
    // Only the depth range differs, so the viewport's area on the screen stays the same and the
    // split has to come from comparing the depth limits as well.
    shallower.maxZ = 0.75f;
    SGfxMatrix moved = GfxIdentityMatrix();
    moved.m[3][0] = 5.0f;
    auto state = [&](EGfxRenderState which, uint32_t on, uint32_t off) {
        // The inner lambda copies `which`, `on` and `off` because they are parameters of the outer
        // one and no longer exist when the returned function runs.
        return [=, this](bool set) { device->SetRenderState(which, set ? on : off); };
    };
    uint32_t texel = 0xFF000000u;
    struct Case {
        const char* what;
        EGfxPrimitiveType type;
        std::function<void(bool)> change;  // none: no split
    };
    for (const Case& c : std::initializer_list<Case>{
             {"fans", EGfxPrimitiveType::TriangleFan, nullptr},
             {"strips", EGfxPrimitiveType::TriangleStrip, nullptr},
             {"alpha blending", EGfxPrimitiveType::TriangleFan, state(EGfxRenderState::AlphaBlendEnable, 1u, 0u)},
             {"the texture factor", EGfxPrimitiveType::TriangleFan,
              state(EGfxRenderState::TextureFactor, 0xFF102030u, 0xFFFFFFFFu)},
             {"a sampler state", EGfxPrimitiveType::TriangleFan,
              [&](bool set) {
                  device->SetSamplerState(0, EGfxSamplerState::MagFilter,
                                          set ? EGfxTextureFilter::Linear : EGfxTextureFilter::Point);
              }},
             {"a transform", EGfxPrimitiveType::TriangleFan,
              [&](bool set) { device->SetTransform(EGfxTransform::World, set ? moved : GfxIdentityMatrix()); }},
             {"the viewport", EGfxPrimitiveType::TriangleFan,
              [&](bool set) { device->SetViewport(set ? shallower : full); }},
             {"a texture's binding", EGfxPrimitiveType::TriangleFan,
              [&](bool set) { device->SetTexture(0, set ? texture : nullptr); }},
             {"a texture's contents", EGfxPrimitiveType::TriangleFan,
              [&](bool set) {
                  // Rewrites the texture while it stays bound. Quads 0 to 4 may still be waiting
                  // in a batch, and they must not be joined with those drawn after the new
                  // contents.
                  SGfxLockedRect locked;
                  ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), EGfxResult::Ok);
                  // The value increases with every call, so each write really changes the texel,
                  // including those in the second row.
                  std::memcpy(locked.bits, &++texel, 4);
                  texture->UnlockRect(0);
                  if (!set) device->SetTexture(0, nullptr);
              }},
             {"an effect value", EGfxPrimitiveType::TriangleFan,
              [&](bool set) { effect->SetVector("Tint", SGfxVector4{1.0f, 1.0f, 1.0f, set ? 0.5f : 1.0f}); }},
         }) {
        // Splitting before quad 5 puts quads 0 to 4 in one batch and 5 to 11 in another, hence two
        // GL draws when merging, one without a change and twelve with merging off.
        const int split = c.change ? 5 : -1;
        // DrawQuadRow calls the function at the end of every row, so cases without a change get
        // one that does nothing.
        const std::function<void(bool)> change = c.change ? c.change : [](bool) {};
        const bool contents = std::string(c.what) == "a texture's contents";
        backend->SetMergingEnabled(false);
        ClearTarget(Black);
        // Binding the texture before the row leaves its contents as the only thing that changes at
        // the split. The case unbinds it when it restores the state, so it is bound again before
        // the second row.
        if (contents) device->SetTexture(0, texture);
        EXPECT_EQ(DrawQuadRow(*device, *backend, *effect, 12, c.type, split, change), 12u) << c.what;
        const SGfxPixels separate = Screenshot();
        backend->SetMergingEnabled(true);
        ClearTarget(Black);
        if (contents) device->SetTexture(0, texture);
        EXPECT_EQ(DrawQuadRow(*device, *backend, *effect, 12, c.type, split, change), c.change ? 2u : 1u) << c.what;
        const SGfxPixels merged = Screenshot();
        EXPECT_EQ(merged.argb, separate.argb) << c.what;
        // Quad 11 covers column 22 and nothing follows it, so column 23 stays black. This also
        // catches an error that both images share, which comparing them would miss.
        EXPECT_EQ(merged.At(23, 2), Black) << c.what;
    }
}

// The atlas is a managed texture without render target usage, so what is drawn has to be copied
// into it when the helper's scene ends. Its CPU image, the device's state and the texture as
// sampled are then checked in turn.
TEST_F(GlDeviceFrameTest, RenderToSurfaceFillsAManagedTextureAndRestoresTheTarget) {
    std::shared_ptr<CGfxTexture> atlas;
    ASSERT_EQ(device->CreateTexture(16, 8, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, atlas), EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> level, back;
    atlas->GetSurfaceLevel(0, level);
    device->GetBackBuffer(0, 0, back);
    std::shared_ptr<CGfxRenderToSurface> renderToSurface;
    ASSERT_EQ(GfxCreateRenderToSurface(device, 16, 8, EGfxFormat::A8R8G8B8, false, EGfxFormat::Unknown, renderToSurface),
              EGfxResult::Ok);
    ASSERT_EQ(renderToSurface->BeginScene(level, nullptr), EGfxResult::Ok);
    device->Clear(0, nullptr, GfxClearTarget, White, 1.0f, 0);
    FillRect(0.0f, 0.0f, 4.0f, 8.0f, 0xFFFF0000u);
    ASSERT_EQ(renderToSurface->EndScene(EGfxImageFilter::None), EGfxResult::Ok);

    const SGfxPixels copied = GfxDecodeLevel(atlas->GetImage().levels[0], EGfxFormat::A8R8G8B8);
    // The left 4 of 16 columns must be red and everything outside them must keep the white of the
    // clear.
    EXPECT_EQ(CountMismatches(copied, 0, 0, 4, 8, 0xFFFF0000u, White), 0);
    std::shared_ptr<CGfxSurface> target;
    device->GetRenderTarget(0, target);
    // Compares the pointers: the very same back buffer surface has to be bound again, not merely
    // one of equal size.
    EXPECT_EQ(target, back);
    SGfxViewport viewport;
    device->GetViewport(viewport);
    // The viewport must span the full back buffer again; one left at the atlas's width of 16 would
    // clip the draws that follow.
    EXPECT_EQ(viewport.width, Size);

    // The copy reached the texture on the device too.
    std::shared_ptr<CGfxEffect> effect = LoadEffect("pointtexture.fx");
    effect->SetTexture("tex0", atlas);
    ClearTarget(Black);
    // Shifted by half a pixel so that texels and pixels coincide: pixel 2 samples texel 2 in the
    // red part, and pixel 10 samples texel 10 in the white part.
    const std::vector<STexturedVertex> quad{{-0.5f, -0.5f, 0.5f, White, 0.0f, 0.0f},
                                            {15.5f, -0.5f, 0.5f, White, 1.0f, 0.0f},
                                            {15.5f, 7.5f, 0.5f, White, 1.0f, 1.0f},
                                            {-0.5f, 7.5f, 0.5f, White, 0.0f, 1.0f}};
    DrawUp(*effect, EGfxPrimitiveType::TriangleFan, quad, TexturedVertexFvf);
    const SGfxPixels pixels = Screenshot();
    EXPECT_EQ(pixels.At(2, 2), 0xFFFF0000u);
    EXPECT_EQ(pixels.At(10, 2), White);
    renderToSurface->OnLostDevice();
}
