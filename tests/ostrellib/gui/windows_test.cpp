// Windows and window types on the recording backend: a window built from its type with its background
// (a cornered frame), children and nested windows; lookups (case ignored, sub-windows by their exact
// name with a warning each time), the children's bounds on the background, dragging by the background
// through the GUI's frames (held at the top and left edges), deletion of every child, graph entries,
// hiding told to the observers and the sounds; the type's background button, child kinds, inheritance
// (a position of (0, 10) unset, nested parents among the container's children, a loop) and orientation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guitestsupport.h"
#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/fixedwindow.h"
#include "gui/listbox.h"
#include "gui/observerglue.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "gui/tooltipbutton.h"
#include "gui/windowtype.h"
#include "log/logstream.h"
#include "sound/sound.h"

namespace {
constexpr int UpSound = 9201;
constexpr int DownSound = 9202;

class CSoundJournal final : public CNullSound {
public:
    explicit CSoundJournal(std::vector<int>& played) : m_played(played) {}
    void Play(int id) override { m_played.push_back(id); }

private:
    std::vector<int>& m_played;
};

class CHideCounter final : public CWindowObserver {
public:
    void OnWindowHidden(TWindow*) override { ++hidden; }
    int hidden = 0;
};

const char* const WindowTypes = R"(guitypes = {
    textBoxType = { name = "defaultTextBox" font = "fps" maxWidth = 300 maxHeight = 40 }
    windowType = { name = "dialog" position = { x = 100 y = 50 } size = { x = 300 y = 200 } background = "dialog_bg"
        moveable = 1 upsound = "windowUp" downsound = "windowDown"
        guiButtonType = { name = "dialog_bg" quadTextureSprite = "frame" }
        guiButtonType = { name = "OK" quadTextureSprite = "button" position = { x = 300 y = 200 } }
        guiButtonType = { name = "Beyond" quadTextureSprite = "button" position = { x = 301 y = 10 } }
        textBoxType = { name = "help" font = "fps" position = { x = 150 y = 150 } maxWidth = 100 maxHeight = 20 }
        checkboxType = { name = "Check" quadTextureSprite = "checkbox" position = { x = 200 y = 100 } }
        multiSpriteButtonType = { name = "Multi" quadTextureSprite = "button" }
        scrollbarType = { name = "Slider" position = { x = 10 y = 150 } size = { x = 100 y = 24 } horizontal = 1
            minValue = 0 maxValue = 1 stepSize = 0.01 slider = "knob" track = "knob" leftButton = "knob" rightButton = "knob"
            guiButtonType = { name = "knob" quadTextureSprite = "button" size = { x = 32 y = 24 } } }
        windowType = { name = "graph_entry" parent = "entry_parent" position = { x = 5 y = 5 } }
        windowType = { name = "entry_parent" position = { x = 1 y = 2 } size = { x = 40 y = 20 } }
    }
    windowType = { name = "child" parent = "dialog" position = { x = 0 y = 10 } }
    windowType = { name = "loopA" parent = "loopB" }
    windowType = { name = "loopB" parent = "loopA" }
    windowType = { name = "lower" orientation = "center" }
    windowType = { name = "centred" orientation = "CENTER" position = { x = 10 y = 20 } size = { x = 100 y = 100 } }
    windowType = { name = "pending" size = { x = 50 y = 50 }
        threeDguiType = { name = "Globe" size = { x = 10 y = 10 } }
        OverlappingElementsBoxType = { name = "Stack" position = { x = 1 y = 1 } } }
})";

class Windows : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        for (const char* image : {"button.tga", "checkbox.tga", "background.tga"})
            Put(std::string("gfx/interface/") + image, ReadTestFile(std::string(OSTREL_DATA) + "/gfx/interface/" + image));
        ASSERT_TRUE(ReadText(*graphics, R"(fonts = { font = { name = "fps" fontName = "DejaVu Sans" height = 14 } }
            spriteTypes = {
                spriteType = { name = "button" textureFile = "gfx/interface/button.tga" noOfFrames = 4 }
                spriteType = { name = "checkbox" textureFile = "gfx/interface/checkbox.tga" noOfFrames = 4 }
                corneredTileSpriteType = { name = "frame" textureFile = "gfx/interface/background.tga"
                                           borderSize = { x = 16 y = 16 } }
            })"));
        graphics->LoadCommonTypes();
        ASSERT_TRUE(ReadText(*gui, WindowTypes));
        gui->ResolveTypes();
        RegisterSound("windowUp", UpSound);
        RegisterSound("windowDown", DownSound);
        SetSound(new CSoundJournal(played));
        log.Clear();
    }
    void TearDown() override {
        SetSound(nullptr);
        GuiTest::TearDown();
    }
    const CWindowType& Type(const std::string& name) { return *dynamic_cast<const CWindowType*>(gui->GetType(name)); }
    void Frame(SPoint at, const std::vector<uint32_t>& messages = {}) {
        PointAt(at.x, at.y);
        QueueMessages(at, messages);
        gui->HandleInput(&mouse, &keyboard, events);
        events.RemoveAll();
    }

    std::vector<int> played;
};

TEST_F(Windows, ChildrenAreFoundByKindAndNameCaseIgnored) {
    CFixedWindow* window = gui->CreateWindow("dialog");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetPosition(), PackPoint(100, 50));
    ASSERT_NE(window->GetBackground(), nullptr);
    EXPECT_EQ(window->GetWindowSize(), PackPoint(300, 200));
    struct SCase {
        const char* name;
        bool button, textBox, checkBox, scrollbar;
    };
    const SCase cases[] = {{"OK", true, false, false, false},    {"ok", true, false, false, false},
                           {"HELP", false, true, false, false},  {"check", false, false, true, false},
                           {"slider", false, false, false, true}, {"dialog_bg", false, false, false, false},
                           {"Multi", false, false, false, false}};
    for (const SCase& c : cases) {
        EXPECT_EQ(window->GetButton(c.name) != nullptr, c.button) << c.name;
        EXPECT_EQ(window->GetTextBox(c.name) != nullptr, c.textBox) << c.name;
        EXPECT_EQ(window->GetCheckBox(c.name) != nullptr, c.checkBox) << c.name;
        EXPECT_EQ(window->GetScrollbar(c.name) != nullptr, c.scrollbar) << c.name;
    }
    // The scroll bar is hidden at creation; showing the window shows it and plays the up sound.
    EXPECT_FALSE(window->GetScrollbar("Slider")->IsVisible());
    window->Show();
    EXPECT_TRUE(window->GetScrollbar("Slider")->IsVisible());
    EXPECT_TRUE(window->GetButton("OK")->IsVisible());
    CHideCounter counter;
    window->AddObserver(&counter);
    window->Hide();
    EXPECT_EQ(counter.hidden, 1);
    EXPECT_FALSE(window->GetButton("OK")->IsVisible());
    EXPECT_EQ(played, (std::vector<int>{UpSound, DownSound}));
    window->SetSoundEnabled(false);
    window->Show();
    EXPECT_EQ(played.size(), 2u);
    // The multi-sprite button has no maker yet: it is skipped with one line.
}

TEST_F(Windows, SubWindowsByExactNameWithAWarningEachTime) {
    CFixedWindow* window = gui->CreateWindow("dialog");
    const size_t stored = window->GetSubWindows().size();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(window->GetSubWindow("GRAPH_ENTRY"), nullptr);
    EXPECT_EQ(log.Lines(LOG_KERNEL_DEBUG),
              std::vector<std::string>(2, "Warning: Atempt to access nonexistant subwindow GRAPH_ENTRY in window 2 dialog\n"));
    EXPECT_EQ(window->GetSubWindows().size(), stored);
    ASSERT_NE(window->GetSubWindow("graph_entry"), nullptr);

    CFixedWindow* entry = window->AddGraphEntry("Lumber");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(window->GetSubWindow("Lumber"), entry);
    EXPECT_EQ(entry->GetTypeName(), "Lumber");
    EXPECT_EQ(entry->GetWindowSize(), PackPoint(40, 20));
    window->RemoveSubWindow("Timber");
    EXPECT_EQ(window->GetSubWindows().size(), stored + 1);
    window->RemoveSubWindow("Lumber");
    EXPECT_TRUE(entry->IsDeletePending());
    EXPECT_EQ(window->GetSubWindows().size(), stored);
}

TEST_F(Windows, ChildrenBeyondTheBackgroundAreLogged) {
    gui->CreateWindow("dialog");
    // "OK" lies on the exact corner and passes; "Beyond" is one pixel past the width.
    EXPECT_EQ(log.Lines(LOG_SYSTEM_INTERFACE),
              std::vector<std::string>{" Illegal object boundaries with x: 301 and y: 10 in a window with size x: 300 and y: 200\n"});
}

TEST_F(Windows, DraggingTheBackgroundStopsAtTheEdges) {
    CFixedWindow* window = gui->CreateWindow("dialog");
    window->Show();
    Frame(SPoint{105, 55});
    Frame(SPoint{105, 55}, {WINDOW_MESSAGE_LEFT_BUTTON_DOWN});
    struct SStep {
        SPoint mouse;
        SPoint window;
    };
    const SStep steps[] = {{{115, 60}, {110, 55}}, {{2, 20}, {0, 15}}, {{40, 0}, {38, 0}}};
    for (const SStep& step : steps) {
        Frame(step.mouse);
        EXPECT_EQ(window->GetPosition(), PackPoint(step.window.x, step.window.y)) << step.mouse.x << "," << step.mouse.y;
    }
    // Not moveable: it stays.
    Frame(SPoint{40, 0}, {WINDOW_MESSAGE_LEFT_BUTTON_UP});
    window->SetMoveable(false);
    Frame(SPoint{45, 5}, {WINDOW_MESSAGE_LEFT_BUTTON_DOWN});
    Frame(SPoint{300, 300});
    EXPECT_EQ(window->GetPosition(), PackPoint(38, 0));
}

TEST_F(Windows, DeleteAllMarksEveryChild) {
    CFixedWindow* window = gui->CreateWindow("dialog");
    std::vector<CGuiObject*> children = {window->GetBackground(), window->GetButton("OK"), window->GetTextBox("help"),
                                         window->GetCheckBox("Check"), window->GetScrollbar("Slider"),
                                         window->GetSubWindow("graph_entry")};
    for (CGuiObject* child : children) ASSERT_NE(child, nullptr);
    window->DeleteAll();
    EXPECT_TRUE(window->IsDeletePending());
    for (CGuiObject* child : children) EXPECT_TRUE(child->IsDeletePending()) << child->GetName();
    Frame(SPoint{0, 0});
    EXPECT_FALSE(gui->HasObject(window));
}

// Hiding a window hides its sub-windows through their own Hide, which tells their observers too.
TEST_F(Windows, HideTellsTheObserversOfTheWindowAndItsSubWindows) {
    CFixedWindow* window = gui->CreateWindow("dialog");
    window->Show();
    CFixedWindow* entry = window->GetSubWindow("graph_entry");
    ASSERT_NE(entry, nullptr);
    CFixedWindow* added = window->AddGraphEntry("Lumber");
    ASSERT_NE(added, nullptr);
    CHideCounter outer, inner, addedCounter;
    window->AddObserver(&outer);
    entry->AddObserver(&inner);
    added->AddObserver(&addedCounter);
    window->Hide();
    EXPECT_EQ(outer.hidden, 1);
    EXPECT_EQ(inner.hidden, 1);
    EXPECT_EQ(addedCounter.hidden, 1);
    EXPECT_FALSE(entry->IsVisible());
    // Hiding the sub-window alone tells only its own observers.
    entry->Hide();
    EXPECT_EQ(outer.hidden, 1);
    EXPECT_EQ(inner.hidden, 2);
}

// A hostile file's window types: positions and sizes of the largest and smallest values, placed by every
// orientation in a reference area as large, their nested windows in them, shown, dragged and deleted
// without an arithmetic fault.
TEST_F(Windows, HugePositionsAndSizesArePlaced) {
    ASSERT_TRUE(ReadText(*gui, R"(guitypes = {
        windowType = { name = "far" position = { x = 2147483647 y = 2147483647 } size = { x = 2147483647 y = 2147483647 }
            orientation = "LOWER_RIGHT" background = "far_bg" moveable = 1
            guiButtonType = { name = "far_bg" quadTextureSprite = "button" }
            windowType = { name = "inner" position = { x = 2147483647 y = -2147483648 } orientation = "CENTER" } }
        windowType = { name = "near" position = { x = -2147483648 y = -2147483648 } size = { x = -2147483648 y = 5 }
            orientation = "CENTER_DOWN" }
    })"));
    gui->ResolveTypes();
    for (const char* name : {"far", "near"}) {
        CFixedWindow* window = gui->CreateWindow(name);
        ASSERT_NE(window, nullptr) << name;
        window->Show();
        window->SetOrientedPosition(PackPoint(32767, -32768));
        Frame(SPoint{5, 5}, {WINDOW_MESSAGE_LEFT_BUTTON_DOWN});
        Frame(SPoint{30000, 30000});
        Frame(SPoint{0, 0}, {WINDOW_MESSAGE_LEFT_BUTTON_UP});
        (void)window->GetContainerPosition();
        window->DeleteAll();
        Frame(SPoint{0, 0});
        EXPECT_FALSE(gui->HasObject(window)) << name;
    }
}

// Window types nested in one another without end: those below the limit are read and built, deeper ones
// skipped with a line each, and a file nested twenty thousand deep is read without exhausting the stack.
TEST_F(Windows, NestingDeeperThanTheLimitIsSkipped) {
    struct SCase {
        int depth;
        int kept;
        size_t logged;
    };
    for (const SCase& c : {SCase{CWindowType::MaxNesting, CWindowType::MaxNesting, 0},
                           SCase{CWindowType::MaxNesting + 1, CWindowType::MaxNesting, 1}, SCase{20000, CWindowType::MaxNesting, 1}}) {
        std::string text = "guitypes = { ";
        for (int i = 0; i < c.depth; ++i) text += "windowType = { name = \"nest" + std::to_string(i) + "\" ";
        text += std::string(static_cast<size_t>(c.depth), '}') + " }";
        log.Clear();
        ASSERT_TRUE(ReadText(*gui, text)) << c.depth;
        gui->ResolveTypes();
        int kept = 0;
        for (const CWindowType* type = &Type("nest0"); type != nullptr; ++kept)
            type = dynamic_cast<const CWindowType*>(type->GetChildTypes().Find("nest" + std::to_string(kept + 1)));
        EXPECT_EQ(kept, c.kept) << c.depth;
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), c.logged) << c.depth;
        CFixedWindow* window = gui->CreateWindow("nest0");
        ASSERT_NE(window, nullptr) << c.depth;
        window->DeleteAll();
        Frame(SPoint{0, 0});
    }
}

// 3D areas and overlapping boxes have no type class yet: the window keeps their names, and building
// it skips each with one line.
TEST_F(Windows, ChildrenOfKindsNotMadeYetKeepTheirNames) {
    const CWindowType& pending = Type("pending");
    EXPECT_EQ(pending.GetNames(CHILD_3D_GUI), std::vector<std::string>{"Globe"});
    EXPECT_EQ(pending.GetNames(CHILD_OVERLAPPING_BOX), std::vector<std::string>{"Stack"});
    EXPECT_EQ(pending.GetAllChildren(), (std::vector<std::string>{"Globe", "Stack"}));
    CFixedWindow* window = gui->CreateWindow("pending");
    ASSERT_NE(window, nullptr);
    size_t skipped = 0;
    for (const std::string& line : log.Lines(LOG_OSTREL_ERROR))
        if (line.find("is of a kind windows do not make yet; skipped.") != std::string::npos) ++skipped;
    EXPECT_EQ(skipped, 2u);
    window->DeleteAll();
    Frame(SPoint{0, 0});
}

TEST_F(Windows, TypesKeepTheirChildrenByKind) {
    const CWindowType& dialog = Type("dialog");
    // The background's button is a type only.
    EXPECT_NE(dialog.GetChildTypes().Find("dialog_bg"), nullptr);
    EXPECT_EQ(dialog.GetNames(CHILD_BUTTON), (std::vector<std::string>{"OK", "Beyond"}));
    EXPECT_EQ(dialog.GetNames(CHILD_MULTI_SPRITE_BUTTON), std::vector<std::string>{"Multi"});
    EXPECT_EQ(dialog.GetAllChildren(),
              (std::vector<std::string>{"OK", "Beyond", "help", "Check", "Slider", "graph_entry", "entry_parent"}));
    // Check boxes and multi-sprite buttons read as button types.
    for (const char* name : {"Check", "Multi", "OK"})
        EXPECT_NE(dynamic_cast<const CButtonType*>(dialog.FindChildType(name)), nullptr) << name;

    struct SCase {
        const char* type;
        SPoint position, size;
        int32_t orientation;
    };
    const SCase cases[] = {
        {"child", {100, 50}, {300, 200}, ORIENTATION_UPPER_LEFT},  // (0, 10) counts as unset
        {"loopA", {0, 0}, {0, 0}, ORIENTATION_UPPER_LEFT},        // a loop ends
        {"lower", {0, 0}, {0, 0}, ORIENTATION_UPPER_LEFT},        // "center" is no orientation
        {"centred", {10, 20}, {100, 100}, ORIENTATION_CENTER},
    };
    for (const SCase& c : cases) {
        const CWindowType& type = Type(c.type);
        EXPECT_EQ(type.GetPosition(), c.position) << c.type;
        EXPECT_EQ(type.GetSize(), c.size) << c.type;
        EXPECT_EQ(type.GetOrientation(), c.orientation) << c.type;
    }
    EXPECT_EQ(Type("child").GetBackground(), "dialog_bg");
    // A nested window type finds its parent among its container's children.
    const auto* entry = dynamic_cast<const CWindowType*>(dialog.FindChildType("graph_entry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetSize(), (SPoint{40, 20}));
    EXPECT_EQ(entry->GetPosition(), (SPoint{5, 5}));
}

TEST_F(Windows, OrientationPlacesInTheReferenceArea) {
    CFixedWindow* centred = gui->CreateWindow("centred");
    EXPECT_EQ(centred->GetPosition(), PackPoint(10 + 512, 20 + 384));
    // A child window type takes its background from its parent's children.
    CFixedWindow* child = gui->CreateWindow("child");
    ASSERT_NE(child->GetBackground(), nullptr);
    EXPECT_EQ(child->GetPosition(), PackPoint(100, 50));
}

// The sample interface's ledger window: every child made, the list filled with entry windows of the
// member type and paged by its bar, the child window type sized by its parent.
TEST_F(Windows, TheSampleLedgerWindow) {
    for (const char* image : {"icon.tga"})
        Put(std::string("gfx/interface/") + image, ReadTestFile(std::string(OSTREL_DATA) + "/gfx/interface/" + image));
    Put("gfx/FX/progressbar.fx", ReadTestFile(std::string(OSTREL_DATA) + "/gfx/FX/progressbar.fx"));
    ASSERT_TRUE(ReadText(*graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gfx")));
    graphics->LoadCommonTypes();
    ASSERT_TRUE(ReadText(*gui, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gui")));
    gui->ResolveTypes();
    RegisterSound("click", 9203);
    RegisterSound("windowOpen", 9204);
    RegisterSound("windowClose", 9205);
    log.Clear();
    CFixedWindow* window = gui->CreateWindow("ledgerWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetPosition(), PackPoint(512 - 200, 384 - 150));
    EXPECT_EQ(window->GetWindowSize(), PackPoint(400, 300));
    EXPECT_NE(window->GetButton("closeButton"), nullptr);
    EXPECT_NE(window->GetTextBox("ledgerTitle"), nullptr);
    EXPECT_NE(window->GetEditBox("ledgerFilter"), nullptr);
    EXPECT_NE(window->GetIcon("ledgerShield"), nullptr);
    CScrollbar* zoom = window->GetScrollbar("ledgerZoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(ToThousandths(zoom->GetValue()), 500);
    auto* rows = dynamic_cast<CScrollingListbox<CStandardlistboxItem>*>(window->GetListbox("ledgerRows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_NE(window->GetSubWindow("graph_entry"), nullptr);
    window->Show();
    std::vector<CStandardlistboxItem*> entries;
    for (int i = 0; i < 8; ++i) entries.push_back(new CStandardlistboxItem(*gui, rows->GetContainer(), "ledgerEntry"));
    rows->AddItems(entries);
    // 120 pixels of 24-pixel entries: five shown, the bar from 0 to 3.
    EXPECT_EQ(rows->GetVisibleCount(), 5);
    EXPECT_EQ(rows->GetScrollbar()->GetRangeMaximum(), 3000);
    rows->GetScrollbar()->SetValue(3.0f, true);
    EXPECT_FALSE(entries[2]->GetWidget()->IsVisible());
    EXPECT_TRUE(entries[3]->GetWidget()->IsVisible());
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR), testing::IsEmpty());

    const CWindowType& small = Type("smallLedgerWindow");
    EXPECT_EQ(small.GetSize(), (SPoint{400, 300}));
    EXPECT_EQ(small.GetBackground(), "ledgerBackground");
    CFixedWindow* smallWindow = gui->CreateWindow("smallLedgerWindow");
    EXPECT_NE(smallWindow->GetBackground(), nullptr);
}

// Deletion in any order: a window deleted whole while its list box holds entry windows (the entries go
// a pass after the list), a list's bar deleted by its own observer while it notifies, an entry's window
// deleted before the list is cleared.
TEST_F(Windows, ChildrenAndEntriesDeletedInAnyOrder) {
    Put("gfx/interface/icon.tga", ReadTestFile(std::string(OSTREL_DATA) + "/gfx/interface/icon.tga"));
    Put("gfx/FX/progressbar.fx", ReadTestFile(std::string(OSTREL_DATA) + "/gfx/FX/progressbar.fx"));
    ASSERT_TRUE(ReadText(*graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gfx")));
    graphics->LoadCommonTypes();
    ASSERT_TRUE(ReadText(*gui, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gui")));
    gui->ResolveTypes();

    // The whole window first.
    CFixedWindow* window = gui->CreateWindow("ledgerWindow");
    ASSERT_NE(window, nullptr);
    window->Show();
    auto* rows = dynamic_cast<CScrollingListbox<CStandardlistboxItem>*>(window->GetListbox("ledgerRows"));
    ASSERT_NE(rows, nullptr);
    std::vector<CGuiObject*> widgets;
    std::vector<CStandardlistboxItem*> entries;
    for (int i = 0; i < 8; ++i) {
        entries.push_back(new CStandardlistboxItem(*gui, rows->GetContainer(), "ledgerEntry"));
        widgets.push_back(entries.back()->GetWidget());
    }
    rows->AddItems(entries);
    window->DeleteAll();
    for (int i = 0; i < 3; ++i) Frame(SPoint{0, 0});
    EXPECT_FALSE(gui->HasObject(window));
    for (CGuiObject* widget : widgets) EXPECT_FALSE(gui->HasObject(widget));

    // A bar deleted by its own observer while it tells of a change; the list goes on without it.
    CFixedWindow* second = gui->CreateWindow("ledgerWindow");
    second->Show();
    auto* list = dynamic_cast<CScrollingListbox<CStandardlistboxItem>*>(second->GetListbox("ledgerRows"));
    ASSERT_NE(list, nullptr);
    std::vector<CStandardlistboxItem*> more;
    for (int i = 0; i < 8; ++i) more.push_back(new CStandardlistboxItem(*gui, list->GetContainer(), "ledgerEntry"));
    list->AddItems(more);
    CScrollbar* bar = list->GetScrollbar();
    ASSERT_NE(bar, nullptr);
    struct SDeleter {
        CScrollbar* bar;
        void Changed(CScrollbarObservable*, int32_t) { bar->Delete(); }
    } deleter{bar};
    CScrollbarObserverGlue<SDeleter> glue{&deleter, &SDeleter::Changed, nullptr, nullptr, nullptr};
    bar->AddObserver(&glue);
    bar->SetValue(2.0f, true);
    EXPECT_TRUE(bar->IsDeletePending());
    bar->RemoveObserver(&glue);
    Frame(SPoint{0, 0});
    EXPECT_FALSE(gui->HasObject(bar));
    EXPECT_EQ(list->GetScrollbar(), nullptr);
    list->AddItems({new CStandardlistboxItem(*gui, list->GetContainer(), "ledgerEntry")});
    list->Hide();
    list->Show();
    CInputEvent wheel;
    wheel.InitButton(&mouse, INPUT_KIND_PRESSED, INPUT_BUTTON_WHEEL);
    list->HandleEvent(wheel, &mouse);

    // An entry's window deleted first, then the list cleared.
    list->GetItems().front()->GetWidget()->Delete();
    Frame(SPoint{0, 0});
    list->RemoveItem(list->GetItems().front(), true);
    list->Clear();
    second->DeleteAll();
    for (int i = 0; i < 3; ++i) Frame(SPoint{0, 0});
    EXPECT_FALSE(gui->HasObject(second));
}
}  // namespace
