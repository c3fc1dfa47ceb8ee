// CStandingTieAction.
#include "diplomacy/standingtieaction.h"

#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"

// Carries out a tie that one country takes on by itself, leaving the kind of tie to the derived
// class. The checks and texts read the actor's record about the recipient through IsLinked and
// IsOwn, and Execute registers what MakeTie returns.
bool CStandingTieAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient()) || GetActor() == GetRecipient()) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    return !record.IsAtWar() && !IsLinked(record);
}

bool CStandingTieAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && HasDiplomat(*actor) && IsStillValid();
}

std::string CStandingTieAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    const CDiplomacyStatus& record = FindRealCountry(GetActor())->GetRelation(GetRecipient());
    // The actor's own tie is tested first because IsLinked is true for either direction; after
    // this line a link can only be the recipient's.
    if (IsOwn(record)) return FormattedText(GetKeys().held);
    if (IsLinked(record)) return FormattedText(GetKeys().heldByThem);
    return FormattedText(record.IsAtWar() ? "WEWAR" : GetKeys().description);
}

std::string CStandingTieAction::GetNewDescription() const { return TextWithRecipient(*this, GetKeys().newDescription); }

void CStandingTieAction::Execute() {
    if (!FindRealCountry(GetActor()) || !FindRealCountry(GetRecipient())) return;
    std::shared_ptr<CRelation> tie = MakeTie();
    // The sides and date are set before registration, since the pointer is moved away on the next
    // line.
    tie->Set(GetActor(), GetRecipient(), GetStartDate());
    GetCurrentGameState().GetDiplomacy().AddRelation(std::move(tie));
    ReportOutcome(*this, GetKeys().outcome);
}
