// The session configuration: its flat key form, reading it back, and telling servers apart.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "log/logstream.h"
#include "net/sessionconfiguration.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {
// The inner block destroys the writer before the buffer is copied, so whatever the writer still
// puts out at its end is part of the returned text.
std::string WriteText(const CSessionConfiguration& configuration) {
    CMemoryBuffer buffer;
    {
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
        configuration.Write(writer);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// Reads a configuration from text; returns the reader's error text.
std::string ReadText(const std::string& text, CSessionConfiguration& configuration) {
    // The buffer is declared before the reader because the memory file works through a pointer to
    // it, and locals are destroyed in reverse order.
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(configuration, reader);
    return reader.GetErrorText();
}
}  // namespace

TEST(SessionConfiguration, DefaultsAreWrittenAsSevenFlatKeys) {
    // Game name and version have no key in this text, so the two checks below look at their
    // defaults through the getters instead.
    EXPECT_EQ(WriteText(CSessionConfiguration()),
              "port=0\ntype=0\nstring_address=\"\"\nstatus=0\nsession_name=\"INVALID\"\naddress=0\nbasic_type=2\n");
    CSessionConfiguration configuration;
    EXPECT_EQ(configuration.GetGameName(), "NO_GAME");
    EXPECT_EQ(configuration.GetVersion(), CVersion());
}

TEST(SessionConfiguration, WrittenMembersReadBack) {
    CVersion version("ZAM v2.2");
    version.SetData(5);
    // The last numbers are session type 3, basic type 1 and status 2, all different so that
    // swapped members would show. The numeric address holds the first octet in its lowest byte:
    // 0x7F is 127 and the top 0x01 is the final 1.
    const CSessionConfiguration written("Game of Kings", "127.0.0.1", 1636, "Kings", 0x0100007F, 3, 1, 2, version);
    CSessionConfiguration read;
    EXPECT_EQ(ReadText(WriteText(written), read), "");
    EXPECT_EQ(read.GetSessionName(), "Game of Kings");
    EXPECT_EQ(read.GetAddressText(), "127.0.0.1");
    EXPECT_EQ(read.GetPort(), 1636);
    EXPECT_EQ(read.GetAddress(), 0x0100007Fu);
    EXPECT_EQ(read.GetSessionType(), 3);
    EXPECT_EQ(read.GetBasicType(), 1);
    EXPECT_EQ(read.GetStatus(), 2);
    // The written object had "Kings" and a version with data 5, but neither is in the text, so the
    // reading side keeps its defaults.
    EXPECT_EQ(read.GetGameName(), "NO_GAME");
    EXPECT_EQ(read.GetVersion(), CVersion());
    EXPECT_TRUE(read.IsSameServer(written));
}

TEST(SessionConfiguration, TheShortConstructorLeavesAddressAndTypeAtZero) {
    // Here status comes before basic type, so 1 is the status and 0 the basic type; the long
    // constructor takes these two the other way round.
    CSessionConfiguration configuration("s", "host", 7, "g", 1, 0, CVersion("v"));
    EXPECT_EQ(configuration.GetAddress(), 0u);
    EXPECT_EQ(configuration.GetSessionType(), 0);
    EXPECT_EQ(configuration.GetStatus(), 1);
    EXPECT_EQ(configuration.GetBasicType(), 0);
    EXPECT_EQ(configuration.GetVersion().GetName(), "v");
    // On a non-const object the getter gives access to the member itself, so the assignment
    // changes the configuration.
    configuration.GetStatus() = 4;
    EXPECT_EQ(configuration.GetStatus(), 4);
}

TEST(SessionConfiguration, ServersDifferByAddressTextPortOrNumericAddress) {
    const CVersion version;
    const CSessionConfiguration base("a", "host", 7, "g", 10, 3, 1, 0, version);
    struct Case { const char* text; int32_t port; uint32_t address; bool same; };
    for (auto c : std::initializer_list<Case>{{"host", 7, 10, true},
                                              {"host", 7, 11, false},
                                              {"host", 8, 10, false},
                                              {"other", 7, 10, false}}) {
        // Names, types and status all differ from the base, yet the first case must match: only
        // address text, port and numeric address decide.
        const CSessionConfiguration other("b", c.text, c.port, "h", c.address, 2, 0, 5, version);
        EXPECT_EQ(base.IsSameServer(other), c.same) << c.text << " " << c.port << " " << c.address;
    }
}

TEST(SessionConfiguration, AnUnknownKeyIsReportedAndSkipped) {
    SetLogOutput(new CNullLogOutput);
    CSessionConfiguration read;
    // The whole braced block has to be skipped with its key. If only the key were dropped, the
    // inner r would be taken as a key of the configuration.
    const std::string errors = ReadText("port=5 colour={ r=1 } session_name=\"x\" status=3", read);
    SetLogOutput(nullptr);
    EXPECT_EQ(errors, "Unexpected token: colour, near line: 1\n");
    EXPECT_EQ(read.GetPort(), 5);
    EXPECT_EQ(read.GetSessionName(), "x");
    EXPECT_EQ(read.GetStatus(), 3);
}

TEST(SessionConfiguration, FoundSessionListsCopyWholeConfigurations) {
    CSessionConfigurationList list;
    list.AddTail(CSessionConfiguration("one", "a", 1, "g", 0, 0, CVersion("v1")));
    CSessionConfigurationList copy(list);
    ASSERT_EQ(copy.GetCount(), 1);
    // Unlike a trip through the text form, a list copy must also keep the version.
    EXPECT_EQ(copy.GetHead()->value.GetSessionName(), "one");
    EXPECT_EQ(copy.GetHead()->value.GetVersion().GetName(), "v1");
}
