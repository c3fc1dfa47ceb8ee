// Unit lists.
#include "military/unitlist.h"

#include <algorithm>

#include "country/country.h"
#include "map/province.h"
#include "military/unit.h"

namespace {

// Index 0 is the tag of no country and gives null, so callers must test the result.
const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// The war is looked up from the unit's owner; a unit without a country is at war with nobody.
bool IsAtWarWith(const CUnit& unit, const CCountryTag& tag) {
    const CCountry* owner = CountryOf(unit.GetOwner());
    return owner && owner->IsAtWarWith(tag);
}

// Sums are built in 64 bits and cut to the 32-bit range here. A raw sum of 3,000,000,000 gives
// 2,147,483,647 instead of wrapping to a negative number.
CFixedPoint Clamped(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

int32_t ClampedInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// The list is const but its nodes hold plain CUnit pointers, so the bulk operations can change
// units through the same walk.
template <class Function>
void CUnitList::ForEach(Function function) const {
    for (const Node* node = GetHead(); node;) {
        // Taken before the call, since the function may lead to this unit leaving the list.
        const Node* next = node->next;
        if (!node->removed && node->value) function(*node->value);
        node = next;
    }
}

// Each unit's value counts once per sub-unit, and the quotient is truncated. Two regiments at
// 3.000 and one at 1.500 give (3000 * 2 + 1500) / 3 = 2500, which is 2.500.
template <class Value>
CFixedPoint CUnitList::WeightedAverage(Value value) const {
    int64_t sum = 0;
    int64_t total = 0;
    ForEach([&](const CUnit& unit) {
        const int64_t count = unit.GetSubUnitCount();
        sum += int64_t{value(unit).GetRaw()} * count;
        total += count;
    });
    // Units without sub-units add nothing to either sum, so the total can be 0 even for a list
    // that has units.
    return total == 0 ? CFixedPoint() : Clamped(sum / total);
}

// The list borrows the pointers, so it must not be used after the vector's units are gone.
CUnitList CUnitList::Of(const std::vector<std::unique_ptr<CUnit>>& units) {
    CUnitList list;
    for (const auto& unit : units) list.AddTail(unit.get());
    return list;
}

int32_t CUnitList::CountSubUnits() const {
    int64_t count = 0;
    ForEach([&count](const CUnit& unit) { count += unit.GetSubUnitCount(); });
    return ClampedInt(count);
}

int32_t CUnitList::CountRegiments() const {
    int64_t count = 0;
    ForEach([&count](const CUnit& unit) { count += unit.IsArmy() ? unit.GetSubUnitCount() : 0; });
    return ClampedInt(count);
}

int32_t CUnitList::CountShips() const {
    int64_t count = 0;
    ForEach([&count](const CUnit& unit) { count += unit.IsNavy() ? unit.GetSubUnitCount() : 0; });
    return ClampedInt(count);
}

int32_t CUnitList::CountSubUnitsOfCategory(int32_t category) const {
    int64_t count = 0;
    ForEach([&](const CUnit& unit) { count += unit.CountSubUnitsOfCategory(category); });
    return ClampedInt(count);
}

int32_t CUnitList::CountSubUnitsMatching(const CCountryTag& tag) const {
    int64_t count = 0;
    ForEach([&](const CUnit& unit) { count += IsAtWarWith(unit, tag) ? unit.GetSubUnitCount() : 0; });
    return ClampedInt(count);
}

CFixedPoint CUnitList::GetTotalStrength() const {
    int64_t raw = 0;
    ForEach([&raw](const CUnit& unit) { raw += unit.GetTotalStrength().GetRaw(); });
    return Clamped(raw);
}

CFixedPoint CUnitList::GetArmyStrength() const {
    int64_t raw = 0;
    ForEach([&raw](const CUnit& unit) { raw += unit.IsArmy() ? unit.GetTotalStrength().GetRaw() : 0; });
    return Clamped(raw);
}

CFixedPoint CUnitList::GetTotal(int32_t category) const {
    int64_t raw = 0;
    ForEach([&](const CUnit& unit) { raw += unit.GetStrengthOfCategory(category).GetRaw(); });
    return Clamped(raw);
}

int32_t CUnitList::SumStrengthMatching(const CCountryTag& tag) const {
    int64_t sum = 0;
    ForEach([&](const CUnit& unit) {
        // Each unit is truncated before adding: two units of 1.999 add 1 each and give 2, where
        // truncating their sum would give 3.
        if (IsAtWarWith(unit, tag)) sum += unit.GetTotalStrength().GetRaw() / 1000;
    });
    return ClampedInt(sum);
}

int32_t CUnitList::GetTransportCapacity() const {
    int64_t capacity = 0;
    ForEach([&capacity](const CUnit& unit) {
        // The IsNavy test is what makes the cast valid.
        if (unit.IsNavy()) capacity += static_cast<const CNavy&>(unit).GetTransportCapacity();
    });
    return ClampedInt(capacity);
}

int32_t CUnitList::ApplyPendingLosses() {
    // Held until the method returns, so it covers the whole walk below.
    CListWalk walk(*this);
    int64_t men = 0;
    ForEach([&men](CUnit& unit) { men += unit.ApplyPendingLosses(); });
    return ClampedInt(men);
}

int32_t CUnitList::ApplyPendingLossesOfCategory(int32_t category) {
    CListWalk walk(*this);
    int64_t men = 0;
    ForEach([&](CUnit& unit) { men += unit.ApplyPendingLossesOfCategory(category); });
    return ClampedInt(men);
}

CFixedPoint CUnitList::GetMercenaryShare() const {
    return WeightedAverage([](const CUnit& unit) { return unit.GetMercenaryShare(); });
}

CFixedPoint CUnitList::GetAverageMorale() const {
    return WeightedAverage([](const CUnit& unit) { return unit.GetAverageMorale(); });
}

CFixedPoint CUnitList::GetAverageSailSpeed() const {
    return WeightedAverage([](const CUnit& unit) { return unit.GetAverageSailSpeed(); });
}

// Walks the list itself instead of using ForEach, because the first refusal settles the answer.
bool CUnitList::IsValidOpponentOfAll(const CUnit* unit) const {
    if (!unit) return false;
    // Set once a listed unit has accepted; without it an empty list would count as agreement.
    bool any = false;
    for (const Node* node = GetHead(); node; node = node->next) {
        if (node->removed || !node->value) continue;
        if (!node->value->IsValidOpponent(*unit)) return false;
        any = true;
    }
    return any;
}

void CUnitList::MarkUnitsWithoutAccess() {
    CListWalk walk(*this);
    ForEach([](CUnit& unit) {
        const CCountry* owner = CountryOf(unit.GetOwner());
        // Units without a country or a location can't be asked about access, so their flag stays
        // as it was.
        if (!owner || unit.GetOwner().IsEveryonesEnemy() || !unit.GetLocation()) return;
        // This only sets the flag. CUnit::DailyUpdate clears it once the owner has access again.
        if (!owner->HasAccessToProvince(*unit.GetLocation())) unit.SetMustLeave(true);
    });
}

void CUnitList::RemoveDeadSubUnits(bool keepRegiments) {
    CListWalk walk(*this);
    ForEach([keepRegiments](CUnit& unit) {
        unit.RemoveDeadSubUnits(keepRegiments);
        // Runs after the dead ships are gone, so the cargo is measured against the ships that
        // remain. AsNavy gives null for an army.
        if (CNavy* navy = unit.AsNavy()) navy->DropExcessCargo();
    });
}
