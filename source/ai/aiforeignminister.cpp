// CAIForeignMinister.
#include "ai/aiforeignminister.h"

namespace {

int32_t Find(const std::unordered_map<int32_t, int32_t>& values, const CCountryTag& tag) {
    const auto found = values.find(tag.GetIndex());
    return found == values.end() ? 0 : found->second;
}

}  // namespace

int32_t CAIForeignMinister::GetLastPeaceValue(const CCountryTag& tag) const { return Find(m_lastPeaceValues, tag); }

void CAIForeignMinister::SetLastPeaceValue(const CCountryTag& tag, int32_t value) { m_lastPeaceValues[tag.GetIndex()] = value; }

int32_t CAIForeignMinister::GetPeaceOfferValue(const CCountryTag& tag) const { return Find(m_peaceOfferValues, tag); }

void CAIForeignMinister::SetPeaceOfferValue(const CCountryTag& tag, int32_t value) {
    if (value == 0) m_peaceOfferValues.erase(tag.GetIndex());
    else m_peaceOfferValues[tag.GetIndex()] = value;
}
