// What a unit's entry into a province reads of the province's own state, in eight bytes: its owner's
// and controller's indices, whether it is a sea zone, lies in the empire and has an owner that counts
// as a country. The map keeps one entry per province id, which the province writes whenever one of
// those facts changes, so that a path search decides the entry into hundreds of provinces from one
// small table without reading the provinces themselves. The map keeps each entry beside the province's
// centroid, so that a search reads all it asks of a neighbour by id from one record.
#pragma once

#include <cstdint>

#include "definitions/mappoint.h"

struct SProvinceEntryFacts {
    // The bits of `facts`. Kept is set in every entry that holds the province's facts; an entry
    // without it (an index outside 0 .. INT16_MAX) tells its reader to ask the province.
    static constexpr uint8_t Kept = 1;
    static constexpr uint8_t SeaZone = 2;
    static constexpr uint8_t InEmpire = 4;
    static constexpr uint8_t OwnerValid = 8;

    int16_t owner = 0;
    int16_t controller = 0;
    uint8_t facts = 0;
    uint8_t unused[3] = {};

    // The entry for the facts; one without Kept when an index does not fit.
    static SProvinceEntryFacts Of(int32_t ownerIndex, int32_t controllerIndex, bool seaZone, bool inEmpire,
                                  bool ownerValid) {
        if (ownerIndex < 0 || ownerIndex > INT16_MAX || controllerIndex < 0 || controllerIndex > INT16_MAX) return {};
        SProvinceEntryFacts entry;
        entry.owner = static_cast<int16_t>(ownerIndex);
        entry.controller = static_cast<int16_t>(controllerIndex);
        entry.facts = static_cast<uint8_t>(Kept | (seaZone ? SeaZone : 0) | (inEmpire ? InEmpire : 0) |
                                           (ownerValid ? OwnerValid : 0));
        return entry;
    }
    bool IsKept() const { return (facts & Kept) != 0; }
    bool IsSeaZone() const { return (facts & SeaZone) != 0; }

    bool operator==(const SProvinceEntryFacts& other) const {
        return owner == other.owner && controller == other.controller && facts == other.facts;
    }
};
static_assert(sizeof(SProvinceEntryFacts) == 8);

// What a path search reads of a province by id besides its adjacencies: the centroid its estimate
// starts from and the entry facts, in one record of sixteen bytes (within one cache line).
struct alignas(16) SProvinceSearchFacts {
    Point centroid;
    SProvinceEntryFacts entry;
};
static_assert(sizeof(SProvinceSearchFacts) == 16);
