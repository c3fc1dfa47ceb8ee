// Fuzzes the client's receive path: what a hostile host sends a client that has joined and one that
// runs, fed to the client's packet handler without sockets, then the session's update and, when the
// packets brought a game state, its replay. The input is a series of packets, each a channel byte, a
// 16-bit little-endian length and that many bytes (a shorter rest is the last packet), as for the
// host's receive path.
#include <cstddef>
#include <cstdint>

#include "fuzzpackets.h"
#include "net/clienttransport.h"
#include "net/session.h"

namespace {
void Receive(int32_t startState, const uint8_t* data, size_t size) {
    SSessionParameters parameters;
    parameters.name = "client";
    parameters.addressText = "127.0.0.1";
    parameters.basicType = SESSION_BASIC_CLIENT;
    parameters.port = 9;
    CSession session(parameters);
    auto* client = dynamic_cast<CClientTransport*>(session.GetTransport());
    if (!client) return;
    client->SetServiceTimeout(0);
    session.SetMachineId(2);
    session.SetState(startState);
    const auto handle = [&](uint8_t channel, const uint8_t* bytes, size_t length) {
        client->HandlePacket(channel, bytes, length);
    };
    ForEachFuzzPacket(data, size, handle, [] { return true; });
    if (session.GetState() == SESSION_STATE_AWAITING_SYNCH) session.Synch();
    session.Update();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpReceiveFuzzing(2);
    Receive(SESSION_STATE_JOINED, data, size);
    Receive(SESSION_STATE_RUNNING, data, size);
    return 0;
}
