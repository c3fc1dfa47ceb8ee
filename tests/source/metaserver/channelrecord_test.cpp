/*
 * Checks how a channel record is written and read as text, how it keeps its password, and which
 * names it accepts. WriteText and ReadText turn a record into text and back in memory, and the
 * tests chain them to see what survives a round trip. A password, whether set by a call or found
 * in clear in the text, ends up in the record as a salted digest, and later checks go against that
 * digest. The tests share no state.
 */
#include "metaserver/channelrecord.h"

#include <string>

#include <gtest/gtest.h>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {

std::string WriteText(const CChannelRecord& record) {
    CMemoryBuffer buffer;
    {
        // The inner block ends the writer before the bytes are copied out of the buffer.
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
        writer.WriteRoot(record);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

CChannelRecord ReadText(const std::string& text) {
    // Declared before the reader that works on it, so it is destroyed after it.
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "channels");
    // Reading starts from a default record, so a key absent from the text keeps its default: type
    // 1 and no password.
    CChannelRecord record;
    CallRead(record, reader);
    return record;
}

}  // namespace

TEST(ChannelRecord, AFreshRecordWritesNameTypeOneAndAnEmptyPassword) {
    // All three keys are written even when the password is empty. The root form ends in a closing
    // brace without an opening one, and ReadText accepts such text in the round trip below.
    EXPECT_EQ(WriteText(CChannelRecord("trade_talk", CChannelRecord::DEFAULT_TYPE, 0)),
              "name=\"trade_talk\"\ntype=1\npassword=\"\"\n}\n");
    CChannelRecord made;
    EXPECT_EQ(made.GetName(), "");
    EXPECT_EQ(made.GetType(), 1);
    EXPECT_FALSE(made.HasPassword());
    EXPECT_EQ(made.GetFlag(), 0);
}

TEST(ChannelRecord, ReadsItsKeysAndKeepsAMissingPasswordEmpty) {
    struct Case { const char* text; const char* name; int32_t type; bool password; };
    // The rows cover keys in either order, an empty password counting as none, a missing type
    // falling back to 1, and an unknown key (color) that is skipped, so that the type after it is
    // still read.
    for (auto c : std::initializer_list<Case>{
             {"name = \"harbour\"\ntype = 3\n", "harbour", 3, false},
             {"type = 2\nname = \"x\"\npassword = \"\"\n", "x", 2, false},
             {"name = \"y\"\npassword = \"open sesame\"\n", "y", 1, true},
             {"name = \"z\"\ncolor = 5\ntype = 4\n", "z", 4, false}}) {
        CChannelRecord record = ReadText(c.text);
        EXPECT_EQ(record.GetName(), c.name) << c.text;
        EXPECT_EQ(record.GetType(), c.type) << c.text;
        EXPECT_EQ(record.HasPassword(), c.password) << c.text;
    }
}

TEST(ChannelRecord, APasswordIsStoredAndWrittenOnlyAsItsDigest) {
    CChannelRecord record("guild", 1, 0);
    record.SetPassword("s3cret");
    const std::string written = WriteText(record);
    EXPECT_EQ(written.find("s3cret"), std::string::npos) << written;
    EXPECT_TRUE(CChannelRecord::IsPasswordDigest(record.GetPasswordDigest()));

    CChannelRecord readBack = ReadText(written);
    EXPECT_EQ(readBack.GetPasswordDigest(), record.GetPasswordDigest());  // a digest is kept, not hashed again
    EXPECT_TRUE(readBack.CheckPassword("s3cret"));
    // The password is compared exactly, without trimming the trailing space.
    EXPECT_FALSE(readBack.CheckPassword("s3cret "));
    EXPECT_FALSE(readBack.CheckPassword(""));

    // The salt is new each time: one password gives two different digests.
    CChannelRecord other("guild", 1, 0);
    other.SetPassword("s3cret");
    // Because of the salt, equal passwords cannot be recognised by comparing digests;
    // CheckPassword is the way to test one.
    EXPECT_NE(other.GetPasswordDigest(), record.GetPasswordDigest());

    // An empty password is not hashed but removes the digest, and from then on every password is
    // accepted.
    record.SetPassword("");
    EXPECT_FALSE(record.HasPassword());
    EXPECT_TRUE(record.CheckPassword("anything"));  // an open channel
}

TEST(ChannelRecord, AClearPasswordReadBackIsHashedAtOnce) {
    struct Case { const char* stored; };
    for (auto c : std::initializer_list<Case>{
             {"hunter2"},
             // Near misses of the digest form are clear passwords too.
             {"pbkdf2-sha256$"},
             {"pbkdf2-sha256$0$00000000000000000000000000000000$0000000000000000000000000000000000000000000000000000000000000000"},
             {"pbkdf2-sha256$99999999$00000000000000000000000000000000$0000000000000000000000000000000000000000000000000000000000000000"},
             {"pbkdf2-sha256$1000$0000000000000000000000000000000$0000000000000000000000000000000000000000000000000000000000000000"},
             {"pbkdf2-sha256$1000$0000000000000000000000000000000g$0000000000000000000000000000000000000000000000000000000000000000"}}) {
        CChannelRecord record = ReadText(std::string("name = \"c\"\npassword = \"") + c.stored + "\"\n");
        // A near miss kept as if it were a digest would leave a channel that its own password does
        // not open. So the whole stored text, prefix and dollar signs included, is hashed and must
        // then pass CheckPassword.
        EXPECT_NE(record.GetPasswordDigest(), c.stored) << c.stored;
        EXPECT_TRUE(CChannelRecord::IsPasswordDigest(record.GetPasswordDigest())) << c.stored;
        EXPECT_TRUE(record.CheckPassword(c.stored)) << c.stored;
        // The quotes matter: the bare prefix row is also how a real digest begins, so a search
        // without them would find it in correct output.
        EXPECT_EQ(WriteText(record).find(std::string("\"") + c.stored + "\""), std::string::npos) << c.stored;
    }
}

TEST(ChannelRecord, NamesUsersMayGive) {
    // The name is a std::string and not a character pointer so that a row can hold a zero byte:
    // with its length of 5 given, "nul\0x" stays whole, while a plain literal would end at "nul"
    // and be valid.
    struct Case { std::string name; bool valid; };
    for (const auto& c : std::initializer_list<Case>{
             {"", false},
             {std::string(33, 'a'), false},
             {std::string(32, 'a'), true},
             {"say \"hi\"", false},
             {"line\nend", false},
             {"tab\there", false},
             {std::string("nul\0x", 5), false},
             {"del\x7f", false},
             {"../x", false},
             {"back\\slash", false},
             {"trade_talk", true},
             {"Kr\xe4merbund", true},  // Windows-1252 text
             {"a b", true}}) {
        // Lengths 32 and 33 mark the upper limit. The byte 0xE4 has to pass although it is -28 in
        // a signed char, so a test for control characters must not take it for a value below 32.
        EXPECT_EQ(CChannelRecord::IsValidName(c.name), c.valid) << c.name;
    }
}
