// The game state's papacy.
#include "diplomacy/papacy.h"
#include "gamestate/gamestate.h"

CPapacy& CCurrentGameState::GetPapacy() {
    if (!m_papacy) m_papacy = std::make_shared<CPapacy>();
    return *m_papacy;
}
