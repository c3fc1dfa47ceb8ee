// The game date's constructors and its text form.
#include "definitions/zamdate.h"

#include <array>
#include <limits>
#include <vector>

#include "base/conversions.h"

namespace {
constexpr std::array<const char*, 12> MonthNames = {"jan", "feb", "mar", "apr", "may", "jun",
                                                    "jul", "aug", "sep", "oct", "nov", "dec"};

// A month or day counted from 1 as counted from 0 (the smallest number stays as it is).
int32_t CountFromZero(int32_t value) {
    return value == std::numeric_limits<int32_t>::min() ? value : value - 1;
}
}  // namespace

CZAMDate::CZAMDate() {
    SetYear(1);
    SetMonth(0);
    SetDay(0);
}

CZAMDate::CZAMDate(const std::string& text) { FromString(text); }

bool CZAMDate::FromString(const std::string& text) {
    std::vector<std::string> pieces = SplitString(text, '.');
    if (pieces.size() != 3) return false;
    int32_t number = StringToInt(pieces[1]);
    int32_t month = number != 0 ? CountFromZero(number) : GetMonthFromName(pieces[1]);
    if (month < 0) return false;
    SetYear(StringToInt(pieces[0]));
    SetMonth(month);
    SetDay(CountFromZero(StringToInt(pieces[2])));
    return true;
}

int32_t CZAMDate::GetMonthFromName(const std::string& name) {
    for (size_t i = 0; i < MonthNames.size(); ++i) {
        if (name == MonthNames[i]) return static_cast<int32_t>(i);
    }
    return -1;
}
