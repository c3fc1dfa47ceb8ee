// The country's cached statistics and relation status: the counts over its provinces, relations,
// units and centres of trade, its war and subject status, the monthly drift of its relation values,
// its prestige rank and its ratings; and the tables that a pass over every country builds once
// (countrystatistics.h).
#include "country/countrystatistics.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <span>

#include "base/prefetch.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "definitions/tradegoods.h"
#include "diplomacy/papacy.h"
#include "gamestate/gamestate.h"
#include "map/buildingconstruction.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provinceentryfacts.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "map/trademanagement.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/unit.h"
#include "platform/workerpool.h"

namespace {

constexpr int32_t One = 1000;
// The positions that the passes over a country's mirror compare at once: two words of four entries,
// or one word of eight flags of a table of bytes by position.
constexpr size_t MirrorBlock = 8;
static_assert(MirrorBlock * sizeof(uint16_t) == 2 * sizeof(uint64_t) && MirrorBlock == sizeof(uint64_t));

// Whether every mirror entry of the `blocks` blocks from `slots` holds `expected` in its `bits`: the
// words' differences from what is expected are gathered, and tested once.
bool BlocksHold(const uint16_t* slots, size_t blocks, uint16_t bits, uint16_t expected) {
    constexpr uint64_t Lanes = 0x0001000100010001ULL;
    constexpr size_t EntriesPerWord = sizeof(uint64_t) / sizeof(uint16_t);
    const uint64_t mask = Lanes * bits;
    const uint64_t want = Lanes * expected;
    uint64_t differences = 0;
    for (size_t entry = 0; entry < blocks * MirrorBlock; entry += EntriesPerWord) {
        uint64_t word;
        std::memcpy(&word, slots + entry, sizeof(word));
        differences |= (word & mask) ^ want;
    }
    return differences == 0;
}

// The flags of the block from `flags`, as one word: 0 where none is set.
uint64_t BlockFlags(const uint8_t* flags) {
    uint64_t word;
    std::memcpy(&word, flags, sizeof(word));
    return word;
}

// The technology spread per level ahead, and its cap.
constexpr int32_t DEFINE_SPREAD_PER_LEVEL = 10;
constexpr int32_t DEFINE_SPREAD_CAP = 11;

// The countries of the database that own at least one province.
template <class Visit>
void ForEachLandedCountry(Visit visit) {
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        const CCountry* country = database.GetCountry(index);
        if (country && !country->GetOwnedProvinces().empty()) visit(*country);
    }
}

// The province of an id of the game's table; none outside it or without a game. The game's table is
// the map's: it is read there, without the game's calls for the count and for the province. A walk
// over many provinces takes the table once.
class CProvinceTable {
public:
    CProvinceTable() : m_map(PeekCurrentGameState() ? GetMap() : nullptr) {}
    const CProvince* operator()(int32_t id) const {
        return m_map && id > 0 && id < m_map->GetProvinceCount() ? m_map->GetProvince(id) : nullptr;
    }
    // The ids below it: the province ids are those from 1.
    size_t GetCount() const { return m_map ? static_cast<size_t>(m_map->GetProvinceCount()) : 0; }

private:
    const CMap* m_map;
};

const CProvince* ProvinceOf(int32_t id) { return CProvinceTable()(id); }

// The owner of the province of an id: from a table of every province's owner by id where one was
// taken (an id outside it is no province, as for the map's table), else from the province. A walk
// over many ids takes the tables once.
class COwnerTable {
public:
    explicit COwnerTable(const std::vector<CCountryTag>& owners) : m_owners(owners.data()), m_count(owners.size()) {}
    const CCountryTag* operator()(int32_t id) const {
        if (m_count != 0) return id > 0 && static_cast<size_t>(id) < m_count ? m_owners + id : nullptr;
        const CProvince* province = m_provinces(id);
        return province ? &province->GetOwner() : nullptr;
    }

private:
    const CCountryTag* m_owners;
    size_t m_count;
    CProvinceTable m_provinces;
};

// The provinces that the provinces of some lists of owned ids touch: for each list, each province
// once, in the order the list's provinces and their adjacencies first meet it (only ids of the map's
// provinces: the owners of no other are read). They depend on nothing but the lists and the map's
// adjacencies, which change far more seldom than the owners of the provinces they name.
class CTouchedProvinces {
public:
    size_t GetListCount() const { return m_ownedStarts.size() - 1; }
    std::span<const int32_t> GetTouched(size_t list) const { return Part(m_touched, m_touchedStarts, list); }
    // Whether the list of the index was made of the ids.
    bool IsOf(size_t list, std::span<const int32_t> owned) const {
        const std::span<const int32_t> kept = Part(m_owned, m_ownedStarts, list);
        return std::equal(kept.begin(), kept.end(), owned.begin(), owned.end());
    }
    // Empties the lists, which are made from now on at that count of the adjacencies' changes and of
    // the map's province ids.
    void Clear(uint64_t adjacencyChanges, size_t provinceCount) {
        m_adjacencyChanges = adjacencyChanges;
        m_provinceCount = provinceCount;
        m_ownedStarts.assign(1, 0);
        m_owned.clear();
        m_touchedStarts.assign(1, 0);
        m_touched.clear();
    }
    bool IsAt(uint64_t adjacencyChanges, size_t provinceCount) const {
        return m_adjacencyChanges == adjacencyChanges && m_provinceCount == provinceCount;
    }
    // The next list: the provinces the ids' provinces touch, each marked in `metAt` (by id, kept from
    // one list to the next) with the list's place.
    void Gather(std::span<const int32_t> owned, const CProvinceTable& provinces, std::vector<uint32_t>& metAt) {
        metAt.resize(m_provinceCount, 0);
        const auto mark = static_cast<uint32_t>(GetListCount() + 1);
        for (const int32_t id : owned) {
            const CProvince* province = provinces(id);
            if (!province) continue;
            for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies()) {
                const int32_t neighbour = adjacency.neighbour;
                if (neighbour <= 0 || static_cast<size_t>(neighbour) >= m_provinceCount) continue;
                if (metAt[static_cast<size_t>(neighbour)] == mark) continue;
                metAt[static_cast<size_t>(neighbour)] = mark;
                m_touched.push_back(neighbour);
            }
        }
        Close(owned);
    }
    // The next list: the list of the index of the others, made of the same ids at the same counts.
    void Copy(const CTouchedProvinces& others, size_t list) {
        const std::span<const int32_t> touched = others.GetTouched(list);
        m_touched.insert(m_touched.end(), touched.begin(), touched.end());
        Close(Part(others.m_owned, others.m_ownedStarts, list));
    }

private:
    static std::span<const int32_t> Part(const std::vector<int32_t>& all, const std::vector<size_t>& starts, size_t list) {
        return {all.data() + starts[list], starts[list + 1] - starts[list]};
    }
    void Close(std::span<const int32_t> owned) {
        m_owned.insert(m_owned.end(), owned.begin(), owned.end());
        m_ownedStarts.push_back(m_owned.size());
        m_touchedStarts.push_back(m_touched.size());
    }

    uint64_t m_adjacencyChanges = 0;
    size_t m_provinceCount = 0;
    std::vector<size_t> m_ownedStarts{0};
    std::vector<int32_t> m_owned;
    std::vector<size_t> m_touchedStarts{0};
    std::vector<int32_t> m_touched;
};

CFixedPoint Fixed(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

// The rows that a country's count of its relations fills anew each time.
struct SRelationRows {
    std::vector<uint8_t> grounds;
    std::vector<uint8_t> refusalOf;
    std::vector<int32_t> toRead;
};

// The count of the definition's index in a table of counts; 0 outside it.
int32_t CountAt(const std::vector<int32_t>& counts, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < counts.size() ? counts[static_cast<size_t>(index)] : 0;
}

void CountAt(std::vector<int32_t>& counts, int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < counts.size()) ++counts[static_cast<size_t>(index)];
}

}  // namespace

CNeighbourBonusTable::CNeighbourBonusTable() {
    GatherKey(m_key);
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    m_tables.resize(static_cast<size_t>(std::max(technology.GetTableCount(), 0)));
    ForEachLandedCountry([&](const CCountry& country) {
        const auto group = static_cast<size_t>(std::max(country.GetTechnologyGroup().GetIndex(), 0));
        for (size_t table = 0; table < m_tables.size(); ++table) {
            std::vector<SLevels>& groups = m_tables[table];
            if (groups.size() <= group) groups.resize(group + 1);
            groups[group].levels.push_back(
                country.GetTechnologyStatus().GetTableEntry(technology.GetTable(static_cast<int32_t>(table))));
        }
    });
    for (auto& groups : m_tables) {
        for (SLevels& entry : groups) {
            std::sort(entry.levels.begin(), entry.levels.end());
            entry.sumsFrom.assign(entry.levels.size() + 1, 0);
            for (size_t i = entry.levels.size(); i-- > 0;) entry.sumsFrom[i] = entry.sumsFrom[i + 1] + entry.levels[i];
            // Every rebuild of a country's modifier asks for its own level in each table.
            const int32_t highest = entry.levels.empty() ? -1 : entry.levels.back();
            if (highest < 0 || highest > MaxListedLevel) continue;
            entry.aheadOf.resize(static_cast<size_t>(highest) + 1);
            for (int32_t own = 0; own <= highest; ++own) entry.aheadOf[static_cast<size_t>(own)] = LevelsAhead(entry, own);
        }
    }
}

int64_t CNeighbourBonusTable::LevelsAhead(const SLevels& entry, int32_t own) {
    const auto first = std::upper_bound(entry.levels.begin(), entry.levels.end(), own);
    const auto position = static_cast<size_t>(first - entry.levels.begin());
    const auto ahead = static_cast<int64_t>(entry.levels.size() - position);
    return entry.sumsFrom[position] - ahead * own;
}

void CNeighbourBonusTable::GatherKey(std::vector<int32_t>& key) {
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    key.clear();
    key.push_back(technology.GetTableCount());
    ForEachLandedCountry([&](const CCountry& country) {
        key.push_back(country.GetTag().GetIndex());
        key.push_back(country.GetTechnologyGroup().GetIndex());
        for (int32_t table = 0; table < technology.GetTableCount(); ++table)
            key.push_back(country.GetTechnologyStatus().GetTableEntry(technology.GetTable(table)));
    });
}

namespace {

// The changes noted so far; 0 is never a count that a kept table was gathered at.
std::atomic<uint64_t> neighbourBonusChanges{1};

}  // namespace

void CNeighbourBonusTable::NoteInputsChanged() {
    neighbourBonusChanges.fetch_add(1, std::memory_order_relaxed);
}

const CNeighbourBonusTable& CNeighbourBonusTable::GetCurrent() {
    // Every country's modifier rebuild asks, most months for the same levels: while no change is
    // noted the kept table stands; after one, gathering the levels is cheaper than sorting them again.
    static CNeighbourBonusTable current;
    static std::vector<int32_t> key;
    const uint64_t changes = neighbourBonusChanges.load(std::memory_order_relaxed);
    const auto tables = static_cast<size_t>(std::max(CTechnologyDatabase::GetInstance().GetTableCount(), 0));
    if (changes == current.m_changes && tables == current.m_tables.size()) return current;
    GatherKey(key);
    if (key != current.m_key) current = CNeighbourBonusTable();
    current.m_changes = changes;
    return current;
}

CFixedPoint CNeighbourBonusTable::GetBonus(const CCountry& country, const CTechnologyTable& table) const {
    const auto tableIndex = static_cast<size_t>(table.GetIndex());
    const auto group = static_cast<size_t>(std::max(country.GetTechnologyGroup().GetIndex(), 0));
    int64_t levelsAhead = 0;
    if (tableIndex < m_tables.size() && group < m_tables[tableIndex].size()) {
        const SLevels& entry = m_tables[tableIndex][group];
        const int32_t own = country.GetTechnologyStatus().GetTableEntry(table);
        // Listed up to the highest level; none is ahead of a level above it.
        if (own >= 0 && !entry.aheadOf.empty())
            levelsAhead = static_cast<size_t>(own) < entry.aheadOf.size() ? entry.aheadOf[static_cast<size_t>(own)] : 0;
        else
            levelsAhead = LevelsAhead(entry, own);
    }
    const CDefines& defines = CDefines::GetInstance();
    // (L - L0) x the define is exact in thousandths: the sum of the products is the product of the sum.
    const int64_t bonus = levelsAhead * defines.GetCountry(DEFINE_SPREAD_PER_LEVEL).GetRaw();
    return Fixed(std::min<int64_t>(bonus, defines.GetCountry(DEFINE_SPREAD_CAP).GetRaw()));
}

CCountryRatings::CCountryRatings() {
    ForEachLandedCountry([this](const CCountry& country) {
        m_prestige.push_back(country.GetPrestige().GetRaw());
        m_economy.push_back(GetEconomyScore(country));
        m_diplomacy.push_back(GetDiplomacyScore(country));
        m_military.push_back(GetMilitaryScore(country));
    });
    for (auto* scores : {&m_prestige, &m_economy, &m_diplomacy, &m_military}) std::sort(scores->begin(), scores->end());
}

int32_t CCountryRatings::CountAbove(const std::vector<int32_t>& sorted, int32_t value) {
    return static_cast<int32_t>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), value));
}

int32_t CCountryRatings::RatingOf(int32_t betterCountries) {
    struct SStep { int32_t below; int32_t rating; };
    for (const SStep step : {SStep{5, 6}, SStep{10, 5}, SStep{20, 4}, SStep{50, 3}, SStep{70, 2}})
        if (betterCountries < step.below) return step.rating;
    return 1;
}

int32_t CCountryRatings::GetPrestigeRank(const CCountry& country) const {
    return 1 + CountAbove(m_prestige, country.GetPrestige().GetRaw());
}

int32_t CCountryRatings::GetEconomyRating(const CCountry& country) const {
    return RatingOf(CountAbove(m_economy, GetEconomyScore(country)));
}

int32_t CCountryRatings::GetDiplomacyRating(const CCountry& country) const {
    return RatingOf(CountAbove(m_diplomacy, GetDiplomacyScore(country)));
}

int32_t CCountryRatings::GetMilitaryRating(const CCountry& country) const {
    return RatingOf(CountAbove(m_military, GetMilitaryScore(country)));
}

int32_t CCountryRatings::GetEconomyScore(const CCountry& country) {
    const int64_t wealth = int64_t{country.GetNumOwnedCentersOfTrade()} * 40 * One + country.GetYearlyTaxIncome().GetRaw();
    return static_cast<int32_t>(wealth * country.GetTechnologyGroup().GetValue().GetRaw() / One / One);
}

int32_t CCountryRatings::GetDiplomacyScore(const CCountry& country) {
    const int32_t score = country.GetNumVassals() + static_cast<int32_t>(country.GetOwnedProvinces().size()) / 10 +
                          country.GetNumRoyalMarriages();
    return country.GetReligion().HasAnnex() ? score / 3 : score;
}

int32_t CCountryRatings::GetMilitaryScore(const CCountry& country) {
    int64_t manpower = 0;
    for (int32_t id : country.GetOwnedProvinces()) {
        const CProvince* province = ProvinceOf(id);
        if (province && province->GetController() == country.GetTag()) manpower += province->GetManpower().GetRaw();
    }
    return static_cast<int32_t>(manpower * country.GetTechnologyGroup().GetValue().GetRaw() / One / One);
}

int32_t CCountry::GetPrestigeRank() const {
    return CCountryRatings().GetPrestigeRank(*this);
}

int32_t CCountry::GetEconomyRating() const {
    return CCountryRatings().GetEconomyRating(*this);
}

int32_t CCountry::GetDiplomacyRating() const {
    return CCountryRatings().GetDiplomacyRating(*this);
}

int32_t CCountry::GetMilitaryRating() const {
    return CCountryRatings().GetMilitaryRating(*this);
}

int32_t CCountry::GetProvinceCountOfReligion(const CReligion& religion) const {
    return CountAt(m_religionCounts, religion.GetIndex());
}

int32_t CCountry::GetBuildingProvinceCount(const CBuilding& building) const {
    return CountAt(m_buildingCounts, building.GetIndex());
}

int32_t CCountry::GetTradeGoodsProvinceCount(const CTradeGoods& goods) const {
    return CountAt(m_tradeGoodsCounts, goods.GetIndex());
}

CCountry::SStatisticsOfOthers CCountry::TakeStatisticsOfOthers(bool withRefusals) {
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    // GetBadboyLimit without asking for the defines each time.
    const CFixedPoint baseBadboyLimit = CDefines::GetInstance().GetCountry(5);
    const auto count = static_cast<size_t>(std::max(database.GetCount(), 0));
    SStatisticsOfOthers others;
    others.overBadboyLimit.assign(count, 0);
    // The refusers found, each with the refused country's index, in the refusers' order.
    struct SRefuser {
        uint32_t refused;
        uint32_t refuser;
    };
    std::vector<SRefuser> found;
    if (withRefusals) {
        others.tags.resize(count);
        others.tagsInPlace = true;
    }
    // The countries lie apart, each with its mirror and its modifier's values apart again: a country's
    // own fields are asked for some countries ahead, what they lead to at half the distance.
    constexpr size_t FieldsAhead = 4;
    constexpr size_t LinesAhead = FieldsAhead / 2;
    for (size_t index = 0; index < count; ++index) {
        if (index + FieldsAhead < count)
            if (const CCountry* ahead = database.GetCountry(static_cast<int32_t>(index + FieldsAhead))) {
                ahead->PrefetchPairFields();
                __builtin_prefetch(&ahead->m_modifier);
            }
        if (index + LinesAhead < count)
            if (const CCountry* ahead = database.GetCountry(static_cast<int32_t>(index + LinesAhead))) {
                ahead->m_modifier.PrefetchValue(MODIFIER_BADBOY_LIMIT);
                if (withRefusals) {
                    const size_t known = std::min(count, ahead->m_relationSlots.size());
                    PrefetchSpan(ahead->m_relationSlots.data(), known * sizeof(uint16_t));
                }
            }
        const CCountry* country = database.GetCountry(static_cast<int32_t>(index));
        if (!country) continue;
        others.overBadboyLimit[index] =
            country->m_badboy > baseBadboyLimit + country->m_modifier.GetValue(MODIFIER_BADBOY_LIMIT);
        if (!withRefusals) continue;
        others.tags[index] = country->m_tag;
        if (country->m_tag.GetIndex() != static_cast<int32_t>(index)) others.tagsInPlace = false;
        // The mirror a run of blocks at a time: a run whose statuses all refuse no trade, as almost
        // all do, is passed over at once; in another each status that refuses trade or cannot tell is
        // noted, and so is each position past the end of the mirror.
        const size_t known = std::min(count, country->m_relationSlots.size());
        const uint16_t* slots = country->m_relationSlots.data();
        const auto refuser = static_cast<uint32_t>(2 * index);
        constexpr uint16_t Told = CDiplomacyStatus::RefusalMirrorBits();
        constexpr uint16_t None = CDiplomacyStatus::NoRefusalBits();
        constexpr size_t RunBlocks = 4;
        constexpr size_t Run = RunBlocks * MirrorBlock;
        for (size_t start = 0; start < known; start += Run) {
            const size_t end = std::min(known, start + Run);
            if (end - start == Run && BlocksHold(slots + start, RunBlocks, Told, None)) continue;
            for (size_t position = start; position < end; ++position) {
                const uint16_t bits = slots[position];
                if ((bits & Told) == None) continue;
                found.push_back({static_cast<uint32_t>(position),
                                 refuser + (CDiplomacyStatus::IsMirrorTagged(bits) ? 0 : 1)});
            }
        }
        for (size_t position = known; position < count; ++position)
            found.push_back({static_cast<uint32_t>(position), refuser + 1});
    }
    if (withRefusals) {
        // The refusers by the refused country's index.
        others.refusalStarts.assign(count + 1, 0);
        for (const SRefuser& refusal : found) ++others.refusalStarts[refusal.refused + 1];
        for (size_t index = 0; index < count; ++index) others.refusalStarts[index + 1] += others.refusalStarts[index];
        others.refusers.resize(found.size());
        std::vector<uint32_t> filled(others.refusalStarts.begin(), others.refusalStarts.end() - 1);
        for (const SRefuser& refusal : found) others.refusers[filled[refusal.refused]++] = refusal.refuser;
        others.centres = CountEveryCountryInTheCentres(count);
        others.provinceOwners = TakeProvinceOwners(others.tags);
    }
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    for (int32_t index = 0; index < buildings.GetCount(); ++index) {
        const CBuilding& building = buildings.GetBuilding(index);
        if (building.GetIndex() < 0) continue;
        const auto slot = static_cast<size_t>(building.GetIndex());
        if (slot >= others.buildingsBySlot.size()) others.buildingsBySlot.resize(slot + 1);
        ++others.buildingsBySlot[slot].buildings;
        if (building.IsOnMap()) ++others.buildingsBySlot[slot].onMap;
    }
    return others;
}

std::vector<CCountry::SCentreCounts> CCountry::CountEveryCountryInTheCentres(size_t count) {
    std::vector<SCentreCounts> counts(count);
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return counts;
    const int32_t monopoly = CCenterOfTrade::GetMonopolyLevel();
    // Each centre once, its records' levels in a row: what each country's own walk over the centres
    // counts. The monopolies and merchants are summed in two plain rows of their own, which the
    // compiler adds several countries at a time; a country past a centre's records holds level 0.
    std::vector<int32_t> monopolies(count, 0);
    std::vector<int32_t> merchants(count, 0);
    int32_t* monopoliesOf = monopolies.data();
    int32_t* merchantsOf = merchants.data();
    // The centres and their rows lie apart: a centre is asked for two centres ahead, its row one
    // centre ahead.
    const CTradeManagement::CCenterList& centres = state->GetTradeManagement().GetCentersOfTrade();
    const auto* rowAhead = centres.GetHead() ? centres.GetHead()->next : nullptr;
    const auto* centreAhead = rowAhead ? rowAhead->next : nullptr;
    for (const auto& centre : centres) {
        if (centreAhead) {
            __builtin_prefetch(centreAhead->value.get());
            centreAhead = centreAhead->next;
        }
        if (rowAhead) {
            if (rowAhead->value) {
                const std::vector<SCoTFigures>& row = rowAhead->value->GetMerchantFigures();
                PrefetchSpan(row.data(), std::min(count, row.size()) * sizeof(SCoTFigures));
            }
            rowAhead = rowAhead->next;
        }
        const std::vector<SCoTFigures>& figures = centre->GetMerchantFigures();
        const size_t known = std::min(count, figures.size());
        const SCoTFigures* records = figures.data();
        for (size_t index = 0; index < known; ++index) {
            const int32_t level = records[index].level;
            monopoliesOf[index] += level >= monopoly ? 1 : 0;
            merchantsOf[index] += std::max(level, 0);
        }
        // The countries from `known` on hold no record: level 0, a monopoly only where the monopoly
        // level is 0 or less.
        if (known < count && monopoly <= 0)
            for (size_t index = known; index < count; ++index) ++monopoliesOf[index];
        const int32_t owner = centre->GetLocation() ? centre->GetLocation()->GetOwner().GetIndex() : -1;
        if (owner >= 0 && static_cast<size_t>(owner) < count) ++counts[static_cast<size_t>(owner)].owned;
    }
    for (size_t index = 0; index < count; ++index) {
        counts[index].monopolies = monopolies[index];
        counts[index].merchants = merchants[index];
    }
    return counts;
}

std::vector<CCountryTag> CCountry::TakeProvinceOwners(const std::vector<CCountryTag>& tags) {
    const CMap* map = PeekCurrentGameState() ? GetMap() : nullptr;
    if (!map) return {};
    // The map's table by id, read in place (the province the game's table gives for each id).
    const std::vector<CMapProvince*>& table = map->GetProvinces();
    // Beside it the map keeps each province's entry facts, which the province writes at every change
    // of its owner: a small table read in a row instead of every province's lines. An owner of the
    // null index is no owner as the province's tag is none (its readers ask the index and validity
    // alone); a valid one is the tag of the countries' table that holds that index. An entry that is
    // not kept, or an owner the tags do not hold, is read from the province.
    const std::vector<SProvinceSearchFacts>& facts = map->GetSearchFacts();
    const size_t count = table.size();
    std::vector<CCountryTag> owners(count);
    for (size_t id = 1; id < count; ++id) {
        if (id < facts.size() && facts[id].entry.IsKept()) {
            const SProvinceEntryFacts& entry = facts[id].entry;
            const auto owner = static_cast<size_t>(entry.owner);
            if (owner == 0) continue;
            if ((entry.facts & SProvinceEntryFacts::OwnerValid) != 0 && owner < tags.size() &&
                tags[owner].GetIndex() == entry.owner && tags[owner].IsValid()) {
                owners[id] = tags[owner];
                continue;
            }
        }
        if (const CProvince* province = table[id]) owners[id] = province->GetOwner();
    }
    return owners;
}

void CCountry::PrefetchMonthAhead(std::span<CCountry* const> countries, size_t index) {
    const auto at = [&countries, index](size_t ahead) -> const CCountry* {
        return index + ahead < countries.size() ? countries[index + ahead] : nullptr;
    };
    // Each step reads only what the step before asked for.
    if (const CCountry* country = at(4)) PrefetchSpan(country, sizeof(CCountry));
    if (const CCountry* country = at(3)) {
        country->m_modifier.PrefetchValues();
        country->m_modifierRebuild.PrefetchKept();
        PrefetchSpan(country->m_ownedProvinces.data(), country->m_ownedProvinces.size() * sizeof(int32_t));
        const auto& sliders = country->m_distribution;
        PrefetchSpan(sliders.data(), sliders.size() * sizeof(sliders[0]));
    }
    // The budget sliders, each apart in memory, which the month's first step reads.
    if (const CCountry* country = at(2))
        for (const auto& slider : country->m_distribution) __builtin_prefetch(slider.get());
    const CProvinceTable provinces;
    for (const bool heap : {false, true}) {
        const CCountry* country = at(heap ? 1 : 2);
        if (!country) continue;
        for (const int32_t id : country->m_ownedProvinces) {
            const CProvince* province = provinces(id);
            if (!province) continue;
            if (heap) province->PrefetchOwnerWalkHeap();
            else province->PrefetchOwnerWalk();
        }
    }
}

// What the statistics count of the provinces that some of a list of countries own: one entry per
// listed id, the countries' lists one after the other (an id that is no province has an entry without
// Present). The held slots and queued buildings of an entry lie in lists shared by all entries: from
// the entry's begin to the next entry's (a closing entry holds the ends). The entries read the
// provinces and the others' table of slots alone, and are written nowhere else: the countries of
// different ranges take theirs apart.
class CCountry::COwnedProvinces {
public:
    enum : uint8_t { Present = 1, Rebels = 2, City = 4, Colony = 8, Port = 16 };
    struct SEntry {
        const CContinent* continent = nullptr;
        const COwnerArea* ownerArea = nullptr;
        int32_t controller = 0;
        int32_t value = 0;
        int32_t goods = -1;
        int32_t religion = -1;
        // The buildings of the held slots (by slot, as the others' table of slots counts them) and of
        // the constructions that are on the map.
        int32_t onMap = 0;
        uint32_t slots = 0;
        uint32_t queued = 0;
        uint8_t marks = 0;
    };

    // Of the countries of the list from the index `first` to `last` (none for a null one).
    COwnedProvinces(const std::vector<const CCountry*>& countries, size_t first, size_t last,
                    const SStatisticsOfOthers& others);

    // The entries of the provinces of the country of the list's index, by position.
    size_t Begin(size_t country) const { return m_listStarts[country - m_first]; }
    size_t End(size_t country) const { return m_listStarts[country - m_first + 1]; }
    const SEntry& GetEntry(size_t position) const { return m_entries[position]; }
    // The slots that hold a valid building of the others' table of slots; the indices of the queued
    // buildings.
    std::span<const uint32_t> GetSlots(size_t position) const { return Part(m_slots, &SEntry::slots, position); }
    std::span<const int32_t> GetQueued(size_t position) const { return Part(m_queued, &SEntry::queued, position); }

private:
    template <class T>
    std::span<const T> Part(const std::vector<T>& all, uint32_t SEntry::*begin, size_t position) const {
        const uint32_t from = m_entries[position].*begin;
        return {all.data() + from, m_entries[position + 1].*begin - from};
    }
    void Take(const CProvince& province, const SStatisticsOfOthers& others, SEntry& entry);

    size_t m_first;
    std::vector<size_t> m_listStarts;
    std::vector<SEntry> m_entries;
    std::vector<uint32_t> m_slots;
    std::vector<int32_t> m_queued;
};

// What the statistics count of what some countries own beyond their provinces' own facts
// (COwnedProvinces): the owners of their provinces' neighbours, each country's in a list of its own;
// their units' mercenary sub-units, by country.
class CCountry::COwnedFacts {
public:
    // Of the countries in their order (none for a null one). A neighbour's owner is read from the
    // others' table of owners where they took one, else from the neighbour. With `keepTouched` the
    // provinces each country's provinces touch are the ones kept from the last such facts where its
    // list of provinces and the map's adjacencies are the same (a pass over all countries, month
    // after month, reads no adjacencies); else they are gathered from the adjacencies.
    COwnedFacts(const std::vector<const CCountry*>& countries, const SStatisticsOfOthers& others, bool keepTouched);

    int32_t GetMercenaries(size_t country) const { return m_mercenaries[country]; }
    // The valid owners (of an index not below 0) of the neighbours of the provinces of the country of
    // the index, each index once, in the order the provinces and each one's adjacencies first meet it.
    std::span<const CCountryTag> GetNeighbours(size_t country) const {
        return {m_neighbours.data() + m_neighbourStarts[country], m_neighbourStarts[country + 1] - m_neighbourStarts[country]};
    }

private:
    // The owners of the provinces each country's provinces touch, each owner once per country.
    void TakeNeighbours(const CTouchedProvinces& touched, const SStatisticsOfOthers& others);
    // The kept lists of the provinces the countries' provinces touch, made again for a country whose
    // list of provinces moved, and for all when the map's adjacencies did.
    static const CTouchedProvinces& KeptTouched(const std::vector<const CCountry*>& countries);
    void CountMercenaries(const std::vector<const CCountry*>& countries);

    std::vector<int32_t> m_mercenaries;
    std::vector<size_t> m_neighbourStarts;
    std::vector<CCountryTag> m_neighbours;
};

CCountry::COwnedFacts::COwnedFacts(const std::vector<const CCountry*>& countries, const SStatisticsOfOthers& others,
                                   bool keepTouched) {
    if (keepTouched) {
        TakeNeighbours(KeptTouched(countries), others);
    } else {
        CTouchedProvinces touched;
        const CProvinceTable provinces;
        touched.Clear(CProvinceTemplate::GetAdjacencyChanges(), provinces.GetCount());
        std::vector<uint32_t> metAt;
        for (const CCountry* country : countries)
            touched.Gather(country ? std::span<const int32_t>(country->m_ownedProvinces) : std::span<const int32_t>(),
                           provinces, metAt);
        TakeNeighbours(touched, others);
    }
    CountMercenaries(countries);
}

const CTouchedProvinces& CCountry::COwnedFacts::KeptTouched(const std::vector<const CCountry*>& countries) {
    // Two sets of lists by turns: the new one copies the kept lists that still hold.
    static thread_local CTouchedProvinces kept;
    static thread_local CTouchedProvinces made;
    const auto ownedOf = [](const CCountry* country) {
        return country ? std::span<const int32_t>(country->m_ownedProvinces) : std::span<const int32_t>();
    };
    const CProvinceTable provinces;
    const uint64_t changes = CProvinceTemplate::GetAdjacencyChanges();
    const bool sameMap = kept.IsAt(changes, provinces.GetCount());
    bool same = sameMap && kept.GetListCount() == countries.size();
    for (size_t list = 0; same && list < countries.size(); ++list) same = kept.IsOf(list, ownedOf(countries[list]));
    if (same) return kept;
    made.Clear(changes, provinces.GetCount());
    std::vector<uint32_t> metAt;
    for (size_t list = 0; list < countries.size(); ++list) {
        const std::span<const int32_t> owned = ownedOf(countries[list]);
        if (sameMap && list < kept.GetListCount() && kept.IsOf(list, owned)) made.Copy(kept, list);
        else made.Gather(owned, provinces, metAt);
    }
    std::swap(kept, made);
    return kept;
}

CCountry::COwnedProvinces::COwnedProvinces(const std::vector<const CCountry*>& countries, size_t first, size_t last,
                                           const SStatisticsOfOthers& others)
    : m_first(first) {
    // Each province some provinces ahead is asked for its lines, nearer ones for what those lines
    // point to.
    constexpr size_t LinesAhead = 12;
    constexpr size_t HeapAhead = 6;
    const auto listedCountries = std::span<const CCountry* const>(countries).subspan(first, last - first);
    size_t count = 0;
    for (const CCountry* country : listedCountries)
        if (country) count += country->m_ownedProvinces.size();
    // The provinces of the listed ids one after the other (none for an id that is no province), and
    // as many nones past them as the walk looks ahead: each id is looked up once.
    std::vector<const CProvince*> listed;
    listed.reserve(count + LinesAhead);
    const CProvinceTable provinces;
    m_listStarts.reserve(listedCountries.size() + 1);
    for (const CCountry* country : listedCountries) {
        m_listStarts.push_back(listed.size());
        if (country)
            for (const int32_t id : country->m_ownedProvinces) listed.push_back(provinces(id));
    }
    m_listStarts.push_back(listed.size());
    m_entries.resize(listed.size() + 1);
    listed.resize(listed.size() + LinesAhead, nullptr);
    const CProvince* const* at = listed.data();
    // A province holds each slot of the others' table at most once: the held slots never outgrow this.
    // A world of very many buildings (the data files name them) would ask for far more than its
    // provinces hold: past a million entries the list grows as it is filled.
    constexpr size_t MostSlotsReserved = size_t{1} << 20;
    m_slots.reserve(std::min(count * others.buildingsBySlot.size(), MostSlotsReserved));
    for (size_t position = 0; position + 1 < m_entries.size(); ++position) {
        if (const CProvince* ahead = at[position + LinesAhead]) ahead->PrefetchStatistics();
        if (const CProvince* ahead = at[position + HeapAhead]) ahead->PrefetchStatisticsHeap();
        SEntry& entry = m_entries[position];
        entry.slots = static_cast<uint32_t>(m_slots.size());
        entry.queued = static_cast<uint32_t>(m_queued.size());
        if (const CProvince* province = at[position]) Take(*province, others, entry);
    }
    SEntry& closing = m_entries.back();
    closing.slots = static_cast<uint32_t>(m_slots.size());
    closing.queued = static_cast<uint32_t>(m_queued.size());
}

void CCountry::COwnedProvinces::Take(const CProvince& province, const SStatisticsOfOthers& others, SEntry& entry) {
    const CCountryTag& controller = province.GetController();
    entry.marks = static_cast<uint8_t>(Present | (controller.IsRebels() ? Rebels : 0) | (province.IsCity() ? City : 0) |
                                       (province.IsColony() ? Colony : 0) | (province.HasPort() ? Port : 0));
    entry.controller = controller.GetIndex();
    entry.continent = province.GetContinent();
    entry.ownerArea = province.GetOwnerArea();
    entry.value = province.GetProvinceValue();
    // HasBuilding for each building of the database, by the slots that hold a valid building: each
    // counts the database's buildings of its index (a slot holding the one null building, never
    // valid, is passed over unread). The others' table of slots is taken out of its vector once: the
    // list of slots the walk adds to might otherwise lie over the vector, and have it read at each slot.
    const SSlotBuildings* const bySlot = others.buildingsBySlot.data();
    const size_t slots = others.buildingsBySlot.size();
    int32_t onMap = 0;
    province.ForEachHeldSlot([this, bySlot, slots, &onMap](size_t slot) {
        if (slot >= slots) return true;
        m_slots.push_back(static_cast<uint32_t>(slot));
        onMap += bySlot[slot].onMap;
        return true;
    });
    entry.onMap += onMap;
    for (const auto& construction : province.GetConstructions()) {
        const auto* queued = construction->IsBuilding()
                                 ? static_cast<const CBuildingConstruction*>(construction.get())->GetBuilding()
                                 : nullptr;
        if (!queued) continue;
        m_queued.push_back(queued->GetIndex());
        if (queued->IsOnMap()) ++entry.onMap;
    }
    entry.goods = province.GetTradeGoods().GetIndex();
    entry.religion = province.GetReligion().GetIndex();
}

void CCountry::COwnedFacts::TakeNeighbours(const CTouchedProvinces& touched, const SStatisticsOfOthers& others) {
    // By owner index: 1 + the country (of the list) its neighbours last met it for. The walk reads it,
    // and the table of owners where the others took one, out of their vectors (taken again where the
    // marks grow): the list of neighbours it adds to might otherwise lie over them.
    std::vector<uint32_t> metFor(static_cast<size_t>(std::max(CCountryDatabase::GetInstance().GetCount(), 0)), 0);
    uint32_t* met = metFor.data();
    size_t metCount = metFor.size();
    const COwnerTable owners(others.provinceOwners);
    const CCountryTag* const ownerOf = others.provinceOwners.data();
    const size_t ownerCount = others.provinceOwners.size();
    const size_t countries = touched.GetListCount();
    m_neighbourStarts.reserve(countries + 1);
    for (size_t country = 0; country < countries; ++country) {
        m_neighbourStarts.push_back(m_neighbours.size());
        const auto mark = static_cast<uint32_t>(country + 1);
        for (const int32_t id : touched.GetTouched(country)) {
            // owners(id) on the table in place (every touched id lies above 0).
            const CCountryTag* owner =
                ownerCount == 0 ? owners(id) : static_cast<size_t>(id) < ownerCount ? ownerOf + id : nullptr;
            if (!owner || !owner->IsValid() || owner->GetIndex() < 0) continue;
            const auto index = static_cast<size_t>(owner->GetIndex());
            if (index >= metCount) {
                metFor.resize(index + 1, 0);
                met = metFor.data();
                metCount = metFor.size();
            }
            if (met[index] == mark) continue;
            met[index] = mark;
            m_neighbours.push_back(*owner);
        }
    }
    m_neighbourStarts.push_back(m_neighbours.size());
}

void CCountry::COwnedFacts::CountMercenaries(const std::vector<const CCountry*>& countries) {
    m_mercenaries.assign(countries.size(), 0);
    // The units' lists of sub-units side by side, one node of each at a time: the nodes and sub-units
    // of different units are read together instead of one after the other. A node marked removed by
    // a walk in progress is passed over, as the unit's own iteration passes over it.
    struct SCursor {
        const CSubUnitList::Node* node;
        size_t country;
    };
    std::vector<SCursor> cursors;
    for (size_t index = 0; index < countries.size(); ++index) {
        if (!countries[index]) continue;
        for (const auto& unit : countries[index]->m_units)
            if (const CSubUnitList::Node* head = unit->GetSubUnits().GetHead()) cursors.push_back({head, index});
    }
    while (!cursors.empty()) {
        size_t kept = 0;
        for (size_t at = 0; at < cursors.size(); ++at) {
            const SCursor cursor = cursors[at];
            if (!cursor.node->removed && cursor.node->value->IsMercenary()) ++m_mercenaries[cursor.country];
            if (cursor.node->next) cursors[kept++] = {cursor.node->next, cursor.country};
        }
        cursors.resize(kept);
    }
}

void CCountry::UpdateStatisticsOfAll(const std::vector<CCountry*>& countries) {
    // No country's statistics change a badboy, a modifier, a tag, a trade refusal or a province: what
    // they read of the others and of the provinces holds for the whole walk.
    const SStatisticsOfOthers others = TakeStatisticsOfOthers(true);
    const std::vector<const CCountry*> listed(countries.begin(), countries.end());
    const COwnedFacts facts(listed, others, true);
    // The countries lie apart: each is asked for its fields some countries ahead, and for its mirror
    // of the statuses, which the count of its relations reads, at half the distance. (The month's
    // walks ask for more, which the statistics do not read: their provinces' facts are taken first.)
    constexpr size_t FieldsAhead = 4;
    constexpr size_t MirrorAhead = FieldsAhead / 2;
    const auto count = [&](size_t first, size_t last) {
        const COwnedProvinces provinces(listed, first, last, others);
        for (size_t index = first; index < last; ++index) {
            if (index + FieldsAhead < last)
                if (const CCountry* ahead = countries[index + FieldsAhead]) PrefetchSpan(ahead, sizeof(CCountry));
            if (index + MirrorAhead < last)
                if (const CCountry* ahead = countries[index + MirrorAhead])
                    PrefetchSpan(ahead->m_relationSlots.data(), ahead->m_relationSlots.size() * sizeof(uint16_t));
            if (CCountry* country = countries[index])
                country->UpdateProvinceStatistics(others, facts, provinces, index);
        }
    };
    CWorkerPool& pool = CWorkerPool::Get();
    const auto total = static_cast<int32_t>(countries.size());
    if (pool.GetThreadCount() < 2 || !MayCountApart(countries, others)) {
        count(0, countries.size());
        return;
    }
    // What the counts make on first use is made here, before the threads ask for it.
    CBuildingDatabase::GetInstance();
    CTradeGoodsDatabase::GetInstance();
    CReligionDatabase::GetInstance();
    if (CCurrentGameState* state = PeekCurrentGameState()) state->GetPapacy();
    // A few ranges per thread: the countries' costs differ with their land and relations.
    const int32_t grain = std::max(1, total / (4 * pool.GetThreadCount()));
    pool.ForEach(total, grain, [&count](int32_t first, int32_t last) {
        count(static_cast<size_t>(first), static_cast<size_t>(last));
    });
}

bool CCountry::MayCountApart(const std::vector<CCountry*>& countries, const SStatisticsOfOthers& others) {
    const size_t known = others.tags.size();
    if (others.refusalStarts.size() != known + 1 || others.centres.size() != known) return false;
    const auto untold = [](uint32_t refuser) { return (refuser & 1) != 0; };
    if (std::any_of(others.refusers.begin(), others.refusers.end(), untold)) return false;
    std::vector<uint8_t> listed(known, 0);
    for (const CCountry* country : countries) {
        if (!country) continue;
        const auto index = static_cast<size_t>(country->m_tag.GetIndex());
        if (country->m_tag.GetIndex() < 0 || index >= known || listed[index] != 0) return false;
        listed[index] = 1;
    }
    // A province's value is measured against its owner's capital, which logs when it lies outside the
    // map: such a pass stays in order, so that the log keeps the order of the walk.
    return EveryCapitalInTable();
}

void CCountry::UpdateProvinceStatistics() { UpdateProvinceStatistics(TakeStatisticsOfOthers(false)); }

void CCountry::UpdateProvinceStatistics(const SStatisticsOfOthers& others) {
    const std::vector<const CCountry*> listed{this};
    UpdateProvinceStatistics(others, COwnedFacts(listed, others, false), COwnedProvinces(listed, 0, 1, others), 0);
}

void CCountry::UpdateProvinceStatistics(const SStatisticsOfOthers& others, const COwnedFacts& facts,
                                        const COwnedProvinces& provinces, size_t index) {
    m_flaggedBuildings = m_revolts = m_revoltValue = 0;
    for (auto* tags : {&m_neighbours, &m_allies, &m_vassals, &m_guarantors}) tags->clear();
    // One flag per country of the database, also for countries added after the relations were sized.
    m_neighbourFlags.assign(std::max(m_neighbourFlags.size(),
                                     static_cast<size_t>(std::max(CCountryDatabase::GetInstance().GetCount(), 0))),
                            0);
    m_counters.fill(0);
    m_leadersOfType.fill(0);
    m_numCities = 0;
    m_totalProvinceValue = 0;
    // One count per definition, also for definitions read after the country was made.
    const auto resetCounts = [](std::vector<int32_t>& counts, int32_t definitions) {
        counts.assign(std::max(counts.size(), static_cast<size_t>(std::max(definitions, 0))), 0);
    };
    resetCounts(m_buildingCounts, CBuildingDatabase::GetInstance().GetCount());
    resetCounts(m_queuedBuildingCounts, CBuildingDatabase::GetInstance().GetCount());
    resetCounts(m_tradeGoodsCounts, CTradeGoodsDatabase::GetInstance().GetCount());
    resetCounts(m_religionCounts, CReligionDatabase::GetInstance().GetReligionCount());

    const CProvince* capital = ProvinceOf(m_capitalId);
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    // The share of the capital area's ports that open on an inland sea.
    int64_t areaPorts = 0;
    int64_t inlandPorts = 0;
    if (capitalArea) {
        for (const CProvince* province : capitalArea->GetProvinces()) {
            if (!province || !province->HasPort()) continue;
            ++areaPorts;
            const CTerrain* terrain = province->GetTemplate().GetPortTerrain();
            if (terrain && terrain->IsInlandSea()) ++inlandPorts;
        }
    }
    m_statisticsValue = CFixedPoint::FromRaw(areaPorts == 0 ? 0 : static_cast<int32_t>(inlandPorts * One / areaPorts));

    m_counters[COUNTER_MERCENARIES] = facts.GetMercenaries(index);
    for (const CLeader* leader : m_leaders) {
        const int32_t type = leader ? leader->GetType() : -1;
        if (type >= 0 && static_cast<size_t>(type) < m_leadersOfType.size()) ++m_leadersOfType[static_cast<size_t>(type)];
    }
    CountRelations(others);
    const auto tagIndex = static_cast<size_t>(m_tag.GetIndex());
    if (m_tag.GetIndex() >= 0 && tagIndex < others.centres.size()) {
        const SCentreCounts& centres = others.centres[tagIndex];
        m_counters[COUNTER_MONOPOLIES] += centres.monopolies;
        m_counters[COUNTER_OWNED_COTS] += centres.owned;
        m_counters[COUNTER_TOTAL_MERCHANTS] += centres.merchants;
    } else {
        CountCentresOfTrade();
    }
    if (CCurrentGameState* state = PeekCurrentGameState())
        m_counters[COUNTER_CARDINALS] = state->GetPapacy().CountCardinalsOf(m_tag);

    const auto* capitalContinent = capital ? capital->GetContinent() : nullptr;
    // The counts of the held slots' buildings and the others' table of slots, out of their vectors
    // once: the walk resizes neither.
    int32_t* const buildingCounts = m_buildingCounts.data();
    const size_t buildingSlots = m_buildingCounts.size();
    const auto* const bySlot = others.buildingsBySlot.data();
    for (size_t position = provinces.Begin(index); position < provinces.End(index); ++position) {
        const COwnedProvinces::SEntry& province = provinces.GetEntry(position);
        if (!(province.marks & COwnedProvinces::Present)) continue;
        const bool city = (province.marks & COwnedProvinces::City) != 0;
        if (province.marks & COwnedProvinces::Rebels) ++m_revolts;
        else if (province.controller == m_tag.GetIndex() && city) ++m_revoltValue;
        if (city) ++m_numCities;
        if (province.marks & COwnedProvinces::Colony) ++m_counters[COUNTER_COLONIES];
        if (province.continent != capitalContinent) ++m_counters[COUNTER_OVERSEAS_PROVINCES];
        m_totalProvinceValue += province.value;
        if (province.marks & COwnedProvinces::Port) {
            if (capitalArea && province.ownerArea == capitalArea) ++m_counters[COUNTER_HOME_PORTS];
            ++m_counters[COUNTER_PORTS];
        }
        for (const uint32_t slot : provinces.GetSlots(position))
            if (slot < buildingSlots) buildingCounts[slot] += bySlot[slot].buildings;
        m_flaggedBuildings += province.onMap;
        for (const int32_t queued : provinces.GetQueued(position)) CountAt(m_queuedBuildingCounts, queued);
        CountAt(m_tradeGoodsCounts, province.goods);
        CountAt(m_religionCounts, province.religion);
    }
    for (const CCountryTag& owner : facts.GetNeighbours(index)) {
        const auto flag = static_cast<size_t>(owner.GetIndex());
        if (flag >= m_neighbourFlags.size()) continue;
        m_neighbours.push_back(owner);
        m_neighbourFlags[flag] = 1;
    }
}

void CCountry::CountRelations(const SStatisticsOfOthers& others) {
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    // What gives this country a casus belli against another: its badboy lies above its limit (the
    // others' flags, which every country's walk starts from), it owns one of this country's cores
    // (marked here by the other's index), or it refuses this country trade.
    constexpr uint8_t HoldsCore = 1;
    const auto known = static_cast<size_t>(std::max(database.GetCount(), 0));
    // The rows each count fills anew (the grounds, the others' refusals, the statuses to read), kept
    // from one count to the next so that a pass over every country does not make them for each.
    static thread_local SRelationRows rows;
    std::vector<uint8_t>& grounds = rows.grounds;
    grounds.assign(others.overBadboyLimit.begin(),
                   others.overBadboyLimit.begin() +
                       static_cast<std::ptrdiff_t>(std::min(known, others.overBadboyLimit.size())));
    grounds.resize(known, 0);
    const COwnerTable owners(others.provinceOwners);
    for (int32_t id : m_coreProvinces) {
        const CCountryTag* holder = owners(id);
        const int32_t owner = holder ? holder->GetIndex() : 0;
        if (owner > 0 && static_cast<size_t>(owner) < grounds.size()) grounds[static_cast<size_t>(owner)] |= HoldsCore;
    }
    // This country's status toward the tag, as its mirror tells: nothing to count and the standing
    // casus belli already set or cleared, whichever the walk sets (most statuses, month after month);
    // such a status is not read at all.
    const auto mirrorsNothingToCount = [this](const CCountryTag& tag, bool casusBelli) {
        const auto position = static_cast<size_t>(tag.GetIndex());
        return tag.GetIndex() >= 0 && position < m_relationSlots.size() &&
               CDiplomacyStatus::MirrorsNothingToCount(m_relationSlots[position], casusBelli);
    };
    const auto mayRead = [&](const CCountryTag& tag) {
        return !mirrorsNothingToCount(tag, false) && !mirrorsNothingToCount(tag, true);
    };
    const int32_t count = database.GetCount();
    const auto size = static_cast<size_t>(std::max(count, 0));
    const int32_t self = m_tag.GetIndex();
    // A pass over all countries took the others' tags and their refusals toward this country (the
    // refusers of this country's index) beforehand; otherwise each other country is asked.
    const bool taken = others.tags.size() == size && others.refusalStarts.size() == size + 1;
    // What a status that needs reading adds to the counts and lists; it takes the standing casus belli.
    const auto countStatus = [this](const CCountryTag& tag, bool casusBelli) {
        CDiplomacyStatus& status = GetRelation(tag);
        if (status.HasTradeRefusal()) ++m_counters[COUNTER_TRADE_REFUSALS];
        if (status.HasTradeAgreement()) ++m_counters[COUNTER_TRADE_AGREEMENTS];
        if (status.IsAllied()) {
            ++m_counters[COUNTER_ALLIES];
            m_allies.push_back(tag);
        }
        if (status.IsGuaranteedBy()) m_guarantors.push_back(tag);
        if (status.HasRoyalMarriage()) ++m_counters[COUNTER_ROYAL_MARRIAGES];
        // A vassal and a union are kinds of dependency: without one neither can be.
        if (status.HasDependency()) {
            if (status.IsOverlordOf()) {
                ++m_counters[COUNTER_VASSALS];
                m_vassals.push_back(tag);
            }
            if (status.IsInUnionUnder() || status.LeadsUnionOver()) ++m_counters[COUNTER_UNIONS];
        }
        status.SetStandingCasusBelli(casusBelli);
    };
    // The other of the index: whether it refuses this country trade (as the pass took it, or asked),
    // and so whether this country holds a casus belli against it.
    const auto groundsOf = [&](int32_t index, const CCountry& other, uint8_t refusal) {
        const bool refuses = refusal == 2 ? other.RefusesTradeTo(m_tag) : refusal == 1;
        return grounds[static_cast<size_t>(index)] != 0 || refuses;
    };
    // Reading another's refusal beside setting this country's own statuses gives what two walks give:
    // no step writes what another step reads.
    if (taken) {
        // The pass took what is read of the others: a first walk writes nothing but its own list of
        // the statuses to read (each index twice, plus one for a casus belli), and the others whose
        // refusal the pass could not tell (asked in the second walk); the second reads them in order.
        constexpr int32_t Ask = -1;
        // At most one entry per other country, each written before it is read.
        std::vector<int32_t>& toRead = rows.toRead;
        if (toRead.size() < size) toRead.resize(size);
        int32_t* next = toRead.data();
        const CCountryTag* tags = others.tags.data();
        // Each other's refusal toward this country: 0 but where the pass noted it refuses (1) or
        // could not tell (2, also for all where this country has no index of the pass).
        const bool refused = self >= 0 && static_cast<size_t>(self) < size;
        std::vector<uint8_t>& refusalOf = rows.refusalOf;
        refusalOf.assign(size, refused ? 0 : 2);
        if (refused)
            for (uint32_t at = others.refusalStarts[static_cast<size_t>(self)];
                 at < others.refusalStarts[static_cast<size_t>(self) + 1]; ++at) {
                const uint32_t refuser = others.refusers[at];
                refusalOf[refuser / 2] = (refuser & 1) != 0 ? 2 : 1;
            }
        // The tables the first walk reads, taken out of their vectors once for it (the walk writes
        // nothing else).
        const uint8_t* held = grounds.data();
        const uint8_t* refusals = refusalOf.data();
        const uint16_t* slots = m_relationSlots.data();
        const size_t slotCount = m_relationSlots.size();
        const std::unique_ptr<CCountry>* table = database.GetCountries().data();
        // Where every tag holds its own index, the status toward the other of a position lies at that
        // position of the mirror. A whole block of positions, without this country's own, where no
        // other gives a ground of a casus belli or refuses this country trade (or cannot tell) and
        // the mirror shows nothing to count and no standing casus belli, as most blocks month after
        // month, is passed over at once: each of its statuses would be. The others of another block,
        // and those past the blocks, are walked one by one.
        const size_t blocked = others.tagsInPlace ? std::min(size, slotCount) / MirrorBlock * MirrorBlock : 0;
        const auto own = static_cast<size_t>(self);
        constexpr uint16_t Counted = CDiplomacyStatus::CountedMirrorBits();
        constexpr uint16_t Nothing = CDiplomacyStatus::NothingToCountBits(false);
        for (size_t start = 0; start < size; start += MirrorBlock) {
            if (start < blocked && (own < start || own >= start + MirrorBlock) &&
                (BlockFlags(held + start) | BlockFlags(refusals + start)) == 0 &&
                BlocksHold(slots + start, 1, Counted, Nothing))
                continue;
            const int32_t end = static_cast<int32_t>(std::min(size, start + MirrorBlock));
            for (auto index = static_cast<int32_t>(start); index < end; ++index) {
                if (index == self || !table[index]) continue;
                const auto at = static_cast<size_t>(index);
                const uint8_t refusal = refusals[at];
                if (refusal == 2) {
                    *next++ = Ask - index;
                    continue;
                }
                // The refusal the pass took is 0 or 1 here.
                const bool casusBelli = (held[at] | refusal) != 0;
                // mirrorsNothingToCount on the table (a negative position lies past its end).
                const auto position = static_cast<size_t>(tags[at].GetIndex());
                if (position < slotCount && CDiplomacyStatus::MirrorsNothingToCount(slots[position], casusBelli))
                    continue;
                *next++ = 2 * index + (casusBelli ? 1 : 0);
            }
        }
        for (const int32_t* read = toRead.data(); read != next; ++read) {
            if (*read <= Ask) {
                const int32_t index = Ask - *read;
                const bool casusBelli = groundsOf(index, *database.GetCountry(index), 2);
                if (!mirrorsNothingToCount(tags[index], casusBelli)) countStatus(tags[index], casusBelli);
                continue;
            }
            countStatus(tags[*read / 2], (*read & 1) != 0);
        }
        return;
    }
    // One walk over the others: the others' refusals toward this country lie one in each other
    // country's mirror of its statuses, and this country's own statuses that need reading one after
    // the other, so each is asked for some countries ahead and they arrive together instead of one
    // after the other (this country's own status in two steps: its first line, then the lines of its
    // filled slots). The other countries' own fields, which lead to their mirrors, come twice as far
    // ahead.
    constexpr int32_t Ahead = 16;
    constexpr int32_t SlotsAhead = Ahead / 2;
    constexpr int32_t CountryAhead = 2 * Ahead;
    for (int32_t index = 0; index < count; ++index) {
        if (index + CountryAhead < count)
            if (const CCountry* far = database.GetCountry(index + CountryAhead)) far->PrefetchPairFields();
        if (index + Ahead < count && index + Ahead != self) {
            if (const CCountry* ahead = database.GetCountry(index + Ahead)) {
                ahead->PrefetchRelationMirror(m_tag);
                if (mayRead(ahead->GetTag())) PrefetchRelationValue(ahead->GetTag());
            }
        }
        if (index + SlotsAhead < count && index + SlotsAhead != self)
            if (const CCountry* ahead = database.GetCountry(index + SlotsAhead))
                if (mayRead(ahead->GetTag())) PrefetchRelationSlots(ahead->GetTag());
        const CCountry* other = database.GetCountry(index);
        if (!other || index == self) continue;
        const bool casusBelli = groundsOf(index, *other, 2);
        if (!mirrorsNothingToCount(other->GetTag(), casusBelli)) countStatus(other->GetTag(), casusBelli);
    }
}

void CCountry::CountCentresOfTrade() {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    const int32_t monopoly = CCenterOfTrade::GetMonopolyLevel();
    // The country's levels lie one in each centre, apart: each is asked for a few centres ahead.
    constexpr int32_t Ahead = 4;
    const CTradeManagement::CCenterList& centres = state->GetTradeManagement().GetCentersOfTrade();
    const auto* ahead = centres.GetHead();
    for (int32_t step = 0; step < Ahead && ahead; ++step, ahead = ahead->next)
        ahead->value->PrefetchMerchantLevel(m_tag.GetIndex());
    for (const auto& centre : centres) {
        if (ahead) {
            ahead->value->PrefetchMerchantLevel(m_tag.GetIndex());
            ahead = ahead->next;
        }
        const int32_t level = centre->GetMerchantLevel(m_tag.GetIndex());
        if (level >= monopoly) ++m_counters[COUNTER_MONOPOLIES];
        if (centre->GetLocation() && centre->GetLocation()->GetOwner() == m_tag) ++m_counters[COUNTER_OWNED_COTS];
        m_counters[COUNTER_TOTAL_MERCHANTS] += std::max(level, 0);
    }
}

void CCountry::UpdateWarStatus(bool stampWarDates) {
    const bool wasAtWar = m_atWar;
    m_atWar = false;
    m_enemies.clear();
    const CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate& today = state.GetCurrentDate();
    // An enemy of a started game under terra incognita learns where the capital lies.
    CProvince* capital = state.IsTerraIncognita() && state.IsGameStarted() ? GetCapitalProvince() : nullptr;
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        const CCountry* other = database.GetCountry(index);
        if (!other || !HoldsWarWith(other->GetTag())) continue;
        CDiplomacyStatus& status = GetRelation(other->GetTag());
        m_atWar = true;
        m_enemies.push_back(other->GetTag());
        // A saved game's wars rebuild their sides as it is read: its statuses keep the dates the save gives.
        if (stampWarDates && !state.IsReadingSave()) status.SetLastWarDate(today);
        if (capital && !capital->IsDiscoveredBy(other->GetTag())) capital->Discover(other->GetTag(), today, false, false);
    }
    if (m_atWar != wasAtWar) RebuildForChangedSource();
    UpdateBlockades(m_tag);
}

bool CCountry::UpdateSubjectStatus() {
    m_isVassal = m_isSubject = m_isUnionJunior = false;
    m_overlord = CCountryTag();
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    for (size_t index = 0; index < m_relations.size(); ++index) {
        const CDiplomacyStatus& status = m_relations[index];
        const CCountry* other = database.GetCountry(static_cast<int32_t>(index));
        if (!other) continue;
        if (status.IsInUnionUnder()) {
            m_isSubject = m_isUnionJunior = true;
            m_overlord = other->GetTag();
        }
        if (status.IsVassalOf()) {
            m_isSubject = m_isVassal = true;
            m_overlord = other->GetTag();
        }
    }
    return true;
}

void CCountry::ChangeRelationValue(const CCountryTag& tag, CFixedPoint delta) {
    CDiplomacyStatus& status = GetRelation(tag);
    ChangeRelationValue(status, tag.GetIndex() > 0 ? tag.GetCountry() : nullptr, delta);
}

void CCountry::ChangeRelationValue(CDiplomacyStatus& status, CCountry* other, CFixedPoint delta) {
    const CFixedPoint value = Fixed(int64_t{status.GetValue().GetRaw()} + delta.GetRaw());
    status.SetValue(value);
    if (other && other != this) other->GetRelation(m_tag).SetValue(value);
}

CFixedPoint CCountry::GetMonthlyRelationChange(const CCountryTag& tag) const {
    const CCountry* other = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    if (!other || other == this) return CFixedPoint();
    return GetMonthlyRelationChange(*other, GetRelation(tag));
}

CFixedPoint CCountry::GetMonthlyRelationChange(const CCountry& other, const CDiplomacyStatus& status) const {
    return GetMonthlyRelationChange(GetRelationDriftBasis(), other, status);
}

CCountry::SRelationDriftBasis CCountry::GetRelationDriftBasis() const {
    SRelationDriftBasis basis;
    for (int32_t threshold : {10, 15, 20})
        if (m_badboy > CFixedPoint(threshold)) basis.badboyTerm -= 500;
    basis.atWar = m_atWar;
    basis.religion = &GetReligion();
    basis.religionGroup = &basis.religion->GetGroup();
    basis.cultureGroup = &GetPrimaryCulture().GetGroup();
    return basis;
}

uint32_t CCountry::GetRelationTies(const CDiplomacyStatus& status) {
    uint32_t ties = 0;
    if (status.HasRoyalMarriage()) ties |= TieRoyalMarriage;
    if (status.HasDependency()) ties |= TieDependency;
    if (status.HasTradeRefusal()) ties |= TieTradeRefusal;
    if (status.IsAtWar()) ties |= TieWar;
    // A guarantee either way: one by this country or of it.
    if (status.GetGuarantee()) ties |= TieGuarantee;
    if (status.HasTradeAgreement()) ties |= TieTradeAgreement;
    if (status.HasMilitaryAccess()) ties |= TieMilitaryAccess;
    return ties;
}
