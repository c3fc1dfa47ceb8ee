// The game date: the engine's 365-day calendar of twelve fixed months (no leap years), with the game's
// text forms: "1444.11.11" in data files and saved games, "1453_05_29" in saved-game names and the
// localised "11 November, 1444" in messages.
//
// Before the epoch the calendar mirrors the dates after it, and its day counts there are negative; the
// game date changes a date before the epoch on its mirror, and a day read in a year before the epoch
// counts by its magnitude, so that every date written reads back as the same date.
//
// The date refuses what its count cannot hold: a month index above 12 (December of the next year), or
// a year, day or month step that would take it beyond MaxYear either way of the epoch, leaves the date
// unchanged and logs a line under "Error". Every setter, the saved "year", "month" and "day" keys and
// AddMonths go through these checks.
#pragma once

#include <cstdint>
#include <string>

#include "text/gregoriandate.h"

class CZAMDate : public CGregorianDate {
public:
    // The largest year magnitude whose every day and time the stored count holds (146 234).
    static constexpr int32_t MaxYear =
        static_cast<int32_t>(Bias / (static_cast<uint64_t>(DaysPerYear) * MicrosecondsPerDay)) - 1;
    // The largest month index: 12 is the first month of the next year.
    static constexpr int32_t MaxMonth = 12;

    // 1 January of year 1.
    CZAMDate();
    // The date of a text "year.month.day"; a text that does not parse leaves the epoch (year 0).
    explicit CZAMDate(const std::string& text);
    // The stored count taken as it is.
    explicit CZAMDate(uint64_t time);

    // As the calendar's setters, refusing values beyond the range (see above).
    void SetYear(int32_t year) override;
    void SetMonth(int32_t month) override;
    void SetDay(int32_t day) override;
    // total = month + n; the year moves by floor(total / 12) (keeping the day of the year), then the
    // month becomes total mod 12 (keeping the day of the month). A result beyond MaxYear is refused.
    void AddMonths(int32_t months) override;

    // Reads "year.month.day": exactly three pieces, decimal numbers, a negative year allowed; a
    // month of 0 or one that is no number is looked up by its name ("jan" to "dec"). Month and day
    // are not range-checked (1444.13.1 is 1 January 1445), but a month above 13 or a year beyond the
    // range is refused with a log line. Anything else leaves the date unchanged and returns false.
    bool FromString(const std::string& text) override;

    // 0 to 11 for the exact names "jan" to "dec"; -1 for any other text.
    static int32_t GetMonthFromName(const std::string& name);

    // "1444.11.11": year, month and day, month and day counted from 1 without leading zeros.
    std::string ToString() const;
    // "1453_05_29": month and day counted from 1, below 10 with a leading "0".
    std::string ToCompactString() const;
    // "11 November, 1444", the month name localised with the settings' text parameters.
    std::string GetLocalizedText() const;
    // "1444 November 11".
    std::string GetLocalizedTextYearFirst() const;

private:
    // FromString's reading itself, without its memory of the last text read.
    bool ReadFromString(const std::string& text);
    // Each changes the date and returns true, or returns false and leaves it as it was.
    bool TrySetYear(int32_t year);
    bool TrySetMonth(int32_t month);
    bool TrySetDay(int32_t day);
    // The date after the epoch with the same day and time (and the other way round).
    CZAMDate Mirrored() const;
    // Logs that a change was refused: what it was and the value.
    void LogRefused(const char* what, int64_t value) const;
    // The localised month name.
    std::string GetMonthName() const;
};

// The date marks of the game. NULL_DATE is no date (it lies before 1 January of year 1, the default
// date): a timed modifier dated so never expires. The undated part of the history ends at
// BASE_HISTORY_END_DATE. NEVER_DATE is a date that has not come yet, the first value of a date that
// records when something happens (a discovery, a death).
inline const CZAMDate NULL_DATE{std::string("-1.1.1")};
inline const CZAMDate BASE_HISTORY_END_DATE{std::string("2.1.1")};
inline const CZAMDate NEVER_DATE{std::string("9999.1.1")};
// The date a game stands at until a bookmark or a saved game chooses another: 30 May 1453.
inline const CZAMDate DEFAULT_START_DATE{std::string("1453.5.30")};
