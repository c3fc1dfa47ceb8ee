// The game state.
#include "gamestate/gamestate.h"

#include <memory>

#include "definitions/empire.h"
#include "map/map.h"
#include "map/mapprovince.h"

namespace {

std::unique_ptr<CCurrentGameState> g_gameState;

}  // namespace

CProvince* CGameState::GetProvince(int32_t id) const {
    CMap* map = GetMap();
    return map ? map->GetProvince(id) : nullptr;
}

int32_t CGameState::GetProvinceCount() const {
    const CMap* map = GetMap();
    return map ? map->GetProvinceCount() : 0;
}

CCurrentGameState::CCurrentGameState() : m_empire(std::make_unique<CEmpire>()) {}

CCurrentGameState::~CCurrentGameState() = default;

CCurrentGameState& GetCurrentGameState() {
    if (!g_gameState) g_gameState = std::make_unique<CCurrentGameState>();
    return *g_gameState;
}

CCurrentGameState* PeekCurrentGameState() {
    return g_gameState.get();
}

void DestroyCurrentGameState() {
    g_gameState.reset();
}
