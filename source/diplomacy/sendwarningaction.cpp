// CSendWarningAction.
#include "diplomacy/sendwarningaction.h"

#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"

int32_t CSendWarningAction::GetType() const { return KEYWORD_WARNINGACTION; }

std::unique_ptr<CDiplomaticAction> CSendWarningAction::Clone() const { return std::make_unique<CSendWarningAction>(*this); }

bool CSendWarningAction::NeedsAnswer() const { return false; }

std::string CSendWarningAction::GetMessageKey() const { return "WARN"; }

bool CSendWarningAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient()) || GetActor() == GetRecipient()) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    return !record.IsAtWar() && !record.GetWarning();
}

bool CSendWarningAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && HasDiplomat(*actor) && IsStillValid();
}

std::string CSendWarningAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    const CDiplomacyStatus& record = FindRealCountry(GetActor())->GetRelation(GetRecipient());
    if (record.HasWarned()) return FormattedText("HASWARN");
    if (record.GetWarning()) return FormattedText("THEYWARN");
    return FormattedText(record.IsAtWar() ? "WEWAR" : "WARNDESC");
}

std::string CSendWarningAction::GetNewDescription() const { return TextWithRecipient(*this, "WARNNEWDESC"); }

void CSendWarningAction::Execute() {
    if (!FindRealCountry(GetActor()) || !FindRealCountry(GetRecipient())) return;
    GetCurrentGameState().GetDiplomacy().AddRelation(std::make_shared<CWarning>(GetActor(), GetRecipient(), GetStartDate()));
    ReportOutcome(*this, {"WEWARN", "WARNTOUS", "WARNTOOTHER"});
}
