// The Gregorian date: fields, setters on both sides of the epoch, month arithmetic, names, formats
// and the persistent forms.
#include <gtest/gtest.h>

#include <string>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/binarylexer.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "text/gregoriandate.h"
#include "text/textdatabase.h"

namespace {
constexpr int64_t Day = CGregorianDate::MicrosecondsPerDay;

CGregorianDate MakeDate(int32_t year, int32_t month, int32_t day) {
    CGregorianDate date;
    date.SetYear(year);
    date.SetMonth(month);
    date.SetDay(day);
    return date;
}

std::string Show(const CGregorianDate& date) {
    return std::to_string(date.GetYear()) + "." + std::to_string(date.GetMonth()) + "." + std::to_string(date.GetDay());
}

// The bytes that the date writes as its contents, in text (mode 1) or binary (mode 0).
CMemoryBuffer WriteContents(const CGregorianDate& date, int32_t mode) {
    CMemoryBuffer buffer;
    CWriter writer(new CMemoryFile(&buffer, true, mode));
    date.WriteContents(writer);
    return buffer;
}

std::string AsText(const CMemoryBuffer& buffer) { return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()); }

// Reads a date from the text items; returns whether the read recorded no error.
bool ReadDate(CGregorianDate& date, const std::string& items) {
    CMemoryBuffer buffer(items.data(), items.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, 1)), "UNNAMED_SESSION");
    CallRead(date, reader);
    return reader.IsOk();
}

// Installs a text database for the test (month and weekday names in their keys' form when empty) and
// removes it afterwards.
class DateTextTest : public testing::Test {
protected:
    void TearDown() override { SetTextDatabase(nullptr); }

    void InstallTable(const std::string& table, int32_t language) {
        CTextTable rows;
        rows.Parse(table, language);
        auto* database = new CTextDatabase;
        database->Build(rows, language);
        SetTextDatabase(database);
    }
};
}  // namespace

TEST(GregorianDate, ANewDateIsTheEpoch) {
    CGregorianDate date;
    EXPECT_EQ(date.GetTime(), 0x3FFFFFFFFFFFFFFFu);
    EXPECT_EQ(date.GetMicroseconds(), 0);
    EXPECT_EQ(Show(date), "0.0.0");
    EXPECT_EQ(date.GetDayOfWeek(), -1);
    EXPECT_EQ(date.GetHour(), 0);
}

TEST(GregorianDate, SetsFieldsOnBothSidesOfTheEpoch) {
    struct Case { int32_t year, month, day; int64_t days; const char* shown; };
    for (auto c : std::initializer_list<Case>{
             {1, 0, 0, 365, "1.0.0"},
             {1453, 4, 14, 1453 * 365 + 120 + 14, "1453.4.14"},
             {1452, 11, 30, 1453 * 365 - 1, "1452.11.30"},
             {-1, 0, 0, -365, "-1.0.0"},
             // Mirrored: December of year -1 lies before January of year -1, and reads back as January.
             {-1, 11, 30, -395, "-1.0.-30"},
             {-1, 0, 30, -395, "-1.0.-30"},
             {0, 13, 0, 365 + 31, "1.1.0"},       // months beyond December run into the next year
             {0, 0, 40, 40, "0.1.9"}}) {          // days are not clamped to their month
        CGregorianDate date = MakeDate(c.year, c.month, c.day);
        EXPECT_EQ(date.GetMicroseconds(), c.days * Day) << c.shown;
        EXPECT_EQ(Show(date), c.shown);
    }
    EXPECT_LT(MakeDate(-1, 11, 30), MakeDate(-1, 0, 0));
    EXPECT_LT(MakeDate(-1, 0, 0), CGregorianDate());
}

TEST(GregorianDate, CrossesYearBoundariesByDays) {
    CGregorianDate date = MakeDate(1452, 11, 30);
    EXPECT_EQ(date.GetDayOfYear(), 364);
    date.AddDays(1);
    EXPECT_EQ(Show(date), "1453.0.0");
    date.AddDays(-2);
    EXPECT_EQ(Show(date), "1452.11.29");
    date.AddYears(-1452);
    EXPECT_EQ(Show(date), "0.11.29");
    EXPECT_EQ(MakeDate(1444, 10, 10).GetMonthIndex(), 1444 * 12 + 10);
}

// A year holds its 365 days to their last microsecond on both sides of the epoch, and the counts at
// the ends of the stored range give the years beyond the calendar's range that they lie in.
TEST(GregorianDate, TellsTheYearOfEachMicrosecond) {
    constexpr int64_t Year = 365 * Day;
    struct Case { int64_t microseconds; int32_t year; };
    for (auto c : std::initializer_list<Case>{
             {0, 0}, {Year - 1, 0}, {Year, 1}, {1453 * Year - 1, 1452}, {1453 * Year, 1453},
             {1453 * Year + 364 * Day + Day - 1, 1453}, {-1, 0}, {-Year + 1, 0}, {-Year, -1}, {-Year - 1, -1},
             {INT64_MAX, 292'471}, {INT64_MIN, -292'471}, {-0x3FFFFFFFFFFFFFFF, -146'235}}) {
        CGregorianDate date;
        date.SetMicroseconds(c.microseconds);
        EXPECT_EQ(date.GetYear(), c.year) << c.microseconds;
    }
}

TEST(GregorianDate, CountsWeekdaysFromMondayTheSecondOfJanuaryOfYearZero) {
    struct Case { int32_t year, month, day, weekday; };
    for (auto c : std::initializer_list<Case>{
             {0, 0, 1, 0}, {0, 0, 7, 6}, {1, 0, 0, 0}, {1453, 4, 14, 4}, {-1, 0, 0, -2}}) {
        EXPECT_EQ(MakeDate(c.year, c.month, c.day).GetDayOfWeek(), c.weekday) << c.year << "." << c.month << "." << c.day;
    }
}

TEST(GregorianDate, KeepsTheTimeOfDayThroughTheSetters) {
    CGregorianDate date;
    date.SetMicroseconds(10 * Day + 13 * 3'600'000'000LL + 5 * 60'000'000LL + 7'123'456);
    date.SetYear(1453);
    date.SetMonth(4);
    date.SetDay(14);
    EXPECT_EQ(Show(date), "1453.4.14");
    EXPECT_EQ(date.GetHour(), 13);
    EXPECT_EQ(date.GetMinute(), 5);
    EXPECT_EQ(date.GetSecond(), 7);
    EXPECT_EQ(date.GetMillisecond(), 123);
    EXPECT_EQ(date.GetMicrosecond(), 456);
}

TEST(GregorianDate, MovesTheDayOfTheMonthUnclamped) {
    CGregorianDate date = MakeDate(1453, 0, 30);
    date.SetMonth(1);
    EXPECT_EQ(Show(date), "1453.2.2");
    date = MakeDate(1453, 0, 30);
    date.AddMonths(1);
    EXPECT_EQ(Show(date), "1453.2.2");
}

TEST(GregorianDate, AddsMonthsAcrossYears) {
    struct Case { int32_t year, month, add; const char* shown; };
    for (auto c : std::initializer_list<Case>{
             {1600, 1, -13, "1599.0.5"},
             {1600, 1, -14, "1598.11.5"},
             {1600, 0, -1, "1599.11.5"},
             {1600, 0, -13, "1598.11.5"},
             {1600, 2, 24, "1602.2.5"},
             {1600, 11, 1, "1601.0.5"},
             {1600, 3, 0, "1600.3.5"}}) {
        CGregorianDate date = MakeDate(c.year, c.month, 5);
        date.AddMonths(c.add);
        EXPECT_EQ(Show(date), c.shown) << c.year << "." << c.month << " + " << c.add;
    }
}

TEST_F(DateTextTest, FormatsWordsWithNamesFromTheTextDatabase) {
    struct Case { int32_t year, month, day; const char* format; const char* text; };
    for (auto c : std::initializer_list<Case>{
             {1453, 4, 14, "mw w y", "May 1453"},
             {1453, 4, 14, "dw w d , w mw w y", "Friday 15, May 1453"},
             {1453, 4, 14, "dw  d , mw y", "Friday15,May1453"},
             {1453, 4, 14, "d w mws", "15 May"},
             {1453, 8, 2, "D W MWS", "3 Sep"},
             {1453, 4, 14, "DWS m e", "Fri4AD"},
             {-1, 0, 0, "y e", "1BC"},
             {1453, 4, 14, "Mw Min  mW", "MwMinmW"},   // only the two spellings are words
             {1453, 4, 14, "  \t\n ", ""},
             {0, 0, 0, "dw d", "1"}}) {                // the epoch has no weekday: the empty key's text
        EXPECT_EQ(MakeDate(c.year, c.month, c.day).Format(c.format, SGrammar()), c.text) << c.format;
    }
}

TEST_F(DateTextTest, FormatsTheTimeOfDay) {
    struct Case { int64_t minutes; const char* text; };
    for (auto c : std::initializer_list<Case>{{12 * 60 + 30, "12:30AM"}, {13 * 60, "13:0PM"}, {0, "0:0AM"}}) {
        CGregorianDate date;
        date.SetMicroseconds(c.minutes * 60'000'000LL + 1'002'003);
        EXPECT_EQ(date.Format("h : min p", SGrammar()), c.text);
        EXPECT_EQ(date.Format("sec mil mic", SGrammar()), "123");
    }
}

TEST_F(DateTextTest, NamesMonthsAndWeekdaysInTheChosenLanguage) {
    InstallTable("May;May;Mai;\nFriday;Friday;Freitag;\nFri;Fri;Fr;\n", 2);
    SGrammar german(0, 0, 0, 2);
    CGregorianDate date = MakeDate(1453, 4, 14);
    EXPECT_EQ(date.GetMonthText(false).Format(german), "Mai");
    EXPECT_EQ(date.GetWeekdayText(true).Format(german), "Fr");
    EXPECT_EQ(date.Format("dw w d , w mw w y", german), "Freitag 15, Mai 1453");
    // A name that the tables lack reads as its key.
    EXPECT_EQ(MakeDate(1453, 0, 0).GetMonthText(true).Format(german), "Jan");
}

TEST(GregorianDate, WritesYearMonthDayAsTextAndTheCountAsBinary) {
    CGregorianDate date = MakeDate(1, 0, 0);
    EXPECT_EQ(AsText(WriteContents(date, 1)), "year=1\nmonth=0\nday=0\n");
    CMemoryBuffer binary = WriteContents(date, 0);
    uint64_t count = 0x3FFFFFFFFFFFFFFFull + 31'536'000'000'000ull;
    CGregorianDate read;
    CReader reader(new CBinaryLexer(new CMemoryFile(&binary, false, 0)), "UNNAMED_SESSION");
    CallRead(read, reader);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(read.GetTime(), count);
}

TEST(GregorianDate, ReadsBackWhatItWrote) {
    // The binary form is the count itself; the text form holds the calendar fields, which give a new
    // date the same value back for every date of year 0 on and for the first of January of a year
    // before it (the mirrored calendar has no other form for the days before the epoch).
    struct Case { CGregorianDate date; bool text; };
    for (const Case& c : {Case{MakeDate(1453, 4, 14), true}, Case{MakeDate(-1, 0, 0), true}, Case{CGregorianDate(), true},
                          Case{MakeDate(-7, 3, 2), false}}) {
        for (int32_t mode : {0, 1}) {
            if (mode == 1 && !c.text) continue;
            CMemoryBuffer buffer = WriteContents(c.date, mode);
            CGregorianDate read;
            CReader reader(mode == 0 ? static_cast<CLexer*>(new CBinaryLexer(new CMemoryFile(&buffer, false, 0)))
                                     : new CTextLexer(new CMemoryFile(&buffer, false, 1)),
                           "UNNAMED_SESSION");
            CallRead(read, reader);
            EXPECT_EQ(read, c.date) << Show(c.date) << " mode " << mode;
        }
    }
}

TEST(GregorianDate, ReadsTextItemsInTheirOrder) {
    struct Case { const char* items; const char* shown; };
    for (auto c : std::initializer_list<Case>{
             {"year = 1453 month = 4 day = 14", "1453.4.14"},
             {"day = 14 month = 4 year = 1453", "1453.4.14"},
             {"year = -1 month = 11 day = 30", "-1.0.-30"},
             {"day = 30 month = 11 year = -1", "-1.0.-364"},   // before the epoch the order counts
             {"year = 1453 month = 12 day = 0", "1454.0.0"},   // no range checks
             {"year = 1453 other = { year = 5 } day = 2", "1453.0.2"},
             {"year = 1453 note = 7 month = 1", "1453.1.0"}}) {
        CGregorianDate date;
        EXPECT_TRUE(ReadDate(date, c.items)) << c.items;
        EXPECT_EQ(Show(date), c.shown) << c.items;
    }
}

TEST(GregorianDate, BuildsTheCountFromTheStagedWords) {
    CGregorianDate date;
    EXPECT_TRUE(ReadDate(date, "lower = 7 upper = 2"));
    EXPECT_EQ(date.GetTime(), (2ull << 32) + 7);
    // "upper" first uses the lower word staged before; the "lower" that follows is only staged.
    EXPECT_TRUE(ReadDate(date, "upper = 3 lower = 9"));
    EXPECT_EQ(date.GetTime(), (3ull << 32) + 7);
}

TEST(GregorianDate, SurvivesYearsBeyondTheCalendarsRange) {
    CGregorianDate date;
    EXPECT_TRUE(ReadDate(date, "year = 2147483647 month = 2147483647 day = -2147483648"));
    date.SetYear(-2147483647 - 1);
    date.AddMonths(2147483647);
    date.AddYears(-2147483647 - 1);
    SUCCEED();
}
