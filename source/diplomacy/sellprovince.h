// CSellProvince: a province offered for sale. Its conditions, chance and outcome come with its own rules.
#pragma once

#include <cstdint>

#include "diplomacy/diplomaticaction.h"

class CSellProvince final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    // The base keys, then "province", "amount".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CInGameIdler* idler) override;
    std::string GetMessageKey() const override;
    // The province id offered.
    int32_t GetProvince() const { return m_province; }
    void SetProvince(int32_t value) { m_province = value; }
    // The price in whole ducats.
    int32_t GetAmount() const { return m_amount; }
    void SetAmount(int32_t value) { m_amount = value; }

private:
    int32_t m_province = 0;
    int32_t m_amount = 0;
};
