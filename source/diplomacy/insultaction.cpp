// CInsultAction.
#include "diplomacy/insultaction.h"

#include "persist/keywordids.h"

int32_t CInsultAction::GetType() const { return KEYWORD_INSULTACTION; }

std::unique_ptr<CDiplomaticAction> CInsultAction::Clone() const { return std::make_unique<CInsultAction>(*this); }

bool CInsultAction::NeedsAnswer() const { return false; }

std::string CInsultAction::GetMessageKey() const { return "INSULT"; }
