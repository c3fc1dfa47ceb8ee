// The GUI's tests: the graphics object of the graphics tests with a screen-wide viewport, a GUI on it, a
// mouse whose screen position and window origin the test sets (fed button messages as the window
// procedure feeds them), and widgets that write what they are told into a journal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/graphicstestsupport.h"
#include "graphics/scene.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/keys.h"

// A clock the test sets; it counts its starts.
class CTestClock final : public CClock {
public:
    explicit CTestClock(double& now, int& starts) : m_now(now), m_starts(starts) {}
    void Start() override {
        ++m_starts;
        m_running = true;
    }
    void Reset() override {
        m_now = 0.0;
        m_running = false;
    }
    void Stop() override { m_running = false; }
    void Resume() override { Start(); }
    double GetTime() override { return m_now; }
    bool IsRunning() override { return m_running; }

private:
    double& m_now;
    int& m_starts;
    bool m_running = false;
};

class CTestMouse final : public CSdlMouse {
public:
    CTestMouse() : CSdlMouse(nullptr, SPoint{}, SPoint{1024, 768}) {}
    SPoint screen;
    SPoint origin;

protected:
    SPoint ReadScreenCursor() override { return screen; }
    SPoint ReadClientOrigin() override { return origin; }
};

class CTestWidget final : public CGuiObject {
public:
    CTestWidget(CGui& gui, std::vector<std::string>& journal, std::string name)
        : CGuiObject(nullptr, gui), m_journal(journal) {
        SetName(name);
        Show();
    }
    ~CTestWidget() override { m_journal.push_back(GetName() + " deleted"); }
    void HandleEvent(CInputEvent& event, CMouse*) override {
        m_journal.push_back(GetName() + (event.IsKey() ? " key" : " mouse"));
        if (onEvent) onEvent(event);
        if (takes) event.SetHandled();
    }
    void UpdateHover(CMouse*) override {
        m_journal.push_back(GetName() + " hover");
        if (onHover) onHover();
    }
    void Show() override { m_visible = true; }
    void Hide() override { m_visible = false; }
    bool CanTakeFocus() const override { return focusable; }
    void OnGainFocus() override { m_journal.push_back(GetName() + " gains"); }
    void OnLoseFocus() override { m_journal.push_back(GetName() + " loses"); }

    // A picture of the size at (x, y) on the main layer, registered for hits with this widget.
    void Place(CGraphics& graphics, int32_t x, int32_t y, int16_t width, int16_t height) {
        m_picture = std::make_unique<C2dObject>(PackPoint(1024, 768));
        m_picture->SetHitSize(width, height);
        // The base object's hit rectangle counts from its world translation, y down.
        m_picture->Move(SPoint{x, -y});
        m_picture->Show();
        graphics.AttachToRoot(m_picture.get());
        graphics.AddCollisionObserver(m_picture.get(), this);
    }

    std::function<void(CInputEvent&)> onEvent;
    std::function<void()> onHover;
    bool takes = false;
    bool focusable = false;

private:
    std::vector<std::string>& m_journal;
    std::unique_ptr<C2dObject> m_picture;
};

class GuiTest : public EngineGraphicsTest {
protected:
    void SetUp() override {
        EngineGraphicsTest::SetUp();
        const SGfxVector3 eye{0.0f, 0.0f, -10.0f}, target{}, up{0.0f, 1.0f, 0.0f};
        graphics->CreateViewport(0, PackPoint(1024, 768), &eye, &target, &up, false, 0.8f, 1.33f, 1.0f, 1000.0f, false);
        gui = std::make_unique<CGui>(*graphics, nullptr);
    }
    void TearDown() override {
        gui.reset();
        EngineGraphicsTest::TearDown();
    }
    CTestWidget& Add(const std::string& name) {
        auto* widget = new CTestWidget(*gui, journal, name);
        gui->AddWidget(widget);
        return *widget;
    }
    // The mouse at (x, y) and a frame drawn there, as the screen's last frame was.
    void PointAt(int32_t x, int32_t y) {
        mouse.screen = SPoint{x, y};
        graphics->SetMousePoint(static_cast<float>(x), static_cast<float>(y));
        DrawMainLayer();
    }
    void Key(int32_t key, int32_t message = WINDOW_MESSAGE_KEY_DOWN) {
        CInputEvent event;
        event.InitKey(key, message);
        events.AddTail(event);
    }
    // A press of the button as the window procedure reports it: the mouse is told, the event queued.
    void Press(uint32_t message, int32_t button) {
        mouse.HandleMessage(message, 0, MakePointParameter(mouse.screen.x, mouse.screen.y));
        CInputEvent event;
        event.InitButton(&mouse, INPUT_KIND_PRESSED, button);
        events.AddTail(event);
    }
    // The window procedure's mouse-button messages at the point as it turns them into events: the mouse
    // told first, then the event queued; a key-down message stands for Escape.
    void QueueMessages(SPoint at, const std::vector<uint32_t>& messages) {
        for (uint32_t message : messages) {
            if (message == WINDOW_MESSAGE_KEY_DOWN) {
                Key(VIRTUAL_KEY_ESCAPE);
                continue;
            }
            mouse.HandleMessage(message, 0, MakePointParameter(at.x, at.y));
            const bool right = message == WINDOW_MESSAGE_RIGHT_BUTTON_DOWN || message == WINDOW_MESSAGE_RIGHT_BUTTON_UP;
            const bool double_ = message == WINDOW_MESSAGE_LEFT_DOUBLE_CLICK;
            const bool down = message == WINDOW_MESSAGE_LEFT_BUTTON_DOWN || message == WINDOW_MESSAGE_RIGHT_BUTTON_DOWN;
            CInputEvent event;
            event.InitButton(&mouse, double_ ? INPUT_KIND_DOUBLE_CLICK : down ? INPUT_KIND_PRESSED : INPUT_KIND_RELEASED,
                             right ? INPUT_BUTTON_RIGHT : INPUT_BUTTON_LEFT);
            events.AddTail(event);
        }
    }
    void Dispatch() {
        journal.clear();
        gui->HandleInput(&mouse, &keyboard, events);
    }
    int32_t Remaining() const { return events.GetCount(); }

    std::unique_ptr<CGui> gui;
    CTestMouse mouse;
    CNullKeyboard keyboard;
    CList<CInputEvent> events;
    std::vector<std::string> journal;
};
