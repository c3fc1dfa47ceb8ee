// The headless mode: the game folder loaded without window or sound, a game started or loaded with
// every country run by the computer, days played through a local session, and the game saved.
#include "application/headlessgame.h"

#include "frontend/bookmark.h"

#include <charconv>
#include <cstring>
#include <memory>

#include "application/zamapplication.h"
#include "base/exception.h"
#include "definitions/defines.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "event/eventmanager.h"
#include "file/pathresolver.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "map/map.h"
#include "message/messagehandler.h"
#include "military/mercenarypool.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/zamgraphics.h"
#include "net/session.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "random/random.h"
#include "sound/music.h"
#include "sound/sound.h"

SSessionParameters GetLocalSessionParameters() {
    SSessionParameters parameters;
    parameters.name = "InitialSession";
    parameters.addressText = "NoAdress";
    parameters.basicType = SESSION_BASIC_LOCAL;
    parameters.port = 666;
    parameters.peerLimit = 32;
    return parameters;
}

namespace {

bool ParseDays(const std::string& text, int32_t& days) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, days);
    return error == std::errc() && last == end && days >= 0;
}

}  // namespace

bool SaveHeadlessGame(const std::string& path) {
    if (!GetCurrentGameState().SaveGame(CProgramPath(path))) return false;
    LOG(LOG_SETUP) << "Headless: saved " << path << std::endl;
    return true;
}

bool LoadHeadlessGame(const std::string& path) {
    if (!GetCurrentGameState().LoadFromFile(CProgramPath(path))) return false;
    LOG(LOG_SETUP) << "Headless: loaded " << path << std::endl;
    return true;
}

void LoadHeadlessGameFolder(CZAMGraphics& graphics) {
    CDefines::GetInstance().Load(GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, "defines.txt"));
    graphics.ReadGraphicsDefinitions();
    CReader reader(new CTextLexer(SOUND_DEFINITION_FILE), "UNNAMED_SESSION");
    GetSound()->LoadSoundDefinitions(reader);
    LoadDefinitionDatabasesWithMap(&graphics);
    LoadGameEvents(&graphics);
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(DEFAULT_START_DATE);
    game.Init();
    ReplayHistoryToCurrentDate();
    LoadBookmarkFile();
    // The world is built where the front end would build it, so that coastal flags and modifiers match
    // a windowed run; it also stamps the map caches. A folder loaded again gets a world of its own.
    DestroyGraphicalMap();
    BuildGameWorld(graphics);
}

CHeadlessIdler::CHeadlessIdler(CSession& session) {
    SetSession(&session);
    GetCurrentGameState().PrepareStartAtConstruction(*this);
}

CHeadlessIdler::~CHeadlessIdler() {
    CCurrentGameState* state = PeekCurrentGameState();
    if (state && state->GetIdler() == this) state->SetIdler(nullptr);
    if (CMap* map = GetMap(); map && map->GetIdler() == this) map->SetIdler(nullptr);
}

void CHeadlessIdler::Init() {
    CCurrentGameState& state = GetCurrentGameState();
    state.PrepareStartAtInit();
    if (!state.IsLoadedGame()) state.MonthlyPass();
    state.SetGameStarted(true);
    // A loaded game goes on with the pool its save brought.
    if (!state.IsLoadedGame()) CMercenaryPool::GetInstance().Rebuild();
    UpdateProvinceVisibility();
    state.CheckConsistency();
    if (!state.IsTutorial()) CMessageHandler::GetInstance().Enable();
}

std::unique_ptr<CHeadlessIdler> EnterHeadlessGame(CSession& session) {
    auto idler = std::make_unique<CHeadlessIdler>(session);
    idler->Init();
    if (!GetCurrentGameState().IsGameStarted()) return nullptr;
    return idler;
}

std::unique_ptr<CHeadlessIdler> StartHeadlessGame(CSession& session, const std::string& startDate, int32_t seed) {
    // The set-up's replay to the bookmark; every controller stays with the computer.
    MoveHistoryToDate(CZAMDate(startDate));
    // Two runs from one start play alike: the game's generator starts from a fixed seed, not the clock.
    GetCurrentGameState().SetNewGameSeed(seed);
    return EnterHeadlessGame(session);
}

namespace {

// The days from the calendar's start to the game's date: what the generators seeded "from the time"
// read while headless days are played, so that two runs from the same start play alike.
int64_t GameDayCount() {
    return static_cast<int64_t>(GetCurrentGameState().GetCurrentDate().GetTime() / CZAMDate::MicrosecondsPerDay);
}

// The game's day count stands for the clock while it lives.
class CGameDayClock {
public:
    CGameDayClock() { SetRandomTimeSource(GameDayCount); }
    ~CGameDayClock() { SetRandomTimeSource(nullptr); }
    CGameDayClock(const CGameDayClock&) = delete;
    CGameDayClock& operator=(const CGameDayClock&) = delete;
};

}  // namespace

bool PlayHeadlessDays(CSession& session, int32_t days) {
    const CGameDayClock clock;
    CCurrentGameState& game = GetCurrentGameState();
    for (int32_t day = 0; day < days; ++day) {
        const CZAMDate before = game.GetCurrentDate();
        game.AdvanceClock(CCurrentGameState::GetSecondsPerDay(game.GetSpeed()));
        session.Update();
        // The orders the day posted (a bank loan, a bankruptcy) are executed by the next frame's update,
        // and those the computer players post as they think by the one after: a day ends with nothing
        // under way, so that a save made between two days holds all the game has been told to do.
        session.Update();
        while (!game.GetAIThinkQueue().IsEmpty()) game.RunAIQueue();
        session.Update();
        if (game.GetCurrentDate().GetTime() == before.GetTime()) {
            LOG(LOG_ERROR) << "Headless: no day came after " << before.ToString() << std::endl;
            return false;
        }
    }
    LOG(LOG_SETUP) << "Headless: played " << days << " days to " << game.GetCurrentDate().ToString() << std::endl;
    return true;
}

namespace {

// Starts the game, plays and saves it; the game folder is loaded.
bool PlayGame(const SHeadlessOptions& options) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetComputerPlayersThinking(options.computerPlayers);
    if (!options.loadPath.empty() && !LoadHeadlessGame(options.loadPath)) return false;
    CSession session(GetLocalSessionParameters());
    game.SetSpeed(CGameState::MaxSpeed);
    const std::unique_ptr<CHeadlessIdler> screen =
        options.loadPath.empty() ? StartHeadlessGame(session, options.startDate) : EnterHeadlessGame(session);
    if (!screen || !PlayHeadlessDays(session, options.days)) return false;
    return options.savePath.empty() || SaveHeadlessGame(options.savePath);
}

}  // namespace

std::vector<CZAMDate> GetHeadlessBookmarks() {
    std::vector<CZAMDate> dates;
    for (auto* node = GetBookmarkList().GetHead(); node != nullptr; node = node->next) {
        if (!node->removed) dates.push_back(node->value.GetDate());
    }
    return dates;
}

bool IsHeadlessBookmark(const std::string& startDate) {
    CZAMDate date;
    if (!date.FromString(startDate)) return false;
    for (const CZAMDate& known : GetHeadlessBookmarks()) {
        if (known.GetTime() == date.GetTime()) return true;
    }
    return false;
}

bool ParseHeadlessOptions(const std::vector<std::string>& words, SHeadlessOptions& options, std::string& error) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "-noai") {
            options.computerPlayers = false;
            continue;
        }
        if (word != "-start" && word != "-load" && word != "-days" && word != "-save") {
            error = "unknown word \"" + word + "\"";
            return false;
        }
        if (i + 1 >= words.size() || words[i + 1].empty()) {
            error = word + " needs a value";
            return false;
        }
        const std::string& value = words[++i];
        if (word == "-start") {
            // Whether it is a bookmark is known once the game folder's bookmarks are read.
            CZAMDate date;
            if (!date.FromString(value)) {
                error = "the start date " + value + " is no date";
                return false;
            }
            options.startDate = value;
        } else if (word == "-load") {
            options.loadPath = value;
        } else if (word == "-save") {
            options.savePath = value;
        } else if (!ParseDays(value, options.days)) {
            error = "the day count " + value + " is no number of 0 or more";
            return false;
        }
    }
    return true;
}

int RunHeadlessGame(const SHeadlessOptions& options) {
    LOG(LOG_KERNEL_RELEASE) << "Headless run" << std::endl;
    SetMusic(new CNullMusic);
    SetSound(new CNullSound);
    bool played = false;
    bool noBookmark = false;
    {
        CZAMGraphics graphics;
        try {
            LoadHeadlessGameFolder(graphics);
            if (options.loadPath.empty() && !IsHeadlessBookmark(options.startDate)) {
                LOG(LOG_ERROR) << "Headless: the start date " << options.startDate << " is no bookmark" << std::endl;
                noBookmark = true;
            } else {
                played = PlayGame(options);
            }
        } catch (const CFileException& exception) {
            LOG(LOG_OSTREL_ERROR) << "File exception: " << exception.GetText() << std::endl;
        } catch (...) {
            // The program's entry reports it; the game's single instances still go before the graphics.
            ReleaseDefinitionDatabases();
            throw;
        }
        // The game's single instances go before the graphics the map keeps a pointer to.
        ReleaseDefinitionDatabases();
    }
    SetSound(nullptr);
    SetMusic(nullptr);
    LOG(LOG_KERNEL_RELEASE) << (played ? "Headless run done" : "Headless run failed") << std::endl;
    // A start that is no bookmark is refused as the words that cannot be played are.
    if (noBookmark) return 2;
    return played ? 0 : 1;
}
