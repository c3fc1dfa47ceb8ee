// The command base and the prototype registry: wire form both ways, re-creation by type id, unknown
// types and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/binarylexer.h"
#include "persist/textlexer.h"
#include "testcommands.h"

namespace {
// Checks how commands are written, found again by type and copied, without a network. Most tests
// write a command or a hand-made text to a memory buffer, and the reading side picks a prototype
// by the type key, clones it and lets the clone read its block. The fixture registers the test
// prototypes before each test and clears them after it, since the registry is shared by the whole
// process. The tests of the plain command base at the end need no registry and so no fixture.
class CommandRegistry : public testing::Test {
protected:
    void SetUp() override { RegisterTestCommandPrototypes(); }
    void TearDown() override { ClearCommandPrototypes(); }
};

std::string WriteText(const CCommand& command) {
    CMemoryBuffer buffer;
    {
        // The writer ends with this scope, before the bytes are taken out of the buffer.
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
        writer.WriteObject(command.GetType(), command);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// Reads the first command of a text stream.
std::unique_ptr<CCommand> ReadText(const std::string& text, const std::string& readerName) {
    CMemoryBuffer buffer(text.data(), text.size());
    // The reader's name becomes the source name of the command read.
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), readerName);
    return ReadCommand(reader);
}
}  // namespace

TEST_F(CommandRegistry, EveryPrototypeRoundTripsThroughTheWireForm) {
    for (bool asynchronous : {false, true}) {
        // The values sit at the edges: a negative value, a tick stamp at the top of the signed
        // 16-bit range, and an identity above 2147483647, which would come back wrong through a
        // signed int.
        CTestOrder order(-12, true, asynchronous);
        order.SetTickStamp(32767);
        order.SetIdentity(4000000000u);
        CTestSessionCommand setup(99, false);
        setup.SetTickStamp(0);
        setup.SetIdentity(1);
        // The casts give both pointers one type, without which the braced list has no element type
        // to deduce.
        for (const CCommand* command : {static_cast<const CCommand*>(&order), static_cast<const CCommand*>(&setup)}) {
            std::unique_ptr<CCommand> copy = DecodeCommand(EncodeCommand(*command), "Receiver");
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetType(), command->GetType());
            EXPECT_EQ(copy->GetTickStamp(), command->GetTickStamp());
            EXPECT_EQ(copy->IsTargetAsynchronous(), command->IsTargetAsynchronous());
            EXPECT_EQ(copy->GetIdentity(), command->GetIdentity());
            EXPECT_EQ(copy->IsValid(), command->IsValid());
            EXPECT_EQ(copy->IsSessionCommand(), command->IsSessionCommand());
            // The source name is not sent; it says who decoded the command.
            EXPECT_EQ(copy->GetSourceName(), "Receiver");
        }
        auto orderCopy = DecodeCommand(EncodeCommand(order), "Receiver");
        // The cast needs no null check, because the same bytes were decoded in the loop above and
        // a null there would have ended the test.
        EXPECT_EQ(static_cast<CTestOrder&>(*orderCopy).GetValue(), -12);
    }
}

TEST_F(CommandRegistry, TheTextFormReadsBackToo) {
    CTestOrder order(5);
    order.SetTickStamp(3);
    order.SetIdentity(8);
    std::unique_ptr<CCommand> copy = ReadText(WriteText(order), "TextReader");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTickStamp(), 3);
    EXPECT_EQ(copy->GetIdentity(), 8u);
    EXPECT_EQ(static_cast<CTestOrder&>(*copy).GetValue(), 5);
    EXPECT_EQ(copy->GetSourceName(), "TextReader");
}

TEST_F(CommandRegistry, AnUnstampedCommandWritesTheMarkers) {
    // The whole text is compared, so it fixes the order too: the members of the base come first,
    // then those of the order. A tick stamp of 65535 and an identity of 0 stand for not yet
    // stamped.
    EXPECT_EQ(WriteText(CTestOrder(1)),
              "text1={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\nvalue=1\nenable=yes\n}\n");
}

TEST_F(CommandRegistry, TheBinaryFormIsTheKeyAndTheBlock) {
    CTestOrder order(1);
    order.SetTickStamp(2);
    order.SetIdentity(3);
    const CMemoryBuffer bytes = EncodeCommand(order);
    const std::vector<uint8_t> expected = {
        0x4A, 0x04, 0x01, 0x00, 0x03, 0x00,                    // text1 = {
        0xC4, 0x00, 0x01, 0x00, 0x0C, 0x00, 2, 0, 0, 0,        // tickstamp = 2 (int)
        0xC9, 0x00, 0x01, 0x00, 0x0E, 0x00, 0,                 // istargetasynchronous = no
        0xF4, 0x00, 0x01, 0x00, 0x14, 0x00, 3, 0, 0, 0,        // identity = 3 (unsigned)
        0x6E, 0x02, 0x01, 0x00, 0x0C, 0x00, 1, 0, 0, 0,        // value = 1
        0xFF, 0x01, 0x01, 0x00, 0x0E, 0x00, 1,                 // enable = yes
        0x04, 0x00};                                           // }
    // Round trips still pass when writer and reader change together; comparing the bytes catches
    // such a change of the format. The members hold 1, 2 and 3 so that a mix-up shows.
    EXPECT_EQ(bytes.GetBytes(), expected);
}

TEST_F(CommandRegistry, UnknownTypesYieldNoCommand) {
    CMemoryBuffer buffer;
    std::unique_ptr<CCommand> created;
    {
        CReader reader(new CBinaryLexer(new CMemoryFile(&buffer, false, CFile::MODE_BINARY)), "r");
        EXPECT_EQ(CreateCommand(reader, 330), nullptr);
        // Types 511 apart share a bucket, so the lookup has to compare the type itself and not
        // stop at the first entry there.
        EXPECT_EQ(CreateCommand(reader, TYPE_TEST_ORDER + 511), nullptr);  // same bucket, other type
        EXPECT_EQ(CreateCommand(reader, -1), nullptr);
        created = CreateCommand(reader, TYPE_TEST_ORDER);
        // The buffer is empty, yet the reader is still in order: creating a command needs no
        // contents, and an unknown type is no reading error.
        EXPECT_TRUE(reader.IsOk());
    }
    ASSERT_NE(created, nullptr);
    // The reader is gone by now, so the command must hold a name of its own.
    EXPECT_EQ(created->GetSourceName(), "r");
    EXPECT_EQ(ReadText("text3={ identity=1 }", "r"), nullptr);
    EXPECT_EQ(DecodeCommand(CMemoryBuffer(), "r"), nullptr);
    const uint8_t garbage[] = {0xFF, 0xFF, 0x01};
    EXPECT_EQ(DecodeCommand(CMemoryBuffer(garbage, sizeof garbage), "r"), nullptr);
}

TEST_F(CommandRegistry, ACommandKeyWithoutABlockIsMalformed) {
    const std::string text = "text1=5";
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "r");
    EXPECT_EQ(ReadCommand(reader), nullptr);
    // A known type with a plain value spoils the reader, beyond giving no command.
    EXPECT_FALSE(reader.IsOk());
}

TEST_F(CommandRegistry, UnknownKeysInsideACommandAreIgnored) {
    std::unique_ptr<CCommand> command =
        ReadText("text1={ foo=3 tickstamp=9 bar={ a=1 b={ c=2 } } identity=7 value=4 }", "r");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetTickStamp(), 9);
    EXPECT_EQ(command->GetIdentity(), 7u);
    EXPECT_EQ(static_cast<CTestOrder&>(*command).GetValue(), 4);
}

TEST_F(CommandRegistry, TheLaterPrototypeOfATypeIsFound) {
    RegisterCommandPrototype(std::make_unique<CTestOrder>(77));
    // Two prototypes from the fixture and this one: a second prototype of a type is added and
    // hides the earlier one without replacing it.
    EXPECT_EQ(GetCommandPrototypeCount(), 3);
    // An empty block sets nothing, so the value 77 can only come from the prototype and tells
    // which one was cloned.
    std::unique_ptr<CCommand> command = ReadText("text1={ }", "r");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(static_cast<CTestOrder&>(*command).GetValue(), 77);
    ClearCommandPrototypes();
    EXPECT_EQ(GetCommandPrototypeCount(), 0);
    EXPECT_EQ(ReadText("text1={ }", "r"), nullptr);
}

TEST_F(CommandRegistry, TheFactoryBuildsCommandsForReaders) {
    const std::string text = "text2={ identity=6 }";
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "r");
    CCommandFactory factory;
    std::unique_ptr<CPersistent> object;
    // ReadObject goes through the general factory interface, so the result is a CPersistent and
    // has to be cast back to a command.
    EXPECT_TRUE(reader.ReadObject(object, factory));
    auto* command = dynamic_cast<CCommand*>(object.get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetIdentity(), 6u);
    EXPECT_TRUE(command->IsSessionCommand());
}

TEST(Command, ACopyKeepsEverythingButTheSourceName) {
    CTestOrder order(3, true, true);
    order.SetTickStamp(11);
    order.SetIdentity(12);
    order.SetSourceName("origin");
    order.SetTargetAddress(0x0100007F);
    order.SetTargetPort(1636);
    CTestOrder copy(order);
    // Only the source name is left behind, as it belongs to whoever holds the command; Clone is
    // the way to give the copy a new one.
    EXPECT_EQ(copy.GetSourceName(), "");
    EXPECT_EQ(copy.GetTickStamp(), 11);
    EXPECT_EQ(copy.GetIdentity(), 12u);
    EXPECT_TRUE(copy.IsTargetAsynchronous());
    // Address and port survive a copy in memory, but the text form above has no keys for them.
    EXPECT_EQ(copy.GetTargetAddress(), 0x0100007Fu);
    EXPECT_EQ(copy.GetTargetPort(), 1636);
    EXPECT_EQ(order.Clone("clone")->GetSourceName(), "clone");
}

TEST(Command, ANewCommandIsUnstampedAndAllowedFromAnyMachine) {
    CTestOrder order;
    EXPECT_EQ(order.GetTickStamp(), TICKSTAMP_NONE);
    EXPECT_EQ(order.GetIdentity(), 0u);
    EXPECT_EQ(order.GetTypeId(), TYPE_TEST_ORDER);
    // The base allows every machine; a command reserved for the host has to override this check.
    EXPECT_TRUE(order.IsAllowedFrom(1));
    EXPECT_TRUE(order.IsAllowedFrom(77));
}
