// Fuzzes the host's receive path: a host session with one joined hostile peer and one joined honest
// peer, both entries of the host's peer table marked connected, so that packets reach the host's
// packet handler without sockets. The input is a series of packets of the hostile peer, each a
// channel byte, a 16-bit little-endian length and that many bytes (a shorter rest is the last
// packet). Afterwards the honest peer's order must still be executed by the host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <enet/enet.h>

#include "id/id.h"
#include "log/logstream.h"
#include "fuzzlog.h"
#include "net/chat.h"
#include "net/commandregistry.h"
#include "net/hosttransport.h"
#include "net/largefile.h"
#include "net/session.h"
#include "net/wireprotocol.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {
constexpr int32_t TYPE_ORDER = 1098;  // keyword "text1" borrowed as a type id
constexpr int32_t KEY_VALUE = 622;    // "value"
constexpr int32_t HONEST_VALUE = 0x5EED;

int32_t g_executedHonest = 0;

// An order with a value; the honest peer's value is counted when it executes.
class COrder final : public CCommand {
public:
    explicit COrder(int32_t value = 0) : CCommand(TYPE_ORDER, 0, false, 0, 0), m_value(value) {}
    void WriteContents(CWriter& writer) const override {
        CCommand::WriteContents(writer);
        writer.WriteInt(KEY_VALUE, m_value);
    }
    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind == KEY_VALUE) reader.ReadInt(m_value);
        else CCommand::HandleToken(reader, kind);
    }
    void Execute() override { g_executedHonest += m_value == HONEST_VALUE; }
    int32_t GetType() const override { return TYPE_ORDER; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override {
        return CloneCommand(*this, sourceName);
    }
    bool IsValid() const override { return true; }

private:
    int32_t m_value;
};

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    SetLogOutput(new CSilentLog());
    InitIdRegistry(0, 1);
    ClearCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<COrder>());
    RegisterChatCommandPrototypes();
    RegisterLargeFileCommandPrototypes();
}

// Marks a free entry of the host's peer table as a connected peer at 127.0.0.1 and lets it join.
ENetPeer& JoinPeer(CHostTransport& host, size_t index, uint16_t port) {
    ENetPeer& peer = host.GetNetworkHost()->peers[index];
    enet_address_set_host(&peer.address, "127.0.0.1");
    peer.address.port = port;
    peer.state = ENET_PEER_STATE_CONNECTED;
    ++host.GetNetworkHost()->connectedPeers;  // as ENet counts a peer that connects
    const auto join = EncodeControlHeader(CONTROL_CONNECTION_REQUEST, 0);
    host.HandlePacket(peer, CHANNEL_CONTROL, join.data(), join.size());
    return peer;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    SSessionParameters parameters;
    parameters.name = "host";
    parameters.addressText = "127.0.0.1";
    parameters.basicType = SESSION_BASIC_HOST;
    parameters.peerLimit = 4;
    CSession session(parameters);
    auto* host = dynamic_cast<CHostTransport*>(session.GetTransport());
    if (!host || !host->IsListening()) return 0;
    host->SetServiceTimeout(0);
    ENetPeer& hostile = JoinPeer(*host, 0, 9);
    ENetPeer& honest = JoinPeer(*host, 1, 10);

    // A peer that the host disconnects is no longer listened to, as in the host's event loop.
    for (size_t at = 0; at < size && hostile.state == ENET_PEER_STATE_CONNECTED;) {
        const uint8_t channel = data[at++];
        size_t length = 0;
        if (at + 2 <= size) length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
        at = at + 2 <= size ? at + 2 : size;
        if (length > size - at) length = size - at;
        host->HandlePacket(hostile, channel, data + at, length);
        at += length;
    }

    COrder order(HONEST_VALUE);
    order.SetIdentity(1);
    const CMemoryBuffer wireForm = EncodeCommand(order);
    host->HandlePacket(honest, CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size());
    const auto* accepted = host->GetReceivedCommands().GetTail();
    if (!accepted) std::abort();
    const uint32_t honestIdentity = accepted->value->GetIdentity();
    // The fake peers leave the table before the host looks at the network.
    for (ENetPeer* peer : {&hostile, &honest}) {
        if (peer->state == ENET_PEER_STATE_CONNECTED) --host->GetNetworkHost()->connectedPeers;
        peer->state = ENET_PEER_STATE_DISCONNECTED;
    }
    g_executedHonest = 0;
    session.Update();
    if (g_executedHonest < 1 || session.GetLastExecutedIdentity() != honestIdentity) std::abort();
    return 0;
}
