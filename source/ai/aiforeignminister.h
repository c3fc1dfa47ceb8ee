// The computer player's foreign minister in its least form: its memory of the peace terms each
// country offered and the limit it sets on the terms it accepts from a country. The limit comes with
// the computer player's own peace offers; until then it is 0, which means no limit.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "country/countrytag.h"

class CAIForeignMinister {
public:
    // The value of the last peace terms received from the country (0 before any).
    int32_t GetLastPeaceValue(const CCountryTag& tag) const;
    void SetLastPeaceValue(const CCountryTag& tag, int32_t value);
    // The least value of terms this player would take from the country, or the most it would give;
    // 0 for no limit.
    int32_t GetPeaceOfferValue(const CCountryTag& tag) const;
    // What tests and the computer player's own peace plans set; 0 removes it.
    void SetPeaceOfferValue(const CCountryTag& tag, int32_t value);

private:
    std::unordered_map<int32_t, int32_t> m_lastPeaceValues;
    std::unordered_map<int32_t, int32_t> m_peaceOfferValues;
};
