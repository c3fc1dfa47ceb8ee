// The proposal dialog and the likelihood texts.
#include "diplomacy/diplomacydialog.h"

#include <utility>

#include "diplomacy/diplomaticaction.h"
#include "net/command.h"
#include "net/session.h"

// Turns the recipient's choice into one command: Accept and Decline both go through Answer, which
// lets only the first through. GetLikelihoodKey serves the sender's side and shares no state with
// the dialog.
CDiplomacyDialog::CDiplomacyDialog(std::unique_ptr<CDiplomaticAction> action, int32_t kind)
    : m_action(std::move(action)), m_kind(kind) {}

CDiplomacyDialog::~CDiplomacyDialog() = default;

void CDiplomacyDialog::Accept(CSession* session) { Answer(session, 2); }

void CDiplomacyDialog::Decline(CSession* session) { Answer(session, 1); }

void CDiplomacyDialog::Answer(CSession* session, int32_t answer) {
    if (m_answered) return;
    m_answered = true;
    m_action->SetAnswer(answer);
    std::unique_ptr<CCommand> command = m_action->MakeCommand();
    if (session) session->PostCommand(std::move(command));
}

const char* GetLikelihoodKey(int32_t chance) {
    // Tested from the highest bound down, so 49 falls through to DIPCHANCE_MAYBE; zero and
    // negative chances reach the last line.
    if (chance >= 75) return "DIPCHANCE_VLIKELY";
    if (chance >= 50) return "DIPCHANCE_LIKELY";
    if (chance >= 20) return "DIPCHANCE_MAYBE";
    if (chance >= 10) return "DIPCHANCE_UNLIKELY";
    if (chance >= 1) return "DIPCHANCE_VUNLIKELY";
    return "DIPCHANCE_IMPOSSIBLE";
}
