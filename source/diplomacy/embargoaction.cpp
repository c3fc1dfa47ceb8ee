// CEmbargoAction.
#include "diplomacy/embargoaction.h"

#include "country/country.h"
#include "country/countrydatabase.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"

// Sets or clears the trade refusal kept in the actor's record about the recipient, with GetValue()
// choosing the direction in the checks, the texts and the effect. IsStillValid holds the rules on
// the relation itself, and CanSend puts the diplomat tests in front of it. Execute writes the
// flag, has both countries recount, marks their relations changed, then moves relation values and
// reports the outcome.
int32_t CEmbargoAction::GetType() const { return KEYWORD_EMBARGOACTION; }

std::unique_ptr<CDiplomaticAction> CEmbargoAction::Clone() const { return std::make_unique<CEmbargoAction>(*this); }

bool CEmbargoAction::NeedsAnswer() const { return false; }

std::string CEmbargoAction::GetMessageKey() const { return GetValue() ? "EMBARGO" : "REVOKEEMBARGO"; }

bool CEmbargoAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient()) || GetActor() == GetRecipient()) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    // Lifting asks only for a refusal to lift: an actor that has since become a vassal or junior
    // partner can still end its embargo.
    if (!GetValue()) return record.HasTradeRefusal();
    return !record.HasTradeRefusal() && !record.IsInUnionUnder() && !record.IsVassalOf();
}

bool CEmbargoAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && HasDiplomat(*actor) && !actor->IsDiplomatEnroute(GetRecipient().GetIndex()) && IsStillValid();
}

std::string CEmbargoAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    const CDiplomacyStatus& record = FindRealCountry(GetActor())->GetRelation(GetRecipient());
    if (record.IsInUnionUnder() || record.IsVassalOf()) return FormattedText("EMBARGOSUBJECT");
    return FormattedText(GetValue() ? "ISSUEEMBARGODESC" : "CANCELEMBARGO");
}

std::string CEmbargoAction::GetNewDescription() const {
    return TextWithRecipient(*this, GetValue() ? "EMBARGONEWDESC" : "REVOKEEMBARGONEWDESC");
}

void CEmbargoAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    // The flag is written before the recounts below, because they count the refusals.
    actor->GetRelation(GetRecipient()).SetTradeRefusal(GetValue());
    // Both count the refusals again now, and once more with the modifiers the count scales before the
    // next day's passes, as a game loaded now would count and build them.
    actor->UpdateProvinceStatistics();
    recipient->UpdateProvinceStatistics();
    GetCurrentGameState().MarkRelationsChanged(GetActor());
    GetCurrentGameState().MarkRelationsChanged(GetRecipient());
    // Lifting returns here, so the faith loop runs only for laying. The 15 points do not undo the
    // cost: laying takes 35 from the relation with the recipient, which leaves it 20 down, limits
    // aside.
    if (!GetValue()) {
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(15));
        ReportOutcome(*this, {"OWNTRADEALLOW", "TRADEALLOW", "TRADEALLOWOTHER"});
        return;
    }
    actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-25));
    // Every country of the recipient's faith, the recipient and (sharing it) the actor included.
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    // Index 0 is left out, and the null test covers empty slots. The recipient matches its own
    // faith, so it loses these 10 on top of the 25 above.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry* other = countries.GetCountry(index);
        // Faiths are compared by address, so two countries match only when they refer to the same
        // religion object.
        if (other && &other->GetReligion() == &recipient->GetReligion())
            actor->ChangeRelationValue(other->GetTag(), CFixedPoint(-10));
    }
    ReportOutcome(*this, {"OWNTRADEREFUSAL", "TRADEREFUSAL", "TRADEREFUSALOTHER"});
}
