// The commands that steer the session rather than a country: who controls which country, the steps
// of setting a game up (bookmark, start date, game-play options, a saved game, reset, start), players
// joining and leaving, the shared random generator, pausing, the autosave request, the daily tick that
// the game clock of the authority machine posts, the game speed, the computer taking a country over
// and the empire's dismantling. Most of them act through hooks of the game state's idler, so the
// same command shows in the set-up screen or changes the running game.
//
// From a client the host accepts set_controller and playerconnected only for the client's own
// machine id (set_controller only for a country no other machine's player holds), pausegame only
// in the name of one of its players, ai_will_do and dismantleHRE for a
// country it plays, and none of the others: setrandom, startgame, the daily tick and the rest of
// the set-up steps come from the host alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/bookmark.h"
#include "application/ingamelobby.h"
#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "file/memorybuffer.h"
#include "gamestate/gamecommand.h"
#include "id/objectreference.h"

// The common part of the session commands: a session command, never sent by a client, always valid.
// Classes with members add their keys; classes without them only write the base keys.
class CControlCommand : public CGameCommand {
public:
    CControlCommand(int32_t typeId, bool session) : CGameCommand(typeId), m_session(session) {}

    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return m_session; }
    bool IsValid() const override { return true; }
    bool IsClientAllowed() const override { return false; }

private:
    bool m_session;
};

// Template for the classes whose copy constructor copies every member.
template <class Derived>
class CControlCommandOf : public CControlCommand {
public:
    using CControlCommand::CControlCommand;
    // A copy; its source name stays empty until it reads its first key.
    std::unique_ptr<CCommand> Clone(const std::string&) const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// set_controller: a player (by machine id) takes the country, the previous one goes to the computer
// unless another machine's player holds it. Valid for a real country, and for the null country with a
// real previous one: the player gives the previous country up and keeps none (as the multiplayer
// handler does for a machine that has left, whose entry is gone by then; nothing is logged for it). A
// country that a player of another machine holds when the command runs is not taken: the command
// changes nothing and is logged (two claims of one free country may pass the host's check before
// either runs). A player entry whose machine has gone (-1) holds no country for either check.
class CSetCountryControllerCommand final : public CControlCommandOf<CSetCountryControllerCommand> {
public:
    // The prototype: "---", "---", machine id -1 (a received command without "machineid" keeps it).
    CSetCountryControllerCommand() : CSetCountryControllerCommand(CCountryTag(), CCountryTag(), -1) {}
    CSetCountryControllerCommand(const CCountryTag& country, const CCountryTag& previous, int32_t machineId);

    // "machineid", "country", then "other" when the previous country is a real one.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    bool IsValid() const override;
    // The host; a client for its own machine id, and for a country that no other machine's player
    // holds (giving up control with the null country stays open).
    bool IsAllowedFrom(uint32_t senderMachineId) const override;
    // Whether a player of another machine than the command's (one that has not gone, -1) holds the
    // country (by index); never the null country.
    bool IsHeldByAnotherMachine(const CCountryTag& country) const;

    const CCountryTag& GetCountry() const { return m_country; }
    const CCountryTag& GetPrevious() const { return m_previous; }
    int32_t GetMachineId() const { return m_machineId; }

private:
    CCountryTag m_country;
    CCountryTag m_previous;
    int32_t m_machineId;
};

// clear_all_controllers: every country to the computer, every player without a country.
class CClearAllControllersCommand final : public CControlCommandOf<CClearAllControllersCommand> {
public:
    CClearAllControllersCommand() : CControlCommandOf(KEYWORD_CLEAR_ALL_CONTROLLERS, true) {}
    void Execute() override;
};

// startgame: the idler's OnStartGame.
class CStartGame final : public CControlCommandOf<CStartGame> {
public:
    CStartGame() : CControlCommandOf(KEYWORD_STARTGAME, true) {}
    void Execute() override;
};

// quit: nothing happens.
class CQuit final : public CControlCommandOf<CQuit> {
public:
    CQuit() : CControlCommandOf(KEYWORD_QUIT, true) {}
};

// selectbookmark: the idler's OnSelectBookmark with the carried bookmark.
class CSelectBookmark final : public CControlCommandOf<CSelectBookmark> {
public:
    CSelectBookmark() : CControlCommandOf(KEYWORD_SELECTBOOKMARK, true) {}
    explicit CSelectBookmark(const CBookmark& bookmark);

    // "bookmark" with the bookmark's block.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    const CBookmark& GetBookmark() const { return m_bookmark; }

private:
    CBookmark m_bookmark;
};

// clearbookmark: the idler's OnClearBookmark.
class CClearBookmark final : public CControlCommandOf<CClearBookmark> {
public:
    CClearBookmark() : CControlCommandOf(KEYWORD_CLEARBOOKMARK, true) {}
    void Execute() override;
};

// loadgame: a copy of the carried saved game goes to the idler's OnLoadGame. Valid with a buffer.
class CLoadGame final : public CControlCommandOf<CLoadGame> {
public:
    // The prototype: no buffer.
    CLoadGame() : CControlCommandOf(KEYWORD_LOADGAME, true) {}
    // A copy of the buffer.
    explicit CLoadGame(const CMemoryBuffer& game);
    CLoadGame(const CLoadGame& other);

    // "game" as a blob.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    bool IsValid() const override { return m_game != nullptr; }
    const CMemoryBuffer* GetGame() const { return m_game.get(); }

private:
    std::unique_ptr<CMemoryBuffer> m_game;
};

// loadgamestart: the idler's OnLoadGameStart.
class CLoadGameStart final : public CControlCommandOf<CLoadGameStart> {
public:
    CLoadGameStart() : CControlCommandOf(KEYWORD_LOADGAMESTART, true) {}
    void Execute() override;
};

// resetgame: the game-setup lobby reverts its save (clear flag); nothing while no lobby is there.
class CResetGame final : public CControlCommandOf<CResetGame> {
public:
    explicit CResetGame(bool clear = false) : CControlCommandOf(KEYWORD_RESETGAME, true), m_clear(clear) {}

    // "clear" yes/no.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    bool GetClear() const { return m_clear; }

private:
    bool m_clear;
};

// setgameplayoptions: the game's thirteen game-play settings. Valid with at least thirteen values.
class CSetGamePlayOptions final : public CControlCommandOf<CSetGamePlayOptions> {
public:
    explicit CSetGamePlayOptions(std::vector<int32_t> options = {})
        : CControlCommandOf(KEYWORD_SETGAMEPLAYOPTIONS, true), m_options(std::move(options)) {}

    // "setgameplayoptions" = { the values } (nothing for no values).
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    bool IsValid() const override;
    const std::vector<int32_t>& GetOptions() const { return m_options; }

private:
    std::vector<int32_t> m_options;
};

// sethistoricaldate: the history replayed from the game's date to the command's, which becomes the
// game's date; the countries' statistics updated.
class CSetHistoryDate final : public CControlCommandOf<CSetHistoryDate> {
public:
    CSetHistoryDate() : CControlCommandOf(KEYWORD_SETHISTORICALDATE, true) {}
    explicit CSetHistoryDate(const CZAMDate& date) : CControlCommandOf(KEYWORD_SETHISTORICALDATE, true), m_date(date) {}

    // "date" with the date's block.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    const CZAMDate& GetDate() const { return m_date; }

private:
    CZAMDate m_date;
};

// addplayer: a player entry of the name and machine id is added or (add flag clear) the entry of the
// machine id removed. Valid with a name, and when adding, a machine id other than -1.
class CAddPlayer final : public CControlCommandOf<CAddPlayer> {
public:
    CAddPlayer() : CAddPlayer(std::string(), -1, true) {}
    CAddPlayer(const std::string& name, int32_t machineId, bool add)
        : CControlCommandOf(KEYWORD_ADDPLAYER, true), m_name(name), m_machineId(machineId), m_add(add) {}

    // "name", "machineid", "value" (the add flag).
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    bool IsValid() const override { return !m_name.empty() && !(m_add && m_machineId == -1); }

    const std::string& GetName() const { return m_name; }
    int32_t GetMachineId() const { return m_machineId; }
    bool IsAdd() const { return m_add; }

private:
    std::string m_name;
    int32_t m_machineId;
    bool m_add;
};

// The two commands that act for a country ("country" after the base keys): a client may send them
// for a country it plays.
class CCountryControlCommand : public CControlCommand {
public:
    CCountryControlCommand(int32_t typeId, const CCountryTag& country) : CControlCommand(typeId, false), m_country(country) {}

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // A client may send it for a country it plays (never for "---").
    CCountryTag GetActingCountry() const override { return m_country; }
    bool IsClientAllowed() const override { return true; }
    const CCountryTag& GetCountry() const { return m_country; }

private:
    CCountryTag m_country;
};

// ai_will_do: the computer takes the country over on every machine.
class CStartAICommand final : public CCountryControlCommand {
public:
    explicit CStartAICommand(const CCountryTag& country = CCountryTag()) : CCountryControlCommand(KEYWORD_AI_WILL_DO, country) {}
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string&) const override { return std::make_unique<CStartAICommand>(*this); }
};

// dismantleHRE: the empire is dismantled and the country gains 1.000 prestige.
class CDismantleHRECommand final : public CCountryControlCommand {
public:
    explicit CDismantleHRECommand(const CCountryTag& country = CCountryTag())
        : CCountryControlCommand(KEYWORD_DISMANTLE_HRE, country) {}
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string&) const override {
        return std::make_unique<CDismantleHRECommand>(*this);
    }
};

// playerconnected: the in-game lobby hears that a player arrived or left. Valid while the lobby it
// names is registered (and is a lobby).
class CPlayerConnected final : public CControlCommandOf<CPlayerConnected> {
public:
    CPlayerConnected() : CPlayerConnected(std::string(), -1, true, nullptr) {}
    // The lobby's id pair and name (none: the null id).
    CPlayerConnected(const std::string& name, int32_t machineId, bool connected, const CIngameLobby* lobby);

    // "name", "machineid", "value" (the connected flag), "object" with the lobby's id block.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    bool IsValid() const override;
    // The host, or a client for its own machine id.
    bool IsAllowedFrom(uint32_t senderMachineId) const override;

    const std::string& GetName() const { return m_name; }
    int32_t GetMachineId() const { return m_machineId; }
    bool IsConnected() const { return m_connected; }
    const SObjectId& GetLobbyId() const { return m_lobby.GetObjectId(); }

private:
    std::string m_name;
    int32_t m_machineId;
    bool m_connected;
    mutable CObjectReference<CIngameLobby> m_lobby;
};

// setrandom: the shared random generator restarts from the seed and steps count times; the game
// state keeps the new state. Only the host sends it.
class CSetRandomSeed final : public CControlCommandOf<CSetRandomSeed> {
public:
    CSetRandomSeed(int32_t seed = 0, int32_t count = 0) : CControlCommandOf(KEYWORD_SETRANDOM, true), m_seed(seed), m_count(count) {}

    // "seed", "count".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    int32_t GetSeed() const { return m_seed; }
    int32_t GetCount() const { return m_count; }

private:
    int32_t m_seed;
    int32_t m_count;
};

// pausegame: a player asks the game to pause or go on; with only-if-running set, nothing while the
// game is paused. A client may send it in the name of one of its players.
class CPauseGame final : public CControlCommandOf<CPauseGame> {
public:
    CPauseGame() : CPauseGame(std::string(), false, false) {}
    CPauseGame(const std::string& name, bool hold, bool onlyIfRunning)
        : CControlCommandOf(KEYWORD_PAUSEGAME, true), m_name(name), m_hold(hold), m_onlyIfRunning(onlyIfRunning) {}

    // "name", "value" (hold), "option" (only if running).
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    bool IsAllowedFrom(uint32_t senderMachineId) const override;

    const std::string& GetName() const { return m_name; }
    bool IsHold() const { return m_hold; }
    bool IsOnlyIfRunning() const { return m_onlyIfRunning; }

private:
    std::string m_name;
    bool m_hold;
    bool m_onlyIfRunning;
};

// doautosave: the idler learns that an autosave is due (start) or was written.
class CAutosave final : public CControlCommandOf<CAutosave> {
public:
    explicit CAutosave(bool start = false) : CControlCommandOf(KEYWORD_DOAUTOSAVE, false), m_start(start) {}

    // "start" yes/no.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override;
    bool IsStart() const { return m_start; }

private:
    bool m_start;
};

// daily_tick: one game day on every machine, checked against the poster's random state.
class CDailyTickCommand final : public CControlCommandOf<CDailyTickCommand> {
public:
    // The prototype: seed and count -1.
    CDailyTickCommand() : CDailyTickCommand(-1, -1) {}
    // The poster's synchronised random state: its start seed and its call count.
    CDailyTickCommand(int32_t seed, int32_t count)
        : CControlCommandOf(KEYWORD_DAILY_TICK, false), m_seed(seed), m_count(count) {}

    // "value" (the seed) and "range" (the count) after the base keys.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // CCurrentGameState::DailyTick with the seed and the count.
    void Execute() override;

    int32_t GetSeed() const { return m_seed; }
    int32_t GetCount() const { return m_count; }

private:
    int32_t m_seed;
    int32_t m_count;
};

// increase_game_speed / decrease_game_speed: the clock's speed one up or down, within 0..4.
class CIncreaseGameSpeedCommand final : public CControlCommandOf<CIncreaseGameSpeedCommand> {
public:
    CIncreaseGameSpeedCommand() : CControlCommandOf(KEYWORD_INCREASE_GAME_SPEED, false) {}
    void Execute() override;
};

class CDecreaseGameSpeedCommand final : public CControlCommandOf<CDecreaseGameSpeedCommand> {
public:
    CDecreaseGameSpeedCommand() : CControlCommandOf(KEYWORD_DECREASE_GAME_SPEED, false) {}
    void Execute() override;
};
