// Fixed-point values: the three-decimal text form both ways, raw access and the sign operations.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

#include "definitions/fixedpoint.h"

TEST(FixedPoint, WritesThreeDecimals) {
    struct Case { int32_t raw; const char* text; };
    for (auto c : std::initializer_list<Case>{
             {0, "0.000"}, {1005, "1.005"}, {-500, "-0.500"}, {-1500, "-1.500"}, {-10, "-0.010"}, {2000000, "2000.000"}}) {
        EXPECT_EQ(CFixedPoint::FromRaw(c.raw).ToString(), c.text) << c.raw;
    }
}

TEST(FixedPoint, ParsesTexts) {
    struct Case { const char* text; int32_t raw; bool ok; };
    for (auto c : std::initializer_list<Case>{
             {"1.12345", 1123, true}, {"-1.25", -1250, true}, {"-0.5", -500, true}, {"7", 7000, true},
             {"1.05", 1050, true}, {"0.000", 0, true}, {".5", 42, false}, {"abc", 42, false}}) {
        CFixedPoint value = CFixedPoint::FromRaw(42);
        EXPECT_EQ(value.FromString(c.text), c.ok) << c.text;
        EXPECT_EQ(value.GetRaw(), c.raw) << c.text;
    }
}

TEST(FixedPoint, TextFormIgnoresTheProcessLocale) {
    // A locale with a decimal comma, where one is installed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale installed";
    CFixedPoint value;
    EXPECT_TRUE(value.FromString("2.250"));
    EXPECT_EQ(value.GetRaw(), 2250);
    EXPECT_EQ(value.ToString(), "2.250");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FixedPoint, NegatesAndTakesTheAbsoluteValue) {
    CFixedPoint value;
    value.SetRaw(-1250);
    EXPECT_EQ((-value).GetRaw(), 1250);
    EXPECT_EQ(value.GetRaw(), -1250);
    EXPECT_EQ(CFixedPoint::Abs(value).GetRaw(), 1250);
    EXPECT_EQ(CFixedPoint::Abs(CFixedPoint::FromRaw(7)).GetRaw(), 7);
    EXPECT_EQ(CFixedPoint::Abs(CFixedPoint()).GetRaw(), 0);
    // The one value without a positive counterpart wraps instead of overflowing.
    CFixedPoint lowest = CFixedPoint::FromRaw(std::numeric_limits<int32_t>::min());
    EXPECT_EQ((-lowest).GetRaw(), std::numeric_limits<int32_t>::min());
}

TEST(FixedPoint, ComparesByRawValue) {
    EXPECT_LT(CFixedPoint::FromRaw(-1), CFixedPoint());
    EXPECT_EQ(CFixedPoint::FromRaw(5), CFixedPoint::FromRaw(5));
    EXPECT_NE(CFixedPoint::FromRaw(5), CFixedPoint::FromRaw(6));
}
