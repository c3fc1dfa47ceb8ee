// The diplomatic action command.
#include "diplomacy/diplomaticactioncommand.h"

#include "application/ingameidler.h"
#include "definitions/definitiondatabase.h"
#include "country/country.h"
#include "country/countryorders.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "net/session.h"
#include "net/wireprotocol.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

constexpr int32_t DiplomatsPool = 4;
constexpr int32_t RefreshMapMode = 256;

bool IsShared(const CDiplomaticAction* action) {
    return action == &CNullDiplomaticAction::GetInstance();
}

CDiplomaticAction* Copy(const CDiplomaticAction& action) {
    if (IsShared(&action)) return &CNullDiplomaticAction::GetInstance();
    return action.Clone().release();
}

// Whether this machine runs the computer players: its session holds the game's authority.
bool RunsComputerPlayers() {
    const CCurrentGameState* state = PeekCurrentGameState();
    const CSession* session = state && state->GetIdler() ? state->GetIdler()->GetSession() : nullptr;
    return session && session->IsAuthoritative();
}

// A first sending bears the day it was sent: not after today, and not so long before that its diplomat
// would be back already (a month). The ties that actions make date from it (an alliance's age, a
// vassal's years before an annexation, a guarantee's twenty years), and so does the diplomat's return.
bool IsDatedWithinItsJourney(const CZAMDate& sent) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return false;
    const CZAMDate& today = state->GetCurrentDate();
    CZAMDate back = sent;
    back.AddMonths(1);
    return !(sent > today) && !(today > back);
}

}  // namespace

CDiplomaticActionCommand::CDiplomaticActionCommand()
    : CGameCommand(KEYWORD_DIPLOMATICACTIONCOMMAND), m_action(&CNullDiplomaticAction::GetInstance()) {}

CDiplomaticActionCommand::CDiplomaticActionCommand(const CDiplomaticAction& action)
    : CGameCommand(KEYWORD_DIPLOMATICACTIONCOMMAND), m_action(Copy(action)) {}

CDiplomaticActionCommand::CDiplomaticActionCommand(const CDiplomaticActionCommand& other)
    : CGameCommand(other), m_action(Copy(*other.m_action)) {}

CDiplomaticActionCommand::~CDiplomaticActionCommand() {
    if (!IsShared(m_action)) delete m_action;
}

void CDiplomaticActionCommand::WriteContents(CWriter& writer) const {
    CGameCommand::WriteContents(writer);
    if (!m_action->IsNull()) writer.WriteObject(m_action->GetType(), *m_action);
}

void CDiplomaticActionCommand::HandleToken(CReader& reader, int32_t kind) {
    if (IsShared(m_action)) {
        CDiplomaticAction* action = MakeDiplomaticAction(kind);
        if (!action->IsNull()) {
            m_action = action;
            if (ExpectBlockValue(reader)) reader.ReadBlock(*m_action);
            else reader.SkipValue();
            return;
        }
    }
    CGameCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CDiplomaticActionCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

CCountryTag CDiplomaticActionCommand::GetActingCountry() const {
    return m_action->GetAnswer() == 0 ? m_action->GetActor() : m_action->GetRecipient();
}

bool CDiplomaticActionCommand::IsAllowedFrom(uint32_t senderMachineId) const {
    // A call to arms is built and executed inside its declaration of war; only its answer comes from the
    // machine that plays the called country.
    if (m_action->GetType() == KEYWORD_CALLACTION && m_action->GetAnswer() == 0 && senderMachineId != HOST_MACHINE_ID)
        return false;
    return CGameCommand::IsAllowedFrom(senderMachineId);
}

bool CDiplomaticActionCommand::IsValid() const {
    const CDiplomaticAction& action = *m_action;
    const int32_t answer = action.GetAnswer();
    if (action.IsNull() || answer < 0 || answer > 2) return false;
    const CCountry* actor = FindRealCountry(action.GetActor());
    CCountry* recipient = FindRealCountry(action.GetRecipient());
    if (!actor || !recipient || actor == recipient || !action.IsStillValid()) return false;
    if (answer != 0)
        return recipient->HasDiplomaticOffer(action);
    if (!IsDatedWithinItsJourney(action.GetStartDate())) return false;
    if (actor->IsDiplomatEnroute(action.GetRecipient().GetIndex())) return false;
    return action.GetType() == KEYWORD_CALLACTION || action.CanSend();
}

void CDiplomaticActionCommand::Execute() {
    CCurrentGameState& state = GetCurrentGameState();
    CDiplomaticAction& action = *m_action;
    CCountry* actor = FindRealCountry(action.GetActor());
    CCountry* recipient = FindRealCountry(action.GetRecipient());
    if (actor && recipient && action.IsStillValid()) {
        const bool firstSending = action.GetAnswer() == 0;
        if (firstSending && action.GetType() != KEYWORD_CALLACTION) {
            actor->SetLastSendDiplomatDate(action.GetRecipient().GetIndex(), action.GetStartDate());
            actor->UsePoolUnit(DiplomatsPool);
        }
        const CProvince* capital = FindMapProvince(recipient->GetCapitalId());
        if (RunsComputerPlayers() && capital && !capital->IsDiscoveredBy(action.GetActor()))
            PostCountryCommand(*actor, std::make_unique<CDiscoverCommand>(action.GetActor(), capital->GetId()));
        const bool needsAnswer = action.NeedsAnswer();
        action.Execute();
        // Every machine keeps the open offers with their terms, so that only a delivered offer can be
        // answered, once, and on the terms it was sent with; once it is answered, the recipient's pending
        // copies of it go everywhere, and its other offers of the kind stay open.
        if (firstSending && needsAnswer) {
            recipient->RecordDiplomaticOffer(action);
        } else if (!firstSending) {
            recipient->RemoveDiplomaticOffer(action);
            recipient->RemoveDiplomaticActions(action);
        }
        Deliver();
    }
    if (state.IsGameStarted() && state.GetIdler()) state.GetIdler()->RequestRefresh(RefreshMapMode, 0);
}

void CDiplomaticActionCommand::Deliver() const {
    CCountry* target = FindRealCountry(m_action->GetAnswer() == 0 ? m_action->GetRecipient() : m_action->GetActor());
    if (target) target->AddDiplomaticAction(m_action->Clone().release());
}
