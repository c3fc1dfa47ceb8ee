// CMilitaryAccessAction: the actor asks for access to the recipient's land (value 1) or gives up the
// access it holds (value 0, refused while its units stand in the recipient's land). The access is the
// military-access flag of the actor's record about the recipient.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CMilitaryAccessAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // Asking: no access yet; giving up: access held.
    bool IsStillValid() const override;
    // A diplomat and no war between them, then valid; giving up also needs none of the actor's units
    // in the recipient's land. No test of a diplomat under way (the command makes it).
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    // Whole per cent, not clamped.
    int32_t GetAcceptanceChance() const override;
    // From the recipient's relation value toward the actor (whole points) and the owned provinces.
    static int32_t ComputeChance(bool atWar, int32_t value, int32_t actorProvinces, int32_t recipientProvinces);
    void Execute() override;

private:
    // An army or navy of the actor stands in a province the recipient owns.
    bool HasUnitsInRecipientLand() const;
};
