// The construction base: dates and progress, the daily delay, its saved keys and its selectable side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "../definitions/definitionstestsupport.h"
#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "testconstruction.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

CZAMDate Date(const char* text) {
    return CZAMDate(std::string(text));
}

class Constructions : public testing::Test {
protected:
    void SetUp() override {
        m_tag = CCountryDatabase::GetInstance().AddCountry("AAA");
        GetCurrentGameState().SetCurrentDate(Date("1450.3.4"));
    }
    void TearDown() override {
        DestroyCurrentGameState();
        CCountryDatabase::GetInstance().Clear();
    }

    CCountryTag m_tag;
};

// A construction's dates and the day it is asked on.
struct SQuietCase {
    const char* start;
    const char* completion;
    const char* today;
};

// Steps the construction of the case a day at a time from today: the progress stays as it is before the
// quiet day the construction names and, when `movesOnItsDay`, moves on it; otherwise the steps stop
// before that day, after at most `horizon` days.
void ExpectQuietUntilItsDay(const SQuietCase& c, int64_t horizon, bool movesOnItsDay) {
    const CZAMDate today = Date(c.today);
    GetCurrentGameState().SetCurrentDate(today);
    CTestConstruction construction(false);
    construction.SetDates(Date(c.start), Date(c.completion));
    const int32_t progress = construction.GetProgress();
    const int64_t day = CConstruction::GetDayCount(today);
    const int64_t until = construction.GetQuietUntil(day);
    ASSERT_GT(until, day) << c.start;
    const int64_t last = movesOnItsDay ? until : std::min(until - 1, day + horizon);
    for (int64_t at = day; at <= last; ++at) {
        CZAMDate date;
        date.SetMicroseconds(at * CZAMDate::MicrosecondsPerDay);
        construction.UpdateProgress(date);
        if (at < until) EXPECT_EQ(construction.GetProgress(), progress) << c.start << " day " << at - day;
        else EXPECT_NE(construction.GetProgress(), progress) << c.start << " day " << at - day;
    }
}

}  // namespace

TEST_F(Constructions, CountDaysAndProgressOverYearEnds) {
    struct Case {
        const char* start;
        const char* completion;
        const char* today;
        int32_t totalDays;
        int32_t progress;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"1450.3.1", "1450.3.11", "1450.3.4", 10, 30},
             {"1449.12.1", "1450.12.1", "1450.6.1", 365, 49},
             {"1450.3.4", "1450.3.4", "1450.3.4", 0, 100},  // due at once: as good as done
             {"1450.3.10", "1450.3.20", "1450.3.4", 10, -60},
         }) {
        GetCurrentGameState().SetCurrentDate(Date(c.today));
        CTestConstruction construction(false);
        construction.SetDates(Date(c.start), Date(c.completion));
        EXPECT_EQ(construction.GetTotalDays(), c.totalDays) << c.start;
        EXPECT_EQ(construction.GetProgress(), c.progress) << c.start;
    }
}

TEST_F(Constructions, KnowTheFirstDayTheirProgressMovesAgain) {
    // Stepped a day at a time, the progress stays until the day named and moves on that day.
    for (const SQuietCase& c : std::initializer_list<SQuietCase>{
             {"1450.3.1", "1450.3.11", "1450.3.4"},     // a tenth of the total a day
             {"1449.12.1", "1450.12.1", "1450.6.1"},    // a whole year, across its end
             {"1450.1.1", "1459.1.1", "1450.3.4"},      // many days to a per cent
             {"1450.3.10", "1450.3.20", "1450.3.4"},    // not yet started: below zero
             {"1450.3.1", "1450.4.10", "1450.4.15"},    // past its date
         })
        ExpectQuietUntilItsDay(c, 0, true);
    // Due at once, it stays done.
    CTestConstruction done(false);
    done.SetDates(Date("1450.3.4"), Date("1450.3.4"));
    EXPECT_EQ(done.GetQuietUntil(CConstruction::GetDayCount(Date("1450.3.4"))), INT64_MAX);
}

TEST_F(Constructions, DatesAtTheCalendarsEndsGiveAQuietSpanThatChangesNothing) {
    // Dates a saved game may hold: a progress saturated far past its date, a start far ahead, a start
    // after the completion. The day named lies after today, and none of the 400 days after today before
    // it moves the progress.
    for (const SQuietCase& c : std::initializer_list<SQuietCase>{
             {"-146000.1.1", "-146000.1.2", "146000.1.1"},  // the per cent held at its bound
             {"146000.1.1", "146001.1.1", "-146000.1.1"},   // not yet started by far
             {"1450.3.10", "1450.3.1", "1450.3.5"},          // its start after its completion
             {"1450.1.1", "146000.1.1", "1450.3.4"},         // more days than a per cent of a count holds
         })
        ExpectQuietUntilItsDay(c, 400, false);
}

TEST_F(Constructions, ADelayMovesBothDates) {
    CTestConstruction construction(true);
    construction.SetDates(Date("1450.12.31"), Date("1451.1.5"));
    construction.Delay();
    EXPECT_EQ(construction.GetStartDate(), Date("1451.1.1"));
    EXPECT_EQ(construction.GetCompletionDate(), Date("1451.1.6"));
    EXPECT_EQ(construction.GetTotalDays(), 5);
}

TEST_F(Constructions, SaveTheirDatesAndCountry) {
    CTestConstruction construction(false);
    construction.SetDates(Date("1450.3.1"), Date("1450.3.11"));
    const std::string unowned = WriteMembers(construction);
    EXPECT_EQ(unowned.find("country"), std::string::npos) << unowned;
    construction.SetCountry(m_tag);
    const std::string text = WriteMembers(construction);
    EXPECT_NE(text.find("start_date="), std::string::npos) << text;
    EXPECT_LT(text.find("start_date="), text.find("date=", text.find("start_date=") + 1));
    EXPECT_NE(text.find("country=\"AAA\""), std::string::npos) << text;

    CTestConstruction read(false);
    ReadFromText(read, text);
    EXPECT_EQ(read.GetStartDate(), Date("1450.3.1"));
    EXPECT_EQ(read.GetCompletionDate(), Date("1450.3.11"));
    EXPECT_EQ(read.GetCountry(), m_tag);
    // Reading recomputes the days and the progress to today.
    EXPECT_EQ(read.GetTotalDays(), 10);
    EXPECT_EQ(read.GetProgress(), 30);
    EXPECT_TRUE(read.IsRefreshPending());
    EXPECT_EQ(WriteMembers(read), text);
}

TEST_F(Constructions, SkipWhatTheyDoNotKnow) {
    CTestConstruction read(false);
    ReadFromText(read, "country = \"ZZZ\"\ndate = 1450\nstart_date = { year = 1450 month = 2 day = 0 }\nunknown = { a = b }\n");
    EXPECT_FALSE(read.GetCountry().IsValid());
    EXPECT_EQ(read.GetStartDate(), Date("1450.3.1"));
    EXPECT_EQ(read.GetCompletionDate(), CZAMDate());
}

TEST_F(Constructions, CannotBeSelected) {
    CTestConstruction construction(false);
    EXPECT_EQ(construction.GetSelectableType(), SELECTABLE_CONSTRUCTION);
    EXPECT_FALSE(construction.CanSelect());
    CSelection selection;
    SelectionAdd(selection, construction);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_FALSE(construction.IsSelected());
    EXPECT_EQ(construction.GetName(), "");
}
