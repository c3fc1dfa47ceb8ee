// CSendGiftAction.
#include "diplomacy/sendgiftaction.h"

#include "persist/keywordids.h"

// The gift's cost joins the title with the gift's own rules.
std::string CSendGiftAction::GetTitle() const { return Localise("SENDGIFTTITLE"); }

int32_t CSendGiftAction::GetType() const { return KEYWORD_GIFTACTION; }

std::unique_ptr<CDiplomaticAction> CSendGiftAction::Clone() const { return std::make_unique<CSendGiftAction>(*this); }

bool CSendGiftAction::NeedsAnswer() const { return false; }

std::string CSendGiftAction::GetMessageKey() const { return "SENDGIFT"; }
