// COfferLoan.
#include "diplomacy/offerloan.h"

#include "country/country.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

void COfferLoan::WriteContents(CWriter& writer) const {
    CDiplomaticAction::WriteContents(writer);
    writer.WriteInt(KEYWORD_AMOUNT, m_amount);
    writer.WriteInt(KEYWORD_DURATION, m_duration);
    writer.WriteInt(KEYWORD_INTEREST, m_interest);
}

void COfferLoan::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_AMOUNT: reader.ReadInt(m_amount); break;
    case KEYWORD_DURATION: reader.ReadInt(m_duration); break;
    case KEYWORD_INTEREST: reader.ReadInt(m_interest); break;
    default: CDiplomaticAction::HandleToken(reader, kind); break;
    }
}

bool COfferLoan::CanSend() const {
    const CCountry* actor = GetActor().GetCountry();
    return CDiplomaticAction::CanSend() && actor && !actor->GetRelation(GetRecipient()).IsAtWar();
}

int32_t COfferLoan::GetType() const { return KEYWORD_OFFERLOAN; }

std::unique_ptr<CDiplomaticAction> COfferLoan::Clone() const { return std::make_unique<COfferLoan>(*this); }

bool COfferLoan::NeedsAnswer() const { return GetAnswer() == 0; }

void COfferLoan::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 10, true); }

std::string COfferLoan::GetMessageKey() const { return "OFFERLOAN"; }
