// The game date: its constructors, the range checks on the calendar's setters and its text forms.
#include "definitions/zamdate.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "base/conversions.h"
#include "definitions/settings.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

namespace {
constexpr std::array<const char*, 12> MonthNames = {"jan", "feb", "mar", "apr", "may", "jun",
                                                    "jul", "aug", "sep", "oct", "nov", "dec"};

// A month or day counted from 1 as counted from 0 (the smallest number stays as it is).
int32_t CountFromZero(int32_t value) {
    return value == std::numeric_limits<int32_t>::min() ? value : value - 1;
}

// True when a year magnitude, in days or in years, stays within the calendar.
bool IsYearInRange(int64_t year) { return std::llabs(year) <= CZAMDate::MaxYear; }

// The text of a number counted from 0 as counted from 1, with a leading "0" below 10.
std::string TwoDigits(int32_t zeroBased) {
    const int32_t value = zeroBased + 1;
    return (value < 10 ? "0" : "") + IntToString(value);
}

// AddMonths by arithmetic for a date at or after the epoch that stays there within the range, with
// the setters' result; false (the date unchanged) for any other, which takes the setters' way.
bool AddMonthsAfterEpoch(CZAMDate& date, int32_t months) {
    // The first day of each month within the year.
    static constexpr std::array<int64_t, 13> MonthStarts = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    const int64_t microseconds = date.GetMicroseconds();
    if (microseconds < 0) return false;
    const int64_t days = microseconds / CZAMDate::MicrosecondsPerDay;
    const int64_t timeOfDay = microseconds % CZAMDate::MicrosecondsPerDay;
    const int64_t year = days / CZAMDate::DaysPerYear;
    const int64_t dayOfYear = days - year * CZAMDate::DaysPerYear;
    // Month m starts between 31 x (m - 1) and 31 x m days into the year, so the whole 31-day spans
    // before the day count its month or the one before it.
    int64_t month = dayOfYear / 31;
    if (dayOfYear >= MonthStarts[static_cast<size_t>(month) + 1]) ++month;
    const int64_t total = month + months;
    const int64_t yearChange = total >= 0 ? total / 12 : (total - 11) / 12;
    const int64_t newYear = year + yearChange;
    if (year > CZAMDate::MaxYear || newYear < 0 || newYear > CZAMDate::MaxYear) return false;
    // The day of the month is kept unclamped: it may run into the following month.
    const int64_t newMonth = total - yearChange * 12;
    const int64_t newDays = newYear * CZAMDate::DaysPerYear + MonthStarts[static_cast<size_t>(newMonth)] +
                            (dayOfYear - MonthStarts[static_cast<size_t>(month)]);
    date.SetMicroseconds(newDays * CZAMDate::MicrosecondsPerDay + timeOfDay);
    return true;
}
}  // namespace

CZAMDate::CZAMDate() {
    // The first day of year 1, composed once: a saved game makes dates by the hundred thousand.
    static const uint64_t first = [] {
        CZAMDate date(CGregorianDate().GetTime());
        date.SetYear(1);
        date.SetMonth(0);
        date.SetDay(0);
        return date.GetTime();
    }();
    SetTime(first);
}

CZAMDate::CZAMDate(const std::string& text) { FromString(text); }

CZAMDate::CZAMDate(uint64_t time) { SetTime(time); }

// A date before the epoch is the mirror of the date after it with the same day and time: its fields are
// changed on the mirror, where the calendar's day counts are never negative.
CZAMDate CZAMDate::Mirrored() const {
    CZAMDate mirror(*this);
    // Negated without overflow: a count read from a binary save may be any 64-bit value.
    mirror.SetMicroseconds(static_cast<int64_t>(0 - static_cast<uint64_t>(GetMicroseconds())));
    return mirror;
}

bool CZAMDate::TrySetYear(int32_t year) {
    if (!IsYearInRange(year)) return false;
    // The new year's sign decides the side of the epoch; the day and time are the mirror's.
    if (GetMicroseconds() < 0) *this = Mirrored();
    CGregorianDate::SetYear(year);
    return true;
}

bool CZAMDate::TrySetMonth(int32_t month) {
    const bool beforeEpoch = GetMicroseconds() < 0;
    CZAMDate date = beforeEpoch ? Mirrored() : *this;
    // Month 12 moves the date into the next year.
    if (month > MaxMonth || (month == MaxMonth && !IsYearInRange(static_cast<int64_t>(date.GetYear()) + 1)))
        return false;
    date.CGregorianDate::SetMonth(month);
    *this = beforeEpoch ? date.Mirrored() : date;
    return true;
}

bool CZAMDate::TrySetDay(int32_t day) {
    const bool beforeEpoch = GetMicroseconds() < 0;
    CZAMDate date = beforeEpoch ? Mirrored() : *this;
    // Before the epoch the text form shows the day negative (the calendar's mirrored count): the day
    // counts by its magnitude there, so that a written date reads back as it was.
    const int64_t wanted = beforeEpoch ? std::llabs(static_cast<int64_t>(day)) : day;
    // The new date counts the days of the year's preceding months and the day from the year's start.
    const int64_t days = static_cast<int64_t>(std::abs(date.GetYear())) * DaysPerYear +
                         (date.GetDayOfYear() - date.GetDay()) + wanted;
    if (!IsYearInRange(days / DaysPerYear) || wanted > INT32_MAX) return false;
    date.CGregorianDate::SetDay(static_cast<int32_t>(wanted));
    *this = beforeEpoch ? date.Mirrored() : date;
    return true;
}

void CZAMDate::LogRefused(const char* what, int64_t value) const {
    LOG(LOG_ERROR) << "Date " << ToString() << " left unchanged: " << what << " " << value
                   << " lies beyond the calendar" << std::endl;
}

void CZAMDate::SetYear(int32_t year) {
    if (!TrySetYear(year)) LogRefused("year", year);
}

void CZAMDate::SetMonth(int32_t month) {
    if (!TrySetMonth(month)) LogRefused("month index", month);
}

void CZAMDate::SetDay(int32_t day) {
    if (!TrySetDay(day)) LogRefused("day", day);
}

void CZAMDate::AddMonths(int32_t months) {
    if (AddMonthsAfterEpoch(*this, months)) return;
    const int64_t total = static_cast<int64_t>(GetMonth()) + months;
    const int64_t yearChange = total >= 0 ? total / 12 : (total - 11) / 12;
    if (!IsYearInRange(GetYear() + yearChange)) {
        LogRefused("month step", months);
        return;
    }
    CGregorianDate::AddMonths(months);
}

bool CZAMDate::FromString(const std::string& text) {
    // The last text read and the date it gave from the date it was read onto: the reading is a pure
    // function of the two, and a saved game repeats one date across its relations and entries.
    struct SLastRead {
        std::string text;
        uint64_t from = 0;
        uint64_t to = 0;
        bool set = false;
    };
    thread_local SLastRead last;
    if (last.set && last.from == GetTime() && last.text == text) {
        SetTime(last.to);
        return true;
    }
    const uint64_t from = GetTime();
    if (!ReadFromString(text)) return false;
    last.text = text;
    last.from = from;
    last.to = GetTime();
    last.set = true;
    return true;
}

bool CZAMDate::ReadFromString(const std::string& text) {
    // Three pieces between points, read in place: a saved game reads one date per relation and event.
    const size_t firstPoint = text.find('.');
    if (firstPoint == std::string::npos) return false;
    const size_t secondPoint = text.find('.', firstPoint + 1);
    if (secondPoint == std::string::npos || text.find('.', secondPoint + 1) != std::string::npos) return false;
    const std::string_view all(text);
    const std::string_view pieces[3] = {all.substr(0, firstPoint),
                                        all.substr(firstPoint + 1, secondPoint - firstPoint - 1),
                                        all.substr(secondPoint + 1)};
    int32_t number = StringToInt(pieces[1]);
    int32_t month = number != 0 ? CountFromZero(number) : GetMonthFromName(std::string(pieces[1]));
    if (month < 0) return false;
    // The three fields are set on a copy, so a refused one leaves the whole date as it was.
    CZAMDate parsed(*this);
    if (!parsed.TrySetYear(StringToInt(pieces[0])) || !parsed.TrySetMonth(month) ||
        !parsed.TrySetDay(CountFromZero(StringToInt(pieces[2])))) {
        LOG(LOG_ERROR) << "Date " << ToString() << " left unchanged: \"" << text << "\" lies beyond the calendar"
                       << std::endl;
        return false;
    }
    *this = parsed;
    return true;
}

int32_t CZAMDate::GetMonthFromName(const std::string& name) {
    for (size_t i = 0; i < MonthNames.size(); ++i) {
        if (name == MonthNames[i]) return static_cast<int32_t>(i);
    }
    return -1;
}

std::string CZAMDate::ToString() const {
    return IntToString(GetYear()) + "." + IntToString(GetMonth() + 1) + "." + IntToString(GetDay() + 1);
}

std::string CZAMDate::ToCompactString() const {
    return IntToString(GetYear()) + "_" + TwoDigits(GetMonth()) + "_" + TwoDigits(GetDay());
}

std::string CZAMDate::GetMonthName() const {
    return GetMonthText(false).Format(CSettings::GetInstance().GetTextParameters());
}

std::string CZAMDate::GetLocalizedText() const {
    return IntToString(GetDay() + 1) + " " + GetMonthName() + ", " + IntToString(GetYear());
}

std::string CZAMDate::GetLocalizedTextYearFirst() const {
    return IntToString(GetYear()) + " " + GetMonthName() + " " + IntToString(GetDay() + 1);
}
