// The diplomatic action command "diplomaticactioncommand": carries one diplomatic action through the
// ordered command stream so that every machine executes it at the same point. The first sending
// (answer 0) spends the actor's diplomat and delivers a copy into the recipient's pending list; an
// answer (1 or 2) comes back from the recipient and lands in the actor's list.
//
// Everything the command carries is the sender's word, so the checks stand on the game's own record:
// a first sending acts for the actor and must pass the kind's CanSend where it executes; an answer acts
// for the recipient and must match an offer delivered to it and not yet answered (its offer record,
// kept on every machine). A call to arms is a declaration's own doing and never comes from a client.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gamestate/gamecommand.h"

class CDiplomaticAction;

class CDiplomaticActionCommand final : public CGameCommand {
public:
    // Holds the shared null action: the form a command is read into.
    CDiplomaticActionCommand();
    // Holds a copy of the action, with the action's last command date.
    explicit CDiplomaticActionCommand(const CDiplomaticAction& action);
    CDiplomaticActionCommand(const CDiplomaticActionCommand& other);
    // Destroys the action, unless it is the shared null action.
    ~CDiplomaticActionCommand() override;

    // The base keys, then the action as a block named by its type keyword.
    void WriteContents(CWriter& writer) const override;
    // While it holds the null action, a key that names an action type makes that action and reads the
    // block into it; any other key is the base's.
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return KEYWORD_DIPLOMATICACTIONCOMMAND; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real action between two distinct countries of the game, answer 0 to 2, still valid; a first
    // sending dated neither after today nor more than a month before it, with no diplomat of the actor
    // under way to the recipient and (a call to arms apart) the kind's CanSend; an answer only to an
    // open offer of the actor's to the recipient.
    bool IsValid() const override;
    // The diplomat and its return date (first sending, not a call to arms), the discovery of the
    // recipient's capital on the machine that runs the computer players, the action, the offer record,
    // the delivery of a copy, and a map refresh once the game has started.
    void Execute() override;
    // The actor for a first sending, the recipient for an answer.
    CCountryTag GetActingCountry() const override;
    // The base's check; a call to arms only from the host's machine.
    bool IsAllowedFrom(uint32_t senderMachineId) const override;

    const CDiplomaticAction& GetAction() const { return *m_action; }

private:
    void Deliver() const;

    CDiplomaticAction* m_action;
};
