// Windows, scroll bars, lists and bars on OpenGL at 320 x 240, compared within the golden tolerance with
// windows_picture.png beside this file: a window on its cornered background holding a vertical scroll
// bar at the middle of its range and a list of three entry windows, a cornered frame of its own, and a
// horizontal and a vertical progress bar at 50 %.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the picture from the one drawn; the test command never sets it. A
// failed comparison writes windows_picture_actual.png and windows_picture_difference.png next to the
// test executable.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../graphicsgl/graphicsglwindow.h"
#include "guiglsupport.h"
#include "gfx/gfxdevice.h"
#include "gui/fixedwindow.h"
#include "gui/gui.h"
#include "gui/listbox.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "platform/posixsystem.h"

namespace {
// Widget positions below are pixels in this area, and the golden picture was drawn at this size,
// so changing either constant means drawing the picture again.
constexpr int Width = 320;
constexpr int Height = 240;

// Types refer to each other by name: the panel's background and the bar's slider, track and
// buttons name button types nested in the same block, while the list's membername points at the
// top-level row type. The bar starts at 0.5 in a range of 0 to 1 with steps of 0.25, so its knob
// sits two steps from either end. Three rows of 24 need 72 of the list's 96 pixels of height.
const char* const PictureTypes = R"(guitypes = {
    textBoxType = { name = "defaultTextBox" font = "fps" maxWidth = 100 maxHeight = 20 }
    windowType = { name = "row" size = { x = 150 y = 24 }
        textBoxType = { name = "label" font = "fps" position = { x = 4 y = 2 } maxWidth = 140 maxHeight = 20 } }
    windowType = { name = "panel" position = { x = 10 y = 10 } size = { x = 240 y = 160 } background = "frame"
        guiButtonType = { name = "frame" quadTextureSprite = "window_frame" }
        scrollbarType = { name = "bar" position = { x = 200 y = 20 } size = { x = 24 y = 120 } horizontal = 0
            minValue = 0 maxValue = 1 stepSize = 0.25 startValue = 0.5
            slider = "knob" track = "groove" leftButton = "down" rightButton = "up"
            guiButtonType = { name = "knob" quadTextureSprite = "button" size = { x = 24 y = 24 } }
            guiButtonType = { name = "groove" quadTextureSprite = "window_frame" size = { x = 24 y = 24 } }
            guiButtonType = { name = "up" quadTextureSprite = "button" size = { x = 24 y = 24 } }
            guiButtonType = { name = "down" quadTextureSprite = "button" size = { x = 24 y = 24 } } }
        listBoxType = { name = "rows" position = { x = 20 y = 24 } size = { x = 160 y = 96 } membername = "row" } }
})";

class WindowsPicture : public CGraphicsGlWindowTest {
protected:
    // The folder goes with the bare picture name given to CompareWithGolden at the end of the
    // test.
    WindowsPicture() : CGraphicsGlWindowTest(Width, Height) { goldenFolder = "guigl"; }
};
}  // namespace

TEST_F(WindowsPicture, DrawsAWindowWithItsChildrenAndBars) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    // The files are copied under relative paths into the folder just entered, so this has to come
    // before the graphics object loads its types.
    CopySampleFiles(folder, {"gfx/FX/buttonstate.fx", "gfx/FX/progressbar.fx", "gfx/interface/button.tga",
                             "gfx/interface/background.tga", "gfx/interface/cursor.tga", "gfx/interface/icon.tga",
                             "gfx/fonts/interface.tga", "gfx/fonts/interface.fnt", "gfx/fonts/maptext.tga",
                             "gfx/fonts/maptext.fnt"});
    auto graphics = MakeGraphics();
    ASSERT_TRUE(ReadGfx(*graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gfx")));
    graphics->LoadCommonTypes();
    {
        // The GUI works on a reference to the graphics object, so it lives in an inner block and
        // is gone before graphics is reset.
        CGui gui(*graphics, nullptr);
        ASSERT_TRUE(ReadGui(gui, PictureTypes));
        gui.ResolveTypes();

        CFixedWindow* window = gui.CreateWindow("panel");
        ASSERT_NE(window, nullptr);
        window->Show();
        // The cast gives null both for a missing list and for a list of another kind, so the one
        // assertion after it covers both.
        auto* rows = dynamic_cast<CScrollingListbox<CStandardlistboxItem>*>(window->GetListbox("rows"));
        ASSERT_NE(rows, nullptr);
        std::vector<CStandardlistboxItem*> entries;
        for (const char* text : {"Lumber", "Grain", "Copper"}) {
            // Each entry is built inside the list's own container from the row type, then gets its
            // text through the label nested in that type.
            auto* entry = new CStandardlistboxItem(gui, rows->GetContainer(), "row");
            auto* row = dynamic_cast<CFixedWindow*>(entry->GetWidget());
            ASSERT_NE(row, nullptr);
            row->GetTextBox("label")->SetText(text);
            entries.push_back(entry);
        }
        rows->AddItems(entries);
        rows->Show();

        // These three objects come straight from the graphics object and belong to no window, so
        // the test has to destroy them itself.
        C2dVisibleObject* frame = graphics->Create2dObject("window_frame", nullptr, false, std::string());
        ASSERT_NE(frame, nullptr);
        frame->SetSize(static_cast<int32_t>(PackPoint(64, 64)));
        // The panel ends at x = 10 + 240 = 250 and y = 10 + 160 = 170, so the frame starts just
        // past its corner; with 64 pixels a side it ends at 314 and 236, still inside 320 x 240.
        frame->SetPosition(SPoint{250, 172});
        frame->SetFrame(1);
        frame->Show();
        C2dVisibleObject* across = graphics->Create2dObject("loading_bar", nullptr, false, std::string());
        across->SetPosition(SPoint{10, 200});
        across->SetValue(50);
        across->Show();
        C2dVisibleObject* upright = graphics->Create2dObject("supply_bar", nullptr, false, std::string());
        upright->SetPosition(SPoint{280, 20});
        upright->SetValue(50);
        upright->Show();

        CGfxDevice& device = *graphics->GetDevice();
        ASSERT_TRUE(graphics->CheckDevice());
        graphics->BeginScene(false);
        // Pixels that no widget covers are compared too, so they need a fixed colour.
        device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF304050, 1.0f, 0);
        graphics->Render3d(false);
        graphics->EndScene();
        ASSERT_EQ(graphics->Present(), EGfxResult::Ok);
        // An expectation, not an assertion: a mismatch must not leave the function before the
        // objects are destroyed and the system interface is taken down.
        EXPECT_EQ(CompareWithGolden(device, "windows_picture"), "");
        for (C2dVisibleObject* object : {frame, across, upright}) graphics->Destroy2dObject(object, false);
    }
    graphics.reset();
    DestroySystemInterface();
}
