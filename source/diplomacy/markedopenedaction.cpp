// CMarkedOpenedAction.
#include "diplomacy/markedopenedaction.h"

#include <algorithm>

#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"

// Asks the recipient for an open market and acts on the reply. NotifyRecipient puts the proposal
// before the recipient, GetAcceptanceChance rates it through ComputeChance, and Execute runs once
// for the sending and again for the answer. Only an acceptance creates the relation.
int32_t CMarkedOpenedAction::GetType() const { return KEYWORD_OPEN_MARKET; }

std::unique_ptr<CDiplomaticAction> CMarkedOpenedAction::Clone() const { return std::make_unique<CMarkedOpenedAction>(*this); }

bool CMarkedOpenedAction::NeedsAnswer() const { return true; }

void CMarkedOpenedAction::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 13, false); }

std::string CMarkedOpenedAction::GetMessageKey() const { return "OPENMARKET"; }

bool CMarkedOpenedAction::IsStillValid() const {
    const CCountry* recipient = FindRealCountry(GetRecipient());
    // Reads the recipient's record, not the actor's: the market in question is the recipient's.
    return recipient && FindRealCountry(GetActor()) && GetActor() != GetRecipient() &&
           !recipient->GetRelation(GetActor()).HasOpenMarket();
}

std::string CMarkedOpenedAction::GetDescription() const { return FormattedText("MARKETOPEN"); }

std::string CMarkedOpenedAction::GetNewDescription() const { return FormattedText("OPEN_MARKET_DESC"); }

int32_t CMarkedOpenedAction::ComputeChance(int32_t value, bool sameCulture) {
    // A relation of 0 gives 50, or 75 with a shared culture. At 200 the sum is 100 and the clamp
    // makes it 99; at -200 it is 0 and becomes 1, so no request is ever certain either way.
    int32_t chance = (value + 200) / 4;
    if (sameCulture) chance += 25;
    return std::clamp(chance, 1, 99);
}

int32_t CMarkedOpenedAction::GetAcceptanceChance() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    // The same floor that ComputeChance keeps, so the result stays within 1 to 99 even when a
    // country is gone.
    if (!actor || !recipient) return 1;
    // Raw values are thousandths; the division drops the fraction and leaves whole points.
    return ComputeChance(recipient->GetRelation(GetActor()).GetValue().GetRaw() / 1000,
                         &actor->GetPrimaryCulture() == &recipient->GetPrimaryCulture());
}

void CMarkedOpenedAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    if (GetAnswer() == 2) {
        // The relation is added before the two recounts, so that they run with the market already
        // open.
        GetCurrentGameState().GetDiplomacy().AddRelation(
            std::make_shared<COpenMarket>(GetActor(), GetRecipient(), GetStartDate()));
        actor->UpdateProvinceStatistics();
        recipient->UpdateProvinceStatistics();
        ReportToActor(*this, "MARKETOPENEDACCEPT");
    } else if (GetAnswer() == 1) {
        ReportToActor(*this, "MARKETOPENEDREJECT");
    } else {
        // Answer 0, the sending itself: nothing changes between the countries until the reply
        // executes.
        CDiplomacyStatus::RequestMapRefresh();
    }
}
