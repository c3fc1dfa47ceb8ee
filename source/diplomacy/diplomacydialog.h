// A proposal dialog in its least form: what the recipient's screen shows for a diplomatic offer that
// waits for its answer. It keeps its own copy of the action and the dialog kind; accepting sets the
// copy's answer to 2, declining to 1, and either posts the copy's command. The screen queues the
// dialogs it is handed and draws them with the diplomacy views.
#pragma once

#include <cstdint>
#include <memory>

class CDiplomaticAction;
class CSession;

class CDiplomacyDialog {
public:
    CDiplomacyDialog(std::unique_ptr<CDiplomaticAction> action, int32_t kind);
    ~CDiplomacyDialog();

    const CDiplomaticAction& GetAction() const { return *m_action; }
    // The dialog kind: 1 royal marriage ... 13 open market.
    int32_t GetKind() const { return m_kind; }
    // Answers through the session (none: the answer is set and nothing is posted). An answered
    // dialog answers no more.
    void Accept(CSession* session);
    void Decline(CSession* session);
    bool IsAnswered() const { return m_answered; }

private:
    void Answer(CSession* session, int32_t answer);

    std::unique_ptr<CDiplomaticAction> m_action;
    int32_t m_kind;
    bool m_answered = false;
};

// The key of the likelihood text that the sender's confirmation shows for an acceptance chance:
// "DIPCHANCE_VLIKELY" from 75, "DIPCHANCE_LIKELY" from 50, "DIPCHANCE_MAYBE" from 20,
// "DIPCHANCE_UNLIKELY" from 10, "DIPCHANCE_VUNLIKELY" from 1, "DIPCHANCE_IMPOSSIBLE" below.
const char* GetLikelihoodKey(int32_t chance);
