// The reset of the world to a fresh start and of the per-game id counters.
#include "application/reset.h"

#include "gamestate/gamestate.h"
#include "history/historydatabase.h"

void ResetIdCounters() { GetCurrentGameState().ResetIdCounters(); }

void ResetGameState(bool clearPlayers) {
    if (clearPlayers) GetCurrentGameState().ClearPlayers();
    // The counters go back once the history is cleared: until then its changes hold the old game's
    // rulers and leaders, registered under the ids the counters would hand out again.
    ResetHistoryForNewGame(ResetIdCounters);
}
