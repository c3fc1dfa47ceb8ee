// Loans and their saved form.
#include "country/loan.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "military/subunit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The leading digits of the value's text as C's atoi reads them, held within 32 bits; 0 for a block.
int32_t ReadLeadingInt(CReader& reader) {
    // A block has no number to parse; it is skipped whole so that its contents are not taken for
    // keys of the loan.
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return 0;
    }
    // Parsing stops at the first character that is no digit: "12.5" gives 12 and "abc" gives 0.
    const long long value = std::strtoll(reader.GetValue().GetText(), nullptr, 10);
    // Held before narrowing, since a plain cast could turn 4294967297 into a plausible 1.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A value within 0..most; one outside is logged and brought within.
int32_t Bounded(const CReader& reader, int32_t value, int32_t most) {
    if (value >= 0 && value <= most) return value;
    LOG(LOG_ERROR) << "A loan's '" << reader.GetKey().GetText() << "' of " << value << " lies outside 0 to " << most
                   << " in " << reader.GetFileName() << "; brought within" << std::endl;
    // An interest of 1500 becomes 1000, and an amount of -5 becomes 0.
    return std::clamp(value, 0, most);
}

}  // namespace

CFixedPoint CLoan::GetValue() const {
    // Whole units become thousandths: the largest amount, 2147483, gives 2147483000, just under
    // the 32-bit limit of 2147483647.
    return CFixedPoint(m_amount);
}

CFixedPoint CLoan::GetDoubleValue() const {
    // Twice the amount in thousandths is the amount times 2000, widened to 64 bits before
    // multiplying. 200 gives 400000, which is 400; from 1073742 upwards the product passes the
    // limit and is held there.
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(int64_t{m_amount} * 2000, INT32_MAX)));
}

SObjectId CLoan::CreateId() {
    // Objects may already hold ids the counter has yet to reach, so it draws until one is free.
    // The id is not reserved here: it can be found only once an object registers under it.
    SObjectId id = CreateUnitObjectId(IdType);
    while (CReferenceObject::FindById(id)) id = CreateUnitObjectId(IdType);
    return id;
}

CLoan::CLoan(const CCountryTag& lender, const SObjectId& objectId, int32_t interest, int32_t amount, int32_t months,
             bool registerId)
    : m_lender(lender),
      m_interest(std::clamp(interest, 0, MaxInterest)),
      m_amount(std::clamp(amount, 0, MaxAmount)),
      m_expiryDate(GetCurrentGameState().GetCurrentDate()) {
    // The date starts as today in the initialisers, so a current game must exist before a loan is
    // made this way.
    m_expiryDate.AddMonths(months);
    // Without registration the id passed in is not used at all.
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
    case KEYWORD_INTEREST: m_interest = Bounded(reader, ReadLeadingInt(reader), MaxInterest); break;
    case KEYWORD_AMOUNT: m_amount = Bounded(reader, ReadLeadingInt(reader), MaxAmount); break;
    case KEYWORD_LENDER: {
        std::string code;
        // A lender that cannot be read as a string leaves the earlier one in place.
        if (reader.ReadString(code)) m_lender = CCountryDatabase::GetInstance().FindTag(code);
        break;
    }
    case KEYWORD_EXPIRY_DATE: reader.ReadBlock(m_expiryDate); break;
    case KEYWORD_ID:
        // The id has to be read first, because the checks below ask this object for it.
        CReferenceObject::HandleToken(reader, kind);
        // An id that another object holds is refused: the loan stays unregistered and its borrower
        // does not take it.
        m_refused = FindById(GetObjectId()) != nullptr && FindById(GetObjectId()) != this;
        if (m_refused)
            LOG(LOG_ERROR) << "A second loan with the id " << GetObjectId().id << " " << GetObjectId().type << " in "
                           << reader.GetFileName() << " # " << reader.GetLine() << " is refused" << std::endl;
        else Register(GetObjectId());
        break;
    default:
        LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText() << "' in a loan, passed over, in file "
                       << reader.GetFileName() << " # " << reader.GetLine() << std::endl;
        reader.SkipValue();
        break;
    }
}
