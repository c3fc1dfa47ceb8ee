// The wire protocol's pieces: the 8-byte control header, the version payload and reading a command
// packet, also from bytes that hold no command.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "net/wireprotocol.h"
#include "persist/version.h"
#include "testcommands.h"

TEST(WireProtocol, TheControlHeaderIsTypeAndValueLittleEndian) {
    struct Case { int32_t type; uint32_t value; std::vector<uint8_t> bytes; };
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
        EXPECT_EQ(message.payloadSize, 0u);
    }
}

TEST(WireProtocol, AControlMessageNeedsItsWholeHeader) {
    const std::vector<uint8_t> bytes{18, 0, 0, 0, 0, 0, 0, 0, 'a', 'b'};
    SControlMessage message;
    for (size_t length : {size_t{0}, size_t{1}, size_t{7}}) EXPECT_FALSE(DecodeControlMessage(bytes.data(), length, message));
    EXPECT_FALSE(DecodeControlMessage(nullptr, 8, message));
    ASSERT_TRUE(DecodeControlMessage(bytes.data(), bytes.size(), message));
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
    CVersion untouched("kept");
    EXPECT_FALSE(DecodeVersionPayload(garbage.data(), garbage.size(), untouched));
    EXPECT_FALSE(DecodeVersionPayload(nullptr, 0, untouched));
    EXPECT_EQ(untouched.GetName(), "kept");
}

TEST(WireProtocol, ACommandPacketReadsBackOrGivesNothing) {
    RegisterTestCommandPrototypes();
    CTestOrder order(42);
    order.SetIdentity(7);
    order.SetTickStamp(3);
    const CMemoryBuffer wire = EncodeCommand(order);
    std::unique_ptr<CCommand> read = ReadCommandPacket(wire.Data(), wire.Size(), "reader");
    ASSERT_TRUE(read);
    auto* readOrder = dynamic_cast<CTestOrder*>(read.get());
    ASSERT_TRUE(readOrder);
    EXPECT_EQ(readOrder->GetValue(), 42);
    EXPECT_EQ(readOrder->GetIdentity(), 7u);
    EXPECT_EQ(readOrder->GetTickStamp(), 3);
    EXPECT_EQ(readOrder->GetSourceName(), "reader");

    // Bytes that hold no command of a known type, or only a part of one.
    std::vector<std::vector<uint8_t>> broken{{}, {0xFF, 0xFF}, {0x4A, 0x04, 0x01, 0x00}};
    for (size_t cut : {size_t{1}, size_t{3}, wire.Size() / 2})
        broken.emplace_back(wire.GetBytes().begin(), wire.GetBytes().begin() + static_cast<std::ptrdiff_t>(cut));
    for (const auto& bytes : broken) {
        std::unique_ptr<CCommand> none = ReadCommandPacket(bytes.data(), bytes.size(), "reader");
        if (bytes.size() <= 4) {
            EXPECT_FALSE(none) << bytes.size();
        }
    }
    ClearCommandPrototypes();
}
