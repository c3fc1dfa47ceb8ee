// The dialog base on the recording backend with the sample's dialog types: the agree and decline
// buttons act on the click (the release after a press on them), never on the press; a closed dialog is
// deleted by the idler's next update and its window by the GUI's next input pass; a press on the
// background raises the window with its shields; an unknown dialog type is logged and the dialog still
// closes; the shields show their countries.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "application/zamdialog.h"
#include "application/zamgui.h"
#include "application/zamidler.h"
#include "country/countrytag.h"
#include "graphics/graphicalobject.h"
#include "gui/buttontype.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "gui/tooltipbutton.h"
#include "logrecorder.h"
#include "mappresentation/zamgraphics.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/keys.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "testsupport.h"

namespace {

// A mouse whose screen position the test sets.
class CTestMouse final : public CSdlMouse {
public:
    CTestMouse() : CSdlMouse(nullptr, SPoint{}, SPoint{1024, 768}) {}
    SPoint screen;

protected:
    SPoint ReadScreenCursor() override { return screen; }
    SPoint ReadClientOrigin() override { return SPoint{}; }
};

// A screen with the GUI and nothing else.
class CDialogScreen final : public CScreenlessIdler {
public:
    explicit CDialogScreen(CZAMGui& gui) : m_gui(gui) {}
    CZAMGui* GetGui() const override { return &m_gui; }
    C3dScene* Get3dScene() override { return &m_gui.GetScene(); }

private:
    CZAMGui& m_gui;
};

// A dialog that notes its accept and decline, and what its hook answers.
class CNotingDialog final : public CZAMDialog {
public:
    CNotingDialog(CZAMIdler& idler, std::vector<std::string>& journal, const std::string& type = "DefaultDialog")
        : CZAMDialog(idler, type), m_journal(journal) {}
    void Accept() override {
        m_journal.push_back("accept");
        CZAMDialog::Accept();
    }
    void Decline() override {
        m_journal.push_back("decline");
        CZAMDialog::Decline();
    }
    bool OnUpdate() override {
        m_journal.push_back("hook");
        return hookGoesOn;
    }
    bool hookGoesOn = true;

private:
    std::vector<std::string>& m_journal;
};

class DialogBase : public testing::Test {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        // In the sample folder, where the files that the types name are found.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(OSTREL_DATA);
        for (const char* file : {"core.gfx", "startup.gfx"}) Read(m_graphics, "/interface/" + std::string(file));
        m_graphics.LoadCommonTypes();
        for (const char* file : {"core.gui", "dialog.gui"}) Read(m_gui, "/interface/" + std::string(file));
        m_gui.ResolveTypes();
        const SGfxVector3 eye{0.0f, 0.0f, -10.0f}, target{}, up{0.0f, 1.0f, 0.0f};
        m_graphics.CreateViewport(0, PackPoint(1024, 768), &eye, &target, &up, false, 0.8f, 1.33f, 1.0f, 1000.0f, false);
    }
    void TearDown() override {
        m_screen.Exit();
        m_gui.DeleteAllNow();
        std::filesystem::current_path(m_previous);
        DestroySystemInterface();
    }
    static void Read(CPersistent& object, const std::string& file) {
        const std::string text = ReadTestFile(std::string(OSTREL_DATA) + file);
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        CallRead(object, reader);
    }
    // The window procedure's left-button message at the point, after a frame drawn with the mouse
    // there; then the GUI's input pass.
    void Mouse(SPoint at, bool down) {
        m_mouse.screen = at;
        m_graphics.SetMousePoint(static_cast<float>(at.x), static_cast<float>(at.y));
        m_graphics.BeginScene(true);
        m_graphics.Render3d(false);
        m_graphics.EndScene();
        const uint32_t message = down ? WINDOW_MESSAGE_LEFT_BUTTON_DOWN : WINDOW_MESSAGE_LEFT_BUTTON_UP;
        m_mouse.HandleMessage(message, 0, MakePointParameter(at.x, at.y));
        CInputEvent event;
        event.InitButton(&m_mouse, down ? INPUT_KIND_PRESSED : INPUT_KIND_RELEASED, INPUT_BUTTON_LEFT);
        CList<CInputEvent> events;
        events.AddTail(event);
        m_gui.HandleInput(&m_mouse, &m_keyboard, events);
    }
    void Click(SPoint at) {
        Mouse(at, true);
        Mouse(at, false);
    }
    // A point inside the named button of the dialog's window: its place in the window's type from the
    // window's top left corner.
    static SPoint Inside(const CZAMDialog& dialog, const char* button) {
        const CGuiObject* found = dialog.GetWindow()->GetButton(button);
        const auto* type = found ? dynamic_cast<const CButtonType*>(found->GetType()) : nullptr;
        EXPECT_NE(type, nullptr) << button;
        const uint32_t window = dialog.GetWindow()->GetPosition();
        const SPoint offset = type ? type->GetPosition() : SPoint{};
        return SPoint{PackedX(window) + offset.x + 8, PackedY(window) + offset.y + 8};
    }

    std::filesystem::path m_previous;
    CZAMGraphics m_graphics;
    CZAMGui m_gui{m_graphics, nullptr};
    CDialogScreen m_screen{m_gui};
    CTestMouse m_mouse;
    CNullKeyboard m_keyboard;
    std::vector<std::string> m_journal;
};

TEST_F(DialogBase, TheButtonsActOnTheClickNotOnThePress) {
    struct Case { const char* button; const char* heard; };
    for (const Case c : {Case{"AgreeButton", "accept"}, Case{"DeclineButton", "decline"}}) {
        m_journal.clear();
        auto* dialog = new CNotingDialog(m_screen, m_journal);
        m_screen.AddUpdateable(dialog);
        ASSERT_NE(dialog->GetWindow(), nullptr);
        EXPECT_TRUE(dialog->GetWindow()->IsVisible()) << "shown at once";
        const SPoint at = Inside(*dialog, c.button);
        Mouse(at, true);
        EXPECT_TRUE(m_journal.empty()) << c.button << ": the press alone";
        EXPECT_FALSE(dialog->IsClosed()) << c.button;
        Mouse(at, false);
        EXPECT_EQ(m_journal, std::vector<std::string>{c.heard}) << c.button;
        EXPECT_TRUE(dialog->IsClosed()) << c.button;
        m_screen.Update();
        EXPECT_TRUE(m_screen.GetUpdateables().IsEmpty()) << c.button;
    }
}

// Closing deletes nothing at once: the idler's next update runs the hook and deletes the dialog, the
// GUI's next input pass its window.
TEST_F(DialogBase, AClosedDialogGoesAtTheNextUpdateItsWindowAtTheNextInputPass) {
    auto* dialog = new CNotingDialog(m_screen, m_journal);
    m_screen.AddUpdateable(dialog);
    CZAMDialogGui* window = dialog->GetWindow();
    ASSERT_NE(window, nullptr);
    m_screen.Update();
    EXPECT_EQ(m_journal, std::vector<std::string>{"hook"});
    dialog->Close();
    EXPECT_EQ(m_screen.GetUpdateables().GetCount(), 1);
    m_screen.Update();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"hook", "hook"})) << "the hook runs in the update that removes it";
    EXPECT_TRUE(m_screen.GetUpdateables().IsEmpty());
    EXPECT_TRUE(m_gui.HasObject(window));
    EXPECT_TRUE(window->IsDeletePending());
    Mouse(SPoint{2, 2}, false);
    EXPECT_FALSE(m_gui.HasObject(window));
    // A hook that answers false ends the dialog as closing does.
    m_journal.clear();
    auto* second = new CNotingDialog(m_screen, m_journal);
    second->hookGoesOn = false;
    m_screen.AddUpdateable(second);
    m_screen.Update();
    EXPECT_TRUE(m_screen.GetUpdateables().IsEmpty());
}

TEST_F(DialogBase, APressOnTheBackgroundRaisesTheWindowAndItsShields) {
    auto* first = new CNotingDialog(m_screen, m_journal);
    auto* second = new CNotingDialog(m_screen, m_journal, "DefaultConfirm");
    m_screen.AddUpdateable(first);
    m_screen.AddUpdateable(second);
    ASSERT_NE(first->GetWindow(), nullptr);
    // Inside the first window's background, above the second window.
    const uint32_t corner = first->GetWindow()->GetPosition();
    const SPoint background{PackedX(corner) + 120, PackedY(corner) + 16};
    const auto lastOfRoot = [this] {
        CGraphicalObject* last = nullptr;
        for (CGraphicalObject* child = m_graphics.GetRoot2d().GetFirstChild(); child; child = child->GetNext()) last = child;
        return last;
    };
    ASSERT_NE(lastOfRoot(), first->GetWindow()->GetContainer());
    Mouse(background, true);
    EXPECT_EQ(lastOfRoot(), first->GetWindow()->GetContainer());
    EXPECT_TRUE(m_journal.empty()) << "no other effect";
    EXPECT_FALSE(first->IsClosed());
    // Every shield goes with the window, whether or not it shows a country.
    for (const std::string& name : first->GetWindow()->GetShieldNames()) {
        ASSERT_NE(first->GetWindow()->GetShield(name), nullptr) << name;
        EXPECT_TRUE(first->GetWindow()->GetShield(name)->IsVisible()) << name;
    }
    first->Hide();
    for (const std::string& name : first->GetWindow()->GetShieldNames())
        EXPECT_FALSE(first->GetWindow()->GetShield(name)->IsVisible()) << name;
}

TEST_F(DialogBase, TextsShieldsAndPlacementReachTheWindow) {
    auto* dialog = new CNotingDialog(m_screen, m_journal);
    m_screen.AddUpdateable(dialog);
    dialog->SetTitle("A title");
    dialog->SetDescription("A description");
    EXPECT_EQ(dialog->GetWindow()->GetTextBox("title")->GetText(), "A title") << "names without case";
    EXPECT_EQ(dialog->GetWindow()->GetTextBox("Description")->GetText(), "A description");
    dialog->SetPosition(-40, 25);
    EXPECT_EQ(dialog->GetPosition(), (SPoint{-40, 25}));
    dialog->SetLeftShield(CCountryTag("VAL", 3));
    ASSERT_NE(dialog->GetWindow()->GetShield("leftshield"), nullptr);
    EXPECT_NE(dialog->GetAgreeButton(), nullptr);
}

TEST_F(DialogBase, AnUnknownTypeIsLoggedAndTheDialogStillCloses) {
    CLogRecorder log;
    auto* dialog = new CNotingDialog(m_screen, m_journal, "NoSuchDialog");
    m_screen.AddUpdateable(dialog);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "NoSuchDialog"));
    EXPECT_EQ(dialog->GetWindow(), nullptr);
    EXPECT_EQ(dialog->GetAgreeButton(), nullptr);
    dialog->SetTitle("nothing to show it in");
    dialog->Close();
    m_screen.Update();
    EXPECT_TRUE(m_screen.GetUpdateables().IsEmpty());
}

// The info dialog of the game's notices: the agree button alone closes it.
TEST_F(DialogBase, AnInfoDialogIsANoticeOfTheDefaultInfoType) {
    ShowInfoDialog(m_screen, "Out of synch", "Drifted");
    ASSERT_EQ(m_screen.GetUpdateables().GetCount(), 1);
    auto* dialog = dynamic_cast<CZAMDialog*>(m_screen.GetUpdateables().GetHead()->value);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTypeName(), "DefaultInfoDialog");
    EXPECT_EQ(dialog->GetWindow()->GetTextBox("Title")->GetText(), "Out of synch");
    Click(Inside(*dialog, "AgreeButton"));
    m_screen.Update();
    EXPECT_TRUE(m_screen.GetUpdateables().IsEmpty());
}


// A dialog type's name that names another kind of type, or nothing, gives a dialog without a window,
// logged, that still closes.
TEST_F(DialogBase, ATypeOfAnotherKindIsLoggedLikeAnUnknownOne) {
    for (const char* type : {"ToolTip", "okButton", "speedGroup", ""}) {
        CLogRecorder log;
        auto* dialog = new CNotingDialog(m_screen, m_journal, type);
        m_screen.AddUpdateable(dialog);
        EXPECT_EQ(dialog->GetWindow(), nullptr) << type;
        EXPECT_FALSE(log.Lines(LOG_OSTREL_ERROR).empty()) << type;
        dialog->Close();
        m_screen.Update();
        EXPECT_TRUE(m_screen.GetUpdateables().IsEmpty()) << type;
    }
}

// A GUI torn down before its dialogs took their windows with it: the dialogs, shown or closed, go
// without touching them, deleted alone or with their screen (the sanitizers watch).
TEST_F(DialogBase, ADialogWhoseGuiWentFirstGoesWithoutItsWindow) {
    for (const bool alone : {true, false}) {
        auto gui = std::make_unique<CZAMGui>(m_graphics, nullptr);
        for (const char* file : {"core.gui", "dialog.gui"}) Read(*gui, "/interface/" + std::string(file));
        gui->ResolveTypes();
        auto screen = std::make_unique<CDialogScreen>(*gui);
        auto* shown = new CNotingDialog(*screen, m_journal);
        auto* closed = new CNotingDialog(*screen, m_journal, "DefaultConfirm");
        ASSERT_NE(shown->GetWindow(), nullptr);
        closed->Close();
        gui.reset();
        if (alone) {
            shown->SetTitle("after its GUI");
            EXPECT_EQ(shown->GetAgreeButton(), nullptr);
            delete shown;
            delete closed;
            continue;
        }
        screen->AddUpdateable(shown);
        screen->AddUpdateable(closed);
        screen->Update();
        screen->Exit();
        screen.reset();
    }
}

}  // namespace
