// Chat lines, the chat buffer with its text buffer, the chat commands, and chat between a host and two
// clients that run as separate processes on 127.0.0.1.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "file/memoryfile.h"
#include "gui/textbuffer.h"
#include "id/id.h"
#include "loopback.h"
#include "net/chat.h"
#include "net/commandregistry.h"
#include "net/largefile.h"
#include "persist/binarylexer.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "testsupport.h"

namespace {
// Checks chat in widening steps: a line alone, written and read back; the chat buffer with its two
// stores; the commands that carry lines or plain text to a buffer; and a session in which three
// machines exchange them. The fixture gives each test a fresh id registry and the chat prototypes,
// because commands find their buffer by id and are re-created from prototypes. Text appended to a
// buffer and chat lines added to it are kept apart, so tests that compare what a machine received
// look at both.
constexpr SObjectId CHAT_ID{22, 26};

// Writes a line under its keyword in binary tokens (as the chat commands carry lines) and reads it
// back through the chat line factory.
std::unique_ptr<CChatLine> BinaryRoundTrip(const CChatLine& line) {
    CMemoryBuffer buffer;
    {
        // The inner scope destroys the writer before the reader opens the same buffer, so nothing
        // is read while a write is still under way.
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_BINARY));
        writer.WriteObject(line.GetType(), line);
    }
    // The key that WriteObject wrote is the line's type, and the factory turns it into an empty
    // line which Read then fills. Empty input and a kind unknown to the factory both give null, so
    // callers assert the result before they use it.
    CReader reader(new CBinaryLexer(new CMemoryFile(&buffer, false, CFile::MODE_BINARY)), "test");
    if (!reader.NextToken()) return nullptr;
    std::unique_ptr<CChatLine> read = CreateChatLine(reader.GetKey().GetKind());
    if (read) read->Read(reader);
    return read;
}

class CLineRecorder final : public CChatMessageObserver {
public:
    // Keeps the text and not the line, since the tests pass temporaries to AddChatLine.
    void OnChatMessage(const CChatLine& line) override { texts.push_back(line.GetDisplayText()); }
    std::vector<std::string> texts;
};

class CChangeCounter final : public CTextBufferObserver {
public:
    void OnTextEvent() override {}
    // Only this callback counts; the other two are pure obligations of the interface.
    void OnTextChanged() override { ++changes; }
    void OnReturn() override {}
    int32_t changes = 0;
};

class Chat : public testing::Test {
protected:
    // Shutting down and clearing first makes the start the same whatever ran before in this
    // process.
    void SetUp() override {
        ShutdownIdRegistry();
        InitIdRegistry(0, 1);
        ClearCommandPrototypes();
        RegisterChatCommandPrototypes();
    }
    void TearDown() override {
        ClearCommandPrototypes();
        ShutdownIdRegistry();
    }
};
}  // namespace

TEST_F(Chat, LinesShowTheirDisplayTexts) {
    struct Case { std::unique_ptr<CChatLine> line; const char* display; };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<CSystemChatLine>("Anna joined"), "Anna joined"});
    // The hex escape ends at Y or W because neither is a hex digit; a name put straight after \xA7
    // could be swallowed if it began with A to F.
    cases.push_back({std::make_unique<CUserChatLine>("Anna", "hello"), "\xA7YAnna\xA7W: hello"});
    // Without a user name the separator goes too, leaving the bare text.
    cases.push_back({std::make_unique<CUserChatLine>("", "hello"), "hello"});
    cases.push_back({std::make_unique<CPersonalChatLine>("Anna", "psst", false, std::vector<std::string>{"Bo"}),
                     "Anna> psst"});
    cases.push_back({std::make_unique<CPersonalChatLine>("Anna", "all", true, std::vector<std::string>{}), "Anna*> all"});
    cases.push_back({std::make_unique<CPersonalChatLine>("", "anon", true, std::vector<std::string>{}), "anon"});
    // The flag puts the star the other way round here: a personal line shows it for true, a
    // country line for false.
    cases.push_back({std::make_unique<CCountryChatLine>("Anna", "war", false, std::vector<std::string>{}, 3, "France"),
                     "Anna(France)*: war"});
    cases.push_back({std::make_unique<CCountryChatLine>("Anna", "peace", true, std::vector<std::string>{}, 3, "France"),
                     "Anna(France): peace"});
    // An empty country name falls back to the personal form, so true gives the star again.
    cases.push_back({std::make_unique<CCountryChatLine>("Anna", "hm", true, std::vector<std::string>{}, 3, ""),
                     "Anna*> hm"});
    for (const Case& c : cases) {
        EXPECT_EQ(c.line->GetDisplayText(), c.display);
        // Type and text are both compared, as different kinds can show the same text: a system
        // line and a user line without a name both show just their message.
        std::unique_ptr<CChatLine> read = BinaryRoundTrip(*c.line);
        ASSERT_TRUE(read) << c.display;
        EXPECT_EQ(read->GetType(), c.line->GetType()) << c.display;
        EXPECT_EQ(read->GetDisplayText(), c.display);
    }
}

TEST_F(Chat, OptionalKeysAndRecipientsAreWrittenAsTheyAre) {
    const auto textOf = [](const CChatLine& line) {
        CMemoryBuffer buffer;
        {
            CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
            writer.WriteObject(line.GetType(), line);
        }
        return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
    };
    // An empty name must leave its key out altogether, not write an empty value.
    EXPECT_EQ(textOf(CUserChatLine("", "hello")).find("user="), std::string::npos);
    EXPECT_NE(textOf(CUserChatLine("Anna", "hello")).find("user=\"Anna\""), std::string::npos);

    // Recipients never appear in the display text, so the round trip above could lose them
    // unnoticed; only the getter tells. The same holds for the sender number of a country line.
    std::unique_ptr<CChatLine> read = BinaryRoundTrip(CPersonalChatLine("Anna", "hi", false, {"Bo", "Cy", "Di"}));
    auto* personal = dynamic_cast<CPersonalChatLine*>(read.get());
    ASSERT_TRUE(personal);
    EXPECT_EQ(personal->GetRecipients(), (std::vector<std::string>{"Bo", "Cy", "Di"}));
    // Assigning to read destroys the personal line, so personal must not be used from here on.
    read = BinaryRoundTrip(CCountryChatLine("Anna", "x", false, {}, 7, "Sweden"));
    auto* country = dynamic_cast<CCountryChatLine*>(read.get());
    ASSERT_TRUE(country);
    EXPECT_EQ(country->GetSender(), 7);
    EXPECT_EQ(country->GetCountryName(), "Sweden");
}

TEST_F(Chat, TheFactoryMakesTheFourLineKinds) {
    struct Case { int32_t key; bool made; };
    for (auto c : std::initializer_list<Case>{{208, true}, {302, true}, {303, true}, {339, true}, {226, false}, {0, false}}) {
        std::unique_ptr<CChatLine> line = CreateChatLine(c.key);
        EXPECT_EQ(line != nullptr, c.made) << c.key;
        if (line) {
            EXPECT_EQ(line->GetType(), c.key);
        }
    }
}

TEST_F(Chat, TheBufferAppendsLinesAndTellsItsObservers) {
    CChatBuffer buffer(std::make_unique<CTextBuffer>(), "chat", CHAT_ID);
    EXPECT_EQ(buffer.GetTextBuffer()->GetMaximumLength(), 250);
    EXPECT_EQ(buffer.GetDisplayLines(), 5);
    EXPECT_EQ(CChatBuffer::Find(CHAT_ID), &buffer);

    CChangeCounter changes;
    buffer.AddTextObserver(&changes);
    buffer.AppendLine("Anna> hi");
    buffer.AppendLine("Bo> hello");
    EXPECT_EQ(buffer.GetTextBuffer()->GetRawText(), "Anna> hi\nBo> hello");
    // Two appended lines give three change calls, so an observer cannot take the number of calls
    // as a number of lines.
    EXPECT_EQ(changes.changes, 3);

    CLineRecorder lines;
    buffer.AddObserver(&lines);
    buffer.AddChatLine(CUserChatLine("Anna", "hi"));
    EXPECT_EQ(lines.texts, (std::vector<std::string>{"\xA7YAnna\xA7W: hi"}));
    // The count is 1 after two AppendLine calls and one AddChatLine: plain text does not enter the
    // list of chat lines.
    EXPECT_EQ(buffer.GetChatLines().GetCount(), 1);
    buffer.RemoveObserver(&lines);
}

TEST_F(Chat, TheTextBufferRefusesTextOnceItIsFull) {
    CTextBuffer text;
    EXPECT_EQ(text.GetMaximumLength(), CTextBuffer::DEFAULT_MAXIMUM_LENGTH);
    text.SetMaximumLength(5);
    text.InsertText("abcd");
    // With a limit of 5 and "abcd" inside, one place is left: "e" goes in and "fgh" is dropped.
    // The next insertion finds no room at all, while SetText replaces the contents and so starts
    // again.
    text.InsertText("efgh");  // only what fits goes in
    text.InsertText("ij");
    EXPECT_EQ(text.GetRawText(), "abcde");
    text.SetText("xy");
    EXPECT_EQ(text.GetRawText(), "xy");
}

TEST_F(Chat, CommandsNeedTheirBufferOnThisMachine) {
    auto buffer = std::make_unique<CChatBuffer>(std::make_unique<CTextBuffer>(), "chat", CHAT_ID);
    CChatMessageCommand message(std::make_unique<CUserChatLine>("Anna", "hi"), *buffer, "chat");
    CChatBuffer::CWriteToChatBuffer plain(*buffer, "hello", "Bo");
    EXPECT_TRUE(message.IsValid());
    EXPECT_TRUE(plain.IsValid());
    // The two commands differ here: the plain text is a session command, which a later joiner
    // still gets, and the chat message is not.
    EXPECT_FALSE(message.IsSessionCommand());
    EXPECT_TRUE(plain.IsSessionCommand());

    // Through the wire form: the same line, the same buffer.
    std::unique_ptr<CCommand> read = ReadCommandPacket(EncodeCommand(message).Data(), EncodeCommand(message).Size(), "m");
    auto* readMessage = dynamic_cast<CChatMessageCommand*>(read.get());
    ASSERT_TRUE(readMessage);
    ASSERT_TRUE(readMessage->GetLine());
    EXPECT_EQ(readMessage->GetLine()->GetDisplayText(), "\xA7YAnna\xA7W: hi");
    readMessage->Execute();
    plain.Clone("m")->Execute();
    // Each command fills its own store: the message adds one chat line, the plain text only
    // reaches the text buffer, with its author in front.
    EXPECT_EQ(buffer->GetChatLines().GetCount(), 1);
    EXPECT_EQ(buffer->GetTextBuffer()->GetRawText(), "Bo> hello");

    // Another kind of object under the id is no chat buffer.
    buffer.reset();
    // The transfer takes the id that the buffer has given up. Both commands outlive their buffer
    // here, so they have to look it up by id and check the kind of object found, not merely that
    // one exists.
    CLargeFileTransfer transfer(CHAT_ID, 2);
    EXPECT_FALSE(message.IsValid());
    EXPECT_FALSE(plain.IsValid());
    message.Execute();  // nothing to do, nothing to crash
}

TEST_F(Chat, ASystemMessageBlockBecomesASystemLine) {
    CChatBuffer buffer(std::make_unique<CTextBuffer>(), "chat", CHAT_ID);
    CChatMessageCommand message(std::make_unique<CSystemChatLine>("Anna left"), buffer, "chat");
    const CMemoryBuffer wire = EncodeCommand(message);
    std::unique_ptr<CCommand> read = ReadCommandPacket(wire.Data(), wire.Size(), "m");
    auto* readMessage = dynamic_cast<CChatMessageCommand*>(read.get());
    ASSERT_TRUE(readMessage);
    // The class is checked because the text would not tell: a user line without a name would show
    // "Anna left" as well.
    EXPECT_TRUE(dynamic_cast<const CSystemChatLine*>(readMessage->GetLine()));
}

// The host and two clients, each in a process of its own: every machine ends with the same lines.
TEST_F(Chat, ChatReachesEveryMachine) {
    loopback::CLogRecorder log;
    CSession host(loopback::HostParameters("host"));
    loopback::MakeQuick(host);
    const int32_t port = host.GetPort();
    const auto client = [port](const std::string& name) {
        // Port and name are captured by value, since the returned function runs after this call is
        // over and its reference to the name is gone.
        return [port, name] {
            CSession session(loopback::ClientParameters(name, port));
            loopback::MakeQuick(session);
            // The buffer must exist before Connect: the welcome text comes with the history on
            // joining, and a command whose buffer is missing does nothing.
            CChatBuffer buffer(std::make_unique<CTextBuffer>(), "chat", CHAT_ID);
            if (!session.Connect(0)) return false;
            session.Synch();
            const auto update = [&] { session.Update(); };
            // Both clients are in before anybody speaks, so that nobody misses a line.
            if (!loopback::RunUntil([&] { return session.GetMachines().GetCount() == 3; }, update)) return false;
            session.PostCommand(
                std::make_unique<CChatMessageCommand>(std::make_unique<CUserChatLine>(name, "hello"), buffer, "chat"));
            // Two lines are the client's own and the other client's; the welcome text is not
            // counted, as it is no chat line.
            if (!loopback::RunUntil([&] { return buffer.GetChatLines().GetCount() == 2; }, update)) return false;
            std::string lines = buffer.GetTextBuffer()->GetRawText();
            for (const auto& line : buffer.GetChatLines()) lines += "|" + line->GetDisplayText();
            // A client's memory is out of the host's reach, so its result goes back through a
            // file.
            WriteTestFile(name + ".txt", lines);
            session.Disconnect(1000);
            return true;
        };
    };
    loopback::CChildMachines children;
    children.Start(client("first"));
    children.Start(client("second"));

    // Made after the clients are started, as each makes its own buffer under this same id, but
    // before the host is updated in Wait, so that it is there when the first command arrives.
    CChatBuffer buffer(std::make_unique<CTextBuffer>(), "chat", CHAT_ID);
    // A session command: replayed to the clients with the history when they join.
    host.PostCommand(std::make_unique<CChatBuffer::CWriteToChatBuffer>(buffer, "welcome", "host"));
    ASSERT_TRUE(children.Wait([&] { host.Update(); }));
    ASSERT_EQ(buffer.GetChatLines().GetCount(), 2);
    std::string lines = buffer.GetTextBuffer()->GetRawText();
    for (const auto& line : buffer.GetChatLines()) lines += "|" + line->GetDisplayText();
    EXPECT_EQ(buffer.GetTextBuffer()->GetRawText(), "host> welcome");
    // Either client may speak first, so the files are compared with the host's own lines and not
    // with a fixed text; this also requires the same order everywhere.
    EXPECT_EQ(ReadTestFile("first.txt"), lines);
    EXPECT_EQ(ReadTestFile("second.txt"), lines);
}
