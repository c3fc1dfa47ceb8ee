// CWarSubsidy: war subsidies granted (value 1) or cancelled (value 0). Its conditions, chance and outcome come with its own rules.
#pragma once

#include <cstdint>

#include "diplomacy/diplomaticaction.h"

class CWarSubsidy final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    // The base keys, then "duration", "amount".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // At least one diplomat, and the two countries are not at war.
    bool CanSend() const override;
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
