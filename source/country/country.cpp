// The country: relations, war and access tests, provinces, ruler, technology, modifier and history.
#include "country/country.h"

#include <algorithm>

#include "definitions/culture.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "map/province.h"

CCountry::CCountry(const CCountryTag& tag)
    : m_tag(tag), m_candidate(tag), m_technologyStatus(std::make_unique<CTechnologyStatus>(*this)) {}

CCountry::~CCountry() = default;

std::string CCountry::GetName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_tag.GetCode());
}

CDiplomacyStatus& CCountry::GetRelation(const CCountryTag& tag) {
    const auto index = static_cast<size_t>(tag.GetIndex() < 0 ? 0 : tag.GetIndex());
    if (index >= m_relations.size()) m_relations.resize(index + 1);
    return m_relations[index];
}

const CDiplomacyStatus& CCountry::GetRelation(const CCountryTag& tag) const {
    return const_cast<CCountry*>(this)->GetRelation(tag);
}

bool CCountry::IsAtWarWith(const CCountryTag& tag) const {
    if (tag == m_tag) return false;
    if (GetRelation(tag).HasWar()) return true;
    return m_tag.IsRebels() || m_tag.IsPirates() || m_tag.IsNatives() || tag.IsRebels() || tag.IsPirates() ||
           tag.IsNatives();
}

bool CCountry::HasPassage(const CCountryTag& tag) const {
    return tag == m_tag || GetRelation(tag).HasAccess();
}

bool CCountry::HasAccessToProvince(const CProvince& province) const {
    const CCountryTag& owner = province.GetOwner();
    const CCountryTag& controller = province.GetController();
    if (GetRelation(owner).HasWar() || GetRelation(controller).HasWar()) return true;
    if (province.IsSeaZone()) return true;
    if ((controller.IsValid() && HasPassage(controller)) || (owner.IsValid() && HasPassage(owner))) return true;
    if (owner.IsValid()) return m_tag.IsRebels();
    return true;
}

namespace {

// Appends the value unless it is listed already.
template <class T>
void AddOnce(std::vector<T>& values, T value) {
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
}

}  // namespace

void CCountry::AddOwnedProvince(int32_t provinceId) {
    AddOnce(m_ownedProvinces, provinceId);
}

void CCountry::RemoveOwnedProvince(int32_t provinceId) {
    std::erase(m_ownedProvinces, provinceId);
}

void CCountry::AddControlledProvince(int32_t provinceId) {
    AddOnce(m_controlledProvinces, provinceId);
}

void CCountry::RemoveControlledProvince(int32_t provinceId) {
    std::erase(m_controlledProvinces, provinceId);
}

void CCountry::AddCoreProvince(int32_t provinceId) {
    AddOnce(m_coreProvinces, provinceId);
}

void CCountry::RemoveCoreProvince(int32_t provinceId) {
    std::erase(m_coreProvinces, provinceId);
}

void CCountry::AddOwnerArea(COwnerArea* area) {
    AddOnce(m_ownerAreas, area);
}

void CCountry::RemoveOwnerArea(COwnerArea* area) {
    std::erase(m_ownerAreas, area);
}

void CCountry::AddAreaGroup(CAreaGroup* group) {
    AddOnce(m_areaGroups, group);
}

void CCountry::RemoveAreaGroup(CAreaGroup* group) {
    std::erase(m_areaGroups, group);
}

void CCountry::UpdateProvinceStatistics() {
    const CCurrentGameState* state = PeekCurrentGameState();
    int32_t cities = 0;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = state ? state->GetProvince(id) : nullptr;
        if (province && province->GetId() == id && province->IsCity()) ++cities;
    }
    m_numCities = cities;
}

void CCountry::UpdateBlockadeShare() {
    const CCurrentGameState* state = PeekCurrentGameState();
    int64_t ports = 0;
    int64_t closed = 0;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = state ? state->GetProvince(id) : nullptr;
        if (!province || province->GetId() != id || !province->GetPort()) continue;
        ++ports;
        if (province->IsBlockaded() || province->GetController() != m_tag) ++closed;
    }
    m_blockadeShare = CFixedPoint::FromRaw(ports == 0 ? 0 : static_cast<int32_t>(closed * 1000 / ports));
}

const CReligion& CCountry::GetReligion() const {
    if (m_religion) return *m_religion;
    return CNullReligion::GetInstance();
}

CProvince* CCountry::GetCapitalProvince() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || m_capitalId <= 0 || m_capitalId >= state->GetProvinceCount()) return nullptr;
    return state->GetProvince(m_capitalId);
}

CMonarch& CCountry::GetMonarch() const {
    return m_monarch ? *m_monarch : CNullMonarch::GetInstance();
}

void CCountry::SetMonarch(std::unique_ptr<CMonarch> monarch) {
    m_monarch = std::move(monarch);
}

CCountryTag CCountry::ChooseCandidate() const {
    return m_candidate;
}

const CCulture& CCountry::GetPrimaryCulture() const {
    if (m_primaryCulture) return *m_primaryCulture;
    return CNullCulture::GetInstance();
}

bool CCountry::IsAcceptedCulture(const CCulture& culture) const {
    return std::find(m_acceptedCultures.begin(), m_acceptedCultures.end(), &culture) != m_acceptedCultures.end();
}

void CCountry::AddAcceptedCulture(const CCulture& culture) {
    if (!IsAcceptedCulture(culture)) m_acceptedCultures.push_back(&culture);
}

CFixedPoint CCountry::GetTolerance(const CReligion& religion) const {
    const int32_t index = religion.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_tolerance.size()) return CFixedPoint();
    return m_tolerance[static_cast<size_t>(index)];
}

void CCountry::SetTolerance(const CReligion& religion, CFixedPoint value) {
    const int32_t index = religion.GetIndex();
    if (index < 0) return;
    if (static_cast<size_t>(index) >= m_tolerance.size()) m_tolerance.resize(static_cast<size_t>(index) + 1);
    m_tolerance[static_cast<size_t>(index)] = value;
}

namespace {

// Efficiencies never fall below 0.010.
CFixedPoint EfficiencyOf(CFixedPoint technology, CFixedPoint modifier) {
    return std::max(technology + modifier, CFixedPoint::FromRaw(10));
}

}  // namespace

CFixedPoint CCountry::GetTradeEfficiency() const {
    return EfficiencyOf(m_technologyStatus->GetTradeEfficiency(), m_modifier.GetValue(MODIFIER_TRADE_EFFICIENCY));
}

CFixedPoint CCountry::GetProductionEfficiency() const {
    return EfficiencyOf(m_technologyStatus->GetProductionEfficiency(),
                        m_modifier.GetValue(MODIFIER_PRODUCTION_EFFICIENCY));
}

const CTechnologyGroup& CCountry::GetTechnologyGroup() const {
    if (m_technologyGroup) return *m_technologyGroup;
    return CNullTechnologyGroup::GetInstance();
}

void CCountry::RecalculateModifier() {
    m_modifier = CModifier();
    CMonarch& monarch = GetMonarch();
    monarch.UpdateModifier();
    m_modifier.Add(monarch.GetModifier());
    CEmpire& empire = GetCurrentGameState().GetEmpire();
    if (empire.GetEmperor() == m_tag && m_tag.IsValid()) {
        empire.UpdateStatesModifier();
        m_modifier.Add(empire.GetStatesModifier());
    }
    m_timedModifiers.AddTo(m_modifier, GetCurrentGameState().GetCurrentDate());
}

bool CCountry::AddTimedModifier(const std::string& name, int32_t days) {
    if (!m_timedModifiers.Add(name, days, GetCurrentGameState().GetCurrentDate())) return false;
    RecalculateModifier();
    return true;
}

void CCountry::RemoveTimedModifier(const CStaticModifier& modifier) {
    m_timedModifiers.Remove(modifier);
}

void CCountry::AddHistoryEntry(std::unique_ptr<CHistoryEntry> change, const CZAMDate& date) {
    const auto& entries = m_history.GetEntries();
    if (!entries.empty() && entries.back()->GetDate() == date) {
        entries.back()->AddEntry(std::move(change));
        return;
    }
    auto entry = std::make_unique<CCountryHistoryEntry>(m_tag);
    entry->SetDate(date);
    entry->AddEntry(std::move(change));
    m_history.InsertEntry(std::move(entry));
}
