// Whether a country may recruit a leader, and the orders that recruit one.
#include "country/country.h"
#include "country/countryorders.h"
#include "definitions/idea.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "military/leader.h"

namespace {
constexpr int32_t SettingLeaders = 2;
constexpr int32_t ColonistsPool = 0;
constexpr int32_t DiplomatsPool = 4;
}  // namespace

// Type, setting and idea tests bind every country; pool and treasury bind only those the computer
// does not control.
bool CCountry::CanRecruitLeader(int32_t type) const {
    if (type < CLeader::General || type > CLeader::Explorer) return false;
    const CCurrentGameState& state = GetCurrentGameState();
    if (state.GetGamePlaySettings().GetSetting(SettingLeaders) > 0) return false;
    int32_t pool = DiplomatsPool;
    if (type == CLeader::Conquistador || type == CLeader::Explorer) {
        bool mayExplore = false;
        // One idea that may explore is enough; null entries are passed over, so a country without
        // ideas gets no conquistador or explorer.
        for (const CIdea* idea : m_ideas) mayExplore = mayExplore || (idea && idea->MayExplore());
        if (!mayExplore) return false;
        pool = ColonistsPool;
    }
    if (state.IsAIControlled(m_tag)) return true;
    CFixedPoint inPool;
    GetPoolValue(inPool, pool);
    // Both bounds are inclusive: exactly 1 in the pool and a treasury equal to the cost suffice,
    // while 0.999 in the pool refuses.
    return inPool >= CFixedPoint(1) && m_treasury >= CLeader::GetRecruitCost(type, m_tag);
}

// Returns what the posting returns; CanRecruitLeader is not consulted here.
bool CCountry::RecruitLeader(int32_t type) const {
    return PostCountryCommand(*this, std::make_unique<CCreateLeaderCommand>(m_tag, type));
}

bool CCountry::ConvertMonarchToGeneral() const {
    return PostCountryCommand(*this, std::make_unique<CConvertKingCommand>(m_tag));
}
