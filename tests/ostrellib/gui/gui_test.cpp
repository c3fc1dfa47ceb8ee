// The GUI manager and its dispatch, with input made as the window procedure makes it: keys offered to
// the visible widgets newest first, mouse events down the hit list, focus requests, Tab and clicks on
// empty space, deletion of marked widgets, DeleteAllNow from inside a handler, and the widget list's
// order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "guitestsupport.h"

using testing::ElementsAre;

TEST_F(GuiTest, OffersKeysToTheNewestVisibleWidgetFirst) {
    CTestWidget& older = Add("older");
    CTestWidget& hidden = Add("hidden");
    Add("newer");
    hidden.Hide();
    older.takes = true;
    Key('A');
    Dispatch();
    EXPECT_THAT(journal, ElementsAre("newer key", "older key", "newer hover", "older hover"));
    EXPECT_EQ(Remaining(), 0);

    // Nobody takes it: it stays for the screen.
    older.takes = false;
    Key('B');
    Dispatch();
    EXPECT_EQ(Remaining(), 1);

    // A key handed over alone is a frame of its own.
    journal.clear();
    gui->HandleKey(&mouse, &keyboard, 'C', WINDOW_MESSAGE_CHAR);
    EXPECT_THAT(journal, ElementsAre("newer key", "older key", "newer hover", "older hover"));
}

TEST_F(GuiTest, OffersMouseEventsDownTheHitList) {
    CTestWidget& below = Add("below");
    CTestWidget& above = Add("above");
    CTestWidget& elsewhere = Add("elsewhere");
    below.Place(*graphics, 0, 0, 100, 100);
    above.Place(*graphics, 50, 50, 100, 100);
    elsewhere.Place(*graphics, 500, 500, 10, 10);
    below.takes = true;
    PointAt(60, 60);
    Press(WINDOW_MESSAGE_LEFT_BUTTON_DOWN, INPUT_BUTTON_LEFT);
    Dispatch();
    EXPECT_THAT(journal, ElementsAre("above mouse", "below mouse", "elsewhere hover", "above hover", "below hover"));
    EXPECT_EQ(Remaining(), 0);
    // The topmost hit is the hovered widget, and only the hit ones were over.
    EXPECT_EQ(gui->GetHovered(), &above);
    EXPECT_TRUE(above.WasMouseOver());
    EXPECT_FALSE(elsewhere.WasMouseOver());
}

TEST_F(GuiTest, GrantsTheFocusByRequest) {
    struct Case {
        bool keep;          // the present focus holds it
        const char* focus;  // after the frame
    };
    for (const Case& c : std::initializer_list<Case>{{false, "older"}, {true, "holder"}}) {
        gui->DeleteAllNow();
        CTestWidget& holder = Add("holder");
        CTestWidget& older = Add("older");
        CTestWidget& newer = Add("newer");
        gui->SetFocus(&holder);
        if (c.keep) holder.RequestFocusAndKeep();
        Dispatch();
        older.RequestFocus();
        newer.RequestFocus();
        Dispatch();
        EXPECT_EQ(gui->GetFocus()->GetName(), c.focus) << c.keep;
        // The requests were consumed either way.
        EXPECT_FALSE(older.TakeFocusRequest());
        EXPECT_FALSE(newer.TakeFocusRequest());
    }
}

TEST_F(GuiTest, DropsTheFocusOnALeftClickOnEmptySpace) {
    CTestWidget& box = Add("box");
    box.Place(*graphics, 0, 0, 10, 10);
    gui->SetFocus(&box);
    PointAt(500, 500);
    Press(WINDOW_MESSAGE_LEFT_BUTTON_DOWN, INPUT_BUTTON_LEFT);
    Dispatch();
    EXPECT_EQ(gui->GetFocus(), nullptr);
    EXPECT_THAT(journal, ElementsAre("box loses", "box hover"));
    EXPECT_EQ(Remaining(), 1);
}

TEST_F(GuiTest, MovesTheFocusWithTab) {
    struct Case {
        int focusable;
        const char* focus;
        int remaining;
    };
    for (const Case& c : std::initializer_list<Case>{{1, "first", 1}, {2, "second", 0}, {3, "second", 0}}) {
        gui->DeleteAllNow();
        events.RemoveAll();
        std::vector<CTestWidget*> widgets;
        for (const char* name : {"first", "second", "third"}) widgets.push_back(&Add(name));
        for (int i = 0; i < c.focusable; ++i) widgets[static_cast<size_t>(i)]->focusable = true;
        gui->SetFocus(widgets[0]);
        Key(9, WINDOW_MESSAGE_CHAR);
        Dispatch();
        EXPECT_EQ(gui->GetFocus()->GetName(), c.focus) << c.focusable;
        EXPECT_EQ(Remaining(), c.remaining) << c.focusable;
    }
    // From the newest focusable widget it wraps to the oldest.
    Key(9);
    Dispatch();
    EXPECT_EQ(gui->GetFocus()->GetName(), "third");
    Key(9);
    Dispatch();
    EXPECT_EQ(gui->GetFocus()->GetName(), "first");
}

TEST_F(GuiTest, DeletesAMarkedWidgetHoldingTheFocusAtTheNextDispatch) {
    CTestWidget& box = Add("box");
    gui->SetFocus(&box);
    box.Delete();
    journal.clear();
    EXPECT_EQ(gui->GetFocus(), &box);
    Dispatch();
    EXPECT_EQ(gui->GetFocus(), nullptr);
    EXPECT_THAT(journal, ElementsAre("box deleted"));
    EXPECT_TRUE(gui->GetWidgets().IsEmpty());
}

TEST_F(GuiTest, StopsTheDispatchWhenAHandlerDeletesEveryWidget) {
    CTestWidget& older = Add("older");
    CTestWidget& newer = Add("newer");
    older.Place(*graphics, 0, 0, 10, 10);
    std::vector<std::string>* log = &journal;
    newer.onEvent = [this, log, &newer](CInputEvent&) {
        gui->DeleteAllNow();
        // The handler goes on after the call: its widget is still alive, and what it makes stays.
        log->push_back(newer.GetName() + " goes on");
        Add("made");
    };
    Key('A');
    PointAt(5, 5);
    Press(WINDOW_MESSAGE_LEFT_BUTTON_DOWN, INPUT_BUTTON_LEFT);
    Dispatch();
    EXPECT_THAT(journal, ElementsAre("newer key", "newer goes on", "newer deleted", "older deleted"));
    EXPECT_EQ(Remaining(), 2);
    ASSERT_EQ(gui->GetWidgets().GetCount(), 1);
    EXPECT_EQ(gui->GetWidgets().GetHead()->value->GetName(), "made");
    events.RemoveAll();
    Dispatch();
    EXPECT_THAT(journal, ElementsAre("made hover"));
}

TEST_F(GuiTest, OffersAndUpdatesAWidgetMovedToTheBackOnce) {
    Add("older");
    CTestWidget& newer = Add("newer");
    newer.onEvent = [this, &newer](CInputEvent&) { gui->MoveToBack(&newer); };
    newer.onHover = [this, &newer] { gui->MoveToBack(&newer); };
    Key('A');
    Dispatch();
    EXPECT_THAT(journal, ElementsAre("newer key", "older key", "older hover", "newer hover"));
    EXPECT_EQ(Remaining(), 1);
    EXPECT_EQ(gui->GetWidgets().GetCount(), 2);
}

TEST_F(GuiTest, KeepsTheWidgetListInOrder) {
    EXPECT_EQ(gui->GetHighestUserValue(), -1.0f);
    CTestWidget& first = Add("first");
    CTestWidget& second = Add("second");
    first.SetUserValue(-3.0f);
    second.SetUserValue(-5.0f);
    EXPECT_EQ(gui->GetHighestUserValue(), -3.0f);
    EXPECT_EQ(gui->GetWidgets().GetHead()->value, &second);

    CTestWidget stranger(*gui, journal, "stranger");
    gui->MoveToFront(&stranger);
    gui->MoveToBack(&stranger);
    EXPECT_EQ(gui->GetWidgets().GetCount(), 2);
    EXPECT_FALSE(gui->HasObject(&stranger));
    gui->MoveToBack(&second);
    EXPECT_EQ(gui->GetWidgets().GetHead()->value, &first);
    gui->MoveToFront(&second);
    EXPECT_EQ(gui->GetWidgets().GetHead()->value, &second);
    EXPECT_EQ(GetCurrentGui(), gui.get());
    EXPECT_TRUE(gui->GetScene().IsGuiScene());
}

TEST_F(GuiTest, ForgetsADeletedHoveredWidget) {
    CTestWidget& box = Add("box");
    box.Place(*graphics, 0, 0, 10, 10);
    PointAt(5, 5);
    Dispatch();
    ASSERT_EQ(gui->GetHovered(), &box);
    box.Delete();
    Dispatch();
    EXPECT_EQ(gui->GetHovered(), nullptr);
}
