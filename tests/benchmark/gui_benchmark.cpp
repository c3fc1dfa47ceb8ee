// The GUI's frame: HandleInput over 500 widgets, 100 of them visible and 50 of those registered with a
// picture for hits (10 under the mouse), with 10 key events (offered down the whole widget list, taken
// by nobody) and with 10 mouse events (each asks for the hit list again and goes down it). On the
// recording backend with its log off. And the sample world's .gui files read and resolved.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "graphics/graphics.h"
#include "graphics/scene.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "log/logoutput.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/input.h"
#include "platform/posixsystem.h"
#include "settings/graphicssettings.h"

namespace {
constexpr int Widgets = 500;
constexpr int EveryVisible = 5;    // 100 visible
constexpr int EveryRegistered = 2;  // 50 of those with a picture
constexpr int EveryUnderMouse = 5;  // 10 of those under the mouse
constexpr int Events = 10;

class CSilentOutput final : public CLogOutput {
public:
    void Output(uint32_t, const std::string&, int, const std::string&) override {}
};

class CProbe final : public CGraphicsProbe {
public:
    explicit CProbe(std::shared_ptr<CGfxSystem> system) : m_system(std::move(system)) {}
    SGraphicsCapabilities Query(int32_t adapter, bool windowed) override {
        return QueryGraphicsCapabilities(*m_system, adapter, windowed, nullptr);
    }

private:
    std::shared_ptr<CGfxSystem> m_system;
};

// A widget that looks at what it is offered and takes nothing.
class CBenchWidget final : public CGuiObject {
public:
    using CGuiObject::CGuiObject;
    void HandleEvent(CInputEvent& event, CMouse*) override { seen += event.GetKind() + 1; }
    void UpdateHover(CMouse*) override { seen += IsMouseOver() ? 1 : 0; }
    void Show() override { m_visible = true; }
    void Hide() override { m_visible = false; }
    std::unique_ptr<C2dObject> picture;
    int64_t seen = 0;
};

struct SGuiFrame {
    SGuiFrame() {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        SetLogOutput(new CSilentOutput);
        auto backend = std::make_shared<CRecordingBackend>();
        backend->SetLogging(false);
        auto system = std::make_shared<CGfxSystem>(backend);
        SetGraphicsProbe(std::make_unique<CProbe>(system));
        settings.SetFullScreen(false);
        settings.Probe();
        settings.SetResolution(1024, 768);
        graphics = std::make_unique<CGraphics>(nullptr, settings, system);
        const SGfxVector3 eye{0.0f, 0.0f, -10.0f}, target{}, up{0.0f, 1.0f, 0.0f};
        graphics->CreateViewport(0, PackPoint(1024, 768), &eye, &target, &up, false, 0.8f, 1.33f, 1.0f, 1000.0f, false);
        gui = std::make_unique<CGui>(*graphics, nullptr);
        int visible = 0;
        for (int i = 0; i < Widgets; ++i) {
            auto* widget = new CBenchWidget(nullptr, *gui);
            gui->AddWidget(widget);
            if (i % EveryVisible != 0) continue;
            widget->Show();
            if (visible++ % EveryRegistered != 0) continue;
            widget->picture = std::make_unique<C2dObject>(PackPoint(1024, 768));
            widget->picture->SetHitSize(40, 40);
            const bool underMouse = (visible / EveryRegistered) % EveryUnderMouse == 0;
            // The base object's hit rectangle counts from its world translation, y down.
            if (!underMouse) widget->picture->Move(SPoint{100 + i, -(100 + i)});
            widget->picture->Show();
            graphics->AttachToRoot(widget->picture.get());
            graphics->AddCollisionObserver(widget->picture.get(), widget);
        }
        graphics->SetMousePoint(0.0f, 0.0f);
        graphics->BeginScene(true);
        graphics->Render3d(false);
        graphics->EndScene();
    }
    ~SGuiFrame() {
        gui.reset();
        graphics.reset();
        SetGraphicsProbe(nullptr);
        SetLogOutput(nullptr);
        DestroySystemInterface();
    }

    CGraphicsSettings settings;
    std::unique_ptr<CGraphics> graphics;
    std::unique_ptr<CGui> gui;
    CNullMouse mouse;
    CNullKeyboard keyboard;
};

void HandleInputFrame(benchmark::State& state, bool mouseEvents) {
    SGuiFrame frame;
    CList<CInputEvent> events;
    for (auto _ : state) {
        events.RemoveAll();
        for (int i = 0; i < Events; ++i) {
            CInputEvent event;
            if (mouseEvents) event.InitButton(&frame.mouse, INPUT_KIND_MOVED, INPUT_BUTTON_LEFT);
            else event.InitKey('A' + i, WINDOW_MESSAGE_KEY_DOWN);
            events.AddTail(event);
        }
        frame.gui->HandleInput(&frame.mouse, &frame.keyboard, events);
        benchmark::DoNotOptimize(events.GetCount());
    }
}

void BM_HandleInputKeys(benchmark::State& state) { HandleInputFrame(state, false); }
void BM_HandleInputMouse(benchmark::State& state) { HandleInputFrame(state, true); }

std::vector<std::string> SampleGuiFiles() {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(OSTREL_DATA "/interface")) {
        if (entry.path().extension() != ".gui") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

void BM_ReadSampleGuiFiles(benchmark::State& state) {
    SGuiFrame frame;
    const std::vector<std::string> texts = SampleGuiFiles();
    for (auto _ : state) {
        CGui gui(*frame.graphics, nullptr);
        for (const std::string& text : texts) {
            CMemoryBuffer bytes(text.data(), text.size());
            CReader reader(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
            CallRead(gui, reader);
        }
        gui.ResolveTypes();
        benchmark::DoNotOptimize(gui.GetTypes().GetCount());
    }
}
}  // namespace

BENCHMARK(BM_HandleInputKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandleInputMouse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSampleGuiFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
