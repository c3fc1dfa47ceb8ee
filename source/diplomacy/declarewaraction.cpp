// The declare-war action.
#include "diplomacy/declarewaraction.h"

#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/keywordids.h"

CDeclareWarAction::CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date,
                                     bool casusBelli)
    : CDiplomaticActionKind(actor, recipient, date), m_casusBelli(casusBelli) {}

void CDeclareWarAction::Execute() {
    CCountry* actor = GetActor().GetCountry();
    if (!actor || !GetRecipient().GetCountry() || GetActor() == GetRecipient() || actor->GetRelation(GetRecipient()).IsAtWar()) {
        LOG(LOG_ERROR) << "War declaration of " << GetActor().GetCode() << " on " << GetRecipient().GetCode()
                       << " refused" << std::endl;
        return;
    }
    auto war = std::make_shared<CWar>();
    war->AddAttacker(GetActor(), true, false);
    war->AddDefender(GetRecipient(), true, false);
    war->SetLastEventDate(GetStartDate());
    war->GenerateName(false, false, m_casusBelli);
    GetCurrentGameState().AddWar(std::move(war));
}

int32_t CDeclareWarAction::GetType() const { return KEYWORD_DECLAREWAR; }

std::unique_ptr<CDiplomaticAction> CDeclareWarAction::Clone() const { return std::make_unique<CDeclareWarAction>(*this); }
