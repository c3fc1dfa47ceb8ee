// The countries of the game, indexed by their tags' indices. Index 0 is the null country "---", the
// country of the null tag. Tags are found by their three letters without regard to letter case,
// through 64 buckets keyed by the sum of the letters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrytag.h"

class CCountryDatabase {
public:
    static constexpr int32_t BucketCount = 64;

    // The single database, made on first use with the null country.
    static CCountryDatabase& GetInstance();
    // Deletes the database with its countries; the next GetInstance makes a new one.
    static void Release();

    // Appends a country with the next index and returns its tag.
    CCountryTag AddCountry(const std::string& code);
    // Back to the null country alone.
    void Clear();

    // The number of countries, the null country included.
    int32_t GetCount() const { return static_cast<int32_t>(m_countries.size()); }
    // The country at the index; null outside the database.
    CCountry* GetCountry(int32_t index) const;
    // The tag of the country at the index; the null tag outside the database.
    CCountryTag GetTagAt(int32_t index) const;
    // The tag of the country with that code, letters compared without regard to case; the null tag
    // when no country has it.
    CCountryTag FindTag(const std::string& code) const;

private:
    CCountryDatabase();
    static int32_t BucketOf(const std::string& code);

    std::vector<std::unique_ptr<CCountry>> m_countries;
    std::array<std::vector<CCountryTag>, BucketCount> m_buckets;
};
