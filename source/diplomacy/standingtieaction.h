// CStandingTieAction: what guarantees and warnings share. The actor binds itself to the recipient
// without asking it: the action needs no answer and, when the command of its sending executes, makes
// a relation of its kind from the actor to the recipient, starting on the action's date. It cannot be
// sent while the two are at war or while a relation of its kind links them either way.
#pragma once

#include <memory>

#include "diplomacy/diplomaticaction.h"
#include "diplomacy/reportoutcome.h"

class CDiplomacyStatus;
class CRelation;

// The keys of a kind: the descriptions when the actor already holds the tie, when the recipient holds
// it toward the actor, and otherwise; the confirmation; the outcome messages.
struct SStandingTieKeys {
    const char* held;
    const char* heldByThem;
    const char* description;
    const char* newDescription;
    SOutcomeKeys outcome;
};

class CStandingTieAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    bool NeedsAnswer() const override { return false; }
    void NotifyRecipient(CZAMIdler*) override {}
    int32_t GetAcceptanceChance() const override { return 0; }
    // Not at war with each other, and no tie of the kind between them either way.
    bool IsStillValid() const override;
    // A diplomat, then valid.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    // The tie from the action's date, whatever the answer, and its report.
    void Execute() override;

protected:
    virtual const SStandingTieKeys& GetKeys() const = 0;
    // Whether the actor's record about the recipient holds a tie of the kind (either way), and one of
    // the actor's own.
    virtual bool IsLinked(const CDiplomacyStatus& record) const = 0;
    virtual bool IsOwn(const CDiplomacyStatus& record) const = 0;
    // A new relation of the kind, its sides not yet set.
    virtual std::shared_ptr<CRelation> MakeTie() const = 0;
};
