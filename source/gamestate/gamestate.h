// The game state: the provinces of the world as the game's rules see them, the game-play settings and
// the empire. CGameState is the base that the province loops and the path searches ask;
// CCurrentGameState is the single running game, reached through GetCurrentGameState from every game
// subsystem.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "gamestate/gameplaysettings.h"

class CEmpire;
class CTradeManagement;
class CProvince;
class CUnit;

class CGameState {
public:
    virtual ~CGameState() = default;

    // The province of the id (from the map); province 0 for an id outside the provinces, none while
    // there is no map.
    virtual CProvince* GetProvince(int32_t id) const;
    // The number of provinces: it bounds the province loops and sizes the tables of the searches.
    virtual int32_t GetProvinceCount() const;
};

class CCurrentGameState : public CGameState {
public:
    CCurrentGameState();
    ~CCurrentGameState() override;

    const CZAMDate& GetCurrentDate() const { return m_currentDate; }
    void SetCurrentDate(const CZAMDate& date) { m_currentDate = date; }
    // The country of the local player.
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
    CTradeManagement& GetTradeManagement() { return *m_tradeManagement; }
    // True once the in-game screen has finished starting; owner changes skip their side effects before.
    bool IsGameStarted() const { return m_gameStarted; }
    void SetGameStarted(bool started) { m_gameStarted = started; }
    // Logs "Delete unit next " and queues the unit for deletion at the end of the daily tick (once).
    void QueueUnitDeletion(CUnit& unit);
    const std::vector<CUnit*>& GetUnitDeletionQueue() const { return m_unitDeletions; }

private:
    CZAMDate m_currentDate;
    CCountryTag m_playerTag;
    bool m_terraIncognita = false;
    bool m_fogOfWar = false;
    CGamePlaySettings m_gamePlaySettings;
    std::unique_ptr<CEmpire> m_empire;
    std::unique_ptr<CTradeManagement> m_tradeManagement;
    bool m_gameStarted = false;
    std::vector<CUnit*> m_unitDeletions;
};

// The single game state, made on first use.
CCurrentGameState& GetCurrentGameState();
// The game state without making it; none before it exists.
CCurrentGameState* PeekCurrentGameState();
// Deletes the game state (at exit, and between tests).
void DestroyCurrentGameState();
