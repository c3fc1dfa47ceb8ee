// A country's units: the list it owns, what a sub-unit costs it, its land morale and the names of new
// regiments, ships, armies and navies.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/militaryconstruction.h"
#include "map/province.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

constexpr int32_t UnitCostDefine = 13;
// The caller id of the seed that picks a mercenary regiment's leader name.
constexpr int RandomMercenaryName = 33;
// The caller id of the draws among the ship names.
constexpr int RandomShipName = 11;


// The names of the sub-units of the units of that kind (armies or navies).
std::unordered_set<std::string> NamesInUse(const std::vector<std::unique_ptr<CUnit>>& units, bool armies) {
    std::unordered_set<std::string> names;
    for (const auto& unit : units) {
        if (unit->IsArmy() != armies) continue;
        for (const auto& subUnit : unit->GetSubUnits()) names.insert(subUnit->GetName());
    }
    return names;
}

// The regular name of a regiment numbered n, raised in the province.
std::string RegimentName(const CProvince& province, int32_t n) {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "REGIMENT_NAME");
    text.AddIntParameter("NUM", n);
    text.AddTextParameter("ORDER", GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, OrdinalKey(n)));
    text.AddStringParameter("HOME", province.GetName());
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

// The name of a mercenary regiment numbered n hired in the province: its category and, when the
// province's owner has leader names, the one the seed picks.
std::string MercenaryName(const CSubUnitDefinition& type, const CProvince& province, int32_t n, int32_t seed) {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "MERCENARY_NAME");
    text.AddIntParameter("NUM", n);
    text.AddTextParameter("ORDER", GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, OrdinalKey(n)));
    const CCountryTag& owner = province.GetOwner();
    const CCountry* country = owner.GetIndex() > 0 ? owner.GetCountry() : nullptr;
    const std::vector<std::string>* leaders = country ? &country->GetLeaderNames() : nullptr;
    if (IsRandomLogging()) LOG(LOG_RANDOM) << "leadername size " << (leaders ? leaders->size() : 0) << std::endl;
    if (leaders && !leaders->empty()) {
        const std::string& leader = (*leaders)[static_cast<size_t>(seed) % leaders->size()];
        text.AddStringParameter("LEADER", leader);
        if (IsRandomLogging()) LOG(LOG_RANDOM) << "Random name " << leader << std::endl;
    }
    const char* typeKey = type.GetCategory() == _TYPE_ARTILLERY_ ? "MERC_GUNS"
                          : type.GetCategory() == _TYPE_CAVALRY_ ? "MERC_CAV"
                                                                 : "MERC_INF";
    text.AddTextParameter("TYPE", GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, typeKey));
    std::string name = text.Format(CSettings::GetInstance().GetTextParameters());
    if (IsRandomLogging()) LOG(LOG_RANDOM) << "unit name " << name << std::endl;
    return name;
}

}  // namespace

CUnit& CCountry::AddUnit(std::unique_ptr<CUnit> unit) {
    if (m_idler) unit->SetIdler(m_idler);
    unit->SetOwner(m_tag);
    m_units.push_back(std::move(unit));
    return *m_units.back();
}

void CCountry::SetPreferredUnit(int32_t category, const CSubUnitDefinition& type) {
    if (category < 0 || category >= DEFAULT_SUB_UNIT_COUNT) return;
    const CSubUnitDefinition* old = m_defaultSubUnits[static_cast<size_t>(category)];
    if (old == &type) return;
    if (!type.IsNaval()) {
        for (const auto& unit : m_units)
            for (const auto& subUnit : unit->GetSubUnits()) {
                if (subUnit->GetDefinition() != old || subUnit->IsMercenary()) continue;
                subUnit->SetDefinition(&type);
                subUnit->SetMorale(CFixedPoint());
            }
        const CCurrentGameState* state = PeekCurrentGameState();
        for (int32_t id : m_ownedProvinces) {
            CProvince* province = state && id > 0 && id < state->GetProvinceCount() ? state->GetProvince(id) : nullptr;
            if (!province) continue;
            for (const auto& construction : province->GetConstructions()) {
                if (!construction->IsMilitary()) continue;
                auto& military = static_cast<CMilitaryConstruction&>(*construction);
                if (military.GetUnitType() == old) military.SetSubject(type);
            }
        }
    }
    m_defaultSubUnits[static_cast<size_t>(category)] = &type;
}

std::unique_ptr<CUnit> CCountry::RemoveUnit(const CUnit& unit) {
    const auto at = std::find_if(m_units.begin(), m_units.end(), [&](const auto& held) { return held.get() == &unit; });
    if (at == m_units.end()) return nullptr;
    std::unique_ptr<CUnit> removed = std::move(*at);
    m_units.erase(at);
    return removed;
}

void CCountry::GetUnitCost(CFixedPoint& out, int32_t category, bool mercenary) const {
    const CFixedPoint least(1);
    if (category < 0 || category >= SubUnitCategoryCount) {
        out = least;
        return;
    }
    CFixedPoint cost = CDefines::GetInstance().GetMilitary(UnitCostDefine + category);
    cost *= CFixedPoint(1) + m_modifier.GetValue(MODIFIER_INFANTRY_COST + category);
    const CCurrentGameState* state = PeekCurrentGameState();
    if (mercenary && state && !state->IsAIControlled(m_tag)) {
        CFixedPoint mercenaries = CFixedPoint::FromRaw(100);
        mercenaries *= CFixedPoint(m_counters[COUNTER_MERCENARIES]);
        cost *= CFixedPoint(1) + mercenaries;
    }
    out = std::max(cost, least);
}

void CCountry::GetLandMorale(CFixedPoint& out) const {
    out = std::max(m_technologyStatus->GetLandMorale() + m_modifier.GetValue(MODIFIER_LAND_MORALE),
                   CFixedPoint::FromRaw(100));
}

std::string CCountry::MakeSubUnitName(const CSubUnitDefinition& type, const CProvince& province, bool mercenary) const {
    if (type.IsNaval()) {
        const std::unordered_set<std::string> used = NamesInUse(m_units, false);
        // A few draws among the ship names first, then the first unused one in order, then the name
        // of an owned province, then the type's own name.
        const int32_t count = static_cast<int32_t>(m_shipNames.size());
        for (int32_t draw = 0; draw < std::min(10, count); ++draw) {
            const std::string& name = m_shipNames[static_cast<size_t>(SyncedRandom(RandomShipName) % count)];
            if (!used.contains(name)) return name;
        }
        for (const std::string& name : m_shipNames) {
            if (!used.contains(name)) return name;
        }
        if (const CCurrentGameState* state = PeekCurrentGameState()) {
            for (int32_t id : m_ownedProvinces) {
                const CProvince* owned = state->GetProvince(id);
                if (owned && id != 0 && !used.contains(owned->GetName())) return owned->GetName();
            }
        }
        return type.GetName();
    }
    int32_t seed = 0;
    if (mercenary) {
        seed = SyncedRandom(RandomMercenaryName);
        if (IsRandomLogging()) LOG(LOG_RANDOM) << "generate merc name for " << province.GetId() << std::endl;
    }
    // Among the numbers 1 to (regiments + 1) one name is free unless the text ignores the number; the
    // search ends there either way.
    int32_t regiments = 0;
    for (const auto& unit : m_units) {
        if (unit->IsArmy()) regiments += unit->GetSubUnitCount();
    }
    const std::unordered_set<std::string> used = NamesInUse(m_units, true);
    std::string name;
    for (int32_t n = 1; n <= regiments + 1; ++n) {
        name = mercenary ? MercenaryName(type, province, n, seed) : RegimentName(province, n);
        // A text that failed to localise is taken as it is.
        if (name == "REGIMENT_NAME" || name.empty() || name == "aa") return name;
        if (IsRandomLogging()) LOG(LOG_RANDOM) << "no failed localisation" << std::endl;
        if (!used.contains(name)) return name;
        if (IsRandomLogging()) LOG(LOG_RANDOM) << "Used " << name << std::endl;
        ++seed;
    }
    return name;
}

std::string CCountry::MakeUnitName(bool navy) const {
    std::unordered_set<std::string> used;
    for (const auto& unit : m_units) used.insert(unit->GetName());
    // Among the numbers 1 to (units + 1) one name is free unless the text ignores the number.
    std::string name;
    for (int32_t n = 1; n <= static_cast<int32_t>(m_units.size()) + 1; ++n) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, navy ? "NAVY_NAME" : "ARMY_NAME");
        text.AddIntParameter("NUM", n);
        text.AddTextParameter("ORDER", GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, OrdinalKey(n)));
        name = text.Format(CSettings::GetInstance().GetTextParameters());
        if (!used.contains(name)) return name;
    }
    return name;
}
