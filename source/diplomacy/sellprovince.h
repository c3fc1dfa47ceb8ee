// CSellProvince: one of the actor's provinces offered to the recipient for a price; on acceptance the
// province and the money change hands at once.
#pragma once

#include <cstdint>

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"
#include "message/messagehandler.h"

class CProvince;

// What the chance of a sale is made of: the province's base tax, the price, the province and the buyer
// (a core of the buyer's; its culture the buyer's primary one, of its group, accepted or foreign; its
// religion the buyer's, of its group or of another; on the buyer's border; a port; the countries that
// hold it as a core) and the buyer's treasury.
struct SSaleChanceFacts {
    enum ECulture { PrimaryCulture, CultureGroup, AcceptedCulture, ForeignCulture };
    enum EReligion { StateReligion, ReligionGroup, OtherReligion };
    CFixedPoint baseTax;
    int32_t price = 0;
    bool core = false;
    ECulture culture = ForeignCulture;
    EReligion religion = OtherReligion;
    bool borders = false;
    bool port = false;
    int32_t cores = 0;
    CFixedPoint treasury;
};

class CSellProvince final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;
    CSellProvince(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date, int32_t price,
                  int32_t province);

    // The base keys, then "province", "amount".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // Both at peace with everybody (the actor) and each other, a price of 0..2,147,483 ducats, and a
    // province of the map that the actor owns and controls (a negative id, before one is chosen, passes).
    bool IsStillValid() const override;
    // A diplomat, then the validity.
    bool CanSend() const override;
    std::string GetDescription() const override;
    // The key "SELLPROV_REQDESC" itself.
    std::string GetNewDescription() const override;
    // Whole per cent, not clamped: 25 x the base tax / (price + 1) within 1..40, the buyer's core,
    // culture, religion, border or port and the other cores, less the price beyond the buyer's
    // treasury; 0 without a province.
    int32_t GetAcceptanceChance() const override;
    static int32_t ComputeChance(const SSaleChanceFacts& facts);
    // Accepted: the messages, the money and the province; declined: the actor's player hears of it.
    void Execute() override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // The province id offered.
    int32_t GetProvince() const { return m_province; }
    void SetProvince(int32_t value) { m_province = value; }
    // The price in whole ducats.
    int32_t GetAmount() const { return m_amount; }
    void SetAmount(int32_t value) { m_amount = value; }

private:
    // The province of the map the id names; none otherwise.
    CProvince* FindProvince() const;
    CTextParameterList MakeParameters(const CCountry& recipient) const;

    int32_t m_province = 0;
    int32_t m_amount = 0;
};
