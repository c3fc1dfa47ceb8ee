// The province's least state: owner, continent, port, discovery and units.
#include "map/province.h"

#include "definitions/empire.h"
#include "gamestate/gamestate.h"
#include "map/port.h"
#include "map/provincetemplate.h"
#include "military/unit.h"

CProvince::CProvince(int32_t id, CProvinceTemplate& provinceTemplate)
    : m_id(id), m_template(provinceTemplate), m_isLand(provinceTemplate.IsLand()) {}

CProvince::~CProvince() = default;

void CProvince::SetName(const std::string& name) {
    m_template.SetName(name);
}

std::string CProvince::GetName() const {
    return m_template.GetName();
}

void CProvince::CreatePort(int32_t seaZone) {
    m_port = std::make_unique<CPort>(seaZone);
}

bool CProvince::IsDiscoveredBy(const CCountryTag& tag) const {
    const int32_t index = tag.GetIndex();
    return index >= 0 && static_cast<size_t>(index) < m_discoveredBy.size() && m_discoveredBy[static_cast<size_t>(index)];
}

void CProvince::Discover(const CCountryTag& tag) {
    if (tag.GetIndex() < 0) return;
    const auto index = static_cast<size_t>(tag.GetIndex());
    if (index >= m_discoveredBy.size()) m_discoveredBy.resize(index + 1, 0);
    m_discoveredBy[index] = 1;
}

void CProvince::ClearDiscoveredBy(const CCountryTag& tag) {
    if (IsDiscoveredBy(tag)) m_discoveredBy[static_cast<size_t>(tag.GetIndex())] = 0;
}

void CProvince::AddUnit(CUnit* unit) {
    if (unit->IsNavy() && IsLand() && m_port) m_port->AddUnit(unit);
    m_units.AddTail(unit);
    m_unitDisplayOrder.AddTail(unit);
}

void CProvince::RemoveUnit(CUnit* unit) {
    if (unit->IsNavy() && IsLand() && m_port) m_port->RemoveUnit(unit);
    m_units.Remove(m_units.FindNode(unit));
    m_unitDisplayOrder.Remove(m_unitDisplayOrder.FindNode(unit));
}

void CProvince::GetTooltipText(CTooltipText& tooltip) const {
    tooltip.text = GetName();
}

void CProvince::OnSelected(CSelection& selection) {
    if (m_listener && IsSeaZone()) SelectionClear(selection);
}

void CProvince::RemoveFromEmpire(bool) {
    // The history entry of the change joins with the province's history.
    m_inEmpire = false;
    GetCurrentGameState().GetEmpire().RemoveProvince(*this);
}
