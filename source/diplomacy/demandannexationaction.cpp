// CDemandAnnexationAction.
#include "diplomacy/demandannexationaction.h"

#include "persist/keywordids.h"

int32_t CDemandAnnexationAction::GetType() const { return KEYWORD_ANNEXATIONACTION; }

std::unique_ptr<CDiplomaticAction> CDemandAnnexationAction::Clone() const { return std::make_unique<CDemandAnnexationAction>(*this); }

bool CDemandAnnexationAction::NeedsAnswer() const { return GetAnswer() == 0; }

void CDemandAnnexationAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 5, false); }

std::string CDemandAnnexationAction::GetMessageKey() const { return "ANNEX"; }
