// The binary token stream: the encoding byte by byte, decoding back, and broken streams (a kind beyond
// the keywords in use, truncated payloads, overlong strings, random bytes).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "persist/binarylexer.h"
#include "persist/keywords.h"

namespace {

using TBytes = std::vector<uint8_t>;

// The bytes are taken while the file object still exists, so what WriteBinaryToken writes has to
// reach the buffer without waiting for the file to be destroyed.
TBytes Encode(const std::vector<CToken>& tokens) {
    CMemoryBuffer buffer;
    CMemoryFile file(&buffer, true, CFile::MODE_BINARY);
    for (const CToken& token : tokens) WriteBinaryToken(file, token);
    return buffer.GetBytes();
}

// A binary lexer over bytes that live as long as the lexer.
struct SBinaryInput {
    explicit SBinaryInput(const TBytes& bytes)
        : buffer(bytes.data(), bytes.size()), lexer(new CMemoryFile(&buffer, false, CFile::MODE_BINARY)) {}
    // Declared before the lexer, so it is built first and destroyed last. The lexer's file holds a
    // pointer to it, and the other order would leave that pointer dangling during destruction.
    CMemoryBuffer buffer;
    CBinaryLexer lexer;
};

// Stops at the first NextToken that returns false, be it the end of the input or an error, so a
// broken stream shows up as a shorter list. The tokens outlive the input, so their texts must not
// point into its buffer.
std::vector<CToken> Decode(const TBytes& bytes) {
    SBinaryInput input(bytes);
    std::vector<CToken> tokens;
    while (input.lexer.NextToken()) tokens.push_back(input.lexer.GetToken());
    return tokens;
}

// Lets a token that needs a setter be built inside an initializer list. It takes a plain function
// pointer, so only lambdas without captures fit.
CToken Make(void (*build)(CToken&)) {
    CToken token;
    build(token);
    return token;
}

}  // namespace

TEST(BinaryStream, EncodesTokens) {
    struct Case { const char* name; std::vector<CToken> tokens; TBytes bytes; };
    // A kind takes two bytes, low byte first: 432 is 0x01B0 and becomes B0 01. Numbers follow in
    // four bytes in the same order, so 4000000000, which is 0xEE6B2800, becomes 00 28 6B EE. A
    // bool has one byte, and a string has a two-byte length before its characters. Layout tokens
    // write nothing, which is why the line feed in the first case leaves no bytes.
    for (const auto& c : std::vector<Case>{
             {"key = 5 and a line feed",
              {CToken(432, "yes"), CToken(1, "="), Make([](CToken& t) { t.SetInt(5); }), CToken(16, "\n")},
              {0xB0, 0x01, 0x01, 0x00, 0x0C, 0x00, 0x05, 0x00, 0x00, 0x00}},
             {"bool", {Make([](CToken& t) { t.SetBool(true); })}, {0x0E, 0x00, 0x01}},
             {"bool false", {Make([](CToken& t) { t.SetBool(false); })}, {0x0E, 0x00, 0x00}},
             {"float", {Make([](CToken& t) { t.SetFloat(1.5f); })}, {0x0D, 0x00, 0x00, 0x00, 0xC0, 0x3F}},
             {"int", {Make([](CToken& t) { t.SetInt(-1); })}, {0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
             {"empty string", {Make([](CToken& t) { t.SetString(""); })}, {0x0F, 0x00, 0x00, 0x00}},
             {"string", {Make([](CToken& t) { t.SetString("ab"); })}, {0x0F, 0x00, 0x02, 0x00, 'a', 'b'}},
             {"unsigned", {Make([](CToken& t) { t.SetUnsigned(4000000000u); })}, {0x14, 0x00, 0x00, 0x28, 0x6B, 0xEE}},
             {"unsigned from -1", {CToken(20, "-1")}, {0x14, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
             {"fixed point as a number of thousandths", {CToken(12, "-1500")}, {0x0C, 0x00, 0x24, 0xFA, 0xFF, 0xFF}},
             {"last keyword", {CToken(1121, "args")}, {0x61, 0x04}},
             {"layout", {CToken(16, "\n"), CToken(17, "    "), CToken(18, " ")}, {}},
         }) {
        EXPECT_EQ(Encode(c.tokens), c.bytes) << c.name;
    }
}

TEST(BinaryStream, DecodesTokens) {
    struct Case { TBytes bytes; int kind; const char* text; };
    // The unsigned kind 0x14 comes back as kind 12, with a text beyond the signed range. The float
    // nearest to 0.1 must read "0.1" and not its longer exact value. Layout kinds are decoded when
    // they occur in a stream, although WriteBinaryToken leaves them out.
    for (const auto& c : std::vector<Case>{
             {{0x0C, 0x00, 0x05, 0x00, 0x00, 0x00}, 12, "5"},
             {{0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 12, "-1"},
             {{0x14, 0x00, 0x00, 0x28, 0x6B, 0xEE}, 12, "4000000000"},
             {{0x0D, 0x00, 0x00, 0x00, 0xC0, 0x3F}, 13, "1.5"},
             {{0x0D, 0x00, 0xCD, 0xCC, 0xCC, 0x3D}, 13, "0.1"},
             {{0x0E, 0x00, 0x01}, 14, "yes"},
             {{0x0E, 0x00, 0x00}, 14, "no"},
             {{0x0F, 0x00, 0x03, 0x00, 'a', '\n', 'b'}, 15, "a\nb"},
             {{0x0F, 0x00, 0x00, 0x00}, 15, ""},
             {{0x61, 0x04}, 1121, "args"},
             {{0x0B, 0x00}, 11, "id"},
             {{0x01, 0x00}, 1, "="},
             {{0x04, 0x00}, 4, "}"},
             // Every kind below the unsigned one that carries no payload has the keyword table's text.
             {{0x00, 0x00}, 0, ""},
             {{0x02, 0x00}, 2, "\""},
             {{0x03, 0x00}, 3, "{"},
             {{0x05, 0x00}, 5, "("},
             {{0x06, 0x00}, 6, ")"},
             {{0x07, 0x00}, 7, ""},
             {{0x08, 0x00}, 8, ","},
             {{0x09, 0x00}, 9, "#"},
             {{0x0A, 0x00}, 10, ""},
             {{0x10, 0x00}, 16, "\n"},
             {{0x11, 0x00}, 17, "    "},
             {{0x12, 0x00}, 18, " "},
             {{0x13, 0x00}, 19, ""},
             {{0xC2, 0x00}, 194, ""},
         }) {
        const std::vector<CToken> tokens = Decode(c.bytes);
        ASSERT_EQ(tokens.size(), 1u) << c.text;
        EXPECT_EQ(tokens[0].GetKind(), c.kind) << c.text;
        EXPECT_STREQ(tokens[0].GetText(), c.text);
    }
}

TEST(BinaryStream, RoundTripsAMessage) {
    const std::vector<CToken> message = {
        CToken(197, "ordertype"), CToken(1, "="), CToken(3, "{"), CToken(16, "\n"), CToken(17, "    "),
        CToken(26, "name"), CToken(1, "="), Make([](CToken& t) { t.SetString("Aldmark \"north\""); }),
        Make([](CToken& t) { t.SetFloat(-2.25f); }), Make([](CToken& t) { t.SetBool(false); }),
        CToken(4, "}")};
    const std::vector<CToken> decoded = Decode(Encode(message));
    // Eleven tokens go in and nine come out, as the line feed and the indentation are not written.
    // The quotes inside the string survive because its end is given by its length, not by a
    // closing quote.
    const std::vector<std::pair<int, std::string>> expected = {
        {197, "ordertype"}, {1, "="}, {3, "{"}, {26, "name"}, {1, "="}, {15, "Aldmark \"north\""},
        {13, "-2.25"}, {14, "no"}, {4, "}"}};
    ASSERT_EQ(decoded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(decoded[i].GetKind(), expected[i].first) << i;
        EXPECT_EQ(decoded[i].GetText(), expected[i].second) << i;
    }
}

TEST(BinaryStream, RuntimeKeywordsTravelAsTheirIds) {
    const int id = GetOrAddKeyword("binary_stream_test_name");
    const TBytes bytes = Encode({CToken(id, "binary_stream_test_name")});
    // The id depends on what was added before, so the expected bytes are computed from it. With
    // only the built-in keywords loaded it would be 1122, written as 62 04.
    EXPECT_EQ(bytes, (TBytes{static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)}));
    // The stream holds the id alone and the text comes from the keyword table, so decoding has to
    // happen before the table is cleared below.
    const std::vector<CToken> tokens = Decode(bytes);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_STREQ(tokens[0].GetText(), "binary_stream_test_name");
    ClearKeywords();  // back to the built-in keywords only
    InitLexerKeywords();
}

TEST(BinaryStream, EndOfInputWithinAKind) {
    // One byte is half a kind. It counts as the end of the input and gives no token, even though
    // 0x0B would be the low byte of "id".
    SBinaryInput input({0x0B});
    EXPECT_TRUE(input.lexer.IsBinary());
    EXPECT_EQ(input.lexer.Peek().GetKind(), TOKEN_END);
    EXPECT_FALSE(input.lexer.NextToken());
    EXPECT_TRUE(Decode({}).empty());
}

TEST(BinaryStream, KindBeyondTheKeywordsInUseIsAnError) {
    CLogRecorder log;
    InitLexerKeywords();
    // The next free id is the smallest kind that no keyword uses, so this checks the exact limit;
    // 0xFFFF further down is the largest kind that two bytes can hold.
    const int beyond = GetNextFreeKeywordId();
    // A valid token, then the unknown kind, then bytes that would decode well: nothing after the
    // unknown kind is taken.
    SBinaryInput input({0x01, 0x00, static_cast<uint8_t>(beyond & 0xFF), static_cast<uint8_t>(beyond >> 8), 0x01, 0x00});
    EXPECT_TRUE(input.lexer.NextToken());
    EXPECT_FALSE(input.lexer.NextToken());
    // The error is final: asking again neither moves on to the "=" that follows nor logs a second
    // message, which the count of one below confirms.
    EXPECT_FALSE(input.lexer.NextToken());
    EXPECT_EQ(input.lexer.Peek().GetKind(), TOKEN_END);
    const std::vector<std::string> errors = log.Lines(LOG_OSTREL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unknown token kind " + std::to_string(beyond)), std::string::npos) << errors[0];

    EXPECT_TRUE(Decode({0xFF, 0xFF}).empty());
}

TEST(BinaryStream, BoolByteOtherThanZeroOrOneIsAnError) {
    CLogRecorder log;
    // Unlike a truncated payload, a wrong bool byte gives no token at all, and the valid "=" after
    // it is not reached.
    EXPECT_TRUE(Decode({0x0E, 0x00, 0x02, 0x01, 0x00}).empty());
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Binary stream broken: bool byte 2"));
}

TEST(BinaryStream, TruncatedPayloadsGiveThePresetValueAndEndTheStream) {
    struct Case { TBytes bytes; int kind; const char* text; };
    // The token itself is still delivered, with 0, "no" or an empty text instead of a value pieced
    // together from the bytes present. In the last case the length says 5 but four bytes remain,
    // and the final 01 00 must not turn into a "=" token.
    for (const auto& c : std::vector<Case>{
             {{0x0C, 0x00, 0x05, 0x00, 0x01}, 12, "0"},
             {{0x14, 0x00, 0x05}, 12, "0"},
             {{0x0D, 0x00}, 13, "0"},
             {{0x0E, 0x00}, 14, "no"},
             {{0x0F, 0x00, 0x01}, 15, ""},
             {{0x0F, 0x00, 0x05, 0x00, 'a', 'b', 0x01, 0x00}, 15, ""},
         }) {
        const std::vector<CToken> tokens = Decode(c.bytes);
        ASSERT_EQ(tokens.size(), 1u) << c.text;  // the leftover bytes are never read as kinds
        EXPECT_EQ(tokens[0].GetKind(), c.kind);
        EXPECT_STREQ(tokens[0].GetText(), c.text);
    }
}

TEST(BinaryStream, OverlongStringsKeep255BytesAndStayInStep) {
    // The length is 0x012C. The reader has to skip the 45 bytes it does not keep, or the first two
    // 'x' would be read as the next kind.
    TBytes bytes = {0x0F, 0x00, 0x2C, 0x01};  // 300 bytes follow
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<uint8_t>(i < 255 ? 'k' : 'x'));
    bytes.insert(bytes.end(), {0x01, 0x00});
    const std::vector<CToken> tokens = Decode(bytes);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].GetText(), std::string(255, 'k'));
    EXPECT_EQ(tokens[1].GetKind(), TOKEN_EQUALS);

    // Written from a token, a string never exceeds 255 bytes.
    const TBytes written = Encode({CToken(15, std::string(400, 'z'))});
    // Two bytes for the kind, two for the length and the cut text: 259 in all.
    EXPECT_EQ(written.size(), 4u + 255u);
}

TEST(BinaryStream, RandomBytesNeverBreakIt) {
    // Broken streams log errors, and thousands of rounds would flood the output.
    SetLogOutput(new CNullLogOutput);
    // A fixed seed makes each run use the same bytes, so a failure can be repeated.
    std::mt19937 random(1492);
    // Only about one in sixty random byte pairs is a kind below 1122, so purely random streams
    // mostly end at once. Even rounds therefore draw from bytes that often form valid kinds and
    // reach the code that reads payloads.
    const uint8_t kinds[] = {1, 3, 4, 12, 13, 14, 15, 20, 0x61, 0x04, 0xB0, 0x01, 0, 0xFF};
    for (int round = 0; round < 3000; ++round) {
        TBytes bytes(random() % 400);
        for (uint8_t& b : bytes)
            b = round % 2 ? static_cast<uint8_t>(random()) : kinds[random() % sizeof kinds];
        SBinaryInput input(bytes);
        // Each token uses up at least the two bytes of its kind, so there can never be more tokens
        // than bytes. The bound stops a lexer that returns tokens without moving on.
        size_t count = 0;
        while (input.lexer.NextToken()) ASSERT_LE(++count, bytes.size());
        EXPECT_EQ(input.lexer.Peek().GetKind(), TOKEN_END);
    }
    SetLogOutput(nullptr);
}
