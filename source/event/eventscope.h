// The scope in which triggers are evaluated and effects executed: the country and the province they
// concern, a date, flags and a random generator of the scope's own. A default scope is empty (the null
// country, no province); the caller stores the country (and the province) it asks about.
#pragma once

#include <cstdint>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "random/random.h"

class CProvince;

class CEventScope {
public:
    CEventScope() = default;
    // The scope of a country: its tag as the scope's country.
    explicit CEventScope(const CCountryTag& country) : m_country(country) {}

    const CCountryTag& GetCountry() const { return m_country; }
    void SetCountry(const CCountryTag& country) { m_country = country; }
    CProvince* GetProvince() const { return m_province; }
    void SetProvince(CProvince* province) { m_province = province; }
    const CZAMDate& GetDate() const { return m_date; }
    void SetDate(const CZAMDate& date) { m_date = date; }
    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    CRandom& GetRandom() { return m_random; }

private:
    CCountryTag m_country;
    CProvince* m_province = nullptr;
    CZAMDate m_date;
    int32_t m_flags = 0;
    CRandom m_random;
};
