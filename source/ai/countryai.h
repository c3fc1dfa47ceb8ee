// The computer player of one country, in its least form: the country it plays and the two steps the
// game clock gives it, the daily think (between ticks, on a time budget) and the monthly step. The
// game state owns one per computer-run country; the plans, the king and the ministers come with the
// computer player itself.
#pragma once

#include "country/countrytag.h"

class CCountryAI {
public:
    explicit CCountryAI(const CCountryTag& tag) : m_tag(tag) {}
    virtual ~CCountryAI() = default;
    CCountryAI(const CCountryAI&) = delete;
    CCountryAI& operator=(const CCountryAI&) = delete;

    // The country it plays.
    const CCountryTag& GetTag() const { return m_tag; }
    // The daily think; nothing yet.
    virtual void Think() {}
    // The monthly step; nothing yet.
    virtual void MonthlyUpdate() {}

private:
    CCountryTag m_tag;
};
