// The game's cursors: the list of cursor files by index, taken from the mod as its mode for the
// graphics folder says, and the sample game's cursor files, which must all decode; the application's
// teardown with a screen that watches its session.
#include "application/zamapplication.h"

#include "application/ingameidler.h"
#include "definitions/settings.h"

#include "definitions/directorysettings.h"
#include "platform/input.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

TEST(ZAMCursors, TenCursorFilesInTheGraphicsFolderByMode) {
    // The mod files are found through the platform object.
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("mod/swap.mod", "replace = gfx"));
    ASSERT_TRUE(WriteTestFile("mod/more.mod", "extend = gfx"));
    ASSERT_TRUE(WriteTestFile("mod/more/gfx/cursors/busy.ani", "x"));
    struct Case { const char* mod; std::string normal; std::string busy; };
    for (const Case& c : {Case{"", "gfx/cursors/normal.cur", "gfx/cursors/busy.ani"},
                          Case{"swap", "mod\\swap\\gfx/cursors/normal.cur", "mod\\swap\\gfx/cursors/busy.ani"},
                          Case{"more", "gfx/cursors/normal.cur", "mod\\more\\gfx/cursors/busy.ani"}}) {
        GetDirectorySettings().LoadMod(c.mod);
        const std::vector<std::string> files = GetCursorFiles();
        ASSERT_EQ(files.size(), 10u) << c.mod;
        EXPECT_EQ(files[CURSOR_NORMAL], c.normal) << c.mod;
        EXPECT_EQ(files[CURSOR_BUSY], c.busy) << c.mod;
        EXPECT_EQ(files[9], c.normal.substr(0, c.normal.size() - 10) + "exploration.cur") << c.mod;
    }
    GetDirectorySettings().LoadMod("");
    DestroySystemInterface();
}

TEST(ZAMCursors, TheSampleGameCursorsDecode) {
    struct Case { int index; SPoint hotSpot; };
    for (const Case c : {Case{CURSOR_NORMAL, {0, 0}}, Case{CURSOR_BUSY, {16, 16}}, Case{2, {0, 0}}, Case{3, {16, 16}},
                         Case{4, {0, 0}}, Case{5, {16, 16}}, Case{6, {16, 16}}, Case{7, {16, 16}}, Case{8, {16, 16}},
                         Case{9, {16, 16}}}) {
        const std::string path = std::string(OSTREL_DATA) + "/" + GetCursorFiles()[static_cast<size_t>(c.index)];
        SCursorImage image;
        ASSERT_TRUE(DecodeCursorFile(ReadTestFile(path), image)) << path;
        EXPECT_EQ(image.width, 32) << path;
        EXPECT_EQ(image.height, 32) << path;
        EXPECT_EQ(image.hotSpot, c.hotSpot) << path;
    }
}

// A screen of a multiplayer game watches the application's session through its handler. When the main
// loop did not leave it (a frame threw, or the screen never became current), the application's
// teardown lets it go before the session: no handler reaches a deleted session (the sanitizers watch).
TEST(ZAMApplicationTeardown, AScreenThatWatchesTheSessionLetsItGoFirst) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    {
        CZAMApplication application(GetSystemInterface(), &CSettings::GetInstance());
        auto* screen = new CInGameIdler;
        screen->SetSession(application.GetSession());
        screen->CreateMultiplayerHandler();
        application.SetIdler(screen);
    }
    DestroySystemInterface();
}
