// The graphics object's main 2D layer: 2,000 objects under 20 hidden containers, 300 of them shown,
// each drawing a 64 x 64 textured quad through buttonstate.fx as sprites will; every frame collects
// them, hit-tests them against the mouse point and draws them. On the recording backend with its log
// off (the engine's own time) and on OpenGL (llvmpipe, 1024 x 768), each once with one technique, which
// the frame draws inside one Begin/End, and once alternating two techniques, which switches every draw.
// On OpenGL also the same frame with none of them shown: the frame's fixed part (the clear, the walk of
// 2,000 hidden objects, the back buffer's resolve, the window pass and the swap), which the drawing's
// time is the rest of.
// A screen of 40 static texts of the interface's bitmap font drawn every frame on the recording backend:
// with the text cache (each text one draw from its buffer) and without it (laid out and built anew).
// The text layout: a line of 300 characters in a box of 300 pixels with the layer's TrueType font (DejaVu
// Sans 14), fitted by adding advances and, for comparison, by measuring every prefix. A resizeable sprite
// over 1000 x 600 drawn every frame, with the heap allocations its drawing makes (aim: none).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "gfx/effect.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxsystem.h"
#include "gfx/gfxtexture.h"
#include "gfx/recording/recordingbackend.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "graphics/bitmapfont.h"
#include "graphics/graphics.h"
#include "graphics/tiledsprite.h"
#include "graphics/truetypefont.h"
#include "gui/textbuffer.h"
#include "llvmpipemain.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"

namespace {
std::atomic<int64_t> g_allocations{0};
}  // namespace

// Every heap allocation of the process is counted; a benchmark reads the count around its loop.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {
constexpr int Containers = 20;
constexpr int ObjectsPerContainer = 100;
constexpr int EveryShown = 6;  // 300 of 2,000 shown: every sixth, up to 300
constexpr int Shown = 300;

// A sprite-like object: a 64 x 64 quad of the shared texture through its effect.
class CQuadObject final : public C2dObject {
public:
    CQuadObject(uint32_t screen, std::shared_ptr<CGfxTexture> texture) : C2dObject(screen), m_texture(std::move(texture)) {
        SetHitSize(64, 64);
    }
    void Draw(CGraphics&, CGfxDevice& device, const CMatrix& world, float, uint16_t, int32_t) override {
        struct SVertex {
            float x, y, z, u, v;
        };
        static constexpr SVertex Quad[4] = {{0, 0, 0, 0, 1}, {64, 0, 0, 1, 1}, {0, 64, 0, 0, 0}, {64, 64, 0, 1, 0}};
        if (CGfxEffect* effect = GetEffect()) {
            SGfxMatrix view, projection, worldView, all;
            device.GetTransform(EGfxTransform::View, view);
            device.GetTransform(EGfxTransform::Projection, projection);
            const SGfxMatrix objectWorld = ToGfx(world);
            GfxMatrixMultiply(&worldView, &objectWorld, &view);
            GfxMatrixMultiply(&all, &worldView, &projection);
            effect->SetMatrix("WorldViewProjectionMatrix", all);
            effect->SetTexture("tex0", m_texture);
        }
        device.SetFVF(GfxFvfXyz | GfxFvfTex(1));
        device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleStrip, 2, Quad, sizeof(SVertex));
    }

private:
    std::shared_ptr<CGfxTexture> m_texture;
};

// What the probe reads of a given system (the recording one).
class CSystemProbe final : public CGraphicsProbe {
public:
    explicit CSystemProbe(std::shared_ptr<CGfxSystem> system) : m_system(std::move(system)) {}
    SGraphicsCapabilities Query(int32_t adapter, bool windowed) override {
        return QueryGraphicsCapabilities(*m_system, adapter, windowed, nullptr);
    }

private:
    std::shared_ptr<CGfxSystem> m_system;
};

// The graphics object with its layer of objects, on the recording backend or on OpenGL.
struct SLayer {
    SLayer(bool gl, bool alternate, int wanted = Shown) {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        settings.SetFullScreen(false);
        // Timed as fast as the device draws: a frame held to the display's refresh (the settings' default)
        // measures the refresh. Settings text may add to it (OSTREL_BENCH_SETTINGS).
        std::string given = "vsync = no";
        if (const char* more = std::getenv("OSTREL_BENCH_SETTINGS")) given += std::string(" ") + more;
        CMemoryBuffer buffer(given.data(), given.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        CallRead(settings, reader);
        std::shared_ptr<CGfxSystem> system;
        if (gl) {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            window = SDL_CreateWindow("bench_graphics", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            SetGraphicsProbe(std::make_unique<CSdlGraphicsProbe>());
        } else {
            auto backend = std::make_shared<CRecordingBackend>();
            backend->SetLogging(false);
            system = std::make_shared<CGfxSystem>(backend);
            SetGraphicsProbe(std::make_unique<CSystemProbe>(system));
        }
        settings.Probe();
        settings.SetResolution(1024, 768);
        try {
            graphics = std::make_unique<CGraphics>(window, settings, system);
        } catch (const CGraphicsDeviceException& exception) {
            std::fprintf(stderr, "bench_graphics: %s\n", exception.GetText().c_str());
            return;
        }
        CGfxDevice& device = *graphics->GetDevice();
        std::shared_ptr<CGfxTexture> texture;
        device.CreateTexture(64, 64, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture);
        std::ifstream file(OSTREL_DATA "/gfx/FX/buttonstate.fx");
        std::stringstream text;
        text << file.rdbuf();
        std::string errors;
        if (GfxCreateEffect(graphics->GetDevice(), text.str(), "buttonstate.fx", nullptr, effect, errors) !=
            EGfxResult::Ok) {
            std::fprintf(stderr, "bench_graphics: buttonstate.fx: %s\n", errors.c_str());
            return;
        }
        const uint32_t screen = PackPoint(1024, 768);
        int shown = 0;
        for (int c = 0; c < Containers; ++c) {
            containers.push_back(std::make_unique<C2dObject>(screen));
            containers.back()->AttachTo(&graphics->GetRoot2d());
            for (int i = 0; i < ObjectsPerContainer; ++i) {
                auto object = std::make_unique<CQuadObject>(screen, texture);
                object->AttachTo(containers.back().get());
                const int n = c * ObjectsPerContainer + i;
                object->SetPosition(SPoint{(n * 37) % 960, (n * 53) % 704});
                if (n % EveryShown == 0 && shown < wanted) {
                    object->SetEffect(effect.get());
                    object->SetTechnique(alternate && shown % 2 == 1 ? "over" : "up");
                    object->Show();
                    ++shown;
                }
                objects.push_back(std::move(object));
            }
        }
        graphics->SetMousePoint(0.0f, 0.0f);
        ready = shown == wanted;
    }
    ~SLayer() {
        for (auto& object : objects) object->Detach();
        for (auto& container : containers) container->Detach();
        objects.clear();
        containers.clear();
        effect.reset();
        graphics.reset();
        SetGraphicsProbe(nullptr);
        if (window != nullptr) SDL_DestroyWindow(window);
        DestroySystemInterface();
    }
    void Frame() {
        graphics->BeginScene(true);
        graphics->Render3d(false);
        graphics->EndScene();
        graphics->Present();
    }

    CGraphicsSettings settings;
    SDL_Window* window = nullptr;
    std::unique_ptr<CGraphics> graphics;
    std::shared_ptr<CGfxEffect> effect;
    std::vector<std::unique_ptr<C2dObject>> containers;
    std::vector<std::unique_ptr<C2dObject>> objects;
    bool ready = false;
};

void Run(benchmark::State& state, bool gl, bool alternate, int shown = Shown) {
    SLayer layer(gl, alternate, shown);
    if (!layer.ready) {
        state.SkipWithError("the graphics object could not be made");
        return;
    }
    for (auto _ : state) layer.Frame();
    state.counters["hits"] = static_cast<double>(layer.graphics->GetHitList().size());
    state.counters["drawn"] = static_cast<double>(layer.graphics->GetDrawList().size());
}

// The TrueType font's measuring with the interface's own fitting left out: every prefix is measured.
class CPrefixFont final : public CFont {
public:
    explicit CPrefixFont(CFont& font) : m_font(font) {}
    std::shared_ptr<CGfxTexture> RenderTextToTexture(std::shared_ptr<CGfxTexture> texture, SPoint&, SPoint&,
                                                     const std::string&, const std::shared_ptr<CGfxTexture>&, int32_t,
                                                     int32_t, SPoint, int32_t, bool, int32_t, bool) override {
        return texture;
    }
    void DrawText(SFontDrawText&) override {}
    int32_t GetTextHeight(const std::string& text) override { return m_font.GetTextHeight(text); }
    int32_t GetWidth(const std::string& text) override { return m_font.GetWidth(text); }
    int32_t GetLineHeight() const override { return m_font.GetLineHeight(); }
    void SetColor(const CColor&) override {}
    CColor GetColor() const override { return CColor(); }
    void RestoreColor() override {}
    int32_t GetReserveWidth() override { return m_font.GetReserveWidth(); }

private:
    CFont& m_font;
};

void LayOut(benchmark::State& state, bool byAdvances) {
    SLayer layer(false, false);
    CTrueTypeFont font(*layer.graphics);
    const std::string block = R"(name = "fps" fontName = "DejaVu Sans" height = 14)";
    CMemoryBuffer buffer(block.data(), block.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(font, reader);
    CPrefixFont prefixes(font);
    std::string line;
    for (int word = 0; line.size() < 300; ++word) line += std::string(2 + (word * 7) % 9, static_cast<char>('a' + word % 26)) + " ";
    line.resize(300);
    std::string clipboard;
    CTextBuffer text(&clipboard, byAdvances ? static_cast<CFont*>(&font) : &prefixes);
    text.SetLimits(300, 2000);
    size_t lines = 0;
    for (auto _ : state) {
        lines = text.LayOut(line).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BitmapTexts(benchmark::State& state, bool cached) {
    SLayer layer(false, false);
    if (!layer.graphics) {
        state.SkipWithError("the graphics object could not be made");
        return;
    }
    CBitmapFont font(*layer.graphics);
    {
        std::ifstream file(OSTREL_DATA "/gfx/fonts/interface.fnt");
        std::stringstream text;
        text << file.rdbuf();
        const std::string description = text.str();
        CMemoryBuffer buffer(description.data(), description.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        font.ReadDescription(reader);
    }
    font.SetTextCacheEnabled(cached);
    std::vector<SFontDrawText> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back(SFontDrawText{"Label " + std::to_string(i) + ": \xA7GTreasury\xA7W 1453 ducats", i % 3, 0,
                                      20 + (i % 4) * 250, 20 + (i / 4) * 70, 240, 60, 2, 2, nullptr});
    }
    for (auto _ : state) {
        layer.graphics->BeginScene(false);
        for (SFontDrawText& text : texts) font.DrawText(text);
        layer.graphics->EndScene();
    }
    state.counters["layouts"] = static_cast<double>(font.GetLayoutCount());
}

void BM_BitmapTextsCached(benchmark::State& state) { BitmapTexts(state, true); }
void BM_BitmapTextsUncached(benchmark::State& state) { BitmapTexts(state, false); }

void BM_LayOutByAdvances(benchmark::State& state) { LayOut(state, true); }
void BM_LayOutByPrefixes(benchmark::State& state) { LayOut(state, false); }

void BM_MainLayerRecording(benchmark::State& state) { Run(state, false, false); }
void BM_MainLayerRecordingAlternatingTechniques(benchmark::State& state) { Run(state, false, true); }
void BM_MainLayerGlNothingShown(benchmark::State& state) { Run(state, true, false, 0); }
void BM_MainLayerGlOneTechnique(benchmark::State& state) { Run(state, true, false); }
void BM_MainLayerGlAlternatingTechniques(benchmark::State& state) { Run(state, true, true); }
}  // namespace

// A resizeable sprite of the button picture's four frames over 1000 x 600 drawn every frame on the
// recording backend: "allocations" counts the heap allocations of the sprite type's drawing per frame
// (its tiles go into the buffer the type keeps), "vertices" the tiles' vertices (held at 10,000).
void BM_ResizeableSpriteFrame(benchmark::State& state) {
    SLayer layer(false, false, 0);
    if (layer.graphics == nullptr) {
        state.SkipWithError("the graphics object could not be made");
        return;
    }
    // Texture names count from the game's folder.
    const std::filesystem::path folder = std::filesystem::current_path();
    std::filesystem::current_path(OSTREL_DATA);
    const std::string text = "spriteTypes = { resizeableSpriteType = { name = \"strip\" textureFile = "
                             "\"gfx/interface/button.tga\" noOfFrames = 4 size = { x = 1000 y = 600 } } }";
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(*layer.graphics, reader);
    layer.graphics->LoadCommonTypes();
    std::filesystem::current_path(folder);
    auto* type = dynamic_cast<CResizeableSpriteType*>(layer.graphics->GetSpriteType("strip"));
    if (type == nullptr) {
        state.SkipWithError("no resizeable sprite type");
        return;
    }
    CGfxDevice& device = *layer.graphics->GetDevice();
    const CMatrix world = CMatrix::Identity();
    int64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        layer.graphics->BeginScene(true);
        const int64_t before = g_allocations.load(std::memory_order_relaxed);
        type->SetSize(1000, 600);
        type->Render(*layer.graphics, device, world, static_cast<float>(frames) * 0.1f, 0, 0);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        layer.graphics->EndScene();
        ++frames;
    }
    state.counters["allocations"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["vertices"] = static_cast<double>(type->GetTiles().size());
}

BENCHMARK(BM_BitmapTextsCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResizeableSpriteFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitmapTextsUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayOutByAdvances)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayOutByPrefixes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainLayerRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainLayerRecordingAlternatingTechniques)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainLayerGlNothingShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainLayerGlOneTechnique)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainLayerGlAlternatingTechniques)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return RunBenchmarksOnLlvmpipe(argc, argv); }
