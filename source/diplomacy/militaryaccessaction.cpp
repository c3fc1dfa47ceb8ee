// CMilitaryAccessAction.
#include "diplomacy/militaryaccessaction.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "military/unit.h"
#include "persist/keywordids.h"

// Handles both the request for military access and its surrender, told apart by GetValue(). A
// request goes out as a proposal and takes effect only when an answer of 2 executes; a surrender
// acts at once. The state that decides validity is the access flag in the actor's record about the
// recipient, which Execute alone changes here. GetAcceptanceChance reads the opposite record, the
// recipient's view of the actor.
int32_t CMilitaryAccessAction::GetType() const { return KEYWORD_MILACCESS; }

std::unique_ptr<CDiplomaticAction> CMilitaryAccessAction::Clone() const { return std::make_unique<CMilitaryAccessAction>(*this); }

// False for a surrender, and false again once a request carries its answer, so a reply does not
// ask for another reply.
bool CMilitaryAccessAction::NeedsAnswer() const { return GetAnswer() == 0 && GetValue(); }

void CMilitaryAccessAction::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 7, false); }

std::string CMilitaryAccessAction::GetMessageKey() const { return GetValue() ? "MILACC" : "CANCELMILACC"; }

bool CMilitaryAccessAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient()) || GetActor() == GetRecipient()) return false;
    // One comparison serves both directions: a request is valid while the flag is off, a surrender
    // while it is on.
    return actor->GetRelation(GetRecipient()).HasMilitaryAccess() != GetValue();
}

bool CMilitaryAccessAction::HasUnitsInRecipientLand() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor) return false;
    for (const auto& unit : actor->GetUnits()) {
        const CProvince* location = unit->GetLocation();
        // Ownership decides, not who occupies the province. A unit without a location is passed
        // over.
        if (location && location->GetOwner() == GetRecipient()) return true;
    }
    return false;
}

bool CMilitaryAccessAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !HasDiplomat(*actor) || actor->HoldsWarWith(GetRecipient()) || !IsStillValid()) return false;
    // Units abroad block only a surrender; a request never reaches the unit scan.
    return GetValue() || !HasUnitsInRecipientLand();
}

std::string CMilitaryAccessAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    const CDiplomacyStatus& record = FindRealCountry(GetActor())->GetRelation(GetRecipient());
    // Without access to give up, a surrender falls through to the same texts as a request.
    if (!GetValue() && record.HasMilitaryAccess())
        return FormattedText(HasUnitsInRecipientLand() ? "CANCELMILACCDESC_NOPES_TROOPS" : "CANCELMILACCDESC");
    return FormattedText(record.IsAtWar() ? "ISATWAR" : "MILACCDESC");
}

std::string CMilitaryAccessAction::GetNewDescription() const {
    return TextWithRecipient(*this, GetValue() ? "MILACCNEWDESC" : "CANCELMILACCNEWDESC");
}

int32_t CMilitaryAccessAction::ComputeChance(bool atWar, int32_t value, int32_t actorProvinces,
                                             int32_t recipientProvinces) {
    if (atWar) return 0;
    // Shifts the relation so that -200 becomes 0. A relation of 0 gives 200 and a chance of 50; a
    // relation of 100 gives 150.
    const int32_t base = value + 200;
    if (base > 150) return base - 150;
    // Reached at a relation of -50 or lower, where only a recipient much smaller than the actor
    // may agree. The halving drops the remainder: against 4 provinces, 9 are too few (4 > 4 fails)
    // and 10 suffice. At a relation of -100 the chance is then 100 / 5 + 5 = 25.
    if (actorProvinces / 2 > recipientProvinces) return base / 5 + 5;
    return 0;
}

int32_t CMilitaryAccessAction::GetAcceptanceChance() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return 0;
    const CDiplomacyStatus& theirs = recipient->GetRelation(GetActor());
    return ComputeChance(theirs.IsAtWar(), theirs.GetValue().GetRaw() / 1000,
                         static_cast<int32_t>(actor->GetOwnedProvinces().size()),
                         static_cast<int32_t>(recipient->GetOwnedProvinces().size()));
}

void CMilitaryAccessAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient())) return;
    CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    // Tested before the answer, because a surrender executes with answer 0 and would otherwise end
    // in the last branch, which only refreshes the map.
    if (!GetValue()) {
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-20));
        record.SetMilitaryAccess(false);
        ReportOutcome(*this, {"WECANMIL", "CANCMILUS", "CANMILOTHE"});
    } else if (GetAnswer() == 2) {
        record.SetMilitaryAccess(true);
        actor->ChangeRelationValue(GetRecipient(), CFixedPoint(10));
        ReportOutcome(*this, {"ACCMILUS", "WEACCMIL", "ACCMILOTHER"});
    } else if (GetAnswer() == 1) {
        const CCurrentGameState& state = GetCurrentGameState();
        // A refusal costs relations only if at least one side is not run by the computer; between
        // two computer players it is free.
        if (!state.IsAIControlled(GetActor()) || !state.IsAIControlled(GetRecipient()))
            actor->ChangeRelationValue(GetRecipient(), CFixedPoint(-10));
        ReportOutcome(*this, {"DECMILUS", "WEDECMIL", "DECMILOTHER"});
    } else {
        CDiplomacyStatus::RequestMapRefresh();
    }
}
