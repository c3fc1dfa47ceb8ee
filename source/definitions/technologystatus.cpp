// A country's technology: levels, investments, costs and the combined record.
#include "definitions/technologystatus.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "country/country.h"
#include "country/countrystatistics.h"
#include "definitions/modifierdefinition.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {
// a × b / c as in 128 bits, truncated toward zero, saturated to the 32-bit range of a raw value. A
// product that fits in 64 bits over a positive divisor gives the same quotient in 64 bits.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
    // The test c > 0 keeps a zero divisor and the overflowing case of INT64_MIN / -1 off this
    // path. When the 64-bit product overflows, the 128-bit division below takes over.
    if (int64_t product = 0; c > 0 && !__builtin_mul_overflow(a, b, &product))
        return static_cast<int32_t>(std::clamp<int64_t>(product / c, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    const __int128 result = static_cast<__int128>(a) * b / c;
    return static_cast<int32_t>(std::clamp<__int128>(result, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

// The value of a type in a set; 0 for a type the set was built without.
int64_t ValueOf(const CModifier& modifier, int32_t typeIndex) {
    if (typeIndex < 0 || typeIndex >= modifier.GetCount()) return 0;
    return modifier.GetValue(typeIndex).GetRaw();
}

// Reads the next item of a block as a bare value: an item key = value is passed over with its value
// (the reader itself passes over a block without a key). False at the block's end.
bool NextBareValue(CReader& reader, CToken& value) {
    // On false, value is left as the caller set it, so a block with too few items leaves the
    // caller's default token in place.
    if (reader.IsBlockEnd() || !reader.NextToken()) return false;
    value = reader.GetKey();
    if (reader.GetEquals().IsKind(TOKEN_EQUALS)) {
        reader.SkipValue();
        // A keyed item still takes up one position: in { x = 1 50 } the level is this empty token
        // and 50 is the investment.
        value = CToken();
    }
    return true;
}
}  // namespace

// The other two vectors take their size from m_levels, so m_levels must stay declared before them.
// The sizes are fixed here: a table whose index lies beyond them has no entry, and the methods
// treat it as level 0 with no investment.
CTechnologyStatus::CTechnologyStatus(CCountry& country)
    : CTechnology(0),
      m_levels(static_cast<size_t>(CTechnologyDatabase::GetInstance().GetTableCount()), 0),
      m_investments(m_levels.size()),
      m_keptCosts(m_levels.size()),
      m_country(&country) {
    Clear();
    // Each method that writes m_levels makes this call, and a new one has to do the same.
    CNeighbourBonusTable::NoteInputsChanged();
}

int32_t CTechnologyStatus::ClampLevel(const CTechnologyTable& table, int32_t level) {
    // A table without levels gives last = 0, which keeps the bounds of the clamp in order and
    // yields level 0. With 5 levels, a level of 7 becomes 4.
    const int32_t last = std::max(table.GetLevelCount() - 1, 0);
    const int32_t clamped = std::clamp(level, 0, last);
    if (clamped != level)
        LOG(LOG_ERROR) << "Technology level " << level << " of " << table.GetName() << " outside 0.." << last
                       << "; set to " << clamped << std::endl;
    return clamped;
}

void CTechnologyStatus::WriteContents(CWriter& writer) const {
    const CTechnologyDatabase& database = CTechnologyDatabase::GetInstance();
    for (int32_t i = 0; i < database.GetTableCount(); ++i) {
        const CTechnologyTable& table = database.GetTable(i);
        if (EntryOf(table) < 0) continue;
        writer.WriteIndent();
        writer.WriteKeyword(table.GetKeywordId());
        writer.WriteKeyword(TOKEN_EQUALS);
        writer.WriteKeyword(TOKEN_OPEN_BRACE);
        CToken value;
        value.SetInt(GetTableEntry(table));
        writer.WriteToken(value);
        // In text form the two numbers would run together without this space; the binary form
        // needs no separator.
        if (!writer.IsBinary()) writer.WriteKeyword(TOKEN_SPACE);
        value.SetFixed(GetInvestment(table).GetRaw());
        writer.WriteToken(value);
        writer.WriteKeyword(TOKEN_CLOSE_BRACE);
        writer.WriteKeyword(TOKEN_NEWLINE);
    }
}

void CTechnologyStatus::HandleToken(CReader& reader, int32_t) {
    const CTechnologyTable* table = CTechnologyDatabase::GetInstance().FindTable(reader.GetKey().GetText());
    if (!table || EntryOf(*table) < 0 || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.SkipValue();
        return;
    }
    // A text that holds no number reads as 0.
    CToken level;
    CToken investment;
    NextBareValue(reader, level);
    NextBareValue(reader, investment);
    // Consumes surplus items, so that the reader stands at the end of the block before Advance
    // moves on.
    for (CToken extra; NextBareValue(reader, extra);) {}
    reader.Advance();
    int32_t raw = 0;
    // A failed parse sets raw to 0 again, whatever the attempt may have left in it.
    if (!investment.ParseFixed(raw)) raw = 0;
    // A second line for the same table overwrites the first. Only the level is stored here; its
    // values are not merged into the record, which is why Recalculate has to follow the reading.
    m_levels[static_cast<size_t>(table->GetIndex())] = ClampLevel(*table, level.ToInt());
    CNeighbourBonusTable::NoteInputsChanged();
    m_investments[static_cast<size_t>(table->GetIndex())] = CFixedPoint::FromRaw(raw);
}

void CTechnologyStatus::SetLevel(const CTechnologyTable& table, int32_t level, bool record) {
    const int32_t entry = EntryOf(table);
    if (entry < 0) return;
    // Clamped before both uses, so the history entry below holds the level that was really stored,
    // not the one asked for.
    level = ClampLevel(table, level);
    m_levels[static_cast<size_t>(entry)] = level;
    CNeighbourBonusTable::NoteInputsChanged();
    if (!record) return;
    auto change = std::make_unique<CTechnologyChange>(*m_country, table);
    change->SetValue(level);
    m_country->AddHistoryEntry(std::move(change), GetCurrentGameState().GetCurrentDate());
}

CFixedPoint CTechnologyStatus::GetInvestment(const CTechnologyTable& table) const {
    const int32_t entry = EntryOf(table);
    return entry < 0 ? CFixedPoint() : m_investments[static_cast<size_t>(entry)];
}

void CTechnologyStatus::SetInvestment(const CTechnologyTable& table, CFixedPoint investment) {
    const int32_t entry = EntryOf(table);
    if (entry >= 0) m_investments[static_cast<size_t>(entry)] = investment;
}

// Positive while the level's average year is still to come: a level of 1500 gives 20 in 1480 and
// -20 in 1520. The subtraction is done in 64 bits and clamped, so extreme years cannot overflow.
int32_t CTechnologyStatus::GetYearsAhead(const CTechnologyTable& table, int32_t level) const {
    if (level < 0 || level >= table.GetLevelCount()) return 0;
    const int64_t year = table.GetTechnology(level).GetAverageYear();
    const int64_t ahead = year - GetCurrentGameState().GetCurrentYear();
    return static_cast<int32_t>(
        std::clamp<int64_t>(ahead, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Works in thousandths. 4 cities give 750 from the table; 20 cities give 20 * 125 = 2500, then
// (2500 - 1000) * 100 / 1000 + 1000 = 1150, that is 1.150. The upper limit of 2000 is reached at
// 88 cities.
CFixedPoint CTechnologyStatus::GetSizeFactor() const {
    static constexpr int32_t SmallFactors[8] = {500, 500, 600, 700, 750, 800, 900, 950};
    const int32_t cities = m_country->GetNumCities();
    if (cities < 8) return CFixedPoint::FromRaw(SmallFactors[std::max(cities, 0)]);
    const int64_t perEight = static_cast<int64_t>(cities) * 125;
    const int64_t factor = (perEight - 1000) * 100 / 1000 + 1000;
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(factor, 500, 2000)));
}

CFixedPoint CTechnologyStatus::GetCost(const CTechnologyTable& table, int32_t level) const {
    if (level == -1) level = GetTableEntry(table);
    level = std::max(level, 0);
    // Besides ending the cost at the last level, this guarantees that level + 1 exists for the
    // lookup of nextYear below, also for a table without levels.
    if (level >= table.GetLevelCount() - 1) return CFixedPoint();
    // Every input of the cost, read first: a table's cost is asked again and again while none of them
    // changes (the forecast and the investment of each month).
    SCostInputs inputs;
    inputs.level = level;
    inputs.year = table.GetTechnology(level).GetAverageYear();
    inputs.nextYear = table.GetTechnology(level + 1).GetAverageYear();
    const int64_t group = m_country->GetTechnologyGroup().GetValue().GetRaw();
    // The group value is a divisor below, so a value that is not positive is replaced by that of
    // the null group.
    inputs.group = group > 0 ? group : CNullTechnologyGroup::GetInstance().GetValue().GetRaw();
    inputs.sizeFactor = GetSizeFactor().GetRaw();
    const CModifier& modifier = m_country->GetModifier();
    // The general and the table's own modifier are summed before they are applied: -50 and -50
    // give one factor of 900, not two successive factors of 950.
    inputs.modifiers = ValueOf(modifier, MODIFIER_TECHNOLOGY_COST) + ValueOf(modifier, table.GetCostModifierIndex());
    // The surcharge looks at the level below the starting one, so an advance from level 0 carries
    // none.
    inputs.ahead = level >= 1 ? GetYearsAhead(table, level - 1) : 0;
    const int32_t entry = EntryOf(table);
    // There is one kept cost per table, so asking for another level replaces it. A slot not yet
    // filled has level -1 and cannot match, because level is at least 0 here. A new factor in the
    // formula must also become a field of SCostInputs, or stale costs would be returned.
    if (entry >= 0 && m_keptCosts[static_cast<size_t>(entry)].inputs == inputs)
        return m_keptCosts[static_cast<size_t>(entry)].cost;

    // Example from year 1450 to 1460, group 500, size 750, modifiers -100, 2 years ahead: 10 * 250
    // is 2500.000; the year factor 1042 makes it 2605.000, the group 5210.000, the size 3907.500,
    // the modifiers 3516.750 and the years ahead, with 1400, 4923.450. Each step truncates, so
    // changing their order can change the result.
    int64_t cost = CFixedPoint(static_cast<float>((inputs.nextYear - inputs.year) * 250)).GetRaw();
    if (inputs.nextYear > 1453) cost = MulDiv(cost, 1000 + 6 * (inputs.nextYear - 1453), 1000);
    cost = MulDiv(cost, 1000, inputs.group);
    cost = MulDiv(cost, inputs.sizeFactor, 1000);
    cost = MulDiv(cost, 1000 + inputs.modifiers, 1000);
    if (inputs.ahead >= 1) cost = MulDiv(cost, 1000 + 200 * inputs.ahead, 1000);
    const CFixedPoint result = CFixedPoint::FromRaw(static_cast<int32_t>(cost));
    if (entry >= 0) m_keptCosts[static_cast<size_t>(entry)] = {inputs, result};
    return result;
}

bool CTechnologyStatus::Invest(const CTechnologyTable& table, CFixedPoint amount) {
    const int32_t entry = EntryOf(table);
    if (entry < 0) return false;
    const CFixedPoint cost = GetCost(table);
    CFixedPoint& investment = m_investments[static_cast<size_t>(entry)];
    // Multiplying and dividing by 1 serves only to saturate: the sum is formed in 64 bits and
    // limited to the 32-bit range instead of wrapping.
    investment = CFixedPoint::FromRaw(MulDiv(static_cast<int64_t>(investment.GetRaw()) + amount.GetRaw(), 1, 1));
    // The test of the last level is needed because the cost is 0 there, which any investment from
    // 0 up would cover. The amount stays invested in either case.
    if (investment < cost || IsAtMaxLevel(table)) return false;
    // With 90 invested, a cost of 100 and an amount of 25, the level is reached and 15 remain. A
    // remainder that also covers the following level waits for the next call.
    investment -= cost;
    int32_t& level = m_levels[static_cast<size_t>(entry)];
    ++level;
    CNeighbourBonusTable::NoteInputsChanged();
    // Merging the new level alone is enough as long as the record already holds the levels below
    // it.
    Merge(table.GetTechnology(level));
    return true;
}

// Needed after SetLevel and after reading, which change levels without touching the record. It
// starts from an empty record because merging keeps the best values and so could not take back
// those of a level that was lowered.
void CTechnologyStatus::Recalculate() {
    Clear();
    const CTechnologyDatabase& database = CTechnologyDatabase::GetInstance();
    for (int32_t i = 0; i < database.GetTableCount(); ++i) {
        const CTechnologyTable& table = database.GetTable(i);
        if (EntryOf(table) < 0) continue;
        // The second condition matters for a table without levels, whose entry is 0 although no
        // level 0 exists to merge.
        for (int32_t level = 0; level <= GetTableEntry(table) && level < table.GetLevelCount(); ++level)
            Merge(table.GetTechnology(level));
    }
}

// The kept costs need no reset, since the level is among the inputs they are compared by.
void CTechnologyStatus::ResetAll() {
    std::fill(m_levels.begin(), m_levels.end(), 0);
    CNeighbourBonusTable::NoteInputsChanged();
    std::fill(m_investments.begin(), m_investments.end(), CFixedPoint());
}

void CTechnologyStatus::ScaleInvestments(CFixedPoint factor) {
    // The factor is in thousandths, hence the division by 1000: a factor of 0.500 turns a raw
    // 120500 into 60250. Results beyond 32 bits saturate.
    for (CFixedPoint& investment : m_investments)
        investment = CFixedPoint::FromRaw(MulDiv(investment.GetRaw(), factor.GetRaw(), 1000));
}
