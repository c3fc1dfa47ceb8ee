// Scroll bars, choices and list boxes on the recording backend, driven through the GUI frame by frame as
// the window procedure brings the input: values set and snapped to the grid (each change heard once, a
// silent set heard by nobody), the layout's sizes, arrows at the ends, locked, with Shift and held on a
// test clock, the slider dragged past both ends, ranges that would divide by zero; single and multiple
// choices; list boxes paging and scrolling by the bar and the wheel, and in log mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "guitestsupport.h"
#include "gui/choice.h"
#include "gui/listbox.h"
#include "gui/observerglue.h"
#include "gui/scrollbar.h"
#include "gui/scrollbartype.h"
#include "log/logstream.h"

namespace {
// The four parts 32 x 24 each, as the button picture's frames: the vertical bar's own, the others' from
// the GUI's table.
const char* const ScrollbarTypes = R"(guitypes = {
    scrollbarType = { name = "vertical" position = { x = 100 y = 50 } size = { x = 32 y = 200 }
        minValue = 0 maxValue = 1 stepSize = 0.01 startValue = 0 horizontal = 0 drag = yes lockable = yes
        slider = "slider" track = "track" leftButton = "down" rightButton = "up"
        guiButtonType = { name = "slider" quadTextureSprite = "button" size = { x = 32 y = 24 } }
        guiButtonType = { name = "track" quadTextureSprite = "button" size = { x = 32 y = 24 } }
        guiButtonType = { name = "up" quadTextureSprite = "button" size = { x = 32 y = 24 } }
        guiButtonType = { name = "down" quadTextureSprite = "button" size = { x = 32 y = 24 } } }
    scrollbarType = { name = "horizontal" parent = "vertical" position = { x = 100 y = 50 } size = { x = 300 y = 24 }
        horizontal = 1 drag = yes lockable = yes }
    scrollbarType = { name = "stepless" position = { x = 100 y = 50 } size = { x = 32 y = 200 }
        minValue = 0 maxValue = 1 stepSize = 0 slider = "slider" track = "track" leftButton = "down" rightButton = "up" }
    scrollbarType = { name = "single" parent = "vertical" minValue = 0.5 maxValue = 0.5 startValue = 0.5 }
    scrollbarType = { name = "listbar" parent = "vertical" position = { x = 200 y = 0 } size = { x = 32 y = 100 } }
    listBoxType = { name = "list" position = { x = 10 y = 20 } size = { x = 232 y = 100 } scrollbarType = "listbar" }
    listBoxType = { name = "bare" position = { x = 10 y = 20 } size = { x = 232 y = 100 } }
    listBoxType = { name = "framed" position = { x = 10 y = 20 } size = { x = 232 y = 100 } background = "frame" }
    listBoxType = { name = "across" position = { x = 10 y = 20 } size = { x = 232 y = 100 } horizontal = yes spacing = 4
                    orientation = "CENTER_DOWN" }
    guiButtonType = { name = "slider" quadTextureSprite = "button" size = { x = 32 y = 24 } }
    guiButtonType = { name = "track" quadTextureSprite = "button" size = { x = 32 y = 24 } }
    guiButtonType = { name = "up" quadTextureSprite = "button" size = { x = 32 y = 24 } }
    guiButtonType = { name = "down" quadTextureSprite = "button" size = { x = 32 y = 24 } }
})";

class CShiftKeyboard final : public CKeyboard {
public:
    bool HandleMessage(uint32_t, uint64_t, int64_t) override { return true; }
    bool Update() override { return false; }
    bool WasPressed(int32_t) override { return false; }
    bool IsDown(int32_t) override { return false; }
    bool IsShiftDown() override { return shift; }
    bool IsControlDown() override { return false; }
    CKeyMessage KeyFromName(const std::string&) override { return CKeyMessage(); }
    bool shift = false;
};

class CValueView {
public:
    void Scrolled(CScrollbarObservable*, int32_t value) { values.push_back(value); }
    std::vector<int32_t> values;
};

class Scrollbars : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Put("gfx/interface/button.tga", ReadTestFile(std::string(OSTREL_DATA) + "/gfx/interface/button.tga"));
        ASSERT_TRUE(ReadText(*graphics, R"(spriteTypes = {
                spriteType = { name = "button" textureFile = "gfx/interface/button.tga" noOfFrames = 4 }
                corneredTileSpriteType = { name = "frame" textureFile = "gfx/interface/button.tga"
                                           borderSize = { x = 4 y = 4 } } })"));
        graphics->LoadCommonTypes();
        ASSERT_TRUE(ReadText(*gui, ScrollbarTypes));
        gui->ResolveTypes();
    }
    CScrollbar* Make(const std::string& name) {
        CScrollbar* bar = gui->CreateScrollbar(name);
        if (bar != nullptr) {
            bar->SetClock(std::make_unique<CTestClock>(now, starts));
            bar->AddObserver(&glue);
            bar->Show();
        }
        return bar;
    }
    // One frame: the pointer placed, the messages queued as the window procedure makes them.
    void Frame(SPoint at, const std::vector<uint32_t>& messages = {}) {
        PointAt(at.x, at.y);
        QueueMessages(at, messages);
        gui->HandleInput(&mouse, &shiftKeyboard, events);
        events.RemoveAll();
    }
    void Click(SPoint at) { Frame(at, {WINDOW_MESSAGE_LEFT_BUTTON_DOWN, WINDOW_MESSAGE_LEFT_BUTTON_UP}); }

    CValueView view;
    CScrollbarObserverGlue<CValueView> glue{&view, &CValueView::Scrolled, nullptr, nullptr, nullptr};
    CShiftKeyboard shiftKeyboard;
    double now = 0.0;
    int starts = 0;
};

// The screen points of the parts of the sample bars at (100, 50).
constexpr SPoint VerticalUp{116, 60};
constexpr SPoint VerticalDown{116, 236};
constexpr SPoint HorizontalLeft{116, 60};
constexpr SPoint HorizontalRight{384, 60};

TEST_F(Scrollbars, SetValueSnapsToTheGridAndIsHeardOnce) {
    struct SCase {
        float value;
        int32_t stored;
    };
    const SCase cases[] = {{0.1234f, 120}, {0.125f, 120}, {2.0f, 1000}, {-1.0f, 0}, {0.999f, 1000}};
    for (const char* name : {"vertical", "horizontal"}) {
        CScrollbar* bar = Make(name);
        ASSERT_NE(bar, nullptr);
        for (const SCase& c : cases) {
            view.values.clear();
            bar->SetValue(c.value, true);
            EXPECT_EQ(ToThousandths(bar->GetValue()), c.stored) << name << " " << c.value;
            EXPECT_EQ(view.values, std::vector<int32_t>{c.stored}) << name << " " << c.value;
            EXPECT_TRUE(bar->TakeChanged());
            EXPECT_FALSE(bar->TakeChanged());
        }
        // A silent set tells nobody and leaves no change behind.
        view.values.clear();
        bar->SetValue(0.5f, false);
        EXPECT_EQ(ToThousandths(bar->GetValue()), 500) << name;
        EXPECT_TRUE(view.values.empty()) << name;
        EXPECT_FALSE(bar->TakeChanged()) << name;
    }
}

TEST_F(Scrollbars, TheSliderShowsTheValueAlongTheTrack) {
    // Vertical: the track runs from 24 to 176, the slider 24 high: 128 free. Horizontal: from 32 to 268,
    // the slider 32 wide: 204 free.
    struct SCase {
        const char* name;
        float value;
        SPoint slider;
    };
    const SCase cases[] = {{"vertical", 0.0f, {0, 24}},    {"vertical", 0.5f, {0, 88}},
                           {"vertical", 1.0f, {0, 152}},   {"horizontal", 0.0f, {32, 0}},
                           {"horizontal", 0.5f, {134, 0}}, {"horizontal", 1.0f, {236, 0}}};
    for (const SCase& c : cases) {
        CScrollbar* bar = Make(c.name);
        bar->SetValue(c.value, false);
        EXPECT_EQ(bar->GetSlider()->GetPoint(), c.slider) << c.name << " " << c.value;
    }
}

TEST_F(Scrollbars, SetSizeKeepsOrReplacesComponents) {
    struct SCase {
        int32_t width, height;
        SPoint size;
        SPoint firstButton;
    };
    // The vertical bar is 32 x 200; its first (bottom) button sits at its height less 24.
    const SCase cases[] = {{-1, -1, {32, 200}, {0, 176}},
                           {32, 200, {32, 200}, {0, 176}},
                           {-1, 100, {32, 100}, {0, 76}},
                           {-5, -1, {40, 200}, {0, 176}},
                           {50, -5, {50, 40}, {0, 16}}};
    for (const SCase& c : cases) {
        CScrollbar* bar = Make("vertical");
        bar->SetPosition(PackPoint(7, 9));
        bar->SetSize(PackPoint(c.width, c.height));
        EXPECT_EQ(bar->GetSize(), PackPoint(c.size.x, c.size.y)) << c.width << "x" << c.height;
        EXPECT_EQ(bar->GetFirstButton()->GetPoint(), c.firstButton) << c.width << "x" << c.height;
        EXPECT_EQ(bar->GetPosition(), PackPoint(7, 9));
    }
}

TEST_F(Scrollbars, ArrowsStepTowardTheirEnd) {
    struct SCase {
        const char* name;
        float start;
        SPoint arrow;
        bool shift;
        bool locked;
        int32_t after;
        size_t heard;
    };
    const SCase cases[] = {
        {"vertical", 0.5f, VerticalUp, false, false, 490, 1},    // the top arrow toward the minimum
        {"vertical", 0.5f, VerticalDown, false, false, 510, 1},
        {"horizontal", 0.5f, HorizontalLeft, false, false, 490, 1},
        {"horizontal", 0.5f, HorizontalRight, false, false, 510, 1},
        {"vertical", 0.0f, VerticalUp, false, false, 0, 1},       // at its end: kept, still heard
        {"horizontal", 1.0f, HorizontalRight, false, false, 1000, 1},
        {"vertical", 0.5f, VerticalDown, true, false, 500, 1},    // Shift: a hundredth of a step
        {"vertical", 0.5f, VerticalDown, false, true, 500, 0},    // a locked slider
    };
    for (const SCase& c : cases) {
        CScrollbar* bar = Make(c.name);
        bar->SetValue(c.start, false);
        if (c.locked) bar->SetLocked();
        shiftKeyboard.shift = c.shift;
        view.values.clear();
        Click(c.arrow);
        EXPECT_EQ(ToThousandths(bar->GetValue()), c.after) << c.name << " at " << c.arrow.x << "," << c.arrow.y;
        EXPECT_EQ(view.values.size(), c.heard) << c.name << " at " << c.arrow.x << "," << c.arrow.y;
        EXPECT_EQ(bar->TakeChanged(), c.heard != 0);
        bar->Delete();
        Frame(SPoint{0, 0});
    }
}

TEST_F(Scrollbars, AHeldArrowRepeatsAfterTheDelay) {
    CScrollbar* bar = Make("vertical");
    bar->SetValue(0.5f, false);
    // The press starts the hold; nothing repeats within half a second.
    Frame(VerticalDown, {WINDOW_MESSAGE_LEFT_BUTTON_DOWN});
    const std::vector<std::pair<double, int32_t>> frames = {
        {0.4, 500}, {0.6, 510}, {0.74, 510}, {0.76, 520}, {1.1, 540}};
    for (const auto& [time, value] : frames) {
        now = time;
        Frame(VerticalDown);
        EXPECT_EQ(ToThousandths(bar->GetValue()), value) << time;
    }
    EXPECT_EQ(bar->GetState(), CScrollbar::STATE_REPEATING);
    // The release ending a repeat makes no step; the next click does.
    Frame(VerticalDown, {WINDOW_MESSAGE_LEFT_BUTTON_UP});
    EXPECT_EQ(ToThousandths(bar->GetValue()), 540);
    EXPECT_EQ(bar->GetState(), CScrollbar::STATE_IDLE);
    Click(VerticalDown);
    EXPECT_EQ(ToThousandths(bar->GetValue()), 550);
}

// A bar that its own observer deletes while it tells of a step: the held arrow, its repeats, the drag
// and the GUI's next frames go on without touching it once it is gone.
TEST_F(Scrollbars, DeletedByItsOwnObserverWhileItNotifies) {
    struct SDeleter {
        CScrollbar* bar = nullptr;
        int heard = 0;
        void Changed(CScrollbarObservable*, int32_t) {
            ++heard;
            bar->Delete();
        }
    };
    for (SPoint at : {VerticalDown, SPoint{116, 150}}) {
        SDeleter deleter;
        CScrollbarObserverGlue<SDeleter> deleting{&deleter, &SDeleter::Changed, nullptr, nullptr, nullptr};
        CScrollbar* bar = Make("vertical");
        deleter.bar = bar;
        bar->SetValue(0.5f, false);
        bar->AddObserver(&deleting);
        now = 0.0;
        Frame(at, {WINDOW_MESSAGE_LEFT_BUTTON_DOWN});
        for (double time : {0.6, 1.2, 2.0}) {
            now = time;
            Frame(at);
        }
        Frame(at, {WINDOW_MESSAGE_LEFT_BUTTON_UP});
        Frame(at);
        EXPECT_GE(deleter.heard, 1) << at.y;
        EXPECT_FALSE(gui->HasObject(bar)) << at.y;
    }
}

TEST_F(Scrollbars, DraggingTheSliderFollowsTheMouseWithinTheTrack) {
    CScrollbar* bar = Make("horizontal");
    // The slider at 0 lies over the track's start, x 132 to 164 on the screen.
    Frame(SPoint{140, 60}, {WINDOW_MESSAGE_LEFT_BUTTON_DOWN});
    ASSERT_TRUE(bar->IsDragging());
    struct SStep {
        int32_t x;
        int32_t value;
    };
    // The track starts at x 132 and leaves 204 pixels: 102 is half of it.
    const SStep steps[] = {{234, 500}, {900, 1000}, {-50, 0}, {183, 250}};
    for (const SStep& step : steps) {
        Frame(SPoint{step.x, 200});
        EXPECT_EQ(ToThousandths(bar->GetValue()), step.value) << step.x;
    }
    Frame(SPoint{183, 200}, {WINDOW_MESSAGE_LEFT_BUTTON_UP});
    EXPECT_FALSE(bar->IsDragging());
    // A locked slider is not dragged.
    bar->SetLocked();
    EXPECT_TRUE(bar->IsSliderDisabled());
    Frame(SPoint{bar->GetSlider()->GetPoint().x + 110, 60}, {WINDOW_MESSAGE_LEFT_BUTTON_DOWN});
    Frame(SPoint{300, 60});
    EXPECT_EQ(ToThousandths(bar->GetValue()), 250);
}

TEST_F(Scrollbars, RangesThatWouldDivideByZero) {
    CScrollbar* stepless = Make("stepless");
    ASSERT_NE(stepless, nullptr);
    EXPECT_EQ(stepless->GetRangeStep(), 1);
    EXPECT_EQ(stepless->GetPositionCount(), 1001);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "a step of 0 thousandths is refused"));
    stepless->SetValue(0.1234f, false);
    EXPECT_EQ(ToThousandths(stepless->GetValue()), 123);

    // One value: the slider stays at the track's start.
    CScrollbar* single = Make("single");
    EXPECT_EQ(ToThousandths(single->GetValue()), 500);
    EXPECT_EQ(single->GetSlider()->GetPoint(), (SPoint{0, 24}));
    single->SetRange(0, 0, 1000);
    EXPECT_EQ(ToThousandths(single->GetValue()), 0);
    EXPECT_EQ(single->GetSlider()->GetPoint(), (SPoint{0, 24}));
}

// A hostile file's bars: parts of the largest sizes, ranges beyond the 32-bit thousandths, steps below
// one thousandth. The bar is made, laid out, set, clicked and dragged without an arithmetic fault, and its
// value stays in its range.
TEST_F(Scrollbars, HugePartsAndRangesStayInRange) {
    ASSERT_TRUE(ReadText(*gui, R"(guitypes = {
        scrollbarType = { name = "giant" position = { x = 0 y = 0 } size = { x = 300 y = 300 } horizontal = 1
            minValue = -3e9 maxValue = 3e9 stepSize = 1e-9 startValue = 1e30 drag = yes
            slider = "vast" track = "vast" leftButton = "vast" rightButton = "vast"
            guiButtonType = { name = "vast" quadTextureSprite = "button" size = { x = 2147483647 y = 2147483647 } } }
        scrollbarType = { name = "giantup" parent = "giant" horizontal = 0 }
        scrollbarType = { name = "below" parent = "giant" horizontal = 1
            guiButtonType = { name = "vast" quadTextureSprite = "button" size = { x = -2147483647 y = -2147483647 } } }
        scrollbarType = { name = "faraway" parent = "giant" position = { x = 2147483647 y = -2147483647 } }
    })"));
    gui->ResolveTypes();
    for (const char* name : {"giant", "giantup", "below", "faraway"}) {
        CScrollbar* bar = Make(name);
        ASSERT_NE(bar, nullptr) << name;
        // A position beyond 16 bits is held to them when the bar is made.
        EXPECT_LE(std::abs(PackedX(bar->GetPosition())), 0x7FFF) << name;
        for (float value : {1e30f, -1e30f, 0.5f}) {
            bar->SetValue(value, true);
            EXPECT_GE(ToThousandths(bar->GetValue()), bar->GetRangeMinimum()) << name << " " << value;
            EXPECT_LE(ToThousandths(bar->GetValue()), bar->GetRangeMaximum()) << name << " " << value;
        }
        bar->SetSize(PackPoint(32767, 32767));
        bar->SetSize(PackPoint(-32768, -5));
        for (SPoint at : {SPoint{5, 5}, SPoint{150, 150}, SPoint{32000, 32000}}) {
            Click(at);
            Frame(at, {WINDOW_MESSAGE_LEFT_BUTTON_DOWN});
            Frame(SPoint{at.x + 40, at.y + 40});
            Frame(at, {WINDOW_MESSAGE_LEFT_BUTTON_UP});
            EXPECT_GE(ToThousandths(bar->GetValue()), bar->GetRangeMinimum()) << name;
            EXPECT_LE(ToThousandths(bar->GetValue()), bar->GetRangeMaximum()) << name;
        }
        bar->Delete();
        Frame(SPoint{0, 0});
    }
}

TEST(SnapToValueGrid, NearestPositionLowerOnATie) {
    struct SCase {
        int64_t value;
        int32_t minimum, step, count, snapped;
    };
    const SCase cases[] = {{124, 0, 10, 101, 120}, {125, 0, 10, 101, 120}, {126, 0, 10, 101, 130},
                           {-40, 0, 10, 101, 0},   {5000, 0, 10, 101, 1000}, {17, 10, 5, 3, 15},
                           {7, 0, 0, 5, 0},        {7, 3, 10, 0, 3}};
    for (const SCase& c : cases)
        EXPECT_EQ(SnapToValueGrid(c.value, c.minimum, c.step, c.count), c.snapped) << c.value << " " << c.step;
}

// ---- Choices

class COptionEntry final : public COption {};

class CChangeCounter final : public CChoiceObserver<COptionEntry> {
public:
    void OnChoiceChanged(TChoice<COptionEntry>*) override { ++changes; }
    int changes = 0;
};

TEST(Choices, SingleAndMultipleSelection) {
    struct SCase {
        bool single;
        std::vector<bool> before;
        std::vector<bool> after;
    };
    // B selected over A, B and C.
    const SCase cases[] = {{true, {true, false, true}, {false, true, false}},
                           {true, {false, false, false}, {false, true, false}},
                           {false, {true, false, true}, {true, true, true}},
                           {false, {false, false, false}, {false, true, false}}};
    for (const SCase& c : cases) {
        COptionEntry options[3];
        CChoice<COptionEntry> choice;
        for (int i = 0; i < 3; ++i) {
            choice.AddOption(&options[i]);
            options[i].SetSelected(c.before[i]);
        }
        if (c.single) {
            options[2].SetSelected(false);
            choice.SetSingleChoice(true);
            options[2].SetSelected(c.before[2]);
        }
        CChangeCounter counter;
        choice.AddObserver(&counter);
        options[1].Select();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(options[i].IsSelected(), c.after[i]) << c.single << " option " << i;
        EXPECT_EQ(counter.changes, 1);
        options[1].Deselect();
        EXPECT_EQ(counter.changes, 2);
    }
}

TEST(Choices, SingleChoiceRefusedWhileTwoAreSelected) {
    COptionEntry options[3];
    CChoice<COptionEntry> choice;
    for (COptionEntry& option : options) choice.AddOption(&option);
    options[0].SetSelected(true);
    choice.SetSingleChoice(true);
    EXPECT_TRUE(choice.IsSingleChoice());
    choice.SetSingleChoice(false);
    options[2].SetSelected(true);
    for (bool single : {true, false}) {
        try {
            choice.SetSingleChoice(single);
            ADD_FAILURE() << "no exception for " << single;
        } catch (const CChoiceException& exception) {
            EXPECT_EQ(exception.GetText(),
                      "Exception in: choice, line: 222. Description: Error: Single Choice set while multiple choices selected.");
        }
        EXPECT_FALSE(choice.IsSingleChoice());
    }
    EXPECT_EQ(choice.GetSelected(), (std::vector<COptionEntry*>{&options[0], &options[2]}));
    // An option removed no longer reaches the choice.
    choice.RemoveOption(&options[0]);
    CChangeCounter counter;
    choice.AddObserver(&counter);
    options[0].Select();
    EXPECT_EQ(counter.changes, 0);
}

// ---- List boxes

// An entry's widget: a size and the place the list gives it.
class CEntryWidget final : public CGuiObject {
public:
    CEntryWidget(CGui& gui, int16_t height) : CGuiObject(nullptr, gui), m_height(height) {}
    void HandleEvent(CInputEvent&, CMouse*) override {}
    void UpdateHover(CMouse*) override {}
    void Show() override { m_visible = true; }
    void Hide() override { m_visible = false; }
    uint32_t GetSize() const override { return PackPoint(100, m_height); }
    uint32_t GetPosition() const override { return m_position; }
    void SetPackedPosition(uint32_t position) override { m_position = position; }

private:
    int16_t m_height;
    uint32_t m_position = 0;
};

class Listboxes : public Scrollbars {
protected:
    CScrollingListbox<CStandardlistboxItem>* MakeList(const std::string& name) {
        const auto* type = dynamic_cast<const CListBoxType*>(gui->GetType(name));
        return type != nullptr ? CreateListbox<CStandardlistboxItem>(*type, *graphics, *gui) : nullptr;
    }
    std::vector<CStandardlistboxItem*> Entries(int count, int16_t height) {
        std::vector<CStandardlistboxItem*> entries;
        for (int i = 0; i < count; ++i) {
            auto* widget = new CEntryWidget(*gui, height);
            gui->AddWidget(widget);
            entries.push_back(new CStandardlistboxItem(widget));
        }
        return entries;
    }
    // The y of every entry shown, -1 for one hidden.
    static std::vector<int32_t> Places(const CScrollingListbox<CStandardlistboxItem>& box) {
        std::vector<int32_t> places;
        for (const CStandardlistboxItem* entry : box.GetItems())
            places.push_back(entry->GetWidget()->IsVisible() ? PackedY(entry->GetItemPosition()) : -1);
        return places;
    }
    // A wheel notch as the window procedure posts it: the mouse told, then a press of button 4.
    void Wheel(SPoint at, int32_t notches) {
        PointAt(at.x, at.y);
        mouse.HandleMessage(WINDOW_MESSAGE_MOUSE_WHEEL, static_cast<uint64_t>(static_cast<uint16_t>(notches * 120)) << 16,
                            MakePointParameter(at.x, at.y));
        CInputEvent event;
        event.InitButton(&mouse, INPUT_KIND_PRESSED, INPUT_BUTTON_WHEEL);
        events.AddTail(event);
        gui->HandleInput(&mouse, &shiftKeyboard, events);
        remaining = events.GetCount();
        events.RemoveAll();
    }
    int32_t remaining = 0;
};

TEST_F(Listboxes, PagesShowTheEntriesThatFitFromTheBarsValue) {
    auto* box = MakeList("list");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetScrollbar(), nullptr);
    EXPECT_EQ(box->GetScrollbar()->GetRangeMaximum(), 0);
    box->Show();
    box->AddItems(Entries(10, 30));
    EXPECT_EQ(box->GetVisibleCount(), 3);
    const CScrollbar& bar = *box->GetScrollbar();
    EXPECT_EQ(bar.GetRangeMinimum(), 0);
    EXPECT_EQ(bar.GetRangeMaximum(), 7000);
    EXPECT_EQ(bar.GetRangeStep(), 1000);
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(Places(*box), (std::vector<int32_t>{0, 30, 60, -1, -1, -1, -1, -1, -1, -1}));
    box->GetScrollbar()->SetValue(2.0f, true);
    EXPECT_EQ(Places(*box), (std::vector<int32_t>{-1, -1, 0, 30, 60, -1, -1, -1, -1, -1}));
    // Fewer entries than fit: no bar.
    box->Clear();
    box->AddItems(Entries(2, 30));
    EXPECT_EQ(bar.GetRangeMaximum(), 0);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(Places(*box), (std::vector<int32_t>{0, 30}));
}

TEST_F(Listboxes, TheWheelScrollsOnlyABoxUnderTheMouse) {
    auto* box = MakeList("list");
    box->Show();
    box->AddItems(Entries(10, 30));
    box->GetScrollbar()->SetValue(3.0f, false);
    struct SCase {
        bool over;
        int32_t notches;
        int32_t value;
    };
    // A notch up (positive) scrolls toward the head; the range holds the value.
    const SCase cases[] = {{true, 1, 2000}, {true, -2, 5000}, {false, 1, 3000}, {true, 9, 0}, {true, -9, 7000}};
    for (const SCase& c : cases) {
        box->GetScrollbar()->SetValue(3.0f, false);
        Wheel(c.over ? SPoint{50, 50} : SPoint{500, 500}, c.notches);
        EXPECT_EQ(ToThousandths(box->GetScrollbar()->GetValue()), c.value) << c.over << " " << c.notches;
    }
    // A box without a bar leaves the wheel to others.
    auto* bare = MakeList("bare");
    bare->Show();
    bare->AddItems(Entries(5, 30));
    CInputEvent event;
    event.InitButton(&mouse, INPUT_KIND_PRESSED, INPUT_BUTTON_WHEEL);
    bare->HandleEvent(event, &mouse);
    EXPECT_FALSE(event.IsHandled());
    box->HandleEvent(event, &mouse);
    EXPECT_TRUE(event.IsHandled());
}

TEST_F(Listboxes, LogModeScrollsTheOverflowAndDropsTheOldest) {
    auto* box = MakeList("list");
    box->SetLogMode(true);
    box->Show();
    box->GetScrollbar()->SetRange(0, 1000, 1);
    std::vector<CStandardlistboxItem*> entries = Entries(5, 30);
    box->AddItems(entries);
    struct SCase {
        float value;
        std::vector<int32_t> places;
        std::vector<CStandardlistboxItem*> scrolledOut;
    };
    const SCase cases[] = {{0.0f, {0, 30, 60, -1, -1}, {entries[4]}},
                           {1.0f, {-1, -1, 0, 30, 60}, {entries[0], entries[1]}}};
    for (const SCase& c : cases) {
        box->GetScrollbar()->SetValue(c.value, true);
        EXPECT_EQ(Places(*box), c.places) << c.value;
        EXPECT_EQ(box->GetScrolledOut(), c.scrolledOut) << c.value;
    }
    // The fourth was placed at 90 before it was hidden again.
    box->GetScrollbar()->SetValue(0.0f, true);
    EXPECT_EQ(PackedY(entries[3]->GetItemPosition()), 90);

    box->Clear();
    box->SetMaxItems(50);
    for (int i = 0; i < 60; ++i) {
        box->AddItems(Entries(1, 10));
        EXPECT_LE(box->GetItems().size(), 51u);
    }
    EXPECT_EQ(box->GetItems().size(), 51u);
}

// A hostile file's list boxes: spacings and offsets of the largest sizes, laid out as pages and as logs,
// scrolled and centred, without an arithmetic fault.
TEST_F(Listboxes, HugeSpacingsAndOffsetsAreLaidOut) {
    ASSERT_TRUE(ReadText(*gui, R"(guitypes = {
        listBoxType = { name = "spread" size = { x = 232 y = 100 } scrollbarType = "listbar" spacing = 2147483647
                        offset = { x = -2147483648 y = 0 } }
        listBoxType = { name = "squeezed" size = { x = 232 y = 100 } scrollbarType = "listbar" spacing = -2147483648
                        offset = { x = 2147483647 y = 0 } horizontal = yes }
    })"));
    gui->ResolveTypes();
    for (const char* name : {"spread", "squeezed"}) {
        for (const bool logMode : {false, true}) {
            auto* box = MakeList(name);
            ASSERT_NE(box, nullptr) << name;
            box->SetLogMode(logMode);
            box->Show();
            box->AddItems(Entries(6, 30));
            for (float value : {0.0f, 0.5f, 1.0f, 5.0f}) box->GetScrollbar()->SetValue(value, true);
            box->CentreOn(PackPoint(320, 240));
            EXPECT_EQ(box->GetItems().size(), 6u) << name << " " << logMode;
            box->Delete();
        }
    }
    // A log limit below -1 drops the oldest of any entries there are, and none of an empty log.
    auto* log = MakeList("list");
    log->SetLogMode(true);
    log->SetMaxItems(-5);
    log->AddItems(Entries(3, 30));
    EXPECT_EQ(log->GetItems().size(), 1u);
}

// A framed box's background takes the box's size, and centring uses it.
TEST_F(Listboxes, TheBackgroundTakesTheBoxsSize) {
    auto* box = MakeList("framed");
    ASSERT_NE(box, nullptr);
    box->CentreOn(PackPoint(320, 240));
    EXPECT_EQ(box->GetPosition(), PackPoint(320 - 116, 240 - 50));
}

TEST_F(Listboxes, PlacedByOrientationAndCentredOnTheirEntries) {
    struct SCase {
        const char* type;
        SPoint placed;      // the type's position moved by the orientation's share of the 1024 x 768 screen
        SPoint centredOn;   // the position after CentreOn (500, 300) with three entries 100 x 30
    };
    // Vertical: x less half the first entry's width, y less half of 3 x 30. Horizontal: x less half the
    // first entry's width and half of 3 x (100 + 4).
    const SCase cases[] = {{"bare", {10, 20}, {450, 255}}, {"across", {10 + 512, 20 + 768}, {450 - 156, 300}}};
    for (const SCase& c : cases) {
        auto* box = MakeList(c.type);
        ASSERT_NE(box, nullptr) << c.type;
        const CMatrix& local = box->GetContainer()->GetLocal();
        EXPECT_EQ((SPoint{static_cast<int32_t>(local.m[3][0]), static_cast<int32_t>(-local.m[3][1])}), c.placed) << c.type;
        box->AddItems(Entries(3, 30));
        box->CentreOn(PackPoint(500, 300));
        EXPECT_EQ(box->GetPosition(), PackPoint(c.centredOn.x, c.centredOn.y)) << c.type;
    }
}
}  // namespace
