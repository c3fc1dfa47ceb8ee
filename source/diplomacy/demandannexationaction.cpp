// CDemandAnnexationAction.
#include "diplomacy/demandannexationaction.h"

#include <algorithm>

#include "country/country.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "diplomacy/reportoutcome.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"

namespace {

// Lets an overlord ask its subject to accept annexation, and carries out the answer. CanSend sets
// the conditions for asking, among them this least relation of 190, which GetDescription and
// ComputeChance test too. GetAcceptanceChance gathers the facts from both countries and leaves the
// sum to ComputeChance, which works from those facts alone. The answer then steers Execute: 1 is a
// refusal, 2 an acceptance, and 0 is still open.
constexpr int32_t LeastRelation = 190;

// The whole steps of a value, truncated toward zero.
int32_t WholeSteps(CFixedPoint value) { return value.GetRaw() / 1000; }

}  // namespace

int32_t CDemandAnnexationAction::GetType() const { return KEYWORD_ANNEXATIONACTION; }

std::unique_ptr<CDiplomaticAction> CDemandAnnexationAction::Clone() const { return std::make_unique<CDemandAnnexationAction>(*this); }

bool CDemandAnnexationAction::NeedsAnswer() const { return GetAnswer() == 0; }

void CDemandAnnexationAction::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 5, false); }

std::string CDemandAnnexationAction::GetMessageKey() const { return "ANNEX"; }

bool CDemandAnnexationAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && FindRealCountry(GetRecipient()) && actor->GetRelation(GetRecipient()).IsOverlordOf();
}

// False when there is no dependency between the two. The comparison is strict: on the due day
// itself the tie is still too young.
bool CDemandAnnexationAction::IsTieOldEnough() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CDependency* tie = actor ? actor->GetRelation(GetRecipient()).GetDependency() : nullptr;
    if (!tie) return false;
    CZAMDate due = tie->GetStartDate();
    due.AddDays(LeastTieDays);
    return GetCurrentGameState().GetCurrentDate() > due;
}

bool CDemandAnnexationAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient || actor == recipient || !HasDiplomat(*actor)) return false;
    if (recipient->IsSubject() && recipient->GetOverlord() != GetActor()) return false;
    if (recipient->IsAtWar()) return false;
    // Groups are compared by identity, so different religions of one group pass.
    if (&actor->GetReligion().GetGroup() != &recipient->GetReligion().GetGroup()) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    return record.IsOverlordOf() && record.GetValue() >= CFixedPoint(LeastRelation) && IsTieOldEnough();
}

std::string CDemandAnnexationAction::GetDescription() const {
    const std::string check = DiplomatCheckText(*this);
    if (!check.empty()) return check;
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (actor && recipient) {
        const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
        if (record.IsOverlordOf() && record.GetValue() >= CFixedPoint(LeastRelation))
            return TextWithRecipient(*this, IsTieOldEnough() ? "ANNEXDESC" : "ANNEXINVALID");
        if (recipient->IsAtWar()) return TextWithRecipient(*this, "THEYATWAR");
    }
    return TextWithRecipient(*this, "ANNEXINVALID");
}

std::string CDemandAnnexationAction::GetNewDescription() const {
    return TextWithRecipient(*this, "ANNEXNEWDESC");
}

int32_t CDemandAnnexationAction::GetAcceptanceChance() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return 0;
    // War and tie are read from the recipient's record, but the relation value below comes from
    // the actor's, the same side that CanSend holds against the least relation.
    const CDiplomacyStatus& record = recipient->GetRelation(GetActor());
    SAnnexationChanceFacts facts;
    facts.atWar = record.IsAtWar();
    facts.relation = actor->GetRelation(GetRecipient()).GetValue();
    recipient->GetStability(facts.recipientStability);
    actor->GetBadboy(facts.actorBadboy);
    if (const CDependency* tie = record.GetDependency()) {
        facts.tied = true;
        facts.tieMonths = GetCurrentGameState().GetCurrentDate().GetMonthIndex() - tie->GetStartDate().GetMonthIndex();
    }
    facts.actorProvinces = static_cast<int32_t>(actor->GetOwnedProvinces().size());
    facts.recipientProvinces = static_cast<int32_t>(recipient->GetOwnedProvinces().size());
    facts.dip = actor->GetMonarch().GetDIP();
    return ComputeChance(facts);
}

// The result is not clamped and can fall below 0. Example: relation 195, stability -2.500 (25),
// badboy 4.700 (-4), a tie of 300 months (+2), 11 provinces against the actor's 10 (-25) and a dip
// of 6 (+18) give 16.
int32_t CDemandAnnexationAction::ComputeChance(const SAnnexationChanceFacts& facts) {
    if (facts.atWar || facts.relation < CFixedPoint(LeastRelation)) return 0;
    int32_t chance = 5;
    // The tiers build on each other: 5 at zero or above, 10 below 0, 15 below -1 and 25 below -2.
    if (facts.recipientStability < CFixedPoint()) chance = 10;
    if (facts.recipientStability < CFixedPoint(-1)) chance += 5;
    if (facts.recipientStability < CFixedPoint(-2)) chance += 10;
    chance -= WholeSteps(facts.actorBadboy);
    // A young tie lowers the chance: 0 months give -10, 240 months 0, and 480 months or more reach
    // the cap of +10.
    if (facts.tied) chance += std::min(10, facts.tieMonths / 24 - 10);
    if (facts.recipientProvinces > facts.actorProvinces) {
        // Counted in 64 bits and capped at 1,000,000 before narrowing, so a huge gap in provinces
        // cannot overflow the 32-bit chance.
        const int64_t beyond = int64_t{facts.recipientProvinces} - facts.actorProvinces;
        chance -= static_cast<int32_t>(std::min<int64_t>(25 * beyond, 1'000'000));
    }
    chance += 3 * facts.dip;
    return chance;
}

void CDemandAnnexationAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient || actor == recipient) return;
    if (GetAnswer() == 2) {
        actor->ChangePrestige(CFixedPoint::FromRaw(50));
        ReportOutcome(*this, {"ANNEXACCEPT", "WEANNEXACCEPT", "ANNEXACCEPTOTHER"});
        // Comes last, so that the prestige and the report are dealt with before the recipient is
        // taken over.
        actor->Annex(GetRecipient());
    } else if (GetAnswer() == 1) {
        ReportOutcome(*this, {"ANNEXREJECT", "ANNEXREJECTWE", "ANNEXREJECTOTHER"});
        // Only a human actor loses 50 in relations over a refusal; for an AI the refusal is just
        // reported.
        if (!GetCurrentGameState().IsAIControlled(GetActor())) actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-50));
    } else {
        // No answer has been given yet, so nothing is decided and only the map is asked to
        // refresh.
        CDiplomacyStatus::RequestMapRefresh();
    }
}
