// The game date: its default, the text form year.month.day with numbers or month names, the compact,
// localised and saved forms, month arithmetic across years, and the values it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "definitions/settings.h"
#include "definitions/zamdate.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "persist/binarylexer.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "testsupport.h"
#include "text/textdatabase.h"

namespace {
constexpr int64_t Day = CGregorianDate::MicrosecondsPerDay;

std::string Show(const CGregorianDate& date) {
    return std::to_string(date.GetYear()) + "." + std::to_string(date.GetMonth()) + "." + std::to_string(date.GetDay());
}

// The date's block as written in text (mode 1) or binary (mode 0).
CMemoryBuffer Write(const CZAMDate& date, int32_t mode) {
    CMemoryBuffer buffer;
    CWriter writer(new CMemoryFile(&buffer, true, mode));
    date.WriteContents(writer);
    return buffer;
}

// Reads the buffer, text or binary, into the date; returns whether the read recorded no error.
bool Read(CZAMDate& date, CMemoryBuffer& buffer, int32_t mode) {
    CLexer* lexer = mode == 0 ? static_cast<CLexer*>(new CBinaryLexer(new CMemoryFile(&buffer, false, 0)))
                              : new CTextLexer(new CMemoryFile(&buffer, false, 1));
    CReader reader(lexer, "UNNAMED_SESSION");
    CallRead(date, reader);
    return reader.IsOk();
}

bool ReadText(CZAMDate& date, const std::string& items) {
    CMemoryBuffer buffer(items.data(), items.size());
    return Read(date, buffer, 1);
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

// One text read onto dates of other times of day, and before the epoch, gives each the reading of its
// own date, however often the text comes in a row; a text that does not parse still leaves the date.
TEST(ZAMDate, ReadsOneTextOntoEachDateAsItsOwn) {
    constexpr int64_t Hour = Day / 24;
    struct Case { int64_t from; int64_t to; };
    for (int round = 0; round < 2; ++round) {
        for (const Case c : {Case{0, (1444 * 365 + 314) * Day}, Case{3 * Hour, (1444 * 365 + 314) * Day + 3 * Hour},
                             Case{0, (1444 * 365 + 314) * Day}, Case{-(40 * 365) * Day - 5 * Hour,
                                                                     (1444 * 365 + 314) * Day + 5 * Hour}}) {
            CZAMDate date;
            date.SetMicroseconds(c.from);
            EXPECT_TRUE(date.FromString("1444.11.11")) << c.from;
            EXPECT_EQ(date.GetMicroseconds(), c.to) << c.from << " round " << round;
            EXPECT_FALSE(date.FromString("1444.14.11")) << c.from;
            EXPECT_EQ(date.GetMicroseconds(), c.to) << c.from << " round " << round;
        }
    }
}

TEST(ZAMDate, FindsMonthsByTheirExactShortNames) {
    struct Case { const char* name; int32_t month; };
    for (auto c : std::initializer_list<Case>{
             {"jan", 0}, {"feb", 1}, {"jun", 5}, {"dec", 11}, {"Jan", -1}, {"january", -1}, {"", -1}}) {
        EXPECT_EQ(CZAMDate::GetMonthFromName(c.name), c.month) << c.name;
    }
}

TEST(ZAMDate, WritesTheDotTextWithMonthAndDayFromOne) {
    struct Case { CZAMDate date; const char* text; const char* compact; };
    for (const Case& c : {Case{CZAMDate(), "1.1.1", "1_01_01"}, Case{CZAMDate("x"), "0.1.1", "0_01_01"},
                          Case{CZAMDate("1444.11.11"), "1444.11.11", "1444_11_11"},
                          Case{CZAMDate("1453.5.29"), "1453.5.29", "1453_05_29"},
                          Case{CZAMDate("1453.10.1"), "1453.10.1", "1453_10_01"},
                          Case{CZAMDate("1821.12.31"), "1821.12.31", "1821_12_31"}}) {
        EXPECT_EQ(c.date.ToString(), c.text);
        EXPECT_EQ(c.date.ToCompactString(), c.compact);
        EXPECT_EQ(CZAMDate(c.date.ToString()), c.date) << c.text;
    }
}

TEST(ZAMDate, RollsOverMonthsAndYears) {
    CZAMDate date("1444.1.31");
    date.SetMonth(1);   // the day is not clamped: the 31st of February is the 3rd of March
    EXPECT_EQ(date.ToString(), "1444.3.3");
    date.SetMonth(12);  // month 12 is the first month of the next year
    EXPECT_EQ(date.ToString(), "1445.1.3");
    date = CZAMDate("1444.12.31");
    EXPECT_EQ(date.GetDayOfYear(), 364);
    date.AddDays(1);
    EXPECT_EQ(date.ToString(), "1445.1.1");
    EXPECT_EQ(CZAMDate("1444.11.11").GetMonthIndex(), 17338);
    EXPECT_LT(CZAMDate("1444.12.31"), CZAMDate("1445.1.1"));
    EXPECT_EQ(CZAMDate(CZAMDate("1444.11.11").GetTime()), CZAMDate("1444.11.11"));
}

TEST(ZAMDate, AddsMonthsAcrossYears) {
    struct Case { const char* start; int32_t months; const char* result; };
    for (auto c : std::initializer_list<Case>{
             {"1444.1.15", -1, "1443.12.15"}, {"1444.1.15", -13, "1442.12.15"}, {"1444.3.15", 24, "1446.3.15"},
             {"1444.11.11", 2, "1445.1.11"}, {"1444.1.31", 1, "1444.3.3"}, {"1444.12.31", 1, "1445.1.31"},
             {"1444.6.1", -30, "1441.12.1"}, {"1444.6.1", 0, "1444.6.1"}}) {
        CZAMDate date(c.start);
        date.AddMonths(c.months);
        EXPECT_EQ(date.ToString(), c.result) << c.start << " + " << c.months;
    }
}

// The month step made through the calendar's setters: the range check of the whole step, then the
// year moved by floor(total / 12) (a step into the months before the year's first by a year of days),
// then the month set within the new year.
// False, the date unchanged, for a step refused.
bool AddMonthsBySetters(CZAMDate& date, int32_t months) {
    const int64_t total = int64_t{date.GetMonth()} + months;
    const int64_t yearChange = total >= 0 ? total / 12 : (total - 11) / 12;
    if (std::llabs(date.GetYear() + yearChange) > CZAMDate::MaxYear) return false;
    if (total >= -11 && total <= -1)
        date.AddDays(-CZAMDate::DaysPerYear);
    else if (yearChange != 0)
        date.SetYear(static_cast<int32_t>(date.GetYear() + yearChange));
    date.SetMonth(static_cast<int32_t>(total - yearChange * 12));
    return true;
}

// Every day of the year's month edges, at several times of day, on both sides of the epoch and at the
// range's ends, stepped by small, year-crossing, range-crossing and extreme counts.
TEST(ZAMDate, AddsMonthsAsTheSettersDo) {
    constexpr int64_t Max = CZAMDate::MaxYear;
    std::vector<uint64_t> times = {0, 1, CGregorianDate::Bias, ~uint64_t{0}};
    for (const int64_t year : {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{1453}, Max - 1, Max, Max + 1, int64_t{-1},
                               int64_t{-2}, int64_t{-1453}, -Max, -Max - 1})
        for (const int64_t day : {0, 1, 30, 31, 58, 59, 89, 90, 180, 333, 334, 363, 364})
            for (const int64_t time : {int64_t{0}, int64_t{1}, Day / 2 + 12345, Day - 1}) {
                const int64_t magnitude = (std::llabs(year) * CZAMDate::DaysPerYear + day) * Day + time;
                times.push_back(static_cast<uint64_t>(year < 0 ? -magnitude : magnitude) + CGregorianDate::Bias);
            }
    const int32_t IntMax = std::numeric_limits<int32_t>::max();
    const int32_t IntMin = std::numeric_limits<int32_t>::min();
    const int32_t MaxMonths = static_cast<int32_t>(12 * Max);
    for (const uint64_t time : times)
        for (const int32_t months : {0, 1, -1, 2, -2, 11, -11, 12, -12, 13, -13, 23, -23, 24, -25, 1000, -1000,
                                     12 * 1453, -12 * 1453 - 5, MaxMonths, -MaxMonths, MaxMonths + 11, -MaxMonths - 11,
                                     IntMax, IntMin}) {
            CZAMDate expected(time);
            size_t expectedLines = 1;
            {
                CLogRecorder log;
                if (AddMonthsBySetters(expected, months)) expectedLines = log.GetLines().size();
            }
            CLogRecorder log;
            CZAMDate date(time);
            date.AddMonths(months);
            EXPECT_EQ(date.GetTime(), expected.GetTime()) << time << " + " << months;
            EXPECT_EQ(log.GetLines().size(), expectedLines) << time << " + " << months;
        }
}

// Every day of the year finds its month: each day of a year after the epoch, at the range's end and
// before the epoch, stepped across the months and years about it.
TEST(ZAMDate, AddsMonthsAsTheSettersDoFromEveryDayOfTheYear) {
    for (const int64_t year : {int64_t{0}, int64_t{1453}, int64_t{CZAMDate::MaxYear}, int64_t{-1}})
        for (int64_t day = 0; day < CZAMDate::DaysPerYear; ++day)
            for (const int32_t months : {-13, -12, -1, 1, 2, 11, 12, 13}) {
                const int64_t magnitude = (std::llabs(year) * CZAMDate::DaysPerYear + day) * Day + Day / 3;
                const uint64_t time = static_cast<uint64_t>(year < 0 ? -magnitude : magnitude) + CGregorianDate::Bias;
                CLogRecorder log;
                CZAMDate expected(time);
                AddMonthsBySetters(expected, months);
                CZAMDate date(time);
                date.AddMonths(months);
                ASSERT_EQ(date.GetTime(), expected.GetTime()) << year << " day " << day << " + " << months;
            }
}

TEST(ZAMDate, SavesYearMonthDayAsTextAndTheCountAsBinary) {
    CZAMDate date("1453.5.29");
    CMemoryBuffer text = Write(date, 1);
    EXPECT_EQ(std::string(text.GetBytes().begin(), text.GetBytes().end()), "year=1453\nmonth=4\nday=28\n");
    for (int32_t mode : {0, 1}) {
        CMemoryBuffer buffer = Write(date, mode);
        CZAMDate read("1.1.1");
        EXPECT_TRUE(Read(read, buffer, mode)) << mode;
        EXPECT_EQ(read, date) << mode;
    }
}

// Before the epoch the written day is negative (the calendar's mirrored count); it reads back as the
// same date, also into a date that already lies before the epoch.
TEST(ZAMDate, ReadsBackDatesBeforeTheEpochAsWritten) {
    struct Case { int64_t days; const char* into; };
    for (const Case c : {Case{-365, "1.1.1"}, Case{-(5477 * 365 + 348), "1.1.1"}, Case{-(1 * 365 + 200), "-40.7.3"},
                         Case{-17, "1453.5.30"}, Case{-(146'000LL * 365 + 364), "-3.12.31"},
                         Case{1453 * 365 + 149, "-9.3.4"}}) {
        CZAMDate date;
        date.SetMicroseconds(c.days * Day);
        for (int32_t mode : {0, 1}) {
            CMemoryBuffer buffer = Write(date, mode);
            CZAMDate read(c.into);
            EXPECT_TRUE(Read(read, buffer, mode)) << c.days;
            EXPECT_EQ(read, date) << c.days << " into " << c.into << " mode " << mode;
        }
    }
    // A positive day in a year before the epoch counts by its magnitude too.
    CZAMDate date;
    EXPECT_TRUE(ReadText(date, "year=-2 month=0 day=40"));
    EXPECT_EQ(date.GetMicroseconds(), -(2 * 365 + 40) * Day);
    EXPECT_EQ(Show(date), "-2.0.-40");
}

// Out of range: a month index above 12, or a year beyond what the count holds. The date keeps its value
// and one line under "Error" says what was refused.
TEST(ZAMDate, RefusesMonthsAndYearsBeyondTheCalendar) {
    constexpr int32_t Max = CZAMDate::MaxYear;
    struct Case { const char* name; void (*change)(CZAMDate&); };
    for (auto c : std::initializer_list<Case>{
             {"month 13", [](CZAMDate& d) { d.SetMonth(13); }},
             {"month max", [](CZAMDate& d) { d.SetMonth(std::numeric_limits<int32_t>::max()); }},
             {"year max + 1", [](CZAMDate& d) { d.SetYear(Max + 1); }},
             {"year -max - 1", [](CZAMDate& d) { d.SetYear(-Max - 1); }},
             {"year int max", [](CZAMDate& d) { d.SetYear(std::numeric_limits<int32_t>::max()); }},
             {"year int min", [](CZAMDate& d) { d.SetYear(std::numeric_limits<int32_t>::min()); }},
             {"day int max", [](CZAMDate& d) { d.SetDay(std::numeric_limits<int32_t>::max()); }},
             {"day int min", [](CZAMDate& d) { d.SetDay(std::numeric_limits<int32_t>::min()); }},
             {"months int max", [](CZAMDate& d) { d.AddMonths(std::numeric_limits<int32_t>::max()); }},
             {"months int min", [](CZAMDate& d) { d.AddMonths(std::numeric_limits<int32_t>::min()); }},
             {"text month 14", [](CZAMDate& d) { EXPECT_FALSE(d.FromString("1444.14.1")); }},
             {"text huge year", [](CZAMDate& d) { EXPECT_FALSE(d.FromString("2147483647.1.1")); }},
             {"text huge day", [](CZAMDate& d) { EXPECT_FALSE(d.FromString("1444.1.2147483647")); }},
             {"saved month", [](CZAMDate& d) { EXPECT_TRUE(ReadText(d, "month=13")); }},
             {"saved year", [](CZAMDate& d) { EXPECT_TRUE(ReadText(d, "year=-2000000000")); }}}) {
        CLogRecorder log;
        CZAMDate date("1453.5.30");
        c.change(date);
        EXPECT_EQ(date.ToString(), "1453.5.30") << c.name;
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u) << c.name;
        EXPECT_TRUE(log.Contains(LOG_ERROR, "Date 1453.5.30 left unchanged")) << c.name;
    }
}

TEST(ZAMDate, HoldsEveryDayUpToTheLastYear) {
    constexpr int32_t Max = CZAMDate::MaxYear;
    CLogRecorder log;
    CZAMDate last(std::to_string(Max) + ".12.31");
    EXPECT_EQ(last.ToString(), std::to_string(Max) + ".12.31");
    EXPECT_LT(CZAMDate("1444.1.1"), last);
    CZAMDate first(std::to_string(-Max) + ".1.1");
    EXPECT_EQ(first.GetYear(), -Max);
    EXPECT_LT(first, CZAMDate("1.1.1"));
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
    // One step further is refused, whichever way it comes.
    last.SetMonth(12);
    last.AddMonths(1);
    last.SetDay(31);
    EXPECT_EQ(last.ToString(), std::to_string(Max) + ".12.31");
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 3u);
}

class ZAMDateText : public testing::Test {
protected:
    // The sample game's month names in the language.
    void LoadDates(int32_t language) {
        std::string table = ReadTestFile(std::string(OSTREL_DATA) + "/localisation/dates.csv");
        ASSERT_FALSE(table.empty());
        CSettings::GetInstance().GetGuiSettings().SetLanguage(language);
        InitTextDatabase(CMemoryBuffer(table.data(), table.size()), language);
    }
    void TearDown() override {
        CSettings::GetInstance().GetGuiSettings().SetLanguage(1);
        SetTextDatabase(nullptr);
    }
};

TEST_F(ZAMDateText, NamesTheMonthInTheSettingsLanguage) {
    LoadDates(1);
    EXPECT_EQ(CZAMDate("1444.11.11").GetLocalizedText(), "11 November, 1444");
    EXPECT_EQ(CZAMDate("1444.11.11").GetLocalizedTextYearFirst(), "1444 November 11");
    LoadDates(3);
    EXPECT_EQ(CZAMDate("1453.3.1").GetLocalizedText(), "1 M\xE4rz, 1453");
    EXPECT_EQ(CZAMDate("1453.3.1").GetLocalizedTextYearFirst(), "1453 M\xE4rz 1");
}
