// The game's application: the engine's application with the game's name and version, the graphics
// object, the GUI, the sessions and the start-up clock. Its initialisation loads, in a fixed order and
// drawing the loading screen as it goes, the defines, cursors, sound and music, the graphics and
// interface definitions, the definition databases with the map and the history, the events, the sound
// effects and the game state at the default start date, makes the front end the pending idler and
// sums the rule data into the version record. The destructor releases the game's single instances.
#pragma once

#include "application/zamgui.h"
#include "mappresentation/zamgraphics.h"
#include "platform/application.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClock;
class CGraphicalMap;
class CSession;
class CSettings;
class CZAMIdler;

class CZAMApplication : public CApplication {
public:
    // The name "ZAM" and the version text "ZAM v2.2"; the initial session (a local one), the start-up
    // clock, and sound switched off when the settings' master volume is below 0.01.
    CZAMApplication(CSystemInterface* system, CSettings* settings);
    // The screens let go of the session first (a screen the main loop did not leave is left here);
    // then the game's single instances are released in the teardown order.
    ~CZAMApplication() override;

    void Init() override;

    // Makes the graphical map and builds the world, once: the front end's first initialisation calls it
    // (BuildGameWorld).
    void InitGraphicalMap();
    // The one graphical map; none before InitGraphicalMap.
    CGraphicalMap* GetGraphicalMap() const;

    // The definition databases, the map and the history, drawing the loading screen between them. A
    // failure is logged and shown in a box ("File exception!" or "Unknown exception!") and thrown on.
    void LoadDefinitions();
    // The sound definitions of "interface\sound.sfx" into the current sound object.
    void LoadSoundEffects();
    // Adds the byte sums of the rule data and the program file to the game's version record and logs
    // "Checksum is ..." under "Setup".
    void ComputeDataChecksum();

    // The current game session, never none; SetSession deletes the one before when it differs.
    CSession* GetSession() const { return m_session.get(); }
    void SetSession(CSession* session);
    // The metaserver lobby's session (not owned).
    CSession* GetSecondSession() const { return m_secondSession; }
    void SetSecondSession(CSession* session) { m_secondSession = session; }
    // Once a frame: the game session's update in the synchronised random scope, then the lobby's.
    void UpdateSessions();
    const std::string& GetMetaserverUserName() const { return m_metaserverUserName; }
    void SetMetaserverUserName(const std::string& name) { m_metaserverUserName = name; }
    const std::string& GetMetaserverLoginData() const { return m_metaserverLoginData; }
    void SetMetaserverLoginData(const std::string& data) { m_metaserverLoginData = data; }

    CZAMGraphics* GetGraphics() const { return m_graphics.get(); }
    CZAMGui* GetGui() const { return m_gui.get(); }
    bool IsSoundDisabled() const { return m_soundDisabled; }
    // True when the start-up has shown a failure in a box already (the program entry shows no second).
    bool HasShownFailure() const { return m_failureShown; }

    // The graphics system that Init makes the graphics object on; none (the default) the platform's.
    void SetGraphicsSystem(std::shared_ptr<CGfxSystem> system) { m_graphicsSystem = std::move(system); }

    // The front end ends the program after this many frames; 0 (the default) never.
    void SetFrameLimit(int frames) { m_frameLimit = frames; }
    // A new front end on the graphics and GUI (the application's own, which every screen shares), with
    // the frame limit: the first screen, and the one a finished game returns to. The caller hands it to
    // SetIdler.
    CZAMIdler* MakeFrontEnd(CZAMGraphics& graphics, CZAMGui& gui);

private:
    // Loads the cursor files into the mouse (a file that fails gives the arrow) and shows the busy
    // cursor until the first screen is ready.
    void InitCursors();
    void InitSound();
    // The interface folder's ".gui" files into a new GUI, then its types resolved.
    void LoadGuiDefinitions();
    // A line under "Timing": the label, the seconds since the last timing point and ">"; the point
    // moves to now.
    void LogTiming(const char* label);
    // A loading-screen frame with the localised text of the key.
    void DrawLoadingScreen(const char* key, bool advance);

    std::shared_ptr<CGfxSystem> m_graphicsSystem;
    std::unique_ptr<CZAMGraphics> m_graphics;
    std::unique_ptr<CZAMGui> m_gui;
    std::unique_ptr<CClock> m_clock;
    std::unique_ptr<CSession> m_session;
    CSession* m_secondSession = nullptr;
    std::string m_metaserverUserName;
    std::string m_metaserverLoginData;
    bool m_soundDisabled = false;
    int m_frameLimit = 0;
    bool m_failureShown = false;
    double m_timingPoint = 0.0;
};

// The cursors of the game, by index.
enum : int32_t {
    CURSOR_NORMAL = 0,
    CURSOR_BUSY = 1,
    CURSOR_CANNOT_MOVE = 2,
    CURSOR_DRAG_SELECT = 3,
    CURSOR_SELECTED = 4,
    CURSOR_NO_MOVE = 5,
    CURSOR_FRIENDLY_MOVE = 6,
    CURSOR_ATTACK_MOVE = 7,
    CURSOR_EMBARK = 8,
    CURSOR_EXPLORATION = 9,
};
// The paths of the cursor files, by cursor index: the files of "cursors" in the graphics folder,
// taken from the active mod as its mode for that folder says.
std::vector<std::string> GetCursorFiles();

// The world built on the graphics object, when the program has no graphical map yet and the game map
// exists: the graphical map made (its time logged under "Timing"), the map's pixel lists released,
// and the native types of "natives.txt" read (the native uprisings need them). The front end's first
// start does it, and the headless load, which has no front end.
void BuildGameWorld(CZAMGraphics& graphics);

// The sound definition file, read after the events; a fixed path that no mod replaces.
constexpr const char* SOUND_DEFINITION_FILE = "interface\\sound.sfx";
