// Diplomatic actions: what one country (the actor) proposes to or does to another (the recipient), one
// class per kind. An action travels inside a CDiplomaticActionCommand: its first execution (answer 0)
// spends the actor's diplomat and lands a copy in the recipient's pending list; the recipient's answer
// (1 declined, 2 accepted) travels back in a second command. Each owner keeps its own copy: the sender's,
// the command's, the pending list's and a proposal dialog's are distinct objects.
//
// MakeDiplomaticAction makes the class of a type keyword; a type it does not know gives the one shared
// null action, which nobody owns or lists and which must never be deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "persist/persistent.h"

class CCommand;
class CCountry;
class CZAMIdler;

class CDiplomaticAction : public CPersistent {
public:
    // A computer player's pending action lapses once this many days lie behind its last command date,
    // and an unanswered loan offer (which holds a loan object) once they lie behind the day it was sent.
    static constexpr int32_t LifeDays = 3;

    // Both tags "---", the default dates, answer 0, value 1 (make).
    CDiplomaticAction() = default;
    // Both dates start as the given date.
    CDiplomaticAction(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date, bool value = true);
    ~CDiplomaticAction() override = default;

    // "actor", "recipient", "type" (the answer), "date", "last_command_date", "value" (make or undo).
    void WriteContents(CWriter& writer) const override;
    // The keys above; another key is logged and passed over.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Sets the last command date to today and wraps a copy of the action in a command of its own.
    virtual std::unique_ptr<CCommand> MakeCommand();
    // Carries the action out when its command executes: on the first sending (answer 0) and after the
    // answer (1 or 2).
    virtual void Execute() = 0;
    // The localised text of the message key followed by "TITLE".
    virtual std::string GetTitle() const;
    // The tooltip in the diplomacy view and the text of the sender's confirmation.
    virtual std::string GetDescription() const = 0;
    virtual std::string GetNewDescription() const = 0;
    // Whether the action still makes sense between the two countries.
    virtual bool IsStillValid() const = 0;
    // Whether the actor may send it now: it holds at least one whole diplomat.
    virtual bool CanSend() const;
    // The type keyword id, which names the action's block.
    virtual int32_t GetType() const = 0;
    virtual std::unique_ptr<CDiplomaticAction> Clone() const = 0;
    // Whole per cent that the computer player's roll of 0..99 is compared with.
    virtual int32_t GetAcceptanceChance() const = 0;
    virtual bool NeedsAnswer() const = 0;
    // Opens the kind's proposal dialog on the screen of a human recipient.
    virtual void NotifyRecipient(CZAMIdler* idler) = 0;
    // The stem of the action's localisation keys.
    virtual std::string GetMessageKey() const = 0;
    // The shared null action (and its copies) answer true.
    virtual bool IsNull() const { return false; }
    // The terms that an answer must repeat word for word: the saved block of a copy with answer 0, the
    // last command date at the sending day and nothing that a copy recomputes from the game.
    std::string GetTermsText() const;

    const CCountryTag& GetActor() const { return m_actor; }
    void SetActor(const CCountryTag& tag) { m_actor = tag; }
    const CCountryTag& GetRecipient() const { return m_recipient; }
    void SetRecipient(const CCountryTag& tag) { m_recipient = tag; }
    // 0 not answered, 1 declined, 2 accepted.
    int32_t GetAnswer() const { return m_answer; }
    void SetAnswer(int32_t answer) { m_answer = answer; }
    // The day it was sent.
    const CZAMDate& GetStartDate() const { return m_date; }
    void SetDate(const CZAMDate& date) { m_date = date; }
    // The day it was last wrapped into a command or delivered into a pending list.
    const CZAMDate& GetEndDate() const { return m_lastCommandDate; }
    void SetLastCommandDate(const CZAMDate& date) { m_lastCommandDate = date; }
    // True to make (offer, propose, start, grant), false to undo (cancel, break, revoke).
    bool GetValue() const { return m_value; }
    void SetValue(bool value) { m_value = value; }

    // False for a country the computer plays; otherwise whether its badboy is above its limit.
    static bool IsHumanOverBadboyLimit(const CCountry& country);

protected:
    // Hands a proposal dialog of the kind with a copy of the action to the screen, when the action is an
    // unanswered offer (anyValue: an unanswered action of either value).
    void OpenProposal(CZAMIdler* idler, int32_t dialogKind, bool anyValue) const;
    // The localised text of a key.
    static std::string Localise(const std::string& key);
    // Clears on a copy what every copy recomputes from the game (none here).
    virtual void ClearRecomputed() {}

private:
    CCountryTag m_actor;
    CCountryTag m_recipient;
    int32_t m_answer = 0;
    CZAMDate m_date;
    CZAMDate m_lastCommandDate;
    bool m_value = true;
};

// The part of a kind that its own rules fill in as they are built: until then the kind is never valid
// (its command executes nothing), has no texts and no chance, and executes nothing.
class CDiplomaticActionKind : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    void Execute() override {}
    std::string GetDescription() const override { return std::string(); }
    std::string GetNewDescription() const override { return std::string(); }
    bool IsStillValid() const override { return false; }
    int32_t GetAcceptanceChance() const override { return 0; }
    // A kind without a proposal dialog opens nothing.
    void NotifyRecipient(CZAMIdler*) override {}
};

// The null action: tags "---", the default date, an empty text. One instance is shared by every caller
// that asked for a type the factory does not know; its copies are null actions of their own owners.
class CNullDiplomaticAction final : public CDiplomaticAction {
public:
    CNullDiplomaticAction() = default;
    static CNullDiplomaticAction& GetInstance();
    bool IsNull() const override { return true; }
    // Reads nothing: a block read into it (an unknown type in a saved game) is passed over, so that it
    // stays the same for every caller.
    void HandleToken(CReader& reader, int32_t kind) override;
    void Execute() override {}
    std::string GetTitle() const override { return m_text; }
    std::string GetDescription() const override { return std::string(); }
    std::string GetNewDescription() const override { return std::string(); }
    bool IsStillValid() const override { return false; }
    bool CanSend() const override { return false; }
    int32_t GetType() const override { return 0; }
    std::unique_ptr<CDiplomaticAction> Clone() const override { return std::make_unique<CNullDiplomaticAction>(); }
    int32_t GetAcceptanceChance() const override { return 0; }
    bool NeedsAnswer() const override { return false; }
    void NotifyRecipient(CZAMIdler*) override {}
    std::string GetMessageKey() const override { return std::string(); }

private:
    std::string m_text;
};

// A new action of the type keyword's class, owned by the caller, with "---" as both countries, the
// default dates, answer 0 and value 1; for any other type the shared null action, which the caller
// does not own.
CDiplomaticAction* MakeDiplomaticAction(int32_t type);
// Whether the factory knows the type.
bool IsDiplomaticActionType(int32_t type);
