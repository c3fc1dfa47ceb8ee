// A device on the OpenGL backend for the GL suite: a hidden 64 x 64 window on SDL's offscreen driver, a
// windowed A8R8G8B8 back buffer with depth, and helpers that draw rectangles in pixels and read pixels
// back exactly. The suite runs on Mesa's llvmpipe only: SetUp fails on any other renderer. Each test has a
// window and device of its own; what the platform offers is asked once per process.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/effect.h"
#include "gfx/gfxfont.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/gfxtexture.h"
#include "gfx/gl/glbackend.h"
#include "keepmesaloaded.h"
#include "testsupport.h"

// The vertex of the suite's shapes: position in pixels and a colour (FVF XYZ | DIFFUSE, 16 bytes).
struct SColorVertex {
    float x, y, z;
    uint32_t color;
};
inline constexpr uint32_t ColorVertexFvf = 0x042;

// A textured vertex (FVF XYZ | DIFFUSE | TEX1, 24 bytes).
struct STexturedVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
inline constexpr uint32_t TexturedVertexFvf = 0x142;

// D3D's row-vector matrix from pixel coordinates of a width x height target to clip space.
inline SGfxMatrix PixelProjection(uint32_t width, uint32_t height) {
    SGfxMatrix m{};
    m.m[0][0] = 2.0f / static_cast<float>(width);
    m.m[1][1] = -2.0f / static_cast<float>(height);
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

// The four corners of a rectangle as a fan, clockwise on screen.
inline std::vector<SColorVertex> RectFan(float x1, float y1, float x2, float y2, uint32_t color, float z = 0.5f) {
    return {{x1, y1, z, color}, {x2, y1, z, color}, {x2, y2, z, color}, {x1, y2, z, color}};
}

// The pixels of a rectangle (right and bottom excluded) that hold a colour, and the others.
inline int CountMismatches(const SGfxPixels& pixels, int x1, int y1, int x2, int y2, uint32_t inside, uint32_t outside) {
    int mismatches = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const bool in = x >= x1 && x < x2 && y >= y1 && y < y2;
            if (pixels.At(x, y) != (in ? inside : outside)) ++mismatches;
        }
    return mismatches;
}

class GlDeviceTest : public testing::Test {
protected:
    static constexpr uint32_t Size = 64;

    void SetUp() override {
        // llvmpipe rasterises in the test's own thread: no worker threads, each with its blocks of
        // Mesa's thread-local variables (tests/CMakeLists.txt tells what the sanitizer made of those).
        setenv("LP_NUM_THREADS", "0", 0);
        KeepMesaLoaded();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        const std::optional<SGfxSystemInfo>& info = PlatformInfo();
        ASSERT_TRUE(info.has_value()) << "no OpenGL 3.3 context";
        window = SDL_CreateWindow("gfxgl", 0, 0, Size, Size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        backend = std::make_shared<CGlBackend>(*info);
        system = std::make_unique<CGfxSystem>(backend);
        SGfxPresentParameters parameters = Parameters(Size, Size, 0);
        ASSERT_EQ(system->CreateDevice(0, EGfxDeviceType::Hal, window, GfxCreateHardwareVertexProcessing, parameters,
                                       device),
                  EGfxResult::Ok);
        ASSERT_NE(backend->GetRenderer().find("llvmpipe"), std::string::npos)
            << "the GL suite runs on llvmpipe only, not on " << backend->GetRenderer();
        ASSERT_EQ(device->BeginScene(), EGfxResult::Ok);
    }

    void TearDown() override {
        if (device && device->GetSceneDepth() > 0) device->EndScene();
        effects.clear();
        m_colorEffect.reset();
        device.reset();
        system.reset();
        backend.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // What the platform offers, asked once per process: the question opens a context of its own, which
    // costs as much as the device that each test makes afresh.
    static const std::optional<SGfxSystemInfo>& PlatformInfo() {
        static const std::optional<SGfxSystemInfo> info = GfxQueryPlatform();
        return info;
    }

    static SGfxPresentParameters Parameters(uint32_t width, uint32_t height, uint32_t samples) {
        SGfxPresentParameters parameters;
        parameters.windowed = true;
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
        parameters.multiSampleType = samples;
        parameters.enableAutoDepthStencil = true;
        parameters.autoDepthStencilFormat = EGfxFormat::D24X8;
        parameters.presentationInterval = EGfxPresentInterval::Immediate;
        return parameters;
    }

    // An effect of tests/fixtures/gfx with Projection set to the current target's pixels.
    std::shared_ptr<CGfxEffect> LoadEffect(const std::string& name) {
        std::shared_ptr<CGfxEffect> effect;
        std::string errors;
        const std::string text = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/" + name);
        EXPECT_EQ(GfxCreateEffect(device, text, name, nullptr, effect, errors), EGfxResult::Ok) << errors;
        if (effect) effects.push_back(effect);
        return effect;
    }

    void SetProjection(CGfxEffect& effect) {
        SGfxViewport viewport;
        device->GetViewport(viewport);
        std::shared_ptr<CGfxSurface> target;
        device->GetRenderTarget(0, target);
        effect.SetMatrix("Projection", PixelProjection(target->GetWidth(), target->GetHeight()));
    }

    // Draws the vertices as one fan (or list) inside one pass of the effect.
    template <typename Vertex>
    void DrawUp(CGfxEffect& effect, EGfxPrimitiveType type, const std::vector<Vertex>& vertices, uint32_t fvf) {
        SetProjection(effect);
        uint32_t passes = 0;
        ASSERT_EQ(effect.Begin(&passes, 0), EGfxResult::Ok);
        ASSERT_EQ(effect.BeginPass(0), EGfxResult::Ok);
        device->SetFVF(fvf);
        const uint32_t count = type == EGfxPrimitiveType::TriangleFan ? static_cast<uint32_t>(vertices.size()) - 2
                               : type == EGfxPrimitiveType::TriangleList ? static_cast<uint32_t>(vertices.size()) / 3
                                                                         : static_cast<uint32_t>(vertices.size());
        EXPECT_EQ(device->DrawPrimitiveUP(type, count, vertices.data(), sizeof(Vertex)), EGfxResult::Ok);
        effect.EndPass();
        effect.End();
    }

    void FillRect(float x1, float y1, float x2, float y2, uint32_t color, float z = 0.5f) {
        DrawUp(*colorEffect(), EGfxPrimitiveType::TriangleFan, RectFan(x1, y1, x2, y2, color, z), ColorVertexFvf);
    }

    void ClearTarget(uint32_t color) { device->Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, color, 1.0f, 0); }

    // Presents and reads the picture back as a screenshot does.
    SGfxPixels Screenshot() {
        device->EndScene();
        EXPECT_EQ(device->Present(), EGfxResult::Ok);
        device->BeginScene();
        std::shared_ptr<CGfxSurface> surface;
        const SGfxPresentParameters& parameters = device->GetPresentParameters();
        EXPECT_EQ(device->CreateOffscreenPlainSurface(parameters.backBufferWidth, parameters.backBufferHeight,
                                                      EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface),
                  EGfxResult::Ok);
        EXPECT_EQ(device->GetFrontBufferData(0, surface), EGfxResult::Ok);
        return GfxDecodeLevel(*surface->GetTexels(), EGfxFormat::A8R8G8B8);
    }

    // A render-target texture of the size, and its level surface.
    std::shared_ptr<CGfxTexture> MakeTarget(uint32_t width, uint32_t height, std::shared_ptr<CGfxSurface>& surface) {
        std::shared_ptr<CGfxTexture> texture;
        EXPECT_EQ(device->CreateTexture(width, height, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8, EGfxPool::Default,
                                        texture),
                  EGfxResult::Ok);
        if (texture) texture->GetSurfaceLevel(0, surface);
        return texture;
    }

    // A text rendered into a target as the engine renders a text on its first draw, wherever that falls
    // (inside an open effect pass too): the target current without depth inside a nested scene, cleared to
    // the background, the text drawn by the font's own batch, then the previous target and depth back.
    void RenderTextIntoTarget(const std::shared_ptr<CGfxSurface>& target, CGfxFont& font, const char* text,
                              SGfxRect rect, uint32_t format, uint32_t color, uint32_t background) {
        std::shared_ptr<CGfxSurface> previous, depth;
        device->GetRenderTarget(0, previous);
        device->GetDepthStencilSurface(depth);
        device->SetRenderTarget(0, target);
        device->SetDepthStencilSurface(nullptr);
        EXPECT_EQ(device->BeginScene(), EGfxResult::Ok);
        device->Clear(0, nullptr, GfxClearTarget, background, 1.0f, 0);
        font.DrawText(nullptr, text, -1, &rect, format, color);
        EXPECT_EQ(device->EndScene(), EGfxResult::Ok);
        device->SetRenderTarget(0, previous);
        device->SetDepthStencilSurface(depth);
    }

    SGfxPixels ReadTarget(const std::shared_ptr<CGfxSurface>& target) {
        std::shared_ptr<CGfxSurface> copy;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(target->GetWidth(), target->GetHeight(), EGfxFormat::A8R8G8B8,
                                                      EGfxPool::SystemMem, copy),
                  EGfxResult::Ok);
        EXPECT_EQ(device->GetRenderTargetData(target, copy), EGfxResult::Ok);
        return GfxDecodeLevel(*copy->GetTexels(), EGfxFormat::A8R8G8B8);
    }

    std::shared_ptr<CGfxEffect> colorEffect() {
        if (!m_colorEffect) m_colorEffect = LoadEffect("vertexcolor.fx");
        return m_colorEffect;
    }

    SDL_Window* window = nullptr;
    std::shared_ptr<CGlBackend> backend;
    std::unique_ptr<CGfxSystem> system;
    std::shared_ptr<CGfxDevice> device;
    std::vector<std::shared_ptr<CGfxEffect>> effects;

private:
    std::shared_ptr<CGfxEffect> m_colorEffect;
};
