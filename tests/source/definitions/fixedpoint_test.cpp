// Fixed-point values: the three-decimal text form both ways, raw access, the sign operations, the
// float and integer conversions and the exact products and quotients.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "definitions/fixedpoint.h"

// The sign has to come from the raw value as a whole: -500 has the whole part 0, which alone would
// lose the minus of "-0.500". The fraction is padded to three digits, so 1005 gives "1.005" and
// not "1.5".
TEST(FixedPoint, WritesThreeDecimals) {
    struct Case { int32_t raw; const char* text; };
    for (auto c : std::initializer_list<Case>{
             {0, "0.000"}, {1005, "1.005"}, {-500, "-0.500"}, {-1500, "-1.500"}, {-10, "-0.010"}, {2000000, "2000.000"}}) {
        EXPECT_EQ(CFixedPoint::FromRaw(c.raw).ToString(), c.text) << c.raw;
    }
}

TEST(FixedPoint, ParsesTexts) {
    // Digits past the third decimal are dropped, not rounded, and a shorter fraction is scaled up:
    // "1.05" is 1000 + 50. A text without a digit before the point, such as ".5", is refused.
    struct Case { const char* text; int32_t raw; bool ok; };
    for (auto c : std::initializer_list<Case>{
             {"1.12345", 1123, true}, {"-1.25", -1250, true}, {"-0.5", -500, true}, {"7", 7000, true},
             {"1.05", 1050, true}, {"0.000", 0, true}, {".5", 42, false}, {"abc", 42, false}}) {
        // The start value 42 shows that a refused text leaves the old value in place, which a
        // start value of 0 could not tell from a reset.
        CFixedPoint value = CFixedPoint::FromRaw(42);
        EXPECT_EQ(value.FromString(c.text), c.ok) << c.text;
        EXPECT_EQ(value.GetRaw(), c.raw) << c.text;
    }
}

TEST(FixedPoint, TextFormIgnoresTheProcessLocale) {
    // A locale with a decimal comma, where one is installed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so the name is
    // copied before the locale changes.
    std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale changes nothing, so skipping here needs no restoring.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale installed";
    CFixedPoint value;
    // A parser that follows the locale would stop at the point and read 2.000, and a locale-bound
    // writer would give "2,250".
    EXPECT_TRUE(value.FromString("2.250"));
    EXPECT_EQ(value.GetRaw(), 2250);
    EXPECT_EQ(value.ToString(), "2.250");
    // The locale belongs to the whole process, so later tests would run with the decimal comma
    // without this. The EXPECT checks above do not leave the test when they fail, so the line is
    // still reached.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FixedPoint, NegatesAndTakesTheAbsoluteValue) {
    CFixedPoint value;
    value.SetRaw(-1250);
    EXPECT_EQ((-value).GetRaw(), 1250);
    // Negation returns a new value and leaves its operand as it was.
    EXPECT_EQ(value.GetRaw(), -1250);
    EXPECT_EQ(CFixedPoint::Abs(value).GetRaw(), 1250);
    EXPECT_EQ(CFixedPoint::Abs(CFixedPoint::FromRaw(7)).GetRaw(), 7);
    EXPECT_EQ(CFixedPoint::Abs(CFixedPoint()).GetRaw(), 0);
    // The one value without a positive counterpart wraps instead of overflowing.
    CFixedPoint lowest = CFixedPoint::FromRaw(std::numeric_limits<int32_t>::min());
    // The negated value 2^31 is one past the highest 32-bit integer and wraps back to -2^31.
    EXPECT_EQ((-lowest).GetRaw(), std::numeric_limits<int32_t>::min());
}

TEST(FixedPoint, ComparesByRawValue) {
    EXPECT_LT(CFixedPoint::FromRaw(-1), CFixedPoint());
    EXPECT_EQ(CFixedPoint::FromRaw(5), CFixedPoint::FromRaw(5));
    EXPECT_NE(CFixedPoint::FromRaw(5), CFixedPoint::FromRaw(6));
}

namespace {
constexpr int32_t Lowest = std::numeric_limits<int32_t>::min();
constexpr int32_t Highest = std::numeric_limits<int32_t>::max();
}  // namespace

// Flooring shows below zero: -0.0006 is -0.6 thousandths and becomes -1, while 0.0004 becomes 0.
// Values beyond the 32-bit range stop at its ends instead of wrapping, and NaN gives 0.
TEST(FixedPoint, BuildsFromFloatsByTheFlooredThousandths) {
    struct Case { float x; int32_t raw; };
    for (auto c : std::initializer_list<Case>{
             {0.1f, 100}, {0.2f, 200}, {0.125f, 125}, {0.03f, 30}, {-0.01f, -10}, {1.0f, 1000}, {0.0f, 0},
             {-1.5f, -1500}, {0.0004f, 0}, {-0.0006f, -1}, {2000.25f, 2000250},
             {3.0e9f, Highest}, {-3.0e9f, Lowest}, {NAN, 0}}) {
        // The case 0.03f depends on float rounding: the stored float lies just under 0.03, so its
        // exact thousandfold, about 29.9999993, would floor to 29. Rounded to float precision the
        // product is 30. Scaling in double would break this case, for the double overload too.
        EXPECT_EQ(CFixedPoint(c.x).GetRaw(), c.raw) << c.x;
        // A double is the float it narrows to.
        EXPECT_EQ(CFixedPoint(static_cast<double>(c.x)).GetRaw(), c.raw) << c.x;
    }
}

TEST(FixedPoint, ConvertsWholeUnits) {
    struct Case { int32_t n; int32_t raw; };
    // 2147483 is the largest whole number whose thousandfold still fits 32 bits, as the limit is
    // 2147483647.
    for (auto c : std::initializer_list<Case>{{0, 0}, {3, 3000}, {-2, -2000}, {2147483, 2147483000}}) {
        EXPECT_EQ(CFixedPoint(c.n).GetRaw(), c.raw) << c.n;
    }
    struct Back { int32_t raw; int32_t whole; float shown; };
    for (auto c : std::initializer_list<Back>{
             {1500, 1, 1.5f}, {-1500, -1, -1.5f}, {999, 0, 0.999f}, {-999, 0, -0.999f}, {-1000, -1, -1.0f}}) {
        // Going back to whole units truncates toward zero, unlike the flooring from floats: -1500
        // gives -1, not -2, and -999 gives 0.
        EXPECT_EQ(CFixedPoint::FromRaw(c.raw).ToInt(), c.whole) << c.raw;
        EXPECT_FLOAT_EQ(CFixedPoint::FromRaw(c.raw).ToFloat(), c.shown) << c.raw;
    }
}

TEST(FixedPoint, AddsAndSubtractsTheRawValues) {
    CFixedPoint sum = CFixedPoint::FromRaw(1500) + CFixedPoint::FromRaw(-250);
    EXPECT_EQ(sum.GetRaw(), 1250);
    // The compound operators change sum in place, so each check builds on the one before: 1250 -
    // 2000 = -750, then one whole unit of 1000 gives 250.
    sum -= CFixedPoint::FromRaw(2000);
    EXPECT_EQ(sum.GetRaw(), -750);
    sum += CFixedPoint(1);
    EXPECT_EQ(sum.GetRaw(), 250);
    EXPECT_EQ((CFixedPoint::FromRaw(7) - CFixedPoint::FromRaw(9)).GetRaw(), -2);
    // Beyond the range the sum wraps as the 32-bit integers do.
    EXPECT_EQ((CFixedPoint::FromRaw(Highest) + CFixedPoint::FromRaw(1)).GetRaw(), Lowest);
}

// Every product is the 64-bit product of the raw values divided by 1000, truncated toward zero.
TEST(FixedPoint, MultipliesThroughSixtyFourBits) {
    // Truncation and flooring part on negative products: -1999 x 1 / 1000 is -1.999 and must give
    // -1, where flooring would give -2.
    struct Case { int32_t left; int32_t right; int32_t product; };
    for (auto c : std::initializer_list<Case>{
             {1500, 1500, 2250}, {-1500, 1500, -2250}, {-1500, -1500, 2250}, {-1, 500, 0}, {1, -500, 0},
             {999, 1, 0}, {-999, 1, 0}, {1999, 1, 1}, {-1999, 1, -1},
             {3000000, 2000, 6000000},        // 3000 × 2: the raw product needs 64 bits
             {-2000000, 1000000, -2000000000}, {Highest, 1000, Highest}, {Lowest, 1000, Lowest}}) {
        const CFixedPoint left = CFixedPoint::FromRaw(c.left);
        const CFixedPoint right = CFixedPoint::FromRaw(c.right);
        // With 42 as the start value, the cases that expect 0 also fail if Multiply writes
        // nothing.
        CFixedPoint out = CFixedPoint::FromRaw(42);
        left.Multiply(right, out);
        EXPECT_EQ(out.GetRaw(), c.product) << c.left << " x " << c.right;
        CFixedPoint assigned = left;
        assigned *= right;
        EXPECT_EQ(assigned.GetRaw(), c.product) << c.left << " x " << c.right;
    }
    CFixedPoint square = CFixedPoint::FromRaw(1500);
    // Operand and target are the same object here, so the operand must be read before the result
    // is stored: 1500 x 1500 / 1000 = 2250.
    square *= square;
    EXPECT_EQ(square.GetRaw(), 2250);
}

TEST(FixedPoint, MultipliesByFloatsConvertedFirst) {
    struct Case { int32_t raw; float factor; int32_t product; };
    for (auto c : std::initializer_list<Case>{
             {1500, 1.5f, 2250}, {1000, -0.01f, -10}, {2000, 0.0004f, 0}, {-3000, 0.5f, -1500},
             {5000000, 2.0f, 10000000}}) {
        CFixedPoint out;
        // The factor becomes thousandths before the product is taken: 0.0004f is raw 0, so the
        // result is 0, and -0.01f is raw -10, so 1000 x -10 / 1000 = -10.
        CFixedPoint::FromRaw(c.raw).MultipliedBy(c.factor, out);
        EXPECT_EQ(out.GetRaw(), c.product) << c.raw << " x " << c.factor;
        EXPECT_EQ((CFixedPoint::FromRaw(c.raw) * c.factor).GetRaw(), c.product) << c.raw << " x " << c.factor;
    }
}

// this × 1000 / divisor in 64 bits, truncated toward zero; a zero divisor gives -0.001.
TEST(FixedPoint, DividesThroughSixtyFourBitsAndAnswersZeroDivisors) {
    // In the last case the raw quotient is 2^31 x 1000, which is 500 x 2^32, so its low 32 bits
    // are 0. With the divisor -1000 it is 2^31, which wraps to the lowest value.
    struct Case { int32_t dividend; int32_t divisor; int32_t quotient; };
    for (auto c : std::initializer_list<Case>{
             {3000000, 2000, 1500000}, {-3000000, 2000, -1500000}, {3000000, -2000, -1500000},
             {1000, 3000, 333}, {-1000, 3000, -333}, {2000, 3000, 666}, {1, 3, 333}, {1, 3000, 0},
             {1000, 0, -1}, {0, 0, -1}, {-5000, 0, -1}, {Highest, 0, -1}, {Lowest, 0, -1},
             {Lowest, -1000, Lowest},        // 2147483.648 does not fit: the low 32 bits, no fault
             {Lowest, -1, 0}}) {             // the raw quotient -2^31 × 1000 / -1 narrowed
        const CFixedPoint dividend = CFixedPoint::FromRaw(c.dividend);
        const CFixedPoint divisor = CFixedPoint::FromRaw(c.divisor);
        CFixedPoint out = CFixedPoint::FromRaw(42);
        // Divide takes the divisor as a raw integer, whereas the operators below take a
        // CFixedPoint. Converting 2000 as whole units would make it raw 2000000 and the quotient
        // of the first case 1500 instead of 1500000.
        dividend.Divide(c.divisor, out);
        EXPECT_EQ(out.GetRaw(), c.quotient) << c.dividend << " / " << c.divisor;
        EXPECT_EQ((dividend / divisor).GetRaw(), c.quotient) << c.dividend << " / " << c.divisor;
        CFixedPoint assigned = dividend;
        assigned /= divisor;
        EXPECT_EQ(assigned.GetRaw(), c.quotient) << c.dividend << " / " << c.divisor;
    }
}

TEST(FixedPoint, NamesItsRawValueInLogTexts) {
    std::ostringstream text;
    text << CFixedPoint(1) << " " << CFixedPoint::FromRaw(-10);
    // The log form shows raw thousandths, so one whole unit reads 1000 here but "1.000" from
    // ToString.
    EXPECT_EQ(text.str(), "CFixedPoint(1000) CFixedPoint(-10)");
}
