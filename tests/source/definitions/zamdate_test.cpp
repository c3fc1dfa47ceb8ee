// The game date: its default, and the text form year.month.day with numbers or month names.
#include <gtest/gtest.h>

#include "definitions/zamdate.h"

namespace {
constexpr int64_t Day = CGregorianDate::MicrosecondsPerDay;

std::string Show(const CGregorianDate& date) {
    return std::to_string(date.GetYear()) + "." + std::to_string(date.GetMonth()) + "." + std::to_string(date.GetDay());
}
}  // namespace

TEST(ZAMDate, DefaultsToTheFirstOfJanuaryOfYearOne) {
    CZAMDate date;
    EXPECT_EQ(date.GetMicroseconds(), 365 * Day);
    EXPECT_EQ(Show(date), "1.0.0");
}

TEST(ZAMDate, ParsesYearMonthDayTexts) {
    struct Case { const char* text; int64_t days; const char* shown; };
    for (auto c : std::initializer_list<Case>{
             {"-1.1.1", -365, "-1.0.0"},
             {"2.1.1", 2 * 365, "2.0.0"},
             {"9999.1.1", 9999 * 365, "9999.0.0"},
             {"1453.5.30", 1453 * 365 + 120 + 29, "1453.4.29"},
             {"1453.may.30", 1453 * 365 + 120 + 29, "1453.4.29"},
             {"1444.nov.11", 1444 * 365 + 304 + 10, "1444.10.10"},
             {"1444.13.1", 1445 * 365, "1445.0.0"},         // no range checks
             {"1444.1.32", 1444 * 365 + 31, "1444.1.0"},
             {" 7.2.3", 7 * 365 + 31 + 2, "7.1.2"},
             {"0.1.1", 0, "0.0.0"}}) {
        CZAMDate date(c.text);
        EXPECT_EQ(date.GetMicroseconds(), c.days * Day) << c.text;
        EXPECT_EQ(Show(date), c.shown) << c.text;
    }
}

TEST(ZAMDate, LeavesTheDateForTextsThatDoNotParse) {
    for (const char* text : {"1444.0.11", "1444.Nov.11", "1444.november.11", "1444.11", "1.1.1.1", "", "1..1",
                             "a.b.c", "1444.-3.1", "1.-2147483648.1"}) {
        CZAMDate date("1453.5.30");
        CDate& base = date;
        EXPECT_FALSE(base.FromString(text)) << text;
        EXPECT_EQ(Show(date), "1453.4.29") << text;
        EXPECT_EQ(CZAMDate(text).GetMicroseconds(), 0) << text;
    }
}

TEST(ZAMDate, FindsMonthsByTheirExactShortNames) {
    struct Case { const char* name; int32_t month; };
    for (auto c : std::initializer_list<Case>{
             {"jan", 0}, {"feb", 1}, {"jun", 5}, {"dec", 11}, {"Jan", -1}, {"january", -1}, {"", -1}}) {
        EXPECT_EQ(CZAMDate::GetMonthFromName(c.name), c.month) << c.name;
    }
}
