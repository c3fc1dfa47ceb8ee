// CClaimThroneAction.
#include "diplomacy/claimthroneaction.h"

#include "country/country.h"
#include "country/countrydatabase.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "persist/keywordids.h"

// Settles a claim on the throne of a country wed to the actor, without asking the recipient.
// IsStillValid holds the marriage rule, CanSend adds the need for a diplomat, and GetDescription
// turns the same two checks into a text. Execute itself tests only that both countries exist, so
// the marriage has to be checked before it runs.
int32_t CClaimThroneAction::GetType() const { return KEYWORD_CLAIMACTION; }

std::unique_ptr<CDiplomaticAction> CClaimThroneAction::Clone() const { return std::make_unique<CClaimThroneAction>(*this); }

bool CClaimThroneAction::NeedsAnswer() const { return false; }

std::string CClaimThroneAction::GetMessageKey() const { return "CLAIM"; }

bool CClaimThroneAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && FindRealCountry(GetRecipient()) && actor->GetRelation(GetRecipient()).HasRoyalMarriage();
}

bool CClaimThroneAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && HasDiplomat(*actor) && IsStillValid();
}

std::string CClaimThroneAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    return FormattedText(IsStillValid() ? "CLAIMDESC" : "NOCLAIMMARRIAGE");
}

std::string CClaimThroneAction::GetNewDescription() const { return TextWithRecipient(*this, "CLAIMNEWDESC"); }

void CClaimThroneAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient())) return;
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    // The recipient is wed to the actor too, so it is among those that take the loss: with three
    // marriages, the actor drops by 25 with each of the three.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry* other = countries.GetCountry(index);
        if (other && actor->GetRelation(other->GetTag()).HasRoyalMarriage())
            actor->ChangeRelationValue(other->GetTag(), CFixedPoint(-25));
    }
    actor->AddCasusBelli(GetRecipient());
    actor->ChangeBadboy(CFixedPoint(1));
    // Raw values are thousandths: this adds 0.020 prestige, while the badboy above is a full
    // 1.000.
    actor->ChangePrestige(CFixedPoint::FromRaw(20));
    ReportOutcome(*this, {"WECLAIM", "CLAIMTOUS", "CLAIMTOOTH"});
}
