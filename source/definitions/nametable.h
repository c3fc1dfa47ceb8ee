// Weighted name tables, from which rulers' and leaders' names are drawn, and the roman numerals of
// regnal numbers. A table entry is a text with a weight; a negative weight in the data file flags the
// entry (the flagged names can be left out of a draw). The numerals know I, V, X and L only, so 90 is
// LXL and 100 is LL, and they read back as such.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/persistent.h"

struct SWeightedString {
    std::string text;
    int32_t weight = 0;
    bool flagged = false;
};

class CWeightedStringTable : public CPersistent {
public:
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    int32_t GetTotalWeight() const { return m_totalWeight; }
    int32_t GetUnflaggedWeight() const { return m_unflaggedWeight; }
    const std::vector<SWeightedString>& GetEntries() const { return m_entries; }

    // The entry at roll mod count (a negative roll counts from the end); null when empty.
    const SWeightedString* PickUniform(int32_t roll) const;
    // The entry in whose share of the total weight roll mod total falls, with the flagged entries or
    // without them; null when that total is 0.
    const SWeightedString* PickWeighted(int32_t roll, bool includeFlagged) const;

    // Every key is an entry: the key's text, and its value as the weight (negative flags the entry; a
    // value that is no number is 0). An entry that would take a total beyond 32 bits is logged and
    // left out. The table is never written.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    int32_t m_totalWeight = 0;
    int32_t m_unflaggedWeight = 0;
    std::vector<SWeightedString> m_entries;
};

// True when every character is I, V, X or L (also for the empty text).
bool IsRomanNumeral(const std::string& text);
// The value of the numeral, read up to the first character that is none of I, V, X, L (a smaller
// numeral before a larger one is subtracted); 0 when the first one is none.
int32_t RomanToInt(const std::string& text);
// The numeral of n from L, XL, X, IX, V, IV and I; empty for n <= 0.
std::string IntToRoman(int32_t n);
