// CTradeAgreementAction.
#include "diplomacy/tradeagreementaction.h"

#include "country/country.h"
#include "definitions/religion.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"

// Offers or cancels a trade agreement and estimates whether an offer will be accepted. GetValue
// chooses between offer and cancel; for an offer, GetAnswer then tells Execute what to do: 2
// accepts, 1 declines, and any other answer only refreshes the map. The chance is built in stages:
// GetBestCaseChanceFacts fills the cheap facts, CompleteChanceFacts replaces the optimistic ones,
// and ComputeChance turns them into a number without touching game state.
int32_t CTradeAgreementAction::GetType() const { return KEYWORD_TRADEAGREEMENTACTION; }

std::unique_ptr<CDiplomaticAction> CTradeAgreementAction::Clone() const { return std::make_unique<CTradeAgreementAction>(*this); }

bool CTradeAgreementAction::NeedsAnswer() const { return GetAnswer() == 0; }

void CTradeAgreementAction::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 4, false); }

std::string CTradeAgreementAction::GetMessageKey() const { return GetValue() ? "TRADE" : "CANCELTRADE"; }

bool CTradeAgreementAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient()) || GetActor() == GetRecipient()) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    // A cancel is not stopped by war; it needs only an agreement to end.
    if (!GetValue()) return record.HasTradeAgreement();
    return !record.HasTradeAgreement() && !record.IsAtWar();
}

bool CTradeAgreementAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    // A diplomat already on the way to this same recipient blocks a second one, for offers and
    // cancels alike.
    return actor && HasDiplomat(*actor) && !actor->IsDiplomatEnroute(GetRecipient().GetIndex()) && IsStillValid();
}

std::string CTradeAgreementAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    if (!GetValue()) return FormattedText("CANCELTRADEDESC");
    return FormattedText(FindRealCountry(GetActor())->HoldsWarWith(GetRecipient()) ? "WEWAR" : "TRADEDESC");
}

std::string CTradeAgreementAction::GetNewDescription() const {
    return TextWithRecipient(*this, GetValue() ? "TRADENEWDESC" : "CANCELTRADENEWDESC");
}

// Example: value 100 gives 300 / 8 = 37; one recipient agreement takes 20, two actor agreements
// add 10, a different religion group takes 20, better trade adds 10 and a distance of 400 takes
// 10, leaving 7. The result can be negative, so callers must not take it for a bounded percentage.
int32_t CTradeAgreementAction::ComputeChance(const STradeChanceFacts& facts) {
    if (facts.atWar) return 0;
    int32_t chance = (facts.value + 200) / 8;
    chance -= 20 * facts.recipientAgreements;
    chance += 5 * facts.actorAgreements;
    if (!facts.sameReligionGroup) chance -= 20;
    if (facts.actorTradesBetter) chance += 10;
    // Both divisions truncate, so a distance below 40 costs nothing and each full 40 costs one
    // point.
    chance -= static_cast<int32_t>(facts.distance.GetRaw() / 1000 / 40);
    return chance;
}

int32_t CTradeAgreementAction::GetAcceptanceChance() const {
    STradeChanceFacts facts;
    if (!GetBestCaseChanceFacts(facts)) return 0;
    // Completion must follow the best-case call, which resets the whole structure and would wipe
    // the real distance and trade comparison.
    CompleteChanceFacts(facts);
    return ComputeChance(facts);
}

void CTradeAgreementAction::CompleteChanceFacts(STradeChanceFacts& facts) const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    // Equal efficiency does not count as better, so it earns no bonus.
    facts.actorTradesBetter = actor->GetTradeEfficiency() > recipient->GetTradeEfficiency();
    facts.distance = recipient->GetDistanceToCountry(GetActor());
}

bool CTradeAgreementAction::GetBestCaseChanceFacts(STradeChanceFacts& facts) const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return false;
    // The recipient's view of the actor is read, since it is the recipient who decides.
    const CDiplomacyStatus& theirs = recipient->GetRelation(GetActor());
    // Clears whatever the caller left in the structure, so one object can be reused for many
    // countries.
    facts = STradeChanceFacts();
    facts.atWar = theirs.IsAtWar();
    facts.value = theirs.GetValue().GetRaw() / 1000;
    facts.recipientAgreements = recipient->GetNumTradeAgreements();
    facts.actorAgreements = actor->GetNumTradeAgreements();
    // Groups are compared by address: two countries match when they refer to the same group
    // object.
    facts.sameReligionGroup = &actor->GetReligion().GetGroup() == &recipient->GetReligion().GetGroup();
    // At its best until completed, as the distance at 0.
    facts.actorTradesBetter = true;
    return true;
}

void CTradeAgreementAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient())) return;
    CDiplomacy& diplomacy = GetCurrentGameState().GetDiplomacy();
    if (!GetValue()) {
        // A cancel acts when it is sent. The recipient keeps it as an offer to answer, and an answer
        // changes nothing: answering an old cancel would end an agreement made again since.
        if (GetAnswer() != 0) return;
        // FromRaw takes thousandths, so this is a loss of 0.010 prestige, while the relation
        // change below is built from a whole number and is 25 full points.
        actor->ChangePrestige(CFixedPoint::FromRaw(-10));
        if (const CTradeAgreement* agreement = actor->GetRelation(GetRecipient()).GetTradeAgreement())
            diplomacy.RemoveRelation(*agreement);
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-25));
        ReportOutcome(*this, {"WEBRKTRADE", "BRKTRADEUS", "BRKTRADEOTH"});
    } else if (GetAnswer() == 2) {
        // Acceptance changes prestige, the register and the relation value, in that order, before
        // the report is made. The agreement starts on the action's date, not on the day of the
        // answer.
        actor->ChangePrestige(CFixedPoint::FromRaw(10));
        diplomacy.AddRelation(std::make_shared<CTradeAgreement>(GetActor(), GetRecipient(), GetStartDate()));
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(20));
        ReportOutcome(*this, {"ACTRAWITHUS", "WETRADEAG", "OTHERTRADEAG"}, {{"ACTORS", GetActor().GetName()}});
    } else if (GetAnswer() == 1) {
        // A refusal costs relation value but leaves prestige alone.
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-20));
        ReportOutcome(*this, {"DETRAWITHUS", "WEDETRA", "DETRAWITHOTHER"});
    } else {
        CDiplomacyStatus::RequestMapRefresh();
    }
}
