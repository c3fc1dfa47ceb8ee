// Text buttons, check boxes and a radio group on OpenGL at 320 x 240, compared within the golden tolerance
// with buttons_picture.png beside this file: four sprite buttons in their four states, a button with a
// caption in a TrueType font, check boxes unchecked, checked and in the third state, an unchecked one
// labelled in a bitmap font, a radio group with its second member selected, and the tooltip of a button
// the pointer has rested on. Clocks are the test's own.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the picture from the one drawn; the test command never sets it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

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
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/posixsystem.h"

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

class ButtonsPicture : public CGraphicsGlWindowTest {
protected:
    ButtonsPicture() : CGraphicsGlWindowTest(Width, Height) { goldenFolder = "guigl"; }
};
}  // namespace

TEST_F(ButtonsPicture, DrawsButtonsCheckBoxesAndAGroup) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    CopySampleFiles(folder, {"gfx/FX/buttonstate.fx", "gfx/interface/button.tga", "gfx/interface/checkbox.tga",
                             "gfx/interface/background.tga", "gfx/interface/cursor.tga", "gfx/interface/icon.tga",
                             "gfx/fonts/interface.tga", "gfx/fonts/interface.fnt", "gfx/fonts/maptext.tga",
                             "gfx/fonts/maptext.fnt"});
    auto graphics = MakeGraphics();
    ASSERT_TRUE(ReadGfx(*graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gfx")));
    graphics->LoadCommonTypes();
    {
        CGui gui(*graphics, nullptr);
        ASSERT_TRUE(ReadGui(gui, PictureTypes));
        gui.ResolveTypes();
        double now = 0.0;
        CNullMouse mouse;
        auto type = [&gui](const char* name) { return dynamic_cast<const CButtonType*>(gui.GetType(name)); };

        struct Button {
            const char* type;
            int32_t state;
        };
        CTextButton* hovered = nullptr;
        for (const Button& b : {Button{"normal", CButton::STATE_NORMAL}, Button{"pressed", CButton::STATE_PRESSED},
                                Button{"hovered", CButton::STATE_HOVERED}, Button{"disabled", CButton::STATE_DISABLED}}) {
            CTextButton* button = type(b.type)->CreateTextButton(*graphics, gui, nullptr, Width, Height);
            ASSERT_NE(button, nullptr) << b.type;
            gui.AddWidget(button);
            button->SetClock(std::make_unique<CFixedClock>(now));
            button->Show();
            button->SetState(b.state);
            button->UpdateGraphic(&mouse);
            if (b.state == CButton::STATE_HOVERED) hovered = button;
        }
        // A captioned button: its caption drawn once over the first frame of the button's picture.
        CTextButton* caption = type("caption")->CreateTextButton(*graphics, gui, nullptr, Width, Height);
        ASSERT_NE(caption, nullptr);
        gui.AddWidget(caption);
        caption->Show();
        // The pointer rests on the hovered button long enough for its tooltip.
        now = 1.0;
        hovered->UpdateGraphic(&mouse);
        ASSERT_TRUE(hovered->GetTooltipBox()->IsTextObjectShown());

        for (int i = 0; i < 3; ++i) {
            CCheckBox* box = type("box")->CreateCheckBox(*graphics, gui, nullptr, Width, Height);
            ASSERT_NE(box, nullptr);
            gui.AddWidget(box);
            box->SetPosition(static_cast<int16_t>(10 + 40 * i), 120);
            if (i == 1) box->SetCheckedSilent();
            if (i == 2) box->SetThirdState();
            box->UpdateGraphic();
        }
        // A labelled check box: its label drawn once over the first frame of the check box's picture.
        CCheckBox* labelled = type("labelledBox")->CreateCheckBox(*graphics, gui, nullptr, Width, Height);
        ASSERT_NE(labelled, nullptr);
        gui.AddWidget(labelled);
        labelled->UpdateGraphic();
        CRadioButtonGroup group(*dynamic_cast<const CRadioButtonGroupType*>(gui.GetType("group")), *graphics, gui);
        group.Select("two");
        for (CCheckBox* member : group.GetMembers()) member->UpdateGraphic();

        CGfxDevice& device = *graphics->GetDevice();
        ASSERT_TRUE(graphics->CheckDevice());
        graphics->BeginScene(false);
        device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF304050, 1.0f, 0);
        graphics->Render3d(false);
        graphics->EndScene();
        ASSERT_EQ(graphics->Present(), EGfxResult::Ok);
        EXPECT_EQ(CompareWithGolden(device, "buttons_picture"), "");
    }
    graphics.reset();
    DestroySystemInterface();
}
