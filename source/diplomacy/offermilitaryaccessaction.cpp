// COfferMilitaryAccessAction.
#include "diplomacy/offermilitaryaccessaction.h"

#include "persist/keywordids.h"

int32_t COfferMilitaryAccessAction::GetType() const { return KEYWORD_OFFERMILACCESS; }

std::unique_ptr<CDiplomaticAction> COfferMilitaryAccessAction::Clone() const { return std::make_unique<COfferMilitaryAccessAction>(*this); }

bool COfferMilitaryAccessAction::NeedsAnswer() const { return GetAnswer() == 0 && GetValue(); }

void COfferMilitaryAccessAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 8, false); }

std::string COfferMilitaryAccessAction::GetMessageKey() const { return GetValue() ? "OFFERMILACC" : "REVOKEMILACC"; }
