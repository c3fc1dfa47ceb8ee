// CGuaranteeAction.
#include "diplomacy/guaranteeaction.h"

#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"

int32_t CGuaranteeAction::GetType() const { return KEYWORD_GUARANTEEACTION; }

std::unique_ptr<CDiplomaticAction> CGuaranteeAction::Clone() const { return std::make_unique<CGuaranteeAction>(*this); }

bool CGuaranteeAction::NeedsAnswer() const { return false; }

std::string CGuaranteeAction::GetMessageKey() const { return "GUARANT"; }

bool CGuaranteeAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient()) || GetActor() == GetRecipient()) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    return !record.IsAtWar() && !record.GetGuarantee();
}

bool CGuaranteeAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && HasDiplomat(*actor) && IsStillValid();
}

std::string CGuaranteeAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    const CDiplomacyStatus& record = FindRealCountry(GetActor())->GetRelation(GetRecipient());
    if (record.IsGuaranteeing()) return FormattedText("HASGUARANT");
    if (record.GetGuarantee()) return FormattedText("THEYGUARANT");
    return FormattedText(record.IsAtWar() ? "WEWAR" : "GUARANTDESC");
}

std::string CGuaranteeAction::GetNewDescription() const { return TextWithRecipient(*this, "GUARANTNEWDESC"); }

void CGuaranteeAction::Execute() {
    if (!FindRealCountry(GetActor()) || !FindRealCountry(GetRecipient())) return;
    GetCurrentGameState().GetDiplomacy().AddRelation(std::make_shared<CGuarantee>(GetActor(), GetRecipient(), GetStartDate()));
    ReportOutcome(*this, {"WEGUARAT", "GUARATOUS", "GUARATOOTHER"});
}
