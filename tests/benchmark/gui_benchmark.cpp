// The GUI's frame: HandleInput over 500 widgets, 100 of them visible and 50 of those registered with a
// picture for hits (10 under the mouse), with 10 key events (offered down the whole widget list, taken
// by nobody) and with 10 mouse events (each asks for the hit list again and goes down it). On the
// recording backend with its log off. And the sample world's .gui files read and resolved; 1,000
// generated button types in parent chains of ten read and resolved, against reading them without
// resolving (the baseline). And keys typed
// into an edit box of the sample font at 250 characters, each through HandleKey and UpdateText and then
// the cursor's position as a frame asks for it: with the font's layout, which adds up advances, and
// with the layout that measures every prefix of a line (the baseline). And the pointer moving over 500
// text buttons, one move event a frame, against the same 500 sprites on widgets that take nothing (the
// baseline; the buttons may cost twice as much).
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
#include "gui/buttontype.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/textbutton.h"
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
    explicit SGuiFrame(bool prefixFonts = false, int widgets = Widgets) {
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
        for (int i = 0; i < widgets; ++i) {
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
        Draw();
    }
    void Draw() {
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

// A mouse that the benchmark moves.
class CMovingMouse final : public CSdlMouse {
public:
    CMovingMouse() : CSdlMouse(nullptr, SPoint{}, SPoint{1024, 768}) {}
    SPoint screen;

protected:
    SPoint ReadScreenCursor() override { return screen; }
    SPoint ReadClientOrigin() override { return SPoint{}; }
};

// 500 sprites of the sample's button image in a grid of 25 by 20 over the screen, either the pictures of
// text buttons (with a tooltip each, whose box is taken when it first shows) or of widgets that take
// nothing (the baseline); the pointer moves to the next sprite every frame, and the frame is one move
// event through HandleInput with its hit list and the widgets' updates.
void PointerOverSprites(benchmark::State& state, bool buttons) {
    SGuiFrame frame(false, 0);
    ReadInto(*frame.graphics, "spriteTypes = { spriteType = { name = \"button\" textureFile = \"" OSTREL_DATA
                              "/gfx/interface/button.tga\" noOfFrames = 4 } }");
    frame.graphics->LoadCommonTypes();
    ReadInto(*frame.gui, "guitypes = { textBoxType = { name = \"ToolTip\" maxWidth = 100 maxHeight = 20 } "
                         "guiButtonType = { name = \"b\" quadTextureSprite = \"button\" tooltip = \"ToolTip\" "
                         "tooltipText = \"tip\" } }");
    frame.gui->ResolveTypes();
    const auto* type = dynamic_cast<const CButtonType*>(frame.gui->GetType("b"));
    std::vector<SPoint> places;
    for (int i = 0; i < Widgets; ++i) {
        const SPoint at{static_cast<int16_t>(i % 25 * 40), static_cast<int16_t>(i / 25 * 30)};
        places.push_back(SPoint{at.x + 4, at.y + 4});
        if (buttons) {
            CTextButton* button = type != nullptr ? type->CreateTextButton(*frame.graphics, *frame.gui, nullptr, 0, 0) : nullptr;
            if (button == nullptr) {
                state.SkipWithError("no text button");
                return;
            }
            button->SetPosition(at.x, at.y);
            frame.gui->AddWidget(button);
            button->Show();
            continue;
        }
        auto* widget = new CBenchWidget(nullptr, *frame.gui);
        frame.gui->AddWidget(widget);
        widget->Show();
        C2dVisibleObject* sprite = frame.graphics->Create2dObject("button", nullptr, false, std::string());
        if (sprite == nullptr) {
            state.SkipWithError("no sprite");
            return;
        }
        sprite->SetPosition(at);
        sprite->Show();
        frame.graphics->AddCollisionObserver(sprite, widget);
    }
    frame.Draw();
    CMovingMouse mouse;
    CList<CInputEvent> events;
    size_t next = 0;
    for (auto _ : state) {
        mouse.screen = places[next];
        next = (next + 7) % places.size();
        frame.graphics->SetMousePoint(static_cast<float>(mouse.screen.x), static_cast<float>(mouse.screen.y));
        events.RemoveAll();
        CInputEvent event;
        event.InitButton(&mouse, INPUT_KIND_MOVED, 0);
        events.AddTail(event);
        frame.gui->HandleInput(&mouse, &frame.keyboard, events);
        benchmark::DoNotOptimize(events.GetCount());
    }
}

void BM_PointerOverSprites(benchmark::State& state) { PointerOverSprites(state, false); }
void BM_PointerOverTextButtons(benchmark::State& state) { PointerOverSprites(state, true); }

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
// 100 chains of ten button types: the root gives the sprite and the tooltip texts, every other type
// names the one above it. The types are named so that the table resolves the deepest first, which
// then climbs the whole chain.
std::string ButtonChains() {
    constexpr int Chains = 100;
    constexpr int Depth = 10;
    std::string text = "guitypes = {\n";
    auto name = [](int chain, int depth) { return "chain" + std::to_string(chain) + "_" + std::to_string(Depth - 1 - depth); };
    for (int chain = 0; chain < Chains; ++chain) {
        text += "guiButtonType = { name = \"" + name(chain, 0) +
                "\" quadTextureSprite = \"sprite\" tooltipText = \"TIP\" delayedTooltipText = \"LATER\" }\n";
        for (int depth = 1; depth < Depth; ++depth) {
            text += "guiButtonType = { name = \"" + name(chain, depth) + "\" parent = \"" + name(chain, depth - 1) +
                    "\" position = { x = 4 y = 5 } buttonFont = \"font\" }\n";
        }
    }
    return text + "}\n";
}

void ReadButtonChains(benchmark::State& state, bool resolve) {
    SGuiFrame frame;
    const std::string text = ButtonChains();
    for (auto _ : state) {
        CGui gui(*frame.graphics, nullptr);
        ReadInto(gui, text);
        if (resolve) gui.ResolveTypes();
        benchmark::DoNotOptimize(gui.GetTypes().GetCount());
    }
}

void BM_ReadButtonChains(benchmark::State& state) { ReadButtonChains(state, false); }
void BM_ReadAndResolveButtonChains(benchmark::State& state) { ReadButtonChains(state, true); }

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
BENCHMARK(BM_PointerOverSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerOverTextButtons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandleInputMouse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSampleGuiFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadButtonChains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndResolveButtonChains)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
