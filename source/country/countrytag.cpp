// Country tags.
#include "country/countrytag.h"

#include <cstring>

#include "country/countrydatabase.h"

CCountryTag::CCountryTag(const std::string& code, int32_t index) : m_index(index) {
    std::strncpy(m_code, code.c_str(), 3);
    m_code[3] = '\0';
}

bool CCountryTag::HasCode(const char* code) const {
    return std::strncmp(m_code, code, 3) == 0;
}

CCountry* CCountryTag::GetCountry() const {
    return CCountryDatabase::GetInstance().GetCountry(m_index);
}

std::string CCountryTag::GetName() const {
    return GetCountryName(m_code);
}

std::string CCountryTag::GetAdjective() const {
    return GetCountryAdjective(m_code);
}
