// The single-player transport and the process-wide list of live local transports.
#include "net/localtransport.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "net/session.h"

namespace {
std::vector<CLocalTransport*>& GetLocalTransports() {
    static std::vector<CLocalTransport*> transports;
    return transports;
}
}  // namespace

CLocalTransport::CLocalTransport(CSession& session) : CTransport(session) { GetLocalTransports().push_back(this); }

CLocalTransport::~CLocalTransport() {
    auto& transports = GetLocalTransports();
    transports.erase(std::remove(transports.begin(), transports.end(), this), transports.end());
}

bool CLocalTransport::Connect(int32_t, int32_t) {
    m_session->SetState(SESSION_STATE_RUNNING);
    return true;
}

void CLocalTransport::Disconnect(int32_t) { m_session->SetState(SESSION_STATE_IDLE); }

void CLocalTransport::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command || !command->IsValid()) return;
    command->SetTickStamp(GetCurrentTickStamp());
    const bool numbered = !command->IsTargetAsynchronous();
    if (numbered) command->SetIdentity(m_nextIdentity);
    const CMemoryBuffer wireForm = EncodeCommand(*command);
    // Every copy is read back before the identity counts as used: a command that cannot come back (its
    // class has no registered prototype) is logged and lost without leaving a gap in the order.
    std::vector<std::pair<CLocalTransport*, std::unique_ptr<CCommand>>> copies;
    for (CLocalTransport* transport : GetLocalTransports()) {
        std::unique_ptr<CCommand> received = DecodeCommand(wireForm, transport->m_session->GetName());
        if (!received) return;
        copies.emplace_back(transport, std::move(received));
    }
    if (numbered) ++m_nextIdentity;
    for (auto& [transport, received] : copies) transport->m_postedCommands.AddTail(std::move(received));
}

void CLocalTransport::Update(int32_t) {
    for (const auto& posted : m_postedCommands) AppendCopy(m_receivedCommands, *posted);
    m_postedCommands.RemoveAll();
    m_session->SetTick(static_cast<int32_t>(static_cast<uint32_t>(m_session->GetTick()) + 1u));
}
