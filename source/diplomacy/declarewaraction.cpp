// The declare-war action.
#include "diplomacy/declarewaraction.h"

#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"

CWar* CDeclareWarAction::Execute() const {
    CCountry* actor = m_actor.GetCountry();
    if (!actor || !m_recipient.GetCountry() || m_actor == m_recipient || actor->GetRelation(m_recipient).HasWar()) {
        LOG(LOG_ERROR) << "War declaration of " << m_actor.GetCode() << " on " << m_recipient.GetCode()
                       << " refused" << std::endl;
        return nullptr;
    }
    auto war = std::make_shared<CWar>();
    war->AddAttacker(m_actor);
    war->AddDefender(m_recipient);
    war->SetLastEventDate(m_date);
    war->UpdateName();
    return &GetCurrentGameState().AddWar(std::move(war));
}
