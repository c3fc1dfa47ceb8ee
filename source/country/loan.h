// A loan of a country: who lent it (the null tag for the bank), its yearly interest in whole per cent,
// its amount and its expiry date. The borrower holds it in its loan list and saves it there under
// "loan": the id, "lender" (quoted letters), "interest", "amount" and "expiry_date". The commands that
// take, extend, pay and cancel loans and the monthly interest come with the country's money.
#pragma once

#include <cstdint>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "definitions/zamdate.h"
#include "id/id.h"

class CLoan : public CReferenceObject {
public:
    // The largest amount: its money value (the amount in thousandths) must fit the fixed-point range.
    static constexpr int32_t MaxAmount = 2'147'483;
    // The largest yearly interest in per cent; each extension adds 3.
    static constexpr int32_t MaxInterest = 1'000;
    // The kind of the ids of new loans. The command that makes a loan takes its id when it executes,
    // from the game's object-id counter, so every machine takes the same id and keeps the same counter
    // (a loan read from an older save keeps the run-time id it has).
    static constexpr uint32_t IdType = 44;
    // The next loan id of the game's counter that names no object yet.
    static SObjectId CreateId();

    // A bank loan of nothing, interest 0, expiring 1.1.1, not registered (as read from a save).
    CLoan() = default;
    // A loan from the lender, due the given number of calendar months after today; registered under
    // the id when asked (CreateId, taken by the executing command on every machine). Amount and interest are kept within 0..MaxAmount and
    // 0..MaxInterest.
    CLoan(const CCountryTag& lender, const SObjectId& objectId, int32_t interest, int32_t amount, int32_t months,
          bool registerId);

    void WriteContents(CWriter& writer) const override;
    // "interest" and "amount" read their leading digits (0 without any), a value outside its bounds
    // logged and brought within them; "lender" looks the letters up (an unknown code gives the null
    // tag, a bank loan); "expiry_date" a date block; "id" the id, under which the loan then registers
    // (the only key that registers it) unless another object holds it: the loan is then refused,
    // logged; any other key is logged and passed over with its whole value.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Whether the id read was another object's: its borrower does not take the loan.
    bool IsRefused() const { return m_refused; }

    const CCountryTag& GetLender() const { return m_lender; }
    void SetLender(const CCountryTag& lender) { m_lender = lender; }
    int32_t GetInterest() const { return m_interest; }
    void SetInterest(int32_t interest) { m_interest = interest; }
    int32_t GetAmount() const { return m_amount; }
    // The amount as money, and twice that (held within the fixed-point range).
    CFixedPoint GetValue() const;
    CFixedPoint GetDoubleValue() const;
    const CZAMDate& GetExpiryDate() const { return m_expiryDate; }
    void SetExpiryDate(const CZAMDate& date) { m_expiryDate = date; }
    // No lender country: index 0 or "XXX".
    bool IsBankLoan() const { return m_lender.GetIndex() == 0 || m_lender.IsNoCountry(); }

private:
    CCountryTag m_lender;
    int32_t m_interest = 0;
    int32_t m_amount = 0;
    CZAMDate m_expiryDate;
    bool m_refused = false;
};
