// CMilitaryAccessAction.
#include "diplomacy/militaryaccessaction.h"

#include "persist/keywordids.h"

int32_t CMilitaryAccessAction::GetType() const { return KEYWORD_MILACCESS; }

std::unique_ptr<CDiplomaticAction> CMilitaryAccessAction::Clone() const { return std::make_unique<CMilitaryAccessAction>(*this); }

bool CMilitaryAccessAction::NeedsAnswer() const { return GetAnswer() == 0 && GetValue(); }

void CMilitaryAccessAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 7, false); }

std::string CMilitaryAccessAction::GetMessageKey() const { return GetValue() ? "MILACC" : "CANCELMILACC"; }
