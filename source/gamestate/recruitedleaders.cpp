// The leaders that commands recruit during play, kept by the game state.
#include "gamestate/gamestate.h"
#include "military/leader.h"

CLeader& CCurrentGameState::AdoptLeader(std::unique_ptr<CLeader> leader) {
    m_recruitedLeaders.push_back(std::move(leader));
    return *m_recruitedLeaders.back();
}
