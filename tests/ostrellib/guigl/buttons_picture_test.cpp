// Text buttons, check boxes and a radio group on OpenGL at 320 x 240, driven as a player drives them: the
// application's main loop runs, the pointer is placed with SDL_WarpMouseInWindow (a pushed motion event
// does not move SDL's mouse) and the mouse-button events are pushed into SDL's queue, from which the
// window procedure turns them into input events for the screen; the screen hands them to
// CGui::HandleInput and draws a frame. Clocks are the test's own.
//
// The pictures are compared within the golden tolerance with the PNGs beside this file. One pointer
// cannot hover one button while it holds another down, so there are two: buttons_picture.png with the
// pointer resting on a button long enough for its tooltip, and buttons_pressed_picture.png with the
// left button held down over another one. Both show a sprite button in the normal state, one disabled,
// a button with a caption in a TrueType font, check boxes unchecked, clicked checked and in the third
// state, the same three labelled in a bitmap font (the label over the frame of the state), and a radio
// group whose second member was clicked. Only the disabled and the third states, which no input
// reaches, are set by the program.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the pictures from the ones drawn; the test command never sets it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../graphicsgl/graphicsglwindow.h"
#include "guiglsupport.h"
#include "gfx/gfxdevice.h"
#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/grouptype.h"
#include "gui/gui.h"
#include "gui/radiobuttongroup.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/idler.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/posixsystem.h"
#include "settings/systemsettings.h"

namespace {
constexpr int Width = 320;
constexpr int Height = 240;

const char* const PictureTypes = R"(guitypes = {
    textBoxType = { name = "ToolTip" font = "fps" textureFile = "background" maxWidth = 100 maxHeight = 24
                    borderSize = { x = 4 y = 4 } }
    guiButtonType = { name = "normal" quadTextureSprite = "button" position = { x = 10 y = 10 } }
    guiButtonType = { name = "pressed" parent = "normal" position = { x = 60 y = 10 } }
    guiButtonType = { name = "hovered" parent = "normal" position = { x = 110 y = 10 } tooltip = "ToolTip"
                      tooltipText = "A tooltip" }
    guiButtonType = { name = "disabled" parent = "normal" position = { x = 220 y = 10 } }
    guiButtonType = { name = "caption" quadTextureSprite = "button" position = { x = 10 y = 60 } buttonText = "OK"
                      buttonFont = "fps" }
    guiButtonType = { name = "box" quadTextureSprite = "checkbox" position = { x = 10 y = 120 } }
    guiButtonType = { name = "labelledBox" quadTextureSprite = "checkbox" position = { x = 150 y = 120 } buttonText = "A"
                      buttonFont = "interface" }
    radioButtonGroupType = { name = "group"
        guiButtonType = { name = "one" quadTextureSprite = "checkbox" position = { x = 10 y = 180 } }
        guiButtonType = { name = "two" quadTextureSprite = "checkbox" position = { x = 50 y = 180 } }
        guiButtonType = { name = "three" quadTextureSprite = "checkbox" position = { x = 90 y = 180 } }
        radioButton = "one" radioButton = "two" radioButton = "three" }
})";

// Points over the widgets, in the window's client area.
const SPoint Pressed{65, 15};
const SPoint Hovered{115, 15};
const SPoint CheckedBox{55, 125};
const SPoint LabelledBox{160, 130};
const SPoint SecondMember{55, 185};
const SPoint Nowhere{300, 200};

// One frame of the script: where the pointer is, the mouse buttons pressed (SDL_PRESSED) or released
// during it (left only), the test's clock, and what to do after the frame is drawn.
struct SFrame {
    SPoint at;
    std::vector<uint8_t> left;
    double time = 0.0;
    std::function<void()> after;
};

// An application whose pauses are skipped.
class CPictureApplication final : public CApplication {
public:
    CPictureApplication(CSystemInterface* system, CSystemSettings* settings)
        : CApplication(system, settings, "OstrelPicture", "Test v1.0") {}

protected:
    void Sleep(uint32_t) override {}
};

// The screen: each pass hands the input events that the window procedure posted to the GUI and draws
// the frame; then it places the pointer and pushes the mouse-button events of the next frame of the
// script. After the last frame it ends the main loop.
class CScriptIdler final : public CIdler {
public:
    CScriptIdler(CApplication& application, CGui& gui, CGraphics& graphics, double& now, std::vector<SFrame> script)
        : m_application(application), m_gui(gui), m_graphics(graphics), m_now(now), m_script(std::move(script)) {}

    void Attach(CMouse* mouse, CKeyboard* keyboard) override {
        m_mouse = mouse;
        m_keyboard = keyboard;
    }
    void Init() override {}
    void Exit() override {}
    void PostInputEvent(const CInputEvent& event) override { m_events.AddTail(event); }
    void Update() override {
        m_gui.HandleInput(m_mouse, m_keyboard, m_events);
        m_events.RemoveAll();
        Draw();
        if (m_next > 0 && m_script[m_next - 1].after) m_script[m_next - 1].after();
        if (m_next == m_script.size()) {
            PostQuitMessage(0);
            return;
        }
        const SFrame& frame = m_script[m_next++];
        m_now = frame.time;
        SDL_Window* window = m_application.GetWindow();
        SDL_WarpMouseInWindow(window, frame.at.x, frame.at.y);
        for (const uint8_t state : frame.left) {
            SDL_Event event{};
            event.type = state == SDL_PRESSED ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = SDL_GetWindowID(window);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = state;
            event.button.clicks = 1;
            event.button.x = frame.at.x;
            event.button.y = frame.at.y;
            SDL_PushEvent(&event);
        }
    }
    // Every frame of the script was played.
    bool IsDone() const { return m_next == m_script.size(); }

private:
    void Draw() {
        CGfxDevice& device = *m_graphics.GetDevice();
        if (!m_graphics.CheckDevice()) return;
        m_graphics.BeginScene(false);
        device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF304050, 1.0f, 0);
        m_graphics.Render3d(false);
        m_graphics.EndScene();
        m_graphics.Present();
    }

    CApplication& m_application;
    CGui& m_gui;
    CGraphics& m_graphics;
    double& m_now;
    std::vector<SFrame> m_script;
    size_t m_next = 0;
    CMouse* m_mouse = nullptr;
    CKeyboard* m_keyboard = nullptr;
    CList<CInputEvent> m_events;
};

class ButtonsPicture : public CGraphicsGlWindowTest {
protected:
    ButtonsPicture() : CGraphicsGlWindowTest(Width, Height) { goldenFolder = "guigl"; }
};
}  // namespace

TEST_F(ButtonsPicture, DrawsButtonsCheckBoxesAndAGroupAsThePointerLeavesThem) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    CopySampleFiles(folder, {"gfx/FX/buttonstate.fx", "gfx/interface/button.tga", "gfx/interface/checkbox.tga",
                             "gfx/interface/background.tga", "gfx/interface/cursor.tga", "gfx/interface/icon.tga",
                             "gfx/fonts/interface.tga", "gfx/fonts/interface.fnt", "gfx/fonts/maptext.tga",
                             "gfx/fonts/maptext.fnt"});
    CSystemSettings systemSettings;
    systemSettings.GetGraphicsSettings().SetFullScreen(false);
    systemSettings.GetGraphicsSettings().SetResolution(Width, Height);
    auto application = std::make_unique<CPictureApplication>(GetSystemInterface(), &systemSettings);
    application->Init();
    ASSERT_NE(application->GetWindow(), nullptr);
    auto graphics = MakeGraphics(application->GetWindow());
    ASSERT_TRUE(ReadGfx(*graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gfx")));
    graphics->LoadCommonTypes();
    // The graphics object reports mouse hits only through a viewport, as the game's screens have one.
    const SGfxVector3 eye{0.0f, 0.0f, -10.0f}, target{}, up{0.0f, 1.0f, 0.0f};
    graphics->CreateViewport(0, PackPoint(Width, Height), &eye, &target, &up, false, 0.8f, 1.33f, 1.0f, 1000.0f, false);
    {
        CGui gui(*graphics, nullptr);
        ASSERT_TRUE(ReadGui(gui, PictureTypes));
        gui.ResolveTypes();
        double now = 0.0;
        auto type = [&gui](const char* name) { return dynamic_cast<const CButtonType*>(gui.GetType(name)); };
        auto button = [&](const char* name) {
            CTextButton* made = type(name)->CreateTextButton(*graphics, gui, nullptr, Width, Height);
            if (made == nullptr) return made;
            gui.AddWidget(made);
            made->SetClock(std::make_unique<CFixedClock>(now));
            made->Show();
            return made;
        };
        auto box = [&](const char* name, int16_t x) {
            CCheckBox* made = type(name)->CreateCheckBox(*graphics, gui, nullptr, Width, Height);
            if (made == nullptr) return made;
            gui.AddWidget(made);
            made->SetClock(std::make_unique<CFixedClock>(now));
            made->SetPosition(x, 120);
            return made;
        };
        CTextButton* normal = button("normal");
        CTextButton* pressed = button("pressed");
        CTextButton* hovered = button("hovered");
        CTextButton* disabled = button("disabled");
        CTextButton* caption = button("caption");
        CCheckBox* unchecked = box("box", 10);
        CCheckBox* checked = box("box", 50);
        CCheckBox* third = box("box", 90);
        CCheckBox* labelled = box("labelledBox", 150);
        CCheckBox* labelledUnchecked = box("labelledBox", 190);
        CCheckBox* labelledThird = box("labelledBox", 230);
        for (const void* made : std::initializer_list<const void*>{normal, pressed, hovered, disabled, caption,
                                                                     unchecked, checked, third, labelled,
                                                                     labelledUnchecked, labelledThird}) {
            ASSERT_NE(made, nullptr);
        }
        CRadioButtonGroup group(*dynamic_cast<const CRadioButtonGroupType*>(gui.GetType("group")), *graphics, gui);
        ASSERT_NE(group.GetMember("two"), nullptr);
        disabled->Disable();
        third->SetThirdState();
        labelledThird->SetThirdState();

        // A click is a press and a release over the widget, each a frame; the pointer arrives a frame
        // before (the frame's hit list is drawn with the pointer where the frame found it).
        const std::vector<uint8_t> press{SDL_PRESSED};
        const std::vector<uint8_t> release{SDL_RELEASED};
        bool hoverPictureMatched = false;
        std::vector<SFrame> script{
            {CheckedBox, {}}, {CheckedBox, press}, {CheckedBox, release},
            {LabelledBox, {}}, {LabelledBox, press}, {LabelledBox, release},
            {SecondMember, {}}, {SecondMember, press}, {SecondMember, release},
            // Resting on the button: the tooltip after half a second.
            {Hovered, {}, 0.0}, {Hovered, {}, 0.4}, {Hovered, {}, 1.0},
            {Hovered, {}, 1.0,
             [&] {
                 EXPECT_EQ(hovered->GetState(), CButton::STATE_HOVERED);
                 ASSERT_NE(hovered->GetTooltipBox(), nullptr);
                 EXPECT_TRUE(hovered->GetTooltipBox()->IsTextObjectShown());
                 EXPECT_EQ(CompareWithGolden(*graphics->GetDevice(), "buttons_picture"), "");
                 hoverPictureMatched = true;
             }},
            // Held down over another button; the first one's tooltip goes.
            {Nowhere, {}, 1.1}, {Pressed, {}, 1.1}, {Pressed, press, 1.2},
            {Pressed, {}, 1.3,
             [&] {
                 EXPECT_EQ(pressed->GetState(), CButton::STATE_PRESSED);
                 EXPECT_EQ(hovered->GetState(), CButton::STATE_NORMAL);
                 EXPECT_TRUE(hovered->GetTooltipBox() == nullptr || !hovered->GetTooltipBox()->IsTextObjectShown());
                 EXPECT_EQ(CompareWithGolden(*graphics->GetDevice(), "buttons_pressed_picture"), "");
             }},
            {Pressed, release, 1.4}};
        auto* idler = new CScriptIdler(*application, gui, *graphics, now, std::move(script));
        application->SetIdler(idler);
        application->Run();
        EXPECT_TRUE(idler->IsDone());
        EXPECT_TRUE(hoverPictureMatched);

        // What the input reached, beside the pictures.
        EXPECT_EQ(normal->GetState(), CButton::STATE_NORMAL);
        EXPECT_EQ(disabled->GetState(), CButton::STATE_DISABLED);
        EXPECT_FALSE(unchecked->IsChecked());
        EXPECT_TRUE(checked->IsChecked());
        EXPECT_EQ(third->GetState(), CCheckBox::STATE_THIRD);
        EXPECT_TRUE(labelled->IsChecked());
        EXPECT_FALSE(labelledUnchecked->IsChecked());
        EXPECT_EQ(labelledThird->GetState(), CCheckBox::STATE_THIRD);
        EXPECT_EQ(group.GetSelected(), group.GetMember("two"));
        EXPECT_TRUE(group.GetMember("two")->IsChecked());
    }
    graphics.reset();
    application.reset();
    DestroySystemInterface();
}
