// CClaimThroneAction.
#include "diplomacy/claimthroneaction.h"

#include "persist/keywordids.h"

int32_t CClaimThroneAction::GetType() const { return KEYWORD_CLAIMACTION; }

std::unique_ptr<CDiplomaticAction> CClaimThroneAction::Clone() const { return std::make_unique<CClaimThroneAction>(*this); }

bool CClaimThroneAction::NeedsAnswer() const { return false; }

std::string CClaimThroneAction::GetMessageKey() const { return "CLAIM"; }
