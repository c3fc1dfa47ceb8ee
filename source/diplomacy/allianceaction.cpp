// CAllianceAction.
#include "diplomacy/allianceaction.h"

#include "persist/keywordids.h"

int32_t CAllianceAction::GetType() const { return KEYWORD_ALLIANCEACTION; }

std::unique_ptr<CDiplomaticAction> CAllianceAction::Clone() const { return std::make_unique<CAllianceAction>(*this); }

bool CAllianceAction::NeedsAnswer() const { return GetValue(); }

void CAllianceAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 3, false); }

std::string CAllianceAction::GetMessageKey() const { return GetValue() ? "ALLIANCE" : "CANCELALIANCE"; }
