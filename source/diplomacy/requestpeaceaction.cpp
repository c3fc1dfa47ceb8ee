// CRequestPeaceAction.
#include "diplomacy/requestpeaceaction.h"

#include "persist/keywordids.h"

int32_t CRequestPeaceAction::GetType() const { return KEYWORD_REQUESTPEACE; }

std::unique_ptr<CDiplomaticAction> CRequestPeaceAction::Clone() const { return std::make_unique<CRequestPeaceAction>(*this); }

bool CRequestPeaceAction::NeedsAnswer() const { return GetAnswer() == 0; }

void CRequestPeaceAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 2, true); }

std::string CRequestPeaceAction::GetMessageKey() const { return "PEACE"; }
