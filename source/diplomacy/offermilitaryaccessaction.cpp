// COfferMilitaryAccessAction.
#include "diplomacy/offermilitaryaccessaction.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"

// Carries an offer or a revocation of military access from its checks to the change in both
// countries' records. GetValue chooses between the two, true offering and false revoking, and the
// texts, validity and effects branch on it. CanSend adds the diplomat and war tests to
// IsStillValid. Execute applies a revocation at once, while for an offer it acts on the answer: 2
// grants, 1 refuses, and another value leaves the relation untouched.
int32_t COfferMilitaryAccessAction::GetType() const { return KEYWORD_OFFERMILACCESS; }

std::unique_ptr<CDiplomaticAction> COfferMilitaryAccessAction::Clone() const { return std::make_unique<COfferMilitaryAccessAction>(*this); }

bool COfferMilitaryAccessAction::NeedsAnswer() const { return GetAnswer() == 0 && GetValue(); }

void COfferMilitaryAccessAction::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 8, false); }

std::string COfferMilitaryAccessAction::GetMessageKey() const { return GetValue() ? "OFFERMILACC" : "REVOKEMILACC"; }

bool COfferMilitaryAccessAction::IsStillValid() const {
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!recipient || !FindRealCountry(GetActor()) || GetActor() == GetRecipient()) return false;
    // One comparison covers both directions: an offer is valid while the flag is false, a
    // revocation while it is true, so neither can be repeated.
    return recipient->GetRelation(GetActor()).HasMilitaryAccess() != GetValue();
}

bool COfferMilitaryAccessAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && HasDiplomat(*actor) && !actor->HoldsWarWith(GetRecipient()) && IsStillValid();
}

std::string COfferMilitaryAccessAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    return FormattedText(GetValue() ? "OFFERMILACCDESC" : "REVOKEMILACCTITLE");
}

std::string COfferMilitaryAccessAction::GetNewDescription() const {
    return TextWithRecipient(*this, GetValue() ? "OFFERMILACCNEWDESC" : "REVOKEMILACCNEWDESC");
}

// A value of -200 gives 0, 0 gives 50 and 200 gives 100. Nothing is clamped here, so the result
// stays a percentage only for values from -200 to 200.
int32_t COfferMilitaryAccessAction::ComputeChance(bool atWar, int32_t value) { return atWar ? 0 : (value + 200) / 4; }

int32_t COfferMilitaryAccessAction::GetAcceptanceChance() const {
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!recipient || !FindRealCountry(GetActor())) return 0;
    const CDiplomacyStatus& theirs = recipient->GetRelation(GetActor());
    // The recipient's opinion of the actor counts, in whole points: a raw 50500 becomes 50, and so
    // a chance of 62.
    return ComputeChance(theirs.IsAtWar(), theirs.GetValue().GetRaw() / 1000);
}

void COfferMilitaryAccessAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    const CCurrentGameState& state = GetCurrentGameState();
    if (!GetValue()) {
        // The loss of 20 is skipped only when both countries are AI-controlled.
        if (!state.IsAIControlled(GetActor()) || !state.IsAIControlled(GetRecipient()))
            actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-20));
        recipient->GetRelation(GetActor()).SetMilitaryAccess(false);
        actor->GetRelation(GetRecipient()).SetMilitaryAccess(false);
        ReportOutcome(*this, {"WECANMIL", "CANCMILUS", "CANMILOTHE"});
    } else if (GetAnswer() == 2) {
        recipient->GetRelation(GetActor()).SetMilitaryAccess(true);
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(10));
        ReportOutcome(*this, {"OFFACCMILUS", "WEOFFACCMIL", "OFFACCMILOTHER"});
    } else if (GetAnswer() == 1) {
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-10));
        ReportOutcome(*this, {"OFFDECMILUS", "WEDECOFFMIL", "DECOFFMILOTHER"});
    } else {
        CDiplomacyStatus::RequestMapRefresh();
    }
}
