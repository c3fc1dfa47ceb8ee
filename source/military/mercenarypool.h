// The pool of mercenary companies: for every technology group a short list (at most 12) of the
// provinces that offer mercenaries to the countries of the group, in the order they came. Each growth
// step (Rebuild: every day, once more at each month change and at the start of a new game) adds at
// most one province to every group that is not full, the best of a draw over the provinces of the
// group's countries; hiring (OnMercenariesHired) uses up the group's first province, whichever one the
// hire named, and the pirates' and natives' hires use none.
//
// The lists are kept as province ids, so a pool never points into a game that is gone; the game state
// empties the pool whenever it resets.
//
// Saved form, a top-level block of the saved game: per group with a list, "technology_group" = name
// followed by one "province" = id per listed province. A group the game does not know, a province
// before any group, a province that is no land of the map and provinces beyond the limit are skipped
// (logged). Pending hires are not saved: their commands are not either.
#pragma once

#include <cstdint>
#include <vector>

#include "country/countrytag.h"
#include "persist/persistent.h"

class CProvince;
class CSubUnitDefinition;
class CTechnologyGroup;

// The keyword of the pool's block in a saved game.
int32_t MercenaryPoolKeyword();

class CMercenaryPool final : public CPersistent {
public:
    // The largest number of provinces listed per group.
    static constexpr int32_t Limit = 12;

    // The one pool, made on first use and kept to the program's end.
    static CMercenaryPool& GetInstance();

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    // One growth step, drawing with the caller id 22: nothing grows in a tutorial; the changed flag is
    // set all the same.
    void Rebuild();
    // Empties every list and the pending hires; sets the changed flag.
    void Clear();

    // The group's first listed province; none for an empty list.
    CProvince* GetFirst(const CTechnologyGroup& group) const;
    // The preferred sub-unit of the category of the country that owns the group's first province;
    // none for an empty list.
    const CSubUnitDefinition* GetUnitType(const CTechnologyGroup& group, int32_t category) const;
    // The number of provinces listed for the group.
    int32_t GetCount(const CTechnologyGroup& group) const;
    // The ids of the provinces listed for the group, in order.
    std::vector<int32_t> GetProvinceIds(const CTechnologyGroup& group) const;

    // A hire ordered by the player at this machine and not executed yet: listed once per country.
    void AddPending(const CCountryTag& tag);
    bool IsPending(int32_t tagIndex) const;
    // A hire executed for the country: its group's first province is used up ("PIR" and "NAT" use
    // none) and the country is no longer pending; sets the changed flag.
    void OnMercenariesHired(const CCountryTag& tag);
    // The changed flag, cleared.
    bool TakeChanged();

    // An eligible province of a growth step: its id, the range of its roll and a quarter of its d
    // (fixed-point raw), read once as the step gathers it.
    struct SCandidate {
        int32_t id = 0;
        int64_t range = 1;
        int64_t quarter = 0;
    };

private:
    CMercenaryPool() = default;
    // The list of the group index, made as the technology groups need; none for the null group or an
    // index beyond them.
    std::vector<int32_t>* ListOf(int32_t groupIndex);
    const std::vector<int32_t>* ListOf(int32_t groupIndex) const;

    std::vector<std::vector<int32_t>> m_groups;
    std::vector<CCountryTag> m_pending;
    bool m_changed = true;
    // The group whose provinces a saved block is listing: NoGroup before the first "technology_group",
    // UnknownGroup after one the game does not know.
    static constexpr int32_t NoGroup = -1;
    static constexpr int32_t UnknownGroup = -2;
    int32_t m_readingGroup = NoGroup;
    // The eligible provinces of each group of one growth step, kept to spare the allocations.
    std::vector<std::vector<SCandidate>> m_candidates;
    // The group each country's provinces offer to in one growth step, by tag index (0: none).
    std::vector<int32_t> m_countryGroups;
};
