/*
 * Checks the conversions between numbers, characters, wide text and strings, and the two string
 * splitters, mostly as tables of inputs and expected results walked by one loop. Reading takes the
 * number at the front of the text, yields 0 where there is none and clamps what is too large. A
 * failing row prints its input, so a new edge case needs only a new row. One test repeats some
 * conversions under another process-wide locale, which a guard object sets and puts back.
 */
#include "base/conversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

// Switches the process to a locale with a decimal comma, where the system has one, for the length of
// a test; the conversions must not notice.
class CCommaLocale {
public:
    CCommaLocale() {
        // Copied at once, because the string setlocale points to may be overwritten by the next
        // setlocale call.
        m_previous = std::setlocale(LC_ALL, nullptr);
        // A failed setlocale returns null and changes nothing, so the loop tries the next name.
        // C.UTF-8 has a decimal point: where only that one exists, the test runs but cannot expose
        // a conversion that follows the locale.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"})
            if (std::setlocale(LC_ALL, name)) break;
    }
    ~CCommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }

private:
    std::string m_previous;
};

}  // namespace

TEST(Conversions, WritesIntegers) {
    struct Case { int64_t value; bool isSigned; const char* text; };
    for (auto c : std::initializer_list<Case>{
             {-42, true, "-42"},
             {0, true, "0"},
             {std::numeric_limits<int32_t>::min(), true, "-2147483648"},
             {std::numeric_limits<int32_t>::max(), true, "2147483647"},
             {4294967295u, false, "4294967295"},
             {0, false, "0"}}) {
        std::string text = c.isSigned ? IntToString(static_cast<int32_t>(c.value))
                                      : UnsignedToString(static_cast<uint32_t>(c.value));
        EXPECT_EQ(text, c.text) << c.value;
    }
    EXPECT_EQ(CharToString('x'), "x");
    // The explicit length keeps the zero character; a plain "\0" literal would compare as an empty
    // string.
    EXPECT_EQ(CharToString('\0'), std::string(1, '\0'));
}

TEST(Conversions, WritesReals) {
    struct Case { float value; int decimals; const char* text; };  // decimals -1: general notation
    // General notation keeps six significant digits, so 1234567 gives 1.23457e+06, and takes an
    // exponent below 0.0001. -1.25 is exact in binary and so a true tie at one decimal: it goes to
    // the even digit, -1.2.
    for (auto c : std::initializer_list<Case>{
             {1.5f, -1, "1.5"},
             {0.1f, -1, "0.1"},
             {1234567.0f, -1, "1.23457e+06"},
             {-0.25f, -1, "-0.25"},
             {100.0f, -1, "100"},
             {0.0001f, -1, "0.0001"},
             {0.00001f, -1, "1e-05"},
             {2.5f, 2, "2.50"},
             {0.5f, 3, "0.500"},
             {-1.25f, 1, "-1.2"},
             {1.75f, 0, "2"},
             {3.0f, -5, "3"}}) {
        std::string text = c.decimals == -1 ? FloatToStringGeneral(c.value) : FloatToString(c.value, c.decimals);
        EXPECT_EQ(text, c.text) << c.value << " with " << c.decimals;
    }
    EXPECT_EQ(FloatToString(3.0f, -5), "3");  // a negative count gives no decimals
}

TEST(Conversions, WritesFixedPointFromThousandths) {
    struct Case { int32_t raw; int decimals; const char* text; };  // decimals -1: general notation
    for (auto c : std::initializer_list<Case>{
             {1500, -1, "1.5"}, {-500, -1, "-0.5"}, {1000, -1, "1"},
             {1500, 1, "1.5"}, {1234, 2, "1.23"}, {-500, 1, "-0.5"}, {0, 3, "0.000"}}) {
        std::string text = c.decimals == -1 ? FixedToStringGeneral(c.raw) : FixedToString(c.raw, c.decimals);
        EXPECT_EQ(text, c.text) << c.raw << " with " << c.decimals;
    }
}

TEST(Conversions, ReadsIntegersAsAStreamDoes) {
    struct Case { const char* text; int32_t value; };
    // Reading stops at the first character that cannot continue the number: "0x10" gives the 0
    // before the x. A digit must directly follow the single sign, so "+-3" and "- 3" give 0.
    // 2147483648 is one too large and clamps to 2147483647.
    for (auto c : std::initializer_list<Case>{
             {"12abc", 12}, {"abc", 0}, {"0x10", 0}, {"", 0}, {"  \t-17", -17}, {"+8", 8},
             {"-", 0}, {"+-3", 0}, {"- 3", 0}, {"2147483647", 2147483647},
             {"-2147483648", std::numeric_limits<int32_t>::min()},
             {"2147483648", 2147483647}, {"-99999999999999999999999", std::numeric_limits<int32_t>::min()},
             {"007", 7}, {"3.9", 3}}) {
        EXPECT_EQ(StringToInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Conversions, ReadsRealsAsAStreamDoes) {
    struct Case { const char* text; double value; };
    for (auto c : std::initializer_list<Case>{
             {"1.5", 1.5}, {"  -0.25x", -0.25}, {"+2e3", 2000.0}, {".5", 0.5}, {"-.5", -0.5},
             {"7.", 7.0}, {"abc", 0.0}, {"", 0.0}, {"inf", 0.0}, {"nan", 0.0}, {"0x1p3", 0.0},
             {".", 0.0}, {"1,5", 1.0}}) {
        EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.value) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(StringToFloat(c.text), static_cast<float>(c.value)) << '"' << c.text << '"';
    }
    // Beyond the range: the largest value of the sign, as a stream stores it.
    EXPECT_EQ(StringToFloat("1e39"), std::numeric_limits<float>::max());
    EXPECT_EQ(StringToFloat("-1e39"), -std::numeric_limits<float>::max());
    EXPECT_EQ(StringToDouble("1e400"), std::numeric_limits<double>::max());
    // Too small a magnitude becomes zero; only too large a one is clamped to a limit.
    EXPECT_EQ(StringToDouble("1e-400"), 0.0);
}

TEST(Conversions, IgnoreTheUserLocale) {
    CCommaLocale locale;
    EXPECT_EQ(FloatToString(2.5f, 2), "2.50");
    EXPECT_EQ(FloatToStringGeneral(1234.5f), "1234.5");
    EXPECT_EQ(IntToString(1234567), "1234567");
    EXPECT_DOUBLE_EQ(StringToDouble("2.75"), 2.75);
    EXPECT_FLOAT_EQ(StringToFloat("0.125"), 0.125f);
}

TEST(Conversions, NarrowsWideTextToTheLowByte) {
    // The closing 0 ends the text. 0x4E2D loses its high byte and leaves 0x2D, while 0x00E9 stays
    // the single byte E9 and does not become two bytes of UTF-8.
    const char16_t units[] = {0x0041, 0x00E9, 0x4E2D, 0};
    EXPECT_EQ(WideToNarrow(units), "\x41\xE9\x2D");
    EXPECT_EQ(WideToNarrow(u""), "");
    EXPECT_EQ(WideToNarrow(nullptr), "");
}

TEST(Conversions, SplitsAtEverySeparator) {
    struct Case { const char* text; Pieces pieces; };
    // There is one piece more than there are separators, empty ones included, so an empty text
    // still gives one empty piece.
    for (const auto& c : std::initializer_list<Case>{
             {"a;b;;c", {"a", "b", "", "c"}}, {"a;b;", {"a", "b", ""}}, {"", {""}},
             {"abc", {"abc"}}, {";", {"", ""}}}) {
        EXPECT_EQ(SplitString(c.text, ';'), c.pieces) << c.text;
    }
}

TEST(Conversions, SplitsOutsideGroups) {
    struct Case { const char* text; const char* openers; const char* closers; Pieces pieces; };
    // A closer need not match its opener: in "$b~@c~d@$" the first $ opens a group, the @ ends it,
    // and the ~ after c therefore splits. With no markers at all, the function splits at each
    // separator.
    for (const auto& c : std::initializer_list<Case>{
             {"a~$b~c$~d", "$", "$", {"a", "$b~c$", "d"}},
             {"$a$~@b~c@~d", "$@", "$@", {"$a$", "@b~c@", "d"}},
             {"$b~@c~d@$", "$@", "$@", {"$b~@c", "d@$"}},  // symmetric markers do not nest
             {"x~(a~(b~c))~y", "(", ")", {"x", "(a~(b~c))", "y"}},
             {"a~b)~c~d", "(", ")", {"a", "b)~c~d"}},  // a stray closer: the rest is one piece
             {"a~$b~c", "$", "$", {"a", "$b~c"}},      // an open group runs to the end
             {"", "$", "$", {""}},
             {"a~~b", "", "", {"a", "", "b"}}}) {
        EXPECT_EQ(SplitOutsideGroups(c.text, '~', c.openers, c.closers), c.pieces) << c.text;
    }
}
