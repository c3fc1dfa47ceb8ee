// A list of units that does not own them (the units of a province or a port, the sides of a battle)
// with the queries and bulk operations the game asks of it. Every one walks the list once in order
// and passes over units whose node a walk marked removed; the bulk operations lock the list, so that
// what they reach may take units out. Sums start at 0: an empty list gives 0.
//
// A country's units are held in a vector of owners; Of gives a list of them for the same queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/list.h"
#include "definitions/fixedpoint.h"

class CCountryTag;
class CUnit;

class CUnitList : public CList<CUnit*> {
public:
    // The units of a country (or any owners' vector), in order.
    static CUnitList Of(const std::vector<std::unique_ptr<CUnit>>& units);

    // --- Counts ---
    int32_t CountSubUnits() const;
    // The sub-units of the armies; of the navies.
    int32_t CountRegiments() const;
    int32_t CountShips() const;
    int32_t CountSubUnitsOfCategory(int32_t category) const;
    // The sub-units of the units whose owner is at war with the tag.
    int32_t CountSubUnitsMatching(const CCountryTag& tag) const;

    // --- Strength ---
    CFixedPoint GetTotalStrength() const;
    // The strength of the armies alone.
    CFixedPoint GetArmyStrength() const;
    // The strength of the sub-units of the category.
    CFixedPoint GetTotal(int32_t category) const;
    // The sum, over the units whose owner is at war with the tag, of each unit's total strength in
    // whole units (truncated unit by unit).
    int32_t SumStrengthMatching(const CCountryTag& tag) const;
    // The fleets' room: one regiment per transport ship.
    int32_t GetTransportCapacity() const;
    // Applies the pending losses of every (matching) sub-unit; the men lost.
    int32_t ApplyPendingLosses();
    int32_t ApplyPendingLossesOfCategory(int32_t category);

    // --- Averages weighted by each unit's number of sub-units (0 for none) ---
    CFixedPoint GetMercenaryShare() const;
    CFixedPoint GetAverageMorale() const;
    CFixedPoint GetAverageSailSpeed() const;

    // Whether every listed unit accepts the unit as an opponent; false for none or an empty list.
    bool IsValidOpponentOfAll(const CUnit* unit) const;

    // --- Bulk operations ---
    // Sets the must-leave flag of every unit whose owner may no longer stay in the unit's own
    // province; never for rebels, natives or pirates. Units that may stay are left as they are.
    void MarkUnitsWithoutAccess();
    // Each unit's RemoveDeadSubUnits with the flag; a navy then drops the cargo it has no room for.
    void RemoveDeadSubUnits(bool keepRegiments);

private:
    // Calls the function with every unit not marked removed, in order (the next node taken first).
    template <class Function>
    void ForEach(Function function) const;
    template <class Value>
    CFixedPoint WeightedAverage(Value value) const;
};
