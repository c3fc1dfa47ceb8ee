// The headless mode of the game: no window and no sound. It loads the game folder as the application
// does, starts a new game at a bookmark (or loads a saved game) with every country run by the computer,
// plays a number of days through the session's command path, as the clock of a running game does, and
// saves the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/zamdate.h"

struct SHeadlessOptions {
    // The bookmark a new game starts at; a saved game is loaded instead when loadPath is set.
    std::string startDate = "1453.5.30";
    std::string loadPath;
    // The days to play, 0 or more.
    int32_t days = 0;
    // Where the game is saved at the end; nothing is saved when empty.
    std::string savePath;
};

// The bookmarks a new game may start at, earliest first.
const std::vector<CZAMDate>& GetHeadlessBookmarks();

// Reads the words after "-headless": "-start <date>", "-load <file>", "-days <n>", "-save <file>", in
// any order. Returns false, with the reason in error, for an unknown word, a missing or bad value, a
// negative day count or a start date that is no bookmark.
bool ParseHeadlessOptions(const std::vector<std::string>& words, SHeadlessOptions& options, std::string& error);

// Plays the game as the options say, with the program's foundation (platform, logs, ids, command
// prototypes, settings and texts) already in place; returns the exit code: 0 when the days were played
// and the game saved, 1 when the game folder could not be read, the game did not start or load, a day
// did not come, or the save failed (each logged).
int RunHeadlessGame(const SHeadlessOptions& options);
