// The reset of the world to a fresh start and of the per-game id counters.
#include "application/reset.h"

#include "definitions/advisor.h"
#include "definitions/monarch.h"
#include "diplomacy/papacy.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "military/leader.h"
#include "military/subunit.h"

void ResetIdCounters() {
    DeleteRegisteredAdvisors(true);
    CMonarch::SetIdCounter(1);
    CPapacy::SetNextCardinalNumber(1);
    SetLeaderIdCounter(1);
    GetCurrentGameState().SetRebelIdCounter(1);
    SetUnitObjectIdCounter(0);
}

void ResetGameState(bool clearPlayers) {
    if (clearPlayers) GetCurrentGameState().ClearPlayers();
    ResetHistoryForNewGame(ResetIdCounters);
}
