// Units.
#include "military/unit.h"

#include "country/country.h"
#include "definitions/technologystatus.h"
#include "map/province.h"

CUnit::~CUnit() = default;

bool CUnit::CanEnter(const CProvince& province) const {
    const CCountry* country = m_owner.GetCountry();
    if (!country || !country->HasAccessToProvince(province)) return false;
    if (IsArmy()) return province.IsLand();
    return province.IsSeaZone() || province.GetPort() != nullptr;
}

bool CUnit::CanBlockade(const CProvince& province) const {
    const CCountry* owner = m_owner.GetIndex() == 0 ? nullptr : m_owner.GetCountry();
    return owner && !IsMoving() && !m_retreating && owner->IsAtWarWith(province.GetController()) &&
           owner->GetTechnologyStatus().HasBlockade();
}

void CUnit::AddSubUnit(std::unique_ptr<CSubUnit> subUnit) {
    m_subUnits.push_back(std::move(subUnit));
}

CFixedPoint CUnit::GetTotalStrength() const {
    int32_t raw = 0;
    for (const auto& subUnit : m_subUnits) raw += subUnit->GetStrength().GetRaw();
    return CFixedPoint::FromRaw(raw);
}
