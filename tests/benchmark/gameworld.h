// The world of the game benchmarks: the sample game or the generated large world written into a
// temporary folder, loaded as the headless mode loads a game folder, its game started at 1453.5.30 on a
// local session, with a GUI and an application made when first asked for. The process's foundation
// (system interface, id registry, command prototypes, log outputs) is made with the first world.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "application/headlessgame.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "base/exception.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "definitions/settings.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "id/id.h"
#include "largemap.h"
#include "log/logfiles.h"
#include "mappresentation/zamgraphics.h"
#include "net/session.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "text/textdatabase.h"

enum EWorld { SampleWorld = 0, LargeWorld = 1 };

class CGameWorld {
public:
    // The folder is a temporary one named after the benchmark.
    CGameWorld(EWorld kind, const char* name) : m_kind(kind) {
        static const bool foundation = [] {
            SetSystemInterface(std::make_unique<CPosixSystemInterface>());
            InitIdRegistry(0, 1);
            RegisterCommandPrototypes();
            return true;
        }();
        (void)foundation;
        m_folder = std::filesystem::temp_directory_path() /
                   ("ostrel-bench-" + std::string(name) + "-" + std::to_string(kind) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
        if (kind == SampleWorld) LinkSampleGame(m_folder, OSTREL_DATA);
        else WriteLargeWorld(".", OSTREL_DATA);
        static const bool logs = [] {
            CreateLogOutputs();
            return true;
        }();
        (void)logs;
        GetDirectorySettings().LoadMod("");
        InitTexts(m_folder);
        try {
            LoadHeadlessGameFolder(m_graphics);
        } catch (const CFileException& exception) {
            m_error = "the world did not load: " + exception.GetText();
            return;
        }
        m_screen = StartHeadlessGame(m_session, "1453.5.30");
        m_started = m_screen != nullptr;
        if (!m_started) m_error = "the game did not start";
    }
    ~CGameWorld() {
        m_screen.reset();
        // The application's teardown releases the databases of the world too.
        m_gui.reset();
        m_application.reset();
        ReleaseDefinitionDatabases();
        SetTextDatabase(nullptr);
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CGameWorld(const CGameWorld&) = delete;
    CGameWorld& operator=(const CGameWorld&) = delete;

    EWorld GetKind() const { return m_kind; }
    CSession& GetSession() { return m_session; }
    CZAMGraphics& GetGraphics() { return m_graphics; }
    // The game back at the bookmark as the set-up makes a new game, no screen entering it yet.
    void PrepareNewGame() {
        m_screen.reset();
        DestroyCurrentGameState();
        GetCurrentGameState().Init();
        ResetHistoryForNewGame();
        MoveHistoryToDate(CZAMDate(std::string("1453.5.30")));
        GetCurrentGameState().SetNewGameSeed(HEADLESS_GAME_SEED);
    }
    // The GUI with the folder's interface and an application on an offscreen window, made once.
    CZAMGui& GetGui() {
        if (!m_gui) {
            m_gui = std::make_unique<CZAMGui>(m_graphics, nullptr);
            ReadGuiDefinitions(*m_gui);
        }
        return *m_gui;
    }
    CZAMApplication& GetApplication() {
        if (!m_application) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            m_application = std::make_unique<CZAMApplication>(GetSystemInterface(), &CSettings::GetInstance());
        }
        return *m_application;
    }
    bool IsStarted() const { return m_started; }
    const std::string& GetError() const { return m_error; }

private:
    EWorld m_kind;
    std::filesystem::path m_folder;
    CZAMGraphics m_graphics;
    CSession m_session{GetLocalSessionParameters()};
    std::unique_ptr<CHeadlessIdler> m_screen;
    bool m_started = false;
    std::string m_error;
    std::unique_ptr<CZAMGui> m_gui;
    std::unique_ptr<CZAMApplication> m_application;
};

