// CTradeAgreementAction.
#include "diplomacy/tradeagreementaction.h"

#include "persist/keywordids.h"

int32_t CTradeAgreementAction::GetType() const { return KEYWORD_TRADEAGREEMENTACTION; }

std::unique_ptr<CDiplomaticAction> CTradeAgreementAction::Clone() const { return std::make_unique<CTradeAgreementAction>(*this); }

bool CTradeAgreementAction::NeedsAnswer() const { return GetAnswer() == 0; }

void CTradeAgreementAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 4, false); }

std::string CTradeAgreementAction::GetMessageKey() const { return GetValue() ? "TRADE" : "CANCELTRADE"; }
