// CWarSubsidy: war subsidies granted (value 1) or cancelled (value 0). It needs no answer: its first
// sending starts the monthly payments (a CSubsidies relation, paid in the country month) or ends them,
// and the recipient's player hears of it ("WARSUBSIDIES") either way.
#pragma once

#include <cstdint>

#include "diplomacy/diplomaticaction.h"

class CWarSubsidy final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;
    CWarSubsidy(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date, bool value,
                int32_t duration, int32_t amount);

    // The base keys, then "duration", "amount".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // At least one diplomat, and the two countries are not at war.
    bool CanSend() const override;
    // A grant needs no subsidy between the two yet and an amount of 0..2,147,483 ducats for 0..12,000
    // months; a cancellation needs the subsidy.
    bool IsStillValid() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    void Execute() override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    std::string GetMessageKey() const override;
    // Months.
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t value) { m_duration = value; }
    // Whole ducats a month.
    int32_t GetAmount() const { return m_amount; }
    void SetAmount(int32_t value) { m_amount = value; }

private:
    int32_t m_duration = 0;
    int32_t m_amount = 0;
};
