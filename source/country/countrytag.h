// The identifier of a country: its three letters and its index in the country database. Two tags are
// equal when their indices are; the null tag "---" has index 0. "REB", "NAT" and "PIR" are the rebels,
// natives and pirates, which never own provinces and count as at war with everyone; "XXX" is no
// country: it stands in the database's buckets with index 0, so that finding it gives the null country.
#pragma once

#include <cstdint>
#include <string>

class CCountry;

class CCountryTag {
public:
    // The null tag "---" with index 0.
    CCountryTag() : CCountryTag("---", 0) {}
    // The first three characters of the code.
    CCountryTag(const std::string& code, int32_t index);

    bool operator==(const CCountryTag& other) const { return m_index == other.m_index; }
    bool operator!=(const CCountryTag& other) const { return m_index != other.m_index; }

    // Set: an index other than 0 and a code other than "XXX".
    bool IsValid() const { return m_index != 0 && !IsNoCountry(); }
    bool IsRebels() const { return HasCode("REB"); }
    bool IsPirates() const { return HasCode("PIR"); }
    bool IsNatives() const { return HasCode("NAT"); }
    bool IsNoCountry() const { return HasCode("XXX"); }

    std::string GetCode() const { return m_code; }
    int32_t GetIndex() const { return m_index; }
    // The country at the tag's index in the country database; null when there is none.
    CCountry* GetCountry() const;
    // The localised name and adjective that the countries list stored for the letters; "" for letters
    // never loaded.
    std::string GetName() const;
    std::string GetAdjective() const;

private:
    bool HasCode(const char* code) const;

    char m_code[4] = {};
    int32_t m_index = 0;
};
