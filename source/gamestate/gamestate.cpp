// The game state.
#include "gamestate/gamestate.h"

#include <algorithm>
#include <memory>

#include "definitions/empire.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/trademanagement.h"
#include "map/mapprovince.h"
#include "military/unit.h"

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

CCurrentGameState::CCurrentGameState()
    : m_empire(std::make_unique<CEmpire>()), m_tradeManagement(std::make_unique<CTradeManagement>()) {}

CCurrentGameState::~CCurrentGameState() = default;

void CCurrentGameState::QueueUnitDeletion(CUnit& unit) {
    LOG(LOG_GAME) << "Delete unit next " << unit.GetName() << std::endl;
    if (std::find(m_unitDeletions.begin(), m_unitDeletions.end(), &unit) == m_unitDeletions.end())
        m_unitDeletions.push_back(&unit);
}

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
