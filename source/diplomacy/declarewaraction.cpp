// The declare-war action.
#include "diplomacy/declarewaraction.h"

#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/keywordids.h"

CDeclareWarAction::CDeclareWarAction() : CDiplomaticAction(KEYWORD_DECLAREWAR) {}

CDeclareWarAction::CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date,
                                     bool casusBelli)
    : CDiplomaticAction(KEYWORD_DECLAREWAR), m_casusBelli(casusBelli) {
    SetActor(actor);
    SetRecipient(recipient);
    SetDate(date);
}

CWar* CDeclareWarAction::Execute() const {
    CCountry* actor = GetActor().GetCountry();
    if (!actor || !GetRecipient().GetCountry() || GetActor() == GetRecipient() || actor->GetRelation(GetRecipient()).IsAtWar()) {
        LOG(LOG_ERROR) << "War declaration of " << GetActor().GetCode() << " on " << GetRecipient().GetCode()
                       << " refused" << std::endl;
        return nullptr;
    }
    auto war = std::make_shared<CWar>();
    war->AddAttacker(GetActor());
    war->AddDefender(GetRecipient());
    war->SetLastEventDate(GetDate());
    war->UpdateName();
    return &GetCurrentGameState().AddWar(std::move(war));
}
