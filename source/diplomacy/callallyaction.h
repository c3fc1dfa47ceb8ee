// CCallAllyAction: a call to arms: the recipient is asked to join the actor's war. Its conditions, chance and outcome come with its own rules.
#pragma once

#include <cstdint>

#include "diplomacy/diplomaticaction.h"

class CCallAllyAction final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    // The base keys, then "versus".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CInGameIdler* idler) override;
    std::string GetMessageKey() const override;
    // The enemy the ally is called against.
    const CCountryTag& GetVersus() const { return m_versus; }
    void SetVersus(const CCountryTag& value) { m_versus = value; }

private:
    CCountryTag m_versus;
};
