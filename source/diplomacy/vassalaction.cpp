// CVassalAction.
#include "diplomacy/vassalaction.h"

#include "country/country.h"
#include "persist/keywordids.h"

int32_t CVassalAction::GetType() const { return KEYWORD_VASSALACTION; }

std::unique_ptr<CDiplomaticAction> CVassalAction::Clone() const { return std::make_unique<CVassalAction>(*this); }

bool CVassalAction::NeedsAnswer() const { return GetAnswer() == 0 && GetValue(); }

void CVassalAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 6, false); }

std::string CVassalAction::GetMessageKey() const {
    if (GetValue()) return "VASSAL";
    const CCountry* actor = GetActor().GetCountry();
    return actor && actor->GetRelation(GetRecipient()).IsOverlordOf() ? "CANCELVASSAL" : "BREAKVASSAL";
}
