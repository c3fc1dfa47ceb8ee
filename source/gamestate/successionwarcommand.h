// The succession war command: the fight over a country whose ruler died without an heir, between two
// claimants that each hold a royal marriage with it. The first claimant declares war on the second;
// the country fought over joins the attackers, and its alliance with the defender ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "gamestate/gamecommand.h"

class CCreateSuccessionWarCommand final : public CGameCommand {
public:
    // The prototype: three null tags.
    CCreateSuccessionWarCommand() : CCreateSuccessionWarCommand(CCountryTag(), CCountryTag(), CCountryTag()) {}
    // The country fought over, the attacker and the defender.
    CCreateSuccessionWarCommand(const CCountryTag& target, const CCountryTag& first, const CCountryTag& second)
        : CGameCommand(KEYWORD_CREATE_SUCCESSION_WAR), m_target(target), m_first(first), m_second(second) {}

    // The base keys, then "target", "first" and "second" as letters.
    void WriteContents(CWriter& writer) const override;
    // Letters that name no country read as the null tag.
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return KEYWORD_CREATE_SUCCESSION_WAR; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // Three distinct real countries; both claimants own land and are not at war with each other.
    bool IsValid() const override;
    // The declaration of the first on the second, the target among the attackers, the war named after
    // the target, the target's alliance with the second broken, "SUCCESSIONWAR" where the local player
    // knows the target's capital.
    void Execute() override;
    // The computer player of the country fought over posts it.
    CCountryTag GetActingCountry() const override { return m_target; }

    const CCountryTag& GetTarget() const { return m_target; }
    const CCountryTag& GetFirst() const { return m_first; }
    const CCountryTag& GetSecond() const { return m_second; }

private:
    CCountryTag m_target;
    CCountryTag m_first;
    CCountryTag m_second;
};
