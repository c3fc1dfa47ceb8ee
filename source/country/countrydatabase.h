// The countries of the game, indexed by their tags' indices. Index 0 is the null country "---", the
// country of the null tag. Tags are found by their three letters without regard to letter case,
// through 64 buckets keyed by the sum of the letters; "XXX" (no country) stands in its bucket with
// index 0.
//
// The countries are read once at start-up from "countries.txt" of the common folder: every entry is a
// tag and either a country file (a name inside the common folder, taken from the mod as the folder's
// mode says) or the country's block itself. The localised name and adjective of every tag go into the
// two country name tables, which live with the database. "country_colors.txt" then gives each country
// its three colours.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrytag.h"

class CReader;

class CCountryDatabase {
public:
    static constexpr int32_t BucketCount = 64;
    // The most countries a list may define, the null country included: every country keeps a relation
    // record per country, so a hostile list of every three-letter key would otherwise claim memory by
    // the square of its length.
    static constexpr int32_t MaxCount = 2048;

    // The single database, made on first use with the null country. Every look-up of a country by
    // its tag passes here: the made database is read at once.
    static CCountryDatabase& GetInstance() { return s_database ? *s_database : Make(); }
    // Deletes the database with its countries and empties the country name tables; the next
    // GetInstance makes a new one.
    static void Release();
    // The tags' table of the countries goes with the database.
    ~CCountryDatabase();

    // Appends a country with the next index and returns its tag.
    CCountryTag AddCountry(const std::string& code);
    // Back to the null country alone (and "XXX" in its bucket).
    void Clear();

    // Reads the countries list: the database starts again from the null country, then every entry
    // whose key has three letters and is no tag yet becomes the next country, its name and adjective
    // stored, and reads its block (inline or from its file). A second entry of a tag is logged
    // ("Duplicate Country Tag - ") and passed over. Then every country gets its relation records, and
    // the countries, the definition gaps of all but the first two, and the bucket sizes are logged.
    void Load(CReader& reader);
    // Reads "country_colors.txt": per tag a block of "color1", "color2" and "color3" (any of them, in
    // any order). The colours of an unknown tag go to the null country.
    void LoadColors(CReader& reader);

    // The number of countries, the null country included.
    int32_t GetCount() const { return static_cast<int32_t>(m_countries.size()); }
    // The country at the index; null outside the database.
    CCountry* GetCountry(int32_t index) const {
        if (index < 0 || index >= GetCount()) return nullptr;
        return m_countries[static_cast<size_t>(index)].get();
    }
    CCountry* GetCountryByTag(const CCountryTag& tag) const { return GetCountry(tag.GetIndex()); }
    // Every country by its index (the null country first), for a pass over all of them.
    const std::vector<std::unique_ptr<CCountry>>& GetCountries() const { return m_countries; }
    // The tag of the country at the index; the null tag outside the database.
    CCountryTag GetTagAt(int32_t index) const;
    // The tag of the country with that code, letters compared without regard to case; the null tag
    // when no country has it (also for a code shorter than three letters).
    CCountryTag FindTag(const std::string& code) const;
    // Exchanges the countries at the two indices; the tags in the countries and buckets stay as they
    // are. An index outside the database changes nothing.
    void SwapCountries(int32_t first, int32_t second);
    // The number of tags in a bucket (0 outside 0..63).
    int32_t GetBucketSize(int32_t bucket) const;
    // The bucket of a code: the sum of its three letters (in capitals) mod 64.
    static int32_t BucketOf(const std::string& code);

private:
    CCountryDatabase();
    // Makes the database when there is none; the one there is.
    static CCountryDatabase& Make();
    // Reads the value of the current entry into the country: its block, or the country file it names.
    void ReadCountryDefinition(CReader& reader, CCountry& country);
    void LogCountries() const;
    // Makes the countries the table that CCountryTag::GetCountry reads (after every change of them).
    void PublishTable() const;

    // The database made and not yet released.
    static std::unique_ptr<CCountryDatabase> s_database;
    std::vector<std::unique_ptr<CCountry>> m_countries;
    std::array<std::vector<CCountryTag>, BucketCount> m_buckets;
};

// The localised name and adjective stored for the letters by the countries list; asking for letters
// never stored stores and gives "".
std::string GetCountryName(const std::string& letters);
std::string GetCountryAdjective(const std::string& letters);
