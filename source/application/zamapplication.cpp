// The game's application: start-up of defines, window, cursors, sound, the graphics and interface
// definitions, the definition databases with the map, the events, the sound effects and the game
// state, then the front end and the data checksum; the destructor releases the game's single
// instances in the teardown order.
#include "application/zamapplication.h"

#include "application/checksum.h"
#include "application/headlessgame.h"
#include "base/exception.h"
#include "definitions/defines.h"
#include "frontend/bookmark.h"
#include "frontend/frontend.h"
#include "definitions/definitiondatabase.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "definitions/settings.h"
#include "event/eventmanager.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "map/map.h"
#include "mappresentation/graphicalmap.h"
#include "net/session.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/clock.h"
#include "platform/idler.h"
#include "platform/input.h"
#include "platform/systeminterface.h"
#include "random/random.h"
#include "sound/dxmusic.h"
#include "sound/music.h"
#include "sound/zamsound.h"
#include "text/textdatabase.h"

#include <exception>

CZAMApplication::CZAMApplication(CSystemInterface* system, CSettings* settings)
    : CApplication(system, settings, "ZAM", "ZAM v2.2"),
      m_clock(system->CreateClock()),
      m_session(std::make_unique<CSession>(GetLocalSessionParameters())),
      // A volume of 0 silences the game as the file's negative switch does.
      m_soundDisabled(settings->IsSoundSwitchedOff() || settings->GetMasterVolume() < 0.01f) {}

CZAMApplication::~CZAMApplication() {
    // A screen may watch the session (a multiplayer game's handler) and uses the graphics, the GUI and
    // the graphical map, while the application's part deletes the screens only after all of them: the
    // current screen lets go of what it built (the end of the main loop has done that already; a frame
    // that threw, or a start-up that failed, has not), then the screens go now.
    GetIdler()->Exit();
    ReleaseIdlers();
    ReleaseBookmarkList();
    m_clock.reset();
    m_session.reset();
    // The graphical map goes with the databases, before the map.
    ReleaseDefinitionDatabases();
    m_gui.reset();
}

void CZAMApplication::SetSession(CSession* session) {
    if (session == m_session.get()) return;
    m_session.reset(session);
}

void CZAMApplication::UpdateSessions() {
    SetRandomScopeFlag(false);
    if (m_session) m_session->Update();
    SetRandomScopeFlag(true);
    if (m_secondSession) m_secondSession->Update();
}

void CZAMApplication::InitGraphicalMap() {
    if (m_graphics) BuildGameWorld(*m_graphics);
}

void BuildGameWorld(CZAMGraphics& graphics) {
    CMap* map = GetMap();
    if (GetGraphicalMap() != nullptr || map == nullptr) return;
    const double start = GetTime();
    ::InitGraphicalMap(&graphics, &graphics);
    LOG(LOG_TIMING) << "Initialising Graphical Mhhap <" << GetTime() - start << ">" << std::endl;
    // The world's meshes are built: the provinces' pixel lists have served.
    map->ClearTemplatePixels();
    LoadNativeTypes(*map);
}

CGraphicalMap* CZAMApplication::GetGraphicalMap() const { return ::GetGraphicalMap(); }

void CZAMApplication::LogTiming(const char* label) {
    const double now = m_clock->GetTime();
    LOG(LOG_TIMING) << label << now - m_timingPoint << ">" << std::endl;
    m_timingPoint = now;
}

void CZAMApplication::DrawLoadingScreen(const char* key, bool advance) {
    m_graphics->DrawLoadingScreen(LocalizeKey(OSTREL_TEXT_SOURCE, key), true, advance);
}

void CZAMApplication::Init() {
    const std::string definesPath = GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, "defines.txt");
    LOG(LOG_KERNEL_RELEASE) << "Initialise Defines" << std::endl;
    CDefines::GetInstance().Load(definesPath);
    m_clock->Start();
    m_timingPoint = m_clock->GetTime();
    LOG(LOG_KERNEL_RELEASE) << "App Init" << std::endl;
    CApplication::Init();
    InitCursors();
    InitSound();
    LogTiming("Initiliasing Music & Sound<");
    LOG(LOG_KERNEL_RELEASE) << "Initialise Graphics..." << std::endl;
    m_graphics.reset();
    m_graphics = std::make_unique<CZAMGraphics>(GetWindow(), GetGraphicsSettings(), m_graphicsSystem);
    LOG(LOG_KERNEL_RELEASE) << "Graphics Done" << std::endl;
    LoadGraphicalCultureTypes();
    m_graphics->ReadGraphicsDefinitions();
    // The common types (section 0: the buttons, shields and frames of every screen) load once here;
    // the front end and the game load and unload only their own sections.
    m_graphics->LoadCommonTypes();
    LogTiming("Loading .gfx files <");
    DrawLoadingScreen("LOADING_MAP_SPRITES", true);
    // The animated unit models come with the map's unit presentation; the stage keeps its place.
    LogTiming("Loading Animanted Map-Sprites<");
    DrawLoadingScreen("LOADING_GUI_DEF", false);
    LoadGuiDefinitions();
    LogTiming("Loading GUI <");
    LoadDefinitions();
    // The events' stage draws its loading screen and logs its own timing line, "Loading Events <".
    LoadGameEvents(m_graphics.get());
    m_timingPoint = m_clock->GetTime();
    DrawLoadingScreen("LOADING_SOUNDS", false);
    LoadSoundEffects();
    LogTiming("Loading Soundeffects <");
    // The flags come with the map's flag presentation; the stage keeps its place.
    LogTiming("Loading Flags <");
    // The game state starts at the default start date, and the world shows the history up to it.
    GetCurrentGameState().SetCurrentDate(DEFAULT_START_DATE);
    GetCurrentGameState().Init();
    ReplayHistoryToCurrentDate();
    SetIdler(MakeFrontEnd(*m_graphics, *m_gui));
    LogTiming("Idler Initialised <");
    ComputeDataChecksum();
    // The start bookmarks of the game set-up.
    LoadBookmarkFile();
}

CZAMIdler* CZAMApplication::MakeFrontEnd(CZAMGraphics& graphics, CZAMGui& gui) {
    auto* frontEnd = new CFrontEnd(graphics, gui, *this);
    frontEnd->SetFrameLimit(m_frameLimit);
    return frontEnd;
}

void CZAMApplication::LoadGuiDefinitions() {
    m_gui.reset();
    m_gui = std::make_unique<CZAMGui>(*m_graphics, this);
    ReadGuiDefinitions(*m_gui);
}

void CZAMApplication::LoadDefinitions() {
    try {
        // The graphical culture types were read after the graphics object was made.
        LoadDefinitionDatabasesWithMap(m_graphics.get(), false);
    } catch (const CFileException& exception) {
        const std::string text = "File exception:\n" + exception.GetDescription();
        LOG(LOG_ERROR) << text << std::endl;
        ShowMessageBox(text, "File exception!");
        m_failureShown = true;
        throw;
    } catch (...) {
        const std::string text = "Unknown error while loading files!\n";
        LOG(LOG_ERROR) << text << std::endl;
        ShowMessageBox(text, "Unknown exception!");
        m_failureShown = true;
        throw;
    }
}

void CZAMApplication::LoadSoundEffects() {
    CReader reader(new CTextLexer(SOUND_DEFINITION_FILE), "UNNAMED_SESSION");
    GetSound()->LoadSoundDefinitions(reader);
}

void CZAMApplication::ComputeDataChecksum() {
    DrawLoadingScreen("CREATING_CHKSUM", true);
    const double start = m_clock->GetTime();
    CVersion& version = GetGameVersion();
    AddDataChecksum(version, GetMap() ? GetMap()->GetCacheStampBytes() : std::vector<uint8_t>(), GetProgramFilePath());
    LOG(LOG_TIMING) << "Creating checksum for all files took " << m_clock->GetTime() - start << " seconds." << std::endl;
    LOG(LOG_SETUP) << GetChecksumLine(version) << std::endl;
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
    if (m_soundDisabled) {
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
