// The whole road from the front end into a running game, on OpenGL (llvmpipe) at 1024 x 768 under SDL's
// offscreen driver: the program runs in a forked child in a copy of the sample folder, driven between
// its frames by an observer of the application's passes as a player would drive it. The observer finds
// each button's rectangle through the GUI and clicks its centre (the mouse warped there, then the
// button events pushed); keys are pushed key-downs, "+" a pushed character.
//
// The road: "single_player_button", the 1453.5.30 bookmark, Valdoria, "play_button"; in the game's
// first frames F11 with the mouse resting on the map, then Pause (which resumes the paused game) and
// "+" until the speed indicator shows frame 6; then frames until 30 days have passed, and the child
// quits with 0. The parent reads the launch banner and compares Screenshots/ZAM_1.png with
// tests/fixtures/application/wholeroad_zam_1.png (OSTREL_UPDATE_GOLDEN=1 rewrites it; a failure writes
// wholeroad_actual.png and wholeroad_difference.png next to the test executable).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "application/ingameidler.h"
#include "application/programentry.h"
#include "application/zamapplication.h"
#include "country/countrytag.h"
#include "frontend/frontend.h"
#include "frontend/gamesetup.h"
#include "gamestate/gamestate.h"
#include "goldenpicture.h"
#include "gui/fixedwindow.h"
#include "gui/icon.h"
#include "gui/textbutton.h"
#include "keepmesaloaded.h"
#include "platform/application.h"
#include "samplegame.h"
#include "samplemapcache.h"
#include "testsupport.h"

namespace {

// The child's exit codes besides 0 (the road's end) and the program's own 1 and 2.
enum : int {
    ExitTooManyFrames = 3,  // 400 frames before the 30 days
    ExitNoElement = 4,      // a button of the road never showed
    ExitWrongChoice = 5,    // no bookmark of 1453.5.30 or no Valdoria among the choices
};

constexpr int FrameLimit = 400;
// Frames an element may take to show, or a choice to take effect.
constexpr int Patience = 60;

// The visible text button of the name in a window or its sub-windows; none.
CTextButton* FindButton(CFixedWindow* window, const std::string& name) {
    if (window == nullptr || !window->IsVisible()) return nullptr;
    if (auto* button = dynamic_cast<CTextButton*>(window->GetButton(name)); button != nullptr && button->IsVisible())
        return button;
    for (const auto& [childName, child] : window->GetSubWindows())
        if (CTextButton* button = FindButton(child, name)) return button;
    return nullptr;
}

// The game date's day count.
int64_t DayNumber(const CZAMDate& date) { return date.GetMicroseconds() / (int64_t{86400} * 1000000); }

void Push(SDL_Event event) { SDL_PushEvent(&event); }

void PushKeyDown(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
    Push(event);
}

// The player's hand: one step a pass, the road's stages in order.
class CRoadDriver final : public CApplicationObserver {
public:
    explicit CRoadDriver(CApplication& application) : m_application(application) {}

    void OnPass() override {
        if (++m_frames > FrameLimit) Fail(ExitTooManyFrames, "400 frames before the 30 days");
        if (m_pressPending) {
            // The press on the button the mouse has rested on for a frame, the release in the next pass.
            PushButton(SDL_MOUSEBUTTONDOWN);
            m_pressPending = false;
            m_releasePending = true;
            return;
        }
        if (m_releasePending) {
            PushButton(SDL_MOUSEBUTTONUP);
            m_releasePending = false;
            return;
        }
        if (m_wait > 0) {
            --m_wait;
            return;
        }
        Step();
    }
    void OnRunEnd() override {}

private:
    enum class EStage { MainMenu, Bookmark, Country, Play, InGame, Shot, Unpause, Speed, Days };

    void Step() {
        CCurrentGameState& state = GetCurrentGameState();
        auto* frontEnd = dynamic_cast<CFrontEnd*>(m_application.GetIdler());
        auto* game = dynamic_cast<CInGameIdler*>(m_application.GetIdler());
        switch (m_stage) {
        case EStage::MainMenu:
            // The menu's first frames lay its windows out.
            if (frontEnd == nullptr || frontEnd->GetFrameCount() < 3) break;
            if (Click(frontEnd, "single_player_button")) Next(EStage::Bookmark);
            break;
        case EStage::Bookmark: {
            // Each bookmark in turn until the one applied starts on the road's date and the game's date
            // has followed it.
            CGameSetup* setup = frontEnd != nullptr ? frontEnd->GetGameSetup() : nullptr;
            const bool applied = setup != nullptr && setup->HasBookmark() && setup->GetBookmarkName() != m_bookmarkBefore;
            if (m_choice > 0 && applied && setup->GetBookmark().GetDate().ToString() == "1453.5.30") {
                if (state.GetCurrentDate().ToString() == "1453.5.30") Next(EStage::Country);
                else if (++m_choiceFrames > Patience) Fail(ExitWrongChoice, "the game's date did not follow the bookmark");
            } else if (m_choice > 0 && !applied && ++m_choiceFrames < Patience) {
                // The choice has not taken effect yet.
            } else if (m_choice == 4) {
                Fail(ExitWrongChoice, "no bookmark of 1453.5.30");
            } else {
                m_bookmarkBefore = setup != nullptr && setup->HasBookmark() ? setup->GetBookmarkName() : std::string();
                if (Click(frontEnd, "bookmark_" + std::to_string(m_choice + 1))) {
                    ++m_choice;
                    m_choiceFrames = 0;
                }
            }
            break;
        }
        case EStage::Country: {
            // The country buttons carry the codes of the bookmark's countries.
            CGameSetup* setup = frontEnd != nullptr ? frontEnd->GetGameSetup() : nullptr;
            if (setup != nullptr && setup->GetLocalCountry().IsValid() && setup->GetLocalCountry().GetCode() == "VAL") {
                Next(EStage::Play);
            } else if (m_choice > 0) {
                if (++m_choiceFrames > Patience) Fail(ExitWrongChoice, "Valdoria's button chose no Valdoria");
            } else {
                for (int k = 1; k <= 4 && m_choice == 0; ++k) {
                    CTextButton* button = FindButton(frontEnd->GetPanel(), "country_" + std::to_string(k));
                    if (button != nullptr && button->GetText() == "VAL" && Click(frontEnd, "country_" + std::to_string(k)))
                        m_choice = k;
                }
                if (m_choice == 0 && ++m_stageFrames > Patience) Fail(ExitWrongChoice, "no Valdoria among the countries");
            }
            break;
        }
        case EStage::Play:
            if (game != nullptr) Next(EStage::InGame);
            else if (m_stageFrames == 0 && Click(frontEnd, "play_button")) m_stageFrames = 1;
            else if (m_stageFrames > 0 && ++m_stageFrames > Patience) Fail(ExitNoElement, "no game after play_button");
            break;
        case EStage::InGame:
            // The mouse rests on the map, away from the edges and every window; two frames settle the
            // map's refresh and the top bar, and the third's picture is the one taken.
            if (game == nullptr) break;
            SDL_WarpMouseInWindow(m_application.GetWindow(), 420, 330);
            m_startDay = DayNumber(state.GetCurrentDate());
            m_wait = 2;
            Next(EStage::Shot);
            break;
        case EStage::Shot:
            PushKeyDown(SDL_SCANCODE_F11);
            m_wait = 2;
            Next(EStage::Unpause);
            break;
        case EStage::Unpause:
            PushKeyDown(SDL_SCANCODE_PAUSE);
            Next(EStage::Speed);
            break;
        case EStage::Speed: {
            CIcon* speed = game != nullptr && game->GetTopBar() != nullptr ? game->GetTopBar()->GetIcon("speed_indicator")
                                                                           : nullptr;
            if (speed != nullptr && speed->GetObjectFrame() == 6) {
                Next(EStage::Days);
            } else if (++m_stageFrames > Patience) {
                Fail(ExitNoElement, "the speed indicator never showed frame 6");
            } else if (speed != nullptr && speed->GetObjectFrame() > 1 && m_stageFrames % 2 == 0) {
                // One "+" every second frame, once the pause is lifted: the indicator shows each.
                SDL_Event event{};
                event.type = SDL_TEXTINPUT;
                event.text.windowID = SDL_GetWindowID(m_application.GetWindow());
                event.text.text[0] = '+';
                Push(event);
            }
            break;
        }
        case EStage::Days:
            if (DayNumber(state.GetCurrentDate()) - m_startDay >= 30 && !m_quitPosted) {
                std::printf("road: 30 days after %d frames\n", m_frames);
                PostQuitMessage(0);
                m_quitPosted = true;
            }
            break;
        }
    }

    void Next(EStage stage) {
        m_stage = stage;
        m_stageFrames = 0;
        m_choice = 0;
        m_choiceFrames = 0;
    }

    // Moves the mouse to the visible button's centre; the press follows in the next pass and the release
    // in the one after. False while the button is not there, and after the patience a failure.
    bool Click(CFrontEnd* frontEnd, const std::string& name) {
        CTextButton* button = frontEnd != nullptr ? FindButton(frontEnd->GetPanel(), name) : nullptr;
        if (button == nullptr) {
            if (++m_missingFrames > Patience) Fail(ExitNoElement, "no visible " + name);
            return false;
        }
        m_missingFrames = 0;
        // The button's rectangle: its picture's place on the screen and its size at the picture's scale.
        const uint32_t at = button->GetScreenPosition();
        const uint32_t size = button->GetSize();
        const float scale = button->GetGraphic() != nullptr ? button->GetGraphic()->GetScale() : 1.0f;
        m_clickX = PackedX(at) + static_cast<int>(PackedX(size) * scale) / 2;
        m_clickY = PackedY(at) + static_cast<int>(PackedY(size) * scale) / 2;
        SDL_WarpMouseInWindow(m_application.GetWindow(), m_clickX, m_clickY);
        m_pressPending = true;
        return true;
    }

    void PushButton(uint32_t type) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(m_application.GetWindow());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = m_clickX;
        event.button.y = m_clickY;
        Push(event);
    }

    [[noreturn]] void Fail(int code, const std::string& why) {
        const auto* frontEnd = dynamic_cast<const CFrontEnd*>(m_application.GetIdler());
        std::fprintf(stderr, "road: %s (frame %d, front-end view %d)\n", why.c_str(), m_frames,
                     frontEnd != nullptr ? frontEnd->GetCurrentViewIndex() : -1);
        std::fflush(stderr);
        std::_Exit(code);
    }

    CApplication& m_application;
    EStage m_stage = EStage::MainMenu;
    int m_frames = 0;
    int m_wait = 0;
    int m_stageFrames = 0;
    int m_choice = 0;
    int m_choiceFrames = 0;
    int m_missingFrames = 0;
    int m_clickX = 0;
    int m_clickY = 0;
    bool m_pressPending = false;
    bool m_releasePending = false;
    bool m_quitPosted = false;
    std::string m_bookmarkBefore;
    int64_t m_startDay = 0;
};

// The game's application with the road's driver watching its passes.
class CRoadApplication final : public CZAMApplication {
public:
    CRoadApplication(CSystemInterface* system, CSettings* settings) : CZAMApplication(system, settings) {
        AddObserver(&m_driver);
    }
    ~CRoadApplication() override { RemoveObserver(&m_driver); }

private:
    CRoadDriver m_driver{*this};
};

int RunRoad(const std::string& path) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LP_NUM_THREADS", "0", 0);
    if (chdir(path.c_str()) != 0) return 99;
    SetApplicationMaker([](CSystemInterface* system, CSettings* settings) -> std::unique_ptr<CZAMApplication> {
        return std::make_unique<CRoadApplication>(system, settings);
    });
    const char* arguments[] = {"zamgame", nullptr};
    return RunProgram(1, const_cast<char**>(arguments));
}

}  // namespace

TEST(WholeRoadDeathTest, FromTheMainMenuIntoThirtyDaysOfValdoria) {
    testing::FLAGS_gtest_death_test_style = "fast";
    KeepMesaLoaded();
    CSampleGameFolder folder;
    const CSampleMapCacheLock mapCache;
    // No settings file: the settings' defaults, 1024 x 768.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(std::_Exit(RunRoad(folder.GetPath())), testing::ExitedWithCode(0), "");
    std::printf("the road took %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const std::string gameLog = ReadTestFile(folder.Join("logs/game.log"));
    for (const char* line : {"\t\t[[ Launching SINGLEPLAYER-game ]]\r\n", "\tStart-date: 1453.5.30\r\n", "\tCountry: VAL\r\n"})
        EXPECT_NE(gameLog.find(line), std::string::npos) << line << gameLog;
    SGfxPixels shot;
    ASSERT_TRUE(ReadGoldenPicture(folder.Join("Screenshots/ZAM_1.png"), shot)) << "no Screenshots/ZAM_1.png";
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
    const char* update = std::getenv("OSTREL_UPDATE_GOLDEN");
    EXPECT_EQ(CheckGoldenPicture(shot, std::string(OSTREL_FIXTURES) + "/application/wholeroad_zam_1.png",
                                 std::filesystem::canonical("/proc/self/exe").parent_path(), "wholeroad",
                                 update != nullptr && std::string(update) == "1"),
              "");
}
