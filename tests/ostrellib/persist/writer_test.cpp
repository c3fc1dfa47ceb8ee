// The writer: the exact text layout (indentation, quoting, blocks, the closing of a root write), the
// binary bytes of every item, long strings and blobs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "persist/token.h"
#include "readersupport.h"
#include "testsupport.h"

namespace {

// Takes ints so that values such as 0xFF can stand in a braced list, where a list of signed chars
// would refuse them as narrowing. Appending byte by byte also keeps zeros, which a C string would
// end at.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

// name, rank, ai and a nested block flags holding one bool.
class CFlags : public CPersistent {
public:
    // Its single item shows the indentation one block deeper than the player's own items.
    void WriteContents(CWriter& writer) const override { writer.WriteBool(KW_X, true); }
};

// Mixes plain items with a nested block, so a single object shows the layout at two depths. It
// only writes; no test here reads it back.
class CPlayer : public CPersistent {
public:
    void WriteContents(CWriter& writer) const override {
        writer.WriteString(KW_NAME, "Sweden");
        writer.WriteInt(KW_RANK, 2);
        writer.WriteBool(KW_AI, false);
        writer.WriteObject(KW_FLAGS, flags);
    }
    CFlags flags;
};

// The smallest useful content for a root write, where the closing brace follows directly after one
// item.
class COneInt : public CPersistent {
public:
    void WriteContents(CWriter& writer) const override { writer.WriteInt(KW_COUNT, 7); }
};

}  // namespace

TEST(Writer, LaysOutMembersAtTheMarginAndDeeperBlocksIndented) {
    CPlayer player;
    // Called directly at depth 0, so the items and the content of flags all sit at the margin: the
    // first block level gets no indentation.
    EXPECT_EQ(WriteToString(false, [&](CWriter& w) { player.WriteContents(w); }),
              "name=\"Sweden\"\nrank=2\nai=no\nflags={\nx=yes\n}\n");
    // Inside the object block the player's items are at depth 1 and still unindented, while x is
    // at depth 2 and gets four spaces.
    EXPECT_EQ(WriteToString(false, [&](CWriter& w) { w.WriteObject(KW_OBJECT, player); }),
              "object={\nname=\"Sweden\"\nrank=2\nai=no\nflags={\n    x=yes\n}\n}\n");
}

TEST(Writer, RootWriteHasNoOpeningBraceAndEndsWithALineHoldingABrace) {
    CPlayer player;
    // The text equals that of the object block above without its "object={" line. The x is
    // indented, so the root counts as a block although no opening brace is written.
    EXPECT_EQ(WriteToString(false, [&](CWriter& w) { w.WriteRoot(player); }),
              "name=\"Sweden\"\nrank=2\nai=no\nflags={\n    x=yes\n}\n}\n");
    EXPECT_EQ(WriteToString(false, [](CWriter& w) { w.WriteRoot(COneInt()); }), "count=7\n}\n");
}

TEST(Writer, WritesEveryItemKindInTextAndBinary) {
    // One callback is run against both encodings, so the text and the bytes of a row describe the
    // same call.
    struct Case {
        const char* what;
        std::function<void(CWriter&)> write;
        std::string text;
        std::string binary;
    };
    // Numbers are stored low byte first: 1121 is 0x461 and gives 61 04. The "=" is a token of its
    // own, 01 00.
    const std::string args = Bytes({0x61, 0x04, 0x01, 0x00});  // key 1121 and "="
    // A binary item is a two-byte kind and then its payload: four bytes for numbers, one for a
    // bool, a two-byte length and the characters for a string. A fixed value goes out as a plain
    // int, so 1.500 is 1500 = 0x5DC under kind 0x0C. Text replaces an inner double quote by a
    // single one, which binary keeps. For an object id {4, 17} the second number is written first,
    // as id, and the first as idtype.
    const Case cases[] = {
        {"int", [](CWriter& w) { w.WriteInt(KW_ARGS, 5); }, "args=5\n", args + Bytes({0x0C, 0, 5, 0, 0, 0})},
        {"negative int", [](CWriter& w) { w.WriteInt(KW_ARGS, -1); }, "args=-1\n",
         args + Bytes({0x0C, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"unsigned", [](CWriter& w) { w.WriteUnsigned(KW_ARGS, 4000000000u); }, "args=4000000000\n",
         args + Bytes({0x14, 0, 0x00, 0x28, 0x6B, 0xEE})},
        {"fixed", [](CWriter& w) { w.WriteFixed(KW_ARGS, 1500); }, "args=1.500\n",
         args + Bytes({0x0C, 0, 0xDC, 0x05, 0, 0})},
        {"negative fixed", [](CWriter& w) { w.WriteFixed(KW_ARGS, -500); }, "args=-0.500\n",
         args + Bytes({0x0C, 0, 0x0C, 0xFE, 0xFF, 0xFF})},
        {"float", [](CWriter& w) { w.WriteFloat(KW_ARGS, 1.5f); }, "args=1.500000\n",
         args + Bytes({0x0D, 0, 0, 0, 0xC0, 0x3F})},
        {"bool", [](CWriter& w) { w.WriteBool(KW_ARGS, true); }, "args=yes\n", args + Bytes({0x0E, 0, 1})},
        {"keyword value", [](CWriter& w) { w.WriteKeywordValue(KW_ARGS, 432); }, "args=yes\n",
         args + Bytes({0xB0, 0x01})},
        {"string", [](CWriter& w) { w.WriteString(KW_ARGS, "abc"); }, "args=\"abc\"\n",
         args + Bytes({0x0F, 0, 3, 0, 'a', 'b', 'c'})},
        {"empty string", [](CWriter& w) { w.WriteString(KW_ARGS, ""); }, "args=\"\"\n", args + Bytes({0x0F, 0, 0, 0})},
        {"string with a double quote", [](CWriter& w) { w.WriteString(KW_ARGS, "a\"b"); }, "args=\"a'b\"\n",
         args + Bytes({0x0F, 0, 3, 0, 'a', '"', 'b'})},
        {"lowest int", [](CWriter& w) { w.WriteInt(KW_ARGS, INT32_MIN); }, "args=-2147483648\n",
         args + Bytes({0x0C, 0, 0, 0, 0, 0x80})},
        {"largest unsigned", [](CWriter& w) { w.WriteUnsigned(KW_ARGS, UINT32_MAX); }, "args=4294967295\n",
         args + Bytes({0x14, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"false", [](CWriter& w) { w.WriteBool(KW_ARGS, false); }, "args=no\n", args + Bytes({0x0E, 0, 0})},
        {"string ended by a zero byte", [](CWriter& w) { w.WriteString(KW_ARGS, std::string("a\0b", 3)); },
         "args=\"a\n", args + Bytes({0x0F, 0, 1, 0, 'a'})},
        {"string of 300 characters", [](CWriter& w) { w.WriteString(KW_ARGS, std::string(300, 's')); },
         "args=\"" + std::string(253, 's') + "\"\n", args + Bytes({0x0F, 0, 0xFF, 0}) + std::string(255, 's')},
        // A value kind's id as the key or the keyword value: its token (of no text) carries a payload.
        {"key of a value kind", [](CWriter& w) { w.WriteInt(TOKEN_NUMBER, 5); }, "=5\n",
         Bytes({0x0C, 0, 0, 0, 0, 0, 0x01, 0, 0x0C, 0, 5, 0, 0, 0})},
        {"keyword value of a value kind", [](CWriter& w) { w.WriteKeywordValue(KW_ARGS, TOKEN_BOOL); }, "args=\n",
         args + Bytes({0x0E, 0, 0})},
        {"named key token", [](CWriter& w) { w.WriteNamedKeyToken("SWE", 433); }, "SWE=no\n",
         Bytes({0x0F, 0, 3, 0, 'S', 'W', 'E', 0x01, 0, 0xB1, 0x01})},
        {"object id", [](CWriter& w) { w.WriteObjectId({4, 17}); }, "{\nid=17\nidtype=4\n}\n",
         Bytes({0x03, 0, 0x0B, 0, 0x01, 0, 0x14, 0, 17, 0, 0, 0, 0x15, 0, 0x01, 0, 0x14, 0, 4, 0, 0, 0, 0x04, 0})},
        {"point", [](CWriter& w) { w.WritePoint(KW_POSITION, 3, -4); }, "position={\nx=3\ny=-4\n}\n\n",
         Bytes({0x4B, 0, 0x01, 0, 0x03, 0, 0x1F, 0, 0x01, 0, 0x0C, 0, 3, 0, 0, 0, 0x20, 0, 0x01, 0, 0x0C, 0, 0xFC, 0xFF,
                0xFF, 0xFF, 0x04, 0})},
    };
    for (const Case& c : cases) {
        // The label of the row is added to a failure, since the callback itself cannot be printed.
        EXPECT_EQ(WriteToString(false, c.write), c.text) << c.what;
        EXPECT_EQ(WriteToString(true, c.write), c.binary) << c.what;
    }
}

TEST(Writer, IndentsKeysAndClosingBracesByDepth) {
    std::string text = WriteToString(false, [](CWriter& w) {
        w.WriteKey(KW_OBJECT);
        // BeginBlock and EndBlock have to be paired by the caller, as the depth they change
        // decides the indentation of the lines between them.
        w.BeginBlock();
        w.WriteKey(KW_OBJECT);
        w.BeginBlock();
        // The id is a nested block at depth 2, so its braces line up with its key at four spaces
        // and its items stand at eight.
        w.WriteObjectIdField(KW_ID, {1, 2});
        // A point is followed by an empty line after its closing brace, which the id field does
        // not have.
        w.WritePointF(KW_POSITION, 0.5f, 2.0f);
        w.EndBlock();
        w.EndBlock();
    });
    EXPECT_EQ(text,
              "object={\n"
              "object={\n"
              "    id={\n"
              "        id=2\n"
              "        idtype=1\n"
              "    }\n"
              "    position={\n"
              "        x=0.500000\n"
              "        y=2.000000\n"
              "    }\n"
              "\n"
              "}\n"
              "}\n");
}

// A list of numbers: written with the primitives as a block of bare values on one indented line, and
// read back item by item as bare values.
class CNumberList : public CPersistent {
public:
    void WriteContents(CWriter& writer) const override {
        writer.WriteKey(KW_VALUE);
        writer.BeginBlock();
        // The values have no key that would bring the indentation along, so it is written
        // explicitly before the first one.
        writer.WriteIndent();
        for (size_t i = 0; i < numbers.size(); ++i) {
            // The space goes between values only, so the line has no trailing blank. In binary it
            // produces no bytes, as the values are tokens that need no separator.
            if (i > 0) writer.WriteKeyword(TOKEN_SPACE);
            CToken number;
            number.SetInt(numbers[i]);
            writer.WriteToken(number);
        }
        writer.WriteKeyword(TOKEN_NEWLINE);
        writer.EndBlock();
    }
    void HandleToken(CReader& reader, int32_t kind) override {
        // Another key, or a value that is not a block, goes to the base class, so the loop below
        // runs only inside an opened brace.
        if (kind != KW_VALUE || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) return CPersistent::HandleToken(reader, kind);
        while (!reader.IsBlockEnd() && reader.NextToken()) numbers.push_back(reader.GetKey().ToInt());
        // The loop stops at the list's closing brace without consuming it. This step moves past
        // it, so that the enclosing object does not meet the brace of its list.
        reader.Advance();
    }
    std::vector<int32_t> numbers;
};

TEST(Writer, WritesAListAsBareValuesOnOneIndentedLine) {
    CNumberList list;
    list.numbers = {1, -2, 30};
    const auto write = [&](CWriter& w) { w.WriteObject(KW_OBJECT, list); };
    // The values line is at depth 2 and so gets four spaces, while the key and both closing braces
    // stay at the margin.
    EXPECT_EQ(WriteToString(false, write), "object={\nvalue={\n    1 -2 30\n}\n}\n");
    // The bytes hold the keys, the "=" tokens, the braces and three ints; the indentation, spaces
    // and line ends of the text leave no trace. Key 622 is 0x26E, hence 6E 02.
    EXPECT_EQ(WriteToString(true, write),
              Bytes({0x40, 0, 0x01, 0, 0x03, 0, 0x6E, 0x02, 0x01, 0, 0x03, 0, 0x0C, 0, 1, 0, 0, 0, 0x0C, 0, 0xFE, 0xFF,
                     0xFF, 0xFF, 0x0C, 0, 30, 0, 0, 0, 0x04, 0, 0x04, 0}));
    for (bool binary : {false, true}) {
        CMemoryReader reader(WriteToString(binary, write), binary);
        // The first token is the "object" item that wraps the list, and CallRead then feeds the
        // list the items inside it.
        ASSERT_TRUE(reader->NextToken());
        CNumberList back;
        CallRead(back, *reader);
        EXPECT_TRUE(reader->IsOk()) << reader->GetErrorText();
        EXPECT_EQ(back.numbers, list.numbers) << (binary ? "binary" : "text");
    }
}

// The int-list item: each value followed by a space on the line after the brace; an empty list keeps
// its empty line.
TEST(Writer, WritesAnIntListItem) {
    struct Case {
        std::vector<int32_t> values;
        std::string text;
    };
    // Here a space follows the last value too, unlike the hand-written list above, so the exact
    // text of the two forms differs.
    for (const Case& c : {Case{{0, -1, 2147483647}, "args={\n0 -1 2147483647 \n}\n"}, Case{{}, "args={\n\n}\n"}}) {
        EXPECT_EQ(WriteToString(false, [&](CWriter& w) { w.WriteIntList(KW_ARGS, c.values); }), c.text);
    }
    EXPECT_EQ(WriteToString(true, [](CWriter& w) { w.WriteIntList(KW_ARGS, {7}); }),
              Bytes({0x61, 0x04, 0x01, 0x00, 0x03, 0, 0x0C, 0, 7, 0, 0, 0, 0x04, 0}));
    // In binary an empty list is its braces, and a long one (more numbers than one write gathers) all
    // its numbers in order.
    EXPECT_EQ(WriteToString(true, [](CWriter& w) { w.WriteIntList(KW_ARGS, {}); }),
              Bytes({0x61, 0x04, 0x01, 0x00, 0x03, 0, 0x04, 0}));
    std::vector<int32_t> many;
    std::string manyBytes = Bytes({0x61, 0x04, 0x01, 0x00, 0x03, 0});
    for (int32_t i = 0; i < 100; ++i) {
        // The values run from -50 x 40000000 = -2000000000 to 49 x 40000000 = 1960000000, which
        // covers both signs and still fits 32 bits.
        const int32_t value = (i - 50) * 40000000;
        many.push_back(value);
        // Working on the unsigned bits makes the shifts below plain byte picking, also for
        // negative values.
        const auto bits = static_cast<uint32_t>(value);
        manyBytes += Bytes({0x0C, 0, static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                            static_cast<int>((bits >> 16) & 0xFF), static_cast<int>(bits >> 24)});
    }
    EXPECT_EQ(WriteToString(true, [&](CWriter& w) { w.WriteIntList(KW_ARGS, many); }), manyBytes + Bytes({0x04, 0}));
    // Nested one block deeper the values line is indented like the keys of that block.
    EXPECT_EQ(WriteToString(false,
                            [](CWriter& w) {
                                w.WriteKey(KW_OBJECT);
                                w.BeginBlock();
                                // The list's key is at depth 1 and stays at the margin; only its
                                // values line, at depth 2, is indented.
                                w.WriteIntList(KW_ARGS, {4, 5});
                                w.EndBlock();
                            }),
              "object={\nargs={\n    4 5 \n}\n}\n");
}

TEST(Writer, TextStringsKeepBothQuotesAndAtMost253Characters) {
    std::string longText(300, 'a');
    std::string text = WriteToString(false, [&](CWriter& w) { w.WriteString(KW_NAME, longText); });
    // A text token holds 255 characters including its two quotes, which leaves 253 for the string.
    EXPECT_EQ(text, "name=\"" + std::string(253, 'a') + "\"\n");

    // Reading back proves that the cut string still has its closing quote: the item ends cleanly
    // and nothing is left after it.
    CMemoryReader reader(text);
    std::string value;
    ASSERT_TRUE(reader->NextToken());
    EXPECT_TRUE(reader->ReadString(value));
    EXPECT_EQ(value, std::string(253, 'a'));
    EXPECT_FALSE(reader->NextToken());

    std::string binary = WriteToString(true, [&](CWriter& w) { w.WriteStringValue(longText); });
    // Binary needs no quotes, so the full 255 characters fit; the length is stored as FF 00.
    EXPECT_EQ(binary, Bytes({0x0F, 0, 0xFF, 0}) + std::string(255, 'a'));
}

TEST(Writer, BinaryBlobIsAPieceOf254CharactersPerToken) {
    CMemoryBuffer buffer;
    for (int i = 0; i < 450; ++i) buffer.AppendByte(static_cast<uint8_t>(i));
    std::string base64 = buffer.ToBase64();
    // Base64 turns 3 bytes into 4 characters, so 450 bytes give 600, enough for two full pieces
    // and a rest.
    ASSERT_EQ(base64.size(), 600u);

    std::string bytes = WriteToString(true, [&](CWriter& w) { w.WriteBlob(KW_DATA, buffer); });
    // Builds the expected string token of one piece: its kind, the length with the low byte first,
    // and the characters.
    auto piece = [](const std::string& text) {
        return Bytes({0x0F, 0, static_cast<int>(text.size() & 0xFF), static_cast<int>(text.size() >> 8)}) + text;
    };
    // The pieces are 254, 254 and 92 characters long, and they follow each other without
    // separators between the braces. Key 280 is 0x118, hence 18 01.
    EXPECT_EQ(bytes, Bytes({0x18, 0x01, 0x01, 0x00, 0x03, 0x00}) + piece(base64.substr(0, 254)) +
                         piece(base64.substr(254, 254)) + piece(base64.substr(508)) + Bytes({0x04, 0}));
}

TEST(Writer, TextBlobIsWrittenAsQuotedPiecesThatReadBack) {
    CMemoryBuffer buffer;
    for (int i = 0; i < 300; ++i) buffer.AppendByte(static_cast<uint8_t>(i * 7));
    std::string text = WriteToString(false, [&](CWriter& w) { w.WriteBlob(KW_DATA, buffer); });
    std::string base64 = buffer.ToBase64();
    // The 300 bytes give 400 characters, split into 253 and 147, as the quotes take two places of
    // a text piece. Every piece stands on a line of its own.
    EXPECT_EQ(text, "data={\n\"" + base64.substr(0, 253) + "\"\n\"" + base64.substr(253) + "\"\n}\n");

    CMemoryReader reader(text);
    CMemoryBuffer back;
    ASSERT_TRUE(reader->NextToken());
    // 253 is not a multiple of 4, so the first piece ends inside a base64 group. The pieces only
    // decode correctly when they are joined first.
    EXPECT_TRUE(reader->ReadBlob(back));
    EXPECT_EQ(back.GetBytes(), buffer.GetBytes());
    EXPECT_TRUE(reader->IsOk());
}

TEST(Writer, BinaryModeWritesNoLayout) {
    std::string bytes = WriteToString(true, [](CWriter& w) {
        // These layout keywords shape the text form only; in binary they must add nothing, or a
        // reader would meet tokens that belong to no item.
        w.WriteKeyword(TOKEN_NEWLINE);
        w.WriteKeywordRepeated(TOKEN_INDENT, 3);
        w.WriteKeyword(TOKEN_SPACE);
    });
    EXPECT_EQ(bytes, "");
}

TEST(Writer, DiscFileWriterWritesTextWithCrLf) {
    {
        // The inner scope destroys the writer before the file is read, so that its output is
        // complete on disc by then.
        CWriter writer("settings.txt", false, false, 0);
        writer.WriteInt(KW_COUNT, 1);
    }
    // The line end is CR LF here, while the same item written into memory ends in a bare LF.
    EXPECT_EQ(ReadTestFile("settings.txt"), "count=1\r\n");
}
