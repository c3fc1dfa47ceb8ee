// The headless mode of the game: no window and no sound. It loads the game folder as the application
// does, starts a new game at a bookmark (or loads a saved game) with every country run by the computer,
// plays a number of days through the session's command path, as the clock of a running game does, and
// saves the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "application/zamidler.h"
#include "definitions/zamdate.h"
#include "net/session.h"

class CZAMGraphics;

struct SHeadlessOptions {
    // The bookmark a new game starts at; a saved game is loaded instead when loadPath is set.
    std::string startDate = "1453.5.30";
    std::string loadPath;
    // The days to play, 0 or more.
    int32_t days = 0;
    // Where the game is saved at the end; nothing is saved when empty.
    std::string savePath;
    // Whether the computer players think and run their month ("-noai" turns them off).
    bool computerPlayers = true;
};

// The dates a new game may start at: those of the bookmark list, in file order (the headless load reads
// the game folder's bookmarks file).
std::vector<CZAMDate> GetHeadlessBookmarks();
// Whether the text is a date of the bookmark list.
bool IsHeadlessBookmark(const std::string& startDate);

// Reads the words after "-headless": "-start <date>", "-load <file>", "-days <n>", "-save <file>" and
// "-noai", in any order. Returns false, with the reason in error, for an unknown word, a missing or bad value, a
// negative day count or a start date that is no date (whether it is a bookmark is checked once the game
// folder is loaded: the run then ends with exit code 2).
bool ParseHeadlessOptions(const std::vector<std::string>& words, SHeadlessOptions& options, std::string& error);

// Plays the game as the options say, with the program's foundation (platform, logs, ids, command
// prototypes, settings and texts) already in place; returns the exit code: 0 when the days were played
// and the game saved, 1 when the game folder could not be read, the game did not start or load, a day
// did not come, or the save failed (each logged); 2 when the start date is no bookmark of the folder.
int RunHeadlessGame(const SHeadlessOptions& options);

// The parts of a headless run, also for the measurements of a running game.
// The session of a single-player game: this machine holds the authority and executes its own days.
SSessionParameters GetLocalSessionParameters();
// The database loading of the application's start-up, without window, cursors or sound: the defines,
// the sound definitions, the databases with the map, the native types, the events, then a new game at the default
// start date with the history replayed to it. Throws CFileException as the start-up does.
void LoadHeadlessGameFolder(CZAMGraphics& graphics);
// The base seed of a new headless game's synchronised generator: the current seed a fresh process
// starts from, so that a run plays as the generator left unseeded played it.
constexpr int32_t HEADLESS_GAME_SEED = 1;
// The screenless idler the headless mode plays through: made on the game as the set-up leaves it (a new
// game at its bookmark, or a saved game read back), it runs the start preparation's construction share
// with the session given, which makes it the game state's and the map's idler; its Init runs the
// initialisation share and what the in-game screen's initialisation does to the game state (a new
// game's first monthly pass, the started mark, a new game's mercenary offers, the consistency check,
// the messages enabled outside a tutorial). It lets go of the game state and the map when it goes.
class CHeadlessIdler : public CScreenlessIdler {
public:
    explicit CHeadlessIdler(CSession& session);
    ~CHeadlessIdler() override;

    void Init() override;
};

// The game as the set-up leaves it entered through a new headless idler on the session; none when the
// game did not start.
std::unique_ptr<CHeadlessIdler> EnterHeadlessGame(CSession& session);
// A new game at the bookmark (the set-up's replay to it), entered as the in-game screen enters it, the
// game's generator set up from the seed with count 0; none when it did not start.
std::unique_ptr<CHeadlessIdler> StartHeadlessGame(CSession& session, const std::string& startDate,
                                                  int32_t seed = HEADLESS_GAME_SEED);
// Plays the days as the clock of a running game does: each day's time posts the daily tick, the session
// executes it and then the orders it posted, and the computer players think until none waits. Meanwhile
// the generators seeded from the time read the game's day count instead of the clock, so that two runs
// from one start play alike. False (logged) when a day does not come.
bool PlayHeadlessDays(CSession& session, int32_t days);
// The game written to the saved game at the path (relative to the game folder) through the game
// state's own save (a temporary file renamed over the path, CR LF). A failure is logged and answers
// false; a save already at the path is kept then.
bool SaveHeadlessGame(const std::string& path);
// The saved game loaded through the game state's own load, which resets the game first and reports a
// broken save: it is logged, the game state is left in set-up and the answer is false.
bool LoadHeadlessGame(const std::string& path);
