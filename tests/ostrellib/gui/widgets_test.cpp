// The GUI's text boxes, instant texts, edit boxes, tooltip buttons and icons on the recording backend,
// with the sample data's font and images: placement by orientation, when texts are laid out again,
// which key messages an edit box takes and its blinking cursor, the tooltip after half a second at rest,
// input blocking and the icons' colours, frames and kinds. Clocks are the tests' own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "graphics/instanttextobject.h"
#include "graphics/textsprite.h"
#include "guitestsupport.h"
#include "gui/editbox.h"
#include "gui/icon.h"
#include "gui/icontype.h"
#include "gui/observerglue.h"
#include "gui/textbox.h"
#include "gui/tooltipbutton.h"
#include "platform/clock.h"
#include "platform/keys.h"

namespace {
// The receiver behind the observer glues. Each callback adds one word, so a single comparison of
// the journal checks which callbacks came, how often and in what order.
class CJournalView {
public:
    void Clicked() { journal.push_back("clicked"); }
    void Pressed() { journal.push_back("pressed"); }
    void Released() { journal.push_back("released"); }
    void RightClickedBy(TButton*) { journal.push_back("right"); }
    void Returned() { journal.push_back("return"); }
    std::vector<std::string> journal;
};

// The types the tests create by name. "defaultTextBox" is what a missing text box falls back to,
// and "ToolTip" serves both as a box of its own and as the tooltip of "tipped". The three icons
// differ in the positions they give: "flat" and "raised" have a 2D and a 3D one, in opposite
// order, and "bare" has none.
const char* const WidgetTypes = R"(guitypes = {
    textBoxType = { name = "defaultTextBox" font = "fps" maxWidth = 300 maxHeight = 40 }
    textBoxType = { name = "ToolTip" font = "fps" maxWidth = 200 maxHeight = 60 borderSize = { x = 4 y = 4 } }
    instantTextBoxType = { name = "instant" font = "fps" position = { x = 10 y = 20 } maxWidth = 100 maxHeight = 20 }
    editBoxType = { name = "edit" font = "fps" size = { x = 200 y = 24 } position = { x = 10 y = 20 }
                    borderSize = { x = 4 y = 2 } text = "start" }
    guiButtonType = { name = "tipped" quadTextureSprite = "button" position = { x = 100 y = 50 } tooltip = "ToolTip"
                      tooltipText = "Tip" delayedTooltipText = "Longer tip" }
    guiButtonType = { name = "untipped" quadTextureSprite = "button" position = { x = 100 y = 50 } tooltip = "NOTOOLTIP" }
    iconType = { name = "flat" spriteType = "icon" 3dposition = { 1 2 3 } position = { x = 40 y = 30 } frame = 2
                 orientation = "LOWER_RIGHT" }
    iconType = { name = "raised" spriteType = "icon" position = { x = 40 y = 30 } 3dposition = { 1 2 3 } }
    iconType = { name = "bare" spriteType = "icon" }
})";

class Widgets : public GuiTest {
protected:
    // The order follows the names: the image files first, then the font and the sprite types that
    // use them, then the widget types that name both, and ResolveTypes once all of these have been
    // read.
    void SetUp() override {
        GuiTest::SetUp();
        for (const char* image : {"button.tga", "cursor.tga", "icon.tga"}) {
            Put(std::string("gfx/interface/") + image,
                ReadTestFile(std::string(OSTREL_DATA) + "/gfx/interface/" + image));
        }
        ASSERT_TRUE(ReadText(*graphics, R"(fonts = { font = { name = "fps" fontName = "DejaVu Sans" height = 14 } }
            spriteTypes = {
                spriteType = { name = "button" textureFile = "gfx/interface/button.tga" noOfFrames = 4 }
                spriteType = { name = "cursor" textureFile = "gfx/interface/cursor.tga" }
                spriteType = { name = "icon" textureFile = "gfx/interface/icon.tga" }
            })"));
        graphics->LoadCommonTypes();
        ASSERT_TRUE(ReadText(*gui, WidgetTypes));
        gui->ResolveTypes();
    }
    void TearDown() override {
        // SDL keeps one modifier state for the whole process. Clearing it here covers a test that
        // ends early, so that Shift or Ctrl does not leak into the next one.
        SDL_SetModState(KMOD_NONE);
        GuiTest::TearDown();
    }
    // The clock stays tied to the fixture: a test moves a widget's time by setting now after
    // handing the clock over, and starts counts how often the widget has started it.
    std::unique_ptr<CClock> Clock() { return std::make_unique<CTestClock>(now, starts); }
    // A mouse event of the kind as the window procedure makes it (the mouse told of a press first).
    CInputEvent MouseEvent(int32_t kind, int32_t button, uint32_t message = 0) {
        // With a message the mouse learns of the button change before the event is made, at the
        // place where it already is. With 0 the event is made from the mouse as it stands, which
        // suits moves, the wheel and presses it has been told of.
        if (message != 0) mouse.HandleMessage(message, 0, MakePointParameter(mouse.screen.x, mouse.screen.y));
        CInputEvent event;
        event.InitButton(&mouse, kind, button);
        return event;
    }

    // The reading in seconds, set freely by the tests. It may also go back, and starting the clock
    // again does not change it.
    double now = 0.0;
    int starts = 0;
};

// A missing object gives -1, -1, so a comparison fails with a message where a null pointer would
// crash the test.
SPoint PositionOf(CGraphicalObject* object) { return object != nullptr ? object->GetPosition() : SPoint{-1, -1}; }
}  // namespace

TEST_F(Widgets, PlacesTextBoxesByOrientation) {
    struct Case {
        int32_t orientation;
        int32_t format;
        uint16_t maxWidth;
        SPoint position;
        SPoint placed;
    };
    // Worked in an area of 1024 by 768. Right and lower edges are added to the position: 1024 -
    // 100 = 924 and 768 - 20 = 748. The centre is 512, 384; centred text 201 wide starts half its
    // width further left, 512 - 100 = 412 with the half truncated, while right-aligned text stays
    // at 512. Orientation 9 is none of the known ones and leaves the position as it is.
    for (const Case& c : std::initializer_list<Case>{
             {ORIENTATION_UPPER_LEFT, FORMAT_LEFT, 200, {-100, -20}, {-100, -20}},
             {ORIENTATION_UPPER_RIGHT, FORMAT_LEFT, 200, {-100, -20}, {924, -20}},
             {ORIENTATION_LOWER_LEFT, FORMAT_LEFT, 200, {-100, -20}, {-100, 748}},
             {ORIENTATION_LOWER_RIGHT, FORMAT_LEFT, 200, {-100, -20}, {924, 748}},
             {ORIENTATION_CENTER, FORMAT_CENTRE, 201, {0, 0}, {412, 384}},
             {ORIENTATION_CENTER, FORMAT_RIGHT, 201, {0, 0}, {512, 384}},
             {ORIENTATION_CENTER_UP, FORMAT_LEFT, 200, {5, 7}, {517, 7}},
             {ORIENTATION_CENTER_DOWN, FORMAT_LEFT, 200, {5, -7}, {517, 761}},
             {9, FORMAT_LEFT, 200, {5, 7}, {5, 7}}}) {
        CTextBox box(nullptr, *graphics, *gui, "", "fps", c.maxWidth, 40, 2, 2, PackPoint(c.position.x, c.position.y),
                     "text", "placed", 0, {}, c.format, false, c.orientation, 1024, 768);
        EXPECT_EQ(PositionOf(box.GetTextObject()), c.placed) << c.orientation << " format " << c.format;
        // The box still reports the position it was given; only its text object carries the placed
        // one.
        EXPECT_EQ(box.GetPosition(), PackPoint(c.position.x, c.position.y));
    }
    // Odd areas: halves truncated toward zero.
    EXPECT_EQ(PlaceByOrientation(ORIENTATION_CENTER, SPoint{0, 0}, -7, 9, 5), (SPoint{-3 - 2, 4}));
}

TEST_F(Widgets, LaysTextOutOnlyWhenItChanges) {
    CTextBox* box = gui->CreateTextBox("ToolTip");
    ASSERT_NE(box, nullptr);
    // The render count belongs to the sprite, not to the general text object, so the cast is
    // needed to see whether a text was laid out again.
    auto* sprite = dynamic_cast<CTextSprite*>(box->GetTextObject());
    ASSERT_NE(sprite, nullptr);
    box->Show();
    box->SetText("first");
    // Taken after the first text has been laid out, so any further layout caused by setting the
    // same text shows as a difference.
    const int renders = sprite->GetRenderCount();
    box->SetText("first");
    EXPECT_EQ(sprite->GetRenderCount(), renders);
    EXPECT_EQ(sprite->GetText(), "first");
    box->SetText("");
    EXPECT_EQ(sprite->GetText(), "");
    EXPECT_EQ(box->GetText(), "");

    // The text object shown apart from the widget: once, and hidden only after it was shown so.
    box->HideTextObject();
    EXPECT_TRUE(sprite->IsVisible());
    box->Hide();
    box->ShowTextObject();
    // The second call does not stack: one HideTextObject further down is enough to hide the text
    // again, while the widget itself stays hidden throughout.
    box->ShowTextObject();
    EXPECT_TRUE(sprite->IsVisible());
    EXPECT_FALSE(box->IsVisible());
    box->HideTextObject();
    EXPECT_FALSE(sprite->IsVisible());
}

// Front, top layer and overlay: the widget's place in the GUI's list and its text object's in the layers.
TEST_F(Widgets, LayersTheTextObject) {
    CTextBox* box = gui->CreateTextBox("ToolTip");
    // A second widget is needed to tell the ends of the list apart: with one alone, head and tail
    // would be the same entry and the moves could not be seen.
    CTextBox* other = gui->CreateTextBox("ToolTip");
    ASSERT_NE(box, nullptr);
    box->BringToFront();
    EXPECT_EQ(gui->GetWidgets().GetHead()->value, box);
    box->MoveToTopLayer();
    EXPECT_EQ(gui->GetWidgets().GetTail()->value, box);
    EXPECT_EQ(gui->GetWidgets().GetHead()->value, other);
    box->MoveToOverlay();
    EXPECT_EQ(graphics->GetTopRoot2d().GetFirstChild(), box->GetTextObject());
}

TEST_F(Widgets, MakesAMissingTextBoxFromTheDefault) {
    CTextBox* box = gui->CreateTextBox("noSuchBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTypeName(), "defaultTextBox");
    // The missing name follows the message directly, with no space between them, and the
    // comparison is exact.
    EXPECT_EQ(box->GetText(), "ERROR: The textbox didn't existnoSuchBox");
    EXPECT_TRUE(gui->HasObject(box));
    // The other makers want their type, of their kind.
    EXPECT_EQ(gui->CreateEditBox("noSuchBox"), nullptr);
    // These names do exist, but as types of another kind, and must give nullptr just as an unknown
    // name does.
    EXPECT_EQ(gui->CreateEditBox("ToolTip"), nullptr);
    EXPECT_EQ(gui->CreateInstantTextBox("ToolTip"), nullptr);
    EXPECT_EQ(gui->CreateTooltipButton("edit"), nullptr);
    EXPECT_EQ(gui->CreateIcon("tipped", &gui->GetScene()), nullptr);
    // CreateTextBox treats a type of the wrong kind like a missing one: "instant" is an instant
    // text box, so the default is made.
    EXPECT_EQ(gui->CreateTextBox("instant")->GetTypeName(), "defaultTextBox");
}

TEST_F(Widgets, DrawsInstantTextsInTheirBox) {
    // A width and height of 0 stand for the default box of 200 by 200, placed here at 10, 20.
    CInstantTextObject unsized(*graphics, "fps", SPoint{10, 20}, 0, 0, "", SPoint{}, 0, 0, 0, 0, true, false);
    EXPECT_EQ(unsized.GetBoxWidth(), 200);
    EXPECT_EQ(unsized.GetBoxHeight(), 200);
    EXPECT_EQ(unsized.GetText(), "");
    EXPECT_EQ(unsized.GetSize(), (SSize16{200, 200}));
    // Points strictly inside the box hit, unless clicks go through.
    EXPECT_EQ(unsized.HitTest(11, 21, CMatrix::Identity(), {}, nullptr, false), 1.0f);
    // x = 10 lies on the left edge and misses, while 11, 21 is one pixel inside and hits.
    EXPECT_EQ(unsized.HitTest(10, 21, CMatrix::Identity(), {}, nullptr, false), 0.0f);
    unsized.SetClickThrough(true);
    EXPECT_EQ(unsized.HitTest(11, 21, CMatrix::Identity(), {}, nullptr, false), 0.0f);

    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "word ";
    // 40 times "word " makes 200 characters, far too many for 60 by 20. The flag before the last
    // decides what happens to them: true shortens the text and ends it in "...", false in the
    // object below keeps it whole.
    CInstantTextObject fitted(*graphics, "fps", SPoint{}, 60, 20, longText, SPoint{}, 0, 0, 0, 0, true, false);
    EXPECT_THAT(fitted.GetText(), testing::EndsWith("..."));
    EXPECT_LT(fitted.GetText().size(), longText.size());
    CInstantTextObject kept(*graphics, "fps", SPoint{}, 60, 20, longText, SPoint{}, 0, 0, 0, 0, false, false);
    EXPECT_EQ(kept.GetText(), longText);

    CInstantTextBox* box = gui->CreateInstantTextBox("instant");
    ASSERT_NE(box, nullptr);
    box->SetText("shown");
    EXPECT_EQ(box->GetObject()->GetText(), "shown");
    EXPECT_EQ(box->GetObject()->GetPosition(), (SPoint{10, 20}));
}

TEST_F(Widgets, PassesOnlyEditingKeysToTheEditBox) {
    CEditBox* box = gui->CreateEditBox("edit");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRawText(), "start");
    box->Show();
    Key('a', WINDOW_MESSAGE_CHAR);
    Dispatch();
    EXPECT_EQ(Remaining(), 1) << "a character for a box without the focus";
    // The character nobody took is still queued; left there, it could reach the box once it has
    // the focus.
    events.RemoveAll();
    gui->SetFocus(box);
    struct Case {
        int32_t key;
        uint32_t message;
        SDL_Keymod modifiers;
        bool handled;
    };
    // The cases share one box, so their order matters: each handled key changes the text or the
    // cursor for the next. Left is taken alone but not with Ctrl, and Delete not with Shift. The
    // last case is neither a character nor a key press, yet the box marks it handled.
    for (const Case& c : std::initializer_list<Case>{{'a', WINDOW_MESSAGE_CHAR, KMOD_NONE, true},
                                                     {VIRTUAL_KEY_TAB, WINDOW_MESSAGE_CHAR, KMOD_NONE, false},
                                                     {VIRTUAL_KEY_TAB, WINDOW_MESSAGE_KEY_DOWN, KMOD_NONE, false},
                                                     {VIRTUAL_KEY_DELETE, WINDOW_MESSAGE_KEY_DOWN, KMOD_LSHIFT, false},
                                                     {VIRTUAL_KEY_LEFT, WINDOW_MESSAGE_KEY_DOWN, KMOD_LCTRL, false},
                                                     {VIRTUAL_KEY_RIGHT, WINDOW_MESSAGE_KEY_DOWN, KMOD_LSHIFT, false},
                                                     {VIRTUAL_KEY_UP, WINDOW_MESSAGE_KEY_DOWN, KMOD_NONE, false},
                                                     {VIRTUAL_KEY_LEFT, WINDOW_MESSAGE_KEY_DOWN, KMOD_NONE, true},
                                                     {VIRTUAL_KEY_HOME, WINDOW_MESSAGE_KEY_DOWN, KMOD_NONE, true},
                                                     {VIRTUAL_KEY_DELETE, WINDOW_MESSAGE_KEY_DOWN, KMOD_NONE, true},
                                                     {0, 0, KMOD_NONE, true}}) {
        // The event carries only the key and the message. The modifiers come from SDL's own state,
        // so they are set just around the call.
        SDL_SetModState(c.modifiers);
        CInputEvent event;
        event.InitKey(c.key, static_cast<int32_t>(c.message));
        box->HandleEvent(event, &mouse);
        SDL_SetModState(KMOD_NONE);
        EXPECT_EQ(event.IsHandled(), c.handled) << c.key << " " << c.message << " " << c.modifiers;
    }
    EXPECT_EQ(box->GetRawText(), "tarta");  // "a" typed at the end, Left, Home, Delete of the "s"
    // Refusing the full stop refuses the Delete key too: they share the code 46.
    box->AddRefusedCharacter('.');
    // As a character message 46 is the full stop, as a key-down message it is Delete. Both must
    // stay unhandled and leave the text unchanged.
    for (uint32_t message : {WINDOW_MESSAGE_CHAR, WINDOW_MESSAGE_KEY_DOWN}) {
        CInputEvent event;
        event.InitKey(VIRTUAL_KEY_DELETE, static_cast<int32_t>(message));
        box->HandleEvent(event, &mouse);
        EXPECT_FALSE(event.IsHandled()) << message;
    }
    EXPECT_EQ(box->GetRawText(), "tarta");
    // A view that listens for Enter only; the buffer's other events reach the glue and go nowhere.
    CJournalView view;
    CTextBufferObserverGlue<CJournalView> glue(&view, nullptr, nullptr, &CJournalView::Returned);
    box->AddObserver(&glue);
    // The cursor is still at the start after the Home and Delete above, so b goes in front of
    // "tarta". Enter then reports "return" and adds nothing to the text.
    for (int32_t character : {int32_t{'b'}, int32_t{VIRTUAL_KEY_RETURN}}) {
        CInputEvent event;
        event.InitKey(character, static_cast<int32_t>(WINDOW_MESSAGE_CHAR));
        box->HandleEvent(event, &mouse);
    }
    // The glue and the view are locals while the box belongs to the GUI and lives on, so the box
    // must let go of the glue before they end.
    box->RemoveObserver(&glue);
    EXPECT_EQ(view.journal, (std::vector<std::string>{"return"}));
    EXPECT_EQ(box->GetRawText(), "btarta");
    // The text object shows the cursor's line.
    EXPECT_EQ(dynamic_cast<CTextSprite*>(box->GetTextObject())->GetText(), "btarta");
}

TEST_F(Widgets, BlinksTheEditBoxCursor) {
    CEditBox* box = gui->CreateEditBox("edit");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetCursorObject(), nullptr);
    box->SetClock(Clock());
    box->Show();
    gui->SetFocus(box);
    struct Step {
        double time;
        bool shown;
        int starts;
    };
    // Below half a second the cursor shows, and at 0.75 it is hidden with the clock left running.
    // At 1.0 and at exactly 0.5 it is hidden and the clock is started again, which takes the count
    // from 1 to 2 and then 3.
    for (const Step& s : std::initializer_list<Step>{{0.25, true, 1}, {0.75, false, 1}, {0.25, true, 1}, {0.75, false, 1},
                                                     {1.0, false, 2}, {0.5, false, 3}, {0.1, true, 3}}) {
        now = s.time;
        box->UpdateHover(&mouse);
        EXPECT_EQ(box->GetCursorObject()->IsVisible(), s.shown) << s.time;
        EXPECT_EQ(starts, s.starts) << s.time;
    }
    // A key hides the cursor until the next frame's blink.
    now = 0.2;
    Key('x', WINDOW_MESSAGE_CHAR);
    Dispatch();
    EXPECT_FALSE(box->GetCursorObject()->IsVisible());
    gui->SetFocus(nullptr);
    EXPECT_FALSE(box->IsActive());
}

TEST_F(Widgets, TakesTheFocusOnAClick) {
    CEditBox* box = gui->CreateEditBox("edit");
    ASSERT_NE(box, nullptr);
    box->Show();
    // The box has not been told that the mouse is over it, so this press is not its own and stays
    // unhandled for others.
    CInputEvent away = MouseEvent(INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT, WINDOW_MESSAGE_LEFT_BUTTON_DOWN);
    box->HandleEvent(away, &mouse);
    EXPECT_FALSE(away.IsHandled());
    box->OnMouseOver();
    // No message this time: the mouse was already told of the press for the event before.
    CInputEvent over = MouseEvent(INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT);
    box->HandleEvent(over, &mouse);
    EXPECT_TRUE(over.IsHandled());
    // The focus, the active state and the cursor are checked only after a frame has been
    // dispatched following the press.
    Dispatch();
    EXPECT_EQ(gui->GetFocus(), box);
    EXPECT_TRUE(box->IsActive());
    EXPECT_TRUE(box->GetCursorObject()->IsVisible());
}

TEST_F(Widgets, ShowsTheTooltipAfterHalfASecondAtRest) {
    CTooltipButton* untipped = gui->CreateTooltipButton("untipped");
    ASSERT_NE(untipped, nullptr);
    // "untipped" names NOTOOLTIP as its tooltip, which makes a button without a tooltip box.
    EXPECT_EQ(untipped->GetTooltipBox(), nullptr);

    CTooltipButton* button = gui->CreateTooltipButton("tipped");
    ASSERT_NE(button, nullptr);
    CTextBox* tip = button->GetTooltipBox();
    ASSERT_NE(tip, nullptr);
    // The tip stands 30 to the right of the button's position and 10 below it: 100 + 30 and 50 +
    // 10.
    EXPECT_EQ(PositionOf(tip->GetTextObject()), (SPoint{130, 60}));
    EXPECT_EQ(PositionOf(button->GetSprite()), (SPoint{100, 50}));
    button->SetClock(Clock());
    button->Show();
    struct Step {
        bool over;
        double time;
        int32_t state;
        int16_t frame;
        bool tipShown;
        std::string text;
    };
    // At 0.4 seconds there is no tip yet, at 0.6 the short text shows and at 2.5 the longer one
    // has taken its place. Leaving hides the tip at once, and coming back with the clock at 0 does
    // not show it again. The sprite uses frame 3 while hovered and frame 1 otherwise.
    for (const Step& s : std::vector<Step>{{true, 0.0, CButton::STATE_HOVERED, 3, false, ""},
                                           {true, 0.4, CButton::STATE_HOVERED, 3, false, ""},
                                           {true, 0.6, CButton::STATE_HOVERED, 3, true, "Tip"},
                                           {true, 2.5, CButton::STATE_HOVERED, 3, true, "Longer tip"},
                                           {false, 2.6, CButton::STATE_NORMAL, 1, false, "Longer tip"},
                                           {true, 0.0, CButton::STATE_HOVERED, 3, false, "Longer tip"}}) {
        now = s.time;
        // The hover lasts for one frame only: OnMouseOver has to come again before each
        // FrameUpdate, and a frame without it counts as the mouse having left.
        if (s.over) button->OnMouseOver();
        button->FrameUpdate(&mouse);
        EXPECT_EQ(button->GetState(), s.state) << s.time;
        EXPECT_EQ(button->GetSprite()->GetFrame(), s.frame) << s.time;
        EXPECT_EQ(tip->IsTextObjectShown(), s.tipShown) << s.time;
        EXPECT_EQ(tip->GetTextObject()->IsVisible(), s.tipShown) << s.time;
        // A hidden tip may hold any text, so the texts in the rows without a tip are not compared.
        if (s.tipShown) {
            EXPECT_EQ(tip->GetText(), s.text) << s.time;
        }
    }
}

TEST_F(Widgets, ClicksTheTooltipButton) {
    CTooltipButton* button = gui->CreateTooltipButton("untipped");
    ASSERT_NE(button, nullptr);
    button->Show();
    CJournalView view;
    // The glue takes one member pointer per button event, and nullptr marks an event the view does
    // not want. Position decides which is which, so the order must be kept.
    CButtonObserverGlue<CJournalView> glue(&view, &CJournalView::Clicked, &CJournalView::Pressed,
                                           &CJournalView::Released, nullptr, nullptr, nullptr, nullptr,
                                           &CJournalView::RightClickedBy, nullptr);
    button->AddObserver(&glue);
    // Without this the button would not count as under the mouse and would refuse the presses
    // below.
    button->OnMouseOver();
    // A right release without a press over the button is not the button's.
    CInputEvent release = MouseEvent(INPUT_KIND_RELEASED, INPUT_BUTTON_RIGHT);
    button->HandleEvent(release, &mouse);
    EXPECT_FALSE(release.IsHandled());
    CInputEvent press = MouseEvent(INPUT_KIND_PRESSED, INPUT_BUTTON_RIGHT, WINDOW_MESSAGE_RIGHT_BUTTON_DOWN);
    button->HandleEvent(press, &mouse);
    CInputEvent released = MouseEvent(INPUT_KIND_RELEASED, INPUT_BUTTON_RIGHT, WINDOW_MESSAGE_RIGHT_BUTTON_UP);
    button->HandleEvent(released, &mouse);
    EXPECT_TRUE(press.IsHandled());
    EXPECT_TRUE(released.IsHandled());
    // A left press holds the button; a move with the button up clicks it.
    CInputEvent left = MouseEvent(INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT, WINDOW_MESSAGE_LEFT_BUTTON_DOWN);
    button->HandleEvent(left, &mouse);
    EXPECT_EQ(button->GetState(), CTooltipButton::STATE_HELD);
    // The mouse learns of the release but no release event is sent, so the move that follows is
    // the first chance for the held button to notice it.
    mouse.HandleMessage(WINDOW_MESSAGE_LEFT_BUTTON_UP, 0, MakePointParameter(0, 0));
    CInputEvent moved = MouseEvent(INPUT_KIND_MOVED, 0);
    button->HandleEvent(moved, &mouse);
    EXPECT_EQ(button->GetState(), CButton::STATE_HOVERED);
    // One "right" for two right releases: the first had no press before it. The left button clicks
    // without a "released", which is kept for letting go elsewhere.
    EXPECT_EQ(view.journal, (std::vector<std::string>{"right", "pressed", "clicked"}));
    button->RemoveObserver(&glue);
}

// A click through the GUI as a frame brings it: the button messages of the frame first, then the
// events. A still pointer makes no move events, so the release itself clicks.
TEST_F(Widgets, ClicksTheTooltipButtonOncePerPress) {
    // Where the pointer is in one frame and the button messages that arrive in it; an empty list
    // only moves the pointer.
    struct Frame {
        SPoint at;
        std::vector<uint32_t> messages;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        std::vector<std::string> journal;
        int32_t state;
        // A frame at rest over the button comes first.
        bool rested = true;
    };
    const uint32_t down = WINDOW_MESSAGE_LEFT_BUTTON_DOWN;
    const uint32_t up = WINDOW_MESSAGE_LEFT_BUTTON_UP;
    // The button stands at 100, 50, so 102, 52 and 104, 53 are over it and 900, 700 is far away.
    // Every press must end in exactly one of "clicked" or "released", depending on where the
    // button is let go.
    for (const Case& c : std::vector<Case>{
             {"still, in one frame", {{{102, 52}, {down, up}}}, {"pressed", "clicked"}, CButton::STATE_HOVERED},
             {"still, over two frames", {{{102, 52}, {down}}, {{102, 52}, {up}}}, {"pressed", "clicked"},
              CButton::STATE_HOVERED},
             {"dragged, then released", {{{102, 52}, {down}}, {{104, 53}, {}}, {{104, 53}, {up}}},
              {"pressed", "clicked"}, CButton::STATE_HOVERED},
             {"released away", {{{102, 52}, {down}}, {{900, 700}, {up}}}, {"pressed", "released"},
              CButton::STATE_NORMAL},
             // Pressed in the first frame it is shown: no move has been seen, nothing is dragged.
             {"pressed at once, released away", {{{102, 52}, {down}}, {{900, 700}, {up}}}, {"pressed", "released"},
              CButton::STATE_NORMAL, false},
         }) {
        CTooltipButton* button = gui->CreateTooltipButton("untipped");
        ASSERT_NE(button, nullptr);
        button->Show();
        CJournalView view;
        CButtonObserverGlue<CJournalView> glue(&view, &CJournalView::Clicked, &CJournalView::Pressed,
                                               &CJournalView::Released, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr);
        button->AddObserver(&glue);
        if (c.rested) {
            // A frame without messages lets the button see the mouse arrive before it is pressed.
            // The last case skips it.
            PointAt(c.frames.front().at.x, c.frames.front().at.y);
            Dispatch();
        }
        for (const Frame& frame : c.frames) {
            PointAt(frame.at.x, frame.at.y);
            QueueMessages(frame.at, frame.messages);
            Dispatch();
        }
        EXPECT_EQ(view.journal, c.journal) << c.name;
        EXPECT_EQ(button->GetState(), c.state) << c.name;
        button->RemoveObserver(&glue);
        // Each case makes a new button in the same place; one left behind would lie under the
        // pointer in the next case too.
        button->Delete();
    }
}

TEST_F(Widgets, BlocksInputWhereverTheMouseIs) {
    CTooltipButton* button = gui->CreateTooltipButton("untipped");
    ASSERT_NE(button, nullptr);
    button->Show();
    const SSize16 size = button->GetSprite()->GetSize();
    // The point 101, 51 has to fall within the sprite, one pixel in from its corner.
    ASSERT_GT(size.width, 2);
    struct Case {
        bool blocks;
        SPoint mouse;
        bool listed;
    };
    // While blocking, the button is in the hit list even for a mouse at 900, 700. Once blocking is
    // off, only a point over it lists it, so the setting must also be undone cleanly.
    for (const Case& c : std::initializer_list<Case>{{true, {900, 700}, true},
                                                     {true, {101, 51}, true},
                                                     {false, {900, 700}, false},
                                                     {false, {105, 55}, true}}) {
        button->SetBlockingInput(c.blocks);
        PointAt(c.mouse.x, c.mouse.y);
        bool listed = false;
        // Entries of other widgets may be in the list as well, so it is searched for the one whose
        // observer is this button.
        for (const SCollisionEntry& entry : graphics->GetHitList(static_cast<float>(c.mouse.x), static_cast<float>(c.mouse.y))) {
            listed = listed || entry.observer == button;
        }
        EXPECT_EQ(listed, c.listed) << c.blocks << " at " << c.mouse.x << "," << c.mouse.y;
    }
    // A blocking button takes every event offered to it.
    button->SetBlockingInput(true);
    CInputEvent wheel = MouseEvent(INPUT_KIND_WHEEL, INPUT_BUTTON_WHEEL);
    button->HandleEvent(wheel, &mouse);
    EXPECT_TRUE(wheel.IsHandled());
}

TEST_F(Widgets, ColoursIconsOnHover) {
    CIcon* icon = gui->CreateIcon("flat", &gui->GetScene());
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->GetObject(), nullptr);
    icon->Show();
    const CColor red(1.0f, 0.0f, 0.0f, 1.0f), blue(0.0f, 0.0f, 1.0f, 1.0f);
    // Set on the drawn object behind the icon's back: the icon still has no colour of its own, and
    // hovering must leave the red alone.
    icon->GetObject()->SetColor(&red, true);
    icon->OnMouseOver();
    icon->FrameUpdate(&mouse);
    EXPECT_EQ(icon->GetObject()->GetColor()->GetR(), 1.0f);
    EXPECT_EQ(icon->GetObject()->GetColor()->GetG(), 0.0f) << "no colour of its own: never recoloured";
    // Now the icon has its own colour to return to: white while the mouse is over it, blue again
    // in the next frame without OnMouseOver.
    icon->SetColor(blue);
    icon->OnMouseOver();
    icon->FrameUpdate(&mouse);
    EXPECT_TRUE(icon->GetObject()->GetColor()->IsWhite());
    EXPECT_TRUE(icon->IsHighlighted());
    icon->FrameUpdate(&mouse);
    EXPECT_EQ(icon->GetObject()->GetColor()->GetB(), 1.0f);
    EXPECT_EQ(icon->GetObject()->GetColor()->GetR(), 0.0f);

    // Suppressing outlasts a later Show: neither the icon nor its object may become visible.
    icon->Suppress();
    icon->Show();
    EXPECT_FALSE(icon->IsVisible());
    EXPECT_FALSE(icon->GetObject()->IsVisible());
}

TEST_F(Widgets, MakesIconsOfTheirKind) {
    struct Case {
        const char* type;
        bool is2d;
        SGfxVector3 position3d;
    };
    // "raised" gives a 2D position as well, yet becomes a 3D icon at 1, 2, 3; "bare" gives none
    // and stands at the origin. The position in the "flat" row is not compared here, since only 3D
    // icons are asked for theirs.
    for (const Case& c : std::initializer_list<Case>{{"flat", true, {40, 30, 0}}, {"raised", false, {1, 2, 3}},
                                                     {"bare", false, {0, 0, 0}}}) {
        // The cast gives nullptr both for a missing name and for a type of another kind, so the
        // check that follows covers the two.
        const auto* type = dynamic_cast<CIconType*>(gui->GetType(c.type));
        ASSERT_NE(type, nullptr) << c.type;
        EXPECT_EQ(type->Has2dPosition(), c.is2d) << c.type;
        CIcon* icon = gui->CreateIcon(c.type, &gui->GetScene());
        ASSERT_NE(icon, nullptr) << c.type;
        EXPECT_EQ(icon->Is2d(), c.is2d) << c.type;
        if (!c.is2d) {
            EXPECT_EQ(icon->Get3dPosition(), c.position3d) << c.type;
        }
    }
    // The 2D icon: placed by its orientation on the screen, at its frame.
    CIcon* flat = gui->CreateIcon("flat", &gui->GetScene());
    EXPECT_EQ(flat->GetObjectFrame(), 2);
    // The object's frame is one higher than the icon's: 2 in the type becomes 3 on the sprite.
    EXPECT_EQ(flat->GetObject()->GetFrame(), 3);
    // LOWER_RIGHT adds the position to the far corner of the 1024 by 768 screen: 1024 + 40 and 768
    // + 30.
    EXPECT_EQ(PositionOf(flat->GetObject()), (SPoint{1064, 798}));
}
