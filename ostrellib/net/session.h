// The session: one machine's end of a game session, single-player or networked. It owns the transport,
// which stamps the commands that players post and hands them on; it executes what comes back strictly
// in identity order, so that every machine runs the same stream, and keeps what must agree between
// machines: the tick, the last 100 executed identities, the machine list, the ban list, and clones of
// the executed session commands that a machine joining later replays (Synch). The application calls
// Update once per frame; views follow the session as CSessionInfoObservers.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/list.h"
#include "base/observable.h"
#include "net/sessionconfiguration.h"
#include "net/transport.h"
#include "persist/version.h"

class CMemoryBuffer;

// The states of a session.
enum : int32_t {
    SESSION_STATE_IDLE = 0,
    SESSION_STATE_RUNNING = 4,
    SESSION_STATE_JOINED = 5,          // the host has given this client its machine id
    SESSION_STATE_AWAITING_SYNCH = 6,  // the host's game state has arrived
    SESSION_STATE_FAILED = 8,
    SESSION_STATE_BANNED = 9,
    SESSION_STATE_VERSION_MISMATCH = 10,
};

// The events that observers receive.
enum : int32_t {
    SESSION_EVENT_RUNNING = 0,         // state 4 entered
    SESSION_EVENT_HOST_LOST = 3,
    SESSION_EVENT_MACHINE_LEFT = 5,
    SESSION_EVENT_STATE_SENT = 6,      // a joining machine has been sent the game state
    SESSION_EVENT_AWAITING_SYNCH = 8,  // state 6 entered
    SESSION_EVENT_FAILED = 9,          // state 8 set
    SESSION_EVENT_CANNOT_CONTINUE = 11,
};

// How many executed identities the session remembers for the double check.
constexpr size_t SESSION_HISTORY_LIMIT = 100;

class CSessionInfoObserver {
public:
    virtual ~CSessionInfoObserver() = default;
    virtual void OnSessionEvent(int32_t event) = 0;
};

class CSessionInfoClassObservable;

// An object that another subsystem keeps with the session (the lobby's metaserver game).
class CSessionAttachment {
public:
    virtual ~CSessionAttachment() = default;
};

// What a session is made from.
struct SSessionParameters {
    std::string name;
    std::string addressText;
    int32_t basicType = SESSION_BASIC_LOCAL;
    int32_t port = 0;
    int32_t peerLimit = 0;
    int32_t incomingBandwidth = 0;
    int32_t outgoingBandwidth = 0;
    CVersion version;
};

// A machine that left, as the host transports record it.
struct SDepartedPeer {
    int32_t machineId = 0;
    uint32_t address = 0;
    uint16_t port = 0;
};

class CSession : public CObservable<CSessionInfoObserver, CSessionInfoClassObservable> {
public:
    // The transport by the basic type: client, host, local, and a metaserver-side server for any other
    // value.
    explicit CSession(const SSessionParameters& parameters);
    // The transport by the configuration's basic type; none when it is not one of the four kinds.
    explicit CSession(const CSessionConfiguration& configuration);
    ~CSession() override;
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // Hands the command to the transport, which stamps, numbers and sends or queues it.
    void PostCommand(std::unique_ptr<CCommand> command);
    // One step per frame: services the transport and executes what arrived; returns true.
    bool Update();
    // Replays the host's game state and what arrived meanwhile, then runs (state 4).
    void Synch();

    void SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    int32_t GetSessionType() const { return m_sessionType; }
    bool IsAuthoritative() const { return m_authoritative; }
    const std::string& GetName() const { return m_name; }
    CTransport* GetTransport() { return m_transport.get(); }

    int32_t GetTick() const { return m_tick; }
    void SetTick(int32_t tick) { m_tick = tick; }
    uint32_t GetLastExecutedIdentity() const { return m_lastExecutedIdentity; }
    const std::deque<uint32_t>& GetExecutedIdentities() const { return m_executedIdentities; }
    bool IsExecuting() const { return m_executing; }
    // Clones of the executed session commands, in execution order; the host sends them to joiners.
    CCommandList& GetHistory() { return m_history; }

    // Machines.
    void SetMachineId(int32_t machineId);
    int32_t GetMachineId() const { return m_machineId; }
    int32_t AllocateMachineId() { return m_nextMachineId++; }
    void SetNextMachineId(int32_t machineId) { m_nextMachineId = machineId; }
    void AddMachine(int32_t machineId);
    // Removes every entry of the id (recording each as dropped); returns the first remaining id that
    // differs from it, or 0.
    int32_t RemoveMachine(int32_t machineId);
    const CList<int32_t>& GetMachines() const { return m_machines; }
    void TakeDroppedMachines(CList<int32_t>& out);
    void BanMachine(int32_t machineId);
    bool IsBanned(uint32_t address) const;
    // Records a machine that left; only the MAXIMUM_DEPARTED_PEERS latest are kept, so that peers
    // that join and leave again and again cannot grow the record.
    void AddDepartedPeer(int32_t machineId, uint32_t address, uint16_t port);
    static constexpr size_t MAXIMUM_DEPARTED_PEERS = 64;
    const std::vector<SDepartedPeer>& GetDepartedPeers() const { return m_departedPeers; }

    // What the client transport learns about the host.
    void SetSuccessor(bool successor) { m_successor = successor; }
    bool IsSuccessor() const { return m_successor; }
    void SetHostAddress(uint32_t address) { m_hostAddress = address; }
    uint32_t GetHostAddress() const { return m_hostAddress; }
    void SetServerAddress(int32_t address) { m_serverAddress = address; }
    int32_t GetServerAddress() const { return m_serverAddress; }
    void SetServerLost(bool lost) { m_serverLost = lost; }
    bool IsServerLost() const { return m_serverLost; }
    // The host's session-command history as a joining client received it (replayed by Synch).
    void SetGameStateBuffer(std::unique_ptr<CMemoryBuffer> buffer);
    const CMemoryBuffer* GetGameStateBuffer() const { return m_gameState.get(); }

    CSessionConfiguration& GetConfiguration() { return m_configuration; }
    const CVersion& GetVersion() const { return m_version; }
    void SetVersion(const CVersion& version) { m_version = version; }
    const CVersion& GetRemoteVersion() const { return m_remoteVersion; }
    void SetRemoteVersion(const CVersion& version) { m_remoteVersion = version; }
    // Replaces the attachment, deleting the previous one.
    void SetAttachment(std::unique_ptr<CSessionAttachment> attachment) { m_attachment = std::move(attachment); }
    CSessionAttachment* GetAttachment() { return m_attachment.get(); }

    // Tells every observer, in registration order.
    void NotifySessionEvent(int32_t event);

    // Passed straight to the transport.
    bool Connect(int32_t value);
    void Disconnect(int32_t milliseconds);
    int32_t GetServerType();
    void StartLanSearch(int32_t sessionType);
    // The configurations found so far whose session type is the one given to StartLanSearch.
    void GetFoundSessions(CSessionConfigurationList& out);
    void StopLanSearch();
    bool IsLanSearching();
    void DropMachine(int32_t machineId);
    int32_t GetMachineAddress(int32_t machineId);
    int32_t GetMachinePort(int32_t machineId);
    uint32_t GetLocalAddress();
    uint16_t GetPort();

private:
    // The common part of both constructors.
    void Init(int32_t basicType);
    // Makes the transport of the basic type; none for a kind this build does not have.
    void CreateTransport(int32_t basicType, const SSessionParameters& parameters);
    // Runs one command from the received stream (order check, validity, history).
    void ExecuteReceived(CCommand& command);
    // Runs the commands of the transport's local list, skipping those already executed.
    void ExecuteLocalCommands();
    // Executes with the executing flag set when the command is valid; otherwise logs it by its stamp.
    // Returns whether it ran.
    bool ExecuteIfValid(CCommand& command);
    void RememberExecuted(uint32_t identity);
    bool WasExecuted(uint32_t identity) const;
    void HandleServerLost();
    // Reads the game-state buffer's commands into the history.
    void ReadGameState();

    int32_t m_lanSearchType = 0;
    int32_t m_state = SESSION_STATE_IDLE;
    int32_t m_sessionType = SESSION_TYPE_LOCAL;
    bool m_authoritative = false;
    std::unique_ptr<CTransport> m_transport;
    bool m_successor = false;
    uint32_t m_hostAddress = 0;
    CCommandList m_pending;
    int32_t m_tick = 0;
    CList<int32_t> m_machines;
    int32_t m_nextMachineId = 2;
    int32_t m_machineId = 1;
    CList<int32_t> m_droppedMachines;
    std::vector<SDepartedPeer> m_departedPeers;
    std::string m_addressText;
    int32_t m_port = 0;
    int32_t m_peerLimit = 0;
    int32_t m_incomingBandwidth = 0;
    int32_t m_outgoingBandwidth = 0;
    std::string m_name;
    CCommandList m_history;
    CList<uint32_t> m_banList;
    int32_t m_serverAddress = -1;
    std::unique_ptr<CMemoryBuffer> m_gameState;
    CSessionConfiguration m_configuration;
    std::unique_ptr<CSessionAttachment> m_attachment;
    CVersion m_version;
    CVersion m_remoteVersion;
    std::deque<uint32_t> m_executedIdentities;
    bool m_executing = false;
    uint32_t m_lastExecutedIdentity = 0;
    bool m_serverLost = false;
};
