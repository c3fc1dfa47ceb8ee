// The front end drawn on OpenGL (Mesa's llvmpipe) at 1024 x 768 with the sample world and interface:
// the main menu over the map behind it, and the single player's set-up with the 30 May 1453 bookmark
// and Valdoria picked, each compared with its picture beside this file (mainmenu.png, gamesetup.png)
// within goldenpicture.h's tolerance. The front end's cameras look at fixed targets.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the pictures from the ones drawn; the test command never sets it. A
// failure writes <name>_actual.png and <name>_difference.png next to the test executable.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "application/reset.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/countrydatabase.h"
#include "definitions/settings.h"
#include "frontend/bookmark.h"
#include "frontend/frontend.h"
#include "frontend/gamesetup.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsurface.h"
#include "gfx/image/image.h"
#include "goldenpicture.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "keepmesaloaded.h"
#include "map/map.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/zamgraphics.h"
#include "net/commandregistry.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/systeminterface.h"
#include "../application/samplegame.h"
#include "../application/samplescreensuite.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;

// The pointer where the test puts it, in the window's client area: off every window and away from the
// screen's edges, where it would scroll the set-up's map by the frame's real time.
class CPlacedMouse final : public CSdlMouse {
public:
    CPlacedMouse() : CSdlMouse(nullptr, SPoint{}, SPoint{Width, Height}) {}
    SPoint at{700, 400};

protected:
    SPoint ReadScreenCursor() override { return at; }
    SPoint ReadClientOrigin() override { return SPoint{}; }
};

SGfxPixels FrontBuffer(CZAMGraphics& graphics) {
    CGfxDevice& device = *graphics.GetDevice();
    std::shared_ptr<CGfxSurface> surface;
    if (device.CreateOffscreenPlainSurface(Width, Height, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface) !=
            EGfxResult::Ok ||
        device.GetFrontBufferData(0, surface) != EGfxResult::Ok)
        return {};
    return GfxDecodeLevel(*surface->GetTexels(), EGfxFormat::A8R8G8B8);
}

std::string CheckPicture(const SGfxPixels& picture, const std::string& name) {
    const char* update = std::getenv("OSTREL_UPDATE_GOLDEN");
    return CheckGoldenPicture(picture, std::string(OSTREL_FIXTURES) + "/../source/frontend/" + name + ".png",
                              std::filesystem::canonical("/proc/self/exe").parent_path(), name,
                              update != nullptr && std::string(update) == "1");
}

TEST(FrontEndGl, TheMainMenuAndTheSetUpOfValdoriaIn1453) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    KeepMesaLoaded();
    CSampleWorld world;
    ASSERT_NE(GetMap(), nullptr) << "the sample world did not load";
    ClearCommandPrototypes();
    RegisterCommandPrototypes();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frontend", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    CGraphicsSettings settings;
    settings.SetFullScreen(false);
    SetGraphicsProbe(std::make_unique<CSdlGraphicsProbe>());
    settings.Probe();
    settings.SetResolution(Width, Height);
    SGfxPixels mainMenu, setUp;
    {
        CZAMGraphics graphics(window, settings);
        graphics.ReadGraphicsDefinitions();
        graphics.LoadCommonTypes();
        BuildGameWorld(graphics);
        ASSERT_NE(GetGraphicalMap(), nullptr);
        {
            CZAMApplication application(GetSystemInterface(), &CSettings::GetInstance());
            CZAMGui gui(graphics, nullptr);
            ReadGuiDefinitions(gui);
            ASSERT_GT(LoadBookmarkFile(), 1);
            // The world's history carried out to the default date, as a game left for the front end
            // leaves it.
            GetCurrentGameState().Init();
            ResetGameState(true);
            CPlacedMouse mouse;
            CNullKeyboard keyboard;
            {
                CFrontEnd frontEnd(graphics, gui, application);
                frontEnd.Attach(&mouse, &keyboard);
                frontEnd.Init();
                const auto child = [&frontEnd](const char* panel, const char* name) {
                    return frontEnd.GetPanel()->GetSubWindow(panel)->GetButton(name);
                };
                mouse.Update();
                // The first frame settles the refresh of the whole map; the second is the picture.
                frontEnd.Update();
                frontEnd.Update();
                ASSERT_EQ(frontEnd.GetCurrentViewIndex(), FRONT_END_VIEW_MAIN_MENU);
                mainMenu = FrontBuffer(graphics);

                Click(child("mainmenu_panel", "single_player_button"));
                ASSERT_EQ(frontEnd.GetCurrentViewIndex(), FRONT_END_VIEW_GAME_SETUP);
                frontEnd.Update();
                Click(child("lobby", "bookmark_2"));
                frontEnd.Update();
                frontEnd.Update();
                ASSERT_EQ(GetCurrentGameState().GetCurrentDate().ToString(), "1453.5.30");
                const CCountryTag valdoria = CCountryDatabase::GetInstance().FindTag("VAL");
                for (int k = 1; k <= 8 && frontEnd.GetGameSetup()->GetLocalCountry() != valdoria; ++k) {
                    auto* shield = child("lobby", ("country_" + std::to_string(k)).c_str());
                    if (shield == nullptr || !shield->IsVisible()) break;
                    Click(shield);
                    frontEnd.Update();
                }
                ASSERT_EQ(frontEnd.GetGameSetup()->GetLocalCountry(), valdoria);
                frontEnd.Update();
                frontEnd.Update();
                auto* play = dynamic_cast<CButton*>(child("lobby", "play_button"));
                ASSERT_NE(play, nullptr);
                EXPECT_NE(play->GetState(), CButton::STATE_DISABLED);
                setUp = FrontBuffer(graphics);

                frontEnd.Exit();
                CList<CInputEvent> events;
                gui.HandleInput(&mouse, &keyboard, events);
            }
            ReleaseBookmarkList();
            DestroyCurrentGameState();
        }
        DestroyGraphicalMap();
    }
    SetGraphicsProbe(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ClearCommandPrototypes();
    EXPECT_EQ(CheckPicture(mainMenu, "mainmenu"), "");
    EXPECT_EQ(CheckPicture(setUp, "gamesetup"), "");
}

}  // namespace
