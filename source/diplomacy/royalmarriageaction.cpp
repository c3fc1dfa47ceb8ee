// CRoyalMarriageAction.
#include "diplomacy/royalmarriageaction.h"

#include "persist/keywordids.h"

std::string CRoyalMarriageAction::GetTitle() const { return Localise(GetValue() ? "MARREQTITLE" : "BREAKRMTITLE"); }

int32_t CRoyalMarriageAction::GetType() const { return KEYWORD_ROYAL_MARRIAGE; }

std::unique_ptr<CDiplomaticAction> CRoyalMarriageAction::Clone() const { return std::make_unique<CRoyalMarriageAction>(*this); }

bool CRoyalMarriageAction::NeedsAnswer() const { return GetValue(); }

void CRoyalMarriageAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 1, false); }

std::string CRoyalMarriageAction::GetMessageKey() const { return GetValue() ? "RM" : "BREAKRM"; }
