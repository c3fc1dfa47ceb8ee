// Weighted name tables and roman numerals.
#include "definitions/nametable.h"

#include <cstdlib>
#include <limits>

#include "log/logstream.h"
#include "persist/reader.h"

namespace {
// Fills a table of weighted names from a data file, draws entries from it by a caller's roll, and
// converts regnal numbers to and from roman numerals. HandleToken keeps two running totals beside
// the entries, and PickWeighted relies on both matching them. MaxTotal caps the table's full
// weight and the result of RomanToInt.
constexpr int64_t MaxTotal = std::numeric_limits<int32_t>::max();

// 1, 5, 10, 50 for I, V, X, L; 0 for any other character.
int32_t RomanDigitValue(char c) {
    switch (c) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    default: return 0;
    }
}
}  // namespace

const SWeightedString* CWeightedStringTable::PickUniform(int32_t roll) const {
    if (m_entries.empty()) return nullptr;
    const int32_t count = GetCount();
    // The remainder keeps the sign of the roll, hence the second one: with 3 entries, -1 gives -1,
    // then 2, the last entry.
    const int32_t index = (roll % count + count) % count;
    return &m_entries[static_cast<size_t>(index)];
}

const SWeightedString* CWeightedStringTable::PickWeighted(int32_t roll, bool includeFlagged) const {
    const int32_t total = includeFlagged ? m_totalWeight : m_unflaggedWeight;
    if (total == 0) return nullptr;
    int64_t rest = roll % total;
    // With weights 3, 2 (flagged) and 5, a roll of 14 without flagged entries leaves 14 % 8 = 6,
    // then 3, then -2 at the third entry.
    for (const SWeightedString& entry : m_entries) {
        if (entry.flagged && !includeFlagged) continue;
        rest -= entry.weight;
        if (rest < 0) return &entry;
    }
    return nullptr;
}

void CWeightedStringTable::HandleToken(CReader& reader, int32_t) {
    const int32_t value = reader.GetValue().ToInt();
    const int64_t weight = std::llabs(value);
    const std::string text = reader.GetKey().GetText();
    reader.SkipValue();
    // Summed in 64 bits, so the test cannot overflow; the unflagged total never exceeds the full
    // one, so one check covers both.
    if (m_totalWeight + weight > MaxTotal) {
        LOG(LOG_ERROR) << "Name '" << text << "' left out: the total weight would exceed " << MaxTotal << " in file "
                       << reader.GetFileName() << std::endl;
        return;
    }
    const bool flagged = value < 0;
    m_totalWeight += static_cast<int32_t>(weight);
    if (!flagged) m_unflaggedWeight += static_cast<int32_t>(weight);
    m_entries.push_back({text, static_cast<int32_t>(weight), flagged});
}

bool IsRomanNumeral(const std::string& text) {
    for (char c : text)
        if (RomanDigitValue(c) == 0) return false;
    return true;
}

int32_t RomanToInt(const std::string& text) {
    int64_t total = 0;
    int32_t previous = 0;
    for (char c : text) {
        const int32_t value = RomanDigitValue(c);
        if (value == 0) break;
        // The smaller digit was already added, so it comes off twice: XIV runs 10, 11, then 11 + 5
        // - 2 = 14.
        total += previous != 0 && previous < value ? value - 2 * previous : value;
        // A text of thousands of L is no regnal number; it stops at the largest value.
        if (total >= MaxTotal) return static_cast<int32_t>(MaxTotal);
        previous = value;
    }
    return static_cast<int32_t>(total);
}

std::string IntToRoman(int32_t n) {
    std::string numeral;
    while (n > 0) {
        // Tested from the largest step down: 49 gives XL, then the remaining 9 ends it with IX.
        if (n >= 50) {
            numeral += "L";
            n -= 50;
        } else if (n >= 40) {
            numeral += "XL";
            n -= 40;
        } else if (n >= 10) {
            numeral += "X";
            n -= 10;
        } else if (n == 9) {
            return numeral + "IX";
        } else if (n >= 5) {
            numeral += "V";
            n -= 5;
        } else if (n == 4) {
            return numeral + "IV";
        } else {
            numeral += "I";
            n -= 1;
        }
    }
    return numeral;
}
