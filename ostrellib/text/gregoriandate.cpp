// The Gregorian date: field arithmetic on the microsecond count, persistence, names and formatting.
//
// Counts are combined in unsigned 64-bit arithmetic, which wraps: a year far beyond the calendar's
// range (about 146 000 years either way) read from a data file gives a meaningless date, never
// undefined behaviour.
#include "text/gregoriandate.h"
#include "persist/keywordids.h"

#include <array>
#include <cstdlib>

#include "base/conversions.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "text/textdatabase.h"

namespace {
// Derives calendar and clock fields from one biased microsecond count by division and remainder,
// so no field can disagree with another. A field setter works the other way: it reads the fields
// it must keep, turns them into a day of the year and a time of day, and has Compose rebuild the
// whole count. Because each setter starts from the current count, the order of calls matters when
// several fields change. Formatting splits a description into words and replaces the known ones
// with fields or with names from the text database.
constexpr int64_t MicrosecondsPerHour = 3'600'000'000;
constexpr int64_t MicrosecondsPerMinute = 60'000'000;
constexpr int64_t MicrosecondsPerSecond = 1'000'000;

// The lengths must add up to DaysPerYear: the month functions walk this table while the year is
// divided out with that constant.
constexpr std::array<int32_t, 12> MonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct SNameKeys {
    const char* full;
    const char* brief;
};
constexpr std::array<SNameKeys, 12> MonthKeys = {{{"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"},
                                                  {"April", "Apr"}, {"May", "May"}, {"June", "Jun"},
                                                  {"July", "Jul"}, {"August", "Aug"}, {"September", "Sep"},
                                                  {"October", "Oct"}, {"November", "Nov"}, {"December", "Dec"}}};
constexpr std::array<SNameKeys, 7> WeekdayKeys = {{{"Monday", "Mon"}, {"Tuesday", "Tue"}, {"Wednesday", "Wed"},
                                                   {"Thursday", "Thu"}, {"Friday", "Fri"}, {"Saturday", "Sat"},
                                                   {"Sunday", "Sun"}}};

// The days of the months before month; months from 12 on run into the following years.
int64_t GetDaysBeforeMonth(int32_t month) {
    // Month 0 and negative months both give 0. Month 14 gives 365 + 31 + 28 = 424, the start of
    // March in the following year.
    if (month <= 0) return 0;
    int64_t days = static_cast<int64_t>(month / 12) * CGregorianDate::DaysPerYear;
    for (int32_t m = 0; m < month % 12; ++m) days += MonthLengths[m];
    return days;
}

// The month of a day of the year: the lengths are taken off while the rest stays 0 or more.
int32_t GetMonthOfDay(int64_t dayOfYear) {
    int32_t month = 0;
    while (month < 11 && dayOfYear - MonthLengths[month] >= 0) dayOfYear -= MonthLengths[month++];
    return month;
}

int32_t GetSign(int32_t year) { return year >= 0 ? 1 : -1; }

// The words of a format description; each has two spellings.
enum class EFormatWord { Year, Month, MonthName, MonthShortName, Day, WeekdayName, WeekdayShortName, Era,
                         Hour, Minute, Second, Millisecond, Microsecond, Meridiem, Space };
struct SFormatWord {
    const char* lower;
    const char* upper;
    EFormatWord word;
};
// Only these two spellings match, so a mixed one such as "Mw" is printed as an ordinary word. A
// new word needs a row here, a larger array size and a case in FormatWord.
constexpr std::array<SFormatWord, 15> FormatWords = {{
    {"y", "Y", EFormatWord::Year},           {"m", "M", EFormatWord::Month},
    {"mw", "MW", EFormatWord::MonthName},    {"mws", "MWS", EFormatWord::MonthShortName},
    {"d", "D", EFormatWord::Day},            {"dw", "DW", EFormatWord::WeekdayName},
    {"dws", "DWS", EFormatWord::WeekdayShortName}, {"e", "E", EFormatWord::Era},
    {"h", "H", EFormatWord::Hour},           {"min", "MIN", EFormatWord::Minute},
    {"sec", "SEC", EFormatWord::Second},     {"mil", "MIL", EFormatWord::Millisecond},
    {"mic", "MIC", EFormatWord::Microsecond}, {"p", "P", EFormatWord::Meridiem},
    {"w", "W", EFormatWord::Space},
}};

const SFormatWord* FindFormatWord(const std::string& word) {
    for (const SFormatWord& entry : FormatWords) {
        if (word == entry.lower || word == entry.upper) return &entry;
    }
    return nullptr;
}
}  // namespace

std::string CDate::ToText(const std::string& format) const { return {}; }

bool CDate::FromString(const std::string& text) { return false; }

int32_t CGregorianDate::GetTypeKeyword() const { return KEYWORD_GREGORIANDAT; }

void CGregorianDate::WriteContents(CWriter& writer) const {
    if (writer.IsBinary()) {
        // The lower word has to come first, because HandleToken builds the count as soon as the
        // upper one arrives.
        writer.WriteUnsigned(KEYWORD_LOWER, static_cast<uint32_t>(m_time));
        writer.WriteUnsigned(KEYWORD_UPPER, static_cast<uint32_t>(m_time >> 32));
    } else {
        // The time of day is not written in this encoding. The order matters on reading: with day
        // 30 set before month 1, SetMonth would land on day 31 + 30 = 61 of the year, which is in
        // March, and the day would be lost.
        writer.WriteInt(KEYWORD_YEAR, GetYear());
        writer.WriteInt(KEYWORD_MONTH, GetMonth());
        writer.WriteInt(KEYWORD_DAY, GetDay());
    }
}

void CGregorianDate::HandleToken(CReader& reader, int32_t kind) {
    int32_t value = 0;
    switch (kind) {
    case KEYWORD_YEAR:
        if (reader.ReadInt(value)) SetYear(value);
        break;
    case KEYWORD_MONTH:
        if (reader.ReadInt(value)) SetMonth(value);
        break;
    case KEYWORD_DAY:
        if (reader.ReadInt(value)) SetDay(value);
        break;
    case KEYWORD_LOWER:
        reader.ReadUnsigned(m_stagedLower);
        break;
    case KEYWORD_UPPER:
        // The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
        // Without a "lower" before it, the word staged last is used, 0 in a new object.
        if (reader.ReadUnsigned(m_stagedUpper)) m_time = static_cast<uint64_t>(m_stagedUpper) << 32 | m_stagedLower;
        break;
    default:
        // Other keys are no error for a date, but a block value must not be read as the date's items.
        reader.SkipValue();
        break;
    }
}

// Division cuts toward 0, so one microsecond before the epoch is still day 0.
int64_t CGregorianDate::GetDays() const { return GetMicroseconds() / MicrosecondsPerDay; }

// The remainder takes the sign of the count; its absolute value gives mirrored dates a clock that
// reads forward, so one hour before the epoch shows 01:00.
int64_t CGregorianDate::GetTimeOfDay() const { return std::llabs(GetMicroseconds() % MicrosecondsPerDay); }

// The whole days over the days of a year, both cut toward 0, in one division by a year's microseconds.
int32_t CGregorianDate::GetYear() const {
    // The product is formed in 64 bits. A quotient of a 64-bit count by it stays below 300 000 in
    // magnitude, so the cast loses nothing.
    return static_cast<int32_t>(GetMicroseconds() / (MicrosecondsPerDay * DaysPerYear));
}

int32_t CGregorianDate::GetDayOfYear() const {
    // Takes the sign of the date: day -400 lies in year -1 and gives -400 + 365 = -35.
    return static_cast<int32_t>(GetDays() - static_cast<int64_t>(DaysPerYear) * GetYear());
}

int32_t CGregorianDate::GetMonth() const { return GetMonthOfDay(GetDayOfYear()); }

int32_t CGregorianDate::GetDay() const {
    return static_cast<int32_t>(GetDayOfYear() - GetDaysBeforeMonth(GetMonth()));
}

int32_t CGregorianDate::GetDayOfWeek() const {
    int64_t lowDays = static_cast<int32_t>(GetDays());
    // Day 1 is a Monday: (1 - 1) % 7 is 0, and day 7 gives 6, Sunday. The remainder of a negative
    // number is negative or 0, which is why GetWeekdayText checks the range.
    return static_cast<int32_t>((lowDays - 1) % 7);
}

int32_t CGregorianDate::GetHour() const { return static_cast<int32_t>(GetTimeOfDay() / MicrosecondsPerHour); }

int32_t CGregorianDate::GetMinute() const {
    return static_cast<int32_t>(GetTimeOfDay() % MicrosecondsPerHour / MicrosecondsPerMinute);
}

int32_t CGregorianDate::GetSecond() const {
    return static_cast<int32_t>(GetTimeOfDay() % MicrosecondsPerMinute / MicrosecondsPerSecond);
}

int32_t CGregorianDate::GetMillisecond() const {
    return static_cast<int32_t>(GetTimeOfDay() % MicrosecondsPerSecond / 1000);
}

int32_t CGregorianDate::GetMicrosecond() const { return static_cast<int32_t>(GetTimeOfDay() % 1000); }

int32_t CGregorianDate::GetMonthIndex() const { return GetYear() * 12 + GetMonth(); }

void CGregorianDate::Compose(int32_t sign, int64_t yearMagnitude, int64_t dayOfYear, int64_t timeOfDay) {
    // A day of the year past 364 simply carries into the next year. Year 2 with day 31 makes 2 ×
    // 365 + 31 = 761 days; with sign -1 the whole sum is negated, giving the mirrored date at -761
    // days.
    uint64_t days = static_cast<uint64_t>(yearMagnitude) * DaysPerYear + static_cast<uint64_t>(dayOfYear);
    uint64_t magnitude = days * static_cast<uint64_t>(MicrosecondsPerDay) + static_cast<uint64_t>(timeOfDay);
    SetMicroseconds(static_cast<int64_t>(sign >= 0 ? magnitude : 0 - magnitude));
}

void CGregorianDate::SetYear(int32_t year) {
    Compose(GetSign(year), std::llabs(year), GetDayOfYear(), GetTimeOfDay());
}

void CGregorianDate::SetMonth(int32_t month) {
    int32_t year = GetYear();
    // The day is added to the start of the new month unclamped, and a month of 12 or more moves
    // the date into a later year.
    Compose(GetSign(year), std::llabs(year), GetDaysBeforeMonth(month) + GetDay(), GetTimeOfDay());
}

void CGregorianDate::SetDay(int32_t day) {
    int32_t year = GetYear();
    Compose(GetSign(year), std::llabs(year), GetDaysBeforeMonth(GetMonth()) + day, GetTimeOfDay());
}

void CGregorianDate::AddYears(int32_t years) { AddDays(static_cast<int64_t>(years) * DaysPerYear); }

void CGregorianDate::AddDays(int64_t days) {
    // Unsigned wrapping makes a negative number of days subtract. This moves the count directly,
    // without the virtual setters.
    m_time += static_cast<uint64_t>(days) * static_cast<uint64_t>(MicrosecondsPerDay);
}

void CGregorianDate::AddMonths(int32_t months) {
    int64_t month = static_cast<int64_t>(GetMonth()) + months;
    // Rounds down, so that the month left over is always 0 to 11: month 15 gives year change 1 and
    // month 3, month -2 gives -1 and month 10.
    int64_t yearChange = month >= 0 ? month / 12 : (month - 11) / 12;
    // One year back by a negative month is a plain step of 365 days and does not call SetYear;
    // month -12 takes the other branch. From March of year 5, -4 months gives month -2, so year 4
    // and then November.
    if (month >= -11 && month <= -1) {
        AddDays(-DaysPerYear);
    } else if (yearChange != 0) {
        SetYear(static_cast<int32_t>(GetYear() + yearChange));
    }
    // Comes after the year change because SetMonth rebuilds the count from the current year.
    SetMonth(static_cast<int32_t>(month - yearChange * 12));
}

CLocalizedText CGregorianDate::GetMonthText(bool shortForm) const {
    const SNameKeys& keys = MonthKeys[GetMonth()];
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, shortForm ? keys.brief : keys.full);
}

CLocalizedText CGregorianDate::GetWeekdayText(bool shortForm) const {
    int32_t weekday = GetDayOfWeek();
    if (weekday < 0 || weekday > 6) return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "");
    const SNameKeys& keys = WeekdayKeys[weekday];
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, shortForm ? keys.brief : keys.full);
}

std::string CGregorianDate::Format(const std::string& format, const SGrammar& grammar) const {
    static const char* const WhiteSpace = " \t\n\r\v\f";
    std::string result;
    size_t start = format.find_first_not_of(WhiteSpace);
    while (start != std::string::npos) {
        size_t end = format.find_first_of(WhiteSpace, start);
        // For the last word end is npos: substr then takes the rest, and the next search finds
        // nothing and ends the loop. White space between words is dropped, so only "w" puts a
        // space into the result.
        result += FormatWord(format.substr(start, end - start), grammar);
        start = format.find_first_not_of(WhiteSpace, end);
    }
    return result;
}

std::string CGregorianDate::FormatWord(const std::string& word, const SGrammar& grammar) const {
    const SFormatWord* known = FindFormatWord(word);
    if (known == nullptr) return word;
    switch (known->word) {
    // The sign is dropped here and shown only by the era word.
    case EFormatWord::Year: return IntToString(std::abs(GetYear()));
    case EFormatWord::Month: return IntToString(GetMonth());
    case EFormatWord::MonthName: return GetMonthText(false).Format(grammar);
    case EFormatWord::MonthShortName: return GetMonthText(true).Format(grammar);
    case EFormatWord::Day: return IntToString(GetDay() + 1);
    case EFormatWord::WeekdayName: return GetWeekdayText(false).Format(grammar);
    case EFormatWord::WeekdayShortName: return GetWeekdayText(true).Format(grammar);
    case EFormatWord::Era: return GetYear() < 0 ? "BC" : "AD";
    case EFormatWord::Hour: return IntToString(GetHour());
    case EFormatWord::Minute: return IntToString(GetMinute());
    case EFormatWord::Second: return IntToString(GetSecond());
    case EFormatWord::Millisecond: return IntToString(GetMillisecond());
    case EFormatWord::Microsecond: return IntToString(GetMicrosecond());
    case EFormatWord::Meridiem: return GetHour() < 13 ? "AM" : "PM";
    case EFormatWord::Space: return " ";
    }
    return word;
}
