// The engine's date and time: one count of microseconds from 00:00 on 1 January of year 0, on a
// calendar of 365-day years with fixed month lengths and no leap years.
//
// The count is stored with the bias 0x3FFFFFFFFFFFFFFF, so dates compare as their stored counts do.
// Calendar and clock fields are computed from the count, never stored. Months and days of the month
// count from 0 (January is month 0, the first is day 0); only the text outputs count them from 1.
// Dates before the epoch are mirrored: year -Y with a day and time is the negation of year Y with the
// same day and time, so within a negative year a later day lies earlier in time.
//
// In data files a date is a block of year, month and day (in this order, counted from 0); in the binary
// encoding the stored count as "lower" and "upper" 32-bit words.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "persist/persistent.h"

class CLocalizedText;
struct SGrammar;

// The base of the dates: a persistent object with a text form of the derived class's.
class CDate : public CPersistent {
public:
    // The date as text; the base gives the empty text.
    virtual std::string ToText(const std::string& format) const;
    // Sets the date from its text form; the base reads nothing and returns false.
    virtual bool FromString(const std::string& text);
};

class CGregorianDate : public CDate {
public:
    static constexpr uint64_t Bias = 0x3FFFFFFFFFFFFFFF;
    static constexpr int64_t MicrosecondsPerDay = 86'400'000'000;
    static constexpr int32_t DaysPerYear = 365;

    // 00:00 on 1 January of year 0.
    CGregorianDate() = default;

    // The keyword of the type, "gregoriandat".
    virtual int32_t GetTypeKeyword() const;
    // Text encoding: "year", "month", "day"; binary encoding: "lower" and "upper" of the stored count.
    void WriteContents(CWriter& writer) const override;
    // "year", "month" and "day" through the setters, without range checks; "lower" is kept until
    // "upper" sets the count from both words. Any other key is skipped with its value, without error.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The stored count (microseconds since the epoch plus the bias) and the signed microseconds.
    uint64_t GetTime() const { return m_time; }
    void SetTime(uint64_t time) { m_time = time; }
    int64_t GetMicroseconds() const { return static_cast<int64_t>(m_time - Bias); }
    void SetMicroseconds(int64_t microseconds) { m_time = static_cast<uint64_t>(microseconds) + Bias; }

    int32_t GetYear() const;
    // From 0; negative in a year before the epoch.
    int32_t GetDayOfYear() const;
    // From 0 (January); a day of year below 31, negative ones included, is January.
    int32_t GetMonth() const;
    // From 0.
    int32_t GetDay() const;
    // 0 Monday to 6 Sunday; the epoch's day gives -1 and the days before it -6 to 0.
    int32_t GetDayOfWeek() const;
    int32_t GetHour() const;
    int32_t GetMinute() const;
    int32_t GetSecond() const;
    int32_t GetMillisecond() const;
    int32_t GetMicrosecond() const;
    // GetYear × 12 + GetMonth.
    int32_t GetMonthIndex() const;

    // Each keeps the other fields and the time of day; a caller that sets a whole date sets the year,
    // then the month, then the day. The month's day is not clamped: the 31st of January moved to
    // February is the 3rd of March. Virtual so that a derived calendar can refuse values it cannot
    // hold; reading and AddMonths go through them.
    virtual void SetYear(int32_t year);
    virtual void SetMonth(int32_t month);
    virtual void SetDay(int32_t day);

    // n × 365 days.
    void AddYears(int32_t years);
    void AddDays(int64_t days);
    // n calendar months, keeping the day of the month unclamped.
    virtual void AddMonths(int32_t months);

    // The localised name of the month ("January", or "Jan" for the short form) and of the weekday
    // ("Monday", "Mon"); a day without a weekday gives the text of the empty key.
    CLocalizedText GetMonthText(bool shortForm) const;
    CLocalizedText GetWeekdayText(bool shortForm) const;

    // The date as text: the format's words (separated by white space) each become a field, "y" the
    // year without sign, "m" the month from 0, "mw"/"mws" the month name, "d" the day from 1,
    // "dw"/"dws" the weekday name, "e" BC or AD, "h", "min", "sec", "mil", "mic" the time, "p" AM or
    // PM and "w" a space (each also in capitals); any other word stands as it is. Names are formatted
    // with the grammar.
    std::string Format(const std::string& format, const SGrammar& grammar) const;

    bool operator==(const CGregorianDate& other) const { return m_time == other.m_time; }
    std::strong_ordering operator<=>(const CGregorianDate& other) const { return m_time <=> other.m_time; }

private:
    int64_t GetDays() const;
    int64_t GetTimeOfDay() const;
    // Sets the count from a year magnitude and sign, a day count within the year and the time of day.
    void Compose(int32_t sign, int64_t yearMagnitude, int64_t dayOfYear, int64_t timeOfDay);
    // The text of one word of a format description.
    std::string FormatWord(const std::string& word, const SGrammar& grammar) const;

    uint64_t m_time = Bias;
    // While reading the binary encoding: the "lower" word until "upper" arrives, then "upper".
    uint32_t m_stagedLower = 0;
    uint32_t m_stagedUpper = 0;
};
