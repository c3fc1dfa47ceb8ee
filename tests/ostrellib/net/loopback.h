// Helpers for the network tests, all on 127.0.0.1: sessions of several machines in one process, a raw
// ENet peer that sends whatever bytes a test wants, a recorder of log lines, and machines run in a
// child process of their own (each with its own object registry, as real machines have).
//
// One thread runs every machine of a process: while a client blocks in Connect, Disconnect or the
// server-type query, the transport's sleep (SetTransportSleep) updates the other machines.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>

#include "log/logstream.h"
#include "net/clienttransport.h"
#include "net/hosttransport.h"
#include "net/session.h"
#include "net/wireprotocol.h"

namespace loopback {

constexpr const char* ADDRESS = "127.0.0.1";
// Every wait of the tests ends after this many seconds.
constexpr double TIME_LIMIT_SECONDS = 20.0;

inline SSessionParameters HostParameters(const std::string& name, const CVersion& version = CVersion()) {
    SSessionParameters parameters;
    parameters.name = name;
    parameters.addressText = ADDRESS;
    parameters.basicType = SESSION_BASIC_HOST;
    parameters.port = 0;  // a free port
    parameters.peerLimit = 8;
    parameters.version = version;
    return parameters;
}

inline SSessionParameters ClientParameters(const std::string& name, int32_t port, const CVersion& version = CVersion()) {
    SSessionParameters parameters;
    parameters.name = name;
    parameters.addressText = ADDRESS;
    parameters.basicType = SESSION_BASIC_CLIENT;
    parameters.port = port;
    parameters.peerLimit = 1;
    parameters.version = version;
    return parameters;
}

// Shortens the network waits of a session's transport, so that machines sharing a thread take turns
// quickly.
inline void MakeQuick(CSession& session) {
    if (auto* host = dynamic_cast<CHostTransport*>(session.GetTransport())) host->SetServiceTimeout(1);
    if (auto* client = dynamic_cast<CClientTransport*>(session.GetTransport())) client->SetServiceTimeout(1);
}

// Calls step until done holds or the time limit passes; returns done's last answer.
inline bool RunUntil(const std::function<bool()>& done, const std::function<void()>& step,
                     double seconds = TIME_LIMIT_SECONDS) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
        step();
    }
    return true;
}

// Log lines as they were written, without the line feed, while the recorder lives.
class CLogRecorder {
public:
    CLogRecorder() { SetLogOutput(new COutput(m_lines)); }
    ~CLogRecorder() { SetLogOutput(nullptr); }
    CLogRecorder(const CLogRecorder&) = delete;
    CLogRecorder& operator=(const CLogRecorder&) = delete;

    // How many lines begin with the text.
    int32_t Count(const std::string& start) const {
        int32_t count = 0;
        for (const std::string& line : m_lines) count += line.compare(0, start.size(), start) == 0;
        return count;
    }
    bool Has(const std::string& start) const { return Count(start) > 0; }
    void Clear() { m_lines.clear(); }

private:
    class COutput final : public CLogOutput {
    public:
        explicit COutput(std::vector<std::string>& lines) : m_lines(lines) {}
        void Output(uint32_t, const std::string&, int, const std::string& text) override {
            m_lines.push_back(text.substr(0, text.find_last_not_of('\n') + 1));
        }

    private:
        std::vector<std::string>& m_lines;
    };

    std::vector<std::string> m_lines;
};

// A host and any number of clients in this process. While one client blocks, the transport's sleep
// updates the host and the clients that have joined.
class CLoopbackGame {
public:
    explicit CLoopbackGame(const CVersion& version = CVersion()) : m_version(version) {
        m_host = std::make_unique<CSession>(HostParameters("host", version));
        MakeQuick(*m_host);
        SetTransportSleep([this](uint32_t) { UpdateOthers(); });
    }
    ~CLoopbackGame() {
        SetTransportSleep(nullptr);
        m_clients.clear();
        m_host.reset();
    }

    CSession& Host() { return *m_host; }
    CHostTransport& HostTransport() { return *static_cast<CHostTransport*>(m_host->GetTransport()); }
    CSession& Client(size_t index) { return *m_clients.at(index); }
    int32_t GetPort() { return m_host->GetPort(); }

    // A new client session (not connected yet).
    CSession& AddClient(const std::string& name, const CVersion& version) {
        m_clients.push_back(std::make_unique<CSession>(ClientParameters(name, GetPort(), version)));
        MakeQuick(*m_clients.back());
        return *m_clients.back();
    }
    CSession& AddClient(const std::string& name) { return AddClient(name, m_version); }

    // Connects the client and, when it awaits synch, synchronises it; whether Connect succeeded.
    bool Join(CSession& client) {
        m_blocked = &client;
        const bool connected = client.Connect(0);
        if (client.GetState() == SESSION_STATE_AWAITING_SYNCH) client.Synch();
        m_blocked = nullptr;
        return connected;
    }

    // A new client that joins at once; whether it did.
    bool AddAndJoin(const std::string& name) { return Join(AddClient(name)); }

    // One update of every machine, the host first.
    void UpdateAll() {
        m_host->Update();
        for (auto& client : m_clients) client->Update();
    }
    bool RunUntil(const std::function<bool()>& done) {
        return loopback::RunUntil(done, [this] { UpdateAll(); });
    }
    // Marks a session as blocked in a call of its own (the sleep leaves it alone).
    void SetBlocked(CSession* session) { m_blocked = session; }

private:
    void UpdateOthers() {
        if (m_inSleep) return;
        m_inSleep = true;
        if (m_blocked != m_host.get()) m_host->Update();
        for (auto& client : m_clients)
            if (client.get() != m_blocked && client->GetState() == SESSION_STATE_RUNNING) client->Update();
        m_inSleep = false;
    }

    CVersion m_version;
    std::unique_ptr<CSession> m_host;
    std::vector<std::unique_ptr<CSession>> m_clients;
    CSession* m_blocked = nullptr;
    bool m_inSleep = false;
};

// A bare ENet host that sends the bytes a test gives it, reliable, to the peer of one connection.
class CPacketSender {
public:
    void Send(uint8_t channel, const void* data, size_t length) {
        Queue(channel, data, length);
        Flush();
    }
    // Queues a packet without sending it yet: packets queued together leave in as few datagrams as
    // they fit in, and so arrive at once.
    void Queue(uint8_t channel, const void* data, size_t length) {
        ENetPacket* packet = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
        if (!m_peer || enet_peer_send(m_peer, channel, packet) != 0) enet_packet_destroy(packet);
    }
    void Flush() {
        if (m_host) enet_host_flush(m_host);
    }
    void Send(uint8_t channel, const std::vector<uint8_t>& bytes) { Send(channel, bytes.data(), bytes.size()); }
    void SendControl(int32_t type, uint32_t value) {
        const auto header = EncodeControlHeader(type, value);
        Send(CHANNEL_CONTROL, header.data(), header.size());
    }
    void SendCommand(const CCommand& command) {
        const CMemoryBuffer wireForm = EncodeCommand(command);
        Send(CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size());
    }

protected:
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;  // the other end
};

// A bare ENet peer that speaks no protocol of its own: it sends the bytes a test gives it and keeps
// what arrives.
class CRawPeer : public CPacketSender {
public:
    struct SPacket {
        uint8_t channel;
        std::vector<uint8_t> bytes;
    };

    // Connects to the port of 127.0.0.1, from the local port when one is given (otherwise a free one).
    explicit CRawPeer(int32_t port, uint16_t localPort = 0) {
        ENetAddress local{};
        enet_address_set_host(&local, ADDRESS);
        local.port = localPort;
        m_host = enet_host_create(&local, 1, NETWORK_CHANNEL_COUNT, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, ADDRESS);
        address.port = static_cast<uint16_t>(port);
        if (m_host) m_peer = enet_host_connect(m_host, &address, NETWORK_CHANNEL_COUNT, 0);
    }
    ~CRawPeer() {
        if (m_peer && m_connected) enet_peer_disconnect_now(m_peer, 0);
        if (m_host) enet_host_destroy(m_host);
    }
    CRawPeer(const CRawPeer&) = delete;
    CRawPeer& operator=(const CRawPeer&) = delete;

    // Takes every waiting event.
    void Pump() {
        ENetEvent event;
        while (m_host && enet_host_service(m_host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) m_connected = true;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                m_connected = false;
                m_disconnected = true;
            }
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                m_received.push_back({event.channelID, std::vector<uint8_t>(event.packet->data,
                                                                            event.packet->data + event.packet->dataLength)});
                enet_packet_destroy(event.packet);
            }
        }
    }

    bool IsConnected() const { return m_connected; }
    // The local port the peer sends from.
    uint16_t GetLocalPort() const { return m_host ? m_host->address.port : 0; }
    bool WasDisconnected() const { return m_disconnected; }
    const std::vector<SPacket>& GetReceived() const { return m_received; }
    // The control messages received so far, in order.
    std::vector<SControlMessage> GetControlMessages() const {
        std::vector<SControlMessage> messages;
        for (const SPacket& packet : m_received) {
            SControlMessage message;
            if (packet.channel == CHANNEL_CONTROL && DecodeControlMessage(packet.bytes.data(), packet.bytes.size(), message))
                messages.push_back(message);
        }
        return messages;
    }
    // The first control message of the type, or none.
    const SPacket* FindControl(int32_t type) const {
        for (const SPacket& packet : m_received) {
            SControlMessage message;
            if (packet.channel == CHANNEL_CONTROL && DecodeControlMessage(packet.bytes.data(), packet.bytes.size(), message) &&
                message.type == type)
                return &packet;
        }
        return nullptr;
    }

private:
    bool m_connected = false;
    bool m_disconnected = false;
    std::vector<SPacket> m_received;
};

// A machine run in a child process: the body runs there and its answer becomes the exit status. The
// parent keeps its own machines going with step until every child has ended or the time limit
// passes (then the children are killed); true when every child answered true.
class CChildMachines {
public:
    ~CChildMachines() {
        for (pid_t child : m_children) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }

    void Start(const std::function<bool()>& body) {
        const pid_t child = fork();
        if (child == 0) {
            SetLogOutput(nullptr);
            const bool ok = body();
            _exit(ok ? 0 : 1);
        }
        if (child > 0) m_children.push_back(child);
        else m_failed = true;
    }

    bool Wait(const std::function<void()>& step) {
        bool ok = !m_failed;
        const bool ended = RunUntil([&] { return Collect(ok); }, step);
        return ended && ok;
    }

private:
    // Reaps the children that have ended; true when none is left.
    bool Collect(bool& ok) {
        for (auto child = m_children.begin(); child != m_children.end();) {
            int status = 0;
            if (waitpid(*child, &status, WNOHANG) == *child) {
                ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                child = m_children.erase(child);
            } else {
                ++child;
            }
        }
        return m_children.empty();
    }

    std::vector<pid_t> m_children;
    bool m_failed = false;
};

}  // namespace loopback
