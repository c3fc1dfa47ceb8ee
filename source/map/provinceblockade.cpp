// The blockade of a province: the ships of its enemies lying in the sea zone of its port. The flag
// is recomputed when the controller changes, when a unit enters or leaves a neighbouring sea zone and
// when a war starts or ends; once a month the blockaders share three quarters of a twelfth of the
// province's yearly goods value, ship by ship.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/conversions.h"
#include "country/country.h"
#include "country/ledger.h"
#include "definitions/modifierdefinition.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/port.h"
#include "map/province.h"
#include "mappresentation/zamgraphics.h"
#include "military/unit.h"

namespace {

// The blockaders take three quarters of the goods value, a twelfth of it a month.
constexpr int32_t BlockadeShare = 750;
constexpr int32_t MonthsPerYear = 12'000;
// The object type whose text block shows the local player's blockade income above the province.
constexpr const char* IncomeTextType = "ProvinceTaxText";

CFixedPoint Product(CFixedPoint x, int64_t yRaw) {
    return CFixedPoint::FromRaw(
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{x.GetRaw()} * yRaw / 1000, INT32_MIN, INT32_MAX)));
}

}  // namespace

CProvince* CProvince::GetBlockadeSea() const {
    if (!m_owner.IsValid() || !m_port) return nullptr;
    const CCurrentGameState* state = PeekCurrentGameState();
    CProvince* sea = state ? state->GetProvince(m_port->GetSeaZone()) : nullptr;
    return sea && sea->GetId() == m_port->GetSeaZone() ? sea : nullptr;
}

void CProvince::UpdateBlockade() {
    const CProvince* sea = GetBlockadeSea();
    if (!sea) {
        m_blockaded = false;
        return;
    }
    int64_t ships = 0;
    for (const CUnit* unit : sea->GetUnits()) {
        if (unit->CanBlockade(*this)) ships += unit->GetSubUnitCount();
    }
    m_blockaded = ships >= 1;
    if (CCountry* owner = m_owner.GetCountry()) owner->UpdateBlockadeShare();
}

void CProvince::PayBlockadeIncome() {
    const CProvince* sea = GetBlockadeSea();
    if (!sea) return;
    CFixedPoint perShip = Product(GetGoodsValue(), BlockadeShare);
    perShip.Divide(MonthsPerYear, perShip);
    int64_t ships = 0;
    for (const CUnit* unit : sea->GetUnits()) {
        if (unit->CanBlockade(*this)) ships += unit->GetSubUnitCount();
    }
    if (ships > 0) {
        perShip = CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{perShip.GetRaw()} * 1000 / (ships * 1000)));
    }
    CCurrentGameState& state = GetCurrentGameState();
    int64_t shown = 0;
    for (const CUnit* unit : sea->GetUnits()) {
        if (!unit->CanBlockade(*this)) continue;
        CCountry* owner = unit->GetOwner().GetCountry();
        CFixedPoint amount = Product(perShip, int64_t{unit->GetSubUnitCount()} * 1000);
        amount = Product(amount, 1000 + int64_t{owner->GetModifier().GetValue(MODIFIER_BLOCKADE_EFFICIENCY).GetRaw()});
        owner->AddIncome(INCOME_BLOCKADE, amount);
        if (unit->GetOwner() == state.GetPlayerTag()) shown += amount.GetRaw();
        if (CWar* war = owner->GetRelation(m_controller).GetWar()) war->SetLastEventDate(state.GetCurrentDate());
    }
    CZAMGraphics* graphics = GetMap() ? GetMap()->GetGraphics() : nullptr;
    if (shown > 0 && graphics) {
        graphics->ShowProvinceText(m_id, IncomeTextType, "+" + FloatToString(static_cast<float>(shown) / 1000.0f, 2));
    }
}

void UpdateBlockades(const CCountryTag& tag) {
    CCountry* country = tag.GetCountry();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return;
    // A copy: a blockade recount never changes who controls what, but the list must not move under
    // the walk whatever the owner's recount does.
    const std::vector<int32_t> controlled = country->GetControlledProvinces();
    for (int32_t id : controlled) {
        CProvince* province = state->GetProvince(id);
        if (province && province->GetId() == id) province->UpdateBlockade();
    }
}
