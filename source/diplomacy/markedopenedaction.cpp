// CMarkedOpenedAction.
#include "diplomacy/markedopenedaction.h"

#include "persist/keywordids.h"

int32_t CMarkedOpenedAction::GetType() const { return KEYWORD_OPEN_MARKET; }

std::unique_ptr<CDiplomaticAction> CMarkedOpenedAction::Clone() const { return std::make_unique<CMarkedOpenedAction>(*this); }

bool CMarkedOpenedAction::NeedsAnswer() const { return true; }

void CMarkedOpenedAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 13, false); }

std::string CMarkedOpenedAction::GetMessageKey() const { return "OPENMARKET"; }
