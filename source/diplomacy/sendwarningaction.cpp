// CSendWarningAction.
#include "diplomacy/sendwarningaction.h"

#include "persist/keywordids.h"

int32_t CSendWarningAction::GetType() const { return KEYWORD_WARNINGACTION; }

std::unique_ptr<CDiplomaticAction> CSendWarningAction::Clone() const { return std::make_unique<CSendWarningAction>(*this); }

bool CSendWarningAction::NeedsAnswer() const { return false; }

std::string CSendWarningAction::GetMessageKey() const { return "WARN"; }
