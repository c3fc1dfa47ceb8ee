// What every country reads alike of all the others, computed once for a pass over every country: the
// technology levels behind the neighbour bonus, and the scores behind the prestige rank and the three
// 1..6 ratings. Each counts only the countries of the database that own at least one province, as
// they stand when the table is built; asking for one country builds a table too, so a pass and a
// single question give the same answer.
#pragma once

#include <cstdint>
#include <vector>

#include "definitions/fixedpoint.h"

class CCountry;
class CTechnologyTable;

class CNeighbourBonusTable {
public:
    // The levels of every country with provinces, per technology table and technology group.
    CNeighbourBonusTable();
    // The table of the countries as they stand now: the last one made, unless a country has gained or
    // lost its land, or its group or a level has changed since, when it is made again.
    static const CNeighbourBonusTable& GetCurrent();
    // Told by whatever changes what the table is made of: a country's level in a table, its group,
    // its land, a country made or gone. Until the next change GetCurrent hands out the table it kept
    // without looking at the countries again.
    static void NoteInputsChanged();

    // For the country in the table: over the countries of its technology group with a higher level
    // L, the sum of (L - its level) x country define 10, at most country define 11.
    CFixedPoint GetBonus(const CCountry& country, const CTechnologyTable& table) const;

private:
    // One technology group's levels in one table, in ascending order, and the sums of the levels
    // from each position to the end; and, by own level from 0 to the highest of them, the levels the
    // others are ahead of it in sum (empty when the highest is below 0 or beyond MaxListedLevel: a
    // level read from a saved game may be far out, and is then looked up in the levels instead).
    struct SLevels {
        std::vector<int32_t> levels;
        std::vector<int64_t> sumsFrom;
        std::vector<int64_t> aheadOf;
    };
    static constexpr int32_t MaxListedLevel = 1024;
    // Over the levels higher than own, the sum of (level - own).
    static int64_t LevelsAhead(const SLevels& entry, int32_t own);
    // What the table is made of: for every country with provinces its index, its group and its
    // level in each table.
    static void GatherKey(std::vector<int32_t>& key);

    // By table index, then by technology group index.
    std::vector<std::vector<SLevels>> m_tables;
    std::vector<int32_t> m_key;
    // The count of changes noted when the key was last gathered.
    uint64_t m_changes = 0;
};

class CCountryRatings {
public:
    // The prestige and the economy, diplomacy and military scores of every country with provinces.
    CCountryRatings();

    // 1 + the countries with strictly more prestige.
    int32_t GetPrestigeRank(const CCountry& country) const;
    // The ratings of the number of countries with a strictly better score (see RatingOf).
    int32_t GetEconomyRating(const CCountry& country) const;
    int32_t GetDiplomacyRating(const CCountry& country) const;
    int32_t GetMilitaryRating(const CCountry& country) const;

    // 0..4 better countries give 6, 5..9 give 5, 10..19 give 4, 20..49 give 3, 50..69 give 2, more 1.
    static int32_t RatingOf(int32_t betterCountries);
    // (owned centres of trade x 40 + yearly tax income) x the technology group's value, whole part.
    static int32_t GetEconomyScore(const CCountry& country);
    // Vassals + owned provinces / 10 + royal marriages, divided by 3 under a religion that annexes.
    static int32_t GetDiplomacyScore(const CCountry& country);
    // The manpower of the provinces it owns and controls x the technology group's value, whole part.
    static int32_t GetMilitaryScore(const CCountry& country);

private:
    // The number of scores strictly above the value (the scores sorted ascending).
    static int32_t CountAbove(const std::vector<int32_t>& sorted, int32_t value);

    std::vector<int32_t> m_prestige;
    std::vector<int32_t> m_economy;
    std::vector<int32_t> m_diplomacy;
    std::vector<int32_t> m_military;
};
