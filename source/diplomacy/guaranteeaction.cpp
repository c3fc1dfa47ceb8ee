// CGuaranteeAction.
#include "diplomacy/guaranteeaction.h"

#include "persist/keywordids.h"

int32_t CGuaranteeAction::GetType() const { return KEYWORD_GUARANTEEACTION; }

std::unique_ptr<CDiplomaticAction> CGuaranteeAction::Clone() const { return std::make_unique<CGuaranteeAction>(*this); }

bool CGuaranteeAction::NeedsAnswer() const { return false; }

std::string CGuaranteeAction::GetMessageKey() const { return "GUARANT"; }
