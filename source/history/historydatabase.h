// The history database: the history of the world as the history folder tells it, one head per
// province and per country, the diplomatic history, the wars of the history files and the war-history
// head through which every war change is replayed in date order.
//
// It is loaded at start-up and again for every new game (LoadHistory after Clear), replayed between
// two dates so that the world shows any start date (ExecuteHistory), handed to a starting game
// (TransferToGame: the live histories then list the entries up to the start date beside what the game
// records), and serves the daily application of historical advisors, monarchs and leaders.
//
// Folder layout: history\Provinces\<id> - <name>.txt, history\Countries\<TAG> - <name>.txt,
// history\Advisors\*.txt, history\Diplomacy\*.txt and history\Wars\*.txt (one war a file). A mod may
// replace the folder or extend it (its file wins over a game file of the same name, letter case not
// counted; the game's files are read first, then the mod's).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/zamdate.h"

class CDiplomaticHistory;
class CHistoryEntry;
class CProvinceHistory;
class CWar;

class CHistoryDatabase {
public:
    // Empty: no heads, a new diplomatic history and war-history head, no wars.
    CHistoryDatabase();
    ~CHistoryDatabase();
    CHistoryDatabase(const CHistoryDatabase&) = delete;
    CHistoryDatabase& operator=(const CHistoryDatabase&) = delete;

    // Deletes every head (entries a game's live histories still list live on with them) and every war
    // the game has not taken; a new diplomatic history; the war-history head emptied.
    void Clear();
    // Reads the history folder into a cleared database: a head for every map province and every
    // country, then the files of Provinces, Countries, Advisors, Diplomacy and Wars, in that order.
    void LoadHistory();
    // Replays every head from one date to the other (forward or backward), then moves the wars between
    // the active and inactive lists. Equal dates do nothing at all.
    void ExecuteHistory(const CZAMDate& from, const CZAMDate& to);
    // Gives the game's live histories (the provinces', the countries' and the diplomacy's) the entries
    // dated on or before the start date that the game-play options allow (shared, not copied), and
    // hands the wars to the game.
    void TransferToGame(const CZAMDate& startDate);

    // The day's historical advisors (game-play option 1), monarchs (option 0) and leaders (option 2)
    // from the database's heads, for the daily pass of a running game.
    void ApplyHistoricalDay(const CZAMDate& date);

    // The heads by province id and country index; null outside the loaded range.
    CProvinceHistory* GetProvinceHistory(int32_t id) const;
    CHistoryEntry* GetCountryHistory(int32_t index) const;
    int32_t GetProvinceHistoryCount() const { return static_cast<int32_t>(m_provinceHistories.size()); }
    int32_t GetCountryHistoryCount() const { return static_cast<int32_t>(m_countryHistories.size()); }
    CDiplomaticHistory& GetDiplomaticHistory() const { return *m_diplomaticHistory; }
    // Lists, without owning them, the entries of every war's history.
    CHistoryEntry& GetWarHistoryHead() const { return *m_warHistoryHead; }
    // Takes the war out of both war lists (the game deletes it).
    void RemoveWar(const CWar& war);
    const std::vector<std::shared_ptr<CWar>>& GetActiveWars() const { return m_activeWars; }
    const std::vector<std::shared_ptr<CWar>>& GetInactiveWars() const { return m_inactiveWars; }

private:
    void LoadProvinces(const std::vector<std::string>& files);
    void LoadCountries(const std::vector<std::string>& files);
    void LoadAdvisors(const std::vector<std::string>& files);

    std::vector<std::unique_ptr<CProvinceHistory>> m_provinceHistories;
    std::vector<std::unique_ptr<CHistoryEntry>> m_countryHistories;
    std::unique_ptr<CDiplomaticHistory> m_diplomaticHistory;
    std::unique_ptr<CHistoryEntry> m_warHistoryHead;
    std::vector<std::shared_ptr<CWar>> m_activeWars;
    std::vector<std::shared_ptr<CWar>> m_inactiveWars;
};

// The single database, made on first use.
CHistoryDatabase& GetHistoryDatabase();
// The database without making it; none before it exists.
CHistoryDatabase* PeekHistoryDatabase();
// Deletes the database (at exit).
void DestroyHistoryDatabase();

// The files of one history sub-folder ("Provinces", ...) in reading order (ListDataFolderFiles).
std::vector<std::string> ListHistoryFiles(const std::string& subFolder);

// --- Start-up, new games and the choice of a start date ---
// The undated history (NULL_DATE to BASE_HISTORY_END_DATE), then every dated entry up to the game
// date: the world of a freshly loaded database at the game state's date.
void ReplayHistoryToCurrentDate();
// A new game: the game state and every country reset (its wars leave the database; the countries let
// go of the old history's rulers and leaders), the database cleared and loaded again, the game date
// back to the default start date 1453.5.30 and the history replayed to it; the set-up then moves the
// world to the chosen bookmark with MoveHistoryToDate. afterClear, when given, runs between the clearing
// and the loading (the per-game id counters are reset there, so that the history's people take the
// first ids again).
void ResetHistoryForNewGame(void (*afterClear)() = nullptr);
// Replays the history from the game date to the new date (nothing when they are equal), then the
// new date becomes the game date.
void MoveHistoryToDate(const CZAMDate& date);
