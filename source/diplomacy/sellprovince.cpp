// CSellProvince.
#include "diplomacy/sellprovince.h"

#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

void CSellProvince::WriteContents(CWriter& writer) const {
    CDiplomaticAction::WriteContents(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteInt(KEYWORD_AMOUNT, m_amount);
}

void CSellProvince::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); break;
    case KEYWORD_AMOUNT: reader.ReadInt(m_amount); break;
    default: CDiplomaticAction::HandleToken(reader, kind); break;
    }
}

int32_t CSellProvince::GetType() const { return KEYWORD_SELLPROV; }

std::unique_ptr<CDiplomaticAction> CSellProvince::Clone() const { return std::make_unique<CSellProvince>(*this); }

bool CSellProvince::NeedsAnswer() const { return true; }

void CSellProvince::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 11, true); }

std::string CSellProvince::GetMessageKey() const { return "SELLPROV"; }
