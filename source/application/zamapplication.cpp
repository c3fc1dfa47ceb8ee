// The game's application: start-up of defines, window, cursors, sound, the definition databases and the
// map, then the front end; the destructor releases the game's single instances in the teardown order.
#include "application/zamapplication.h"

#include "application/frontendidler.h"
#include "base/exception.h"
#include "definitions/defines.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "definitions/settings.h"
#include "event/eventmanager.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "map/map.h"
#include "mappresentation/graphicalmap.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/input.h"
#include "sound/dxmusic.h"
#include "sound/music.h"
#include "sound/zamsound.h"

CZAMApplication::CZAMApplication(CSystemInterface* system, CSettings* settings)
    : CApplication(system, settings, "ZAM", "ZAM v2.2") {}

CZAMApplication::~CZAMApplication() {
    // The graphical map goes with the databases, before the map.
    ReleaseDefinitionDatabases();
}

void CZAMApplication::InitGraphicalMap() {
    ::InitGraphicalMap(m_graphics.get(), m_graphics.get());
}

CGraphicalMap* CZAMApplication::GetGraphicalMap() const { return ::GetGraphicalMap(); }

void CZAMApplication::Init() {
    LOG(LOG_KERNEL_RELEASE) << "Initialise Defines" << std::endl;
    CDefines::GetInstance().Load(GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, "defines.txt"));
    LOG(LOG_KERNEL_RELEASE) << "App Init" << std::endl;
    CApplication::Init();
    InitCursors();
    InitSound();
    LOG(LOG_KERNEL_RELEASE) << "Initialise Graphics..." << std::endl;
    m_graphics.reset();
    m_graphics = std::make_unique<CZAMGraphics>(GetWindow(), GetGraphicsSettings());
    LOG(LOG_KERNEL_RELEASE) << "Graphics Done" << std::endl;
    m_graphics->ReadGraphicsDefinitions();
    CReader reader(new CTextLexer(SOUND_DEFINITION_FILE), "UNNAMED_SESSION");
    GetSound()->LoadSoundDefinitions(reader);
    LoadDefinitionDatabasesWithMap(m_graphics.get());
    LoadNativeTypes(*GetMap());
    LoadGameEvents(m_graphics.get());
    // The game state starts at the default start date, and the world shows the history up to it.
    GetCurrentGameState().SetCurrentDate(DEFAULT_START_DATE);
    GetCurrentGameState().Init();
    ReplayHistoryToCurrentDate();
    auto* frontEnd = new CFrontEndIdler(m_frameLimit);
    SetIdler(frontEnd);
}

std::vector<std::string> GetCursorFiles() {
    // By index: the normal pointer, the busy pointer the screens show while they load, then the
    // pointers of the map interface.
    static const char* const files[] = {
        "/cursors/normal.cur",        "/cursors/busy.ani",        "/cursors/cant_move.cur",
        "/cursors/dragselect.ani",    "/cursors/selected.cur",    "/cursors/no_move.ani",
        "/cursors/friendly_move.ani", "/cursors/attack_move.ani", "/cursors/embark.cur",
        "/cursors/exploration.cur",
    };
    std::vector<std::string> paths;
    for (const char* file : files) paths.push_back(GetDirectorySettings().GetDataFilePath(DATA_FOLDER_GFX, file));
    return paths;
}

void CZAMApplication::InitCursors() {
    LOG(LOG_KERNEL_RELEASE) << "Cursors Defines" << std::endl;
    GetMouse()->LoadCursors(GetCursorFiles());
    GetMouse()->SetCursor(CURSOR_BUSY);
    ShowCursor(true);
}

void CZAMApplication::InitSound() {
    LOG(LOG_KERNEL_RELEASE) << "Sound..." << std::endl;
    if (GetSettings().IsSoundSwitchedOff()) {
        LOG(LOG_SETUP) << "Sound disabled (mastervolume is set to a negative value in settings.txt)." << std::endl;
        SetMusic(new CNullMusic);
        SetSound(new CNullSound);
        return;
    }
    // Without an audio device the player and the sound system fail to start: silence stands in.
    try {
        SetMusic(new CDirectShowMusic);
    } catch (const CException& exception) {
        LOG(LOG_SETUP) << "Failed to initialize music: " << exception.GetDescription() << std::endl;
        SetMusic(new CNullMusic);
    }
    try {
        SetSound(new CZAMDirectSound);
    } catch (const CException&) {
        SetSound(new CNullSound);
        LOG(LOG_SETUP) << "Failed to initialize sound. Sound card not installed." << std::endl;
    }
}
