// COfferLoan: a loan offered to the recipient. The first sending's execution makes the loan object
// under a new id (CLoan::CreateId, taken alike on every machine) and keeps the id in the action that
// is recorded and delivered, owned by no country (the game state keeps it); the recipient's answer
// names it: an acceptance hands it over with the money, a refusal destroys it.
#pragma once

#include <cstdint>

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"
#include "persist/records.h"

class CLoan;

// What the chance of a loan offer is made of: the borrower's relation value toward the lender, the
// terms, the borrower's estimated monthly income, treasury and the whole ducats of the loans it holds,
// the months until the loan falls due, and the lender's loan income of last month with its own
// estimated monthly income.
struct SLoanChanceFacts {
    CFixedPoint relation;
    int32_t interest = 0;
    int32_t amount = 0;
    CFixedPoint income;
    CFixedPoint treasury;
    int64_t heldLoans = 0;
    int32_t monthsLeft = 0;
    CFixedPoint lenderLoanIncome;
    CFixedPoint lenderIncome;
};

class COfferLoan final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;
    COfferLoan(const CCountryTag& actor, const CCountryTag& recipient, int32_t amount, int32_t interest,
               int32_t duration, const CZAMDate& date);

    // Durations beyond this many months make the action invalid.
    static constexpr int32_t MaxDuration = 12'000;

    // The base keys, then "amount", "duration", "interest" and "loan" (the loan object's id).
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // No war between the two and the terms within their bounds (the amount and interest as a loan holds
    // them, the duration up to MaxDuration); an answer needs the offer's loan: a CLoan lent by the
    // actor and held by no country (a first sending's id is its execution's).
    bool IsStillValid() const override;
    // At least one diplomat, and the two countries are not at war.
    bool CanSend() const override;
    std::string GetDescription() const override;
    // The key "OFFER_LOAN_REQ_DESCR" itself.
    std::string GetNewDescription() const override;
    // 100 when the ten tests of the borrower's means pass (with an interest of 0 or less, only its
    // relation to the lender counts), else 0.
    int32_t GetAcceptanceChance() const override;
    static int32_t ComputeChance(const SLoanChanceFacts& facts);
    // Answer 0: the loan object under a new id; 2: the loan and its money handed over; 1: the loan
    // destroyed.
    void Execute() override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // Whole ducats.
    int32_t GetAmount() const { return m_amount; }
    void SetAmount(int32_t value) { m_amount = value; }
    // Months.
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t value) { m_duration = value; }
    // Per cent a year.
    int32_t GetInterest() const { return m_interest; }
    void SetInterest(int32_t value) { m_interest = value; }
    const SObjectId& GetLoanId() const { return m_loanId; }
    void SetLoanId(const SObjectId& id) { m_loanId = id; }
    // The loan object the id names, when it is a loan; none otherwise.
    CLoan* FindLoan() const;

private:
    void PostAnswerMessage(const char* recipientKey, const char* lenderKey) const;

    int32_t m_amount = 0;
    int32_t m_duration = 0;
    int32_t m_interest = 0;
    SObjectId m_loanId;
};
