// The reader: items, typed values and their errors, id, point and vector blocks, skipping of blocks and
// lists by their braces, blobs with malformed base64, objects that a factory cannot create, and broken
// texts read from their bytes read whole as from the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "persist/factory.h"
#include "persist/lexer.h"
#include "persist/token.h"
#include "readersupport.h"

namespace {

// The reader positioned on the first item of "v = <value>".
struct SItem {
    // The value may run on past its own end, as in "{ x = 3 } next = 1". Tests use such a tail to
    // see where a read left the reader.
    explicit SItem(const std::string& value) : reader("v = " + value + "\n") { reader->NextToken(); }
    CMemoryReader reader;
};

// Creates a CNode for the key "object" and nothing else, without recording anything itself (as the
// command factory does for an unknown type).
class CNodeFactory : public CFactory {
public:
    // A null result is the whole answer for an unknown key. ReadObject turns it into the
    // "Unexpected token" error and skips the value.
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override {
        if (kind == KW_OBJECT) return std::make_unique<CNode>();
        return nullptr;
    }
};

}  // namespace

TEST(Reader, SplitsItemsIntoKeyAndValue) {
    CMemoryReader reader("a = 5 culture=\"x y\" b = { c = 1 }\n");
    ASSERT_TRUE(reader->NextToken());
    EXPECT_STREQ(reader->GetKey().GetText(), "a");
    EXPECT_TRUE(reader->GetEquals().IsKind(TOKEN_EQUALS));
    EXPECT_STREQ(reader->GetValue().GetText(), "5");
    ASSERT_TRUE(reader->NextToken());
    // A bare word that the lexer knows carries its keyword number as kind. The quoted value beside
    // it comes back without its quotes.
    EXPECT_EQ(reader->GetKey().GetKind(), 413);
    EXPECT_STREQ(reader->GetValue().GetText(), "x y");
    ASSERT_TRUE(reader->NextToken());
    // For a block the value is just the opening brace. The contents are still unread, and the
    // caller has to read or skip them before the next item.
    EXPECT_TRUE(reader->GetValue().IsKind(TOKEN_OPEN_BRACE));
    EXPECT_FALSE(reader->IsBlockEnd());
    reader->SkipValue();
    // IsBlockEnd holds at the end of input as well as before a closing brace, so a loop over items
    // stops in both cases. IsEndOfFile tells the two apart.
    EXPECT_TRUE(reader->IsBlockEnd());
    EXPECT_TRUE(reader->IsEndOfFile());
    EXPECT_FALSE(reader->NextToken());
    EXPECT_TRUE(reader->IsOk());
}

TEST(Reader, ReadsIntegersWithTheirBases) {
    struct Case { const char* text; int32_t value; bool ok; };
    // The prefix picks the base: 0x10 is 16 and 010 is octal 8. An empty string counts as a
    // successful read that leaves the variable alone.
    for (auto c : std::initializer_list<Case>{
             {"5", 5, true}, {"-12", -12, true}, {"0x10", 16, true}, {"010", 8, true}, {"five", 99, false},
             {"\"\"", 99, true}}) {
        SItem item(c.text);
        // The preset 99 shows which reads leave the variable untouched: the failed "five" and the
        // empty string.
        int32_t value = 99;
        EXPECT_EQ(item.reader->ReadInt(value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(item.reader->IsOk(), c.ok) << c.text;
    }
}

TEST(Reader, ReadsBoolsIgnoringCase) {
    struct Case { const char* text; bool value; bool ok; };
    // A number is no bool, not even 1. The preset true stays, so the "no" case is the one that
    // proves a value is stored.
    for (auto c : std::initializer_list<Case>{{"YES", true, true}, {"no", false, true}, {"1", true, false}}) {
        SItem item(c.text);
        bool value = true;
        EXPECT_EQ(item.reader->ReadBool(value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        if (!c.ok) {
            EXPECT_EQ(item.reader->GetErrorText(), "Malformed token: 1, near line: 1\n");
        }
    }
}

TEST(Reader, ReadsOtherNumbersInTheCLocale) {
    SItem floats("2.5");
    float f = 0;
    EXPECT_TRUE(floats.reader->ReadFloat(f));
    EXPECT_EQ(f, 2.5f);

    SItem unsignedValue("4000000000");
    uint32_t u = 0;
    EXPECT_TRUE(unsignedValue.reader->ReadUnsigned(u));
    EXPECT_EQ(u, 4000000000u);

    SItem shortValue("70000");
    uint16_t s = 0;
    EXPECT_TRUE(shortValue.reader->ReadUnsignedShort(s));
    // A number too large for 16 bits is not an error. It keeps its low 16 bits, so 70000 - 65536
    // leaves 4464.
    EXPECT_EQ(s, 70000 & 0xFFFF);

    SItem digit("7");
    char d = 0;
    EXPECT_TRUE(digit.reader->ReadDigit(d));
    // The result is the number 7, not the character '7'.
    EXPECT_EQ(d, 7);

    SItem notShort("abc");
    // The preset 5 shows that a failed read sets 0 here, where ReadInt leaves the variable as it
    // was.
    s = 5;
    EXPECT_FALSE(notShort.reader->ReadUnsignedShort(s));
    EXPECT_EQ(s, 0);
}

TEST(Reader, ReadsFixedPointFromTextAndFromBinary) {
    struct Case { const char* text; int32_t raw; bool ok; };
    // Text is scaled by 1000: 1.5 gives 1500, and 7 without a point gives 7000. 1.12345 would be
    // 1123.45 and ends as 1123, so decimals past the third are lost. A failed read keeps the
    // preset 42.
    for (auto c : std::initializer_list<Case>{
             {"1.5", 1500, true}, {"-0.5", -500, true}, {"1.12345", 1123, true}, {"7", 7000, true}, {"abc", 42, false}}) {
        SItem item(c.text);
        int32_t raw = 42;
        EXPECT_EQ(item.reader->ReadFixedPoint(raw), c.ok) << c.text;
        EXPECT_EQ(raw, c.raw) << c.text;
    }
    // The same call serves both encodings. The second argument of the reader has to match the one
    // given to the writer, or the bytes are taken for text.
    CMemoryReader binary(WriteToString(true, [](CWriter& w) { w.WriteFixed(KW_VALUE, 1500); }), true);
    int32_t raw = 0;
    ASSERT_TRUE(binary->NextToken());
    EXPECT_TRUE(binary->ReadFixedPoint(raw));
    EXPECT_EQ(raw, 1500);
}

TEST(Reader, RefusesLineFeedsInStringsUnlessAllowed) {
    SItem single("\"one\ntwo\"");
    std::string text;
    EXPECT_FALSE(single.reader->ReadString(text));
    // A refused string is replaced by this placeholder, so the caller's old text is lost. A block
    // in place of a string leaves the old text alone.
    EXPECT_EQ(text, "Unreadable String");
    EXPECT_EQ(single.reader->GetErrorCount(), 1u);

    SItem multi("\"one\ntwo\"");
    EXPECT_TRUE(multi.reader->ReadString(text, true));
    EXPECT_EQ(text, "one\ntwo");
    EXPECT_TRUE(multi.reader->IsOk());
}

TEST(Reader, ReadsPointsAndVectors) {
    SItem point("{ x = 3 y = 4 } next = 1");
    int32_t x = 0, y = 0;
    EXPECT_TRUE(point.reader->ReadPoint(x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // A successful read has consumed the closing brace too, so the next item is the one after the
    // block.
    ASSERT_TRUE(point.reader->NextToken());
    EXPECT_STREQ(point.reader->GetKey().GetText(), "next");

    // A point is read by position, x before y. With the two swapped each key stands in the wrong
    // place and gives an error of its own, yet the block is consumed to its end.
    SItem swapped("{ y = 4 x = 3 }");
    EXPECT_FALSE(swapped.reader->ReadPoint(x, y));
    EXPECT_EQ(swapped.reader->GetErrorText(), "Malformed token: y, near line: 1\nMalformed token: x, near line: 1\n");
    EXPECT_TRUE(swapped.reader->IsEndOfFile());

    SItem pointF("{ x = 0.5 y = -1.25 }");
    float fx = 0, fy = 0;
    EXPECT_TRUE(pointF.reader->ReadPointF(fx, fy));
    EXPECT_EQ(fx, 0.5f);
    EXPECT_EQ(fy, -1.25f);

    SItem vector3("{ 1.0 2.0 3.0 }");
    float v[4] = {};
    EXPECT_TRUE(vector3.reader->ReadVector3(v[0], v[1], v[2]));
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[2], 3.0f);

    SItem vector4("{ 1 2 3 4 }");
    EXPECT_TRUE(vector4.reader->ReadVector4(v[0], v[1], v[2], v[3]));
    EXPECT_EQ(v[3], 4.0f);

    // After three numbers the closing brace is due. The word found there is reported instead.
    SItem unclosed("{ 1.0 2.0 3.0 next = 1");
    unclosed.reader->ReadVector3(v[0], v[1], v[2]);
    EXPECT_EQ(unclosed.reader->GetErrorText(), "Malformed token: next, near line: 1\n");
}

TEST(Reader, ShortPointAndVectorBlocksStopAtTheirOwnBrace) {
    // The enclosing block goes on after them.
    SItem point("{ x = 3 } next = 1");
    int32_t x = 0, y = 0;
    EXPECT_FALSE(point.reader->ReadPoint(x, y));
    // The coordinate that was there is stored although the call fails, so a caller must go by the
    // result and not by the variables.
    EXPECT_EQ(x, 3);
    ASSERT_TRUE(point.reader->NextToken());
    EXPECT_STREQ(point.reader->GetKey().GetText(), "next");

    SItem vector("{ 1 2 } next = 1");
    float v[3] = {};
    EXPECT_FALSE(vector.reader->ReadVector3(v[0], v[1], v[2]));
    ASSERT_TRUE(vector.reader->NextToken());
    EXPECT_STREQ(vector.reader->GetKey().GetText(), "next");
}

TEST(Reader, ReadsIdBlocksInEitherOrder) {
    struct Case { const char* text; SObjectId id; bool ok; };
    // SObjectId lists the type first, so "id = 17 idtype = 4" becomes {4, 17}. Another simple key
    // such as machineid is passed over, while a nested block fails the read but is skipped, and
    // the id is still stored.
    for (auto c : std::initializer_list<Case>{
             {"{ id = 17 idtype = 4 }", {4, 17}, true},
             {"{ idtype = 4 id = 17 }", {4, 17}, true},
             {"{ id = 17 machineid = 3 idtype = 4 }", {4, 17}, true},
             {"{ id = 9 }", {0, 9}, true},
             {"{ id = 9 color = { 1 2 3 } }", {0, 9}, false},
         }) {
        SItem item(std::string(c.text) + " next = 1");
        // The preset type of 1 shows that the read starts from zero: a block without idtype gives
        // type 0 and not the old one.
        SObjectId id{1, 1};
        EXPECT_EQ(item.reader->ReadObjectId(id), c.ok) << c.text;
        EXPECT_EQ(id, c.id) << c.text;
        ASSERT_TRUE(item.reader->NextToken()) << c.text;
        EXPECT_STREQ(item.reader->GetKey().GetText(), "next") << c.text;
    }
}

TEST(Reader, AnIdValueThatIsNoBlockConsumesNothing) {
    SItem item("5 next = 1");
    SObjectId id{1, 2};
    EXPECT_FALSE(item.reader->ReadObjectId(id));
    // Unlike a block without idtype, a value that is no block leaves the id exactly as it was.
    EXPECT_EQ(id, (SObjectId{1, 2}));
    ASSERT_TRUE(item.reader->NextToken());
    EXPECT_STREQ(item.reader->GetKey().GetText(), "next");
}

TEST(Reader, ErrorTextListsEveryErrorOnItsOwnLine) {
    CMemoryReader reader("foo = 1\n\n\n\n\n\nv = bar\n");
    reader->NextToken();
    reader->ReportUnexpected();
    reader->NextToken();
    int32_t value = 0;
    reader->ReadInt(value);
    EXPECT_EQ(reader->GetErrorText(), "Unexpected token: foo, near line: 1\nMalformed token: bar, near line: 7\n");
    // Taking the text marks the errors as logged, so a second call gives nothing until a new error
    // comes. GetErrorText still lists them all.
    EXPECT_EQ(reader->TakeUnloggedErrorText(), reader->GetErrorText());
    EXPECT_EQ(reader->TakeUnloggedErrorText(), "");
}

TEST(Reader, SkipsBlocksAndListsUpToTheirOwnBrace) {
    struct Case { const char* what; const char* value; };
    // The values mix pairs, bare words and nested braces, so skipping has to count braces.
    // Stopping at the first "}" would leave the rest of the value to be read as items.
    for (auto c : std::initializer_list<Case>{
             {"block", "{ a = 1 b = { c = 2 } }"},
             {"list", "{ 1 2 3 }"},
             {"list of one", "{ 1 }"},
             {"empty block", "{ }"},
             {"list of blocks", "{ { 1 2 } { a = b } }"},
             {"mixed", "{ a b = { 1 2 3 } c }"},
         }) {
        CMemoryReader reader(std::string("unknown = ") + c.value + " known = 5\n");
        ASSERT_TRUE(reader->NextToken());
        // Reporting the item also skips its value, which is why the next call lands on "known"
        // without a SkipValue in between.
        reader->ReportUnexpected();
        ASSERT_TRUE(reader->NextToken()) << c.what;
        EXPECT_STREQ(reader->GetKey().GetText(), "known") << c.what;
        EXPECT_STREQ(reader->GetValue().GetText(), "5") << c.what;
        // What lies inside a skipped value is not checked. The blocks without a key in the list of
        // blocks would otherwise add errors.
        EXPECT_EQ(reader->GetErrorCount(), 1u) << c.what;
    }
}

TEST(Reader, BareValuesAreItemsWithoutValue) {
    CMemoryReader reader("a b }\n");
    ASSERT_TRUE(reader->NextToken());
    EXPECT_STREQ(reader->GetKey().GetText(), "a");
    // A bare word stands in the key, and the kind TOKEN_NONE of the value tells it from a pair.
    EXPECT_TRUE(reader->GetValue().IsKind(TOKEN_NONE));
    ASSERT_TRUE(reader->NextToken());
    EXPECT_STREQ(reader->GetKey().GetText(), "b");
    EXPECT_TRUE(reader->IsBlockEnd());
}

// A block where a simple value belongs is "Malformed" and skipped whole, whatever the typed read; so
// is a block where a point or a vector has a number.
TEST(Reader, ATypedReadOfABlockSkipsTheBlock) {
    using TRead = std::function<bool(CReader&)>;
    int32_t i = 7;
    uint32_t u = 7;
    uint16_t s = 7;
    float f = 7;
    char d = '7';
    bool b = true;
    std::string text = "kept";
    // The nested block comes before "a = b", so a skip that ended at the first closing brace would
    // leave items behind and miss "next".
    const char* const block = "{ 1 { 2 } a = b }";
    struct Case { const char* what; const char* value; TRead read; };
    for (const auto& c : std::vector<Case>{
             {"int", block, [&](CReader& r) { return r.ReadInt(i); }},
             {"unsigned", block, [&](CReader& r) { return r.ReadUnsigned(u); }},
             {"unsigned short", block, [&](CReader& r) { return r.ReadUnsignedShort(s); }},
             {"float", block, [&](CReader& r) { return r.ReadFloat(f); }},
             {"digit", block, [&](CReader& r) { return r.ReadDigit(d); }},
             {"bool", block, [&](CReader& r) { return r.ReadBool(b); }},
             {"fixed point", block, [&](CReader& r) { return r.ReadFixedPoint(i); }},
             {"string", block, [&](CReader& r) { return r.ReadString(text); }},
             {"point", "{ x = { 1 } y = 2 }", [&](CReader& r) { return r.ReadPoint(i, i); }},
             {"vector", "{ { 1 } 2 3 }", [&](CReader& r) { return r.ReadVector3(f, f, f); }},
         }) {
        SItem item(std::string(c.value) + " next = 1");
        EXPECT_FALSE(c.read(*item.reader)) << c.what;
        EXPECT_EQ(item.reader->GetErrorText(), "Malformed token: {, near line: 1\n") << c.what;
        ASSERT_TRUE(item.reader->NextToken()) << c.what;
        EXPECT_STREQ(item.reader->GetKey().GetText(), "next") << c.what;
    }
    // This also covers the point: its y = 2 is not stored once x has failed, or i would be 2 here.
    // The vector leaves f alone in the same way.
    EXPECT_EQ(i, 7);
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(s, 0);  // an unsigned short that fails becomes 0
    EXPECT_EQ(f, 7.0f);
    EXPECT_EQ(d, '7');
    EXPECT_TRUE(b);
    EXPECT_EQ(text, "kept");
}

TEST(Reader, ABlockWithoutAKeyIsSkippedByItsBraces) {
    CMemoryReader reader("a = 1 { b = { 2 } c } d = 3 }\n");
    ASSERT_TRUE(reader->NextToken());
    // This one call reports the block without a key, skips it with the nested { 2 }, and goes on
    // to deliver "d = 3".
    ASSERT_TRUE(reader->NextToken());
    EXPECT_STREQ(reader->GetKey().GetText(), "d");
    EXPECT_STREQ(reader->GetValue().GetText(), "3");
    EXPECT_EQ(reader->GetErrorText(), "Unexpected token: {, near line: 1\n");

    // At the end of its enclosing block there is no further item; the "}" is left to close it.
    CMemoryReader last("{ x = 1 } } next = 1\n");
    EXPECT_FALSE(last->NextToken());
    EXPECT_TRUE(last->IsBlockEnd());
    // The closing brace and the item behind it are still unread, so the enclosing block can end
    // normally.
    EXPECT_FALSE(last->IsEndOfFile());
}

TEST(Reader, AMissingValueLeavesTheBraceToItsBlock) {
    for (const char* text : {"a = }", "a ="}) {
        CMemoryReader reader(text);
        EXPECT_FALSE(reader->NextToken()) << text;
        EXPECT_TRUE(reader->IsBlockEnd()) << text;
        // The error names the key, since there is no value to name. The brace is not taken as the
        // value, or the enclosing block would lose its end.
        EXPECT_EQ(reader->GetErrorText(), "Malformed token: a, near line: 1\n") << text;
    }
}

TEST(Reader, MalformedBase64RecordsMalformedAndAppendsNothing) {
    struct Case { const char* what; const char* value; };
    // Each piece has to be complete base64 by itself: whole groups of four characters, with
    // padding only at the end and no line feed.
    for (auto c : std::initializer_list<Case>{
             {"length not a multiple of 4", "{ \"QUJD\" \"RA\" }"},
             {"character outside the alphabet", "{ \"QU*D\" }"},
             {"padding inside", "{ \"QQ==QUJD\" }"},
             {"line feed", "{ \"QU\nJD\" }"},
             {"nested block", "{ \"QUJD\" { \"RA==\" } }"},
         }) {
        SItem item(std::string(c.value) + " next = 1");
        CMemoryBuffer buffer;
        // The buffer starts with one byte, so a size of 1 afterwards means that nothing was added
        // and nothing cleared. The first case opens with a well-formed piece, which must not reach
        // the buffer either.
        buffer.AppendByte(9);
        EXPECT_FALSE(item.reader->ReadBlob(buffer)) << c.what;
        EXPECT_EQ(buffer.Size(), 1u) << c.what;
        EXPECT_FALSE(item.reader->IsOk()) << c.what;
        EXPECT_EQ(item.reader->GetErrors().back().message, "Malformed") << c.what;
        // The rest of the block is skipped even when the fault is in its first piece.
        ASSERT_TRUE(item.reader->NextToken()) << c.what;
        EXPECT_STREQ(item.reader->GetKey().GetText(), "next") << c.what;
    }
}

TEST(Reader, ReadsABlobOfSeveralPieces) {
    SItem item("{ \"QUJD\" \"RA==\" }");
    CMemoryBuffer buffer;
    EXPECT_TRUE(item.reader->ReadBlob(buffer));
    // The pieces are decoded one by one and their bytes joined in order.
    EXPECT_EQ(std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()), "ABCD");
}

TEST(Reader, AnObjectTheFactoryCannotCreateIsUnexpectedAndSkipped) {
    CNodeFactory nodes;
    CFactory none;
    // The cast gives both entries the type CFactory*. Without it the list would mix two pointer
    // types and not compile.
    for (CFactory* factory : {static_cast<CFactory*>(&nodes), &none}) {
        CMemoryReader reader("mystery = { name = \"a\" list = { 1 2 } } object = { name = \"b\" }\n");
        std::unique_ptr<CPersistent> object;
        // ReadObject steps to the next item by itself, so no NextToken comes before it. On failure
        // it has consumed the whole unknown block, and a second call finds "object".
        EXPECT_FALSE(reader->ReadObject(object, *factory));
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(reader->GetErrorText(), "Unexpected token: mystery, near line: 1\n");
        if (factory == &nodes) {
            EXPECT_TRUE(reader->ReadObject(object, *factory));
            ASSERT_NE(object, nullptr);
            // The downcast holds because CNodeFactory creates nothing but CNode.
            EXPECT_EQ(static_cast<CNode&>(*object).name, "b");
        }
    }
}

// Both ways of the factory interface default to "a key it does not create".
TEST(Reader, TheDefaultFactoryCreatesNothingFromAToken) {
    CFactory none;
    CMemoryReader reader("mystery = { a = 1 } next = 1\n");
    ASSERT_TRUE(reader->NextToken());
    // The caller has already read the item and passes its key and value. The default reports the
    // key as unexpected and skips the value, so the caller can simply go on.
    EXPECT_EQ(none.CreateFromToken(*reader, reader->GetKey(), reader->GetValue()), nullptr);
    EXPECT_EQ(reader->GetErrorText(), "Unexpected token: mystery, near line: 1\n");
    ASSERT_TRUE(reader->NextToken());
    EXPECT_STREQ(reader->GetKey().GetText(), "next");
}

TEST(Reader, AnObjectWhoseValueIsNoBlockIsDropped) {
    CNodeFactory nodes;
    CMemoryReader reader("object = 5 next = 1\n");
    std::unique_ptr<CPersistent> object;
    EXPECT_FALSE(reader->ReadObject(object, nodes));
    // The factory does create a node for this key, but with 5 in place of a block there is nothing
    // to read into it. The caller gets null, and the error names the value instead of the key.
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(reader->GetErrorText(), "Malformed token: 5, near line: 1\n");
    ASSERT_TRUE(reader->NextToken());
    EXPECT_STREQ(reader->GetKey().GetText(), "next");
}

TEST(Reader, ReadsAnObjectFromABinaryStream) {
    CNode node;
    node.name = "cmd";
    node.count = 3;
    CNodeFactory nodes;
    CMemoryReader reader(WriteToString(true, [&](CWriter& w) { w.WriteObject(KW_OBJECT, node); }), true);
    std::unique_ptr<CPersistent> object;
    ASSERT_TRUE(reader->ReadObject(object, nodes));
    EXPECT_EQ(static_cast<CNode&>(*object).name, "cmd");
    EXPECT_EQ(static_cast<CNode&>(*object).count, 3);
    EXPECT_TRUE(reader->IsOk());
}

TEST(Reader, KeepsItsSessionNameAndNameTable) {
    CMemoryBuffer buffer;
    // The buffer is empty, so the reader is at the end of the file from the start. The session
    // name and the name table come from the constructor and not from the stream.
    CReader reader(new CBinaryLexer(new CMemoryFile(&buffer, false, CFile::MODE_BINARY)), {{"SWE", 1}}, "game");
    EXPECT_EQ(reader.GetSessionName(), "game");
    ASSERT_EQ(reader.GetNameTable().size(), 1u);
    EXPECT_EQ(reader.GetNameTable()[0].first, "SWE");
    EXPECT_TRUE(reader.IsEndOfFile());
}

// A saved game is read from its bytes read whole: every broken form must give the tree, the errors
// and their lines that the same text read as a file gives, the reader's look-aheads at the end of the
// input and after an error included.
TEST(Reader, BytesReadWholeReadAsTheFile) {
    // A long stretch of mixed white space with two line feeds in it. Errors behind it have the
    // right line only if both ways of reading count the line feeds inside such a stretch.
    const std::string run = "\n \t" + std::string(20, ' ') + "\r\n\v\f" + std::string(17, ' ');
    // Texts with zero bytes are built with an explicit length, because a plain literal would end
    // at the first zero. One literal is split before "count" because a hex escape would otherwise
    // take in the letter c.
    for (const std::string& text : std::vector<std::string>{
             "name = a" + run + "object = { name = b count = many }" + run + "count = 3\n",
             "{ a = 1 }" + run + "name = z } } object = { name = y }" + run,
             "\xEF\xBB\xBFname = bom\ncount = }\nobject = { count = }" + run + "name = after",
             "name = x \xEF\xBB\xBF" "count = 3\n\xEF\xBB\xBF = 1" + run + "\xEF\xBB",
             "\n\n   \xEF\xBB\xBFname = late" + run + "count",
             "object = { name = deep object = {" + run + "count = 1",
             "count =" + run,
             "name = \"open" + run + "string",
             "count = 1 } } object = { } count = 2 }" + run + "}",
             "object = { count = { 1 2 } name = { a = b } }" + run + "name" + run + "=" + run + "v",
             "# note\nname = a ; x\n!y\ncount = 2#z" + run + "object = { name = c }#",
             std::string("count = \0\n", 10) + run + "name = \xFF\x80" + run + std::string("\0\0", 2),
         }) {
        CLogRecorder log;
        // Each tree records into its own list, so the order of after-read can be compared as well
        // as the contents.
        std::vector<std::string> fileFinished, bytesFinished;
        CNode fromFile(&fileFinished), fromBytes(&bytesFinished);
        CMemoryReader file(text);
        CReader bytes(new CTextLexer("saved.zam", CMemoryBuffer(text.data(), text.size())), "UNNAMED_SESSION");
        CallRead(fromFile, *file);
        CallRead(fromBytes, bytes);
        // The error text is compared and not the log, since log entries name the file and the two
        // readers have different names.
        EXPECT_EQ(bytes.GetErrorText(), file->GetErrorText()) << text;
        EXPECT_EQ(bytesFinished, fileFinished) << text;
        const auto write = [](const CNode& node) { return WriteToString(false, [&](CWriter& w) { node.WriteContents(w); }); };
        // Writing both trees compares them with all their children at once. WriteContents puts out
        // just the members, without a key or braces around them.
        EXPECT_EQ(write(fromBytes), write(fromFile)) << text;
        // However broken the text is, the reader must get to the end of the input. Stray braces at
        // the top level must not stop it early.
        EXPECT_TRUE(bytes.IsEndOfFile()) << text;
    }
}
