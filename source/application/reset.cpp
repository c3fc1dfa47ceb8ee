// The reset of the world to a fresh start and of the per-game id counters.
#include "application/reset.h"

#include "gamestate/gamestate.h"
#include "history/historydatabase.h"

void ResetIdCounters() { GetCurrentGameState().ResetIdCounters(); }

void ResetGameState(bool clearPlayers) {
    if (clearPlayers) GetCurrentGameState().ClearPlayers();
    ResetHistoryForNewGame(ResetIdCounters);
}
