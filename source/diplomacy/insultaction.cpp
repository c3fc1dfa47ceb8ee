// CInsultAction.
#include "diplomacy/insultaction.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "persist/keywordids.h"

// Carries out an insult in one step, with no answer awaited. CanSend asks for a diplomat and then
// defers to IsStillValid, which rules out a missing country, an insult to oneself and a war
// between the two. Execute looks both countries up again and changes nothing if either is gone.
int32_t CInsultAction::GetType() const { return KEYWORD_INSULTACTION; }

std::unique_ptr<CDiplomaticAction> CInsultAction::Clone() const { return std::make_unique<CInsultAction>(*this); }

bool CInsultAction::NeedsAnswer() const { return false; }

std::string CInsultAction::GetMessageKey() const { return "INSULT"; }

bool CInsultAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && FindRealCountry(GetRecipient()) && GetActor() != GetRecipient() &&
           !actor->HoldsWarWith(GetRecipient());
}

bool CInsultAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && HasDiplomat(*actor) && IsStillValid();
}

std::string CInsultAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    return FormattedText(FindRealCountry(GetActor())->HoldsWarWith(GetRecipient()) ? "WEWAR" : "INSULTDESC");
}

std::string CInsultAction::GetNewDescription() const { return TextWithRecipient(*this, "INSULTNEWDESC"); }

void CInsultAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-50));
    // Called on the recipient with the actor's tag: the insulted side gains the casus belli.
    recipient->AddCasusBelli(GetActor());
    // FromRaw counts thousandths, so prestige falls by 0.010, while the relation change above is
    // 50 whole points.
    actor->ChangePrestige(CFixedPoint::FromRaw(-10));
    ReportOutcome(*this, {"WEINSU", "INSUTOUS", "INSUOTHER"});
}
