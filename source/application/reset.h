// The reset of the world to a fresh start: before a new game is set up and after a game ends, the game
// state is emptied, the objects that carry per-game ids go, the history is loaded again and replayed to
// the default start date (30 May 1453).
#pragma once

// The game state and every country reset, the players removed too when clearPlayers is set (the local
// player's country is then "---"), the history cleared, the id counters reset, the history loaded
// again and the world replayed to the default start date.
void ResetGameState(bool clearPlayers);

// The per-game id counters back to their start (CGameState::ResetIdCounters): the game's advisors,
// which belong to the id registry, are deleted (a history's advisors stay, and the counter goes past
// them); the rulers, cardinals and leaders belong to their holders (the countries, the history, the
// papacy, the units), which have deleted them by then, and one still registered leaves the registry,
// logged. The registry is walked, so a counter as high as a saved game may set (up to 2^31 - 2) costs
// nothing.
void ResetIdCounters();
