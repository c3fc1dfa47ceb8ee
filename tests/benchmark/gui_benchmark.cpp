// The GUI's frame: HandleInput over 500 widgets, 100 of them visible and 50 of those registered with a
// picture for hits (10 under the mouse), with 10 key events (offered down the whole widget list, taken
// by nobody) and with 10 mouse events (each asks for the hit list again and goes down it). On the
// recording backend with its log off. And the sample world's .gui files read and resolved. And keys typed
// into an edit box of the sample font at 250 characters, each through HandleKey and UpdateText and then
// the cursor's position as a frame asks for it: with the font's layout, which adds up advances, and
// with the layout that measures every prefix of a line (the baseline).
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
#include "graphics/truetypefont.h"
#include "graphics/scene.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "log/logoutput.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/keys.h"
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

// A TrueType font that finds the characters fitting a width by measuring every prefix.
class CPrefixFont final : public CTrueTypeFont {
public:
    using CTrueTypeFont::CTrueTypeFont;
    int32_t CountFittingCharacters(const std::string& text, int32_t limit) override {
        return CFont::CountFittingCharacters(text, limit);
    }
};

// The graphics object whose fonts are prefix-measuring ones when asked.
class CBenchGraphics final : public CGraphics {
public:
    CBenchGraphics(CGraphicsSettings& settings, std::shared_ptr<CGfxSystem> system, bool prefixFonts)
        : CGraphics(nullptr, settings, std::move(system)), m_prefixFonts(prefixFonts) {}
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override {
        if (kind == KEYWORD_FONT && m_prefixFonts) return std::make_unique<CPrefixFont>(*this);
        return CGraphics::CreateObject(reader, kind);
    }

private:
    bool m_prefixFonts;
};

void ReadInto(CPersistent& object, const std::string& text) {
    CMemoryBuffer bytes(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(object, reader);
}

struct SGuiFrame {
    explicit SGuiFrame(bool prefixFonts = false) {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        SetLogOutput(new CSilentOutput);
        auto backend = std::make_shared<CRecordingBackend>();
        backend->SetLogging(false);
        auto system = std::make_shared<CGfxSystem>(backend);
        SetGraphicsProbe(std::make_unique<CProbe>(system));
        settings.SetFullScreen(false);
        settings.Probe();
        settings.SetResolution(1024, 768);
        graphics = std::make_unique<CBenchGraphics>(settings, system, prefixFonts);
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
// A key typed at 249 characters and taken back, each shown as the edit box shows it: two keys a run.
void TypeIntoEditBox(benchmark::State& state, bool prefixLayout) {
    SGuiFrame frame(prefixLayout);
    ReadInto(*frame.graphics, R"(fonts = { font = { name = "fps" fontName = "DejaVu Sans" height = 14 } })");
    ReadInto(*frame.gui, R"(guitypes = { editBoxType = { name = "bench" font = "fps" size = { x = 200 y = 24 }
                                                         borderSize = { x = 4 y = 4 } } })");
    frame.gui->ResolveTypes();
    CEditBox* box = frame.gui->CreateEditBox("bench");
    box->Show();
    box->Activate();
    for (int i = 0; i < CEditBox::MaximumLength - 1; ++i) {
        box->HandleKey(i % 7 == 6 ? ' ' : 'a' + i % 26, WINDOW_MESSAGE_CHAR);
    }
    auto key = [box](int32_t character) {
        box->HandleKey(character, WINDOW_MESSAGE_CHAR);
        box->UpdateText();
        benchmark::DoNotOptimize(box->GetCursorPosition());
    };
    for (auto _ : state) {
        key('w');
        key(VIRTUAL_KEY_BACK);
    }
    if (box->GetRawText().size() != static_cast<size_t>(CEditBox::MaximumLength - 1)) state.SkipWithError("text changed");
    state.counters["key"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EditBoxKeyAt250(benchmark::State& state) { TypeIntoEditBox(state, false); }
void BM_EditBoxKeyAt250PrefixLayout(benchmark::State& state) { TypeIntoEditBox(state, true); }
}  // namespace

BENCHMARK(BM_EditBoxKeyAt250)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditBoxKeyAt250PrefixLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandleInputKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandleInputMouse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSampleGuiFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
