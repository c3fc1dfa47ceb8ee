// The game state: everything a running game holds beyond the map and the definitions. CGameState
// keeps the players and which countries they control, the registries of provinces and countries, the
// empire, the date and the game clock, the computer players and their think queue, the wars, the
// yearly graph statistics and the game-play settings; it is the root object of a saved game.
// CCurrentGameState is the single running game, reached through GetCurrentGameState from every game
// subsystem.
//
// The game clock: the machine with the session's authority collects wall-clock time (AdvanceClock)
// and, once a day's worth has passed and no computer player is still thinking, posts a daily tick;
// every machine runs DailyTick when it executes that command: the date moves on, the synchronised
// random generator is checked against the poster's, and the daily, monthly and yearly passes run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "country/loan.h"
#include "definitions/zamdate.h"
#include "event/eventrecords.h"
#include "gamestate/gameplaysettings.h"
#include "gamestate/graphstatistics.h"
#include "gamestate/provincedaywatch.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "military/leader.h"
#include "persist/persistent.h"
#include "persist/records.h"

class CAdvisorManagement;
class CCombatManager;
class CProgramPath;
class CCountry;
class CCountryAI;
class CEmpire;
class CTradeManagement;
class CZAMIdler;
class CProvince;
class CDiplomacy;
class CPapacy;
class CSubUnitDefinition;
class CUnit;
class CWar;

// One human player of the session.
struct SPlayerEntry {
    SPlayerEntry() = default;
    // A new entry: no country yet, not the primary local human, shield shown.
    SPlayerEntry(const std::string& name, int32_t machineId) : name(name), machineId(machineId) {}

    std::string name;
    int32_t machineId = -1;  // -1: no machine (after a disconnect)
    CCountryTag country;
    bool primaryLocal = false;
    bool shieldShown = true;
};

// Who plays a country: the computer, the human of this machine, a human on another machine.
enum : int32_t {
    CONTROLLER_COMPUTER = 0,
    CONTROLLER_LOCAL_HUMAN = 1,
    CONTROLLER_REMOTE_HUMAN = 2,
};

class CGameState : public CPersistent {
public:
    // The ledger has this many pages whose sort column the game keeps.
    static constexpr int32_t LedgerPageCount = 28;
    // The clock's speeds, 0 to 4.
    static constexpr int32_t MaxSpeed = 4;

    CGameState();
    ~CGameState() override;
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    // The saved game's top-level keys in their order (savedgame.cpp): date, player, the id counters
    // (monarchs, leaders and advisors unless their game-play setting follows the history) with the
    // leaders recruited in play after the leader counter, the synchronised generator ("setrandom"),
    // the game-play settings, revolution target, the machines' id blocks, emperor, the religions'
    // defenders, trade, provinces by id, countries by tag, the advisor pools, the diplomacy, the event
    // firings still open and the three statistics.
    void WriteContents(CWriter& writer) const override;
    // The same keys; a number key in 1..province count - 1 is that province, a known tag that
    // country (each read from its first block only), a religion's keyword its defender. Every other
    // key is logged and its whole value skipped.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The province of the id (from the map, which owns the provinces and numbers them by id);
    // province 0 for an id outside the provinces, none while there is no map. Inline: the passes ask
    // it for every province they walk.
    CProvince* GetProvince(int32_t id) const {
        const CMap* map = GetMap();
        return map ? map->GetProvince(id) : nullptr;
    }
    // The number of provinces: it bounds the province loops and sizes the tables of the searches.
    int32_t GetProvinceCount() const {
        const CMap* map = GetMap();
        return map ? map->GetProvinceCount() : 0;
    }
    // The country at the tag's index; none for an index outside the registry.
    CCountry* GetCountry(const CCountryTag& tag) const {
        const int32_t index = tag.GetIndex();
        return index >= 0 && static_cast<size_t>(index) < m_countries.size() ? m_countries[static_cast<size_t>(index)]
                                                                             : nullptr;
    }
    virtual int32_t GetCountryCount() const { return static_cast<int32_t>(m_countries.size()); }
    // The countries of the registry in index order (entry i the country of index i).
    const std::vector<CCountry*>& GetCountries() const { return m_countries; }
    // The pools of the advisors waiting to be hired, one per technology group.
    CAdvisorManagement& GetAdvisorManagement() const { return *m_advisorManagement; }

    // Back to the set-up state: flags, clock and speed cleared, provinces reset, wars, relations and the
    // diplomatic history, computer players, the think queue, the advisor pools and the statistics
    // emptied, religions and the empire reset. The players, the controllers and the game-play settings
    // stay.
    virtual void Reset();
    // The empire sized for the map's provinces, every province of the empire marked in it.
    void SetupProvinces();
    // The country registry from the country database (entry i its country i), every controller 0.
    void SetupCountries();

    // Takes the war into the game (listed among the active wars, or the previous ones) and returns it.
    CWar& AddWar(std::shared_ptr<CWar> war, bool active = true);
    // The diplomacy register: the relations between the countries and the game's diplomatic history.
    CDiplomacy& GetDiplomacy() const { return *m_diplomacy; }
    // The owner of every running combat (saved as "combat" after the events' firing records).
    CCombatManager& GetCombatManager() const { return *m_combatManager; }
    // The events fired whose answer is still open (event/eventrecords.h).
    CEventFirings& GetEventFirings() { return m_eventFirings; }
    const CEventFirings& GetEventFirings() const { return m_eventFirings; }

    // --- Saved games (savedgame.cpp) ---
    // Whether Load is reading a saved game.
    bool IsReadingSave() const { return m_readingSave; }
    // For every machine's id type, the largest id in use (0: none): the registered objects and the ids
    // that military constructions under way hold for the unit and regiment they will raise.
    std::vector<SObjectId> LargestIdsInUse() const;
    // The id counter of the kind that has no class keeping it yet (rebels).
    int32_t GetRebelIdCounter() const { return m_rebelIdCounter; }
    void SetRebelIdCounter(int32_t counter) { m_rebelIdCounter = counter; }
    // The per-game ids start again: the monarch, cardinal and leader counters at 1 (their holders have
    // deleted them; one still registered leaves the registry, logged), the registered advisors deleted
    // (a history's stays, and the advisor counter goes past it), the rebel counter at 1, the unit
    // counter at its start. The registry is walked, never the ids below a counter, which a saved game
    // may set near 2^31.
    void ResetIdCounters();

protected:
    // The "trade" block between the religions and the provinces; the running game has one.
    virtual void WriteTrade(CWriter&) const {}
    // The "papacy" block, before the trade; the running game has one.
    virtual void WritePapacy(CWriter&) const {}
    // After the leader counter, one "leader" block per leader recruited in play; the running game
    // keeps them.
    virtual void WriteRecruitedLeaders(CWriter&) const {}
    // Then one "offerloan" block per loan object of an offer not answered yet.
    virtual void WriteOfferedLoans(CWriter&) const {}
    int32_t m_rebelIdCounter = 1;
    // Set while Load reads a saved game: its settings may need the history files (the settings file
    // read at Init never does); the wars it reads rebuild their sides without stamping today's date.
    bool m_readingSave = false;
    // The provinces (by id) and countries (by index) whose block the read so far has taken in: a
    // second block of the same one is logged and skipped whole. Load starts them empty.
    std::vector<bool> m_provinceBlocksRead;
    std::vector<bool> m_countryBlocksRead;
    // Whether the read so far took in a date: a file without one holds no saved game.
    bool m_saveDateRead = false;

protected:
    CList<SPlayerEntry> m_players;
    SPlayerEntry m_defaultPlayer;
    bool m_controllersChanged = false;
    CCountryTag m_revolutionTarget;
    std::vector<std::unique_ptr<CCountryAI>> m_computerPlayers;
    std::unique_ptr<CEmpire> m_empire;
    std::unique_ptr<CAdvisorManagement> m_advisorManagement;
    std::vector<CCountry*> m_countries;
    std::vector<int32_t> m_controllers;
    CZAMDate m_currentDate;
    // GetCurrentYear's answer and the date it belongs to.
    mutable uint64_t m_yearDate = 0;
    mutable int32_t m_year = 0;
    mutable bool m_yearKnown = false;
    float m_clockAccumulator = 0.0f;
    CZAMIdler* m_idler = nullptr;
    int32_t m_speed = 0;
    CList<CWar*> m_activeWars;
    CList<CWar*> m_previousWars;
    // The owners of the wars and relations that the countries' statuses refer to.
    std::vector<std::shared_ptr<CWar>> m_wars;
    std::unique_ptr<CDiplomacy> m_diplomacy;
    CEventFirings m_eventFirings;
    std::unique_ptr<CCombatManager> m_combatManager;
    CCountryTag m_playerTag;
    int32_t m_randomCallCount = 0;
    int32_t m_randomStartSeed = 0;
    CList<CCountryAI*> m_aiThinkQueue;
    // The nodes of the players that thought, kept for the next day's queue (the queue is refilled
    // every day; its nodes are not allocated anew each time).
    CList<CCountryAI*> m_aiThinkSpare;
    // The provinces whose day may change something; never saved.
    CProvinceDayWatch m_provinceDays;
    bool m_computerPlayersThinking = true;
    CGraphStatistics m_incomeStatistics;
    CGraphStatistics m_nationSizeStatistics;
    CGraphStatistics m_inflationStatistics;
    int32_t m_yearsPassed = 0;
    bool m_outOfSyncReported = false;
    CGamePlaySettings m_gamePlaySettings;
    std::array<std::string, LedgerPageCount> m_ledgerSortColumns;
    std::array<bool, LedgerPageCount> m_ledgerSortFlags{};
    bool m_loadedFromSave = false;
    bool m_terraIncognita = false;
    bool m_fogOfWar = false;
};

class CCurrentGameState final : public CGameState {
public:
    CCurrentGameState();
    ~CCurrentGameState() override;

    // A new game: no idler, not loaded, not started; Reset; the registries from the map and the
    // country database; the empire sized anew; the colours of the centres of trade (read once, by
    // the first Init); then the game-play settings from "gameplaysettings.txt" (the active mod's copy
    // under a mod), left as they were when that file does not exist.
    void Init();
    // The game state's reset, then every centre of trade deleted.
    void Reset() override;
    // "trade" reads the trade state; a "leader" block a leader recruited in play, kept as AdoptLeader
    // keeps it (the number of "leader" is the counter); other keys as the game state reads them.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Every province attached to its centre of trade (the provinces' centres are not saved).
    void PostRead() override;
    // --- Saved games (savedgame.cpp) ---
    // Writes the game as a saved game: text with CR LF line ends, the top level without an opening
    // brace and closed by a line "}", through a temporary file renamed over the path. False when the
    // write failed ("Failed to write save file " is logged); a file already at the path is then kept.
    bool SaveGame(const CProgramPath& path) const;
    // Opens the saved game at the path and loads it (Load); false, logged and reset as Load does, when
    // it cannot be opened.
    bool LoadFromFile(const CProgramPath& path);
    // Reads a saved game (CR LF or LF line ends) into a reset game state: a loaded game with the
    // idler handed to every country again. False when a file exception interrupts it, the input
    // ends inside a block or before the closing "}", or it holds no readable "date" (no saved game
    // opens otherwise): "Failed to load save file " is logged and the game state is reset to the
    // set-up state (not loaded).
    bool Load(CReader& reader);
    // Stores the idler of the current screen (not owned; none clears it) and hands it to every country
    // in registry order: the orders a country posts go out through its session. The screen that
    // takes over sets itself before the one it replaces goes.
    void SetIdler(CZAMIdler* idler);
    CZAMIdler* GetIdler() const { return m_idler; }

    const CZAMDate& GetCurrentDate() const { return m_currentDate; }
    // The year of the current date, worked out once for each date.
    int32_t GetCurrentYear() const {
        if (!m_yearKnown || m_yearDate != m_currentDate.GetTime()) {
            m_year = m_currentDate.GetYear();
            m_yearDate = m_currentDate.GetTime();
            m_yearKnown = true;
        }
        return m_year;
    }
    void SetCurrentDate(const CZAMDate& date) { m_currentDate = date; }
    // The country of the local player; "---" when none.
    const CCountryTag& GetPlayerTag() const { return m_playerTag; }
    void SetPlayerTag(const CCountryTag& tag) { m_playerTag = tag; }
    // When on, provinces are known only to the countries that discovered them.
    bool IsTerraIncognita() const { return m_terraIncognita; }
    void SetTerraIncognita(bool on) { m_terraIncognita = on; }
    bool IsFogOfWar() const { return m_fogOfWar; }
    void SetFogOfWar(bool on) { m_fogOfWar = on; }
    CGamePlaySettings& GetGamePlaySettings() { return m_gamePlaySettings; }
    const CGamePlaySettings& GetGamePlaySettings() const { return m_gamePlaySettings; }
    CEmpire& GetEmpire() { return *m_empire; }
    const CCountryTag& GetRevolutionTarget() const { return m_revolutionTarget; }
    // The revolution target (controllers.cpp); with record, a revolution-target change in that
    // country's history under today's date; the country no longer defends its faith.
    void SetRevolutionTarget(const CCountryTag& tag, bool record);

    // Players. AddPlayer appends a copy; RemovePlayer removes the first entry with the same machine
    // id (only marked while the list is walked). Both flag the controllers as changed, RemovePlayer
    // even when no entry has the id.
    void AddPlayer(const SPlayerEntry& player);
    void RemovePlayer(const SPlayerEntry& player);
    // The first entry with the machine id; the default entry (no name, machine -1, "---") when none.
    SPlayerEntry& FindPlayer(int32_t machineId);
    // The entry of the session's machine id; the default entry without a session or a match.
    SPlayerEntry& GetLocalPlayer();
    // Every entry of the machine id gets machine id -1.
    void DetachMachine(int32_t machineId);
    // No players, every controller 0, no player country.
    void ClearPlayers();
    const CList<SPlayerEntry>& GetPlayers() const { return m_players; }
    // Whether a player entry of the machine holds the country (by index): who may order for it.
    bool IsPlayerOf(int32_t machineId, const CCountryTag& tag) const;

    // Controllers: 0 the computer, 1 the human of this machine (who then plays the player country),
    // 2 a human elsewhere. A tag outside the registry changes nothing.
    void SetController(const CCountryTag& tag, int32_t value);
    int32_t GetController(const CCountryTag& tag) const {
        const auto index = static_cast<size_t>(tag.GetIndex());  // (a negative index lies past the end)
        return index < m_controllers.size() ? m_controllers[index] : CONTROLLER_COMPUTER;
    }
    // Every country's controller by its index (a country past the end is the computer's).
    const std::vector<int32_t>& GetControllers() const { return m_controllers; }
    // True when the computer plays the country (and for a tag outside the registry).
    bool IsAIControlled(const CCountryTag& tag) const;
    // Returns whether players or controllers changed since the last call, and clears the flag.
    bool ConsumeControllersChanged();

    // The clock's speed, kept within 0..4.
    void SetSpeed(int32_t speed);
    int32_t GetSpeed() const { return m_speed; }
    // Wall-clock seconds per game day at the speed.
    static float GetSecondsPerDay(int32_t speed);
    // Copies the synchronised generator's call count and start seed (the state the next tick checks).
    void StoreRandomState();
    int32_t GetRandomCallCount() const { return m_randomCallCount; }
    int32_t GetRandomStartSeed() const { return m_randomStartSeed; }
    float GetClockAccumulator() const { return m_clockAccumulator; }
    bool IsOutOfSyncReported() const { return m_outOfSyncReported; }
    int32_t GetYearsPassed() const { return m_yearsPassed; }

    // The game clock (see the top of this file). AdvanceClock adds the frame's seconds and, on the
    // authority machine with no computer player waiting, posts a daily tick once a day's worth has
    // passed (the rest of the time is dropped). RunAIQueue lets the waiting computer players think
    // until 0.02 s of wall-clock time are used.
    void AdvanceClock(float seconds);
    void RunAIQueue();
    // One day: the date, the synchronisation check against the poster's seed and count, the daily
    // pass, then the monthly and yearly passes when the month and the year change.
    void DailyTick(int32_t seed, int32_t count);
    void DailyPass();
    // In a tutorial, which runs no computer player: every country that no person plays accepts its
    // pending offers (each answer posted) and empties its pending list.
    void AcceptTutorialOffers();
    void MonthlyPass();
    void YearlyPass();
    // Owns the computer player of a country (the AI start makes them).
    void AddComputerPlayer(std::unique_ptr<CCountryAI> player);
    const std::vector<std::unique_ptr<CCountryAI>>& GetComputerPlayers() const { return m_computerPlayers; }
    // --- Lucky nations (luckynations.cpp) ---
    // Fills the free places of the eight lucky nations with the best-scored computer-run countries
    // that own land and are not lucky yet, each score a synchronised draw; each one chosen is logged
    // as "<TAG> is a 'lucky' nation.<score>".
    void ChooseLuckyNations();
    // --- The start of a game (gamestart.cpp) ---
    // The in-game screen brings the game state, just set up (a new game replayed from the history to
    // its start date, or a saved game read back), into line with its start in two shares: one when the
    // screen is made, one when it is entered; the headless mode runs both with its screenless idler.
    // Each reads the start date once; the steps marked "new game" are left out for a loaded game.
    //
    // At construction: the buildings' start refresh; for a new game the synchronised generator set up
    // (SetNewGameSeed), the history's start-date pass, the lucky nations, the religions enabled on or
    // before the start date, the wars' last event dates and the papacy's cardinal pass; the countries'
    // statistics and every province's refresh; then the idler becomes the game state's and the map's
    // idler; every country's capital check; the computer players started.
    void PrepareStartAtConstruction(CZAMIdler& idler);
    // At initialisation: a new game's partners of personal unions share the leader's monarch, its
    // winter by its start month and the advisor pools' start passes; every country brought up to date
    // (its leaders pruned in a new game, its luck taken when a person plays it in a loaded one; cores,
    // capital, modifiers, manpower, blockades, war status, units without access; a new game's wars,
    // capitals known under terra incognita and its set-up from history); a loaded game's provinces
    // attached to their centres of trade again; every province brought up to date (the natives of a
    // city gone, a new game's rebel-held province dated by its controller entry); the visibility for
    // the local player; every country's statistics and combined modifier.
    void PrepareStartAtInit();
    // The base seed that a new game's set-up gives the synchronised generator, with count 0, on the
    // machine with the session's authority (or with no session): by default the platform clock's whole
    // seconds, so that each game draws its own numbers; a run that must repeat sets a fixed one.
    void SetNewGameSeed(std::optional<int32_t> seed) { m_newGameSeed = seed; }
    // Every province of the map rebuilds its modifier, in id order.
    void RecalculateProvinceModifiers();
    // Marks the game as loaded from a saved game (the headless mode's reading of a save).
    void MarkLoadedGame() { m_loadedFromSave = true; }
    // The daily step of every province whose day may change something (see provincedaywatch.h), in
    // id order; a province's change of owner, controller, constructions or looting wakes it.
    void RunProvinceDays();
    void WakeProvinceDay(int32_t id) { m_provinceDays.Wake(id); }
    const CProvinceDayWatch& GetProvinceDays() const { return m_provinceDays; }
    // Appends the computer player to the think queue.
    void QueueForThink(CCountryAI& player);
    // Whether the computer players' think and month pass run (on by default). A run option, kept
    // through resets and never saved: the continuity test turns it off, since the computer player
    // itself is not saved.
    void SetComputerPlayersThinking(bool thinking) { m_computerPlayersThinking = thinking; }
    bool AreComputerPlayersThinking() const { return m_computerPlayersThinking; }
    const CList<CCountryAI*>& GetAIThinkQueue() const { return m_aiThinkQueue; }

    // The wars.
    const CList<CWar*>& GetActiveWars() const { return m_activeWars; }
    const CList<CWar*>& GetPreviousWars() const { return m_previousWars; }
    // Whether an active or a previous war has exactly this name.
    bool IsWarNameUsed(const std::string& name) const;
    // Takes a war that goes out of both lists.
    void ForgetWar(const CWar& war);

    CGraphStatistics& GetIncomeStatistics() { return m_incomeStatistics; }
    CGraphStatistics& GetNationSizeStatistics() { return m_nationSizeStatistics; }
    CGraphStatistics& GetInflationStatistics() { return m_inflationStatistics; }

    bool IsTutorial() const { return m_tutorial; }
    void SetTutorial(bool tutorial) { m_tutorial = tutorial; }
    int32_t GetTutorialNumber() const { return m_tutorialNumber; }
    void SetTutorialNumber(int32_t number) { m_tutorialNumber = number; }
    bool IsLoadedGame() const { return m_loadedFromSave; }
    void ClearLoadedGame() { m_loadedFromSave = false; }
    // True once the in-game screen has finished starting; owner changes skip their side effects before.
    bool IsGameStarted() const { return m_gameStarted; }
    void SetGameStarted(bool started) { m_gameStarted = started; }
    CTradeManagement& GetTradeManagement() { return *m_tradeManagement; }
    // The natives of the province rise (passes.cpp): without "NAT" or a native unit nothing happens;
    // else an army of "NAT" under a new uprising id, native size x 100 x the factor men (at least 100)
    // in regiments of at most 1000, stands in the province, whose natives are gone; with announce,
    // a "NATIVERISING" message when the player's country controls the province. Each uprising is kept
    // in GetNativeUprisings until the game is reset.
    void CreateNativeUprising(CProvince& province, bool announce, int32_t sizeFactor);
    struct SNativeUprising {
        int32_t provinceId = 0;
        uint32_t id = 0;
    };
    const std::vector<SNativeUprising>& GetNativeUprisings() const { return m_nativeUprisings; }
    // Every country's province statistics rebuilt, in registry order (after a colony is founded); the
    // countries marked for a recount are then up to date.
    void UpdateCountryStatistics();
    // A relation of the country began or ended: its counts (allies, royal marriages, vassals, unions,
    // trade agreements, guarantors) are recounted by RecountChangedRelations, as a loaded game counts
    // them afresh. Relations change inside loops over a country's statuses, so the recount waits.
    void MarkRelationsChanged(const CCountryTag& tag);
    // The statistics of the countries marked since the last recount rebuilt, in registry order: the
    // daily pass does it first, and the event pass before its triggers read the counts.
    void RecountChangedRelations();
    // Every country's combined modifier rebuilt, in registry order, and then its maximum manpower
    // (each as it reads the rebuilt modifiers); what all of them read alike (the technology levels of
    // the neighbour bonus) is gathered once for the pass.
    void RecalculateCountryModifiers();
    // While a monthly step runs (the game's pass or one country's), a changed source of a country's
    // combined modifier waits for the step's end (CCountry::RebuildForChangedSource): the step reads the
    // modifier it built first. Held by a CDeferredCountryRebuilds for the step's scope; nested: the
    // pass holds its countries' steps.
    bool AreCountryRebuildsDeferred() const { return m_deferredCountryRebuilds > 0; }
    const CTradeManagement& GetTradeManagement() const { return *m_tradeManagement; }
    // Queues the unit for deletion at the end of the daily tick (once); logs "Delete unit next " and
    // its id while random logging is on.
    void QueueUnitDeletion(CUnit& unit);
    const std::vector<CUnit*>& GetUnitDeletionQueue() const { return m_unitDeletions; }
    // The ids the queued units had when queued (entry i that of entry i of the queue).
    const std::vector<SObjectId>& GetUnitDeletionIds() const { return m_unitDeletionIds; }

    // The sort column and direction of a ledger page (0..27); empty and false outside.
    std::string GetLedgerSortColumn(int32_t page) const;
    bool GetLedgerSortFlag(int32_t page) const;
    void SetLedgerSort(int32_t page, const std::string& column, bool flag);

    // --- The passes' own rules and the deletion of units (passes.cpp) ---
    // Stale wars (no event for 1095 days, or a side left empty) end in white peace unless either side
    // holds a province of the other; the ended war joins the previous wars.
    void UpdateWars();
    // On the authority machine, about one day in seventeen: when the pirates' fleets are weaker than
    // the world's home ports / 100 (at least 1.000), a fleet appears in the best-scored sea zone.
    void CheckPirates();
    // The sea zone a pirate fleet would appear in (none when no port qualifies); the ship type the
    // fleet would be of there (none when no neighbour of the sea zone has an owner).
    CProvince* ChoosePirateSeaZone() const;
    const CSubUnitDefinition* ChoosePirateShip(const CProvince& seaZone) const;
    void SpawnPirateFleet(CProvince& seaZone);
    // The sea zones the latest pirate fleets appeared in, oldest first, at most RecentPirateZoneCount;
    // saved with the game (after the trade block, one "sea_zone" each), so that a loaded game spawns
    // where the uninterrupted one would.
    static constexpr int32_t RecentPirateZoneCount = 10;
    const CList<CProvince*>& GetRecentPirateZones() const { return m_recentPirateZones; }
    // Notes a sea zone a pirate fleet appeared in; the oldest beyond the count is forgotten.
    void AddRecentPirateZone(CProvince& seaZone);
    // On the authority machine every idle rebel army in a rebel-held province marches on the
    // best-scored neighbour (ChooseRebelTarget: land, owned, not held by the rebels).
    void MoveRebelArmies();
    CProvince* ChooseRebelTarget(const CUnit& unit) const;
    // Every owned province with natives rolls its uprising: risk out of 2000 under a human owner, out
    // of 10000 under the computer.
    void CheckNativeUprisings();
    // (hostileness - 4, halved when positive) + ferocity, squared when positive.
    static int32_t GetNativeUprisingRisk(int32_t hostileness, int32_t ferocity);
    // The queued units still held by a country are deleted, in queue order (the end of the tick).
    void DeleteQueuedUnits();
    // Deletes the unit at once: natives go back to their land, it leaves its battles, siege, province
    // and owner (an owner that does not hold it is logged and keeps nothing).
    void DeleteUnit(CUnit& unit);
    bool IsDeletingUnits() const { return m_deletingUnits; }
    // "A", "A AND B", "A ,B AND C": the countries of a message, the conjunction localised.
    static std::string JoinCountryNames(const std::vector<std::string>& names);
    // --- Controllers, the AI start and the start-of-game checks (controllers.cpp) ---
    // On the authority machine: a computer player for every country the computer plays (index 0
    // included), each logged as "AI takes control or <name>", a human's as "Human takes control or".
    void StartAI();
    // The computer plays the country; on the authority machine it gets a computer player unless it
    // has one.
    void SetCountryToAI(const CCountryTag& tag);
    // A human controller of a country that no player entry holds goes back to the computer (logged).
    void CheckHumanControllers();
    // Logs under "Error" what does not fit at the start of a game (owners and controllers, countries
    // without culture, government, technology group, religion or ruler, wars between allies and
    // partners); repairs only the accepted cultures.
    void CheckConsistency();
    // The country of the old tag takes the identity of the new tag's and the other way round: the
    // registry, standings, relations and loans towards old, names and colours, wars, merchants in the
    // centres of trade, electors, emperor, defender of the faith, the countries' belongings and cores;
    // a human of old plays new, and on the host the computer player of new then plays old.
    void ChangeTag(const CCountryTag& oldTag, const CCountryTag& newTag);
    // --- The papacy and the cardinals a conversion hands on (papacystate.cpp) ---

    // The one college of cardinals of the game, made on first use; emptied by Reset.
    CPapacy& GetPapacy();
    // The college if it was made, else none.
    const CPapacy* PeekPapacy() const { return m_papacy.get(); }
    // The cardinals of the country pass to the landless curia "PAP" (logged when the countries list
    // has no "PAP": they stay then).
    void HandCardinalsToCuria(const CCountryTag& tag);

private:
    // Shared only so that the game state's destructor need not know the papacy.
    std::shared_ptr<CPapacy> m_papacy;

private:
    void WritePapacy(CWriter& writer) const override;
    void WriteTrade(CWriter& writer) const override;
    void WriteRecruitedLeaders(CWriter& writer) const override;
    void ReadRecruitedLeader(CReader& reader);
    // A "sea_zone" of the saved game: a province of the map, noted as a recent pirate zone.
    void ReadRecentPirateZone(CReader& reader);
    // Reads the game-play settings file when it exists.
    void LoadGamePlaySettings();
    // The synchronisation check of a tick: logs, adopts the poster's state and tells the player once.
    void ReportOutOfSync(int32_t seed, int32_t count);
    // The set-up of the generator for a new game, with the session of the idler that starts it: on the
    // machine with the session's authority (or with no session) the set-seed command of the new game's
    // seed and count 0 is executed at once, so that the start draws from it, and posted when other
    // machines share the session, so that they take the same pair in command order. A machine without
    // the authority waits for that command.
    void SetUpRandomSeed(const CZAMIdler& idler);

    std::optional<int32_t> m_newGameSeed;
    bool m_tutorial = false;
    int32_t m_tutorialNumber = 0;
    bool m_gameStarted = false;
    std::unique_ptr<CTradeManagement> m_tradeManagement;
    std::vector<CUnit*> m_unitDeletions;
    std::vector<SNativeUprising> m_nativeUprisings;
    // By country index: 1 for a country whose relations changed since its last count.
    std::vector<uint8_t> m_relationsChanged;
    bool m_anyRelationsChanged = false;
    // The CDeferredCountryRebuilds alive.
    int32_t m_deferredCountryRebuilds = 0;
    friend class CDeferredCountryRebuilds;

    // --- Leaders recruited during play (recruitedleaders.cpp) ---
public:
    // Keeps a leader that a command made for the rest of the game (its country only lists it); a
    // reset lets them all go.
    CLeader& AdoptLeader(std::unique_ptr<CLeader> leader);
    int32_t GetRecruitedLeaderCount() const { return static_cast<int32_t>(m_recruitedLeaders.size()); }
    void ReleaseRecruitedLeaders() { m_recruitedLeaders.clear(); }

private:
    std::vector<std::unique_ptr<CLeader>> m_recruitedLeaders;

    // --- Loans offered and not answered yet (offeredloans.cpp) ---
public:
    // Keeps the loan object of an offer until an answer claims it; a reset lets them all go.
    CLoan& AdoptOfferedLoan(std::unique_ptr<CLoan> loan);
    // Whether the loan is an offer's, held by no country.
    bool IsOfferedLoan(const CLoan& loan) const;
    // Takes the offer's loan out of the list and hands it over; none when the list does not hold it.
    std::unique_ptr<CLoan> TakeOfferedLoan(const CLoan& loan);
    const std::vector<std::unique_ptr<CLoan>>& GetOfferedLoans() const { return m_offeredLoans; }
    void ReleaseOfferedLoans() { m_offeredLoans.clear(); }
    // The daily lapse of loan offers to a computer player left unanswered for more than
    // CDiplomaticAction::LifeDays days after the day they were sent (the recipient's open offer, saved
    // with it, keeps that day): the open offer and the recipient's pending copies go, and the loan
    // object with them. A human recipient's offers stay until answered.
    void LapseLoanOffers();

private:
    std::vector<std::unique_ptr<CLoan>> m_offeredLoans;
    void WriteOfferedLoans(CWriter& writer) const override;
    void ReadOfferedLoan(CReader& reader);
    // A computer player for the tag, linked to its country; whether the tag has one.
    void MakeComputerPlayer(const CCountryTag& tag);
    bool HasComputerPlayer(const CCountryTag& tag) const;
    // The passes' own state (passes.cpp): the ids the queued units had when queued (entry i that of
    // unit i of the deletion queue), so that a unit made later at the same place is never taken for one.
    std::vector<SObjectId> m_unitDeletionIds;
    CList<CProvince*> m_recentPirateZones;
    bool m_deletingUnits = false;
};

// Defers the rebuilds of changed country modifiers while it lives (AreCountryRebuildsDeferred): a
// monthly step holds one for its scope, so that the count falls back however the step is left.
class CDeferredCountryRebuilds {
public:
    explicit CDeferredCountryRebuilds(CCurrentGameState& state) : m_state(state) { ++m_state.m_deferredCountryRebuilds; }
    ~CDeferredCountryRebuilds() { --m_state.m_deferredCountryRebuilds; }
    CDeferredCountryRebuilds(const CDeferredCountryRebuilds&) = delete;
    CDeferredCountryRebuilds& operator=(const CDeferredCountryRebuilds&) = delete;

private:
    CCurrentGameState& m_state;
};

namespace gamestate_detail {
// The single game state while it exists; none before it is made and once its destruction began.
extern CCurrentGameState* g_current;
CCurrentGameState& MakeCurrentGameState();
}  // namespace gamestate_detail

// The single game state, made on first use.
inline CCurrentGameState& GetCurrentGameState() {
    CCurrentGameState* state = gamestate_detail::g_current;
    return state ? *state : gamestate_detail::MakeCurrentGameState();
}
// The game state without making it; none before it exists.
inline CCurrentGameState* PeekCurrentGameState() { return gamestate_detail::g_current; }
// Deletes the game state (at exit, and between tests).
void DestroyCurrentGameState();
