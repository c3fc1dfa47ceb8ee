// The reset of the world to a fresh start: before a new game is set up and after a game ends, the game
// state is emptied, the objects that carry per-game ids go, the history is loaded again and replayed to
// the default start date (30 May 1453).
#pragma once

// The game state and every country reset, the players removed too when clearPlayers is set (the local
// player's country is then "---"), the history cleared, the id counters reset, the history loaded
// again and the world replayed to the default start date.
void ResetGameState(bool clearPlayers);

// The per-game id counters back to their start: the advisors registered for the game are deleted (a
// history's advisors stay, and the counter goes past them), the monarch, cardinal, leader and rebel
// counters are set to 1 and the unit counter to its start. The rulers, cardinals and leaders of a
// game go with their owners (the countries, the papacy and the history), not by their ids, so that a
// counter as high as a saved game may set (up to 2^31 - 2) costs nothing.
void ResetIdCounters();
