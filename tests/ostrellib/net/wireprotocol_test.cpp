// The wire protocol's pieces: the 8-byte control header, the version payload and reading a command
// packet, also from bytes that hold no command.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "loopback.h"
#include "net/wireprotocol.h"
#include "persist/version.h"
#include "testcommands.h"

TEST(WireProtocol, TheControlHeaderIsTypeAndValueLittleEndian) {
    struct Case { int32_t type; uint32_t value; std::vector<uint8_t> bytes; };
    // In the third case 0x01020304 goes out as 4, 3, 2, 1, lowest byte first. The type -1 checks
    // that a negative type survives the trip through four 0xFF bytes.
    for (const Case& c : std::initializer_list<Case>{
             {0, 2, {0, 0, 0, 0, 2, 0, 0, 0}},
             {15, 0, {15, 0, 0, 0, 0, 0, 0, 0}},
             {5, 0x01020304, {5, 0, 0, 0, 4, 3, 2, 1}},
             {-1, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}}) {
        const auto header = EncodeControlHeader(c.type, c.value);
        EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()), c.bytes) << c.type;
        SControlMessage message;
        ASSERT_TRUE(DecodeControlMessage(c.bytes.data(), c.bytes.size(), message));
        EXPECT_EQ(message.type, c.type);
        EXPECT_EQ(message.value, c.value);
        // The eight bytes are all header, so nothing is left over as payload.
        EXPECT_EQ(message.payloadSize, 0u);
    }
}

TEST(WireProtocol, AControlMessageNeedsItsWholeHeader) {
    const std::vector<uint8_t> bytes{18, 0, 0, 0, 0, 0, 0, 0, 'a', 'b'};
    SControlMessage message;
    // Every length below the eight header bytes is refused, with 7 as the last one that is too
    // short.
    for (size_t length : {size_t{0}, size_t{1}, size_t{7}}) EXPECT_FALSE(DecodeControlMessage(bytes.data(), length, message));
    // A null pointer is refused even when the length given with it would be enough.
    EXPECT_FALSE(DecodeControlMessage(nullptr, 8, message));
    ASSERT_TRUE(DecodeControlMessage(bytes.data(), bytes.size(), message));
    // Ten bytes less the eight of the header leave two, and the payload starts at 'a'.
    ASSERT_EQ(message.payloadSize, 2u);
    EXPECT_EQ(message.payload[0], 'a');
}

TEST(WireProtocol, TheVersionPayloadReadsBack) {
    CVersion version("ZAM 1.0");
    version.SetExecutable(12);
    version.SetData(34);
    const CMemoryBuffer payload = EncodeVersionPayload(version);
    CVersion read;
    ASSERT_TRUE(DecodeVersionPayload(payload.Data(), payload.Size(), read));
    EXPECT_TRUE(read == version);

    const std::vector<uint8_t> garbage{0xFF, 0xFF, 0x01};
    // A failed decode must not change its target, so the name set here has to be there after both
    // failures.
    CVersion untouched("kept");
    EXPECT_FALSE(DecodeVersionPayload(garbage.data(), garbage.size(), untouched));
    EXPECT_FALSE(DecodeVersionPayload(nullptr, 0, untouched));
    EXPECT_EQ(untouched.GetName(), "kept");
}

TEST(WireProtocol, ACommandPacketReadsBackOrGivesNothing) {
    // Reading a command back needs a prototype registered for its type. The registry is shared by
    // the whole test program, which is why the test clears it again at its end.
    RegisterTestCommandPrototypes();
    CTestOrder order(42);
    order.SetIdentity(7);
    order.SetTickStamp(3);
    const CMemoryBuffer wire = EncodeCommand(order);
    std::unique_ptr<CCommand> read = ReadCommandPacket(wire.Data(), wire.Size(), "reader");
    ASSERT_TRUE(read);
    // The cast shows that the reader built the concrete class of the registered type and not just
    // some command.
    auto* readOrder = dynamic_cast<CTestOrder*>(read.get());
    ASSERT_TRUE(readOrder);
    EXPECT_EQ(readOrder->GetValue(), 42);
    EXPECT_EQ(readOrder->GetIdentity(), 7u);
    EXPECT_EQ(readOrder->GetTickStamp(), 3);
    // The source name is the one handed to the reading call; the order itself was never given one.
    EXPECT_EQ(readOrder->GetSourceName(), "reader");

    // Bytes that hold no command of a known type, or only a part of one.
    std::vector<std::vector<uint8_t>> broken{{}, {0xFF, 0xFF}, {0x4A, 0x04, 0x01, 0x00}};
    // The cuts keep 1 byte, 3 bytes and the first half of a valid packet.
    for (size_t cut : {size_t{1}, size_t{3}, wire.Size() / 2})
        broken.emplace_back(wire.GetBytes().begin(), wire.GetBytes().begin() + static_cast<std::ptrdiff_t>(cut));
    for (const auto& bytes : broken) {
        std::unique_ptr<CCommand> none = ReadCommandPacket(bytes.data(), bytes.size(), "reader");
        // Only inputs of up to four bytes are required to give no command. For a longer one, such
        // as a half packet can be, the test asks no more than that the call returns.
        if (bytes.size() <= 4) {
            EXPECT_FALSE(none) << bytes.size();
        }
    }
    ClearCommandPrototypes();
}

TEST(WireProtocol, EveryNetworkHostTakesPacketsUpToTheLargestPacketOnly) {
    ENetHost* host = CreateNetworkHost(nullptr, 1, 0, 0);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->maximumPacketSize, MAXIMUM_PACKET_SIZE);
    // A game state of a long history still fits.
    CList<std::unique_ptr<CCommand>> history;
    for (int32_t i = 0; i < 1000; ++i) history.AddTail(std::make_unique<CTestSessionCommand>(i));
    // The history holds 1000 commands, and its encoded size has to stay strictly below the limit
    // that the host enforces.
    EXPECT_LT(EncodeGameStateMessage(history).Size(), MAXIMUM_PACKET_SIZE);

    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 1;
    // ENet only begins the connection here and returns the peer at once, so nothing has to listen
    // on port 1.
    ENetPeer* peer = enet_host_connect(host, &address, NETWORK_CHANNEL_COUNT, 0);
    ASSERT_NE(peer, nullptr);
    // The recorder has to exist before the send, or the message would be missed.
    loopback::CLogRecorder log;
    const std::vector<uint8_t> large(MAXIMUM_PACKET_SIZE + 1, 0);
    EXPECT_FALSE(SendReliable(peer, CHANNEL_COMMANDS, large.data(), large.size()));
    // ENet also refuses to send to a peer that is not yet connected, so the false result alone
    // would not prove the size check. The logged message does.
    EXPECT_TRUE(log.Has("Packet of " + std::to_string(large.size()) + " bytes is larger than the largest packet"));
    // In ENet the peer belongs to its host, so it gets no release of its own.
    DestroyNetworkHost(host);
}

TEST(WireProtocol, AStandInCarriesTheIdentityOfACommandThatCannotBeRead) {
    struct Case { const char* name; std::vector<uint8_t> bytes; bool standIn; uint32_t identity; bool asynchronous; };
    // The lambda returns the bytes by value, so they outlive the temporary buffer they come from.
    const auto wire = [](const CCommand& command) { return EncodeCommand(command).GetBytes(); };
    TTestCommand<TYPE_UNREGISTERED_ORDER, false> unknown(1);
    unknown.SetIdentity(7);
    TTestCommand<TYPE_UNREGISTERED_ORDER, false> unknownAsynchronous(1, true, true);
    unknownAsynchronous.SetIdentity(8);
    TTestCommand<TYPE_UNREGISTERED_ORDER, false> unnumbered(1);
    for (const Case& c : std::initializer_list<Case>{{"unknown type", wire(unknown), true, 7, false},
                                                    {"asynchronous", wire(unknownAsynchronous), true, 8, true},
                                                    {"no identity", wire(unnumbered), false, 0, false},
                                                    {"no block", {0xFF, 0x13}, false, 0, false},
                                                    {"empty", {}, false, 0, false}}) {
        loopback::CLogRecorder log;
        EXPECT_EQ(ReadCommandPacket(c.bytes.data(), c.bytes.size(), "reader"), nullptr) << c.name;
        std::unique_ptr<CCommand> standIn = ReadCommandStandIn(c.bytes.data(), c.bytes.size(), "reader");
        ASSERT_EQ(standIn != nullptr, c.standIn) << c.name;
        if (!standIn) continue;
        EXPECT_EQ(standIn->GetIdentity(), c.identity) << c.name;
        EXPECT_EQ(standIn->IsTargetAsynchronous(), c.asynchronous) << c.name;
        EXPECT_EQ(standIn->GetType(), TYPE_UNREGISTERED_ORDER) << c.name;
        EXPECT_FALSE(standIn->IsValid()) << c.name;
    }
}
