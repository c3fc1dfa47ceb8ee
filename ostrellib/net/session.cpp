// The session: posting, ordered execution, the double check, the history of session commands and the
// catch-up of a joining machine.
#include "net/session.h"

#include <utility>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "id/id.h"
#include "log/logstream.h"
#include "net/commandregistry.h"
#include "net/clienttransport.h"
#include "net/hosttransport.h"
#include "net/localtransport.h"
#include "net/servertransport.h"
#include "persist/binarylexer.h"
#include "persist/reader.h"
#include "random/random.h"

namespace {
// Drives a session as a frame-by-frame pump between a transport and the commands it delivers.
// Construction picks the transport from the basic type and sets the starting state. After that,
// Update services the transport, moves the received commands aside and executes them in identity
// order, then runs the local ones. The remembered identities stop a local command from running
// twice, and the cloned session commands form the history. In state 6 Update leaves received
// commands alone until Synch has replayed that history and set state 4. While a command executes,
// m_executing keeps Update and Synch from starting another round of execution.
int32_t SessionTypeOf(int32_t basicType) {
    switch (basicType) {
    case SESSION_BASIC_CLIENT: return SESSION_TYPE_CLIENT;
    case SESSION_BASIC_HOST: return SESSION_TYPE_HOST;
    case SESSION_BASIC_SERVER: return SESSION_TYPE_SERVER;
    default: return SESSION_TYPE_LOCAL;
    }
}

// Sets a flag for the length of a scope, so that a command that throws cannot leave it set.
class CFlagScope {
public:
    // The destructor sets the flag to false, not back to its former value, so two scopes on one
    // flag must not nest. Update and Synch return before executing anything while m_executing is
    // set, which keeps to this.
    explicit CFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CFlagScope() { m_flag = false; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
};

// Commands are replayed in runs of this many between two services of the network.
constexpr int32_t SYNCH_UPDATE_INTERVAL = 5;
}  // namespace

// The configuration made here has numeric address 0, so CreateTransport takes the address text,
// even an empty one.
CSession::CSession(const SSessionParameters& parameters)
    : m_sessionType(SessionTypeOf(parameters.basicType)),
      m_addressText(parameters.addressText),
      m_port(parameters.port),
      m_peerLimit(parameters.peerLimit),
      m_incomingBandwidth(parameters.incomingBandwidth),
      m_outgoingBandwidth(parameters.outgoingBandwidth),
      m_name(parameters.name),
      m_configuration(parameters.name, parameters.addressText, parameters.port, "Default Game", 0, 0,
                      parameters.basicType, 1, CVersion()),
      m_version(parameters.version) {
    // Any basic type but those of a client, a host and a local session makes a metaserver-side server.
    const bool known = parameters.basicType == SESSION_BASIC_CLIENT || parameters.basicType == SESSION_BASIC_HOST ||
                       parameters.basicType == SESSION_BASIC_LOCAL;
    // Only the transport choice is mapped to the server kind. Init gets the raw value, so a basic
    // type of 7 gives a server transport and a session that is idle and not authoritative.
    CreateTransport(known ? parameters.basicType : SESSION_BASIC_SERVER, parameters);
    Init(parameters.basicType);
}

// Here the session type is copied from the configuration, not derived from the basic type. The
// bandwidths stay 0 and the peer limit is fixed at 10000. The basic type goes on unmapped, so an
// unknown one leaves m_transport null, which is why the methods below test it.
CSession::CSession(const CSessionConfiguration& configuration)
    : m_sessionType(configuration.GetSessionType()),
      m_addressText(configuration.GetAddressText()),
      m_port(configuration.GetPort()),
      m_peerLimit(10000),
      m_name(configuration.GetSessionName()),
      m_configuration(configuration),
      m_version(configuration.GetVersion()) {
    SSessionParameters parameters;
    parameters.name = m_name;
    parameters.addressText = m_addressText;
    parameters.basicType = configuration.GetBasicType();
    parameters.port = m_port;
    parameters.peerLimit = m_peerLimit;
    parameters.version = m_version;
    CreateTransport(configuration.GetBasicType(), parameters);
    Init(configuration.GetBasicType());
}

// Called from the constructor bodies, when every member is already initialised, because each
// transport is handed a reference to this session.
void CSession::CreateTransport(int32_t basicType, const SSessionParameters& parameters) {
    // Without an address text a network transport uses the configuration's numeric address.
    const bool numeric = parameters.addressText.empty() && m_configuration.GetAddress() != 0;
    const uint32_t address = m_configuration.GetAddress();
    const int32_t in = parameters.incomingBandwidth;
    const int32_t out = parameters.outgoingBandwidth;
    switch (basicType) {
    case SESSION_BASIC_LOCAL: m_transport = std::make_unique<CLocalTransport>(*this); break;
    case SESSION_BASIC_CLIENT:
        if (numeric) m_transport = std::make_unique<CClientTransport>(*this, address, parameters.port, 0, in, out);
        else m_transport = std::make_unique<CClientTransport>(*this, parameters.addressText, parameters.port, 1, in, out);
        break;
    case SESSION_BASIC_HOST:
        if (numeric)
            m_transport = std::make_unique<CHostTransport>(*this, address, parameters.port, parameters.peerLimit, in, out);
        else
            m_transport = std::make_unique<CHostTransport>(*this, parameters.addressText, parameters.port,
                                                           parameters.peerLimit, in, out);
        break;
    case SESSION_BASIC_SERVER:
        // The server kind ignores the numeric address, the bandwidths and the caller's peer limit.
        m_transport = std::make_unique<CServerTransport>(*this, parameters.addressText, parameters.port, 10000);
        break;
    default:
        // A kind that does not exist leaves the session without a transport; it cannot be used.
        LOG(LOG_MESSAGING_DEBUG) << "No transport of basic type " << basicType << " for session " << parameters.name
                                 << std::endl;
        break;
    }
}

// The state is assigned directly, not through SetState, so no running event is sent for a session
// that starts out running. A client or server stays idle until SetState is called.
void CSession::Init(int32_t basicType) {
    m_authoritative = basicType == SESSION_BASIC_HOST || basicType == SESSION_BASIC_LOCAL;
    if (basicType == SESSION_BASIC_LOCAL) m_state = SESSION_STATE_RUNNING;
    if (basicType == SESSION_BASIC_HOST) {
        m_state = SESSION_STATE_RUNNING;
        // The host counts itself as a machine. m_machineId starts at 1 and AllocateMachineId at 2,
        // so the first allocated id does not clash with the host's own.
        AddMachine(m_machineId);
    }
    RegisterNamed(m_name, this);
}

CSession::~CSession() {
    // The transport holds a reference to this session, so it must go first, while the lists and
    // the registered name still exist.
    m_transport.reset();
    RemoveNamed(m_name, this);
    m_pending.RemoveAll();
    m_history.RemoveAll();
    LOG(LOG_MESSAGING_DEBUG) << "Terminated session " << m_name << " after " << m_lastExecutedIdentity
                             << " executed commands" << std::endl;
}

void CSession::PostCommand(std::unique_ptr<CCommand> command) {
    // Without a transport the command is simply destroyed when the parameter goes out of scope.
    if (m_transport) m_transport->PostCommand(std::move(command));
}

bool CSession::Update() {
    HandleServerLost();
    // This runs before the test of m_executing, so the network is still serviced when a command's
    // Execute calls Update; only the execution of further commands is held back.
    if (m_transport) m_transport->Update(0);
    if (m_executing) {
        LOG(LOG_MESSAGING_DEBUG) << "Update within execution. Skipping." << std::endl;
        return true;
    }
    if (!m_transport) return true;
    if (m_state == SESSION_STATE_AWAITING_SYNCH) {
        // Checked a second time because the transport may have reported the loss during the Update
        // just above. In the running state such a report waits for the next call.
        HandleServerLost();
        ExecuteLocalCommands();
        return true;
    }
    if (m_state != SESSION_STATE_RUNNING) return true;

    // Usually empty already. Entries remain only if a command threw during an earlier Update, and
    // those are dropped here, not run later.
    m_pending.RemoveAll();
    CCommandList& received = m_transport->GetReceivedCommands();
    for (auto& command : received) m_pending.AddTail(std::move(command));
    received.RemoveAll();
    for (auto& command : m_pending)
        if (command) ExecuteReceived(*command);
    // Commands that reached the received list while these executed (a command's Execute may update
    // the session) stay there for the next update rather than being deleted unexecuted.
    m_pending.RemoveAll();
    ExecuteLocalCommands();
    return true;
}

// Runs a command that Update has moved into m_pending, which still owns it and deletes it after
// the loop.
void CSession::ExecuteReceived(CCommand& command) {
    const uint32_t identity = command.GetIdentity();
    const bool asynchronous = command.IsTargetAsynchronous();
    // With 41 executed last, 42 runs, while a repeated 41 or an early 43 is logged and dropped
    // without moving the counter. While the counter is still 0 any identity is accepted and sets
    // the starting point, so a machine can join in the middle of a stream. Asynchronous commands
    // skip the check and leave the counter alone.
    if (!asynchronous && m_lastExecutedIdentity != 0 && identity != m_lastExecutedIdentity + 1) {
        LOG(LOG_MESSAGING_DEBUG) << "Out of order message with id " << identity << " Last id processed was "
                                 << m_lastExecutedIdentity << std::endl;
        LOG(LOG_MESSAGING_DEBUG) << "Order token was " << command.GetType() << std::endl;
        return;
    }
    // An invalid command still takes its place in the order, so the stream goes on after it.
    if (identity != 0 && !asynchronous) m_lastExecutedIdentity = identity;
    if (!command.IsValid()) {
        LOG(LOG_RANDOM) << "Atempted to execute invalid order with token " << command.GetType() << std::endl;
        return;
    }
    {
        CFlagScope executing(m_executing);
        if (IsRandomLogging()) LOG(LOG_RANDOM) << "Executing command " << command.GetType() << std::endl;
        command.Execute();
    }
    // Received identities are recorded so that ExecuteLocalCommands can skip a local copy of the
    // same command.
    RememberExecuted(identity);
    if (command.IsSessionCommand()) {
        // A clone is needed because the original is deleted at the end of this Update. It is made
        // after Execute, so the history follows execution order.
        std::unique_ptr<CCommand> clone = command.Clone(m_name);
        if (clone) m_history.AddTail(std::move(clone));
    }
}

// Needs a transport; Update tests for one before calling. Local commands are not held to the
// identity order, only checked against the remembered identities.
void CSession::ExecuteLocalCommands() {
    CCommandList& local = m_transport->GetLocalCommands();
    // The next node is read after the command has run, so one appended to the tail by that command
    // is executed in this same pass, before RemoveAll clears the list.
    for (auto* node = local.GetHead(); node; node = node->next) {
        CCommand* command = node->value.get();
        if (!command) continue;
        const uint32_t identity = command->GetIdentity();
        // Identity 0 is exempt, so several commands carrying it can all run even though 0 may be
        // among the remembered identities.
        if (identity != 0 && WasExecuted(identity)) {
            LOG(LOG_MESSAGING_DEBUG) << "Command double! Skipping." << std::endl;
            continue;
        }
        if (ExecuteIfValid(*command)) RememberExecuted(identity);
    }
    local.RemoveAll();
}

// Shared by local commands and the replay in Synch. It neither checks the order nor records the
// identity; a caller that needs the double check must call RememberExecuted itself.
bool CSession::ExecuteIfValid(CCommand& command) {
    if (!command.IsValid()) {
        LOG(LOG_MESSAGING_DEBUG) << "Atempted to execute invalid order with stamp " << command.GetTickStamp()
                                 << std::endl;
        return false;
    }
    CFlagScope executing(m_executing);
    command.Execute();
    return true;
}

void CSession::RememberExecuted(uint32_t identity) {
    m_executedIdentities.push_back(identity);
    // The 101st entry pushes out the oldest, so a double is recognised only while its identity is
    // among the last 100 recorded.
    if (m_executedIdentities.size() > SESSION_HISTORY_LIMIT) m_executedIdentities.pop_front();
}

bool CSession::WasExecuted(uint32_t identity) const {
    for (uint32_t executed : m_executedIdentities)
        if (executed == identity) return true;
    return false;
}

void CSession::HandleServerLost() {
    if (!m_serverLost) return;
    // Cleared before the observers are told, so an observer that calls Update does not set off the
    // same events again.
    m_serverLost = false;
    NotifySessionEvent(SESSION_EVENT_HOST_LOST);
    // This session cannot take over as host.
    NotifySessionEvent(SESSION_EVENT_CANNOT_CONTINUE);
}

// Does nothing unless the session is in state 6 and no command is executing. The order matters:
// the host's history comes first, then the commands that waited for it, and only then the running
// state, which lets Update take up the received stream.
void CSession::Synch() {
    if (m_executing) return;
    LOG(LOG_MESSAGING_DEBUG) << "REQUESTING SYNCH" << std::endl;
    if (m_state != SESSION_STATE_AWAITING_SYNCH) return;
    // A host without history sends an empty game state; the commands that reached this machine while
    // it waited for it are replayed all the same.
    if (m_gameState) ReadGameState();
    else LOG(LOG_MESSAGING_DEBUG) << "Connected with previously empty gamestate" << std::endl;
    LOG(LOG_MESSAGING_DEBUG) << "Executing " << m_history.GetCount() << " commands." << std::endl;
    // The state is still 6 here, so this services the network and runs local commands but leaves
    // the received list untouched.
    Update();

    // The history came from a peer: every replayed command is checked like any other. Commands that
    // arrive during the replay (the client transport appends what arrives in state 6 to the
    // history) are replayed in their turn after it.
    auto* node = m_history.GetHead();
    for (int32_t replayed = 0; node; node = node->next) {
        if (node->value) ExecuteIfValid(*node->value);
        // Keeps the connection serviced during a long replay: with 12 commands, Update runs after
        // the 5th and the 10th.
        if (++replayed % SYNCH_UPDATE_INTERVAL == 0) Update();
    }

    if (m_transport) {
        CCommandList& waiting = m_transport->GetWaitingCommands();
        for (auto& command : waiting) {
            if (!command) continue;
            // The reference is taken before the pointer is moved. The object itself stays where it
            // is, now owned by the history, so it can still be executed through the reference.
            CCommand& arrived = *command;
            m_history.AddTail(std::move(command));
            ExecuteIfValid(arrived);
        }
        waiting.RemoveAll();
    }

    // Must come before the last Update, which would otherwise still take the state 6 path and
    // leave the received commands waiting for another frame.
    SetState(SESSION_STATE_RUNNING);
    Update();
    LOG(LOG_MESSAGING_DEBUG) << "REQUESTING SYNCHED" << std::endl;
}

// Synch calls this only when a buffer is set. It only fills the history; the loop in Synch does
// the executing.
void CSession::ReadGameState() {
    // The host's message is the key "commandlist" and a block of commands; keys that are no command
    // type create nothing and are passed over.
    auto* file = new CMemoryFile(m_gameState.get(), false, CFile::MODE_BINARY);
    CReader reader(new CBinaryLexer(file), m_name);
    while (!reader.IsBlockEnd()) {
        std::unique_ptr<CCommand> command = ReadCommand(reader);
        if (command) m_history.AddTail(std::move(command));
    }
    reader.Advance();
}

void CSession::SetGameStateBuffer(std::unique_ptr<CMemoryBuffer> buffer) { m_gameState = std::move(buffer); }

void CSession::SetState(int32_t state) {
    const int32_t previous = m_state;
    // Assigned before any event goes out, so an observer that asks for the state sees the new one.
    // States 4 and 6 are announced only on entry, so going from 4 to 4 is silent, but state 8 is
    // announced each time it is set.
    m_state = state;
    if (state == SESSION_STATE_RUNNING && previous != SESSION_STATE_RUNNING) NotifySessionEvent(SESSION_EVENT_RUNNING);
    if (state == SESSION_STATE_AWAITING_SYNCH && previous != SESSION_STATE_AWAITING_SYNCH)
        NotifySessionEvent(SESSION_EVENT_AWAITING_SYNCH);
    if (state == SESSION_STATE_FAILED) NotifySessionEvent(SESSION_EVENT_FAILED);
}

void CSession::NotifySessionEvent(int32_t event) {
    NotifyObservers([event](CSessionInfoObserver* observer) { observer->OnSessionEvent(event); });
}

void CSession::SetMachineId(int32_t machineId) {
    m_machineId = machineId;
    LOG(LOG_MESSAGING_DEBUG) << "Machine id " << machineId << " assigned" << std::endl;
}

void CSession::AddMachine(int32_t machineId) { m_machines.AddTail(machineId); }

int32_t CSession::RemoveMachine(int32_t machineId) {
    {
        // The loop reads node->next after Remove has taken the node out, so the walk has to span
        // the whole loop.
        CListWalk<int32_t> walk(m_machines);
        for (auto* node = m_machines.GetHead(); node; node = node->next) {
            if (node->removed || node->value != machineId) continue;
            m_machines.Remove(node);
            m_droppedMachines.AddTail(machineId);
        }
    }
    // With machines 1, 3, 3, 5, removing 3 records two drops and returns 1. An empty list, or one
    // that held nothing else, gives 0.
    auto* remaining = m_machines.FindNodeIf([machineId](int32_t id) { return id != machineId; });
    return remaining ? remaining->value : 0;
}

// Appends to the caller's list without clearing it, and empties the record so that each drop is
// handed over once.
void CSession::TakeDroppedMachines(CList<int32_t>& out) {
    for (int32_t machineId : m_droppedMachines) out.AddTail(machineId);
    m_droppedMachines.RemoveAll();
}

void CSession::BanMachine(int32_t machineId) {
    const int32_t address = GetMachineAddress(machineId);
    // The ban is kept by address, not by machine id, so it also covers a machine that returns
    // under a new id. If the transport cannot give an address, nothing is banned.
    if (address != -1) m_banList.AddTail(static_cast<uint32_t>(address));
}

bool CSession::IsBanned(uint32_t address) const { return m_banList.Contains(address); }

void CSession::AddDepartedPeer(int32_t machineId, uint32_t address, uint16_t port) {
    if (m_departedPeers.size() >= MAXIMUM_DEPARTED_PEERS) {
        // Makes room for the new entry before it is added: with 64 kept, the excess is 1, the
        // oldest goes, and the push brings the count back to 64.
        const auto excess = static_cast<std::ptrdiff_t>(m_departedPeers.size() - MAXIMUM_DEPARTED_PEERS + 1);
        m_departedPeers.erase(m_departedPeers.begin(), m_departedPeers.begin() + excess);
    }
    m_departedPeers.push_back({machineId, address, port});
}

bool CSession::Connect(int32_t value) { return m_transport && m_transport->Connect(0, value); }

void CSession::Disconnect(int32_t milliseconds) {
    if (m_transport) m_transport->Disconnect(milliseconds);
}

int32_t CSession::GetServerType() { return m_transport ? m_transport->GetServerType() : 0; }

void CSession::StartLanSearch(int32_t sessionType) {
    // Kept for GetFoundSessions, which filters by it; the transport's search itself is started
    // without a type.
    m_lanSearchType = sessionType;
    if (m_transport) m_transport->StartLanSearch();
}

void CSession::GetFoundSessions(CSessionConfigurationList& out) {
    // Cleared before the transport test, so the caller gets an empty list, not stale results, when
    // there is no transport.
    out.RemoveAll();
    if (!m_transport) return;
    for (const CSessionConfiguration& found : m_transport->UpdateLanSearch())
        if (found.GetSessionType() == m_lanSearchType) out.AddTail(found);
}

void CSession::StopLanSearch() {
    if (m_transport) m_transport->StopLanSearch();
}

bool CSession::IsLanSearching() { return m_transport && m_transport->IsLanSearching(); }

void CSession::DropMachine(int32_t machineId) {
    if (m_transport) m_transport->DropMachine(machineId);
}

int32_t CSession::GetMachineAddress(int32_t machineId) {
    return m_transport ? m_transport->GetMachineAddress(machineId) : -1;
}

int32_t CSession::GetMachinePort(int32_t machineId) {
    // 0xFFFF stands for no port and becomes -1, so port 65535 cannot be reported; 8080 comes back
    // as 8080.
    const uint16_t port = m_transport ? m_transport->GetMachinePort(machineId) : 0xFFFF;
    return port == 0xFFFF ? -1 : port;
}

uint32_t CSession::GetLocalAddress() { return m_transport ? m_transport->GetLocalAddress() : 0; }

// Gives the transport's port, which is not read from m_port.
uint16_t CSession::GetPort() { return m_transport ? m_transport->GetPort() : 0; }
