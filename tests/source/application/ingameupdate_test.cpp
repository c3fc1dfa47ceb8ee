// The running game screen's frame on the recording backend: the game clock against a test's clock
// (a pause lets no time pile up, the fastest speed brings a day a frame, the last year ends the game and
// the end-game dialog leads to the end-of-game screen), the recovery after a lost device, the discovery
// message, Tab and the chat window, the war overview's entries, the pause screen and the end-of-game
// screen's way back to the front end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diplomacy/war.h"
#include "application/headlessgame.h"
#include "application/screenshot.h"
#include "endgame/backendidler.h"
#include "net/session.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "ingamescreen.h"
#include "logrecorder.h"
#include "testsupport.h"
#include "map/province.h"
#include "mappresentation/mapcamera.h"
#include "message/messagehandler.h"
#include "platform/keys.h"

namespace {

// The silent player that notes how often it was paused or resumed by its toggle.
class CPauseCountingMusic final : public CNullMusic {
public:
    bool TogglePause() override {
        ++toggled;
        return true;
    }
    int32_t toggled = 0;
};

// A mouse that stands still in the middle of a 1024 x 768 screen.
class CMapMouse final : public CSdlMouse {
public:
    CMapMouse() : CSdlMouse(nullptr, SPoint{}, SPoint{1024, 768}) {}

protected:
    SPoint ReadScreenCursor() override { return SPoint{512, 420}; }
    SPoint ReadClientOrigin() override { return SPoint{}; }
};

CInputEvent Key(int32_t key, uint32_t message = WINDOW_MESSAGE_KEY_DOWN) {
    CInputEvent event;
    event.InitKey(key, static_cast<int32_t>(message));
    return event;
}

}  // namespace

TEST_F(InGameScreen, APauseLetsNoTimePileUpAndTheFastestSpeedBringsADayAFrame) {
    CInGameIdler& idler = Enter();
    CCurrentGameState& state = GetCurrentGameState();
    // The computer players rest: their thinking is spread over frames by the time it takes, which a
    // loaded machine changes. Within a month, at five seconds a day.
    state.SetComputerPlayersThinking(false);
    state.SetSpeed(0);
    state.SetCurrentDate(CZAMDate(std::string("1453.6.10")));
    const CZAMDate start = state.GetCurrentDate();
    ASSERT_TRUE(idler.IsPaused());
    Frame(0.0);
    Frame(3600.0);
    EXPECT_TRUE(state.GetCurrentDate() == start) << "an hour paused";
    idler.OnPauseCommand(false, "Anna");
    ASSERT_FALSE(idler.IsPaused());
    // Resumed, the hour is not added: four seconds bring no day, five do (carried out a frame later).
    Frame(3604.0);
    Frame(3604.0);
    EXPECT_TRUE(state.GetCurrentDate() == start) << "four seconds after resuming";
    Frame(3605.5);
    Frame(3605.5);
    CZAMDate next = start;
    next.AddDays(1);
    EXPECT_TRUE(state.GetCurrentDate() == next) << "five seconds after resuming";
    // The fastest speed: a day in every frame that finds no computer player queued to think (each day
    // queues them; the frame's think pass empties the queue), so ten frames bring five days at least.
    state.SetSpeed(4);
    double time = 3605.5;
    for (int32_t frame = 1; frame <= 10; ++frame) {
        time += 1.0 / 60.0;
        Frame(time);
    }
    const int32_t days = state.GetCurrentDate().GetDayOfYear() - next.GetDayOfYear();
    EXPECT_GE(days, 5);
    EXPECT_LE(days, 10);
}

TEST_F(InGameScreen, TheLastYearRunsAndTheNextEndsTheGameThroughTheEndGameDialog) {
    CInGameIdler& idler = Enter();
    CCurrentGameState& state = GetCurrentGameState();
    idler.OnPauseCommand(false, "Anna");
    state.SetComputerPlayersThinking(false);
    state.SetSpeed(0);
    // The frame may bring the last day of 1821 or not: either way the game goes on.
    state.SetCurrentDate(CZAMDate(std::string("1821.12.30")));
    Frame(1.0);
    ASSERT_EQ(state.GetCurrentDate().GetYear(), 1821);
    EXPECT_FALSE(idler.GetEndGameDialog()->IsVisible());
    EXPECT_FALSE(idler.IsPaused());
    state.SetCurrentDate(CZAMDate(std::string("1822.1.1")));
    Frame(2.0);
    EXPECT_TRUE(idler.GetEndGameDialog()->IsVisible());
    EXPECT_TRUE(idler.IsPaused());
    // The clock stands for good: resuming is undone by the next frame.
    idler.OnPauseCommand(false, "Anna");
    Frame(3.0);
    EXPECT_TRUE(idler.IsPaused());
    EXPECT_EQ(idler.GetHandOver(), CInGameIdler::EHandOver::None);
    Click(idler.GetEndGameDialog()->GetButton("quit_button"));
    Frame(4.0);
    EXPECT_EQ(idler.GetHandOver(), CInGameIdler::EHandOver::BackEnd);
    // The rest of the screen goes on, and the hand-over happens once.
    Frame(5.0);
    EXPECT_EQ(idler.GetHandOver(), CInGameIdler::EHandOver::BackEnd);
}

TEST_F(InGameScreen, ALostDeviceHoldsTheCameraOnceAndTheResetDropsTenFramesOfInput) {
    CInGameIdler& idler = Enter();
    Graphics().SetSleep([](uint32_t) {});
    auto* music = new CPauseCountingMusic;
    SetMusic(music);
    CMapCamera& camera = *idler.GetMapCamera();
    ASSERT_FALSE(camera.IsInputLocked());
    Frame(0.5);
    ASSERT_TRUE(idler.WasFrameDrawn());
    const int presented = Backend().Count(EGfxCall::Present);
    // Lost for three frames; the fourth resets the device and draws nothing either.
    Graphics().GetDevice()->SimulateDeviceLoss(3);
    // The frame that finds the loss has its time; the next ones none.
    for (int32_t frame = 1; frame <= 4; ++frame) {
        Frame(0.5 + frame);
        EXPECT_FALSE(idler.WasFrameDrawn()) << "frame " << frame;
        EXPECT_FALSE(idler.IsDeviceUsable()) << "frame " << frame;
        EXPECT_EQ(idler.GetFrameTime(), frame == 1 ? 1.0 : 0.0) << "frame " << frame;
    }
    EXPECT_EQ(music->toggled, 1);
    EXPECT_TRUE(camera.IsInputLocked());
    EXPECT_TRUE(camera.IsFrozen());
    EXPECT_EQ(Backend().Count(EGfxCall::Present), presented);
    ASSERT_TRUE(Graphics().WasDeviceReset());
    // The ten frames of the recovery: no time, no input; the tenth gives the camera back.
    for (int32_t frame = 1; frame <= 10; ++frame) {
        idler.PostInputEvent(Key(VIRTUAL_KEY_TAB));
        Frame(10.0 + frame);
        EXPECT_TRUE(idler.IsDeviceUsable());
        EXPECT_EQ(idler.GetRecoveryCountdown(), 10 - frame);
        EXPECT_EQ(idler.GetFrameTime(), 0.0) << "frame " << frame;
        EXPECT_FALSE(MenuBarWindow("chat_window")->IsVisible()) << "frame " << frame;
        EXPECT_EQ(camera.IsFrozen(), frame < 10) << "frame " << frame;
    }
    EXPECT_FALSE(camera.IsInputLocked());
    EXPECT_EQ(music->toggled, 1);
    // The next frame takes input and time again.
    idler.PostInputEvent(Key(VIRTUAL_KEY_TAB));
    Frame(20.5);
    EXPECT_TRUE(MenuBarWindow("chat_window")->IsVisible());
    EXPECT_DOUBLE_EQ(idler.GetFrameTime(), 0.5);
    SetMusic(nullptr);
}

// The recovery belongs to the screen: a game left in the middle of one does not take the next
// game's first input.
TEST_F(InGameScreen, AScreenLeftDuringARecoveryLeavesTheNextGamesInputAlone) {
    CInGameIdler& first = Enter();
    Graphics().SetSleep([](uint32_t) {});
    Frame(0.5);
    Graphics().GetDevice()->SimulateDeviceLoss(1);
    for (int32_t frame = 1; frame <= 5 && first.GetRecoveryCountdown() <= 0; ++frame) Frame(0.5 + frame);
    ASSERT_GT(first.GetRecoveryCountdown(), 0) << "the recovery has begun";
    CInGameIdler& next = Enter();
    EXPECT_EQ(next.GetRecoveryCountdown(), 0);
    next.PostInputEvent(Key(VIRTUAL_KEY_TAB));
    Frame(10.0);
    EXPECT_TRUE(MenuBarWindow("chat_window")->IsVisible());
}

// A drag whose release comes while the device is lost, or in the recovery's frames, which drop the
// input: the screen does not go on dragging a box after the button is up.
TEST_F(InGameScreen, ADragReleasedWhileTheInputIsDroppedEndsWithTheRecovery) {
    CInGameIdler& idler = Enter();
    Graphics().SetSleep([](uint32_t) {});
    // The pointer over the middle of the map, clear of the interface.
    CMapMouse mouse;
    mouse.Update();
    idler.Attach(&mouse, &m_keyboard);
    const auto button = [&mouse](int32_t kind) {
        CInputEvent event;
        event.InitButton(&mouse, kind, INPUT_BUTTON_LEFT);
        return event;
    };
    struct Case {
        const char* name;
        int32_t releaseFrame;  // from the loss; the frames 4 to 13 are the recovery's
    };
    double time = 0.5;
    for (const Case& c : {Case{"while lost", 2}, Case{"in the recovery", 6}}) {
        Frame(time += 1.0);
        idler.PostInputEvent(button(INPUT_KIND_PRESSED));
        Frame(time += 1.0);
        ASSERT_TRUE(idler.IsLeftButtonHeld()) << c.name;
        Graphics().GetDevice()->SimulateDeviceLoss(3);
        for (int32_t frame = 1; frame <= 14; ++frame) {
            if (frame == c.releaseFrame) idler.PostInputEvent(button(INPUT_KIND_RELEASED));
            Frame(time += 1.0);
        }
        EXPECT_TRUE(idler.IsDeviceUsable()) << c.name;
        EXPECT_EQ(idler.GetRecoveryCountdown(), 0) << c.name;
        EXPECT_FALSE(idler.IsLeftButtonHeld()) << c.name;
    }
    idler.Attach(&m_mouse, &m_keyboard);
}

// Hours into a game a frame still measures its milliseconds.
TEST_F(InGameScreen, TheFrameTimeKeepsItsMillisecondsAfterHoursOfPlay) {
    CInGameIdler& idler = Enter();
    for (const double hours : {0.0, 10.0, 100.0}) {
        Frame(hours * 3600.0 + 1.0);
        Frame(hours * 3600.0 + 1.001);
        EXPECT_NEAR(idler.GetFrameTime(), 0.001, 1e-9) << hours << " hours";
    }
}

TEST_F(InGameScreen, TwentyFiveDiscoveriesGiveOneMessageAboutTheFirstTwenty) {
    CInGameIdler& idler = Enter();
    CMessageHandler& handler = CMessageHandler::GetInstance();
    handler.Enable();
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= 25; ++id) {
        ids.push_back(id);
        idler.GetDiscoveredProvinces().AddTail(id);
    }
    handler.GetPostedMessages().clear();
    const auto discoveryMessages = [&] {
        std::vector<const CMessage*> found;
        for (const CMessage& message : handler.GetPostedMessages())
            if (message.GetType().GetTag() == "DISCOVERY_SPREAD") found.push_back(&message);
        return found;
    };
    Frame(1.0);
    const std::vector<const CMessage*> posted = discoveryMessages();
    ASSERT_EQ(posted.size(), 1u);
    const CMessage& message = *posted.front();
    EXPECT_EQ(message.GetProvinceId(), 1);
    EXPECT_EQ(message.GetFirstTag(), Player().GetTag());
    EXPECT_FALSE(message.GetSecondTag().IsValid());
    EXPECT_EQ(message.GetParameter("PROV"), FormatProvinceIdList({ids.begin(), ids.begin() + 20}));
    EXPECT_EQ(message.GetParameter("COUNTRY"), Player().GetTag().GetName());
    EXPECT_EQ(idler.GetDiscoveredProvinces().GetCount(), 0);
    // Nothing new, no message.
    Frame(2.0);
    EXPECT_EQ(discoveryMessages().size(), 1u);
}

TEST_F(InGameScreen, TabTogglesTheChatOnlyWhileTheGameMenuIsHidden) {
    CInGameIdler& idler = Enter();
    CFixedWindow* chat = MenuBarWindow("chat_window");
    struct Case {
        bool menuShown;
        bool chatBefore;
        bool chatAfter;
    };
    for (const Case& c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false},
                          Case{true, true, true}}) {
        if (c.menuShown) idler.GetGameMenu()->Show();
        else idler.GetGameMenu()->Hide();
        if (c.chatBefore) chat->Show();
        else chat->Hide();
        idler.PostInputEvent(Key(VIRTUAL_KEY_TAB));
        Frame(1.0);
        EXPECT_EQ(chat->IsVisible(), c.chatAfter) << "menu " << c.menuShown << ", chat " << c.chatBefore;
    }
    // A typed character is no key press of F11; the key press asks for a screenshot.
    idler.PostInputEvent(Key(VIRTUAL_KEY_F1 + 10, WINDOW_MESSAGE_CHAR));
    Frame(2.0);
    EXPECT_FALSE(idler.GetScreenshotTaker().IsRequested());
    idler.PostInputEvent(Key(VIRTUAL_KEY_F1 + 10));
    Frame(3.0);
    EXPECT_TRUE(idler.GetScreenshotTaker().IsRequested());
}

// F11 in one frame: the next frame writes the picture before it is drawn, and the request is gone.
TEST_F(InGameScreen, F11TakesAScreenshotInTheNextFrame) {
    CInGameIdler& idler = Enter();
    CTempFolder folder;
    folder.Enter();
    CScreenshotTaker::ResetShared();
    CLogRecorder log;
    idler.PostInputEvent(Key(VIRTUAL_KEY_F1 + 10));
    Frame(1.0);
    EXPECT_FALSE(std::filesystem::exists("Screenshots/ZAM_1.png"));
    Frame(2.0);
    EXPECT_FALSE(idler.GetScreenshotTaker().IsRequested());
    EXPECT_TRUE(std::filesystem::exists("Screenshots/ZAM_1.png"));
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Screenshot taken: Screenshots\\ZAM_1.png"));
    // No second file without a second key.
    for (double time = 3.0; time < 15.0; time += 1.0) Frame(time);
    EXPECT_FALSE(std::filesystem::exists("Screenshots/ZAM_2.png"));
    CScreenshotTaker::ResetShared();
}

TEST_F(InGameScreen, TheWarOverviewGrowsUpwardsByItsEntries) {
    CInGameIdler& idler = Enter();
    auto* list = dynamic_cast<CListbox<CStandardlistboxItem>*>(idler.GetMenuBar()->GetListbox("WarOverviewButtonList"));
    ASSERT_NE(list, nullptr);
    // Enemies of Valdoria that lead their side, one more in each row; a fifth stays at four's place.
    std::vector<CCountryTag> enemies;
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < database.GetCount() && enemies.size() < 5; ++index)
        if (const CCountry* other = database.GetCountry(index); other && other != &Player() && other->GetTag().IsValid())
            enemies.push_back(other->GetTag());
    ASSERT_EQ(enemies.size(), 5u) << "the sample world has five other countries";
    const int32_t expectedY[] = {-120, -164, -208, -252, -296, -296};
    Frame(1.0);
    EXPECT_EQ(list->GetItems().size(), 0u);
    for (size_t count = 1; count <= enemies.size(); ++count) {
        CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
        war.AddAttacker(Player().GetTag());
        war.AddDefender(enemies[count - 1]);
        Player().UpdateWarStatus(false);
        Frame(1.0 + static_cast<double>(count));
        ASSERT_EQ(idler.GetKnownEnemyCount(), static_cast<int32_t>(count));
        ASSERT_EQ(list->GetItems().size(), count);
        const uint32_t position = list->GetPosition();
        EXPECT_EQ(PackedX(position), -110) << count << " entries";
        EXPECT_EQ(PackedY(position), expectedY[count]) << count << " entries";
        auto* entry = dynamic_cast<CFixedWindow*>(list->GetItems().back()->GetWidget());
        ASSERT_NE(entry, nullptr);
        CGuiObject* button = entry->GetButton("button_war_overview_item");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetName(), "waroverview_" + std::to_string(enemies[count - 1].GetIndex()));
    }
}

// A multiplayer game handed over disconnects its session and plays on a new local one; the
// multiplayer handler that watched the old one has let go of it.
TEST_F(InGameScreen, AMultiplayerDefeatReplacesTheSessionBeforeTheEndOfGameScreen) {
    s_application->SetSession(new CSession(GetLocalSessionParameters()));
    CInGameIdler& idler = Enter(true);
    idler.CreateMultiplayerHandler();
    ASSERT_NE(idler.GetMultiplayerHandler(), nullptr);
    const CSession* before = idler.GetSession();
    idler.SetPlayerDefeated();
    Frame(1.0);
    EXPECT_EQ(idler.GetHandOver(), CInGameIdler::EHandOver::BackEnd);
    EXPECT_NE(idler.GetSession(), before);
    EXPECT_EQ(idler.GetMultiplayerHandler(), nullptr);
    Frame(2.0);
}

TEST_F(InGameScreen, TheEndOfGameScreensExitResetsTheGameAndMakesTheFrontEnd) {
    CBackEndIdler backEnd(Graphics(), *m_gui, *s_application);
    backEnd.Init();
    ASSERT_NE(backEnd.GetWindow(), nullptr);
    EXPECT_TRUE(backEnd.GetWindow()->IsVisible());
    Click(backEnd.GetWindow()->GetButton("Exit"));
    EXPECT_TRUE(backEnd.HasLeft());
    backEnd.Exit();
}

// Entered twice, left twice, its "Exit" clicked twice: one window, one way back, nothing left over.
TEST_F(InGameScreen, TheEndOfGameScreenEnteredOrLeftTwiceShowsOneWindowAndLeavesOnce) {
    CBackEndIdler backEnd(Graphics(), *m_gui, *s_application);
    backEnd.Init();
    CFixedWindow* first = backEnd.GetWindow();
    ASSERT_NE(first, nullptr);
    backEnd.Init();
    EXPECT_EQ(backEnd.GetWindow(), first);
    EXPECT_TRUE(first->IsVisible());
    Click(first->GetButton("Exit"));
    Click(first->GetButton("Exit"));
    EXPECT_TRUE(backEnd.HasLeft());
    backEnd.Exit();
    EXPECT_EQ(backEnd.GetWindow(), nullptr);
    backEnd.Exit();
    backEnd.Update();
    // Entered again after leaving: a window of its own again, let go by the destructor.
    backEnd.Init();
    EXPECT_NE(backEnd.GetWindow(), nullptr);
}

// The way back to the front end taken with the game menu, the settings, the chat, the province view
// and the end-game dialog open: the game is reset under them, and the screen then leaves without
// touching what the reset took (the sanitizer build checks) or leaving anything behind.
TEST_F(InGameScreen, TheWayBackToTheFrontEndWithDialogsOpenLeavesNothingBehind) {
    CInGameIdler& idler = Enter();
    Frame(1.0);
    idler.OpenGameMenu();
    idler.OpenSavePage();
    idler.OpenOptions();
    idler.OpenChatWindow();
    idler.SelectProvince(*GetCurrentGameState().GetProvince(Player().GetCapitalId()));
    idler.GetEndGameDialog()->Show();
    idler.RequestBackToFrontEnd();
    Frame(2.0);
    EXPECT_EQ(idler.GetHandOver(), CInGameIdler::EHandOver::FrontEnd);
    Leave();
}

// A player whose country holds no province: the top bar still shows it, and the game goes to the
// end-of-game screen once, however many frames follow.
TEST_F(InGameScreen, ACountryOfNoProvincesShowsItsTopBarAndEndsTheGameOnce) {
    CInGameIdler& idler = Enter();
    const CCountryTag rebels = CCountryDatabase::GetInstance().FindTag("REB");
    ASSERT_NE(rebels.GetCountry(), nullptr);
    ASSERT_TRUE(rebels.GetCountry()->GetOwnedProvinces().empty());
    GetCurrentGameState().SetPlayerTag(rebels);
    Frame(1.0);
    EXPECT_EQ(idler.GetHandOver(), CInGameIdler::EHandOver::BackEnd);
    auto* text = dynamic_cast<CTextBox*>(idler.GetTopBar()->GetTextBox("PlayerNationText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), rebels.GetName());
    Frame(2.0);
    Frame(3.0);
    EXPECT_EQ(idler.GetHandOver(), CInGameIdler::EHandOver::BackEnd);
}

TEST_F(InGameScreen, AnInterfaceWithoutTheEndOfGameWindowIsLogged) {
    CZAMGui bare(Graphics(), nullptr);
    CLogRecorder log;
    CBackEndIdler backEnd(Graphics(), bare, *s_application);
    backEnd.Init();
    EXPECT_EQ(backEnd.GetWindow(), nullptr);
    backEnd.Update();
    bool logged = false;
    for (const std::string& line : log.Lines(LOG_ERROR)) logged |= line.find("back_end") != std::string::npos;
    EXPECT_TRUE(logged);
}
