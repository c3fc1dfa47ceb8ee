// Text buttons, check boxes and radio-button groups on the recording backend, driven through the GUI as
// frames bring their input: which events and sounds a sequence of presses raises, the glue that hands
// them to a view, the check box's states, the group's selection and the two-stage tooltip on a test clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guitestsupport.h"
#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/grouptype.h"
#include "gui/observerglue.h"
#include "gui/radiobuttongroup.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "graphics/textsprite.h"
#include "platform/keys.h"
#include "sound/sound.h"

namespace {
// The ids stand behind the names "buttonClick" and "buttonHover", which SetUp registers and the
// "plain" button type refers to. They must differ from each other, because the journal tells the
// two sounds apart by id alone.
constexpr int ClickSound = 9101;
constexpr int HoverSound = 9102;

// Stands in for the sound system and writes into the same list as CJournalObserver. With one
// shared journal a test can check where a sound falls among the events: a left click reads
// pressed, clicked, clickedBy, released, sound:click.
class CJournalSound final : public CNullSound {
public:
    explicit CJournalSound(std::vector<std::string>& journal) : m_journal(journal) {}
    void Play(int id) override {
        // An id that is neither of the two still leaves an entry, so an unexpected sound makes the
        // journal comparison fail instead of passing unnoticed.
        m_journal.push_back(id == ClickSound ? "sound:click" : id == HoverSound ? "sound:hover" : "sound:other");
    }

private:
    std::vector<std::string>& m_journal;
};

// Every button event, written down.
class CJournalObserver final : public CButtonObserver {
public:
    // The observer holds a reference to the fixture's log and adds to it. A test that wants a
    // fresh journal clears the log itself, and must take the observer off its button before the
    // observer goes out of scope.
    explicit CJournalObserver(std::vector<std::string>& journal) : m_journal(journal) {}
    void OnClickedBy(TButton*) override { m_journal.push_back("clickedBy"); }
    void OnClicked() override { m_journal.push_back("clicked"); }
    void OnHeld() override { m_journal.push_back("held"); }
    void OnPressed() override { m_journal.push_back("pressed"); }
    void OnReleased() override { m_journal.push_back("released"); }
    void OnHoverStart() override { m_journal.push_back("hoverStart"); }
    void OnDoubleClickedBy(TButton*) override { m_journal.push_back("doubleClickedBy"); }
    void OnDoubleClicked() override { m_journal.push_back("doubleClicked"); }
    void OnRightClickedBy(TButton*) override { m_journal.push_back("rightClickedBy"); }

private:
    std::vector<std::string>& m_journal;
};

// A view that binds what a case asks for and counts the calls.
class CCountingView {
public:
    // The handlers have the signatures the glue classes bind as member pointers. Clicks of text
    // buttons are counted, while check box and group events go into the view's own journal, apart
    // from the fixture's log, so that several views in one test can be compared separately.
    void ClickedBy(TButton*) { ++clickedBy; }
    void Checked() { journal.push_back("checked"); }
    void Unchecked() { journal.push_back("unchecked"); }
    void BoxClicked(CCheckBox*) { journal.push_back("boxClicked"); }
    void Selected() { journal.push_back("selected"); }
    void Scrolled(CScrollbarObservable*, int32_t value) { values.push_back(value); }
    int clickedBy = 0;
    std::vector<std::string> journal;
    std::vector<int32_t> values;
};

// The names and positions are tied to the tests. "plain" carries sounds, a shortcut and both
// tooltip texts, "bare" has no picture, "fontless" names a font that SetUp does not define, and
// "box" names a tooltip type that does not exist. The group lists "missing" without defining it.
// Moving a button here means moving the points the tests press.
const char* const ButtonTypes = R"(guitypes = {
    textBoxType = { name = "defaultTextBox" font = "fps" maxWidth = 300 maxHeight = 40 }
    textBoxType = { name = "ToolTip" font = "fps" maxWidth = 200 maxHeight = 60 borderSize = { x = 4 y = 4 } }
    guiButtonType = { name = "plain" quadTextureSprite = "button" position = { x = 100 y = 50 } tooltip = "ToolTip"
                      tooltipText = "Tip" delayedTooltipText = "Longer tip" clicksound = "buttonClick"
                      oversound = "buttonHover" shortcut = "ESCAPE" }
    guiButtonType = { name = "untipped" quadTextureSprite = "button" position = { x = 100 y = 50 } tooltip = "NOTOOLTIP" }
    guiButtonType = { name = "bare" position = { x = 100 y = 50 } }
    guiButtonType = { name = "captioned" quadTextureSprite = "button" buttonText = "OK" buttonFont = "fps" }
    guiButtonType = { name = "fontless" quadTextureSprite = "button" buttonText = "OK" buttonFont = "nosuchfont" }
    guiButtonType = { name = "labelled" quadTextureSprite = "checkbox" buttonText = "On" buttonFont = "fps" }
    guiButtonType = { name = "box" quadTextureSprite = "button" position = { x = 300 y = 50 } tooltip = "NoSuchBox"
                      tooltipText = "Box tip" }
    radioButtonGroupType = { name = "group"
        guiButtonType = { name = "first" quadTextureSprite = "button" position = { x = 10 y = 200 } }
        guiButtonType = { name = "second" quadTextureSprite = "button" position = { x = 200 y = 200 } }
        radioButton = "first" radioButton = "missing" radioButton = "second" }
})";

class Buttons : public GuiTest {
protected:
    // The images are put in place before the sprite types that name them are read and loaded, and
    // the GUI types are resolved once all of them have been read. Sound names and the journal
    // sound follow, still before a test body makes its first button.
    void SetUp() override {
        GuiTest::SetUp();
        for (const char* image : {"button.tga", "checkbox.tga"}) {
            Put(std::string("gfx/interface/") + image, ReadTestFile(std::string(OSTREL_DATA) + "/gfx/interface/" + image));
        }
        // "button" and "other" use the same image with the same four frames, so changing from one
        // to the other makes a new picture in which each frame number stays valid.
        ASSERT_TRUE(ReadText(*graphics, R"(fonts = { font = { name = "fps" fontName = "DejaVu Sans" height = 14 } }
            spriteTypes = {
                spriteType = { name = "button" textureFile = "gfx/interface/button.tga" noOfFrames = 4 }
                spriteType = { name = "other" textureFile = "gfx/interface/button.tga" noOfFrames = 4 }
                spriteType = { name = "checkbox" textureFile = "gfx/interface/checkbox.tga" noOfFrames = 4 }
            })"));
        graphics->LoadCommonTypes();
        ASSERT_TRUE(ReadText(*gui, ButtonTypes));
        gui->ResolveTypes();
        RegisterSound("buttonClick", ClickSound);
        RegisterSound("buttonHover", HoverSound);
        SetSound(new CJournalSound(log));
    }
    void TearDown() override {
        // The journal sound refers to the fixture's log, so it is taken out of use before the rest
        // of the fixture is torn down.
        SetSound(nullptr);
        GuiTest::TearDown();
    }
    // The result of the cast is dereferenced at once, so the name has to be that of a button type
    // which has already been read into the GUI. Radio group types are looked up separately in
    // their own tests.
    const CButtonType& TypeOf(const std::string& name) { return *dynamic_cast<const CButtonType*>(gui->GetType(name)); }
    // Gives null for a type that makes no button. Otherwise the button belongs to the GUI after
    // AddWidget: tests never delete it directly but call Delete(), which flags it, and let the
    // next Frame remove it.
    CTextButton* MakeButton(const std::string& name) {
        CTextButton* button = TypeOf(name).CreateTextButton(*graphics, *gui, nullptr, 0, 0);
        if (button != nullptr) {
            gui->AddWidget(button);
            button->Show();
        }
        return button;
    }
    // Works like MakeButton but does not call Show(); the check box tests press the box straight
    // after this call.
    CCheckBox* MakeBox(const std::string& name) {
        CCheckBox* box = TypeOf(name).CreateCheckBox(*graphics, *gui, nullptr, 0, 0);
        if (box != nullptr) gui->AddWidget(box);
        return box;
    }
    // One frame: the pointer placed, the messages as the window procedure turns them into events.
    void Frame(SPoint at, const std::vector<uint32_t>& messages) {
        // The pointer state and the queued messages get the same point, so a press is seen where
        // the pointer rests. An empty message list gives a frame of plain hovering, which is what
        // the tooltip tests advance time with.
        PointAt(at.x, at.y);
        QueueMessages(at, messages);
        // One call is a whole pass of the GUI: it hands out the events, updates hover and
        // tooltips, and deletes widgets flagged before it. This is why tests run an empty frame
        // after Delete().
        gui->HandleInput(&mouse, &translatingKeyboard, events);
        // What no widget took goes, as a frame's input does.
        leftOver = events.GetCount();
        // The count has to be taken before this. Emptying the list keeps an event that nobody took
        // from reaching the widgets again in the next frame.
        events.RemoveAll();
    }
    // The clock works on the fixture's now and starts, so a test moves time by assigning now. It
    // also writes back: when a button restarts its clock, now becomes 0 again, and a test must set
    // the time afresh before its next frame.
    std::unique_ptr<CClock> Clock() { return std::make_unique<CTestClock>(now, starts); }

    // The GUI's key translator turns shortcut names into keys.
    CSdlKeyboard translatingKeyboard;
    int32_t leftOver = 0;
    std::vector<std::string> log;
    double now = 0.0;
    int starts = 0;
};

// Two pixels inside the top left corner of the buttons placed at (100, 50).
const SPoint Over{102, 52};
// Far from every position given in ButtonTypes, so a frame here takes the pointer off all widgets.
// It doubles as the idle frame that lets the GUI delete flagged ones.
const SPoint Away{900, 700};
const uint32_t Down = WINDOW_MESSAGE_LEFT_BUTTON_DOWN;
const uint32_t Up = WINDOW_MESSAGE_LEFT_BUTTON_UP;
const uint32_t Double = WINDOW_MESSAGE_LEFT_DOUBLE_CLICK;
const uint32_t RightDown = WINDOW_MESSAGE_RIGHT_BUTTON_DOWN;
const uint32_t RightUp = WINDOW_MESSAGE_RIGHT_BUTTON_UP;
// A key press rather than a mouse message. The "plain" type has a shortcut, so this clicks it
// wherever the pointer is.
const uint32_t Shortcut = WINDOW_MESSAGE_KEY_DOWN;
}  // namespace

// Every case gets its own button and observer, and the journal is compared as a whole, so a
// missing, extra or reordered event or sound fails the case.
TEST_F(Buttons, RaiseTheirEventsInOrder) {
    struct Step {
        SPoint at;
        std::vector<uint32_t> messages;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> journal;
        int32_t state;
        // A frame at rest over the button comes first and is not written down.
        bool rested = true;
        bool disabled = false;
        bool blocks = false;
        // The state is set from outside to pressed, and a frame with the pointer elsewhere must
        // neither change it back to normal nor raise an event.
        bool driven = false;
    };
    // While the left button is held, "pressed" is raised once a frame, even after the pointer has
    // left: press, hold and leave give three, and the release outside gives "released" without a
    // click. A double click brings its own two events and a second click sound but no further
    // "clickedBy". A shortcut raises the click events with no press, release or sound. A right
    // click counts only when its press was over the button too.
    for (const Case& c : std::vector<Case>{
             {"entered", {{Over, {}}, {Over, {}}}, {"sound:hover", "hoverStart"}, CButton::STATE_HOVERED, false},
             {"left", {{Away, {}}}, {"released"}, CButton::STATE_NORMAL},
             {"clicked", {{Over, {Down, Up}}}, {"pressed", "clicked", "clickedBy", "released", "sound:click"},
              CButton::STATE_HOVERED},
             {"pressed, left, released away",
              {{Over, {Down}}, {Over, {}}, {Away, {}}, {Away, {Up}}},
              {"pressed", "pressed", "pressed", "released"},
              CButton::STATE_NORMAL},
             {"right pressed away, released over",
              {{Away, {RightDown}}, {Over, {RightUp}}},
              {"sound:hover", "hoverStart"},
              CButton::STATE_HOVERED,
              false},
             {"right clicked", {{Over, {RightDown, RightUp}}}, {"rightClickedBy"}, CButton::STATE_HOVERED},
             {"double clicked",
              {{Over, {Down, Up, Double, Up}}},
              {"pressed", "clicked", "clickedBy", "released", "sound:click", "doubleClicked", "doubleClickedBy",
               "sound:click"},
              CButton::STATE_HOVERED},
             {"shortcut away", {{Away, {Shortcut}}}, {"clicked", "clickedBy"}, CButton::STATE_NORMAL, false},
             {"shortcut while disabled", {{Away, {Shortcut}}}, {}, CButton::STATE_DISABLED, false, true},
             {"blocking, disabled", {{Away, {RightUp, Shortcut}}}, {}, CButton::STATE_DISABLED, false, true, true},
             {"externally driven, pressed", {{Away, {}}}, {}, CButton::STATE_PRESSED, false, false, false, true},
         }) {
        CTextButton* button = MakeButton("plain");
        ASSERT_NE(button, nullptr) << c.name;
        CJournalObserver observer(log);
        button->AddObserver(&observer);
        // Brings the button into the hovered state before the steps, so that "left" has something
        // to leave and the click cases do not start with the hover sound and event.
        if (c.rested) Frame(Over, {});
        if (c.disabled) button->Disable();
        if (c.blocks) button->SetBlockingInput(true);
        if (c.driven) {
            button->SetExternallyDriven(true);
            button->SetState(CButton::STATE_PRESSED);
        }
        // Has to come after the resting frame and the calls that set the button up, so that the
        // journal holds nothing but what the steps cause.
        log.clear();
        for (const Step& step : c.steps) Frame(step.at, step.messages);
        EXPECT_EQ(log, c.journal) << c.name;
        EXPECT_EQ(button->GetState(), c.state) << c.name;
        // A blocking button leaves no event to anyone else.
        if (c.blocks) EXPECT_EQ(leftOver, 0) << c.name;
        // The observer is a local of this loop body and must be off the list before it is
        // destroyed. Delete() alone only flags the button; the frame after it removes the button,
        // which would otherwise share its place, sounds and shortcut with the next case's button.
        button->RemoveObserver(&observer);
        button->Delete();
        Frame(Away, {});
    }
}

TEST_F(Buttons, HandTheirEventsToTheBoundHandlersOnly) {
    CTextButton* button = MakeButton("plain");
    ASSERT_NE(button, nullptr);
    CCountingView view;
    // With every handler null, this glue receives each event of the test and has to ignore it. It
    // is added before the glue that counts, so an event that stopped at an unbound handler would
    // show as a missing count.
    CButtonObserverGlue<CCountingView> none(&view, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
    CButtonObserverGlue<CCountingView> clicks(&view, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              &CCountingView::ClickedBy, nullptr, nullptr);
    button->AddObserver(&none);
    button->AddObserver(&clicks);
    Frame(Over, {});
    struct Case {
        const char* name;
        std::vector<uint32_t> messages;
        int clickedBy;
    };
    // In the double click case the first Down and Up give the one counted click. The Double that
    // follows goes to the double click handlers, which are not bound here, so the count stays at
    // 1.
    for (const Case& c : std::vector<Case>{{"click", {Down, Up}, 1},
                                           {"shortcut", {Shortcut}, 1},
                                           {"double click after its click", {Down, Up, Double, Up}, 1},
                                           {"right click", {RightDown, RightUp}, 0}}) {
        // The view and the button serve all four cases, so the count starts again for each one.
        view.clickedBy = 0;
        Frame(Over, c.messages);
        EXPECT_EQ(view.clickedBy, c.clickedBy) << c.name;
    }
    // Both glues are locals and go before the button, which lives in the GUI until the fixture is
    // torn down.
    button->RemoveObserver(&clicks);
    button->RemoveObserver(&none);

    // A scroll bar glue without a value handler ignores the value; one with it passes it on.
    CScrollbarObserverGlue<CCountingView> unbound(&view, nullptr, nullptr, nullptr, nullptr);
    CScrollbarObserverGlue<CCountingView> bound(&view, &CCountingView::Scrolled, nullptr, nullptr, nullptr);
    CScrollbarObservable bar;
    bar.AddObserver(&unbound);
    bar.AddObserver(&bound);
    // Four kinds of event go to two glues, eight calls in all, but only the value change has a
    // handler and only in one glue. The list therefore ends up with a single 250.
    bar.NotifyObservers([&bar](CScrollbarObserver* o) {
        o->OnValueChanged(&bar, 250);
        o->OnChanged(&bar, 250);
        o->OnDragStarted(&bar, 250);
        o->OnDragEnded(&bar, 250);
    });
    EXPECT_EQ(view.values, (std::vector<int32_t>{250}));
}

TEST_F(Buttons, ObserversMayLeaveDuringTheirEvent) {
    CTextButton* button = MakeButton("plain");
    ASSERT_NE(button, nullptr);
    // Its click handler takes its own glue off the button and flags the button for deletion while
    // the button is still walking its observers. The walk has to survive both, and the glue itself
    // stays alive because the view owns it.
    struct CLeaving {
        CTextButton* button = nullptr;
        std::unique_ptr<CButtonObserverGlue<CLeaving>> glue;
        int calls = 0;
        void Clicked() {
            ++calls;
            button->RemoveObserver(glue.get());
            button->Delete();
        }
    } view;
    view.button = button;
    // The glue needs the address of the finished view, so it can only be made after the view
    // exists.
    view.glue = std::make_unique<CButtonObserverGlue<CLeaving>>(&view, &CLeaving::Clicked, nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    button->AddObserver(view.glue.get());
    Frame(Over, {});
    Frame(Over, {Down, Up});
    // By this second click the observer has been removed and the button deleted, so the count
    // stays at 1. The button pointer must not be used from here on.
    Frame(Over, {Down, Up});
    EXPECT_EQ(view.calls, 1);
}

// "bare" names neither a picture nor a text. A type that names an unknown sprite does make both
// widgets, as MakeWidgetsOfHostileTypes shows, so null here means that no picture was asked for,
// not that one could not be found.
TEST_F(Buttons, MakeNothingOfATypeWithoutAPicture) {
    EXPECT_EQ(TypeOf("bare").CreateTextButton(*graphics, *gui, nullptr, 0, 0), nullptr);
    EXPECT_EQ(TypeOf("bare").CreateCheckBox(*graphics, *gui, nullptr, 0, 0), nullptr);
}

TEST_F(Buttons, ShowTheirTooltipAfterHalfASecondAtRest) {
    // The type gives "NOTOOLTIP" as its tooltip, a name that turns the tooltip off. Other unknown
    // names make the default box instead.
    EXPECT_FALSE(MakeButton("untipped")->HasTooltip());
    // A button removed before its tooltip showed takes no box any more.
    CTextButton* removed = MakeButton("plain");
    removed->Delete();
    EXPECT_FALSE(removed->HasTooltip());
    CTextButton* button = MakeButton("plain");
    ASSERT_NE(button, nullptr);
    // The box is taken from the GUI when the tooltip first shows.
    EXPECT_TRUE(button->HasTooltip());
    EXPECT_EQ(button->GetTooltipBox(), nullptr);
    button->SetClock(Clock());
    CJournalObserver observer(log);
    button->AddObserver(&observer);
    struct Step {
        SPoint at;
        double time;
        bool shown;
        std::string text;
    };
    // The steps bracket the delays: nothing at 0.4, the short text at 1.0, the longer one by 3.0.
    // After the pointer has left, 0.4 must again show nothing, which proves that the second visit
    // does not go on from the time of the first.
    for (const Step& s : std::vector<Step>{{Over, 0.0, false, ""},
                                           {Over, 0.4, false, ""},
                                           {Over, 1.0, true, "Tip"},
                                           {Over, 3.0, true, "Longer tip"},
                                           {Away, 3.1, false, ""},
                                           {Over, 0.4, false, ""}}) {
        now = s.time;
        Frame(s.at, {});
        const CTextBox* tip = button->GetTooltipBox();
        // No box exists until the first show, while after leaving there is one that is hidden.
        // Both count as not shown.
        EXPECT_EQ(tip != nullptr && tip->IsTextObjectShown(), s.shown) << s.time;
        // Leaving restarts the clock.
        if (s.at == Away) EXPECT_EQ(now, 0.0);
        if (s.shown) {
            EXPECT_EQ(tip->GetText(), s.text) << s.time;
            // Checked for both texts, so the box keeps its place when the longer text replaces the
            // short one.
            EXPECT_EQ(tip->GetTextObject()->GetPosition(), (SPoint{130, 60})) << s.time;
        }
    }
    // Each entry hovers once.
    EXPECT_EQ(log, (std::vector<std::string>{"sound:hover", "hoverStart", "released", "sound:hover", "hoverStart"}));
    button->RemoveObserver(&observer);

    const int16_t frame = button->GetCurrentFrame();
    C2dVisibleObject* picture = button->GetGraphic();
    // An unknown sprite name reports failure and leaves the old picture in place. A known one
    // replaces the picture object but carries the current frame over. The saved pointer is used
    // for comparing addresses only.
    EXPECT_FALSE(button->SetSpriteType("no such sprite"));
    EXPECT_EQ(button->GetGraphic(), picture);
    EXPECT_TRUE(button->SetSpriteType("other"));
    EXPECT_NE(button->GetGraphic(), picture);
    EXPECT_EQ(button->GetGraphic()->GetFrame(), frame);
}

TEST_F(Buttons, CheckBoxesToggleOnALeftPress) {
    struct Case {
        const char* name;
        bool radio;
        int32_t state;
        SPoint at;
        std::vector<uint32_t> messages;
        int32_t after;
        std::vector<std::string> journal;
        // The press is used up.
        bool taken = true;
    };
    const SPoint box{302, 52};
    // Checking raises "checked" and "boxClicked", unchecking only "unchecked", and the box then
    // reads hovered because the pointer is still on it. A checked radio member uses up the press
    // without changing, so a group cannot be left empty by a click. In the third state the press
    // is not taken at all.
    for (const Case& c : std::vector<Case>{
             {"pressed away", false, CCheckBox::STATE_UNCHECKED, Away, {Down}, CCheckBox::STATE_UNCHECKED, {}, false},
             {"checked", false, CCheckBox::STATE_UNCHECKED, box, {Down}, CCheckBox::STATE_CHECKED,
              {"checked", "boxClicked"}},
             {"unchecked", false, CCheckBox::STATE_CHECKED, box, {Down}, CCheckBox::STATE_HOVERED, {"unchecked"}},
             {"checked radio member", true, CCheckBox::STATE_CHECKED, box, {Down}, CCheckBox::STATE_CHECKED, {}},
             {"third state", false, CCheckBox::STATE_THIRD, box, {Down}, CCheckBox::STATE_THIRD, {}, false},
             {"releases and double clicks", false, CCheckBox::STATE_UNCHECKED, box, {Up, Double},
              CCheckBox::STATE_HOVERED, {}, false},
         }) {
        CCheckBox* checkBox = MakeBox("box");
        ASSERT_NE(checkBox, nullptr);
        // Set before the state, because membership changes what the setters do, as the next test
        // shows.
        checkBox->SetRadioMember(c.radio);
        if (c.state == CCheckBox::STATE_CHECKED) checkBox->SetCheckedSilent();
        if (c.state == CCheckBox::STATE_THIRD) checkBox->SetThirdState();
        CCountingView view;
        CCheckBoxObserverGlue<CCountingView> glue(&view, nullptr, &CCountingView::Checked, &CCountingView::Unchecked,
                                                  &CCountingView::BoxClicked);
        checkBox->AddObserver(&glue);
        Frame(c.at, c.messages);
        // What the box does not take stays for others.
        EXPECT_EQ(leftOver, c.taken ? 0 : static_cast<int>(c.messages.size())) << c.name;
        EXPECT_EQ(checkBox->GetState(), c.after) << c.name;
        EXPECT_EQ(view.journal, c.journal) << c.name;
        checkBox->RemoveObserver(&glue);
        checkBox->Delete();
        Frame(Away, {});
    }
}

TEST_F(Buttons, CheckBoxSettersKeepARadioMembersThirdState) {
    struct Case {
        bool radio;
        int32_t after;
    };
    for (const Case& c : {Case{true, CCheckBox::STATE_THIRD}, Case{false, CCheckBox::STATE_UNCHECKED}}) {
        CCheckBox* box = MakeBox("box");
        ASSERT_NE(box, nullptr);
        box->SetRadioMember(c.radio);
        box->SetThirdState();
        EXPECT_EQ(box->GetGraphic()->GetFrame(), 4);
        // The silent setter leaves a radio member in the third state, while a box outside a group
        // becomes unchecked. SetUnchecked() below clears the third state in both cases.
        box->SetUncheckedSilent();
        EXPECT_EQ(box->GetState(), c.after) << c.radio;
        box->SetUnchecked();
        EXPECT_EQ(box->GetState(), CCheckBox::STATE_UNCHECKED) << c.radio;
        box->Delete();
    }
    // Any tooltip name makes a box: an unknown one the default box, of priority 10, when it first shows.
    CCheckBox* box = MakeBox("box");
    EXPECT_TRUE(box->HasTooltip());
    EXPECT_EQ(box->GetTooltipBox(), nullptr);
    box->SetClock(Clock());
    // The first frame starts the hover at time 0, the second is past the delay that the tooltip
    // test of the text button brackets between 0.4 and 1.0.
    for (const double time : {0.0, 1.0}) {
        now = time;
        Frame(SPoint{302, 52}, {});
    }
    ASSERT_NE(box->GetTooltipBox(), nullptr);
    EXPECT_TRUE(box->GetTooltipBox()->IsTextObjectShown());
    EXPECT_EQ(box->GetTooltipBox()->GetTypeName(), "defaultTextBox");
    EXPECT_EQ(box->GetTooltipBox()->GetUserValue(), 10.0f);
}

TEST_F(Buttons, CheckBoxesThatGoShowNoTooltip) {
    // A view closes the screen, removes a check box or hides it from the shortcut's click while the
    // pointer rests on the box: a box flagged for deletion is still updated in that pass, and its tooltip
    // neither takes a box nor shows the one it has; a hidden box is not updated, and its tooltip goes
    // with it.
    enum EAction { CLOSE_SCREEN, REMOVE_BOX, HIDE_BOX };
    struct CRemoving {
        CGui* gui = nullptr;
        CCheckBox* box = nullptr;
        EAction action = CLOSE_SCREEN;
        // Runs inside the GUI pass, as the shortcut is handed out, so each action changes the
        // widgets while the GUI is still working on them.
        void ClickedBy(TButton*) {
            if (action == CLOSE_SCREEN) gui->MarkAllForDeletion();
            else if (action == REMOVE_BOX) box->Delete();
            else box->Hide();
        }
    };
    struct Case {
        const char* name;
        EAction action;
        // The frame of the shortcut: before the tooltip showed, or while it shows.
        double time;
    };
    const SPoint over{302, 52};
    // At 1.0 the shortcut falls into the very frame in which the tooltip would first show. At 1.5
    // the tooltip has already been brought up by an extra frame at 1.0.
    for (const Case& c : {Case{"screen closed before the tooltip showed", CLOSE_SCREEN, 1.0},
                          Case{"box removed while its tooltip shows", REMOVE_BOX, 1.5},
                          Case{"box hidden while its tooltip shows", HIDE_BOX, 1.5}}) {
        // Counted before the two widgets are made. After the screen is closed the count must
        // return to this value, so a tooltip box taken during the closing pass would show up as
        // one object too many.
        const int32_t before = CGuiObject::GetLiveCount();
        CTextButton* closer = MakeButton("plain");
        CCheckBox* box = MakeBox("box");
        ASSERT_NE(closer, nullptr);
        ASSERT_NE(box, nullptr);
        box->SetClock(Clock());
        CRemoving view{gui.get(), box, c.action};
        CButtonObserverGlue<CRemoving> glue(&view, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            &CRemoving::ClickedBy, nullptr, nullptr);
        closer->AddObserver(&glue);
        now = 0.0;
        Frame(over, {});
        if (c.time > 1.0) {
            now = 1.0;
            Frame(over, {});
            ASSERT_NE(box->GetTooltipBox(), nullptr) << c.name;
            ASSERT_TRUE(box->GetTooltipBox()->IsTextObjectShown()) << c.name;
        }
        const CTextBox* tip = box->GetTooltipBox();
        now = c.time;
        // The pointer stays on the check box, so the closer is reached through its shortcut alone
        // and the box remains hovered during the action.
        Frame(over, {Shortcut});
        EXPECT_EQ(box->HasTooltip(), c.action == HIDE_BOX) << c.name;
        // For the closed screen both sides are null: no box was taken in the last pass. For the
        // other two it is the box that was showing, kept but hidden.
        EXPECT_EQ(box->GetTooltipBox(), tip) << c.name;
        if (tip != nullptr) EXPECT_FALSE(tip->IsTextObjectShown()) << c.name;
        closer->RemoveObserver(&glue);
        // The next pass deletes what was flagged: a closed screen leaves no widget behind.
        Frame(Away, {});
        if (c.action == CLOSE_SCREEN) EXPECT_EQ(CGuiObject::GetLiveCount(), before) << c.name;
        // Each action has left a different set of widgets alive. Closing the screen deleted both
        // and removing deleted the check box, so their pointers must not be touched again; only
        // what is still there is flagged here.
        if (c.action != CLOSE_SCREEN) closer->Delete();
        if (c.action == HIDE_BOX) box->Delete();
        Frame(Away, {});
    }
}

TEST_F(Buttons, RadioGroupsKeepOneSelected) {
    const auto* type = dynamic_cast<const CRadioButtonGroupType*>(gui->GetType("group"));
    ASSERT_NE(type, nullptr);
    // The test owns this group and does not add it to the GUI, yet its members receive presses
    // through the GUI's frames.
    auto group = std::make_unique<CRadioButtonGroup>(*type, *graphics, *gui);
    // The name without a button type is skipped.
    ASSERT_EQ(group->GetMembers().size(), 2u);
    CCheckBox* first = group->GetMember("first");
    CCheckBox* second = group->GetMember("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(group->GetMember("missing"), nullptr);

    CCountingView firstView, secondView, groupView;
    CCheckBoxObserverGlue<CCountingView> firstGlue(&firstView, nullptr, &CCountingView::Checked,
                                                   &CCountingView::Unchecked, nullptr);
    CCheckBoxObserverGlue<CCountingView> secondGlue(&secondView, nullptr, &CCountingView::Checked,
                                                    &CCountingView::Unchecked, nullptr);
    CRadioButtonGroupObserverGlue<CCountingView> groupGlue(&groupView, &CCountingView::Selected);
    first->AddObserver(&firstGlue);
    second->AddObserver(&secondGlue);
    group->AddObserver(&groupGlue);

    // Selecting by name is silent: neither the members' observers nor the group's hear of it.
    // Selecting the current member again keeps it checked rather than toggling it.
    group->Select("first");
    EXPECT_EQ(group->GetSelected(), first);
    EXPECT_TRUE(first->IsChecked());
    group->Select("first");
    EXPECT_TRUE(first->IsChecked());
    EXPECT_TRUE(firstView.journal.empty());
    EXPECT_TRUE(groupView.journal.empty());

    // (202, 202) lies just inside "second", placed at (200, 200). The member that loses the
    // selection is unchecked without an event, the clicked one reports "checked" twice for this
    // single press, and the group reports once. A handler on a member has to cope with the
    // repeated call.
    Frame(SPoint{202, 202}, {Down});
    EXPECT_EQ(group->GetSelected(), second);
    EXPECT_FALSE(first->IsChecked());
    EXPECT_TRUE(second->IsChecked());
    EXPECT_TRUE(firstView.journal.empty());
    EXPECT_EQ(secondView.journal, (std::vector<std::string>{"checked", "checked"}));
    EXPECT_EQ(groupView.journal, (std::vector<std::string>{"selected"}));
    EXPECT_TRUE(second->TakeJustChecked());

    // Clicking the selection changes nothing.
    Frame(SPoint{202, 202}, {Down});
    EXPECT_TRUE(second->IsChecked());
    EXPECT_EQ(groupView.journal.size(), 1u);

    // A name that no member has clears the selection, and this is the one way shown here to leave
    // all members unchecked.
    group->Select("nobody");
    EXPECT_EQ(group->GetSelected(), nullptr);
    EXPECT_FALSE(first->IsChecked());
    EXPECT_FALSE(second->IsChecked());

    group->RemoveObserver(&groupGlue);
    first->RemoveObserver(&firstGlue);
    second->RemoveObserver(&secondGlue);
    group.reset();
}

TEST_F(Buttons, DrawACaptionOrLabelWithATextSpriteOfTheirPicture) {
    // A caption or a label in a known font needs a picture that draws text; a plain sprite type lends
    // its texture and frames to a text sprite type made once for its name.
    struct Case {
        const char* type;
        bool box;
        const char* textureFile;  // empty: a plain sprite, no text drawn
    };
    // "captioned" comes twice on purpose: the first creates the text sprite type, the second has
    // to work with the one already made. "fontless" has a caption too, but its font is unknown, so
    // it keeps a plain sprite.
    for (const Case& c : {Case{"captioned", false, "gfx/interface/button.tga"},
                          Case{"captioned", false, "gfx/interface/button.tga"},
                          Case{"labelled", true, "gfx/interface/checkbox.tga"}, Case{"plain", false, ""},
                          Case{"fontless", false, ""}, Case{"box", true, ""}}) {
        SCOPED_TRACE(c.type);
        C2dVisibleObject* picture = c.box ? MakeBox(c.type)->GetGraphic() : MakeButton(c.type)->GetGraphic();
        ASSERT_NE(picture, nullptr);
        auto* text = dynamic_cast<CTextSprite*>(picture);
        // The picture must be a text sprite exactly when the case names a texture file. Cases
        // without one end here.
        EXPECT_EQ(text != nullptr, *c.textureFile != '\0');
        if (text == nullptr) continue;
        const CTextSpriteType* type = text->GetType();
        const auto* sprite = dynamic_cast<const CSpriteType*>(graphics->GetSpriteType(type->GetName()));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(type->GetTextureFile(), c.textureFile);
        EXPECT_EQ(type->GetNoOfFrames(), 4u);
        EXPECT_EQ(text->GetText(), c.box ? "On" : "OK");
    }
    // Made once per sprite name: two captioned buttons share one text type.
    auto* first = dynamic_cast<CTextSprite*>(MakeButton("captioned")->GetGraphic());
    auto* second = dynamic_cast<CTextSprite*>(MakeButton("captioned")->GetGraphic());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetType(), second->GetType());
}

TEST_F(Buttons, ShowTheStateOfALabelledPictureByItsFrame) {
    // The label is rendered over each of the four frames of the box's picture, side by side, and the
    // picture shows the frame of the box's state as a plain sprite does, with the plain technique.
    CCheckBox* box = MakeBox("labelled");
    auto* text = dynamic_cast<CTextSprite*>(box->GetGraphic());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->HasFrames());
    // Four frames of 24 pixels make 96. The texture itself may be larger than what is used of it,
    // hence the comparison with at least that width, and the size of the picture remains that of a
    // single frame.
    EXPECT_EQ(text->GetTextureWidth(), 4 * 24);
    EXPECT_GE(text->GetTextureSize().x, 4 * 24);
    EXPECT_EQ(text->GetSize(), (SSize16{24, 24}));
    struct Case {
        const char* state;
        void (*set)(CCheckBox&);
        int16_t frame;
    };
    // Frames count from 1 and the index into the rendered strip from 0, so the third state shows
    // frame 4 at index 3. The sprite's own state stays 1 throughout: the check box's state is
    // shown by choosing the frame, not by the sprite's state.
    for (const Case& c : {Case{"checked", [](CCheckBox& b) { b.SetCheckedSilent(); }, 2},
                          Case{"third", [](CCheckBox& b) { b.SetThirdState(); }, 4},
                          Case{"unchecked", [](CCheckBox& b) { b.SetUnchecked(); }, 1},
                          Case{"checked again", [](CCheckBox& b) { b.Check(); }, 2}}) {
        c.set(*box);
        // No GUI frame runs in this test, so the box's state is passed on to its picture by hand.
        box->UpdateGraphic();
        EXPECT_EQ(text->GetFrame(), c.frame) << c.state;
        EXPECT_EQ(text->GetFrameIndex(), c.frame - 1) << c.state;
        EXPECT_EQ(text->GetState(), 1) << c.state;
    }
    // Rendered again when shown again, it keeps its frame.
    box->Hide();
    box->Show();
    // Index 1 is frame 2, left by the last case above.
    EXPECT_EQ(text->GetFrameIndex(), 1);
    // A frame past the frames rendered shows the last one; none before the first, the first.
    text->SetFrame(9);
    EXPECT_EQ(text->GetFrameIndex(), 3);
    text->SetFrame(-1);
    EXPECT_EQ(text->GetFrameIndex(), 0);
}

// The getters on the button answer with what its picture holds. That is why the second frame reads
// -1 before it is set, and why a country given to a button with a sprite still reads -1.
TEST_F(Buttons, HandTheirSecondFrameAndCountryToTheirPicture) {
    CTextButton* button = MakeButton("plain");
    ASSERT_NE(button, nullptr);
    // A picture keeps -1 until the button gives it one; the button's own is 1 until set.
    EXPECT_EQ(button->GetSecondFrame(), -1);
    button->SetSecondFrame(3);
    EXPECT_EQ(button->GetSecondFrame(), 3);
    EXPECT_EQ(button->GetGraphic()->GetSecondFrame(), 3);
    // A new picture gets the second frame the button holds.
    ASSERT_TRUE(button->SetSpriteType("other"));
    EXPECT_EQ(button->GetGraphic()->GetSecondFrame(), 3);
    // Only a shield picture shows a country: a sprite shows none.
    button->SetCountry(5);
    EXPECT_EQ(button->GetCountry(), -1);
    CCheckBox* box = MakeBox("box");
    box->SetCountry(5);
    EXPECT_EQ(box->GetGraphic()->GetCountryIndex(), -1);
}

TEST_F(Buttons, MakeTheSampleInterfacesWidgets) {
    ASSERT_TRUE(ReadText(*gui, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gui")));
    // The sample types are read on top of those from SetUp, so they need a resolving pass of their
    // own before widgets are made from them.
    gui->ResolveTypes();
    CTextButton* button = MakeButton("textButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->HasTooltip());
    EXPECT_EQ(button->GetGraphic()->GetPosition(), (SPoint{20, 650}));
    CCheckBox* box = MakeBox("optionCheckBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetGraphic()->GetSize(), (SSize16{24, 24}));
    const auto* groupType = dynamic_cast<const CRadioButtonGroupType*>(gui->GetType("speedGroup"));
    ASSERT_NE(groupType, nullptr);
    CRadioButtonGroup group(*groupType, *graphics, *gui);
    EXPECT_NE(group.GetMember("slowSpeed"), nullptr);
    EXPECT_NE(group.GetMember("fastSpeed"), nullptr);
}

TEST_F(Buttons, RadioGroupsForgetAMemberThatGoesFirst) {
    const auto* type = dynamic_cast<const CRadioButtonGroupType*>(gui->GetType("group"));
    ASSERT_NE(type, nullptr);
    // Both orders of removal are tried. The first round leaves its group and "second" in the GUI
    // for the final reset, the other round leaves its "first".
    for (const bool groupFirst : {false, true}) {
        // Unlike in the test above, the GUI owns this group, so it is removed through Delete() and
        // a pass like any other widget.
        auto* group = new CRadioButtonGroup(*type, *graphics, *gui);
        gui->AddWidget(group);
        CCheckBox* second = group->GetMember("second");
        ASSERT_NE(second, nullptr);
        if (groupFirst) {
            // The group goes: its members stay and forget it.
            group->Delete();
            Frame(Away, {});
            EXPECT_EQ(second->GetGroup(), nullptr);
            second->Delete();
            Frame(Away, {});
            continue;
        }
        // A view removes the selected member: the GUI deletes it at its next pass, and the group no longer
        // walks it when another member is clicked.
        group->Select("first");
        group->GetMember("first")->Delete();
        Frame(Away, {});
        EXPECT_EQ(group->GetMember("first"), nullptr);
        EXPECT_EQ(group->GetSelected(), nullptr);
        EXPECT_EQ(group->GetMembers(), (std::vector<CCheckBox*>{second}));
        // The click makes the group walk its members, which would touch the deleted "first" if the
        // group still listed it.
        Frame(SPoint{202, 202}, {Down});
        EXPECT_EQ(group->GetSelected(), second);
        // The member is gone, so its name now counts as unknown and clears the selection.
        group->Select("first");
        EXPECT_EQ(group->GetSelected(), nullptr);
    }
    // The GUI deletes the rest in its own order.
    gui.reset();
}

TEST_F(Buttons, MakeWidgetsOfHostileTypes) {
    ASSERT_TRUE(ReadText(*gui, R"(guitypes = {
        guiButtonType = { name = "unknownFont" buttonText = "Caption" buttonFont = "nosuchfont"
                          size = { x = -5 y = 70000 } }
        guiButtonType = { name = "unknownSprite" quadTextureSprite = "nosuchsprite" }
        guiButtonType = { name = "edge" quadTextureSprite = "button" position = { x = 32767 y = -32768 }
                          orientation = "CENTER_DOWN" tooltip = "ToolTip" tooltipText = "Edge" }
        radioButtonGroupType = { name = "odd"
            radioButtonGroupType = { name = "inner" radioButton = "x" }
            guiButtonType = { name = "twice" quadTextureSprite = "button" position = { x = 10 y = 300 } }
            radioButton = "inner" radioButton = "twice" radioButton = "twice" radioButton = "" }
    })"));
    gui->ResolveTypes();
    struct Case {
        const char* name;
        bool button;
        bool box;
    };
    // "unknownFont" has a caption but no picture: that is enough for a text button but not for a
    // check box. An unknown sprite name still gives both widgets.
    for (const Case& c : {Case{"unknownFont", true, false}, Case{"unknownSprite", true, true}, Case{"edge", true, true}}) {
        // Placed in a parent area at the edges of the packed halves.
        CTextButton* button = TypeOf(c.name).CreateTextButton(*graphics, *gui, nullptr, 65535, -65535);
        CCheckBox* box = TypeOf(c.name).CreateCheckBox(*graphics, *gui, nullptr, 65535, -65535);
        EXPECT_EQ(button != nullptr, c.button) << c.name;
        EXPECT_EQ(box != nullptr, c.box) << c.name;
        gui->AddWidget(button);
        // For "unknownFont" the box is null, so AddWidget is also called with null here and has to
        // accept it.
        gui->AddWidget(box);
        if (button != nullptr) {
            button->Show();
            // Even a button whose own sprite is unknown, or which has none, must accept a known
            // one afterwards.
            EXPECT_TRUE(button->SetSpriteType("button")) << c.name;
            button->SetText("Other");
        }
        if (box != nullptr) box->Show();
        Frame(SPoint{32767, -32768}, {Down, Up, Double, RightDown, RightUp});
        now = 5.0;
        Frame(SPoint{32767, -32768}, {});
        now = 0.0;
    }
    // A nested type that is no button type is left out; a name given twice makes two members.
    const auto* type = dynamic_cast<const CRadioButtonGroupType*>(gui->GetType("odd"));
    ASSERT_NE(type, nullptr);
    CRadioButtonGroup group(*type, *graphics, *gui);
    EXPECT_EQ(group.GetMembers().size(), 2u);
    // Two members carry this name. Selecting it must settle on a checked member instead of failing
    // on the duplicate.
    group.Select("twice");
    ASSERT_NE(group.GetSelected(), nullptr);
    EXPECT_TRUE(group.GetSelected()->IsChecked());
    group.Select("");
    EXPECT_EQ(group.GetSelected(), nullptr);
}
