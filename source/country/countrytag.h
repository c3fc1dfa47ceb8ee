// The identifier of a country: its three letters and its index in the country database. Two tags are
// equal when their indices are; the null tag "---" has index 0. "REB", "NAT" and "PIR" are the rebels,
// natives and pirates, which never own provinces and count as at war with everyone; "XXX" is no
// country: it stands in the database's buckets with index 0, so that finding it gives the null country.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CCountry;

namespace country_detail {
// The country database's countries as the tags read them: the database publishes its table and its
// length whenever it makes or lets go of countries (an empty table while it is changing or gone).
struct SCountryTable {
    const std::unique_ptr<CCountry>* countries = nullptr;
    int32_t count = 0;
};
extern SCountryTable g_countryTable;
// The country at an index the published table does not hold: the database's own answer, which makes
// the database when there is none yet.
CCountry* CountryOutsideTable(int32_t index);
}  // namespace country_detail

class CCountryTag {
public:
    // The null tag "---" with index 0.
    CCountryTag() : m_code{'-', '-', '-', '\0'} {}
    // The first three characters of the code.
    CCountryTag(const std::string& code, int32_t index);

    bool operator==(const CCountryTag& other) const { return m_index == other.m_index; }
    bool operator!=(const CCountryTag& other) const { return m_index != other.m_index; }

    // Set: an index other than 0 and a code other than "XXX".
    bool IsValid() const { return m_index != 0 && m_kind != KIND_NO_COUNTRY; }
    bool IsRebels() const { return m_kind == KIND_REBELS; }
    bool IsPirates() const { return m_kind == KIND_PIRATES; }
    bool IsNatives() const { return m_kind == KIND_NATIVES; }
    bool IsNoCountry() const { return m_kind == KIND_NO_COUNTRY; }
    // Rebels, pirates or natives: at war with every country.
    bool IsEveryonesEnemy() const { return m_kind >= KIND_REBELS; }

    std::string GetCode() const { return m_code; }
    // The letters in place, ended by a zero byte: compared without a copy.
    const char* GetLetters() const { return m_code; }
    int32_t GetIndex() const { return m_index; }
    // The country at the tag's index in the country database; null when there is none. Read from the
    // published table in place: the game asks it in nearly every loop over provinces or countries.
    CCountry* GetCountry() const {
        const country_detail::SCountryTable& table = country_detail::g_countryTable;
        if (m_index >= 0 && m_index < table.count) [[likely]]
            return table.countries[static_cast<size_t>(m_index)].get();
        return country_detail::CountryOutsideTable(m_index);
    }
    // The localised name and adjective that the countries list stored for the letters; "" for letters
    // never loaded.
    std::string GetName() const;
    std::string GetAdjective() const;

private:
    // What the letters stand for, read once when the tag is made: the tests above are asked in the
    // game's innermost loops.
    enum EKind : uint8_t { KIND_COUNTRY, KIND_NO_COUNTRY, KIND_REBELS, KIND_PIRATES, KIND_NATIVES };

    char m_code[4] = {};
    int32_t m_index = 0;
    EKind m_kind = KIND_COUNTRY;
};
