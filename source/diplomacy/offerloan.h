// COfferLoan: a loan offered to the recipient. Its conditions, chance and outcome come with its own rules.
#pragma once

#include <cstdint>

#include "diplomacy/diplomaticaction.h"

class COfferLoan final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    // The base keys, then "amount", "duration", "interest".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // At least one diplomat, and the two countries are not at war.
    bool CanSend() const override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CInGameIdler* idler) override;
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

private:
    int32_t m_amount = 0;
    int32_t m_duration = 0;
    int32_t m_interest = 0;
};
