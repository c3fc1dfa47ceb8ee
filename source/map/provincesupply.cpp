// The supply limit of a province for a country: how much army the province feeds for it. The
// province's own supply limit is multiplied by a factor from the country's standing there (owner,
// ally or access of the controller, controller, the controller's ally, a siege), then by the
// country's technology; the breakdown text names the same factor in the same order.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technologystatus.h"
#include "map/maptext.h"
#include "map/province.h"

namespace {

// The factor of the country's standing in the province and its text key (none for factor 1).
struct SSupplyCase {
    int32_t factor;
    const char* key;
};

SSupplyCase GetSupplyCase(const CProvince& province, const CCountryTag& tag) {
    const CCountryTag& controller = province.GetController();
    const CCountry* country = tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
    const CCountry* controllerCountry = controller.GetIndex() == 0 ? nullptr : controller.GetCountry();
    if (country) {
        if (tag == province.GetOwner() && tag == controller) return {5, "SUPPLY_OWNER"};
        if (country->GetRelation(controller).IsAllied()) return {4, "SUPPLY_ALLIED"};
        if (country->GetRelation(controller).HasMilitaryAccess()) return {4, "SUPPLY_ACCESS"};
        if (tag == controller) return {3, "SUPPLY_CONTROLLER"};
        if (controllerCountry && controllerCountry->GetRelation(tag).IsAllied()) {
            return {3, "SUPPLY_CONTROLLER_ALLIANCE"};
        }
    }
    if (province.HasSiege()) return {2, "SUPPLY_SIEGE"};
    return {1, nullptr};
}

CFixedPoint TechnologySupplyLimit(const CCountryTag& tag) {
    const CCountry* country = tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
    return country ? country->GetTechnologyStatus().GetSupplyLimit() : CFixedPoint();
}

// x × y / 1000 in 64 bits, truncated toward zero, kept within 32 bits.
CFixedPoint Product(CFixedPoint x, int64_t yRaw) {
    return CFixedPoint::FromRaw(
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{x.GetRaw()} * yRaw / 1000, INT32_MIN, INT32_MAX)));
}

}  // namespace

void CProvince::GetSupplyLimit(CFixedPoint& out, const CCountryTag& tag) const {
    CFixedPoint value = CFixedPoint::FromRaw(1000) + m_modifier.GetValue(MODIFIER_SUPPLY_LIMIT);
    value = Product(value, int64_t{GetSupplyCase(*this, tag).factor} * 1000);
    out = Product(value, 1000 + int64_t{TechnologySupplyLimit(tag).GetRaw()});
}

std::string CProvince::GetSupplyLimitText(const CCountryTag& tag) const {
    const CFixedPoint base = CFixedPoint::FromRaw(1000) + m_modifier.GetValue(MODIFIER_SUPPLY_LIMIT);
    std::string text = LocalizeMapText("BASE") + " " + FloatToString(base.ToFloat(), 1) + "\n";
    const SSupplyCase standing = GetSupplyCase(*this, tag);
    if (standing.key) text += LocalizeMapText(standing.key) + " x" + std::to_string(standing.factor) + "\n";
    const CFixedPoint technology = CFixedPoint::FromRaw(1000) + TechnologySupplyLimit(tag);
    text += LocalizeMapText("FROM_TECHNOLOGY") + ": x" + FixedToString(technology.GetRaw(), 2) + "\n";
    return text;
}
