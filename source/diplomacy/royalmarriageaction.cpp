// CRoyalMarriageAction.
#include "diplomacy/royalmarriageaction.h"

#include <algorithm>

#include "country/country.h"
#include "definitions/culture.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

// Decides when a royal marriage may be offered or broken, how likely the computer player is to
// accept, and what each outcome changes. The action's value picks the branch almost everywhere:
// non-zero is an offer, zero a break. CanSend and GetDescription go through much the same
// obstacles, one as a yes or no, the other as text. The chance is built in two steps, cheap facts
// first and the distance second, and ComputeChance turns them into a percentage. Execute then
// reads the answer: 0 none yet, 1 declined, 2 accepted.
std::string CRoyalMarriageAction::GetTitle() const { return Localise(GetValue() ? "MARREQTITLE" : "BREAKRMTITLE"); }

int32_t CRoyalMarriageAction::GetType() const { return KEYWORD_ROYAL_MARRIAGE; }

std::unique_ptr<CDiplomaticAction> CRoyalMarriageAction::Clone() const { return std::make_unique<CRoyalMarriageAction>(*this); }

// Execute relies on this: a break is carried out only while its answer is still 0, so it must not
// be made to wait for one.
bool CRoyalMarriageAction::NeedsAnswer() const { return GetValue(); }

void CRoyalMarriageAction::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 1, false); }

std::string CRoyalMarriageAction::GetMessageKey() const { return GetValue() ? "RM" : "BREAKRM"; }

// Checked for each side separately, so one government without the flag is enough to rule a
// marriage out. A setting of 1 or more rules it out for every government.
bool CRoyalMarriageAction::AllowsRoyalMarriage(const CGovernment& government) {
    return government.HasRoyalMarriage() && GetCurrentGameState().GetGamePlaySettings().GetSetting(0) < 1;
}

bool CRoyalMarriageAction::IsStillValid() const {
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!recipient || !FindRealCountry(GetActor()) || GetActor() == GetRecipient()) return false;
    // The marriage is looked up in the recipient's relation to the actor. Once the two are wed a
    // second offer fails here (true against true), and once they are parted a second break does
    // (false against false).
    return recipient->GetRelation(GetActor()).HasRoyalMarriage() != GetValue();
}

// The value is not consulted, so a break has to meet the same conditions as an offer. Whether the
// two are already wed is left to IsStillValid.
bool CRoyalMarriageAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient || !HasDiplomat(*actor)) return false;
    if (!AllowsRoyalMarriage(actor->GetGovernment()) || !AllowsRoyalMarriage(recipient->GetGovernment())) return false;
    // Compares the addresses of the groups, not their contents: two religions match when they
    // refer to the same group object.
    if (&actor->GetReligion().GetGroup() != &recipient->GetReligion().GetGroup()) return false;
    if (actor->IsDiplomatEnroute(GetRecipient().GetIndex())) return false;
    if (actor->IsSubject() || recipient->IsSubject()) return false;
    return !actor->HoldsWarWith(GetRecipient());
}

// The first obstacle found is the one shown, so the order of the tests matters: an actor who is a
// subject and also at war with the recipient reads "SUBJECT", not "MARWAR".
std::string CRoyalMarriageAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    const CCountry& actor = *FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!recipient) return std::string();
    if (actor.IsSubject()) return FormattedText("SUBJECT");
    if (actor.HoldsWarWith(GetRecipient())) return FormattedText("MARWAR");
    if (!AllowsRoyalMarriage(recipient->GetGovernment())) return FormattedText("THEY_CANT_GOV_RM");
    if (!AllowsRoyalMarriage(actor.GetGovernment())) return FormattedText("WE_CANT_GOV_RM");
    // This text names the overlord, so it is filled in by hand instead of through FormattedText.
    // The overlord is asked for only after IsSubject has confirmed there is one.
    if (recipient->IsSubject()) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "MAR_THEY_SUBJ");
        text.AddStringParameter("LORD", recipient->GetOverlord().GetName());
        return text.Format(CSettings::GetInstance().GetTextParameters());
    }
    return GetValue() ? FormattedText("RMDESCR") : TextWithRecipient(*this, "BREAKRMDESCR");
}

std::string CRoyalMarriageAction::GetNewDescription() const {
    return TextWithRecipient(*this, GetValue() ? "MARNEWDESC" : "BREAKMARNEWDESC");
}

// Works in whole points. A relation value of -200 gives a base of 0, 0 gives 50 and 200 gives 100.
// For example, value 0, no casus belli, different culture groups and a distance of 250, with
// nothing else applying: 50 + 10 - 5 - 25 = 30.
int32_t CRoyalMarriageAction::ComputeChance(const SMarriageChanceFacts& facts) {
    int32_t chance = (facts.value + 200) / 4;
    if (!facts.casusBelli) chance += 10;
    if (facts.smallerActor) chance += 10;
    if (facts.actorAtWar) chance -= 5;
    chance += facts.sameCultureGroup ? 20 : -5;
    if (facts.sameReligion) chance += 5;
    if (facts.neighbours) chance += 5;
    // Two truncating divisions: thousandths to whole units with the sign turned, then one point
    // per full 10 units. A distance of 9.999 costs nothing, 250 costs 25.
    chance += static_cast<int32_t>(facts.distance.GetRaw() / -1000 / 10);
    // Every marriage either country already has costs one point, so 2 and 3 existing ones take off
    // 5.
    chance -= facts.actorMarriages + facts.recipientMarriages;
    if (facts.emperorWithinEmpire) chance += 10;
    return std::clamp(chance, 1, MostChance);
}

int32_t CRoyalMarriageAction::GetAcceptanceChance() const {
    SMarriageChanceFacts facts;
    // The order is fixed: this call resets all the facts, so a distance filled in before it would
    // be lost.
    if (!GetBestCaseChanceFacts(facts)) return 1;
    CompleteChanceFacts(facts);
    return ComputeChance(facts);
}

// Writes the distance alone and leaves the other facts as they are. Without an actor it stays at
// the best case, 0.
void CRoyalMarriageAction::CompleteChanceFacts(SMarriageChanceFacts& facts) const {
    if (const CCountry* actor = FindRealCountry(GetActor())) facts.distance = actor->GetDistanceToCountry(GetRecipient());
}

bool CRoyalMarriageAction::GetBestCaseChanceFacts(SMarriageChanceFacts& facts) const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return false;
    // The recipient's view of the actor, since it is the recipient who decides. The actor's own
    // relation to the recipient plays no part in the chance.
    const CDiplomacyStatus& theirs = recipient->GetRelation(GetActor());
    // Clears whatever an earlier use left in the structure, above all a distance, which would
    // spoil the best case. When a country is missing, the function has returned before this and
    // the caller's facts are untouched.
    facts = SMarriageChanceFacts();
    // Thousandths to whole points, truncated toward zero: -1.9 counts as -1.
    facts.value = theirs.GetValue().GetRaw() / 1000;
    facts.casusBelli = theirs.HasCasusBelli();
    facts.smallerActor = actor->GetOwnedProvinces().size() < recipient->GetOwnedProvinces().size();
    facts.actorAtWar = actor->IsAtWar();
    facts.sameCultureGroup = &actor->GetPrimaryCulture().GetGroup() == &recipient->GetPrimaryCulture().GetGroup();
    facts.sameReligion = &actor->GetReligion() == &recipient->GetReligion();
    facts.neighbours = recipient->IsNeighbour(GetActor().GetIndex());
    facts.actorMarriages = actor->GetNumRoyalMarriages();
    facts.recipientMarriages = recipient->GetNumRoyalMarriages();
    const CCountryTag emperor = GetCurrentGameState().GetEmpire().GetEmperor();
    const CProvince* capital = actor->GetCapitalProvince();
    // Index 0 means there is no emperor and has to be ruled out before the tags are compared. The
    // actor may also lack a capital, which counts as outside the empire.
    facts.emperorWithinEmpire =
        emperor.GetIndex() != 0 && emperor == GetRecipient() && capital && capital->IsInEmpire();
    return true;
}

// An offer still unanswered matches none of the branches and changes nothing.
void CRoyalMarriageAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    CDiplomacy& diplomacy = GetCurrentGameState().GetDiplomacy();
    if (!GetValue()) {
        // A break acts when it is sent; an answer to it changes nothing.
        if (GetAnswer() != 0) return;
        // Raw values are thousandths, so this is 0.01 prestige, while the stability below is a
        // whole point.
        actor->ChangePrestige(CFixedPoint::FromRaw(-10));
        actor->LowerStability(CFixedPoint(1));
        if (const CRoyalMarriage* marriage = recipient->GetRelation(GetActor()).GetRoyalMarriage())
            diplomacy.RemoveRelation(*marriage);
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-30));
        actor->UpdateProvinceStatistics();
        recipient->UpdateProvinceStatistics();
        ReportOutcome(*this, {"ROYMARWEBREAK", "ROYMAROTHERBREAKUS", "ROYMAROTHERBREAK"});
    } else if (GetAnswer() == 2) {
        // The marriage dates from the action's start date, not from the day the answer is carried
        // out. Both countries' statistics are refreshed only after it has been added.
        diplomacy.AddRelation(std::make_shared<CRoyalMarriage>(GetActor(), GetRecipient(), GetStartDate()));
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(25));
        actor->ChangePrestige(CFixedPoint::FromRaw(10));
        actor->UpdateProvinceStatistics();
        recipient->UpdateProvinceStatistics();
        ReportOutcome(*this, {"ROYMARACCEPT", "ROYMARWEACCEPT", "ROYMARACCEPTOTHER"}, {}, true);
    } else if (GetAnswer() == 1) {
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-10));
        // A refusal costs 0.05 prestige, five times the 0.01 of a break, but no stability. No
        // marriage has changed, so the province statistics are not refreshed.
        actor->ChangePrestige(CFixedPoint::FromRaw(-50));
        ReportOutcome(*this, {"ROYMARREJECT", "ROYMARWEREJECT", "ROYMARREJECTOTHER"});
    }
}
