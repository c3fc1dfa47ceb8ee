// The covert orders of diplomacy. A bribe buys a cardinal of the papacy away from its controller: one
// synchronised draw decides it, and the bribe is paid whatever the outcome, by people and computer
// players alike.
//
// The spy order: a country sends a spy with one of the spy actions against a province. Every machine
// makes the same three synchronised draws for it (the first unused, then discovery, then success), so
// every machine reaches the same outcome. A discovered spy costs its sender prestige, badboy and the
// victim's good will; a successful one runs the action's effects on the province.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "gamestate/gamecommand.h"
#include "id/objectreference.h"
#include "persist/keywordids.h"

class CCardinal;
class CProvince;
class CSpyAction;

class CBribeCardinalCommand final : public CGameCommand {
public:
    // The caller id of the bribe's draw in the random log.
    static constexpr int RandomCaller = 25;

    CBribeCardinalCommand() : CBribeCardinalCommand(CCountryTag(), nullptr) {}
    CBribeCardinalCommand(const CCountryTag& briber, const CCardinal* cardinal);

    // The base keys, then "country" (the briber's letters) and "cardinal" (its id).
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    CCountryTag GetActingCountry() const override { return m_country; }
    // The cardinal lives and the briber may bribe it (CCardinal::CanBribe).
    bool IsValid() const override;
    void Execute() override;

private:
    CCardinal* FindCardinal() const;

    CCountryTag m_country;
    CObjectReference<CCardinal> m_cardinal;
};

class CSpyCommand final : public CGameCommand {
public:
    // The caller id of the spy's draws in the random log.
    static constexpr int RandomCaller = 28;

    CSpyCommand() : CSpyCommand(nullptr, CCountryTag(), nullptr) {}
    CSpyCommand(const CSpyAction* action, const CCountryTag& country, const CProvince* target);

    // The base keys, then "target" (the province id), "action" (its name as a keyword) and "country".
    void WriteContents(CWriter& writer) const override;
    // A target id outside the map's provinces, or an action of no known name, reads as none.
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    CCountryTag GetActingCountry() const override { return m_country; }
    // A real sender, a target and an action, and the sender may send it (CCountry::CanSendSpy).
    bool IsValid() const override;
    void Execute() override;

    const CSpyAction* GetAction() const { return m_action; }
    const CProvince* GetTarget() const { return m_target; }

private:
    const CSpyAction* m_action;
    CCountryTag m_country;
    CProvince* m_target;
};
