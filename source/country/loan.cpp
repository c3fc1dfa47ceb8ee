// Loans and their saved form.
#include "country/loan.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The leading digits of the value's text as C's atoi reads them, held within 32 bits; 0 for a block.
int32_t ReadLeadingInt(CReader& reader) {
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return 0;
    }
    const long long value = std::strtoll(reader.GetValue().GetText(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

CLoan::CLoan(const CCountryTag& lender, const SObjectId& objectId, int32_t interest, int32_t amount, int32_t months,
             bool registerId)
    : m_lender(lender), m_interest(interest), m_amount(amount), m_expiryDate(GetCurrentGameState().GetCurrentDate()) {
    m_expiryDate.AddMonths(months);
    if (registerId) Register(objectId);
}

void CLoan::WriteContents(CWriter& writer) const {
    CReferenceObject::WriteContents(writer);
    writer.WriteString(KEYWORD_LENDER, m_lender.GetCode());
    writer.WriteInt(KEYWORD_INTEREST, m_interest);
    writer.WriteInt(KEYWORD_AMOUNT, m_amount);
    writer.WriteObject(KEYWORD_EXPIRY_DATE, m_expiryDate);
}

void CLoan::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_INTEREST: m_interest = ReadLeadingInt(reader); break;
    case KEYWORD_AMOUNT: m_amount = ReadLeadingInt(reader); break;
    case KEYWORD_LENDER: {
        std::string code;
        if (reader.ReadString(code)) m_lender = CCountryDatabase::GetInstance().FindTag(code);
        break;
    }
    case KEYWORD_EXPIRY_DATE: reader.ReadBlock(m_expiryDate); break;
    case KEYWORD_ID:
        CReferenceObject::HandleToken(reader, kind);
        Register(GetObjectId());
        break;
    default:
        LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText() << "' in a loan, passed over, in file "
                       << reader.GetFileName() << " # " << reader.GetLine() << std::endl;
        reader.SkipValue();
        break;
    }
}
