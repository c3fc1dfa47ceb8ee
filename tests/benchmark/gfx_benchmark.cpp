// Measures the border map's full redraw on the OpenGL device: one DrawPrimitiveUP fan of 16-byte vertices
// per map pixel of a 1024 x 512 map, 524,288 draws into a 2048 x 1024 A8R8G8B8 target with the border
// states (red, green and alpha written), merged into ring draws and, for comparison, drawn one GL draw
// per quad. Runs on SDL's offscreen driver and llvmpipe with two threads unless the environment says
// otherwise. The draws use no effect: the border map's own states, stage 0 selecting the vertex colour,
// through the fixed-function family.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/gfxtexture.h"
#include "gfx/gl/glbackend.h"
#include "llvmpipemain.h"

namespace {

constexpr uint32_t MapWidth = 1024;
constexpr uint32_t MapHeight = 512;

struct SVertex {
    float x, y, z;
    uint32_t color;
};

// The device, the border target and every fan of the map, made once.
struct SBorderScene {
    SBorderScene() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        std::optional<SGfxSystemInfo> info = GfxQueryPlatform();
        if (!info) return;
        window = SDL_CreateWindow("bench_gfx", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        backend = std::make_shared<CGlBackend>(std::move(*info));
        system = std::make_unique<CGfxSystem>(backend);
        SGfxPresentParameters parameters;
        parameters.backBufferWidth = parameters.backBufferHeight = 64;
        parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
        parameters.presentationInterval = EGfxPresentInterval::Immediate;
        if (system->CreateDevice(0, EGfxDeviceType::Hal, window, GfxCreateHardwareVertexProcessing, parameters,
                                 device) != EGfxResult::Ok) {
            return;
        }
        device->CreateTexture(2 * MapWidth, 2 * MapHeight, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8,
                              EGfxPool::Default, target);
        target->GetSurfaceLevel(0, surface);
        // Map pixel (x, y) is the quad x - 0.7 .. x + 0.3 across and 1023 - y .. 1024 - y up, z 0.
        vertices.reserve(size_t{MapWidth} * MapHeight * 4);
        for (uint32_t y = 0; y < MapHeight; ++y) {
            for (uint32_t x = 0; x < MapWidth; ++x) {
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                const uint32_t color = 0xFF000000u | (x * 7 & 255) << 16 | (y * 13 & 255) << 8;
                vertices.push_back({fx - 0.7f, 1023.0f - fy, 0.0f, color});
                vertices.push_back({fx + 0.3f, 1023.0f - fy, 0.0f, color});
                vertices.push_back({fx + 0.3f, 1024.0f - fy, 0.0f, color});
                vertices.push_back({fx - 0.7f, 1024.0f - fy, 0.0f, color});
            }
        }
    }
    ~SBorderScene() {
        surface.reset();
        target.reset();
        device.reset();
        system.reset();
        backend.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
    }

    bool IsReady() const { return device && surface; }

    // The border map's redraw: the target instead of the back buffer, no depth surface, an orthographic
    // projection of 0 .. 2048 by 0 .. 1024, identity world and view, lighting, depth, alpha test and blending
    // off, red, green and alpha written, stage 0 selecting the vertex colour.
    void Redraw() {
        device->BeginScene();
        device->SetRenderTarget(0, surface);
        device->SetDepthStencilSurface(nullptr);
        device->SetRenderState(EGfxRenderState::ZEnable, 0u);
        device->SetRenderState(EGfxRenderState::ZWriteEnable, 0u);
        device->SetRenderState(EGfxRenderState::Lighting, 0u);
        device->SetRenderState(EGfxRenderState::AlphaTestEnable, 0u);
        device->SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
        device->SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
        device->SetRenderState(EGfxRenderState::ColorWriteEnable,
                               GfxColorWriteRed | GfxColorWriteGreen | GfxColorWriteAlpha);
        device->SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::SelectArg1);
        device->SetTextureStageState(0, EGfxTextureStageState::ColorArg1, EGfxTextureArg::Diffuse);
        device->SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::SelectArg1);
        device->SetTextureStageState(0, EGfxTextureStageState::AlphaArg1, EGfxTextureArg::Diffuse);
        device->SetTextureStageState(1, EGfxTextureStageState::ColorOp, EGfxTextureOp::Disable);
        device->SetTexture(0, nullptr);
        device->Clear(0, nullptr, GfxClearTarget, 0, 1.0f, 0);
        SGfxMatrix projection;
        GfxMatrixOrthoOffCenterLH(&projection, 0.0f, 2.0f * MapWidth, 0.0f, 2.0f * MapHeight, 0.0f, 1.0f);
        device->SetTransform(EGfxTransform::Projection, projection);
        device->SetTransform(EGfxTransform::View, GfxIdentityMatrix());
        device->SetTransform(EGfxTransform::World, GfxIdentityMatrix());
        device->SetFVF(0x042);
        for (size_t quad = 0; quad < size_t{MapWidth} * MapHeight; ++quad) {
            device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, &vertices[quad * 4], sizeof(SVertex));
        }
        device->EndScene();
        backend->Finish();
    }

    SDL_Window* window = nullptr;
    std::shared_ptr<CGlBackend> backend;
    std::unique_ptr<CGfxSystem> system;
    std::shared_ptr<CGfxDevice> device;
    std::shared_ptr<CGfxTexture> target;
    std::shared_ptr<CGfxSurface> surface;
    std::vector<SVertex> vertices;
};

SBorderScene& GetScene() {
    static SBorderScene scene;
    return scene;
}

void RunRedraw(benchmark::State& state, bool merging) {
    SBorderScene& scene = GetScene();
    if (!scene.IsReady()) {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    scene.backend->SetMergingEnabled(merging);
    for (auto _ : state) scene.Redraw();
    state.counters["draws"] = static_cast<double>(MapWidth) * MapHeight;
}

void BM_BorderRedrawMerged(benchmark::State& state) { RunRedraw(state, true); }
void BM_BorderRedrawOneGlDrawPerQuad(benchmark::State& state) { RunRedraw(state, false); }

}  // namespace

BENCHMARK(BM_BorderRedrawMerged)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BorderRedrawOneGlDrawPerQuad)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return RunBenchmarksOnLlvmpipe(argc, argv); }
