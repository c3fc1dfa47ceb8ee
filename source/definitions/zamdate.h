// The game date: a Gregorian date whose text form is the year, the month and the day separated by
// points ("1453.5.30"), with month and day counted from 1.
#pragma once

#include <string>

#include "text/gregoriandate.h"

class CZAMDate : public CGregorianDate {
public:
    // 1 January of year 1.
    CZAMDate();
    // The date of a text "year.month.day"; a text that does not parse leaves the epoch (year 0).
    explicit CZAMDate(const std::string& text);

    // Reads "year.month.day": exactly three pieces, decimal numbers, a negative year allowed; a
    // month of 0 or one that is no number is looked up by its name ("jan" to "dec"). Month and day
    // are not range-checked (1444.13.1 is 1 January 1445). Anything else leaves the date unchanged
    // and returns false.
    bool FromString(const std::string& text) override;

    // 0 to 11 for the exact names "jan" to "dec"; -1 for any other text.
    static int32_t GetMonthFromName(const std::string& name);
};
