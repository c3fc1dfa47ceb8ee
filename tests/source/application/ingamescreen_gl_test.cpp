// The running game screen drawn on OpenGL (Mesa's llvmpipe) at 1024 x 768: the sample world's new game
// at 30 May 1453, paused over Valdoria's capital, one frame of the screen's update (the map, the top
// bar, the menu bar, the minimap, the pause texts, and a box being dragged over the map), compared with
// ingamescreen.png beside this file within goldenpicture.h's tolerance.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the picture from the one drawn; the test command never sets it. A
// failure writes ingamescreen_actual.png and ingamescreen_difference.png next to the test executable.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "application/ingameidler.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/countrydatabase.h"
#include "definitions/settings.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsurface.h"
#include "gfx/image/image.h"
#include "goldenpicture.h"
#include "keepmesaloaded.h"
#include "map/map.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/zamgraphics.h"
#include "net/commandregistry.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/systeminterface.h"
#include "samplegame.h"
#include "setclock.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;

// The pointer where the test puts it, in the window's client area.
class CPlacedMouse final : public CSdlMouse {
public:
    CPlacedMouse() : CSdlMouse(nullptr, SPoint{}, SPoint{Width, Height}) {}
    SPoint at{};

protected:
    SPoint ReadScreenCursor() override { return at; }
    SPoint ReadClientOrigin() override { return SPoint{}; }
};

TEST(InGameScreenGl, ThePausedSampleGameOverValdoriasCapital) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    KeepMesaLoaded();
    CSampleWorld world;
    ASSERT_NE(GetMap(), nullptr) << "the sample world did not load";
    ClearCommandPrototypes();
    RegisterCommandPrototypes();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("ingame", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    CGraphicsSettings settings;
    settings.SetFullScreen(false);
    SetGraphicsProbe(std::make_unique<CSdlGraphicsProbe>());
    settings.Probe();
    settings.SetResolution(Width, Height);
    SGfxPixels picture;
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
            GetCurrentGameState().Init();
            PrepareSeededGame("1453.5.30");
            GetCurrentGameState().SetPlayerTag(CCountryDatabase::GetInstance().FindTag("VAL"));
            CPlacedMouse mouse;
            CNullKeyboard keyboard;
            CSetClock clock;
            {
                CInGameIdler screen(graphics, gui, application, false, SSessionSettings{"Anna", CSessionConfiguration(), false});
                screen.Attach(&mouse, &keyboard);
                screen.Init();
                screen.SetClock(&clock);
                screen.SetRenderClock(&clock);
                ASSERT_TRUE(screen.IsPaused());
                // Two frames: the first settles the refresh of the whole map and the top bar and presses the
                // left button over the map; in the second the mouse has moved on, a drag under way.
                mouse.at = SPoint{380, 330};
                mouse.Update();
                CInputEvent press;
                press.InitButton(&mouse, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT);
                screen.PostInputEvent(press);
                clock.time = 0.0;
                screen.Update();
                mouse.at = SPoint{600, 470};
                clock.time = 0.5;
                screen.Update();
                ASSERT_TRUE(screen.IsDragSelecting());
                ASSERT_TRUE(screen.WasFrameDrawn());
                CGfxDevice& device = *graphics.GetDevice();
                std::shared_ptr<CGfxSurface> surface;
                ASSERT_EQ(device.CreateOffscreenPlainSurface(Width, Height, EGfxFormat::A8R8G8B8, EGfxPool::Scratch,
                                                             surface),
                          EGfxResult::Ok);
                ASSERT_EQ(device.GetFrontBufferData(0, surface), EGfxResult::Ok);
                picture = GfxDecodeLevel(*surface->GetTexels(), EGfxFormat::A8R8G8B8);
                screen.Exit();
                CList<CInputEvent> events;
                gui.HandleInput(&mouse, &keyboard, events);
            }
            DestroyCurrentGameState();
        }
        DestroyGraphicalMap();
    }
    SetGraphicsProbe(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ClearCommandPrototypes();
    const char* update = std::getenv("OSTREL_UPDATE_GOLDEN");
    EXPECT_EQ(CheckGoldenPicture(picture, std::string(OSTREL_FIXTURES) + "/../source/application/ingamescreen.png",
                                 std::filesystem::canonical("/proc/self/exe").parent_path(), "ingamescreen",
                                 update != nullptr && std::string(update) == "1"),
              "");
}

}  // namespace
