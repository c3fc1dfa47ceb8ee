// The persistent-object protocol: the read loop, the exact error log of a file, errors that spoil only
// their own block, after-read order, and byte-identical round trips of every value kind in both
// encodings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "file/memorybuffer.h"
#include "persist/color.h"
#include "readersupport.h"
#include "testsupport.h"

namespace {

// Reads a whole text as the top-level object of a file.
void ReadText(CPersistent& object, const std::string& text) {
    // The text has no key and no braces around it: CallRead starts on a fresh reader and takes the
    // whole input as the object's body. The reader ends with this function, so a test that
    // inspects its errors afterwards builds its own.
    CMemoryReader reader(text);
    CallRead(object, *reader);
}

// One member of every value kind the writer and the reader know.
class CEverything : public CPersistent {
public:
    // HandleToken finds a member by its key alone, so each key here belongs to one member and
    // needs a matching case there. The order matters only for the bytes, which the round trip
    // compares.
    void WriteContents(CWriter& writer) const override {
        writer.WriteInt(KW_COUNT, count);
        writer.WriteUnsigned(KW_RANK, rank);
        writer.WriteFloat(KW_SCALE, scale);
        writer.WriteFixed(KW_VALUE, fixed);
        writer.WriteBool(KW_AI, ai);
        writer.WriteString(KW_NAME, name);
        writer.WriteKeywordValue(KW_FLAGS, keyword);
        writer.WriteObjectIdField(KW_ID, objectId);
        writer.WritePoint(KW_POSITION, pointX, pointY);
        writer.WritePointF(KW_X, pointF[0], pointF[1]);
        // The color writes just its value, so the key has to go out first. WriteObject below does
        // both in one call.
        writer.WriteKey(KW_COLOR);
        color.Write(writer);
        // In the text round trip the blob stays empty in the object read back. Both texts lack the
        // key, so they can still be identical.
        if (writer.IsBinary()) writer.WriteBlob(KW_DATA, blob);
        writer.WriteObject(KW_OBJECT, child);
    }
    void HandleToken(CReader& reader, int32_t kind) override {
        switch (kind) {
            case KW_COUNT: reader.ReadInt(count); break;
            case KW_RANK: reader.ReadUnsigned(rank); break;
            case KW_SCALE: reader.ReadFloat(scale); break;
            case KW_VALUE: reader.ReadFixedPoint(fixed); break;
            case KW_AI: reader.ReadBool(ai); break;
            case KW_NAME: reader.ReadString(name); break;
            // The value token's kind is taken as it is, without a typed read, so no error is
            // recorded here whatever the word is.
            case KW_FLAGS: keyword = reader.GetValue().GetKind(); break;
            case KW_ID: reader.ReadObjectId(objectId); break;
            case KW_POSITION: reader.ReadPoint(pointX, pointY); break;
            case KW_X: reader.ReadPointF(pointF[0], pointF[1]); break;
            // A nested object reads from the same reader up to its own closing brace, after which
            // this object's loop goes on with the next key.
            case KW_COLOR: CallRead(color, reader); break;
            case KW_DATA: reader.ReadBlob(blob); break;
            case KW_OBJECT: CallRead(child, reader); break;
            default: CPersistent::HandleToken(reader, kind); break;
        }
    }

    // The scalar defaults differ from the values MakeEverything sets, so a key that is lost on the
    // way shows as a mismatch.
    int32_t count = 0;
    uint32_t rank = 0;
    float scale = 0;
    int32_t fixed = 0;
    bool ai = false;
    std::string name;
    int32_t keyword = 0;
    SObjectId objectId;
    int32_t pointX = 0, pointY = 0;
    float pointF[2] = {};
    CColor color;
    CMemoryBuffer blob;
    CNode child;
};

CEverything MakeEverything() {
    CEverything e;
    // The smallest int32_t, spelled as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    e.count = -2147483647 - 1;
    // The largest uint32_t, which a detour through a signed 32-bit read could not carry.
    e.rank = 4294967295u;
    e.scale = -1234.56f;
    // A raw fixed-point value counts thousandths, so -500 stands for -0.5. The sign has to survive
    // although the whole part is zero.
    e.fixed = -500;
    e.ai = true;
    // Braces and the equals sign structure the text outside quotes. The name comes back unchanged
    // only if it is written in quotes and the lexer leaves quoted text alone.
    e.name = "Sverige # { } = ;";
    e.keyword = 433;
    e.objectId = {4713, 99};
    e.pointX = -3;
    e.pointY = 70000;
    e.pointF[0] = 0.125f;
    // Small enough that a text form with three decimals would turn it into 0.
    e.pointF[1] = 1e-05f;
    e.color = CColor(1.0f, 0.5f, 0.0f, 0.25f);
    // The cast wraps modulo 256, for example 20 * 13 = 260 becomes 4. As 13 is odd, 256 steps in a
    // row produce each byte value once, zero included.
    for (int i = 0; i < 700; ++i) e.blob.AppendByte(static_cast<uint8_t>(i * 13));
    e.child.name = "inner";
    e.child.count = 7;
    return e;
}

}  // namespace

TEST(Persistent, RoundTripsEveryValueKindToIdenticalBytes) {
    for (bool binary : {false, true}) {
        CEverything original = MakeEverything();
        std::string first = WriteToString(binary, [&](CWriter& w) { w.WriteObject(KW_OBJECT, original); });

        CEverything back;
        CMemoryReader reader(first, binary);
        // Here the text begins with the key of the object, so the reader must first step onto that
        // item. CallRead then finds the opening brace as its value.
        ASSERT_TRUE(reader->NextToken());
        CallRead(back, *reader);
        EXPECT_TRUE(reader->IsOk()) << reader->GetErrorText();
        EXPECT_EQ(back.count, original.count);
        EXPECT_EQ(back.rank, original.rank);
        EXPECT_EQ(back.scale, original.scale);
        EXPECT_EQ(back.fixed, original.fixed);
        EXPECT_EQ(back.ai, original.ai);
        EXPECT_EQ(back.name, original.name);
        EXPECT_EQ(back.keyword, original.keyword);
        EXPECT_EQ(back.objectId, original.objectId);
        // Members without a check of their own, such as pointX and the child's count, are covered
        // by the comparison of the two written forms below.
        EXPECT_EQ(back.pointY, original.pointY);
        EXPECT_EQ(back.pointF[1], original.pointF[1]);
        EXPECT_EQ(back.color.GetA(), 0.25f);
        if (binary) {
            EXPECT_EQ(back.blob.GetBytes(), original.blob.GetBytes());
        }
        EXPECT_EQ(back.child.name, "inner");

        // Writing the object read back catches what the single checks miss: a member that changed
        // or got lost gives different bytes.
        std::string second = WriteToString(binary, [&](CWriter& w) { w.WriteObject(KW_OBJECT, back); });
        EXPECT_EQ(second, first) << (binary ? "binary" : "text");
    }
}

TEST(Persistent, ReadsAKeyWhereverItStands) {
    // The two texts differ in the order of the keys and in the spaces around the equals sign,
    // neither of which may matter.
    for (const char* text : {"name = \"Castile\" count = 3\n", "count = 3\nname=\"Castile\"\n"}) {
        CNode node;
        ReadText(node, text);
        EXPECT_EQ(node.name, "Castile") << text;
        EXPECT_EQ(node.count, 3) << text;
    }
}

TEST(Persistent, LogsAnUnknownBlockAndListAndStillReadsTheKnownKeys) {
    WriteTestFile("common/x.txt",
                  "name = \"Aragon\"\n"
                  "mystery = { a = 1 b = { c = 2 } }\n"
                  "riddle = { 1 2 3 }\n"
                  "count = 4\n");
    CLogRecorder log;
    std::vector<std::string> finished;
    CNode node(&finished);
    {
        // The file was written with a forward slash and is opened with a backslash. The log entry
        // below repeats the name as it was given to the lexer.
        CReader reader(new CTextLexer("common\\x.txt"), "UNNAMED_SESSION");
        CallRead(node, reader);
        // One error for each unknown key. The items inside the skipped values, such as "a = 1" or
        // the bare 1 2 3, add none.
        EXPECT_EQ(reader.GetErrorCount(), 2u);
    }
    EXPECT_EQ(node.name, "Aragon");
    EXPECT_EQ(node.count, 4);
    // The node's own block had errors, so its after-read did not run, although the known keys were
    // stored.
    EXPECT_TRUE(finished.empty());
    // Both errors belong to the same block, so they share one log entry with a line for each.
    ASSERT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u);
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR)[0],
              "Error: \"Unexpected token: mystery, near line: 2\n"
              "Unexpected token: riddle, near line: 3\n"
              "\" in file: \"common\\x.txt\".\n");
}

TEST(Persistent, AnErrorSpoilsOnlyItsOwnBlockAndTheBlocksAroundIt) {
    CLogRecorder log;
    std::vector<std::string> finished;
    CNode root(&finished);
    ReadText(root,
             "name = root\n"
             "object = { name = first object = { name = deep } }\n"
             "object = { name = broken count = many object = { name = inside } }\n"
             "object = { name = later }\n");
    // Error-free blocks finish innermost first, later siblings included; the broken block and the
    // root around it skip their after-read.
    EXPECT_EQ(finished, (std::vector<std::string>{"deep", "first", "inside", "later"}));
    // The broken object stays in the tree as the second child; an error costs it the after-read,
    // not its place. "deep" and "inside" are children of children and do not count here.
    EXPECT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children[2]->name, "later");
    ASSERT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u);
    // "many" is no number, and its block stands on the third line of the text. Text read from
    // memory has no file name, hence the empty quotes.
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR)[0], "Error: \"Malformed token: many, near line: 3\n\" in file: \"\".\n");
}

TEST(Persistent, EachBrokenBlockLogsOnlyItsNewErrors) {
    CLogRecorder log;
    CNode root;
    ReadText(root,
             "object = { count = x }\n"
             "object = { count = y }\n"
             "oops = 1\n");
    // All blocks share one reader and its list of errors, yet each entry holds just what its own
    // block added. The two objects log as they close and the root logs last, so x, y and oops do
    // not repeat.
    ASSERT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 3u);
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR)[0], "Error: \"Malformed token: x, near line: 1\n\" in file: \"\".\n");
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR)[1], "Error: \"Malformed token: y, near line: 2\n\" in file: \"\".\n");
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR)[2], "Error: \"Unexpected token: oops, near line: 3\n\" in file: \"\".\n");
}

TEST(Persistent, AfterReadRunsInnermostFirstWithoutErrors) {
    CLogRecorder log;
    std::vector<std::string> finished;
    CNode root(&finished);
    // The names of b and a stand after their nested objects. They are still known when recorded,
    // because after-read waits for the end of the block.
    ReadText(root, "object = { object = { name = c } name = b } name = a\n");
    EXPECT_EQ(finished, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(log.Lines(LOG_OSTREL_ERROR).empty());
}

TEST(Persistent, BareValuesInsideABlockStayInThatBlock) {
    std::vector<std::string> finished;
    CNode root(&finished);
    ReadText(root, "object = { name = inner stray words } count = 2\n");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0]->name, "inner");
    EXPECT_EQ(root.count, 2);
    // The two bare words count as errors of the inner block, so neither it nor the root around it
    // runs its after-read, while name and count are still read.
    EXPECT_EQ(finished, (std::vector<std::string>{}));
}

TEST(Persistent, RootWriteReadsBackAndEndsAtItsBrace) {
    CNode node;
    node.name = "save";
    node.count = 12;
    auto child = std::make_unique<CNode>();
    child->name = "province";
    node.children.push_back(std::move(child));
    std::string text = WriteToString(false, [&](CWriter& w) { w.WriteRoot(node); });
    // WriteRoot puts out no key and no opening brace, and the members of the root are not
    // indented, but it does end with a closing brace. Nested blocks are indented by four spaces.
    EXPECT_EQ(text, "name=\"save\"\ncount=12\nobject={\n    name=\"province\"\n    count=0\n}\n}\n");

    CMemoryReader reader(text);
    CNode back;
    CallRead(back, *reader);
    EXPECT_TRUE(reader->IsOk());
    EXPECT_EQ(back.count, 12);
    ASSERT_EQ(back.children.size(), 1u);
    EXPECT_EQ(back.children[0]->name, "province");
    // The final brace closes the root without an error and nothing is left behind it. A stray
    // brace with more text after it is an error instead, as the typo cases show.
    EXPECT_TRUE(reader->IsEndOfFile());
}

TEST(Persistent, ABlockCutShortByTheEndOfInputEndsLikeAComplete) {
    std::vector<std::string> finished;
    CNode root(&finished);
    ReadText(root, "name = a object = { name = b count = 3\n");
    EXPECT_EQ(root.children.at(0)->count, 3);
    // The end of input closes both open blocks, first b and then a. The missing brace is not
    // treated as an error, or after-read would have been skipped.
    EXPECT_EQ(finished, (std::vector<std::string>{"b", "a"}));
}

// Three typos of a hand-edited file: each spoils only its own item, with one error, and the objects
// and keys after it are read as written.
TEST(Persistent, ATypoSpoilsOnlyItsOwnItem) {
    struct Case { const char* typo; const char* text; const char* error; };
    // The list type is spelled out because nested braces alone give the loop nothing to deduce an
    // element type from.
    for (auto c : std::initializer_list<Case>{
             {"a block where a number goes", "object = { count = { 1 2 } name = b } count = 5", "Malformed token: {"},
             {"a block without a key", "object = { name = a { x = 1 } } object = { name = b } count = 5",
              "Unexpected token: {"},
             {"a missing value", "object = { name = a count = } object = { name = b } count = 5",
              "Malformed token: count"},
             {"a stray closing brace at the top level", "object = { name = a } } object = { name = b } count = 5",
              "Unexpected token: }"},
         }) {
        CMemoryReader reader(c.text);
        CNode root;
        CallRead(root, *reader);
        // The count stands last in each text, so the value 5 shows that the reader found its way
        // back to the top level after the typo.
        EXPECT_EQ(root.count, 5) << c.typo;
        ASSERT_FALSE(root.children.empty()) << c.typo;
        // The first case has a single child and the others have two. In each of them the last
        // child is the one that has to be intact.
        EXPECT_EQ(root.children.back()->name, "b") << c.typo;
        ASSERT_EQ(reader->GetErrorCount(), 1u) << c.typo;
        EXPECT_EQ(reader->GetErrors()[0].GetText(), std::string(c.error) + ", near line: 1") << c.typo;
        EXPECT_TRUE(reader->IsEndOfFile()) << c.typo;
    }
}

// A broken or hostile file costs neither memory nor log lines without end: the reader keeps the first
// 100 errors, and beyond them a whole file gets one summary line, however its errors are spread.
TEST(Persistent, ErrorsBeyondTheFirst100AreOneSummaryLinePerFile) {
    struct Case {
        const char* name;
        std::string text;
        size_t errors;
        size_t lines;  // error lines before the summary
    };
    std::string strays;
    // These errors all belong to the root block, so the kept ones share one log entry: one line
    // plus the summary makes two.
    for (int32_t i = 0; i < 200000; ++i) strays += "}\n";
    std::string blocks;
    // Each block has one error and logs it on its own. The first 100 blocks get an entry each, and
    // the other 900 appear only in the summary.
    for (int32_t i = 0; i < 1000; ++i) blocks += "object = { count = x }\n";
    std::string few;
    // Exactly at the limit nothing is dropped, so there must be no summary line.
    for (int32_t i = 0; i < 100; ++i) few += "object = { count = x }\n";
    const std::vector<Case> cases{
        {"200000 stray braces", "count = 1\n" + strays + "count = 2\n", 200000, 1},
        {"a thousand broken blocks", blocks, 1000, 100},
        {"exactly the kept errors", few, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogRecorder log;
        CMemoryReader reader(c.text);
        CNode root;
        CallRead(root, *reader);
        EXPECT_EQ(reader->GetErrorCount(), c.errors);
        // The count goes on past the limit while the list stops growing: 1000 errors are counted
        // and 100 kept.
        EXPECT_EQ(reader->GetErrors().size(), std::min<size_t>(c.errors, CReader::MAXIMUM_KEPT_ERRORS));
        const std::vector<std::string> lines = log.Lines(LOG_OSTREL_ERROR);
        const bool summed = c.errors > CReader::MAXIMUM_KEPT_ERRORS;
        // The bool adds 0 or 1. For the thousand blocks that gives 100 + 1 = 101 entries, for the
        // hundred blocks 100.
        ASSERT_EQ(lines.size(), c.lines + summed);
        if (summed)
            EXPECT_EQ(lines.back(), "... " + std::to_string(c.errors - CReader::MAXIMUM_KEPT_ERRORS) +
                                        " more errors suppressed in file: \"\".\n");
        // The text of the errors says how many more there are.
        const std::string text = reader->GetErrorText();
        EXPECT_EQ(text.find("... ") != std::string::npos, summed);
    }
}
