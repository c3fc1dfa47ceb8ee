// CVassalAction.
#include "diplomacy/vassalaction.h"

#include <memory>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/monarch.h"
#include "diplomacy/reportoutcome.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"

namespace {

// Offers vassalage, or ends it from either side. IsOfferPossible holds the conditions that the
// offer's description reports on, and IsStillValid adds the dependency rules to them. Execute
// looks at the value first, so an ending goes straight to EndTie whatever the answer, while an
// offer goes to Accept, to a refusal or to a mere map refresh. Accept and EndTie dereference both
// countries without a test and rely on Execute having found them.
constexpr int32_t LeastRelation = 190;

// The whole steps of a value, truncated toward zero.
int32_t WholeSteps(CFixedPoint value) { return value.GetRaw() / 1000; }

// Takes the relation out of the register and both statuses; it is destroyed with its last holder.
void EndRelation(const CRelation* relation) {
    // Null is accepted, so callers can pass a record's getter result directly when there may be no
    // such relation.
    if (relation) GetCurrentGameState().GetDiplomacy().RemoveRelation(*relation);
}

}  // namespace

int32_t CVassalAction::GetType() const { return KEYWORD_VASSALACTION; }

std::unique_ptr<CDiplomaticAction> CVassalAction::Clone() const { return std::make_unique<CVassalAction>(*this); }

// An ending never waits for an answer, and an offer stops waiting once it has one.
bool CVassalAction::NeedsAnswer() const { return GetAnswer() == 0 && GetValue(); }

void CVassalAction::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 6, false); }

std::string CVassalAction::GetMessageKey() const {
    if (GetValue()) return "VASSAL";
    const CCountry* actor = FindRealCountry(GetActor());
    // The key follows the tie as it stands at the call: an overlord cancels, anyone else breaks.
    // Once the tie is gone, the answer is BREAKVASSAL for a former overlord too.
    return actor && actor->GetRelation(GetRecipient()).IsOverlordOf() ? "CANCELVASSAL" : "BREAKVASSAL";
}

bool CVassalAction::IsOfferPossible() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient || actor == recipient) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    // The recipient must be free of war with anyone, not just with the actor. A relation of
    // exactly 190 is enough.
    return record.HasRoyalMarriage() && record.IsAllied() && !recipient->IsAtWar() &&
           record.GetValue() >= CFixedPoint(LeastRelation);
}

bool CVassalAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient || actor == recipient) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    // The pair holds one tie: an actor that is already the recipient's vassal or junior partner cannot
    // take it as its vassal in turn.
    if (GetValue()) return !recipient->IsSubject() && !record.HasDependency() && IsOfferPossible();
    // Either side of the tie may end it, but a truce between the two holds it in place.
    return !record.HasTruce() && (record.IsOverlordOf() || record.IsVassalOf());
}

bool CVassalAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && HasDiplomat(*actor) && IsStillValid();
}

std::string CVassalAction::GetDescription() const {
    const std::string check = DiplomatCheckText(*this);
    if (!check.empty()) return check;
    const CCountry* actor = FindRealCountry(GetActor());
    if (!GetValue()) {
        const CDiplomacyStatus* record = actor ? &actor->GetRelation(GetRecipient()) : nullptr;
        // The truce comes first because it blocks a release and a break alike; the role matters
        // only after that.
        if (record && record->HasTruce()) return TextWithRecipient(*this, "CANT_CANCEL_WITH_TRUCE");
        if (record && record->IsOverlordOf()) return TextWithRecipient(*this, "CANCELVASSALDESC");
        return TextWithRecipient(*this, "BREAKVASSALDESC");
    }
    // The general conditions alone choose this text, so a recipient that is already a subject can
    // still get VASSALDESC although IsStillValid refuses the offer.
    return TextWithRecipient(*this, IsOfferPossible() ? "VASSALDESC" : "VASALINVALID");
}

std::string CVassalAction::GetNewDescription() const {
    if (GetValue()) return TextWithRecipient(*this, "VASSALNEWDESC");
    const CCountry* actor = FindRealCountry(GetActor());
    const bool overlord = actor && actor->GetRelation(GetRecipient()).IsOverlordOf();
    return TextWithRecipient(*this, overlord ? "VASSALCANCELDESC" : "VASSALBREAKDESC");
}

int32_t CVassalAction::GetAcceptanceChance() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return 0;
    // War and dependency are read from the recipient's side, as are the neighbour test and the
    // distance further down.
    const CDiplomacyStatus& record = recipient->GetRelation(GetActor());
    SVassalChanceFacts facts;
    facts.atWar = record.IsAtWar();
    facts.tied = record.HasDependency();
    facts.actorProvinces = static_cast<int32_t>(actor->GetOwnedProvinces().size());
    facts.recipientProvinces = static_cast<int32_t>(recipient->GetOwnedProvinces().size());
    facts.dip = actor->GetMonarch().GetDIP();
    facts.neighbour = recipient->IsNeighbour(GetActor().GetIndex());
    facts.distance = recipient->GetDistanceToCountry(GetActor());
    facts.computerActor = actor->HasAI();
    actor->GetStability(facts.actorStability);
    recipient->GetStability(facts.recipientStability);
    return ComputeChance(facts);
}

// Example: 30 provinces against 5, DIP 6, neighbours at distance 100, stabilities 2 and 1, no
// computer actor. 30 + 6 + 20 - 2 - 5 - 5 + 10 gives 54. Nothing bounds the result above or below.
int32_t CVassalAction::ComputeChance(const SVassalChanceFacts& facts) {
    // Equal province counts pass. Turning away a smaller actor here also means the quarter share
    // below is never negative.
    if (facts.atWar || facts.tied || facts.actorProvinces < facts.recipientProvinces) return 0;
    int32_t chance = 5 * facts.dip;
    chance += (facts.actorProvinces - facts.recipientProvinces) / 4;
    chance += facts.neighbour ? 20 : -10;
    // The distance is cut to whole steps and then divided by 40, so 79.9 costs one point and 39.9
    // none.
    chance -= WholeSteps(facts.distance) / 40;
    chance -= facts.recipientProvinces;
    if (facts.computerActor) chance += 50;
    // A negative stability of the recipient raises the chance: -2 adds 10 points.
    chance -= 5 * WholeSteps(facts.recipientStability);
    chance += 5 * WholeSteps(facts.actorStability);
    return chance;
}

void CVassalAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient || actor == recipient) return;
    // Tested before the answer, so an ending takes effect on execution even though nobody has
    // answered it.
    if (!GetValue()) {
        EndTie();
        return;
    }
    if (GetAnswer() == 2) {
        Accept();
    } else if (GetAnswer() == 1) {
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-30));
        ReportOutcome(*this, {"VASALLREJECT", "VASALLWEREJECT", "VASALLREJECTOTHER"});
    } else {
        CDiplomacyStatus::RequestMapRefresh();
    }
}

void CVassalAction::Accept() {
    CCountry& actor = *FindRealCountry(GetActor());
    CCountry& recipient = *FindRealCountry(GetRecipient());
    // Raw thousandths: a gain of 0.020 prestige.
    actor.ChangePrestige(CFixedPoint::FromRaw(20));
    auto tie = std::make_shared<CVassal>();
    tie->Set(GetActor(), GetRecipient(), GetStartDate());
    GetCurrentGameState().GetDiplomacy().AddRelation(tie);
    // Both countries are recounted after the tie is registered, so the new figures are worked out
    // with the vassalage in place.
    actor.UpdateProvinceStatistics();
    recipient.UpdateProvinceStatistics();
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        CCountry* other = database.GetCountry(index);
        // Leaving out the pair keeps their own alliance, which the offer required, from being
        // ended with the others.
        if (!other || other == &actor || other == &recipient) continue;
        const CDiplomacyStatus& record = other->GetRelation(GetRecipient());
        // Each relation is fetched from the record just before it is removed, so no pointer is
        // held across an earlier removal. The new vassal's alliances, warnings and guarantees with
        // third countries go; other kinds of relation are not touched here.
        EndRelation(record.GetAlliance());
        EndRelation(record.GetWarning());
        EndRelation(record.GetGuarantee());
    }
    ReportOutcome(*this, {"VASALLACCEPT", "VASALLWEACCEPT", "VASALLACCEPTOTHER"});
}

void CVassalAction::EndTie() {
    CCountry& actor = *FindRealCountry(GetActor());
    CCountry& recipient = *FindRealCountry(GetRecipient());
    actor.ChangePrestige(CFixedPoint::FromRaw(-20));
    // Reported while the tie still stands; the removal comes further down.
    ReportOutcome(*this, {"WEVASALLBREAK", "VASALLBREAK", "VASALLBREAKOTHER"});
    // Tells a vassal breaking free from an overlord releasing its vassal, and must run before the
    // tie is removed. The vassal pays more: 3 stability, 100 relation points and 2 badboy, against
    // 50 relation points for the overlord. The prestige loss above falls on either.
    if (actor.GetOverlord() == GetRecipient() && GetRecipient().IsValid()) {
        actor.LowerStability(CFixedPoint(3));
        actor.ChangeRelationValue(GetRecipient(), CFixedPoint(-100));
        actor.ChangeBadboy(CFixedPoint(2));
    } else {
        actor.ChangeRelationValue(GetRecipient(), CFixedPoint(-50));
    }
    // The tie goes before the two recounts, so that they no longer work with the old dependency.
    EndRelation(actor.GetRelation(GetRecipient()).GetDependency());
    actor.UpdateProvinceStatistics();
    recipient.UpdateProvinceStatistics();
}
