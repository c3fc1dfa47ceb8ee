// CEmbargoAction.
#include "diplomacy/embargoaction.h"

#include "persist/keywordids.h"

int32_t CEmbargoAction::GetType() const { return KEYWORD_EMBARGOACTION; }

std::unique_ptr<CDiplomaticAction> CEmbargoAction::Clone() const { return std::make_unique<CEmbargoAction>(*this); }

bool CEmbargoAction::NeedsAnswer() const { return false; }

std::string CEmbargoAction::GetMessageKey() const { return GetValue() ? "EMBARGO" : "REVOKEEMBARGO"; }
