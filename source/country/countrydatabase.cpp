// The country database.
#include "country/countrydatabase.h"

#include <cctype>

namespace {

// The three letters in capitals, as tags are compared.
std::string NormalisedCode(const std::string& code) {
    std::string letters = code.substr(0, 3);
    for (char& letter : letters) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return letters;
}

}  // namespace

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CCountryDatabase> g_countryDatabase;
}  // namespace

CCountryDatabase& CCountryDatabase::GetInstance() {
    if (!g_countryDatabase) g_countryDatabase.reset(new CCountryDatabase);
    return *g_countryDatabase;
}

void CCountryDatabase::Release() {
    g_countryDatabase.reset();
}

CCountryDatabase::CCountryDatabase() {
    Clear();
}

void CCountryDatabase::Clear() {
    m_countries.clear();
    for (auto& bucket : m_buckets) bucket.clear();
    m_countries.push_back(std::make_unique<CCountry>(CCountryTag()));
}

int32_t CCountryDatabase::BucketOf(const std::string& code) {
    int32_t sum = 0;
    for (char letter : NormalisedCode(code)) sum += static_cast<unsigned char>(letter);
    return sum % BucketCount;
}

CCountryTag CCountryDatabase::AddCountry(const std::string& code) {
    const CCountryTag tag(NormalisedCode(code), GetCount());
    m_countries.push_back(std::make_unique<CCountry>(tag));
    m_buckets[static_cast<size_t>(BucketOf(code))].push_back(tag);
    return tag;
}

CCountry* CCountryDatabase::GetCountry(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_countries[static_cast<size_t>(index)].get();
}

CCountryTag CCountryDatabase::GetTagAt(int32_t index) const {
    const CCountry* country = GetCountry(index);
    return country ? country->GetTag() : CCountryTag();
}

CCountryTag CCountryDatabase::FindTag(const std::string& code) const {
    const std::string letters = NormalisedCode(code);
    for (const CCountryTag& tag : m_buckets[static_cast<size_t>(BucketOf(code))]) {
        if (tag.GetCode() == letters) return tag;
    }
    return CCountryTag();
}
