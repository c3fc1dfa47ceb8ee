// Whether a country may recruit a leader.
#include "country/country.h"
#include "definitions/idea.h"
#include "gamestate/gamestate.h"
#include "military/leader.h"

namespace {
constexpr int32_t SettingLeaders = 2;
constexpr int32_t ColonistsPool = 0;
constexpr int32_t DiplomatsPool = 4;
}  // namespace

bool CCountry::CanRecruitLeader(int32_t type) const {
    if (type < CLeader::General || type > CLeader::Explorer) return false;
    const CCurrentGameState& state = GetCurrentGameState();
    if (state.GetGamePlaySettings().GetSetting(SettingLeaders) > 0) return false;
    int32_t pool = DiplomatsPool;
    if (type == CLeader::Conquistador || type == CLeader::Explorer) {
        bool mayExplore = false;
        for (const CIdea* idea : m_ideas) mayExplore = mayExplore || (idea && idea->MayExplore());
        if (!mayExplore) return false;
        pool = ColonistsPool;
    }
    if (state.IsAIControlled(m_tag)) return true;
    CFixedPoint inPool;
    GetPoolValue(inPool, pool);
    return inPool >= CFixedPoint(1) && m_treasury >= CLeader::GetRecruitCost(type, m_tag);
}
