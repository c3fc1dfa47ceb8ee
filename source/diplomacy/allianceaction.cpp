// CAllianceAction.
#include "diplomacy/allianceaction.h"

#include <algorithm>

#include "ai/aiking.h"
#include "ai/aiturn.h"
#include "ai/countryai.h"
#include "country/country.h"
#include "definitions/religion.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "persist/keywordids.h"

namespace {

// Compares only the two capitals, so land held elsewhere does not count. A country without a
// capital province shares a continent with nobody.
bool OnOneContinent(const CCountry& a, const CCountry& b) {
    const CProvince* first = a.GetCapitalProvince();
    const CProvince* second = b.GetCapitalProvince();
    return first && second && first->GetContinent() == second->GetContinent();
}

}  // namespace

// Feeds the chance's ally counts, where each loose ally costs 20 points. The tie is read from the
// ally's own record toward the country, and an ally tag with no real country behind it is skipped.
int32_t CAllianceAction::CountLooseAllies(const CCountry& country) {
    int32_t count = 0;
    for (const CCountryTag& ally : country.GetAllies()) {
        const CCountry* other = FindRealCountry(ally);
        if (other && !other->GetRelation(country.GetTag()).HasDependency()) ++count;
    }
    return count;
}

int32_t CAllianceAction::GetType() const { return KEYWORD_ALLIANCEACTION; }

std::unique_ptr<CDiplomaticAction> CAllianceAction::Clone() const { return std::make_unique<CAllianceAction>(*this); }

bool CAllianceAction::NeedsAnswer() const { return GetValue(); }

void CAllianceAction::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 3, false); }

std::string CAllianceAction::GetMessageKey() const { return GetValue() ? "ALLIANCE" : "CANCELALIANCE"; }

bool CAllianceAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient || actor == recipient) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    if (GetValue()) {
        if (record.IsAllied() || record.IsAtWar()) return false;
    } else {
        if (!record.IsAllied() || record.IsAtWar() || actor->IsAtWar() || recipient->IsAtWar()) return false;
    }
    // The order of these two tests matters: a subject actor fails here whatever the recipient is.
    // A free actor may still deal with its own subject, while another overlord's subject is
    // refused.
    if (actor->IsSubject()) return false;
    if (recipient->IsSubject()) return recipient->GetOverlord() == GetActor();
    return true;
}

bool CAllianceAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    // The null test has to come first, because HasDiplomat and the en-route test both use the
    // actor.
    if (!actor || !HasDiplomat(*actor) || actor->IsDiplomatEnroute(GetRecipient().GetIndex())) return false;
    // Blocks only the cancel; an offer between union partners goes on to IsStillValid like any
    // other.
    if (!GetValue() && actor->GetRelation(GetRecipient()).IsInUnion()) return false;
    return IsStillValid();
}

std::string CAllianceAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    const CCountry& actor = *FindRealCountry(GetActor());
    // The first reason found is the one shown, so a war with the recipient hides the fact that the
    // actor is a subject.
    if (actor.HoldsWarWith(GetRecipient())) return FormattedText("WEWAR");
    if (actor.IsSubject()) return FormattedText("SUBJECT");
    return FormattedText(GetValue() ? "OFFERALLIANCEDESC" : "CANCELALLIANCEDESC");
}

std::string CAllianceAction::GetNewDescription() const {
    return TextWithRecipient(*this, GetValue() ? "ALLIANCENEWDESC" : "BREAKALLIANCENEWDESC");
}

// Points are added and scaled in a fixed order, so a term is affected only by the divisions below
// it. Relations give the base: value 0 makes 200 / 12 + 10 = 26, value 100 makes 35 and value -100
// makes 18.
int32_t CAllianceAction::ComputeChance(const SAllianceChanceFacts& facts) {
    // This refusal comes before every bonus, so not even a vassal or union partner accepts below
    // -100. Exactly -100 still passes.
    if (facts.value < -100) return 0;
    int32_t chance = (facts.value + 200) / 12 + 10;
    // Starting from 26, the same religion gives 31, another religion of the same group leaves 26,
    // and a different group gives 6.
    if (facts.sameReligionGroup) {
        if (facts.sameReligion) chance += 5;
    } else {
        chance -= 20;
    }
    // Neighbours skip all of this. A computer-run actor on another continent is refused outright,
    // a human one is halved; without a common neighbour a twentieth remains, so 31 becomes 1 on
    // one continent and 31 / 2 / 20 = 0 across two.
    if (!facts.neighbours) {
        if (facts.actorHasAI) {
            if (!facts.sameContinent) return 0;
        } else if (!facts.sameContinent) {
            chance /= 2;
        }
        if (!facts.commonNeighbour) chance /= 20;
    }
    if (facts.married) chance += 10;
    // War halves what has been gathered so far, marriage included, but not the terms below: 31 +
    // 10 = 41 becomes 20, and a shared government then adds its full 20.
    if (facts.actorAtWar) chance /= 2;
    if (facts.sameGovernment) chance += 20;
    if (facts.vassal) chance += 999;
    if (facts.personalUnion) chance += 999;
    if (facts.casusBelli) chance -= 20;
    // A landless recipient divides by one province.
    const int32_t provinces = std::clamp(facts.recipientProvinces, 1, 10);
    // Dividing by -1000 turns the raw distance into whole points and makes it a penalty, which the
    // recipient's provinces then shrink. A distance of 300 costs 100 points against 3 provinces
    // and 30 against 10 or more.
    chance += static_cast<int32_t>(facts.distance.GetRaw() / -1000 / provinces);
    // The terms from distance to threats must go on falling as distance and allies grow and shared
    // threats shrink. GetBestCaseChanceFacts relies on that for its upper bound.
    chance -= 20 * facts.recipientAllies;
    chance -= 20 * facts.actorAllies;
    chance += 25 * facts.commonThreats;
    return chance;
}

int32_t CAllianceAction::GetAcceptanceChance() const {
    SAllianceChanceFacts facts;
    // The best case must be gathered first, because it overwrites the whole structure and would
    // wipe completed facts.
    if (!GetBestCaseChanceFacts(facts)) return 0;
    CompleteChanceFacts(facts);
    return ComputeChance(facts);
}

// Each part writes only its own fields, so their order changes the cost of stopping early, not the
// final result.
void CAllianceAction::CompleteChanceFacts(SAllianceChanceFacts& facts) const {
    CountChanceAllies(facts);
    CountChanceThreats(facts);
    MeasureChanceDistance(facts);
}

void CAllianceAction::MeasureChanceDistance(SAllianceChanceFacts& facts) const {
    if (const CCountry* recipient = FindRealCountry(GetRecipient()); recipient && FindRealCountry(GetActor()))
        facts.distance = recipient->GetDistanceToCountry(GetActor());
}

void CAllianceAction::CountChanceAllies(SAllianceChanceFacts& facts) const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    // (Counts kept through a computer players' turn.)
    facts.recipientAllies = AILooseAllies(*recipient);
    facts.actorAllies = AILooseAllies(*actor);
}

void CAllianceAction::CountChanceThreats(SAllianceChanceFacts& facts) const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    // The best case left the actor's full threat count here, so it has to be cleared before
    // counting. With three threats of which one is shared, the result would otherwise be 4 instead
    // of 1.
    facts.commonThreats = 0;
    if (actor->HasAI() && recipient->HasAI()) {
        const std::vector<CCountryTag>& theirThreats = recipient->GetAI()->GetKing().GetThreats();
        for (const CCountryTag& threat : actor->GetAI()->GetKing().GetThreats())
            if (std::find(theirThreats.begin(), theirThreats.end(), threat) != theirThreats.end())
                ++facts.commonThreats;
    }
}

bool CAllianceAction::GetBestCaseChanceFacts(SAllianceChanceFacts& facts) const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return false;
    // The two directions are read separately: the recipient's record gives its opinion and its
    // casus belli, the actor's record gives marriage, vassalage and union.
    const CDiplomacyStatus& theirs = recipient->GetRelation(GetActor());
    const CDiplomacyStatus& ours = actor->GetRelation(GetRecipient());
    // Resets everything, so a caller can reuse one structure for many countries. The zero distance
    // and zero ally counts set here are already the best case.
    facts = SAllianceChanceFacts();
    // The division truncates toward zero, so a value of -100.9 becomes -100 and escapes the
    // refusal below -100.
    facts.value = theirs.GetValue().GetRaw() / 1000;
    // Religions, groups and governments are compared by address, so two countries match only when
    // they refer to the same definition object.
    facts.sameReligion = &actor->GetReligion() == &recipient->GetReligion();
    facts.sameReligionGroup = &actor->GetReligion().GetGroup() == &recipient->GetReligion().GetGroup();
    facts.neighbours = recipient->IsNeighbour(GetActor().GetIndex());
    // A common neighbour counts only between countries that do not border each other.
    facts.commonNeighbour = !facts.neighbours &&
                            std::any_of(actor->GetNeighbours().begin(), actor->GetNeighbours().end(),
                                        [&](const CCountryTag& tag) { return recipient->IsNeighbour(tag.GetIndex()); });
    facts.actorHasAI = actor->HasAI();
    facts.sameContinent = OnOneContinent(*actor, *recipient);
    facts.married = ours.HasRoyalMarriage();
    facts.actorAtWar = actor->IsAtWar();
    facts.sameGovernment = &actor->GetGovernment() == &recipient->GetGovernment();
    facts.vassal = ours.IsOverlordOf();
    facts.personalUnion = ours.IsInUnion();
    facts.casusBelli = theirs.HasStandingCasusBelli();
    facts.recipientProvinces = static_cast<int32_t>(recipient->GetOwnedProvinces().size());
    // At their best until completed: every threat of the actor's one the recipient shares.
    if (actor->HasAI() && recipient->HasAI())
        facts.commonThreats = static_cast<int32_t>(actor->GetAI()->GetKing().GetThreats().size());
    return true;
}

// Answer 2 accepts an offer and 1 declines it; an offer still at 0 changes nothing. A cancel runs
// only while its answer is 0.
void CAllianceAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    CCurrentGameState& state = GetCurrentGameState();
    if (!GetValue()) {
        // A cancel acts when it is sent; an answer to it changes nothing.
        if (GetAnswer() != 0) return;
        if (const CAlliance* alliance = actor->GetRelation(GetRecipient()).GetAlliance())
            state.GetDiplomacy().RemoveRelation(*alliance);
        // The two changes add up to -80 points of relations.
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-50));
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-30));
        // FromRaw takes thousandths, so this is 0.010 prestige, the same amount an accepted offer
        // earns.
        actor->ChangePrestige(CFixedPoint::FromRaw(-10));
        actor->UpdateProvinceStatistics();
        recipient->UpdateProvinceStatistics();
        ReportOutcome(*this, {"MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER"});
    } else if (GetAnswer() == 2) {
        // The alliance is dated from the action's start date, not from the moment of the answer.
        // CCallAllyAction later measures the alliance's age from the date stored here.
        state.GetDiplomacy().AddRelation(std::make_shared<CAlliance>(GetActor(), GetRecipient(), GetStartDate()));
        actor->ChangePrestige(CFixedPoint::FromRaw(10));
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(15));
        ReportOutcome(*this, {"MILALLACCEPT", "MILALLWEACCEPT", "MILLALLINVACCEPTOTHER"});
        actor->UpdateProvinceStatistics();
        recipient->UpdateProvinceStatistics();
    } else if (GetAnswer() == 1) {
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-5));
        ReportOutcome(*this, {"MILALLREJECT", "MILALLWEREJECT", "MILLALLJOINREJECTOTHER"});
    }
}
