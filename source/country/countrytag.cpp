// Country tags.
#include "country/countrytag.h"

#include <cstring>

#include "country/countrydatabase.h"

CCountryTag::CCountryTag(const std::string& code, int32_t index) : m_index(index) {
    // strncpy fills a shorter code up with zero bytes but writes no end mark after three letters,
    // so the next line has to add it.
    std::strncpy(m_code, code.c_str(), 3);
    m_code[3] = '\0';
    static constexpr struct {
        const char* code;
        EKind kind;
    } Special[] = {{"XXX", KIND_NO_COUNTRY}, {"REB", KIND_REBELS}, {"PIR", KIND_PIRATES}, {"NAT", KIND_NATIVES}};
    // When no entry matches, the kind keeps its KIND_COUNTRY default, so a code not listed above
    // counts as a country.
    for (const auto& special : Special)
        if (std::strncmp(m_code, special.code, 3) == 0) m_kind = special.kind;
}

country_detail::SCountryTable country_detail::g_countryTable;

CCountry* country_detail::CountryOutsideTable(int32_t index) {
    return CCountryDatabase::GetInstance().GetCountry(index);
}

std::string CCountryTag::GetName() const {
    return GetCountryName(m_code);
}

std::string CCountryTag::GetAdjective() const {
    return GetCountryAdjective(m_code);
}
