// CWarSubsidy.
#include "diplomacy/warsubsidy.h"

#include "country/country.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

void CWarSubsidy::WriteContents(CWriter& writer) const {
    CDiplomaticAction::WriteContents(writer);
    writer.WriteInt(KEYWORD_DURATION, m_duration);
    writer.WriteInt(KEYWORD_AMOUNT, m_amount);
}

void CWarSubsidy::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_DURATION: reader.ReadInt(m_duration); break;
    case KEYWORD_AMOUNT: reader.ReadInt(m_amount); break;
    default: CDiplomaticAction::HandleToken(reader, kind); break;
    }
}

bool CWarSubsidy::CanSend() const {
    const CCountry* actor = GetActor().GetCountry();
    return CDiplomaticAction::CanSend() && actor && !actor->GetRelation(GetRecipient()).IsAtWar();
}

int32_t CWarSubsidy::GetType() const { return KEYWORD_WARSUBSIDY; }

std::unique_ptr<CDiplomaticAction> CWarSubsidy::Clone() const { return std::make_unique<CWarSubsidy>(*this); }

bool CWarSubsidy::NeedsAnswer() const { return false; }

std::string CWarSubsidy::GetMessageKey() const { return GetValue() ? "WAR_SUBSIDIES" : "WARSUB_CANCEL"; }
