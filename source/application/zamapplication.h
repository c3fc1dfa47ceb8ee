// The game's application: the engine's application with the game's name and version, whose
// initialisation reads the defines, opens the window, loads the cursors, sets up sound and music,
// reads the sound definitions and installs the front end as the first screen.
#pragma once

#include "mappresentation/zamgraphics.h"
#include "platform/application.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGraphicalMap;
class CSettings;

class CZAMApplication : public CApplication {
public:
    // The name "ZAM" and the version text "ZAM v2.2".
    CZAMApplication(CSystemInterface* system, CSettings* settings);
    // Releases the game's single instances in the teardown order.
    ~CZAMApplication() override;

    void Init() override;

    // Makes the graphical map and builds the world, once: the front end's first initialisation calls it.
    void InitGraphicalMap();
    // The one graphical map; none before InitGraphicalMap.
    CGraphicalMap* GetGraphicalMap() const;

    // The front end ends the program after this many frames; 0 (the default) never.
    void SetFrameLimit(int frames) { m_frameLimit = frames; }

private:
    // Loads the cursor files into the mouse (a file that fails gives the arrow) and shows the busy
    // cursor until the first screen is ready.
    void InitCursors();
    void InitSound();

    int m_frameLimit = 0;
    // The game's graphics object, made on the main window by Init; the map keeps a pointer to it, and
    // the map goes in the destructor's releases, before this member.
    std::unique_ptr<CZAMGraphics> m_graphics;
};

// The cursors of the game, by index.
enum : int32_t {
    CURSOR_NORMAL = 0,
    CURSOR_BUSY = 1,
};
// The paths of the cursor files, by cursor index: the files of "cursors" in the graphics folder,
// taken from the active mod as its mode for that folder says.
std::vector<std::string> GetCursorFiles();

// The sound definition file, read after the sound object is installed.
constexpr const char* SOUND_DEFINITION_FILE = "interface\\sound.sfx";
