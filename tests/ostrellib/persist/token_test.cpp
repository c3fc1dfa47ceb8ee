// Tokens: building their texts, converting them back, the sscanf-like scans and fixed-point texts,
// all in the C locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "persist/token.h"

namespace {

// Builds a string token whatever the text looks like, so the conversions below are judged by the
// characters alone and not by a numeric kind.
CToken Text(const char* text) {
    CToken token;
    token.SetCString(text);
    return token;
}

}  // namespace

TEST(Token, BuildsKindsAndTexts) {
    // One token serves the whole table, so each build also has to replace the kind and text left
    // by the row before.
    CToken token;
    EXPECT_EQ(token.GetKind(), TOKEN_NONE);
    EXPECT_STREQ(token.GetText(), "");

    // The builders are lambdas without captures, which convert to plain function pointers. A
    // keyword's kind is its own id, as the row with 413 shows; the value kinds have fixed small
    // numbers.
    struct Case { void (*build)(CToken&); int kind; const char* text; };
    for (auto c : std::initializer_list<Case>{
             {[](CToken& t) { t.SetInt(-42); }, 12, "-42"},
             {[](CToken& t) { t.SetInt(std::numeric_limits<int32_t>::min()); }, 12, "-2147483648"},
             {[](CToken& t) { t.SetUnsigned(4294967295u); }, 20, "4294967295"},
             {[](CToken& t) { t.SetFloat(1.5f); }, 13, "1.500000"},
             {[](CToken& t) { t.SetFloat(-0.25f); }, 13, "-0.250000"},
             {[](CToken& t) { t.SetBool(true); }, 14, "yes"},
             {[](CToken& t) { t.SetBool(false); }, 14, "no"},
             {[](CToken& t) { t.SetString("a b"); }, 15, "a b"},
             {[](CToken& t) { t.SetCString(""); }, 15, ""},
             {[](CToken& t) { t.SetKeyword(413, "culture"); }, 413, "culture"}}) {
        c.build(token);
        EXPECT_EQ(token.GetKind(), c.kind) << c.text;
        EXPECT_STREQ(token.GetText(), c.text);
        EXPECT_TRUE(token.IsKind(c.kind));
    }
}

// A cleared token is the one Set(TOKEN_NONE, "", 0) leaves, whatever it held before, and copies as one.
TEST(Token, ClearLeavesNoToken) {
    // The earlier texts run from empty to the 255 characters a token holds at most, with lengths
    // on both sides of 32 in between.
    for (const std::string& before : {std::string(), std::string("first"), std::string(31, 'a'),
                                      std::string(32, 'b'), std::string(255, 'c')}) {
        CToken cleared(413, before);
        cleared.Clear();
        // A twin with the same history is emptied through Set, so the two ways can be compared
        // directly.
        CToken set(413, before);
        set.Set(TOKEN_NONE, "", 0);
        EXPECT_EQ(cleared.GetKind(), set.GetKind()) << before;
        EXPECT_STREQ(cleared.GetText(), "") << before;
        EXPECT_EQ(cleared.GetLength(), set.GetLength()) << before;
        // The target holds another kind and a longer text beforehand, so anything CopyFrom-like
        // copying left behind would show.
        CToken copy(15, "other");
        copy.SetFrom(cleared);
        EXPECT_TRUE(copy.IsKind(TOKEN_NONE)) << before;
        EXPECT_STREQ(copy.GetText(), "") << before;
        EXPECT_EQ(copy.GetLength(), 0u) << before;
    }
}

TEST(Token, LongTextsKeepTheirFirst255Characters) {
    // The cut falls exactly where the a's end, so a single b in the result would mean that too
    // much was kept or the wrong end was dropped.
    const std::string text = std::string(255, 'a') + std::string(45, 'b');
    CToken token;
    token.SetString(text);
    EXPECT_EQ(std::string(token.GetText()), std::string(255, 'a'));
    token.SetCString(text.c_str());
    EXPECT_EQ(std::string(token.GetText()), std::string(255, 'a'));
    token.SetKeyword(1122, text);
    EXPECT_EQ(std::string(token.GetText()).size(), 255u);
    // The constructor cuts the text like the setters. The temporary token lives until the
    // comparison is done, so its text pointer is still valid there.
    EXPECT_EQ(CToken(15, text).GetText(), std::string(255, 'a'));
}

TEST(Token, FixedPointTextsRoundTrip) {
    struct Case { int32_t raw; const char* text; };
    // The raw value counts thousandths. For -500 the whole part is -500 / 1000 = 0, which carries
    // no sign, so the minus has to come from the raw value itself. The lowest int is listed
    // because its positive counterpart does not fit 32 bits.
    for (auto c : std::initializer_list<Case>{{-500, "-0.500"}, {-1500, "-1.500"}, {1005, "1.005"}, {0, "0.000"},
                                              {7, "0.007"}, {-7, "-0.007"}, {123456, "123.456"},
                                              {std::numeric_limits<int32_t>::min(), "-2147483.648"},
                                              {std::numeric_limits<int32_t>::max(), "2147483.647"}}) {
        CToken token;
        token.SetFixed(c.raw);
        EXPECT_EQ(token.GetKind(), TOKEN_REAL);
        EXPECT_STREQ(token.GetText(), c.text);
        // Starts at a value that no row expects, so even the row for 0 proves that the parse wrote
        // its result.
        int32_t raw = 1;
        EXPECT_TRUE(token.ParseFixed(raw)) << c.text;
        EXPECT_EQ(raw, c.raw) << c.text;
    }
}

// The wide reading is the same number before ParseFixed holds it to the 32-bit range.
TEST(Token, ParsesFixedPointTexts) {
    constexpr int32_t most = std::numeric_limits<int32_t>::max();
    constexpr int32_t least = std::numeric_limits<int32_t>::min();
    struct Case { const char* text; int32_t raw; int64_t wide; bool ok; };
    // The whole part is read like a C literal, so 0x10 is 16 and 010 is 8, and it is held to the
    // 32-bit range before it is multiplied by 1000. Three decimals count and later ones are
    // dropped: 1.12345 gives 1123. In -0.5 the sign applies to the fraction although the whole
    // part is 0. Decimals followed by another character are taken as they stand, so 1.5x gives
    // 1005. A text without a leading whole number, such as .5, is refused.
    for (auto c : std::initializer_list<Case>{{"7", 7000, 7000, true}, {"1.5", 1500, 1500, true},
                                              {"1.05", 1050, 1050, true}, {"1.12345", 1123, 1123, true},
                                              {"0x10", 16000, 16000, true}, {"1.0", 1000, 1000, true},
                                              {"-0.5", -500, -500, true}, {"-1.25", -1250, -1250, true},
                                              {"3.", 3000, 3000, true}, {"2147483.647", most, most, true},
                                              {"2147483.648", most, 2147483648, true},
                                              {"-2147483.649", least, -2147483649, true},
                                              {"99999999999", most, int64_t{most} * 1000, true},
                                              {"-0.05", -50, -50, true}, {"12.0500", 12050, 12050, true},
                                              {"010.5", 8500, 8500, true}, {"-0", 0, 0, true},
                                              {"1.5x", 1005, 1005, true}, {"1.2345x", 1234, 1234, true},
                                              {" 2.5", 2500, 2500, true}, {"+2.5", 2500, 2500, true},
                                              {"2a.5", 2500, 2500, true}, {"2a", 2000, 2000, true},
                                              {"999999999.999", most, 999999999999, true},
                                              {"1000000000", most, 1000000000000, true},
                                              {"999999999999999999999999999999.5", most, int64_t{most} * 1000 + 500, true},
                                              {"-99999999999999999999999999.5", least, int64_t{least} * 1000 - 500, true},
                                              {".5", 0, 0, false}, {"abc", 0, 0, false}, {"", 0, 0, false}}) {
        // Both results start at -1, which no successful row expects, so a refused text is seen to
        // leave its target untouched.
        int32_t raw = -1;
        int64_t wide = -1;
        EXPECT_EQ(Text(c.text).ParseFixed(raw), c.ok) << c.text;
        EXPECT_EQ(raw, c.ok ? c.raw : -1) << c.text;
        // The wide form goes beyond 32 bits where the other stops: 2147483.648 gives 2147483648
        // here and 2147483647 there.
        EXPECT_EQ(Text(c.text).ParseWideFixed(wide), c.ok) << c.text;
        EXPECT_EQ(wide, c.ok ? c.wide : -1) << c.text;
    }
}

TEST(Token, ConvertsToNumbers) {
    struct Case { const char* text; int32_t integer; float real; };
    // The two conversions read the same text differently. ToInt is decimal only, so it stops at
    // the x of 0x10 and at the e of 1e39, giving 0 and 1, while ToFloat gives 16 and infinity.
    // Integers out of range are held to the nearest limit, and a text without a number is 0.
    for (auto c : std::initializer_list<Case>{{"12abc", 12, 12.0f}, {"abc", 0, 0.0f}, {"-7", -7, -7.0f},
                                              {"  3.75", 3, 3.75f}, {"0x10", 0, 16.0f}, {"", 0, 0.0f},
                                              {"99999999999", std::numeric_limits<int32_t>::max(), 99999999999.0f},
                                              {"1e39", 1, std::numeric_limits<float>::infinity()},
                                              // Around the plain form of nine digits without a leading zero.
                                              {"0", 0, 0.0f}, {"-0", 0, 0.0f}, {"007", 7, 7.0f},
                                              {"-999999999", -999999999, -999999999.0f},
                                              {"1234567890", 1234567890, 1234567890.0f},
                                              {"-2147483649", std::numeric_limits<int32_t>::min(), -2147483649.0f},
                                              {"12 ", 12, 12.0f}}) {
        EXPECT_EQ(Text(c.text).ToInt(), c.integer) << c.text;
        // Exact comparison works because the expected literals are rounded to float in the same
        // way as the converted texts.
        EXPECT_EQ(Text(c.text).ToFloat(), c.real) << c.text;
    }
}

TEST(Token, ConvertsToBoolAndString) {
    struct Case { const char* text; bool ok; bool value; };
    // Only the whole words yes and no count, in either case; "yess", "1" and "true" are refused.
    for (auto c : std::initializer_list<Case>{{"yes", true, true}, {"YES", true, true}, {"No", true, false},
                                              {"no", true, false}, {"1", false, false}, {"true", false, false},
                                              {"yess", false, false}, {"", false, false}}) {
        // Starts as the opposite of the expected value, so a successful conversion has to change
        // it and a failed one must not.
        bool value = !c.value;
        const bool before = value;
        EXPECT_EQ(Text(c.text).ToBool(value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : before) << c.text;
    }
    std::string text = "old";
    EXPECT_TRUE(Text("new text").ToString(text));
    EXPECT_EQ(text, "new text");
}

TEST(Token, ScansIntegersAsTheCLibraryDoes) {
    struct Case { const char* text; bool ok; int32_t value; };
    // Unlike ToInt, the scan picks the base from the prefix: 010 is 8, 0x1F is 31, and 08 stops at
    // the 8 and gives 0. An empty or blank text counts as success yet stores nothing, in line with
    // sscanf, which returns the nonzero EOF when the input ends before a conversion. A text that
    // does not match fails.
    for (auto c : std::initializer_list<Case>{{"010", true, 8}, {"0x1F", true, 31}, {"-12", true, -12},
                                              {" 12abc", true, 12}, {"+5", true, 5}, {"", true, 99},
                                              {"  ", true, 99}, {"abc", false, 99}, {"-", false, 99},
                                              // Around the plain form of nine digits without a leading zero.
                                              {"0", true, 0}, {"-0", true, 0}, {"08", true, 0},
                                              {"999999999", true, 999999999}, {"-999999999", true, -999999999},
                                              {"2147483648", true, std::numeric_limits<int32_t>::max()},
                                              {"-2147483649", true, std::numeric_limits<int32_t>::min()},
                                              {"12 ", true, 12}, {"-07", true, -7}}) {
        // The 99 reappears in the table wherever the scan must leave its target alone.
        int32_t value = 99;
        EXPECT_EQ(Text(c.text).ScanInt(value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(Token, ScansUnsignedValues) {
    struct Case { const char* text; bool ok; uint32_t value; uint16_t shortValue; };
    // The short form keeps the low 16 bits: 4000000000 is 0xEE6B2800 and gives 0x2800, and 65537
    // gives 1. Negative texts wrap, so -1 becomes the largest value, and 4294967296 wraps to 0
    // instead of stopping at the limit.
    for (auto c : std::initializer_list<Case>{{"4000000000", true, 4000000000u, 0x2800},
                                              {"65537", true, 65537, 1}, {"-1", true, 4294967295u, 0xFFFF},
                                              {"", true, 7, 0}, {"x", false, 7, 0},
                                              // Around the plain form of nine digits without a leading zero.
                                              {"0", true, 0, 0}, {"-0", true, 0, 0}, {"007", true, 7, 7},
                                              {"999999999", true, 999999999u, 0xC9FF},
                                              {"-5", true, 4294967291u, 0xFFFB},
                                              {"4294967296", true, 0, 0}, {"12 ", true, 12, 12}}) {
        // The two targets behave differently when nothing is scanned: the 32-bit one keeps its 7,
        // while the short one is set to 0, for the empty text as well as for "x".
        uint32_t value = 7;
        uint16_t shortValue = 7;
        EXPECT_EQ(Text(c.text).ScanUnsigned(value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(Text(c.text).ScanUnsignedShort(shortValue), c.ok) << c.text;
        EXPECT_EQ(shortValue, c.shortValue) << c.text;
    }
}

TEST(Token, ScansFloatsAndDigits) {
    struct Case { const char* text; bool ok; float value; };
    // A number at the front is enough, so the x after -2.25 does no harm. The empty text again
    // succeeds without storing, and leaves the 9.
    for (auto c : std::initializer_list<Case>{{"1.5", true, 1.5f}, {"-2.25x", true, -2.25f}, {"3", true, 3.0f},
                                              {"", true, 9.0f}, {"x1", false, 9.0f}}) {
        float value = 9.0f;
        EXPECT_EQ(Text(c.text).ScanFloat(value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    char digit = 'z';
    EXPECT_TRUE(Text("7").ScanDigit(digit));
    // The result is the number 7, not the character '7'.
    EXPECT_EQ(digit, 7);
    // An empty text reports success and leaves the digit from the scan before.
    EXPECT_TRUE(Text("").ScanDigit(digit));
    EXPECT_EQ(digit, 7);
}

TEST(Token, NumbersIgnoreTheProcessLocale) {
    // A user locale with a decimal comma must not change data files.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing when a locale is not installed, so French is
    // tried only after German has failed, and the test is skipped with the locale still as it was.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no decimal-comma locale installed";
    // The three results are gathered while the comma locale is active and checked only after it is
    // restored, so a failing check cannot leave the comma to later tests.
    CToken token;
    token.SetFloat(1.5f);
    const std::string text = token.GetText();
    float value = 0;
    const bool scanned = Text("2.5").ScanFloat(value);
    const float converted = Text("0.25").ToFloat();
    // Restores from a copy held in a string, because a later setlocale call may overwrite the text
    // that an earlier one returned.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, "1.500000");
    EXPECT_TRUE(scanned);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(converted, 0.25f);
}
