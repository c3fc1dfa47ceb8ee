// The rebuild of a province's combined modifier: the religion, the buildings, the controller's view of
// culture and religion, geography, winter, the scaled situations and the timed modifiers, always in
// the same order so that a tooltip lists its sources the same way on every machine. It runs every
// month for every province, so it reuses the province's scaled slots and makes nothing of its own, and
// it names its sources to the province's kept rebuild, which touches the total only where the sources
// differ from the month before: most months only the factors of a few scaled slots move, and most of
// those (a city's population) scale their built-ins' values alike, which leaves the total as it is.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "country/country.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "map/provincetemplate.h"

namespace {

// Adds the built-in unless the database lacks it.
void AddBuiltin(CModifierRebuild& rebuild, const CStaticModifierDatabase& statics, EStaticModifier which) {
    if (const CStaticModifier* modifier = statics.GetBuiltin(which)) rebuild.Add(*modifier);
}

CCountry* CountryOf(const CCountryTag& tag) {
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

bool HasNoReligionPenalty(const CCountry& country) {
    for (const CIdea* idea : country.GetIdeas())
        if (idea->HasNoReligionPenalty()) return true;
    return false;
}

}  // namespace

void CProvince::ForgetKeptModifiers() {
    m_modifierRebuild = CModifierRebuild();
    m_scaledModifiers.ForgetAll();
}

// Its steps are made in place, one body: most of their sources are matched as the rebuild before named
// them in a few instructions, beside which a call's own would count.
[[gnu::flatten]] void CProvince::RecalculateModifier() {
    const CStaticModifierDatabase& statics = CStaticModifierDatabase::GetInstance();
    const CCountry* controller = CountryOf(m_controller);
    m_modifierRebuild.Begin(m_modifier);
    m_modifierRebuild.Add(m_religion->GetProvinceModifier());
    AddBuildingModifiers();
    // Nothing the steps do changes the owner or the cores.
    const bool ownerCore = IsCore(m_owner);
    AddControllerModifiers(statics, controller);
    AddGeographyModifiers(statics, controller, ownerCore);
    AddScaledModifiers(statics, controller, ownerCore);
    m_timedModifiers.AddTo(m_modifierRebuild, GetCurrentGameState().GetCurrentDate());
    m_modifierRebuild.End(m_modifier);
    KeepYieldValues();
}

void CProvince::AddBuildingModifiers() {
    // Asked of the owner only for a capital-only building, which few provinces hold (a removal changes
    // neither the owner nor its capital).
    const auto isCapital = [this] {
        const CCountry* owner = CountryOf(m_owner);
        return owner && owner->GetCapitalId() == m_id;
    };
    // Most slots hold the null building, which is never valid: the held ones, each valid, are asked
    // alone, in slot order. A removal clears its mark, after the walk took its word's marks.
    ForEachHeldBuilding([this, &isCapital](size_t, const CBuilding& building) {
        // A capital-only building does not outlast the move of the capital.
        if (building.IsCapitalOnly() && !isCapital()) RemoveBuilding(building, true);
        else m_modifierRebuild.Add(building);
        return true;
    });
}

void CProvince::AddControllerModifiers(const CStaticModifierDatabase& statics, const CCountry* controller) {
    if (!controller) return;
    if (m_culture != &controller->GetPrimaryCulture() && !controller->IsAcceptedCulture(*m_culture)) {
        const bool sameGroup = &m_culture->GetGroup() == &controller->GetPrimaryCulture().GetGroup();
        AddBuiltin(m_modifierRebuild, statics, sameGroup ? STATIC_SAME_CULTURE_GROUP : STATIC_NON_ACCEPTED_CULTURE);
    }
    if (m_religion != &controller->GetReligion() && !HasNoReligionPenalty(*controller)) {
        const bool sameGroup = &m_religion->GetGroup() == &controller->GetReligion().GetGroup();
        AddBuiltin(m_modifierRebuild, statics, sameGroup ? STATIC_SAME_RELIGION_GROUP : STATIC_DIFFERENT_RELIGION);
    }
}

void CProvince::AddGeographyModifiers(const CStaticModifierDatabase& statics, const CCountry* controller,
                                      bool ownerCore) {
    const CProvince* controllerCapital = controller ? controller->GetCapitalProvince() : nullptr;
    if (controllerCapital && m_ownerArea != controllerCapital->GetOwnerArea() &&
        m_continent != controllerCapital->GetContinent()) {
        AddBuiltin(m_modifierRebuild, statics, STATIC_OVERSEAS);
    }
    if (m_template.IsTropical()) {
        const CCountry* owner = CountryOf(m_owner);
        const CProvince* ownerCapital = owner ? owner->GetCapitalProvince() : nullptr;
        if (!ownerCapital || !ownerCapital->GetTemplate().IsTropical())
            AddBuiltin(m_modifierRebuild, statics, STATIC_TROPICAL);
    }
    if (ownerCore) AddBuiltin(m_modifierRebuild, statics, STATIC_CORE);
    if (m_template.IsCoastalDisplay()) AddBuiltin(m_modifierRebuild, statics, STATIC_COASTAL);
    else if (m_isLand) AddBuiltin(m_modifierRebuild, statics, STATIC_NON_COASTAL);
    else if (m_template.IsSeaDisplay()) AddBuiltin(m_modifierRebuild, statics, STATIC_COASTAL_SEA);

    bool neighbourControlled = false;
    if (m_controller.IsValid()) {
        const CMap* map = GetMap();
        // A neighbour's controller is read from the map's table of entry facts, which every change of
        // a controller writes, instead of from the neighbour itself; for an id beyond the table (a
        // negative one among them), or an entry that does not hold the facts (an index beyond its
        // range), the province is asked. The table is taken once: nothing in the walk changes it.
        const SProvinceSearchFacts* facts = map ? map->GetSearchFacts().data() : nullptr;
        const size_t factCount = map ? map->GetSearchFacts().size() : 0;
        for (const SAdjacency& adjacency : m_template.GetAdjacencies()) {
            const auto id = static_cast<size_t>(adjacency.neighbour);
            int32_t controller = 0;
            if (id < factCount && facts[id].entry.IsKept())
                controller = facts[id].entry.controller;
            else if (const CProvince* neighbour = map ? map->GetProvince(adjacency.neighbour) : nullptr)
                controller = neighbour->GetController().GetIndex();
            else
                continue;
            if (controller == m_controller.GetIndex()) {
                neighbourControlled = true;
                break;
            }
        }
    }
    if (!neighbourControlled) AddBuiltin(m_modifierRebuild, statics, STATIC_NO_ADJACENT_CONTROLLED);
    if (m_looted) AddBuiltin(m_modifierRebuild, statics, STATIC_LOOTED);
    if (m_centerOfTrade && m_centerOfTrade->GetLocation() == this) {
        AddBuiltin(m_modifierRebuild, statics, STATIC_HAS_CENTER_OF_TRADE);
        if (!ownerCore) AddBuiltin(m_modifierRebuild, statics, STATIC_NON_CULTURE_COT);
    }
    if (HasSiege()) AddBuiltin(m_modifierRebuild, statics, STATIC_UNDER_SIEGE);
    if (m_owner.GetIndex() != m_controller.GetIndex()) AddBuiltin(m_modifierRebuild, statics, STATIC_OCCUPIED);

    static constexpr EStaticModifier Winters[] = {STATIC_MILD_WINTER, STATIC_NORMAL_WINTER, STATIC_SEVERE_WINTER};
    m_winterModifier = nullptr;
    if (m_winter >= 1 && m_winter <= 3) {
        m_winterModifier = statics.GetBuiltin(Winters[m_winter - 1]);
        if (m_winterModifier) m_modifierRebuild.Add(*m_winterModifier);
    }
    if (m_blockaded) AddBuiltin(m_modifierRebuild, statics, STATIC_BLOCKADED);
    AddBuiltin(m_modifierRebuild, statics, m_isLand ? STATIC_LAND_PROVINCE : STATIC_SEA_ZONE);
}

void CProvince::AddScaled(const CStaticModifierDatabase& statics, EScaledModifier slot, EStaticModifier which,
                          CFixedPoint factor) {
    const CStaticModifier* modifier = statics.GetBuiltin(which);
    if (!modifier) return;
    // Filling keeps the slot's storage (the values and the name's characters are copied in place),
    // and a slot that holds the built-in at this factor already, or at one that scales it alike, is
    // left as it is and named at the factor it holds. The slot holds the built-in's values scaled: the
    // total adds those from the built-in, which every province reads, and names the slot as its source.
    const CScaledModifier& source = m_scaledModifiers.FillAlike(slot, *modifier, factor);
    m_modifierRebuild.AddScaled(source, *modifier, factor);
}

void CProvince::AddScaledModifiers(const CStaticModifierDatabase& statics, const CCountry* controller,
                                   bool ownerCore) {
    if (controller) {
        AddScaled(statics, SCALED_TOLERANCE, STATIC_TOLERANCE,
                  controller->GetTolerance(*m_religion) + controller->GetModifier().GetValue(MODIFIER_TOLERANCE));
    }
    // The risk as the total so far holds it: the sources named before this one.
    const CFixedPoint risk = GetEffectiveRevoltRisk(m_modifierRebuild.GetValueSoFar(MODIFIER_LOCAL_REVOLT_RISK),
                                                    m_modifierRebuild.GetValueSoFar(MODIFIER_MINIMUM_REVOLT_RISK),
                                                    controller);
    if (risk.GetRaw() > 0)
        AddScaled(statics, SCALED_REVOLT_RISK, STATIC_REVOLT_RISK, risk);
    if (m_baseTax.GetRaw() > 0)
        AddScaled(statics, SCALED_PROVINCIAL_TAX_INCOME, STATIC_PROVINCIAL_TAX_INCOME, m_baseTax);
    if (m_manpower.GetRaw() > 0) AddScaled(statics, SCALED_MANPOWER, STATIC_MANPOWER, m_manpower);
    if (IsColony()) {
        AddScaled(statics, SCALED_CITY_SIZE, STATIC_COLONY_LEVEL, CFixedPoint::FromRaw(GetColonySizeLevel() * 1000));
    } else if (IsCity()) {
        AddBuiltin(m_modifierRebuild, statics, STATIC_CITY);
        // The population in thousands, at least 1.
        const int64_t thousands = static_cast<int64_t>(m_citySize.GetRaw()) * 1000 / CityCitySize;
        AddScaled(statics, SCALED_CITY_SIZE, STATIC_CITY_POPULATION,
                  CFixedPoint::FromRaw(static_cast<int32_t>(std::max<int64_t>(thousands, 1000))));
    }
    if (m_nativeSize.GetRaw() > 0) {
        // Hostileness is not clamped above: the factor saturates rather than wrapping.
        const int64_t factor = static_cast<int64_t>(m_nativeHostileness) * 1000;
        AddScaled(statics, SCALED_NATIVE_AGGRESSIVENESS, STATIC_NATIVE_AGGRESSIVENESS,
                  CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(factor, INT32_MAX))));
    }
    // A core of its owner knows no nationalism.
    if (const int32_t years = ownerCore ? 0 : GetNationalismYears(); years != 0)
        AddScaled(statics, SCALED_NATIONALISM, STATIC_NATIONALISM, CFixedPoint::FromRaw(years * 1000));
}
