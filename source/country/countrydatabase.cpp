// The country database: the countries list and colours, the tag buckets and the country name tables.
#include "country/countrydatabase.h"

#include <cctype>
#include <cstring>
#include <map>

#include "base/exception.h"
#include "definitions/definitiondatabase.h"
#include "definitions/directorysettings.h"
#include "file/pathresolver.h"
#include "log/logstream.h"
#include "persist/color.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

namespace {

// The three letters in capitals, as tags are compared.
std::string NormalisedCode(const std::string& code) {
    // Codes shorter than three letters come back shorter, and an empty one stays empty, since
    // substr from 0 does not throw. The cast to unsigned char is needed because std::toupper has
    // no defined result for a negative char.
    std::string letters = code.substr(0, 3);
    for (char& letter : letters) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return letters;
}

// The localised names and adjectives by tag letters, filled by Load, emptied by Release.
std::map<std::string, std::string> g_countryNames;
std::map<std::string, std::string> g_countryAdjectives;

// A country file must stay inside the common folder: no absolute name, no "..".
bool IsNameInsideFolder(const std::string& name) {
    if (name.empty() || IsAbsoluteName(name)) return false;
    size_t start = 0;
    // Walks the parts between separators of either kind. "a/../b" gives "a" and then "..", and is
    // refused, while "a..b" is one part and passes. The bound is <= because a name ending in a
    // separator leaves start equal to the size: the last part is then empty and the loop ends at
    // npos.
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// The three colours of one entry of "country_colors.txt", each key optional and in any order.
class CCountryColors final : public CPersistent {
public:
    void HandleToken(CReader& reader, int32_t kind) override {
        const int32_t slot = kind == KEYWORD_COLOR1 ? 0 : kind == KEYWORD_COLOR2 ? 1 : kind == KEYWORD_COLOR3 ? 2 : -1;
        if (slot < 0) {
            reader.ReportUnexpected();
            return;
        }
        // A colour block with a bad component is recorded by the reader and not taken.
        const size_t errors = reader.GetErrorCount();
        CColor color;
        if (reader.ReadBlock(color) && reader.GetErrorCount() == errors) {
            // A key given twice keeps its last well-read colour, as the slot is simply
            // overwritten.
            m_colors[static_cast<size_t>(slot)] = color;
            m_read[static_cast<size_t>(slot)] = true;
        }
    }
    // Slots that were not read are left out, so the country keeps the colour it had there instead
    // of getting a default one.
    void ApplyTo(CCountry& country) const {
        for (int32_t i = 0; i < 3; ++i)
            if (m_read[static_cast<size_t>(i)]) country.SetColors(i, m_colors[static_cast<size_t>(i)]);
    }

private:
    std::array<CColor, 3> m_colors;
    std::array<bool, 3> m_read{};
};

}  // namespace

std::unique_ptr<CCountryDatabase> CCountryDatabase::s_database;

// The constructor is private, so the object is made with new here and not with std::make_unique.
// While it runs s_database is still null: a call of GetInstance from inside it would enter Make
// again.
CCountryDatabase& CCountryDatabase::Make() {
    if (!s_database) s_database.reset(new CCountryDatabase);
    return *s_database;
}

// The tags' table holds a bare pointer into the database's vector, so it is emptied before the
// countries are destroyed.
void CCountryDatabase::Release() {
    country_detail::g_countryTable = {};
    s_database.reset();
    g_countryNames.clear();
    g_countryAdjectives.clear();
}

CCountryDatabase::CCountryDatabase() {
    Clear();
}

// Empties the table here too, for a database that is destroyed without Release, as at the end of
// the program. The members are destroyed after this body, so the table is already empty when the
// countries go.
CCountryDatabase::~CCountryDatabase() {
    country_detail::g_countryTable = {};
}

// The table is emptied before the vector it points into and published again once index 0 stands.
// Look-ups rely on index 0 being there. The name tables are not touched; Release empties those.
void CCountryDatabase::Clear() {
    country_detail::g_countryTable = {};
    m_countries.clear();
    for (auto& bucket : m_buckets) bucket.clear();
    m_countries.push_back(std::make_unique<CCountry>(CCountryTag()));
    // "XXX" sums to 3 * 88 = 264, and 264 mod 64 puts it in bucket 8. It shares index 0 with the
    // null country, which is not entered in a bucket itself.
    m_buckets[static_cast<size_t>(BucketOf("XXX"))].push_back(CCountryTag("XXX", 0));
    PublishTable();
}

// Publishes the address of the vector's storage, not a copy. Whatever may move that storage or
// change the count must be followed by another call.
void CCountryDatabase::PublishTable() const {
    country_detail::g_countryTable = {m_countries.data(), GetCount()};
}

int32_t CCountryDatabase::BucketOf(const std::string& code) {
    int32_t sum = 0;
    for (char letter : NormalisedCode(code)) sum += static_cast<signed char>(letter);
    // The second addition and modulo bring a negative sum into 0..63, since letters above 0x7F
    // count as negative. "SWE" gives 83 + 87 + 69 = 239, so bucket 47; a sum of -5 gives 59.
    return ((sum % BucketCount) + BucketCount) % BucketCount;
}

// The new index is the count before the country is appended, so index and place in the vector
// agree. Neither a duplicate nor MaxCount is tested here; Load does both before it calls.
CCountryTag CCountryDatabase::AddCountry(const std::string& code) {
    const CCountryTag tag(NormalisedCode(code), GetCount());
    // push_back may move the vector's storage, so the table does not point at it until
    // PublishTable has run again.
    country_detail::g_countryTable = {};
    m_countries.push_back(std::make_unique<CCountry>(tag));
    m_buckets[static_cast<size_t>(BucketOf(code))].push_back(tag);
    PublishTable();
    return tag;
}

CCountryTag CCountryDatabase::GetTagAt(int32_t index) const {
    const CCountry* country = GetCountry(index);
    return country ? country->GetTag() : CCountryTag();
}

// Letters after the third are ignored, so "Sweden" finds the tag "SWE".
CCountryTag CCountryDatabase::FindTag(const std::string& code) const {
    if (code.size() < 3) return CCountryTag();
    // The capitals and their bucket worked out in place, as NormalisedCode and BucketOf give them: a
    // saved game finds a tag for each side of every relation. A zero byte among the three letters
    // matches no tag, whose letters are three. The letters end in a zero byte as a tag's do, so that
    // the four bytes compare at once.
    char letters[4] = {};
    int32_t sum = 0;
    for (size_t i = 0; i < 3; ++i) {
        const auto letter = static_cast<unsigned char>(code[i]);
        // std::toupper of a letter of the basic alphabet without the call.
        letters[i] = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A'
                                       : letter < 0x80                 ? letter
                                                                       : std::toupper(letter));
        if (letters[i] == '\0') return CCountryTag();
        sum += static_cast<signed char>(letters[i]);
    }
    // Must stay the same sum as in BucketOf, which chose the bucket when the tag was added;
    // otherwise the search would look in the wrong one.
    const int32_t bucket = ((sum % BucketCount) + BucketCount) % BucketCount;
    for (const CCountryTag& tag : m_buckets[static_cast<size_t>(bucket)]) {
        if (std::memcmp(tag.GetLetters(), letters, sizeof letters) == 0) return tag;
    }
    return CCountryTag();
}

// Only the owning pointers change places, so the CCountry objects keep their addresses and the
// published table stays valid. A tag found by its letters still carries its old index and from
// then on reaches the other country.
void CCountryDatabase::SwapCountries(int32_t first, int32_t second) {
    if (!GetCountry(first) || !GetCountry(second)) return;
    std::swap(m_countries[static_cast<size_t>(first)], m_countries[static_cast<size_t>(second)]);
}

int32_t CCountryDatabase::GetBucketSize(int32_t bucket) const {
    if (bucket < 0 || bucket >= BucketCount) return 0;
    return static_cast<int32_t>(m_buckets[static_cast<size_t>(bucket)].size());
}

void CCountryDatabase::Load(CReader& reader) {
    Clear();
    while (!reader.IsEndOfFile() && reader.NextToken()) {
        const std::string key = reader.GetKey().GetText();
        // The value is skipped along with the key, so that the contents of a block are not taken
        // for further entries of the list.
        if (key.size() != 3 || reader.GetEquals().IsKind(TOKEN_NONE)) {
            reader.SkipValue();
            continue;
        }
        // "XXX" and "---" name no country in any case of letters: one made under them could never be
        // found.
        if (const std::string letters = NormalisedCode(key); letters == "XXX" || letters == "---") {
            LOG(LOG_ERROR) << "Reserved Country Tag - " << key << std::endl;
            reader.SkipValue();
            continue;
        }
        if (FindTag(key).IsValid()) {
            LOG(LOG_ERROR) << "Duplicate Country Tag - " << key << std::endl;
            reader.SkipValue();
            continue;
        }
        // GetCount includes the null country, so 2047 tags fit under a MaxCount of 2048; hence the
        // "MaxCount - 1" in the message.
        if (GetCount() >= MaxCount) {
            LOG(LOG_ERROR) << "Too many countries: " << key << " and the tags after it are ignored (at most "
                           << MaxCount - 1 << ")" << std::endl;
            reader.SkipValue();
            continue;
        }
        const CCountryTag tag = AddCountry(key);
        // The text is looked up by the key as the list spells it, but stored under the tag's own
        // code, which is in capitals.
        g_countryNames[tag.GetCode()] = LocalizeKey(OSTREL_TEXT_SOURCE, key);
        g_countryAdjectives[tag.GetCode()] = LocalizeKey(OSTREL_TEXT_SOURCE, key + "_ADJ");
        // The tag can reach its country here because AddCountry has already published the table.
        ReadCountryDefinition(reader, *tag.GetCountry());
    }
    // Waits for the end of the list because each country needs the final count. With 200 countries
    // that makes 200 * 200 = 40000 records.
    for (const auto& country : m_countries) country->InitRelations(GetCount());
    LogCountries();
}

// A refused or unreadable file is only logged. The country stays in the list with its tag and
// index, so the countries after it keep their numbering.
void CCountryDatabase::ReadCountryDefinition(CReader& reader, CCountry& country) {
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReadBlock(country);
        return;
    }
    std::string name;
    ReadTextValue(reader, name);
    if (!IsNameInsideFolder(name)) {
        LOG(LOG_ERROR) << "Country file \"" << name << "\" of " << country.GetTag().GetCode()
                       << " is refused: it must name a file inside the common folder" << std::endl;
        return;
    }
    const std::string path = GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, name);
    try {
        CReader file(new CTextLexer(path), "UNNAMED_SESSION");
        country.Read(file);
    } catch (const CException& exception) {
        LOG(LOG_ERROR) << "Could not read the country file \"" << path << "\" of " << country.GetTag().GetCode()
                       << ": " << exception.GetDescription() << std::endl;
    }
}

void CCountryDatabase::LogCountries() const {
    for (int32_t i = 0; i < GetCount(); ++i) {
        const CCountry& country = *GetCountry(i);
        const std::string code = country.GetTag().GetCode();
        LOG(LOG_SETUP) << "Country ID #" << i << " tag = " << code << " name = " << GetCountryName(code)
                       << " #leader_names = " << country.GetLeaderNames().size() << std::endl;
        // Indices 0 and 1 are listed but not tested for gaps.
        if (i <= 1) continue;
        if (country.GetMonarchNames().GetCount() == 0) LOG(LOG_ERROR) << code << " has no monarch names " << std::endl;
        if (country.GetLeaderNames().size() < 10)
            LOG(LOG_ERROR) << code << " has less than 10 random leader names " << std::endl;
        if (country.GetShipNames().size() < 10)
            LOG(LOG_ERROR) << code << " has less than 10 random ship names " << std::endl;
        if (!country.HasColor()) LOG(LOG_ERROR) << code << " has no color defined. " << std::endl;
    }
    for (int32_t b = 0; b < BucketCount; ++b)
        LOG(LOG_SETUP) << "Bucket #" << b << " size = " << GetBucketSize(b) << std::endl;
}

void CCountryDatabase::LoadColors(CReader& reader) {
    while (!reader.IsEndOfFile() && reader.NextToken()) {
        // An unknown tag gives the null tag and so the country at index 0, which Clear always
        // creates; that is why the pointer is used below without a test.
        CCountry* country = GetCountryByTag(FindTag(reader.GetKey().GetText()));
        CCountryColors colors;
        if (!reader.ReadBlock(colors)) continue;
        colors.ApplyTo(*country);
    }
}

// The letters are compared exactly as given. The table is keyed by codes in capitals, so callers
// pass a tag's code and not text as a player or file may spell it.
std::string GetCountryName(const std::string& letters) {
    return g_countryNames[letters];
}

std::string GetCountryAdjective(const std::string& letters) {
    return g_countryAdjectives[letters];
}
