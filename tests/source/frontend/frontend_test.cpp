// The front end on the recording backend with the sample world and interface: the views after Init,
// the version line, switching views (1 and out-of-range refused), the quit, the bookmark's cursor, the
// front end after a game, the single player's launch from the main menu to a pending in-game screen,
// the set-up's tooltip lines of the players, and the theme played again when it ends.
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../application/samplescreensuite.h"
#include "application/ingameidler.h"
#include "application/reset.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/settings.h"
#include "frontend/bookmark.h"
#include "frontend/frontend.h"
#include "frontend/creditsscreen.h"
#include "frontend/frontendstate.h"
#include "frontend/frontendview.h"
#include "frontend/settingsscreen.h"
#include "frontend/gamesetup.h"
#include "gamestate/commandprototypes.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "gamestate/gamestate.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "logrecorder.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "mappresentation/zamgraphics.h"
#include "mappresentation/graphicalmap.h"
#include "message/messagehandler.h"
#include "platform/idler.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/keys.h"
#include "platform/systeminterface.h"
#include "random/random.h"
#include "../application/samplegame.h"
#include "sound/music.h"
#include "testsupport.h"

namespace {

// A player that notes what the front end asks of it; the track ends when the test says.
class CRecordingMusic final : public CNullMusic {
public:
    bool PlayFile(const std::string& file) override {
        calls.push_back("PlayFile " + file);
        return !refuseFiles;
    }
    bool Resume() override {
        calls.push_back("Resume");
        m_playing = true;
        return true;
    }
    bool Stop() override {
        calls.push_back("Stop");
        m_playing = false;
        return true;
    }
    bool IsPlaying() override { return m_playing; }
    bool CheckEnded() override {
        if (!m_ended) return false;
        m_ended = false;
        m_playing = false;
        return true;
    }
    void EndTrack() { m_ended = true; }
    std::vector<std::string> calls;
    // As a missing file or one that is no MP3 is refused.
    bool refuseFiles = false;

private:
    bool m_playing = false;
    bool m_ended = false;
};

// SDL's mouse without a video driver stays at (0, 0): this one reports where the test points it.
class CPointedMouse final : public CSdlMouse {
public:
    CPointedMouse() : CSdlMouse(nullptr, SPoint{0, 0}, SPoint{1024, 768}) {}
    SPoint GetCursorPosition() override { return m_pointed; }
    void Point(SPoint position) { m_pointed = position; }

private:
    SPoint m_pointed{0, 0};
};

// The random seed as it stands when the start of the game reaches the front end.
constexpr int32_t NoSeed = -7;
class CSeedWatchingFrontEnd final : public CFrontEnd {
public:
    using CFrontEnd::CFrontEnd;
    void OnStartGame() override {
        seedsAtStart.push_back(GetRandomBaseSeed());
        CFrontEnd::OnStartGame();
    }
    std::vector<int32_t> seedsAtStart;
};

int TakeQuitEvents() {
    SDL_Event events[8];
    return SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_QUIT, SDL_QUIT);
}

class FrontEnd : public CSampleScreenSuite {
public:
    static void SetUpTestSuite() {
        CSampleScreenSuite::SetUpTestSuite();
        LoadBookmarkFile();
    }
    static void TearDownTestSuite() {
        ReleaseBookmarkList();
        CSampleScreenSuite::TearDownTestSuite();
    }

protected:
    void SetUp() override {
        ASSERT_NE(GetMap(), nullptr) << "the sample world did not load";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        TakeQuitEvents();
        m_music = new CRecordingMusic;
        SetMusic(m_music);
        CSampleScreenSuite::SetUp();
        // A fresh game state with the world's history carried out to the default date, as a game left
        // for the front end leaves it: the provinces have their owners and the countries their lists.
        DestroyCurrentGameState();
        GetCurrentGameState().Init();
        ResetGameState(true);
        m_mouse = std::make_unique<CPointedMouse>();
    }
    void TearDown() override {
        // What the test posted and left is carried out while its screen stands.
        s_application->UpdateSessions();
        if (m_frontEnd) {
            m_frontEnd->Exit();
            InputPass();
            m_frontEnd.reset();
        }
        // A launched screen is pending in the application: it goes without a call.
        s_application->SetIdler(new CNullIdler);
        m_gui.reset();
        SetMusic(nullptr);
        TakeQuitEvents();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    template <class FrontEnd = CFrontEnd>
    FrontEnd& Enter() {
        auto frontEnd = std::make_unique<FrontEnd>(s_world->GetGraphics(), *m_gui, *s_application);
        FrontEnd& made = *frontEnd;
        m_frontEnd = std::move(frontEnd);
        m_frontEnd->Attach(m_mouse.get(), &m_keyboard);
        m_frontEnd->Init();
        return made;
    }
    void InputPass() {
        CList<CInputEvent> events;
        m_gui->HandleInput(m_mouse.get(), &m_keyboard, events);
    }
    CFixedWindow* Child(const char* name) const { return m_frontEnd->GetPanel()->GetSubWindow(name); }
    void ClickMenu(const char* name) { Click(Child("mainmenu_panel")->GetButton(name)); }
    void ClickLobby(const char* name) { Click(Child("lobby")->GetButton(name)); }
    static bool Logged(const CLogRecorder& log, uint32_t category, const std::string& text) {
        for (const std::string& line : log.Lines(category))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::unique_ptr<CFrontEnd> m_frontEnd;
    std::unique_ptr<CPointedMouse> m_mouse;
    CNullKeyboard m_keyboard;
    CRecordingMusic* m_music = nullptr;
};

TEST_F(FrontEnd, AfterInitTheMainMenuIsShownAndTheOtherViewsHidden) {
    CFrontEnd& frontEnd = Enter();
    ASSERT_NE(frontEnd.GetPanel(), nullptr);
    EXPECT_EQ(frontEnd.GetCurrentViewIndex(), FRONT_END_VIEW_MAIN_MENU);
    for (int32_t index = 0; index < FRONT_END_VIEW_COUNT; ++index) {
        CFrontEndView* view = frontEnd.GetView(index);
        if (index == FRONT_END_VIEW_NONE) {
            EXPECT_EQ(view, nullptr);
            continue;
        }
        ASSERT_NE(view, nullptr) << index;
        EXPECT_EQ(view->IsShown(), index == FRONT_END_VIEW_MAIN_MENU) << index;
    }
    EXPECT_TRUE(Child("mainmenu_panel")->IsVisible());
    EXPECT_FALSE(Child("lobby")->IsVisible());
    // The front end after a game: no player country, and the sample world has no "SWE" to preselect.
    EXPECT_EQ(frontEnd.GetPlayerTag().GetCode(), "---");
    EXPECT_FALSE(frontEnd.GetSelectedTag().IsValid());
    EXPECT_EQ(m_mouse->GetCursor(), CURSOR_NORMAL);
    EXPECT_FALSE(CMessageHandler::GetInstance().IsEnabled());
    EXPECT_EQ(CSettings::GetInstance().GetMapRenderingOptions().GetLayerMask(), 0xFF9A);
    // "nudge_button" waits for its mode: hidden every frame.
    frontEnd.Update();
    EXPECT_FALSE(Child("mainmenu_panel")->GetButton("nudge_button")->IsVisible());
}

TEST_F(FrontEnd, TheVersionLabelIsTheVersionText) {
    CFrontEnd& frontEnd = Enter();
    CTextBox* label = frontEnd.GetPanel()->GetTextBox("version_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), s_application->GetGameVersion().GetVersionString());
}

TEST_F(FrontEnd, SwitchesBetweenItsViewsAndRefusesViewOneAndOutOfRange) {
    CFrontEnd& frontEnd = Enter();
    for (const int32_t index : {FRONT_END_VIEW_SETTINGS, FRONT_END_VIEW_GAME_SETUP, FRONT_END_VIEW_CREDITS,
                                FRONT_END_VIEW_TUTORIAL, FRONT_END_VIEW_MULTIPLAYER}) {
        frontEnd.SwitchView(index);
        EXPECT_EQ(frontEnd.GetCurrentViewIndex(), index);
        EXPECT_TRUE(frontEnd.GetView(index)->IsShown()) << index;
        EXPECT_FALSE(frontEnd.GetView(FRONT_END_VIEW_MAIN_MENU)->IsShown()) << index;
        frontEnd.SwitchView(FRONT_END_VIEW_MAIN_MENU);
        EXPECT_FALSE(frontEnd.GetView(index)->IsShown()) << index;
        EXPECT_TRUE(frontEnd.GetView(FRONT_END_VIEW_MAIN_MENU)->IsShown()) << index;
    }
    for (const int32_t refused : std::vector<int32_t>{FRONT_END_VIEW_NONE, FRONT_END_VIEW_COUNT, -1, 1000}) {
        const CLogRecorder log;
        frontEnd.SwitchView(refused);
        EXPECT_EQ(frontEnd.GetCurrentViewIndex(), FRONT_END_VIEW_MAIN_MENU) << refused;
        EXPECT_TRUE(frontEnd.GetView(FRONT_END_VIEW_MAIN_MENU)->IsShown()) << refused;
        EXPECT_TRUE(Logged(log, LOG_ERROR, "no view " + std::to_string(refused))) << refused;
    }
    // The back buttons of the least views lead to the main menu.
    frontEnd.SwitchView(FRONT_END_VIEW_TUTORIAL);
    Click(Child("tutorial_panel")->GetButton("back_button"));
    EXPECT_EQ(frontEnd.GetCurrentViewIndex(), FRONT_END_VIEW_MAIN_MENU);
}

TEST_F(FrontEnd, TheSettingsAndTheCreditsAreViewsWhoseBackReturnsToTheMainMenu) {
    CFrontEnd& frontEnd = Enter();
    struct Case {
        int32_t view;
        const char* menuButton;
        const char* windowType;
        const char* backButton;
    };
    const auto windowOf = [&frontEnd](int32_t view) -> CFixedWindow* {
        if (auto* settings = dynamic_cast<CSettingsFrontEndView*>(frontEnd.GetView(view)))
            return settings->GetScreen().GetWindow();
        if (auto* credits = dynamic_cast<CCreditsFrontEndView*>(frontEnd.GetView(view)))
            return credits->GetScreen().GetWindow();
        return nullptr;
    };
    for (const Case& c : {Case{FRONT_END_VIEW_SETTINGS, "settings_button", "menu_settings", "BackButton"},
                          Case{FRONT_END_VIEW_CREDITS, "credits_button", "CreditsWindow", "back_button"}}) {
        ClickMenu(c.menuButton);
        ASSERT_EQ(frontEnd.GetCurrentViewIndex(), c.view) << c.windowType;
        CFixedWindow* window = windowOf(c.view);
        ASSERT_NE(window, nullptr) << c.windowType;
        EXPECT_EQ(window->GetTypeName(), c.windowType);
        EXPECT_TRUE(window->IsVisible()) << c.windowType;
        EXPECT_FALSE(Child("mainmenu_panel")->IsVisible()) << c.windowType;
        // Two frames on the view, then its back button.
        frontEnd.Update();
        frontEnd.Update();
        Click(window->GetButton(c.backButton));
        EXPECT_EQ(frontEnd.GetCurrentViewIndex(), FRONT_END_VIEW_MAIN_MENU) << c.windowType;
        EXPECT_FALSE(window->IsVisible()) << c.windowType;
        EXPECT_TRUE(Child("mainmenu_panel")->IsVisible()) << c.windowType;
        // A switch away hides the screen as well.
        frontEnd.SwitchView(c.view);
        EXPECT_TRUE(window->IsVisible()) << c.windowType;
        frontEnd.SwitchView(FRONT_END_VIEW_GAME_SETUP);
        EXPECT_FALSE(window->IsVisible()) << c.windowType;
        frontEnd.SwitchView(FRONT_END_VIEW_MAIN_MENU);
    }
}

TEST_F(FrontEnd, TheMainMenuButtonsLeadToTheirViews) {
    CFrontEnd& frontEnd = Enter();
    struct Case {
        const char* button;
        int32_t view;
        int32_t mode;
    };
    for (const Case c : {Case{"settings_button", FRONT_END_VIEW_SETTINGS, 0}, Case{"single_player_button", FRONT_END_VIEW_GAME_SETUP, 0},
                         Case{"multi_player_button", FRONT_END_VIEW_MULTIPLAYER, 1}, Case{"credits_button", FRONT_END_VIEW_CREDITS, 1},
                         Case{"tutorial_button", FRONT_END_VIEW_TUTORIAL, 1}}) {
        frontEnd.SwitchView(FRONT_END_VIEW_MAIN_MENU);
        ClickMenu(c.button);
        EXPECT_EQ(frontEnd.GetCurrentViewIndex(), c.view) << c.button;
        EXPECT_EQ(GetFrontEndGameMode(), c.mode) << c.button;
    }
    SetFrontEndGameMode(FRONT_END_GAME_MODE_SINGLE);
}

TEST_F(FrontEnd, QuitDisablesTheSixButtonsAndPostsOneQuit) {
    CFrontEnd& frontEnd = Enter();
    ClickMenu("exit_button");
    for (const char* name : {"exit_button", "settings_button", "single_player_button", "multi_player_button",
                             "credits_button", "tutorial_button"}) {
        auto* button = dynamic_cast<CButton*>(Child("mainmenu_panel")->GetButton(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->GetState(), CButton::STATE_DISABLED) << name;
    }
    frontEnd.Update();
    frontEnd.Quit();
    EXPECT_EQ(TakeQuitEvents(), 1);
    EXPECT_TRUE(frontEnd.IsQuitRequested());
    EXPECT_EQ(m_music->calls.back(), "Stop");
}

TEST_F(FrontEnd, TheFrameLimitQuitsOnce) {
    CFrontEnd& frontEnd = Enter();
    frontEnd.SetFrameLimit(3);
    for (int frame = 1; frame <= 4; ++frame) {
        frontEnd.Update();
        EXPECT_EQ(TakeQuitEvents(), frame == 3 ? 1 : 0) << frame;
    }
}

// F11's key press raises the front end's request; the next frame saves the last picture into a folder
// of the test's, and the notice shows on the 15 drawn frames after the file was written.
TEST_F(FrontEnd, F11SavesAScreenshotWhoseNoticeShowsOnFifteenFrames) {
    CFrontEnd& frontEnd = Enter();
    CTempFolder folder;
    folder.Enter();
    CScreenshotTaker::ResetShared();
    const std::string notice = LocalizeKey(OSTREL_TEXT_SOURCE, "SCREENSHOT_TAKEN");
    const auto shown = [&] {
        const std::vector<std::string>& texts = s_world->GetGraphics().GetLoadingScreenTexts();
        return std::count(texts.begin(), texts.end(), notice);
    };
    const auto before = shown();
    CInputEvent f11;
    f11.InitKey(VIRTUAL_KEY_F1 + 10, WINDOW_MESSAGE_KEY_DOWN);
    frontEnd.PostInputEvent(f11);
    frontEnd.Update();
    EXPECT_FALSE(std::filesystem::exists("Screenshots/ZAM_1.png"));
    for (int frame = 0; frame < 20; ++frame) frontEnd.Update();
    EXPECT_TRUE(std::filesystem::exists("Screenshots/ZAM_1.png"));
    EXPECT_FALSE(std::filesystem::exists("Screenshots/ZAM_2.png"));
    EXPECT_EQ(shown() - before, 15);
}

TEST_F(FrontEnd, TheSameBookmarkNameKeepsTheCursor) {
    CFrontEnd& frontEnd = Enter();
    frontEnd.SwitchView(FRONT_END_VIEW_GAME_SETUP);
    const CBookmark bookmark = GetBookmarkList().GetHead()->value;
    frontEnd.OnSelectBookmark(bookmark);
    EXPECT_EQ(m_mouse->GetCursor(), CURSOR_BUSY);
    m_mouse->SetCursor(CURSOR_NORMAL);
    frontEnd.OnSelectBookmark(bookmark);
    EXPECT_EQ(m_mouse->GetCursor(), CURSOR_NORMAL);
    EXPECT_EQ(frontEnd.GetGameSetup()->GetBookmarkName(), bookmark.GetName());
}

TEST_F(FrontEnd, ASinglePlayerGameIsLaunchedFromABookmarkAndACountry) {
    CSeedWatchingFrontEnd& frontEnd = Enter<CSeedWatchingFrontEnd>();
    ClickMenu("single_player_button");
    ASSERT_EQ(frontEnd.GetCurrentViewIndex(), FRONT_END_VIEW_GAME_SETUP);
    frontEnd.Update();
    ASSERT_EQ(GetCurrentGameState().GetPlayers().GetCount(), 1);
    auto* play = dynamic_cast<CButton*>(Child("lobby")->GetButton("play_button"));
    ASSERT_NE(play, nullptr);
    // The bookmarks are listed by name; the first is the 1400.1.1 one.
    auto* first = dynamic_cast<CGuiObject*>(Child("lobby")->GetButton("bookmark_1"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(Child("lobby")->GetButton("bookmark_3")->IsVisible());
    ClickLobby("bookmark_1");
    frontEnd.Update();
    frontEnd.Update();
    EXPECT_EQ(GetCurrentGameState().GetCurrentDate().ToString(), "1400.1.1");
    EXPECT_EQ(frontEnd.GetGameSetup()->GetBookmark().GetDate().ToString(), "1400.1.1");
    EXPECT_EQ(play->GetState(), CButton::STATE_DISABLED);
    EXPECT_TRUE(Child("lobby")->GetButton("country_1")->IsVisible());
    // The first shield is Valdoria's.
    ClickLobby("country_1");
    frontEnd.Update();
    frontEnd.Update();
    EXPECT_EQ(frontEnd.GetGameSetup()->GetLocalCountry(), Tag("VAL"));
    EXPECT_NE(play->GetState(), CButton::STATE_DISABLED);
    const CLogRecorder log;
    SetRandomBaseSeed(NoSeed);
    ClickLobby("play_button");
    frontEnd.Update();
    EXPECT_TRUE(frontEnd.IsStartReceived());
    // The new game's seed was set before its start arrived (a drawn seed is never negative).
    ASSERT_EQ(frontEnd.seedsAtStart.size(), 1u);
    EXPECT_GE(frontEnd.seedsAtStart[0], 0);
    for (int frame = 0; frame < 3 && frontEnd.GetLaunchedIdler() == nullptr; ++frame) frontEnd.Update();
    ASSERT_NE(frontEnd.GetLaunchedIdler(), nullptr);
    const std::vector<std::string> game = log.Lines(LOG_GAME);
    std::string banner;
    for (const std::string& line : game) banner += line;
    EXPECT_NE(banner.find("\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n\tStart-date: 1400.1.1\n\tCountry: VAL\n\n"),
              std::string::npos)
        << banner;
    EXPECT_FALSE(frontEnd.GetView(FRONT_END_VIEW_GAME_SETUP)->IsShown());
}

// Front end, game, front end again and the quit, with nothing left behind (the suite's leak check at
// exit in the sanitizer build).
TEST_F(FrontEnd, AGameLeftForANewFrontEndThatQuits) {
    CFrontEnd& first = Enter();
    // The game is set up as a player does it: the bookmark carries the history to its date, so the
    // chosen country owns its provinces when the game's frame looks for a defeated player.
    ClickMenu("single_player_button");
    first.Update();
    ClickLobby("bookmark_1");
    first.Update();
    first.Update();
    ClickLobby("country_1");
    first.Update();
    first.Update();
    ASSERT_EQ(GetCurrentGameState().GetPlayerTag(), Tag("VAL"));
    ASSERT_FALSE(Tag("VAL").GetCountry()->GetOwnedProvinces().empty());
    ClickLobby("play_button");
    for (int frame = 0; frame < 4 && first.GetLaunchedIdler() == nullptr; ++frame) first.Update();
    CInGameIdler* game = first.GetLaunchedIdler();
    ASSERT_NE(game, nullptr);
    // The application's switch: the front end leaves, the game enters and runs a frame.
    first.Exit();
    InputPass();
    game->Attach(m_mouse.get(), &m_keyboard);
    game->Init();
    game->Update();
    EXPECT_TRUE(GetCurrentGameState().IsGameStarted());
    EXPECT_TRUE(CMessageHandler::GetInstance().IsEnabled());
    // The game is left: a new front end is made before the game goes.
    auto second = std::make_unique<CFrontEnd>(s_world->GetGraphics(), *m_gui, *s_application);
    game->Exit();
    InputPass();
    s_application->SetIdler(new CNullIdler);
    m_frontEnd = std::move(second);
    m_frontEnd->Attach(m_mouse.get(), &m_keyboard);
    m_frontEnd->Init();
    EXPECT_EQ(m_frontEnd->GetPlayerTag().GetCode(), "---");
    EXPECT_EQ(GetCurrentGameState().GetPlayerTag().GetCode(), "---");
    EXPECT_FALSE(GetCurrentGameState().IsGameStarted());
    EXPECT_FALSE(CMessageHandler::GetInstance().IsEnabled());
    EXPECT_TRUE(m_frontEnd->GetView(FRONT_END_VIEW_MAIN_MENU)->IsShown());
    m_frontEnd->Update();
    m_frontEnd->Quit();
    EXPECT_EQ(TakeQuitEvents(), 1);
}

TEST_F(FrontEnd, ThePlayersOfAProvincesOwnerAreItsTooltipLines) {
    Enter();
    SPlayerEntry player("Anna", 0);
    player.country = Tag("VAL");
    GetCurrentGameState().AddPlayer(player);
    CMapProvince* owned = GetMap()->GetProvince(1);
    CMapProvince* other = GetMap()->GetProvince(2);
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(other, nullptr);
    owned->SetOwnerAndController(Tag("VAL"), CZAMDate(), false);
    other->SetOwnerAndController(Tag("HOL"), CZAMDate(), false);
    // The colour marks are the font's byte 0xA7, not a UTF-8 "§".
    EXPECT_EQ(CFrontEnd::GetPlayerLines(*owned), "\n\xA7YAnna\xA7W");
    EXPECT_EQ(CFrontEnd::GetPlayerLines(*other), "");
}

TEST_F(FrontEnd, OnlyAProvinceWithARealOwnerIsClickedThrough) {
    struct Case {
        const char* what;
        CCountryTag owner;
        bool clicked;
    };
    for (const Case& c : {Case{"unowned", CCountryTag(), false}, Case{"XXX", Tag("XXX"), false},
                          Case{"Valdoria", Tag("VAL"), true}}) {
        EXPECT_EQ(CFrontEnd::IsClickableOwner(c.owner), c.clicked) << c.what;
    }
    // A click that reaches the set-up picks the owner for this machine.
    CFrontEnd& frontEnd = Enter();
    ClickMenu("single_player_button");
    frontEnd.Update();
    CMapProvince* province = GetMap()->GetProvince(1);
    ASSERT_NE(province, nullptr);
    province->SetOwnerAndController(Tag("HOL"), CZAMDate(), false);
    frontEnd.GetGameSetup()->OnProvinceClicked(*province);
    frontEnd.Update();
    EXPECT_EQ(frontEnd.GetGameSetup()->GetLocalCountry(), Tag("HOL"));
}

TEST_F(FrontEnd, TheThemePlaysAndPlaysAgainAfterItEnds) {
    CFrontEnd& frontEnd = Enter();
    EXPECT_THAT(m_music->calls, testing::ElementsAre("Stop", "PlayFile music\\conquistador_maintheme.mp3", "Resume"));
    m_music->calls.clear();
    frontEnd.Update();
    EXPECT_TRUE(m_music->calls.empty());
    m_music->EndTrack();
    frontEnd.Update();
    EXPECT_THAT(m_music->calls, testing::ElementsAre("Stop", "PlayFile music\\conquistador_maintheme.mp3", "Resume"));
}

// A theme that is missing or no MP3 is refused once, with a log line, and not asked for every frame.
TEST_F(FrontEnd, AThemeThatCannotBePlayedIsTriedOnceWithALogLine) {
    m_music->refuseFiles = true;
    const CLogRecorder log;
    CFrontEnd& frontEnd = Enter();
    for (int frame = 0; frame < 3; ++frame) frontEnd.Update();
    EXPECT_THAT(m_music->calls, testing::ElementsAre("Stop", "PlayFile music\\conquistador_maintheme.mp3"));
    EXPECT_TRUE(Logged(log, LOG_ERROR, "cannot play music\\conquistador_maintheme.mp3"));
}

// A second launch request, or a view switch once the launch is asked for, changes nothing: one game is
// built, with one banner, and the views stay as the launch left them.
TEST_F(FrontEnd, ALaunchAskedForTwiceBuildsOneGameAndRefusesViewSwitches) {
    CFrontEnd& frontEnd = Enter();
    SPlayerEntry player("Anna", s_application->GetSession()->GetMachineId());
    player.country = Tag("VAL");
    GetCurrentGameState().AddPlayer(player);
    GetCurrentGameState().SetPlayerTag(player.country);
    const CLogRecorder log;
    frontEnd.RequestLaunch();
    frontEnd.SwitchView(FRONT_END_VIEW_SETTINGS);
    EXPECT_EQ(frontEnd.GetCurrentViewIndex(), FRONT_END_VIEW_MAIN_MENU);
    frontEnd.Update();
    CInGameIdler* game = frontEnd.GetLaunchedIdler();
    ASSERT_NE(game, nullptr);
    frontEnd.RequestLaunch();
    frontEnd.SwitchView(FRONT_END_VIEW_CREDITS);
    frontEnd.Update();
    EXPECT_EQ(frontEnd.GetLaunchedIdler(), game);
    EXPECT_EQ(frontEnd.GetCurrentViewIndex(), FRONT_END_VIEW_MAIN_MENU);
    for (const int32_t view : {FRONT_END_VIEW_MAIN_MENU, FRONT_END_VIEW_SETTINGS, FRONT_END_VIEW_CREDITS})
        EXPECT_FALSE(frontEnd.GetView(view)->IsShown()) << view;
    EXPECT_TRUE(Logged(log, LOG_ERROR, "a game is being launched"));
    std::string banners;
    for (const std::string& line : log.Lines(LOG_GAME)) banners += line;
    const size_t first = banners.find("[[ Launching SINGLEPLAYER-game ]]");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(banners.find("[[ Launching", first + 1), std::string::npos) << banners;
}

// Six bookmarks for four slots, one whose countries were all unknown, and a list released with the
// game that went before: the set-up shows what fits, logs what does not and cannot start without a
// country.
TEST_F(FrontEnd, TheSetUpShowsTheBookmarksThatFitAndNeedsACountryToPlay) {
    std::vector<CBookmark> saved;
    for (auto* node = GetBookmarkList().GetHead(); node != nullptr; node = node->next) saved.push_back(node->value);
    ASSERT_FALSE(saved.empty());
    GetBookmarkList().RemoveAll();
    for (int k = 1; k <= 6; ++k) {
        CBookmark bookmark = saved[0];
        bookmark.name = "Start " + std::to_string(k);
        bookmark.countries.clear();
        GetBookmarkList().AddTail(bookmark);
    }
    const CLogRecorder log;
    CFrontEnd& frontEnd = Enter();
    ClickMenu("single_player_button");
    frontEnd.Update();
    for (int k = 1; k <= 4; ++k) {
        auto* button = dynamic_cast<CTextButton*>(Child("lobby")->GetButton("bookmark_" + std::to_string(k)));
        ASSERT_NE(button, nullptr) << k;
        EXPECT_TRUE(button->IsVisible()) << k;
        EXPECT_EQ(button->GetText(), "Start " + std::to_string(k));
    }
    EXPECT_TRUE(Logged(log, LOG_ERROR, "6 bookmarks, 4 listed"));
    // The bookmark without countries: no shield to pick, and no start.
    ClickLobby("bookmark_2");
    frontEnd.Update();
    frontEnd.Update();
    ASSERT_TRUE(frontEnd.GetGameSetup()->HasBookmark());
    EXPECT_TRUE(frontEnd.GetGameSetup()->GetBookmark().countries.empty());
    EXPECT_FALSE(Child("lobby")->GetButton("country_1")->IsVisible());
    ClickLobby("country_1");
    ClickLobby("play_button");
    frontEnd.Update();
    frontEnd.Update();
    EXPECT_FALSE(frontEnd.GetGameSetup()->GetLocalCountry().IsValid());
    EXPECT_FALSE(frontEnd.IsStartReceived());
    EXPECT_EQ(dynamic_cast<CButton*>(Child("lobby")->GetButton("play_button"))->GetState(), CButton::STATE_DISABLED);
    // A front end made after the list was released lists nothing.
    m_frontEnd->Exit();
    InputPass();
    m_frontEnd.reset();
    ReleaseBookmarkList();
    CFrontEnd& next = Enter();
    ClickMenu("single_player_button");
    next.Update();
    EXPECT_FALSE(Child("lobby")->GetButton("bookmark_1")->IsVisible());
    ClickLobby("bookmark_1");
    next.Update();
    EXPECT_FALSE(next.GetGameSetup()->HasBookmark());
    for (const CBookmark& bookmark : saved) GetBookmarkList().AddTail(bookmark);
}

}  // namespace

// The map's tooltip is picked on the ground, without drawing: the world's graphical map is built for
// this test and goes with it.
TEST_F(FrontEnd, InTheSetUpAPlayedProvinceShowsItsPlayersAtTheTooltipsAnchor) {
    BuildGameWorld(s_world->GetGraphics());
    CFrontEnd& frontEnd = Enter();
    const CCountry* valdoria = Tag("VAL").GetCountry();
    ASSERT_NE(valdoria, nullptr);
    ASSERT_NE(valdoria->GetCapitalProvince(), nullptr);
    SPlayerEntry player("Anna", 0);
    player.country = Tag("VAL");
    GetCurrentGameState().AddPlayer(player);
    m_mouse->Point(SPoint{512, 384});
    const auto hover = [&frontEnd] {
        CTooltipText tooltip;
        frontEnd.GetHoverTooltip(tooltip);
        return tooltip.text;
    };
    // The main menu shows no map tooltip.
    frontEnd.CenterOnProvince(*valdoria->GetCapitalProvince());
    frontEnd.Update();
    EXPECT_EQ(hover(), "");
    EXPECT_FALSE(frontEnd.GetTooltipBox()->IsVisible());
    frontEnd.SwitchView(FRONT_END_VIEW_GAME_SETUP);
    frontEnd.CenterOnProvince(*valdoria->GetCapitalProvince());
    frontEnd.Update();
    const std::string text = hover();
    // A province of Valdoria near its capital, with its player.
    EXPECT_THAT(text, testing::HasSubstr("(Valdoria)")) << text;
    EXPECT_THAT(text, testing::EndsWith("\n\xA7YAnna\xA7W")) << text;
    EXPECT_EQ(frontEnd.GetTooltipAnchor().x, 320);
    EXPECT_EQ(frontEnd.GetTooltipAnchor().y, 700);
    // The frame shows it in the tooltip box, at the anchor.
    CTextBox* box = frontEnd.GetTooltipBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->GetText(), text);
    EXPECT_EQ(box->GetPosition(), PackPoint(320, 700));
    // Nobody plays the owner: the province's own text only.
    GetCurrentGameState().ClearPlayers();
    const std::string unplayed = hover();
    EXPECT_FALSE(unplayed.empty());
    EXPECT_THAT(unplayed, testing::Not(testing::HasSubstr("\xA7Y"))) << unplayed;
    m_frontEnd->Exit();
    DestroyGraphicalMap();
}
