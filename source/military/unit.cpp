// Units.
#include "military/unit.h"

#include <algorithm>

#include "country/country.h"
#include "definitions/technologystatus.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/combat.h"
#include "military/leader.h"

CUnit::~CUnit() {
    // A leader outlives its unit, unassigned.
    if (m_leader) m_leader->SetUnitLink(nullptr);
}

bool CUnit::AssignNewId() {
    return Register(CreateUnitObjectId());
}

void CUnit::SetOwner(const CCountryTag& owner) {
    m_owner = owner;
    for (const auto& subUnit : m_subUnits) subUnit->SetOwner(owner);
}

void CUnit::MoveToProvince(CProvince& province) {
    if (m_location) m_location->RemoveUnit(this);
    m_location = &province;
    province.AddUnit(this);
}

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
    subUnit->SetOwner(m_owner);
    subUnit->SetUnit(this);
    m_subUnits.push_back(std::move(subUnit));
}

int32_t CUnit::RemoveMercenaries() {
    const size_t before = m_subUnits.size();
    std::erase_if(m_subUnits, [](const std::unique_ptr<CSubUnit>& subUnit) { return subUnit->IsMercenary(); });
    return static_cast<int32_t>(before - m_subUnits.size());
}

CFixedPoint CUnit::GetTotalStrength() const {
    int32_t raw = 0;
    for (const auto& subUnit : m_subUnits) raw += subUnit->GetStrength().GetRaw();
    return CFixedPoint::FromRaw(raw);
}

void CUnit::SetRetreating(bool retreating) {
    if (retreating == m_retreating) return;
    m_retreating = retreating;
    UpdateShield();
}

void CUnit::SetPath(const std::vector<int32_t>& path) {
    const bool wasMoving = IsMoving();
    m_path.RemoveAll();
    for (int32_t id : path) m_path.AddTail(id);
    if (IsMoving() != wasMoving) UpdateShield();
}

void CUnit::SetCombat(const std::shared_ptr<CCombat>& combat) {
    m_combat = combat;
    UpdateShield();
}

void CUnit::UpdateShield() const {
    if (m_location) m_location->GetTemplate().UpdateUnitShield(*this);
}

std::unique_ptr<CSubUnit> CUnit::RemoveSubUnit(const CSubUnit& subUnit) {
    const auto at = std::find_if(m_subUnits.begin(), m_subUnits.end(),
                                 [&](const std::unique_ptr<CSubUnit>& held) { return held.get() == &subUnit; });
    if (at == m_subUnits.end()) return nullptr;
    std::unique_ptr<CSubUnit> taken = std::move(*at);
    m_subUnits.erase(at);
    taken->SetUnit(nullptr);
    return taken;
}

CArmy::~CArmy() {
    if (m_transport) m_transport->Disembark(*this);
}

CNavy::~CNavy() {
    for (CArmy* army : m_carried) army->SetTransport(nullptr);
}

void CNavy::Embark(CArmy& army) {
    if (army.GetTransport() == this) return;
    if (army.GetTransport()) army.GetTransport()->Disembark(army);
    m_carried.AddTail(&army);
    army.SetTransport(this);
}

void CNavy::Disembark(CArmy& army) {
    for (auto* node = m_carried.GetHead(); node; node = node->next) {
        if (node->value != &army || node->removed) continue;
        m_carried.Remove(node);
        army.SetTransport(nullptr);
        return;
    }
}
