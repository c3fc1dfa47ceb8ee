// The GUI's widgets on OpenGL at 200 x 100, compared within the golden tolerance with
// widgets_picture.png beside this file: an edit box of the sample font over its background with a
// typed text and its cursor, a button hovered long enough to show its tooltip box, and an instant text
// drawn straight to the screen. Clocks are the test's own.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the picture from the one drawn; the test command never sets it. A
// failed comparison writes widgets_picture_actual.png and widgets_picture_difference.png next to the
// test executable.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "../graphicsgl/graphicsglwindow.h"
#include "guiglsupport.h"
#include "gfx/gfxdevice.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/textbox.h"
#include "gui/tooltipbutton.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/posixsystem.h"

namespace {
constexpr int Width = 200;
constexpr int Height = 100;

const char* const PictureTypes = R"(guitypes = {
    textBoxType = { name = "ToolTip" font = "fps" textureFile = "background" maxWidth = 80 maxHeight = 24
                    borderSize = { x = 4 y = 4 } }
    editBoxType = { name = "nameBox" font = "fps" textureFile = "background" size = { x = 150 y = 24 }
                    position = { x = 10 y = 10 } borderSize = { x = 4 y = 4 } }
    instantTextBoxType = { name = "counter" font = "fps" position = { x = 110 y = 74 } maxWidth = 80 maxHeight = 20
                           format = right }
    guiButtonType = { name = "tipped" quadTextureSprite = "button" position = { x = 10 y = 50 } tooltip = "ToolTip"
                      tooltipText = "Tooltip" delayedTooltipText = "Later" }
})";

class WidgetsPicture : public CGraphicsGlWindowTest {
protected:
    WidgetsPicture() : CGraphicsGlWindowTest(Width, Height) { goldenFolder = "guigl"; }
};
}  // namespace

TEST_F(WidgetsPicture, DrawsAnEditBoxAndATooltip) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    CopySampleFiles(folder, {"gfx/FX/buttonstate.fx", "gfx/interface/button.tga", "gfx/interface/background.tga",
                             "gfx/interface/cursor.tga", "gfx/interface/icon.tga", "gfx/fonts/interface.tga",
                             "gfx/fonts/interface.fnt", "gfx/fonts/maptext.tga", "gfx/fonts/maptext.fnt"});
    auto graphics = MakeGraphics();
    ASSERT_TRUE(ReadGfx(*graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gfx")));
    graphics->LoadCommonTypes();
    {
        CGui gui(*graphics, nullptr);
        ASSERT_TRUE(ReadGui(gui, PictureTypes));
        gui.ResolveTypes();
        double now = 0.0;
        CNullMouse mouse;

        CEditBox* box = gui.CreateEditBox("nameBox");
        ASSERT_NE(box, nullptr);
        box->SetClock(std::make_unique<CFixedClock>(now));
        box->Show();
        gui.SetFocus(box);
        for (char c : std::string("Zam 1453")) box->HandleKey(static_cast<unsigned char>(c), WINDOW_MESSAGE_CHAR);
        box->HandleKey(VIRTUAL_KEY_LEFT, WINDOW_MESSAGE_KEY_DOWN);
        box->UpdateText();
        now = 0.1;
        box->UpdateHover(&mouse);
        ASSERT_TRUE(box->GetCursorObject()->IsVisible());

        CTooltipButton* button = gui.CreateTooltipButton("tipped");
        ASSERT_NE(button, nullptr);
        button->SetClock(std::make_unique<CFixedClock>(now));
        button->Show();
        for (double time : {0.0, 0.6}) {
            now = time;
            button->OnMouseOver();
            button->FrameUpdate(&mouse);
        }
        ASSERT_TRUE(button->GetTooltipBox()->IsTextObjectShown());

        CInstantTextBox* counter = gui.CreateInstantTextBox("counter");
        ASSERT_NE(counter, nullptr);
        counter->SetText("60 fps");
        counter->Show();

        CGfxDevice& device = *graphics->GetDevice();
        ASSERT_TRUE(graphics->CheckDevice());
        graphics->BeginScene(false);
        device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF304050, 1.0f, 0);
        graphics->Render3d(false);
        graphics->EndScene();
        ASSERT_EQ(graphics->Present(), EGfxResult::Ok);
        EXPECT_EQ(CompareWithGolden(device, "widgets_picture"), "");
    }
    graphics.reset();
    DestroySystemInterface();
}
